/*
 * Posts, edits and removes investments, withdrawals, profit distributions and other income through
 * ShareholderService, then reads the database back to check that ledger, balances, journal and
 * outbox agree. The tests share one seeded book: a base currency and a dollar at 80, a closed 2024
 * and an open 2025, two shareholders, a bank and a till. The service object is built anew for each
 * call, so state passes from one step to the next through the database. Within a test the order of
 * calls matters, because document numbers, row order and balances depend on what was posted
 * before. The later tests set kept figures, the day sums behind a period's profit and the marks
 * behind document numbers, against a fresh count from the rows they are derived from.
 */
#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/account_names.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/database_base.h"
#include "database/ledger_day_totals.h"
#include "database/shareholder_number_marks.h"
#include "database/sync_payloads.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/parties/shareholder_service.h"
#include "money_fixture.h"
#include "platform/sync/apply_engine.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

namespace {

// The shareholders' postings on a real encrypted file: ledger rows, running balances,
// aggregates, journal lines and outbox rows compared whole.
class ShareholderServiceTest : public MoneyTest {
protected:
    // Ids of the seeded rows, filled by SetUp. Amounts without a currency are posted in afn, whose
    // rate is 1. A dollar is worth 80 of it, so 50 usd stands as 50 in the ledger row and as 4000
    // in the journal.
    QString afn;
    QString usd;
    QString ahmad;
    QString bashir;
    // The bank is seeded without a chart account of its own and posts to code 1100, while the till
    // is tied to code 1000-2. Using both shows that a posting follows the account it was given.
    QString bank;
    QString till;

    // The base SetUp has to run first, as everything after it writes through db() under the
    // tenant.
    void SetUp() override
    {
        MoneyTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 80.0, false);
        // The flag marks 2024 as closed, so a posting dated in it is refused. 2025 is open and
        // takes the ordinary postings of these tests. Both years end at the first hour of 31
        // December, yet a distribution dated on that day in 2024 still counts as inside the closed
        // year.
        addYear(QStringLiteral("fy-2024"), at(2024, 1, 1, 0), at(2024, 12, 31, 0), true, QStringLiteral("FY 2024"));
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), false, QStringLiteral("FY 2025"));
        ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
        bashir = addParty(QStringLiteral("shareholder"), QStringLiteral("Bashir"));
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Main"));
        // The chart account goes in before the till, because the till is then added with this
        // account's id as its link.
        auto coa = CoaAccountsCompanion::insert(QStringLiteral("coa-till"), tenant, QStringLiteral("1000-2"),
                                                QStringLiteral("Till Two"), QStringLiteral("asset"));
        coa.accountNature = QStringLiteral("debit");
        db().coaAccounts().insert(coa);
        till = addParty(QStringLiteral("cash"), QStringLiteral("Till"), 0.0, QStringLiteral("coa-till"));
    }

    // Returns a fresh service by value, so nothing remembered inside one can carry over to the
    // next call and hide a missing write.
    ShareholderService service() { return ShareholderService(db(), tenant); }
    // Reads the row as it is now, balance included. The id must exist, as the result is
    // dereferenced directly.
    Account account(const QString& id) { return *db().accounts().findByKey(id); }
    // Gives the balance in the named currency, where balanceOf gives the account's aggregate in
    // base money: 50 against 4000 for a till holding 50 usd. The arguments are reordered for
    // getRunningBalance, which takes the currency first. They are all strings, so a swapped pair
    // would still compile.
    double running(const QString& type, const QString& id, const QString& currency)
    {
        return getRunningBalance(db(), currency, id, type, tenant);
    }

    // Returns the document number, not the reference that edits and removals need; referenceOf
    // finds that one. Without a currency the posting is in afn, and without a target it goes into
    // the bank.
    QString invest(const QString& holder, double amount, const QDateTime& date, const QString& details = {},
                   std::optional<QString> currency = std::nullopt, const QString& into = {})
    {
        return service().postInvestment({.currencyId = currency,
                                         .date = date,
                                         .depositAccount = account(into.isEmpty() ? bank : into),
                                         .details = details,
                                         .shareholderId = holder,
                                         .amount = amount});
    }
    // Posts in the base currency and out of the bank, with no check here that the bank holds
    // enough, since an overdraft is one of the things tested.
    QString withdraw(const QString& holder, double amount, const QDateTime& date, const QString& details = {})
    {
        return service().postWithdrawal({.currencyId = std::nullopt,
                                         .date = date,
                                         .details = details,
                                         .shareholderId = holder,
                                         .withdrawalAccount = account(bank),
                                         .amount = amount});
    }
    // The owner is fixed to Ahmad and the date to 10 March 2025, which puts the income inside the
    // March period whose profit is read later. The two labels end up inside the descriptions of
    // the ledger rows.
    QString otherIncome(const QString& into, double amount, std::optional<QString> currency, const QString& note = {})
    {
        return service().postOtherIncome({.owner = account(ahmad),
                                          .receivingAccount = account(into),
                                          .amount = amount,
                                          .currencyId = currency,
                                          .date = at(2025, 3, 10),
                                          .note = note,
                                          .debitedToLabel = QStringLiteral("Other income Debited to"),
                                          .creditedToLabel = QStringLiteral("Other income Credited to")});
    }
    // Takes the reference of the row inserted last for the type, judged by rowid and not by date.
    // Call it right after the posting that is meant, before another of the same type is made.
    QString referenceOf(const QString& type)
    {
        return db().customSelect(QStringLiteral("SELECT \"reference_id\" FROM \"currency_ledger_entries\" WHERE "
                                                "\"reference_type\" = ? ORDER BY rowid DESC LIMIT 1"),
                                 {type})
            .scalar()
            .toText();
    }
    // Lines as (code, debit, credit) of one reference's entries.
    std::vector<GoldenLine> linesOf(const QString& referenceType)
    {
        // Flattens the entries of one type into a single list, in journal order, so a test can
        // compare several postings at once. Lines of an entry that should have been replaced or
        // removed would show up here as extra elements.
        std::vector<GoldenLine> lines;
        for (const GoldenEntry& entry : journal())
            if (entry.referenceType == referenceType)
                for (GoldenLine line : entry.lines) {
                    // The text is emptied on the copy so that the comparison rests on code, debit
                    // and credit. The helper line() builds its expected values with an empty text
                    // for the same reason.
                    line.description.clear();
                    lines.push_back(line);
                }
        return lines;
    }
    // Assets = liabilities + equity + income − expenses over every line of the journal.
    double balanceSheetDifference()
    {
        // Both branches come down to debit minus credit, so balanced books sum to 0: an investment
        // of 1000 gives +1000 for the asset and (1000 - 0) * -1 = -1000 for equity. The second
        // query adds debit plus credit of lines whose account is not in the chart. These cannot
        // cancel out: a stray debit of 10 and a stray credit of 10 add 20. COALESCE turns the sum
        // of an empty journal into 0.
        return scalarReal(QStringLiteral(
            "SELECT COALESCE(SUM(CASE lower(a.\"account_type\") WHEN 'asset' THEN l.\"debit\" - l.\"credit\" "
            "WHEN 'expense' THEN l.\"debit\" - l.\"credit\" ELSE l.\"credit\" - l.\"debit\" END * "
            "CASE WHEN lower(a.\"account_type\") IN ('asset','expense') THEN 1 ELSE -1 END), 0) "
            "FROM \"journal_lines\" l JOIN \"coa_accounts\" a ON a.\"id\" = l.\"coa_account_id\""))
            + scalarReal(QStringLiteral("SELECT COALESCE(SUM(l.\"debit\" + l.\"credit\"), 0) FROM \"journal_lines\" l WHERE "
                                        "NOT EXISTS (SELECT 1 FROM \"coa_accounts\" a WHERE a.\"id\" = l.\"coa_account_id\")"));
    }
    // Checks the books from four sides: the journal as a whole, each entry by itself, and the two
    // kinds of kept balance against the rows they come from. The sum gets a small tolerance
    // because it adds doubles, while the other three are counts of wrong rows and must be exactly
    // 0. The text names the moment, as several calls can share one test.
    void expectBooksHold(const char* what)
    {
        EXPECT_NEAR(balanceSheetDifference(), 0.0, 0.001) << what;
        EXPECT_EQ(unbalancedEntries(), 0) << what;
        EXPECT_EQ(runningBalanceMismatches(), 0) << what;
        EXPECT_EQ(aggregateBalanceMismatches(), 0) << what;
    }
    GoldenLine line(const char* code, double debit, double credit) { return {QString::fromLatin1(code), debit, credit, {}}; }
    // Builds an expected ledger row and derives its base amount from the rate, so 50 at 80 expects
    // 4000. The amount carries no sign; the direction, "credit" or "debit", tells which way it
    // went.
    GoldenLedgerRow row(const QString& type, const QString& id, const QString& currency, double amount, const char* direction,
                        double rate, const char* reference)
    {
        return {type,   id,   currency, amount, QString::fromLatin1(direction), rate, amount * rate,
                QString::fromLatin1(reference)};
    }
};

