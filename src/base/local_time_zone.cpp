#include "base/local_time_zone.h"

#include <QFile>
#include <QtGlobal>

#include <ctime>

void pinLocalTimeZone()
{
#if defined(Q_OS_LINUX)
    // ":/etc/localtime" is the same zone glibc uses when TZ is unset, named so that the library
    // keeps what it read; Qt reads it as the system zone too.
    if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
}
