#pragma once

#include "database/schema_tables.h"
#include "session/module_environment.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class AppDatabase;
class StateNode;
class QObject;
class QWidget;

// What the catalogue screens work with. The workspace passes the open business's objects and
// who is signed in; tests pass their own.
struct CatalogueEnvironment : NavigatingEnvironment {
    using NavigatingEnvironment::NavigatingEnvironment;

    // The currency list (base first, then by code) and the base symbol, with the nodes that
    // announce their changes (none in tests, which refresh by hand).
    std::function<std::vector<Currency>()> currencies;
    std::function<QString()> baseSymbol;
    StateNode* currenciesNode = nullptr;
    StateNode* baseSymbolNode = nullptr;
    // Opens the quick-add product form; the new product reaches the list through its query.
    std::function<void(QWidget* parent)> addProduct;
    // The file dialogs of the CSV export and import: a path, or "" when the user cancelled.
    // Without them the system dialogs are shown.
    std::function<QString(QWidget* parent, const QString& suggestedName)> chooseSavePath;
    std::function<QString(QWidget* parent)> chooseOpenPath;
    // Runs work(AppDatabase&) on the business's database worker and then done(error or null)
    // on the interface thread, unless receiver is gone. Without it the work runs in a later
    // turn of the interface's event loop on database().
    std::function<void(QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)>
        runOnWorker;
};
