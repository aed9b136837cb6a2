/*
 * Checks a filter bar that lists closed fiscal years after a "Current" entry, hides when there are
 * none, and reports a choice through the callback given at construction. Choosing and showing are
 * tested apart: emitting the box's signal stands for the user's choice, and setSelected puts a
 * year on view.
 */
#include "ui/widgets/fiscal_year_filter_bar.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

FiscalYear closedYear(const QString& id, const QString& name)
{
    FiscalYear row;
    row.id = id;
    row.name = name;
    row.isClosed = true;
    return row;
}

} // namespace

TEST(FiscalYearFilterBar, TakesNoSpaceWithoutClosedYears)
{
    QWidget host;
    std::vector<std::optional<FiscalYear>> picks;
    auto* bar = new FiscalYearFilterBar([&](const std::optional<FiscalYear>& y) { picks.push_back(y); }, &host);
    bar->setClosedYears({});
    // A child of a hidden window is never visible, so without this the first check would pass for
    // the wrong reason and the second would fail.
    host.show();
    EXPECT_FALSE(bar->isVisible());
    bar->setClosedYears({closedYear("a", "FY 2024")});
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(picks.empty()) << "rebuilding is no choice of the user";
}

TEST(FiscalYearFilterBar, OffersCurrentThenClosedYearsAndReportsTheChoice)
{
    QWidget host;
    std::vector<std::optional<FiscalYear>> picks;
    auto* bar = new FiscalYearFilterBar([&](const std::optional<FiscalYear>& y) { picks.push_back(y); }, &host);
    const FiscalYear y2024 = closedYear("a", "FY 2024");
    const FiscalYear y2023 = closedYear("b", "FY 2023");
    bar->setClosedYears({y2024, y2023});
    host.show();

    QComboBox* box = bar->yearBox();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Current"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("FY 2024"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("FY 2023"));
    EXPECT_FALSE(bar->showsReadOnlyHint());

    // Entry 0 is "Current", so entry 2 is the second closed year, "b".
    emit box->activated(2);
    ASSERT_EQ(picks.size(), 1u);
    ASSERT_TRUE(picks[0].has_value());
    EXPECT_EQ(picks[0]->id, QStringLiteral("b"));

    bar->setSelected(y2023);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(bar->showsReadOnlyHint());

    // "Current" is reported as an empty optional, not as a year with blank fields.
    emit box->activated(0);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_FALSE(picks[1].has_value());

    // A year reopened since counts as no selection: "Current", no hint.
    bar->setSelected(closedYear("gone", "FY 2020"));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(bar->showsReadOnlyHint());
}
