// The depot in/out report on real encrypted business files: the model's rows and totals compared
// whole for the period, left-out items, tenants and years, values in the base currency; its
// print read back from the PDF; and the tab inside the depot hub, refreshed by a write.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "base/solar_hijri.h"
#include "domain/depot/depot_fixture.h"
#include "domain/reports/depot_report.h"
#include "features/depot/depot_hub_screen.h"
#include "features/depot/depot_report_tab.h"
#include "print/depot_report_pdf.h"
#include "print/pdf_read_back.h"
#include "session/permission_state.h"
#include "support/report_table_texts.h"
#include "support/wait.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/report_tabs_screen.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Goes through kv::t, and no test in this file installs a translate hook, so the models come with
// the English words that the expected rows spell out.
const TranslateFunction depotReportEnglish = [](const QString& key) { return kv::t(key); };

// Builds the report model straight from the database, without a widget. The helpers turn a model
// into plain texts, so that a whole report can be compared in one expectation.
class DepotReportTest : public DepotTest {
protected:
    void SetUp() override
    {
        DepotTest::SetUp();
        testTheme();
    }

    // Covers 2025 up to its last second by default. An empty bound means no limit on that side, so
    // passing two of them asks for every date.
    ReportParams period(std::optional<QDateTime> from = QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                        std::optional<QDateTime> to = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)))
    {
        ReportParams params;
        params.from = from;
        params.to = to;
        params.tenant = tenant;
        params.now = at(2025, 6, 1);
        params.tr = depotReportEnglish;
        return params;
    }

    // The rows and the totals as the table shows them in the base currency, without the marks
    // that keep an amount's direction apart.
    static QList<QStringList> shown(const ReportModel& model)
    {
        QList<QStringList> rows;
        // A view made without arguments shows the amounts in the base currency.
        const ReportCurrencyView base;
        const auto plain = [](QStringList texts) {
            // The marks are the invisible characters U+2066 and U+2069 around an amount. Left in,
            // they would make the texts differ from literals that look the same.
            for (QString& text : texts)
                text.remove(QChar(0x2066)).remove(QChar(0x2069));
            return texts;
        };
        for (int i = 0; i < model.rows().size(); ++i)
            rows << plain(model.rowTexts(i, {}, base));
        // The totals follow as one more row when the model has them; a period without movements
        // has none, and then nothing is added.
        if (const auto totals = model.totalsTexts({}, base))
            rows << plain(*totals);
        return rows;
    }

    // Goes through the service, so the movement is posted like any other and a currency's rate is
    // applied; only the date differs from what the fixture's entry carries.
    QString stockInAt(const QString& itemId, double qty, double cost, const QDateTime& date,
                      std::optional<QString> currencyId = std::nullopt)
    {
        auto entry = stockIn(itemId, qty, cost, std::move(currencyId));
        entry.entryDate = date;
        return service().saveStockIn(entry);
    }
};

