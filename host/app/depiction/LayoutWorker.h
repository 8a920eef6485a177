#pragma once

#include "app/chemistry/StructureDepictor.h"

#include <QObject>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class DrawnStructure;

// One thread on which RDKit lays out and measures drawings, newest request first: a request made while another
// waits replaces it, so stepping quickly through molecules computes only the one stepped to. RDKit needs no lock,
// so a loader reading a file never holds a layout up. A layout already running cannot be interrupted; its result is
// still delivered and the receiver drops what it no longer wants. The destructor waits for the running layout,
// which the callers keep short by never asking for a hopeless one.
class LayoutWorker : public QObject
{
    Q_OBJECT

public:
    explicit LayoutWorker(QObject* parent = nullptr);
    ~LayoutWorker() override;

    // Returns the ticket that the result will carry.
    quint64 Request(StructureDepictor::Request request);
    // The waiting request, if any, is not computed.
    void DropWaiting();

signals:
    // Both on the worker's owner thread. Started: the layout begins. Finished: null when RDKit could not draw it.
    void started(quint64 ticket);
    void finished(quint64 ticket, std::shared_ptr<const DrawnStructure> drawn);

private:
    struct Job
    {
        quint64 ticket;
        StructureDepictor::Request request;
    };

    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    bool m_stopping = false;
    quint64 m_lastTicket = 0;
    std::thread m_thread;
};
