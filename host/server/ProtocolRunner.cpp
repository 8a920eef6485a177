/*
 * Keeps the process's protocol jobs in a map from generated ids to the protocol name and a
 * RunnerJob, and counts per protocol what clients asked of them. Launch builds a ScriptedJob when
 * a registered script has no work, and otherwise a WorkerJob that runs the script's work or the
 * database list protocol on its own thread behind the shared WorkerGate. Status and results
 * queries look the job up under the lock and then delegate to it. One mutex guards the folder,
 * scripts, jobs, counters and id number; WorkerJobs are started and jobs are destroyed with it
 * released. Workers wake WaitForIdle through a shared WorkerSignal that may outlive the runner.
 */
#include "server/ProtocolRunner.h"

#include "common/Exception.h"
#include "server/PharmacophoreDatabaseList.h"
#include "server/ScriptedJob.h"
#include "server/WorkerGate.h"
#include "server/WorkerJob.h"

#include <chrono>

namespace Vesk {

namespace {

void ThrowUnknownJob(const std::wstring& jobId)
{
    throw Common::Exception(L"The server has no job \"" + jobId + L"\".");
}

}

ProtocolRunner::ProtocolRunner()
    : m_workerSignal(std::make_shared<WorkerSignal>())
    , m_gate(std::make_shared<WorkerGate>())
{
}

ProtocolRunner::~ProtocolRunner()
{
    std::map<std::wstring, Job> jobs;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping the map out leaves m_jobs empty under the lock, so the WorkerJob destructors,
        // which wake the gate, run without m_mutex held.
        jobs.swap(m_jobs);
    }
    // Destroyed outside the lock, as RemoveJob's callers do.
    jobs.clear();
}

ProtocolRunner& ProtocolRunner::Instance()
{
    static ProtocolRunner runner;
    return runner;
}

void ProtocolRunner::SetDatabaseFolder(const std::wstring& folder)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_databaseFolder = folder;
}

std::wstring ProtocolRunner::GetDatabaseFolder() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_databaseFolder;
}

void ProtocolRunner::RegisterScript(const std::wstring& protocolName, const ProtocolScript& script)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts[protocolName] = script;
}

void ProtocolRunner::UnregisterScript(const std::wstring& protocolName)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.erase(protocolName);
}

std::wstring ProtocolRunner::Launch(const std::wstring& protocolName)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The launch is counted before CreateJob, so a launch that throws, for an unknown protocol
        // or an AtLaunch failure, still counts.
        ++m_activity[protocolName].launches;
    }
    // CreateJob takes m_mutex itself, so it is called between the two locked sections rather than
    // inside either.
    std::shared_ptr<RunnerJob> job = CreateJob(protocolName);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Ids run job-1, job-2 and so on from a 64-bit counter and are not reused after release; the
    // number is taken only once the job exists, so a failed launch uses none.
    const std::wstring jobId = L"job-" + std::to_wstring(++m_lastJobNumber);
    m_jobs[jobId] = Job{protocolName, std::move(job)};
    return jobId;
}

int ProtocolRunner::GetStatus(const std::wstring& jobId, std::vector<std::wstring>& texts)
{
    // FindJob counts the query and hands back a shared pointer, so QueryStatus runs without
    // m_mutex and the job stays alive even if it is released meanwhile.
    return FindJob(jobId, &Activity::statusQueries)->QueryStatus(texts);
}

JobResults ProtocolRunner::GetResults(const std::wstring& jobId)
{
    return FindJob(jobId, &Activity::resultQueries)->QueryResults();
}

void ProtocolRunner::Release(const std::wstring& jobId)
{
    // The returned pointer is a temporary, so the removed job is destroyed at the end of this
    // statement, after RemoveJob has released the lock.
    if (!RemoveJob(jobId, true))
        ThrowUnknownJob(jobId);
}

void ProtocolRunner::Discard(const std::wstring& jobId)
{
    // Unlike Release, an unknown id is ignored here.
    RemoveJob(jobId, false);
}

ProtocolRunner::Activity ProtocolRunner::GetActivity(const std::wstring& protocolName) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_activity.find(protocolName);
    // Reading creates no entry; a protocol never counted gives all-zero counts.
    return found != m_activity.end() ? found->second : Activity();
}

