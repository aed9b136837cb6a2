/*
 * Checks how extra services on a sale, such as delivery, are booked for the vendors who carry them
 * out: the stored lines, the vendor ledger rows, the single journal entry and the outbox records.
 * The database tests post entries under one invoice id, read the results back, and in two cases
 * reverse them and look at what is left. Booked amounts come from the typed entryCost and the
 * currency's rate. A separate test covers the functions that convert typed prices to the invoice's
 * currency and add them up, with no database involved.
 */
#include "domain/trade/sale_additional_service.h"
#include "sale_fixture.h"

namespace {

// Adds a second vendor to the ready business, along with a fixed invoice id and date. The tests
// post straight against that id without recording a sale first, so the ledger and journal rows
// they compare come from the services alone.
class AdditionalServiceTest : public SaleTest {
protected:
    QString vendor2;
    const QString invoiceId = QStringLiteral("inv-1");
    const QDateTime date = QDateTime(QDate(2026, 3, 1), QTime(10, 0));

    void SetUp() override
    {
        SaleTest::SetUp();
        vendor2 = addParty(QStringLiteral("vendor"), QStringLiteral("Nadia"));
    }
    // Builds a new service on every call, so linesOf shows what the database holds and not
    // something an earlier post kept in memory.
    SaleAdditionalServiceService services() { return SaleAdditionalServiceService(db(), tenant); }
    void post(const std::vector<AdditionalServiceEntry>& entries)
    {
        services().post(date, QStringLiteral("INV-1"), entries, invoiceId);
    }
};

TEST_F(AdditionalServiceTest, VendorLedgerRowsPerVendorAndCurrencyAndOneJournal)
{
    // A ledger row lists party, currency, amount, side, rate, base amount and source; a journal
    // line lists code, debit, credit and account name. The stored count can exceed the number of
    // ledger rows, because lines may be merged or cost nothing.
    struct Case {
        const char* name;
        std::vector<AdditionalServiceEntry> entries;
        std::vector<GoldenLedgerRow> ledger;
        std::vector<GoldenLine> journal; // empty: no entry
        int stored;
    };
    // Rows are grouped by vendor and currency. In the first case 2 × 10 + 1 × 5 gives one credit
    // of 25. In the second, 2 USD at 70 become 140, so the journal carries 10 + 140 = 150 in base
    // currency. Sale prices play no part in these amounts.
    const std::vector<Case> cases = {
        {"two lines of one vendor in one currency sum into one row",
         {service(vendor, "Delivery", 2, 10, 15), service(vendor, "Fitting", 1, 5, 8)},
         {{"vendor", vendor, afn, 25, "credit", 1, 25, "sale_additional_service"}},
         {{"5000", 25, 0, "Cost of Goods Sold"}, {"2000", 0, 25, "Accounts Payable"}},
         2},
        {"one vendor in two currencies gives two rows, the journal their base sum",
         {service(vendor, "Delivery", 1, 10, 15), service(vendor, "Import", 1, 2, 3, usd)},
         {{"vendor", vendor, afn, 10, "credit", 1, 10, "sale_additional_service"},
          {"vendor", vendor, usd, 2, "credit", 70, 140, "sale_additional_service"}},
         {{"5000", 150, 0, "Cost of Goods Sold"}, {"2000", 0, 150, "Accounts Payable"}},
         2},
        {"two vendors give two rows",
         {service(vendor, "Delivery", 1, 10, 15), service(vendor2, "Fitting", 1, 4, 6)},
         {{"vendor", vendor, afn, 10, "credit", 1, 10, "sale_additional_service"},
          {"vendor", vendor2, afn, 4, "credit", 1, 4, "sale_additional_service"}},
         {{"5000", 14, 0, "Cost of Goods Sold"}, {"2000", 0, 14, "Accounts Payable"}},
         2},
        {"a vendor costing nothing is stored but not posted",
         {service(vendor, "Free check", 1, 0, 5), service(vendor2, "Fitting", 1, 4, 6)},
         {{"vendor", vendor2, afn, 4, "credit", 1, 4, "sale_additional_service"}},
         {{"5000", 4, 0, "Cost of Goods Sold"}, {"2000", 0, 4, "Accounts Payable"}},
         2},
        {"all costs 0: lines only", {service(vendor, "Free check", 1, 0, 5)}, {}, {}, 1},
        {"no quantity, a negative one or a blank description are dropped",
         {service(vendor, "Delivery", 0, 10, 15), service(vendor, "Return", -1, 10, 15), service(vendor, "  ", 1, 10, 15)},
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        // Each case needs empty books, since the whole ledger is compared and the cases share one
        // invoice id. The table was filled before the loop, so the ids copied into it must still
        // be valid after this reset.
        freshBusiness();
        post(c.entries);
        EXPECT_EQ(ledger(), c.ledger) << c.name;
        const auto entries = journal();
        if (c.journal.empty()) {
            EXPECT_TRUE(entries.empty()) << c.name;
        } else {
            // ASSERT leaves the test on a wrong count, because entries[0] must not be read from an
            // empty vector.
            ASSERT_EQ(entries.size(), 1u) << c.name;
            EXPECT_EQ(entries[0].lines, c.journal) << c.name;
            EXPECT_EQ(entries[0].description, "Additional services - INV-1") << c.name;
        }
        EXPECT_EQ(static_cast<int>(services().linesOf(invoiceId).size()), c.stored) << c.name;
    }
}

// Posting an invoice id again replaces its earlier set instead of adding to it, and reversing
// removes the set together with its effect on the balances.
TEST_F(AdditionalServiceTest, PostingTwiceLeavesOneSetAndReverseRestoresEveryBalance)
{
    const auto before = bookState();
    // Drop stands first with quantity 0, so the kept lines get sort orders 0 and 1 only if
    // numbering happens after filtering. The spaces around Delivery must be gone once it is
    // stored.
    const std::vector<AdditionalServiceEntry> entries
        = {service(vendor, "Drop", 0, 1, 1), service(vendor, " Delivery ", 2, 10, 15), service(vendor2, "Import", 1, 2, 3, usd)};
    post(entries);
    post(entries);
    const auto lines = services().linesOf(invoiceId);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].sortOrder, 0);
    EXPECT_EQ(lines[1].sortOrder, 1);
    EXPECT_EQ(lines[0].description, "Delivery");
    EXPECT_EQ(db().currencyLedgerEntries().count(), 2);
    EXPECT_EQ(db().journalEntries().count(), 1);
    // Costs raise a vendor's balance in base currency: 2 × 10 = 20 here, and 2 USD × 70 = 140 for
    // the second vendor. A doubled posting would show 40 and 280.
    EXPECT_EQ(balanceOf(vendor), 20);
    EXPECT_EQ(balanceOf(vendor2), 140);

