#pragma once

#include "app/chemistry/StructureDepictor.h"
#include "app/threads/WorkerThread.h"

#include <QObject>

#include <memory>

class DrawnStructure;

// One thread on which RDKit lays out and measures drawings, newest request first: a request made while another
// waits replaces it, so stepping quickly through molecules computes only the one stepped to. RDKit needs no lock,
// so a loader reading a file never holds a layout up. A layout already running cannot be interrupted; its result is
// still delivered and the receiver drops what it no longer wants. The destructor waits for the running layout,
// which the callers keep short by never asking for a hopeless one. Used on the thread that made it.
class LayoutWorker : public QObject
{
    Q_OBJECT

public:
    explicit LayoutWorker(QObject* parent = nullptr);

    // Returns the ticket that the result will carry.
    quint64 Request(StructureDepictor::Request request);
    // The waiting request, if any, is not computed.
    void DropWaiting();

signals:
    // Both on the worker's owner thread. Started: the layout begins. Finished: null when RDKit could not draw it.
    void started(quint64 ticket);
    void finished(quint64 ticket, std::shared_ptr<const DrawnStructure> drawn);

private:
    void LayOut(quint64 ticket, const StructureDepictor::Request& request);

    quint64 m_lastTicket = 0;
    WorkerThread m_thread;
};