void ProtocolRunner::ClearActivity()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_activity.clear();
}

int ProtocolRunner::GetJobCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_jobs.size());
}

void ProtocolRunner::PauseWorkers()
{
    m_gate->Pause();
}

void ProtocolRunner::ResumeWorkers()
{
    m_gate->Resume();
}

bool ProtocolRunner::WaitForIdle(int timeoutMilliseconds)
{
    std::unique_lock<std::mutex> lock(m_workerSignal->mutex);
    // The predicate is checked before waiting, so an idle runner returns true at once. It takes
    // m_mutex inside the signal's mutex, while workers' onDone takes only the signal's mutex. On
    // timeout it returns false if some held job is still busy.
    return m_workerSignal->done.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [this] {
        const std::lock_guard<std::mutex> jobsLock(m_mutex);
        return IsIdle();
    });
}

std::shared_ptr<RunnerJob> ProtocolRunner::CreateJob(const std::wstring& protocolName)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto script = m_scripts.find(protocolName);
    if (script != m_scripts.end()) {
        // Fail always throws, so an AtLaunch script stops the launch here and no job or id is
        // made.
        if (script->second.failAt == ProtocolScript::AtLaunch)
            script->second.Fail();
        // Without work, the job plays statuses and results from a copy of the script taken now, so
        // a later RegisterScript under this name does not change it.
        if (!script->second.work)
            return std::make_shared<ScriptedJob>(script->second);
        // The work is copied before unlocking because the map entry may be replaced or erased once
        // m_mutex is released.
        std::function<JobOutcome()> work = script->second.work;
        lock.unlock();
        return CreateWorkerJob(std::move(work));
    }
    if (protocolName != PharmacophoreDatabaseList::ProtocolName)
        throw Common::Exception(L"The server knows no protocol \"" + protocolName + L"\".");
    // The protocol is built from the folder set at launch and captured by value, so a later
    // SetDatabaseFolder does not change what this job reads.
    const PharmacophoreDatabaseList protocol(m_databaseFolder);
    lock.unlock();
    return CreateWorkerJob([protocol] { return protocol.Run(); });
}

std::shared_ptr<RunnerJob> ProtocolRunner::CreateWorkerJob(std::function<JobOutcome()> work) const
{
    // onDone captures the shared WorkerSignal rather than this, so a worker ending after the
    // runner is destroyed still notifies a living object.
    return std::make_shared<WorkerJob>(std::move(work), m_gate, [signal = m_workerSignal] {
        // Taking the lock keeps the notification from falling between WaitForIdle's check and its wait.
        {
            const std::lock_guard<std::mutex> lock(signal->mutex);
        }
        signal->done.notify_all();
    });
}

// counter points to one Activity member, for example &Activity::statusQueries, and is incremented
// for the job's protocol.
std::shared_ptr<RunnerJob> ProtocolRunner::FindJob(const std::wstring& jobId, int Activity::*counter)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_jobs.find(jobId);
    if (found == m_jobs.end())
        ThrowUnknownJob(jobId);
    // Only a known job is counted; an unknown id throws before any counter changes.
    ++(m_activity[found->second.protocolName].*counter);
    return found->second.job;
}

std::shared_ptr<RunnerJob> ProtocolRunner::RemoveJob(const std::wstring& jobId, bool countAsRelease)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_jobs.find(jobId);
    if (found == m_jobs.end())
        return nullptr;
    if (countAsRelease)
        ++m_activity[found->second.protocolName].releases;
    // The job is moved out so that the caller, not the erase under the lock, drops the reference
    // held here.
    std::shared_ptr<RunnerJob> job = std::move(found->second.job);
    m_jobs.erase(found);
    return job;
}

bool ProtocolRunner::IsIdle() const
{
    // Called with m_mutex held. ScriptedJobs are never busy, so only WorkerJobs whose thread has
    // not ended keep the runner from being idle. Released jobs are no longer in m_jobs and are not
    // waited for.
    for (const auto& entry : m_jobs) {
        if (entry.second.job->IsBusy())
            return false;
    }
    return true;
}

}
