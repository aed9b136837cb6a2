/*
 * Checks a report model of typed cells, in how it groups, sums, sorts, hides, pages and exports
 * its rows, by comparing the texts it gives with literal ones. Most tests take the five columns
 * from salesByCustomer and fill them with rows from sale, then read them through one of two
 * currency views. Cells hold base amounts and dates, and text is made at reading time, so one
 * model can be read again in another currency or language without being rebuilt. The CSV tests
 * send the same models through reportCsvText, and the last one writes to a real folder. The
 * interface language is state shared by the whole process, so the test that changes it has to put
 * it back.
 */
#include "base/localization/translate.h"
#include "domain/reports/report_csv.h"
#include "domain/reports/report_format.h"
#include "domain/reports/report_model.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

const ReportCurrencyView afnView{1.0, QString::fromUtf8("؋"), QStringLiteral("AFN"), true};
const ReportCurrencyView usdView{70.0, QStringLiteral("$"), QStringLiteral("USD"), false};

// The order of the columns is part of what the tests rely on: they read Total as cell 3 and Last
// sale as cell 4, and sale fills its cells in the same order.
ReportModel salesByCustomer()
{
    ReportModel model;
    model.title = QStringLiteral("Sales by customer");
    model.pdfFileName = QStringLiteral("Sales_By_Customer.pdf");
    // Labels also serve as keys, since hiding and sorting name a column by its label. Qty and
    // Total set no sort kind of their own, unlike Invoices and Last sale.
    model.columns = {{QStringLiteral("Customer"), 3},
                     {QStringLiteral("Invoices"), 1, true, std::nullopt, ReportSortKind::Number},
                     {QStringLiteral("Qty"), 1, true},
                     {QStringLiteral("Total"), 2, true},
                     {QStringLiteral("Last sale"), 2, false, 120.0, ReportSortKind::Date}};
    return model;
}

// Each sale counts as one invoice, so the Invoices column of a grouped or summed row tells how
// many sales went into it. Noon keeps the time well away from either end of the day.
QList<ReportCell> sale(const QString& customer, double qty, double amount, QDate day)
{
    return {ReportCell::ofText(customer), ReportCell::ofNumber(1), ReportCell::ofQty(qty), ReportCell::ofMoney(amount),
            ReportCell::ofDate(QDateTime(day, QTime(12, 0)))};
}

// The third call finds key c1 again and adds to row 0 instead of making a third row: invoices 1 +
// 1 = 2, quantity 2 + 3 = 5, money 700 + 1400 = 2100. Cells that are not figures stay as first
// given, so neither the new name nor the later date of 9 March shows.
TEST(ReportModel, RowsOfOneKeyAreSummedIntoTheFirstAndKeepItsTexts)
{
    ReportModel model = salesByCustomer();
    model.addToGroup(QStringLiteral("c1"), sale(QStringLiteral("Karim"), 2, 700, QDate(2024, 3, 1)));
    model.addToGroup(QStringLiteral("c2"), sale(QStringLiteral("Zarghuna"), 1.5, 140, QDate(2024, 3, 2)));
    model.addToGroup(QStringLiteral("c1"), sale(QStringLiteral("Karim (renamed)"), 3, 1400, QDate(2024, 3, 9)));

    ASSERT_EQ(model.rows().size(), 2);
    EXPECT_EQ(model.rowOfKey(QStringLiteral("c2")), 1);
    // An unknown key gives an empty answer, which callers must tell apart from row 0, a valid
    // index.
    EXPECT_FALSE(model.rowOfKey(QStringLiteral("c3")));
    EXPECT_EQ(model.rowTexts(0, {}, afnView), (QStringList{"Karim", "2", "5", QString::fromUtf8("؋2,100.00"), "01/03/2024"}));
    // A quantity with a fraction shows two decimals, 1.50, while a whole one such as the 5 above
    // shows none.
    EXPECT_EQ(model.rowTexts(1, {}, afnView), (QStringList{"Zarghuna", "1", "1.50", QString::fromUtf8("؋140.00"), "02/03/2024"}));
}

