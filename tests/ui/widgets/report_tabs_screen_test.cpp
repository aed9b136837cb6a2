/*
 * Drives the tabbed report screen without threads or dialogs: its environment stores each
 * background job in a list, and the test decides when a job runs and answers. That makes the order
 * visible, with lookups first, then the shown tab, and stale answers arriving late. The fixtures
 * record the parameters, previews and navigation the screen asks for, and the tests compare them
 * with the rows shown. The specs and environments hold pointers into their fixture, so a screen
 * must not outlive it. Two tests at the end check amount parsing and tab keys without a screen.
 */
#include "ui/widgets/report_tabs_screen.h"

#include "print/pdf_read_back.h"
#include "support/business_file.h"
#include "support/pending_report_jobs.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "session/permission_state.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/report_text_filter.h"
#include "ui/theme/palette.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace report_tabs_screen_test {

const QString kTenant = QStringLiteral("t1");

// Fixed dates, so that the period passed to the queries and printed on paper is known in advance.
FiscalYear year2025()
{
    FiscalYear year;
    year.id = QStringLiteral("fy25");
    year.startDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    year.endDate = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
    return year;
}

// Accounts of a real file by type, read the way a tab's query does; the two tabs differ in the
// filter they read and the right they need.
class ReportTabsScreenTest : public BusinessFileTest {
protected:
    using Pending = PendingReportJob;

