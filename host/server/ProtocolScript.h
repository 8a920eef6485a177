#pragma once

#include "common/Exception.h"
#include "server/JobTypes.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace Vesk {

// A protocol whose behaviour a test writes down and registers with ProtocolRunner::RegisterScript. Its jobs answer
// status queries from the script, one entry per query in order, so a test sees the same sequence however threads
// are scheduled.
struct ProtocolScript
{
    enum Step { NoFailure, AtLaunch, AtStatusQuery, AtResultsQuery };

    // Answer n is statuses[n - 1]; the last entry repeats once the list is used up. An empty list finishes at once.
    std::vector<int> statuses;
    // Handed out by results queries once a status query has answered JobFinished.
    JobResults results;
    // The step that fails (Fail): by default with a Common::Exception carrying failureMessage; for AtStatusQuery the
    // 1-based query number.
    Step failAt = NoFailure;
    int failingStatusQuery = 1;
    std::wstring failureMessage;
    // When set, the failing step throws this exception instead, so that failures of other types can be tried.
    std::exception_ptr failure;
    // When set, the job runs this on a worker thread as the built-in protocols do (statuses and results are then
    // not used): queued, running while it runs, then as its outcome says. Work that waits on the test stands for a
    // protocol that does not finish.
    std::function<JobOutcome()> work;

    [[noreturn]] void Fail() const
    {
        if (failure)
            std::rethrow_exception(failure);
        throw Common::Exception(failureMessage);
    }
};

}
