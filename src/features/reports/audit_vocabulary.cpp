/*
 * Turns stored audit entries into the text and filter options the reports show, and loads the
 * entries with the journal data behind them. _loadAuditLogs reads one tenant's newest entries, and
 * _loadJournalLookup then takes those entries and gathers their journal entries, lines and
 * accounts in batches, so that detailsFor answers from memory without a query per row. Labels go
 * through _trOr, which falls back to a readable form of the stored name. Old and new values pass
 * through auditShownValue, which masks secrets for everyone and cost figures for viewers without
 * cost access.
 */
#include "features/reports/audit_vocabulary.h"

#include "base/text_fold.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/journal_entry_details.h"
#include "domain/reports/report_format.h"

#include <algorithm>

namespace {

// The mask has a fixed length, so it doesn't reveal how long the hidden value is.
const QString kAuditMask = QStringLiteral("\u2022\u2022\u2022\u2022");
const QString kAuditDash = QStringLiteral("—");
// Bound values per query. The tenant id comes on top of this in the journal entry queries, so the
// engine's limit on bound values must stay above 401.
constexpr int kAuditLookupChunk = 400;

// The field name alone decides for the set below. A settings row needs the entry as well, because
// its field is called setting_value whatever the setting is, and only the record label tells which
// one was changed.
bool isAuditSecret(const AuditLog& entry, const QString& field)
{
    static const QSet<QString> secrets{QStringLiteral("password_hash"), QStringLiteral("pin_hash"), QStringLiteral("device_api_key"),
                                       QStringLiteral("token"), QStringLiteral("lan_password")};
    if (secrets.contains(field))
        return true;
    // The local-network password is a setting row whose value is the secret.
    return entry.entityTable == u"pos_settings" && field == u"setting_value" && entry.recordLabel == QStringLiteral("lan_password");
}

// Runs body over the ids in chunks the engine takes as bound values.
void forAuditChunks(const QStringList& ids, const std::function<void(const QString& marks, const SqlArgs& args)>& body)
{
    for (qsizetype start = 0; start < ids.size(); start += kAuditLookupChunk) {
        const QStringList chunk = ids.mid(start, kAuditLookupChunk);
        QStringList marks;
        SqlArgs args;
        for (const QString& id : chunk) {
            marks << QStringLiteral("?");
            args.push_back(id);
        }
        body(marks.join(u','), args);
    }
}

} // namespace

// A translation that comes back empty or equal to its key counts as missing and gives the
// fallback. Without a translate function the text is the key itself, which leads to the fallback
// too.
QString _trOr(const TranslateFunction& tr, const QString& key, const QString& fallback)
{
    const QString text = tr ? tr(key) : key;
    return text.isEmpty() || text == key ? fallback : text;
}

