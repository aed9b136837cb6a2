/*
 * Checks that the per-day ledger totals equal the sums of the journal lines, and that reports
 * built from them match reports built from the lines alone. The fixture reads both sides into the
 * same map type, one from the stored totals and one recomputed from lines joined to entries, so
 * one check can compare them after a change. The tests reach that check along different paths:
 * random edits, damage followed by a reopen, a table rebuild, and a wipe. Others pin report
 * figures to amounts worked out by hand. Where a test corrupts the totals on purpose, the
 * corruption must come before the reopen, because the reopen is what may recount them.
 */
#include "base/money.h"
#include "database/ledger_day_totals.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/trial_balance.h"
#include "support/business_file.h"

#include <QTimeZone>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <tuple>

namespace {

// What one tenant, account and day add up to. The defaulted comparison is exact to the last bit of
// each double, which suits the tests that only ask whether two maps differ; comparison to the cent
// is done in expectTotalsMatchLines.
struct Bucket {
    double debit = 0.0;
    double credit = 0.0;
    qint64 lines = 0;
    bool operator==(const Bucket&) const = default;
};
using Buckets = std::map<std::tuple<QString, QString, qint64>, Bucket>;

// The helpers keep no state of their own. They query the open database anew on each call, so they
// can be used again after any change or reopen.
class LedgerTotalsTest : public BusinessFileTest {
protected:
    // The query must return six columns in this order: tenant, account, day, debit, credit, line
    // count. The first three form the key, so a second row with the same key would replace the
    // first instead of adding to it.
    Buckets read(const QString& sql)
    {
        Buckets buckets;
        for (const auto& row : db().customSelect(sql).rows)
            buckets[{row[0].toText(), row[1].toText(), row[2].toInt()}] = {row[3].toReal(), row[4].toReal(), row[5].toInt()};
        return buckets;
    }
    Buckets totals()
    {
        // Rows with a zero line count are skipped because the recomputed side has no bucket where
        // there are no lines. What those skipped rows hold is checked separately at the end of
        // expectTotalsMatchLines.
        return read(QStringLiteral("SELECT tenant_id, coa_account_id, day, debit, credit, line_count FROM ledger_day_totals "
                                   "WHERE line_count <> 0"));
    }
    // What the totals must be: every line whose entry exists, under the entry's tenant and day.
    Buckets fromLines()
    {
        // Amounts are added as stored and rounded only when compared, so this reference fits lines
        // that hold whole cents. Three lines of 1.004 would sum to 3.012 and round to 3.01, while
        // counting each line to the cent gives 3.00.
        Buckets buckets;
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT e.tenant_id, l.coa_account_id, e.entry_date, l.debit, l.credit "
                                              "FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id"))
                 .rows) {
            // The first line of a key creates a zeroed bucket. The tenant comes from the entry,
            // not from the account, so after a tenant change a bucket can pair one tenant with an
            // account made for the other.
            Bucket& bucket = buckets[{row[0].toText(), row[1].toText(), ledgerDayOf(row[2].toInt())}];
            bucket.debit += row[3].toReal();
            bucket.credit += row[4].toReal();
            ++bucket.lines;
        }
        return buckets;
    }

    // Same buckets, same line counts, sums equal to the cent; an emptied bucket holds zero.
    void expectTotalsMatchLines(const std::string& step)
    {
        const Buckets expected = fromLines();
        const Buckets actual = totals();
        // Equal sizes together with finding every expected key below prove that the key sets are
        // the same, so a stray extra total is caught without a second loop.
        ASSERT_EQ(actual.size(), expected.size()) << step;
        for (const auto& [key, bucket] : expected) {
            const auto found = actual.find(key);
            // This has to be fatal, since the lines below dereference the iterator.
            ASSERT_NE(found, actual.end()) << step << ": no total for " << std::get<0>(key).toStdString() << "/"
                                           << std::get<1>(key).toStdString() << " day " << std::get<2>(key);
            EXPECT_EQ(found->second.lines, bucket.lines) << step;
            // Both sums are rounded first because doubles added and subtracted in a different
            // order can differ in their last bits.
            EXPECT_EQ(roundMoney(found->second.debit), roundMoney(bucket.debit)) << step;
            EXPECT_EQ(roundMoney(found->second.credit), roundMoney(bucket.credit)) << step;
        }
        // Looks at the rows that totals() leaves out. Zero is meant exactly here: a remainder of a
        // fraction of a cent in a bucket without lines fails, and so does a negative line count.
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM ledger_day_totals WHERE line_count < 0 OR "
                                                   "(line_count = 0 AND (debit <> 0 OR credit <> 0))"))
                      .scalar()
                      .toInt(),
                  0)
            << step;
    }

    // Compares three ways to the same figures: the trial balance, its counterpart computed from
    // lines, and the single-account balance. Rows are matched by position, so both reports must
    // also list accounts in the same order, and the size check must stop the helper before it
    // indexes past the shorter one.
    void expectReportsAgree(const QString& tenantId, const LedgerPeriod& period, const std::string& what)
    {
        const auto fast = trialBalance(db(), tenantId, period);
        const auto slow = trialBalanceFromLines(db(), tenantId, period);
        ASSERT_EQ(fast.size(), slow.size()) << what;
        for (size_t i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(fast[i].coaAccountId, slow[i].coaAccountId) << what;
            EXPECT_EQ(fast[i].accountCode, slow[i].accountCode) << what;
            EXPECT_EQ(roundMoney(fast[i].debit), roundMoney(slow[i].debit)) << what << " " << fast[i].accountCode.toStdString();
            EXPECT_EQ(roundMoney(fast[i].credit), roundMoney(slow[i].credit)) << what << " " << fast[i].accountCode.toStdString();
            const AccountTotals one = accountBalance(db(), tenantId, fast[i].coaAccountId, period);
            EXPECT_EQ(roundMoney(one.debit), roundMoney(slow[i].debit)) << what;
            EXPECT_EQ(roundMoney(one.credit), roundMoney(slow[i].credit)) << what;
        }
    }

    // The zone is stated because a QDateTime built without one uses the machine's local time, and
    // the midnights in these tests would then move with the machine.
    static QDateTime utc(int year, int month, int day, int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
    }

    // Posts a balanced entry of two lines. In a line record the credit comes before the debit, so
    // "0.0, amount" is the debit line and "amount, 0.0" the credit line. The defaults debit
    // account 1000 and credit account 4000.
    QString post(const QString& tenantId, const QDateTime& date, double amount, const QString& debitCode = QStringLiteral("1000"),
                 const QString& creditCode = QStringLiteral("4000"))
    {
        return *postCompoundJournalEntry(
            db(),
            {QStringLiteral("Sale"),
             date,
             {{debitCode, 0.0, amount, QStringLiteral("Account ") + debitCode, QStringLiteral("debit"), QStringLiteral("asset")},
              {creditCode, amount, 0.0, QStringLiteral("Account ") + creditCode, QStringLiteral("credit"),
               QStringLiteral("income")}},
             std::nullopt,
             QStringLiteral("sale"),
             tenantId});
    }
};

