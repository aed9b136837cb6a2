/*
 * Checks the serial-number register at three depths: the page query, the screen state that stages,
 * saves, renames and lists numbers, and the widgets on top of it. Rows are mostly written straight
 * into the database with chosen stamps, so the expected order is known, and through the service
 * where its rules are what is tested. The paging tests work out the expected list a second way,
 * from a copy in memory or a plain scan, and compare total, page count and ids with what the query
 * answers. A state shows a page only after a tab is set and the list is watched, and the widget
 * tests also have to turn the event loop before they look.
 */
#include "features/stock/imei_screen.h"
#include "features/stock/imei_screen_state.h"
#include "stock_screen_fixture.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/imei_service.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/notification_queue.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <random>

namespace {

using Stage = ImeiScreenState::StageOutcome::Kind;
using Save = ImeiScreenState::SaveOutcome::Kind;

// Each test starts with two tracked products whose names sort against their ids and against the
// order they are written: "phone" is Zeta Phone and comes first, "tab" is Alpha Tablet. A list
// sorted by name can thus be told from one left in table order.
class ImeiScreenTest : public StockScreenTest {
public:
    void SetUp() override
    {
        StockScreenTest::SetUp();
        tracked(QStringLiteral("phone"), QStringLiteral("Zeta Phone"));
        tracked(QStringLiteral("tab"), QStringLiteral("Alpha Tablet"));
    }
    // An empty tenantId means the fixture's own tenant, so a test names one only for a product
    // that must stay out of sight.
    void tracked(const QString& id, const QString& name, bool deleted = false, const QString& tenantId = {})
    {
        auto row = ProductsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, name);
        row.trackImei = true;
        row.isDeleted = deleted;
        db().products().insert(row);
    }
    // A register row written as the service writes them, then stamped.
    QString number(const QString& product, const QString& imei, const char* status = "available",
                   std::optional<QString> referenceNo = std::nullopt, std::optional<QString> referenceId = std::nullopt,
                   int minute = 0)
    {
        // The id is built from the number, so a test can write down the ids it expects without
        // reading them back. A number can be used once per test, and it is stored in the case
        // given, without the upper-casing the service does.
        const QString id = QStringLiteral("imei-") + imei;
        auto row = ProductImeisCompanion::insert(id, tenant, product, imei);
        row.status = QString::fromLatin1(status);
        row.referenceNo = std::move(referenceNo);
        row.referenceId = std::move(referenceId);
        // Rows given the same minute get equal stamps, and their place in a list then rests on the
        // order they were written.
        row.updatedAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0)).addSecs(60 * minute);
        db().productImeis().insert(row);
        return id;
    }
    // Only the products are loaded here. A test that wants rows sets a tab and calls watchList()
    // itself.
    std::unique_ptr<ImeiScreenState> open()
    {
        auto state = std::make_unique<ImeiScreenState>(env());
        state->loadProducts();
        return state;
    }
    static QStringList numbersOf(const ImeiScreenState& state)
    {
        QStringList numbers;
        if (state.listPage())
            for (const ProductImei& row : state.listPage()->rows)
                numbers << row.imei;
        return numbers;
    }
    static bool allow(PermAction) { return true; }
    // The page asked of the register against the plain list's slice of it, 15 rows a page, in its
    // order; a page past the end shows the last one. Answers the number of pages.
    int expectPageAsListed(const QString& tenant, const ImeiPageQuery& query, int asked, const QStringList& expected,
                           const std::string& where)
    {
        // Rounds up, and an empty list still has one page: 0 rows give 1, 15 give 1, 16 give 2 and
        // 31 give 45 / 15 = 3.
        const int pages = std::max(1, int((expected.size() + 14) / 15));
        const ImeiPage page = loadImeiListPage(db(), ImeiListFilter{tenant, query}, asked);
        // A page past the end falls back to the last one: page 3 asked of 2 pages shows page 1,
        // counted from 0.
        const int shown = std::clamp(asked, 0, pages - 1);
        QStringList ids;
        for (const ProductImei& row : page.rows)
            ids << row.id;
        EXPECT_EQ(page.total, expected.size()) << where;
        EXPECT_EQ(page.pageCount, pages) << where;
        EXPECT_EQ(page.page, shown) << where;
        // mid() stops at the end of the list, so the last page compares just the rows left: for 31
        // rows page 2 is mid(30, 15), a single id.
        EXPECT_EQ(ids, expected.mid(shown * 15, 15)) << where;
        return pages;
    }
};

TEST_F(ImeiScreenTest, OnlyTheTenantsTrackedProductsAreOfferedByName)
{
    // Three products that each miss one condition: deleted, of another tenant, not tracked. Their
    // names would sort between Alpha and Zeta, so one let through would show up in the middle of
    // the list.
    tracked(QStringLiteral("gone"), QStringLiteral("Beta Gone"), true);
    tracked(QStringLiteral("elsewhere"), QStringLiteral("Beta Elsewhere"), false, QStringLiteral("other-tenant"));
    addUnitProduct(QStringLiteral("plain"), QStringLiteral("Beta Plain"));
    auto state = open();
    EXPECT_FALSE(state->loading());
    QStringList names;
    for (const Product& product : state->products())
        names << product.nameEn;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha Tablet"), QStringLiteral("Zeta Phone")}));
    EXPECT_EQ(state->productName(QStringLiteral("plain")), QStringLiteral("plain")) << "an untracked product shows its id";
}

// Only the add tab is replaced for a user without the right. A list tab that was chosen stays as
// it is, which the last line checks with the out tab.
TEST_F(ImeiScreenTest, AUserWithoutTheAddRightOpensOnTheInStockList)
{
    auto state = open();
    EXPECT_EQ(state->effectiveTab(true), ImeiTab::add);
    EXPECT_EQ(state->effectiveTab(false), ImeiTab::available);
    state->setTab(ImeiTab::out);
    EXPECT_EQ(state->effectiveTab(false), ImeiTab::out);
}

TEST_F(ImeiScreenTest, ScansAreStagedOnceInUpperCase)
{
    auto state = open();
    state->setAddProduct(QStringLiteral("phone"));
    struct Case {
        const char* typed;
        Stage kind;
        const char* number;
    };
    // The cases run in order on one state, and the second needs the first: "  abc123\t" is trimmed
    // and upper-cased to ABC123, which is staged by then, so it answers duplicate and still
    // reports the number. Blank text answers empty, with no number, and stages nothing.
    const Case cases[] = {
        {"abc123", Stage::staged, "ABC123"}, {"  abc123\t", Stage::duplicate, "ABC123"},
        {"   ", Stage::empty, ""},           {"", Stage::empty, ""},
        {"x-9/7", Stage::staged, "X-9/7"},
    };
    for (const Case& c : cases) {
        const auto outcome = state->stageScan(QString::fromLatin1(c.typed));
        EXPECT_EQ(outcome.kind, c.kind) << c.typed;
        EXPECT_EQ(outcome.number, QString::fromLatin1(c.number)) << c.typed;
    }
    EXPECT_EQ(state->pending(), (QStringList{QStringLiteral("ABC123"), QStringLiteral("X-9/7")}));
    // Removal goes by position in the staged list, which keeps the order of the scans, so 0 takes
    // ABC123 away and leaves X-9/7.
    state->removePending(0);
    EXPECT_EQ(state->pending(), QStringList{QStringLiteral("X-9/7")});
}

