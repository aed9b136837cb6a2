/*
 * Exercises credit limits, manual balance adjustments and attachments against the database,
 * together with the sync records they queue. Limits and adjustments go through free functions that
 * take the database and tenant, attachments through a service bound to both. Most tests run a
 * write, then compare the stored rows and the queue with expected values. The adjustment tests
 * also check that ledger, journal and account balance move together, and that a refused adjustment
 * leaves the row counts unchanged.
 */
#include "base/domain_exceptions.h"
#include "base/ordered_json.h"
#include "domain/accounting/accounting_fixture.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/parties/account_attachment_service.h"
#include "domain/parties/balance_adjustment.h"
#include "domain/parties/credit_limit.h"

#include <cmath>

// The writes behind the account page's dialogs, on a real encrypted file.
class AccountPageWritesTest : public AccountingTest {
protected:
    // Selects by entity id alone, whatever the entity type, in the order the rows were inserted.
    std::vector<CurrencyBalance> limits(const QString& accountId)
    {
        return db().currencyBalances().select(
            Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {accountId}, .orderBy = QStringLiteral("rowid")});
    }
    // The sum of the journal lines on a chart code, debit minus credit.
    double chartNet(const QString& code)
    {
        double net = 0.0;
        for (const GoldenEntry& entry : journal())
            for (const GoldenLine& line : entry.lines)
                if (line.code == code)
                    net += line.debit - line.credit;
        return net;
    }
};

TEST_F(AccountPageWritesTest, CreditLimitsAreOneRowPerCurrencyUnderTheirComposedId)
{
    const QString customer = addParty(QStringLiteral("customer"), QStringLiteral("Zia"));
    // The id is built from type, customer and currency, so saving the same limit again meets the
    // same row instead of adding a second one.
    const QString id = creditLimitBalanceId(QStringLiteral("customer"), customer, usd);
    struct Case {
        const char* name;
        std::vector<double> saves;
        std::optional<double> stored; // none: no row
        // One operation per save, in order. A repeated save queues "create" again, not "update",
        // and a save of 0 queues "delete" even if no row was there.
        std::vector<const char*> operations;
    };
    const Case cases[] = {
        {"0 with none stored still queues the delete", {0.0}, std::nullopt, {"delete"}},
        {"5000 saved twice leaves one row", {5000.0, 5000.0}, 5000.0, {"create", "create"}},
        {"a later 0 removes the limit", {5000.0, 0.0}, std::nullopt, {"create", "delete"}},
        {"a negative limit is stored as typed", {-100.0}, -100.0, {"create"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one customer and one composed id, so rows and records left by the case
        // before would be counted here.
        db().currencyBalances().deleteWhere(QStringLiteral("1 = 1"), {});
        db().syncRecords().deleteWhere(QStringLiteral("1 = 1"), {});
        for (double amount : c.saves)
            setCreditLimit(db(), tenant, QStringLiteral("customer"), customer, usd, amount);
        const auto rows = limits(customer);
        if (c.stored) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].id, id);
            EXPECT_EQ(rows[0].entityType, QStringLiteral("customer_credit"));
            EXPECT_EQ(rows[0].amount, *c.stored);
        } else {
            EXPECT_TRUE(rows.empty());
        }
        const auto records = queued(QStringLiteral("currency_balances"));
        ASSERT_EQ(records.size(), c.operations.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].operation, QString::fromLatin1(c.operations[i]));
            EXPECT_EQ(records[i].recordId, id);
            // A delete carries the id only; a create carries the whole row.
            const QStringList keys = records[i].operation == QStringLiteral("delete")
                ? QStringList{QStringLiteral("id")}
                : QStringList{QStringLiteral("id"), QStringLiteral("entity_type"), QStringLiteral("entity_id"),
                              QStringLiteral("currency_id"), QStringLiteral("amount")};
            // The size check together with the contains checks below makes the key set exact:
            // nothing missing and nothing extra.
            EXPECT_EQ(records[i].payload.keys().size(), keys.size());
            for (const QString& key : keys)
                EXPECT_TRUE(records[i].payload.contains(key)) << key.toStdString();
        }
    }
    // Another currency's limit is left alone.
    setCreditLimit(db(), tenant, QStringLiteral("customer"), customer, afn, 900.0);
    // The last case left a USD limit of -100, so this 0 really deletes a row, and the AFN limit
    // must survive it.
    setCreditLimit(db(), tenant, QStringLiteral("customer"), customer, usd, 0.0);
    ASSERT_EQ(limits(customer).size(), 1u);
    EXPECT_EQ(limits(customer)[0].currencyId, afn);
}

