/*
 * Shows real dialogs, menus and popup panels and measures whether they stay within the screen once
 * the application-wide fitting is installed. The fixture sets language and layout direction before
 * each test and restores English, left to right, after it, so the same checks run for "en" and
 * "fa". A test shows a widget, lets settle() drain the event queue, and then reads its geometry. A
 * scroll area named dialogFitScroll is the sign that a dialog was wrapped; its absence means the
 * dialog was left as built.
 */
#include "base/localization/translate.h"
#include "ui/widgets/currency_edit_dialog.h"
#include "ui/widgets/currency_rate_calculator.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/dialog_fit.h"
#include "ui/widgets/jalali_date_picker_dialog.h"
#include "ui/widgets/print_margin_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dialog_fit_test {

// Call this after showing or hiding a widget and before reading its geometry, because layout and
// fitting may still have events queued.
void settle()
{
    QApplication::processEvents();
    // processEvents() does not carry out deleteLater() requests by itself, so they are sent
    // explicitly; the second pass then handles what those deletions posted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Fitting is the application's, as the program installs it, once for the whole run.
void fitDialogsOfThisRun()
{
    // The comma expression makes the call and yields true, and the static initialiser runs it on
    // the first call only, though SetUp comes here before each test.
    static const bool installed = (keepDialogsOnScreen(*qApp), true);
    (void)installed;
}

// A form of many fields over its buttons, taller than any laptop's screen.
std::unique_ptr<QDialog> tallForm(int fields)
{
    auto dialog = std::make_unique<QDialog>();
    auto* form = new QFormLayout(dialog.get());
    for (int i = 0; i < fields; ++i) {
        // Created without a parent: addRow() hands the field to the dialog that holds the layout,
        // so the returned pointer frees the whole tree.
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("field%1").arg(i));
        // A minimum keeps the layout from squeezing the rows: 40 fields need at least 40 x 36 =
        // 1440 pixels before spacing and buttons, 3 fields just 108.
        field->setMinimumHeight(36);
        form->addRow(QStringLiteral("Field %1").arg(i), field);
    }
    form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    return dialog;
}

class DialogFitTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        fitDialogsOfThisRun();
        const QString language = QString::fromLatin1(GetParam());
        kv::setInterfaceLanguage(language);
        // Set on the application before a test builds its widgets, so that they inherit it; any
        // language but "en" counts as right to left here.
        QApplication::setLayoutDirection(language == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
    }
    void TearDown() override
    {
        // Language and direction belong to the whole process, so they would leak into whatever
        // test runs next.
        kv::setInterfaceLanguage(QStringLiteral("en"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Every button of the dialog can be reached: inside the window, or in the part that scrolls.
    static void expectButtonsReachable(QDialog& dialog, const char* name)
    {
        // Null when the dialog was not wrapped; then each visible button has to lie inside the
        // window itself.
        const auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("dialogFitScroll"));
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            // A button inside the scroll area may lie below the window's edge and still be reached
            // by scrolling, so its position proves nothing.
            if (!button->isVisibleTo(&dialog) || (area && area->isAncestorOf(button)))
                continue;
            const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            EXPECT_LE(inDialog.bottom(), dialog.height()) << name << ": " << button->objectName().toStdString()
                                                          << " is cut off at the bottom";
        }
    }
};

