/*
 * Drives compound journal posting, account lookup and the push of stored entries against the
 * fixture's database, then reads back the journal, the accounts and the sync outbox. The tests
 * give account codes and amounts; posting turns each code into an account of the tenant, drops
 * zero lines and queues a JSON payload. Some payloads are compared as whole strings, so key order
 * and number format count there. Several tests empty the outbox between a post and a push, because
 * both write to the same table.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/journal_posting.h"
#include "posting_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// Takes the debit before the credit, as the cases read. The defaults describe a debit-natured
// asset, so a line on an income account has to pass its type and nature when the test looks at
// them.
JournalLineRecord line(const char* code, double debit, double credit, const char* name = "Account", const char* type = "asset",
                       const char* nature = "debit")
{
    // The initialiser is positional: code, credit, debit, name, nature, type. Both amounts are
    // doubles and the rest are strings, so a swapped pair would still compile.
    return {QString::fromUtf8(code), credit, debit, QString::fromUtf8(name), QString::fromUtf8(nature), QString::fromUtf8(type)};
}

// Sorts by rowid downwards to get the record queued last for that table; with nothing queued it
// returns an empty object.
QJsonObject lastPayload(AppDatabase& db, const QString& table)
{
    const auto rows = db.syncRecords().select(Query{
        .where = QStringLiteral("\"entity_table\" = ?"), .args = {table}, .orderBy = QStringLiteral("rowid DESC"), .limit = 1});
    return rows.empty() ? QJsonObject() : QJsonDocument::fromJson(rows.front().payload.toUtf8()).object();
}

class JournalPostingTest : public PostingTest {
protected:
    // The description, date and reference are fixed, so expected entries can be written out in
    // full. An empty tenantId stands for the fixture's tenant. The result is the new entry's id,
    // or no value when no line was left to post.
    std::optional<QString> post(std::vector<JournalLineRecord> lines, const QString& tenantId = {})
    {
        return postCompoundJournalEntry(db(),
                                        {QStringLiteral("Purchase return PR-1"), QDateTime(QDate(2024, 3, 5), QTime(10, 0)),
                                         std::move(lines), QStringLiteral("doc-1"), QStringLiteral("purchase_return"),
                                         tenantId.isEmpty() ? tenant : tenantId});
    }
};

TEST_F(JournalPostingTest, PostsKeptLinesInOrderOnAccountsFoundOrCreated)
{
    struct Case {
        const char* what;
        std::vector<JournalLineRecord> lines;
        std::vector<GoldenEntry> expected;
    };
    // In the first case 99.999 is kept as 100.00 and 0.001 rounds to 0.00, so the 4100 line goes
    // the way of the explicit zero line and 100 against 100 remains. In the second, 0.01 is a
    // whole cent and stays: 99.99 + 0.01 = 100. The third checks that lines on one code are not
    // merged into a single line of 100.
    const std::vector<Case> cases = {
        {"zero lines are dropped, lines are kept in cents and dust is nothing",
         {line("1200", 100, 0, "Accounts Receivable"), line("4000", 0, 0, "Sales Revenue", "income", "credit"),
          line("4000", 0, 99.999, "Sales Revenue", "income", "credit"), line("4100", 0, 0.001, "Rounding", "income", "credit")},
         {{"purchase_return",
           "Purchase return PR-1",
           {{"1200", 100, 0, "Accounts Receivable"}, {"4000", 0, 100, "Sales Revenue"}}}}},
        {"a cent is kept",
         {line("1200", 100, 0, "Accounts Receivable"), line("4000", 0, 99.99, "Sales Revenue", "income", "credit"),
          line("4100", 0, 0.01, "Rounding", "income", "credit")},
         {{"purchase_return",
           "Purchase return PR-1",
           {{"1200", 100, 0, "Accounts Receivable"}, {"4000", 0, 99.99, "Sales Revenue"}, {"4100", 0, 0.01, "Rounding"}}}}},
        {"two lines on one code post two lines on one account",
         {line("1000", 50, 0, "Cash"), line("1000", 50, 0, "Cash"), line("4000", 0, 100, "Sales Revenue", "income", "credit")},
         {{"purchase_return",
           "Purchase return PR-1",
           {{"1000", 50, 0, "Cash"}, {"1000", 50, 0, "Cash"}, {"4000", 0, 100, "Sales Revenue"}}}}},
    };
    for (const Case& c : cases) {
        // journal() is compared as a whole, so each case starts without entries. The accounts are
        // left alone, which lets later cases find the ones that earlier cases used.
        db().journalLines().deleteAll();
        db().journalEntries().deleteAll();
        post(c.lines);
        EXPECT_EQ(journal(), c.expected) << c.what;
    }
    // Two lines of one entry named account 1000; a count of one shows that they share it.
    EXPECT_EQ(db().coaAccounts().count(Query{.where = QStringLiteral("\"account_code\" = '1000'")}), 1);
    const auto created = db().coaAccounts().selectOne(Query{.where = QStringLiteral("\"account_code\" = '4000'")});
    ASSERT_TRUE(created);
    // An account made by posting takes its type and nature from the line, belongs to the posting
    // tenant, is marked as a system account and has no parent.
    EXPECT_TRUE(created->isSystem);
    EXPECT_EQ(created->accountType, "income");
    EXPECT_EQ(created->accountNature, "credit");
    EXPECT_EQ(created->tenantId, tenant);
    EXPECT_FALSE(created->parentId);
}

TEST_F(JournalPostingTest, RefusesBeforeWritingAnything)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    post({line("1200", 10, 0), line("4000", 0, 10)});
    const auto before = rowCounts();

    // A comparison with NaN is false, so a difference check alone could let it pass; amounts that
    // are not finite are refused with std::invalid_argument instead.
    EXPECT_THROW(post({line("1200", nan, 0), line("4000", 0, 10)}), std::invalid_argument) << "not a number";
    EXPECT_THROW(post({line("1200", 10, 0), line("4000", 0, inf)}), std::invalid_argument) << "infinite";
    // These two miss by 10 and by 0.01. The last post of this test is off by only 0.004, under
    // half a cent, and goes through.
    EXPECT_THROW(post({line("1200", 100, 0), line("4000", 0, 90)}), UnbalancedJournalEntryException) << "100 against 90";
    EXPECT_THROW(post({line("1200", 100, 0), line("4000", 0, 99.99)}), UnbalancedJournalEntryException) << "a cent off";
    EXPECT_EQ(rowCounts(), before);

    // Zero against zero balances, so this is no refusal: the lines are dropped, no entry is left,
    // and the caller gets an empty optional instead of an exception.
    EXPECT_FALSE(post({line("1200", 0, 0), line("4000", 0, 0)})) << "all zero";
    EXPECT_EQ(rowCounts(), before) << "an all-zero list writes and queues nothing";

    EXPECT_TRUE(post({line("1200", 100, 0), line("4000", 0, 100.004)})) << "rounding dust is accepted";
}

TEST_F(JournalPostingTest, FindsAccountsWithinTheTenantOldestFirstAndKeepsThem)
{
    auto other = CoaAccountsCompanion::insert(QStringLiteral("other-tenant-4000"), QStringLiteral("tenant-b"),
                                              QStringLiteral("4000"), QStringLiteral("Theirs"), QStringLiteral("income"));
    db().coaAccounts().insert(other);
    // This account is inserted before c-older and has the lower id, yet the later creation date.
    // Only an ordering by createdAt picks c-older; insertion order or id order would return this
    // one.
    auto newer = CoaAccountsCompanion::insert(QStringLiteral("b-newer"), tenant, QStringLiteral("1200"),
                                              QStringLiteral("Debtors (newer)"), QStringLiteral("asset"));
    newer.createdAt = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    db().coaAccounts().insert(newer);
    auto older = CoaAccountsCompanion::insert(QStringLiteral("c-older"), tenant, QStringLiteral("1200"),
                                              QStringLiteral("Debtors"), QStringLiteral("asset"));
    older.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    db().coaAccounts().insert(older);

    // Name, nature and type all differ from the stored row. They serve to create an account, so
    // one that is found must come back unchanged.
    const CoaAccount found = getOrCreateCoaAccount(db(), QStringLiteral("1200"), QStringLiteral("Other name"),
                                                   QStringLiteral("credit"), tenant, QStringLiteral("liability"));
    EXPECT_EQ(found.id, "c-older");
    EXPECT_EQ(found.nameEn, "Debtors") << "an existing account keeps its name";
    EXPECT_EQ(found.accountType, "asset");

    const CoaAccount mine = getOrCreateCoaAccount(db(), QStringLiteral("4000"), QStringLiteral("Sales Revenue"),
                                                  QStringLiteral("credit"), tenant, QStringLiteral("income"));
    EXPECT_NE(mine.id, "other-tenant-4000") << "another tenant's account is not used";

    const CoaAccount blank = getOrCreateCoaAccount(db(), QString(), QStringLiteral("No code"), QStringLiteral("debit"), tenant,
                                                   QStringLiteral("asset"));
    // The two calls differ only in the name, so an equal id shows that the second found the first
    // one's account and did not add another.
    EXPECT_EQ(
        getOrCreateCoaAccount(db(), QString(), QStringLiteral("x"), QStringLiteral("debit"), tenant, QStringLiteral("asset")).id,
        blank.id)
        << "an empty code is looked up like any other";
}

TEST_F(JournalPostingTest, QueuesTheEntryWithLinesByAccountCode)
{
    const auto id
        = post({line("1200", 100, 0, "Accounts Receivable"), line("4000", 0, 100, "Sales Revenue", "income", "credit")});
    ASSERT_TRUE(id);
    const auto records = db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'journal_entries'")});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().recordId, *id);
    EXPECT_EQ(records.front().operation, "create");
    EXPECT_EQ(records.front().tenantId, tenant);
    // Compared as text, because a parsed object would hide key order and the form of numbers:
    // amounts keep a decimal, 100.0 and 0.0, and the date has milliseconds but no zone. The line's
    // description is the account name, as a compound line brings no description of its own.
    EXPECT_EQ(records.front().payload,
              QStringLiteral("{\"id\":\"%1\",\"reference_id\":\"doc-1\",\"reference_type\":\"purchase_return\","
                             "\"description\":\"Purchase return PR-1\",\"entry_date\":\"2024-03-05T10:00:00.000\","
                             "\"lines\":[{\"account_code\":\"1200\",\"account_name\":\"Accounts Receivable\","
                             "\"account_type\":\"asset\",\"account_nature\":\"debit\",\"debit\":100.0,\"credit\":0.0,"
                             "\"description\":\"Accounts Receivable\"},{\"account_code\":\"4000\",\"account_name\":"
                             "\"Sales Revenue\",\"account_type\":\"income\",\"account_nature\":\"credit\",\"debit\":0.0,"
                             "\"credit\":100.0,\"description\":\"Sales Revenue\"}]}")
                  .arg(*id));
    EXPECT_EQ(outboxCount(QStringLiteral("coa_accounts")), 0) << "accounts made by posting are not queued";
}

TEST_F(JournalPostingTest, PushSendsMissingAccountsAsDefaultsAndSkipsEmptyEntries)
{
    const auto id = post({line("1200", 100, 0), line("4000", 0, 100, "Sales Revenue", "income", "credit")});
    // The account goes while the journal line that points to it stays. The outbox is emptied next,
    // so that lastPayload reads the push's record and not the post's.
    db().coaAccounts().deleteWhere(QStringLiteral("\"account_code\" = '4000'"), {});
    db().syncRecords().deleteAll();
    pushJournalEntry(db(), *id, tenant);
    const QJsonObject gone
        = lastPayload(db(), QStringLiteral("journal_entries"))[QStringLiteral("lines")].toArray()[1].toObject();
    // isNull() holds for an explicit JSON null but not for an absent key, so the field must be
    // present. Type and nature fall back to asset and debit although the line was posted as income
    // and credit.
    EXPECT_TRUE(gone[QStringLiteral("account_code")].isNull());
    EXPECT_EQ(gone[QStringLiteral("account_name")].toString(), "");
    EXPECT_EQ(gone[QStringLiteral("account_type")].toString(), "asset");
    EXPECT_EQ(gone[QStringLiteral("account_nature")].toString(), "debit");

    db().syncRecords().deleteAll();
    // Two ways to have nothing to send: an id with no entry, and an entry row whose lines are
    // gone. The one count at the end covers both pushes.
    pushJournalEntry(db(), QStringLiteral("no-such-entry"), tenant);
    db().journalLines().deleteAll();
    pushJournalEntry(db(), *id, tenant);
    EXPECT_EQ(db().syncRecords().count(), 0);
}

TEST_F(JournalPostingTest, PostingQueuesWhatARePushFromTheStoredRowsWouldSend)
{
    // The entry is queued from the lines in memory; a date with milliseconds must still give the
    // text the stored row gives, or two devices would disagree on the entry's time.
    const auto id = postCompoundJournalEntry(db(),
                                             {QStringLiteral("Sale"),
                                              QDateTime(QDate(2024, 3, 5), QTime(10, 0, 7, 345)),
                                              {line("1000", 40, 0, "Cash"), line("1200", 60, 0, "Accounts Receivable"),
                                               line("4000", 0, 100, "Sales Revenue", "income", "credit")},
                                              std::nullopt,
                                              std::nullopt,
                                              tenant});
    ASSERT_TRUE(id);
    const auto queued = db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'journal_entries'")});
    ASSERT_EQ(queued.size(), 1u);
    // The posted record is already held in queued, so the table can be emptied and the next select
    // returns the push's record only.
    db().syncRecords().deleteAll();
    pushJournalEntry(db(), *id, tenant);
    const auto pushed = db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'journal_entries'")});
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(queued.front().payload, pushed.front().payload);
    // The time given was 10:00:07.345; the text keeps whole seconds and writes the fraction as
    // .000.
    EXPECT_TRUE(queued.front().payload.contains(QStringLiteral("\"entry_date\":\"2024-03-05T10:00:07.000\"")));
}

// The whole text of the two ways an entry travels beyond the plain create: a push after one of
// its accounts went (that line carries the unknown-account fallbacks, code null), and an edit
// of an entry under the caller's id with nothing optional set (nulls, sent as an update).
TEST_F(JournalPostingTest, RemovedAccountsAndEditsKeepTheirWholeText)
{
    const auto id
        = post({line("1200", 100, 0, "Accounts Receivable"), line("4000", 0, 100, "Sales Revenue", "income", "credit")});
    ASSERT_TRUE(id);
    db().coaAccounts().deleteWhere(QStringLiteral("\"account_code\" = '4000'"), {});
    db().syncRecords().deleteAll();
    pushJournalEntry(db(), *id, tenant);
    const auto pushed = db().syncRecords().select();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed.front().operation, "create");
    // The second line loses its account's code and name but keeps "Sales Revenue" as description,
    // because that text is stored on the journal line itself.
    EXPECT_EQ(pushed.front().payload,
              QStringLiteral(R"({"id":"%1","reference_id":"doc-1","reference_type":"purchase_return",)"
                             R"("description":"Purchase return PR-1","entry_date":"2024-03-05T10:00:00.000",)"
                             R"("lines":[{"account_code":"1200","account_name":"Accounts Receivable","account_type":"asset",)"
                             R"("account_nature":"debit","debit":100.0,"credit":0.0,"description":"Accounts Receivable"},)"
                             R"({"account_code":null,"account_name":"","account_type":"asset","account_nature":"debit",)"
                             R"("debit":0.0,"credit":100.0,"description":"Sales Revenue"}]})")
                  .arg(*id));

    const CoaAccount cash = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"),
                                                  tenant, QStringLiteral("asset"));
    const CoaAccount fees = getOrCreateCoaAccount(db(), QStringLiteral("5100"), QStringLiteral("Fees"), QStringLiteral("debit"),
                                                  tenant, QStringLiteral("expense"));
    JournalEntryWrite entry{.tenantId = tenant,
                            .entryId = QStringLiteral("voucher-7"),
                            .entryDate = QDateTime(QDate(2024, 3, 6), QTime(9, 15, 30, 250))};
    entry.lines = {{fees.id, 12.5, 0.0, std::nullopt}, {cash.id, 0.0, 12.5, std::nullopt}};
    writeJournal(db(), entry);
    // The flag turns the queued operation from create into update, under the same entry id.
    // Emptying the outbox afterwards drops the first write's record, so the one read below belongs
    // to the edit.
    entry.edited = true;
    entry.lines[0].description = QStringLiteral("Bank fee");
    db().syncRecords().deleteAll();
    writeJournal(db(), entry);
    const auto edited = db().syncRecords().select();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited.front().operation, "update");
    // Unset optionals are sent as null rather than left out. That includes the second line's
    // description, which writeJournal does not fill with the account's name as a compound post
    // does.
    EXPECT_EQ(edited.front().payload.toStdString(),
              R"({"id":"voucher-7","reference_id":null,"reference_type":null,"description":null,)"
              R"("entry_date":"2024-03-06T09:15:30.000","lines":[{"account_code":"5100","account_name":"Fees",)"
              R"("account_type":"expense","account_nature":"debit","debit":12.5,"credit":0.0,"description":"Bank fee"},)"
              R"({"account_code":"1000","account_name":"Cash","account_type":"asset","account_nature":"debit",)"
              R"("debit":0.0,"credit":12.5,"description":null}]})");
}

} // namespace
