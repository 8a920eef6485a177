#include "server/WorkerJob.h"

#include "common/Exception.h"
#include "common/TextConversion.h"
#include "server/WorkerGate.h"

#include <exception>
#include <utility>

namespace Vesk {

WorkerJob::WorkerJob(Work work, std::shared_ptr<WorkerGate> gate, std::function<void()> onDone)
    : m_work(std::move(work))
    , m_gate(std::move(gate))
    , m_onDone(std::move(onDone))
{
    m_state.status = JobQueued;
    m_thread = std::thread([this] { Run(); });
}

WorkerJob::~WorkerJob()
{
    m_cancelled = true;
    m_gate->Wake();
    m_thread.join();
}

int WorkerJob::QueryStatus(std::vector<std::wstring>& texts)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    texts.assign(1, DescribeStatus(m_state.status, m_state.detail));
    return m_state.status;
}

JobResults WorkerJob::QueryResults()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state.status != JobFinished)
        ThrowNotFinished();
    return m_state.results;
}

bool WorkerJob::IsBusy() const
{
    return m_busy;
}

void WorkerJob::Run()
{
    m_gate->WaitUntilOpen(m_cancelled);
    if (!m_cancelled) {
        SetStatus(JobRunning);
        JobOutcome outcome = RunWork();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_state = std::move(outcome);
    }
    m_busy = false;
    m_onDone();
}

JobOutcome WorkerJob::RunWork()
{
    try {
        return m_work();
    } catch (const Common::Exception& error) {
        return {JobFailed, error.GetMessageText(), {}};
    } catch (const std::exception& error) {
        return {JobFailed, Common::ToWString(error.what()), {}};
    } catch (...) {
        return {JobFailed, L"The protocol stopped with an unknown error.", {}};
    }
}

void WorkerJob::SetStatus(int status)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_state.status = status;
}

}
