/*
 * Implements the application object handed to the plug-in: each Get call for a service or provider
 * makes a new adapter that forwards to this object through a reference, so an adapter is usable
 * only while the application lives. The application keeps the molecule windows' opened files and
 * the data objects in two lists, and announces each change to them or to the base directory, and
 * each file's finished signal, through m_changes. Removing a document drops its file and any
 * MoleculeDataObject holding it. Help topics resolve through HelpPages, and the help window is
 * made on first use.
 */
#include "app/shell/HostApplication.h"

#include "app/shell/HelpViewer.h"
#include "app/shell/MoleculeChoiceEditor.h"

#include "chem/ChemDoc.h"
#include "chem/IDataObject.h"
#include "chem/MoleculeDataObject.h"
#include "common/FileOperations.h"
#include "common/Path.h"
#include "common/URI.h"
#include "orra/IApplicationServices.h"

#include <QDir>
#include <QMessageBox>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace {

// Message kind 8 is an error.
constexpr int ErrorKind = 8;

class MainWindowProvider : public Orra::IWindowProvider
{
public:
    explicit MainWindowProvider(HostApplication& application) : m_application(application) {}
    QWidget* GetMainWidget() override { return m_application.GetMainWidget(); }

private:
    HostApplication& m_application;
};

class MessageBoxService : public Orra::IMessageService
{
public:
    explicit MessageBoxService(HostApplication& application) : m_application(application) {}

    void ShowMessage(const std::wstring& text, int kind, int, const std::wstring&, const std::wstring&,
                     const std::wstring&, int) override
    {
        // Only the text and whether kind is the error kind are used; every other kind shows as
        // information, and the remaining arguments are ignored.
        m_application.ShowMessage(QString::fromStdWString(text), kind == ErrorKind);
    }

    // The host keeps no recent-files state to refresh.
    void Notify() override {}

private:
    HostApplication& m_application;
};

class HelpPageService : public Orra::IHelpService
{
public:
    explicit HelpPageService(HostApplication& application) : m_application(application) {}
    void ShowTopic(const std::wstring& topic) override { m_application.ShowHelp(QString::fromStdWString(topic)); }

private:
    HostApplication& m_application;
};

class FileResourceService : public Orra::IResourceService
{
public:
    explicit FileResourceService(HostApplication& application) : m_application(application) {}

    bool IsAvailable(const URI& uri) override
    {
        // Only file URIs with a path can be available; any other scheme answers false without
        // touching the disk.
        if (uri.GetScheme() != "file" || uri.GetPath().empty())
            return false;
        // A relative path names a file in the base directory, as the values do, wherever the host was started.
        const QString path = QString::fromStdWString(PathFromURI(uri).AsWString());
        const QString& base = m_application.GetBaseDirectory();
        // With no base directory, or an absolute path, the URI's own path is checked as it stands;
        // otherwise base "/work" and path "data/a.sdf" check "/work/data/a.sdf".
        if (base.isEmpty() || !QDir::isRelativePath(path))
            return FileOperations::Exists(PathFromURI(uri));
        return FileOperations::Exists(Path(QDir(base).absoluteFilePath(path).toStdWString(), std::wstring()));
    }

private:
    HostApplication& m_application;
};

class WorkspaceDirectoryProvider : public Orra::IDirectoryProvider
{
public:
    explicit WorkspaceDirectoryProvider(HostApplication& application) : m_application(application) {}
    std::wstring GetBaseDirectory() override { return m_application.GetBaseDirectory().toStdWString(); }

private:
    HostApplication& m_application;
};

}

HostApplication::HostApplication(const QString& helpFolder)
    : m_helpPages(helpFolder)
{
    // The host edits the parameter types that name its molecules itself.
    MoleculeChoiceEditor::SetApplication(this);
}

HostApplication::~HostApplication()
{
    // Unregisters only while still the registered one, so destroying an older application leaves a
    // newer one's registration in place.
    if (MoleculeChoiceEditor::GetApplication() == this)
        MoleculeChoiceEditor::SetApplication(nullptr);
}

void HostApplication::GetWindowProvider(boost::shared_ptr<Orra::IWindowProvider>& provider)
{
    provider = boost::make_shared<MainWindowProvider>(*this);
}

void HostApplication::GetMessageService(boost::shared_ptr<Orra::IMessageService>& service)
{
    service = boost::make_shared<MessageBoxService>(*this);
}

std::vector<boost::shared_ptr<ChemDoc>> HostApplication::GetWindowDocuments()
{
    std::vector<boost::shared_ptr<ChemDoc>> documents;
    for (const auto& file : m_files)
        documents.push_back(file->Document());
    return documents;
}

void HostApplication::GetHelpService(boost::shared_ptr<Orra::IHelpService>& service)
{
    service = boost::make_shared<HelpPageService>(*this);
}

