/*
 * Checks the main window's title, its deletion on close and its size. The size is first tested as
 * plain arithmetic: each side is the smaller of the usual and the free one, and an empty room
 * gives the usual size. Then a real window is fitted to the screen it runs on.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

namespace main_window_test {

TEST(MainWindow, ShowsTitledKestrovanAndGoesAwayWhenClosed)
{
    QPointer<MainWindow> window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kestrovan"));
    EXPECT_TRUE(window->isVisible());

    EXPECT_TRUE(window->close());
    // Closing only posts the deletion; sending it here makes the pointer null without an event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(MainWindow, FirstSizeNeverPassesTheScreensFreeArea)
{
    struct Case {
        QSize room;
        QSize expected;
    };
    const Case cases[] = {
        {{1920, 1040}, {1280, 800}}, // a large screen: the usual size
        {{1366, 728}, {1280, 728}},  // a 1366x768 laptop with its task bar
        {{1366, 768}, {1280, 768}},
        {{1024, 600}, {1024, 600}},
        {{}, {1280, 800}}, // no screen known
    };
    for (const Case& c : cases)
        EXPECT_EQ(mainWindowSize(c.room), c.expected) << c.room.width() << "x" << c.room.height();
}

TEST(MainWindow, TheProgramsWindowOpensInsideTheScreenItIsShownOn)
{
    MainWindow window;
    fitMainWindowToScreen(window);
    window.show();
    const QRect room = window.screen()->availableGeometry();
    EXPECT_LE(window.height(), room.height());
    EXPECT_LE(window.width(), room.width());
    // One short side is enough: a free area of 1366x728 against the usual 1280x800 must open
    // maximized.
    const bool smaller = room.width() < mainWindowUsualSize.width() || room.height() < mainWindowUsualSize.height();
    EXPECT_EQ(window.windowState().testFlag(Qt::WindowMaximized), smaller);
}

} // namespace main_window_test
