/*
 * Tests the loan voucher from stored rows to printed pages. The fixture fills a business file with
 * a currency, a till, a department and an employee, makes loans through the loan service and adds
 * repayments straight to their table. The voucher helper then loads the data of one loan and
 * returns a builder. Tests look at the builder's meta, rows and footer first, which shows the
 * content before layout, then build the PDF and look for the same values in its text.
 */
#include "print/loan_voucher_pdf.h"

#include "base/localization/builtin_catalogue.h"
#include "domain/payroll/loan_voucher_data.h"
#include "support/kabul_business_file.h"

#include "pdf_read_back.h"

#include <gtest/gtest.h>

namespace {

// The language is captured by value, since the returned function is called after the parameter has
// gone out of scope.
LoanVoucherText textsOf(const QString& language)
{
    return [language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); };
}

// Strips whitespace from an expected text so that it can be compared with what compactText
// returns.
QString compact(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Loans of Karim of the sales department, paid from the till, read back for the voucher.
class LoanVoucherTest : public KabulBusinessFileTest {
protected:
    const QString tenant = QStringLiteral("tenant-a");

    void SetUp() override
    {
        // The base class must go first, as the rows below are written into its business file.
        KabulBusinessFileTest::SetUp();
        auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                               QStringLiteral("Afghani"));
        afn.isBase = true;
        db().currencies().insert(afn);
        auto till = AccountsCompanion::insert(QStringLiteral("cash-main"), tenant, QStringLiteral("cash"), QStringLiteral("Main till"));
        // The till holds far more than the 1,200 each loan takes from it.
        till.balance = 100000.0;
        db().accounts().insert(till);
        db().departments().insert(DepartmentsCompanion::insert(QStringLiteral("dept-sales"), tenant, QStringLiteral("Sales Floor")));
        db().employees().insert(EmployeesCompanion::insert(QStringLiteral("emp-karim"), tenant, QStringLiteral("Karim Ahmadi"),
                                                           QStringLiteral("male"), QDateTime(QDate(2024, 1, 10), QTime()),
                                                           QStringLiteral("monthly"), 30000, QStringLiteral("shift-day"),
                                                           QStringLiteral("dept-sales"), QStringLiteral("desig-clerk")));
    }

    // Makes a loan through the service and returns its id. 1,200 over 12 instalments prints as 12
    // × 100.00. Monthly steps from 31/03/2026 put the twelfth on 28/02/2027, because February has
    // no 31st. The tests expect these figures as text, so a change of the terms here has to be
    // carried into them.
    QString loan(const QString& reference = {}, const QString& description = {}, const QString& employeeId = QStringLiteral("emp-karim"))
    {
        LoanTerms t;
        t.loanDate = QDateTime(QDate(2026, 3, 1), QTime(10, 30));
        t.employeeId = employeeId;
        t.amount = 1200;
        t.loanType = QStringLiteral("housing");
        t.description = description;
        t.repaymentMethod = QStringLiteral("both");
        t.installmentCount = 12;
        t.firstInstallmentDate = QDateTime(QDate(2026, 3, 31), QTime());
        t.paymentAccountId = QStringLiteral("cash-main");
        t.paymentDate = t.loanDate;
        t.referenceNo = reference;
        return HrLoanService(db(), tenant).createLoan(t);
    }
    // Writes the repayment row directly, so a test decides the date, the amount, the source and
    // the order of storing.
    void repayment(const QString& loanId, const QDate& date, double amount, const QString& source)
    {
        db().hrLoanRepayments().insert(
            HrLoanRepaymentsCompanion::insert(AppDatabase::newId(), tenant, loanId, amount, QDateTime(date, QTime()), source));
    }
    // Returns the builder before any layout, so that one voucher can be inspected and printed in
    // whichever format a test wants. The loan must exist under this tenant, because the loaded
    // data is dereferenced right away.
    ReportPdfBuilder2 voucher(const QString& loanId, const QString& language)
    {
        const auto data = loadLoanVoucherData(db(), tenant, loanId);
        EXPECT_TRUE(data);
        PrintLetterhead letterhead;
        letterhead.businessName = QStringLiteral("Kabul Traders");
        return loanVoucherPdfBuilder(*data, letterhead, language, textsOf(language), ReportPdfTheme::create(testTheme()));
    }
};

