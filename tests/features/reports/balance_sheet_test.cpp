/*
 * Checks the balance sheet in three forms: as a layout of boxes and rows, as a printed PDF and as
 * a widget on screen. A test fills a small chart of accounts, adds equity and partner figures
 * where needed and builds the sheet from them. Rows are then found by their label and compared by
 * value, colour and order. The PDF checks read the text back from the finished bytes, and the
 * widget test compares positions and widths. Today's date comes from a fixed report clock, so the
 * expected dates don't change.
 */
#include "features/reports/balance_sheet_view.h"
#include "print/balance_sheet_pdf.h"

#include "financial_reports_test_support.h"
#include "print/pdf_read_back.h"
#include "statement_layout_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace balance_sheet_test {

namespace {

// Passed to the layout and the PDF, so that rows can be found by their English labels. The long
// date takes its words from the same lookup.
const StLookup tr = [](const QString& key) { return english(key); };
const StLongDate longDate = [](const QDate& date) { return _pdfLongDate(date, tr); };

// Collects accounts and their totals in the shape the balance sheet takes them. The totals are
// keyed by account id, not by code.
struct Chart {
    std::vector<CoaAccount> accounts;
    TotalsMap totals;

    // A parentless control account with its debit and credit.
    Chart& add(const QString& code, const QString& name, const QString& type, double debit = 0, double credit = 0)
    {
        CoaAccount account;
        // The id comes from the position in the list, so it must be set before the account is
        // appended. It stays unique even if two accounts share a code.
        account.id = QStringLiteral("a") + QString::number(accounts.size());
        account.tenantId = QStringLiteral("t1");
        account.accountCode = code;
        account.nameEn = name;
        account.accountType = type;
        // Each account is created one second after the one before, so no two share a moment.
        account.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(qint64(accounts.size()));
        accounts.push_back(account);
        // An account without amounts gets no entry in the totals, so it also covers the case of an
        // account nobody posted to. DebitCredit takes the credit first and the debit second, the
        // reverse of this method's parameters.
        if (debit != 0 || credit != 0)
            totals.insert(account.id, DebitCredit{credit, debit});
        // Returns the chart itself so that calls can be chained.
        return *this;
    }
};

// Builds the layout without drawing anything. The defaults stand for no equity, no partners, plain
// numbers and no end date; the last argument is the day used when the end date is missing.
BalanceSheetLayout sheetOf(const Chart& chart, const EquityStatement& equity = {}, const PdfPartnerData& partners = {},
                           const StAmount& amount = plainNumber(), std::optional<QDateTime> asOf = std::nullopt)
{
    return balanceSheetLayout(chart.accounts, chart.totals, equity, amount, QStringLiteral("AFN"), asOf, partners, tr, longDate,
                              reportClock().date());
}

// Runs the same kind of figures through the real PDF builder and returns the bytes of the finished
// file. The end date is left open, so the printed subtitle shows the clock's day.
QByteArray printed(const Chart& chart, const EquityStatement& equity = {}, const PdfPartnerData& partners = {})
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    // The document is created with the theme's font, and the same theme is handed to the builder,
    // so both work with one font.
    pdf::Document document(theme.font);
    _PdfBiz biz;
    biz.letterhead.businessName = QStringLiteral("Kabul Traders");
    _buildBalanceSheetPdf(document, theme, chart.accounts, chart.totals, plainNumber(), biz, partners, std::nullopt,
                          QStringLiteral("AFN"), a4Format(), tr, equity, false, reportClock());
    return document.save();
}

// The labels of a box's lines between a section title and the next band.
QStringList sectionLines(const StBox& box, const QString& title)
{
    QStringList lines;
    bool inside = false;
    for (const StItem& item : box.items) {
        // A section title either opens the wanted part or closes it, because any other title sets
        // the flag to false. A subtotal closes it too, so rows that follow a band aren't counted
        // as part of the section.
        if (item.kind == StItem::Kind::section)
            inside = item.label == title;
        else if (item.kind == StItem::Kind::subtotal)
            inside = false;
        else if (inside && item.kind == StItem::Kind::line)
            lines << item.label;
    }
    return lines;
}

QString valueOf(const StBox& box, const QString& label)
{
    const StItem* item = itemLabelled(box, label);
    return item ? item->value : QStringLiteral("<none>");
}

