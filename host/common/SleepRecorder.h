#pragma once

#include "common/Sleep.h"

namespace Common {

// For tests: while it lives, the host's Sleep returns at once and the waits are counted and summed here. Each
// wait is then handed to the optional action (to let another thread make progress, or to look at the state the
// sleeper is in). Restores the previous replacement when destroyed, so recorders nest.
class ORRAHOST_EXPORT SleepRecorder
{
public:
    explicit SleepRecorder(SleepFunction action = SleepFunction());
    ~SleepRecorder();
    SleepRecorder(const SleepRecorder&) = delete;
    SleepRecorder& operator=(const SleepRecorder&) = delete;

    int GetCount() const;
    unsigned long long GetTotalMilliseconds() const;

private:
    void Record(unsigned long milliseconds);

    SleepFunction m_action;
    SleepFunction m_previous;
    int m_count = 0;
    unsigned long long m_totalMilliseconds = 0;
};

}
