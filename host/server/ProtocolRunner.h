#pragma once

#include "OrraHostExport.h"
#include "server/JobTypes.h"
#include "server/ProtocolScript.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vesk {

class RunnerJob;
class WorkerGate;

// The protocol server embedded in the host process; BrevantClient talks to it. Each launch starts a job, named by
// the id Launch returns, that lives until it is released or discarded.
//
// Protocols: the built-in "Pharmacophore Database List" (PharmacophoreDatabaseList) runs on a worker thread of its
// own and reports JobQueued, JobRunning, then JobFinished or JobFailed. A script registered under a name
// (RegisterScript) takes precedence over a built-in protocol of that name; its jobs answer from the script.
//
// Every operation may be called from any thread. Failures (unknown protocol or job, scripted failures, results of
// an unfinished job) throw Common::Exception.
class ORRAHOST_EXPORT ProtocolRunner
{
public:
    // What clients asked of one protocol's jobs since the last ClearActivity.
    struct Activity
    {
        int launches = 0;
        int statusQueries = 0;
        int resultQueries = 0;
        int releases = 0;
    };

    ProtocolRunner();
    // Discards every job still held; work already running finishes on its own.
    ~ProtocolRunner();
    ProtocolRunner(const ProtocolRunner&) = delete;
    ProtocolRunner& operator=(const ProtocolRunner&) = delete;

    // The runner of this process, the one an empty session stands for.
    static ProtocolRunner& Instance();

    // The folder the database list protocol reads; the host application sets it when it opens a workspace. A job
    // reads the folder that was set when it was launched.
    void SetDatabaseFolder(const std::wstring& folder);
    std::wstring GetDatabaseFolder() const;

    void RegisterScript(const std::wstring& protocolName, const ProtocolScript& script);
    void UnregisterScript(const std::wstring& protocolName);

    // Returns the new job's id.
    std::wstring Launch(const std::wstring& protocolName);
    // texts are replaced by a description of the status.
    int GetStatus(const std::wstring& jobId, std::vector<std::wstring>& texts);
    JobResults GetResults(const std::wstring& jobId);
    // Ends the job at the client's request.
    void Release(const std::wstring& jobId);
    // Drops the job, if held, of a client that went away without releasing it; not counted as a release.
    void Discard(const std::wstring& jobId);

    Activity GetActivity(const std::wstring& protocolName) const;
    void ClearActivity();
    // Jobs launched and neither released nor discarded.
    int GetJobCount() const;

    // While paused, worker jobs stay queued before they start, as on a server that holds its queue.
    void PauseWorkers();
    void ResumeWorkers();
    // Blocks until no held job has work going on in the background, at most timeoutMilliseconds; true when none
    // has.
    bool WaitForIdle(int timeoutMilliseconds);

private:
    struct Job
    {
        std::wstring protocolName;
        std::shared_ptr<RunnerJob> job;
    };

    // Tells WaitForIdle that a worker ended. Workers share it: one released while its work runs may end after the
    // runner is gone.
    struct WorkerSignal
    {
        std::mutex mutex;
        std::condition_variable done;
    };

    std::shared_ptr<RunnerJob> CreateJob(const std::wstring& protocolName);
    std::shared_ptr<RunnerJob> FindJob(const std::wstring& jobId, int Activity::*counter);
    // Null when no such job is held. The caller destroys the job, outside the lock.
    std::shared_ptr<RunnerJob> RemoveJob(const std::wstring& jobId, bool countAsRelease);
    bool IsIdle() const;
    std::shared_ptr<RunnerJob> CreateWorkerJob(std::function<JobOutcome()> work) const;

    mutable std::mutex m_mutex;
    std::shared_ptr<WorkerSignal> m_workerSignal;
    std::shared_ptr<WorkerGate> m_gate;
    std::wstring m_databaseFolder;
    std::map<std::wstring, ProtocolScript> m_scripts;
    std::map<std::wstring, Job> m_jobs;
    std::map<std::wstring, Activity> m_activity;
    unsigned long long m_lastJobNumber = 0;
};

}