// A number is known whichever product holds it and whatever its status: 111 belongs to the tablet,
// 222 is sold and 333 is in stock for the same phone. All three count as duplicates of a batch
// staged for the phone.
TEST_F(ImeiScreenTest, ABatchOfKnownNumbersAddsNothingAndCountsThemAll)
{
    number(QStringLiteral("tab"), QStringLiteral("111"));                                    // another product
    number(QStringLiteral("phone"), QStringLiteral("222"), "sold", QStringLiteral("INV-1")); // sold
    number(QStringLiteral("phone"), QStringLiteral("333"));
    auto state = open();
    state->setAddProduct(QStringLiteral("phone"));
    for (const char* n : {"111", "222", "333"})
        state->stageScan(QString::fromLatin1(n));
    EXPECT_EQ(state->savePending([](PermAction) { return false; }).kind, Save::refused);
    EXPECT_EQ(state->pending().size(), 3) << "a refusal keeps the batch";
    // A batch in which nothing was new still counts as saved. It empties the staged list and
    // leaves the table at its three rows, and only the two counters tell it from a batch that
    // added something.
    const auto outcome = state->savePending(allow);
    EXPECT_EQ(outcome.kind, Save::saved);
    EXPECT_EQ(outcome.added, 0);
    EXPECT_EQ(outcome.duplicates, 3);
    EXPECT_TRUE(state->pending().isEmpty());
    EXPECT_EQ(db().productImeis().count(), 3);

    state->stageScan(QStringLiteral("444"));
    const auto fresh = state->savePending(allow);
    EXPECT_EQ(fresh.added, 1);
    // savePending() was called three times by now and refused once. The two pushes stand for the
    // two saves that went through, the one that added nothing included.
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(state->addProduct(), QStringLiteral("phone")) << "the product stays chosen";
}

TEST_F(ImeiScreenTest, RenamesAndRowActionsReportWhatTheServiceRefuses)
{
    const QString mine = number(QStringLiteral("phone"), QStringLiteral("AB12"));
    number(QStringLiteral("tab"), QStringLiteral("CD34"));
    const QString sold
        = number(QStringLiteral("phone"), QStringLiteral("EF56"), "sold", QStringLiteral("INV-9"), QStringLiteral("s9"));
    auto state = open();
    struct Case {
        const char* name;
        const char* text;
        bool ok;
    };
    // All four renames act on the same row, one after the other. "ab12" becomes AB12, which the
    // row itself holds and so is no clash, while CD34 belongs to another row. Blank text is
    // refused with the same message as a taken number, and the last case leaves the row as GH78
    // for the check below.
    const Case cases[] = {
        {"its own number in other case", "ab12", true},
        {"another row's number", "cd34", false},
        {"nothing", "   ", false},
        {"a new number", "gh78", true},
    };
    for (const Case& c : cases) {
        const auto outcome = state->renameImei(mine, QString::fromLatin1(c.text));
        EXPECT_EQ(outcome.ok, c.ok) << c.name;
        EXPECT_EQ(outcome.error, c.ok ? QString() : kv::t(QStringLiteral("imeiExists"))) << c.name;
    }
    EXPECT_EQ(db().productImeis().findByKey(mine)->imei, QStringLiteral("GH78"));

    const auto refused = state->deleteImei(sold);
    EXPECT_FALSE(refused.ok) << "a sold number still named by its sale";
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_TRUE(db().productImeis().findByKey(sold).has_value());

    // The note is trimmed and kept in referenceNo, the field that holds the invoice number of a
    // sold row. The damaged row can then be deleted, unlike the sold one above.
    EXPECT_TRUE(state->markDamaged(mine, QStringLiteral("  cracked screen ")).ok);
    const ProductImei damaged = *db().productImeis().findByKey(mine);
    EXPECT_EQ(damaged.status, QStringLiteral("damaged"));
    EXPECT_EQ(damaged.referenceNo, QStringLiteral("cracked screen"));
    EXPECT_TRUE(state->deleteImei(mine).ok);
    EXPECT_FALSE(db().productImeis().findByKey(mine).has_value());
}

// The five rows are stamped one minute apart in the order written, so the newest-first lists can
// be read off the last argument: 5, 4, 3 are out of stock and 2, 1 are in stock.
TEST_F(ImeiScreenTest, TheListsFilterSearchAndPageInTheEngine)
{
    number(QStringLiteral("phone"), QStringLiteral("PH-001"), "available", std::nullopt, std::nullopt, 1);
    number(QStringLiteral("tab"), QStringLiteral("TB-002"), "available", std::nullopt, std::nullopt, 2);
    number(QStringLiteral("phone"), QStringLiteral("PH-003"), "sold", QStringLiteral("INV-77"), QStringLiteral("s77"), 3);
    number(QStringLiteral("tab"), QStringLiteral("TB-004"), "damaged", QStringLiteral("dropped"), std::nullopt, 4);
    number(QStringLiteral("phone"), QStringLiteral("PH-005"), "sold", std::nullopt, QStringLiteral("s78"), 5);
    auto state = open();
    state->setTab(ImeiTab::available);
    state->watchList(true);
    EXPECT_EQ(numbersOf(*state), (QStringList{QStringLiteral("TB-002"), QStringLiteral("PH-001")})) << "latest change first";

    state->setTab(ImeiTab::out);
    // The tab changed, so the list is watched again before its rows are read.
    state->watchList(true);
    struct Case {
        const char* name;
        std::optional<QString> product;
        std::optional<QString> status;
        const char* search;
        QStringList numbers;
    };
    // Each case sets all three filters, so nothing is left over from the one before. A search
    // looks in the number, the product's name and the reference: "alpha" finds TB-004 through
    // Alpha Tablet and "inv-7" finds PH-003 through INV-77. Taken as a wildcard, "%" would match
    // all three rows; taken literally it matches none, as no field holds one.
    const Case cases[] = {
        {"every number out",
         std::nullopt,
         std::nullopt,
         "",
         {QStringLiteral("PH-005"), QStringLiteral("TB-004"), QStringLiteral("PH-003")}},
        {"sold only", std::nullopt, QStringLiteral("sold"), "", {QStringLiteral("PH-005"), QStringLiteral("PH-003")}},
        {"one product", QStringLiteral("tab"), std::nullopt, "", {QStringLiteral("TB-004")}},
        {"a number in lower case", std::nullopt, std::nullopt, "ph-00", {QStringLiteral("PH-005"), QStringLiteral("PH-003")}},
        {"a product name in lower case", std::nullopt, std::nullopt, "alpha", {QStringLiteral("TB-004")}},
        {"a reference in lower case", std::nullopt, std::nullopt, "inv-7", {QStringLiteral("PH-003")}},
        {"a wildcard taken literally", std::nullopt, std::nullopt, "%", {}},
    };
    for (const Case& c : cases) {
        state->setProductFilter(c.product);
        state->setStatusFilter(c.status);
        state->setSearch(QString::fromLatin1(c.search));
        EXPECT_EQ(numbersOf(*state), c.numbers) << c.name;
    }

    state->setProductFilter(std::nullopt);
    state->setStatusFilter(std::nullopt);
    state->setSearch(QString());
    const auto& rows = state->listPage()->rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ImeiScreenState::referenceText(rows[0]), QStringLiteral("—")) << "sold without a reference number";
    // PH-005 has a sale id, s78, but no reference number, and gets no link. A route is made for
    // the row sold with both: INV-77 and s77 give /sales/s77/print.
    EXPECT_EQ(ImeiScreenState::referenceRoute(rows[0]), std::nullopt);
    EXPECT_EQ(ImeiScreenState::referenceText(rows[1]), QStringLiteral("dropped"));
    EXPECT_EQ(ImeiScreenState::referenceRoute(rows[1]), std::nullopt) << "a damage note is no link";
    EXPECT_EQ(ImeiScreenState::referenceRoute(rows[2]), QStringLiteral("/sales/s77/print"));
}

