#include "domain/accounting/journal_posting.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_rounding.h"

#include <QHash>
#include <QSet>

#include <algorithm>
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
    auto created = db.coaAccounts().findByKey(row.id.value());
    if (!created)
        throw DomainInputError(QStringLiteral("chartAccountCodeNotReadBack"),
                               {DomainInputError::text(QStringLiteral("code"), code)});
    return *created;
}

namespace {

using KnownAccounts = QHash<QString, CoaAccount>;

// The payload carries each line by account code so that a receiving device posts it against
// its own chart. Accounts missing from known are read here. fresh, when given, is what the
// audit trail is told of an entry made just now under a new id; linesAsWritten says these are
// exactly its lines, none in a currency of its own, so the trail need not read them back.
void queueJournalPayload(AppDatabase& db, const QString& tenantId, const JournalEntry& entry,
                         const std::vector<JournalLine>& lines, KnownAccounts accounts, const QString& operation,
                         AuditKnown* fresh = nullptr, bool linesAsWritten = false)
{
    QSet<QString> missing;
    for (const JournalLine& line : lines) {
        if (accounts.contains(line.coaAccountId) || missing.contains(line.coaAccountId))
            continue;
        if (auto account = db.coaAccounts().findByKey(line.coaAccountId))
            accounts.insert(line.coaAccountId, *account);
        else
            missing.insert(line.coaAccountId);
    }
    const OrderedJson payload = syncPayload(entry, lines, accounts);
    const QString table = QStringLiteral("journal_entries");
    if (!fresh) {
        queueSyncRecord(db, operation, payload, entry.id, table, tenantId);
        return;
    }
    if (linesAsWritten && missing.isEmpty()) {
        fresh->journalLines.emplace();
        fresh->journalLines->reserve(lines.size());
        for (const JournalLine& line : lines) {
            const CoaAccount& account = accounts[line.coaAccountId];
            fresh->journalLines->push_back({account.accountCode, account.nameEn, line.debit, line.credit, std::nullopt});
        }
    }
    queueSyncRecord(db, operation, payload, entry.id, table, tenantId, *fresh);
}

JournalWriteProbe& journalWriteProbe()
{
    static JournalWriteProbe probe;
    return probe;
}

void requireBalanced(const JournalEntryWrite& entry)
{
    double debits = 0.0;
    double credits = 0.0;
    for (const JournalLineWrite& line : entry.lines) {
        if (!isFiniteAmount(line.debit) || !isFiniteAmount(line.credit)
            || (line.originalAmount && !isFiniteAmount(*line.originalAmount)) || (line.rate && !isFiniteAmount(*line.rate)))
            throw std::invalid_argument("journal line " + line.coaAccountId.toStdString()
                                        + " has an amount that is not a number");
        debits += line.debit;
        credits += line.credit;
    }
    if (!amountsBalance(debits, credits))
        throw UnbalancedJournalEntryException(debits, credits);
}

template <typename T>
SqlValue valueOrNull(const std::optional<T>& value)
{
    return value ? SqlValue(*value) : SqlValue();
}

// The lines in as few statements as their count allows (a statement a line made a long entry
// cost a round through the engine each), in their order, so their row ids keep it.
void insertJournalLines(AppDatabase& db, const QString& entryId, const std::vector<JournalLineWrite>& lines)
{
    constexpr size_t kColumns = 9;
    // Powers of two up to 64 rows: few statement texts, far under the engine's bound-value limit.
    constexpr size_t kMostRows = 64;
    static const QString head = QStringLiteral(
        "INSERT INTO \"journal_lines\" (\"id\", \"journal_entry_id\", \"coa_account_id\", \"debit\", \"credit\", "
        "\"description\", \"currency_id\", \"exchange_rate_at_entry\", \"original_amount\") VALUES ");
    static const QString marks = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QSet<QString> touched{QStringLiteral("journal_lines")};
    size_t at = 0;
    while (at < lines.size()) {
        size_t count = 1;
        while (count * 2 <= std::min(lines.size() - at, kMostRows))
            count *= 2;
        QString sql = head;
        SqlArgs args;
        args.reserve(count * kColumns);
        for (size_t k = 0; k < count; ++k) {
            const JournalLineWrite& line = lines[at + k];
            if (k)
                sql += QStringLiteral(", ");
            sql += marks;
            args.push_back(AppDatabase::newId());
            args.push_back(entryId);
            args.push_back(line.coaAccountId);
            args.push_back(line.debit);
            args.push_back(line.credit);
            args.push_back(valueOrNull(line.description));
            args.push_back(valueOrNull(line.currencyId));
            args.push_back(valueOrNull(line.rate));
            args.push_back(valueOrNull(line.originalAmount));
        }
        db.customStatement(sql, args, touched);
        at += count;
    }
}

// Writes the entry and its lines, then queues the payload from what was written: reading it
// back would cost a look-up per line for nothing.
QString writeAndQueue(AppDatabase& db, JournalEntryWrite write, KnownAccounts accounts)
{
    if (const JournalWriteProbe& probe = journalWriteProbe())
        probe(write);
    requireBalanced(write);
    roundJournalLinesToCents(write.lines);

    const bool idMadeHere = !write.entryId || write.freshId;
    const QString entryId = write.entryId.value_or(AppDatabase::newId());
    JournalEntriesCompanion entry;
    entry.tenantId = write.tenantId;
    entry.referenceId = write.referenceId;
    entry.referenceType = write.referenceType;
    entry.description = write.description;
    entry.entryDate = write.entryDate;
    if (write.edited) {
        entry.updatedAt = std::optional<QDateTime>(QDateTime::currentDateTime());
        entry.updatedBy = write.userId;
    } else if (write.userId) {
        entry.createdBy = write.userId;
    }
    const std::optional<JournalEntry> kept = idMadeHere ? std::nullopt : db.journalEntries().findByKey(entryId);
    const bool existed = kept.has_value();
    if (existed) {
        // Only what changed is written back: each column an update names wakes the kept tables'
        // triggers, which forget and derive the whole entry again (a re-post's lines are replaced
        // on their own and carry their rows with them).
        JournalEntriesCompanion change = entry;
        if (kept->tenantId == write.tenantId)
            change.tenantId = Value<QString>::absent();
        if (kept->referenceId == write.referenceId)
            change.referenceId = Value<std::optional<QString>>::absent();
        if (kept->referenceType == write.referenceType)
            change.referenceType = Value<std::optional<QString>>::absent();
        if (kept->description == write.description)
            change.description = Value<std::optional<QString>>::absent();
        if (kept->entryDate.toSecsSinceEpoch() == write.entryDate.toSecsSinceEpoch())
            change.entryDate = Value<QDateTime>::absent();
        if (!change.toColumns().empty())
            db.journalEntries().update(change, QStringLiteral("\"id\" = ?"), {entryId});
    }
    std::vector<JournalLine> queued;
    queued.reserve(write.lines.size());
    insertJournalLines(db, entryId, write.lines);
    for (const JournalLineWrite& line : write.lines) {
        JournalLine sent;
        sent.coaAccountId = line.coaAccountId;
        sent.debit = line.debit;
        sent.credit = line.credit;
        sent.description = line.description;
        queued.push_back(std::move(sent));
    }
    // A new entry follows its lines: the kept tables then take the whole entry in one pass
    // instead of moving its rows once per line.
    // An entry under a new id answers its stored row, defaults filled, for the audit trail.
    SqlResult stored;
    if (!existed) {
        entry.id = entryId;
        if (idMadeHere)
            stored = db.journalEntries().insertReturningRow(entry);
        else
            db.journalEntries().insert(entry);
    }
    if (!queued.empty()) {
        JournalEntry sent;
        sent.id = entryId;
        sent.referenceId = write.referenceId;
        sent.referenceType = write.referenceType;
        sent.description = write.description;
        // The payload shows the date as stored: whole seconds.
        sent.entryDate = QDateTime::fromSecsSinceEpoch(write.entryDate.toSecsSinceEpoch());
        // An edit goes out as an update, so the audit trail shows what changed rather than a second entry.
        const bool inOwnCurrency = std::any_of(write.lines.begin(), write.lines.end(),
                                               [](const JournalLineWrite& line) { return line.currencyId.has_value(); });
        AuditKnown fresh{.newRecord = true, .storedRow = &stored};
        queueJournalPayload(db, write.tenantId, sent, queued, std::move(accounts),
                            existed ? QStringLiteral("update") : QStringLiteral("create"), idMadeHere ? &fresh : nullptr,
                            !inOwnCurrency);
    }
    return entryId;
}

} // namespace

