#pragma once

#include "OrraHostExport.h"

namespace Vesk {

// The host's settings for talking to the protocol server, kept in the user's settings of organisation "Orra",
// application "OrraHost" (QSettings native format; on Linux ~/.config/Orra/OrraHost.conf).
class ORRAHOST_EXPORT ServerSettings
{
public:
    static const char* const JobWaitKey;
    static constexpr int DefaultJobWaitSeconds = 60;
    static constexpr int MaximumJobWaitSeconds = 86400;

    // How long a client waits in total for a job to end before it gives up on it: JobWaitKey
    // ("ProtocolServer/JobWaitSeconds", whole seconds). Missing, not a whole number or below 1: the default of 60 s;
    // above a day: a day.
    static long long GetJobWaitMilliseconds();
};

}
