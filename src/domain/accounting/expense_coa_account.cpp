/*
 * Picks the chart account that an expense is debited to, and moves older expense lines off
 * cost-of-goods-sold accounts by the same choice. The resolver goes from the most specific answer
 * to the most general: the type's link, a matching name, a child of "5600", then "5600" itself. It
 * may write on the way, creating accounts and linking the type to a child, and it queues the new
 * child and the link for sync. The repair collects the affected entries first and opens its
 * transaction only if there are some.
 */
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
    // An unchanged link writes nothing and queues nothing.
    if (type.coaAccountId && *type.coaAccountId == coaAccountId)
        return;
    ExpenseTypesCompanion change;
    change.coaAccountId = std::optional<QString>(coaAccountId);
    db.expenseTypes().update(change, QStringLiteral("\"id\" = ?"), {type.id});
    // The id is set only after the update, so the statement changes the link column alone while
    // the sync payload still names its row.
    change.id = type.id;
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(change), type.id, QStringLiteral("expense_types"), tenantId);
}

// Deleted children leave gaps; counting them would hand out a code that is still in use.
int highestChildSuffix(const std::vector<CoaAccount>& children, const QString& parentCode)
{
    int highest = 0;
    // The dash belongs to the prefix, so with parent "5600" a code like "56001" is not taken for a
    // child.
    const QString prefix = parentCode + QLatin1Char('-');
    for (const CoaAccount& child : children) {
        if (!child.accountCode.startsWith(prefix))
            continue;
        bool ok = false;
        // Only a purely numeric rest counts. From "5600-1", "5600-3" and "5600-1-7" the result is
        // 3, as "1-7" does not parse; without a numbered child it is 0.
        const int suffix = child.accountCode.mid(prefix.size()).toInt(&ok);
        if (ok)
            highest = std::max(highest, suffix);
    }
    return highest;
}

} // namespace

bool isCogsAccount(const std::optional<CoaAccount>& account)
{
    // No account, or a code without a root, gives false.
    return account && rootAccountCode(account->accountCode).value_or(0) == 5000;
}

CoaAccount resolveExpenseCoaAccount(AppDatabase& db, const QString& tenantId, const std::optional<ExpenseType>& expenseType,
                                    bool nestByType)
{
    // A step of a posting: inside one it joins it, as no caller goes on after its failure.
    return db.joinTransaction([&] {
        if (expenseType && expenseType->coaAccountId && !expenseType->coaAccountId->isEmpty()) {
            // A link is followed only while its account exists, belongs to this tenant and is an
            // expense account; a stale one falls through to the name search. A linked
            // cost-of-goods-sold account is still returned, which is why the repair tests its
            // target again.
            if (auto linked = db.coaAccounts().findByKey(*expenseType->coaAccountId);
                linked && linked->tenantId == tenantId && linked->accountType.toLower() == ChartAccountType::expense)
                return *linked;
        }
        const QString needle = expenseType ? expenseType->nameEn.trimmed().toLower() : QString();
        // Every string contains the empty string, so a blank name would match the first expense
        // account in the chart.
        if (!needle.isEmpty()) {
            const auto chart = db.coaAccounts().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
            // A part of the name is enough, ignoring case: type "Rent" matches "Office Rent". The
            // first match in rowid order wins, and the type is not linked to it, so the search
            // runs again next time.
            for (const CoaAccount& account : chart)
                if (account.accountType.toLower() == ChartAccountType::expense && !isCogsAccount(account)
                    && account.nameEn.toLower().contains(needle))
                    return account;
        }
        const CoaAccount parent = getOrCreateCoaAccount(db, QStringLiteral("5600"), QStringLiteral("Other Expenses"),
                                                        LedgerDirection::debit, tenantId, ChartAccountType::expense);
        const QString name = expenseType ? expenseType->nameEn.trimmed() : QString();
        // Past this point the name is not empty, which is possible only with a type, so
        // *expenseType below holds a value.
        if (!nestByType || name.isEmpty())
            return parent;

        // Reusing a child of the same name keeps a second type with that name from getting a
        // duplicate account.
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
        // With "5600-1" and "5600-3" in place the new code is "5600-4"; the first child ever gets
        // "5600-1".
        const QString code
            = parent.accountCode + QLatin1Char('-') + QString::number(highestChildSuffix(children, parent.accountCode) + 1);
        auto row = CoaAccountsCompanion::insert(id, tenantId, code, name, QString(ChartAccountType::expense));
        row.parentId = std::optional<QString>(parent.id);
        row.accountNature = QString(LedgerDirection::debit);
        row.isSystem = false;
        db.coaAccounts().insert(row);
        CoaAccountsCompanion sent = row;
        // The payload leaves the tenant out; queueSyncRecord receives it as an argument of its
        // own.
        sent.tenantId = Value<QString>::absent();
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), id, QStringLiteral("coa_accounts"), tenantId);
        // Queued after the account's own record, so the link follows the row it points to.
        linkExpenseTypeToCoa(db, tenantId, *expenseType, id);
        // Read back so that the caller gets the row as stored, including columns not set above.
        const auto created = db.coaAccounts().findByKey(id);
        if (!created)
            throw DomainInputError(QStringLiteral("expenseChartAccountNotReadBack"));
        return *created;
    });
}

