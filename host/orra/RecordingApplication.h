#pragma once

#include "orra/IApplication.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Orra {

// An application for tests: records messages, notifications and help topics, reports a chosen base directory,
// answers availability by file existence and holds the documents of its "molecule windows".
class ORRAHOST_EXPORT RecordingApplication : public IApplication
{
public:
    struct Message
    {
        std::wstring text;
        int kind;
        int buttons;
        std::wstring title;
        std::wstring detail;
        std::wstring helpTopic;
        int modality;
    };

    RecordingApplication();
    ~RecordingApplication() override;

    void GetWindowProvider(boost::shared_ptr<IWindowProvider>& provider) override;
    void GetMessageService(boost::shared_ptr<IMessageService>& service) override;
    std::vector<boost::shared_ptr<ChemDoc>> GetWindowDocuments() override;
    void GetHelpService(boost::shared_ptr<IHelpService>& service) override;
    std::vector<boost::shared_ptr<IDataObject>> GetDataObjects() override;
    void GetResourceService(boost::shared_ptr<IResourceService>& service) override;
    void GetDirectoryProvider(boost::shared_ptr<IDirectoryProvider>& provider) override;

    void SetMainWidget(QWidget* widget);
    void SetBaseDirectory(const std::wstring& directory);
    void AddWindowDocument(const boost::shared_ptr<ChemDoc>& document);
    void AddDataObject(const boost::shared_ptr<IDataObject>& object);
    void ClearDocuments();

    const std::vector<Message>& Messages() const;
    int NotificationCount() const;
    const std::vector<std::wstring>& HelpTopics() const;
    // How often each service was asked for, in order of the calls ("window", "message", "help", "resource",
    // "directory").
    const std::vector<std::string>& ServiceRequests() const;
    void ClearRecords();

    // Fault injection: the next calls at a point run raise (which throws) until the fault is cleared.
    // Points: the service names of ServiceRequests() when a service is asked for, "documents" and "dataObjects"
    // for the document lists, and "<service>.call" inside each service operation (e.g. "resource.call").
    void SetFault(const std::string& point, std::function<void()> raise);
    void ClearFaults();
    void RaiseFault(const std::string& point) const;

    // The services record into these.
    void RecordMessage(const Message& message);
    void RecordNotification();
    void RecordHelpTopic(const std::wstring& topic);
    QWidget* MainWidget() const;
    const std::wstring& BaseDirectory() const;

private:
    QPointer<QWidget> m_mainWidget;
    std::wstring m_baseDirectory;
    std::vector<boost::shared_ptr<ChemDoc>> m_documents;
    std::vector<boost::shared_ptr<IDataObject>> m_dataObjects;
    std::vector<Message> m_messages;
    int m_notifications = 0;
    std::vector<std::wstring> m_helpTopics;
    std::vector<std::string> m_serviceRequests;
    std::map<std::string, std::function<void()>> m_faults;
};

}