// Reading in dollars must not change the stored amount. The last check reads the same cell in
// afghanis after two dollar readings and still finds 700.00.
TEST(ReportModel, MoneyCellsRedrawInAnotherCurrencyFromTheSameBaseAmounts)
{
    ReportModel model = salesByCustomer();
    model.addRow(sale(QStringLiteral("Karim"), 2, 700, QDate(2024, 3, 1)));
    // The totals row is made of cells as well, not of finished texts, so it follows the currency
    // view like the rows do.
    model.setTotals(model.sumRow(QStringLiteral("Total")));
    EXPECT_EQ(model.rowTexts(0, {}, usdView).at(3), QStringLiteral("$10.00"));
    EXPECT_EQ(model.totalsTexts({}, usdView)->at(3), QStringLiteral("$10.00"));
    EXPECT_EQ(model.rowTexts(0, {}, afnView).at(3), QString::fromUtf8("؋700.00"));
}

TEST(ReportModel, TheTotalsRowSumsFigureColumnsOfOneKindOnly)
{
    ReportModel model = salesByCustomer();
    // A model has no totals row until setTotals is called; adding rows does not make one.
    EXPECT_FALSE(model.totals());
    model.addRow(sale(QStringLiteral("Karim"), 2, 700.25, QDate(2024, 3, 1)));
    model.addRow(sale(QStringLiteral("Zarghuna"), 0.5, -100, QDate(2024, 3, 2)));
    model.setTotals(model.sumRow(QStringLiteral("Total")));
    // Invoices 1 + 1, quantity 2 + 0.5 and money 700.25 - 100 are summed, the negative amount
    // included. Dates have no sum, so the last cell is an empty text.
    EXPECT_EQ(model.totalsTexts({}, afnView), (QStringList{"Total", "2", "2.50", QString::fromUtf8("؋600.25"), QString()}));
    // A column whose cells are not all money is not summed.
    model.addRow({ReportCell::ofText(QStringLiteral("Note")), ReportCell::ofNumber(1), ReportCell::ofQty(1),
                  ReportCell::ofText(QStringLiteral("n/a"))});
    // The added row has a text under Total, so sumRow gives an empty text there rather than the
    // sum of the cells that are money. This asks sumRow afresh; the totals stored earlier are not
    // looked at.
    EXPECT_EQ(model.sumRow(QStringLiteral("Total")).at(3), ReportCell::ofText(QString()));
}

TEST(ReportModel, HiddenColumnsAreLeftOutOfEveryReading)
{
    ReportModel model = salesByCustomer();
    model.addRow({ReportCell::ofText(QStringLiteral("Karim")), ReportCell::ofNumber(1)});
    // The set may hold labels the model does not have; these are passed over, so a stored choice
    // of hidden columns may outlive a column.
    const QSet<QString> hidden = {QStringLiteral("Invoices"), QStringLiteral("Last sale"), QStringLiteral("no such column")};
    // The answer holds indexes into the full column list: with 1 and 4 hidden, 0, 2 and 3 stay.
    // They can therefore be used directly on a row's cells.
    EXPECT_EQ(model.visibleColumnIndexes(hidden), (QList<int>{0, 2, 3}));
    // Here the position counts visible columns only, so place 1 is Qty although its index in the
    // model is 2.
    EXPECT_EQ(model.visibleColumns(hidden).at(1).label, QStringLiteral("Qty"));
    // A row shorter than the columns shows empty cells.
    EXPECT_EQ(model.rowTexts(0, hidden, afnView), (QStringList{"Karim", QString(), QString()}));
    EXPECT_EQ(model.visibleColumnIndexes({}).size(), 5);
}

