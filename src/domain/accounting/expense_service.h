#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

struct ExpenseRequest {
    QString expenseTypeId;
    double amount = 0.0;               // in the chosen currency
    std::optional<QString> currencyId; // none: the base currency
    QString paymentMethod;             // "cash" or "bank"
    std::optional<QString> bankAccountId;
    std::optional<QString> cashAccountId; // none: the system cash account
    QDateTime expenseDate;
    std::optional<QString> notes;
    std::optional<QString> referenceNo;
    std::optional<QString> employeeName;
};

// Money paid out of a cash or bank account for an expense type. Recording writes the expense,
// the paying account's ledger row and balance, a bank ledger row for a bank payment and a
// journal entry from the type's chart account against the payer's. Each call is one
// transaction, the expense row queued with it.
class ExpenseService {
public:
    ExpenseService(AppDatabase& db, QString tenantId);

    QString recordExpense(const ExpenseRequest& request, const std::optional<QString>& reuseId = std::nullopt);
    // Deletes and records again under the same id; its postings are new.
    void updateExpense(const QString& expenseId, const ExpenseRequest& request);
    // Undoes everything the expense posted. An unknown id does nothing.
    void deleteExpense(const QString& expenseId);

private:
    QString record(const ExpenseRequest& request, const std::optional<QString>& reuseId, const QString& operation);
    void remove(const Expense& expense, bool queueExpenseDelete);
    QString createJournalEntry(const QString& payingAccountId, const ExpenseRequest& request, const QString& expenseId,
                               const ExpenseType& type, double baseAmount, bool isBank);

    AppDatabase& m_db;
    QString m_tenantId;
};