// The two postings differ in holder, currency and target account, yet they share one count of
// numbers, so the second is SINV-00002.
TEST_F(ShareholderServiceTest, InvestmentPostsTwoRowsAJournalAndItsOutbox)
{
    // The blanks around the details are there on purpose: the journal text checked below holds the
    // trimmed word.
    expectSidesAgree([&] { EXPECT_EQ(invest(ahmad, 1000.0, at(2025, 2, 1), QStringLiteral(" Capital ")), "SINV-00001"); },
                     "base investment");
    // Everything the posting wrote goes out with it: both rows and balances, both aggregates and
    // the journal entry, in the order written.
    std::vector<std::pair<QString, QString>> outbox;
    // Read between the two postings, so the list holds the records of the first alone. Sorting by
    // rowid gives the order in which they were written.
    for (const SyncRecord& record : db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")}))
        outbox.emplace_back(record.entityTable, record.operation);
    // The running balances are creates because neither account held afn before, and the accounts
    // are updates because SetUp made them. The aggregates follow after both ledger rows, and the
    // journal entry closes the posting.
    const std::vector<std::pair<QString, QString>> sent{
        {QStringLiteral("currency_ledger_entries"), QStringLiteral("create")},
        {QStringLiteral("currency_running_balances"), QStringLiteral("create")},
        {QStringLiteral("currency_ledger_entries"), QStringLiteral("create")},
        {QStringLiteral("currency_running_balances"), QStringLiteral("create")},
        {QStringLiteral("accounts"), QStringLiteral("update")},
        {QStringLiteral("accounts"), QStringLiteral("update")},
        {QStringLiteral("journal_entries"), QStringLiteral("create")},
    };
    EXPECT_EQ(outbox, sent);
    expectSidesAgree([&] { EXPECT_EQ(invest(bashir, 50.0, at(2025, 2, 2), {}, usd, till), "SINV-00002"); },
                     "dollar investment");

    // The shareholder is credited and the money account debited by the same amount in the same
    // currency. The shareholder's row is written first in each pair.
    const std::vector<GoldenLedgerRow> expected{
        row(QStringLiteral("shareholder"), ahmad, afn, 1000, "credit", 1, "shareholder_investment"),
        row(QStringLiteral("bank"), bank, afn, 1000, "debit", 1, "shareholder_investment"),
        row(QStringLiteral("shareholder"), bashir, usd, 50, "credit", 80, "shareholder_investment"),
        row(QStringLiteral("cash"), till, usd, 50, "debit", 80, "shareholder_investment"),
    };
    EXPECT_EQ(ledger(), expected);
    // Journal lines are in base money, so 50 usd appears as 50 * 80 = 4000. The bank lands on 1100
    // and the till on its own 1000-2, while both holders share 3000.
    EXPECT_EQ(linesOf(QStringLiteral("shareholder_investment")),
              (std::vector<GoldenLine>{line("1100", 1000, 0), line("3000", 0, 1000), line("1000-2", 4000, 0),
                                       line("3000", 0, 4000)}));
    // An investment's text is the details, a dash and then the number. This order matters when the
    // details are read back out of the text.
    EXPECT_EQ(journal().front().description, QStringLiteral("Capital - SINV-00001"));
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), bashir, usd), 50.0);
    EXPECT_DOUBLE_EQ(running(QStringLiteral("cash"), till, usd), 50.0);
    // The aggregates are in base money: the till holds 50 in its dollar balance and 4000 here.
    EXPECT_DOUBLE_EQ(balanceOf(bank), 1000.0);
    EXPECT_DOUBLE_EQ(balanceOf(till), 4000.0);
    // Per posting: two ledger rows, two running balances, three aggregates and one journal entry.
    EXPECT_EQ(outboxCount(QStringLiteral("currency_ledger_entries")), 4);
    // Four creates in two postings, since no balance is touched twice: each holder and each money
    // account has its own row for its own currency.
    EXPECT_EQ(outboxCount(QStringLiteral("currency_running_balances")), 4);
    EXPECT_EQ(outboxCount(QStringLiteral("journal_entries")), 2);
    expectBooksHold("after two investments");

    // The reference found is that of the second posting, as it was inserted last. The record is
    // put together again from the stored rows, so these checks cover the way back as well as the
    // posting.
    const auto record = service().investmentOf(referenceOf(QStringLiteral("shareholder_investment")));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->number, QStringLiteral("SINV-00002"));
    // Without details the stored text is the number alone. Reading it back has to give empty
    // details and not the number itself. A null and an empty QString compare equal, so either
    // would do.
    EXPECT_EQ(record->details, QString());
    EXPECT_EQ(record->currencyId, usd);
    EXPECT_EQ(record->depositAccountId, std::optional<QString>(till));
    EXPECT_EQ(record->shareholderId, bashir);
    EXPECT_DOUBLE_EQ(record->amount, 50.0);
    EXPECT_EQ(record->date, at(2025, 2, 2));
}

// Each outbox record names the row it sends, and every field it sends is the value the row holds
// once the posting has committed; a removal sends the deletes by key and the balances as they end.
TEST_F(ShareholderServiceTest, OutboxRecordsCarryTheRowsAsStored)
{
    // Payloads are compared as parsed objects, so the order of keys in the text plays no part.
    const auto object = [](const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); };
    // Builds the payload again from the row as it stands now. A table that is none of the three
    // named ones is taken to be the journal. The row must still exist, because the lookups are
    // dereferenced, so the removal part below does not call this for delete records.
    const auto stored = [&](const SyncRecord& record) -> QJsonObject {
        const QString& id = record.recordId;
        if (record.entityTable == QLatin1String("currency_ledger_entries"))
            return object(syncPayload(*db().currencyLedgerEntries().findByKey(id)).toJson());
        if (record.entityTable == QLatin1String("currency_running_balances"))
            return object(syncPayload(*db().currencyRunningBalances().findByKey(id)).toJson());
        if (record.entityTable == QLatin1String("accounts"))
            return object(syncPayload(*db().accounts().findByKey(id)).toJson());
        // The journal payload needs the accounts its lines point to as well as the lines. The
        // lines are sorted by rowid because arrays in JSON compare by position, unlike the keys of
        // an object.
        QHash<QString, CoaAccount> chart;
        for (const CoaAccount& coa : db().coaAccounts().select(Query{}))
            chart.insert(coa.id, coa);
        const auto lines = db().journalLines().select(
            Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("rowid")});
        return object(syncPayload(*db().journalEntries().findByKey(id), lines, chart).toJson());
    };
    // Treats the outbox as a list that grows at its end: passing the number of records seen so far
    // yields the ones added since. The number must not be larger than the list.
    const auto sentSince = [&](qsizetype from) {
        auto all = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")});
        return std::vector<SyncRecord>(all.begin() + from, all.end());
    };

    // Dollars into the till are used so that the original amount, the rate and the base amount all
    // differ, which makes a mix-up between them visible.
    invest(ahmad, 50.0, at(2025, 2, 2), QStringLiteral("seed"), usd, till);
    const QString reference = referenceOf(QStringLiteral("shareholder_investment"));
    // Starting at 0 also shows that the seeding itself left nothing in the outbox, as the count of
    // 7 would be higher otherwise.
    const auto posted = sentSince(0);
    ASSERT_EQ(posted.size(), 7u);
    std::vector<QString> named;
    for (const SyncRecord& record : posted) {
        SCOPED_TRACE((record.entityTable + u' ' + record.operation).toStdString());
        EXPECT_EQ(record.tenantId, tenant);
        EXPECT_EQ(record.status, QStringLiteral("pending"));
        const QJsonObject sent = object(record.payload);
        const QJsonObject now = stored(record);
        EXPECT_EQ(sent.value(QStringLiteral("id")).toString(), record.recordId);
        // The loop runs over the fields that were sent. A sent field that the row does not have
        // reads as undefined and fails, while a stored field that is not sent goes unnoticed here.
        for (auto field = sent.begin(); field != sent.end(); ++field)
            EXPECT_EQ(field.value(), now.value(field.key())) << field.key().toStdString();
        named.push_back(record.recordId);
    }
    // The rows sent are the ones written: both ledger rows of the reference, both balances and
    // both aggregates they moved, and the journal entry of the reference.
    std::vector<QString> written;
    // Each ledger row is followed by the running balance it moved. That balance's id is computed
    // from entity type, entity and currency, so it can be named without a query.
    for (const CurrencyLedgerEntry& row : db().currencyLedgerEntries().select(Query{.orderBy = QStringLiteral("rowid")})) {
        written.push_back(row.id);
        written.push_back(currencyRunningBalanceId(row.entityType, row.entityId, row.currencyId));
    }
    // The money account's aggregate goes out before the shareholder's, the reverse of the order of
    // their ledger rows.
    written.push_back(till);
    written.push_back(ahmad);
    // Taking the first journal entry without a filter works because a single posting has been made
    // so far.
    written.push_back(db().journalEntries().selectOne(Query{})->id);
    EXPECT_EQ(named, written);
    const QJsonObject journalSent = object(posted.back().payload);
    EXPECT_EQ(journalSent.value(QStringLiteral("reference_id")).toString(), reference);

    // The removal runs before the stored rows are read again, so the balances compared below are
    // the final ones and not a value halfway through.
    service().removeInvestment(reference);
    std::vector<std::tuple<QString, QString, QString>> removal;
    for (const SyncRecord& record : sentSince(qsizetype(posted.size()))) {
        const QJsonObject sent = object(record.payload);
        // A delete carries the key and nothing else, since the row it names is gone by now.
        if (record.operation == QLatin1String("delete")) {
            EXPECT_EQ(sent, object(syncKeyPayload(record.recordId).toJson())) << record.entityTable.toStdString();
        } else {
            // With the one posting undone, both kinds of balance end at 0. A missing field would
            // also read as 0.0 here, so the next check compares the value itself with the stored
            // row.
            EXPECT_EQ(sent.value(QStringLiteral("balance")).toDouble(), 0.0) << record.entityTable.toStdString();
            EXPECT_EQ(sent.value(QStringLiteral("balance")), stored(record).value(QStringLiteral("balance")));
        }
        removal.emplace_back(record.entityTable, record.operation, record.recordId);
    }
    const QString ledgerTable = QStringLiteral("currency_ledger_entries");
    const QString balances = QStringLiteral("currency_running_balances");
    const QString accounts = QStringLiteral("accounts");
    const QString update = QStringLiteral("update");
    const QString remove = QStringLiteral("delete");
    // The indexes point into the posting's records: 0 and 2 are the ledger rows, 1 and 3 their
    // balances, 6 the journal entry. The removal goes row by row, first the balance, then the
    // account, then the row itself, and takes the journal entry last.
    const std::vector<std::tuple<QString, QString, QString>> expected{
        {balances, update, posted[1].recordId}, {accounts, update, ahmad}, {ledgerTable, remove, posted[0].recordId},
        {balances, update, posted[3].recordId}, {accounts, update, till},  {ledgerTable, remove, posted[2].recordId},
        {QStringLiteral("journal_entries"), remove, posted[6].recordId},
    };
    EXPECT_EQ(removal, expected);
}