// Each item gets one line with its average cost in the base currency. For Paper that is (10 × 12 +
// 10 × 14) / 20 = 13, which values the 4 issued at 52 and the 16 left at 208.
TEST_F(DepotReportTest, ThePeriodsLinesAndTotalsComeWholeInTheBaseCurrency)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString ink = addItem(QStringLiteral("Ink"), usd);
    const QString gone = addItem(QStringLiteral("Gone"));
    const QString only = addItem(QStringLiteral("Only out"));
    const QString old = addItem(QStringLiteral("Old year"));
    stockInAt(paper, 10, 12, at(2025, 2, 1));
    stockInAt(paper, 10, 14, at(2025, 2, 2));
    service().saveStockOut(stockOut(paper, 4));
    // 10 at 10 USD, posted at 0.5: 50 in the base currency.
    stockInAt(ink, 10, 10, at(2025, 3, 1), usd);
    // This movement lies inside the period, but its item is deleted right after, and the report
    // leaves out the line altogether.
    stockInAt(gone, 1, 1, at(2025, 3, 1));
    service().softDeleteItem(gone);
    stockInAt(old, 5, 5, at(2024, 3, 1));
    // An issue with nothing received in the period, written as a device that checked nothing would.
    db().depotStockOuts().insert(DepotStockOutsCompanion::insert(QStringLiteral("out-only"), tenant, at(2025, 4, 1), only, 3,
                                                                  QStringLiteral("type-fuel")));
    // Another tenant's rows.
    db().depotItems().insert(DepotItemsCompanion::insert(QStringLiteral("item-b"), QStringLiteral("tenant-b"), QStringLiteral("Alien"),
                                                         QStringLiteral("box")));
    db().depotStockIns().insert(DepotStockInsCompanion::insert(QStringLiteral("in-b"), QStringLiteral("tenant-b"), at(2025, 2, 1),
                                                                supplier, QStringLiteral("item-b"), QStringLiteral("X"),
                                                                QStringLiteral("box"), 7, 7));

    const ReportModel model = depotReportModel(db(), period());
    // Lines are ordered by item name, not by entry: Paper was added first and comes last. The
    // totals add what the lines show: 50 + 0 + 260 = 310 received, less 52 issued, leaves 258.
    EXPECT_EQ(shown(model), (QList<QStringList>{
                                {"Ink", "box", "USD", "5.00", "10 (50.00)", "0 (0.00)", "10 (50.00)"},
                                {"Only out", "box", "AFN", "0.00", "0 (0.00)", "3 (0.00)", "-3 (0.00)"},
                                {"Paper", "box", "AFN", "13.00", "20 (260.00)", "4 (52.00)", "16 (208.00)"},
                                {"Total", "", "", "", "30 (310.00)", "7 (52.00)", "23 (258.00)"},
                            }));
    // Cell 6 is the available quantity. At -3 it takes the bad tone, while a line with stock left
    // has no tone at all.
    EXPECT_EQ(model.rows()[1].cells[6].tone, std::optional<ReportCellTone>(ReportCellTone::Bad)) << "a negative available";
    EXPECT_FALSE(model.rows()[2].cells[6].tone.has_value());
    EXPECT_EQ(model.pdfFileName, QStringLiteral("depot-in-out-report.pdf"));

    // No period: every date, the old year's item too.
    EXPECT_EQ(depotReportModel(db(), period(std::nullopt, std::nullopt)).rows().size(), 4);
    // A period of the old year alone.
    const ReportModel older = depotReportModel(db(), period(at(2024, 1, 1, 0), at(2024, 12, 31, 23)));
    ASSERT_EQ(older.rows().size(), 1);
    EXPECT_EQ(older.rows()[0].cells[0].text, QStringLiteral("Old year"));
    // A period without movements: no line, no totals.
    const ReportModel none = depotReportModel(db(), period(at(2023, 1, 1, 0), at(2023, 12, 31, 23)));
    // An empty model has no totals either, so a period without movements does not show a row of
    // zeros.
    EXPECT_TRUE(none.rows().isEmpty());
    EXPECT_FALSE(none.totals().has_value());
    EXPECT_EQ(depotReportTabSpec({}).emptyKey, QStringLiteral("depotNoActivityYet"));
}

TEST_F(DepotReportTest, QuantitiesAndValuesReadAsTheDepotWritesThem)
{
    const struct {
        double qty;
        double value;
        // Whole quantities are written without decimals and others with two, while the value in
        // brackets has two decimals in both cases.
        const char* text;
    } cases[] = {{20, 260, "20 (260.00)"}, {2.5, 1234.5, "2.50 (1,234.50)"}, {-4, -52, "-4 (-52.00)"}, {0, 0, "0 (0.00)"}};
    for (const auto& c : cases)
        EXPECT_EQ(depotReportQtyValue(c.qty, c.value), QString::fromLatin1(c.text)) << c.text;
    // The aggregation rounds each value to the cent once.
    const QList<DepotReportLine> lines = depotReportAggregate(
        {DepotReportSums{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("kg"), std::nullopt, 3, 10, 1}});
    // Three received for 10 and one issued: the average 3.333... gives 3.33 out and 6.67 left. The
    // two still add up to 10, which would be lost if an already rounded cost of 3.33 were
    // multiplied, as 2 × 3.33 is 6.66.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].outVal, 3.33);
    EXPECT_DOUBLE_EQ(lines[0].avaVal, 6.67);
    EXPECT_DOUBLE_EQ(depotReportTotals(lines).avaVal + depotReportTotals(lines).outVal, 10.0);
}