    // The base set-up runs first, since the inserts need its database. Two accounts are assets,
    // one is income and none is a liability, so a filter can give two rows, one row or none.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        account(QStringLiteral("a1"), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"));
        account(QStringLiteral("a2"), QStringLiteral("1100"), QStringLiteral("Bank"), QStringLiteral("asset"));
        account(QStringLiteral("a3"), QStringLiteral("4000"), QStringLiteral("Sales"), QStringLiteral("income"));
        rights.setPermissions(allPermissions());
    }
    // Inserts under the tenant the screens are signed in with; the query below filters by that
    // tenant.
    void account(const QString& id, const QString& code, const QString& name, const QString& type)
    {
        db().coaAccounts().insert(CoaAccountsCompanion::insert(id, kTenant, code, name, type));
    }

    // Serves both tabs. The tenant condition is always there, and the type condition is added only
    // when a type is chosen.
    static ReportModel accountsModel(AppDatabase& db, const ReportParams& params)
    {
        ReportModel model;
        model.title = QStringLiteral("Accounts");
        model.pdfFileName = QStringLiteral("Accounts.pdf");
        model.columns = {{QStringLiteral("Code")}, {QStringLiteral("Name")}, {QStringLiteral("Count"), 1, true}};
        Query query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {params.tenant}};
        // The condition and its argument are added together, since the placeholders are filled by
        // position: first the tenant, then the type.
        if (const std::optional<QString> type = params.choice(QStringLiteral("type"))) {
            query.where += QStringLiteral(" AND \"account_type\" = ?");
            query.args.push_back(*type);
        }
        // The tests compare whole lists of codes, so the row order must not depend on the
        // database.
        query.orderBy = QStringLiteral("\"account_code\"");
        for (const CoaAccount& account : db.coaAccounts().select(query))
            model.addRow({ReportCell::ofText(account.accountCode), ReportCell::ofText(account.nameEn), ReportCell::ofNumber(1)});
        // Each row counts 1, so the total equals the number of rows; it is summed after the last
        // row is in.
        model.setTotals(model.sumRow(QStringLiteral("Total")));
        model.tiles = {{QStringLiteral("Accounts"), ReportCell::ofNumber(model.rows().size()), ReportTile::Tone::Positive}};
        return model;
    }

    // The first tab reads the period and a type filter and prints its table. The second needs a
    // right, reads no period and brings its own paper. The lambdas use this fixture's members.
    ReportScreenSpec spec()
    {
        ReportTabSpec byType;
        byType.id = QStringLiteral("by_type");
        byType.labelKey = QStringLiteral("accounts");
        // The last field names the list the lookups return under the same key, which is where the
        // chip gets its two options.
        byType.filters = {{QStringLiteral("type"), QStringLiteral("accountType"), {}, QStringLiteral("types")}};
        byType.compute = [this](AppDatabase& db, const ReportParams& params) {
            // Recorded before the failure below, so a failed run counts in this list as well.
            seen.append(params);
            if (failNext) {
                // Cleared before the throw, so one failure is used up and the retry succeeds.
                failNext = false;
                throw std::runtime_error("database is locked");
            }
            return accountsModel(db, params);
        };
        byType.columnsKey = QStringLiteral("rep_cols_test_by_type");
        ReportTabSpec secret;
        secret.id = QStringLiteral("secret");
        secret.labelKey = QStringLiteral("profitLoss");
        secret.right = QStringLiteral("reports.profitLoss");
        secret.readsPeriod = false;
        // Does not write to the list of seen parameters, so that list tells about the first tab
        // alone.
        secret.compute = [](AppDatabase& db, const ReportParams& params) { return accountsModel(db, params); };
        // The language is noted when the job is asked for; the bytes come only when the returned
        // job is run.
        secret.print = [this](const ReportPrintRequest& request) -> ReportPrintJob {
            ownPrints.append(request.languageCode);
            return [] { return QByteArrayLiteral("own paper"); };
        };
        ReportScreenSpec screen;
        screen.titleKey = QStringLiteral("accounts");
        screen.tabs = {byType, secret};
        screen.lookups = [](AppDatabase&, const ReportParams&) {
            return ReportLookups{{QStringLiteral("types"),
                                  {{QStringLiteral("Asset"), QStringLiteral("asset")}, {QStringLiteral("Income"), QStringLiteral("income")}}}};
        };
        return screen;
    }

    // Replaces what the screen would reach outside itself: navigation, clock, job runner and
    // preview window. The preview only stores the request, so no dialog blocks the test.
    ReportEnvironment environment()
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
        env.permissions = &rights;
        env.navigate = [this](const QString& to) { visited << to; };
        env.clock = [] { return QDateTime(QDate(2025, 3, 5), QTime(14, 7)); };
        // Reads the member when called, so a test that wants no working year resets it before it
        // makes the screen.
        env.workingYear = [this] { return workingYear; };
        env.noReportingYear = [] { return false; };
        env.run = keepReportJobsIn(pending);
        env.preview = [this](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
        return env;
    }

    // One call completes one stage. Delivering the lookups makes the screen queue the shown tab's
    // job, so a new screen from this fixture needs two calls before rows appear.
    void deliver() { deliverNewestReportJobs(pending, db()); }

    PermissionState rights;
    std::optional<FiscalYear> workingYear = year2025();
    // Jobs the screen has started and that have not been answered. An empty list after an action
    // means the action asked for no new figures.
    std::vector<Pending> pending;
    std::vector<ReportPreviewRequest> previews;
    QList<ReportParams> seen;
    QStringList ownPrints;
    QStringList visited;
    bool failNext = false;
};

// Reads the rows as shown, in display order, with an empty string for a row without cells.
QStringList firstColumn(const ReportTable& table)
{
    QStringList cells;
    for (int row = 0; row < static_cast<int>(table.shownRows().size()); ++row)
        cells << table.shownTexts(row).value(0);
    return cells;
}