TEST(ReportModel, SortsByTheTableTextRuleOrByTheColumnsOwnKind)
{
    ReportModel model;
    // Ref, Date and Amount leave the sort kind unset and so test the default rule; Day and Name
    // state theirs. Date and Day hold the same moments, so both ways must give one order.
    model.columns = {{QStringLiteral("Ref")},
                     {QStringLiteral("Date")},
                     {QStringLiteral("Day"), 1, false, std::nullopt, ReportSortKind::Date},
                     {QStringLiteral("Name"), 1, false, std::nullopt, ReportSortKind::Text},
                     {QStringLiteral("Amount"), 1, true}};
    const auto row = [](const char* ref, QDate day, const char* name, double amount) {
        return QList<ReportCell>{ReportCell::ofText(QString::fromUtf8(ref)), ReportCell::ofDate(QDateTime(day, QTime(0, 0))),
                                 ReportCell::ofDate(QDateTime(day, QTime(0, 0))), ReportCell::ofText(QString::fromUtf8(name)),
                                 ReportCell::ofMoney(amount)};
    };
    // The expected orders below are indexes in the order of these three calls: 0 is INV-00012, 1
    // is INV-00003 and 2 is memo.
    model.addRow(row("INV-00012", QDate(2024, 1, 10), "bashir", 1234.5));
    model.addRow(row("INV-00003", QDate(2024, 3, 5), "Ahmad", -20));
    model.addRow(row("memo", QDate(2023, 12, 31), "zahir", 99.99));

    struct Case {
        const char* name;
        const char* column;
        bool ascending;
        QList<int> order;
    };
    // By the digits of the shown text the dates would run 05/03, 10/01, 31/12, which is 1, 0, 2;
    // by date the row of December 2023 comes first, giving 2, 0, 1. The references read as -12 and
    // -3, so the higher number comes first, and the text memo follows them.
    const Case cases[] = {
        {"hyphenated references sort as negative numbers", "Ref", true, {0, 1, 2}},
        {"date cells sort by their dates, not by the digits of dd/MM/yyyy", "Date", true, {2, 0, 1}},
        {"a date column sorts by date", "Day", true, {2, 0, 1}},
        {"names sort without regard to case", "Name", true, {1, 0, 2}},
        {"descending reverses", "Name", false, {2, 0, 1}},
        {"amounts sort by value", "Amount", true, {1, 2, 0}},
        {"an unknown column keeps the given order", "Nope", true, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.displayOrder(QString::fromUtf8(c.column), c.ascending, afnView), c.order) << c.name;
    // Without a sort column the rows keep the order in which they were added.
    EXPECT_EQ(model.displayOrder(std::nullopt, true, afnView), (QList<int>{0, 1, 2}));
}

TEST(ReportModel, TheTableTextRuleComparesNumbersByValueAndOtherTextsInLowerCase)
{
    // Brackets do not make a number negative here: (1,234.50) reads as 1234.5, below 2000, and the
    // next line finds it equal to the same figure without brackets.
    EXPECT_LT(compareReportCellTexts(QStringLiteral("(1,234.50)"), QStringLiteral("2,000")), 0);
    EXPECT_EQ(compareReportCellTexts(QStringLiteral("1,234.50"), QStringLiteral("(1,234.50)")), 0);
    EXPECT_LT(compareReportCellTexts(QStringLiteral("INV-00012"), QStringLiteral("INV-00003")), 0);
    // As bare text a date is compared by its digits, 5032024 against 10012024, so 5 March comes
    // before 10 January. Date cells avoid this because displayOrder sorts them by their dates.
    EXPECT_LT(compareReportCellTexts(QStringLiteral("05/03/2024"), QStringLiteral("10/01/2024")), 0);
    EXPECT_EQ(compareReportCellTexts(QStringLiteral("Kabul"), QStringLiteral("kabul")), 0);
    EXPECT_GT(compareReportCellTexts(QStringLiteral("-"), QStringLiteral("+")), 0) << "a lone hyphen is a text";
}

TEST(ReportModel, PagesHoldFifteenRows)
{
    // Sixteen rows are one more than a page holds, the smallest number that needs a second page.
    ReportModel model = salesByCustomer();
    for (int i = 0; i < 16; ++i)
        model.addRow(sale(QStringLiteral("c%1").arg(i), 1, 1, QDate(2024, 1, 1)));
    const QList<int> order = model.displayOrder(std::nullopt, true, afnView);
    // Pages count from 0, so page 1 holds what is left after the first fifteen: the single row
    // index 15.
    const PageSlice<int> second = ReportModel::page(order, 1);
    EXPECT_EQ(second.pageCount, 2);
    EXPECT_EQ(second.rows, (QList<int>{15}));
    EXPECT_TRUE(second.needsPager());
    // Asking for page 3 of a list that fits on one page still reports one page, so a page number
    // kept from a longer list does no harm to the count.
    EXPECT_EQ(ReportModel::page(order.mid(0, 15), 3).pageCount, 1);
    EXPECT_FALSE(ReportModel::page(order.mid(0, 15), 0).needsPager());
}

// A .pdf ending is replaced by .csv, and a name without that ending gets .csv added.
TEST(ReportModel, TheExportIsNamedAsTheReportsPdf)
{
    ReportModel model;
    model.pdfFileName = QStringLiteral("Sales_By_Currency.pdf");
    EXPECT_EQ(model.csvFileName(), QStringLiteral("Sales_By_Currency.csv"));
    model.pdfFileName = QStringLiteral("Stock");
    EXPECT_EQ(model.csvFileName(), QStringLiteral("Stock.csv"));
}

TEST(ReportCsv, TextIsQuotedAndNeutralisedWhileNumbersStayNumbers)
{
    ReportModel model = salesByCustomer();
    // The second argument of ofNumber is a text for showing; the CSV writes the number 3 instead,
    // so that other programs can calculate with it.
    model.addRow({ReportCell::ofText(QStringLiteral("Ahmadi, Karim")), ReportCell::ofNumber(3, QStringLiteral("3 invoices")),
                  ReportCell::ofQty(2.5), ReportCell::ofMoney(-1234.5),
                  ReportCell::ofDate(QDateTime(QDate(2024, 3, 5), QTime(9, 0)))});
    model.addRow({ReportCell::ofText(QStringLiteral("say \"hi\"")), ReportCell::ofNumber(1), ReportCell::ofQty(12345),
                  ReportCell::ofMoney(1234567.891), ReportCell::ofText(QStringLiteral("two\nlines"))});
    // Texts that begin with = or - get a leading apostrophe so that a spreadsheet does not run
    // them as formulas. Negative numbers are left without one. The zero, tiny and infinite figures
    // cover the edges of number writing: 0, -0.00 and a dash.
    model.addRow({ReportCell::ofText(QStringLiteral("=HYPERLINK(\"x\")")), ReportCell::ofText(QStringLiteral("-2+3")),
                  ReportCell::ofQty(-0.0), ReportCell::ofMoney(-0.004),
                  ReportCell::ofMoney(std::numeric_limits<double>::infinity())});
    model.setTotals({ReportCell::ofText(QStringLiteral("Total")), ReportCell::ofNumber(4), ReportCell::ofQty(12347.5),
                     ReportCell::ofMoney(1233333.387)});

    // Invoices is hidden here, so neither 3 nor -2+3 appears. The totals have four cells for five
    // columns, and the missing Last sale is still written as an empty field, hence the comma at
    // the end.
    const QString expected = QString::fromUtf8("Customer,Qty,Total,Last sale\n"
                                               "\"Ahmadi, Karim\",2.50,-1234.50,05/03/2024\n"
                                               "\"say \"\"hi\"\"\",12345,1234567.89,\"two\nlines\"\n"
                                               "\"'=HYPERLINK(\"\"x\"\")\",0,-0.00,—\n"
                                               "Total,12347.50,1233333.39,");
    EXPECT_EQ(reportCsvText(model, {QStringLiteral("Invoices")}, afnView), expected);

    // The hidden column is back, a text with a leading "-" is neutralised and money is in the
    // display currency.
    const QStringList lines = reportCsvText(model, {}, usdView).split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("Customer,Invoices,Qty,Total,Last sale"));
    // The money is -1234.5 / 70 = -17.636, written as -17.64 without a currency sign or thousands
    // separators.
    EXPECT_EQ(lines.at(1), QStringLiteral("\"Ahmadi, Karim\",3,2.50,-17.64,05/03/2024"));
    // This row is the third but stands at index 4: the header takes index 0, and the line break
    // inside the quoted text of the second row splits that row in two.
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\",'-2+3,")));
}

