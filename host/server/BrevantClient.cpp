/*
 * Drives one job at a time through the session's protocol runner, keeping the job's id between
 * calls: launching sets it, status and results need it, and release or destruction clears it.
 */
#include "server/BrevantClient.h"

#include "common/Exception.h"
#include "server/ProtocolRunner.h"
#include "server/Session.h"

#include <boost/make_shared.hpp>

namespace Vesk {

boost::shared_ptr<BrevantClient> BrevantClient::Create(const boost::shared_ptr<Session>& session)
{
    // A null session is replaced by a new one, so m_session is never null.
    return boost::shared_ptr<BrevantClient>(new BrevantClient(session ? session : boost::make_shared<Session>()));
}

BrevantClient::BrevantClient(const boost::shared_ptr<Session>& session)
    : m_session(session)
{
}

BrevantClient::~BrevantClient()
{
    if (!m_jobId.empty())
        m_session->GetRunner().Discard(m_jobId);
}

std::wstring BrevantClient::LaunchProtocol(const std::wstring& protocolName)
{
    if (!m_jobId.empty())
        throw Common::Exception(L"The client still holds job \"" + m_jobId + L"\"; release it first.");
    // If Launch throws, m_jobId stays empty and launching may be tried again.
    m_jobId = m_session->GetRunner().Launch(protocolName);
    return m_jobId;
}

int BrevantClient::GetJobStatus(std::vector<std::wstring>& texts)
{
    return m_session->GetRunner().GetStatus(CurrentJob(), texts);
}

void BrevantClient::GetJobResults(JobResults& table)
{
    table = m_session->GetRunner().GetResults(CurrentJob());
}

void BrevantClient::ReleaseJob()
{
    // Copied first because CurrentJob returns a reference to m_jobId, which the next line empties.
    const std::wstring jobId = CurrentJob();
    m_jobId.clear();
    m_session->GetRunner().Release(jobId);
}

const std::wstring& BrevantClient::CurrentJob() const
{
    if (m_jobId.empty())
        throw Common::Exception(L"The client has no job; launch a protocol first.");
    return m_jobId;
}

}
