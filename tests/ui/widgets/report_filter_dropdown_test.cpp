/*
 * Drives a filter dropdown with key presses and taps and checks its rows, the choices it reports,
 * where the focus goes and where its panel sits. Each test builds a bar whose owner records a
 * reported value and hands it back to the dropdown. Row 0 is All and is reported as an empty
 * value, and the options follow from row 1. Key presses depend on focus, so the bar waits for its
 * window to become active, and opening by key waits for the search box to take the focus.
 */
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_filter_dropdown.h"

#include "support/wait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each option is a label followed by the value that is reported. With All in front, c1 is row 1,
// c2 row 2 and b1 row 3, and the tests rely on this order.
QList<ReportFilterOption> cashOptions()
{
    return {{QStringLiteral("Main Cash"), QStringLiteral("c1")},
            {QStringLiteral("Petty Cash"), QStringLiteral("c2")},
            {QStringLiteral("Bank Alfalah"), QStringLiteral("b1")}};
}

// A filter bar as a report lays it out: the dropdown, a button beside it and room below. The
// owner stores what onChanged reports and hands it back, as report screens do.
struct FilterBar {
    QWidget window;
    ReportFilterDropdown* dropdown = nullptr;
    QPushButton* beside = nullptr;
    // An empty entry means All was chosen, while an empty list means nothing was reported at all.
    QList<std::optional<QString>> changes;
    int besideClicks = 0;

    // Leaving searchable unset lets the dropdown decide, and false rules the search box out.
    // pillAtEnd moves the stretch in front of the pill and so pushes it to the far end, which is
    // the left edge in a right-to-left window.
    explicit FilterBar(std::optional<bool> searchable = std::nullopt, int windowWidth = 800, bool pillAtEnd = false,
                       Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        auto* layout = new QHBoxLayout(&window);
        layout->setAlignment(Qt::AlignTop);
        dropdown = new ReportFilterDropdown(
            QStringLiteral("Account"), std::nullopt, cashOptions(),
            [this](std::optional<QString> value) {
                changes.append(value);
                // setValue must not report in turn, or this callback would run itself again. Tests
                // that expect exactly one change would notice.
                dropdown->setValue(value);
            },
            searchable, &window);
        beside = new QPushButton(QStringLiteral("Other"), &window);
        QObject::connect(beside, &QPushButton::clicked, [this] { ++besideClicks; });
        if (pillAtEnd) {
            layout->addWidget(beside);
            layout->addStretch();
            layout->addWidget(dropdown);
        } else {
            layout->addWidget(dropdown);
            layout->addWidget(beside);
            layout->addStretch();
        }
        window.resize(windowWidth, 500);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A failed ASSERT in here leaves only this helper, and the calling test goes on. Call it while
    // the panel is closed.
    void openByKey(Qt::Key key = Qt::Key_Down)
    {
        dropdown->setFocus();
        QTest::keyClick(dropdown, key);
        ASSERT_TRUE(dropdown->isOpen());
        if (dropdown->searchBox()) {
            ASSERT_TRUE(processEventsUntil([this] { return dropdown->searchBox()->hasFocus(); }));
        }
    }
    // Keys go to the search box if there is one and to the pill otherwise. The cast gives both
    // branches one common pointer type.
    QWidget* keyTarget() const { return dropdown->searchBox() ? static_cast<QWidget*>(dropdown->searchBox()) : dropdown; }
    // Reads the rows the list holds right now. Rows filtered out by a search are gone from the
    // list, so positions shift while searching.
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < dropdown->rowList()->count(); ++i)
            texts.append(dropdown->rowList()->item(i)->text());
        return texts;
    }
};

} // namespace