QString _cap(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// Empty parts are skipped, so doubled or leading underscores leave no extra spaces:
// "sales_invoices" and "_sales__invoices" both give "Sales Invoices".
QString _humanize(const QString& key)
{
    QStringList parts;
    for (const QString& part : key.split(u'_', Qt::SkipEmptyParts))
        parts << _cap(part);
    return parts.join(u' ');
}

QString auditModuleLabel(const TranslateFunction& tr, const QString& module)
{
    return _trOr(tr, QStringLiteral("auditModule") + _cap(module), _humanize(module));
}

QString auditActionLabel(const TranslateFunction& tr, const QString& action)
{
    return _trOr(tr, QStringLiteral("auditAction") + _cap(action), _humanize(action));
}

QString auditRecordTypeLabel(const TranslateFunction& tr, const QString& table)
{
    return _trOr(tr, QStringLiteral("auditRecord_") + table, _humanize(table));
}

// Builds a camel-case translation key from the column name: "purchase_price" looks up
// "purchasePrice" and falls back to "Purchase Price". A name with no parts, such as an empty one,
// is returned as it is, which also keeps parts.first() valid.
QString auditFieldLabel(const TranslateFunction& tr, const QString& field)
{
    const QStringList parts = field.split(u'_', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return field;
    QString key = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i)
        key += _cap(parts[i]);
    return _trOr(tr, key, _humanize(field));
}

// Only the start of the trimmed, lower-case text counts, so a version after the name does no harm:
// " Android 14" is mobile. A missing system name is not.
bool auditMobileOs(const std::optional<QString>& os)
{
    const QString text = os.value_or(QString()).trimmed().toLower();
    return text.startsWith(u"android") || text.startsWith(u"ios");
}

// A blank or missing system gives the dash, since auditMobileOs alone would report it as a
// computer. Any other text that isn't recognised as mobile counts as a computer. tr is called
// directly here, without the fallback of _trOr.
QString auditDeviceType(const TranslateFunction& tr, const std::optional<QString>& os)
{
    if (os.value_or(QString()).trimmed().isEmpty())
        return kAuditDash;
    return tr(auditMobileOs(os) ? QStringLiteral("auditDeviceMobile") : QStringLiteral("auditDeviceComputer"));
}

QString signInLengthText(const QDateTime& loginAt, const std::optional<QDateTime>& logoutAt)
{
    // Without a recorded sign-out there is no length to work out.
    if (!logoutAt)
        return kAuditDash;
    const qint64 seconds = loginAt.secsTo(*logoutAt);
    const qint64 hours = seconds / 3600;
    // Whole minutes left after the full hours, with seconds dropped: 7,530 seconds are 2 hours and
    // 125 - 120 = 5 minutes, shown as "2h 5m". 2,700 seconds show as "45m".
    const qint64 minutes = seconds / 60 - 60 * hours;
    if (hours < 1)
        return QString::number(minutes) + u'm';
    return QString::number(hours) + QStringLiteral("h ") + QString::number(minutes) + u'm';
}

// Matches anywhere in the name, so a new column whose name contains one of these parts is masked
// without a change here. One named otherwise has to be added.
bool auditCostField(const QString& field)
{
    return field.contains(u"cost") || field.contains(u"purchase_price") || field.contains(u"buy_price");
}

std::optional<QString> auditShownValue(const AuditLog& entry, const QString& field, const std::optional<QString>& value,
                                       bool seesCost)
{
    // Secrets are masked even when seesCost is true. A missing value stays missing instead of
    // becoming the mask, so callers can still show that nothing was recorded.
    if (value && (isAuditSecret(entry, field) || (!seesCost && auditCostField(field))))
        return kAuditMask;
    return value;
}

// Decodes the stored changes and masks both sides of each. Code that displays changes should take
// them from here, because the decoded values are still unmasked.
std::vector<AuditChange> auditShownChanges(const AuditLog& entry, bool seesCost)
{
    std::vector<AuditChange> changes = AuditChange::decode(entry.changes);
    for (AuditChange& change : changes) {
        change.oldValue = auditShownValue(entry, change.field, change.oldValue, seesCost);
        change.newValue = auditShownValue(entry, change.field, change.newValue, seesCost);
    }
    return changes;
}

// Creating, restoring and deleting have fixed sentences; every other action is described by its
// changed fields.
QString _auditDescription(const TranslateFunction& tr, const AuditLog& entry, bool seesCost)
{
    if (entry.action == u"create")
        return tr(QStringLiteral("auditDescCreated"));
    if (entry.action == u"restore")
        return tr(QStringLiteral("auditDescRestored"));
    if (entry.action == u"delete")
        return tr(QStringLiteral("auditDescDeleted"));
    const std::vector<AuditChange> changes = auditShownChanges(entry, seesCost);
    if (changes.empty())
        return tr(QStringLiteral("earlierValuesNotRecorded"));
    QStringList parts;
    // At most three changes are spelled out, with a dash for a missing side. Five changes give
    // three parts followed by "; +2".
    for (std::size_t i = 0; i < changes.size() && i < 3; ++i)
        parts << auditFieldLabel(tr, changes[i].field) + QStringLiteral(": ") + changes[i].oldValue.value_or(kAuditDash)
                     + QStringLiteral(" → ") + changes[i].newValue.value_or(kAuditDash);
    QString text = parts.join(QStringLiteral("; "));
    if (changes.size() > 3)
        text += QStringLiteral("; +") + QString::number(changes.size() - 3);
    return text;
}

QString auditRecordText(const AuditLog& entry)
{
    // Without a usable label, the first eight characters of the record id in upper case stand in
    // for it.
    if (entry.recordLabel && !entry.recordLabel->isEmpty())
        return *entry.recordLabel;
    return entry.recordId.left(8).toUpper();
}

QString auditMomentText(const QDateTime& moment)
{
    // Converted once, before formatting, so that the date and the time come from the same local
    // moment and agree around midnight.
    const QDateTime local = moment.toLocalTime();
    return fmtDate(local) + u' ' + local.toString(QStringLiteral("HH:mm"));
}

// Options are ordered by stored value, not by the label shown. Empty values are dropped and
// repeats merged; without a label function the value serves as its own label.
QList<ReportFilterOption> _options(const QStringList& values, const std::function<QString(const QString&)>& label)
{
    QStringList kept;
    for (const QString& value : values)
        if (!value.isEmpty())
            kept << value;
    kept.sort();
    kept.removeDuplicates();
    QList<ReportFilterOption> options;
    for (const QString& value : std::as_const(kept))
        options.append({label ? label(value) : value, value});
    return options;
}

bool auditTextMatches(const std::optional<QString>& value, const QString& filter)
{
    // An empty filter accepts every row, including those with no value. With a filter, a missing
    // value is compared as empty text, and both sides are folded the same way.
    if (filter.isEmpty())
        return true;
    return foldForSearch(value.value_or(QString())).contains(foldForSearch(filter));
}

AuditLoad _loadAuditLogs(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                         const std::optional<QDateTime>& to, const std::optional<QSet<QString>>& actions)
{
    QString where = QStringLiteral("\"tenant_id\" = ?");
    SqlArgs args{tenantId};
    if (from) {
        where += QStringLiteral(" AND \"occurred_at\" >= ?");
        args.push_back(from->toSecsSinceEpoch());
    }
    if (to) {
        where += QStringLiteral(" AND \"occurred_at\" <= ?");
        // Times are compared in whole seconds, so the bound is 23:59:59 local time on the last day
        // and entries made during that second are included.
        args.push_back(QDateTime(endOfDay(*to).date(), QTime(23, 59, 59)).toSecsSinceEpoch());
    }
    // No set means no restriction by action, while an empty set becomes IN (NULL), which matches
    // no row. Sorting gives the same arguments for the same set, as the order of a QSet isn't
    // fixed.
    if (actions) {
        QStringList marks;
        QStringList sorted(actions->cbegin(), actions->cend());
        sorted.sort();
        for (const QString& action : std::as_const(sorted)) {
            marks << QStringLiteral("?");
            args.push_back(action);
        }
        where += QStringLiteral(" AND \"action\" IN (%1)").arg(marks.isEmpty() ? QStringLiteral("NULL") : marks.join(u','));
    }
    AuditLoad load;
    // rowid settles the order of entries from the same second, so the cut at the limit always
    // keeps the later inserted ones.
    load.entries = db.auditLogs().select(Query{.where = where, .args = args, .orderBy = QStringLiteral("\"occurred_at\" DESC, rowid DESC"),
                                               .limit = kAuditLoadLimit});
    // Exactly kAuditLoadLimit rows also count as capped, because the query can't tell whether more
    // would have followed.
    load.capped = load.entries.size() >= std::size_t(kAuditLoadLimit);
    return load;
}

// Both the loading of the lookup and detailsFor rely on this set: entries of these tables are
// matched through a journal entry's reference id, not its own id.
const QSet<QString>& auditJournalDocumentTables()
{
    static const QSet<QString> tables{QStringLiteral("sales_invoices"),   QStringLiteral("purchase_invoices"),
                                      QStringLiteral("sales_returns"),    QStringLiteral("purchase_returns"),
                                      QStringLiteral("expenses"),         QStringLiteral("stock_adjustments"),
                                      QStringLiteral("transits"),         QStringLiteral("production_entries"),
                                      QStringLiteral("auto_production_entries")};
    return tables;
}

std::optional<QString> _JournalLookup::detailsFor(const TranslateFunction& tr, const AuditLog& entry) const
{
    // Points into the lookup's own maps and is used only within this call. It stays null for other
    // tables and for records whose journal entry wasn't loaded.
    const JournalEntry* journal = nullptr;
    if (entry.entityTable == u"journal_entries") {
        const auto found = byId.constFind(entry.recordId);
        journal = found == byId.cend() ? nullptr : &*found;
    } else if (auditJournalDocumentTables().contains(entry.entityTable)) {
        const auto found = byReference.constFind(entry.recordId);
        journal = found == byReference.cend() ? nullptr : &*found;
    }
    if (!journal)
        return std::nullopt;
    // An empty list that outlives the call, so a journal entry without lines still gets its
    // details.
    static const std::vector<JournalLine> none;
    const auto lines = linesByEntry.constFind(journal->id);
    return journalEntryDetails(tr, *journal, lines == linesByEntry.cend() ? none : *lines, chartAccounts, partyAccountsByChart);
}

_JournalLookup _loadJournalLookup(AppDatabase& db, const QString& tenantId, const std::vector<AuditLog>& entries)
{
    QStringList journalIds;
    QStringList documentIds;
    QSet<QString> seen;
    for (const AuditLog& entry : entries) {
        const bool journal = entry.entityTable == u"journal_entries";
        if (!journal && !auditJournalDocumentTables().contains(entry.entityTable))
            continue;
        // The key joins table and id, so several audit entries for one record add its id just
        // once. The line break keeps the two parts apart.
        if (seen.contains(entry.entityTable + u'\n' + entry.recordId))
            continue;
        seen.insert(entry.entityTable + u'\n' + entry.recordId);
        (journal ? journalIds : documentIds) << entry.recordId;
    }
    journalIds.removeDuplicates();
    // The same id can still come from two document tables, which the check above treats as
    // different records.
    documentIds.removeDuplicates();
    _JournalLookup lookup;
    forAuditChunks(journalIds, [&](const QString& marks, const SqlArgs& ids) {
        SqlArgs args{tenantId};
        args.insert(args.end(), ids.begin(), ids.end());
        for (JournalEntry& found : db.journalEntries().select(
                 Query{.where = QStringLiteral("+\"tenant_id\" = ? AND \"id\" IN (%1)").arg(marks), .args = args}))
            lookup.byId.insert(found.id, std::move(found));
    });
    // Several journal entries can refer to one document. They arrive oldest first and only the
    // first is kept, so the document is matched to its earliest entry. Ids are unique across
    // chunks, so ordering within each chunk is enough.
    forAuditChunks(documentIds, [&](const QString& marks, const SqlArgs& ids) {
        SqlArgs args{tenantId};
        args.insert(args.end(), ids.begin(), ids.end());
        for (JournalEntry& found : db.journalEntries().select(Query{
                 // "+": by the tenant's date index the planner would read the tenant's whole journal.
                 .where = QStringLiteral("+\"tenant_id\" = ? AND \"reference_id\" IN (%1)").arg(marks),
                 .args = args,
                 .orderBy = QStringLiteral("\"entry_date\" ASC, rowid ASC")}))
            if (found.referenceId && !lookup.byReference.contains(*found.referenceId))
                lookup.byReference.insert(*found.referenceId, std::move(found));
    });
    // An entry can be reached both by its own id and through its document. Merging the ids keeps
    // its lines from being loaded and appended twice.
    QStringList found;
    for (const JournalEntry& entry : std::as_const(lookup.byId))
        found << entry.id;
    for (const JournalEntry& entry : std::as_const(lookup.byReference))
        found << entry.id;
    found.removeDuplicates();
    // With no journal entry found, detailsFor has nothing to describe, so the lines and both
    // account lists are not read.
    if (found.isEmpty())
        return lookup;
    forAuditChunks(found, [&](const QString& marks, const SqlArgs& ids) {
        for (JournalLine& line : db.journalLines().select(
                 Query{.where = QStringLiteral("\"journal_entry_id\" IN (%1)").arg(marks), .args = ids, .orderBy = QStringLiteral("rowid")}))
            lookup.linesByEntry[line.journalEntryId].push_back(std::move(line));
    });
    for (CoaAccount& account : db.coaAccounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}}))
        lookup.chartAccounts.insert(account.id, std::move(account));
    // Only accounts linked to a chart account are read, since that link is the key they are stored
    // under.
    for (Account& account :
         db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"coa_account_id\" IS NOT NULL"), .args = {tenantId}}))
        if (account.coaAccountId)
            lookup.partyAccountsByChart.insert(*account.coaAccountId, std::move(account));
    return lookup;
}
