// The service invoices list without a window, on real business files: its filters against each
// other, the day bounds, the search as typed, the pages and their empty texts, the delete.
#include "database/search_pieces.h"
#include "features/services/service_invoices_queries.h"
#include "features/services/service_invoices_state.h"
#include "service_invoices_fixture.h"

#include <QHash>

#include <algorithm>
#include <string>
#include <vector>

namespace service_invoices_list_test {

namespace {

class ServiceInvoicesListTest : public ServiceInvoicesFixture {
protected:
    // Gives the numbers of the loaded page only, in the order shown; the state must have been
    // loaded before.
    static std::vector<QString> numbers(const ServiceInvoicesScreenState& state)
    {
        std::vector<QString> shown;
        for (const ServiceInvoice& invoice : state.result().slice.rows)
            shown.push_back(invoice.invoiceNumber);
        return shown;
    }

    // Days of March 2026, the month the list tests store their invoices in, apart from the one in
    // a closed year.
    static QDateTime on(int day, int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
    }
};

TEST_F(ServiceInvoicesListTest, FiltersNarrowEachOtherAndTheSearchIsTakenAsTyped)
{
    storedInvoice(QStringLiteral("100"), ali, on(3, 23, 59, 59)); // SRV-000001, paid
    storedInvoice(QStringLiteral("40"), ali, on(4, 0, 0, 0));     // SRV-000002, partial
    storedInvoice(QStringLiteral("100"), std::nullopt, on(4, 9)); // SRV-000003, walk-in, paid
    storedInvoice(QStringLiteral("0"), sara, on(5, 9));           // SRV-000004, unpaid
    // Another business's invoice for its own "Ali Karimi" stays out of this list and its searches.
    auto otherBase = CurrenciesCompanion::insert(QStringLiteral("cur-b-AFN"), QStringLiteral("tenant-b"), QStringLiteral("AFN"),
                                                 QStringLiteral("AFN"), QStringLiteral("AFN"));
    otherBase.isBase = true;
    db().currencies().insert(otherBase);
    // The name holds "ali karimi" with a blank after it, so a search that reached the other
    // business would find it even for "karimi ", which must find nothing here.
    const QString otherAli
        = addParty(QStringLiteral("customer"), QStringLiteral("Ali Karimi B"), 0.0, {}, QStringLiteral("tenant-b"));
    storedInvoice(QStringLiteral("0"), otherAli, on(4, 10), std::nullopt, 100, QStringLiteral("tenant-b"));
    // An empty optional for the status or a day means that filter is off. An empty one in the last
    // field means rows are shown and no empty text is due.
    struct Case {
        const char* name;
        QString search;
        std::optional<QString> status;
        std::optional<QDateTime> from, to;
        std::vector<QString> shown;
        std::optional<QString> empty;
    };
    // The bounds are given at noon on purpose: "to the 3rd" keeps the invoice of 23:59:59 and
    // "from the 4th" keeps the one of 00:00:00, so only the day of a bound counts, not its time.
    // "ali " matches inside "ali karimi", while "karimi " does not, because the name ends there.
    const Case cases[] = {
        {"everything, newest first", {}, {}, {}, {}, {"SRV-000004", "SRV-000003", "SRV-000002", "SRV-000001"}, {}},
        {"the status hides a matching number", "srv-000001", QStringLiteral("partial"), {}, {}, {}, QStringLiteral("noResults")},
        {"a status alone", {}, QStringLiteral("paid"), {}, {}, {"SRV-000003", "SRV-000001"}, {}},
        {"a to-day keeps 23:59:59 and drops the next 00:00:00", {}, {}, {}, on(3, 12), {"SRV-000001"}, {}},
        {"a from-day keeps its 00:00:00", {}, {}, on(4, 12), {}, {"SRV-000004", "SRV-000003", "SRV-000002"}, {}},
        {"a customer's name in any case", "KARIMI", {}, {}, {}, {"SRV-000002", "SRV-000001"}, {}},
        {"a trailing blank is kept", "ali ", {}, {}, {}, {"SRV-000002", "SRV-000001"}, {}},
        {"a trailing blank after the whole name finds none", "karimi ", {}, {}, {}, {}, QStringLiteral("noResults")},
        {"the walk-in label is not searched", "walk-in", {}, {}, {}, {}, QStringLiteral("noResults")},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no filter is left over from the one before.
        ServiceInvoicesScreenState state;
        state.setSearch(c.search);
        state.chooseStatus(c.status);
        state.setRange(c.from, c.to);
        // The setters only note the choice; the rows are read here.
        state.load(db(), tenant);
        EXPECT_EQ(numbers(state), c.shown) << c.name;
        EXPECT_EQ(state.emptyKey(), c.empty) << c.name;
        // The count of all invoices ignores the filters, which lets the screen tell an empty
        // business from an empty search. The other business's invoice is not in it.
        EXPECT_EQ(state.result().allCount, 4) << c.name;
        // Holds because no case shows more than one page; the total would otherwise exceed the
        // rows shown.
        EXPECT_EQ(state.result().slice.total, int(c.shown.size())) << c.name;
    }
    ServiceInvoicesScreenState state;
    state.load(db(), tenant);
    const auto& rows = state.result().slice.rows;
    // Guards the two row accesses below: newest first, row 0 is Sara's invoice of the 5th and row
    // 1 the walk-in of the 4th.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(state.customerText(rows[1]), QStringLiteral("Walk-in"));
    EXPECT_EQ(state.customerText(rows[0]), QStringLiteral("Sara"));
}

TEST_F(ServiceInvoicesListTest, PagesGoBackToTheFirstOnEveryFilterAndToThePreviousOneAfterADelete)
{
    // Sixteen invoices at fifteen a page: one full page and a single invoice on the second.
    for (int i = 0; i < 16; ++i)
        storedInvoice(QStringLiteral("100"), ali, on(1 + i % 20, 10));
    ServiceInvoicesScreenState state;
    state.load(db(), tenant);
    EXPECT_EQ(state.result().slice.pageCount, 2);
    // Each change still matches all sixteen invoices, and so do the three together, as the same
    // state keeps them. The second page therefore goes on existing, and a return to page 0 can
    // only come from the change itself, not from a list that became too short.
    const auto changes = std::vector<std::pair<const char*, std::function<void()>>>{
        {"search", [&] { state.setSearch(QStringLiteral("srv")); }},
        {"status", [&] { state.chooseStatus(QStringLiteral("paid")); }},
        {"range", [&] { state.setRange(on(1, 0), on(31, 0)); }},
    };
    for (const auto& [name, change] : changes) {
        state.setPage(1);
        state.load(db(), tenant);
        // Without this check a page that never left 0 would pass the expectation after the change.
        ASSERT_EQ(state.page(), 1) << name;
        change();
        state.load(db(), tenant);
        EXPECT_EQ(state.page(), 0) << name << " goes back to the first page";
    }
    // The only invoice of the last page goes: the list shows the page before.
    state.setPage(1);
    state.load(db(), tenant);
    ASSERT_EQ(state.result().slice.rows.size(), 1);
    const ServiceInvoice last = state.result().slice.rows.front();
    // The last argument stands in for the confirmation question and answers yes.
    const auto outcome = state.remove(db(), tenant, seller, last, [] { return true; });
    EXPECT_EQ(outcome.kind, ServiceInvoiceDeleteOutcome::Kind::deleted);
    // The state still asks for the second page, which no longer exists with fifteen invoices left;
    // loading brings it back to the first.
    state.load(db(), tenant);
    EXPECT_EQ(state.page(), 0);
    EXPECT_EQ(state.result().slice.rows.size(), 15);
}

// Invoices of one day share their date, and their creation stamps can be equal too, so the row id
// has to settle the order. A page read from the oldest end must break such ties the same way, or
// an invoice would appear twice or not at all where two pages meet.
TEST_F(ServiceInvoicesListTest, EveryPageFollowsTheListsOrderFromEitherEnd)
{
    // Three a day: the later pages are read from the oldest end and must meet the first ones.
    for (int i = 0; i < 37; ++i)
        storedInvoice(QStringLiteral("100"), i % 2 ? ali : sara, on(1 + i / 3, 10));
    std::vector<QString> expected;
    // The whole list in one query with the full sort order, as the measure for the pages put
    // together.
    for (const ServiceInvoice& row : db().serviceInvoices().select(Query{.where = QStringLiteral("tenant_id = ?"),
                                     .args = {tenant},
                                     .orderBy = QStringLiteral("invoice_date DESC, created_at DESC, rowid DESC")}))
        expected.push_back(row.invoiceNumber);
    std::vector<QString> paged;
    ServiceInvoicesScreenState state;
    // 37 invoices make pages of 15, 15 and 7.
    for (int page = 0; page < 3; ++page) {
        state.setPage(page);
        state.load(db(), tenant);
        const std::vector<QString> shown = numbers(state);
        paged.insert(paged.end(), shown.begin(), shown.end());
    }
    // Compares the pages end to end, so a gap, a repeat or a swapped pair at a page's edge shows
    // up.
    EXPECT_EQ(paged, expected);
    EXPECT_EQ(state.result().slice.rows.size(), 7);
}

TEST_F(ServiceInvoicesListTest, ASearchFindsWhatATestOfEveryRowFindsHoweverManyHoldTheText)
{
    // More invoices than the number index is asked for (the limit lowered to 200 as well as the
    // program's): a rare text is read from the index and the named customers' invoices, a short
    // or broad one is counted from the numbers' kept pieces and read in the list's order. Each
    // must give what testing every row gives, first and last page, with the other business's
    // rows and customers left out, after inserts, status changes, deletions, new numbers and a
    // recount of the pieces.
    const QString otherAli
        = addParty(QStringLiteral("customer"), QStringLiteral("Ali Karimi B"), 0.0, {}, QStringLiteral("tenant-b"));
    // 1 March, 8:00, in seconds; the rows' dates and stamps are counted on from here.
    const qint64 start = on(1, 8).toSecsSinceEpoch();
    // Written straight into the table, so the pieces are kept by the triggers alone. Each 97th row
    // goes to the other business and each 41st is flagged deleted. Dates repeat after 1500 rows,
    // so rows 1, 1501, 3001, 4501 and 6001 share one and the creation stamp orders them. A quarter
    // of the rows name the other business's customer, most of them on this business's invoices:
    // that name must not make them match.
    db().customStatement(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6200) "
            "INSERT INTO service_invoices (id, tenant_id, customer_id, invoice_number, total, payment_status, "
            "invoice_date, is_deleted, created_at, updated_at) "
            "SELECT printf('bulk-%05d', i), CASE WHEN i % 97 = 0 THEN 'tenant-b' ELSE ? END, "
            "CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN ? WHEN 2 THEN ? ELSE ? END, printf('SRV-%06d', i), 100, "
            "CASE WHEN i % 3 = 0 THEN 'paid' ELSE 'unpaid' END, ? + (i % 1500) * 600, i % 41 = 0, ? + i, ? + i FROM n"),
        {tenant, ali, sara, otherAli, start, start, start});
    // Only this business's customers, in lower case. A customer not listed gives an empty name, in
    // which no search text is found.
    const QHash<QString, QString> names{{ali, QStringLiteral("ali karimi")}, {sara, QStringLiteral("sara")}};
    // The texts are chosen for how much they hit. "0012" fits at most 111 numbers here (12, 120 to
    // 129 and 1200 to 1299), "srv" fits each number at first, and "karimi 0" fits neither a number
    // nor a name. "SRX" and "RX-00" find nothing until numbers are changed below, and a single
    // blank can only match through Ali's name.
    const char* const searches[]
        = {"srv", "SRV-00", "0012",   "12",       "1",   "ali", "karimi 0", "ALI K", "sara",  "ra",   "-006",
           "x",   "SRX",    "000062", "srv-0061", "i k", "6",   " ",        "srv-",  "srv-0", "RX-00"};
    // Read once for each stage and then tested in memory for each search, so the expected rows owe
    // nothing to the index or the pieces.
    const auto compareEverySearch = [&](const char* stage) {
        const std::vector<ServiceInvoice> live
            = db().serviceInvoices().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                  .args = {tenant},
                                                  .orderBy = QStringLiteral("invoice_date DESC, created_at DESC, rowid DESC")});
        // The same searches under two limits, so a text whose number of hits lies between them is
        // answered in both ways.
        for (const int few : {kServiceInvoiceFewCandidates, 200}) {
            for (const char* search : searches) {
                for (const std::optional<QString>& status :
                     {std::optional<QString>(), std::optional<QString>(QStringLiteral("paid"))}) {
                    SCOPED_TRACE(std::string(stage) + ", " + std::to_string(few) + ": \"" + search + "\""
                                 + (status ? " paid" : ""));
                    std::vector<QString> expected;
                    const QString needle = QString::fromUtf8(search).toLower();
                    for (const ServiceInvoice& row : live) {
                        // The rule being checked: the text is in the number, or in the name of one
                        // of this business's customers, with case ignored.
                        const bool found = row.invoiceNumber.toLower().contains(needle)
                            || (row.customerId && names.value(*row.customerId).contains(needle));
                        if (found && (!status || row.paymentStatus == *status))
                            expected.push_back(row.invoiceNumber);
                    }
                    // The search goes in as typed, capitals included; only the expected side is
                    // lowered by hand.
                    const ServiceInvoicesFilter filter{tenant, status, std::nullopt, std::nullopt, QString::fromUtf8(search)};
                    // The second page number lies far beyond the end, so the loader answers with
                    // the last page and reports in slice.start where that begins.
                    for (const int page : {0, 1 << 20}) {
                        const ServiceInvoicesPage read = loadServiceInvoicesPageWithin(db(), filter, page, few);
                        // Stops at a wrong total, because the comparison of the page below builds
                        // on it.
                        ASSERT_EQ(read.slice.total, int(expected.size()));
                        std::vector<QString> shown;
                        for (const ServiceInvoice& row : read.slice.rows)
                            shown.push_back(row.invoiceNumber);
                        // Limited to the size, so that the iterator cannot pass the end when the
                        // search finds nothing.
                        const auto from = expected.begin() + std::min<std::ptrdiff_t>(read.slice.start, expected.size());
                        // A page holds up to 15 rows and the last one whatever remains: of 37
                        // hits, the 7 from position 30.
                        EXPECT_EQ(shown, std::vector<QString>(from, from + std::min<std::ptrdiff_t>(15, expected.end() - from)));
                    }
                }
            }
        }
    };
    compareEverySearch("inserted");
    db().customStatement(QStringLiteral("UPDATE service_invoices SET payment_status = 'paid' WHERE rowid % 5 = 0"));
    // Turns the flag round, so some deleted invoices come back while live ones go; the counts have
    // to follow in both directions.
    db().customStatement(QStringLiteral("UPDATE service_invoices SET is_deleted = 1 - is_deleted WHERE rowid % 7 = 0"));
    // substr counts from 1, so it keeps what follows the dash: SRV-000011 becomes SRX-000011.
    db().customStatement(
        QStringLiteral("UPDATE service_invoices SET invoice_number = 'SRX-' || substr(invoice_number, 5) WHERE rowid % 11 = 0"));
    db().customStatement(QStringLiteral("DELETE FROM service_invoices WHERE rowid % 13 = 0"));
    compareEverySearch("changed");
    // Empties the kept counts first, so the right totals afterwards can only come from the
    // recount.
    db().customStatement(QStringLiteral("DELETE FROM service_invoice_search_pieces"));
    ensureServiceInvoiceSearchPieces(db(), true);
    compareEverySearch("counted again");
}

