/*
 * Checks the paged transit list against a database: how search text becomes bound SQL conditions,
 * which transits a search finds, what each row carries, how pages are cut, and when a watched page
 * reports again. The account, invoice and transit helpers return the id they insert, so a test
 * links rows by passing those ids on, and loadTransitPage reads the result back. Expected lists
 * state the order as well as the content, so the dates given to the transits matter as much as
 * their texts.
 */
#include "features/stock/stock_queries.h"
#include "transit_fixture.h"

#include "database/app_database.h"

namespace {

// Rows go in through the companions rather than through a save on the screen. That lets a test
// build states such as a deleted vendor, or an item whose invoice has no row.
class TransitQueryTest : public TransitScreenTest {
public:
    // A deleted account keeps its row and only carries a flag. That differs from an id no row has:
    // the list still shows the name in the first case and has none to show in the second.
    QString account(const QString& id, const QString& name, bool deleted = false)
    {
        auto row = AccountsCompanion::insert(id, tenant, QStringLiteral("vendor"), name);
        row.isDeleted = deleted;
        db().accounts().insert(row);
        return id;
    }
    QString invoice(const QString& id, const QString& number, std::optional<QString> supplier)
    {
        auto row = PurchaseInvoicesCompanion::insert(id, tenant, number);
        row.supplierId = std::move(supplier);
        db().purchaseInvoices().insert(row);
        return id;
    }
    // dayOfMonth decides the place in the list, which runs newest first. The supplier is the
    // transit's own, separate from the suppliers reached through the invoices of its items.
    QString transit(const QString& id, const QString& number, int dayOfMonth, std::optional<QString> notes = std::nullopt,
                    std::optional<QString> supplier = std::nullopt)
    {
        auto row = TransitsCompanion::insert(id, tenant, number);
        row.transitDate = day(dayOfMonth);
        row.notes = std::move(notes);
        row.supplierId = std::move(supplier);
        db().transits().insert(row);
        return id;
    }
    // The id joins the transit and the order, so order 2 of "same" becomes "same-2"; two items of
    // one transit need different orders. The order also moves createdAt on by that many seconds,
    // giving the lines distinct, rising times.
    void item(const QString& transitId, const QString& invoiceId, const QString& product, const QString& name, int order = 0)
    {
        auto row = TransitItemsCompanion::insert(transitId + QStringLiteral("-") + QString::number(order), transitId, invoiceId,
                                                 QStringLiteral("line"), product, name, 1.0, 1.0, 1.0);
        row.createdAt = day(1).addSecs(order);
        db().transitItems().insert(row);
    }
    QStringList numbersOf(const TransitListPage& page)
    {
        QStringList numbers;
        for (const TransitListRow& row : page.rows)
            numbers << row.transit.transitNumber;
        return numbers;
    }
    // The reference points into the page passed in and is valid only as long as that page lives.
    const TransitListRow& only(const TransitListPage& page)
    {
        EXPECT_EQ(page.rows.size(), 1u);
        return page.rows.front();
    }
};

TEST_F(TransitQueryTest, SearchWordsAreTheFirstSixPiecesBetweenWhiteSpace)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList tokens;
    };
    const Case cases[] = {
        {"blanks only give no word", "   \t  ", {}},
        {"runs of white space split once", "  bolts \t nuts\n", {QStringLiteral("bolts"), QStringLiteral("nuts")}},
        {"seven words keep the first six",
         "a b c d e f g",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
          QStringLiteral("f")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transitSearchTokens(QString::fromUtf8(c.text)), c.tokens) << c.name;
        // Two words give 12 arguments and 12 question marks. The two counts have to agree, or
        // values would be bound to the wrong placeholders. No words give an empty condition, which
        // goes with a blank search listing everything.
        const auto [args, where] = _searchWhere(c.tokens);
        EXPECT_EQ(args.size(), size_t(6 * c.tokens.size())) << c.name << ": six bound values a word";
        EXPECT_EQ(where.isEmpty(), c.tokens.isEmpty()) << c.name;
        EXPECT_EQ(where.count(QLatin1Char('?')), 6 * c.tokens.size()) << c.name << ": every value is bound, none pasted";
    }
    // The text is handed over as one ready word, without being split first, so the quote and the
    // blanks reach the condition builder. It may appear among the arguments but not in the SQL.
    EXPECT_FALSE(_searchWhere({QStringLiteral("x'; DROP TABLE transits; --")}).second.contains(QStringLiteral("DROP")));
}

