/*
 * Runs a job's work on a detached thread that shares a State object with the job. The thread waits
 * at the WorkerGate, marks the job running, stores the work's outcome under the state mutex, then
 * clears busy and calls onDone. Queries read the outcome under the same mutex. The destructor only
 * sets cancelled and wakes the gate, so a queued job skips its work while running work ends on its
 * own.
 */
#include "server/WorkerJob.h"

#include "common/Exception.h"
#include "common/TextConversion.h"
#include "server/WorkerGate.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace Vesk {

// Everything the worker thread touches; the thread shares it, so it outlives a job released before the work ends.
struct WorkerJob::State
{
    Work work;
    std::shared_ptr<WorkerGate> gate;
    std::function<void()> onDone;
    std::mutex mutex;
    JobOutcome outcome;
    // Set only by the destructor; read by the gate's wait predicate and again after the wait.
    std::atomic_bool cancelled{false};
    // Starts true, so IsBusy is true even before the thread runs; it becomes false only after the
    // outcome is stored.
    std::atomic_bool busy{true};
};

WorkerJob::WorkerJob(Work work, std::shared_ptr<WorkerGate> gate, std::function<void()> onDone)
    : m_state(std::make_shared<State>())
{
    m_state->work = std::move(work);
    m_state->gate = std::move(gate);
    m_state->onDone = std::move(onDone);
    m_state->outcome.status = JobQueued;
    // The thread holds its own shared_ptr copy, so State lives until both the job and the thread
    // have let it go.
    std::thread([state = m_state] { Run(state); }).detach();
}

WorkerJob::~WorkerJob()
{
    m_state->cancelled = true;
    // Wake makes WaitUntilOpen recheck its predicate, so a thread held by a paused gate returns
    // and then sees cancelled.
    m_state->gate->Wake();
}

int WorkerJob::QueryStatus(std::vector<std::wstring>& texts)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    texts.assign(1, DescribeStatus(m_state->outcome.status, m_state->outcome.detail));
    return m_state->outcome.status;
}

JobResults WorkerJob::QueryResults()
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->outcome.status != JobFinished)
        ThrowNotFinished();
    return m_state->outcome.results;
}

bool WorkerJob::IsBusy() const
{
    return m_state->busy;
}

void WorkerJob::Run(const std::shared_ptr<State>& state)
{
    state->gate->WaitUntilOpen(state->cancelled);
    // A job cancelled before the gate opened keeps status JobQueued and never runs its work; busy
    // is still cleared and onDone still called.
    if (!state->cancelled) {
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->outcome.status = JobRunning;
        }
        // The work runs without the state mutex, so status queries answer JobRunning meanwhile.
        JobOutcome outcome = RunWork(state->work);
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->outcome = std::move(outcome);
    }
    // busy is cleared before onDone, so the WaitForIdle recheck that onDone triggers sees this job
    // as idle.
    state->busy = false;
    state->onDone();
}

JobOutcome WorkerJob::RunWork(const Work& work)
{
    // Each exception becomes a JobFailed outcome with its message as detail, so none escapes the
    // detached thread.
    try {
        return work();
    } catch (const Common::Exception& error) {
        return {JobFailed, error.GetMessageText(), {}};
    } catch (const std::exception& error) {
        return {JobFailed, Common::ToWString(error.what()), {}};
    } catch (...) {
        return {JobFailed, L"The protocol stopped with an unknown error.", {}};
    }
}

}
