/*
 * Hands out one process-wide mutex, created on first use.
 */
#include "app/molecules/OpenBabelLock.h"

std::mutex& OpenBabelLock::Mutex()
{
    static std::mutex mutex;
    return mutex;
}