// Ahmad's investment stays untouched as a control, while Bashir's is posted, edited and removed.
// What is left at the end has to match the state before Bashir's posting.
TEST_F(ShareholderServiceTest, EditKeepsNumberAndRemovalLeavesNoTrace)
{
    invest(ahmad, 700.0, at(2025, 1, 5), QStringLiteral("first"));
    // Taken after the first investment and before the second, as this is the state the removal
    // must lead back to.
    const auto clean = fingerprint();
    const auto ledgerBefore = ledger();
    const auto journalBefore = journal();
    const QString number = invest(bashir, 300.0, at(2025, 1, 6), QStringLiteral("second"));
    const QString reference = referenceOf(QStringLiteral("shareholder_investment"));

    // Currency, date, account and amount all change in one edit, so the old effect can be undone
    // correctly only from the stored rows. Of the old 300 afn the bank gives everything back, 1000
    // - 300 = 700, and the till takes 20 * 80 = 1600.
    service().updateInvestment({.currencyId = usd,
                                .date = at(2025, 4, 1),
                                .depositAccount = account(till),
                                .details = QStringLiteral("ends with -"),
                                .shareholderId = bashir,
                                .amount = 20.0,
                                .existingNumber = number,
                                .existingRefId = reference});
    // The reference survives the edit, so it still finds the record and serves for the removal
    // later.
    auto record = service().investmentOf(reference);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->number, QStringLiteral("SINV-00002"));
    // The text joins details and number with a dash, so details that end in a dash themselves show
    // that reading back cuts off the joining dash and no more.
    EXPECT_EQ(record->details, QStringLiteral("ends with -"));
    EXPECT_EQ(record->depositAccountId, std::optional<QString>(till));
    EXPECT_DOUBLE_EQ(balanceOf(bank), 700.0) << "the old deposit is taken back";
    EXPECT_DOUBLE_EQ(balanceOf(till), 1600.0);
    // The balance in the old currency is brought to 0 and its row is kept; the new currency gets a
    // row of its own.
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), bashir, afn), 0.0);
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), bashir, usd), 20.0);
    // The 300 of the first version is absent from the list, so the edit replaced the journal entry
    // and did not add a correcting one.
    EXPECT_EQ(linesOf(QStringLiteral("shareholder_investment")),
              (std::vector<GoldenLine>{line("1100", 700, 0), line("3000", 0, 700), line("1000-2", 1600, 0),
                                       line("3000", 0, 1600)}));
    expectBooksHold("after the edit");

    service().removeInvestment(reference);
    EXPECT_EQ(ledger(), ledgerBefore);
    EXPECT_EQ(journal(), journalBefore);
    std::vector<double> now = fingerprint();
    // Only the outbox grew, as the removal is told to the other devices, and the balances the
    // edit opened stay, at 0.
    std::vector<QString> names;
    // The fingerprint begins with one figure per registered table, in registry order, so these
    // names line up with its first elements. Sums follow after them.
    for (const TableInfo* table : AppDatabase::registry())
        names.push_back(table->sqlName);
    // The two tables that may differ are set back to their earlier figures, and everything else is
    // then compared strictly. The outbox is first checked to have grown, as masking it would
    // otherwise hide a removal that was not sent.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == QLatin1String("sync_records")) {
            EXPECT_GT(now[i], clean[i]);
        }
        if (names[i] == QLatin1String("sync_records") || names[i] == QLatin1String("currency_running_balances"))
            now[i] = clean[i];
    }
    // The two balances left are Ahmad's and the bank's, 700 afn each. Bashir's afn and usd rows
    // and the till's usd row exist but stand at 0.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"currency_running_balances\" WHERE \"balance\" <> 0")), 2);
    // Indexes beyond the table names belong to the sums, which is why the message falls back to a
    // number.
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], clean[i]) << (i < names.size() ? names[i].toStdString() : std::string("a sum ") + std::to_string(i));
    const auto afterFirst = fingerprint();
    // The fingerprint includes the outbox, so equality also means that the repeated removal sends
    // nothing.
    service().removeInvestment(reference);
    EXPECT_EQ(fingerprint(), afterFirst) << "a second removal does nothing";
    EXPECT_FALSE(service().investmentOf(reference).has_value());
    expectBooksHold("after the removal");

    // No row holds the removed number any more: the next one takes it again.
    EXPECT_EQ(invest(bashir, 1.0, at(2025, 1, 7)), QStringLiteral("SINV-00002"));
}

// Money may leave a bank that does not hold it. The posting goes through and the shortfall shows
// as a negative balance on both sides.
TEST_F(ShareholderServiceTest, WithdrawalBeyondTheBankShowsTheOverdraft)
{
    invest(ahmad, 100.0, at(2025, 2, 1));
    // 100 in and 250 out leaves -150. The bank and the holder show the same figure, as both moved
    // by the same amounts.
    expectSidesAgree([&] { EXPECT_EQ(withdraw(ahmad, 250.0, at(2025, 2, 3), QStringLiteral(" rent ")), "SWD-00001"); },
                     "withdrawal");
    EXPECT_DOUBLE_EQ(balanceOf(bank), -150.0);
    EXPECT_DOUBLE_EQ(running(QStringLiteral("bank"), bank, afn), -150.0);
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), ahmad, afn), -150.0);
    // The mirror image of an investment: 3000 is debited and the bank's 1100 credited.
    EXPECT_EQ(linesOf(QStringLiteral("shareholder_withdrawal")),
              (std::vector<GoldenLine>{line("3000", 250, 0), line("1100", 0, 250)}));
    // A withdrawal's journal text starts with the number, where an investment's ends with it.
    EXPECT_EQ(journal().back().description, QStringLiteral("SWD-00001 - rent"));
    expectBooksHold("after an overdraft");

    std::vector<CurrencyLedgerEntry> listed;
    // The first list arrives during the call itself, as it is checked directly afterwards. The
    // handle is held for the rest of the test because the refresh below has to fill the list
    // again.
    auto live = service().watchEntries(QStringLiteral("shareholder_withdrawal"),
                                       [&](std::vector<CurrencyLedgerEntry> rows) { listed = std::move(rows); });
    ASSERT_EQ(listed.size(), 1u) << "the bank's row is not listed";
    EXPECT_EQ(listed.front().entityId, ahmad);
    // Dated a day after Ahmad's, so that the order of the list can be told. It also takes the bank
    // to -160.
    withdraw(bashir, 10.0, at(2025, 2, 4));
    db().refreshAll();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.front().entityId, bashir) << "newest first";

    // Removing the investment leaves the aggregate where the remaining rows put it.
    service().removeInvestment(referenceOf(QStringLiteral("shareholder_investment")));
    // -160 less the 100 of the removed investment is -260, which is what the two withdrawals of
    // 250 and 10 add up to.
    EXPECT_DOUBLE_EQ(balanceOf(bank), -260.0);
    expectBooksHold("after removing the investment");
}

// Each refusal is paired with the fingerprint before and after it, so a posting that throws
// halfway and leaves a row, a balance or an outbox record behind fails here.
TEST_F(ShareholderServiceTest, RefusalsLeaveEveryRowAsItWas)
{
    invest(ahmad, 100.0, at(2025, 2, 1));
    const QString reference = referenceOf(QStringLiteral("shareholder_investment"));
    // A default account has no id and no type; it stands for a form on which nothing was chosen.
    Account noAccount;
    // The stored row is still a bank and only this copy says customer. The refusal therefore rests
    // on the account object that was passed in.
    Account customer = account(bank);
    customer.type = QStringLiteral("customer");
    // Comparisons of NaN with a number by <, <= or > are false, so a check written as "amount <=
    // 0" would let it pass. That is why it has a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The key decides which kind of refusal is right: filled in, it must be the key of a
    // DomainInputError; empty, the refusal must be about the closed year or the currency.
    struct Case {
        const char* name;
        std::function<void()> run;
        QString key; // empty: not an input refusal
    };
    // Returns a call to be run later in the loop. It captures by value because the parameters are
    // gone by then.
    auto investWith = [&](double amount, const Account& into, std::optional<QString> currency, const QDateTime& date) {
        return [=, this] {
            service().postInvestment(
                {.currencyId = currency, .date = date, .depositAccount = into, .shareholderId = ahmad, .amount = amount});
        };
    };
    // A case spoils one thing and leaves the rest valid, so the refusal can be tied to it.
    // Infinity is tried beside NaN because it is greater than zero and passes a plain sign check.
    const Case cases[] = {
        {"zero", investWith(0.0, account(bank), std::nullopt, at(2025, 3, 1)), QStringLiteral("enterAmount")},
        {"negative", investWith(-5.0, account(bank), std::nullopt, at(2025, 3, 1)), QStringLiteral("enterAmount")},
        {"not a number", investWith(nan, account(bank), std::nullopt, at(2025, 3, 1)), QStringLiteral("enterAmount")},
        {"no account", investWith(10.0, noAccount, std::nullopt, at(2025, 3, 1)), QStringLiteral("selectAccount")},
        {"not a money account", investWith(10.0, customer, std::nullopt, at(2025, 3, 1)), QStringLiteral("selectAccount")},
        {"withdrawal without shareholder",
         [&] {
             service().postWithdrawal({.date = at(2025, 3, 1), .withdrawalAccount = account(bank), .amount = 5.0});
         },
         QStringLiteral("selectAccount")},
        {"other income of infinity",
         [&] { otherIncome(bank, std::numeric_limits<double>::infinity(), std::nullopt); }, QStringLiteral("enterAmount")},
        {"closed year", investWith(10.0, account(bank), std::nullopt, at(2024, 6, 1)), {}},
        {"unknown currency", investWith(10.0, account(bank), QStringLiteral("cur-none"), at(2025, 3, 1)), {}},
        {"edit into a closed year",
         [&] {
             // The stored investment lies in the open year and the new date alone is closed. An
             // edit takes back the old posting, so the refusal must leave that posting standing as
             // well.
             service().updateInvestment({.date = at(2024, 6, 1),
                                         .depositAccount = account(bank),
                                         .shareholderId = ahmad,
                                         .amount = 5.0,
                                         .existingNumber = QStringLiteral("SINV-00001"),
                                         .existingRefId = reference});
         },
         {}},
        {"distribution in a closed year",
         [&] {
             // The date is the last day of the closed year, which tests the far edge of the year
             // as well as the rule.
             service().postDistribution(std::nullopt, at(2024, 12, 31), {}, at(2024, 1, 1), at(2024, 12, 31),
                                        {{10.0, 100.0, ahmad}});
         },
         {}},
        {"distribution in an unknown currency",
         [&] {
             service().postDistribution(QStringLiteral("cur-none"), at(2025, 12, 31), {}, at(2025, 1, 1), at(2025, 12, 31),
                                        {{10.0, 100.0, ahmad}});
         },
         {}},
    };
    // Because a refused call writes nothing, the cases do not influence one another and their
    // order is free. An exception of another type is not caught and fails the test.
    for (const Case& c : cases) {
        const auto before = fingerprint();
        try {
            c.run();
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const DomainInputError& error) {
            EXPECT_EQ(error.key(), c.key) << c.name;
        } catch (const ClosedPeriodException& error) {
            EXPECT_TRUE(c.key.isEmpty()) << c.name;
            EXPECT_EQ(error.fiscalYearName(), QStringLiteral("FY 2024")) << c.name;
        } catch (const CurrencyResolutionException&) {
            EXPECT_TRUE(c.key.isEmpty()) << c.name;
        }
        EXPECT_EQ(fingerprint(), before) << c.name;
    }
}

