/*
 * Covers how report tabs are declared and how the state behind them decides what to compute and
 * show. Tab specs are filtered by permission and found by id; the tabs state then derives a key
 * for each from the choices and period that the tab reads. A computation is begun for a tab and
 * finished or failed with the key it was asked under, and an answer whose key is no longer current
 * is dropped. The body shown for a tab follows from that: awaiting, progress, table or error.
 * Calls must keep the order of choosing, beginning, then finishing or failing.
 */
#include "ui/state/report_tab_declaration.h"
#include "ui/state/report_tabs_state.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "session/permission_state.h"

#include <gtest/gtest.h>

namespace report_tab_declaration_test {

// The id doubles as label key, and each filter's name fills both of its first two fields, so a
// test can refer to a tab or filter by one word. An empty right leaves the tab open to everyone.
ReportTabSpec tab(const QString& id, QStringList filters, bool readsPeriod = true, QString right = {})
{
    ReportTabSpec spec;
    spec.id = id;
    spec.labelKey = id;
    spec.readsPeriod = readsPeriod;
    spec.right = std::move(right);
    for (const QString& filter : filters)
        spec.filters.append({filter, filter, {}, {}});
    return spec;
}

// One cell is enough to tell by its text which answer a tab is showing.
ReportModel oneRow(const QString& text)
{
    ReportModel model;
    model.columns = {{QStringLiteral("A")}};
    model.addRow({ReportCell::ofText(text)});
    return model;
}

TEST(ReportTabSpec, RightsThePlaceOfATabAndThePrintHeadingOfAPeriod)
{
    const QList<ReportTabSpec> tabs
        = {tab(QStringLiteral("a"), {}), tab(QStringLiteral("b"), {}, true, QStringLiteral("reports.profitLoss"))};
    PermissionState rights;
    rights.setPermissions(allPermissions());
    EXPECT_EQ(permittedReportTabs(tabs, &rights).size(), 2);
    PermissionMap map = allPermissions();
    // An empty entry for the right takes it away, which drops tab b and leaves a.
    map.set(QStringLiteral("reports.profitLoss"), {});
    rights.setPermissions(map);
    ASSERT_EQ(permittedReportTabs(tabs, &rights).size(), 1);
    // With no permission state at all, a tab that asks for a right is left out. value(0) gives a
    // default spec on an empty list, so a failure here shows as a wrong id and not a crash.
    EXPECT_EQ(permittedReportTabs(tabs, nullptr).value(0).id, QStringLiteral("a")) << "without rights only the open tabs";
    EXPECT_EQ(reportTabIndex(tabs, QStringLiteral("b")), 1);
    // Ids are compared with case, so "B" is not "b". A miss is -1 for the index and a null pointer
    // for the lookup.
    EXPECT_EQ(reportTabIndex(tabs, QStringLiteral("B")), -1);
    EXPECT_EQ(findReportTab(tabs, QStringLiteral("none")), nullptr);

    // The translator answers the same words for every key, so only the use of its result as the
    // label is checked.
    const TranslateFunction tr = [](const QString&) { return QStringLiteral("Date Range"); };
    const QDateTime end(QDate(2025, 3, 31), QTime(0, 0));
    // No bounds give no heading line at all, while a missing start alone is written as "..."
    // before the end day.
    EXPECT_TRUE(reportPeriodLines(std::nullopt, std::nullopt, tr).isEmpty());
    const QList<ReportMetaLine> toOnly = reportPeriodLines(std::nullopt, end, tr);
    ASSERT_EQ(toOnly.size(), 1);
    EXPECT_EQ(toOnly[0].label, QStringLiteral("Date Range"));
    EXPECT_EQ(toOnly[0].value, QStringLiteral("... – 31/03/2025"));
    // On a Dari or Pashto screen the period reads in Solar Hijri, as the rows do.
    for (const char* language : {"fa", "ps"}) {
        kv::setInterfaceLanguage(QString::fromLatin1(language));
        EXPECT_EQ(reportPeriodLines(QDateTime(QDate(2025, 3, 21), QTime(0, 0)), end, tr).value(0).value,
                  QString::fromUtf8("۱۴۰۴/۰۱/۰۱ – ۱۴۰۴/۰۱/۱۱"))
            << language;
    }
    // The language stays set after the test ends, so later tests need it back in English.
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

// A tab's key holds only what it reads: its own filters, and the period when it reads one.
TEST(ReportTabsState, ATabIsKnownByWhatItReadsAndOnlyTheAnswerOfItsKeyIsShown)
{
    ReportTabsState state({tab(QStringLiteral("sales"), {QStringLiteral("customer")}),
                           tab(QStringLiteral("stock"), {QStringLiteral("warehouse")}, false)});
    state.storeLookups({});
    const QString salesKey = state.key(0);
    const QString stockKey = state.key(1);
    struct Case {
        const char* change;
        bool salesChanges;
        bool stockChanges;
    };
    // The steps add up, and each key is compared with the one from the step before, not with the
    // first. The period and customer belong to the sales tab only, the warehouse to stock only.
    // "customer=" goes from "c1" to an empty string and must still change the sales key.
    const Case cases[] = {{"period", true, false}, {"customer", true, false}, {"warehouse", false, true}, {"customer=", true, false}};
    QString sales = salesKey;
    QString stock = stockKey;
    for (const Case& c : cases) {
        const QString change = QString::fromLatin1(c.change);
        if (change == u"period")
            state.setPeriod(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), std::nullopt);
        else if (change == u"customer")
            state.setChoice(QStringLiteral("customer"), QStringLiteral("c1"));
        else if (change == u"warehouse")
            state.setChoice(QStringLiteral("warehouse"), QStringLiteral("w1"));
        else
            state.setChoice(QStringLiteral("customer"), QString()); // an empty value is a choice too
        EXPECT_EQ(state.key(0) != sales, c.salesChanges) << c.change;
        EXPECT_EQ(state.key(1) != stock, c.stockChanges) << c.change;
        sales = state.key(0);
        stock = state.key(1);
    }
    // The choice is optional, so this passes only if an empty string was really stored; an unset
    // choice would not be equal to it.
    EXPECT_EQ(state.params(0, {}).choice(QStringLiteral("customer")), QString());
    EXPECT_FALSE(state.params(0, {}).choice(QStringLiteral("warehouse"))) << "a tab gets only its own filters";
    EXPECT_FALSE(state.params(1, {}).from) << "nor a period it does not read";

    EXPECT_TRUE(state.needsCompute(0));
    state.begin(0);
    EXPECT_FALSE(state.needsCompute(0));
    // The key is saved before the choice changes, as a slow computation would hold it. Finishing
    // with it after the switch to c2 must neither show "old" nor mark the tab as done, so the tab
    // has to be computed again.
    const QString asked = state.key(0);
    state.setChoice(QStringLiteral("customer"), QStringLiteral("c2"));
    state.finish(0, asked, oneRow(QStringLiteral("old")));
    EXPECT_EQ(state.shownBody(0), QStringLiteral("progress")) << "an answer of an earlier choice is dropped";
    EXPECT_TRUE(state.needsCompute(0));
    state.begin(0);
    state.finish(0, state.key(0), oneRow(QStringLiteral("new")));
    // ASSERT stops the test here if there is no table, because the next line dereferences the
    // model.
    ASSERT_EQ(state.shownBody(0), QStringLiteral("table"));
    EXPECT_EQ(state.model(0)->rows()[0].cells[0].text, QStringLiteral("new"));

    state.begin(0);
    EXPECT_EQ(state.shownBody(0), QStringLiteral("table")) << "a refresh keeps the rows";
    // The failure hides the rows but doesn't discard them: once the retry begins below, the same
    // table is back.
    state.fail(0, state.key(0), QStringLiteral("locked"));
    EXPECT_EQ(state.shownBody(0), QStringLiteral("error"));
    EXPECT_FALSE(state.needsCompute(0)) << "a failure waits for the retry";
    EXPECT_EQ(state.shownBody(1), QStringLiteral("progress")) << "the other tab is not affected";
    state.begin(0);
    EXPECT_EQ(state.shownBody(0), QStringLiteral("table")) << "the retry of the shown rows";
}

TEST(ReportTabsState, ATabThatNeedsAPickWaitsForItAndComputesNothingMeanwhile)
{
    ReportTabSpec landed = tab(QStringLiteral("landed"), {QStringLiteral("invoice")});
    landed.awaitsChoice = QStringLiteral("invoice");
    // Both tabs have the invoice filter, but only the first names it as the choice it waits for.
    // Having a filter is not enough to hold a tab back.
    ReportTabsState state({landed, tab(QStringLiteral("other"), {QStringLiteral("invoice")})});
    state.storeLookups({});
    EXPECT_TRUE(state.awaitsChoice(0));
    EXPECT_EQ(state.shownBody(0), QStringLiteral("awaiting"));
    EXPECT_FALSE(state.needsCompute(0));
    EXPECT_FALSE(state.awaitsChoice(1)) << "a tab that needs no pick";
    EXPECT_TRUE(state.needsCompute(1));

    state.setChoice(QStringLiteral("invoice"), QStringLiteral("P1"));
    EXPECT_FALSE(state.awaitsChoice(0));
    EXPECT_EQ(state.shownBody(0), QStringLiteral("progress"));
    ASSERT_TRUE(state.needsCompute(0));
    state.begin(0);
    state.finish(0, state.key(0), oneRow(QStringLiteral("line")));
    EXPECT_EQ(state.shownBody(0), QStringLiteral("table"));

    // Back to "all": the figures of the picked invoice are not shown for none.
    state.setChoice(QStringLiteral("invoice"), std::nullopt);
    EXPECT_EQ(state.shownBody(0), QStringLiteral("awaiting"));
    EXPECT_FALSE(state.needsCompute(0));
}

} // namespace report_tab_declaration_test
