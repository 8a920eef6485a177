#pragma once

#include "OrraHostExport.h"
#include "server/JobTypes.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Vesk {

class Session;

// The client side of a protocol job: launch a protocol, poll its status until it is JobFinished (1505) or
// JobFailed (1506), read the results, release the job. A client holds one job at a time. Every failure, of the
// client or reported by the server, throws Common::Exception.
class ORRAHOST_EXPORT BrevantClient
{
public:
    // An empty session pointer stands for a session with the process's own runner. The caller shares ownership
    // of the returned client.
    static boost::shared_ptr<BrevantClient> Create(const boost::shared_ptr<Session>& session);
    // A job still held is discarded on the server (it does not count as released).
    ~BrevantClient();
    BrevantClient(const BrevantClient&) = delete;
    BrevantClient& operator=(const BrevantClient&) = delete;

    // Starts the protocol and returns the job's id; throws while an earlier job has not been released.
    std::wstring LaunchProtocol(const std::wstring& protocolName);
    // The job's status; texts are replaced by a description of it (for a failed job, the reason).
    int GetJobStatus(std::vector<std::wstring>& texts);
    // Replaces table by the named results of the finished job.
    void GetJobResults(JobResults& table);
    void ReleaseJob();

private:
    explicit BrevantClient(const boost::shared_ptr<Session>& session);
    const std::wstring& CurrentJob() const;

    boost::shared_ptr<Session> m_session;
    std::wstring m_jobId;
};

}
