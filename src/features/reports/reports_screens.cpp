/*
 * Registers the tab lists of thirteen report screens and, by name, a factory for each screen of
 * the report area. No screen is built here; that happens when a factory is called with a route
 * match. Thirteen factories go through signedInScreen and share one path: make an environment for
 * the signed-in user, let fill complete it, add the registered tabs and move the result into a new
 * screen. Inventory, production and audit then select the tab the route asks for, while the
 * financial screen gets it through its environment.
 */
#include "features/reports/reports_screens.h"

#include "features/reports/ar_ap_reports_screen.h"
#include "features/reports/audit_reports_screen.h"
#include "features/reports/expense_reports_screen.h"
#include "features/reports/financial_reports_screen.h"
#include "features/reports/fixed_asset_reports_screen.h"
#include "features/reports/hr_attendance_reports_screen.h"
#include "features/reports/hr_benefit_reports_screen.h"
#include "features/reports/hr_employee_reports_screen.h"
#include "features/reports/hr_leave_reports_screen.h"
#include "features/reports/hr_payroll_reports_screen.h"
#include "features/reports/inventory_reports_screen.h"
#include "features/reports/production_reports_screen.h"
#include "features/reports/purchase_reports_screen.h"
#include "features/reports/reports_hub_screen.h"
#include "features/reports/sales_reports_screen.h"
#include "platform/router/router.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"

