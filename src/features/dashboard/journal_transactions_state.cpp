#include "features/dashboard/journal_transactions_state.h"

#include "base/localization/account_names.h"
#include "base/solar_hijri.h"
#include "base/text_sort.h"
#include "database/app_database.h"
#include "domain/accounting/journal_entry_details.h"
#include "domain/reports/report_format.h"

#include <QStringList>

#include <algorithm>

namespace {

JournalEntry entryOf(const std::vector<SqlValue>& row)
{
    JournalEntry entry;
    entry.id = row[0].toText();
    entry.tenantId = row[1].toText();
    if (!row[2].isNull())
        entry.referenceId = row[2].toText();
    if (!row[3].isNull())
        entry.referenceType = row[3].toText();
    if (!row[4].isNull())
        entry.description = row[4].toText();
    entry.entryDate = QDateTime::fromSecsSinceEpoch(row[5].toInt());
    return entry;
}

struct Record {
    QString details;
    QString sortKey; // the details lowered once, as the list's text order compares them
    JournalEntry entry;
    const std::vector<JournalLine>* lines = nullptr;
};

// The accounts the lines name, read by id in chunks the engine's variable limit allows.
template <class Each>
void readByIds(AppDatabase& db, const QString& head, const QSet<QString>& ids, Each each)
{
    const QStringList all(ids.cbegin(), ids.cend());
    constexpr int kChunk = 500;
    for (int at = 0; at < all.size(); at += kChunk) {
        SqlArgs args;
        QStringList marks;
        for (int i = at; i < std::min<int>(all.size(), at + kChunk); ++i) {
            args.push_back(all[i]);
            marks.append(QStringLiteral("?"));
        }
        for (const auto& row : db.customSelect(head.arg(marks.join(u',')), args).rows)
            each(row);
    }
}

} // namespace

bool JournalTransactionRow::linkable() const
{
    return referenceId && !referenceId->isEmpty() && referenceType
        && (*referenceType == QLatin1String("sales_invoice") || *referenceType == QLatin1String("purchase_invoice"));
}

JournalTransactions loadJournalTransactions(AppDatabase& db, const JournalTransactionsRequest& request,
                                            const TranslateFunction& translate)
{
    // The range is bounded in SQL, on the entries' tenant and date.
    const auto where = [&](const QString& entries) {
        QString sql = QStringLiteral(" WHERE %1.tenant_id = ?").arg(entries);
        if (request.from)
            sql += QStringLiteral(" AND %1.entry_date >= ?").arg(entries);
        if (request.to)
            sql += QStringLiteral(" AND %1.entry_date <= ?").arg(entries);
        return sql;
    };
    SqlArgs args{request.tenantId};
    if (request.from)
        args.push_back(request.from->toSecsSinceEpoch());
    if (request.to)
        args.push_back(request.to->toSecsSinceEpoch());
    // One pass over the range: each entry with its lines, the lines in the order they were
    // written; an entry without lines comes once with none.
    std::vector<JournalEntry> entries;
    QHash<QString, std::vector<JournalLine>> linesByEntry;
    QSet<QString> accountIds;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT e.id, e.tenant_id, e.reference_id, e.reference_type, e.description, "
                                                          "e.entry_date, l.coa_account_id, l.debit, l.credit FROM journal_entries e "
                                                          "LEFT JOIN journal_lines l ON l.journal_entry_id = e.id")
                                               + where(QStringLiteral("e"))
                                               + QStringLiteral(" ORDER BY e.entry_date DESC, e.id DESC, l.rowid"),
                                           args)
                               .rows) {
        if (entries.empty() || entries.back().id != row[0].toText())
            entries.push_back(entryOf(row));
        if (row[6].isNull())
            continue;
        JournalLine line;
        line.journalEntryId = entries.back().id;
        line.coaAccountId = row[6].toText();
        line.debit = row[7].toReal();
        line.credit = row[8].toReal();
        accountIds.insert(line.coaAccountId);
        linesByEntry[line.journalEntryId].push_back(std::move(line));
    }

    QHash<QString, CoaAccount> chart;
    readByIds(db, QStringLiteral("SELECT id, account_code, name_en, account_type FROM coa_accounts WHERE id IN (%1)"), accountIds,
              [&](const std::vector<SqlValue>& row) {
                  CoaAccount account;
                  account.id = row[0].toText();
                  account.accountCode = row[1].toText();
                  account.nameEn = row[2].toText();
                  account.accountType = row[3].toText();
                  chart.insert(account.id, account);
              });
    QHash<QString, Account> parties;
    readByIds(db, QStringLiteral("SELECT coa_account_id, type FROM accounts WHERE coa_account_id IN (%1) ORDER BY rowid"),
              accountIds, [&](const std::vector<SqlValue>& row) {
                  Account account;
                  account.coaAccountId = row[0].toText();
                  account.type = row[1].toText();
                  parties.insert(*account.coaAccountId, account); // the last one read wins
              });

    static const std::vector<JournalLine> noLines;
    std::vector<Record> records;
    records.reserve(entries.size());
    for (JournalEntry& entry : entries) {
        const auto found = linesByEntry.constFind(entry.id);
        const std::vector<JournalLine>& lines = found == linesByEntry.constEnd() ? noLines : *found;
        Record record;
        if (request.byDetails) {
            record.details = journalEntryDetails(translate, entry, lines, chart, parties);
            record.sortKey = record.details.toLower();
        }
        record.entry = std::move(entry);
        record.lines = &lines;
        records.push_back(std::move(record));
    }
    if (request.byDetails)
        std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
            const int order = a.sortKey.compare(b.sortKey, Qt::CaseSensitive);
            return request.ascending ? order < 0 : order > 0;
        });

    JournalTransactions result;
    result.entryCount = static_cast<int>(records.size());
    for (std::size_t j = 0; j < records.size(); ++j) {
        const Record& record = records[j];
        const QString label = journalRefTypeLabelFor(translate, record.entry.referenceType);
        std::vector<const JournalLine*> shown;
        for (const JournalLine& line : *record.lines)
            if (line.debit > 0.0)
                shown.push_back(&line);
        for (const JournalLine& line : *record.lines)
            if (line.credit > 0.0)
                shown.push_back(&line);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const JournalLine& line = *shown[k];
            JournalTransactionRow row;
            row.entryId = record.entry.id;
            row.entryDate = record.entry.entryDate;
            row.referenceType = record.entry.referenceType;
            row.referenceId = record.entry.referenceId;
            const auto chartAccount = chart.constFind(line.coaAccountId);
            if (chartAccount == chart.constEnd()) {
                row.accountText = QStringLiteral("—");
            } else {
                const auto party = parties.constFind(line.coaAccountId);
                row.accountText = journalAccountLabel(translate, *chartAccount, party == parties.constEnd() ? nullptr : &*party);
            }
            if (k == 0 && record.entry.description && !record.entry.description->isEmpty()) {
                row.accountText += QStringLiteral(" — ") + account_names::journalDescription(*record.entry.description, translate);
                row.described = true;
            }
            if (line.debit > 0.0) {
                row.debit = line.debit;
                result.debitTotal += line.debit;
            }
            if (line.credit > 0.0) {
                row.credit = line.credit;
                result.creditTotal += line.credit;
            }
            row.firstLine = k == 0;
            if (k == 0)
                row.referenceLabel = label;
            row.stripe = j % 2 == 1;
            result.rows.push_back(std::move(row));
        }
    }
    return result;
}