TEST_F(LoanVoucherTest, TheTermsPrintAsTenOrTwelveLinesTheReferenceBeforeTheDescription)
{
    struct Case {
        QString reference;
        QString description;
        QStringList lastLabels;
    };
    const Case cases[] = {
        {{}, {}, {QStringLiteral("firstInstallmentDate"), QStringLiteral("lastInstallmentDate")}},
        {QStringLiteral("REF-77"), QStringLiteral("Roof repair"), {QStringLiteral("referenceNo"), QStringLiteral("description")}},
    };
    const auto en = textsOf(QStringLiteral("en"));
    for (const Case& c : cases) {
        const ReportPdfBuilder2 builder = voucher(loan(c.reference, c.description), QStringLiteral("en"));
        // Reference and description add one line each to the ten that a loan without them prints.
        ASSERT_EQ(builder.meta.size(), c.reference.isEmpty() ? 10 : 12);
        QStringList labels;
        for (const ReportMetaLine& line : builder.meta)
            labels << line.label;
        // With neither given, the instalment dates close the list; with both, the reference comes
        // first and the description last.
        EXPECT_EQ(labels.mid(labels.size() - 2), (QStringList{en(c.lastLabels[0]), en(c.lastLabels[1])}));
        const PdfReadBack pdf(builder.build(a4PageFormat()));
        ASSERT_TRUE(pdf.ready());
        // The service assigns the loan number, so only its prefix is expected here.
        const QStringList values = c.reference.isEmpty()
            ? QStringList{QStringLiteral("LN-"), QStringLiteral("01/03/2026"), QStringLiteral("KarimAhmadi"), QStringLiteral("SalesFloor"),
                          QStringLiteral("1,200.00"), QStringLiteral("12×100.00"), QStringLiteral("31/03/2026"), QStringLiteral("28/02/2027")}
            : QStringList{QStringLiteral("28/02/2027"), QStringLiteral("REF-77"), QStringLiteral("Roofrepair")};
        // missingInOrder gives an empty text when it finds the values one after another as listed,
        // so this checks their order as well as their presence.
        EXPECT_EQ(missingInOrder(pdf.compactText(0), values), QString());
    }
}

TEST_F(LoanVoucherTest, ALoanNotRepaidPrintsAnEmptyTableAndTheWholeAmountRemaining)
{
    const ReportPdfBuilder2 builder = voucher(loan(), QStringLiteral("en"));
    EXPECT_TRUE(builder.rows.isEmpty());
    const PdfReadBack pdf(builder.build(a4PageFormat()));
    ASSERT_TRUE(pdf.ready());
    EXPECT_EQ(pdf.pageCount(), 1);
    // Nothing repaid prints a total of 0.00 and leaves the full 1,200.00 open.
    EXPECT_EQ(missingInOrder(pdf.compactText(0), {QStringLiteral("TotalRepaid"), QStringLiteral("0.00"),
                                                  QStringLiteral("Remaining:1,200.00")}),
              QString());
}

TEST_F(LoanVoucherTest, TheEmployeeIsNamedWhileOnFileAndADashOnceGone)
{
    const QString kept = loan();
    // The condition 1 = 1 matches every row. Karim is marked as deleted but his row stays, so his
    // loan must still print his name and department.
    db().employees().update(EmployeesCompanion{.isDeleted = true}, QStringLiteral("1 = 1"), {});
    // This id has no employee row at all, which is the case that prints dashes.
    const QString gone = loan({}, {}, QStringLiteral("emp-nobody"));
    struct Case {
        QString loanId;
        QString employee;
        QString department;
    };
    for (const Case& c : {Case{kept, QStringLiteral("Karim Ahmadi"), QStringLiteral("Sales Floor")},
                          Case{gone, QStringLiteral("—"), QStringLiteral("—")}}) {
        const ReportPdfBuilder2 builder = voucher(c.loanId, QStringLiteral("en"));
        EXPECT_EQ(builder.meta[2].value, c.employee);
        EXPECT_EQ(builder.meta[3].value, c.department);
        const PdfReadBack pdf(builder.build(a4PageFormat()));
        EXPECT_EQ(missingInOrder(pdf.compactText(0), {compact(c.employee), compact(c.department)}), QString());
    }
}

TEST_F(LoanVoucherTest, RepaymentsPrintOldestFirstWhateverTheirStoredOrder)
{
    const QString id = loan();
    // Stored as May, March, April, so neither the stored order nor its reverse is the order of the
    // dates.
    repayment(id, QDate(2026, 5, 31), 100, QStringLiteral("salary"));
    repayment(id, QDate(2026, 3, 31), 250.5, QStringLiteral("manual"));
    repayment(id, QDate(2026, 4, 30), 100, QStringLiteral("salary"));
    const ReportPdfBuilder2 builder = voucher(id, QStringLiteral("en"));
    // The serial number follows the sorted rows: the March repayment, stored second, is number 1.
    EXPECT_EQ(builder.rows, (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("31/03/2026"), QStringLiteral("Manual"), QStringLiteral("250.50")},
                                                {QStringLiteral("2"), QStringLiteral("30/04/2026"), QStringLiteral("From salary"), QStringLiteral("100.00")},
                                                {QStringLiteral("3"), QStringLiteral("31/05/2026"), QStringLiteral("From salary"), QStringLiteral("100.00")}}));
    // 250.50 + 100 + 100 = 450.50 repaid, which leaves 1,200 - 450.50 = 749.50. The empty first
    // cell keeps the footer in line with the columns.
    EXPECT_EQ(builder.footer, (QStringList{QString(), QStringLiteral("Total Repaid"), QStringLiteral("450.50"), QStringLiteral("Remaining: 749.50")}));
    const PdfReadBack pdf(builder.build(a5PageFormat()));
    EXPECT_EQ(missingInOrder(pdf.compactText(0), {QStringLiteral("31/03/2026"), QStringLiteral("250.50"), QStringLiteral("30/04/2026"),
                                                  QStringLiteral("31/05/2026"), QStringLiteral("450.50"), QStringLiteral("749.50")}),
              QString());
}

