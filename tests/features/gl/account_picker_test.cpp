/*
 * Exercises the account picker at two levels against one fixed list of fourteen accounts. The
 * state tests call AccountPickerState directly and check filtering, the wrapping active row,
 * scroll offsets and which label shows with or without focus. The field tests put a real
 * AccountPickerField in a shown window, send it key presses and clicks, and read the outcome from
 * counters filled by its callbacks. Focus drives both levels: gaining it starts an empty search,
 * and losing it brings back the chosen account's name.
 */
#include "features/gl/account_picker_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace account_picker_test {

namespace {

// Passing std::nullopt as partyType leaves the party unset, which is how a test gets an account
// that has only its chart type. The chart type is asset unless the caller changes it afterwards.
JournalPickableAccount pickable(const QString& id, const QString& code, const QString& name,
                                std::optional<QString> partyType = QStringLiteral("customer"))
{
    JournalPickableAccount p;
    p.account.id = id;
    p.account.accountCode = code;
    p.account.nameEn = name;
    p.account.accountType = QStringLiteral("asset");
    if (partyType) {
        Account party;
        party.type = *partyType;
        p.party = party;
    }
    return p;
}

// Fourteen accounts: a till, a bank and twelve customers.
std::vector<JournalPickableAccount> accounts()
{
    // The order matters: with nothing typed the picker shows the first eight in this order, so
    // cash and bank come before Customer 1 to Customer 6.
    std::vector<JournalPickableAccount> list = {pickable("cash", "1000-1", "Cash", QStringLiteral("cash")),
                                                pickable("bank", "1100-1", "Azizi Bank", QStringLiteral("bank"))};
    for (int i = 1; i <= 12; ++i)
        list.push_back(
            pickable(QStringLiteral("c%1").arg(i), QStringLiteral("1200-%1").arg(i), QStringLiteral("Customer %1").arg(i)));
    return list;
}

QStringList names(const AccountPickerState& state)
{
    QStringList out;
    // filtered() holds positions in the state's account list, not accounts, so each one is looked
    // up there.
    for (int position : state.filtered())
        out << state.accounts()[size_t(position)].account.nameEn;
    return out;
}

TEST(AccountPickerStateTest, MatchesCodeOrNameInAnyCaseAtMostEight)
{
    AccountPickerState state(accounts(), QStringLiteral("cash"));
    EXPECT_EQ(state.text(), QStringLiteral("Cash"));
    struct Case {
        const char* typed;
        QStringList shown;
    };
    // "11" finds the bank through its code 1100-1 and Customer 11 through its name and its code
    // 1200-11. "  CASH " shows that outer spaces and case are ignored, and "customer" matches
    // twelve accounts but is cut at eight.
    const Case cases[] = {
        {"", {"Cash", "Azizi Bank", "Customer 1", "Customer 2", "Customer 3", "Customer 4", "Customer 5", "Customer 6"}},
        {"11", {"Azizi Bank", "Customer 11"}},
        {"  CASH ", {"Cash"}},
        {"customer 1", {"Customer 1", "Customer 10", "Customer 11", "Customer 12"}},
        {"customer",
         {"Customer 1", "Customer 2", "Customer 3", "Customer 4", "Customer 5", "Customer 6", "Customer 7", "Customer 8"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        state.edited(QString::fromLatin1(c.typed));
        EXPECT_EQ(names(state), c.shown) << c.typed;
    }
}

TEST(AccountPickerStateTest, ArrowsWrapAndEnterPicksOrPassesOn)
{
    AccountPickerState state(accounts(), std::nullopt);
    state.focusGained();
    // The first row is active after focus, so one step up wraps to the last of the eight rows,
    // index 7, and one step down returns to 0.
    state.moveActive(-1);
    EXPECT_EQ(state.activeIndex(), 7);
    state.moveActive(1);
    EXPECT_EQ(state.activeIndex(), 0);
    state.edited(QStringLiteral("11"));
    state.moveActive(-1);
    EXPECT_EQ(state.activeIndex(), 1);
    // enter() only reports the active match and can be asked twice; select() makes the choice,
    // returns the account's id and clears the query.
    ASSERT_TRUE(state.enter().has_value());
    EXPECT_EQ(state.select(*state.enter()), QStringLiteral("c11"));
    EXPECT_EQ(state.text(), QStringLiteral("Customer 11"));
    EXPECT_TRUE(state.query().isEmpty());
    state.edited(QStringLiteral("nothing like it"));
    EXPECT_FALSE(state.enter().has_value());
    // The list scrolls so the active row shows.
    EXPECT_EQ(AccountPickerState::scrollFor(7, 0, 220), 100);
    // These numbers fit rows 40 high in a view of 220. Row 7 ends at 320, so the offset becomes
    // 320 - 220 = 100. Row 1 starts at 40, above an offset of 100, so the list moves up to 40. Row
    // 3 spans 120 to 160, already inside 40 to 260, so nothing moves.
    EXPECT_EQ(AccountPickerState::scrollFor(1, 100, 220), 40);
    EXPECT_EQ(AccountPickerState::scrollFor(3, 40, 220), 40);
}

TEST(AccountPickerStateTest, ANewChoiceShowsOnlyWhileNotFocused)
{
    AccountPickerState state(accounts(), QStringLiteral("cash"));
    state.focusGained();
    state.edited(QStringLiteral("az"));
    // The choice changes to the bank while the user is typing: the typed "az" must survive, and
    // the new name appears only once focus is lost.
    state.update(accounts(), QStringLiteral("bank"), true);
    EXPECT_EQ(state.text(), QStringLiteral("az"));
    state.focusLost();
    EXPECT_EQ(state.text(), QStringLiteral("Azizi Bank"));
    state.update(accounts(), QStringLiteral("c2"), false);
    EXPECT_EQ(state.text(), QStringLiteral("Customer 2"));
}

TEST(AccountPickerStateTest, GroupColoursByPartyThenChartType)
{
    struct Case {
        JournalPickableAccount account;
        QRgb color;
    };
    // Without a party the colour comes from the chart type, equity. The "mystery" party below is
    // an unknown type and ends in 0xFF64748B.
    JournalPickableAccount equity = pickable("eq", "3900", "Opening Balance Equity", std::nullopt);
    equity.account.accountType = QStringLiteral("equity");
    JournalPickableAccount odd = pickable("x", "9", "Odd", QStringLiteral("mystery"));
    const Case cases[]
        = {{pickable("a", "1", "A", QStringLiteral("vendor")), 0xFFF59E0B}, {equity, 0xFFA78BFA}, {odd, 0xFF64748B}};
    for (const Case& c : cases)
        EXPECT_EQ(accountGroupColor(c.account), c.color) << c.account.account.nameEn.toStdString();
}

// Each test gets a window with a plain line edit above the picker, so focus has somewhere else to
// go. The window is the parent of both widgets and deletes them, so the raw pointers must not be
// deleted here.
class AccountPickerFieldTest : public ::testing::Test {
protected:
    QWidget window;
    QLineEdit* before = nullptr;
    AccountPickerField* field = nullptr;
    QStringList changes;
    int picked = 0;
    int returns = 0;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        layout->addWidget(before);
        field = new AccountPickerField(
            accounts(), QStringLiteral("cash"),
            {QColor(0xF8, 0x71, 0x71), [this](const QString& id) { changes << id; }, [this] { ++picked; }, {}, false}, &window);
        layout->addWidget(field);
        // This calls the fixture's own static helper, not QObject::connect, as the fixture is no
        // QObject. The count shows whether Enter reached the line edit's normal handling.
        connect(field, &QLineEdit::returnPressed, [this] { ++returns; });
        window.resize(500, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        // The picker must start without focus, or its first label would already be replaced by an
        // empty search.
        before->setFocus();
        QCoreApplication::processEvents();
    }
    void focusField()
    {
        field->setFocus();
        QCoreApplication::processEvents();
    }
    static void connect(QLineEdit* edit, void (QLineEdit::*signal)(), std::function<void()> slot)
    {
        QObject::connect(edit, signal, std::move(slot));
    }
};

TEST_F(AccountPickerFieldTest, FocusListsTheFirstEightAndLeavingRestoresTheLabel)
{
    EXPECT_EQ(field->text(), QStringLiteral("Cash"));
    focusField();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->isListOpen());
    EXPECT_EQ(field->rows().size(), 8);
    before->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("Cash"));
    EXPECT_FALSE(field->isListOpen());
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(AccountPickerFieldTest, TypedTextNarrowsAndArrowsThenEnterPick)
{
    focusField();
    QTest::keyClicks(field, QStringLiteral("11"));
    EXPECT_EQ(field->rows().size(), 2);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->state().activeIndex(), 1);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->state().activeIndex(), 0);
    // Typing left row 0 active, Up wrapped to 1 and Down back to 0. This Down makes row 1 active,
    // which is Customer 11, so Return picks c11.
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(changes, QStringList{QStringLiteral("c11")});
    EXPECT_EQ(picked, 1);
    // A Return that picks is used up by the picker, so returnPressed is not emitted.
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(field->text(), QStringLiteral("Customer 11"));
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(AccountPickerFieldTest, EnterWithoutAMatchPassesOnAndEscapeRestoresTheLabel)
{
    focusField();
    QTest::keyClicks(field, QStringLiteral("qqq"));
    EXPECT_TRUE(field->rows().isEmpty());
    // With no row to pick, Return goes through as returnPressed and the choice stays as it was.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(returns, 1);
    QTest::keyClick(field, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Cash"));
    EXPECT_FALSE(field->isListOpen());
}

TEST_F(AccountPickerFieldTest, AClickOnARowPicksIt)
{
    focusField();
    QTest::keyClicks(field, QStringLiteral("CASH"));
    ASSERT_EQ(field->rows().size(), 1);
    QTest::mouseClick(field->rows().front(), Qt::LeftButton);
    // The row clicked is the account already chosen, and the change is still reported.
    EXPECT_EQ(changes, QStringList{QStringLiteral("cash")});
    EXPECT_EQ(picked, 1);
}

} // namespace

} // namespace account_picker_test
