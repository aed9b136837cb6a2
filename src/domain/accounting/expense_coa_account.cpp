#include "domain/accounting/expense_coa_account.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/journal_posting.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace {

void linkExpenseTypeToCoa(AppDatabase& db, const QString& tenantId, const ExpenseType& type, const QString& coaAccountId)
{
    if (type.coaAccountId && *type.coaAccountId == coaAccountId)
        return;
    ExpenseTypesCompanion change;
    change.coaAccountId = std::optional<QString>(coaAccountId);
    db.expenseTypes().update(change, QStringLiteral("\"id\" = ?"), {type.id});
    change.id = type.id;
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(change), type.id, QStringLiteral("expense_types"), tenantId);
}

// Deleted children leave gaps; counting them would hand out a code that is still in use.
int highestChildSuffix(const std::vector<CoaAccount>& children, const QString& parentCode)
{
    int highest = 0;
    const QString prefix = parentCode + QLatin1Char('-');
    for (const CoaAccount& child : children) {
        if (!child.accountCode.startsWith(prefix))
            continue;
        bool ok = false;
        const int suffix = child.accountCode.mid(prefix.size()).toInt(&ok);
        if (ok)
            highest = std::max(highest, suffix);
    }
    return highest;
}

} // namespace

bool isCogsAccount(const std::optional<CoaAccount>& account)
{
    return account && rootAccountCode(account->accountCode).value_or(0) == 5000;
}

CoaAccount resolveExpenseCoaAccount(AppDatabase& db, const QString& tenantId, const std::optional<ExpenseType>& expenseType,
                                    bool nestByType)
{
    return db.transaction([&] {
        if (expenseType && expenseType->coaAccountId && !expenseType->coaAccountId->isEmpty()) {
            if (auto linked = db.coaAccounts().findByKey(*expenseType->coaAccountId);
                linked && linked->tenantId == tenantId && linked->accountType.toLower() == ChartAccountType::expense)
                return *linked;
        }
        const QString needle = expenseType ? expenseType->nameEn.trimmed().toLower() : QString();
        if (!needle.isEmpty()) {
            const auto chart = db.coaAccounts().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
            for (const CoaAccount& account : chart)
                if (account.accountType.toLower() == ChartAccountType::expense && !isCogsAccount(account)
                    && account.nameEn.toLower().contains(needle))
                    return account;
        }
        const CoaAccount parent = getOrCreateCoaAccount(db, QStringLiteral("5600"), QStringLiteral("Other Expenses"),
                                                        LedgerDirection::debit, tenantId, ChartAccountType::expense);
        const QString name = expenseType ? expenseType->nameEn.trimmed() : QString();
        if (!nestByType || name.isEmpty())
            return parent;

        if (auto child = db.coaAccounts().selectOne(
                Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"parent_id\" = ? AND \"name_en\" = ?"),
                      .args = {tenantId, parent.id, name},
                      .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                      .limit = 1})) {
            linkExpenseTypeToCoa(db, tenantId, *expenseType, child->id);
            return *child;
        }
        // The suffix follows the highest code under the parent, whoever made it.
        const auto children
            = db.coaAccounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" LIKE ?"),
                                            .args = {tenantId, parent.accountCode + QStringLiteral("-%")}});
        const QString id = AppDatabase::newId();
        const QString code
            = parent.accountCode + QLatin1Char('-') + QString::number(highestChildSuffix(children, parent.accountCode) + 1);
        auto row = CoaAccountsCompanion::insert(id, tenantId, code, name, QString(ChartAccountType::expense));
        row.parentId = std::optional<QString>(parent.id);
        row.accountNature = QString(LedgerDirection::debit);
        row.isSystem = false;
        db.coaAccounts().insert(row);
        CoaAccountsCompanion sent = row;
        sent.tenantId = Value<QString>::absent();
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), id, QStringLiteral("coa_accounts"), tenantId);
        linkExpenseTypeToCoa(db, tenantId, *expenseType, id);
        const auto created = db.coaAccounts().findByKey(id);
        if (!created)
            throw DomainInputError(QStringLiteral("expenseChartAccountNotReadBack"));
        return *created;
    });
}

int repairMispostedExpenseJournals(AppDatabase& db)
{
    const auto entries = db.journalEntries().select(
        Query{.where = QStringLiteral("\"reference_type\" = 'expense'"), .orderBy = QStringLiteral("rowid")});
    if (entries.empty())
        return 0;
    QHash<QString, CoaAccount> accounts;
    for (const CoaAccount& account : db.coaAccounts().select(Query{}))
        accounts.insert(account.id, account);
    QHash<QString, Expense> expenses;
    for (const Expense& expense : db.expenses().select(Query{}))
        expenses.insert(expense.id, expense);
    QHash<QString, ExpenseType> types;
    for (const ExpenseType& type : db.expenseTypes().select(Query{}))
        types.insert(type.id, type);

    // No query names more than 500 entry ids.
    QHash<QString, std::vector<JournalLine>> linesByEntry;
    constexpr size_t batch = 500;
    for (size_t first = 0; first < entries.size(); first += batch) {
        const size_t last = std::min(entries.size(), first + batch);
        QStringList marks;
        SqlArgs args;
        for (size_t i = first; i < last; ++i) {
            marks.append(QStringLiteral("?"));
            args.push_back(entries[i].id);
        }
        for (const JournalLine& line : db.journalLines().select(
                 Query{.where = QStringLiteral("\"journal_entry_id\" IN (%1)").arg(marks.join(QLatin1Char(','))),
       .args = args,
       .orderBy = QStringLiteral("rowid")}))
            linesByEntry[line.journalEntryId].push_back(line);
    }

    return db.transaction([&] {
        int changed = 0;
        for (const JournalEntry& entry : entries) {
            std::vector<QString> misposted;
            for (const JournalLine& line : linesByEntry.value(entry.id)) {
                const auto found = accounts.constFind(line.coaAccountId);
                if (line.debit > 0.0 && found != accounts.constEnd() && isCogsAccount(*found))
                    misposted.push_back(line.id);
            }
            if (misposted.empty())
                continue;
            std::optional<ExpenseType> type;
            if (entry.referenceId)
                if (auto expense = expenses.constFind(*entry.referenceId); expense != expenses.constEnd())
                    if (auto t = types.constFind(expense->expenseTypeId); t != types.constEnd())
                        type = *t;
            const CoaAccount target = resolveExpenseCoaAccount(db, entry.tenantId, type);
            if (isCogsAccount(target))
                continue;
            accounts.insert(target.id, target);
            for (const QString& lineId : misposted) {
                JournalLinesCompanion change;
                change.coaAccountId = target.id;
                db.journalLines().update(change, QStringLiteral("\"id\" = ?"), {lineId});
            }
            pushJournalEntry(db, entry.id, entry.tenantId);
            ++changed;
        }
        return changed;
    });
}