// Follows a new screen step by step. The body reads progress until the second delivery, because
// the lookups fill the chips but bring no rows.
TEST_F(ReportTabsScreenTest, TheLookupsComeFirstThenTheShownTabOnTheWorkingYearWithWhoAndWhen)
{
    ReportTabsScreen screen(spec(), environment());
    ASSERT_EQ(screen.tabCount(), 2);
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("progress"));
    ASSERT_EQ(pending.size(), 1u) << "the lookups, alone";
    deliver();
    ASSERT_EQ(pending.size(), 1u) << "then the shown tab only";
    EXPECT_EQ(screen.filterChip(0, QStringLiteral("type"))->state().options().size(), 2);
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("progress"));
    deliver();
    // A single run of the query: the lookups did not start the tab's figures twice.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].tenant, kTenant);
    EXPECT_EQ(seen[0].user, QStringLiteral("u1"));
    EXPECT_EQ(seen[0].from, year2025().startDate);
    EXPECT_EQ(seen[0].to, year2025().endDate);
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("table"));
    EXPECT_EQ(firstColumn(*screen.table(0)), (QStringList{QStringLiteral("1000"), QStringLiteral("1100"), QStringLiteral("4000")}));
    EXPECT_EQ(screen.tiles(0), (QList<QPair<QString, QString>>{{QStringLiteral("Accounts"), QStringLiteral("3")}}));
    EXPECT_TRUE(screen.printButton(0)->isEnabled());

    // The back button goes through the environment's navigation, which here only records the
    // route.
    screen.shell()->backButton()->click();
    EXPECT_EQ(visited, QStringList{QStringLiteral("/reports")});
}

TEST_F(ReportTabsScreenTest, AFilterItReadsShowsProgressARefreshKeepsTheRowsAndAnotherTabsFilterChangesNothing)
{
    ReportTabsScreen screen(spec(), environment());
    deliver();
    deliver();
    // A changed filter value makes the old rows wrong for the new question, so they give way to
    // progress at once.
    screen.choose(QStringLiteral("type"), QStringLiteral("income"));
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("progress")) << "new values, no stale rows";
    EXPECT_EQ(screen.filterChip(0, QStringLiteral("type"))->pillText(), QStringLiteral("Income"));
    deliver();
    EXPECT_EQ(firstColumn(*screen.table(0)), QStringList{QStringLiteral("4000")});

    // The question is unchanged here, so the rows stay while a new job runs in the background.
    screen.refresh();
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("table")) << "the same values keep the rows meanwhile";
    ASSERT_EQ(pending.size(), 1u);
    deliver();

    // The period chip narrows only the tab that reads a period.
    screen.selectTab(QStringLiteral("secret"));
    deliver();
    ASSERT_EQ(screen.shownBody(1), QStringLiteral("table"));
    // Moves the start to 1 February while the second tab is shown. The first tab drops its rows at
    // once but starts no job until it is selected again.
    screen.changePeriod(QDateTime(QDate(2025, 2, 1), QTime(0, 0)), std::nullopt);
    EXPECT_TRUE(pending.empty()) << "the shown tab reads no period";
    EXPECT_EQ(screen.shownBody(1), QStringLiteral("table"));
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("progress"));
    screen.selectTab(QStringLiteral("by_type"));
    ASSERT_EQ(pending.size(), 1u);
    deliver();
    EXPECT_EQ(seen.back().from, QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    // The type chosen earlier survives the tab switch and the new period.
    EXPECT_EQ(seen.back().choice(QStringLiteral("type")), QStringLiteral("income"));
}

TEST_F(ReportTabsScreenTest, AFailedTabShowsItsErrorWithARetryAndAnAnswerOfOlderValuesIsDropped)
{
    // Set before the screen exists; the first delivery is the lookups, and the second runs the
    // query that fails.
    failNext = true;
    ReportTabsScreen screen(spec(), environment());
    deliver();
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("error")) << "never a spinner for ever";
    EXPECT_TRUE(screen.errorText(0).contains(QStringLiteral("database is locked")));
    screen.retryButton(0)->click();
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("progress"));
    deliver();
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("table"));

    // Two choices in a row: the answer of the first arrives after the second was asked for.
    screen.choose(QStringLiteral("type"), QStringLiteral("asset"));
    // Takes the first choice's job out by hand, so that it can be answered after the second choice
    // has been made.
    Pending first = pending.back();
    pending.clear();
    screen.choose(QStringLiteral("type"), std::nullopt);
    first.done(first.compute(db()));
    // The answer with the two assets must not appear. Nor do the unfiltered rows from before come
    // back; the screen waits for the job of the latest choice.
    EXPECT_EQ(screen.shownBody(0), QStringLiteral("progress")) << "the rows of the earlier choice are not shown";
    deliver();
    EXPECT_EQ(screen.table(0)->shownRows().size(), 3);
}