TEST_F(TransitQueryTest, TheSearchFindsEachFieldAndTakesWildcardsLiterally)
{
    const QString zarif = account(QStringLiteral("a-zarif"), QStringLiteral("Zarif Traders"));
    const QString gone = account(QStringLiteral("a-gone"), QStringLiteral("Old Karimi"), true);
    invoice(QStringLiteral("i1"), QStringLiteral("PI-1001"), zarif);
    invoice(QStringLiteral("i2"), QStringLiteral("PI-2002"), gone);
    // The notes are near misses of one another. If the per-cent sign worked as a wildcard, "50%"
    // would also find the "50 boxes" of TR-2; if the underscore did, "a_b" would also find the
    // "axb" of TR-3.
    transit(QStringLiteral("t1"), QStringLiteral("TR-1"), 1, QStringLiteral("discount 50% on fragile goods"));
    item(QStringLiteral("t1"), QStringLiteral("i1"), QStringLiteral("p1"), QStringLiteral("Steel Bolts"));
    transit(QStringLiteral("t2"), QStringLiteral("TR-2"), 2, QStringLiteral("50 boxes, code a_b"));
    item(QStringLiteral("t2"), QStringLiteral("i2"), QStringLiteral("p2"), QStringLiteral("Copper Nuts"));
    transit(QStringLiteral("t3"), QStringLiteral("TR-3"), 3, QStringLiteral("axb path back\\slash"), zarif);
    transit(QStringLiteral("t4"), QStringLiteral("TR-4"), 4, QStringLiteral("fragile"));
    item(QStringLiteral("t4"), QStringLiteral("i2"), QStringLiteral("p2"), QStringLiteral("Nuts"));

    struct Case {
        const char* name;
        const char* search;
        QStringList numbers;
    };
    // Words may match in different places, but all of them must match the same transit. "fragile"
    // is in the notes of TR-1 and TR-4 and "copper" only in an item of TR-2, so the pair finds
    // nothing. "ZARIF" reaches TR-3 through its own supplier and TR-1 through the supplier of
    // invoice i1.
    const Case cases[] = {
        {"blanks list every transit, newest first",
         "   ",
         {QStringLiteral("TR-4"), QStringLiteral("TR-3"), QStringLiteral("TR-2"), QStringLiteral("TR-1")}},
        {"a per-cent sign matches only itself", "50%", {QStringLiteral("TR-1")}},
        {"an underscore matches only itself", "a_b", {QStringLiteral("TR-2")}},
        {"a backslash matches only itself", "\\", {QStringLiteral("TR-3")}},
        {"the transit number", "tr-2", {QStringLiteral("TR-2")}},
        {"the transit's own supplier, in any case", "ZARIF", {QStringLiteral("TR-3"), QStringLiteral("TR-1")}},
        {"an invoice number through the lines", "PI-1001", {QStringLiteral("TR-1")}},
        {"the supplier of a deleted account still found", "karimi", {QStringLiteral("TR-4"), QStringLiteral("TR-2")}},
        {"two words, one in the notes and one in an item name", "fragile bolts", {QStringLiteral("TR-1")}},
        {"every word has to match", "fragile copper", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbersOf(loadTransitPage(db(), 0, QString::fromUtf8(c.search))), c.numbers) << c.name;
}

TEST_F(TransitQueryTest, RowsCarryTheirLinesInvoicesAndSupplierNames)
{
    const QString zarif = account(QStringLiteral("a-zarif"), QStringLiteral("Zarif Traders"));
    const QString own = account(QStringLiteral("a-own"), QStringLiteral("Haidari Freight"));
    const QString deleted = account(QStringLiteral("a-del"), QStringLiteral("Closed Vendor"), true);
    invoice(QStringLiteral("i1"), QStringLiteral("PI-1"), zarif);
    invoice(QStringLiteral("i2"), QStringLiteral("PI-2"), zarif);
    // The supplier id is set but no account has it, unlike i4, whose account exists and is flagged
    // deleted.
    invoice(QStringLiteral("i3"), QStringLiteral("PI-3"), QStringLiteral("account-row-gone"));
    invoice(QStringLiteral("i4"), QStringLiteral("PI-4"), deleted);

    transit(QStringLiteral("bare"), QStringLiteral("TR-bare"), 1, std::nullopt, own);
    transit(QStringLiteral("nobody"), QStringLiteral("TR-nobody"), 2);
    transit(QStringLiteral("same"), QStringLiteral("TR-same"), 3, std::nullopt, own);
    item(QStringLiteral("same"), QStringLiteral("i1"), QStringLiteral("p1"), QStringLiteral("A"), 1);
    item(QStringLiteral("same"), QStringLiteral("i2"), QStringLiteral("p2"), QStringLiteral("B"), 2);
    // Invoice i1 comes up a second time here, so its number must be listed once although three
    // lines lead to two invoices. The product id has no row, and the line must still appear.
    item(QStringLiteral("same"), QStringLiteral("i1"), QStringLiteral("p-gone"), QStringLiteral("C"), 3);
    transit(QStringLiteral("lost"), QStringLiteral("TR-lost"), 4, std::nullopt, own);
    item(QStringLiteral("lost"), QStringLiteral("i3"), QStringLiteral("p1"), QStringLiteral("D"));
    item(QStringLiteral("lost"), QStringLiteral("i-gone"), QStringLiteral("p1"), QStringLiteral("E"), 1);
    transit(QStringLiteral("closed"), QStringLiteral("TR-closed"), 5);
    item(QStringLiteral("closed"), QStringLiteral("i4"), QStringLiteral("p1"), QStringLiteral("F"));

    // The lambda's plain return type drops the reference and copies the row while the temporary
    // page still exists. Returning the reference itself would leave it dangling.
    const auto rowOf = [this](const char* number) { return only(loadTransitPage(db(), 0, QString::fromLatin1(number))); };
    const TransitListRow bare = rowOf("TR-bare");
    EXPECT_TRUE(bare.lines.empty());
    EXPECT_TRUE(bare.invoiceNumbers.isEmpty());
    EXPECT_EQ(bare.supplierNames, QStringList{QStringLiteral("Haidari Freight")}) << "no lines: the transit's own supplier";
    EXPECT_TRUE(rowOf("TR-nobody").supplierNames.isEmpty());

    const TransitListRow same = rowOf("TR-same");
    ASSERT_EQ(same.lines.size(), 3u);
    EXPECT_EQ(same.lines[0].item.nameEn, QStringLiteral("A")) << "lines in the order of the items";
    EXPECT_EQ(same.lines[2].item.nameEn, QStringLiteral("C"));
    EXPECT_TRUE(same.lines[0].product.has_value());
    EXPECT_FALSE(same.lines[2].product.has_value()) << "a product row that is gone";
    EXPECT_EQ(same.invoiceNumbers, (QStringList{QStringLiteral("PI-1"), QStringLiteral("PI-2")}));
    // Haidari Freight is this transit's own supplier and is left out: names found through the
    // invoices replace it, they are not added to it.
    EXPECT_EQ(same.supplierNames, QStringList{QStringLiteral("Zarif Traders")}) << "one supplier for both invoices";

    const TransitListRow lost = rowOf("TR-lost");
    EXPECT_EQ(lost.lines[1].invoiceNumber, std::nullopt) << "an invoice that is gone";
    EXPECT_EQ(lost.invoiceNumbers, QStringList{QStringLiteral("PI-3")});
    EXPECT_EQ(lost.supplierNames, QStringList{QStringLiteral("Haidari Freight")})
        << "an invoice whose supplier row is gone names nobody, so the transit's own supplier stands";
    EXPECT_EQ(rowOf("TR-closed").supplierNames, QStringList{QStringLiteral("Closed Vendor")}) << "a deleted account still names";
}

TEST_F(TransitQueryTest, PagesHoldFifteenNewestFirstWithEqualDatesByIdDescending)
{
    // Transits 0 to 3 share day 1 and the rest take days 6 to 21. The ids are padded to two digits
    // so that their text order equals their number order.
    for (int i = 0; i < 20; ++i)
        transit(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("TR-%1").arg(i), i < 4 ? 1 : 2 + i);
    // This is the newest transit of all, so it would head page 0 and raise the total to 21 if the
    // search were ignored.
    transit(QStringLiteral("other"), QStringLiteral("XX-1"), 27);

    struct Case {
        int page;
        int rows;
    };
    // The total counts all matches, not the rows of the page, and stays 20 even on page 2, which
    // lies past the end.
    for (const Case c : {Case{0, 15}, Case{1, 5}, Case{2, 0}}) {
        const TransitListPage page = loadTransitPage(db(), c.page, QStringLiteral("TR-"));
        EXPECT_EQ(page.total, 20) << "page " << c.page;
        EXPECT_EQ(int(page.rows.size()), c.rows) << "page " << c.page;
    }
    const TransitListPage last = loadTransitPage(db(), 1, QStringLiteral("TR-"));
    // Page 0 takes TR-19 down to TR-5, so page 1 starts with TR-4. Skipping that one leaves the
    // four transits that share a date.
    EXPECT_EQ(numbersOf(last).mid(1),
              (QStringList{QStringLiteral("TR-3"), QStringLiteral("TR-2"), QStringLiteral("TR-1"), QStringLiteral("TR-0")}))
        << "the same date: the larger id first";
    EXPECT_EQ(loadTransitPage(db(), 0, QStringLiteral("nothing like it")).total, 0);
}

TEST_F(TransitQueryTest, TheWatchedPageFollowsWritesToTheTablesItReads)
{
    std::vector<int> totals;
    std::vector<QStringList> names;
    // The callback writes to totals and names by reference, so both are declared before the feed
    // and outlive it.
    const auto feed = watchTransitPage(db(), 0, QStringLiteral("zarif"), [&](const TransitListPage& page) {
        totals.push_back(page.total);
        names.push_back(page.rows.empty() ? QStringList() : page.rows.front().supplierNames);
    });
    // No transit exists yet, so the total stays 0, but the page reads accounts and therefore
    // reports again.
    const QString zarif = account(QStringLiteral("a-zarif"), QStringLiteral("Zarif"));
    transit(QStringLiteral("t1"), QStringLiteral("TR-1"), 1, std::nullopt, zarif);
    // The last argument names the table the raw statement changes. The rename leaves the total at
    // 1, so only the supplier name shows that the page was read afresh.
    db().customStatement(QStringLiteral("UPDATE accounts SET name = 'Zarif & Sons' WHERE id = ?"), {zarif},
                         {QStringLiteral("accounts")});
    feed->cancel();
    transit(QStringLiteral("t2"), QStringLiteral("TR-2"), 2, std::nullopt, zarif);
    EXPECT_EQ(totals, (std::vector<int>{0, 0, 1, 1})) << "at once, then once per write, none after the cancel";
    EXPECT_EQ(names.back(), QStringList{QStringLiteral("Zarif & Sons")});
}

} // namespace