TEST(ReportFilterDropdown, SearchThenArrowAndEnterCommitsTheFirstMatch)
{
    FilterBar bar;
    EXPECT_EQ(bar.dropdown->pillText(), QStringLiteral("Account"));
    bar.openByKey();
    EXPECT_EQ(bar.rows(),
              (QStringList{QStringLiteral("All"), QStringLiteral("Main Cash"), QStringLiteral("Petty Cash"),
                           QStringLiteral("Bank Alfalah")}));
    // The search ignores the surrounding spaces and the case, and All stays on top of the matches.
    // Typing leaves the highlight on All, so Down moves it to Petty Cash and Return commits c2.
    QTest::keyClicks(bar.keyTarget(), " petty ");
    EXPECT_EQ(bar.rows(), (QStringList{QStringLiteral("All"), QStringLiteral("Petty Cash")}));
    QTest::keyClick(bar.keyTarget(), Qt::Key_Down);
    QTest::keyClick(bar.keyTarget(), Qt::Key_Return);
    EXPECT_EQ(bar.changes, (QList<std::optional<QString>>{QStringLiteral("c2")}));
    EXPECT_FALSE(bar.dropdown->isOpen());
    EXPECT_EQ(bar.dropdown->pillText(), QStringLiteral("Petty Cash"));
    EXPECT_TRUE(bar.dropdown->hasFocus()) << "closing hands the focus back to the pill";
}