// Changes of every kind a file sees, from a seed (KESTROVAN_LEDGER_SEED replays, and
// KESTROVAN_LEDGER_STEPS resizes a run); after each one the totals are the sums of the lines
// for every tenant, account and day, and reports over random periods agree with the lines.
TEST_F(LedgerTotalsTest, RandomChangesKeepTheTotalsEqualToTheLines)
{
    // Text that does not parse as a number gives seed 0.
    const quint64 seed = qEnvironmentVariableIsSet("KESTROVAN_LEDGER_SEED")
        ? qEnvironmentVariable("KESTROVAN_LEDGER_SEED").toULongLong()
        : 20261217ULL;
    // Text that does not parse as a number gives 0 steps, and the loop below then checks nothing.
    const int steps
        = qEnvironmentVariableIsSet("KESTROVAN_LEDGER_STEPS") ? qEnvironmentVariableIntValue("KESTROVAN_LEDGER_STEPS") : 400;
    std::printf("seed %llu, %d steps\n", static_cast<unsigned long long>(seed), steps);
    SCOPED_TRACE("replay with KESTROVAN_LEDGER_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Returns 0 to n - 1. n must be positive, since a remainder by zero is undefined.
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QString tenants[] = {QStringLiteral("t1"), QStringLiteral("t2")};
    const QString codes[] = {QStringLiteral("1000"), QStringLiteral("1200"), QStringLiteral("2300"), QStringLiteral("4000"),
                             QStringLiteral("5000")};
    // Four days around midnights, down to the second, and a few before 1970.
    const qint64 start = utc(2024, 3, 1, 0).toSecsSinceEpoch();
    // About one date in twenty falls from second -259200 to second -86401, that is on 29 or 30
    // December 1969. Negative times expose day arithmetic that rounds toward zero: -86401 / 86400
    // truncates to -1, yet that second belongs to day -2 counted from 1970.
    const auto randomDate = [&] {
        if (pick(20) == 0)
            return QDateTime::fromSecsSinceEpoch(-86400 * 3 + static_cast<qint64>(rng() % (86400 * 2)));
        // The range runs from 1 March 00:00:00 to 4 March 23:59:59 UTC. So few days make many
        // entries share a bucket, which a wider range would rarely do.
        return QDateTime::fromSecsSinceEpoch(start + static_cast<qint64>(rng() % (86400 * 4)));
    };
    // Gives 0.01 to 1000.00 in whole cents, so an amount is never zero and the comparison to the
    // cent stays meaningful.
    const auto amount = [&] { return static_cast<double>(rng() % 100000) / 100.0 + 0.01; };
    const auto anyEntry = [&]() -> std::optional<QString> {
        // The lower bound of 1 avoids a remainder by zero. With no entries the offset becomes 0,
        // the query finds no row, and the null id turns into nullopt.
        const qint64 count = std::max<qint64>(1, db().journalEntries().count());
        const qint64 offset = static_cast<qint64>(rng() % static_cast<quint64>(count));
        const SqlValue id
            = db().customSelect(QStringLiteral("SELECT id FROM journal_entries ORDER BY id LIMIT 1 OFFSET ?"), {offset}).scalar();
        return id.isNull() ? std::nullopt : std::optional<QString>(id.toText());
    };
    // The count is checked first because front() on an empty result is undefined.
    const auto anyLine = [&]() -> std::optional<JournalLine> {
        const qint64 count = db().journalLines().count();
        if (count == 0)
            return std::nullopt;
        return db()
            .journalLines()
            .select(Query{
                .orderBy = QStringLiteral("id"), .limit = 1, .offset = static_cast<int>(rng() % static_cast<quint64>(count))})
            .front();
    };
    const auto accountOf = [&](const QString& tenantId, const QString& code) {
        return getOrCreateCoaAccount(db(), code, QStringLiteral("Account ") + code, QStringLiteral("debit"), tenantId,
                                     QStringLiteral("asset"))
            .id;
    };

    for (int step = 0; step < steps; ++step) {
        // Kinds 0 and 1 both post, so two steps in nine add an entry that way and the book keeps
        // rows for the edits and deletes to work on.
        const int kind = pick(9);
        std::string what;
        // Each step is one transaction and the checks run after it, so states in the middle, such
        // as lines waiting for their entry, are not compared. A step that finds nothing to change
        // just leaves the switch.
        db().transaction([&] {
            switch (kind) {
            case 0:
            case 1: { // a posting of two to four lines
                what = "post";
                std::vector<JournalLineRecord> lines;
                // Gives 2 to 4 lines: all but the last are debits, and the last credits their sum.
                // With 4 lines, debits of 10, 20 and 30 meet a credit of 60. Codes may repeat, so
                // one entry can put several lines into the same bucket.
                const int count = 2 + pick(3);
                double total = 0.0;
                for (int i = 0; i + 1 < count; ++i) {
                    const double value = amount();
                    total += value;
                    lines.push_back(
                        {codes[pick(5)], 0.0, value, QStringLiteral("Line"), QStringLiteral("debit"), QStringLiteral("asset")});
                }
                lines.push_back(
                    {codes[pick(5)], total, 0.0, QStringLiteral("Line"), QStringLiteral("credit"), QStringLiteral("income")});
                postCompoundJournalEntry(
                    db(), {QStringLiteral("Random"), randomDate(), lines, std::nullopt, std::nullopt, tenants[pick(2)]});
                break;
            }
            case 2: { // a reversal: the same lines the other way round, on another day
                what = "reverse";
                const auto entryId = anyEntry();
                if (!entryId)
                    break;
                // The id was read inside this same transaction, so the row is there to
                // dereference.
                const JournalEntry entry = *db().journalEntries().findByKey(*entryId);
                // Earlier steps edit lines in place, so the entry may no longer balance and the
                // journal writer would refuse its mirror; the totals must follow the rows whatever
                // they hold, so the reversal is written as rows.
                JournalEntriesCompanion reversal;
                reversal.id = AppDatabase::newId();
                reversal.tenantId = entry.tenantId;
                reversal.referenceId = std::optional<QString>(entry.id);
                reversal.referenceType = std::optional<QString>(QStringLiteral("reversal"));
                reversal.description = std::optional<QString>(QStringLiteral("Reversal"));
                reversal.entryDate = randomDate();
                db().journalEntries().insert(reversal);
                // A reversal adds to the totals and removes nothing. If the drawn day is also the
                // original's, a debit of 50 leaves that account's bucket with debit 50, credit 50
                // and two lines, not with zeros.
                for (const JournalLine& line :
                     db().journalLines().select(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {entry.id}})) {
                    JournalLinesCompanion mirrored;
                    mirrored.id = AppDatabase::newId();
                    mirrored.journalEntryId = reversal.id.value();
                    mirrored.coaAccountId = line.coaAccountId;
                    mirrored.debit = line.credit;
                    mirrored.credit = line.debit;
                    mirrored.description = std::optional<QString>(QStringLiteral("Reversal"));
                    db().journalLines().insert(mirrored);
                }
                break;
            }
            case 3: { // the entry's date or tenant changes
                what = "edit entry";
                const auto entryId = anyEntry();
                if (!entryId)
                    break;
                JournalEntriesCompanion change;
                // Changing either field moves all the entry's lines from one bucket to another
                // although no line is written. The tenant drawn may be the one the entry already
                // has, and such an update must leave the totals as they were.
                if (pick(3) == 0)
                    change.tenantId = tenants[pick(2)];
                else
                    change.entryDate = randomDate();
                db().journalEntries().update(change, QStringLiteral("\"id\" = ?"), {*entryId});
                break;
            }
            case 4: { // a line is corrected: amount, account or entry
                what = "edit line";
                const auto line = anyLine();
                if (!line)
                    break;
                JournalLinesCompanion change;
                switch (pick(3)) {
                // Only this line changes, so the entry usually stops balancing. The totals must
                // follow it all the same.
                case 0:
                    change.debit = amount();
                    change.credit = 0.0;
                    break;
                case 1:
                    // The account may belong to the other tenant; the line still counts under its
                    // entry's tenant.
                    change.coaAccountId = accountOf(tenants[pick(2)], codes[pick(5)]);
                    break;
                default:
                    // Moving a line to another entry can change its day and its tenant at once.
                    if (const auto other = anyEntry())
                        change.journalEntryId = *other;
                }
                db().journalLines().update(change, QStringLiteral("\"id\" = ?"), {line->id});
                break;
            }
            case 5: { // a document is undone: lines first, then the entry (or the other way)
                what = "delete entry";
                const auto entryId = anyEntry();
                if (!entryId)
                    break;
                if (pick(2) == 0) {
                    db().journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {*entryId});
                    db().journalEntries().deleteByKey(*entryId);
                } else {
                    // Once the entry is gone, its lines can no longer be matched to a day and
                    // tenant. Their amounts must therefore leave the totals together with the
                    // entry, and deleting the lines afterwards must not subtract them a second
                    // time.
                    db().journalEntries().deleteByKey(*entryId);
                    db().journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {*entryId});
                }
                break;
            }
            case 6: { // one line goes alone
                what = "delete line";
                // The entry stays even when it loses its last line, which is one way a bucket
                // comes down to a line count of zero.
                if (const auto line = anyLine())
                    db().journalLines().deleteByKey(line->id);
                break;
            }
            case 7: { // a pulled entry: applied as insert-or-update, its lines possibly first
                what = "pull new entry";
                const QString tenantId = tenants[pick(2)];
                const QString entryId = AppDatabase::newId();
                auto entry = JournalEntriesCompanion::insert(entryId, tenantId);
                entry.entryDate = randomDate();
                // Lines written before their entry belong to no bucket yet, so the arrival of the
                // entry has to count them. In the other order, each line is counted as it is
                // written.
                const bool linesFirst = pick(2) == 0;
                if (!linesFirst)
                    db().journalEntries().insertOnConflictUpdate(entry);
                const double value = amount();
                for (int side = 0; side < 2; ++side) {
                    auto line = JournalLinesCompanion::insert(AppDatabase::newId(), entryId, accountOf(tenantId, codes[pick(5)]));
                    line.debit = side == 0 ? value : 0.0;
                    line.credit = side == 0 ? 0.0 : value;
                    db().journalLines().insertOnConflictUpdate(line);
                }
                if (linesFirst)
                    db().journalEntries().insertOnConflictUpdate(entry);
                break;
            }
            default: { // a pulled change to an entry this device has
                what = "pull changed entry";
                const auto entryId = anyEntry();
                if (!entryId)
                    break;
                JournalEntriesCompanion entry;
                entry.id = *entryId;
                entry.tenantId = tenants[pick(2)];
                entry.entryDate = randomDate();
                // The id already exists, so this insert takes its update path, which must move the
                // lines' amounts just as a plain update does.
                db().journalEntries().insertOnConflictUpdate(entry);
                // The line is drawn from the whole journal and need not belong to the entry
                // changed above.
                if (const auto line = anyLine()) {
                    JournalLinesCompanion again;
                    again.id = line->id;
                    again.journalEntryId = line->journalEntryId;
                    again.coaAccountId = line->coaAccountId;
                    // Entry and account are repeated as stored, so the line stays in its bucket
                    // and only the credit grows. The step of 1.25 keeps amounts in whole cents.
                    again.credit = line->credit + 1.25;
                    db().journalLines().insertOnConflictUpdate(again);
                }
            }
            }
        });
        const std::string label = "step " + std::to_string(step) + " (" + what + ")";
        ASSERT_NO_FATAL_FAILURE(expectTotalsMatchLines(label));
        // The assertion above returns only on fatal failures. Stopping on the others too keeps the
        // first broken step from being buried under the same mismatch in every later step.
        if (HasFailure())
            return;
        // Runs after steps 24, 49 and so on, which is 16 times in 400 steps. A run of fewer than
        // 25 steps compares no reports.
        if (step % 25 == 24) {
            const QDateTime from = randomDate();
            // The end lies from zero seconds to one second short of three days after the start, so
            // a period of a single second can occur but a reversed one cannot.
            const QDateTime to = from.addSecs(static_cast<qint64>(rng() % (86400 * 3)));
            for (const QString& tenantId : tenants) {
                expectReportsAgree(tenantId, {from, to}, label + " period");
                expectReportsAgree(tenantId, {std::nullopt, to}, label + " up to");
                expectReportsAgree(tenantId, {from, std::nullopt}, label + " from");
                expectReportsAgree(tenantId, {}, label + " whole book");
            }
        }
    }
}