TEST_F(LoanVoucherTest, FortyRepaymentsGoOnToAnotherPageWithTheHeaderAgainAndTheTotalsLast)
{
    const QString id = loan();
    const QDate first(2026, 3, 31);
    // Each date is counted from the first one, not from the one before. QDate::addMonths cuts the
    // 31st to the end of a short month, so stepping from date to date would stay on the 30th after
    // April. The amounts 10 to 49 add up to 1,180, still under the loan of 1,200.
    for (int i = 0; i < 40; ++i)
        repayment(id, first.addMonths(i), 10 + i, QStringLiteral("salary"));
    struct Case {
        QString language;
        PageFormat format;
    };
    for (const Case& c : {Case{QStringLiteral("en"), a4PageFormat()}, Case{QStringLiteral("en"), a5PageFormat()},
                          Case{QStringLiteral("fa"), a4PageFormat()}, Case{QStringLiteral("fa"), a5PageFormat()}}) {
        SCOPED_TRACE(c.language.toStdString() + (c.format == a4PageFormat() ? " A4" : " A5"));
        const PdfReadBack pdf(voucher(id, c.language).build(c.format));
        ASSERT_TRUE(pdf.ready());
        ASSERT_GE(pdf.pageCount(), 2);
        // A continuation page opens with the header row before its first date. The reader hands
        // right-to-left words back in pieces, so the header is told by its letters.
        const auto text = textsOf(c.language);
        for (int page = 1; page < pdf.pageCount(); ++page) {
            const QString shown = pdf.compactText(page);
            // Keeps the text before the first date on the page. On a page with no date indexOf
            // gives -1, and left then returns the whole text.
            const QString head = shown.left(shown.indexOf(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4}"))));
            // The labels are upper-cased to match the printed header. Each letter has to turn up
            // at least once, in whatever order.
            for (const char* key : {"srNo", "date", "repaymentMethod", "loanAmount"})
                for (const QChar letter : compact(text(QString::fromLatin1(key)).toUpper()))
                    EXPECT_GE(head.count(letter), 1) << key << " on page " << page + 1;
        }
        // Each repayment's date once, in date order over the pages; the totals after the last.
        QStringList dates;
        for (int i = 0; i < 40; ++i)
            dates << first.addMonths(i).toString(QStringLiteral("dd/MM/yyyy"));
        dates << QStringLiteral("1,180.00"); // 10 + 11 + … + 49 repaid
        // The total was appended after the dates, so it must also come after the last of them.
        EXPECT_EQ(missingInOrder(pdf.compactTextOfAll(), dates), QString());
        EXPECT_TRUE(pdf.compactText(pdf.pageCount() - 1).contains(QStringLiteral("1,180.00")));
        for (int page = 0; page + 1 < pdf.pageCount(); ++page)
            EXPECT_FALSE(pdf.compactText(page).contains(QStringLiteral("1,180.00"))) << "totals only on the last page";
        // Nothing of the English labels on a Dari voucher.
        if (c.language == QStringLiteral("fa")) {
            EXPECT_FALSE(pdf.compactTextOfAll().contains(QStringLiteral("TotalRepaid")));
        }
    }
}

TEST_F(LoanVoucherTest, EveryTextTheVoucherPrintsIsWrittenInTheThreeLanguages)
{
    // The keys with an underscore join a prefix to a stored value, such as loanType_ and housing.
    // A new stored value needs its key here as well as in the catalogue.
    const char* keys[] = {"hrLoans", "loanNo", "date", "attendanceEmployee", "hrDepartments", "loanType", "loanAmount",
                          "repaymentMethod", "installments", "firstInstallmentDate", "lastInstallmentDate", "referenceNo",
                          "totalRepaid", "remaining", "description", "srNo", "loanType_personal", "loanType_emergency",
                          "loanType_housing", "loanType_other", "repaymentMethod_salary", "repaymentMethod_manual",
                          "repaymentMethod_both"};
    for (const char* key : keys)
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")}) {
            const QString shown = BuiltinCatalogue::instance().ownText(language, QString::fromLatin1(key));
            // An empty text and the bare key both count as not written. Case matters, so "Date"
            // for the key date would pass.
            EXPECT_FALSE(shown.isEmpty() || shown == QString::fromLatin1(key)) << key << " in " << language.toStdString();
        }
}

TEST_F(LoanVoucherTest, TheFileAndTitleNameTheLoan)
{
    EXPECT_EQ(loanVoucherFileName(QStringLiteral("LN-000042")), QStringLiteral("Loan_LN-000042.pdf"));
    EXPECT_EQ(loanVoucherTitle(QStringLiteral("LN-000042"), textsOf(QStringLiteral("fa"))), QStringLiteral("قرض‌ها · LN-000042"));
    // The loan is stored under tenant-a, so the right id asked for under another tenant must find
    // nothing.
    EXPECT_FALSE(loadLoanVoucherData(db(), QStringLiteral("tenant-b"), loan()));
}

} // namespace
