/*
 * Runs the customer and vendor balances screen over a real business file and checks its rows,
 * tiles, print, export and routes. The fixture replaces the screen's environment: lookups and
 * balance queries are stored as callbacks, and a test releases them with answerLookups() and
 * answer(), which read the file and compute by a fixed clock. A case seeds the book, opens the
 * screen, answers the lookups and then the balances, because no balance query is made before the
 * lookups arrive. Between those steps it can check the progress, error or kept-rows state.
 * Previews are recorded as print inputs instead of being shown.
 */
#include "features/reports/ar_ap_reports_screen.h"

#include "support/business_file.h"
#include "support/party_ledger_book.h"

#include "features/reports/reports_screens.h"
#include "platform/router/router.h"
#include "platform/router/workspace_routes.h"
#include "print/pdf_fonts.h"
#include "session/currency_state.h"
#include "session/report_currency.h"
#include "ui/shell/screen_registry.h"

#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/report_table.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ar_ap_reports_screen_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// Entries are dated backwards from this moment and the screen's clock returns it, so an entry 45
// days old falls in the 31-60 column whatever day the tests run.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));
// The two tab numbers also index the pending queries here and the screen state's group, scope and
// hidden columns.
constexpr int R = _ArApReportsScreenState::kReceivable;
constexpr int P = _ArApReportsScreenState::kPayable;