// A refusal raised by the service reads, as the tabs show it, in the language of the user who
// met it: Dari here, each text the catalogue's with its values filled in.
TEST_F(ShareholderServiceTest, RefusalsReadInTheUsersLanguage)
{
    // The hook is stored and called later, so it captures its own copy of the language.
    const QString language = QStringLiteral("fa");
    kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
    // The hook applies to the whole process and must be cleared for the tests that follow. A
    // destructor does this even when ASSERT_TRUE below leaves the function early.
    struct Reset {
        ~Reset() { kv::setTranslateHook({}); }
    } reset;
    // Takes the expected text from the catalogue, so rewording a translation does not break the
    // test. The check for an empty text matters, since a missing key could otherwise make two
    // empty texts look like a match.
    const auto dari = [&](const char* key, kv::Placeholders values = {}) {
        const QString text = BuiltinCatalogue::instance().ownText(language, QString::fromLatin1(key));
        EXPECT_FALSE(text.isEmpty()) << key;
        return kv::fillPlaceholders(text, values);
    };
    const auto investWith = [&](double amount, std::optional<QString> currency, const QDateTime& date, const QString& holder) {
        return [=, this] {
            service().postInvestment(
                {.currencyId = currency, .date = date, .depositAccount = account(bank), .shareholderId = holder, .amount = amount});
        };
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        QString shown;
    };
    // The closed year's message carries two values, the year's name passed through account_names
    // and the date with the day first: 1 June 2024 reads 01/06/2024. The last two cases reach the
    // same currency message through different postings.
    const Case cases[] = {
        {"bad amount", investWith(-1.0, std::nullopt, at(2025, 3, 1), ahmad), dari("enterAmount")},
        {"no shareholder", investWith(5.0, std::nullopt, at(2025, 3, 1), QString()), dari("selectAccount")},
        {"closed year", investWith(5.0, std::nullopt, at(2024, 6, 1), ahmad),
         dari("closedPeriodBlocked", {{QStringLiteral("name"), account_names::fiscalYearName(QStringLiteral("FY 2024"))},
                                      {QStringLiteral("date"), QStringLiteral("01/06/2024")}})},
        {"unknown currency", investWith(5.0, QStringLiteral("cur-none"), at(2025, 3, 1), ahmad),
         dari("currencyIdNotFound", {{QStringLiteral("id"), QStringLiteral("cur-none")}})},
        {"other income in an unknown currency", [&] { otherIncome(bank, 5.0, QStringLiteral("cur-none")); },
         dari("currencyIdNotFound", {{QStringLiteral("id"), QStringLiteral("cur-none")}})},
    };
    for (const Case& c : cases) {
        const auto before = fingerprint();
        // Kept as an exception_ptr because that is what exceptionText takes. The catch accepts
        // whatever is thrown, as this test is about the text and not the type.
        std::exception_ptr raised;
        try {
            c.run();
        } catch (...) {
            raised = std::current_exception();
        }
        ASSERT_TRUE(raised) << c.name;
        EXPECT_EQ(exceptionText(raised), c.shown) << c.name;
        EXPECT_EQ(fingerprint(), before) << c.name;
    }
}

// Follows a distribution from the split of the holders' balances to the posted rows, looks it up
// by period, adds a loss, and takes both back.
TEST_F(ShareholderServiceTest, DistributionMovesEquityAndIsTakenBack)
{
    // 3000 and 1000 of a total of 4000 give shares of 75% and 25%, so a profit of 1000 splits into
    // 750 and 250.
    invest(ahmad, 3000.0, at(2025, 1, 2));
    invest(bashir, 1000.0, at(2025, 1, 2));
    const auto before = ledger();
    // The split is worked out from balances turned into base money by the currencies. Its second
    // part is what the shares are computed from.
    const auto split = shareholderSplitFromBalances(service().loadShareholders(), service().loadAllShareholderBalances(),
                                                    service().loadCurrencies());
    const auto shares = shareholderSharesForProfit(service().loadShareholders(), split.second, 1000.0);
    const DistributionPosted posted = service().postDistribution(std::nullopt, at(2025, 12, 31), QStringLiteral("FY 2025"),
                                                                 at(2025, 1, 1), at(2025, 12, 31), shares);
    EXPECT_EQ(posted.number, QStringLiteral("DIST-00001"));
    // A distribution writes one ledger row per share and no row for a money account, because no
    // money moves. The other side exists in the journal alone.
    const auto rows = db().currencyLedgerEntries().select(Query{.where = QStringLiteral("\"reference_type\" = 'profit_distribution'"),
                                                                .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(rows.size(), 2u);
    // The row's text holds the label, the number, the period and the percentage, in this order. It
    // is read as UTF-8 because of the long dash between the two dates.
    EXPECT_EQ(rows[0].description, std::optional<QString>(QString::fromUtf8("FY 2025 - DIST-00001 - 01/01/2025 – 31/12/2025 - 75%")));
    EXPECT_EQ(rows[1].description, std::optional<QString>(QString::fromUtf8("FY 2025 - DIST-00001 - 01/01/2025 – 31/12/2025 - 25%")));
    EXPECT_DOUBLE_EQ(rows[0].amount, 750.0);
    EXPECT_DOUBLE_EQ(rows[1].amount, 250.0);
    // Each share has its own pair of lines: 3100 gives, 3000 receives.
    EXPECT_EQ(linesOf(QStringLiteral("profit_distribution")),
              (std::vector<GoldenLine>{line("3100", 750, 0), line("3000", 0, 750), line("3100", 250, 0), line("3000", 0, 250)}));
    expectBooksHold("after a distribution");

    // A period to ask about and the sum expected for it.
    struct Case {
        const char* name;
        QDateTime from;
        QDateTime to;
        double distributed;
    };
    // Periods match when they share a day, whatever the hours: one that ends at the first hour of
    // 1 January 2025 counts, and one that starts at 23 o'clock on 31 December does too. The second
    // case does not reach the posting date of 31 December 2025 and still gives 1000, so it is the
    // covered period that is compared.
    const Case cases[] = {
        {"the year", at(2025, 1, 1), at(2025, 12, 31), 1000.0},
        {"one shared day", at(2024, 6, 1), at(2025, 1, 1, 0), 1000.0},
        {"a later period sharing the last day", at(2025, 12, 31, 23), at(2026, 3, 1), 1000.0},
        {"the year before", at(2024, 1, 1), at(2024, 12, 31, 23), 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(service().distributedForPeriod(c.from, c.to), c.distributed) << c.name;

    // A loss of 900 split 50/50 is posted as two debits of 450.
    const DistributionPosted loss = service().postDistribution(std::nullopt, at(2025, 6, 30), {}, at(2025, 6, 1),
                                                               at(2025, 6, 30), {{-450.0, 50.0, ahmad}, {-450.0, 50.0, bashir}});
    EXPECT_EQ(loss.number, QStringLiteral("DIST-00002"));
    // Four lines from the profit and four from the loss.
    EXPECT_EQ(linesOf(QStringLiteral("profit_distribution")).size(), 8u);
    // 15 June lies in both the year and the month of June, so the two distributions add up: 1000 -
    // 900 = 100.
    EXPECT_DOUBLE_EQ(service().distributedForPeriod(at(2025, 6, 15), at(2025, 6, 15)), 100.0);
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), ahmad, afn), 3000.0 + 750.0 - 450.0);

    // Both ways of removing are used here, and in an open year they have the same effect. How they
    // differ shows in the test of the closed year.
    service().removeDistributionChecked(loss.referenceId);
    service().removeDistribution(posted.referenceId);
    EXPECT_EQ(ledger(), before);
    EXPECT_TRUE(linesOf(QStringLiteral("profit_distribution")).empty());
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), ahmad, afn), 3000.0);
    expectBooksHold("after both removals");
}

