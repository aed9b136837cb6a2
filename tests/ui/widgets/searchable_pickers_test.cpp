/*
 * Drives a picker of indexed items, a dropdown of accounts and the panel that floats below a
 * field, using simulated keys and clicks on real windows. Two small forms play the owner: a choice
 * comes back through the callback, is recorded, and is handed to the widget again with setValue,
 * after which the tests read its text. The order matters, since a window has to be active before a
 * field can take focus, and focus has to arrive before keys are typed. The final test moves an
 * anchor's parent and checks that the panel goes with it.
 */
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/searchable_account_dropdown.h"
#include "ui/widgets/searchable_picker_field.h"

#include "support/wait.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A form of the picker and a plain field after it, as owners lay them out.
struct PickerForm {
    // Parent of the picker and the plain field, so both are deleted with it and the raw pointers
    // below own nothing.
    QWidget window;
    SearchablePickerField* picker = nullptr;
    QLineEdit* next = nullptr;
    // Read by index at the moment the picker asks, through the callbacks set in the constructor. A
    // test that swaps the names has to call setItems afterwards with the matching count.
    QStringList names;
    std::optional<int> chosen;
    // Each reported choice in order, so comparing the whole list catches a pick reported twice as
    // well as one that is missing.
    QList<int> picks;

    explicit PickerForm(QStringList itemNames, std::optional<int> value = std::nullopt)
        : names(std::move(itemNames))
        , chosen(value)
    {
        SearchablePickerOptions options;
        options.labelOf = [this](int i) { return names[i]; };
        options.titleOf = [this](int i) { return names[i]; };
        options.subtitleOf = [](int i) { return QStringLiteral("code %1").arg(i); };
        // Only the name is lowered here, so a match relies on q arriving in lower case.
        options.matches = [this](int i, const QString& q) { return names[i].toLower().contains(q); };
        options.hintText = QStringLiteral("Pick one");
        auto* layout = new QVBoxLayout(&window);
        picker = new SearchablePickerField(options, &window);
        next = new QLineEdit(&window);
        next->setObjectName(QStringLiteral("next"));
        layout->addWidget(picker);
        layout->addWidget(next);
        layout->addStretch();
        // Items are known to the picker only as numbers from 0 to the count less one; the
        // callbacks turn a number into text.
        picker->setItems(static_cast<int>(names.size()), chosen);
        picker->setOnSelected([this](int item) {
            picks.append(item);
            chosen = item;
            picker->setValue(item); // the owner rebuilds with the new choice
        });
        window.resize(400, 600);
        window.show();
        // Keyboard focus goes to widgets of the active window, so the form is not ready for a test
        // until activation has been confirmed.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void focusPicker()
    {
        // Focus and the opening of the list may need a turn of the event loop, so both are awaited
        // before a test sends keys or reads rows.
        picker->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(processEventsUntil([this] { return picker->hasFocus() && picker->isListOpen(); }));
    }
    QList<QString> shownTitles() const
    {
        QList<QString> titles;
        for (int i = 0; i < picker->list()->count(); ++i)
            titles.append(picker->list()->item(i)->text());
        return titles;
    }
};

QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("Item %1").arg(i));
    return names;
}

} // namespace

TEST(SearchablePickerField, ShowsTheLabelOrTheHintWhileUnfocused)
{
    PickerForm withValue({QStringLiteral("Ahmad"), QStringLiteral("Bashir")}, 1);
    EXPECT_EQ(withValue.picker->text(), QStringLiteral("Bashir"));
    // With no value the text stays empty and the hint goes in as placeholder text, which keeps it
    // from being mistaken for a query or a label.
    PickerForm empty({QStringLiteral("Ahmad")});
    // An activated window focuses its first field; the list only belongs to a focused picker.
    empty.next->setFocus();
    EXPECT_TRUE(processEventsUntil([&] { return empty.next->hasFocus(); }));
    EXPECT_TRUE(empty.picker->text().isEmpty());
    EXPECT_EQ(empty.picker->placeholderText(), QStringLiteral("Pick one"));
    EXPECT_FALSE(empty.picker->isListOpen());
}

