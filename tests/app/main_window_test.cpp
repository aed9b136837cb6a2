#include "app/main_window.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

TEST(MainWindow, ShowsTitledKestrovanAndGoesAwayWhenClosed)
{
    QPointer<MainWindow> window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrovan"));
    EXPECT_TRUE(window->isVisible());

    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}
