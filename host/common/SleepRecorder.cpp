/*
 * Installs a counting Sleep replacement on construction and restores the previous one on
 * destruction, which lets recorders nest.
 */
#include "common/SleepRecorder.h"

#include <utility>

namespace Common {

SleepRecorder::SleepRecorder(SleepFunction action)
    : m_action(std::move(action))
{
    m_previous = SetSleepFunction([this](unsigned long milliseconds) { Record(milliseconds); });
}

SleepRecorder::~SleepRecorder()
{
    SetSleepFunction(std::move(m_previous));
}

int SleepRecorder::GetCount() const
{
    return m_count;
}

unsigned long long SleepRecorder::GetTotalMilliseconds() const
{
    return m_totalMilliseconds;
}

void SleepRecorder::Record(unsigned long milliseconds)
{
    ++m_count;
    m_totalMilliseconds += milliseconds;
    // The action runs after the wait is counted, so it sees the updated totals.
    if (m_action)
        m_action(milliseconds);
}

}
