#include "ui/shell/shortcut_underline.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

// In Dari and Pashto no accelerator letter is underlined, whatever the style would do; in a
// left-to-right interface the style keeps its own answer.
TEST(ShortcutUnderline, RightToLeftUnderlinesNoAcceleratorLetter)
{
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(plain, nullptr);
    const int own = plain->styleHint(QStyle::SH_UnderlineShortcut);
    std::unique_ptr<QStyle> wrapped(styleWithoutRightToLeftUnderlines(QStyleFactory::create(QStringLiteral("Fusion"))));
    struct Case {
        Qt::LayoutDirection direction;
        int expected;
    };
    const Case cases[] = {{Qt::LeftToRight, own}, {Qt::RightToLeft, 0}, {Qt::LeftToRight, own}};
    for (const Case& c : cases) {
        QApplication::setLayoutDirection(c.direction);
        EXPECT_EQ(wrapped->styleHint(QStyle::SH_UnderlineShortcut), c.expected) << int(c.direction);
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_NE(own, 0) << "the plain style underlines, so the right-to-left answer is the wrapper's";
}
