#include "domain/reports/report_local_day.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <random>

namespace {

// Moments of five years at random seconds and at every second around each change of offset of
// this computer's zone read the same wall time and day as the engine's own local conversion, in
// whatever order they come (run under several TZ values: Kabul, St John's, Berlin, Chatham).
TEST(ReportLocalMomentsTest, GiveTheLocalWallTimeOfEachMoment)
{
    const qint64 first = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(2028, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    std::vector<qint64> moments;
    std::mt19937_64 rng(20261219);
    for (int i = 0; i < 20000; ++i)
        moments.push_back(first + qint64(rng() % quint64(last - first)));
    for (const QTimeZone::OffsetData& change :
         QTimeZone::systemTimeZone().transitions(QDateTime::fromSecsSinceEpoch(first), QDateTime::fromSecsSinceEpoch(last)))
        for (qint64 around = -2; around <= 2; ++around)
            moments.push_back(change.atUtc.toSecsSinceEpoch() + around);
    moments.push_back(-1); // before 1970
    moments.push_back(0);
    ReportLocalMoments local;
    for (const qint64 seconds : moments) {
        const QDateTime expected = QDateTime::fromSecsSinceEpoch(seconds);
        const QDateTime actual = local.at(seconds);
        ASSERT_EQ(actual, expected) << seconds;
        ASSERT_EQ(actual.date(), expected.date()) << seconds;
        ASSERT_EQ(actual.time(), expected.time()) << seconds;
        ASSERT_EQ(actual.offsetFromUtc(), expected.offsetFromUtc()) << seconds;
    }
}

} // namespace