// Shares below half a cent are not posted, a distribution of nothing but such shares writes
// nothing yet has its number, and a share in another currency moves equity by its base amount.
TEST_F(ShareholderServiceTest, DistributionPostsOnlySharesOfHalfACentOrMore)
{
    // The shares to post and the ledger rows and journal lines they should leave. Empty
    // expectations mean that the call must write nothing.
    struct Case {
        const char* name;
        std::optional<QString> currency;
        std::vector<ShareholderShare> shares;
        std::vector<GoldenLedgerRow> rows;
        std::vector<GoldenLine> lines;
    };
    // Names the order of the fields, amount before percent. Both are doubles, so swapping them
    // would compile.
    const auto share = [&](double amount, double percent, const QString& holder) { return ShareholderShare{amount, percent, holder}; };
    const QString type = QStringLiteral("profit_distribution");
    // 0.004 rounds to 0.00 and is dropped with either sign, while 0.006 rounds to 0.01 and is
    // posted as that. In dollars, 10 * 80 = 800 moves from 3100 to 3000. The loss of 2 is stored
    // as a positive 2 with direction "debit", and its pair of lines runs the other way with 160.
    const Case cases[] = {
        {"only shares below half a cent", std::nullopt, {share(0.004, 50, ahmad), share(-0.004, 50, bashir)}, {}, {}},
        {"a share of nothing beside one of 10", std::nullopt, {share(0.0, 0, ahmad), share(0.004, 1, ahmad), share(10.0, 99, bashir)},
         {row(QStringLiteral("shareholder"), bashir, afn, 10, "credit", 1, "profit_distribution")},
         {line("3100", 10, 0), line("3000", 0, 10)}},
        {"0.006 is a cent", std::nullopt, {share(0.006, 100, ahmad)},
         {row(QStringLiteral("shareholder"), ahmad, afn, 0.01, "credit", 1, "profit_distribution")},
         {line("3100", 0.01, 0), line("3000", 0, 0.01)}},
        {"10 dollars at 80 and a loss of 2", usd, {share(10.0, 80, ahmad), share(-2.0, 20, bashir)},
         {row(QStringLiteral("shareholder"), ahmad, usd, 10, "credit", 80, "profit_distribution"),
          row(QStringLiteral("shareholder"), bashir, usd, 2, "debit", 80, "profit_distribution")},
         {line("3100", 800, 0), line("3000", 0, 800), line("3000", 160, 0), line("3100", 0, 160)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = fingerprint();
        const DistributionPosted result
            = service().postDistribution(c.currency, at(2025, 6, 30), {}, at(2025, 6, 1), at(2025, 6, 30), c.shares);
        // Each case starts from a book without distributions: the one before was taken back.
        EXPECT_EQ(result.number, QStringLiteral("DIST-00001"));
        // The reference is handed out even when no row carries it, so a caller cannot tell from it
        // whether something was posted.
        EXPECT_FALSE(result.referenceId.isEmpty());
        EXPECT_EQ(ledger(), c.rows);
        EXPECT_EQ(linesOf(type), c.lines);
        // The fingerprint also covers the outbox and the journal. Nothing was posted, so there is
        // nothing to check further or to take back.
        if (c.rows.empty()) {
            EXPECT_EQ(fingerprint(), before) << "nothing written";
            continue;
        }
        expectBooksHold(c.name);
        // Taking the distribution back lets the next case start from an empty ledger, and is why
        // the number is DIST-00001 again.
        service().removeDistributionChecked(result.referenceId);
        EXPECT_TRUE(ledger().empty());
        EXPECT_TRUE(linesOf(type).empty());
        EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), ahmad, c.currency.value_or(afn)), 0.0);
        EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), bashir, c.currency.value_or(afn)), 0.0);
    }
}

TEST_F(ShareholderServiceTest, OnlyTheCloseRemovesADistributionOfAClosedYear)
{
    addParty(QStringLiteral("shareholder"), QStringLiteral("Old"));
    // The year is opened directly in the table for a moment, because a posting into it would be
    // refused. It is closed again before the removals are tried.
    db().customStatement(QStringLiteral("UPDATE \"fiscal_years\" SET \"is_closed\" = 0 WHERE \"id\" = 'fy-2024'"), {},
                         {QStringLiteral("fiscal_years")});
    const DistributionPosted posted = service().postDistribution(std::nullopt, at(2024, 12, 31), {}, at(2024, 1, 1),
                                                                 at(2024, 12, 31), {{10.0, 100.0, ahmad}});
    db().customStatement(QStringLiteral("UPDATE \"fiscal_years\" SET \"is_closed\" = 1 WHERE \"id\" = 'fy-2024'"), {},
                         {QStringLiteral("fiscal_years")});
    const auto before = fingerprint();
    // The checked removal looks at the closed year and throws before anything changes.
    EXPECT_THROW(service().removeDistributionChecked(posted.referenceId), ClosedPeriodException);
    EXPECT_EQ(fingerprint(), before);
    // The unchecked one does not look at the year. It belongs to the closing itself, and other
    // callers should use the checked one.
    service().removeDistribution(posted.referenceId);
    // The distribution was the one posting in this book, so both tables must end up empty.
    EXPECT_EQ(db().currencyLedgerEntries().count(), 0);
    EXPECT_EQ(db().journalEntries().count(), 0);
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), ahmad, afn), 0.0);
}

// Other income is credited to one owner at once. The test follows it through ledger and journal
// and then makes sure that it does not turn up again in the profit to be shared.
TEST_F(ShareholderServiceTest, OtherIncomeIsTheOwnersAndNotSharedAgain)
{
    // A note of blanks counts as no note, and " rent " is trimmed. The descriptions checked below
    // show both.
    expectSidesAgree([&] { EXPECT_EQ(otherIncome(bank, 50.0, usd, QStringLiteral("   ")), "OI-00001"); }, "into the bank");
    expectSidesAgree([&] { EXPECT_EQ(otherIncome(till, 10.0, std::nullopt, QStringLiteral(" rent ")), "OI-00002"); },
                     "into the till");

    // The owner's row comes first and is credited; the account that received the money follows
    // with the debit.
    const std::vector<GoldenLedgerRow> expected{
        row(QStringLiteral("shareholder"), ahmad, usd, 50, "credit", 80, "other_income"),
        row(QStringLiteral("bank"), bank, usd, 50, "debit", 80, "other_income"),
        row(QStringLiteral("shareholder"), ahmad, afn, 10, "credit", 1, "other_income"),
        row(QStringLiteral("cash"), till, afn, 10, "debit", 1, "other_income"),
    };
    EXPECT_EQ(ledger(), expected);
    // There are four lines to a posting. The first pair books the money as income on 4200, and the
    // second moves the same sum from 3100 to the owner's 3000. 50 usd makes 4000 in each of the
    // four.
    EXPECT_EQ(linesOf(QStringLiteral("other_income")),
              (std::vector<GoldenLine>{line("1100", 4000, 0), line("4200", 0, 4000), line("3100", 4000, 0),
                                       line("3000", 0, 4000), line("1000-2", 10, 0), line("4200", 0, 10),
                                       line("3100", 10, 0), line("3000", 0, 10)}));
    // Rows 0 and 3 are picked to see both labels: the owner's row names the account that received
    // the money, and the till's row names the owner.
    const auto rows = db().currencyLedgerEntries().select(Query{.orderBy = QStringLiteral("rowid")});
    EXPECT_EQ(rows[0].description, std::optional<QString>(QString::fromUtf8("OI-00001 · Other income Debited to Main")));
    EXPECT_EQ(rows[3].description, std::optional<QString>(QString::fromUtf8("OI-00002 · Other income Credited to Ahmad — rent")));
    EXPECT_EQ(journal().front().description, QString::fromUtf8("OI-00001 · Ahmad"));
    EXPECT_DOUBLE_EQ(balanceOf(bank), 4000.0);
    // A bank without a chart account of its own lands on the standard one, named as the chart
    // names it, so that each language shows it in its words.
    const auto made = db().coaAccounts().selectOne(Query{.where = QStringLiteral("\"account_code\" = '1100'")});
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->nameEn, QStringLiteral("Bank Account"));
    EXPECT_DOUBLE_EQ(running(QStringLiteral("shareholder"), ahmad, usd), 50.0);
    EXPECT_EQ(outboxCount(QStringLiteral("journal_entries")), 2);
    expectBooksHold("after other income");

    std::vector<CurrencyLedgerEntry> listed;
    // This list shows both sides of a posting, four rows for two incomes, where watchEntries lists
    // the shareholder's side alone.
    auto live = service().watchOtherIncomeEntries([&](std::vector<CurrencyLedgerEntry> found) { listed = std::move(found); });
    ASSERT_EQ(listed.size(), 4u);
    // The two rows of a posting must stand next to each other, as they share one reference.
    EXPECT_EQ(listed[0].referenceId, listed[1].referenceId);

    // The month's income was the owner's already: the profit to distribute leaves it out.
    const PeriodProfit profit = service().profitForPeriod(at(2025, 3, 1), at(2025, 3, 31));
    // 4200 was credited inside March, so the 0 comes from leaving out the kind of entry and not
    // from the dates.
    EXPECT_DOUBLE_EQ(profit.revenue, 0.0);
    // Ahmad has a balance by now and would get a share of a profit. The list is empty because the
    // net profit is 0.
    const auto split = shareholderSplitFromBalances(service().loadShareholders(), service().loadAllShareholderBalances(),
                                                    service().loadCurrencies());
    EXPECT_TRUE(shareholderSharesForProfit(service().loadShareholders(), split.second, profit.netProfit).empty());
}

