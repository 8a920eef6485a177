#pragma once

#include <mutex>

// Open Babel keeps global state (its message log, its plug-in tables, its element tables); every use of it in the
// application, reading files as well as drawing, holds this one lock.
class OpenBabelLock
{
public:
    static std::mutex& Mutex();
};