TEST_F(AccountPageWritesTest, AnAdjustmentPostsTheLedgerTheJournalAndTheBalanceTogether)
{
    // The ledger row holds a positive amount plus a side, while balanceChange and runningBalance
    // carry the sign. balanceChange is in the base currency, runningBalance in the currency of the
    // adjustment.
    struct Case {
        const char* name;
        const char* type;
        double amount;
        QString currency;
        GoldenLedgerRow ledgerRow; // entity id filled in below
        GoldenEntry entry;
        double balanceChange;
        double runningBalance;
    };
    const QString usdId = usd;
    const QString afnId = afn;
    // A positive adjustment raises what the party's normal side shows: a debit for a customer, a
    // credit for a vendor. The vendor's +50 at 70 is 50 x 70 = 3500, credited to 2000 and debited
    // to 3900. The customer's -20 turns the side round: 1400 is credited to 1200, and the balance
    // falls by 1400.
    const Case cases[] = {
        {"a vendor's +50 at 70 is a credit of 50",
         "vendor",
         50.0,
         usdId,
         {"vendor", {}, usdId, 50.0, "credit", 70.0, 3500.0, "manual_adjustment"},
         {"manual_adjustment",
          "Balance adjustment — Accounts Payable",
          {{"3900", 3500.0, 0.0, "Opening Balance Equity"}, {"2000", 0.0, 3500.0, "Accounts Payable"}}},
         3500.0,
         50.0},
        {"a customer's -20 at 70 is a credit of 20",
         "customer",
         -20.0,
         usdId,
         {"customer", {}, usdId, 20.0, "credit", 70.0, 1400.0, "manual_adjustment"},
         {"manual_adjustment",
          "Balance adjustment — Accounts Receivable",
          {{"3900", 1400.0, 0.0, "Opening Balance Equity"}, {"1200", 0.0, 1400.0, "Accounts Receivable"}}},
         -1400.0,
         -20.0},
        {"the base currency converts at rate 1",
         "customer",
         125.5,
         afnId,
         {"customer", {}, afnId, 125.5, "debit", 1.0, 125.5, "manual_adjustment"},
         {"manual_adjustment",
          "Balance adjustment — Accounts Receivable",
          {{"1200", 125.5, 0.0, "Accounts Receivable"}, {"3900", 0.0, 125.5, "Opening Balance Equity"}}},
         125.5,
         125.5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own account with a starting balance of 10, which shows that an
        // adjustment adds to the balance instead of replacing it.
        const QString account = addParty(QString::fromLatin1(c.type), QStringLiteral("P%1").arg(n++), 10.0);
        const auto journalBefore = journal();
        const auto ledgerBefore = ledger();
        // Returns the change in base currency with its sign, such as -1400 for the customer's -20
        // at 70.
        const double signedBase = addBalanceAdjustment(
            db(), tenant,
            {account, QString::fromLatin1(c.type), c.currency, c.amount, QStringLiteral("Balance adjustment"), at(2026, 3, 1)});
        EXPECT_DOUBLE_EQ(signedBase, c.balanceChange);
        // Ledger and journal keep growing from case to case, so the expectation is the earlier
        // content plus exactly one new row.
        auto expectedLedger = ledgerBefore;
        GoldenLedgerRow row = c.ledgerRow;
        row.entityId = account;
        expectedLedger.push_back(row);
        EXPECT_EQ(ledger(), expectedLedger);
        auto expectedJournal = journalBefore;
        expectedJournal.push_back(c.entry);
        EXPECT_EQ(journal(), expectedJournal);
        EXPECT_DOUBLE_EQ(balanceOf(account), 10.0 + c.balanceChange);
        EXPECT_DOUBLE_EQ(getRunningBalance(db(), c.currency, account, QString::fromLatin1(c.type), tenant), c.runningBalance);
        const auto records = queued(QStringLiteral("accounts"));
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().operation, QStringLiteral("update"));
        // keys() lists the names sorted, so this proves which keys are sent but not their order;
        // the raw text compared below covers the order.
        EXPECT_EQ(records.back().payload.keys(), (QStringList{QStringLiteral("balance"), QStringLiteral("id")}));
        EXPECT_DOUBLE_EQ(records.back().payload.value(QStringLiteral("balance")).toDouble(), 10.0 + c.balanceChange);
        EXPECT_EQ(
            db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = 'accounts' "
                                             "ORDER BY rowid DESC LIMIT 1"))
                .scalar()
                .toText(),
            OrderedJson::object({{QStringLiteral("id"), account}, {QStringLiteral("balance"), 10.0 + c.balanceChange}}).toJson())
            << "the id first, then the balance";
    }
    // The party ledgers and their control accounts agree: receivables in base, payables likewise.
    EXPECT_DOUBLE_EQ(chartNet(QStringLiteral("1200")), -1400.0 + 125.5);
    EXPECT_DOUBLE_EQ(chartNet(QStringLiteral("2000")), -3500.0);
    // Each entry balances, so the three accounts cancel out: -1274.5 - 3500 + 4774.5 = 0. The
    // tolerance allows for floating-point sums.
    EXPECT_NEAR(chartNet(QStringLiteral("1200")) + chartNet(QStringLiteral("2000")) + chartNet(QStringLiteral("3900")), 0.0,
                1e-9);
}

