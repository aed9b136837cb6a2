#pragma once

#include "database/schema_accounting.h"
#include "ui/state/report_environment.h"
#include "database/schema_inventory.h"
#include "session/fiscal_year_view.h"
#include "session/module_environment.h"
#include "ui/state/tab_hub_state.h"

#include <any>
#include <exception>
#include <functional>
#include <vector>

class AppDatabase;
class QObject;
class QWidget;
class StateNode;

// What the depot screens work with besides the module basics. The workspace fills it from the
// running application (applicationDepotEnvironment); tests pass their own stand-ins.
struct DepotEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // Every currency row, an empty list while none have arrived, and the node that tells of a
    // change (none in tests, which redraw by hand).
    std::function<std::vector<Currency>()> currencies;
    StateNode* currenciesNode = nullptr;
    // Runs work(AppDatabase&) off the interface thread, then done(error or null) on it unless
    // receiver is gone by then.
    std::function<void(QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)>
        runOnWorker;
    // The question before a delete: depotConfirmDelete unless a test stands in.
    std::function<bool(QWidget* parent, const PermissionTest& guard)> confirmDelete;
    // The fiscal years around the year a tab has chosen, and the call that tells a tab of their
    // change (watchFiscalYearView and onFiscalYearViewChanged in the application).
    std::function<FiscalYearView(const std::optional<FiscalYear>& chosen)> fiscalYearView;
    std::function<void(QObject* context, std::function<void()> onChange)> onFiscalYearsChanged;
    // A voucher's preview; printDepotInEntry / printDepotOutEntry unless a test stands in.
    std::function<void(QWidget* parent, const DepotStockIn& row, const QString& account, const QString& item,
                       const QString& currency)>
        printStockIn;
    std::function<void(QWidget* parent, const DepotStockOut& row, const QString& expenseType, const QString& item)>
        printStockOut;
    // Fills the report tab's environment from the application (fillReportEnvironment); without it
    // the tab works on this environment's database and rights.
    std::function<void(ReportEnvironment&)> fillReportEnvironment;
    // Runs the report tab's computations; the report frame's own job unless a test stands in.
    std::function<void(QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                       std::function<void(const QString&)> failed)>
        runReport;
};