// fill may be empty; each factory that uses it tests it first. It is captured by value because the
// factories outlive this call, so anything fill itself refers to must live as long as they do.
void registerReportsScreens(std::function<void(ReportEnvironment&)> fill)
{
    // Each list goes in under a constant that the matching factory below passes to
    // registeredReportTabs; the two must stay the same, or the screen would not get these tabs.
    registerReportTabs(QString::fromLatin1(kFinancialReportTabs), financialReportTabs());
    // The switches are read here to build the list that is registered; the factory reads them
    // again for the rest of the spec.
    registerReportTabs(QString::fromLatin1(kSalesReportTabs), salesReportTabs(SalesReportsScreen::applicationSwitches()));
    registerReportTabs(QString::fromLatin1(kPurchaseReportTabs), purchaseReportTabs(PurchaseReportsScreen::applicationSwitches()));
    registerReportTabs(QString::fromLatin1(kInventoryReportTabs), inventoryReportTabs(InventoryReportsScreen::applicationSwitches()));
    registerReportTabs(QString::fromLatin1(kExpenseReportTabs), expenseReportTabs());
    registerReportTabs(QString::fromLatin1(kAuditReportTabs), auditReportTabs());
    registerReportTabs(QString::fromLatin1(kProductionReportTabs), productionReportTabs());
    registerReportTabs(QString::fromLatin1(kHrAttendanceReportTabs), hrAttendanceReportTabs());
    registerReportTabs(QString::fromLatin1(kHrLeaveReportTabs), hrLeaveReportTabs());
    registerReportTabs(QString::fromLatin1(kHrBenefitReportTabs), hrBenefitReportTabs());
    registerReportTabs(QString::fromLatin1(kHrEmployeeReportTabs), hrEmployeeReportTabs());
    registerReportTabs(QString::fromLatin1(kHrPayrollReportTabs), hrPayrollReportTabs());
    registerReportTabs(QString::fromLatin1(kFixedAssetReportTabs), fixedAssetReportTabs());
    // "/reports": the report centre. The report screens it opens register as they arrive; until
    // then their routes show the workspace's placeholder page.
    registerScreen(QStringLiteral("ReportsHubScreen"), [](const RouteMatch&) -> QWidget* { return new ReportsHubScreen; });
    registerScreen(QStringLiteral("FinancialReportsScreen"),
                   signedInScreen([fill](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       // fill sees this object only as a ReportEnvironment. The financial screen
                       // takes no ReportScreenSpec, so its tabs and its first tab travel in the
                       // environment.
                       FinancialReportsEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       // Set after fill, so the registered tabs hold even if fill has written to
                       // the environment.
                       environment.tabs = registeredReportTabs(QString::fromLatin1(kFinancialReportTabs));
                       // The report centre's "/reports/financial?tab=trial_balance" arrives here
                       // as "trial_balance"; a route without a tab passes an empty string.
                       environment.initialTab = match.queryParameters.value(QStringLiteral("tab"));
                       return new FinancialReportsScreen(std::move(environment));
                   }));
    registerScreen(QStringLiteral("SalesReportsScreen"), signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       // The user comes from signedInScreen when the factory runs, so the
                       // environment is not tied to whoever was signed in at registration.
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = salesReportsScreenSpec(SalesReportsScreen::applicationSwitches());
                       // Replaces the tabs of the spec with the registered ones, looked up each
                       // time the screen opens. This has to come before the move below, after
                       // which spec must not be relied on.
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kSalesReportTabs));
                       return new SalesReportsScreen(std::move(environment), std::move(spec));
                   }));
    registerScreen(QStringLiteral("PurchaseReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = purchaseReportsScreenSpec(PurchaseReportsScreen::applicationSwitches());
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kPurchaseReportTabs));
                       return new PurchaseReportsScreen(std::move(environment), std::move(spec));
                   }));
    // The batch and expiry tabs follow the switches as they are when the screen opens.
    registerScreen(QStringLiteral("InventoryReportsScreen"),
                   signedInScreen([fill](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       // Read once and used for both the spec and the tab list, so the two cannot
                       // disagree should a switch change in between.
                       const InventoryReportSwitches switches = InventoryReportsScreen::applicationSwitches();
                       ReportScreenSpec spec = inventoryReportsScreenSpec(switches);
                       spec.tabs = presentInventoryTabs(registeredReportTabs(QString::fromLatin1(kInventoryReportTabs)), switches);
                       // The report centre names the tab to open by its label.
                       const QString asked = match.queryParameters.value(QStringLiteral("tab"));
                       // Stays empty when the route asks for no tab, or for one that is not in the
                       // list, such as an expiry tab left out by its switch; the screen then opens
                       // as it does by default.
                       QString tabId;
                       // The text asked for may be a label key or an id: "lowStockReport" is
                       // compared with both, and only the id is used afterwards. There is no early
                       // exit, so with two hits the last wins.
                       for (const ReportTabSpec& tab : std::as_const(spec.tabs))
                           if (!asked.isEmpty() && (tab.labelKey == asked || tab.id == asked))
                               tabId = tab.id;
                       auto* screen = new InventoryReportsScreen(std::move(environment), std::move(spec));
                       // selectTab needs a built screen, so the choice follows construction.
                       // Skipping it for an empty id leaves the screen on the tab it chose itself.
                       if (!tabId.isEmpty())
                           screen->selectTab(tabId);
                       return screen;
                   }));
    registerScreen(QStringLiteral("ExpenseReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       // The two expense entries of the report centre use the plain route, and the
                       // query is not read, so both open the screen the same way.
                       ReportScreenSpec spec = expenseReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kExpenseReportTabs));
                       return new ExpenseReportsScreen(std::move(environment), std::move(spec));
                   }));
    // The report centre names the tab to open by its label.
    registerScreen(QStringLiteral("ProductionReportsScreen"),
                   signedInScreen([fill](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = productionReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kProductionReportTabs));
                       const QString asked = match.queryParameters.value(QStringLiteral("tab"));
                       // Found as on the inventory screen, by label key or id, with the last hit
                       // winning. The loop reads spec.tabs, so it must run before spec is moved
                       // into the screen.
                       QString tabId;
                       for (const ReportTabSpec& tab : std::as_const(spec.tabs))
                           if (!asked.isEmpty() && (tab.labelKey == asked || tab.id == asked))
                               tabId = tab.id;
                       auto* screen = new ProductionReportsScreen(std::move(environment), std::move(spec));
                       if (!tabId.isEmpty())
                           screen->selectTab(tabId);
                       return screen;
                   }));
    // The report centre names the tab to open.
    registerScreen(QStringLiteral("AuditReportsScreen"),
                   signedInScreen([fill](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = auditReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kAuditReportTabs));
                       auto* screen = new AuditReportsScreen(std::move(environment), std::move(spec));
                       const QString asked = match.queryParameters.value(QStringLiteral("tab"));
                       // Unlike on the inventory and production screens, the value is handed over
                       // without a lookup: "?tab=loginActivity" calls selectTab("loginActivity").
                       // The keys of the audit entries in the report centre therefore have to be
                       // names that selectTab knows.
                       if (!asked.isEmpty())
                           screen->selectTab(asked);
                       return screen;
                   }));
    // The report centre's five attendance entries open the screen on its first tab.
    registerScreen(QStringLiteral("HrAttendanceReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = hrAttendanceReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kHrAttendanceReportTabs));
                       return new HrAttendanceReportsScreen(std::move(environment), std::move(spec));
                   }));
    // This screen and the benefit, employee and payroll ones below follow the same pattern and
    // ignore the match, so a tab in the query would have no effect; the report centre's routes to
    // them carry none.
    registerScreen(QStringLiteral("HrLeaveReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = hrLeaveReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kHrLeaveReportTabs));
                       return new HrLeaveReportsScreen(std::move(environment), std::move(spec));
                   }));
    registerScreen(QStringLiteral("HrBenefitReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = hrBenefitReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kHrBenefitReportTabs));
                       return new HrBenefitReportsScreen(std::move(environment), std::move(spec));
                   }));
    registerScreen(QStringLiteral("HrEmployeeReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       // The spec function, the tab constant and the screen class must belong
                       // together. The specs share one type, so a mix-up between two screens would
                       // still compile.
                       ReportScreenSpec spec = hrEmployeeReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kHrEmployeeReportTabs));
                       return new HrEmployeeReportsScreen(std::move(environment), std::move(spec));
                   }));
    registerScreen(QStringLiteral("HrPayrollReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = hrPayrollReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kHrPayrollReportTabs));
                       return new HrPayrollReportsScreen(std::move(environment), std::move(spec));
                   }));
    // The report centre's six asset entries open the screen on its first tab.
    registerScreen(QStringLiteral("FixedAssetReportsScreen"),
                   signedInScreen([fill](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       // The environment is made anew for each opening, so what fill writes into
                       // one does not carry over to the next.
                       ReportEnvironment environment(who);
                       if (fill)
                           fill(environment);
                       ReportScreenSpec spec = fixedAssetReportsScreenSpec();
                       spec.tabs = registeredReportTabs(QString::fromLatin1(kFixedAssetReportTabs));
                       return new FixedAssetReportsScreen(std::move(environment), std::move(spec));
                   }));
    // "/reports/ar-ap" (customers) and "/reports/ar-ap/vendors" (payables).
    registerScreen(QStringLiteral("ArApReportsScreen"), [](const RouteMatch& match) -> QWidget* {
        // Both routes share this factory and differ by the "payables" argument, not by a query. A
        // missing argument reads as false, which gives the customers' side. Neither fill nor a
        // signed-in user is passed in here.
        return new ArApReportsScreen(match.arguments.value(QStringLiteral("payables")).toBool());
    });
}
