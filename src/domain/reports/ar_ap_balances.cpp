/*
 * Turns a party type's ledger rows into one aged balance line per party. The loader reads the rows
 * grouped by party and oldest first, and the computation passes them in that order to an
 * accumulator that holds one party at a time, matches its decreases against its open increases and
 * closes it when the next party begins. The computation touches no database, so it can be repeated
 * for another tab over the same rows. The lookups for the filters are loaded separately.
 */
#include "domain/reports/ar_ap_balances.h"

#include "base/money.h"
#include "database/app_database.h"

#include <QHash>

#include <algorithm>

namespace {

// Open items and thresholds compare with this instead of 0, so cents lost to rounding open nothing.
constexpr double kOpen = 0.009;
constexpr qint64 kMicrosPerDay = 86'400'000'000LL;

// The party being read: its open items oldest first (those before head are settled) and the
// carry, an amount on its other side that no item has taken yet.
struct PartyWork {
    QString id;
    QString name;
    std::vector<OpenItem> items;
    std::size_t head = 0;
    // While this is above kOpen no item above kOpen is left: increase spends it before opening an
    // item, and decrease adds to it only what remains after every item is used up.
    double carry = 0.0;
};

// Serves one pass: add for each row, then finish once, which moves the result out. It keeps a
// reference to the request, which must outlive it.
class Ageing {
public:
    Ageing(const ArApTabRequest& request, const QDateTime& now)
        : m_request(request)
        , m_creditNormal(isCreditNormalEntityType(request.entityType))
        , m_vendorMode(request.entityType == u"vendor")
        , m_nowMicros(now.toMSecsSinceEpoch() * 1000)
    {
    }

    void add(const ArApLedgerRow& row)
    {
        // A party ends when the id changes, so its rows must be adjacent; split up, it would be
        // listed twice. m_started is needed because a first row with an empty id would equal the
        // id of the blank initial party.
        if (!m_started || row.eid != m_party.id) {
            if (m_started)
                flush();
            m_party = PartyWork{row.eid, row.name, {}, 0, 0.0};
            m_started = true;
        }
        // Any direction but the growing one counts as a decrease, the loader's empty text for an
        // unknown direction included. A negative amount changes sides, and one within kOpen of 0
        // is dropped.
        const bool grows = m_creditNormal ? row.dir == u"credit" : row.dir == u"debit";
        const double signedAmount = grows ? row.amt : -row.amt;
        if (signedAmount > kOpen)
            increase(signedAmount, row.d);
        else if (signedAmount < -kOpen)
            decrease(-signedAmount);
    }

    std::vector<PartyBalanceRow> finish()
    {
        // No later row closes the last party, so it is closed here.
        if (m_started)
            flush();
        // A party that flush turned away by allowedIds is not in m_seen either, so it gets a line
        // of zeros if the request's list still names it.
        if (m_request.showAll) {
            for (const auto& [id, name] : m_request.parties) {
                if (!m_seen.contains(id)) {
                    PartyBalanceRow row;
                    row.name = name;
                    m_rows.push_back(row);
                }
            }
        }
        const bool payable = m_request.payableTab;
        // Stable, so parties with equal amounts keep the order they came in, those added above
        // last.
        std::stable_sort(m_rows.begin(), m_rows.end(), [payable](const PartyBalanceRow& a, const PartyBalanceRow& b) {
            return (payable ? a.payable : a.receivable) > (payable ? b.payable : b.receivable);
        });
        return std::move(m_rows);
    }

private:
    void increase(double amount, qint64 date)
    {
        // With a carry of 50, an increase of 80 opens an item of only 30, dated by this entry.
        if (m_party.carry > kOpen) {
            const double taken = std::min(amount, m_party.carry);
            amount -= taken;
            m_party.carry -= taken;
        }
        if (amount > kOpen)
            m_party.items.push_back(OpenItem{date, amount});
    }

    void decrease(double amount)
    {
        auto& items = m_party.items;
        // Against items of 100 and 60, a decrease of 130 settles the first and leaves 30 of the
        // second; a decrease of 200 settles both and leaves a carry of 40.
        for (std::size_t i = m_party.head; i < items.size() && amount > kOpen; ++i) {
            const double taken = std::min(amount, items[i].remaining);
            amount -= taken;
            items[i].remaining -= taken;
        }
        // Items are settled oldest first, so the settled ones are always the front.
        while (m_party.head < items.size() && items[m_party.head].remaining <= kOpen)
            ++m_party.head;
        if (amount > kOpen)
            m_party.carry += amount;
    }

