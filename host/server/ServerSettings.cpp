/*
 * Reads the job wait from the user's QSettings on each call, trims the text, parses it as an int,
 * bounds it and converts the seconds to milliseconds.
 */
#include "server/ServerSettings.h"

#include <QSettings>

#include <algorithm>

namespace Vesk {

const char* const ServerSettings::JobWaitKey = "ProtocolServer/JobWaitSeconds";

long long ServerSettings::GetJobWaitMilliseconds()
{
    const QSettings settings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
    bool isNumber = false;
    const int seconds = settings.value(JobWaitKey).toString().trimmed().toInt(&isNumber);
    // For example, " 30 " gives 30000 ms, "0" or "abc" gives the default 60000 ms, and 100000
    // gives 86400000 ms.
    const int bounded = isNumber && seconds >= 1 ? std::min(seconds, MaximumJobWaitSeconds) : DefaultJobWaitSeconds;
    return bounded * 1000LL;
}

}
