/*
 * A single background thread drains a mutex-guarded queue of jobs. Post appends and wakes it, and
 * DropWaiting empties the queue. The destructor empties it, sets the stop flag and joins.
 */
#include "app/threads/WorkerThread.h"

// m_thread is declared last, so the mutex, queue and flag exist before Run starts on the new
// thread.
WorkerThread::WorkerThread()
    : m_thread(&WorkerThread::Run, this)
{
}

WorkerThread::~WorkerThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_jobs.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void WorkerThread::Post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_one();
}

void WorkerThread::DropWaiting()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
}

void WorkerThread::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopped || !m_jobs.empty(); });
            if (m_stopped)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
