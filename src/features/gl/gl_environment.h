#pragma once

#include "session/module_environment.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct Currency;
struct FiscalYear;
struct FiscalYearView;
class QObject;
class StateNode;

// What the ledger screens work with. The workspace passes the open business's objects and who
// is signed in; tests pass their own.
struct GlEnvironment : NavigatingEnvironment {
    using NavigatingEnvironment::NavigatingEnvironment;

    // The base currency's symbol ("AFN" when there is none) and the node that tells its changes.
    std::function<QString()> baseSymbol;
    StateNode* baseSymbolNode = nullptr;
    // The currency list (base first, then by code) and the node that announces its changes
    // (none in tests, which draw again by hand).
    std::function<std::vector<Currency>()> currencies;
    StateNode* currenciesNode = nullptr;
    // The fiscal years around a screen's chosen closed year, and the call that tells their
    // changes to a receiver while it lives; tests give their own years.
    std::function<FiscalYearView(const std::optional<FiscalYear>& selected)> fiscalYearView;
    std::function<void(QObject* receiver, std::function<void()> onChange)> onFiscalYearsChanged;
    // Hands the working fiscal year back to the automatic choice (after a close).
    std::function<void()> resetFiscalYearSelection;
};
