#include "base/local_time_zone.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <ctime>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Local times around the year, as text, so that a pinned zone can be compared with the one
// the system gave before.
std::vector<QString> localTimes()
{
    std::vector<QString> texts;
    for (qint64 seconds : {0LL, 1711846800LL, 1719792000LL, 1730000000LL, -86400LL * 400})
        texts.push_back(QDateTime::fromSecsSinceEpoch(seconds).toString(Qt::ISODate) + QStringLiteral(" ")
                        + QString::number(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).toSecsSinceEpoch()));
    return texts;
}

TEST(LocalTimeZone, PinningKeepsTheSystemZoneAndLeavesAnExplicitOneAlone)
{
    // The test programs pin the zone as the program does: undone here, to compare with the
    // zone the system gives while TZ is unset.
    if (qgetenv("TZ") == QByteArray(":/etc/localtime")) {
        qunsetenv("TZ");
        tzset();
    }
    if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "needs TZ unset and a system zone file";
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const std::vector<QString> before = localTimes();

    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zone);
    EXPECT_EQ(localTimes(), before);

    // Once set, by the user or by a first call, TZ is not touched again.
    qputenv("TZ", "Asia/Kabul");
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Asia/Kabul"));
    qputenv("TZ", ":/etc/localtime");
}

} // namespace