TEST(SearchablePickerField, FocusOpensTheListAndTypingFiltersInOrder)
{
    PickerForm form({QStringLiteral("Abdul"), QStringLiteral("Zahir"), QStringLiteral("Kabir"), QStringLiteral("Nasim")});
    form.focusPicker();
    EXPECT_EQ(form.shownTitles().size(), 4);
    // The floating list hangs 46 px below the field's top, as wide as the field.
    const QPoint fieldTop = form.picker->mapTo(&form.window, QPoint(0, 0));
    EXPECT_EQ(form.picker->panel()->geometry().topLeft(), fieldTop + QPoint(0, 46));
    EXPECT_EQ(form.picker->panel()->width(), form.picker->width());

    // "ab" starts Abdul and sits inside Kabir, while Zahir and Nasim lack it. The survivors keep
    // the order of the source list.
    QTest::keyClicks(form.picker, "ab");
    EXPECT_EQ(form.shownTitles(), (QList<QString>{QStringLiteral("Abdul"), QStringLiteral("Kabir")}));
    // Selecting the old query first makes the next keys replace it instead of adding to it.
    form.picker->selectAll();
    QTest::keyClicks(form.picker, "   ");
    EXPECT_EQ(form.shownTitles().size(), 4) << "a query of spaces shows everything";
    form.picker->selectAll();
    QTest::keyClicks(form.picker, "qq");
    EXPECT_EQ(form.picker->list()->count(), 0);
    EXPECT_TRUE(form.picker->isListOpen());
    EXPECT_TRUE(form.picker->panel()->findChild<QWidget*>(QStringLiteral("pickerEmpty"))->isVisible());
    // Down comes before Enter to show that moving the highlight over zero rows does not produce an
    // index that Enter could then pick.
    QTest::keyClick(form.picker, Qt::Key_Down);
    QTest::keyClick(form.picker, Qt::Key_Return);
    EXPECT_TRUE(form.picks.isEmpty()) << "Enter with no match picks nothing";
    EXPECT_TRUE(form.picker->hasFocus());
}

TEST(SearchablePickerField, ArrowsWrapAndKeepTheHighlightedRowInView)
{
    PickerForm form(numberedNames(10));
    form.focusPicker();
    QScrollBar* bar = form.picker->list()->verticalScrollBar();
    QTest::keyClick(form.picker, Qt::Key_Up);
    EXPECT_EQ(form.picker->state().activeIndex(), 9) << "up from the first row wraps to the last";
    // Ten rows of 52 px are 520 px tall and the view shows 312, which is six whole rows, so the
    // furthest scroll position is 208.
    EXPECT_EQ(bar->value(), 10 * 52 - 312);
    QTest::keyClick(form.picker, Qt::Key_Down);
    EXPECT_EQ(form.picker->state().activeIndex(), 0) << "down from the last row wraps to the first";
    EXPECT_EQ(bar->value(), 0);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(form.picker, Qt::Key_Down);
    EXPECT_EQ(form.picker->state().activeIndex(), 6);
    // Row 6 ends at 7 * 52 = 364, and 364 - 312 = 52: the list scrolls just far enough to reveal
    // the row, not to centre it or bring it to the top.
    EXPECT_EQ(bar->value(), 52) << "the seventh row becomes the last visible one";
    // The item's rectangle is measured in the viewport, after scrolling. QRect::bottom() is the
    // last pixel inside, hence the added one.
    const QRect row = form.picker->list()->visualItemRect(form.picker->list()->item(6));
    EXPECT_EQ(row.bottom() + 1, form.picker->list()->viewport()->height());

    // All ten names begin with this word, so the highlight does not return to 0 merely because its
    // row was filtered out.
    QTest::keyClicks(form.picker, "Item");
    EXPECT_EQ(form.picker->state().activeIndex(), 0) << "typing resets the highlight";
    EXPECT_EQ(bar->value(), 0) << "and scrolls back to the top";
}

TEST(SearchablePickerField, EnterPicksOnceAndMovesOn)
{
    PickerForm form({QStringLiteral("Ahmad"), QStringLiteral("Bashir"), QStringLiteral("Karim")});
    form.focusPicker();
    // The highlight starts on row 0 when the list opens, so one press puts it on Bashir, item 1.
    QTest::keyClick(form.picker, Qt::Key_Down);
    QTest::keyClick(form.picker, Qt::Key_Enter);
    EXPECT_EQ(form.picks, QList<int>{1});
    EXPECT_EQ(form.picker->text(), QStringLiteral("Bashir"));
    EXPECT_FALSE(form.picker->isListOpen());
    EXPECT_TRUE(form.next->hasFocus());
}

TEST(SearchablePickerField, EscapeAndTabDiscardTheQueryAndRestoreTheLabel)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab}) {
        PickerForm form({QStringLiteral("Ahmad"), QStringLiteral("Bashir")}, 0);
        form.focusPicker();
        // This query leads to Bashir while Ahmad is the chosen one, so committing the highlighted
        // row on leaving would show up in both the picks and the text.
        QTest::keyClicks(form.picker, "Bash");
        QTest::keyClick(form.picker, key);
        EXPECT_TRUE(form.picks.isEmpty()) << key;
        EXPECT_EQ(form.picker->text(), QStringLiteral("Ahmad")) << key;
        EXPECT_FALSE(form.picker->isListOpen()) << key;
        EXPECT_FALSE(form.picker->hasFocus()) << key;
        // Both keys take the focus from the picker, but only Tab passes it to the following field.
        EXPECT_EQ(form.next->hasFocus(), key == Qt::Key_Tab) << key;
    }
}

