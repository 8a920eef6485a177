#pragma once

#include "OrraHostExport.h"

#include <functional>

namespace Common {

using SleepFunction = std::function<void(unsigned long milliseconds)>;

// Blocks the calling thread for the given time. While a replacement is installed (SetSleepFunction), the wait is
// handed to it instead, so that tests can count and sum waits without sleeping (see SleepRecorder).
ORRAHOST_EXPORT void Sleep(unsigned long milliseconds);

// Installs the replacement that Sleep hands its waits to and returns the one it replaces; an empty function
// restores real sleeping. Not synchronised: install it from the thread that sleeps, before the waits it is to see.
ORRAHOST_EXPORT SleepFunction SetSleepFunction(SleepFunction function);

}
