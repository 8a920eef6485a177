/*
 * Plays back a copied ProtocolScript. Each status query advances a counter that picks the next
 * scripted status and may trigger the scripted failure, and a results query succeeds only while
 * the latest answered status is JobFinished. One mutex serializes the queries.
 */
#include "server/ScriptedJob.h"

#include "common/Exception.h"

#include <algorithm>

namespace Vesk {

ScriptedJob::ScriptedJob(const ProtocolScript& script)
    : m_script(script)
{
}

int ScriptedJob::QueryStatus(std::vector<std::wstring>& texts)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_statusQueries;
    // The failing query still counts, so with failingStatusQuery 2 the next query answers
    // statuses[2] and statuses[1] is skipped.
    if (m_script.failAt == ProtocolScript::AtStatusQuery && m_statusQueries == m_script.failingStatusQuery)
        throw Common::Exception(m_script.failureMessage);
    const int status = NextStatus();
    // A later status other than JobFinished clears the flag again, so results are available only
    // while the latest answer is JobFinished.
    m_finished = status == JobFinished;
    texts.assign(1, DescribeStatus(status, std::wstring()));
    return status;
}

JobResults ScriptedJob::QueryResults()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_script.failAt == ProtocolScript::AtResultsQuery)
        throw Common::Exception(m_script.failureMessage);
    if (!m_finished)
        ThrowNotFinished();
    return m_script.results;
}

bool ScriptedJob::IsBusy() const
{
    return false;
}

int ScriptedJob::NextStatus() const
{
    const std::vector<int>& statuses = m_script.statuses;
    if (statuses.empty())
        return JobFinished;
    // m_statusQueries is at least 1 here. Query n picks statuses[n-1], clamped to the last entry:
    // with {JobQueued, JobFinished}, queries 1, 2 and 3 answer JobQueued, JobFinished and
    // JobFinished.
    const size_t index = std::min(static_cast<size_t>(m_statusQueries), statuses.size()) - 1;
    return statuses[index];
}

}
