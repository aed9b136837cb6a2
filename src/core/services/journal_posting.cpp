/*
 * Turns journal lines into stored rows and a sync record. A compound entry is checked and totalled
 * first, then its account codes are resolved to ids, and writeJournalEntry inserts the entry with
 * its lines. pushJournalEntry reads those rows back and queues them with accounts named by code in
 * place of local ids. The inserts must therefore come before the push.
 */
#include "core/services/journal_posting.h"

#include "core/services/domain_exceptions.h"
#include "core/sync/sync_queue.h"
#include "core/utils/money.h"

#include <QHash>

#include <stdexcept>

CoaAccount getOrCreateCoaAccount(AppDatabase& db, const QString& code, const QString& name, const QString& nature,
                                 const QString& tenantId, const QString& type)
{
    // Two devices may have made the same code; every look-up settles on the oldest.
    if (auto existing = db.coaAccounts().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" = ?"),
                                                         .args = {tenantId, code},
                                                         .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                                                         .limit = 1}))
        return *existing;
    auto row = CoaAccountsCompanion::insert(AppDatabase::newId(), tenantId, code, name, type);
    row.accountNature = nature;
    row.isSystem = true;
    db.coaAccounts().insert(row);
    // Read back so the caller gets the row as stored, including columns not set above.
    auto created = db.coaAccounts().findByKey(row.id.value());
    if (!created)
        throw std::runtime_error("chart account " + code.toStdString() + " could not be read back");
    return *created;
}

QString writeJournalEntry(AppDatabase& db, const QString& tenantId, const std::optional<QString>& referenceId,
                          const std::optional<QString>& referenceType, const QString& description,
                          const QDateTime& entryDate, const std::vector<DirectJournalLine>& lines)
{
    // Neither the balance nor the amounts are checked in this function, so callers that compose
    // their own lines must pass valid ones.
    const QString entryId = AppDatabase::newId();
    JournalEntriesCompanion entry;
    entry.id = entryId;
    entry.tenantId = tenantId;
    entry.referenceId = referenceId;
    entry.referenceType = referenceType;
    entry.description = std::optional<QString>(description);
    entry.entryDate = entryDate;
    // The entry goes in before its lines, which carry its id.
    db.journalEntries().insert(entry);
    for (const DirectJournalLine& line : lines) {
        JournalLinesCompanion row;
        row.id = AppDatabase::newId();
        row.journalEntryId = entryId;
        row.coaAccountId = line.coaAccountId;
        row.debit = line.debit;
        row.credit = line.credit;
        row.description = std::optional<QString>(line.description);
        db.journalLines().insert(row);
    }
    // Must follow the line inserts: the push reads the rows from the database and queues nothing
    // for an entry that has no lines.
    pushJournalEntry(db, entryId, tenantId);
    return entryId;
}

std::optional<QString> postCompoundJournalEntry(AppDatabase& db, const CompoundJournalEntry& entry)
{
    // Pointers into entry.lines, valid because the caller's entry outlives this call and is not
    // changed here.
    std::vector<const JournalLineRecord*> kept;
    double debits = 0.0;
    double credits = 0.0;
    for (const JournalLineRecord& line : entry.lines) {
        // Tested before the totals, since one NaN or infinity would spoil the sums and the balance
        // check that rests on them.
        if (!isFiniteAmount(line.debit) || !isFiniteAmount(line.credit))
            throw std::invalid_argument("journal line " + line.code.toStdString() + " has an amount that is not a number");
        // A line is dropped only when both sides are exactly zero, which also keeps an account
        // from being made for it. Lines of 100 debit, 100 credit and 0/0 leave two kept and totals
        // of 100 and 100.
        if (line.debit == 0.0 && line.credit == 0.0)
            continue;
        kept.push_back(&line);
        debits += line.debit;
        credits += line.credit;
    }
    // Nothing but zero lines is not an error: the caller gets no id and no row is written.
    if (kept.empty())
        return std::nullopt;
    if (!amountsBalance(debits, credits))
        throw UnbalancedJournalEntryException(debits, credits);

    // Accounts made for unknown codes belong to the same transaction as the entry that needs them.
    return db.transaction([&] {
        std::vector<DirectJournalLine> lines;
        lines.reserve(kept.size());
        for (const JournalLineRecord* line : kept) {
            const CoaAccount account = getOrCreateCoaAccount(db, line->code, line->name, line->nature, entry.tenantId, line->type);
            // The account name given in the record also serves as the line's description.
            lines.push_back({account.id, line->debit, line->credit, line->name});
        }
        return writeJournalEntry(db, entry.tenantId, entry.referenceId, entry.referenceType, entry.description,
                                 entry.entryDate, lines);
    });
}

void pushJournalEntry(AppDatabase& db, const QString& entryId, const QString& tenantId)
{
    const auto entry = db.journalEntries().findByKey(entryId);
    if (!entry)
        return;
    // Ordering by rowid keeps the payload's lines in the order they were inserted.
    const auto lines = db.journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"),
                                                      .args = {entryId},
                                                      .orderBy = QStringLiteral("rowid")});
    if (lines.empty())
        return;

    // Holds the accounts found so far, so one used by several lines is read once.
    QHash<QString, CoaAccount> accounts;
    for (const JournalLine& line : lines) {
        if (accounts.contains(line.coaAccountId))
            continue;
        if (auto account = db.coaAccounts().findByKey(line.coaAccountId))
            accounts.insert(line.coaAccountId, *account);
    }

    OrderedJson lineArray = OrderedJson::array();
    for (const JournalLine& line : lines) {
        // A line whose account row is gone is still sent, with no code, an empty name and the
        // defaults asset and debit, so the payload keeps all the amounts.
        const auto found = accounts.constFind(line.coaAccountId);
        const bool known = found != accounts.constEnd();
        OrderedJson item = OrderedJson::object();
        item.set(QStringLiteral("account_code"), known ? OrderedJson(found->accountCode) : OrderedJson());
        item.set(QStringLiteral("account_name"), known ? found->nameEn : QString());
        item.set(QStringLiteral("account_type"), known ? found->accountType : QStringLiteral("asset"));
        item.set(QStringLiteral("account_nature"), known ? found->accountNature : QStringLiteral("debit"));
        item.set(QStringLiteral("debit"), line.debit);
        item.set(QStringLiteral("credit"), line.credit);
        item.set(QStringLiteral("description"), line.description);
        lineArray.append(std::move(item));
    }

    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("id"), entry->id);
    payload.set(QStringLiteral("reference_id"), entry->referenceId);
    payload.set(QStringLiteral("reference_type"), entry->referenceType);
    payload.set(QStringLiteral("description"), entry->description);
    payload.set(QStringLiteral("entry_date"), payloadDateText(entry->entryDate));
    payload.set(QStringLiteral("lines"), std::move(lineArray));
    queueSyncRecord(db, QStringLiteral("create"), payload, entry->id, QStringLiteral("journal_entries"), tenantId);
}

QString payloadDateText(const QDateTime& moment)
{
    // Five past nine in the morning on 2 March 2024, local time, becomes
    // "2024-03-02T09:05:00.000".
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