// Builds the PDF from ready-made lines, so these tests need the theme but no database.
class DepotReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override { testTheme(); }
    static QList<DepotReportPrintLine> lines(int count)
    {
        // The lines differ in their name alone, so any total is a multiple of 20 (260), 4 (52) and
        // 16 (208). Names are padded to two digits, as in Item 01.
        QList<DepotReportPrintLine> all;
        for (int i = 0; i < count; ++i)
            all.append({QStringLiteral("Item %1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("box"), QStringLiteral("AFN"), 13,
                        20, 260, 4, 52, 16, 208});
        return all;
    }
    static QByteArray build(const QList<DepotReportPrintLine>& lines, const QString& language, PrintLetterhead letterhead = {})
    {
        // Fills in a business name when the caller gave none, so a letterhead passed without one
        // still prints a heading here.
        if (letterhead.businessName.isEmpty())
            letterhead.businessName = QStringLiteral("Kabul Traders");
        // Only the code en picks the English words; any other code gets the Dari table. The print
        // time is fixed at 24 March 2024, which is 5 Hamal 1403 in the solar calendar.
        return buildDepotReportPdf(lines, letterhead,
                                   BuiltinCatalogue::instance().table(language == u"en" ? QStringLiteral("en") : QStringLiteral("fa")),
                                   language, a4PageFormat(), QDateTime(QDate(2024, 3, 24), QTime(9, 5)), ReportPdfTheme::create(testTheme()));
    }
};

// With the third line set to -3 available and no value, the totals become 16 + 16 - 3 = 29 and 208
// + 208 + 0 = 416. The received and issued sums stay at three times their line.
TEST_F(DepotReportPdfTest, EnglishRunsLeftToRightWithTheTotalsAfterTheLines)
{
    QList<DepotReportPrintLine> three = lines(3);
    three[2].avaQty = -3;
    three[2].avaVal = 0;
    const PdfReadBack pdf(build(three, QStringLiteral("en")));
    ASSERT_TRUE(pdf.ready());
    ASSERT_EQ(pdf.pageCount(), 1);
    // The compact text has no blanks, which is why the expected pieces below are written together,
    // such as 4Total for the number after three lines and its label.
    const QString text = pdf.compactText(0);
    EXPECT_EQ(missingInOrder(text, {QStringLiteral("KabulTraders"), QStringLiteral("24/03/2024"), QStringLiteral("Hamal5,1403"),
                                    QStringLiteral("#"), QStringLiteral("ITEM"), QStringLiteral("UNIT"), QStringLiteral("CURRENCY"),
                                    QStringLiteral("COST"), QStringLiteral("INQUANTITY"), QStringLiteral("OUTQUANTITY"),
                                    QStringLiteral("AVAILABLE"), QStringLiteral("1Item01"), QStringLiteral("-3(0.00)"),
                                    QStringLiteral("4Total"), QStringLiteral("60(780.00)"), QStringLiteral("12(156.00)"),
                                    QStringLiteral("29(416.00)")}),
              QString())
        << text.toStdString();
    // The order of the texts does not say where they stand on the page, so the direction is
    // checked by position: the item column lies left of the available one.
    EXPECT_LT(pdf.find(0, QStringLiteral("ITEM")).left(), pdf.find(0, QStringLiteral("AVAILABLE")).left());
}