// The screen over a real encrypted file: its loads wait until the test answers them from the
// file, so what shows meanwhile can be checked.
class ArApReportsScreenTest : public BusinessFileTest {
protected:
    // One balance query the screen has made and not yet had answered. It keeps the request as it
    // was at that moment, so the later answer is computed for the group and scope then chosen,
    // together with both ways to finish it.
    struct PendingBalances {
        ArApTabRequest request;
        QString unknownLabel;
        ArApReportsEnvironment::BalancesDone done;
        ArApReportsEnvironment::Failed failed;
    };

    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // Building the print needs the fonts, so their folder is set before a case can print.
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    }
    void TearDown() override
    {
        // The currencies and the report currency live outside the fixture. Without this reset, the
        // case that sets dollars would leave its $ amounts to the cases run after it.
        currencyState().currencies().set(std::nullopt);
        reportCurrencyIdProvider().set(std::nullopt);
        BusinessFileTest::TearDown();
    }

    // The callbacks capture the fixture, so a screen built with them must not outlive it; the
    // cases hold their screens in local pointers, which go before TearDown.
    ArApReportsEnvironment environment()
    {
        ArApReportsEnvironment env;
        env.clock = [] { return kNow; };
        env.languageCode = [] { return QStringLiteral("en"); };
        env.navigate = [](const QString&) {};
        env.database = [this] { return &db(); };
        // Nothing is read here. A retry comes through the same function and overwrites the stored
        // callbacks with new ones.
        env.loadLookups = [this](ArApReportsEnvironment::LookupsDone done, ArApReportsEnvironment::Failed failed) {
            lookupDone = std::move(done);
            lookupFailed = std::move(failed);
        };
        env.loadBalances = [this](int tab, ArApTabRequest request, QString unknown, ArApReportsEnvironment::BalancesDone done,
                                  ArApReportsEnvironment::Failed failed) {
            pending[tab].push_back({std::move(request), std::move(unknown), std::move(done), std::move(failed)});
        };
        env.watchLedger = [this](std::function<void()> changed) -> std::shared_ptr<void> {
            // The live query's first call is swallowed, so the screen hears of later changes but
            // not of the subscription itself. The flag sits behind a shared pointer because the
            // lambda is not mutable and could not flip a bool of its own.
            auto first = std::make_shared<bool>(true);
            return db().addLiveQuery({QStringLiteral("currency_ledger_entries")}, [first, changed = std::move(changed)] {
                if (!std::exchange(*first, false))
                    changed();
            });
        };
        // Keeps the inputs and the file name, so a case can build the PDF from exactly what the
        // screen handed over.
        env.preview = [this](const ArApPrintInputs& inputs, const QString& fileName) {
            printed.push_back(inputs);
            printedNames << fileName;
        };
        return env;
    }

    // The screen asks for its lookups while it is being built, so answerLookups() can follow
    // directly, without running the event loop.
    std::unique_ptr<ArApReportsScreen> open(bool vendorMode = false)
    {
        auto screen = std::make_unique<ArApReportsScreen>(vendorMode, environment());
        screen->resize(1100, 700);
        return screen;
    }
    // Needs a screen opened before it: until then lookupDone is empty, and calling an empty
    // std::function throws.
    void answerLookups() { lookupDone(loadArApLookups(db(), kTenant)); }
    // Answers the newest balance query of the tab from the file.
    void answer(int tab)
    {
        ASSERT_FALSE(pending[tab].empty()) << "no balance query of tab " << tab;
        // The query is moved out and the list emptied before done runs. Any older queries of the
        // tab are dropped unanswered, and a query that done itself starts would stay in the list
        // instead of being cleared with them.
        PendingBalances next = std::move(pending[tab].back());
        pending[tab].clear();
        // Both the entity type and the label come from the stored request, so the same helper
        // serves customers and vendors, and the ages count back from kNow.
        next.done(computePartyBalances(loadArApLedgerRows(db(), kTenant, next.request.entityType, next.unknownLabel),
                                       next.request, kNow));
    }
    // Answers the receivable tab, opens the payable one and answers it, and goes back (a tab
    // opened is read again).
    void answerBoth(ArApReportsScreen& screen)
    {
        answer(R);
        screen.shell()->setCurrentTab(P);
        answer(P);
        screen.shell()->setCurrentTab(R);
        answer(R);
    }

    PartyLedgerBook book() { return PartyLedgerBook{db(), kTenant}; }
    void account(const char* id, const char* type, const char* name, bool deleted = false, const char* group = nullptr)
    {
        book().party(id, type, name, deleted, group);
    }
    void groupOf(const char* id, const char* type, const char* english) { book().group(id, type, {{"en", english}}); }
    void ledger(const char* type, const char* party, const char* direction, double amount, int daysAgo)
    {
        book().entry(type, party, direction, amount, kNow.addDays(-daysAgo));
    }
    // The book most cases read: two customers in a wholesale group and one without, one of
    // them paying ahead; a deleted customer with a balance; a vendor; a cash group.
    void smallBook()
    {
        groupOf("gw", "customer", "Wholesale");
        groupOf("gc", "cash", "Tills");
        groupOf("gb", "bank", "Banks");
        groupOf("gv", "vendor", "Importers");
        account("c1", "customer", "Karim Traders", false, "gw");
        account("c2", "customer", "Zahra Market", false, "gw");
        account("c3", "customer", "Walk-in");
        account("c4", "customer", "Closed Shop", true);
        account("v1", "vendor", "Kabul Imports", false, "gv");
        account("k1", "cash", "Main Till", false, "gc");
        ledger("customer", "c1", "debit", 100, 45);
        ledger("customer", "c1", "credit", 30, 1);
        ledger("customer", "c2", "debit", 100, 10);
        ledger("customer", "c2", "credit", 120, 5);
        ledger("customer", "c4", "debit", 500, 120);
        ledger("vendor", "v1", "credit", 300, 20);
    }

    // Reads the rows from the model with no column hidden and no report currency, so the texts do
    // not depend on what the table hides or on a currency symbol.
    static QStringList names(const ArApReportsScreen& screen, int tab)
    {
        QStringList shown;
        const ReportModel* model = screen.content(tab).model.get();
        for (int row = 0; row < static_cast<int>(model->rows().size()); ++row)
            shown << model->rowTexts(row, {}, ReportCurrencyView{}).join(QStringLiteral(" | "));
        return shown;
    }

    ArApReportsEnvironment::LookupsDone lookupDone;
    ArApReportsEnvironment::Failed lookupFailed;
    std::array<std::vector<PendingBalances>, 2> pending;
    std::vector<ArApPrintInputs> printed;
    QStringList printedNames;
};

