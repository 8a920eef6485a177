/*
 * Wraps QFileDialog with a setup record and a process-wide queue of scripted answers. When an
 * answer is queued, Exec takes it, records the setup, and then returns, throws or fills the
 * selection from it. Otherwise Exec builds and runs a modal QFileDialog from the setup. StartIn
 * resolves relative starts against the default folder in the constructor, so SetDefaultFolder
 * affects only dialogs built afterwards. The queue, the recorded setups and the default folder are
 * file-scope globals that every instance shares.
 */
#include "widgets/FileDialog.h"

#include "common/Exception.h"
#include "common/Path.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <deque>

namespace {

struct Answer
{
    // A Failure carries either a message or an exception; in Exec, an exception takes precedence
    // over the message.
    enum Kind { Accepted, Cancelled, Failure };

    Kind kind;
    std::vector<URI> files;
    std::wstring message;
    std::exception_ptr exception;
};

std::deque<Answer> QueuedAnswers;
std::vector<FileDialog::Setup> AnsweredDialogs;
QString DefaultFolder;

URI StartIn(const URI& start)
{
    const QString path = QString::fromStdWString(PathFromURI(start).AsWString());
    // Example: with default folder /work, a start of data/in becomes the file URI for
    // /work/data/in. An absolute start, or an unset default folder, keeps the start as given.
    if (DefaultFolder.isEmpty() || QDir::isAbsolutePath(path))
        return start;
    const QString folder = QDir::cleanPath(QDir(DefaultFolder).absoluteFilePath(path));
    return URIFromPath(Path(folder.toStdWString(), std::wstring()), "file");
}

// Qt separates the patterns of a filter with blanks only.
QString ToQtNameFilter(const std::wstring& filter)
{
    QString text = QString::fromStdWString(filter);
    // Example: "Query Files (*.chm;*.enc)" becomes "Query Files (*.chm *.enc)". Only the last
    // parenthesised group is rewritten, and only when the text ends with ')'.
    const int open = text.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && text.endsWith(QLatin1Char(')'))) {
        for (int i = open; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char(';'))
                text[i] = QLatin1Char(' ');
        }
    }
    return text;
}

QFileDialog::FileMode ToQtFileMode(FileDialog::FileMode mode)
{
    switch (mode) {
    case FileDialog::ExistingFile:
        return QFileDialog::ExistingFile;
    case FileDialog::ExistingFiles:
        return QFileDialog::ExistingFiles;
    case FileDialog::Directory:
        return QFileDialog::Directory;
    case FileDialog::AnyFile:
        break;
    }
    // AnyFile and any value not listed map to QFileDialog::AnyFile.
    return QFileDialog::AnyFile;
}

}

FileDialog::FileDialog(QWidget* parent, const std::wstring& title, const URI& start,
                       const std::vector<std::wstring>& filters)
    : m_parent(parent)
{
    m_setup.parent = parent;
    m_setup.title = title;
    m_setup.start = StartIn(start);
    m_setup.filters = filters;
}

void FileDialog::SetAcceptMode(AcceptMode mode)
{
    m_setup.acceptMode = mode;
}

void FileDialog::SetFileMode(FileMode mode)
{
    m_setup.fileMode = mode;
}

void FileDialog::SetFileName(const std::wstring& fileName)
{
    m_setup.fileName = fileName;
}

int FileDialog::Exec()
{
    // Cleared first, so a cancelled or failing Exec leaves no earlier selection behind.
    m_selected.clear();
    if (QueuedAnswers.empty())
        return ExecQtDialog();
    const Answer answer = QueuedAnswers.front();
    QueuedAnswers.pop_front();
    // Recorded before the answer is acted on, so setups answered with a throw are recorded too.
    AnsweredDialogs.push_back(m_setup);
    if (answer.exception)
        std::rethrow_exception(answer.exception);
    if (answer.kind == Answer::Failure)
        throw Common::Exception(answer.message);
    if (answer.kind == Answer::Cancelled)
        return 0;
    m_selected = answer.files;
    return 1;
}

void FileDialog::SetDefaultFolder(const std::wstring& folder)
{
    DefaultFolder = QString::fromStdWString(folder);
}

std::vector<URI> FileDialog::SelectedFiles() const
{
    return m_selected;
}

void FileDialog::AnswerAccepted(const std::vector<URI>& files)
{
    QueuedAnswers.push_back({Answer::Accepted, files, std::wstring(), nullptr});
}

void FileDialog::AnswerCancelled()
{
    QueuedAnswers.push_back({Answer::Cancelled, {}, std::wstring(), nullptr});
}

void FileDialog::AnswerWithFailure(const std::wstring& message)
{
    QueuedAnswers.push_back({Answer::Failure, {}, message, nullptr});
}

void FileDialog::AnswerWithException(std::exception_ptr exception)
{
    QueuedAnswers.push_back({Answer::Failure, {}, std::wstring(), exception});
}

std::size_t FileDialog::PendingAnswers()
{
    return QueuedAnswers.size();
}

const std::vector<FileDialog::Setup>& FileDialog::AnsweredSetups()
{
    return AnsweredDialogs;
}

void FileDialog::ResetAnswers()
{
    QueuedAnswers.clear();
    AnsweredDialogs.clear();
}

int FileDialog::ExecQtDialog()
{
    // m_parent is a QPointer, so a parent deleted since construction gives a dialog with no
    // parent.
    QFileDialog dialog(m_parent, QString::fromStdWString(m_setup.title),
                       QString::fromStdWString(PathFromURI(m_setup.start).AsWString()));
    QStringList nameFilters;
    for (const std::wstring& filter : m_setup.filters)
        nameFilters << ToQtNameFilter(filter);
    dialog.setNameFilters(nameFilters);
    dialog.setAcceptMode(m_setup.acceptMode == AcceptSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(ToQtFileMode(m_setup.fileMode));
    if (!m_setup.fileName.empty())
        dialog.selectFile(QString::fromStdWString(m_setup.fileName));
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    for (const QString& file : dialog.selectedFiles())
        m_selected.push_back(URIFromPath(Path(file.toStdWString(), std::wstring()), "file"));
    return 1;
}
