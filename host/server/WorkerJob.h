#pragma once

#include "server/RunnerJob.h"

#include <functional>
#include <memory>

namespace Vesk {

class WorkerGate;

// A job whose work runs on a thread of its own: queued until the gate lets it start, running while the work
// runs, then finished or failed as the work's outcome says. Destroying the job returns at once: a job that has not
// started yet never starts, and work already running finishes on its own thread, which keeps what it uses alive.
class WorkerJob : public RunnerJob
{
public:
    using Work = std::function<JobOutcome()>;

    // onDone is called on the worker thread once the job is no longer busy; it may be called after the job is gone.
    WorkerJob(Work work, std::shared_ptr<WorkerGate> gate, std::function<void()> onDone);
    ~WorkerJob() override;

    int QueryStatus(std::vector<std::wstring>& texts) override;
    JobResults QueryResults() override;
    bool IsBusy() const override;

private:
    struct State;

    static void Run(const std::shared_ptr<State>& state);
    static JobOutcome RunWork(const Work& work);

    std::shared_ptr<State> m_state;
};

}