TEST_F(AccountPageWritesTest, AnAdjustmentThatCannotBeMadeWritesNothing)
{
    const QString customer = addParty(QStringLiteral("customer"), QStringLiteral("Zia"), 10.0);
    const auto before = rowCounts();
    // An amount of 0 is no error: the call returns 0 and posts nothing.
    EXPECT_EQ(
        addBalanceAdjustment(db(), tenant, {customer, QStringLiteral("customer"), usd, 0.0, QStringLiteral("x"), at(2026, 3, 1)}),
        0.0);
    EXPECT_EQ(rowCounts(), before) << "0 writes nothing";
    // An unknown party and an unknown currency raise different exception types, so a caller can
    // tell the two apart.
    EXPECT_THROW(
        addBalanceAdjustment(
            db(), tenant, {QStringLiteral("nobody"), QStringLiteral("customer"), usd, 5.0, QStringLiteral("x"), at(2026, 3, 1)}),
        std::invalid_argument);
    EXPECT_THROW(addBalanceAdjustment(db(), tenant,
                                      {customer, QStringLiteral("customer"), QStringLiteral("cur-GONE"), 5.0, QStringLiteral("x"),
                                       at(2026, 3, 1)}),
                 CurrencyResolutionException);
    closeYear2026();
    // Counted again after closing the year, because closing may add rows of its own that the
    // refused adjustment must not be blamed for.
    const auto closed = rowCounts();
    EXPECT_THROW(
        addBalanceAdjustment(db(), tenant, {customer, QStringLiteral("customer"), usd, 5.0, QStringLiteral("x"), at(2026, 3, 1)}),
        ClosedPeriodException);
    EXPECT_EQ(rowCounts(), closed) << "the period is checked before anything is written";
    EXPECT_DOUBLE_EQ(balanceOf(customer), 10.0);
}

