#pragma once

#include "support/business_file.h"

#include <ctime>

// A fresh business file opened in Kabul's time, four and a half hours east of UTC, so that a
// local day is never a UTC day; the zone before comes back after the test.
class KabulBusinessFileTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        m_zoneBefore = qgetenv("TZ");
        setZone("Asia/Kabul");
        BusinessFileTest::SetUp();
    }
    void TearDown() override
    {
        BusinessFileTest::TearDown();
        setZone(m_zoneBefore);
    }
    static void setZone(const QByteArray& zone)
    {
        if (zone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    }

private:
    QByteArray m_zoneBefore;
};