// Every page of every filter, search and tab against the whole register filtered and ordered by
// hand: newest change first, ties by the order written; a page past the end shows the last one.
// Sparse searches are counted from the rows they find, dense ones by the engine.
TEST_F(ImeiScreenTest, EveryPageOfEveryFilterIsTheWholeListFilteredByHand)
{
    // Its numbers belong in the register, but its name must not be found: the "beta" search
    // expects no row on its account, since only tracked products' names are looked at.
    addUnitProduct(QStringLiteral("plain"), QStringLiteral("Beta Plain"));
    struct Written {
        QString id;
        QString product;
        QString imei;
        QString status;
        QString reference;
    };
    QList<Written> written; // in the order written
    const char* statuses[] = {"available", "sold", "damaged", "sold", "available", "sold", "sold"};
    const QString products[] = {QStringLiteral("phone"), QStringLiteral("tab"), QStringLiteral("plain")};
    for (int i = 0; i < 130; ++i) {
        // 7 leaves 1 when divided by 3, so the products simply take turns: phone, tab, plain.
        // Numbers of the plain product start with TB as well, so a search for that prefix runs
        // over two products.
        const QString product = products[(i * 7) % 3];
        // 37 shares no factor with 1000, so the 130 numbers are all different though they do not
        // rise with i: row 2 is TB-074, row 28 ends in 036. The search "074" is there to find the
        // first of these.
        const QString imei = QStringLiteral("%1-%2").arg(product == QStringLiteral("phone") ? "PH" : "TB").arg(i * 37 % 1000, 3, 10,
                                                                                                                 QLatin1Char('0'));
        // Stepping by 5 through seven entries reaches each of them once in seven rows, which gives
        // two in stock, four sold and one damaged.
        const char* status = statuses[(i * 5) % 7];
        // Every fourth row has no reference at all, so the query meets nulls. The others are
        // stored in mixed case, as "Inv-1", and have to be found by "inv-1".
        const QString reference = i % 4 == 0 ? QString() : QStringLiteral("Inv-%1").arg(i % 23);
        // Three rows share each minute: their order is the order written.
        number(product, imei, status, reference.isEmpty() ? std::nullopt : std::optional<QString>(reference), std::nullopt, i / 3);
        written.append({QStringLiteral("imei-") + imei, product, imei, QString::fromLatin1(status), reference});
    }
    // Numbers typed in Arabic-Indic digits, Western ones that look alike, notes in mixed case,
    // in Dari, with a quote and with LIKE's own wildcards, and one naming a tracked product.
    const struct {
        const char* product;
        QString imei;
        const char* status;
        QString reference;
    } odd[] = {
        {"phone", QStringLiteral("٣٥١٢٣٤٥٦"), "available", QString()},
        {"tab", QStringLiteral("٣٥١٩٩٩"), "sold", QStringLiteral("INV-٧٧")},
        {"phone", QStringLiteral("35123456"), "sold", QStringLiteral("INV-77")},
        {"tab", QStringLiteral("SN-Q1"), "damaged", QStringLiteral("Cracked Screen")},
        {"phone", QStringLiteral("SN-Q2"), "damaged", QStringLiteral("صفحه شکسته")},
        {"plain", QStringLiteral("SN-Q3"), "damaged", QStringLiteral("box \"A\" 50%_off")},
        {"tab", QStringLiteral("SN-Q4"), "damaged", QStringLiteral("zeta box")},
        {"phone", QStringLiteral("SN-Q5"), "damaged", QStringLiteral("Zeta spare")},
    };
    // Minutes start at 50, after the 43 that the last of the 130 rows got (129 / 3). The rows in
    // "written" thus stay in the order of their stamps.
    for (qsizetype i = 0; i < qsizetype(std::size(odd)); ++i) {
        const QString product = QString::fromLatin1(odd[i].product);
        number(product, odd[i].imei, odd[i].status, odd[i].reference.isEmpty() ? std::nullopt : std::optional<QString>(odd[i].reference),
               std::nullopt, 50 + int(i));
        written.append({QStringLiteral("imei-") + odd[i].imei, product, odd[i].imei, QString::fromLatin1(odd[i].status),
                        odd[i].reference});
    }
    const QHash<QString, QString> trackedNames{{QStringLiteral("phone"), QStringLiteral("Zeta Phone")},
                                               {QStringLiteral("tab"), QStringLiteral("Alpha Tablet")}};
    int denseSearches = 0; // searches over more than a page: counted by the engine
    for (const ImeiTab tab : {ImeiTab::available, ImeiTab::out}) {
        for (const std::optional<QString>& product :
             {std::optional<QString>(), std::optional<QString>(QStringLiteral("tab")), std::optional<QString>(QStringLiteral("plain"))}) {
            // The damaged filter under the in-stock tab leaves nothing, as the row must pass both
            // the tab's statuses and the filter. This keeps the empty list, with its one empty
            // page, among the cases.
            for (const std::optional<QString>& status :
                 {std::optional<QString>(), std::optional<QString>(QStringLiteral("damaged"))}) {
                // Short texts, a number's first part, its last digits, a run from its middle, in
                // lower case, product names, references, Arabic-Indic digits (taken as typed),
                // notes, a quote and wildcards.
                for (const QString& typed :
                     {QString(), QStringLiteral("ph"), QStringLiteral("inv-1"), QStringLiteral("7"), QStringLiteral("alpha"),
                      QStringLiteral("beta"), QStringLiteral("zz"), QStringLiteral("ph-1"), QStringLiteral("tb-0"),
                      QStringLiteral("074"), QStringLiteral("-11"), QStringLiteral("H-2"), QStringLiteral(" zeta PH "),
                      QStringLiteral("zeta"), QStringLiteral("inv-77"), QStringLiteral("٣٥١"), QStringLiteral("٣٤٥٦"),
                      QStringLiteral("351"), QStringLiteral("inv-٧"), QStringLiteral("cracked s"), QStringLiteral("شکسته"),
                      QStringLiteral("\"a\""), QStringLiteral("%_o"), QStringLiteral("_of"), QStringLiteral("ablet"),
                      QStringLiteral("eta"), QStringLiteral("B-0")}) {
                    ImeiPageQuery query;
                    query.statuses = ImeiScreenState::statusesOf(tab);
                    query.productId = product;
                    query.status = status;
                    query.search = typed;
                    // The same treatment the screen's search is expected to give: " zeta PH "
                    // becomes "ZETA PH", with the inner blank kept. Digits are not converted, so
                    // "351" finds 35123456 and leaves the number in Arabic-Indic digits alone.
                    const QString q = query.search.trimmed().toUpper();
                    QStringList expected;
                    // Walking backwards gives newest first without sorting: stamps never fall
                    // along the list, and rows of one minute must come out last written first.
                    for (qsizetype i = written.size() - 1; i >= 0; --i) {
                        const Written& w = written[i];
                        if (!query.statuses.contains(w.status) || (status && w.status != *status)
                            || (product && w.product != *product))
                            continue;
                        // The number is compared as it is, since these are all written in upper
                        // case. Names and references are upper-cased first. An untracked product
                        // has no entry in trackedNames, so its name is an empty string that no
                        // search text is found in.
                        if (!q.isEmpty() && !w.imei.contains(q) && !trackedNames.value(w.product).toUpper().contains(q)
                            && !w.reference.toUpper().contains(q))
                            continue;
                        expected << w.id;
                    }
                    const int pages = std::max(1, int((expected.size() + 14) / 15));
                    if (!q.isEmpty() && pages > 1)
                        ++denseSearches;
                    // The loop runs up to and including the page count, so the last round asks for
                    // a page that does not exist. With no match that means pages 0 and 1, both
                    // answered with page 0.
                    for (int asked = 0; asked <= pages; ++asked)
                        expectPageAsListed(tenant, query, asked, expected,
                                           QStringLiteral("tab %1, product %2, status %3, search \"%4\", page %5")
                                               .arg(int(tab))
                                               .arg(product.value_or(QStringLiteral("-")), status.value_or(QStringLiteral("-")), typed)
                                               .arg(asked)
                                               .toStdString());
                }
            }
        }
    }
    // Guards the data itself: if the rows were changed so that searches no longer ran over a page,
    // the engine's counting would go untested while all pages still agreed.
    EXPECT_GT(denseSearches, 3);
}

