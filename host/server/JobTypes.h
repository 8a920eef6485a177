#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Vesk {

// Where a protocol job stands. Only JobFinished and JobFailed are final; a client keeps polling through the others.
enum JobStatus : int {
    JobQueued = 1501,
    JobRunning = 1502,
    JobFinished = 1505,
    JobFailed = 1506,
};

// The named results of a finished job: each result is a list of texts.
using JobResults = std::unordered_map<std::wstring, std::vector<std::wstring>>;

// What a protocol's work hands back when it ends: a final status, a text saying why (for JobFailed) and the results.
struct JobOutcome
{
    int status = JobFailed;
    std::wstring detail;
    JobResults results;
};

}
