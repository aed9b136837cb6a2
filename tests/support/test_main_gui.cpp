#include "base/local_time_zone.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // As the program starts: the system zone read once, not at every local time.
    pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
