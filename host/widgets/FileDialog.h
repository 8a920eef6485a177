#pragma once

#include "OrraHostExport.h"

#include "common/URI.h"

#include <QPointer>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

class QWidget;

// The host's file dialog. Exec shows a modal Qt file dialog set up from the constructor arguments and the
// setters; after an accepted Exec, SelectedFiles holds the chosen files as "file" URIs.
//
// Test seam: answers queued with AnswerAccepted, AnswerCancelled, AnswerWithFailure or AnswerWithException are taken
// by the next Exec calls, one answer per call and in queue order, instead of showing a dialog. The setup of every
// dialog answered this way is recorded (AnsweredSetups). With no answer queued, Exec shows the real dialog.
class ORRAHOST_EXPORT FileDialog
{
public:
    enum AcceptMode { AcceptOpen = 0, AcceptSave = 1 };
    enum FileMode { AnyFile = 0, ExistingFile = 1, ExistingFiles = 2, Directory = 3 };

    // What a dialog was set up with when it ran.
    struct Setup
    {
        QWidget* parent = nullptr;
        std::wstring title;
        URI start;
        std::vector<std::wstring> filters;
        AcceptMode acceptMode = AcceptOpen;
        FileMode fileMode = AnyFile;
        std::wstring fileName;
    };

    // start: the directory the dialog opens in; an empty start means the default folder, and a relative one is
    // taken against it (see SetDefaultFolder). filters: entries such as "Query Files (*.chm;*.enc)", the patterns
    // separated by ';' or blanks.
    FileDialog(QWidget* parent, const std::wstring& title, const URI& start, const std::vector<std::wstring>& filters);

    void SetAcceptMode(AcceptMode mode);
    void SetFileMode(FileMode mode);
    // The file name preselected in the start directory.
    void SetFileName(const std::wstring& fileName);

    // 1 when the user accepted, 0 otherwise. A queued failure raises Common::Exception with its message, a queued
    // exception raises that exception.
    int Exec();
    // The files chosen in the last accepted Exec, in the dialog's order.
    std::vector<URI> SelectedFiles() const;

    // The folder that empty and relative starts mean; the application sets its workspace here, so that no dialog
    // opens in the folder the process was started from. Empty (the default): the working directory.
    static void SetDefaultFolder(const std::wstring& folder);

    // Test seam (see above).
    static void AnswerAccepted(const std::vector<URI>& files);
    static void AnswerCancelled();
    static void AnswerWithFailure(const std::wstring& message);
    static void AnswerWithException(std::exception_ptr exception);
    static std::size_t PendingAnswers();
    static const std::vector<Setup>& AnsweredSetups();
    // Drops queued answers and recorded setups.
    static void ResetAnswers();

private:
    int ExecQtDialog();

    QPointer<QWidget> m_parent;
    Setup m_setup;
    std::vector<URI> m_selected;
};