// Periods that start, end or lie inside a day read the partial days from the lines and the
// whole days from the totals; every case against amounts worked out by hand.
TEST_F(LedgerTotalsTest, PeriodsReadWholeAndPartialDaysExactly)
{
    // The amounts fill different decimal places, so a wrong sum shows which posting was missed or
    // counted twice: 4023 is 4000 + 20 + 3, without the 100.
    post(QStringLiteral("t1"), utc(2024, 3, 1, 10), 100.0);
    post(QStringLiteral("t1"), utc(2024, 3, 1, 23, 59, 59), 20.0);
    post(QStringLiteral("t1"), utc(2024, 3, 2, 0), 3.0);
    post(QStringLiteral("t1"), utc(2024, 3, 5, 12), 4000.0);
    post(QStringLiteral("t2"), utc(2024, 3, 2, 12), 0.5); // another tenant's books stay apart

    // Both ends are inclusive and nullopt leaves an end open. Each posting debits 1000 and credits
    // 4000 by the same amount, so the one expected figure serves for account 1000 and for both
    // column totals.
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        double cash;
    };
    // Several bounds sit one second from a posting. Starting at 10:00:01 drops the 100 posted at
    // 10:00:00, ending on 5 March at 11:59:59 drops the 4000 posted at noon, and ending at
    // midnight on 2 March still includes the 3 posted at that very second.
    const Case cases[] = {
        {"the whole book", std::nullopt, std::nullopt, 4123.0},
        {"one whole day", utc(2024, 3, 1, 0), utc(2024, 3, 1, 23, 59, 59), 120.0},
        {"a day's last second alone", utc(2024, 3, 1, 23, 59, 59), utc(2024, 3, 1, 23, 59, 59), 20.0},
        {"inside one day", utc(2024, 3, 1, 9), utc(2024, 3, 1, 11), 100.0},
        {"from mid-day over whole days", utc(2024, 3, 1, 11), utc(2024, 3, 6, 0), 4023.0},
        {"whole days to mid-day", utc(2024, 3, 1, 0), utc(2024, 3, 5, 11, 59, 59), 123.0},
        {"both ends partial", utc(2024, 3, 1, 10, 0, 1), utc(2024, 3, 5, 12), 4023.0},
        {"ending at a midnight", std::nullopt, utc(2024, 3, 2, 0), 123.0},
        {"starting at a midnight", utc(2024, 3, 2, 0), std::nullopt, 4003.0},
        {"days with nothing", utc(2024, 3, 3, 0), utc(2024, 3, 4, 23, 59, 59), 0.0},
        {"an end before the start", utc(2024, 3, 5, 0), utc(2024, 3, 1, 0), 0.0},
    };
    // The postings above already created this account, so the call only looks up its id. The blank
    // name must not replace the stored one, which the name check in the loop would show.
    const QString cash
        = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QString(), QString(), QStringLiteral("t1"), QString()).id;
    for (const Case& c : cases) {
        const LedgerPeriod period{c.from, c.to};
        const auto balance = trialBalance(db(), QStringLiteral("t1"), period);
        double debit = 0.0;
        double credit = 0.0;
        for (const AccountTotals& row : balance) {
            debit += row.debit;
            credit += row.credit;
            if (row.accountCode == QStringLiteral("1000")) {
                EXPECT_EQ(row.coaAccountId, cash) << c.name;
                EXPECT_EQ(row.nameEn, QStringLiteral("Account 1000")) << c.name;
            }
        }
        EXPECT_DOUBLE_EQ(debit, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(credit, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(accountBalance(db(), QStringLiteral("t1"), cash, period).debit, c.cash) << c.name;
        // An account that did not move in the period has no row at all, so a period without
        // postings gives an empty report and not a list of zeros.
        EXPECT_EQ(balance.empty(), c.cash == 0.0) << c.name;
        expectReportsAgree(QStringLiteral("t1"), period, c.name);
    }
}

// Lines stored before the journal kept cents (304232.112) count to the cent in every report,
// whole days and partial days alike, so a figure summed per account and one summed per total
// agree with a sum in cents straight from the lines.
TEST_F(LedgerTotalsTest, LinesStoredWithMoreDecimalsCountToTheCent)
{
    post(QStringLiteral("t1"), utc(2024, 3, 1, 10), 100.0);
    post(QStringLiteral("t1"), utc(2024, 3, 2, 10), 20.0);
    post(QStringLiteral("t1"), utc(2024, 3, 3, 10), 3.0);
    // Adds less than half a cent to each line, written straight to the table so that no posting
    // code can round it. Summed raw, the debits are 100.004 + 20.004 + 3.004 = 123.012, which
    // rounds to 123.01; rounding line by line gives 123.00, the figure expected below.
    db().customStatement(QStringLiteral("UPDATE journal_lines SET debit = debit + 0.004 WHERE debit > 0"));
    db().customStatement(QStringLiteral("UPDATE journal_lines SET credit = credit + 0.004 WHERE credit > 0"));
    const QString cash
        = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QString(), QString(), QStringLiteral("t1"), QString()).id;
    // Rounds each line to a whole number of cents before adding, so 100.004 becomes 10000.
    // SQLite's total() returns 0.0 where sum() would return null for no rows.
    const auto inCents = [this](const QString& account, const QDateTime& from, const QDateTime& to) {
        return db()
            .customSelect(QStringLiteral("SELECT total(round(l.debit * 100)) / 100.0 FROM journal_lines l JOIN journal_entries e "
                                         "ON e.id = l.journal_entry_id WHERE l.coa_account_id = ? AND e.entry_date BETWEEN ? AND ?"),
                          {account, from.toSecsSinceEpoch(), to.toSecsSinceEpoch()})
            .scalar()
            .toReal();
    };
    struct Case {
        const char* name;
        QDateTime from;
        QDateTime to;
        double cash;
    };
    const Case cases[] = {
        {"whole days from the totals", utc(2024, 3, 1, 0), utc(2024, 3, 3, 23, 59, 59), 123.0},
        {"partial days from the lines", utc(2024, 3, 1, 9), utc(2024, 3, 3, 11), 123.0},
        {"one partial day", utc(2024, 3, 2, 9), utc(2024, 3, 2, 11), 20.0},
    };
    for (const Case& c : cases) {
        const LedgerPeriod period{c.from, c.to};
        EXPECT_DOUBLE_EQ(accountBalance(db(), QStringLiteral("t1"), cash, period).debit, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(inCents(cash, c.from, c.to), c.cash) << c.name;
        double debit = 0.0;
        double credit = 0.0;
        for (const AccountTotals& row : trialBalance(db(), QStringLiteral("t1"), period)) {
            debit += row.debit;
            credit += row.credit;
        }
        EXPECT_DOUBLE_EQ(debit, c.cash) << c.name;
        EXPECT_DOUBLE_EQ(credit, c.cash) << c.name;
        expectReportsAgree(QStringLiteral("t1"), period, c.name);
    }
}

// A file made by an earlier version keeps triggers of that version's text; opening it makes
// them anew and counts the totals again by today's rule, once.
TEST_F(LedgerTotalsTest, OpeningReplacesTriggersOfAnEarlierVersionAndRecountsOnce)
{
    post(QStringLiteral("t1"), utc(2024, 3, 1, 10), 100.0);
    // The replacement keeps the name and does nothing, so looking for the trigger by name would
    // find it in place; only its text tells it apart.
    db().customStatement(QStringLiteral("DROP TRIGGER ledger_day_totals_line_insert"));
    db().customStatement(QStringLiteral("CREATE TRIGGER ledger_day_totals_line_insert AFTER INSERT ON journal_lines "
                                        "FOR EACH ROW BEGIN SELECT 'an earlier version'; END"));
    // Puts the totals off by 1000, so that they can match the lines after the open only if they
    // were really counted again.
    db().customStatement(QStringLiteral("UPDATE ledger_day_totals SET debit = debit + 1000"));
    reopen();
    ASSERT_NO_FATAL_FAILURE(expectTotalsMatchLines("after the open"));
    EXPECT_FALSE(db()
                     .customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ledger_day_totals_line_insert'"))
                     .scalar()
                     .toText()
                     .contains(QStringLiteral("an earlier version")));
    // A recount alone would satisfy the check above; this posting shows that the new line trigger
    // also counts.
    post(QStringLiteral("t1"), utc(2024, 3, 2, 10), 5.0);
    ASSERT_NO_FATAL_FAILURE(expectTotalsMatchLines("a posting after the open"));

    // The triggers are now current, so this second error must survive the open. If the maps came
    // out equal, the open would have recounted without need.
    db().customStatement(QStringLiteral("UPDATE ledger_day_totals SET debit = debit + 1000"));
    reopen();
    EXPECT_NE(totals(), fromLines()) << "today's triggers were taken for an earlier version's and counted again";
}

// Opening counts the totals again only when they are missing: a file that has them keeps
// them as they are, even when wrong, because an open must not read the whole journal.
TEST_F(LedgerTotalsTest, OpeningRebuildsMissingTotalsAndLeavesPresentOnesAlone)
{
    post(QStringLiteral("t1"), utc(2024, 3, 1, 10), 100.0);
    post(QStringLiteral("t1"), utc(2024, 3, 2, 10), 7.5);
    const Buckets good = fromLines();
    ASSERT_EQ(totals().size(), good.size());

    // The error works as a marker: if it is still there after the reopen, the table was not
    // counted again.
    db().customStatement(QStringLiteral("UPDATE ledger_day_totals SET debit = debit + 1000"));
    reopen();
    EXPECT_NE(totals(), good) << "a present table was counted again at open";

    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"table dropped", "DROP TABLE ledger_day_totals"},
        {"line trigger dropped", "DROP TRIGGER ledger_day_totals_line_update"},
        {"entry trigger dropped", "DROP TRIGGER ledger_day_totals_entry_delete"},
    };
    for (const Case& c : cases) {
        // The totals are spoiled before each drop, so creating the missing trigger anew is not
        // enough where the table itself survives; the open has to recount as well.
        db().customStatement(QStringLiteral("UPDATE ledger_day_totals SET debit = debit + 1000"));
        db().customStatement(QString::fromLatin1(c.sql));
        reopen();
        ASSERT_NO_FATAL_FAILURE(expectTotalsMatchLines(c.name));
        // All six triggers must be present, whichever piece the case removed.
        EXPECT_EQ(db()
                      .customSelect(QStringLiteral(
                          "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'ledger_day_totals_%'"))
                      .scalar()
                      .toInt(),
                  6)
            << c.name;
        // The triggers work again after the rebuild.
        post(QStringLiteral("t1"), utc(2024, 3, 3, 10), 1.0);
        // The postings of earlier rounds remain, so each later case recounts a slightly larger
        // book.
        ASSERT_NO_FATAL_FAILURE(expectTotalsMatchLines(c.name + std::string(", then a posting")));
    }
}