// Follows the small book through both tabs. Receivable is 70 + 500 = 570, of which the 500 is over
// 90 days old; payable is the 20 overpaid by Zahra Market. The vendor's 300 appears in neither,
// since this is the customer screen.
TEST_F(ArApReportsScreenTest, TheLookupsAreTheLivePartiesAndTheirTypesGroupsOnly)
{
    smallBook();
    auto screen = open();
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("progress"));
    EXPECT_EQ(screen->shownBody(P), QStringLiteral("progress"));
    EXPECT_TRUE(pending[R].empty()) << "the balances wait for the lookups";
    answerLookups();

    QStringList parties;
    for (const Account& a : screen->state().parties())
        parties << a.name;
    EXPECT_EQ(parties, (QStringList{"Karim Traders", "Zahra Market", "Walk-in", "Kabul Imports"}))
        << "a deleted customer is not among the parties, nor the cash account";
    QStringList groups;
    for (const AccountGroup& g : screen->state().groups())
        groups << g.id;
    EXPECT_EQ(groups, (QStringList{"gw", "gv"})) << "cash and bank groups are not read";
    EXPECT_EQ(screen->state()._groupOptions(QStringLiteral("en")), (QList<ReportFilterOption>{{"Wholesale", "gw"}}))
        << "only the customers' groups are offered on the customer screen";

    answerBoth(*screen);
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("table"));
    EXPECT_EQ(
        names(*screen, R),
        (QStringList{"Closed Shop | 0.00 | 0.00 | 0.00 | 500.00 | 500.00", "Karim Traders | 0.00 | 70.00 | 0.00 | 0.00 | 70.00"}))
        << "the deleted customer's entries count without a group; the overpaying customer is not outstanding";
    EXPECT_EQ(names(*screen, P), (QStringList{"Zahra Market | 20.00"}));
    EXPECT_EQ(screen->tiles(R), (QList<QPair<QString, QString>>{{"Total Receivable", "570.00"}, {"Overdue 90+", "500.00"}}));
    EXPECT_EQ(screen->tiles(P), (QList<QPair<QString, QString>>{{"Total Payable", "20.00"}}));
    EXPECT_EQ(screen->content(R).model->totalsTexts({}, ReportCurrencyView{}),
              (QStringList{"Total", "0.00", "70.00", "0.00", "500.00", "570.00"}));
    ASSERT_NE(screen->agingCaption(), nullptr);
    EXPECT_EQ(screen->agingCaption()->text(), QStringLiteral("Receivable aging"));
    EXPECT_EQ(screen->shell()->title(), QStringLiteral("Customer Balances"));
}

// The sizes of the pending lists tell which tab was read. Since answer() empties a list, a size of
// 1 after a switch means one new query and not a leftover.
TEST_F(ArApReportsScreenTest, OnlyTheShownTabIsReadAndOpeningATabReadsItAfresh)
{
    smallBook();
    auto screen = open();
    answerLookups();
    EXPECT_EQ(pending[R].size(), 1u);
    EXPECT_TRUE(pending[P].empty());
    answer(R);
    screen->shell()->setCurrentTab(P);
    ASSERT_EQ(pending[P].size(), 1u);
    EXPECT_EQ(screen->shownBody(P), QStringLiteral("progress"));
    answer(P);
    EXPECT_EQ(screen->shownBody(P), QStringLiteral("table"));
    screen->shell()->setCurrentTab(R);
    ASSERT_EQ(pending[R].size(), 1u);
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("progress")) << "a tab opened starts a new wait";
    answer(R);
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("table"));
    EXPECT_TRUE(pending[P].empty()) << "the tab left is not read again";
}

// The stored lookup callback outlives the screen, as a slow read would. The pointer is checked
// first, so that the answer is known to reach a callback whose screen is already destroyed.
TEST_F(ArApReportsScreenTest, AScreenClosedBeforeItsLookupsArriveStoresNothing)
{
    smallBook();
    auto screen = open();
    QPointer<ArApReportsScreen> watched(screen.get());
    screen.reset();
    ASSERT_TRUE(watched.isNull());
    // The answer of the file arrives after the screen is gone: it is dropped, and no balance query starts.
    answerLookups();
    EXPECT_TRUE(pending[R].empty());
    EXPECT_TRUE(pending[P].empty());
}

