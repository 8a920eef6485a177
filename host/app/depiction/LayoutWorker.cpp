/*
 * Sends layout requests to one worker thread, numbering each with a rising ticket. Results come
 * back through queued signals that carry that ticket.
 */
#include "app/depiction/LayoutWorker.h"

#include "app/chemistry/DrawnStructure.h"

#include <QMetaObject>

LayoutWorker::LayoutWorker(QObject* parent)
    : QObject(parent)
{
}

quint64 LayoutWorker::Request(StructureDepictor::Request request)
{
    const quint64 ticket = ++m_lastTicket;
    // Any request still waiting is dropped before the new one is posted, so quick successive
    // requests leave only the newest to compute.
    m_thread.DropWaiting();
    m_thread.Post([this, ticket, request = std::move(request)] { LayOut(ticket, request); });
    return ticket;
}

void LayoutWorker::DropWaiting()
{
    m_thread.DropWaiting();
}

// On the worker's thread. Queued to this object: dropped by Qt if the worker is gone by then.
void LayoutWorker::LayOut(quint64 ticket, const StructureDepictor::Request& request)
{
    // Both signals are queued to this object's thread rather than emitted from the worker thread,
    // so receivers run on the owner's thread.
    QMetaObject::invokeMethod(
        this, [this, ticket] { emit started(ticket); }, Qt::QueuedConnection);
    std::string problem;
    std::shared_ptr<const DrawnStructure> drawn = DrawnStructure::Make(request, problem);
    QMetaObject::invokeMethod(
        this, [this, ticket, drawn] { emit finished(ticket, drawn); }, Qt::QueuedConnection);
}