// A report's date reads in the reader's calendar: the Solar Hijri date in Persian digits on a
// Dari or Pashto table and print, the only figure so written; amounts keep their Latin digits,
// and the CSV, a file for other programs, keeps the Gregorian date.
TEST(ReportModel, DatesReadInTheReadersCalendarWhileFiguresAndTheCsvKeepLatinDigits)
{
    struct Case {
        const char* language;
        const char* date;
    };
    // 5 March 2024 is 15 Hoot 1402.
    const Case cases[] = {{"en", "05/03/2024"}, {"fa", "۱۴۰۲/۱۲/۱۵"}, {"ps", "۱۴۰۲/۱۲/۱۵"}, {"de", "05/03/2024"}};
    ReportModel model = salesByCustomer();
    model.addRow(sale(QStringLiteral("Karim"), 2, 1234.5, QDate(2024, 3, 5)));
    for (const Case& c : cases) {
        // The model was filled before the loop, so a date that changes with the language shows
        // that its text is made on each reading and not when the cell is stored.
        kv::setInterfaceLanguage(QString::fromLatin1(c.language));
        const ReportRow& row = model.rows().front();
        EXPECT_EQ(row.cells[4].shownText(afnView), QString::fromUtf8(c.date)) << c.language;
        EXPECT_EQ(row.cells[3].shownText(afnView), QString::fromUtf8("؋1,234.50")) << c.language;
        EXPECT_EQ(reportCsvText(model, {}, afnView).split(u'\n').at(1), QStringLiteral("Karim,1,2,1234.50,05/03/2024")) << c.language;
    }
    // The language outlives this test, and later tests in the same process expect dates such as
    // 05/03/2024, so it is set back to English.
    kv::setInterfaceLanguage(QStringLiteral("en"));
    // A date cell holding an invalid moment shows the common text for a missing value, not an
    // empty cell.
    EXPECT_EQ(ReportCell::ofDate(QDateTime()).shownText(afnView), reportMissingValueText());
}