// The search index follows every change the register makes, a pulled row and a file made before
// the index: each search reads what the table holds.
TEST_F(ImeiScreenTest, TheSearchFollowsEveryChangeAndAnOlderFileIsIndexedAtItsOpen)
{
    ImeiService service(db(), tenant);
    ASSERT_EQ(service.addImeis({QStringLiteral("861234500011"), QStringLiteral("861234500022"), QStringLiteral("861234500033")},
                               QStringLiteral("phone"))
                  .added,
              3);
    // The service picks its own ids, unlike the fixture's number(), so they are read back from the
    // table.
    const auto idOf = [this](const QString& imei) {
        return db().customSelect(QStringLiteral("SELECT id FROM product_imeis WHERE imei = ?"), {imei}).scalar().toText();
    };
    const QString first = idOf(QStringLiteral("861234500011"));
    const QString second = idOf(QStringLiteral("861234500022"));
    const QString third = idOf(QStringLiteral("861234500033"));
    // Reads the first page only, and checks that the total agrees with it. That holds because no
    // search in this test matches more than a page.
    const auto found = [this](ImeiTab tab, const char* typed) {
        ImeiPageQuery query;
        query.statuses = ImeiScreenState::statusesOf(tab);
        query.search = QString::fromLatin1(typed);
        const ImeiPage page = loadImeiListPage(db(), ImeiListFilter{tenant, query}, 0);
        QStringList numbers;
        for (const ProductImei& row : page.rows)
            numbers << row.imei;
        EXPECT_EQ(page.total, numbers.size()) << typed;
        return numbers;
    };
    EXPECT_EQ(found(ImeiTab::available, "12345").size(), 3);
    db().transaction([&] { service.markSold({first, second}, QStringLiteral("s-1"), QStringLiteral("INV-00417")); });
    // The text is cut from the middle of INV-00417 and typed in lower case, so it is found neither
    // by a prefix nor by an exact comparison.
    EXPECT_EQ(found(ImeiTab::out, "v-004"), (QStringList{QStringLiteral("861234500022"), QStringLiteral("861234500011")}));
    // Releasing moves both numbers back in stock and clears their reference. Both tabs are
    // searched afterwards, because a stale index entry would now surface under the in-stock tab,
    // where the rows have gone.
    db().transaction([&] { service.releaseForReference(QStringLiteral("s-1")); });
    EXPECT_TRUE(found(ImeiTab::out, "v-004").isEmpty()) << "a released number leaves its sale's number behind";
    EXPECT_TRUE(found(ImeiTab::available, "v-004").isEmpty());
    ASSERT_TRUE(service.renameImei(third, QStringLiteral("sn-777-x")));
    EXPECT_TRUE(found(ImeiTab::available, "500033").isEmpty()) << "the old number is gone";
    EXPECT_EQ(found(ImeiTab::available, "777-"), QStringList{QStringLiteral("SN-777-X")});
    // The first number can be damaged because it was released above. The text "ter ins" runs
    // across the blank in "water inside", so the note has to be searched as one string and not
    // word by word.
    service.markDamaged(first, QStringLiteral("water inside"));
    EXPECT_EQ(found(ImeiTab::out, "ter ins"), QStringList{QStringLiteral("861234500011")});
    service.deleteImei(second);
    EXPECT_TRUE(found(ImeiTab::available, "500022").isEmpty());
    // A row written as a pull writes it, straight into the table.
    db().customStatement(QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_no) "
                                        "VALUES ('pulled', ?, 'tab', '990011223344', 'sold', 'INV-00999')"),
                         {tenant});
    EXPECT_EQ(found(ImeiTab::out, "inv-009"), QStringList{QStringLiteral("990011223344")});
    // A file from before the index: it is made and filled at the next open.
    for (const char* statement : {"DROP TRIGGER product_imeis_search_insert", "DROP TRIGGER product_imeis_search_delete",
                                  "DROP TRIGGER product_imeis_search_update", "DROP TABLE product_imeis_search"})
        db().customStatement(QString::fromLatin1(statement));
    // No trigger exists at this point, so this change reaches the table alone. Only an index
    // filled from the table's current rows can find INV-01234 after migrate(), and the search for
    // "777-" checks that rows left untouched are filled in as well.
    db().customStatement(QStringLiteral("UPDATE product_imeis SET reference_no = 'INV-01234' WHERE id = 'pulled'"));
    db().migrate();
    EXPECT_EQ(found(ImeiTab::out, "inv-012"), QStringList{QStringLiteral("990011223344")});
    EXPECT_EQ(found(ImeiTab::available, "777-"), QStringList{QStringLiteral("SN-777-X")});
}