std::vector<boost::shared_ptr<IDataObject>> HostApplication::GetDataObjects()
{
    // Returns a copy of the list, so the caller's vector does not follow later additions or
    // removals, and it keeps its objects alive.
    return m_dataObjects;
}

void HostApplication::GetResourceService(boost::shared_ptr<Orra::IResourceService>& service)
{
    service = boost::make_shared<FileResourceService>(*this);
}

void HostApplication::GetDirectoryProvider(boost::shared_ptr<Orra::IDirectoryProvider>& provider)
{
    provider = boost::make_shared<WorkspaceDirectoryProvider>(*this);
}

void HostApplication::SetMainWidget(QWidget* widget)
{
    m_mainWidget = widget;
}

QWidget* HostApplication::GetMainWidget() const
{
    return m_mainWidget;
}

void HostApplication::SetBaseDirectory(const QString& directory)
{
    m_baseDirectory = directory;
    emit m_changes.changed();
}

const QString& HostApplication::GetBaseDirectory() const
{
    return m_baseDirectory;
}

const ApplicationChanges& HostApplication::Changes() const
{
    return m_changes;
}

void HostApplication::AddWindowFile(const std::shared_ptr<OpenedFile>& file)
{
    m_files.push_back(file);
    // A document still being indexed changes again when its last molecules are in.
    QObject::connect(file.get(), &OpenedFile::finished, &m_changes, &ApplicationChanges::changed);
    emit m_changes.changed();
}

const std::vector<std::shared_ptr<OpenedFile>>& HostApplication::WindowFiles() const
{
    return m_files;
}

OpenedFile* HostApplication::FileOf(const ChemDoc& document) const
{
    // Matched by document address; a document not added through AddWindowFile gives null.
    const auto found = std::find_if(m_files.begin(), m_files.end(),
                                    [&document](const auto& file) { return file->Document().get() == &document; });
    return found != m_files.end() ? found->get() : nullptr;
}

QStringList HostApplication::WaitUntilFilesIndexed()
{
    QStringList problems;
    // Copied: a window closed meanwhile drops its file from the list.
    for (const std::shared_ptr<OpenedFile>& file : std::vector<std::shared_ptr<OpenedFile>>(m_files)) {
        // Each wait runs the event loop, so windows may close between iterations; the copied
        // pointers keep every file alive while it is waited on.
        file->WaitUntilIndexed();
        problems << file->Problems();
    }
    return problems;
}

const OpenedFile::Options& HostApplication::FileOptions() const
{
    return m_fileOptions;
}

void HostApplication::SetFileOptions(const OpenedFile::Options& options)
{
    m_fileOptions = options;
}

void HostApplication::RemoveWindowDocument(const ChemDoc* document)
{
    // A document matching no file leaves the lists unchanged, yet changed is still emitted.
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                 [document](const auto& held) { return held->Document().get() == document; }),
                  m_files.end());
    // The data object of a closed window's document would keep the document, and its molecules, alive.
    m_dataObjects.erase(std::remove_if(m_dataObjects.begin(), m_dataObjects.end(),
                                       [document](const auto& object) {
                                           // Only a MoleculeDataObject is tied to a document;
                                           // other data objects are kept.
                                           const auto* held = dynamic_cast<const MoleculeDataObject*>(object.get());
                                           return held && held->GetChemDoc().get() == document;
                                       }),
                        m_dataObjects.end());
    emit m_changes.changed();
}

void HostApplication::AddDataObject(const boost::shared_ptr<IDataObject>& object)
{
    m_dataObjects.push_back(object);
    emit m_changes.changed();
}

void HostApplication::ClearDocuments()
{
    m_files.clear();
    m_dataObjects.clear();
    emit m_changes.changed();
}

void HostApplication::ShowMessage(const QString& text, bool error)
{
    // The box deletes itself on close; m_mainWidget is a QPointer, so once that widget is gone the
    // box gets no parent.
    auto* box = new QMessageBox(error ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("orra-host"),
                                text, QMessageBox::Ok, m_mainWidget);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window modality needs a parent window to block, so without one the box blocks the whole
    // application.
    box->setWindowModality(m_mainWidget ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
}

void HostApplication::ShowHelp(const QString& topic)
{
    const QString page = m_helpPages.FindPage(topic);
    // An unknown or refused topic shows a warning naming the folder in native separators, and no
    // viewer is made.
    if (page.isEmpty()) {
        ShowMessage(QStringLiteral("There is no help page for the topic \"%1\" in %2.")
                        .arg(topic, QDir::toNativeSeparators(m_helpPages.GetFolder())));
        return;
    }
    // Made on the first topic and reused, so later topics replace the page in the same window; it
    // has no parent and lives as long as this application.
    if (!m_helpViewer)
        m_helpViewer = std::make_unique<HelpViewer>();
    m_helpViewer->ShowPage(page);
}

const HelpPages& HostApplication::GetHelpPages() const
{
    return m_helpPages;
}

HelpViewer* HostApplication::GetHelpViewer() const
{
    return m_helpViewer.get();
}
