#pragma once

#include "server/RunnerJob.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Vesk {

class WorkerGate;

// A job whose work runs on a thread of its own: queued until the gate lets it start, running while the work
// runs, then finished or failed as the work's outcome says. Destroying the job joins the thread; a job that has
// not started yet never starts.
class WorkerJob : public RunnerJob
{
public:
    using Work = std::function<JobOutcome()>;

    // onDone is called on the worker thread once the job is no longer busy.
    WorkerJob(Work work, std::shared_ptr<WorkerGate> gate, std::function<void()> onDone);
    ~WorkerJob() override;

    int QueryStatus(std::vector<std::wstring>& texts) override;
    JobResults QueryResults() override;
    bool IsBusy() const override;

private:
    void Run();
    JobOutcome RunWork();
    void SetStatus(int status);

    Work m_work;
    std::shared_ptr<WorkerGate> m_gate;
    std::function<void()> m_onDone;
    mutable std::mutex m_mutex;
    JobOutcome m_state;
    std::atomic_bool m_cancelled{false};
    std::atomic_bool m_busy{true};
    std::thread m_thread;
};

}
