/*
 * Puts the HR screens together as tabs of a TabHubShell, each entry carrying a label, a builder
 * for its body, the module it belongs to and the right to view it. The module is looked up in the
 * permission catalogue by the tab's label key, and the shell gets a test that checks a module and
 * action against the user's rights. Leave is a hub inside the hub, with its own shell for requests
 * and types. A change of rights refreshes the outer shell.
 */
#include "features/hr/hr_hub_screen.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/hr/advances_tab.h"
#include "features/hr/attendance_tab.h"
#include "features/hr/employees_tab.h"
#include "features/hr/leave_requests_tab.h"
#include "features/hr/leave_types_tab.h"
#include "features/hr/loans_tab.h"
#include "features/hr/org_names_tab.h"
#include "features/hr/overtime_tab.h"
#include "features/hr/payroll_tab.h"
#include "features/hr/salary_tax_tab.h"
#include "features/hr/shifts_tab.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QVBoxLayout>

namespace {

// The test keeps the pointer and asks it at each call, so a refresh sees the rights of that
// moment. The PermissionState therefore has to outlive the shell that holds the test.
PermissionTest rightsTest(PermissionState* rights)
{
    // Without permission data nothing is offered, as the tabs' own checks do.
    return [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
}

} // namespace

// The label key ties a tab to its rights: it must match the catalogue's labelKey exactly, under
// the route "/hr". A key without a match gives no module, and the shell then leaves that tab out
// without any error.
std::optional<QString> hrTabModule(const QString& labelKey)
{
    for (const PermModule& module : kPermModules)
        if (module.route == QLatin1StringView("/hr") && module.labelKey == labelKey)
            return QString(module.id);
    return std::nullopt;
}

HrHubScreen::HrHubScreen(HrEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hrHubScreen"));
    // The same key serves as the translated label and for the module lookup, so the two cannot
    // drift apart. 'v' is the letter for the view right.
    const auto tab = [](const char* key, std::function<QWidget*()> body) {
        const QString labelKey = QString::fromLatin1(key);
        return TabHubItem{QIcon(), kv::t(labelKey), std::move(body), hrTabModule(labelKey), 'v'};
    };
    QList<TabHubItem> items;
    // Each builder holds its own copy of env, since it can be called after this constructor's
    // parameter is gone. The order of these calls is the order of the items given to the shell.
    items.append(tab("hrEmployees", [env] { return static_cast<QWidget*>(new EmployeesTab(env)); }));
    items.append(tab("hrDepartments", [env] { return static_cast<QWidget*>(new DepartmentsTab(env)); }));
    items.append(tab("hrDesignations", [env] { return static_cast<QWidget*>(new DesignationsTab(env)); }));
    items.append(tab("hrShifts", [env] { return static_cast<QWidget*>(new ShiftsTab(env)); }));
    items.append(tab("hrAttendance", [env] { return static_cast<QWidget*>(new AttendanceTab(env)); }));
    // This body is itself a hub; its two tabs share the module checked here.
    items.append(tab("hrLeave", [env] { return static_cast<QWidget*>(new LeaveHubScreen(env)); }));
    items.append(tab("hrOvertime", [env] { return static_cast<QWidget*>(new OvertimeTab(env)); }));
    items.append(tab("hrPayroll", [env] { return static_cast<QWidget*>(new PayrollTab(env)); }));
    items.append(tab("hrAdvances", [env] { return static_cast<QWidget*>(new AdvancesTab(env)); }));
    items.append(tab("hrLoans", [env] { return static_cast<QWidget*>(new LoansTab(env)); }));
    items.append(tab("salaryTax", [env] { return static_cast<QWidget*>(new SalaryTaxTab(env)); }));
    PermissionState* rights = env.permissions;
    m_hub = new TabHubShell(items, 0, rightsTest(rights), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    // m_hub is the receiver, so the connection ends with the shell. Without permission data there
    // is nothing to listen to.
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}

LeaveHubScreen::LeaveHubScreen(HrEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("leaveHubScreen"));
    // The hub shows no tab without a module: both name the leave tab's, which let the user in.
    const std::optional<QString> leave = hrTabModule(QStringLiteral("hrLeave"));
    QList<TabHubItem> items;
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("leaveRequests")),
                            [env] { return static_cast<QWidget*>(new LeaveRequestsTab(env)); }, leave, 'v'});
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("leaveTypes")),
                            [env] { return static_cast<QWidget*>(new LeaveTypesTab(env)); }, leave, 'v'});
    m_hub = new TabHubShell(items, 0, rightsTest(env.permissions), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
}
