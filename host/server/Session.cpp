/*
 * A session stores only a pointer to its runner, which is either the process-wide instance or one
 * the caller gives and keeps owning.
 */
#include "server/Session.h"

#include "server/ProtocolRunner.h"

namespace Vesk {

Session::Session()
    : m_runner(&ProtocolRunner::Instance())
{
}

Session::Session(ProtocolRunner& runner)
    : m_runner(&runner)
{
}

ProtocolRunner& Session::GetRunner() const
{
    return *m_runner;
}

}