TEST_F(ServiceInvoicesListTest, ChangesWaitBesideTheKeptPiecesAndJoinThemTogetherWithTheSameCounts)
{
    // The kept pieces with the waiting changes' pieces must count, piece by piece, what the
    // live numbers hold, whether a change still waits, has just joined the kept ones (the 128th
    // waiting change moves them all) or touches an invoice whose pieces joined earlier.
    const auto counted = [&](const QString& sql) {
        // Each row becomes one text such as tenant|piece|status|count, so two results compare as
        // plain lists and a difference is readable in the failure.
        std::vector<std::string> rows;
        for (const auto& row : db().customSelect(sql).rows)
            rows.push_back((row[0].toText() + u'|' + row[1].toText() + u'|' + row[2].toText() + u'|' + row[3].toText()).toStdString());
        return rows;
    };
    // Adds the kept counts to those of the waiting rows, whose n can be negative when an invoice
    // leaves. Sums of zero are dropped because the live query has no row for a piece that no
    // invoice holds.
    const QString held = QStringLiteral(
        "SELECT tenant_id, piece, payment_status, SUM(n) FROM (SELECT tenant_id, piece, payment_status, n FROM "
        "service_invoice_search_pieces UNION ALL SELECT w.tenant_id, p.value, w.payment_status, w.n FROM "
        "service_invoice_search_waiting AS w, json_each(search_pieces_upto(5, fold_search(w.invoice_number))) AS p) "
        "GROUP BY 1, 2, 3 HAVING SUM(n) <> 0 ORDER BY 1, 2, 3");
    // The same counts taken from the invoices themselves, without the kept or the waiting table.
    const QString live = QStringLiteral(
        "SELECT i.tenant_id, p.value, i.payment_status, count(*) FROM service_invoices AS i, json_each(search_pieces_upto(5, "
        "fold_search(i.invoice_number))) AS p WHERE i.is_deleted = 0 GROUP BY 1, 2, 3 ORDER BY 1, 2, 3");
    // Builds the statement for invoices from..to, both included. Each ninth belongs to the other
    // business and the status alternates, so the counts are spread over several tenants and
    // statuses.
    const auto insert = [&](int from, int to) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                              "INSERT INTO service_invoices (id, tenant_id, invoice_number, total, payment_status, invoice_date, "
                              "created_at, updated_at) SELECT printf('w-%05d', i), CASE WHEN i % 9 = 0 THEN 'tenant-b' ELSE '%3' "
                              "END, printf('SRV-%06d', i), 100, CASE WHEN i % 2 = 0 THEN 'paid' ELSE 'unpaid' END, 0, 0, 0 FROM n")
            .arg(from)
            .arg(to)
            .arg(tenant);
    };
    // The changes run one after another on the same tables, so each number of waiting rows
    // includes what the cases before it left; -1 leaves it open.
    struct Case {
        const char* name;
        QString change;
        int waiting;
    };
    // An insert, a flag set or a flag undone waits as one row. A new status or number waits as
    // two, the old pieces taken away and the new ones added: two status changes lift 12 to 16. Of
    // the three rows taken away at 21, w-00133 was already flagged deleted and counted for
    // nothing, so only two rows are added, giving 23. Numbers 61 to 128 bring 68 rows to the 60
    // waiting, reach 128 and leave none.
    const Case cases[] = {
        {"60 new invoices wait", insert(1, 60), 60},
        {"the 128th waiting change moves them all", insert(61, 128), 0},
        {"more wait after the move", insert(129, 140), 12},
        {"a status change of a moved and of a waiting invoice",
         QStringLiteral("UPDATE service_invoices SET payment_status = 'partial' WHERE id IN ('w-00003', 'w-00131')"), 16},
        {"two invoices flagged deleted", QStringLiteral("UPDATE service_invoices SET is_deleted = 1 WHERE id IN ('w-00005', 'w-00133')"),
         18},
        {"a flag undone", QStringLiteral("UPDATE service_invoices SET is_deleted = 0 WHERE id = 'w-00005'"), 19},
        {"a renumbered invoice", QStringLiteral("UPDATE service_invoices SET invoice_number = 'SRX-77' WHERE id = 'w-00007'"), 21},
        {"rows taken away", QStringLiteral("DELETE FROM service_invoices WHERE id IN ('w-00011', 'w-00135', 'w-00133')"), 23},
        {"another invoice flagged deleted", QStringLiteral("UPDATE service_invoices SET is_deleted = 1 WHERE id = 'w-00013'"),
         24},
        {"a bulk change crossing the limit", QStringLiteral("UPDATE service_invoices SET payment_status = 'paid' WHERE rowid % 2 = 0"),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().customStatement(c.change);
        const qint64 waiting = db().customSelect(QStringLiteral("SELECT count(*) FROM service_invoice_search_waiting")).scalar().toInt();
        // The bulk change passes the limit in the middle of one statement, and rows changed after
        // the move wait again, so its remainder is not pinned.
        if (c.waiting >= 0) {
            EXPECT_EQ(waiting, c.waiting);
        }
        // Holds after each case, since reaching 128 empties the table.
        EXPECT_LT(waiting, 128);
        // Checked after each step, so a wrong count is reported at the change that caused it.
        EXPECT_EQ(counted(held), counted(live));
    }
    // A recount takes the waiting rows in with the rest.
    ensureServiceInvoiceSearchPieces(db(), true);
    // The recount reads the live invoices, so a waiting row left behind would be counted twice.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM service_invoice_search_waiting")).scalar().toInt(), 0);
    EXPECT_EQ(counted(held), counted(live));
}

