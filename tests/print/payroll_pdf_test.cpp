/*
 * Tests the payslip and the payroll ledger as printed PDFs, together with their file names, the
 * net amount in words and the query that picks a payslip's overtime. Small helpers build records
 * and print inputs in memory, so just the last fixture needs a database. Checks run on text with
 * its whitespace removed, where a label and its amount stand side by side; the position of a text
 * on the page shows the writing direction. The day of printing is fixed, so the output doesn't
 * depend on when the tests run.
 */
#include "print/payroll_pdf.h"

#include "base/localization/builtin_catalogue.h"
#include "base/solar_hijri.h"
#include "support/kabul_business_file.h"

#include "pdf_read_back.h"

#include <gtest/gtest.h>

namespace payroll_pdf_test {

// Returns a lookup bound to one language. The capture is by value because the function outlives
// the parameter.
PayrollPrintText textsOf(const QString& language)
{
    return [language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); };
}

// Labels and number words contain spaces, while the text read back from a page has none; this
// brings an expected text to the same form.
QString compact(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A March 2025 payslip of 30,000 basic, no extras, unpaid.
PayrollRecord payslip()
{
    // Earnings and deductions are plain totals that nothing here recalculates. A test that adds
    // overtime or a recovery sets the matching total itself.
    PayrollRecord record;
    record.id = QStringLiteral("pay-1");
    record.employeeId = QStringLiteral("emp-zuv");
    record.calendar = QStringLiteral("gregorian");
    record.periodYear = 2025;
    record.periodMonth = 3;
    record.periodStart = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    record.periodEnd = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
    record.payslipType = QStringLiteral("monthly");
    record.basicSalary = 30000;
    record.earnings = 30000;
    record.deductions = 0;
    record.status = QStringLiteral("unpaid");
    return record;
}

// Wraps a record with the rest of what a payslip needs. The employee's values are department,
// designation, name and national ID; std::nullopt leaves the ID line off the page.
PayslipPrint slip(const PayrollRecord& record, const QString& code = QStringLiteral("AFN"))
{
    PayslipPrint print;
    print.currencyCode = code;
    print.employee = {QStringLiteral("Sales Floor"), QStringLiteral("Clerk"), QStringLiteral("Zuv Ziva"), std::nullopt};
    print.record = record;
    print.letterhead.businessName = QStringLiteral("Kabul Traders");
    print.today = QDate(2025, 4, 2);
    return print;
}

// The language goes in twice, by itself and inside the text lookup, and the two must agree.
QByteArray payslipPdf(const PayslipPrint& print, const QString& language = QStringLiteral("en"),
                      const PageFormat& format = a4PageFormat())
{
    return buildPayslipPdf(print, language, textsOf(language), format, testTheme());
}

// The rate is worked back from the amount over a fixed two hours, so the entry stays consistent:
// 100 gives 2 hours at 50, and 0 gives 2 hours at 0.
OvertimeEntry overtimeOn(const QDate& day, double amount, const QString& description = {})
{
    OvertimeEntry entry;
    entry.id = AppDatabase::newId();
    entry.employeeId = QStringLiteral("emp-zuv");
    entry.date = QDateTime(day, QTime(18, 0));
    entry.mode = QStringLiteral("hourly");
    entry.hours = 2;
    entry.rate = amount / 2;
    entry.amount = amount;
    // An empty description leaves the field unset instead of storing an empty text.
    if (!description.isEmpty())
        entry.description = description;
    return entry;
}

TEST(PayrollPdfNames, FilesAreNamedByTheEmployeeWithDashesAndThePeriodKey)
{
    // The period key is made of the calendar, the year and the month in two digits, so March
    // prints as 03.
    EXPECT_EQ(payslipFileName(QStringLiteral("Zuv Ziva"), payslip()), QStringLiteral("payslip-Zuv-Ziva-gregorian_2025_03.pdf"));
    EXPECT_EQ(payrollLedgerFileName(QStringLiteral("Zuv Ziva")), QStringLiteral("payroll-ledger-Zuv-Ziva.pdf"));
    // Spaces at the ends are dropped and a double space inside becomes a single dash.
    EXPECT_EQ(payrollLedgerFileName(QStringLiteral(" Ali  Reza ")), QStringLiteral("payroll-ledger-Ali-Reza.pdf"));
}

TEST(PayrollPdfWords, TheNetReadsWithItsCentsItsSignAndItsCurrency)
{
    struct Case {
        double net;
        bool dari;
        QString expected;
    };
    // Cents appear as hundredths and only when there are some: 12345.67 ends in 67/100, while -500
    // has no such part. The sign is a word in front. The Dari numbers come from
    // voucherNumberToWords, so those cases test how sign, cents and currency are joined on, not
    // the number words themselves.
    const Case cases[] = {
        {12345.67, false, QStringLiteral("Twelve Thousand Three Hundred Forty Five and 67/100 Afghani")},
        {-500, false, QStringLiteral("minus Five Hundred Afghani")},
        {0, false, QStringLiteral("Zero Afghani")},
        {12345.67, true, voucherNumberToWords(12345, true) + QStringLiteral(" و 67/100 افغانی")},
        {-500, true, QStringLiteral("منفی ") + voucherNumberToWords(500, true) + QStringLiteral(" افغانی")},
        {0, true, QStringLiteral("صفر افغانی")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(payrollAmountInWords(c.net, QStringLiteral("AFN"), c.dari), c.expected) << c.net << " dari " << c.dari;
}

TEST(PayrollPdfPayslip, TheAmountLinesShowOnlyWhatApplies)
{
    struct Case {
        const char* name;
        int minutes;
        double overtime;
        double tax, advance, loan, deductions;
        QStringList present;
        QStringList absent;
    };
    // 150 minutes read as 2h30m, while an amount without minutes prints no bracket. In the last
    // case the recoveries take 300 + 200 + 100 of the 1,600 deducted, and the remaining 1,000 is
    // shown as unpaid leave. Its absent text would match only if an overtime line came right after
    // the basic salary.
    const Case cases[] = {
        {"overtime with minutes", 150, 1200, 0, 0, 0, 0, {QStringLiteral("Overtime(2h30m)"), QStringLiteral("1,200.00")},
         {QStringLiteral("SalaryTax"), QStringLiteral("AdvancedSalary"), QStringLiteral("LoanInstallment"), QStringLiteral("Unpaidleave")}},
        {"a fixed overtime", 0, 500, 0, 0, 0, 0, {QStringLiteral("Overtime500.00")}, {QStringLiteral("Overtime(")}},
        {"recoveries and unpaid leave", 0, 0, 300, 200, 100, 1600,
         {QStringLiteral("SalaryTax300.00"), QStringLiteral("AdvancedSalary200.00"), QStringLiteral("LoanInstallment100.00"),
          QStringLiteral("Unpaidleave(2days)1,000.00"), QStringLiteral("Deductions1,600.00")},
         {QStringLiteral("BasicSalary30,000.00Overtime")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayrollRecord record = payslip();
        record.overtimeMinutes = c.minutes;
        record.overtimeAmount = c.overtime;
        // The net is checked from the totals, so overtime has to be counted in the earnings here:
        // 1,200 more gives 31,200.
        record.earnings = 30000 + c.overtime;
        record.taxDeduction = c.tax;
        record.advanceRecovered = c.advance;
        record.loanDeduction = c.loan;
        record.deductions = c.deductions;
        // A case with deductions gets two unpaid days, matching the "(2days)" it expects.
        record.unpaidLeaveDays = c.deductions > 0 ? 2 : 0;
        const PdfReadBack pdf(payslipPdf(slip(record)));
        ASSERT_TRUE(pdf.ready());
        const QString text = pdf.compactText(0);
        for (const QString& needle : c.present)
            EXPECT_TRUE(text.contains(needle)) << needle.toStdString();
        for (const QString& needle : c.absent)
            EXPECT_FALSE(text.contains(needle)) << needle.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("BasicSalary30,000.00")));
        // In the case with recoveries this is 30,000 - 1,600 = 28,400.00.
        EXPECT_TRUE(text.contains(QStringLiteral("NetSalary") + voucherMoney(record.earnings - record.deductions)));
    }
}

TEST(PayrollPdfPayslip, AnOvertimeOfNoAmountHasNoLineThoughItsEntriesAreListed)
{
    PayrollRecord record = payslip();
    // Minutes without an amount: the amount decides whether the line is printed, not the minutes.
    record.overtimeMinutes = 120;
    PayslipPrint print = slip(record);
    print.overtime = {overtimeOn(QDate(2025, 3, 4), 0, QStringLiteral("Stock count"))};
    const PdfReadBack pdf(payslipPdf(print));
    const QString text = pdf.compactText(0);
    // The basic salary directly followed by Earnings shows that no overtime line stands between
    // them. The entry itself is still listed, as 2.00 × 0.00.
    EXPECT_EQ(missingInOrder(text, {QStringLiteral("BasicSalary30,000.00Earnings"), QStringLiteral("OvertimeHours"),
                                    QStringLiteral("04/03/2025"), QStringLiteral("2.00×0.00"), QStringLiteral("Stockcount")}),
              QString());
    EXPECT_FALSE(text.contains(QStringLiteral("Overtime(2h)")));
}

TEST(PayrollPdfPayslip, OptionalLinesAppearOnlyWhenTheyHaveAValue)
{
    PayrollRecord bare = payslip();
    PayrollRecord full = payslip();
    full.status = QStringLiteral("paid");
    full.paidDate = QDateTime(QDate(2025, 4, 1), QTime(9, 0));
    full.note = QStringLiteral("Bonus agreed");
    PayslipPrint withAll = slip(full);
    withAll.employee.nationalId = QStringLiteral("1402-77");
    struct Case {
        PayslipPrint print;
        bool shown;
    };
    // Comparing each search with the shown flag lets the same checks prove the lines absent on the
    // bare slip and present on the full one.
    for (const Case& c : {Case{slip(bare), false}, Case{withAll, true}}) {
        const QString text = PdfReadBack(payslipPdf(c.print)).compactText(0);
        EXPECT_EQ(text.contains(QStringLiteral("Paidon01/04/2025")), c.shown);
        EXPECT_EQ(text.contains(QStringLiteral("DescriptionBonusagreed")), c.shown);
        EXPECT_EQ(text.contains(QStringLiteral("NationalIDNumber1402-77")), c.shown);
        EXPECT_EQ(text.contains(QStringLiteral("StatusPaid")), c.shown);
        // The signature line doesn't depend on the optional values, so it is expected on both
        // slips.
        EXPECT_TRUE(text.contains(QStringLiteral("EmployeeSignature")));
    }
}

TEST(PayrollPdfPayslip, TheNetInWordsFollowsThePrintLanguage)
{
    struct Case {
        QString language;
        double net;
        QStringList needles;
    };
    // Pashto expects the same number words as Dari but its own word for minutes, so the two
    // languages can't be swapped unnoticed.
    const Case cases[] = {
        {QStringLiteral("en"), 12345.67, {QStringLiteral("TwelveThousandThreeHundredFortyFiveand67/100Afghani"), QStringLiteral("12,345.67")}},
        {QStringLiteral("en"), -500, {QStringLiteral("minusFiveHundredAfghani"), QStringLiteral("-500.00")}},
        {QStringLiteral("en"), 0, {QStringLiteral("ZeroAfghani")}},
        {QStringLiteral("fa"), 12345.67, {compact(voucherNumberToWords(12345, true)), QStringLiteral("افغانی"), QStringLiteral("دقیقه")}},
        {QStringLiteral("ps"), 12345.67, {compact(voucherNumberToWords(12345, true)), QStringLiteral("افغانی"), QStringLiteral("دقیقې")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString() + " " + std::to_string(c.net));
        PayrollRecord record = payslip();
        record.overtimeMinutes = 150;
        record.overtimeAmount = 1200;
        record.earnings = 31200;
        // Deductions are worked back from the net a case wants. For 12,345.67 they are 18,854.33,
        // and for -500 they are 31,700, more than was earned.
        record.deductions = 31200 - c.net;
        const PdfReadBack pdf(payslipPdf(slip(record), c.language));
        const QString text = pdf.compactText(0);
        for (const QString& needle : c.needles)
            EXPECT_TRUE(text.contains(needle)) << needle.toStdString();
        // The short form with h and m belongs to English; the other two languages spell the units
        // in their own words.
        EXPECT_EQ(text.contains(QStringLiteral("2h30m")), c.language == QStringLiteral("en"));
    }
}

TEST(PayrollPdfPayslip, ManyOvertimeEntriesGoOnToASecondPageWithTheSignaturesLast)
{
    PayrollRecord record = payslip();
    // Matches the 40 entries of 100 added below, on top of the basic 30,000.
    record.overtimeAmount = 4000;
    record.earnings = 34000;
    PayslipPrint print = slip(record);
    // The remainder keeps the day between 1 and 28, so every entry falls in March; entry 29 starts
    // again on the 1st.
    for (int i = 0; i < 40; ++i)
        print.overtime.push_back(overtimeOn(QDate(2025, 3, 1 + i % 28), 100, QStringLiteral("Entry %1").arg(i + 1)));
    const PdfReadBack pdf(payslipPdf(print));
    ASSERT_GE(pdf.pageCount(), 2);
    const int last = pdf.pageCount() - 1;
    EXPECT_EQ(missingInOrder(pdf.compactTextOfAll(), {QStringLiteral("Entry1"), QStringLiteral("Entry40"),
                                                       QStringLiteral("inwords"), QStringLiteral("EmployeeSignature")}),
              QString());
    EXPECT_TRUE(pdf.compactText(last).contains(QStringLiteral("Treasurer'sSignature")));
    // The signatures close the document once, so no earlier page may carry them.
    for (int page = 0; page < last; ++page)
        EXPECT_FALSE(pdf.compactText(page).contains(QStringLiteral("Treasurer'sSignature"))) << page;
    // The overtime header again on the page the entries go on to.
    EXPECT_TRUE(pdf.compactText(1).contains(QStringLiteral("OvertimeHours")));
}

TEST(PayrollPdfPayslip, RightToLeftMirrorsTheAmountsAndBothFormatsPrint)
{
    const auto fa = textsOf(QStringLiteral("fa"));
    for (const PageFormat& format : {a4PageFormat(), a5PageFormat()}) {
        const PdfReadBack english(payslipPdf(slip(payslip()), QStringLiteral("en"), format));
        const PdfReadBack dari(payslipPdf(slip(payslip()), QStringLiteral("fa"), format));
        ASSERT_EQ(english.pageCount(), 1);
        // The page takes the size of the chosen format, to within a point.
        EXPECT_NEAR(english.pageSize(0).width(), format.width, 1);
        EXPECT_NEAR(english.pageSize(0).height(), format.height, 1);
        // The first amount is the basic salary: in the end column, right or left by the direction.
        const QRectF enAmount = english.find(0, QStringLiteral("30,000.00"));
        const QRectF faAmount = dari.find(0, QStringLiteral("30,000.00"));
        ASSERT_FALSE(enAmount.isNull());
        ASSERT_FALSE(faAmount.isNull());
        // In English the amount starts past the middle of the page, and in Dari it ends before it.
        // Checking the inner edge keeps the whole number in its half.
        EXPECT_GT(enAmount.left(), format.width / 2);
        EXPECT_LT(faAmount.right(), format.width / 2);
        EXPECT_FALSE(dari.compactText(0).contains(QStringLiteral("BasicSalary")));
        EXPECT_FALSE(dari.compactText(0).contains(QStringLiteral("Payslip")));
    }
}

// Months count on from January 2020, so a long ledger needs just one running number: 12 is
// December 2020, 13 is January 2021 and 60 is December 2024. The same number goes into the id,
// which keeps the records apart.
PayrollLedgerLine ledgerLine(int month, double earnings, double deductions, bool paid, const QString& code = QStringLiteral("AFN"))
{
    PayrollRecord record = payslip();
    record.id = QStringLiteral("pay-%1").arg(month);
    record.periodYear = 2020 + (month - 1) / 12;
    record.periodMonth = (month - 1) % 12 + 1;
    record.earnings = earnings;
    record.deductions = deductions;
    record.status = paid ? QStringLiteral("paid") : QStringLiteral("unpaid");
    return {record, code};
}

// Prints a ledger for one fixed employee. The lines come by value and are moved into the print
// input, so a caller can reuse its own list for the next format.
QByteArray ledgerPdf(std::vector<PayrollLedgerLine> lines, const QString& language = QStringLiteral("en"),
                     const PageFormat& format = a4PageFormat())
{
    PayrollLedgerPrint print;
    print.employee = {QStringLiteral("Sales Floor"), QStringLiteral("Clerk"), QStringLiteral("Zuv Ziva"), std::nullopt};
    print.lines = std::move(lines);
    print.letterhead.businessName = QStringLiteral("Kabul Traders");
    print.today = QDate(2025, 4, 2);
    return buildPayrollLedgerPdf(print, language, textsOf(language), format, testTheme());
}

TEST(PayrollPdfLedger, PaidAndUnpaidAreSummedApartAndTogether)
{
    const PdfReadBack pdf(ledgerPdf({ledgerLine(1, 30000, 1000, true), ledgerLine(2, 31000, 500, false)}));
    const QString text = pdf.compactText(0);
    // The row nets are 30,000 - 1,000 = 29,000 and 31,000 - 500 = 30,500. The total line gives
    // basic salary 60,000, earnings 61,000, deductions 1,500 and net 59,500, and the paid and
    // unpaid sums below add up to that net.
    EXPECT_EQ(missingInOrder(text, {QStringLiteral("ZuvZiva·SalesFloor·Clerk"), QStringLiteral("29,000.00AFN"),
                                    QStringLiteral("30,500.00AFN"), QStringLiteral("Total(AFN)60,000.0061,000.001,500.0059,500.00AFN"),
                                    QStringLiteral("Paid:29,000.00AFN"), QStringLiteral("UnPaid:30,500.00AFN")}),
              QString());
}

TEST(PayrollPdfLedger, EachRowCarriesItsOwnCurrencyAndTheSumsArePerCurrency)
{
    const PdfReadBack pdf(ledgerPdf({ledgerLine(1, 30000, 0, true, QStringLiteral("AFN")),
                                     ledgerLine(2, 400, 0, true, QStringLiteral("USD")),
                                     ledgerLine(3, 20000, 0, false, QStringLiteral("AFN"))}));
    const QString text = pdf.compactText(0);
    // Each currency has its own total: 30,000 + 20,000 makes 50,000 AFN and the 400 USD stand
    // alone.
    EXPECT_EQ(missingInOrder(text, {QStringLiteral("30,000.00AFN"), QStringLiteral("400.00USD"), QStringLiteral("20,000.00AFN"),
                                    QStringLiteral("Total(AFN)"), QStringLiteral("50,000.00AFN"), QStringLiteral("Total(USD)"),
                                    QStringLiteral("400.00USD"), QStringLiteral("Paid:30,000.00AFN"), QStringLiteral("Paid:400.00USD")}),
              QString());
    EXPECT_TRUE(text.contains(QStringLiteral("UnPaid:20,000.00AFN")));
    // A currency with nothing unpaid still gets its line, with 0.00.
    EXPECT_TRUE(text.contains(QStringLiteral("UnPaid:0.00USD")));
    // 50,400 would be the AFN and the USD added together.
    EXPECT_FALSE(text.contains(QStringLiteral("50,400.00")));
}

TEST(PayrollPdfLedger, ALongLedgerGoesOnWithItsHeaderAndEndsWithTheTotals)
{
    std::vector<PayrollLedgerLine> lines;
    // Earnings run from 1,001 to 1,060, so each row has its own amount and the last one can be
    // told on the page. Even months are paid.
    for (int month = 1; month <= 60; ++month)
        lines.push_back(ledgerLine(month, 1000 + month, 0, month % 2 == 0));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        for (const PageFormat& format : {a4PageFormat(), a5PageFormat()}) {
            SCOPED_TRACE(language.toStdString() + (format == a4PageFormat() ? " A4" : " A5"));
            const PdfReadBack pdf(ledgerPdf(lines, language, format));
            ASSERT_GE(pdf.pageCount(), 2);
            // The status label stands for the whole header row, since it is looked up in the print
            // language and needs no second text for Dari.
            const QString header = compact(textsOf(language)(QStringLiteral("status")));
            int totals = -1;
            // Finds the first page with the grand total and stays at -1 if there is none. The
            // check after the loop asks for page index 1 or later, so it fails both when the total
            // is missing and when it is already on the first page.
            for (int page = 0; page < pdf.pageCount() && totals < 0; ++page)
                if (pdf.compactText(page).contains(QStringLiteral("61,830.00")))
                    totals = page;
            ASSERT_GE(totals, 1);
            // 60 × 1000 + (1 + … + 60), after the last row on its page
            EXPECT_EQ(missingInOrder(pdf.compactText(totals), {QStringLiteral("1,060.00AFN"), QStringLiteral("61,830.00AFN")}),
                      QString());
            // The header is expected up to the page with the total; a page after it would hold no
            // more rows.
            for (int page = 0; page <= totals; ++page)
                EXPECT_TRUE(pdf.compactText(page).contains(header)) << page;
            // the even months paid, the odd ones not
            EXPECT_TRUE(pdf.compactText(pdf.pageCount() - 1).contains(QStringLiteral("30,930.00")) || pdf.compactText(totals).contains(QStringLiteral("30,930.00")));
            // The odd months come to 30 × 1,000 + (1 + 3 + … + 59) = 30,900 and the even ones to
            // 30,930, together the 61,830 above.
            EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("30,900.00")));
        }
    }
}

TEST(PayrollPdfLedger, RightToLeftPutsTheMonthAtTheRight)
{
    const PdfReadBack english(ledgerPdf({ledgerLine(3, 30000, 0, true)}));
    const PdfReadBack dari(ledgerPdf({ledgerLine(3, 30000, 0, true)}, QStringLiteral("fa")));
    const auto fa = textsOf(QStringLiteral("fa"));
    const QRectF enMonth = english.find(0, QStringLiteral("Month"));
    const QRectF enStatus = english.find(0, QStringLiteral("Status"));
    const QRectF faMonth = dari.find(0, fa(QStringLiteral("payrollMonth")));
    const QRectF faStatus = dari.find(0, fa(QStringLiteral("status")));
    ASSERT_FALSE(faMonth.isNull());
    ASSERT_FALSE(faStatus.isNull());
    // The two headings are compared with each other, so the check holds whatever the column widths
    // are.
    EXPECT_LT(enMonth.left(), enStatus.left());
    EXPECT_GT(faMonth.left(), faStatus.left());
}

// Overtime rows of a real business file, read for the payslip.
class PayslipOvertimeTest : public KabulBusinessFileTest {
protected:
    const QString tenant = QStringLiteral("tenant-a");
    // Stores one fixed overtime entry of 100 at half past eight in the evening. An empty tenant
    // means the fixture's own.
    void entry(const QString& id, const QDate& day, bool deleted = false, const QString& employee = QStringLiteral("emp-zuv"),
               const QString& ofTenant = {})
    {
        auto row = OvertimeEntriesCompanion::insert(id, ofTenant.isEmpty() ? tenant : ofTenant, employee,
                                                    QDateTime(day, QTime(20, 30)), QStringLiteral("fixed"), 100);
        row.isDeleted = deleted;
        db().overtimeEntries().insert(row);
    }
};

TEST_F(PayslipOvertimeTest, ThePeriodsLiveEntriesOfTheEmployeeAreListedOldestFirst)
{
    // The period ends on 31 March at midnight, the start of that day, while this entry is from
    // 20:30. It must still be counted, so the end has to take in the whole day. It is stored
    // before the first day's entry, so the expected order can't come from storing.
    entry(QStringLiteral("last-day"), QDate(2025, 3, 31));
    entry(QStringLiteral("first-day"), QDate(2025, 3, 1));
    entry(QStringLiteral("day-after"), QDate(2025, 4, 1));
    entry(QStringLiteral("day-before"), QDate(2025, 2, 28));
    // This entry and the next two lie inside the period and differ from a match in one point each:
    // deleted, another employee, another tenant. A dropped condition would let exactly one of them
    // through.
    entry(QStringLiteral("deleted"), QDate(2025, 3, 10), true);
    entry(QStringLiteral("colleague"), QDate(2025, 3, 10), false, QStringLiteral("emp-other"));
    entry(QStringLiteral("other-tenant"), QDate(2025, 3, 10), false, QStringLiteral("emp-zuv"), QStringLiteral("tenant-b"));
    QStringList ids;
    for (const OvertimeEntry& row : payslipOvertimeEntries(db(), tenant, payslip()))
        ids << row.id;
    EXPECT_EQ(ids, (QStringList{QStringLiteral("first-day"), QStringLiteral("last-day")}));
}

} // namespace payroll_pdf_test