// The reference points into the sheet that was passed in, so it must not be kept longer than that
// sheet. The box has to exist, since the pointer is followed without a check.
const StBox& assets(const BalanceSheetLayout& sheet)
{
    return *boxNamed(sheet.layout, QStringLiteral("assetsBox"));
}

const StBox& liabilities(const BalanceSheetLayout& sheet)
{
    return *boxNamed(sheet.layout, QStringLiteral("liabilitiesBox"));
}

// Equity has no box of its own here: it is the third section of the liabilities box. The row
// called Subtotal is an ordinary line and so appears in this list.
QStringList equityRows(const BalanceSheetLayout& sheet)
{
    return sectionLines(liabilities(sheet), QStringLiteral("3. EQUITY"));
}

} // namespace

// The root is the number at the start of the code: 1500-x gives 1500. A code that starts with a
// letter or a dash gives 0, so -7 is not read as a negative number.
TEST(BalanceSheet, AccountsAreSplitByRootNumberAndSortedAsText)
{
    EXPECT_EQ(_BalanceSheetOps::rootOf(QStringLiteral("1500-x")), 1500);
    EXPECT_EQ(_BalanceSheetOps::rootOf(QStringLiteral("AB-1")), 0);
    EXPECT_EQ(_BalanceSheetOps::rootOf(QStringLiteral("-7")), 0);
    // The codes sit on both sides of the borders: assets are non-current from 1500 and liabilities
    // from 2200. Letter case in the account type doesn't matter, and ZZ has root 0 and so lands in
    // the current assets.
    Chart chart;
    chart.add(QStringLiteral("1499"), QStringLiteral("Deposits"), QStringLiteral("asset"), 10)
        .add(QStringLiteral("1500"), QStringLiteral("Buildings"), QStringLiteral("Asset"), 20)
        .add(QStringLiteral("1600-x"), QStringLiteral("Vehicles"), QStringLiteral("ASSET"), 30)
        .add(QStringLiteral("ZZ"), QStringLiteral("Letters"), QStringLiteral("asset"), 1)
        .add(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"), 5)
        .add(QStringLiteral("2199"), QStringLiteral("Payables"), QStringLiteral("liability"), 0, 40)
        .add(QStringLiteral("2200"), QStringLiteral("Long Loan"), QStringLiteral("Liability"), 0, 50)
        .add(QStringLiteral("3000"), QStringLiteral("Capital"), QStringLiteral("equity"), 0, 66)
        .add(QStringLiteral("4000"), QStringLiteral("Sales"), QStringLiteral("income"), 0, 9)
        .add(QStringLiteral("5000"), QStringLiteral("Rent"), QStringLiteral("expense"), 9);
    const BalanceSheetLayout sheet = sheetOf(chart);
    // Cash was added last of the assets but comes first, because the rows are sorted by code as
    // text: 1000, 1499, ZZ.
    EXPECT_EQ(sectionLines(assets(sheet), QStringLiteral("1. CURRENT ASSETS")),
              QStringList({QStringLiteral("Cash"), QStringLiteral("Deposits"), QStringLiteral("Letters")}));
    EXPECT_EQ(sectionLines(assets(sheet), QStringLiteral("2. NON-CURRENT ASSETS")),
              QStringList({QStringLiteral("Buildings"), QStringLiteral("Vehicles")}));
    EXPECT_EQ(sectionLines(liabilities(sheet), QStringLiteral("1. CURRENT LIABILITIES")),
              QStringList({QStringLiteral("Payables")}));
    EXPECT_EQ(sectionLines(liabilities(sheet), QStringLiteral("2. NON-CURRENT LIABILITIES")),
              QStringList({QStringLiteral("Long Loan")}));
    // Equity, income and expense accounts must not appear as rows, even with a balance. The equity
    // section gets its figures from the equity statement instead.
    for (const QString& name : {QStringLiteral("Capital"), QStringLiteral("Sales"), QStringLiteral("Rent")}) {
        EXPECT_EQ(itemLabelled(assets(sheet), name), nullptr) << qPrintable(name);
        EXPECT_EQ(itemLabelled(liabilities(sheet), name), nullptr) << qPrintable(name);
    }
    // Deposits 10, Letters 1 and Cash 5 make 16; Buildings 20 and Vehicles 30 make 50; together
    // that is 66.
    EXPECT_EQ(valueOf(assets(sheet), QStringLiteral("Total Current Assets")), QStringLiteral("16"));
    EXPECT_EQ(valueOf(assets(sheet), QStringLiteral("Total Non-Current Assets")), QStringLiteral("50"));
    EXPECT_EQ(valueOf(assets(sheet), QStringLiteral("TOTAL ASSETS")), QStringLiteral("66"));
    EXPECT_EQ(valueOf(liabilities(sheet), QStringLiteral("Total Current Liabilities")), QStringLiteral("40"));
    EXPECT_EQ(valueOf(liabilities(sheet), QStringLiteral("Total Non-Current Liabilities")), QStringLiteral("50"));

    // A code with a dash but no account of its root stays on its own, under its root number.
    Chart dashed;
    dashed.add(QStringLiteral("1500-x"), QStringLiteral("Machines"), QStringLiteral("asset"), 3);
    // The temporary sheet lives until the whole check is evaluated, and the labels are copied out
    // of it, so the reference into it is still valid here.
    EXPECT_EQ(sectionLines(assets(sheetOf(dashed)), QStringLiteral("2. NON-CURRENT ASSETS")),
              QStringList({QStringLiteral("Machines")}));
}

TEST(BalanceSheet, AContraBalanceIsRedInBracketsAndLowersItsSection)
{
    // Bank has 10 debit and 40 credit, so as an asset it stands at -30 and lowers the section from
    // 100 to 70. Advance is the mirror case among the liabilities: 5 credit less 15 debit is -10,
    // and 80 becomes 70.
    Chart chart;
    chart.add(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"), 100)
        .add(QStringLiteral("1100"), QStringLiteral("Bank"), QStringLiteral("asset"), 10, 40)
        .add(QStringLiteral("2000"), QStringLiteral("Payables"), QStringLiteral("liability"), 0, 80)
        .add(QStringLiteral("2100"), QStringLiteral("Advance"), QStringLiteral("liability"), 15, 5);
    const BalanceSheetLayout sheet = sheetOf(chart);
    const StItem* bank = itemLabelled(assets(sheet), QStringLiteral("Bank"));
    // Ends the test here if the row is missing, since the next lines read through the pointer.
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->value, QStringLiteral("(30)"));
    EXPECT_EQ(bank->valueColour, StColour::accentRed);
    EXPECT_EQ(itemLabelled(assets(sheet), QStringLiteral("Cash"))->valueColour, StColour::ink);
    EXPECT_EQ(valueOf(assets(sheet), QStringLiteral("Total Current Assets")), QStringLiteral("70"));
    EXPECT_EQ(itemLabelled(liabilities(sheet), QStringLiteral("Advance"))->value, QStringLiteral("(10)"));
    EXPECT_EQ(itemLabelled(liabilities(sheet), QStringLiteral("Advance"))->valueColour, StColour::accentRed);
    EXPECT_EQ(valueOf(liabilities(sheet), QStringLiteral("Total Current Liabilities")), QStringLiteral("70"));
    // Printed side by side, the two boxes' rows interleave in the text.
    const QByteArray bytes = printed(chart);
    // The text is compared without blanks, so a label and its value stand directly together.
    EXPECT_TRUE(pdfTextHas(bytes, QStringLiteral("Bank(30)")));
    EXPECT_TRUE(pdfTextHas(bytes, QStringLiteral("TotalCurrentAssets70")));
}

TEST(BalanceSheet, WithoutLiabilitiesBothTitlesKeepTheirZeroBands)
{
    Chart chart;
    chart.add(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"), 5);
    const BalanceSheetLayout sheet = sheetOf(chart);
    // The sections stay in place without a single liability account, each with a total of 0, so
    // the numbering up to equity doesn't shift.
    EXPECT_EQ(labelsOf(liabilities(sheet), StItem::Kind::section),
              QStringList({QStringLiteral("1. CURRENT LIABILITIES"), QStringLiteral("2. NON-CURRENT LIABILITIES"),
                           QStringLiteral("3. EQUITY")}));
    EXPECT_EQ(valueOf(liabilities(sheet), QStringLiteral("Total Current Liabilities")), QStringLiteral("0"));
    EXPECT_EQ(valueOf(liabilities(sheet), QStringLiteral("Total Non-Current Liabilities")), QStringLiteral("0"));
    // The first item of a box is its heading, and the heading's value names the currency of the
    // column.
    EXPECT_EQ(liabilities(sheet).items.front().label, QStringLiteral("LIABILITIES & EQUITY"));
    EXPECT_EQ(liabilities(sheet).items.front().value, QStringLiteral("Amount (AFN)"));
}

TEST(BalanceSheet, TheEquityRowsShowWhatThePeriodBrought)
{
    const QString capital = QStringLiteral("Partner Capital");
    const QString profit = QStringLiteral("Add: Current Year Profit");
    const QString exchange = QStringLiteral("Add: Current Year Exchange Gain/Loss");
    const QString other = QStringLiteral("Add: Current Year Other Income");
    const QString subtotal = QStringLiteral("Subtotal");
    const QString withdrawal = QStringLiteral("Less: Partner Withdrawal (Drawings)");
    struct Case {
        const char* what;
        EquityStatement equity;
        QStringList rows;
    };
    // The figures stand in the order opening capital, contributions, profit, exchange, other
    // income and withdrawals. A row appears once its amount reaches a cent in either direction, so
    // 0.009 and -0.009 stay hidden and 0.01 withdrawn shows. The subtotal comes along as soon as
    // one of these rows is shown.
    const Case cases[] = {
        {"quiet period", {1000, 0, 0.009, -0.009, 0.005, 0.009}, {capital}},
        {"contributions alone", {1000, 500, 0, 0, 0, 0}, {capital}},
        {"a loss", {1000, 0, -500, 0, 0, 0}, {capital, profit, subtotal}},
        {"exchange and other income", {0, 0, 0, 12, 3, 0}, {capital, exchange, other, subtotal}},
        {"a cent withdrawn", {1000, 0, 0, 0, 0, 0.01}, {capital, subtotal, withdrawal}},
    };
    for (const Case& c : cases) {
        const BalanceSheetLayout sheet = sheetOf(Chart{}, c.equity);
        EXPECT_EQ(equityRows(sheet), c.rows) << c.what;
        // Contributions have no row of their own but are added to the capital: 1000 and 500 show
        // as one figure of 1,500.
        EXPECT_EQ(valueOf(liabilities(sheet), capital), _pdfNum(c.equity.openingCapital + c.equity.contributions)) << c.what;
        EXPECT_EQ(valueOf(liabilities(sheet), QStringLiteral("Total Partner Equity")), _pdfNum(c.equity.total())) << c.what;
    }
    // A loss keeps the label of a profit but is shown in brackets and red, and the subtotal is
    // 1000 less 500.
    const BalanceSheetLayout loss = sheetOf(Chart{}, {1000, 0, -500, 0, 0, 0});
    EXPECT_EQ(itemLabelled(liabilities(loss), profit)->value, QStringLiteral("(500)"));
    EXPECT_EQ(itemLabelled(liabilities(loss), profit)->valueColour, StColour::accentRed);
    EXPECT_TRUE(itemLabelled(liabilities(loss), subtotal)->bold);
    EXPECT_EQ(itemLabelled(liabilities(loss), subtotal)->value, QStringLiteral("500"));
    const BalanceSheetLayout cent = sheetOf(Chart{}, {1000, 0, 0, 0, 0, 0.01});
    EXPECT_EQ(itemLabelled(liabilities(cent), withdrawal)->value, QStringLiteral("(0.01)"));
    EXPECT_EQ(itemLabelled(liabilities(cent), withdrawal)->valueColour, StColour::accentRed);
    // A negative capital keeps the ink colour.
    EXPECT_EQ(itemLabelled(liabilities(sheetOf(Chart{}, {-50, 0, 0, 0, 0, 0})), capital)->valueColour, StColour::ink);
    // Checks the printed order too, since the three rows must follow each other directly in the
    // text of the page.
    EXPECT_TRUE(pdfTextHas(printed(Chart{}, {1000, 0, -500, 0, 0, 0}),
                           QStringLiteral("PartnerCapital1,000Add:CurrentYearProfit(500)Subtotal500")));
}

TEST(BalanceSheet, TheEquityDetailsBox)
{
    // Opening 900 and contributions 100 make the 1,000 of the first row. Adding the profit of 250
    // and taking off 20 of exchange loss and 30 withdrawn leaves 1,200. Other income is 0 and gets
    // no row.
    const BalanceSheetLayout sheet = sheetOf(Chart{}, {900, 100, 250, -20, 0, 30});
    const StBox* details = boxNamed(sheet.layout, QStringLiteral("equityDetailsBox"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->items.front().label, QStringLiteral("EQUITY DETAILS"));
    // The profit row is called "Current Year Profit" here, without the "Add:" it carries in the
    // equity section, so the labels of the two boxes can't be swapped.
    EXPECT_EQ(labelsOf(*details, StItem::Kind::line),
              QStringList({QStringLiteral("Partner Capital (Opening)"), QStringLiteral("Current Year Profit"),
                           QStringLiteral("Add: Current Year Exchange Gain/Loss"),
                           QStringLiteral("Less: Partner Withdrawal (Drawings)"), QStringLiteral("Total Partner Equity")}));
    EXPECT_EQ(valueOf(*details, QStringLiteral("Partner Capital (Opening)")), QStringLiteral("1,000"));
    EXPECT_EQ(itemLabelled(*details, QStringLiteral("Add: Current Year Exchange Gain/Loss"))->valueColour, StColour::accentRed);
    EXPECT_EQ(valueOf(*details, QStringLiteral("Less: Partner Withdrawal (Drawings)")), QStringLiteral("(30)"));
    EXPECT_EQ(valueOf(*details, QStringLiteral("Total Partner Equity")), QStringLiteral("1,200"));
}

TEST(BalanceSheet, TheBalanceCheckWarnsFromACent)
{
    struct Case {
        double cash;
        bool warns;
    };
    // Equity total 100 against cash.
    const Case cases[] = {{100.009, false}, {99.991, false}, {99.99, true}, {100.01, true}};
    for (const Case& c : cases) {
        Chart chart;
        chart.add(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"), c.cash);
        // The chart has no liabilities, so the equity of 100 alone stands against the cash. A
        // difference of 0.009 passes as balanced, one of 0.01 does not.
        const BalanceSheetLayout sheet = sheetOf(chart, {100, 0, 0, 0, 0, 0});
        // The emptiness test must come first, because back() on an empty list is undefined. A
        // balanced sheet may have nothing after its boxes.
        const bool warns = !sheet.layout.after.empty() && sheet.layout.after.back().kind == StItem::Kind::warning;
        EXPECT_EQ(warns, c.warns) << c.cash;
        if (warns) {
            // The difference is shown without a sign: 99.99 and 100.01 give the same text.
            EXPECT_EQ(sheet.layout.after.back().label, QStringLiteral("✗ Not Balanced (Diff: 0.01)")) << c.cash;
            EXPECT_EQ(sheet.layout.after.back().background, StColour::tintWarn);
        }
    }
    Chart off;
    off.add(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"), 99.99);
    EXPECT_TRUE(pdfTextHas(printed(off, {100, 0, 0, 0, 0, 0}), QStringLiteral("NotBalanced(Diff:0.01)")));
    // Every amount passes through the caller's formatter, the difference too.
    const StAmount doubled = [](double amount) { return _pdfNum(amount * 2); };
    const BalanceSheetLayout converted = sheetOf(off, {100, 0, 0, 0, 0, 0}, {}, doubled);
    EXPECT_EQ(converted.layout.after.back().label, QStringLiteral("✗ Not Balanced (Diff: 0.02)"));
}

TEST(BalanceSheet, ThePartnerBoxes)
{
    PdfPartnerData partners;
    // Differs on purpose from the sum of the rows below, 100 and 50. This shows that the box
    // prints the given total and doesn't add up the rows: 999 doubled is 1,998.
    partners.totalWithdrawals = 999;
    // The amount comes before the name in these records; a distribution has the percent as its
    // third member.
    partners.withdrawals = {{100, QStringLiteral("Ahmad")}, {50, QStringLiteral("Bashir")}};
    partners.totalDistributed = 300;
    partners.distributions = {{200, QStringLiteral("Ahmad"), 25}, {100, QStringLiteral("Bashir"), 0}};
    const StAmount doubled = [](double amount) { return _pdfNum(amount * 2); };
    const BalanceSheetLayout sheet = sheetOf(Chart{}, {}, partners, doubled);
    // Must hold before the boxes are read by index. The partner boxes follow the equity details,
    // which are always the first of the three here.
    ASSERT_EQ(sheet.layout.details.size(), 3u);
    EXPECT_EQ(sheet.layout.details[1].name, QStringLiteral("withdrawalsBox"));
    EXPECT_EQ(sheet.layout.details[2].name, QStringLiteral("distributionsBox"));
    const StBox& withdrawals = sheet.layout.details[1];
    EXPECT_EQ(withdrawals.items.front().label, QStringLiteral("PARTNER WITHDRAWAL DETAILS"));
    EXPECT_EQ(valueOf(withdrawals, QStringLiteral("Partner")), QStringLiteral("Amount (AFN)"));
    EXPECT_EQ(valueOf(withdrawals, QStringLiteral("Ahmad")), QStringLiteral("200"));
    EXPECT_EQ(valueOf(withdrawals, QStringLiteral("Total Withdrawals")), QStringLiteral("1,998")) << "the figures' own total";
    const StBox& shares = sheet.layout.details[2];
    // Only the rows with three columns are wanted; the heading of the box is another kind of item.
    std::vector<StItem> rows;
    for (const StItem& item : shares.items)
        if (item.kind == StItem::Kind::three)
            rows.push_back(item);
    // The column titles, two partners and the total.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label + QLatin1Char('|') + rows[0].middle + QLatin1Char('|') + rows[0].value,
              QStringLiteral("Partner|Share (%)|Amount (AFN)"));
    EXPECT_TRUE(rows[0].bold);
    // The formatter doubles amounts, so 200 becomes 400, while 25 stays 25%.
    EXPECT_EQ(rows[1].middle, QStringLiteral("25%")) << "percents are not converted";
    EXPECT_EQ(rows[1].value, QStringLiteral("400"));
    // A percent of 0 means that no share is known for display, so a dash stands in its place.
    EXPECT_EQ(rows[2].middle, QStringLiteral("—"));
    EXPECT_EQ(rows[3].label, QStringLiteral("Total Distributed"));
    // The total adds up the percents, here 25 and 0, and shows the distributed total of 300
    // doubled.
    EXPECT_EQ(rows[3].middle, QStringLiteral("25%"));
    EXPECT_EQ(rows[3].value, QStringLiteral("600"));

    // Now no partner has a percent. The item before the last then keeps its middle column empty,
    // where a partner's own row would show a dash.
    partners.distributions = {{100, QStringLiteral("Ahmad"), 0}};
    const BalanceSheetLayout zero = sheetOf(Chart{}, {}, partners);
    EXPECT_EQ(zero.layout.details[2].items[zero.layout.details[2].items.size() - 2].middle, QString()) << "all percents 0";

    EXPECT_TRUE(pdfTextHas(printed(Chart{}, {}, partners), QStringLiteral("TotalWithdrawals999")));
    // Without partner figures only the equity details remain; the two partner boxes are left out
    // instead of being shown empty.
    EXPECT_EQ(sheetOf(Chart{}).layout.details.size(), 1u);
}

TEST(BalanceSheet, TheSubtitleIsTheEndDateOrToday)
{
    // Without an end date the subtitle takes the day of the report clock. The next check passes an
    // end date, which then wins over the clock.
    EXPECT_EQ(sheetOf(Chart{}).layout.subtitle, QStringLiteral("As of 05 Mar 2025"));
    EXPECT_EQ(sheetOf(Chart{}, {}, {}, plainNumber(), QDateTime(QDate(2025, 12, 31), QTime(0, 0))).layout.subtitle,
              QStringLiteral("As of 31 Dec 2025"));
    EXPECT_TRUE(pdfTextHas(printed(Chart{}), QStringLiteral("BALANCESHEETAsof05Mar2025")));
}

TEST(BalanceSheet, OnScreenThePartnerFiguresArriveLaterAndTheDetailsShareARow)
{
    Chart chart;
    chart.add(QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("asset"), 100);
    PdfPartnerData partners;
    partners.totalWithdrawals = 10;
    partners.withdrawals = {{10, QStringLiteral("Ahmad")}};
    // Built without partner figures, as they are when the accounts are ready first. The equity of
    // 100 equals the cash, so no balance warning may appear.
    _BalanceSheetView view(chart.accounts, chart.totals, {100, 0, 0, 0, 0, 0}, plainNumber(), QStringLiteral("AFN"), std::nullopt,
                           std::nullopt, std::nullopt, reportClock());
    // Wide enough for two boxes side by side. Positions and widths are only meaningful once the
    // view has been shown and the pending layout events have run.
    view.resize(1000, 1400);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.statement()->statement().details.size(), 1u);
    // The widgets carry the names of the layout's boxes as object names, which is how they are
    // found here.
    auto* equity = view.findChild<QWidget*>(QStringLiteral("equityDetailsBox"));
    auto* assetBox = view.findChild<QWidget*>(QStringLiteral("assetsBox"));
    auto* liabilityBox = view.findChild<QWidget*>(QStringLiteral("liabilitiesBox"));
    ASSERT_TRUE(equity && assetBox && liabilityBox);
    EXPECT_TRUE(view.statement()->boxesInOneRow());
    // Both positions are mapped to the view, because y() alone is relative to each box's own
    // parent.
    EXPECT_EQ(assetBox->mapTo(&view, QPoint()).y(), liabilityBox->mapTo(&view, QPoint()).y());
    // The full width is that of the two boxes above plus the gap of 12 between them; 2 pixels are
    // left for rounding.
    EXPECT_NEAR(equity->width(), assetBox->width() + 12 + liabilityBox->width(), 2) << "alone, at full width";
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("withdrawalsBox")), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("balanceWarning")), nullptr);

    // Brings in the partner figures while the view is already on screen. The equity box then has
    // to give up half of its row to the withdrawals box.
    view.setPartnerData(partners);
    QCoreApplication::processEvents();
    auto* withdrawals = view.findChild<QWidget*>(QStringLiteral("withdrawalsBox"));
    // Looked up again, since the earlier pointer may belong to a box that was replaced when the
    // details changed.
    equity = view.findChild<QWidget*>(QStringLiteral("equityDetailsBox"));
    ASSERT_TRUE(withdrawals && equity);
    EXPECT_EQ(withdrawals->mapTo(&view, QPoint()).y(), equity->mapTo(&view, QPoint()).y());
    EXPECT_NEAR(withdrawals->width(), equity->width(), 1);

    // Clearing the figures must also remove a box that is already shown, not just leave it without
    // rows.
    view.setPartnerData(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("withdrawalsBox")), nullptr) << "a load without a value shows none";

    // At this width the boxes no longer fit beside each other and are stacked, unlike at 1000
    // above.
    view.statement()->applyWidth(639);
    EXPECT_FALSE(view.statement()->boxesInOneRow());
}

