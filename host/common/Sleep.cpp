/*
 * Routes every Sleep through a function-local replacement that SetSleepFunction swaps, sleeping
 * for real only while that replacement is empty.
 */
#include "common/Sleep.h"

#include <chrono>
#include <thread>
#include <utility>

namespace Common {

namespace {

SleepFunction& Replacement()
{
    static SleepFunction replacement;
    return replacement;
}

}

void Sleep(unsigned long milliseconds)
{
    if (const SleepFunction& replacement = Replacement())
        replacement(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

SleepFunction SetSleepFunction(SleepFunction function)
{
    // Hands back the old replacement so it can be restored.
    return std::exchange(Replacement(), std::move(function));
}

}