TEST_F(AccountPageWritesTest, AttachmentTypesNamesAndStoredText)
{
    struct TypeCase {
        const char* file;
        const char* mime;
        bool accepted;
    };
    // Case doesn't matter, and only the part after the last dot counts: "archive.tar.gz" is judged
    // as "gz" and refused. A file with no extension or an unlisted one gets the generic type.
    const TypeCase types[] = {
        {"scan.PDF", "application/pdf", true},
        {"photo.JPG", "image/jpeg", true},
        {"photo.jpeg", "image/jpeg", true},
        {"a.png", "image/png", true},
        {"a.webp", "image/webp", true},
        {"a.gif", "image/gif", true},
        {"a.doc", "application/msword", true},
        {"a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", true},
        {"a.xls", "application/vnd.ms-excel", true},
        {"a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true},
        {"README", "application/octet-stream", false},
        {"tool.exe", "application/octet-stream", false},
        {"archive.tar.gz", "application/octet-stream", false},
    };
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(attachmentMimeType(QString::fromUtf8(c.file)), QString::fromLatin1(c.mime));
        // Acceptance is decided by the extension, not by the MIME type found above.
        EXPECT_EQ(isAcceptedAttachmentExtension(attachmentExtension(QString::fromUtf8(c.file))), c.accepted);
    }

    struct NameCase {
        const char* stored;
        const char* safe;
    };
    // Only the part after the last slash or backslash is kept, so "../../x.exe" becomes "x.exe".
    // Characters such as ":", "*" and "?" each turn into an underscore, while Persian letters,
    // digits and the space stay. When no usable name remains, as with "..", "dir/" or an empty
    // text, the result is "attachment".
    const NameCase names[] = {
        {"contract.pdf", "contract.pdf"},
        {"../../x.exe", "x.exe"},
        {"..\\..\\Windows\\evil.dll", "evil.dll"},
        {"/etc/passwd", "passwd"},
        {"a:b*c?.pdf", "a_b_c_.pdf"},
        {"قرارداد ۱.pdf", "قرارداد ۱.pdf"},
        {"..", "attachment"},
        {"dir/", "attachment"},
        {"", "attachment"},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(safeAttachmentFileName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.safe));
    }

    EXPECT_EQ(decodeAttachmentData(QStringLiteral("aGVsbG8=")), QByteArray("hello"));
    // Empty text decodes to empty bytes, which is a value and differs from the missing value
    // returned for bad input.
    EXPECT_EQ(decodeAttachmentData(QString()), QByteArray());
    // Decoding is strict: a space inside otherwise valid text, or a newline after it, is enough to
    // get no value at all.
    for (const char* bad : {"not base64!", "aGVs bG8=", "aGVsbG8=\n", "☃☃☃☃"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodeAttachmentData(QString::fromUtf8(bad)));
    }
}

TEST_F(AccountPageWritesTest, AttachmentsAreAddedAndRemovedWithTheirRecords)
{
    const QString customer = addParty(QStringLiteral("customer"), QStringLiteral("Zia"));
    AccountAttachmentService service(db(), tenant);
    // Exactly kMaxAttachmentBytes is still accepted; one byte more, tried below, throws.
    const AccountAttachment limit
        = service.add(customer, QStringLiteral("Limit.PDF"), QByteArray(kMaxAttachmentBytes, 'x'), at(2026, 3, 1));
    EXPECT_EQ(limit.mimeType, QStringLiteral("application/pdf"));
    EXPECT_THROW(service.add(customer, QStringLiteral("big.pdf"), QByteArray(kMaxAttachmentBytes + 1, 'x'), at(2026, 3, 1)),
                 AttachmentTooLargeError);
    // add itself takes a name without an extension and stores it under the generic type.
    const AccountAttachment small = service.add(customer, QStringLiteral("note"), QByteArray("hello"), at(2026, 3, 2));
    const auto rows = service.list(customer);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].dataBase64, QStringLiteral("aGVsbG8="));
    EXPECT_EQ(rows[1].mimeType, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(rows[1].tenantId, tenant);
    EXPECT_TRUE(AccountAttachmentService(db(), QStringLiteral("other")).list(customer).empty());

    service.remove(limit.id);
    ASSERT_EQ(service.list(customer).size(), 1u);
    const auto records = queued(QStringLiteral("account_attachments"));
    // Two adds and one delete. The oversized file queued nothing, which is why the small one is at
    // index 1.
    ASSERT_EQ(records.size(), 3u);
    // The tenant id is stored on the row but is not part of what is sent.
    EXPECT_EQ(records[1].payload.keys(),
              (QStringList{QStringLiteral("account_id"), QStringLiteral("data_base64"), QStringLiteral("file_name"),
                           QStringLiteral("id"), QStringLiteral("mime_type")}));
    EXPECT_EQ(records[1].recordId, small.id);
    EXPECT_EQ(records[2].operation, QStringLiteral("delete"));
    EXPECT_EQ(records[2].payload.keys(), QStringList{QStringLiteral("id")});
    EXPECT_EQ(records[2].recordId, limit.id);
}