TEST(SearchablePickerField, ClickingARowPicksItAndAPressElsewhereCloses)
{
    PickerForm form({QStringLiteral("Ahmad"), QStringLiteral("Bashir"), QStringLiteral("Karim")});
    form.focusPicker();
    QListWidget* list = form.picker->list();
    // visualItemRect gives viewport coordinates, so the click has to be sent to the viewport and
    // not to the list itself.
    const QRect row = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(form.picks, QList<int>{2});
    EXPECT_FALSE(form.picker->isListOpen());
    EXPECT_TRUE(form.next->hasFocus());

    form.focusPicker();
    // A point near the bottom right corner of the 400 by 600 window, away from both fields. The
    // earlier pick of 2 has to remain the only one.
    QTest::mouseClick(&form.window, Qt::LeftButton, {}, QPoint(390, 590));
    EXPECT_FALSE(form.picker->hasFocus());
    EXPECT_FALSE(form.picker->isListOpen());
    EXPECT_EQ(form.picks, QList<int>{2});
}

TEST(SearchablePickerField, ANewListWhileOpenShowsAtOnceKeepingTheQuery)
{
    PickerForm form({QStringLiteral("Ahmad"), QStringLiteral("Bashir")});
    form.focusPicker();
    QTest::keyClicks(form.picker, "a");
    EXPECT_EQ(form.shownTitles().size(), 2);
    // The names change before setItems, because the callbacks index this list: announcing four
    // items first could ask for names[2] while two exist. With the query "a" kept, Hamid joins the
    // matches and Omid does not.
    form.names = {QStringLiteral("Ahmad"), QStringLiteral("Bashir"), QStringLiteral("Hamid"), QStringLiteral("Omid")};
    form.picker->setItems(4, std::nullopt);
    EXPECT_EQ(form.shownTitles(), (QList<QString>{QStringLiteral("Ahmad"), QStringLiteral("Bashir"), QStringLiteral("Hamid")}));
    EXPECT_EQ(form.picker->text(), QStringLiteral("a"));
}

namespace {

// The same kind of owner for accounts, which are reported by id instead of by position.
struct AccountForm {
    QWidget window;
    SearchableAccountDropdown* dropdown = nullptr;
    QLineEdit* next = nullptr;
    // An entry without a value means the choice was cleared; an empty list means nothing was
    // reported at all.
    QList<std::optional<QString>> changes;

