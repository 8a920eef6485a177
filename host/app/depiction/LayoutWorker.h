#pragma once

#include "app/chemistry/DepictionLayout.h"

#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// One thread that computes depiction layouts, newest request first: a request made while another waits replaces
// it, so stepping quickly through molecules computes only the one stepped to. While it waits for Open Babel (held by
// a loader) a newer request or the destructor takes over at once. A layout already running cannot be interrupted
// inside Open Babel; its result is still delivered and the receiver drops what it no longer wants. The destructor
// waits for the running layout, which the callers keep short by never asking for a hopeless one.
class LayoutWorker : public QObject
{
    Q_OBJECT

public:
    explicit LayoutWorker(QObject* parent = nullptr);
    ~LayoutWorker() override;

    // Returns the ticket that the result will carry.
    quint64 Request(DepictionLayout::Input input);
    // The waiting request, if any, is not computed.
    void DropWaiting();

signals:
    // Both on the worker's owner thread. Started: Open Babel is free and the layout begins.
    void started(quint64 ticket);
    void finished(quint64 ticket, std::shared_ptr<const DepictionLayout::Result> result);

private:
    struct Job
    {
        quint64 ticket;
        DepictionLayout::Input input;
    };

    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_stopping = false;
    quint64 m_lastTicket = 0;
    std::thread m_thread;
};