TEST(ReportFilterDropdown, TypingThenEnterCommitsAllAndANonMatchShowsNoResults)
{
    FilterBar bar;
    bar.openByKey(Qt::Key_Return);
    QTest::keyClicks(bar.keyTarget(), "zzz");
    EXPECT_EQ(bar.rows(), QStringList{QStringLiteral("All")});
    auto* message = bar.dropdown->panel()->findChild<QLabel*>(QStringLiteral("reportFilterNoResults"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("No results"));
    // All is the only row left and is highlighted, so Enter commits it and reports one empty
    // value. The key here is the keypad's Enter, which has to work like Return.
    QTest::keyClick(bar.keyTarget(), Qt::Key_Enter);
    EXPECT_EQ(bar.changes, (QList<std::optional<QString>>{std::nullopt}));
}

TEST(ReportFilterDropdown, NotSearchableKeepsTheFocusOnThePill)
{
    FilterBar bar(false);
    bar.openByKey(Qt::Key_Space);
    EXPECT_EQ(bar.dropdown->searchBox(), nullptr);
    EXPECT_TRUE(bar.dropdown->hasFocus());
    // The highlight starts at row 0 and wraps around: the first Up goes to row 3, the second to
    // row 2, which is c2.
    QTest::keyClick(bar.dropdown, Qt::Key_Up);
    QTest::keyClick(bar.dropdown, Qt::Key_Up);
    QTest::keyClick(bar.dropdown, Qt::Key_Return);
    EXPECT_EQ(bar.changes, (QList<std::optional<QString>>{QStringLiteral("c2")}));
    // Reopening highlights the chosen row.
    bar.openByKey();
    EXPECT_EQ(bar.dropdown->state().active(), 2);
}

TEST(ReportFilterDropdown, EscapeAndATapOutsideNeverCallOnChanged)
{
    FilterBar bar;
    bar.openByKey();
    // Moves the highlight first, to show that a highlighted row is not reported until it is
    // committed.
    QTest::keyClick(bar.keyTarget(), Qt::Key_Down);
    QTest::keyClick(bar.keyTarget(), Qt::Key_Escape);
    EXPECT_FALSE(bar.dropdown->isOpen());
    EXPECT_TRUE(bar.dropdown->hasFocus());

    bar.openByKey();
    // One tap closes the panel and still presses the button beneath it.
    QTest::mouseClick(bar.beside, Qt::LeftButton);
    EXPECT_FALSE(bar.dropdown->isOpen());
    EXPECT_EQ(bar.besideClicks, 1);
    EXPECT_TRUE(bar.changes.isEmpty());
}

TEST(ReportFilterDropdown, ATapOnThePillTogglesAndATapOnARowCommitsIt)
{
    FilterBar bar;
    QTest::mouseClick(bar.dropdown, Qt::LeftButton);
    ASSERT_TRUE(bar.dropdown->isOpen());
    QListWidget* list = bar.dropdown->rowList();
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself. Row 3 is Bank Alfalah.
    const QRect row = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(bar.changes, (QList<std::optional<QString>>{QStringLiteral("b1")}));
    EXPECT_FALSE(bar.dropdown->isOpen());

    QTest::mouseClick(bar.dropdown, Qt::LeftButton);
    ASSERT_TRUE(bar.dropdown->isOpen());
    // A tap on the pill while the panel is open must only close it. If it counted as a tap outside
    // as well, the panel would close and the same tap would open it again.
    QTest::mouseClick(bar.dropdown, Qt::LeftButton);
    EXPECT_FALSE(bar.dropdown->isOpen());
    EXPECT_EQ(bar.changes.size(), 1);
}

TEST(ReportFilterDropdown, PanelSizeAndAnchoring)
{
    struct Case {
        const char* name;
        int window;
        bool pillAtEnd;
        Qt::LayoutDirection direction;
        int width;
        bool alignedRight; // the panel's right edge under the pill's right edge
    };
    // The panel is 260 wide, or 20 less than the window when that is too narrow: 180 gives 160. It
    // lines up with the pill's starting edge unless it would leave the window there. Right to
    // left, the starting edge is the right one, so the expected sides swap.
    const Case cases[] = {
        {"a narrow window", 180, false, Qt::LeftToRight, 160, false},
        {"a wide window, pill at the start", 1000, false, Qt::LeftToRight, 260, false},
        {"a pill near the right edge", 1000, true, Qt::LeftToRight, 260, true},
        {"right to left, pill at the start (right)", 1000, false, Qt::RightToLeft, 260, true},
        {"right to left, pill near the left edge", 1000, true, Qt::RightToLeft, 260, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterBar bar(std::nullopt, c.window, c.pillAtEnd, c.direction);
        if (c.window < 300) {
            // The pill alone, so that the window can be that narrow.
            bar.beside->hide();
            bar.window.layout()->activate(); // lets go of the minimum width the button asked for
            bar.window.resize(c.window, 500);
            ASSERT_TRUE(processEventsUntil([&] { return bar.window.width() == c.window; }));
        }
        bar.openByKey();
        FloatingPanel* panel = bar.dropdown->panel();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->width(), c.width);
        EXPECT_LE(panel->height(), 300);
        const QRect pill(bar.dropdown->mapTo(&bar.window, QPoint(0, 0)), bar.dropdown->size());
        // QRect::bottom() is the last row inside the pill, so 1 leads to the first row below it
        // and 4 is the gap. A pill at 10 with height 30 has its bottom at 39, and the panel starts
        // at 44.
        EXPECT_EQ(panel->geometry().top(), pill.bottom() + 1 + 4);
        // In the narrow window only the width, the height and the top are compared, not the side
        // the panel lines up with.
        if (c.window >= 300 && c.alignedRight) {
            EXPECT_EQ(panel->geometry().right(), pill.right());
        } else if (c.window >= 300) {
            EXPECT_EQ(panel->geometry().left(), pill.left());
        }
    }
}

TEST(ReportFilterDropdown, ManyOptionsKeepThePanelAt300AndScrollTheList)
{
    FilterBar bar;
    QList<ReportFilterOption> many;
    for (int i = 0; i < 40; ++i)
        many.append({QStringLiteral("Warehouse %1").arg(i), QString::number(i)});
    bar.dropdown->setOptions(many);
    bar.openByKey();
    // Forty warehouses and the All row.
    EXPECT_EQ(bar.rows().size(), 41);
    EXPECT_LE(bar.dropdown->panel()->height(), 300);
    // Up from row 0 wraps to row 40, far below the visible part, so the list has to scroll to show
    // it.
    QTest::keyClick(bar.keyTarget(), Qt::Key_Up);
    QListWidget* list = bar.dropdown->rowList();
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(40)).center()))
        << "the highlighted last row is scrolled into view";
}

TEST(ReportFilterDropdown, DestroyedWhileOpenRemovesItsPanel)
{
    FilterBar bar;
    bar.openByKey();
    // QPointer turns null when its object is destroyed, where a plain pointer would be left
    // dangling.
    QPointer<FloatingPanel> panel = bar.dropdown->panel();
    ASSERT_TRUE(panel);
    // From here on bar.dropdown points to a deleted object, so the helpers of FilterBar that use
    // it must not be called. Qt takes a deleted child off its parent, so the window does not
    // delete it a second time.
    delete bar.dropdown;
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(bar.window.findChildren<FloatingPanel*>().isEmpty());
    QTest::mouseClick(bar.beside, Qt::LeftButton); // nothing left listens for outside taps
    EXPECT_EQ(bar.besideClicks, 1);
}