TEST(ReportCsv, RowsFollowTheGivenDisplayOrder)
{
    ReportModel model;
    model.columns = {{QStringLiteral("Name")}};
    model.addRow({ReportCell::ofText(QStringLiteral("b"))});
    model.addRow({ReportCell::ofText(QStringLiteral("a"))});
    // The order lists row indexes, as displayOrder returns them, so an export can follow the table
    // on screen. Left out, the rows come in the order they were added.
    EXPECT_EQ(reportCsvText(model, {}, afnView, QList<int>{1, 0}), QStringLiteral("Name\na\nb"));
    EXPECT_EQ(reportCsvText(model, {}, afnView), QStringLiteral("Name\nb\na"));
}

class ReportCsvFile : public TempFolderTest {};

TEST_F(ReportCsvFile, AFileThatCannotBeWrittenLeavesNothingBehind)
{
    ReportModel model = salesByCustomer();
    model.addRow(sale(QStringLiteral("Karim"), 2, 700, QDate(2024, 3, 1)));
    const QString written = path(model.csvFileName());
    ASSERT_TRUE(writeReportCsv(written, model, {}, afnView));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly what reportCsvText gives, so the tests of that text cover the written
    // file too.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), reportCsvText(model, {}, afnView));

    // The folder does not exist, so the file cannot be created, and the function must report this
    // by returning false.
    const QString missing = path(QStringLiteral("no-folder/") + model.csvFileName());
    EXPECT_FALSE(writeReportCsv(missing, model, {}, afnView));
    EXPECT_FALSE(QFile::exists(missing));
    // The list still holds the one good export, so the failed attempt left no partly written file
    // beside it either.
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files), (QStringList{"Sales_By_Customer.csv"}));
}

} // namespace
