#pragma once

#include "server/JobTypes.h"

#include <string>
#include <vector>

namespace Vesk {

// One launched job held by ProtocolRunner.
class RunnerJob
{
public:
    virtual ~RunnerJob();

    // The job's status; texts are replaced by a description of it.
    virtual int QueryStatus(std::vector<std::wstring>& texts) = 0;
    // The results of a finished job; throws Common::Exception before that.
    virtual JobResults QueryResults() = 0;
    // True while work for the job still goes on in the background.
    virtual bool IsBusy() const = 0;

protected:
    static std::wstring DescribeStatus(int status, const std::wstring& detail);
    static void ThrowNotFinished();
};

}
