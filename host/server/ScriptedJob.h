#pragma once

#include "server/ProtocolScript.h"
#include "server/RunnerJob.h"

#include <mutex>

namespace Vesk {

// A job that plays a ProtocolScript: each status query takes the next scripted status.
class ScriptedJob : public RunnerJob
{
public:
    explicit ScriptedJob(const ProtocolScript& script);

    int QueryStatus(std::vector<std::wstring>& texts) override;
    JobResults QueryResults() override;
    bool IsBusy() const override;

private:
    int NextStatus() const;

    const ProtocolScript m_script;
    std::mutex m_mutex;
    int m_statusQueries = 0;
    bool m_finished = false;
};

}
