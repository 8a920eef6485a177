#include "app/depiction/LayoutWorker.h"

#include "app/chemistry/OpenBabelLock.h"

#include <QMetaObject>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds OpenBabelRetry(20);

}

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

quint64 LayoutWorker::Request(DepictionLayout::Input input)
{
    quint64 ticket = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ticket = ++m_lastTicket;
        m_waiting = Job{ticket, std::move(input)};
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
        // A loader may hold Open Babel for minutes inside a huge record: waiting for it must not keep the owner from
        // stopping the worker, nor a newer request from replacing this one.
        std::unique_lock<std::mutex> openBabel(OpenBabelLock::Mutex(), std::defer_lock);
        while (!m_stopping && !m_waiting && !openBabel.try_lock())
            m_wake.wait_for(lock, OpenBabelRetry);
        if (openBabel.owns_lock()) {
            lock.unlock();
            // Queued to this object: dropped by Qt if the worker is gone by then.
            QMetaObject::invokeMethod(
                this, [this, ticket = job.ticket] { emit started(ticket); }, Qt::QueuedConnection);
            auto result = std::make_shared<const DepictionLayout::Result>(DepictionLayout::Compute(job.input, false));
            openBabel.unlock();
            QMetaObject::invokeMethod(
                this, [this, ticket = job.ticket, result] { emit finished(ticket, result); }, Qt::QueuedConnection);
            lock.lock();
        }
    }
}