// A search most numbers match is paged along the list index and counted by the engine; one that
// few match is found in one pass along the table or through the search index: all give the
// same pages in the same order.
TEST_F(ImeiScreenTest, ABroadSearchAndANarrowOnePageAlike)
{
    // Kept as ids, so each case below can cut its expected list from it with a filter on the
    // "imei-DN-" prefix.
    QStringList newestFirst;
    db().transaction([&] {
        // The stamps end at minute 1024 and the special rows below start at 5000, so those lead
        // every list they match. A third of the rows is damaged and the rest sold, so the out tab
        // has to merge two statuses into one order.
        for (int i = 0; i < 2050; ++i) {
            const QString imei = QStringLiteral("DN-%1").arg(i, 4, 10, QLatin1Char('0'));
            // Two rows share each minute: their order is the order written.
            number(i % 3 ? QStringLiteral("phone") : QStringLiteral("tab"), imei, i % 3 == 1 ? "damaged" : "sold",
                   QStringLiteral("X-LOT-7"), std::nullopt, i / 2);
            newestFirst.prepend(QStringLiteral("imei-") + imei);
        }
        number(QStringLiteral("phone"), QStringLiteral("QQ-1"), "sold", std::nullopt, std::nullopt, 5000);
        // Their last letters are held by every number above, the whole text by these two.
        number(QStringLiteral("tab"), QStringLiteral("SP-1"), "sold", QStringLiteral("SPECIAL-LOT-7"), std::nullopt, 5001);
        number(QStringLiteral("tab"), QStringLiteral("SP-2"), "damaged", QStringLiteral("special-lot-7"), std::nullopt, 5002);
        // Its whole number is two letters: no three-letter piece of the search index holds it.
        number(QStringLiteral("phone"), QStringLiteral("ZQ"), "sold", std::nullopt, std::nullopt, 5003);
    });
    struct Case {
        const char* search;
        QStringList matches;
        std::vector<int> pages; // asked for
    };
    // The pages asked for sit around the end of each list. 2050 matches make 137 pages, so 136 is
    // the last, with 10 rows, and 137 is past the end. "dn-00" has 100 matches and 7 pages, "dn-0"
    // has 1000 and 67. "lot" also finds the two SP rows, 2052 in all, while "x-lot" does not,
    // since an L stands before their dash.
    const Case cases[] = {
        {"dn", newestFirst, {0, 1, 70, 136, 400}},
        {"dn-00", newestFirst.filter(QStringLiteral("imei-DN-00")), {0, 3, 6, 7, 50}},
        // More numbers than the search index names at once hold it, and fewer.
        {"dn-", newestFirst, {0, 1, 136, 137}},
        {"dn-0", newestFirst.filter(QStringLiteral("imei-DN-0")), {0, 5, 66, 67, 80}},
        // Held by more numbers than the search index names: three letters counted from their
        // kept pieces, a longer text counted and paged in one pass along the table.
        {"lot", QStringList{QStringLiteral("imei-SP-2"), QStringLiteral("imei-SP-1")} + newestFirst, {0, 1, 136, 137, 400}},
        {"x-lot", newestFirst, {0, 1, 136, 137, 400}},
        {"Special-Lot-7", {QStringLiteral("imei-SP-2"), QStringLiteral("imei-SP-1")}, {0, 1}},
        // Two letters few numbers hold, found through the search index or, where it cannot name
        // them all, along the list.
        {"qq", {QStringLiteral("imei-QQ-1")}, {0, 1}},
        {"Sp", {QStringLiteral("imei-SP-2"), QStringLiteral("imei-SP-1")}, {0}},
        {"zq", {QStringLiteral("imei-ZQ")}, {0}},
        {"q-", {QStringLiteral("imei-QQ-1")}, {0}},
    };
    for (const Case& c : cases) {
        ImeiPageQuery query;
        query.statuses = ImeiScreenState::statusesOf(ImeiTab::out);
        query.search = QString::fromLatin1(c.search);
        const int pages = int((c.matches.size() + 14) / 15);
        for (const int asked : c.pages) {
            const ImeiPage page = loadImeiListPage(db(), ImeiListFilter{tenant, query}, asked);
            // Every case has at least one match, so there is always a last page to fall back to.
            const int shown = std::min(asked, pages - 1);
            QStringList ids;
            for (const ProductImei& row : page.rows)
                ids << row.id;
            EXPECT_EQ(page.total, c.matches.size()) << c.search << " page " << asked;
            EXPECT_EQ(page.page, shown) << c.search << " page " << asked;
            EXPECT_EQ(ids, c.matches.mid(shown * 15, 15)) << c.search << " page " << asked;
        }
    }
}

