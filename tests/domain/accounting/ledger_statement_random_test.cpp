/*
 * Compares the paged ledger statement with a plain walk over every row, on random postings and
 * random queries. For each account type the test posts rows through the service and reads them
 * back, and walkAll works out balances, brought-forward sums, closing balances and the listed ids
 * from them. LedgerStatementSource then answers the same query page by page, from newest to
 * oldest, and must agree on every listed row and total.
 */
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/ledger_fixture.h"
#include "domain/accounting/ledger_statement_source.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <iostream>
#include <map>

namespace {

// The statement as one walk over every row held in memory: the reference the paged source
// must agree with.
struct Walk {
    std::map<QString, double> balanceById;
    std::map<QString, double> broughtForward;
    std::map<QString, double> closing;
    std::vector<QString> listed; // ids, oldest first
};

// The entries are taken by value because they are sorted here. Filters affect only which rows are
// listed: balances count every row, including those before the start date.
Walk walkAll(std::vector<CurrencyLedgerEntry> entries, const QString& type, const LedgerStatementQuery& query)
{
    // Creation time and then id break ties between rows of one date. The running balance depends
    // on this order, so the paged source has to follow the same one.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::tuple(a.entryDate, a.createdAt, a.id) < std::tuple(b.entryDate, b.createdAt, b.id);
    });
    Walk walk;
    std::map<QString, double> running;
    for (const CurrencyLedgerEntry& entry : entries) {
        const double s = signedLedgerDelta(type, entry.direction, entry.amount);
        running[entry.currencyId] += s;
        walk.balanceById[entry.id] = running[entry.currencyId];
        for (const BroughtForwardPeriod& period : query.broughtForwardPeriods) {
            if (entry.entryDate >= period.start && entry.entryDate <= period.end) {
                walk.broughtForward[entry.currencyId] += s;
                // A row inside two overlapping periods is counted once.
                break;
            }
        }
        // Overwritten as the walk moves forward, so the last row up to the closing end wins. A
        // currency with no row by then gets no entry, and the currency filter is not applied.
        if (query.closingEnd && entry.entryDate <= *query.closingEnd)
            walk.closing[entry.currencyId] = running[entry.currencyId];
        const bool listed = (!query.currencyId || *query.currencyId == entry.currencyId)
            && (!query.from || entry.entryDate >= *query.from) && (!query.to || entry.entryDate <= *query.to);
        if (listed)
            walk.listed.push_back(entry.id);
    }
    return walk;
}

class LedgerStatementRandomTest : public LedgerTest {};

TEST_F(LedgerStatementRandomTest, PagedBalancesAgreeWithOneWalkOverEveryRow)
{
    // Printed and traced so that a failing run can be repeated by putting its seed here.
    const quint32 seed = QRandomGenerator::global()->generate();
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    const QString eur = addCurrency(QStringLiteral("EUR"), 80.0, false);
    const QString currencies[] = {afn, usd, eur};

    for (const QString& type : {QStringLiteral("vendor"), QStringLiteral("cash")}) {
        const QString party = QStringLiteral("acc-") + type;
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        const int rows = 150 + random.bounded(100);
        for (int i = 0; i < rows; ++i) {
            CurrencyLedgerPosting posting;
            // The upper bound is excluded, so amounts run from 0.01 to 999.99.
            posting.amount = random.bounded(1, 100000) / 100.0;
            posting.currencyId = currencies[random.bounded(3)];
            posting.direction = random.bounded(2) ? QStringLiteral("debit") : QStringLiteral("credit");
            posting.entityId = party;
            posting.entityType = type;
            posting.referenceType = QStringLiteral("adjustment");
            posting.tenantId = tenant;
            // Few distinct days, so many rows share a date and fall back on creation order.
            posting.entryDate = start.addDays(random.bounded(900)).addSecs(3600 * random.bounded(3));
            postCurrencyLedgerEntry(db(), posting);
        }
        // Read back from the table so that the walk uses the ids and creation times that were
        // stored.
        const auto entries
            = db().currencyLedgerEntries().select(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {party}});

        for (int round = 0; round < 12; ++round) {
            LedgerStatementQuery query;
            query.account = {type, party};
            query.tenantId = tenant;
            if (random.bounded(3) == 0)
                query.currencyId = currencies[random.bounded(3)];
            if (random.bounded(2))
                query.from = start.addDays(random.bounded(900));
            // Reaches 23:59:59 of the chosen day, so all its rows are included. The end may fall
            // before the start, and then both sides must list nothing.
            if (random.bounded(2))
                query.to = start.addDays(random.bounded(900)).addSecs(86399);
            // Each round sets either a period or a closing end, never both. As 2024 is a leap
            // year, the period ends on 30 December at 23:59:59.
            if (random.bounded(2))
                query.broughtForwardPeriods.push_back({start, start.addDays(365).addSecs(-1)});
            else
                query.closingEnd = start.addDays(random.bounded(900));
            const int pageSize = 1 + random.bounded(40);
            // One value lies below and the other above the 150 to 249 rows of an account.
            const int threshold = random.bounded(2) ? 0 : 100000;
            SCOPED_TRACE(QStringLiteral("%1 round %2, page %3, threshold %4")
                             .arg(type)
                             .arg(round)
                             .arg(pageSize)
                             .arg(threshold)
                             .toStdString());
            const Walk walk = walkAll(entries, type, query);
            const LedgerStatementSource source(query, pageSize, threshold);

            std::vector<LedgerStatementPage> pages{source.newestPage(db())};
            while (pages.back().hasOlder)
                pages.push_back(source.olderPage(db(), pages.back()));
            std::vector<QString> listed;
            // Pages were collected newest first but hold their rows oldest first, so walking the
            // pages backwards gives the order of the walk.
            for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
                for (const LedgerStatementRow& row : page->rows) {
                    ASSERT_TRUE(row.entry);
                    listed.push_back(row.entry->id);
                    // A small tolerance is needed because sums of doubles can differ slightly with
                    // the order of adding.
                    EXPECT_NEAR(row.runningBalance, walk.balanceById.at(row.entry->id), 1e-6) << row.entry->id.toStdString();
                }
            }
            EXPECT_EQ(listed, walk.listed);

            const LedgerStatementAggregates sums = source.aggregates(db());
            std::map<QString, double> broughtForward;
            for (const auto& [currency, amount] : sums.broughtForward)
                broughtForward[currency] = amount;
            for (const auto& [currency, amount] : walk.broughtForward) {
                if (query.currencyId && *query.currencyId != currency)
                    continue;
                // Only sums of at least half a cent are required. A missing currency reads as 0
                // from the map and so fails the check, while a smaller sum may be left out.
                if (std::abs(amount) >= 0.005) {
                    EXPECT_NEAR(broughtForward[currency], amount, 1e-6) << currency.toStdString();
                }
            }
            // The other direction: whatever the source does return must match the walk, however
            // small, and a currency unknown to the walk makes at() throw.
            for (const auto& [currency, amount] : sums.broughtForward)
                EXPECT_NEAR(amount, walk.broughtForward.at(currency), 1e-6) << currency.toStdString();
            std::map<QString, double> closing(sums.closing.begin(), sums.closing.end());
            // Equal sizes rule out extra currencies. Without a closing end the walk has none, so
            // the source must return none either.
            EXPECT_EQ(closing.size(), walk.closing.size());
            for (const auto& [currency, amount] : walk.closing)
                EXPECT_NEAR(closing[currency], amount, 1e-6) << currency.toStdString();
        }
    }
}

} // namespace