TEST_F(ReportTabsScreenTest, ATabNeedingARightIsLeftOutAndThePrintTakesTheTableOrTheTabsOwnPaper)
{
    {
        PermissionMap map = allPermissions();
        // An empty set of rights for this one report. The tab is then missing from the count, not
        // merely disabled, and the first tab stays.
        map.set(QStringLiteral("reports.profitLoss"), {});
        rights.setPermissions(map);
        ReportTabsScreen screen(spec(), environment());
        ASSERT_EQ(screen.tabCount(), 1);
        EXPECT_EQ(screen.shell()->tabPill(0)->objectName(), QStringLiteral("by_type"));
    }
    // Set back only after the restricted screen is gone at the end of its block, so the next
    // screen is built with both tabs.
    rights.setPermissions(allPermissions());
    ReportTabsScreen screen(spec(), environment());
    deliver();
    deliver();
    // Hidden before printing, since the paper has to follow the columns the user sees.
    screen.setHidden(0, {QStringLiteral("Name")});
    screen.printButton(0)->click();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].fileName, QStringLiteral("Accounts.pdf"));
    testTheme();
    // Printing has two steps: prepare returns a job for a language and a page, and calling that
    // job gives the PDF bytes. The page is A4 in points with margins of half an inch.
    const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), PageFormat{595.28, 841.89, 36, 36, 36, 36})());
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactTextOfAll();
    EXPECT_TRUE(text.contains(QStringLiteral("01/01/2025–31/12/2025"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("1100"))) << qPrintable(text);
    // Bank is the name of account 1100, whose code was found just above: the row is printed and
    // only its name column is missing.
    EXPECT_FALSE(text.contains(QStringLiteral("Bank"))) << "a hidden column stays off the paper";

    screen.selectTab(QStringLiteral("secret"));
    // One delivery is enough here, as the lookups were answered when the screen started.
    deliver();
    screen.printButton(1)->click();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[1].prepare(QStringLiteral("fa"), PageFormat{})(), QByteArrayLiteral("own paper"));
    // A single entry, so the first tab's print did not go through the second tab's own paper.
    EXPECT_EQ(ownPrints, QStringList{QStringLiteral("fa")});
}

TEST_F(ReportTabsScreenTest, AnEmptyResultDisablesThePrintAndNoWorkingYearLeavesAllDates)
{
    // Must come before the screen is made, so that it finds no year to take its first period from.
    workingYear.reset();
    ReportTabsScreen screen(spec(), environment());
    deliver();
    // No account has this type, so the query succeeds with no rows. The body is then the table
    // with its empty state, not an error, and there is nothing to print.
    screen.choose(QStringLiteral("type"), QStringLiteral("liability"));
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("table"));
    EXPECT_FALSE(screen.printButton(0)->isEnabled());
    EXPECT_FALSE(screen.table(0)->emptyState()->isHidden());
    ASSERT_FALSE(seen.isEmpty());
    // Both ends stay unset, which asks for all dates and not for a default year.
    EXPECT_FALSE(seen.back().from);
    EXPECT_FALSE(seen.back().to);
}

