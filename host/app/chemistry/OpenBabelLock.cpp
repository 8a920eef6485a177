/*
 * Hands every caller the same mutex, made on first use.
 */
#include "app/chemistry/OpenBabelLock.h"

std::mutex& OpenBabelLock::Mutex()
{
    // C++ constructs a function-local static once, even under concurrent first calls.
    static std::mutex mutex;
    return mutex;
}