// Searches of one and two letters are counted from kept pieces and paged along the list index:
// after random writes (numbers added, renamed, sold, given back, damaged, deleted, rows pulled
// in mixed case, products renamed, deleted and untracked), every count and page of every tab,
// product and status filter is the plain filtered list's, for short texts and longer ones.
TEST_F(ImeiScreenTest, ShortSearchesCountAndPageAsThePlainListAfterRandomWrites)
{
    // A failing run can be repeated by setting this variable to the seed it printed. Without it
    // each run draws a new seed, and the trace below puts that into the message of any failed
    // check.
    const QByteArray given = qgetenv("KESTROVAN_SEED");
    const quint32 seed = given.isEmpty() ? std::random_device{}() : given.toUInt();
    SCOPED_TRACE(QStringLiteral("KESTROVAN_SEED=%1").arg(seed).toStdString());
    std::mt19937 random(seed);
    // Gives 0 up to below - 1, so the argument must be at least 1. Callers with a list that can be
    // empty test for that first.
    const auto pick = [&](int below) { return int(random() % quint32(below)); };
    // ASCII letters in both cases, Cyrillic in both cases (LIKE folds only ASCII), Dari
    // letters, Arabic-Indic and Western digits, LIKE's wildcards, a blank and a letter outside
    // the basic plane.
    const QStringList letters{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("Д"), QStringLiteral("д"),
                              QStringLiteral("ش"), QStringLiteral("ک"), QStringLiteral("٣"), QStringLiteral("3"),
                              QStringLiteral("7"), QStringLiteral("-"), QStringLiteral("%"), QStringLiteral("_"),
                              QStringLiteral(" "), QStringLiteral("𝄞")};
    // Letters few numbers hold, so that a search of them is fetched through the search index.
    const QStringList rare{QStringLiteral("q"), QStringLiteral("Ж"), QStringLiteral("٩")};
    // Each place takes a rare letter once in 40 draws on average and a common one otherwise.
    // Blanks are among the letters, so a word can begin or end with one or consist of nothing
    // else.
    const auto word = [&](int shortest, int longest) {
        QString out;
        for (int n = shortest + pick(longest - shortest + 1); n > 0; --n)
            out += pick(40) ? letters[pick(int(letters.size()))] : rare[pick(int(rare.size()))];
        return out;
    };
    addUnitProduct(QStringLiteral("plain"), QStringLiteral("Beta Plain"));
    tracked(QStringLiteral("gone"), QStringLiteral("Gamma 7"));
    const QStringList products{QStringLiteral("phone"), QStringLiteral("tab"), QStringLiteral("plain"), QStringLiteral("gone")};
    // The service reads this variable through the lambda each time it needs the time, so moving it
    // forward stamps the later writes. It has to outlive the service.
    QDateTime clock(QDate(2026, 3, 1), QTime(9, 0));
    ImeiService service(db(), tenant, [&] { return clock; });
    // The condition is pasted into the statement as text, so it is meant for the fixed strings in
    // this test. "1" selects every row.
    const auto ids = [&](const char* where) {
        QStringList out;
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT id FROM product_imeis WHERE %1").arg(QLatin1String(where))).rows)
            out << row[0].toText();
        return out;
    };
    // With nothing to choose from it gives an empty id, and the write is tried with that.
    const auto any = [&](const QStringList& from) { return from.isEmpty() ? QString() : from[pick(int(from.size()))]; };
    // The exception leaves transaction() before it is caught, so a refused write ends its own
    // transaction and the run goes on with the next step.
    const auto attempt = [&](const std::function<void()>& write) {
        // A refused write (a sold number deleted, a taken number renamed) changes nothing.
        try {
            db().transaction(write);
        } catch (const std::exception&) {
        }
    };
    for (int i = 0; i < 40; ++i)
        attempt([&] { service.addImeis({word(1, 5), word(2, 6), word(1, 4)}, products[pick(4)]); });
    // Enough numbers in each tab that the few holding a rare letter lie far apart.
    for (int i = 0; i < 100; ++i)
        attempt([&] { service.addImeis({word(3, 6), word(3, 6), word(3, 6)}, products[pick(4)]); });
    // These rows are stamped at random up to 599 minutes before the clock, so the order of the
    // stamps and the order written disagree. Paging that relied on the row order alone would show
    // here. They also skip the service, so their numbers stay in mixed case.
    db().transaction([&] {
        for (int i = 0; i < 300; ++i)
            db().customStatement(QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_no, "
                                                "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                 {QStringLiteral("bulk-%1").arg(i), tenant, products[pick(4)], word(3, 6),
                                  QString::fromLatin1(pick(4) ? "sold" : "damaged"), pick(3) ? SqlValue(word(3, 5)) : SqlValue(),
                                  clock.addSecs(-60 * pick(600)).toSecsSinceEpoch()},
                                 {QStringLiteral("product_imeis")});
    });
    int sale = 0;
    for (int step = 0; step < 160; ++step) {
        // Adds 0, 1 or 2 minutes, so about one step in three falls in the same minute as the one
        // before and is ordered by the tie rule.
        clock = clock.addSecs(60 * pick(3)); // several changes share a minute
        switch (pick(10)) {
        case 0:
            attempt([&] { service.addImeis({word(1, 5), word(1, 5)}, products[pick(4)]); });
            break;
        case 1:
            attempt([&] { service.renameImei(any(ids("1")), word(1, 5)); });
            break;
        case 2: {
            const QStringList available = ids("status = 'available'");
            QStringList sold;
            // Up to three numbers are drawn and repeats are dropped, so a sale may hold fewer than
            // drawn, and none if nothing is in stock. The sale's number is counted up even if the
            // write is then refused.
            for (int n = 1 + pick(3); n > 0; --n)
                if (const QString id = any(available); !id.isEmpty() && !sold.contains(id))
                    sold << id;
            ++sale;
            attempt([&] { service.markSold(sold, QStringLiteral("s%1").arg(sale), word(0, 4) + QString::number(sale)); });
            break;
        }
        case 3:
            // Picks one of the sales made so far, which may have been released already. Before the
            // first sale max() keeps the range at 1, and "s1" names no sale.
            attempt([&] { service.releaseForReference(QStringLiteral("s%1").arg(1 + pick(std::max(1, sale)))); });
            break;
        case 4:
            attempt([&] { service.markDamaged(any(ids("status = 'available'")), word(0, 5)); });
            break;
        case 5:
            // Sold rows are left out, because the service refuses to delete a number its sale
            // still names and the step would mostly do nothing.
            attempt([&] { service.deleteImei(any(ids("status <> 'sold'"))); });
            break;
        case 6:
            // A pulled row, written straight into the table in the case it came in.
            db().customStatement(QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_no, "
                                                "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                 {QStringLiteral("pulled-%1").arg(step), pick(5) ? tenant : QStringLiteral("other"), products[pick(4)],
                                  word(1, 5), QString::fromLatin1(pick(2) ? "sold" : "damaged"),
                                  pick(3) ? SqlValue(word(0, 5)) : SqlValue(), clock.toSecsSinceEpoch()},
                                 {QStringLiteral("product_imeis")});
            break;
        case 7:
            // No register row is written here, yet what a search by name finds changes for every
            // number of the product. The counts kept for short texts have to follow that too.
            db().customStatement(QStringLiteral("UPDATE products SET name_en = ? WHERE id = ?"),
                                 {word(1, 5), products[pick(4)]}, {QStringLiteral("products")});
            break;
        case 8:
            // The name of "gone" can be searched only while it is both tracked and not deleted.
            // The two flags change independently, so it passes through all four combinations over
            // a long enough run.
            db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 - is_deleted, track_imei = ? WHERE id = 'gone'"),
                                 {pick(2)}, {QStringLiteral("products")});
            break;
        default:
            attempt([&] { service.returnToStock({any(ids("status = 'sold'"))}, QStringLiteral("r%1").arg(step), word(0, 3)); });
        }
    }
    // The single blank among the letters trims to nothing and stands for the unfiltered list. " 7
    // " has to give the same rows as "7", and "A" and "b" are the other case of letters already
    // there.
    QStringList searches = letters;
    searches << QStringLiteral("A") << QStringLiteral("b") << QStringLiteral("zz") << QStringLiteral("aB") << QStringLiteral("Дд")
             << QStringLiteral("شک") << QStringLiteral("%_") << QStringLiteral(" 7 ") << QStringLiteral("a3-");
    for (int i = 0; i < 25; ++i)
        searches << letters[pick(int(letters.size()))] + letters[pick(int(letters.size()))];
    // Runs of three, counted from their kept pieces, and the rare letters alone, in pairs and runs.
    searches << QStringLiteral("%_7") << QStringLiteral("b-3") << QStringLiteral("Q") << QStringLiteral("ж");
    for (int i = 0; i < 25; ++i)
        searches << letters[pick(int(letters.size()))] + letters[pick(int(letters.size()))] + letters[pick(int(letters.size()))];
    for (const QString& r : rare)
        searches << r << r + letters[pick(int(letters.size()))] << letters[pick(int(letters.size()))] + r
                 << letters[pick(int(letters.size()))] + r + letters[pick(int(letters.size()))];
    int broad = 0;
    for (const ImeiTab tab : {ImeiTab::available, ImeiTab::out}) {
        for (const std::optional<QString>& product : {std::optional<QString>(), std::optional<QString>(QStringLiteral("tab")),
                                                      std::optional<QString>(QStringLiteral("gone"))}) {
            for (const std::optional<QString>& status :
                 {std::optional<QString>(), std::optional<QString>(QStringLiteral("damaged"))}) {
                for (const QString& typed : std::as_const(searches)) {
                    ImeiPageQuery query;
                    query.statuses = ImeiScreenState::statusesOf(tab);
                    query.productId = product;
                    query.status = status;
                    query.search = typed;
                    // The plain list: every number tested, no index or kept table asked.
                    QString pattern = typed.trimmed().toUpper();
                    // The backslash is escaped first; done last, it would double the ones just put
                    // before % and _. "%_7" becomes "\%\_7" and matches only those three
                    // characters. Upper-casing folds Cyrillic while LIKE does not, so "д" is
                    // searched as "Д" and a pulled row holding only "д" is not found.
                    pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
                    pattern = u'%' + pattern + u'%';
                    QStringList marks;
                    SqlArgs args{tenant};
                    // Only statuses allowed by both the tab and the filter get a mark: the out tab
                    // with "damaged" has one, the in-stock tab with it has none. SQLite accepts
                    // the resulting "IN ()" and matches no row. Arguments are appended in the
                    // order of their marks: tenant, statuses, product, then the pattern three
                    // times.
                    for (const QString& s : query.statuses)
                        if (!status || s == *status) {
                            marks << QStringLiteral("?");
                            args.emplace_back(s);
                        }
                    QString sql = QStringLiteral("SELECT i.id FROM product_imeis i NOT INDEXED WHERE i.tenant_id = ? AND i.status IN (")
                        + marks.join(u',') + u')';
                    if (product) {
                        sql += QStringLiteral(" AND i.product_id = ?");
                        args.emplace_back(*product);
                    }
                    if (!typed.trimmed().isEmpty()) {
                        // A name counts only while its product is tracked and not deleted, tested
                        // at the time of the query. This is what makes the product changes of the
                        // random steps show in the expected list.
                        sql += QStringLiteral(" AND (i.imei LIKE ? ESCAPE '\\' OR IFNULL(i.reference_no, '') LIKE ? ESCAPE '\\' "
                                              "OR i.product_id IN (SELECT id FROM products WHERE tenant_id = i.tenant_id AND "
                                              "is_deleted = 0 AND track_imei = 1 AND name_en LIKE ? ESCAPE '\\'))");
                        for (int k = 0; k < 3; ++k)
                            args.emplace_back(pattern);
                    }
                    QStringList expected;
                    for (const auto& row :
                         db().customSelect(sql + QStringLiteral(" ORDER BY i.updated_at DESC, i.rowid DESC"), args).rows)
                        expected << row[0].toText();
                    const int pages = std::max(1, int((expected.size() + 14) / 15));
                    broad += pages > 1;
                    // First, second and last page and one well past the end. With a single page
                    // these are 0, 1, 0 and 2, so the fall back to the last page is tried twice.
                    for (const int asked : {0, 1, pages - 1, pages + 1})
                        expectPageAsListed(tenant, query, asked, expected,
                                           QStringLiteral("tab %1, product %2, status %3, search \"%4\", page %5")
                                               .arg(int(tab))
                                               .arg(product.value_or(QStringLiteral("-")), status.value_or(QStringLiteral("-")), typed)
                                               .arg(asked)
                                               .toStdString());
                }
            }
        }
    }
    // The random data could by chance match too little to test paging at all; this makes such a
    // run fail instead of passing quietly.
    EXPECT_GT(broad, 10) << "enough searches run over more than a page";
}