TEST_F(ServiceInvoicesListTest, AFileWhoseTriggersKeptEveryPieceAtOnceKeepsItsCountsAndNowLetsChangesWait)
{
    // A file of the version before the waiting changes: its triggers wrote each piece into the
    // kept table. Its counts are the same rule's, so the open makes the triggers again without a
    // recount (which on a big book takes half a minute): a count planted here stays.
    const auto insert = [&](const QString& id, const QString& number) {
        db().customStatement(QStringLiteral("INSERT INTO service_invoices (id, tenant_id, invoice_number, total, payment_status, "
                                            "invoice_date, created_at, updated_at) VALUES (?, ?, ?, 100, 'paid', 0, 0, 0)"),
                             {id, tenant, number});
    };
    insert(QStringLiteral("old-1"), QStringLiteral("SRV-000001"));
    insert(QStringLiteral("old-2"), QStringLiteral("SRV-000002"));
    // Brings both invoices into the kept table and empties the waiting one, so dropping that table
    // below loses no count.
    ensureServiceInvoiceSearchPieces(db(), true);
    // The SQL that adds one invoice's pieces: a new piece starts at 1, a known one goes up by 1.
    // The row's name is filled in, so the insert and the update trigger share it.
    const auto earlier = [](const QString& row) {
        return QStringLiteral("INSERT INTO service_invoice_search_pieces (tenant_id, piece, payment_status, n) SELECT "
                              "%1.tenant_id, piece, %1.payment_status, 1 FROM (SELECT value AS piece FROM "
                              "json_each(search_pieces_upto(5, fold_search(%1.invoice_number)))) WHERE %1.is_deleted = 0 ON "
                              "CONFLICT (tenant_id, piece, payment_status) DO UPDATE SET n = n + 1;")
            .arg(row);
    };
    // The counterpart for a row that goes or changes. It takes 1 from each piece's count, and only
    // for an invoice that was not flagged deleted, because one so flagged was not counted.
    const auto earlierRemove = [](const QString& row) {
        return QStringLiteral("UPDATE service_invoice_search_pieces SET n = n - 1 WHERE %1.is_deleted = 0 AND tenant_id = "
                              "%1.tenant_id AND payment_status = %1.payment_status AND piece IN (SELECT value AS piece FROM "
                              "json_each(search_pieces_upto(5, fold_search(%1.invoice_number))));")
            .arg(row);
    };
    const QString prefix = QStringLiteral("CREATE TRIGGER service_invoice_search_pieces_");
    // The triggers go before the waiting table they write to.
    for (const char* kind : {"insert", "delete", "update"})
        db().customStatement(QStringLiteral("DROP TRIGGER service_invoice_search_pieces_") + QString::fromLatin1(kind));
    db().customStatement(QStringLiteral("DROP TABLE service_invoice_search_waiting"));
    db().customStatement(prefix + QStringLiteral("insert AFTER INSERT ON service_invoices FOR EACH ROW BEGIN ")
                         + earlier(QStringLiteral("NEW")) + QStringLiteral(" END"));
    db().customStatement(prefix + QStringLiteral("delete AFTER DELETE ON service_invoices FOR EACH ROW BEGIN ")
                         + earlierRemove(QStringLiteral("OLD")) + QStringLiteral(" END"));
    // Fires only when a column that bears on the counts is set. It takes the old row's pieces away
    // and then adds the new row's, so a changed status moves the count from one status to the
    // other.
    db().customStatement(prefix
                         + QStringLiteral("update AFTER UPDATE OF tenant_id, invoice_number, payment_status, is_deleted ON "
                                          "service_invoices FOR EACH ROW BEGIN ")
                         + earlierRemove(QStringLiteral("OLD")) + u' ' + earlier(QStringLiteral("NEW")) + QStringLiteral(" END"));
    // Counted by the earlier triggers straight into the kept table, which brings "SRV-0" to 3.
    insert(QStringLiteral("old-3"), QStringLiteral("SRV-000003"));
    // A mark that no live invoice explains: the count becomes 103, and a recount would set it back
    // to 3.
    db().customStatement(QStringLiteral("UPDATE service_invoice_search_pieces SET n = n + 100 WHERE piece = 'SRV-0'"));

    // With false the counts are kept as they are, while the triggers and the waiting table are
    // made again.
    ensureServiceInvoiceSearchPieces(db(), false);
    const auto srvCount = [&] {
        // Asked to read no candidates from the number index, so the count is the kept one.
        const ServiceInvoicesFilter filter{tenant, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("srv-0")};
        return loadServiceInvoicesPageWithin(db(), filter, 0, 0).slice.total;
    };
    // The three invoices and the planted 100: the opening did not count again.
    EXPECT_EQ(srvCount(), 103);
    // The stored text of the trigger names the waiting table, which shows that the earlier trigger
    // was replaced.
    EXPECT_TRUE(db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'service_invoice_search_pieces_insert'"))
                    .scalar()
                    .toText()
                    .contains(kServiceInvoiceSearchWaiting));
    // The new invoice's pieces stay in the waiting table, yet the search below finds 104: the page
    // adds the waiting row to the kept 103.
    insert(QStringLiteral("new-4"), QStringLiteral("SRV-000004"));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM service_invoice_search_waiting")).scalar().toInt(), 1);
    EXPECT_EQ(srvCount(), 104);
}