// Looks at the digits and at the places of two headings, since a table running from the right has
// its first column near the right edge.
TEST_F(DepotReportPdfTest, DariRunsRightToLeftWithHijriDigits)
{
    const PdfReadBack pdf(build(lines(2), QStringLiteral("fa")));
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("۱۴۰۳"))) << text.toStdString();
    const QRectF hash = pdf.find(0, QStringLiteral("#"));
    // The heading is taken from the same catalogue the print uses, so a changed translation does
    // not break the test.
    const QString itemHeading = BuiltinCatalogue::instance().table(QStringLiteral("fa")).value(QStringLiteral("item"));
    const QRectF item = pdf.find(0, itemHeading);
    // Both headings must be found first; positions of an empty rectangle would make the
    // comparisons below say nothing.
    ASSERT_FALSE(hash.isNull());
    ASSERT_FALSE(item.isNull()) << itemHeading.toStdString();
    EXPECT_GT(hash.left(), item.right()) << "the first column stands at the right";
    EXPECT_GT(hash.left(), pdf.pageSize(0).width() * 0.8);
}

// Sixty lines do not fit on one page. The heading must return on the last page, and the totals,
// numbered 61, stand there and not at the foot of the first.
TEST_F(DepotReportPdfTest, SixtyLinesContinueWithTheHeaderRepeated)
{
    const PdfReadBack pdf(build(lines(60), QStringLiteral("en")));
    ASSERT_TRUE(pdf.ready());
    ASSERT_GE(pdf.pageCount(), 2);
    const QString last = pdf.compactText(pdf.pageCount() - 1);
    EXPECT_TRUE(last.contains(QStringLiteral("INQUANTITY"))) << "the header on the next page";
    EXPECT_TRUE(last.contains(QStringLiteral("61Total"))) << last.toStdString();
    EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("Item60")));
    EXPECT_FALSE(pdf.compactText(0).contains(QStringLiteral("61Total")));
}

// The tab's own print over a real file: a business without a name prints the program's name,
// and every column is printed (the screen's column choice never reaches the print).
TEST_F(DepotReportTest, TheTabsPrintNamesTheProgramWithoutABusinessNameAndPrintsEveryColumn)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    stockInAt(paper, 10, 12, at(2025, 2, 1));
    // Removes the setting the fixture's file carries, so the print has to fall back on a name of
    // its own.
    db().customStatement(QStringLiteral("DELETE FROM pos_settings WHERE setting_key = 'business_name'"));
    const ReportTabSpec tab = depotReportTabSpec([this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); });
    // The spec's print function may be unset, and calling an empty std::function would throw; the
    // test stops here instead.
    ASSERT_TRUE(tab.print);
    const auto model = std::make_shared<const ReportModel>(depotReportModel(db(), period()));
    ReportPrintRequest request;
    request.languageCode = QStringLiteral("en");
    request.format = a4PageFormat();
    request.now = at(2025, 6, 1);
    // The request brings the model already computed, as the screen holds it, so the print shows
    // the same figures.
    request.held = model;
    // Two calls: the first takes the request and returns a function, and the second runs it and
    // gives the bytes of the PDF.
    const PdfReadBack pdf(tab.print(request)());
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactText(0);
    // An empty answer means that every piece was found, in this order. Unit and cost are in the
    // list, the two columns that another test hides on the screen.
    EXPECT_EQ(missingInOrder(text, {QStringLiteral("Kestrovan"), QStringLiteral("ITEM"), QStringLiteral("UNIT"),
                                    QStringLiteral("CURRENCY"), QStringLiteral("COST"), QStringLiteral("INQUANTITY"),
                                    QStringLiteral("OUTQUANTITY"), QStringLiteral("AVAILABLE"), QStringLiteral("Paper"),
                                    QStringLiteral("12.00"), QStringLiteral("10(120.00)")}),
              QString())
        << text.toStdString();
}