// The period's profit over entries at the edges of days: from the start's second to the end day's
// last, of the tenant alone, income and expense accounts whatever the case of their type, and
// other income never counted.
TEST_F(ShareholderServiceTest, PeriodProfitCountsEveryLineOfThePeriodOnce)
{
    // "Expense" is written with a capital on purpose, and the asset account takes lines that must
    // not count at all.
    for (const auto& [id, type] : {std::pair{"coa-inc", "income"}, {"coa-exp", "Expense"}, {"coa-cash", "asset"}})
        db().coaAccounts().insert(CoaAccountsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(id),
                                                               QString::fromLatin1(id), QString::fromLatin1(type)));
    // One journal entry to insert. An empty tenant text means the test's own tenant, and a filled
    // one means the other tenant, whatever the text says.
    struct Entry {
        const char* id;
        const char* tenant;
        const char* reference; // nullptr: none
        QDateTime date;
        double income;
        double expense;
    };
    const auto when = [](int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute, second));
    };
    const QString other = tenant + QStringLiteral("-other");
    // p1 and p5 sit on the first and the last second of June, p7 and p6 one second outside. p3 and
    // p9 are other income, one on each side of the profit, and p8 is the other tenant's.
    const Entry entries[] = {
        {"p1", "", "sale", when(6, 1, 0, 0, 0), 100.0, 40.0},
        {"p2", "", "sale", when(6, 1, 13, 30, 0), 7.25, 0.0},
        {"p3", "", "other_income", when(6, 15, 9, 0, 0), 500.0, 0.0},
        {"p4", "", nullptr, when(6, 20, 12, 0, 0), 0.0, 12.5},
        {"p5", "", "sale", when(6, 30, 23, 59, 59), 3.1, 0.0},
        {"p6", "", "sale", when(7, 1, 0, 0, 0), 1000.0, 0.0},
        {"p7", "", "sale", when(5, 31, 23, 59, 59), 2000.0, 0.0},
        {"p8", "other", "sale", when(6, 10, 12, 0, 0), 9999.0, 0.0},
        {"p9", "", "other_income", when(6, 1, 0, 0, 0), 0.0, 30.0},
    };
    // Written with plain SQL, since the service would not let the test choose seconds, tenant and
    // kind this freely. The profit must be right for rows written by this route too.
    for (const Entry& e : entries) {
        db().customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_type, entry_date, created_at) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {QString::fromLatin1(e.id), *e.tenant ? other : tenant,
                              e.reference ? SqlValue(QString::fromLatin1(e.reference)) : SqlValue(), e.date.toSecsSinceEpoch(),
                              e.date.toSecsSinceEpoch()});
        const QString entry = QString::fromLatin1(e.id);
        // The cash line balances the entry: p1 has 100 - 40 = 60 on the debit side, p4 has 0 -
        // 12.5 and so 12.5 on the credit side.
        const double cash = e.income - e.expense;
        const std::tuple<const char*, double, double> lines[] = {
            {"coa-inc", 0.0, e.income}, {"coa-exp", e.expense, 0.0}, {"coa-cash", std::max(cash, 0.0), std::max(-cash, 0.0)}};
        int n = 0;
        for (const auto& [coa, debit, credit] : lines)
            db().customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                                "VALUES (?, ?, ?, ?, ?)"),
                                 {entry + QStringLiteral("-%1").arg(n++), entry, QString::fromLatin1(coa), debit, credit});
    }
    struct Case {
        const char* what;
        QDateTime start;
        QDateTime end;
        double revenue;
        double expenses;
    };
    // June gives 100 + 7.25 + 3.1 = 110.35 and 40 + 12.5 = 52.5. The end is stretched to the last
    // second of its day, so p5 counts although the end is given as midnight, whereas the start is
    // taken to the second: 13:30:00 keeps p2 and 13:31 drops it. In the case of the last second
    // the start is later than the end as given, but both lie on one day, and 2000 is found.
    const Case cases[] = {
        {"June", when(6, 1, 0, 0, 0), when(6, 30, 0, 0, 0), 110.35, 52.5},
        {"one day, start at its first second", when(6, 1, 0, 0, 0), when(6, 1, 0, 0, 0), 107.25, 40.0},
        {"a day of other income only", when(6, 15, 0, 0, 0), when(6, 15, 0, 0, 0), 0.0, 0.0},
        {"the edges on either side", when(5, 31, 0, 0, 0), when(7, 1, 0, 0, 0), 3110.35, 52.5},
        {"a start inside the first day", when(6, 1, 13, 30, 0), when(6, 30, 0, 0, 0), 10.35, 12.5},
        {"a start a minute later", when(6, 1, 13, 31, 0), when(6, 30, 0, 0, 0), 3.1, 12.5},
        {"the last second of a day", when(5, 31, 23, 59, 59), when(5, 31, 0, 0, 0), 2000.0, 0.0},
        {"start after end", when(6, 30, 0, 0, 0), when(6, 1, 0, 0, 0), 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const PeriodProfit profit = service().profitForPeriod(c.start, c.end);
        EXPECT_DOUBLE_EQ(profit.revenue, c.revenue) << c.what;
        EXPECT_DOUBLE_EQ(profit.expenses, c.expenses) << c.what;
        // The net is rounded to cents once, after the subtraction: 110.35 - 52.5 = 57.85.
        EXPECT_DOUBLE_EQ(profit.netProfit, std::round((c.revenue - c.expenses) * 100.0) / 100.0) << c.what;
    }
}

