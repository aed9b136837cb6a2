#pragma once

#include "database/schema_accounting.h"

#include <QString>

#include <stdexcept>

class AppDatabase;

// A refusal of the expense type service; its text is a translation key ("nameRequired",
// "expenseTypeNotFound").
class ExpenseTypeError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
    QString key() const { return QString::fromLatin1(what()); }
};

// The signed-in tenant's expense types. Each action is one transaction with its outbox row, so
// a failure leaves neither the row nor its queued change. The chart account is never touched
// here: posting links one on the type's first expense.
class ExpenseTypeService {
public:
    ExpenseTypeService(AppDatabase& db, QString tenantId);

    // The name trimmed (blank: "nameRequired"), the description trimmed (none when blank);
    // active. Two types may carry the same name. Answers the new id.
    QString createType(const QString& name, const QString& description);
    // Sets the English name and the description only.
    void renameType(const QString& id, const QString& name, const QString& description);
    void setActive(const QString& id, bool active);
    // Expenses of the type keep pointing at it, and its chart account stays.
    void deleteType(const QString& id);

private:
    ExpenseType requireType(const QString& id) const;

    AppDatabase& m_db;
    QString m_tenantId;
};
