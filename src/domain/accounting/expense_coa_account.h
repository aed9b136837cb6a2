#pragma once

#include "database/schema_accounting.h"

#include <QString>

#include <optional>

class AppDatabase;

// The chart account an expense type posts to: the one it is linked to, else an expense account
// named like the type (never a cost-of-goods-sold one), else a child of "5600" Other Expenses
// named after the type, made and linked here. With nestByType false no child is used or made.
CoaAccount resolveExpenseCoaAccount(AppDatabase& db, const QString& tenantId, const std::optional<ExpenseType>& expenseType,
                                    bool nestByType = true);

// "5000" and its children.
bool isCogsAccount(const std::optional<CoaAccount>& account);

// Start-up repair: debit lines of expense entries that sit on a cost-of-goods-sold account move
// to the account their expense type resolves to. One transaction; yields the entries changed.
int repairMispostedExpenseJournals(AppDatabase& db);