// Takes the two loads through failure in the order they run: first the lookups, then the balances.
// The single retry button has to repeat the load that failed, which the new callback shows for the
// first and the new query for the second.
TEST_F(ArApReportsScreenTest, FailedLoadsShowTheirErrorWithARetry)
{
    smallBook();
    auto screen = open();
    lookupFailed(QStringLiteral("disk I/O error"));
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("error"));
    EXPECT_EQ(screen->errorText(R), QStringLiteral("Could not load the parties and groups: disk I/O error"));
    EXPECT_FALSE(screen->state().lookupsLoaded());

    // Cleared so that the assertion after the click can pass only if the retry stored a new
    // callback.
    lookupDone = nullptr;
    screen->retryButton(R)->click();
    ASSERT_TRUE(lookupDone) << "the retry reads the lookups again";
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("progress"));
    answerLookups();
    ASSERT_EQ(pending[R].size(), 1u);
    // Failing a query does not take it off the list, so the list is cleared by hand. The next
    // answer(R) then finds a query only if the retry made one.
    pending[R].back().failed(QStringLiteral("database is locked"));
    pending[R].clear();
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("error"));
    EXPECT_EQ(screen->errorText(R), QStringLiteral("Could not load the balances: database is locked"));

    screen->retryButton(R)->click();
    answer(R);
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("table"));
    EXPECT_EQ(screen->content(R).model->rows().size(), 2u);
}

// Group and scope are held per tab. With the Wholesale group, Closed Shop drops out because it has
// no group, and Zahra Market is in the group but is not outstanding, which leaves Karim Traders
// alone.
TEST_F(ArApReportsScreenTest, AGroupOrScopeOnOneTabLeavesTheOther)
{
    smallBook();
    auto screen = open();
    answerLookups();
    answerBoth(*screen);

    screen->chooseGroup(R, QStringLiteral("gw"));
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("progress")) << "a new group starts a new wait";
    EXPECT_EQ(screen->shownBody(P), QStringLiteral("table"));
    EXPECT_TRUE(pending[P].empty()) << "the payable tab is not queried again";
    EXPECT_EQ(screen->state().group[P], std::nullopt);
    EXPECT_EQ(screen->groupDropdown(R)->pillText(), QStringLiteral("Wholesale"));
    answer(R);
    EXPECT_EQ(names(*screen, R), (QStringList{"Karim Traders | 0.00 | 70.00 | 0.00 | 0.00 | 70.00"}));
    EXPECT_EQ(names(*screen, P), (QStringList{"Zahra Market | 20.00"}));

    // No scope means all balances. The group stays chosen, so Zahra Market comes back while Closed
    // Shop and Walk-in do not.
    screen->chooseScope(R, std::nullopt);
    answer(R);
    EXPECT_EQ(names(*screen, R),
              (QStringList{"Karim Traders | 0.00 | 70.00 | 0.00 | 0.00 | 70.00", "Zahra Market | 0.00 | 0.00 | 0.00 | 0.00 | —"}))
        << "with All the overpaying customer shows zeros and a dash";
    EXPECT_EQ(screen->state().scope[P], QStringLiteral("outstanding"));
    EXPECT_FALSE(screen->scopeDropdown(R)->state()._searchable());
}

// A ledger change differs from a change of group: the table stays up during the wait instead of
// giving way to the progress. The new entry of 40 is two days old, so it lands in the first age
// column.
TEST_F(ArApReportsScreenTest, AChangeOfThePartyLedgerRunsTheQueryAgainAndKeepsTheOldRowsMeanwhile)
{
    smallBook();
    auto screen = open();
    answerLookups();
    answerBoth(*screen);

    ledger("customer", "c3", "debit", 40, 2);
    ASSERT_EQ(pending[R].size(), 1u);
    EXPECT_TRUE(pending[P].empty()) << "the tab not shown is read when it opens";
    EXPECT_EQ(screen->shownBody(R), QStringLiteral("table"));
    EXPECT_EQ(screen->content(R).model->rows().size(), 2u) << "the old rows stay until the new ones arrive";
    answer(R);
    EXPECT_EQ(names(*screen, R).last(), QStringLiteral("Walk-in | 40.00 | 0.00 | 0.00 | 0.00 | 40.00"));
}