// The tab inside the hub, on the report frame, over a real file.
class DepotReportTabTest : public DepotReportTest {
protected:
    DepotEnvironment env()
    {
        DepotEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.clock = [this] { return at(2025, 6, 1); };
        e.currencies = [this] { return db().currencies().select({}); };
        // Gives no fiscal year, so the movements' years play no part unless a test brings its own
        // year to the report frame.
        e.fiscalYearView = [](const std::optional<FiscalYear>&) { return FiscalYearView{}; };
        // The computation on a later turn of the loop, as a worker would answer: writes made
        // meanwhile are read.
        e.runReport = [this](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                             std::function<void(const QString&)> failed) {
            // The owner is the context of the call: if the hub is destroyed while a computation
            // waits, Qt drops it and neither callback reaches a dead widget.
            QMetaObject::invokeMethod(
                owner,
                [this, compute, done, failed] {
                    // An exception becomes a call of the failure callback with its text; let out
                    // of here, it would escape into Qt's event loop.
                    try {
                        done(compute(db()));
                    } catch (const std::exception& error) {
                        failed(QString::fromUtf8(error.what()));
                    }
                },
                Qt::QueuedConnection);
        };
        return e;
    }
    // The report frame filled as the application fills it, with the working year given.
    DepotEnvironment envWithYear(std::optional<FiscalYear> year)
    {
        DepotEnvironment e = env();
        // The environment is captured by value, because this function is called later, when the
        // local variable is gone. Only the report's database, rights, clock and working year are
        // set.
        e.fillReportEnvironment = [this, year, e](ReportEnvironment& report) {
            report.database = e.database;
            report.permissions = e.permissions;
            report.clock = e.clock;
            report.workingYear = [year] { return year; };
        };
        return e;
    }
    // The hub's report tab once its figures are shown.
    static ReportTabsScreen* openReport(DepotHubScreen& hub)
    {
        // Sized before the tab is chosen, so the report is laid out in its wide form from the
        // start; place 3 in the hub is the report.
        hub.resize(1200, 760);
        hub.show();
        hub.hub()->select(3);
        QApplication::processEvents();
        auto* screen = qobject_cast<ReportTabsScreen*>(hub.hub()->currentBody());
        // Waits for both the table body and its model. A wrong body or a timeout gives null, which
        // the callers assert on, since a helper that returns a value cannot use the ASSERT macros
        // itself.
        if (!screen || !processEventsUntil([&] { return screen->shownBody(0) == u"table" && screen->table(0)->model(); }))
            return nullptr;
        return screen;
    }
    // Reads the rows of the page now shown, not of the whole model, so on a second page it gives
    // that page's names alone.
    static QStringList firstColumn(const ReportTable& table)
    {
        QStringList names;
        for (int row = 0; row < table.shownRows().size(); ++row)
            names << table.shownTexts(row).value(0);
        return names;
    }
    PermissionState m_rights;
};

// The tab is opened on one item, then a second is received while it stays open. Nothing in the
// test asks for a reload: the new row count must come from the tab following the database.
TEST_F(DepotReportTabTest, TheHubsReportTabListsTheItemsAndFollowsAWrite)
{
    m_rights.setPermissions(allPermissions());
    const QString paper = addItem(QStringLiteral("Paper"));
    stockInAt(paper, 2, 5, at(2025, 2, 1));
    DepotHubScreen hub(env());
    hub.resize(1200, 760);
    hub.show();
    hub.hub()->select(3);
    QApplication::processEvents();
    auto* screen = qobject_cast<ReportTabsScreen*>(hub.hub()->currentBody());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(hub.findChild<QWidget*>(QStringLiteral("reportTitle"))->isVisibleTo(screen)) << "no title row inside the hub";
    ASSERT_TRUE(processEventsUntil([&] { return screen->shownBody(0) == u"table" && screen->table(0)->model(); }));
    EXPECT_EQ(screen->table(0)->model()->rows().size(), 1);
    // A write while the tab is open makes it read again.
    const QString ink = addItem(QStringLiteral("Ink"));
    stockInAt(ink, 1, 1, at(2025, 2, 3));
    // Both writes are noticed on later turns of the loop, and the item alone adds no line, so the
    // wait is for the second line itself.
    EXPECT_TRUE(processEventsUntil(
        [&] { return screen->state().model(0) && screen->state().model(0)->rows().size() == 2; }));
}

