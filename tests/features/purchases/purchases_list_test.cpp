// The purchases list on real encrypted files: its filters, search, order, counts and pages as
// SQL reads them, overlapping and failing reads, the stored columns and order, and the
// purchase a route names.
#include "base/localization/translate.h"
#include "purchases_list_fixture.h"
#include "support/table_aside.h"

#include <gtest/gtest.h>

namespace purchases_list_test {

namespace {

// A local time in March 2026, the month of all the purchases below: at(6, 23, 59, 59) is the last
// second of 6 March.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// Five purchases of the tenant that differ in status, supplier and spelling of the number, plus
// rows of another tenant that must stay out of every result. The tests rely on the exact times,
// several of which lie on the edge of a day.
class PurchasesBookTest : public PurchasesListTest {
protected:
    QString oldVendor;
    QString umlautVendor;

    void SetUp() override
    {
        PurchasesListTest::SetUp();
        oldVendor = addParty(QStringLiteral("vendor"), QStringLiteral("Old Supplier"));
        // Deleting an account only sets a flag; the row and its name remain, which is what lets a
        // deleted vendor still be found by name.
        AccountsCompanion gone;
        gone.isDeleted = true;
        db().accounts().update(gone, QStringLiteral("id = ?"), {oldVendor});
        umlautVendor = addParty(QStringLiteral("vendor"), QString::fromUtf8("Ümit Traders"));
        // A vendor of another tenant names nothing here.
        addParty(QStringLiteral("vendor"), QStringLiteral("Ghost Elsewhere"), 0.0, std::nullopt, QStringLiteral("tenant-b"));
        // The times sit on the edges: PUR-100 at the first second of the 5th, PUR-200 at the last
        // second of the 6th and PUR-300 one second later. A range ending on the 6th must part the
        // last two.
        addPurchase({"a", "PUR-100", at(5, 0), "paid", vendor});
        addPurchase({"b", "PUR-200", at(6, 23, 59, 59), "unpaid", oldVendor, 100, 0});
        // No account has the id "ghost-1", so the list has only the id to show as the vendor.
        addPurchase({"c", "PUR-300", at(7, 0), "partial", QStringLiteral("ghost-1"), 100, 40});
        addPurchase({"d", "Pur-400", at(4, 12), "cancelled", std::nullopt});
        addPurchase({"e", "PUR 500", at(6, 10), "weird", umlautVendor});
        // Another tenant's purchase is never read.
        auto other
            = PurchaseInvoicesCompanion::insert(QStringLiteral("x"), QStringLiteral("tenant-b"), QStringLiteral("PUR-999"));
        other.invoiceDate = at(5, 9);
        db().purchaseInvoices().insert(other);
    }
};

// Two counts are told apart here. readCount follows the status and the date range but not the
// search or the vendor filter: "pur-3" shows one purchase with a readCount of 5, while "unpaid"
// brings both down to 1.
TEST_F(PurchasesBookTest, FiltersSearchAndOrderGiveThePartsResultsAndCounts)
{
    struct Case {
        const char* name;
        std::function<void(PurchasesScreen&)> apply;
        QStringList shown;
        int readCount;
    };
    // The ends are captured by value because the returned function runs only later, when its case
    // is applied.
    const auto range = [](std::optional<QDateTime> from, std::optional<QDateTime> to) {
        return [from, to](PurchasesScreen& s) { s.setRange(from, to); };
    };
    const auto search = [](const char* text) { return [text](PurchasesScreen& s) { s.setSearch(QString::fromUtf8(text)); }; };
    const QString pur1 = QStringLiteral("PUR-100"), pur2 = QStringLiteral("PUR-200"), pur3 = QStringLiteral("PUR-300"),
                  pur4 = QStringLiteral("Pur-400"), pur5 = QStringLiteral("PUR 500");
    // In descending order PUR 500 comes last although its number is the highest, because a blank
    // sorts before a hyphen. The to-day is stretched to its last second, but the from end keeps
    // its time: at(6, 11) leaves out PUR 500, dated 10:00 that day.
    const Case cases[] = {
        {"nothing chosen: every purchase, numbers descending without case",
         [](PurchasesScreen&) {},
         {pur4, pur3, pur2, pur1, pur5},
         5},
        {"ascending", [](PurchasesScreen& s) { s.toggleSort(); }, {pur5, pur1, pur2, pur3, pur4}, 5},
        {"the from-day from 00:00 and the to-day to 23:59:59, not a second later",
         range(at(5, 0), QDateTime(QDate(2026, 3, 6), QTime(0, 0))),
         {pur2, pur1, pur5},
         3},
        {"only a from-day", range(at(6, 11), std::nullopt), {pur3, pur2}, 2},
        {"unpaid", [](PurchasesScreen& s) { s.setStatus(QStringLiteral("unpaid")); }, {pur2}, 1},
        {"another status shows only under all", [](PurchasesScreen& s) { s.setStatus(QStringLiteral("paid")); }, {pur1}, 1},
        {"a lower-case number finds capitals", search("pur-3"), {pur3}, 5},
        {"a vendor's name in any case", search("ZARIF"), {pur1}, 5},
        {"a deleted vendor still names its purchases", search("old sup"), {pur2}, 5},
        {"a supplier no vendor account has is named by its id", search("ghost"), {pur3}, 5},
        {"letters beyond ASCII fold too", search("ümit"), {pur5}, 5},
        {"a leading blank is kept", search(" 500"), {pur5}, 5},
        {"no supplier reads as a dash", search("—"), {pur4}, 5},
        {"the vendor filter", [this](PurchasesScreen& s) { s.setVendorFilter(oldVendor); }, {pur2}, 5},
        {"the read's count stays while the search finds nothing",
         [](PurchasesScreen& s) {
             // The status narrows the read to one purchase, and the search then hides that one
             // too, so readCount stays 1 with no row shown.
             s.setStatus(QStringLiteral("paid"));
             s.setSearch(QStringLiteral("zzz"));
         },
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order a case stores is no other case's.
        db().setPref(PurchasesScreenState::sortPrefKey(), std::nullopt);
        // A screen takes up the stored order when it is made, so the preference has to be cleared
        // before this line.
        auto s = screen();
        c.apply(*s);
        EXPECT_EQ(numbers(*s), c.shown);
        EXPECT_EQ(s->state().result().readCount, c.readCount);
        EXPECT_EQ(s->state().result().slice.total, c.shown.size());
    }
}

TEST_F(PurchasesBookTest, TheVendorFilterOffersTheTenantsVendorsDeletedOnesToo)
{
    auto s = screen();
    QStringList offered;
    for (const Account& account : s->state().vendorAccounts())
        offered << account.name;
    // Ümit comes after Zarif because Ü lies beyond the ASCII letters in this order. The vendor of
    // the other tenant is missing.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Old Supplier"), QStringLiteral("Zarif"), QString::fromUtf8("Ümit Traders")}));
}

// Having no years at all lets everything pass, while having years with none active lets nothing
// pass; anyYears is what separates the two cases.
TEST_F(PurchasesBookTest, TheFiscalYearBarDecidesWhatPasses)
{
    // Starts at midnight on the 6th, so PUR-200, PUR 500 and PUR-300 fall inside, and PUR-100 and
    // Pur-400 lie before it.
    const FiscalYear march = year(QStringLiteral("fy-march"), at(6, 0), QDateTime(QDate(2026, 3, 31), QTime(0, 0)), false);
    // The end is midnight on 5 March, exactly the time of PUR-100, which must still count as
    // inside.
    const FiscalYear closed = year(QStringLiteral("fy-early"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                   QDateTime(QDate(2026, 3, 5), QTime(0, 0)), true);
    struct Case {
        const char* name;
        bool anyYears;
        std::optional<FiscalYear> active;
        std::optional<FiscalYear> chosen;
        QStringList shown;
    };
    const Case cases[] = {
        {"no fiscal years at all: every purchase",
         false,
         std::nullopt,
         std::nullopt,
         {QStringLiteral("Pur-400"), QStringLiteral("PUR-300"), QStringLiteral("PUR-200"), QStringLiteral("PUR-100"),
          QStringLiteral("PUR 500")}},
        {"years but none active: nothing", true, std::nullopt, std::nullopt, {}},
        {"the active year",
         true,
         march,
         std::nullopt,
         {QStringLiteral("PUR-300"), QStringLiteral("PUR-200"), QStringLiteral("PUR 500")}},
        {"a closed year chosen, to its last second", true, march, closed, {QStringLiteral("Pur-400"), QStringLiteral("PUR-100")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case so that no year is carried over, and before screen(), whose
        // environment copies this view whenever it is asked.
        years = FiscalYearView{};
        years.hasAnyYears = c.anyYears;
        years.activeYear = c.active;
        years.closedYears = {closed};
        auto s = screen();
        if (c.chosen)
            s->chooseFiscalYear(c.chosen);
        EXPECT_EQ(numbers(*s), c.shown);
        // The counts of the title and the card count the read, not the year.
        EXPECT_EQ(s->state().result().readCount, 5);
        // Only a year chosen by hand makes the list read-only here; the active year leaves it open
        // to changes.
        EXPECT_EQ(s->state().readOnly(), c.chosen.has_value());
    }
}

TEST_F(PurchasesListTest, PagesResetOnEveryFilterAndHoldToTheLastPage)
{
    const auto fill = [this](int count) {
        // The condition "1" is true for every row, so the table is emptied before it is filled
        // again.
        db().purchaseInvoices().deleteWhere(QStringLiteral("1"), {});
        for (int i = 1; i <= count; ++i) {
            // Row holds plain char pointers, so both byte arrays need names that live until
            // addPurchase has copied them into strings.
            const QByteArray id = QByteArray("p") + QByteArray::number(i);
            // Counting from 101 keeps the numbers at three digits, so their order as text is also
            // their order as numbers.
            const QByteArray number = QByteArray("PUR-") + QByteArray::number(100 + i);
            addPurchase({id.constData(), number.constData(), day(10).addSecs(i)});
        }
    };
    fill(15);
    {
        // Fifteen rows are exactly one page; the sixteenth, added below, is what brings the pager.
        auto s = screen();
        EXPECT_EQ(s->state().result().slice.pageCount, 1);
        EXPECT_FALSE(s->state().result().slice.needsPager());
    }
    fill(16);
    auto s = screen();
    EXPECT_EQ(s->state().result().slice.pageCount, 2);
    EXPECT_TRUE(s->state().result().slice.needsPager());
    // Pages count from 0, so this is the second page. It starts at row 15 and, in descending
    // order, holds only the lowest number, PUR-101.
    s->goToPage(1);
    EXPECT_EQ(s->state().page(), 1);
    EXPECT_EQ(s->state().result().slice.start, 15);
    EXPECT_EQ(numbers(*s), QStringList{QStringLiteral("PUR-101")});
    // A redraw or a reload without a change keeps the page.
    s->load();
    EXPECT_EQ(s->state().page(), 1);
    // The search and the status let all 16 purchases through, so page 0 there comes from the reset
    // and not from a list grown too short. toggleSort stores its order for later screens; as the
    // last entry it affects none of the others.
    const std::function<void(PurchasesScreen&)> changes[] = {
        [](PurchasesScreen& x) { x.setSearch(QStringLiteral("pur")); },
        [](PurchasesScreen& x) { x.setStatus(QStringLiteral("paid")); },
        [this](PurchasesScreen& x) { x.setVendorFilter(vendor); },
        [this](PurchasesScreen& x) { x.setRange(day(1), day(28)); },
        [](PurchasesScreen& x) { x.toggleSort(); },
    };
    for (const auto& change : changes) {
        auto fresh = screen();
        fresh->goToPage(1);
        ASSERT_EQ(fresh->state().page(), 1);
        change(*fresh);
        EXPECT_EQ(fresh->state().page(), 0);
    }
    // The list shrinks under the page it is on: the last page there is.
    db().purchaseInvoices().deleteWhere(QStringLiteral("id = ?"), {QStringLiteral("p16")});
    // Fifteen rows are left, so page 1 no longer exists and the reload has to fall back to page 0.
    s->load();
    EXPECT_EQ(s->state().page(), 0);
    EXPECT_EQ(s->state().result().slice.rows.size(), 15);
}

TEST_F(PurchasesBookTest, TheLastRequestedFiltersWinAndAFailedReadKeepsTheList)
{
    // Set before screen() because making the screen already starts the first read.
    holdReads = true;
    auto s = screen();
    ASSERT_EQ(heldReads.size(), 1u);
    EXPECT_TRUE(s->state().loading());
    finishRead(0);
    EXPECT_FALSE(s->state().loading());
    ASSERT_EQ(s->state().result().slice.total, 5);

    // "paid" pressed, then "unpaid" while the first read runs; the second answers first.
    s->setStatus(QStringLiteral("paid"));
    s->setStatus(QStringLiteral("unpaid"));
    ASSERT_EQ(heldReads.size(), 2u);
    // Index 1 is the "unpaid" read, the newer of the two.
    finishRead(1);
    EXPECT_EQ(numbers(*s), QStringList{QStringLiteral("PUR-200")});
    // The older "paid" read now answers late; if its result were taken, PUR-100 would replace
    // PUR-200.
    finishRead(0);
    EXPECT_EQ(numbers(*s), QStringList{QStringLiteral("PUR-200")});
    EXPECT_FALSE(s->state().loading());

    // A read that fails leaves the rows and says why.
    holdReads = false;
    // Reads are no longer held, so the one setStatus starts runs while the table is away. Held
    // back, it would run after the table had returned and would not fail.
    renameTableAside(db(), QStringLiteral("purchase_invoices"), QStringLiteral("purchase_invoices_away"));
    s->setStatus(std::nullopt);
    renameTableAside(db(), QStringLiteral("purchase_invoices_away"), QStringLiteral("purchase_invoices"));
    // The status filter is already cleared, but the rows are still those of the last read that
    // succeeded.
    EXPECT_EQ(numbers(*s), QStringList{QStringLiteral("PUR-200")});
    EXPECT_FALSE(s->state().loading());
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->type, AppNoteType::error);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("error")));
    ASSERT_TRUE(lastNote()->message);
    // The database error names the table it could not find, which shows that the cause reaches the
    // user.
    EXPECT_TRUE(lastNote()->message->contains(QStringLiteral("purchase_invoices")));
    s->load();
    // The filters asked for by the failed read still hold, so a plain reload brings all five
    // purchases.
    EXPECT_EQ(s->state().result().slice.total, 5);
}

TEST_F(PurchasesBookTest, ColumnsAreStoredAsTheirTextsAndTheOrderAsOneOrZero)
{
    {
        // The block ends the screen's life, so the next one can know the choices only from the
        // stored preferences.
        auto s = screen();
        s->toggleColumn(kv::t(QStringLiteral("date")));
        s->toggleSort();
    }
    // The column is stored under its translated title, not under the key "date", which ties the
    // stored text to the language in use.
    EXPECT_EQ(db().getPref(QStringLiteral("hidden_cols__PState")), kv::t(QStringLiteral("date")));
    EXPECT_EQ(db().getPref(QStringLiteral("sort_asc__PState")), QStringLiteral("1"));
    {
        auto s = screen();
        EXPECT_EQ(s->state().hiddenCols(), QSet<QString>{kv::t(QStringLiteral("date"))});
        EXPECT_TRUE(s->state().sortAsc());
        // PUR 500 at the top confirms that the rows follow the stored ascending order, not just
        // the flag.
        EXPECT_EQ(numbers(*s).first(), QStringLiteral("PUR 500"));
    }
    // In another language the stored texts name no column: every column shows again.
    kv::setTranslateHook([](const QString& key) { return key == u"date" ? QString::fromUtf8("تاریخ") : QString(); });
    {
        auto s = screen();
        EXPECT_TRUE(s->state().hiddenCols().isEmpty());
    }
    // The hook is global; left in place, it would change the texts seen by the rest of this test
    // and by later ones.
    kv::setTranslateHook({});
    // An empty stored value leaves every column shown and the order as stored.
    db().setPref(QStringLiteral("hidden_cols__PState"), QString());
    db().setPref(QStringLiteral("sort_asc__PState"), QStringLiteral("0"));
    auto s = screen();
    EXPECT_TRUE(s->state().hiddenCols().isEmpty());
    EXPECT_FALSE(s->state().sortAsc());
}

// With reads held, the two stages can be watched one by one: the list read selects the purchase
// and starts the read of its items, which ends separately.
TEST_F(PurchasesBookTest, ARoutesIdOpensItsPanelAfterTheFirstRead)
{
    auto item = PurchaseInvoiceItemsCompanion::insert(QStringLiteral("i1"), QStringLiteral("b"), QStringLiteral("p1"),
                                                      QStringLiteral("Rice"), 2, 50, 100);
    db().purchaseInvoiceItems().insert(item);
    holdReads = true;
    auto s = screen(false, QStringLiteral("b"));
    EXPECT_FALSE(s->state().selected());
    // Finishes the list read. The read of the items then takes its place at index 0, so the same
    // call below finishes a different read.
    finishRead(0);
    ASSERT_TRUE(s->state().selected());
    EXPECT_EQ(s->state().selected()->id, QStringLiteral("b"));
    EXPECT_TRUE(s->state().detailLoading());
    finishRead(0);
    EXPECT_FALSE(s->state().detailLoading());
    ASSERT_EQ(s->state().detailItems().size(), 1u);
    EXPECT_EQ(s->state().detailItems().front().nameEn, QStringLiteral("Rice"));
    // Once only: a later read does not open it again.
    s->closeDetail();
    // The first read used up the id from the route, so this one must leave the closed panel
    // closed.
    s->load();
    finishRead(0);
    EXPECT_FALSE(s->state().selected());

    holdReads = false;
    // An id naming no purchase of the tenant opens nothing and says nothing.
    auto none = screen(false, QStringLiteral("x"));
    // Purchase "x" does exist, but under the other tenant, so this also shows that an id is looked
    // up only within the tenant. Reads run at once here, so the search for it is already over.
    EXPECT_FALSE(none->state().selected());
    EXPECT_EQ(lastNote(), nullptr);
}

TEST_F(PurchasesBookTest, TheDateDialogSetsClearsOrLeavesTheRange)
{
    auto s = screen();
    // Dismissed: nothing changes and nothing is read.
    rangeAnswer = std::nullopt;
    // Holding reads makes a needless one visible: any read started by the dismissed dialog would
    // wait in heldReads.
    holdReads = true;
    s->chooseDateRange();
    EXPECT_TRUE(heldReads.empty());
    EXPECT_FALSE(s->state().hasRange());
    EXPECT_EQ(s->state().rangeLabel(), kv::t(QStringLiteral("dateRange")));
    holdReads = false;
    rangeAnswer = DateRangeResult{at(5, 0), QDateTime(QDate(2026, 3, 6), QTime(23, 59, 59))};
    s->chooseDateRange();
    // The day comes before the month: 5 March is written 05/03/2026.
    EXPECT_EQ(s->state().rangeLabel(), QStringLiteral("05/03/2026 – 06/03/2026"));
    // PUR-100, PUR 500 and PUR-200 lie between the two ends; PUR-300 starts one second after the
    // range.
    EXPECT_EQ(s->state().result().readCount, 3);
    // The all-times choice gives neither end: both are cleared and the list read again.
    rangeAnswer = DateRangeResult{};
    // An answer with two empty ends is not the same as no answer: this one clears the range, while
    // the dismissed dialog left it alone.
    s->chooseDateRange();
    EXPECT_FALSE(s->state().hasRange());
    EXPECT_EQ(s->state().result().readCount, 5);
}

TEST_F(PurchasesBookTest, AReopenedYearGivesWayToTheCurrentOne)
{
    const FiscalYear closed = year(QStringLiteral("fy-early"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                   QDateTime(QDate(2026, 3, 5), QTime(0, 0)), true);
    years.hasAnyYears = true;
    years.closedYears = {closed};
    auto s = screen();
    s->chooseFiscalYear(closed);
    EXPECT_TRUE(s->state().readOnly());
    // Pur-400 of 4 March and PUR-100 at the very end of the year.
    EXPECT_EQ(s->state().result().slice.total, 2);
    years.closedYears.clear();
    // The same year moves from the closed ones to the active place. Its isClosed flag is still
    // true in this copy, so the result expected below cannot rest on that flag.
    years.activeYear = closed;
    s->refresh();
    // No year counts as chosen any more, so the list follows the active one and can be changed
    // again.
    EXPECT_FALSE(s->state().fiscalYear());
    EXPECT_FALSE(s->state().readOnly());
}

} // namespace

} // namespace purchases_list_test