// The computed rows hold base amounts and the currency is applied when they are drawn. At 70
// afghani to the dollar, 570 becomes 8.14, 500 becomes 7.14 and Karim's 70 becomes 1.00.
TEST_F(ArApReportsScreenTest, AnotherReportCurrencyRedrawsTheComputedRowsWithoutAQuery)
{
    smallBook();
    auto screen = open();
    answerLookups();
    answerBoth(*screen);
    Currency afn;
    afn.id = QStringLiteral("afn");
    afn.code = QStringLiteral("AFN");
    afn.symbol = QStringLiteral("؋");
    afn.exchangeRate = 1;
    afn.isBase = true;
    Currency usd;
    usd.id = QStringLiteral("usd");
    usd.code = QStringLiteral("USD");
    usd.symbol = QStringLiteral("$");
    usd.exchangeRate = 70;
    // The currencies go in before the report currency's id, so that the id already has a currency
    // to refer to when the screen redraws.
    currencyState().currencies().set(std::vector<Currency>{afn, usd});
    reportCurrencyIdProvider().set(QStringLiteral("usd"));
    EXPECT_TRUE(pending[R].empty() && pending[P].empty()) << "no query for a change of currency";
    EXPECT_EQ(screen->tiles(R), (QList<QPair<QString, QString>>{{"Total Receivable", "$8.14"}, {"Overdue 90+", "$7.14"}}));
    EXPECT_EQ(screen->table(R)->shownTexts(1), (QStringList{"Karim Traders", "$0.00", "$1.00", "$0.00", "$0.00", "$1.00"}));
}

// Hides one column and follows it through the stored preference, the table on screen, the printed
// columns and the exported file. The Wholesale group leaves a single row, so the totals must equal
// that row.
TEST_F(ArApReportsScreenTest, HiddenColumnsAreLeftOutOfThePrintAndTheRestKeepTheirShares)
{
    smallBook();
    auto screen = open();
    answerLookups();
    answerBoth(*screen);
    screen->chooseGroup(R, QStringLiteral("gw"));
    answer(R);
    screen->columnFilter(R)->toggle(QStringLiteral("0-30"));
    EXPECT_EQ(db().getPref(QStringLiteral("customer_receivable_cols")), QStringLiteral("0-30")) << "kept under the tab's own key";
    EXPECT_EQ(screen->state().hidden[R], (QSet<QString>{"0-30"}));
    EXPECT_TRUE(screen->state().hidden[P].isEmpty());
    QStringList shownHeaders;
    for (const ReportEffectiveColumn& column : screen->table(R)->effectiveColumns())
        shownHeaders << column.column.label;
    EXPECT_EQ(shownHeaders, (QStringList{"Customer", "31-60", "61-90", "90+", "Receivable"}));

    ASSERT_TRUE(screen->printButton(R)->hasAction());
    screen->printButton(R)->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printedNames, QStringList{"Customer_Receivable.pdf"});
    // Built in English with a text function that changes nothing, so the labels can be compared as
    // plain strings.
    const ReportPdfBuilder2 pdf = arApPrintBuilder(printed.front(), QStringLiteral("en"), [](const QString& s) { return s; });
    EXPECT_EQ(pdf.title, QStringLiteral("Customer Balances — Receivable"));
    QStringList labels;
    QList<int> flex;
    QList<bool> right;
    for (const ReportPdfColumn& column : pdf.columns) {
        labels << column.label;
        flex << column.flex;
        right << column.rightAlign;
    }
    EXPECT_EQ(labels, (QStringList{"Customer", "31-60", "61-90", "90+", "Receivable"}));
    // The name column keeps 4 and the others 2 each: the share of the hidden column is not handed
    // to the rest.
    EXPECT_EQ(flex, (QList<int>{4, 2, 2, 2, 2}));
    EXPECT_EQ(right, (QList<bool>{false, true, true, true, true}));
    EXPECT_EQ(pdf.rows, (QList<QStringList>{{"Karim Traders", "70.00", "0.00", "0.00", "70.00"}}));
    EXPECT_EQ(pdf.footer, (QStringList{"Total", "70.00", "0.00", "0.00", "70.00"}));
    EXPECT_EQ(pdf.meta,
              (QList<ReportMetaLine>{{"Date", "15/06/2025"}, {"Group", "Wholesale"}, {"Balances", "Outstanding Only"}}));
    // The checks above read the builder's fields; this one makes sure that those fields also give
    // a document.
    EXPECT_FALSE(pdf.build(a4PageFormat()).isEmpty());

    // The export writes what the tab shows, under the print's name.
    ASSERT_TRUE(screen->exportButton(R)->hasAction());
    const std::optional<QString> written = exportReportTabTo(path(QString()), *screen->content(R).model,
                                                             screen->state().hidden[R], screen->table(R)->displayOrder());
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->endsWith(QStringLiteral("/Customer_Receivable.csv"))) << written->toStdString();
    QFile csv(*written);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Customer,31-60,61-90,90+,Receivable"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("0-30"))) << text.toStdString();
}

