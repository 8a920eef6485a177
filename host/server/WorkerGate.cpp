#include "server/WorkerGate.h"

namespace Vesk {

void WorkerGate::Pause()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = true;
}

void WorkerGate::Resume()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = false;
    }
    m_changed.notify_all();
}

void WorkerGate::WaitUntilOpen(const std::atomic_bool& cancelled)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_paused || cancelled; });
}

void WorkerGate::Wake()
{
    // Taking the lock keeps the notification from falling between a waiter's check and its wait.
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_changed.notify_all();
}

}
