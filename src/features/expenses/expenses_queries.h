#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"
#include "domain/accounting/expense_pool_figures.h"
#include "session/fiscal_year_window.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// The reads of the expenses tab, every one scoped to the signed-in tenant. The list's filters,
// its order (the type's name, an inactive or missing type counting as no name) and its page run
// in SQL: the rows of a type stand together in the type's index, so the page is found by walking
// the types in name order over their counts (kept per day) and reading only the page's rows.
struct ExpenseListFilter {
    QString tenantId;
    FiscalYearWindow year;
    std::optional<QString> typeId;
    std::optional<QString> paymentMethod;   // "cash" or "bank"; none: every method, "depot" too
    std::optional<QDateTime> rangeFrom;     // from 00:00 of its day
    std::optional<QDateTime> rangeTo;       // to 23:59:59 of its day
    QString search;                         // not trimmed; folded again here, any case matches
    bool sortAsc = true;
};

struct ExpenseListPage {
    PageSlice<Expense> slice;          // total = the rows every filter leaves
    ExpensePoolFigures pool;           // pool.expenses: every expense of the tenant
    QList<ExpenseType> types;          // every type of the tenant, in table order
    QList<Account> bankAccounts;       // not deleted
    QList<Account> cashAccounts;       // not deleted
    std::optional<QString> defaultCashId; // the one an expense without a cash account pays from
    QHash<QString, QString> coaCodes;  // a type's linked chart account: its code
};

// At most this many expenses named by the texts' index are read by row id for a search; a text
// more of them hold is tested against every expense of the window.
inline constexpr int kExpenseSearchFewCandidates = 20000;

ExpenseListPage loadExpenseListPage(AppDatabase& db, const ExpenseListFilter& filter, int page);

// The tables whose writes have the tab read again.
QSet<QString> expenseListTables();

// The expense types tab: every type of the tenant (active or not) in table order.
QList<ExpenseType> loadExpenseTypes(AppDatabase& db, const QString& tenantId);