QString DisplayMoney::formatted() const
{
    return symbol + u' ' + fmtMoney(amount);
}

DisplayMoney displayMoney(const std::optional<QString>& selectedCurrencyId, const QHash<QString, Currency>& currenciesById,
                          const QString& baseSymbol, double amount)
{
    if (!selectedCurrencyId)
        return {baseSymbol, amount};
    const auto currency = currenciesById.constFind(*selectedCurrencyId);
    if (currency == currenciesById.constEnd())
        return {baseSymbol, amount};
    if (currency->isBase)
        return {currency->symbol, amount};
    const double rate = currency->exchangeRate == 0.0 ? 1.0 : currency->exchangeRate;
    return {currency->symbol, amount / rate};
}

JournalPrintTable journalPrintTable(const JournalTransactions& data, const std::function<DisplayMoney(double)>& money)
{
    JournalPrintTable table;
    double debit = 0.0;
    double credit = 0.0;
    for (const JournalTransactionRow& row : data.rows) {
        table.rows.append({row.firstLine ? dualDateText(row.entryDate) : QString(), row.firstLine ? row.referenceLabel : QString(),
                           row.described ? row.accountText : QStringLiteral("   ") + row.accountText,
                           row.debit ? money(*row.debit).formatted() : QString(),
                           row.credit ? money(*row.credit).formatted() : QString()});
        debit += row.debit.value_or(0.0);
        credit += row.credit.value_or(0.0);
    }
    table.debitTotal = money(debit).formatted();
    table.creditTotal = money(credit).formatted();
    return table;
}

QString journalRangeLabel(const TranslateFunction& translate, const std::optional<QDateTime>& from,
                          const std::optional<QDateTime>& to)
{
    if (from && to)
        return dualDateText(*from) + QStringLiteral(" – ") + dualDateText(*to);
    if (from)
        return translate(QStringLiteral("fromDateLabel")).replace(QStringLiteral("{date}"), dualDateText(*from));
    if (to)
        return translate(QStringLiteral("untilDateLabel")).replace(QStringLiteral("{date}"), dualDateText(*to));
    return translate(QStringLiteral("allDates"));
}

