#pragma once

#include "server/JobTypes.h"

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
    // The step that throws a Common::Exception carrying failureMessage; for AtStatusQuery the 1-based query number.
    Step failAt = NoFailure;
    int failingStatusQuery = 1;
    std::wstring failureMessage;
};

}
