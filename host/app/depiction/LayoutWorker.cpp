#include "app/depiction/LayoutWorker.h"

#include "app/chemistry/DrawnStructure.h"

#include <QMetaObject>

LayoutWorker::LayoutWorker(QObject* parent)
    : QObject(parent)
{
    m_thread = std::thread([this] { Run(); });
}

LayoutWorker::~LayoutWorker()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting.reset();
    }
    m_wake.notify_all();
    m_thread.join();
}

quint64 LayoutWorker::Request(StructureDepictor::Request request)
{
    quint64 ticket = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ticket = ++m_lastTicket;
        m_waiting = Job{ticket, std::move(request)};
    }
    m_wake.notify_all();
    return ticket;
}

void LayoutWorker::DropWaiting()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting.reset();
}

void LayoutWorker::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || m_waiting.has_value(); });
        if (m_stopping)
            return;
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        lock.unlock();
        // Queued to this object: dropped by Qt if the worker is gone by then.
        QMetaObject::invokeMethod(
            this, [this, ticket = job.ticket] { emit started(ticket); }, Qt::QueuedConnection);
        std::string problem;
        std::shared_ptr<const DrawnStructure> drawn = DrawnStructure::Make(job.request, problem);
        QMetaObject::invokeMethod(
            this, [this, ticket = job.ticket, drawn] { emit finished(ticket, drawn); }, Qt::QueuedConnection);
        lock.lock();
    }
}
