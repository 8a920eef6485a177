#include "query/QueryFileDialog.h"

#include "common/Path.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "support/PluginApplication.h"
#include "support/ResourceStrings.h"
#include "widgets/FormatHelper.h"

namespace {

const int Accepted = 1;

}

FileDialog CreateQueryFileDialog(QWidget* parent, const std::wstring& title, const Path& startDirectory)
{
    std::vector<std::wstring> filters;
    FormatHelper::AddCustomFilter(LoadResourceString(ResourceId::QueryFileFilter), filters);
    FileDialog dialog(parent, title, URIFromPath(startDirectory, "file"), filters);
    dialog.SetAcceptMode(FileDialog::AcceptOpen);
    dialog.SetFileMode(FileDialog::ExistingFiles);
    return dialog;
}

std::vector<URI> RunQueryFileDialog(FileDialog& dialog)
{
    if (dialog.Exec() != Accepted)
        return std::vector<URI>();
    boost::shared_ptr<Orra::IMessageService> messages;
    GetApplication()->GetMessageService(messages);
    messages->Notify();
    return dialog.SelectedFiles();
}