    services().reverse(invoiceId);
    EXPECT_EQ(bookState(), before);
    EXPECT_EQ(db().currencyLedgerEntries().count(), 0);
    EXPECT_EQ(db().journalEntries().count(), 0);
    // The second post deletes the two lines of the first, and reverse deletes the two of the
    // second, so 4 creates and 4 deletes make 8 records.
    EXPECT_EQ(outboxCount(QStringLiteral("sale_additional_services")), 2 * 2 + 2 * 2); // two posts and two deletions
    // Reversing an invoice without services changes nothing.
    const qint64 outbox = db().syncRecords().count();
    services().reverse(QStringLiteral("none"));
    EXPECT_EQ(db().syncRecords().count(), outbox);
}

TEST_F(AdditionalServiceTest, LinesOfAnotherTenantStayUnseen)
{
    post({service(vendor, "Delivery", 1, 10, 15)});
    EXPECT_EQ(services().linesOf(invoiceId).size(), 1u);
    // Same database and same invoice id, so the tenant alone must keep the lines apart.
    EXPECT_TRUE(SaleAdditionalServiceService(db(), QStringLiteral("tenant-b")).linesOf(invoiceId).empty());
}

TEST(AdditionalServiceTotalsTest, TotalsAndConversion)
{
    EXPECT_EQ(additionalServicesSaleTotal({}), 0.0);
    EXPECT_EQ(additionalServicesCostTotal({}), 0.0);
    const AdditionalServiceEntry entry{"v", "Delivery", 2, std::nullopt, std::nullopt, 10, 15, 0, 0};
    struct Case {
        double entryRate;
        double invoiceRate;
        double cost;
        double salePrice;
    };
    // A converted price is the typed price × entryRate / invoiceRate: 10 at 70 on an invoice at 1
    // gives 700. The last row shows that an invoice rate of 0 counts as 1, which again gives 700.
    const Case cases[] = {{1, 1, 10, 15}, {70, 1, 700, 1050}, {1, 70, 10.0 / 70, 15.0 / 70}, {70, 0, 700, 1050}};
    for (const Case& c : cases) {
        const AdditionalServiceEntry converted = convertAdditionalService(entry, c.entryRate, c.invoiceRate);
        EXPECT_DOUBLE_EQ(converted.cost, c.cost);
        EXPECT_DOUBLE_EQ(converted.salePrice, c.salePrice);
        EXPECT_EQ(converted.entryCost, 10);
        EXPECT_DOUBLE_EQ(additionalServicesSaleTotal({converted}), 2 * c.salePrice);
        EXPECT_DOUBLE_EQ(additionalServicesCostTotal({converted}), 2 * c.cost);
        // Converting again starts from the typed prices.
        EXPECT_EQ(convertAdditionalService(converted, 1, 1).cost, 10);
    }
}