// The dialogs the workspace opens from its shared parts, each shown as it is opened.
TEST_P(DialogFitTest, EveryDialogFitsTheScreensHeightWithItsButtonsReachable)
{
    struct Case {
        const char* name;
        // A factory rather than a finished dialog, so that one dialog at a time exists and each is
        // destroyed before the next is built.
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const Case cases[] = {
        {"date range",
         [] { return std::make_unique<DateRangeDialog>(std::nullopt, QDateTime(QDate(2025, 3, 14), QTime(0, 0))); }},
        {"print margins", [] { return std::make_unique<PrintMarginDialog>(PrintMargins{}); }},
        {"solar date", [] { return std::make_unique<JalaliDatePickerDialog>(JalaliDate{1403, 12, 15}); }},
        {"new currency", [] { return std::make_unique<CurrencyEditDialog>(nullptr, QStringLiteral("AFN")); }},
        {"rate calculator",
         [] {
             return std::make_unique<CurrencyRateCalculatorDialog>(QStringLiteral("AFN"), QStringLiteral("USD"),
                                                                   [](const QString&) {});
         }},
        {"a form taller than the screen", [] { return tallForm(40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        settle();
        const int room = dialogRoomOnScreen(*dialog);
        ASSERT_GT(room, 0);
        EXPECT_LE(dialog->height(), room) << c.name << " is taller than the screen";
        // The minimum matters as well as the present height: a minimum above the room would force
        // the window past the screen at its next resize.
        EXPECT_LE(dialog->minimumHeight(), room) << c.name;
        expectButtonsReachable(*dialog, c.name);
    }
}

TEST_P(DialogFitTest, OnlyADialogTallerThanTheScreenScrollsAndItKeepsEveryField)
{
    const auto shortForm = tallForm(3);
    shortForm->show();
    settle();
    EXPECT_FALSE(shortForm->findChild<QScrollArea*>(QStringLiteral("dialogFitScroll"))) << "a form that fits is left as made";

    const auto tall = tallForm(40);
    tall->show();
    settle();
    auto* area = tall->findChild<QScrollArea*>(QStringLiteral("dialogFitScroll"));
    ASSERT_TRUE(area);
    // The wrapped dialog takes all the room there is, not merely some height below it.
    EXPECT_EQ(tall->height(), dialogRoomOnScreen(*tall));
    auto* last = tall->findChild<QLineEdit*>(QStringLiteral("field39"));
    ASSERT_TRUE(last);
    // The field is found by name from the dialog although it now sits deeper in the tree, since
    // findChild() searches recursively; this confirms it moved into the scrolled widget.
    EXPECT_TRUE(area->widget()->isAncestorOf(last));
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "the rest is a scroll away";
    area->ensureWidgetVisible(last);
    settle();
    // visibleRegion() leaves out what the viewport clips, so a height above zero means the field
    // was really scrolled into view.
    EXPECT_TRUE(last->visibleRegion().boundingRect().height() > 0) << "the last field can be scrolled to";
    EXPECT_EQ(last->layoutDirection(), QApplication::layoutDirection());

    // Shown again, the dialog is not wrapped a second time.
    tall->hide();
    tall->show();
    settle();
    EXPECT_EQ(tall->findChildren<QScrollArea*>(QStringLiteral("dialogFitScroll")).size(), 1);
}

// A menu or floating panel opened near a screen's edge (the dashboard's fiscal-year menu from a
// chip at the end of the header) stands inside the screen, whole, in either direction.
TEST_P(DialogFitTest, AMenuOrPanelOpenedAtTheScreensEdgeStaysOnTheScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect room = screen->availableGeometry();
    struct Case {
        const char* name;
        QPoint at;
    };
    // The first two points leave at most 10 pixels to the right, too little for either popup, so
    // it has to be moved; the third leaves space on an ordinary screen.
    const Case cases[] = {
        {"at the right edge", QPoint(room.right() - 10, room.top() + 40)},
        {"in the bottom right corner", QPoint(room.right() - 5, room.bottom() - 5)},
        {"inside", QPoint(room.left() + 20, room.top() + 20)},
    };
    for (const Case& c : cases) {
        QMenu menu;
        menu.addAction(QStringLiteral("Fiscal year 1404 (21 Mar 2025 – 20 Mar 2026), the one shown"));
        menu.addAction(QStringLiteral("Follow today"));
        // popup() returns at once, unlike exec(), which would block here until the menu closed.
        menu.popup(c.at);
        settle();
        EXPECT_TRUE(room.contains(menu.geometry())) << c.name << ": the menu at " << menu.geometry().x() << ","
                                                    << menu.geometry().y() << " " << menu.width() << "x" << menu.height();
        menu.close();

        QWidget panel(nullptr, Qt::Popup);
        panel.resize(320, 200);
        panel.move(c.at);
        panel.show();
        settle();
        EXPECT_TRUE(room.contains(panel.geometry())) << c.name << ": the panel";
        EXPECT_EQ(panel.size(), QSize(320, 200)) << c.name << ": it keeps its size";
        // A panel that fits stays where it was put (the platform's own frame offset aside).
        if (room.contains(QRect(c.at, QSize(320, 200)))) {
            // Reached when a 320 x 200 panel fits at the requested point, which rules out both
            // edge cases; the distance is the horizontal plus the vertical shift.
            EXPECT_LE((panel.pos() - c.at).manhattanLength(), 4) << c.name;
        }
        panel.close();
    }
}

// The language code becomes the suffix of the test's name, so a failure tells which language it
// happened in.
INSTANTIATE_TEST_SUITE_P(Languages, DialogFitTest, ::testing::Values("en", "fa"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace dialog_fit_test