    void flush()
    {
        if (m_request.allowedIds && !m_request.allowedIds->contains(m_party.id))
            return;
        m_seen.insert(m_party.id);
        PartyBalanceRow row;
        row.name = m_party.name;
        for (std::size_t i = m_party.head; i < m_party.items.size(); ++i) {
            const OpenItem& item = m_party.items[i];
            if (item.remaining <= kOpen)
                continue;
            // Whole days, the fraction cut off; an item dated after now is young.
            const qint64 age = (m_nowMicros - item.date * 1'000'000LL) / kMicrosPerDay;
            // An item 30 days and 23 hours old has an age of 30 and still falls in b0.
            if (age <= 30)
                row.b0 += item.remaining;
            else if (age <= 60)
                row.b30 += item.remaining;
            else if (age <= 90)
                row.b60 += item.remaining;
            else
                row.b90 += item.remaining;
        }
        // The net is positive on the side where the party's balance grows. A customer who paid 50
        // too much has no open items and a carry of 50, so the net is -50 and 50 is payable.
        const double net = row.b0 + row.b30 + row.b60 + row.b90 - m_party.carry;
        const double owedToUs = net > 0 ? net : 0.0;
        const double owedByUs = net < 0 ? -net : 0.0;
        // A vendor's balance grows with what it is owed, so for vendors the two sides change
        // places.
        row.receivable = m_vendorMode ? owedByUs : owedToUs;
        row.payable = m_vendorMode ? owedToUs : owedByUs;
        const double shown = m_request.payableTab ? row.payable : row.receivable;
        if (!m_request.showAll && !isListedAmount(shown))
            return;
        m_rows.push_back(std::move(row));
    }

    const ArApTabRequest& m_request;
    const bool m_creditNormal;
    const bool m_vendorMode;
    const qint64 m_nowMicros;
    bool m_started = false;
    PartyWork m_party;
    QSet<QString> m_seen;
    std::vector<PartyBalanceRow> m_rows;
};

} // namespace

bool isListedAmount(double amount)
{
    // Rounding comes first: 0.014 becomes 0.01 and is not listed, 0.016 becomes 0.02 and is.
    return roundMoney(amount) > 0.01;
}

bool isCreditNormalEntityType(const QString& entityType)
{
    return entityType == u"vendor" || entityType == u"loan" || entityType == u"shareholder" || entityType == u"other_income";
}

std::vector<ArApLedgerRow> loadArApLedgerRows(AppDatabase& db, const QString& tenantId, const QString& entityType,
                                              const QString& unknownPartyLabel)
{
    // Read in the order of the party ledger's statement index, so there is no sort of its own.
    // The direction comes as a number and each party's name once, not once a row: over a big
    // ledger the texts made per row cost more than the reading.
    const SqlArgs args{tenantId, entityType};
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT e.entity_id AS eid, e.entry_date AS d, "
                       "CASE e.direction WHEN 'debit' THEN 1 WHEN 'credit' THEN 2 ELSE 0 END AS dir, e.base_amount AS amt "
                       "FROM currency_ledger_entries e WHERE e.tenant_id = ? AND e.entity_type = ? "
                       "ORDER BY e.entity_id, e.entry_date ASC, e.created_at ASC"),
        args);
    // Read after the rows: a party's account is written before its first ledger row.
    const SqlResult accounts = db.customSelect(
        QStringLiteral("SELECT a.id, a.name FROM accounts a WHERE a.id IN "
                       "(SELECT e.entity_id FROM currency_ledger_entries e WHERE e.tenant_id = ? AND e.entity_type = ?)"),
        args);
    // An account without a name is left out, so its party gets the unknown-party label below, just
    // as one without an account does.
    QHash<QString, QString> names;
    names.reserve(static_cast<qsizetype>(accounts.rows.size()));
    for (const auto& values : accounts.rows) {
        if (!values[1].isNull())
            names.insert(values[0].toText(), values[1].toText());
    }

    // Copies of a QString share their text, so the rows point to these instead of each allocating
    // its own.
    const QString debit = QStringLiteral("debit");
    const QString credit = QStringLiteral("credit");
    const QString other;
    std::vector<ArApLedgerRow> rows;
    rows.reserve(result.rows.size());
    QString party;
    QString name;
    for (const auto& values : result.rows) {
        const QString eid = values[0].toText();
        // The test for no rows yet matters when the first id is empty: it equals the initial
        // party, and the name would stay blank instead of being looked up.
        if (rows.empty() || eid != party) {
            party = eid;
            name = names.value(eid, unknownPartyLabel);
        }
        const qint64 direction = values[2].toInt();
        rows.push_back(ArApLedgerRow{party, values[1].toInt(),
                                     direction == 1       ? debit
                                         : direction == 2 ? credit
                                                          : other,
                                     values[3].toReal(), name});
    }
    return rows;
}

std::vector<PartyBalanceRow> computePartyBalances(const std::vector<ArApLedgerRow>& rows, const ArApTabRequest& request,
                                                  const QDateTime& now)
{
    Ageing ageing(request, now);
    for (const ArApLedgerRow& row : rows)
        ageing.add(row);
    return ageing.finish();
}

ArApLookups loadArApLookups(AppDatabase& db, const QString& tenantId)
{
    ArApLookups lookups;
    lookups.parties = db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" IN ('customer', 'vendor') AND \"is_deleted\" = 0"),
              .args = {tenantId},
              .orderBy = QStringLiteral("rowid")});
    lookups.groups
        = db.accountGroups().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" IN ('customer', 'vendor')"),
                                          .args = {tenantId},
                                          .orderBy = QStringLiteral("rowid")});
    // The subquery tests the tenant alone, so names of its groups of other types are loaded too.
    lookups.groupNames = db.accountGroupNames().select(
        Query{.where = QStringLiteral("\"group_id\" IN (SELECT \"id\" FROM \"account_groups\" WHERE \"tenant_id\" = ?)"),
              .args = {tenantId},
              .orderBy = QStringLiteral("rowid")});
    return lookups;
}
