#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs jobs one at a time, in the order they came, on a thread of its own; the one way orra-host hands work to
// another thread. A job hands its result back itself (to an object's thread, with a queued call) and, if it runs
// long, looks at a stop request of its owner's. Destroying the worker drops the jobs not started and waits for the
// one running, so an owner declares it after whatever its jobs use.
class WorkerThread
{
public:
    WorkerThread();
    ~WorkerThread();

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Post(std::function<void()> job);
    // The jobs not started are not run; the one running goes on.
    void DropWaiting();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopped = false;
    std::thread m_thread;
};