QString journalDateChipText(const TranslateFunction& translate, const std::optional<QDateTime>& from,
                            const std::optional<QDateTime>& to)
{
    if (from && to)
        return dualDateText(*from) + QStringLiteral("  →  ") + dualDateText(*to);
    if (!from && !to)
        return translate(QStringLiteral("dateRange"));
    return journalRangeLabel(translate, from, to);
}

JournalTransactionsTabState::JournalTransactionsTabState(JournalTransactionsEnvironment env, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
{
}

JournalTransactionsTabState::~JournalTransactionsTabState() = default;

QString JournalTransactionsTabState::sortPrefKey()
{
    return QStringLiteral("sort_asc__JournalTransactionsTabState");
}

const QSet<QString>& JournalTransactionsTabState::watchedTables()
{
    static const QSet<QString> tables{QStringLiteral("journal_entries"), QStringLiteral("journal_lines"),
                                      QStringLiteral("coa_accounts"), QStringLiteral("accounts")};
    return tables;
}

void JournalTransactionsTabState::start()
{
    applyFiscalYearRange();
    m_live.reset();
    m_job.cancel();
    m_runs.reset();
    const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr;
    if (!db) {
        m_loading = false;
        emit changed();
        return;
    }
    m_live = db->addLiveQuery(watchedTables(), [this] { m_runs.request(); });
}

void JournalTransactionsTabState::applyFiscalYearRange()
{
    const std::optional<FiscalYear> year = m_env.workingYear ? m_env.workingYear() : std::nullopt;
    if (!m_latch.shouldApply(year))
        return;
    m_from = year->startDate;
    m_to = year->endDate;
    if (m_live)
        m_runs.request();
}

void JournalTransactionsTabState::loadSortPref()
{
    const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr;
    if (!db)
        return;
    const std::optional<QString> stored = db->getPref(sortPrefKey());
    if (!stored)
        return;
    const bool ascending = *stored == QLatin1String("1");
    if (ascending == m_ascending)
        return;
    m_ascending = ascending;
    m_runs.request();
}

void JournalTransactionsTabState::toggleSort()
{
    m_ascending = !m_ascending;
    if (const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr)
        db->setPref(sortPrefKey(), m_ascending ? QStringLiteral("1") : QStringLiteral("0"));
    emit changed();
    m_runs.request();
}

void JournalTransactionsTabState::setRange(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    m_from = from;
    m_to = to;
    emit changed();
    m_runs.request();
}

void JournalTransactionsTabState::selectCurrency(const std::optional<QString>& currencyId)
{
    m_selectedCurrency = currencyId;
    emit changed();
}

void JournalTransactionsTabState::openEntry(const JournalTransactionRow& row)
{
    if (!row.linkable() || !m_env.navigate)
        return;
    const QString prefix = *row.referenceType == QLatin1String("sales_invoice") ? QStringLiteral("/sales/")
                                                                                : QStringLiteral("/purchases/");
    m_env.navigate(prefix + *row.referenceId);
}

void JournalTransactionsTabState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
}

bool JournalTransactionsTabState::inRange(const QDateTime& moment) const
{
    return !(m_from && moment < *m_from) && !(m_to && moment > *m_to);
}

QString JournalTransactionsTabState::baseSymbol() const
{
    const QString symbol = m_env.baseSymbol ? m_env.baseSymbol() : QString();
    return symbol.isEmpty() ? QStringLiteral("₨") : symbol;
}

std::vector<Currency> JournalTransactionsTabState::currencies() const
{
    return m_env.currencies ? m_env.currencies() : std::vector<Currency>{};
}

DisplayMoney JournalTransactionsTabState::money(double amount) const
{
    QHash<QString, Currency> byId;
    for (const Currency& currency : currencies())
        byId.insert(currency.id, currency);
    return displayMoney(m_selectedCurrency, byId, baseSymbol(), amount);
}

JournalTransactionsRequest JournalTransactionsTabState::request(bool byDetails) const
{
    JournalTransactionsRequest request;
    request.tenantId = m_env.tenantId ? m_env.tenantId() : QString();
    request.from = m_from;
    request.to = m_to;
    request.ascending = m_ascending;
    request.byDetails = byDetails;
    return request;
}

void JournalTransactionsTabState::run()
{
    m_loading = true;
    emit changed();
    const JournalTransactionsRequest wanted = request(true);
    const TranslateFunction translate = m_env.workerTranslate ? m_env.workerTranslate() : TranslateFunction{};
    m_job.start(
        [wanted, translate](AppDatabase& db) {
            return loadJournalTransactions(db, wanted, translate ? translate : [](const QString& key) { return key; });
        },
        [this](JournalTransactions data) {
            m_data = std::move(data);
            m_loading = false;
            m_error.clear();
            emit changed();
            m_runs.finished();
        },
        [this](const QString& error) {
            m_loading = false;
            m_error = error;
            emit changed();
            m_runs.finished();
        });
}
