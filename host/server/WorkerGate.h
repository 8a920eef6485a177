#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Vesk {

// Holds worker threads before they start their work while paused, as a server that holds its queue does.
class WorkerGate
{
public:
    void Pause();
    void Resume();
    // Returns once the gate is open or cancelled is set (and Wake called).
    void WaitUntilOpen(const std::atomic_bool& cancelled);
    // Lets waiting workers look at their cancelled flag again.
    void Wake();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_paused = false;
};

}
