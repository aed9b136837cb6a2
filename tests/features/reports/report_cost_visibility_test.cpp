// Every registered report tab, walked as a role that may not see cost and as one that may, over
// a real encrypted file with a sale and a return in it.

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/trade/sale_fixture.h"
#include "features/reports/reports_screens.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "support/pending_report_jobs.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/report_tabs_screen.h"

#include <QRegularExpression>

namespace {

// What the walk found shown: a column or tile whose English label speaks of cost, by
// "screen / tab / where: label".
struct CostWalk {
    int tablesShown = 0;
    QStringList costShown;
};

class ReportCostVisibilityTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        registerReportsScreens({});
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
        const SaleResult sold = record(sale({line(QStringLiteral("p1"), 4, 100)}, 400, QStringLiteral("cash"), customer));
        returns().createSaleReturn(sold.id, clockTime,
                                   {SaleReturnLine{QStringLiteral("p1"), QStringLiteral("Product p1"), 1, std::nullopt, 1, 100, 0,
                                                   std::nullopt, {}}},
                                   {}, QStringLiteral("cash"));
    }

    ReportEnvironment environment(PermissionState& rights)
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        env.run = keepReportJobsIn(pending);
        env.preview = [](QWidget*, const ReportPreviewRequest&) {};
        return env;
    }
    void deliver()
    {
        // What a run delivers may ask for more (the lookups, then the shown tab).
        while (!pending.empty())
            deliverNewestReportJobs(pending, db());
    }

    // Opens every tab of every registered report screen with these rights; the table, the
    // tiles and what the CSV and the print leave in (the model's columns less the hidden ones).
    CostWalk walk(PermissionState& rights)
    {
        static const QRegularExpression costWords(QStringLiteral("\\b(cost|costs|profit|margin|value|valuation)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
        CostWalk found;
        for (const QString& screen : registeredReportScreens()) {
            ReportScreenSpec spec;
            spec.titleKey = screen;
            spec.tabs = registeredReportTabs(screen);
            ReportTabsScreen view(spec, environment(rights));
            deliver();
            for (int tab = 0; tab < view.tabCount(); ++tab) {
                const QString where = screen + QStringLiteral(" / ") + view.state().tab(tab).id + QStringLiteral(" / ");
                view.selectTab(view.state().tab(tab).id);
                deliver();
                if (view.shownBody(tab) != QStringLiteral("table"))
                    continue;
                ++found.tablesShown;
                // The audit's old and new values are any field's stored values, not a column of
                // cost: the tab masks cost fields itself (its own test), so their labels are not words
                // of cost here.
                const QStringList fieldValues{kv::t(QStringLiteral("oldValue")), kv::t(QStringLiteral("newValue"))};
                const auto check = [&](const QString& place, const QString& label) {
                    if (costWords.match(label).hasMatch() && !fieldValues.contains(label))
                        found.costShown << where + place + QStringLiteral(": ") + label;
                };
                for (const ReportEffectiveColumn& column : view.table(tab)->effectiveColumns())
                    check(QStringLiteral("table"), column.column.label);
                for (const auto& [label, value] : view.tiles(tab))
                    check(QStringLiteral("tile"), label);
                if (const ReportModel* model = view.table(tab)->model())
                    for (const ReportColumn& column : model->visibleColumns(view.state().hidden(tab)))
                        check(QStringLiteral("CSV and print"), column.label);
            }
        }
        return found;
    }

    std::vector<PendingReportJob> pending;
};

TEST_F(ReportCostVisibilityTest, NoTabShowsCostToARoleThatMayNotViewPurchaseInvoices)
{
    PermissionState owner;
    owner.setPermissions(allPermissions());
    const CostWalk all = walk(owner);
    ASSERT_GT(all.tablesShown, 20) << "the walk opens the tabs";
    EXPECT_GT(all.costShown.size(), 20) << "the owner sees cost, profit, margin and stock value";

    PermissionMap withoutCost = allPermissions();
    withoutCost.set(kCostRight, {});
    PermissionState cashier;
    cashier.setPermissions(withoutCost);
    ASSERT_FALSE(canSeeCost(&cashier));
    const CostWalk shown = walk(cashier);
    EXPECT_GT(shown.tablesShown, 10) << "the tabs without cost are still there";
    EXPECT_EQ(shown.costShown.join(u'\n').toStdString(), "");
}

} // namespace
