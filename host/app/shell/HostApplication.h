#pragma once

#include "app/protocol/ApplicationChanges.h"
#include "app/shell/HelpPages.h"

#include "orra/IApplication.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class HelpViewer;

// The application object orra-host hands to the plug-in. Its services show messages in message boxes, ignore the
// notification, open help topics from the shipped help pages, answer availability by file existence and report
// the workspace's base directory. It also knows the documents of the open molecule windows.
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

    void AddWindowDocument(const boost::shared_ptr<ChemDoc>& document);
    // Also drops the data object that holds the document.
    void RemoveWindowDocument(const ChemDoc* document);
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
    std::vector<boost::shared_ptr<ChemDoc>> m_documents;
    std::vector<boost::shared_ptr<IDataObject>> m_dataObjects;
};
