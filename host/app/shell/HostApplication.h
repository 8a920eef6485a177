#pragma once

#include "app/documents/OpenedFile.h"
#include "app/protocol/ApplicationChanges.h"
#include "app/shell/HelpPages.h"

#include "orra/IApplication.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class HelpViewer;

// The application object orra-host hands to the plug-in. Its services show messages in message boxes, ignore the
// notification, open help topics from the shipped help pages, answer availability by file existence and report
// the workspace's base directory. It also holds the opened files of the molecule windows, and the options files are
// opened with.
class HostApplication : public Orra::IApplication
{
public:
    explicit HostApplication(const QString& helpFolder);
    ~HostApplication() override;

    void GetWindowProvider(boost::shared_ptr<Orra::IWindowProvider>& provider) override;
    void GetMessageService(boost::shared_ptr<Orra::IMessageService>& service) override;
    std::vector<boost::shared_ptr<ChemDoc>> GetWindowDocuments() override;
    void GetHelpService(boost::shared_ptr<Orra::IHelpService>& service) override;
    std::vector<boost::shared_ptr<IDataObject>> GetDataObjects() override;
    void GetResourceService(boost::shared_ptr<Orra::IResourceService>& service) override;
    void GetDirectoryProvider(boost::shared_ptr<Orra::IDirectoryProvider>& provider) override;

    void SetMainWidget(QWidget* widget);
    QWidget* GetMainWidget() const;
    void SetBaseDirectory(const QString& directory);
    const QString& GetBaseDirectory() const;

    // Emits changed whenever the documents, the data objects or the base directory change, and when a document
    // being indexed has all its molecules.
    const ApplicationChanges& Changes() const;

    void AddWindowFile(const std::shared_ptr<OpenedFile>& file);
    // Also drops the data object that holds the document.
    void RemoveWindowDocument(const ChemDoc* document);
    const std::vector<std::shared_ptr<OpenedFile>>& WindowFiles() const;
    // The opened file of a window's document; null for other documents.
    OpenedFile* FileOf(const ChemDoc& document) const;
    // Runs the event loop until every window's file is indexed; returns their problems.
    QStringList WaitUntilFilesIndexed();
    // How the windows' files are opened (tests set a record hook here).
    const OpenedFile::Options& FileOptions() const;
    void SetFileOptions(const OpenedFile::Options& options);
    void AddDataObject(const boost::shared_ptr<IDataObject>& object);
    void ClearDocuments();

    // A message box over the main widget; returns at once.
    void ShowMessage(const QString& text, bool error = true);
    // Shows the topic's help page, or a message when there is none.
    void ShowHelp(const QString& topic);
    const HelpPages& GetHelpPages() const;
    // The help window; null until the first topic was shown.
    HelpViewer* GetHelpViewer() const;

private:
    HelpPages m_helpPages;
    ApplicationChanges m_changes;
    QPointer<QWidget> m_mainWidget;
    std::unique_ptr<HelpViewer> m_helpViewer;
    QString m_baseDirectory;
    std::vector<std::shared_ptr<OpenedFile>> m_files;
    // The windows' files are indexed on a thread while the windows turn.
    OpenedFile::Options m_fileOptions{OpenedFile::Reading::OnThread};
    std::vector<boost::shared_ptr<IDataObject>> m_dataObjects;
};