TEST_F(DepotReportTabTest, FifteenLinesFitOnePageAndTheSixteenthGoesAloneToASecond)
{
    m_rights.setPermissions(allPermissions());
    const struct {
        int lines;
        bool pager;
        int pages;
        QStringList lastPage;
        const char* totals;
    } cases[] = {
        {15, false, 1, {}, "15 (30.00)"},
        {16, true, 2, {QStringLiteral("Item 16")}, "16 (32.00)"},
    };
    for (const auto& c : cases) {
        // Both cases share one database, so the former lines are cleared; the movements go before
        // the items they refer to.
        db().customStatement(QStringLiteral("DELETE FROM depot_stock_ins"));
        db().customStatement(QStringLiteral("DELETE FROM depot_items"));
        // Every item receives 1 at 2, so n lines total n with a value of 2n: 15 (30.00) and 16
        // (32.00). Padded numbers keep the order by name the same as the order by number.
        for (int i = 1; i <= c.lines; ++i)
            stockInAt(addItem(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'))), 1, 2, at(2025, 2, 1));
        DepotHubScreen hub(env());
        ReportTabsScreen* screen = openReport(hub);
        ASSERT_NE(screen, nullptr) << c.lines;
        ReportTable& table = *screen->table(0);
        ASSERT_EQ(table.model()->rows().size(), c.lines);
        // With a single page there is no pager at all, so the pointer is null for 15 lines and
        // must not be used there.
        EXPECT_EQ(table.pager() != nullptr, c.pager) << c.lines;
        EXPECT_EQ(table.pageWindow().pageCount, c.pages) << c.lines;
        EXPECT_EQ(table.shownRows().size(), 15) << "the first page is full: " << c.lines;
        EXPECT_EQ(firstColumn(table).value(0), QStringLiteral("Item 01"));
        // The totals add every line, those of the pages not shown too.
        const auto totals = table.model()->totalsTexts({}, ReportCurrencyView());
        ASSERT_TRUE(totals.has_value());
        // Cell 4 is the received quantity with its value. The invisible direction marks are taken
        // out before the comparison.
        EXPECT_EQ(totals->value(4).remove(QChar(0x2066)).remove(QChar(0x2069)), QString::fromLatin1(c.totals)) << c.lines;
        if (c.pages > 1) {
            // Pages count from zero, so the last one is the count less one.
            table._goToPage(c.pages - 1);
            QApplication::processEvents();
            EXPECT_EQ(firstColumn(table), c.lastPage) << c.lines;
            EXPECT_EQ(table.pager()->rangeText(), QStringLiteral("16–16 / 16"));
            EXPECT_NE(table.totalsRow(), nullptr) << "the totals under the last page";
        }
    }
}

TEST_F(DepotReportTabTest, HiddenCostAndUnitLeaveTheScreenOnlyAndStayHiddenOnReopening)
{
    m_rights.setPermissions(allPermissions());
    stockInAt(addItem(QStringLiteral("Paper")), 10, 12, at(2025, 2, 1));
    const QString cost = kv::t(QStringLiteral("cost"));
    const QString unit = kv::t(QStringLiteral("unit"));
    const QStringList every = {kv::t(QStringLiteral("item")), unit, kv::t(QStringLiteral("currency")), cost,
                               kv::t(QStringLiteral("inQuantity")), kv::t(QStringLiteral("outQuantity")),
                               kv::t(QStringLiteral("depotAvailableInPeriod"))};
    // The full list without places 1 and 3, the unit and the cost; the rest keep their order.
    const QStringList shownAfter = {every[0], every[2], every[4], every[5], every[6]};
    {
        DepotHubScreen hub(env());
        ReportTabsScreen* screen = openReport(hub);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->columnFilter(0), nullptr) << "the tab offers its column chooser";
        // The chooser is filled after the figures arrive, so it is asked until it offers the
        // column; toggling earlier could come before there is anything to hide.
        ASSERT_TRUE(processEventsUntil([&] { return screen->columnFilter(0)->state().offered().contains(cost); }));
        EXPECT_EQ(shownReportHeaders(*screen->table(0)), every);
        screen->columnFilter(0)->toggle(cost);
        screen->columnFilter(0)->toggle(unit);
        ASSERT_TRUE(processEventsUntil([&] { return shownReportHeaders(*screen->table(0)) == shownAfter; })) << shownReportHeaders(*screen->table(0)).join(u'|').toStdString();
        EXPECT_EQ(screen->table(0)->shownTexts(0).size(), 5);
        // Five cells are shown while the model keeps seven columns: hiding is a matter of the
        // view, and the print works from the model.
        EXPECT_EQ(screen->state().model(0)->columns.size(), 7) << "the figures keep every column for the print";
        const QStringList stored = db().getPref(QStringLiteral("hidden_cols__DepotReportTabState")).value_or(QString()).split(u',');
        // Compared as sets because the order of the stored names does not matter. What is stored
        // here are the translated headings, unlike the stock-in tab, which stores fixed keys such
        // as Cost.
        EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), (QSet<QString>{cost, unit}));
    }
    // A stored choice, read again by the next tab opened.
    DepotHubScreen again(env());
    ReportTabsScreen* screen = openReport(again);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return shownReportHeaders(*screen->table(0)) == shownAfter; }))
        << shownReportHeaders(*screen->table(0)).join(u'|').toStdString();
    EXPECT_EQ(screen->state().hidden(0), (QSet<QString>{cost, unit}));
}