// 31 rows make pages of 15, 15 and 1, so page 2 holds only the oldest number. Deleting it leaves
// 30 rows and two pages, and the state has to move to page 1 by itself.
TEST_F(ImeiScreenTest, DeletingRowsPastThePageShowsTheLastPage)
{
    for (int i = 0; i < 31; ++i)
        number(QStringLiteral("phone"), QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), "available", std::nullopt,
               std::nullopt, i);
    auto state = open();
    state->setTab(ImeiTab::available);
    state->watchList(true);
    state->setPage(2);
    ASSERT_EQ(state->listPage()->rows.size(), 1u);
    EXPECT_EQ(state->listPage()->total, 31);
    const QString oldest = state->listPage()->rows.front().id;
    ASSERT_TRUE(state->deleteImei(oldest).ok);
    EXPECT_EQ(state->page(), 1);
    EXPECT_EQ(state->listPage()->rows.size(), 15u);
    // "N0" matches all 30 numbers left, so page 1 would still exist. The return to page 0 comes
    // from the new search and not from a shorter list.
    state->setSearch(QStringLiteral("N0"));
    EXPECT_EQ(state->page(), 0) << "a new search starts from the first page";
}

TEST_F(ImeiScreenTest, PagesOfTheOutTabInterleaveBothStatusesNewestFirst)
{
    // 40 numbers out of stock, sold and damaged in runs of uneven length, and one in stock between them.
    QStringList newestFirst;
    for (int i = 0; i < 40; ++i) {
        const QString imei = QStringLiteral("OUT%1").arg(i, 2, 10, QLatin1Char('0'));
        // Three sold phones are followed by two damaged tablets, over and over. Any page therefore
        // mixes both statuses, and reading one status after the other would give the wrong order.
        number(i % 5 < 3 ? QStringLiteral("phone") : QStringLiteral("tab"), imei, i % 5 < 3 ? "sold" : "damaged", std::nullopt,
               std::nullopt, i);
        newestFirst.prepend(imei);
    }
    // Shares its minute with OUT20, right in the middle of the out list, where it would be seen if
    // the tab let it through.
    number(QStringLiteral("phone"), QStringLiteral("IN-1"), "available", std::nullopt, std::nullopt, 20);
    auto state = open();
    state->setTab(ImeiTab::out);
    state->watchList(true);
    for (int page = 0; page < 3; ++page) {
        state->setPage(page);
        EXPECT_EQ(state->listPage()->total, 40);
        EXPECT_EQ(numbersOf(*state), newestFirst.mid(page * 15, 15)) << "page " << page;
    }
    state->setProductFilter(QStringLiteral("tab"));
    state->setPage(1);
    QStringList tabs;
    // Picks the tablets by the digits after "OUT": 03, 04, 08, 09 and so on, 16 in all. The second
    // page then holds one row, the oldest, OUT03.
    for (const QString& imei : std::as_const(newestFirst))
        if (imei.mid(3).toInt() % 5 >= 3)
            tabs << imei;
    EXPECT_EQ(state->listPage()->total, 16);
    EXPECT_EQ(numbersOf(*state), tabs.mid(15)) << "one product's second page";
}