TEST_F(ServiceInvoicesListTest, TheEmptyTextsTheTableWidthAndTheStatusColours)
{
    ServiceInvoicesScreenState state;
    state.load(db(), tenant);
    // A business without invoices gets its own text, unlike the "noResults" of a search or filter
    // that finds none.
    EXPECT_EQ(state.emptyKey(), std::optional<QString>(QStringLiteral("noServiceInvoicesYet")));
    // The table needs a width of at least 900; 899 is the last width without it.
    EXPECT_FALSE(ServiceInvoicesScreenState::showsTable(899));
    EXPECT_TRUE(ServiceInvoicesScreenState::showsTable(900));
    EXPECT_EQ(ServiceInvoicesScreenState::statusStyle(QStringLiteral("paid")).colour, kRegisterSuccess);
    EXPECT_EQ(ServiceInvoicesScreenState::statusStyle(QStringLiteral("partial")).colour, kRegisterWarning);
    EXPECT_EQ(ServiceInvoicesScreenState::statusStyle(QStringLiteral("unpaid")).colour, kRegisterDanger);
    // A status that is not known takes the colour of an unpaid invoice.
    EXPECT_EQ(ServiceInvoicesScreenState::statusStyle(QStringLiteral("odd")).colour, kRegisterDanger);
}