int repairMispostedExpenseJournals(AppDatabase& db)
{
    // Every tenant's chart is small: its cost-of-goods-sold accounts are the lines to look for.
    QStringList cogsIds;
    for (const CoaAccount& account : db.coaAccounts().select(Query{})) {
        if (isCogsAccount(account))
            cogsIds << account.id;
    }
    // Without such accounts nothing can be misposted, and the journal is not read.
    if (cogsIds.isEmpty())
        return 0;

    // The debit lines of expense entries on those accounts, read through the expense entries'
    // own index and each entry's lines: the book's other entries (a sale's, a depot record's)
    // are not read at every opening. Sorted here: an ORDER BY rowid would walk the whole table.
    struct MispostedEntry {
        qint64 order = 0;
        QString id;
        QString tenantId;
        QString referenceId;
        std::vector<QString> lineIds;
    };
    std::vector<MispostedEntry> misposted;
    QHash<QString, size_t> placeOf;
    // SQLite limits the bound values of one statement, so the ids go in slices: 1200 of them make
    // queries of 500, 500 and 200.
    constexpr qsizetype batch = 500;
    for (qsizetype first = 0; first < cogsIds.size(); first += batch) {
        const QStringList ids = cogsIds.mid(first, batch);
        QStringList marks;
        SqlArgs args;
        for (const QString& id : ids) {
            marks.append(QStringLiteral("?"));
            args.push_back(id);
        }
        // Only question marks are put into the text; the ids are bound. In SQLite, CROSS JOIN also
        // fixes the join order, with the entries as the outer loop.
        const SqlResult rows = db.customSelect(
            QStringLiteral("SELECT e.rowid, e.id, e.tenant_id, IFNULL(e.reference_id, ''), l.id FROM journal_entries e "
                           "CROSS JOIN journal_lines l ON l.journal_entry_id = e.id WHERE e.reference_type = 'expense' "
                           "AND l.debit > 0 AND l.coa_account_id IN (%1)")
                .arg(marks.join(QLatin1Char(','))),
            args);
        for (const auto& row : rows.rows) {
            const QString entryId = row[1].toText();
            auto place = placeOf.constFind(entryId);
            // An entry with several matching lines, even from different batches, gets one record.
            // The hash holds positions rather than pointers, because push_back may move the
            // vector's elements.
            if (place == placeOf.constEnd()) {
                place = placeOf.insert(entryId, misposted.size());
                misposted.push_back({row[0].toInt(), entryId, row[2].toText(), row[3].toText(), {}});
            }
            misposted[*place].lineIds.push_back(row[4].toText());
        }
    }
    if (misposted.empty())
        return 0;
    // Entries are resolved in rowid order, so accounts made on the way get their suffixes in that
    // order too.
    std::sort(misposted.begin(), misposted.end(),
              [](const MispostedEntry& a, const MispostedEntry& b) { return a.order < b.order; });

    return db.transaction([&] {
        int changed = 0;
        for (const MispostedEntry& entry : misposted) {
            // If the reference, the expense or its type cannot be found, the type stays empty and
            // the resolver answers with "5600" itself.
            std::optional<ExpenseType> type;
            if (!entry.referenceId.isEmpty())
                if (const auto expense = db.expenses().findByKey(entry.referenceId))
                    type = db.expenseTypes().findByKey(expense->expenseTypeId);
            const CoaAccount target = resolveExpenseCoaAccount(db, entry.tenantId, type);
            // The type is itself linked to a cost-of-goods-sold account, so the entry stays where
            // it is and is not counted.
            if (isCogsAccount(target))
                continue;
            for (const QString& lineId : entry.lineIds) {
                // Only the account changes; the amounts are left alone, so the entry's totals stay
                // the same.
                JournalLinesCompanion change;
                change.coaAccountId = target.id;
                db.journalLines().update(change, QStringLiteral("\"id\" = ?"), {lineId});
            }
            // Called once per entry, after the last of its lines has moved.
            pushJournalEntry(db, entry.id, entry.tenantId);
            ++changed;
        }
        return changed;
    });
}
