/*
 * Shows texts to the user as host error messages. ShowUserMessage passes the text with the fixed
 * kind, button and modality below and three empty texts, and ReportHostError sends a failure's
 * message text through it.
 */
#include "support/ReportHostError.h"

#include "common/Exception.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "support/PluginApplication.h"

namespace {

const int ErrorKind = 8;
const int OkButton = 0;
const int ApplicationModal = 1;

}

void ShowUserMessage(const std::wstring& text)
{
    boost::shared_ptr<Orra::IMessageService> messages;
    GetApplication()->GetMessageService(messages);
    messages->ShowMessage(text, ErrorKind, OkButton, std::wstring(), std::wstring(), std::wstring(), ApplicationModal);
}

void ReportHostError(const Common::Exception& error)
{
    ShowUserMessage(error.GetMessageText());
}
