/*
 * Switches the interface language and checks that an open window and the whole application follow
 * its writing direction.
 */
#include "session/app_state.h"
#include "ui/shell/layout_direction.h"

#include <QApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

TEST(LayoutDirection, PashtoAndDariTurnTheWindowRightToLeftAndEnglishBack)
{
    QObject context;
    followInterfaceLanguageDirection(&context);
    QMainWindow window;
    window.show();

    struct Case {
        const char* locale;
        Qt::LayoutDirection direction;
    };
    // The directions alternate, so each case has to change what the one before it left.
    const Case cases[] = {
        {"fa", Qt::RightToLeft},
        {"en", Qt::LeftToRight},
        {"ps", Qt::RightToLeft},
        {"de", Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        localePod().set(c.locale);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.layoutDirection(), c.direction) << c.locale;
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction) << c.locale;
    }
    // The language is process-wide, so it is put back for whatever test runs next.
    localePod().set("en");
}
