#pragma once

#include <QtGlobal>

#include <ctime>

// Puts the process's zone (TZ) back as it was when the scope ends, for tests that read in other zones.
class TimeZoneRestore {
public:
    TimeZoneRestore()
        : m_zone(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
    }
    ~TimeZoneRestore()
    {
        if (m_had)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneRestore(const TimeZoneRestore&) = delete;
    TimeZoneRestore& operator=(const TimeZoneRestore&) = delete;

private:
    QByteArray m_zone;
    bool m_had;
};