// What a service line sends is the wire format peers read: every key, in order, and every value.
TEST_F(AdditionalServiceTest, EachServiceLineSendsItsRecordWhole)
{
    AdditionalServiceEntry boxed = service(vendor2, " Import ", 1.5, 2, 3, usd);
    boxed.unitName = QStringLiteral(" box ");
    post({service(vendor, "Delivery", 2, 10, 15), boxed});
    const auto lines = services().linesOf(invoiceId);
    ASSERT_EQ(lines.size(), 2u);
    // Posting writes outbox records for other tables too, hence the filter. Ordering by rowid
    // follows insertion, which pairs sent[0] with lines[0].
    std::vector<SyncRecord> sent = db().syncRecords().select(
        Query{.where = QStringLiteral("\"entity_table\" = 'sale_additional_services'"), .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].operation, "create");
    EXPECT_EQ(sent[0].recordId, lines[0].id);
    // Compared as text, so a changed key order or number format, such as 2 for 2.0, fails too.
    // cost and sale_price are 0.0 because service() leaves them unconverted; the typed prices
    // travel in the entry fields.
    EXPECT_EQ(sent[0].payload,
              QStringLiteral(R"({"id":"%1","tenant_id":"%2","sale_invoice_id":"inv-1","vendor_id":"%3",)"
                             R"("description":"Delivery","unit_name":null,"qty":2.0,"sale_price":0.0,"cost":0.0,)"
                             R"("currency_id":null,"entry_cost":10.0,"entry_sale_price":15.0,"sort_order":0})")
                  .arg(lines[0].id, tenant, vendor));
    EXPECT_EQ(sent[1].payload,
              QStringLiteral(R"({"id":"%1","tenant_id":"%2","sale_invoice_id":"inv-1","vendor_id":"%3",)"
                             R"("description":"Import","unit_name":"box","qty":1.5,"sale_price":0.0,"cost":0.0,)"
                             R"("currency_id":"%4","entry_cost":2.0,"entry_sale_price":3.0,"sort_order":1})")
                  .arg(lines[1].id, tenant, vendor2, usd));


    // Reversing sends each vendor's balances back, then the deletions.
    const auto ledgerRows = db().currencyLedgerEntries().select(Query{.orderBy = QStringLiteral("rowid")});
    // Read before the reverse, which deletes these rows, because the expected delete records need
    // their ids.
    const auto entries = db().journalEntries().select(Query{});
    ASSERT_EQ(ledgerRows.size(), 2u);
    ASSERT_EQ(entries.size(), 1u);
    const qint64 mark = outboxMark();
    services().reverse(invoiceId);
    // The id of a running balance is built from party type, party and currency, so it can be
    // predicted without a lookup. The balance is 0.0 because the reversed posting was the vendor's
    // sole movement.
    const auto running = [](const QString& party, const QString& currency) {
        const QString id = QStringLiteral("crb_vendor_%1_%2").arg(party, currency);
        return StockOutboxRecord{QStringLiteral("currency_running_balances"), QStringLiteral("update"), id,
                            QStringLiteral(R"({"id":"%1","entity_type":"vendor","entity_id":"%2","currency_id":"%3","balance":0.0})")
                                .arg(id, party, currency)};
    };
    const auto zeroed = [](const QString& party) {
        return StockOutboxRecord{QStringLiteral("accounts"), QStringLiteral("update"), party,
                            QStringLiteral(R"({"id":"%1","balance":0.0})").arg(party)};
    };
    const auto deleted = [](const QString& table, const QString& id) {
        return StockOutboxRecord{table, QStringLiteral("delete"), id, QStringLiteral(R"({"id":"%1"})").arg(id)};
    };
    const QString ledger = QStringLiteral("currency_ledger_entries");
    const QString lineTable = QStringLiteral("sale_additional_services");
    // The order counts: for each vendor the currency balance, the account balance and the deleted
    // ledger row, then the journal entry, then the service lines in sort order.
    EXPECT_EQ(outboxSince(mark),
              (std::vector<StockOutboxRecord>{running(vendor, afn), zeroed(vendor), deleted(ledger, ledgerRows[0].id),
                                         running(vendor2, usd), zeroed(vendor2), deleted(ledger, ledgerRows[1].id),
                                         deleted(QStringLiteral("journal_entries"), entries[0].id),
                                         deleted(lineTable, lines[0].id), deleted(lineTable, lines[1].id)}));
}

} // namespace
