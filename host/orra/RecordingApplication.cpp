/*
 * Implements a test application. Each service getter logs the service name, runs any fault set for
 * that name, and then hands out a new service object that refers back to the application. Each
 * service operation first runs the fault for "<service>.call" and then records into the
 * application or reads from it, so a test can make either the lookup or the use throw. The
 * services hold a reference to the application, so the application must outlive every service
 * pointer it hands out.
 */
#include "orra/RecordingApplication.h"

#include "common/FileOperations.h"
#include "common/Path.h"
#include "common/URI.h"
#include "orra/IApplicationServices.h"

#include <boost/make_shared.hpp>

namespace Orra {

namespace {

class RecordingWindowProvider : public IWindowProvider
{
public:
    explicit RecordingWindowProvider(RecordingApplication& application) : m_application(application) {}
    QWidget* GetMainWidget() override
    {
        m_application.RaiseFault("window.call");
        // The application keeps the widget in a QPointer, so a widget destroyed after
        // SetMainWidget comes back as null.
        return m_application.MainWidget();
    }

private:
    RecordingApplication& m_application;
};

class RecordingMessageService : public IMessageService
{
public:
    explicit RecordingMessageService(RecordingApplication& application) : m_application(application) {}

    void ShowMessage(const std::wstring& text, int kind, int buttons, const std::wstring& title,
                     const std::wstring& detail, const std::wstring& helpTopic, int modality) override
    {
        m_application.RaiseFault("message.call");
        // Every argument is copied into one Message in parameter order, so a test can compare each
        // field.
        m_application.RecordMessage({text, kind, buttons, title, detail, helpTopic, modality});
    }

    void Notify() override
    {
        // Notify shares the "message.call" fault point with ShowMessage, so one fault breaks both
        // operations.
        m_application.RaiseFault("message.call");
        m_application.RecordNotification();
    }

private:
    RecordingApplication& m_application;
};

class RecordingHelpService : public IHelpService
{
public:
    explicit RecordingHelpService(RecordingApplication& application) : m_application(application) {}
    void ShowTopic(const std::wstring& topic) override
    {
        m_application.RaiseFault("help.call");
        m_application.RecordHelpTopic(topic);
    }

private:
    RecordingApplication& m_application;
};

class FileResourceService : public IResourceService
{
public:
    explicit FileResourceService(RecordingApplication& application) : m_application(application) {}

    bool IsAvailable(const URI& uri) override
    {
        m_application.RaiseFault("resource.call");
        // Only the "file" scheme counts; because && short-circuits, URIs with any other scheme are
        // unavailable without a file-system check.
        return uri.GetScheme() == "file" && FileOperations::Exists(PathFromURI(uri));
    }

private:
    RecordingApplication& m_application;
};

class FixedDirectoryProvider : public IDirectoryProvider
{
public:
    explicit FixedDirectoryProvider(RecordingApplication& application) : m_application(application) {}

    std::wstring GetBaseDirectory() override
    {
        m_application.RaiseFault("directory.call");
        return m_application.BaseDirectory();
    }

private:
    RecordingApplication& m_application;
};

}

RecordingApplication::RecordingApplication() = default;

RecordingApplication::~RecordingApplication() = default;

void RecordingApplication::GetWindowProvider(boost::shared_ptr<IWindowProvider>& provider)
{
    // The request is logged before the fault runs, so a throwing fault still appears in
    // ServiceRequests. In that case no service is created and provider keeps its old value.
    m_serviceRequests.push_back("window");
    RaiseFault("window");
    provider = boost::make_shared<RecordingWindowProvider>(*this);
}

void RecordingApplication::GetMessageService(boost::shared_ptr<IMessageService>& service)
{
    m_serviceRequests.push_back("message");
    RaiseFault("message");
    service = boost::make_shared<RecordingMessageService>(*this);
}

std::vector<boost::shared_ptr<ChemDoc>> RecordingApplication::GetWindowDocuments()
{
    // Returns the list by value, so later AddWindowDocument or ClearDocuments calls do not change
    // what a caller already holds; the documents themselves are shared.
    RaiseFault("documents");
    return m_documents;
}

void RecordingApplication::GetHelpService(boost::shared_ptr<IHelpService>& service)
{
    m_serviceRequests.push_back("help");
    RaiseFault("help");
    service = boost::make_shared<RecordingHelpService>(*this);
}

std::vector<boost::shared_ptr<IDataObject>> RecordingApplication::GetDataObjects()
{
    // Unlike the service getters, the document lists log no request; only the fault runs.
    RaiseFault("dataObjects");
    return m_dataObjects;
}

void RecordingApplication::GetResourceService(boost::shared_ptr<IResourceService>& service)
{
    m_serviceRequests.push_back("resource");
    RaiseFault("resource");
    service = boost::make_shared<FileResourceService>(*this);
}

void RecordingApplication::GetDirectoryProvider(boost::shared_ptr<IDirectoryProvider>& provider)
{
    m_serviceRequests.push_back("directory");
    RaiseFault("directory");
    provider = boost::make_shared<FixedDirectoryProvider>(*this);
}

void RecordingApplication::SetMainWidget(QWidget* widget)
{
    m_mainWidget = widget;
}

void RecordingApplication::SetBaseDirectory(const std::wstring& directory)
{
    m_baseDirectory = directory;
}

void RecordingApplication::AddWindowDocument(const boost::shared_ptr<ChemDoc>& document)
{
    m_documents.push_back(document);
}

void RecordingApplication::AddDataObject(const boost::shared_ptr<IDataObject>& object)
{
    m_dataObjects.push_back(object);
}

// Clears both the window documents and the data objects. Recorded messages and requests stay;
// ClearRecords handles those.
void RecordingApplication::ClearDocuments()
{
    m_documents.clear();
    m_dataObjects.clear();
}

const std::vector<RecordingApplication::Message>& RecordingApplication::Messages() const
{
    return m_messages;
}

int RecordingApplication::NotificationCount() const
{
    return m_notifications;
}

const std::vector<std::wstring>& RecordingApplication::HelpTopics() const
{
    return m_helpTopics;
}

const std::vector<std::string>& RecordingApplication::ServiceRequests() const
{
    return m_serviceRequests;
}

// Resets what the services recorded and the request log. Faults, documents, the main widget and
// the base directory are kept.
void RecordingApplication::ClearRecords()
{
    m_messages.clear();
    m_notifications = 0;
    m_helpTopics.clear();
    m_serviceRequests.clear();
}

void RecordingApplication::SetFault(const std::string& point, std::function<void()> raise)
{
    // A later fault for the same point replaces the earlier one.
    m_faults[point] = std::move(raise);
}

void RecordingApplication::ClearFaults()
{
    m_faults.clear();
}

void RecordingApplication::RaiseFault(const std::string& point) const
{
    const auto fault = m_faults.find(point);
    // A point with no fault, or with an empty function, does nothing. Otherwise the function runs
    // on every call until ClearFaults.
    if (fault != m_faults.end() && fault->second)
        fault->second();
}

void RecordingApplication::RecordMessage(const Message& message)
{
    m_messages.push_back(message);
}

void RecordingApplication::RecordNotification()
{
    ++m_notifications;
}

void RecordingApplication::RecordHelpTopic(const std::wstring& topic)
{
    m_helpTopics.push_back(topic);
}

QWidget* RecordingApplication::MainWidget() const
{
    return m_mainWidget;
}

const std::wstring& RecordingApplication::BaseDirectory() const
{
    return m_baseDirectory;
}

}