// A heal that must rebuild a journal table (a column the engine cannot add is missing) renames
// a copy into place; the engine refuses that while triggers name the missing table, so the
// open must still succeed and count the totals again.
TEST_F(LedgerTotalsTest, AHealThatRebuildsAJournalTableKeepsTheTotals)
{
    post(QStringLiteral("t1"), utc(2024, 3, 1, 10), 100.0);
    // A file without the column predates the index of the journal book that lists it.
    db().customStatement(QStringLiteral("DROP INDEX IF EXISTS idx_journal_entries_book_kinds"));
    // SQLite refuses to drop a column that an index uses, so the index has to go first.
    db().customStatement(QStringLiteral("ALTER TABLE journal_entries DROP COLUMN created_at"));

    ASSERT_NO_THROW(reopen());
    EXPECT_TRUE(db().columnsOnDisk(QStringLiteral("journal_entries")).contains(QStringLiteral("created_at")));
    ASSERT_NO_FATAL_FAILURE(expectTotalsMatchLines("after the rebuild"));
    // Two empty maps would also match, so this makes sure that the rebuild kept the posted entry
    // and its lines.
    EXPECT_FALSE(totals().empty());
    post(QStringLiteral("t1"), utc(2024, 3, 2, 10), 5.0);
    ASSERT_NO_FATAL_FAILURE(expectTotalsMatchLines("a posting after the rebuild"));
}

// The totals are the file's own: no registry walk (creation order, wipe list, sync, export)
// sees them, and the wipe of business data leaves them empty with the journal.
TEST_F(LedgerTotalsTest, TheTotalsStayOutOfTheRegistryAndEmptyWithTheWipe)
{
    for (const TableInfo* table : AppDatabase::registry())
        EXPECT_NE(table->sqlName, kLedgerDayTotalsTable);
    post(QStringLiteral("t1"), utc(2024, 3, 1, 10), 100.0);
    // Without a total to remove, the checks after the wipe would prove nothing.
    ASSERT_FALSE(totals().empty());
    db().flashAllData();
    // totals() skips rows whose line count is zero, so this holds whether the wipe removes the
    // rows or only empties them.
    EXPECT_TRUE(totals().empty());
    EXPECT_TRUE(trialBalance(db(), QStringLiteral("t1"), {}).empty());
}

} // namespace