QString writeJournalEntry(AppDatabase& db, const QString& tenantId, const std::optional<QString>& referenceId,
                          const std::optional<QString>& referenceType, const QString& description, const QDateTime& entryDate,
                          const std::vector<DirectJournalLine>& lines)
{
    return writeJournalEntry(db, tenantId, referenceId, referenceType, description, entryDate, lines, {});
}

QString writeJournalEntry(AppDatabase& db, const QString& tenantId, const std::optional<QString>& referenceId,
                          const std::optional<QString>& referenceType, const QString& description, const QDateTime& entryDate,
                          const std::vector<DirectJournalLine>& lines, const QHash<QString, CoaAccount>& known)
{
    JournalEntryWrite write{.tenantId = tenantId,
                            .referenceId = referenceId,
                            .referenceType = referenceType,
                            .description = std::optional<QString>(description),
                            .entryDate = entryDate};
    write.lines.reserve(lines.size());
    for (const DirectJournalLine& line : lines)
        write.lines.push_back({line.coaAccountId, line.debit, line.credit, std::optional<QString>(line.description)});
    return writeAndQueue(db, std::move(write), known);
}

QString writeJournal(AppDatabase& db, JournalEntryWrite entry)
{
    return writeAndQueue(db, std::move(entry), {});
}

namespace {
void removeStoredEntry(AppDatabase& db, const QString& tenantId, const QString& entryId)
{
    db.journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {entryId});
    db.journalEntries().deleteByKey(entryId);
    queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(entryId), entryId, QStringLiteral("journal_entries"), tenantId);
}
} // namespace

