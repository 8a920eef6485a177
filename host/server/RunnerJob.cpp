/*
 * Helpers shared by the job kinds: a status number becomes the text clients see, and asking for
 * results too early throws one common exception.
 */
#include "server/RunnerJob.h"

#include "common/Exception.h"

namespace Vesk {

RunnerJob::~RunnerJob() = default;

std::wstring RunnerJob::DescribeStatus(int status, const std::wstring& detail)
{
    switch (status) {
    case JobQueued:
        return L"Queued";
    case JobRunning:
        return L"Running";
    case JobFinished:
        return L"Finished";
    case JobFailed:
        return detail.empty() ? L"Failed" : L"Failed: " + detail;
    default:
        // Numbers outside the four known statuses are shown as, for example, "Status 7".
        return L"Status " + std::to_wstring(status);
    }
}

void RunnerJob::ThrowNotFinished()
{
    throw Common::Exception(L"The job has not finished; it has no results yet.");
}

}
