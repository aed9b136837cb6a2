#pragma once

#include "session/fiscal_year_view.h"
#include "session/module_environment.h"
#include "ui/state/tab_hub_state.h"
#include "ui/state/date_range_state.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QObject;
class QWidget;

// What the expense screens work with besides the module basics; the workspace fills it from
// the running application (see applicationExpensesEnvironment), tests with their own stand-ins.
struct ExpensesEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The question before a delete: confirmDeleteAction unless a test stands in.
    std::function<bool(QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard)> confirm;
    // The view of the fiscal years around the chosen closed year, and its changes.
    std::function<FiscalYearView(const std::optional<FiscalYear>& chosen)> fiscalYearView;
    std::function<void(QObject* context, std::function<void()> onChange)> onFiscalYearsChanged;
    std::function<std::optional<DateRangeResult>(QWidget* parent, std::optional<QDateTime> from, std::optional<QDateTime> to)>
        pickRange;
    // A day between 1 January 2000 and 1 January 2100; none when dismissed.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickDay;
};
