#pragma once

#include "OrraHostExport.h"

namespace Vesk {

class ProtocolRunner;

// A connection to a protocol server. The host runs its server in process, so a session names the runner its jobs
// go to; clients created with an empty session pointer use the process's runner.
class ORRAHOST_EXPORT Session
{
public:
    // A session with the process's runner (ProtocolRunner::Instance()).
    Session();
    // The runner must outlive the session and every client created with it.
    explicit Session(ProtocolRunner& runner);

    ProtocolRunner& GetRunner() const;

private:
    ProtocolRunner* m_runner = nullptr;
};

}