TEST_F(ServiceInvoicesListTest, ADeleteInAClosedYearIsRefusedInTheUsersLanguageAndTheInvoiceStays)
{
    // Stored while 2025 is still open; the year is closed only afterwards.
    const QString kept = storedInvoice(QStringLiteral("100"), ali, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    closeYear2025();
    ServiceInvoicesScreenState state;
    state.load(db(), tenant);
    // Taken after the year is closed, so that row is part of the count and only the delete can
    // change it.
    const auto before = everyRowCount();
    struct Case {
        const char* name;
        bool confirmed;
        ServiceInvoiceDeleteOutcome::Kind kind;
    };
    // The first case ends at the question; the second answers yes and meets the closed year. The
    // same invoice serves both, which works only because neither removes it.
    for (const Case& c : {Case{"declined", false, ServiceInvoiceDeleteOutcome::Kind::declined},
                          Case{"confirmed in a closed year", true, ServiceInvoiceDeleteOutcome::Kind::failed}}) {
        // The language is set for the delete alone and cleared straight after it, before the
        // results are checked.
        speak(QStringLiteral("fa"));
        const auto outcome = state.remove(db(), tenant, seller, invoiceRow(kept), [&c] { return c.confirmed; });
        kv::setTranslateHook({});
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        if (c.kind == ServiceInvoiceDeleteOutcome::Kind::failed) {
            EXPECT_FALSE(outcome.message.isEmpty()) << c.name;
            // Looks for an English word the refusal would contain if it had not been translated.
            EXPECT_FALSE(outcome.message.contains(QStringLiteral("closed"), Qt::CaseInsensitive))
                << c.name << ": Dari, not English: " << outcome.message.toStdString();
        }
        // A refused delete must not leave a part of its work behind, such as an added or a removed
        // row in any registered table.
        EXPECT_EQ(everyRowCount(), before) << c.name;
        state.load(db(), tenant);
        // The invoice is also still in the list after a new load, so it has not been flagged
        // deleted, which the row counts would not show.
        EXPECT_EQ(numbers(state), std::vector<QString>{"SRV-000001"}) << c.name;
    }
}

} // namespace

} // namespace service_invoices_list_test