int removeJournalEntriesOf(AppDatabase& db, const QString& tenantId, const QString& referenceType, const QString& referenceId)
{
    const auto entries = db.journalEntries().select(
        Query{.where = QStringLiteral("\"reference_id\" = ? AND \"reference_type\" = ? AND \"tenant_id\" = ?"),
              .args = {referenceId, referenceType, tenantId},
              .orderBy = QStringLiteral("rowid")});
    for (const JournalEntry& entry : entries)
        removeStoredEntry(db, tenantId, entry.id);
    return static_cast<int>(entries.size());
}

bool removeJournalEntry(AppDatabase& db, const QString& tenantId, const QString& entryId)
{
    if (!db.journalEntries().findByKey(entryId))
        return false;
    removeStoredEntry(db, tenantId, entryId);
    return true;
}

void setJournalWriteProbe(JournalWriteProbe probe)
{
    journalWriteProbe() = std::move(probe);
}

std::optional<QString> postCompoundJournalEntry(AppDatabase& db, const CompoundJournalEntry& entry)
{
    std::vector<const JournalLineRecord*> kept;
    double debits = 0.0;
    double credits = 0.0;
    for (const JournalLineRecord& line : entry.lines) {
        if (!isFiniteAmount(line.debit) || !isFiniteAmount(line.credit))
            throw std::invalid_argument("journal line " + line.code.toStdString() + " has an amount that is not a number");
        if (line.debit == 0.0 && line.credit == 0.0)
            continue;
        kept.push_back(&line);
        debits += line.debit;
        credits += line.credit;
    }
    if (kept.empty())
        return std::nullopt;
    if (!amountsBalance(debits, credits))
        throw UnbalancedJournalEntryException(debits, credits);
    // Lines are stored in cents: a line of dust is dropped like a line of nothing, once the
    // whole entry has been checked, and an entry of dust alone is no entry.
    std::erase_if(
        kept, [](const JournalLineRecord* line) { return roundMoney(line->debit) == 0.0 && roundMoney(line->credit) == 0.0; });
    if (kept.empty())
        return std::nullopt;

    return db.joinTransaction([&] {
        // Every code of the entry is looked up in one read, the oldest account of a code first
        // (two devices may have made the same code); only a code the chart lacks is made. The
        // rows found also fill the payload.
        QHash<QString, QString> idByCode;
        KnownAccounts accounts;
        QStringList codes;
        for (const JournalLineRecord* line : kept) {
            if (!codes.contains(line->code))
                codes << line->code;
        }
        SqlArgs args{entry.tenantId};
        QString marks;
        for (const QString& code : codes) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            args.push_back(code);
        }
        for (const CoaAccount& account : db.coaAccounts().select(
                 Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" IN (") + marks + QStringLiteral(")"),
       .args = args,
       .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC")})) {
            if (!idByCode.contains(account.accountCode)) {
                idByCode.insert(account.accountCode, account.id);
                accounts.insert(account.id, account);
            }
        }
        JournalEntryWrite write{.tenantId = entry.tenantId,
                                .referenceId = entry.referenceId,
                                .referenceType = entry.referenceType,
                                .description = std::optional<QString>(entry.description),
                                .entryDate = entry.entryDate};
        write.lines.reserve(kept.size());
        for (const JournalLineRecord* line : kept) {
            auto found = idByCode.constFind(line->code);
            if (found == idByCode.constEnd()) {
                const CoaAccount account
                    = getOrCreateCoaAccount(db, line->code, line->name, line->nature, entry.tenantId, line->type);
                accounts.insert(account.id, account);
                found = idByCode.insert(line->code, account.id);
            }
            write.lines.push_back({*found, line->debit, line->credit, std::optional<QString>(line->name)});
        }
        return writeAndQueue(db, std::move(write), std::move(accounts));
    });
}

void pushJournalEntry(AppDatabase& db, const QString& entryId, const QString& tenantId, const QString& operation)
{
    const auto entry = db.journalEntries().findByKey(entryId);
    if (!entry)
        return;
    const auto lines = db.journalLines().select(
        Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {entryId}, .orderBy = QStringLiteral("rowid")});
    if (lines.empty())
        return;
    queueJournalPayload(db, tenantId, *entry, lines, {}, operation);
}

void setJournalEntryVerified(AppDatabase& db, const QString& tenantId, const QString& entryId, bool verified,
                             const std::optional<QString>& userId, const QDateTime& now)
{
    db.transaction([&] {
        JournalEntriesCompanion change;
        change.isVerified = verified;
        change.verifiedAt = verified ? std::optional<QDateTime>(now) : std::nullopt;
        change.verifiedBy = verified ? userId : std::nullopt;
        db.journalEntries().update(change, QStringLiteral("\"id\" = ?"), {entryId});
        // Verifying stays on this computer: audited, never sent.
        JournalEntriesCompanion audited;
        audited.id = entryId;
        audited.isVerified = verified;
        recordAuditOnly(db, QStringLiteral("update"), syncVerifiedPayload(audited), entryId, QStringLiteral("journal_entries"),
                        tenantId);
    });
}

QString payloadDateText(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