// One movement in 2019 and one in 2025 tell the two starts apart: without a year both items are
// listed, and with 2025 as the working year the older one drops out.
TEST_F(DepotReportTabTest, TheTabStartsOnTheWorkingYearAndWithoutFiscalYearsOnEveryDate)
{
    m_rights.setPermissions(allPermissions());
    stockInAt(addItem(QStringLiteral("Old paper")), 3, 4, at(2019, 5, 1));
    stockInAt(addItem(QStringLiteral("Paper")), 10, 12, at(2025, 2, 1));
    // This year is never written to the database. It reaches the tab through the environment
    // alone, so the period shown must come from the working year given there.
    FiscalYear year;
    year.id = QStringLiteral("fy25");
    year.tenantId = tenant;
    year.name = QStringLiteral("2025");
    year.startDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    year.endDate = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
    const struct {
        const char* name;
        std::optional<FiscalYear> year;
        std::optional<QDateTime> from;
        QStringList items;
    } cases[] = {
        {"no fiscal year", std::nullopt, std::nullopt, {QStringLiteral("Old paper"), QStringLiteral("Paper")}},
        {"the working year", year, year.startDate, {QStringLiteral("Paper")}},
    };
    for (const auto& c : cases) {
        DepotHubScreen hub(envWithYear(c.year));
        ReportTabsScreen* screen = openReport(hub);
        ASSERT_NE(screen, nullptr) << c.name;
        // Without a year both bounds stay empty, which means every date and not a period of no
        // length; with one, the period starts at the year's first moment.
        EXPECT_EQ(screen->state().from(), c.from) << c.name;
        EXPECT_EQ(screen->state().to().has_value(), c.year.has_value()) << c.name;
        EXPECT_EQ(firstColumn(*screen->table(0)), c.items) << c.name;
    }
}

} // namespace