    AccountForm(QList<PickableAccount> accounts, bool allowClear, std::optional<QString> value = std::nullopt)
    {
        SearchableAccountDropdownOptions options;
        options.allowClear = allowClear;
        options.hintText = QStringLiteral("Customer");
        auto* layout = new QVBoxLayout(&window);
        dropdown = new SearchableAccountDropdown(options, &window);
        next = new QLineEdit(&window);
        layout->addWidget(dropdown);
        layout->addWidget(next);
        layout->addStretch();
        dropdown->setAccounts(std::move(accounts), value);
        dropdown->setOnChanged([this](std::optional<QString> id) {
            changes.append(id);
            // Giving the id back is the owner's part, and the tests read the resulting name from
            // the field's text.
            dropdown->setValue(id);
        });
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void focus()
    {
        dropdown->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(processEventsUntil([this] { return dropdown->hasFocus(); }));
    }
    // Empty when there is no list yet or it is closed, so a test that cares about the difference
    // also has to ask isListOpen.
    QStringList rows() const
    {
        QStringList texts;
        if (!dropdown->list() || !dropdown->isListOpen())
            return texts;
        for (int i = 0; i < dropdown->list()->count(); ++i)
            texts.append(dropdown->list()->item(i)->text());
        return texts;
    }
};

// Covers a phone with inner and outer spaces, one without, and an account with no phone, whose
// search must cope with the absent value.
QList<PickableAccount> parties()
{
    return {{QStringLiteral("c1"), QStringLiteral("Rahim Traders"), QStringLiteral(" 0700 123 456 "), QStringLiteral("customer")},
            {QStringLiteral("v1"), QStringLiteral("Kabul Supplies"), QStringLiteral("0799555111"), QStringLiteral("vendor")},
            {QStringLiteral("c2"), QStringLiteral("Herat Foods"), std::nullopt, QStringLiteral("customer")}};
}

} // namespace

TEST(SearchableAccountDropdown, AClearRowComesFirstAndEnterOnItClears)
{
    AccountForm form(parties(), true, QStringLiteral("v1"));
    EXPECT_EQ(form.dropdown->text(), QStringLiteral("Kabul Supplies"));
    form.focus();
    EXPECT_EQ(form.rows(),
              (QStringList{QStringLiteral("— None —"), QStringLiteral("Rahim Traders"), QStringLiteral("Kabul Supplies"),
                           QStringLiteral("Herat Foods")}));
    // The highlight opens on the clear row at index 0 even though v1 is chosen, so Enter with no
    // arrow key clears the value.
    QTest::keyClick(form.dropdown, Qt::Key_Return);
    EXPECT_EQ(form.changes, (QList<std::optional<QString>>{std::nullopt}));
    EXPECT_TRUE(form.dropdown->text().isEmpty());
    EXPECT_FALSE(form.dropdown->hasFocus());
    EXPECT_FALSE(form.next->hasFocus()) << "the focus does not move on";
}

TEST(SearchableAccountDropdown, ArrowsWrapOverTheClearRowAndEnterPicksTheAccount)
{
    AccountForm form(parties(), true);
    form.focus();
    QTest::keyClick(form.dropdown, Qt::Key_Up);
    // The clear row takes index 0 and shifts the three accounts to 1, 2 and 3.
    EXPECT_EQ(form.dropdown->state().activeIndex(), 3) << "up from the clear row reaches the last account";
    QTest::keyClick(form.dropdown, Qt::Key_Down);
    EXPECT_EQ(form.dropdown->state().activeIndex(), 0);
    // Two steps from the clear row reach index 2, which is the second account, v1; the pick has to
    // allow for the shift by one.
    QTest::keyClick(form.dropdown, Qt::Key_Down);
    QTest::keyClick(form.dropdown, Qt::Key_Down);
    QTest::keyClick(form.dropdown, Qt::Key_Enter);
    EXPECT_EQ(form.changes, (QList<std::optional<QString>>{QStringLiteral("v1")}));
    EXPECT_EQ(form.dropdown->text(), QStringLiteral("Kabul Supplies"));
    EXPECT_FALSE(form.dropdown->isListOpen());
}

TEST(SearchableAccountDropdown, PhoneFragmentsMatchAndNoMatchOpensNothing)
{
    AccountForm form(parties(), false);
    form.focus();
    QTest::keyClicks(form.dropdown, "555");
    EXPECT_EQ(form.rows(), QStringList{QStringLiteral("Kabul Supplies")});
    form.dropdown->selectAll();
    QTest::keyClicks(form.dropdown, "zzz");
    EXPECT_TRUE(form.rows().isEmpty());
    // Unlike the item picker, which stays open with an empty notice, this list closes when nothing
    // matches, yet the field keeps the focus so typing can go on.
    EXPECT_FALSE(form.dropdown->isListOpen());
    EXPECT_TRUE(form.dropdown->hasFocus());
    QTest::keyClick(form.dropdown, Qt::Key_Return);
    EXPECT_TRUE(form.changes.isEmpty());
}

TEST(SearchableAccountDropdown, EscapeAndTabRestoreTheChosenName)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab}) {
        AccountForm form(parties(), false, QStringLiteral("c2"));
        form.focus();
        QTest::keyClicks(form.dropdown, "Rahim");
        QTest::keyClick(form.dropdown, key);
        EXPECT_EQ(form.dropdown->text(), QStringLiteral("Herat Foods")) << key;
        EXPECT_TRUE(form.changes.isEmpty()) << key;
        EXPECT_FALSE(form.dropdown->isListOpen()) << key;
    }
}

TEST(FloatingPanel, FollowsItsAnchorAndHidesWhenTheAnchorLeavesTheScreen)
{
    QWidget window;
    window.resize(300, 300);
    auto* holder = new QWidget(&window);
    holder->setGeometry(0, 0, 300, 300);
    auto* anchor = new QLineEdit(holder);
    anchor->setGeometry(10, 20, 120, 30);
    window.show();
    FloatingPanel panel(anchor, 46);
    panel.setPanelWidth(150);
    panel.open();
    // The offset counts from the anchor's top, so y is 20 + 46 = 66; x is the anchor's own 10.
    EXPECT_EQ(panel.geometry().topLeft(), QPoint(10, 66));
    // The parent moves while the anchor keeps its place inside it, so the panel has to watch more
    // than the anchor. No events are processed in between, so the new y of 50 + 20 + 46 = 116 has
    // to be set during the move.
    holder->move(0, 50);
    EXPECT_EQ(panel.geometry().topLeft(), QPoint(10, 116));
    holder->move(0, -200);
    EXPECT_FALSE(panel.isVisible()) << "the anchor is scrolled out of the window";
    // The panel comes back without another call to open(), so being out of view hides it but does
    // not end its open state.
    holder->move(0, 0);
    EXPECT_TRUE(panel.isVisible());
}