TEST(BalanceSheet, ALargeChartRunsOnOverPagesWithEveryAccountOnce)
{
    Chart chart;
    // Even numbers become assets and odd ones liabilities, 75 of each at 10, so both sides come to
    // 750. The codes end at 1148 and 2149, so all the accounts fall into the two current sections,
    // which makes these long enough to break over pages.
    for (int i = 0; i < 150; ++i) {
        const bool asset = i % 2 == 0;
        // The number is padded to three digits, so that Acct001 can't also be found inside another
        // name. With Acct1 the count would include Acct10.
        chart.add(QString::number((asset ? 1000 : 2000) + i), QStringLiteral("Acct%1").arg(i, 3, 10, QLatin1Char('0')),
                  asset ? QStringLiteral("asset") : QStringLiteral("liability"), asset ? 10 : 0, asset ? 0 : 10);
    }
    const QByteArray bytes = printed(chart, {0, 0, 0, 0, 0, 0});
    const PdfReadBack pdf(bytes);
    // Nothing can be read from a file that didn't open, so the test ends here in that case.
    ASSERT_TRUE(pdf.ready());
    EXPECT_GT(pdf.pageCount(), 1);
    const QString all = pdf.compactTextOfAll();
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Acct%1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    // The title is printed once and not repeated on the pages that follow.
    EXPECT_EQ(all.count(QStringLiteral("BALANCESHEET")), 1);
    // Pages are counted from 0, so this is the last one, where the note about the currency has to
    // stand.
    EXPECT_TRUE(pdf.compactText(pdf.pageCount() - 1).contains(QStringLiteral("AllamountsinAFN")));
    EXPECT_TRUE(all.contains(QStringLiteral("TOTALASSETS750")));
    EXPECT_FALSE(all.contains(QStringLiteral("NotBalanced")));
}

} // namespace balance_sheet_test