// The vendor screen over a book that holds one customer and no vendor, so both tabs come back
// empty after a successful load. That is the empty table and not the error or the progress.
TEST_F(ArApReportsScreenTest, PrintIsDisabledWithoutRowsAndTheTableSaysSo)
{
    account("c1", "customer", "Karim Traders");
    auto screen = open(true);
    answerLookups();
    answerBoth(*screen);
    EXPECT_EQ(screen->shell()->title(), QStringLiteral("Vendor Balances"));
    EXPECT_TRUE(screen->content(P).model->rows().empty());
    EXPECT_FALSE(screen->printButton(P)->hasAction());
    EXPECT_FALSE(screen->exportButton(P)->hasAction());
    EXPECT_TRUE(screen->table(P)->emptyState()->isVisibleTo(screen->table(P)));
    EXPECT_EQ(screen->content(P).model->totalsTexts({}, ReportCurrencyView{}), (QStringList{"Total", "0.00"}))
        << "the totals row is given also without rows";
    // A button without an action may still be clicked; the click must not reach the preview.
    screen->printButton(P)->click();
    EXPECT_TRUE(printed.empty());
}

// A vendor's credits are what the business owes, so the 300 from 20 days ago is aged in the first
// column of the receivable tab, while the balance there is a dash and the payable tab carries the
// 300.
TEST_F(ArApReportsScreenTest, TheVendorScreenAgesTheVendorsOpenCreditsAndFindsTheirGroups)
{
    smallBook();
    auto screen = open(true);
    answerLookups();
    EXPECT_EQ(screen->state()._groupOptions(QStringLiteral("en")), (QList<ReportFilterOption>{{"Importers", "gv"}}));
    // The query started by the lookups is still unanswered here. Since answer() takes the newest
    // one, the rows come from the request without a scope.
    screen->chooseScope(R, std::nullopt);
    answerBoth(*screen);
    EXPECT_EQ(names(*screen, R), (QStringList{"Kabul Imports | 300.00 | 0.00 | 0.00 | 0.00 | —"}));
    EXPECT_EQ(names(*screen, P), (QStringList{"Kabul Imports | 300.00"}));
    EXPECT_EQ(screen->content(P).headers, (QStringList{"Vendor", "Payable"}));
}

// Needs no business file, as the pages are only built and asked for their mode and title. The
// screens must be registered before buildScreen() runs, or the route would give a placeholder and
// the cast would return null.
TEST(ArApReportsRoutes, TheTwoRoutesBuildTheScreenInTheirModes)
{
    registerReportsScreens();
    const Router router(workspaceRoutes(), QStringLiteral("/reports"), {});
    struct Case {
        const char* location;
        bool vendorMode;
        const char* title;
    };
    for (const Case& c :
         {Case{"/reports/ar-ap", false, "Customer Balances"}, Case{"/reports/ar-ap/vendors", true, "Vendor Balances"}}) {
        SCOPED_TRACE(c.location);
        std::unique_ptr<QWidget> page(buildScreen(router.match(QString::fromLatin1(c.location))));
        auto* screen = qobject_cast<ArApReportsScreen*>(page.get());
        ASSERT_NE(screen, nullptr) << "the placeholder is replaced";
        EXPECT_EQ(screen->state().vendorMode(), c.vendorMode);
        EXPECT_EQ(screen->shell()->title(), QString::fromUtf8(c.title));
    }
}

} // namespace

} // namespace ar_ap_reports_screen_test
