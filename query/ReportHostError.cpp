/*
 * Shows a failure's message text through the host's message service. It uses the error kind, OK
 * button and application-modal setting below, with empty texts for the three other arguments.
 */
#include "query/ReportHostError.h"

#include "common/Exception.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "plugin/PluginApplication.h"

namespace {

const int ErrorKind = 8;
const int OkButton = 0;
const int ApplicationModal = 1;

}

void ReportHostError(const Common::Exception& error)
{
    boost::shared_ptr<Orra::IMessageService> messages;
    GetApplication()->GetMessageService(messages);
    messages->ShowMessage(error.GetMessageText(), ErrorKind, OkButton, std::wstring(), std::wstring(), std::wstring(),
                          ApplicationModal);
}