// The period's profit reads whole days from kept sums and the period's ragged ends from the
// lines: after random writes of every kind (lines of a tenth of a cent, entries re-dated, turned
// into other income and back, lines moved, entries deleted either way round, another tenant's
// entries) it equals the sum over the lines themselves for any period, to the sub-cent.
TEST_F(ShareholderServiceTest, PeriodProfitEqualsThePlainSumOfItsLinesAfterRandomWrites)
{
    // The kind that the kept sums leave out and the reference the service posts under are two
    // constants. If one changed alone, other income would slip into the profit.
    EXPECT_EQ(kProfitLeftOutKind, QString(ShareholderReference::otherIncome));
    // The seed is printed with a failure, so the same run can be repeated.
    const quint64 seed = testSeed("KESTROVAN_PROFIT_SUMS_SEED", 20261229ULL);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Gives 0 to n - 1, and n must be above 0. It takes the remainder itself because the sequence
    // of mt19937_64 is fixed by the standard, while the results of the standard distributions are
    // not.
    const auto pick = [&rng](qint64 n) { return static_cast<qint64>(rng() % static_cast<quint64>(n)); };
    // Two income accounts in different case must end up in one sum. The asset account brings lines
    // that are not to be counted.
    for (const auto& [id, type] :
         {std::pair{"coa-inc", "income"}, {"coa-inc2", "INCOME"}, {"coa-exp", "expense"}, {"coa-cash", "asset"}})
        db().coaAccounts().insert(CoaAccountsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(id),
                                                               QString::fromLatin1(id), QString::fromLatin1(type)));
    const QStringList accounts{QStringLiteral("coa-inc"), QStringLiteral("coa-inc2"), QStringLiteral("coa-exp"),
                               QStringLiteral("coa-cash")};
    // The empty value stands for an entry without a kind, which has to count. The kind "expense"
    // says nothing about the account, whose own type decides the side.
    const std::vector<SqlValue> kinds{SqlValue(QStringLiteral("sale")), SqlValue(QStringLiteral("other_income")), SqlValue(),
                                      SqlValue(QStringLiteral("expense"))};
    // Dates fall within twelve days, few enough for many entries to meet on one day, so the sums
    // of a day are changed again and again.
    const qint64 first = at(2025, 5, 1, 0).toSecsSinceEpoch();
    const qint64 span = 86400 * 12;
    // Picks an existing row by a random draw, and gives an empty text when the table has none. The
    // callers skip their step in that case.
    const auto anyId = [&](const char* table) {
        const SqlValue id = seededRowId(db(), QString::fromLatin1(table), rng());
        return id.isNull() ? QString() : id.toText();
    };
    // The oracle: every line of the period's entries, summed one by one.
    const auto plain = [&](qint64 from, qint64 to) {
        // IS NOT is needed here: with <> an entry without a kind would compare as NULL and drop
        // out. total() gives 0.0 where sum() would give NULL for no rows, so the results can be
        // read as numbers directly. Both ends of the period are included.
        return db()
            .customSelect(
                QStringLiteral("SELECT total(CASE WHEN lower(c.account_type) = 'income' THEN l.credit - l.debit END), "
                               "total(CASE WHEN lower(c.account_type) = 'expense' THEN l.debit - l.credit END) "
                               "FROM journal_entries e JOIN journal_lines l ON l.journal_entry_id = e.id "
                               "JOIN coa_accounts c ON c.id = l.coa_account_id WHERE e.tenant_id = ? "
                               "AND e.entry_date >= ? AND e.entry_date <= ? AND e.reference_type IS NOT 'other_income'"),
                {tenant, from, to})
            .rows.front();
    };
    int lineNo = 0;
    int entryNo = 0;
    // 400 steps with a check after every twentieth make 20 stops of 6 periods, 120 comparisons in
    // all. The writes between two stops pile up, so a drift in the kept sums has time to show.
    for (int step = 0; step < 400; ++step) {
        std::string what;
        // Of eight draws three post, two delete an entry and the other three change or delete
        // something smaller, so the journal tends to grow.
        switch (pick(8)) {
        case 0:
        case 1:
        case 2: { // an entry with its lines, the entry first or last as a pull may bring them
            what = "post";
            const QString entry = QStringLiteral("je-%1").arg(++entryNo);
            // About one entry in ten belongs to the other tenant, whose lines must stay out of
            // this tenant's sums.
            const bool otherTenant = pick(10) == 0;
            const auto writeEntry = [&] {
                // The values stand in a braced list, which is evaluated from left to right. The
                // draws therefore come in the same order with every compiler, and a seed repeats
                // its run.
                db().customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_type, entry_date, "
                                                    "created_at) VALUES (?, ?, ?, ?, 0)"),
                                     {entry, otherTenant ? tenant + QStringLiteral("-other") : tenant,
                                      kinds[size_t(pick(qint64(kinds.size())))], first + pick(span)});
            };
            // When the lines come first they point to an entry that does not exist yet. Its date,
            // kind and tenant become known with the entry, and the lines must be counted then.
            const bool entryFirst = pick(2) == 0;
            if (entryFirst)
                writeEntry();
            // One to four lines with sides drawn by chance, so these entries do not balance. That
            // does no harm, as profit looks at single lines and the checks of the whole books are
            // not used here.
            for (qint64 i = 0, n = 1 + pick(4); i < n; ++i) {
                // Amounts run from 0.001 to 200, finer than a cent, so that rounding inside the
                // kept sums would show.
                const double amount = double(1 + pick(200000)) / 1000.0;
                const bool debit = pick(2) == 0;
                db().customStatement(
                    QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {QStringLiteral("jl-%1").arg(++lineNo), entry, accounts[pick(accounts.size())], debit ? amount : 0.0,
                     debit ? 0.0 : amount});
            }
            if (!entryFirst)
                writeEntry();
            break;
        }
        case 3: { // an entry re-dated, or its kind changed
            what = "change entry";
            const QString entry = anyId("journal_entries");
            if (entry.isEmpty())
                break;
            // Re-dating must carry the lines' amounts from one day to another; a change of kind
            // must take them out of the sums or bring them in.
            if (pick(2) == 0)
                db().customStatement(QStringLiteral("UPDATE journal_entries SET entry_date = ? WHERE id = ?"),
                                     {first + pick(span), entry});
            else
                db().customStatement(QStringLiteral("UPDATE journal_entries SET reference_type = ? WHERE id = ?"),
                                     {kinds[size_t(pick(qint64(kinds.size())))], entry});
            break;
        }
        case 4: { // a line's amounts, account or entry changed
            what = "change line";
            const QString line = anyId("journal_lines");
            const QString entry = anyId("journal_entries");
            if (line.isEmpty() || entry.isEmpty())
                break;
            // Debit and credit may both be filled, so the difference has to be used and not just
            // one side. In about one case of three the line also moves to another entry, which can
            // lie on another day, be of the left-out kind or belong to the other tenant.
            db().customStatement(QStringLiteral("UPDATE journal_lines SET debit = ?, credit = ?, coa_account_id = ?, "
                                                "journal_entry_id = CASE WHEN ? THEN ? ELSE journal_entry_id END WHERE id = ?"),
                                 {double(pick(100000)) / 1000.0, double(pick(100000)) / 1000.0, accounts[pick(accounts.size())],
                                  qint64(pick(3) == 0), entry, line});
            break;
        }
        case 5: { // one line removed
            what = "delete line";
            const QString line = anyId("journal_lines");
            if (!line.isEmpty())
                db().customStatement(QStringLiteral("DELETE FROM journal_lines WHERE id = ?"), {line});
            break;
        }
        default: { // an entry removed, its lines before or after it
            what = "delete entry";
            const QString entry = anyId("journal_entries");
            if (entry.isEmpty())
                break;
            // Half of the deletions take the lines first, a quarter take them afterwards, and a
            // quarter leave them without an entry. Such lines must no longer count, and a later
            // step may tie one of them to another entry again.
            const bool linesFirst = pick(2) == 0;
            if (linesFirst)
                db().customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = ?"), {entry});
            db().customStatement(QStringLiteral("DELETE FROM journal_entries WHERE id = ?"), {entry});
            if (!linesFirst && pick(2) == 0)
                db().customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = ?"), {entry});
            break;
        }
        }
        if (step % 20 != 19)
            continue;
        for (int period = 0; period < 6; ++period) {
            // A start anywhere (a second into a day, its first second, its last), an end's whole day.
            const qint64 start = first - 86400 + pick(span + 2 * 86400);
            // The first period starts at the beginning of the dates and the second is cut down to
            // a multiple of 86400 seconds; the others start at an arbitrary second. The first may
            // end before it starts, and both sides must then find nothing.
            const QDateTime from = QDateTime::fromSecsSinceEpoch(period == 0       ? first
                                                                     : period == 1 ? start - start % 86400
                                                                                   : start);
            const QDateTime to = QDateTime::fromSecsSinceEpoch(start + pick(span));
            // The service takes the end day whole, by local time, so the plain sum needs the last
            // second of that day as its limit.
            const qint64 last = QDateTime(to.toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
            const PeriodProfit profit = service().profitForPeriod(from, to);
            const auto expected = plain(from.toSecsSinceEpoch(), last);
            // The tolerance is far below the smallest amount of 0.001, so one missing or doubled
            // line cannot hide in it, while noise from adding doubles can.
            EXPECT_NEAR(profit.revenue, expected[0].toReal(), 1e-6) << "step " << step << " (" << what << ") period " << period;
            EXPECT_NEAR(profit.expenses, expected[1].toReal(), 1e-6) << "step " << step << " (" << what << ") period " << period;
        }
    }
    // The run reached both sides of the rule: some lines counted, some left out as other income.
    EXPECT_GT(db().customSelect(QStringLiteral("SELECT count(*) FROM journal_entries WHERE reference_type = 'other_income'"))
                  .scalar()
                  .toInt(),
              0);
    // Without kept sums in use the comparison would prove little, as both sides would then be
    // reading the lines.
    EXPECT_GT(db().customSelect(QStringLiteral("SELECT count(*) FROM profit_day_sums WHERE line_count > 0")).scalar().toInt(), 0);
}

TEST_F(ShareholderServiceTest, LiveListsFollowTheirTables)
{
    std::vector<QString> holders;
    std::vector<QString> money;
    size_t balances = 0;
    size_t currencies = 0;
    // Reduces a list to its names and keeps the order, so the checks cover sorting as well as
    // content.
    auto names = [](const std::vector<Account>& rows) {
        std::vector<QString> result;
        for (const Account& row : rows)
            result.push_back(row.name);
        return result;
    };
    // The four handles are held until the end of the test, since the lists must be filled a second
    // time by the refresh. The first filling happens within these calls.
    auto a = service().watchShareholders([&](std::vector<Account> rows) { holders = names(rows); });
    auto b = service().watchBankCashAccounts([&](std::vector<Account> rows) { money = names(rows); });
    auto c = service().watchAllShareholderBalances([&](std::vector<CurrencyRunningBalance> rows) { balances = rows.size(); });
    auto d = service().watchCurrencies([&](std::vector<Currency> rows) { currencies = rows.size(); });
    EXPECT_EQ(holders, (std::vector<QString>{QStringLiteral("Ahmad"), QStringLiteral("Bashir")}));
    EXPECT_EQ(money, (std::vector<QString>{QStringLiteral("Main"), QStringLiteral("Till")}));
    // No posting has been made yet, and seeding an account does not create a running balance.
    EXPECT_EQ(balances, 0u);
    EXPECT_EQ(currencies, 2u);

    // Added last but expected first, which shows that the list goes by name and not by time of
    // entry.
    addParty(QStringLiteral("shareholder"), QStringLiteral("Aaron"));
    addParty(QStringLiteral("customer"), QStringLiteral("Buyer"));
    // A shareholder marked as deleted stays in the table and must not appear in the list. The
    // customer above is likewise neither a shareholder nor a money account.
    auto gone = AccountsCompanion::insert(QStringLiteral("acc-gone"), tenant, QStringLiteral("shareholder"), QStringLiteral("Gone"));
    gone.isDeleted = true;
    db().accounts().insert(gone);
    // Creates two running balances, the holder's and the bank's, so the expected count of 1 shows
    // the filter at work.
    invest(ahmad, 5.0, at(2025, 2, 1));
    db().refreshAll();
    EXPECT_EQ(holders, (std::vector<QString>{QStringLiteral("Aaron"), QStringLiteral("Ahmad"), QStringLiteral("Bashir")}));
    EXPECT_EQ(money, (std::vector<QString>{QStringLiteral("Main"), QStringLiteral("Till")}));
    EXPECT_EQ(balances, 1u) << "the bank's balance is not a shareholder's";
}

