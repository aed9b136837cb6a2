/*
 * Exercises the state behind two pickers without any widgets: filtering the rows, moving the
 * highlight with wrap and scroll, and turning the highlight into a choice. Filtering returns
 * indexes into the caller's list, in its order. The highlight is kept between calls while the row
 * count is passed in each time, so it can outlive the results it pointed at and is clamped on
 * commit.
 */
#include "ui/state/account_dropdown_state.h"
#include "ui/state/searchable_picker_state.h"

#include <gtest/gtest.h>

namespace {

const QStringList kNames = {QStringLiteral("Abdul"), QStringLiteral("Zahir"), QStringLiteral("Kabir")};

SearchablePickerState::Matches containsRule()
{
    // Only the name is lower-cased here, since the query arrives trimmed and in lower case
    // already.
    return [](int i, const QString& q) { return kNames[i].toLower().contains(q); };
}

} // namespace

TEST(SearchablePickerState, TheOwnerRuleSeesTheTrimmedLowerCasedQuery)
{
    struct Case {
        const char* name;
        std::optional<QString> query;
        QList<int> expected;
    };
    const Case cases[] = {
        {"no query keeps all", std::nullopt, {0, 1, 2}},
        {"spaces keep all", QStringLiteral("   "), {0, 1, 2}},
        {"start and middle in list order", QStringLiteral(" AB "), {0, 2}},
        {"nothing matches", QStringLiteral("qq"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchablePickerState::results(3, c.query, containsRule()), c.expected) << c.name;
}

TEST(SearchablePickerState, MovingWrapsAndScrollsTheRowFullyIntoView)
{
    SearchablePickerState state;
    state.moveActive(1, 0, 312);
    EXPECT_EQ(state.activeIndex(), 0) << "no results, no move";
    EXPECT_FALSE(state.commitIndex(0));

    // Moving up from row 0 wraps to row 9. Rows are 52 high, so the end of that row lies at 520
    // and a view of 312 must scroll by 208 to show it.
    state.moveActive(-1, 10, 312);
    EXPECT_EQ(state.activeIndex(), 9);
    EXPECT_EQ(state.scrollOffset(), 10 * 52 - 312);
    state.moveActive(1, 10, 312);
    EXPECT_EQ(state.activeIndex(), 0);
    EXPECT_EQ(state.scrollOffset(), 0) << "a row above the offset jumps to its top";
    // Six steps lead to row 6, which ends at 7 * 52 = 364. The offset becomes 364 - 312 = 52, just
    // enough to show it.
    for (int i = 0; i < 6; ++i)
        state.moveActive(1, 10, 312);
    EXPECT_EQ(state.scrollOffset(), 52);
    state.moveActive(-1, 10, 312);
    EXPECT_EQ(state.scrollOffset(), 52) << "a visible row does not scroll";

    state.textChanged(QStringLiteral("x"));
    EXPECT_EQ(state.activeIndex(), 0);
    EXPECT_EQ(state.scrollOffset(), 0);
    // Row 7 no longer exists once three results are left, so committing gives the last index, 2.
    state.setActiveIndex(7);
    EXPECT_EQ(state.commitIndex(3), 2) << "a stale highlight is clamped to the results";
}

TEST(AccountDropdownState, NameOrPhoneFragmentsMatch)
{
    const QList<PickableAccount> accounts = {
        {QStringLiteral("a"), QStringLiteral("Rahim Traders"), QStringLiteral("0700 123"), QStringLiteral("customer")},
        {QStringLiteral("b"), QStringLiteral("Kabul Supplies"), QStringLiteral("0799555"), QStringLiteral("vendor")},
        {QStringLiteral("c"), QStringLiteral("Herat 555"), std::nullopt, QStringLiteral("customer")},
    };
    // The fragment is found in the phone of "b" and in the name of "c", which has no phone at all.
    EXPECT_EQ(AccountDropdownState::results(accounts, QStringLiteral("555")), (QList<int>{1, 2}));
    EXPECT_EQ(AccountDropdownState::results(accounts, QStringLiteral(" RAHIM")), QList<int>{0});
    EXPECT_EQ(AccountDropdownState::results(accounts, std::nullopt), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(AccountDropdownState::mixedTypes(accounts));
    EXPECT_FALSE(AccountDropdownState::mixedTypes(accounts.mid(0, 1)));
    EXPECT_EQ(AccountDropdownState::selectedName(accounts, QStringLiteral("b")), QStringLiteral("Kabul Supplies"));
    EXPECT_FALSE(AccountDropdownState::selectedName(accounts, QStringLiteral("gone")));
}

TEST(SearchablePickerState, TheClearRowIsRowZeroAndCountsInTheWrap)
{
    // With the clear row, two results make three rows, and a result's index is its row minus one.
    SearchablePickerState withClear(true);
    ASSERT_EQ(withClear.rowCount(2), 3);
    auto pick = withClear.commit(2);
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->clear);
    // The row count is passed here, not the result count: with 2 the wrap from row 0 would stop at
    // row 1 and never reach the last result.
    withClear.moveActive(-1, withClear.rowCount(2), 264, 38);
    EXPECT_EQ(withClear.activeIndex(), 2);
    pick = withClear.commit(2);
    EXPECT_FALSE(pick->clear);
    EXPECT_EQ(pick->result, 1) << "row 2 is the second result";
    EXPECT_TRUE(withClear.commit(0).has_value()) << "the clear row stays pickable with no match";

    SearchablePickerState plain;
    EXPECT_EQ(plain.rowCount(0), 0);
    // Without a clear row an empty list leaves nothing to choose, so no pick is returned.
    EXPECT_FALSE(plain.commit(0));
    EXPECT_EQ(plain.commit(2)->result, 0);
}