// A tab whose free-text chip and whose chip of names found among its figures narrow its rows,
// and whose cells carry every tone.
class ReportTabsAdditionsTest : public BusinessFileTest {
protected:
    // A single tab without lookups, so its figures are the first job. The first chip names no list
    // and gets its options from the model; the second is marked as free text.
    ReportScreenSpec spec()
    {
        ReportTabSpec tab;
        tab.id = QStringLiteral("names");
        tab.labelKey = QStringLiteral("accounts");
        tab.readsPeriod = false;
        ReportFilterSpec who{QStringLiteral("who"), QStringLiteral("user"), {}, {}, {}};
        ReportFilterSpec typed{QStringLiteral("typed"), QStringLiteral("recordId"), {}, {}, {}};
        typed.text = true;
        tab.filters = {who, typed};
        tab.compute = [this](AppDatabase&, const ReportParams& params) {
            // Keeps only the choices, which is where a filter that is not set has to be missing.
            seen.append(params.choices);
            ReportModel model;
            model.columns = {{QStringLiteral("Name")}, {QStringLiteral("Tone")}};
            const std::pair<const char*, std::optional<ReportCellTone>> rows[] = {
                {"Karim", ReportCellTone::Good}, {"Nazir", ReportCellTone::Warning}, {"Zia", ReportCellTone::Bad},
                {"Laila", ReportCellTone::Info}, {"Omid", std::nullopt}};
            for (const auto& [name, tone] : rows) {
                const QString text = QString::fromLatin1(name);
                // The list chip must match the whole name, while the text chip below matches a
                // part of it in either case. A row has to pass both.
                if (params.choice(QStringLiteral("who")) && *params.choice(QStringLiteral("who")) != text)
                    continue;
                if (params.choice(QStringLiteral("typed")) && !text.contains(*params.choice(QStringLiteral("typed")), Qt::CaseInsensitive))
                    continue;
                ReportCell cell = ReportCell::ofText(QStringLiteral("x"));
                // The last name has no tone and gets the plain cell, which lets the test tell no
                // colour from a wrong one.
                model.addRow({ReportCell::ofText(text), tone ? cell.toned(*tone) : cell});
            }
            // The names come from every row, whatever narrows the table.
            model.chipOptions.insert(QStringLiteral("who"), {{QStringLiteral("Karim"), QStringLiteral("Karim")},
                                                             {QStringLiteral("Laila"), QStringLiteral("Laila")}});
            return model;
        };
        ReportScreenSpec screen;
        screen.titleKey = QStringLiteral("accounts");
        screen.tabs = {tab};
        return screen;
    }
    ReportEnvironment environment()
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kTenant));
        // Rights are granted here, since this fixture has no set-up of its own.
        rights.setPermissions(allPermissions());
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        env.run = keepReportJobsIn(pending);
        return env;
    }
    void deliver() { deliverNewestReportJobs(pending, db()); }

    PermissionState rights;
    std::vector<PendingReportJob> pending;
    QList<QHash<QString, QString>> seen;
};

TEST_F(ReportTabsAdditionsTest, TextChipsChipsOfTheFiguresAndTheInfoTone)
{
    ReportTabsScreen screen(spec(), environment());
    // One delivery brings the rows, because no lookups come before them.
    deliver();
    ASSERT_EQ(screen.shownBody(0), QStringLiteral("table"));
    EXPECT_EQ(firstColumn(*screen.table(0)), (QStringList{"Karim", "Nazir", "Zia", "Laila", "Omid"}));

    // Every tone its colour, the untoned cell none.
    const ReportCellColors& colours = screen.table(0)->cellColors();
    ASSERT_EQ(colours.size(), 5);
    // In the order of the first four rows: good, warning, bad, info.
    const QRgb expected[] = {tone::success, tone::warning, tone::danger, tone::info};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(colours[row].value(1), QColor::fromRgb(expected[row])) << row;
    // Asking past the end of a row's colours gives an unset value, so this holds whether the row
    // stores an empty entry or none.
    EXPECT_FALSE(colours[4].value(1).has_value());

    // A chip without a lookup offers what the figures found.
    ReportFilterDropdown* who = screen.filterChip(0, QStringLiteral("who"));
    ASSERT_NE(who, nullptr);
    EXPECT_EQ(who->state().options(), (QList<ReportFilterOption>{{QStringLiteral("Karim"), QStringLiteral("Karim")},
                                                                  {QStringLiteral("Laila"), QStringLiteral("Laila")}}));

    struct Case {
        const char* name;
        QString typed;
        // Unset means that the filter must be missing from the parameters, not sent as empty text.
        std::optional<QString> sent;
        QStringList rows;
    };
    const Case cases[] = {
        {"typed text is sent trimmed", QStringLiteral("  ar "), QStringLiteral("ar"), {"Karim"}},
        {"blanks only are no filter", QStringLiteral("   "), std::nullopt, {"Karim", "Nazir", "Zia", "Laila", "Omid"}},
        {"another text", QStringLiteral("LAI"), QStringLiteral("LAI"), {"Laila"}},
    };
    ReportTextFilter* typed = screen.textFilter(0, QStringLiteral("typed"));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->entry()->placeholderText(), kv::t(QStringLiteral("recordId")));
    for (const Case& c : cases) {
        typed->entry()->setText(c.typed);
        deliver();
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.last().value(QStringLiteral("typed")), c.sent.value_or(QString())) << c.name;
        // Needed beside the check above, because a missing key also reads as an empty string.
        EXPECT_EQ(seen.last().contains(QStringLiteral("typed")), c.sent.has_value()) << c.name;
        EXPECT_EQ(firstColumn(*screen.table(0)), c.rows) << c.name;
    }
    // The clear button empties the text and the filter with it.
    typed->entry()->setText(QStringLiteral("zi"));
    deliver();
    // Found inside "Nazir" and at the start of "Zia", so the match is not tied to the beginning of
    // a name.
    EXPECT_EQ(firstColumn(*screen.table(0)), (QStringList{"Nazir", "Zia"}));
    typed->clearButton()->click();
    deliver();
    EXPECT_TRUE(typed->entry()->text().isEmpty());
    EXPECT_FALSE(seen.last().contains(QStringLiteral("typed")));
    EXPECT_EQ(firstColumn(*screen.table(0)).size(), 5);

    // A text chip and a list chip narrow together.
    screen.choose(QStringLiteral("who"), QStringLiteral("Laila"));
    // Only Karim contains a "k", and the other chip asks for Laila, so the two together leave
    // nothing. Two jobs have been asked for by now; the newest carries both values.
    typed->entry()->setText(QStringLiteral("k"));
    deliver();
    EXPECT_TRUE(firstColumn(*screen.table(0)).isEmpty());
}