TEST_F(ImeiScreenTest, AScannerTypesTheNumberAndEnterStagesIt)
{
    PermissionMap map;
    map.set(ImeiScreenState::kModule, PermActionSet::all());
    rights.setPermissions(map);
    NotificationHost host(new QWidget);
    ImeiScreen screen(env());
    screen.resize(1000, 600);
    screen.show();
    // Redraws may replace widgets with deleteLater(), and processEvents() alone need not delete
    // them here. Sending the deferred deletes keeps findChild() from meeting widgets that were
    // already given up.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    settle();
    ASSERT_NE(screen.scanField(), nullptr);
    EXPECT_FALSE(screen.scanField()->isEnabled()) << "no product chosen yet";
    screen.state().setAddProduct(QStringLiteral("phone"));
    screen.chooseTab(ImeiTab::add);
    settle();
    ASSERT_TRUE(screen.scanField()->isEnabled());
    // Both rounds scan the same number. The first stages AB12, the second is a duplicate and
    // raises the single note checked below, and the field is cleared after either so that the next
    // scan starts empty.
    for (int scan = 0; scan < 2; ++scan) {
        QTest::keyClicks(screen.scanField(), QStringLiteral("ab 12"));
        EXPECT_EQ(screen.scanField()->text(), QStringLiteral("ab12")) << "no white space can be typed";
        QTest::keyClick(screen.scanField(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(screen.scanField()->text().isEmpty()) << "cleared after scan " << scan;
    }
    EXPECT_EQ(screen.state().pending(), QStringList{QStringLiteral("AB12")});
    ASSERT_EQ(host.queue().notes().size(), 1);
    EXPECT_EQ(host.queue().notes().front().title, kv::t(QStringLiteral("imeiExists")));
    EXPECT_TRUE(screen.saveButton()->isEnabled());

    // The rights are cut down before the second screen is made, so it opens as a viewer's would:
    // without the add tab or its scan field, on a list with a search.
    map.set(ImeiScreenState::kModule, PermActionSet{PermAction::view});
    rights.setPermissions(map);
    ImeiScreen viewer(env());
    viewer.show();
    settle();
    EXPECT_EQ(viewer.findChild<QPushButton*>(QStringLiteral("imeiTab_addImei")), nullptr);
    EXPECT_EQ(viewer.scanField(), nullptr) << "opens on the in-stock list";
    EXPECT_NE(viewer.findChild<QWidget*>(QStringLiteral("imeiSearch")), nullptr);
}

TEST_F(ImeiScreenTest, RefusedRowActionsAndABatchOfKnownNumbersAreToldOnScreen)
{
    const QString mine = number(QStringLiteral("phone"), QStringLiteral("AB12"));
    number(QStringLiteral("tab"), QStringLiteral("CD34"));
    const QString sold
        = number(QStringLiteral("phone"), QStringLiteral("EF56"), "sold", QStringLiteral("INV-9"), QStringLiteral("s9"));
    PermissionMap map;
    map.set(ImeiScreenState::kModule, PermActionSet::all());
    rights.setPermissions(map);
    NotificationHost host(new QWidget);
    ImeiScreen screen(env());
    screen.show();
    QApplication::processEvents();
    // Answers the next modal dialog: types into its field, then presses its button named or with the text given.
    const auto answer = [](const QString& typed, const QString& button) {
        QTimer::singleShot(0, [typed, button] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            if (auto* field = modal->findChild<QLineEdit*>())
                field->setText(typed);
            for (QPushButton* b : modal->findChildren<QPushButton*>())
                if (b->objectName() == button || b->text() == button) {
                    b->click();
                    return;
                }
            ADD_FAILURE() << "no button " << button.toStdString();
        });
    };
    const auto lastNote = [&host] { return host.queue().notes().isEmpty() ? AppNote{} : host.queue().notes().back(); };

    // The save button is found by its translated text, the confirm button further down by its
    // object name; answer() tries both.
    answer(QStringLiteral("cd34"), kv::t(QStringLiteral("save")));
    screen.renameRow(*db().productImeis().findByKey(mine));
    ASSERT_EQ(host.queue().notes().size(), 1) << "a rename to another row's number";
    EXPECT_EQ(lastNote().title, kv::t(QStringLiteral("imeiExists")));
    EXPECT_EQ(db().productImeis().findByKey(mine)->imei, QStringLiteral("AB12"));

    answer(QString(), QStringLiteral("confirm"));
    screen.deleteRow(*db().productImeis().findByKey(sold));
    ASSERT_EQ(host.queue().notes().size(), 2) << "a delete the service refuses";
    EXPECT_EQ(lastNote().title, kv::t(QStringLiteral("error")));
    EXPECT_FALSE(lastNote().message.value_or(QString()).isEmpty());
    EXPECT_TRUE(db().productImeis().findByKey(sold).has_value());

    screen.state().setAddProduct(QStringLiteral("phone"));
    // One number of each kind already registered: this phone's own, another product's and a sold
    // one. Typed in lower case, they are staged and counted in upper case, so the note tells of 0
    // added and 3 duplicates.
    for (const char* n : {"ab12", "cd34", "ef56"})
        screen.state().stageScan(QString::fromLatin1(n));
    screen.savePending();
    ASSERT_EQ(host.queue().notes().size(), 3);
    EXPECT_EQ(lastNote().title, kv::t(QStringLiteral("imeisAdded"), {{QStringLiteral("count"), QStringLiteral("0")}}));
    EXPECT_EQ(lastNote().message.value_or(QString()),
              kv::t(QStringLiteral("imeisDuplicate"), {{QStringLiteral("count"), QStringLiteral("3")}}));
}

// The header wraps its tabs, filters and search instead of scrolling them, and the search grows
// with the room its line leaves instead of standing at 240 px; what is typed stays through a
// relayout and through a page read again under the typing.
TEST_F(ImeiScreenTest, TheHeaderWrapsAndTheSearchGrowsAndKeepsItsText)
{
    PermissionMap map;
    map.set(ImeiScreenState::kModule, PermActionSet{PermAction::view});
    rights.setPermissions(map);
    for (int i = 0; i < 3; ++i)
        number(QStringLiteral("phone"), QStringLiteral("AB-%1").arg(i), "sold", QStringLiteral("INV-%1").arg(i), std::nullopt, i);
    ImeiScreen screen(env());
    screen.chooseTab(ImeiTab::out);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    struct Case {
        int width;
        bool wraps;
    };
    // One width at which the controls stand beside the title and two at which they move below it.
    // The bar and the search are looked up again after each resize, so the checks do not lean on
    // widgets from an earlier layout.
    for (const Case& c : {Case{1300, false}, Case{560, true}, Case{420, true}}) {
        screen.resize(c.width, 600);
        screen.show();
        settle();
        auto* bar = screen.findChild<ResponsiveHeaderBar*>(QStringLiteral("imeiHeader"));
        ASSERT_NE(bar, nullptr) << c.width;
        EXPECT_EQ(bar->actionsBelow(), c.wraps) << c.width;
        auto* search = bar->findChild<QLineEdit*>(QStringLiteral("imeiSearch"));
        ASSERT_NE(search, nullptr) << c.width;
        EXPECT_GE(search->width(), ListFrame::kSearchMinWidth) << c.width;
        EXPECT_LE(search->width(), ListFrame::kSearchMaxWidth) << c.width;
        for (const char* name : {"imeiSearch", "imeiProductFilter", "imeiStatusFilter", "imeiTab_outImei"}) {
            auto* control = bar->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            // The control's place is mapped into the screen's coordinates, as it sits inside
            // nested widgets. The whole rectangle has to lie within the screen, so a control cut
            // off at the edge fails too.
            const QRect at(control->mapTo(&screen, QPoint(0, 0)), control->size());
            EXPECT_TRUE(screen.rect().contains(at)) << name << " inside " << c.width;
        }
    }
    screen.resize(1300, 600);
    settle();
    EXPECT_GT(screen.findChild<QLineEdit*>(QStringLiteral("imeiSearch"))->width(), 240) << "it grows where there is room";

    // This pointer is kept through all that follows and compared with a fresh lookup at the end. A
    // field built anew with the same text would lose the focus and the cursor.
    auto* search = screen.findChild<QLineEdit*>(QStringLiteral("imeiSearch"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("ab"));
    settle();
    EXPECT_EQ(screen.state().listPage()->total, 3);
    // A sale elsewhere marks another number sold: the page is read again under the typing.
    number(QStringLiteral("tab"), QStringLiteral("AB-9"), "sold", QStringLiteral("INV-9"), std::nullopt, 9);
    settle();
    EXPECT_EQ(screen.state().listPage()->total, 4);
    // Typed where the cursor stands after the page was read again: "ab" and "-9" join to "ab-9"
    // only if it was still at the end. The resize follows at once, before the new search has been
    // settled.
    QTest::keyClicks(search, QStringLiteral("-9"));
    screen.resize(560, 600);
    settle();
    ASSERT_EQ(screen.findChild<QLineEdit*>(QStringLiteral("imeiSearch")), search) << "the same field over the redraws";
    EXPECT_EQ(search->text(), QStringLiteral("ab-9"));
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(search->cursorPosition(), 4);
    EXPECT_EQ(screen.state().search(), QStringLiteral("ab-9"));
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("imeiNumberCell")).size(), 1);
}

} // namespace
