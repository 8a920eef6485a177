/*
 * Builds and runs the open dialog for query files, then keeps only the chosen files whose paths
 * hold no comma. CreateQueryFileDialog makes the dialog and RunQueryFileDialog executes that same
 * dialog.
 */
#include "query/QueryFileDialog.h"

#include "common/Path.h"
#include "common/TextConversion.h"
#include "orra/IApplication.h"
#include "orra/IApplicationServices.h"
#include "support/PluginApplication.h"
#include "support/ReportHostError.h"
#include "support/ResourceStrings.h"
#include "widgets/FormatHelper.h"

namespace {

// The Exec result taken as acceptance; any other result, a cancel included, yields no files.
const int Accepted = 1;

// The values that hold query files are comma-separated lists: a path with a comma would be read back as two
// entries. Such files are left out, and the user is told which and why.
std::vector<URI> WithoutCommaPaths(const std::vector<URI>& files)
{
    std::vector<URI> kept;
    std::wstring refused;
    for (const URI& file : files) {
        // An empty URI gives an empty path, which holds no comma and is kept.
        const std::string path = file.IsEmpty() ? std::string() : PathFromURI(file).AsString();
        if (path.find(',') == std::string::npos)
            kept.push_back(file);
        else
            refused += L"\n" + Common::ToWString(path);
    }
    // All refused paths go into one message, each on a line of its own after the explanation.
    if (!refused.empty()) {
        ShowUserMessage(L"These query files cannot be chosen: their path holds a comma, and the value lists its query "
                        L"files separated by commas, so each would be read back as two entries. Rename the file or "
                        L"its folder without a comma and choose it again." +
                        refused);
    }
    return kept;
}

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
    // The host is notified of every accepted dialog, even when every chosen file is then refused.
    GetApplication()->GetMessageService(messages);
    messages->Notify();
    return WithoutCommaPaths(dialog.SelectedFiles());
}