TEST_F(ShareholderServiceTest, NumbersCountOnWithinTheTenant)
{
    // Another tenant's rows and a row whose number sits in its note do not set the count; a row
    // that already holds the next number is stepped over.
    const QString other = QStringLiteral("tenant-b");
    // If the other tenant's row counted, the next number here would be 41.
    auto foreign = CurrencyLedgerEntriesCompanion::insert(QStringLiteral("f1"), other, QStringLiteral("shareholder"), ahmad,
                                                          afn, 1.0, QStringLiteral("credit"), 1.0, 1.0);
    foreign.referenceType = QStringLiteral("shareholder_investment");
    foreign.description = QStringLiteral("SINV-00040");
    db().currencyLedgerEntries().insert(foreign);
    // This row belongs to the test's own tenant, and its number stands at the start of a longer
    // text and not where the service puts it.
    auto imported = foreign;
    imported.id = QStringLiteral("f2");
    imported.tenantId = tenant;
    imported.description = QStringLiteral("SINV-00002 as typed by hand, kept");
    db().currencyLedgerEntries().insert(imported);

    // The hand-typed 2 does not raise the count, which is why it starts at 1 and not at 3.
    EXPECT_EQ(service().nextNumber(QStringLiteral("shareholder_investment")), QStringLiteral("SINV-00001"));
    EXPECT_EQ(invest(ahmad, 1.0, at(2025, 1, 1)), QStringLiteral("SINV-00001"));
    // 2 would be next, but the imported row's text already contains it, so it is skipped. Handing
    // it out would leave two rows showing the same number.
    EXPECT_EQ(invest(ahmad, 1.0, at(2025, 1, 1)), QStringLiteral("SINV-00003"));
    // Removing an earlier one never hands out a number a live row still holds.
    const QString first = db().customSelect(QStringLiteral("SELECT \"reference_id\" FROM \"currency_ledger_entries\" WHERE "
                                                           "\"description\" = 'SINV-00001' LIMIT 1"))
                              .scalar()
                              .toText();
    // The gap at 1 is not filled again: the highest number still in place is 3, so 4 follows.
    service().removeInvestment(first);
    EXPECT_EQ(invest(ahmad, 1.0, at(2025, 1, 1)), QStringLiteral("SINV-00004"));
    EXPECT_EQ(service().nextNumber(QStringLiteral("other_income")), QStringLiteral("OI-00001"));
    // A number typed into the details does not count either: with 9 in the text the first
    // withdrawal is 1 and the following one 2.
    EXPECT_EQ(withdraw(ahmad, 1.0, at(2025, 1, 1), QStringLiteral("SWD-00009")), QStringLiteral("SWD-00001"));
    EXPECT_EQ(withdraw(ahmad, 1.0, at(2025, 1, 1)), QStringLiteral("SWD-00002"));
}

// The kept numbers in use follow every writer: the service's removals and edits, a hand edit of
// a description, a row pulled from another computer, a reopened file; and they are what a
// count from the ledger itself finds.
TEST_F(ShareholderServiceTest, NumbersStayRightThroughRemovalsEditsPulledRowsAndReopening)
{
    const QString type = QStringLiteral("shareholder_investment");
    const auto next = [&] { return service().nextNumber(type); };
    // Looks for descriptions that end with the number, which is where investments carry it, and
    // reads the shareholder's row of the posting.
    const auto referenceOfNumber = [&](const QString& number) {
        return db().customSelect(QStringLiteral("SELECT reference_id FROM currency_ledger_entries WHERE entity_type = "
                                                "'shareholder' AND description LIKE ? LIMIT 1"),
                                 {QStringLiteral("%") + number})
            .scalar()
            .toText();
    };
    // Reads the whole table of kept numbers in a fixed order, so that two readings can be compared
    // as lists.
    const auto marks = [&] {
        std::vector<std::tuple<QString, QString, qint64, qint64, qint64>> rows;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, reference_type, placed, sequence, n FROM "
                                                                "shareholder_number_marks ORDER BY 1, 2, 3, 4"))
                                   .rows)
            rows.emplace_back(row[0].toText(), row[1].toText(), row[2].toInt(), row[3].toInt(), row[4].toInt());
        return rows;
    };
    // The kept marks are read before the recount, because the recount works on the same table.
    // What follows then starts from the recounted marks.
    const auto expectMarksAsCounted = [&](const char* when) {
        const auto kept = marks();
        db().transaction([&] { ensureShareholderNumberMarks(db(), true); });
        EXPECT_EQ(kept, marks()) << when;
    };

    for (int i = 0; i < 3; ++i)
        invest(ahmad, 10.0, at(2025, 1, 5), QStringLiteral("Capital"));
    EXPECT_EQ(next(), QStringLiteral("SINV-00004"));
    // The highest goes: its number is the highest + 1 again, as no row holds it any more.
    service().removeInvestment(referenceOfNumber(QStringLiteral("SINV-00003")));
    // The highest left is 2, so 3 is free again, and after the next removal so is 2.
    EXPECT_EQ(next(), QStringLiteral("SINV-00003"));
    service().removeInvestment(referenceOfNumber(QStringLiteral("SINV-00002")));
    EXPECT_EQ(next(), QStringLiteral("SINV-00002"));
    expectMarksAsCounted("after the removals");

    // An edit through the service keeps its number; a description edited by hand moves it.
    const QString first = referenceOfNumber(QStringLiteral("SINV-00001"));
    // The edit replaces the stored rows, so the number leaves the marks and comes back within one
    // call. The next number staying at 2 shows that it is counted once and that no new one was
    // used.
    service().updateInvestment({.currencyId = std::nullopt,
                                .date = at(2025, 1, 6),
                                .depositAccount = account(bank),
                                .details = QStringLiteral("Corrected"),
                                .shareholderId = ahmad,
                                .amount = 12.0,
                                .existingNumber = QStringLiteral("SINV-00001"),
                                .existingRefId = first});
    EXPECT_EQ(next(), QStringLiteral("SINV-00002"));
    // Changed past the service, straight in the table. The marks must drop 1 and take up 7, which
    // makes 8 the next number.
    db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET description = 'Corrected - SINV-00007' WHERE "
                                        "reference_id = ? AND entity_type = 'shareholder'"),
                         {first});
    EXPECT_EQ(next(), QStringLiteral("SINV-00008"));
    // A shareholder row moved to another type no longer counts as an investment.
    db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET reference_type = 'opening_balance' WHERE "
                                        "reference_id = ? AND entity_type = 'shareholder'"),
                         {first});
    // The bank's row of the same posting keeps its type, and still the count starts at 1 again.
    // The shareholder's row is the one that decides.
    EXPECT_EQ(next(), QStringLiteral("SINV-00001"));
    // Put back so that the pulled rows below join an investment numbered 7.
    db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET reference_type = ? WHERE reference_id = ? AND "
                                        "entity_type = 'shareholder'"),
                         {type, first});
    expectMarksAsCounted("after the edits");

    // A row pulled from another computer, numbered there, and one whose note holds the next number.
    const CurrencyLedgerEntry mine = *db().currencyLedgerEntries().selectOne(
        Query{.where = QStringLiteral("reference_id = ? AND entity_type = 'shareholder'"), .args = {first}});
    // Starting from the payload of a real row gives the pulled one its full set of fields; what
    // must differ is replaced afterwards.
    QJsonObject pulled = QJsonDocument::fromJson(syncPayload(mine).toJson().toUtf8()).object();
    pulled[QStringLiteral("id")] = QStringLiteral("pulled-1");
    pulled[QStringLiteral("reference_id")] = QStringLiteral("pulled-ref-1");
    pulled[QStringLiteral("description")] = QStringLiteral("From the shop - SINV-00020");
    PulledApplyOptions options;
    // Goes in through the apply engine, so the number arrives without the service having handed it
    // out.
    PulledApplyRun(db(), tenant, options)
        .applyOne(QStringLiteral("currency_ledger_entries"), QStringLiteral("insert"), pulled, QStringLiteral("pulled-1"));
    ASSERT_TRUE(db().currencyLedgerEntries().findByKey(QStringLiteral("pulled-1")));
    EXPECT_EQ(next(), QStringLiteral("SINV-00021"));
    pulled[QStringLiteral("id")] = QStringLiteral("pulled-2");
    pulled[QStringLiteral("reference_id")] = QStringLiteral("pulled-ref-2");
    // Two numbers in one text: the 4 at the end is the row's own, and the 21 is a mention.
    pulled[QStringLiteral("description")] = QStringLiteral("Paid against SINV-00021 - SINV-00004");
    PulledApplyRun(db(), tenant, options)
        .applyOne(QStringLiteral("currency_ledger_entries"), QStringLiteral("insert"), pulled, QStringLiteral("pulled-2"));
    // The highest number in place is 20, so 21 would be next, but the note mentions it and it is
    // stepped over to 22.
    EXPECT_EQ(next(), QStringLiteral("SINV-00022"));
    EXPECT_EQ(invest(bashir, 5.0, at(2025, 1, 7)), QStringLiteral("SINV-00022"));
    expectMarksAsCounted("after the pulled rows");

    // The file is closed and opened again, so the answers after it come from what was stored.
    reopen();
    EXPECT_EQ(next(), QStringLiteral("SINV-00023"));
    EXPECT_EQ(service().nextNumber(QStringLiteral("shareholder_withdrawal")), QStringLiteral("SWD-00001"));

    // A file kept in the earlier key order, here with a stale mark: its open takes the table
    // away and counts the marks again in today's order.
    const auto counted = marks();
    db().customStatement(QStringLiteral("DROP TABLE shareholder_number_marks"));
    // The key here ends in placed, sequence, while the current table has sequence in third place.
    db().customStatement(QStringLiteral("CREATE TABLE shareholder_number_marks (tenant_id TEXT NOT NULL, reference_type TEXT "
                                        "NOT NULL, placed INTEGER NOT NULL, sequence INTEGER NOT NULL, n INTEGER NOT NULL, "
                                        "PRIMARY KEY (tenant_id, reference_type, placed, sequence)) WITHOUT ROWID"));
    // The mark claims a number 90 that no ledger row has. If it survived the opening, the next
    // number would be 91.
    db().customStatement(QStringLiteral("INSERT INTO shareholder_number_marks VALUES (?, ?, 1, 90, 1)"), {tenant, type});
    reopen();
    EXPECT_EQ(marks(), counted);
    EXPECT_EQ(next(), QStringLiteral("SINV-00023"));
    // pk gives a column's place within the primary key, counted from 1. In the table made above,
    // sequence was the fourth, so 3 proves that the table was built anew.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT pk FROM pragma_table_info('shareholder_number_marks') WHERE name = "
                                               "'sequence'"))
                  .scalar()
                  .toInt(),
              3);
    // Deletes the rows of both sides in one statement, so the marks have to follow a removal of
    // many rows as well as of one.
    db().customStatement(QStringLiteral("DELETE FROM currency_ledger_entries WHERE reference_type = ?"), {type});
    EXPECT_EQ(next(), QStringLiteral("SINV-00001"));
    EXPECT_TRUE(marks().empty()) << "every count that reached nought went with its row";
}

} // namespace