// Surrounding blanks, grouping commas and Persian or Arabic digits with their decimal mark are
// accepted: "۱۲٫۵" gives 12.5. Qt's own number parsing would also take "1e5" and "inf", so those
// cases show that a typed amount is held to stricter rules.
TEST(ReportAmountEntry, ANumberInEitherDigitsOrNone)
{
    const std::vector<std::pair<QString, std::optional<double>>> cases{
        {QStringLiteral("100"), 100.0},         {QStringLiteral(" 12.5 "), 12.5},       {QStringLiteral("۱۰۰"), 100.0},
        {QStringLiteral("۱۲٫۵"), 12.5},         {QStringLiteral("٢٥٠"), 250.0},         {QStringLiteral("1,250.75"), 1250.75},
        {QStringLiteral("-3"), -3.0},           {QString(), std::nullopt},              {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},  {QStringLiteral("1e5"), std::nullopt},  {QStringLiteral("1.2.3"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt}};
    for (const auto& [typed, amount] : cases)
        EXPECT_EQ(parseReportAmount(typed), amount) << typed.toStdString();
}

// The key decides whether rows still answer the current question: equal keys keep them, a
// different key asks for new ones.
TEST(ReportTabKeys, TheDisplayCurrencyIsPartOfTheKeyOfATabThatReadsIt)
{
    ReportTabSpec tab;
    tab.id = QStringLiteral("history");
    ReportParams base;
    base.currency.code = QStringLiteral("AFN");
    ReportParams other = base;
    other.currency.code = QStringLiteral("USD");
    other.currency.rate = 70;
    EXPECT_EQ(reportTabKey(tab, base), reportTabKey(tab, other)) << "a tab that does not read it keeps its rows";
    // The same tab with just this flag changed, so the different keys come from the flag alone.
    tab.readsDisplayCurrency = true;
    EXPECT_NE(reportTabKey(tab, base), reportTabKey(tab, other));
    ReportParams sameCodeOtherRate = base;
    // The currency code is the same and only the rate differs, so a key built from the code alone
    // would fail here.
    sameCodeOtherRate.currency.rate = 2;
    EXPECT_NE(reportTabKey(tab, base), reportTabKey(tab, sameCodeOtherRate)) << "a new rate shows other amounts";
}

} // namespace report_tabs_screen_test
