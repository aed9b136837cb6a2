// A business that lent to two employees, one loan later deleted, seen as a user would: from the
// sidebar to the journal (the payouts and the reversal) and to the till's page in the accounts
// (its ledger and balance). Saves the pictures into the folder given first (default
// /tmp/shots-loans) in the language given second (en, ps, fa), and prints the loan postings.
#include "database/app_database.h"
#include "database/interface_database.h"
#include "domain/payroll/hr_loan_service.h"
#include "platform/business_files/active_account.h"
#include "support/signed_in_program.h"

#include "features/parties/accounts_ledger_screen.h"

#include <QToolButton>

#include <cstdio>

namespace {

const QString shotTenant = QStringLiteral("tenant-1");

// Fills the books before the program opens them. The rows a loan refers to are inserted first, the
// account that pays it and the employee who receives it, under the same ids the terms use below.
// One loan stays, paid from the till; the other, paid from the bank, is deleted again, so each
// account shows one case.
void prepareLoans(AppDatabase& db)
{
    auto till = AccountsCompanion::insert(QStringLiteral("till-loans"), shotTenant, QStringLiteral("cash"), QStringLiteral("Main till"));
    till.balance = 150000.0;
    db.accounts().insert(till);
    auto bank = AccountsCompanion::insert(QStringLiteral("bank-loans"), shotTenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank"));
    bank.balance = 80000.0;
    db.accounts().insert(bank);
    db.departments().insert(DepartmentsCompanion::insert(QStringLiteral("dept-shop"), shotTenant, QStringLiteral("Shop floor")));
    for (const auto& [id, name] : {std::pair{QStringLiteral("emp-karim"), QStringLiteral("Karim Ahmadi")},
                                   std::pair{QStringLiteral("emp-nadia"), QStringLiteral("Nadia Sultani")}})
        db.employees().insert(EmployeesCompanion::insert(id, shotTenant, name, QStringLiteral("male"), QDateTime(QDate(2024, 1, 10), QTime()),
                                                         QStringLiteral("monthly"), 30000, QStringLiteral("shift-day"),
                                                         QStringLiteral("dept-shop"), QStringLiteral("desig-clerk")));
    HrLoanService loans(db, shotTenant);
    const QDateTime today = QDateTime::currentDateTime();
    LoanTerms karim;
    karim.loanDate = today.addDays(-20);
    karim.employeeId = QStringLiteral("emp-karim");
    karim.amount = 12000;
    karim.loanType = QStringLiteral("housing");
    karim.repaymentMethod = QStringLiteral("salary");
    karim.installmentCount = 12;
    // Only the date is moved a month on. The loan itself lies twenty days back, so its payout is
    // in the past and its first instalment still to come.
    karim.firstInstallmentDate = QDateTime(today.date().addMonths(1), QTime());
    karim.paymentAccountId = QStringLiteral("till-loans");
    karim.paymentDate = karim.loanDate;
    karim.description = QStringLiteral("Roof repair");
    loans.createLoan(karim);
    // Copied so that the dates, repayment method and twelve instalments stay equal; the lines
    // below change who borrows, how much, of which type and from which account, and clear the
    // description.
    LoanTerms nadia = karim;
    nadia.employeeId = QStringLiteral("emp-nadia");
    nadia.amount = 30000;
    nadia.loanType = QStringLiteral("emergency");
    nadia.paymentAccountId = QStringLiteral("bank-loans");
    nadia.description.clear();
    // createLoan() returns the id that deleteLoan() needs. The deletion goes through the service,
    // not the table, because the reversal is part of what the pictures show.
    const QString wrong = loans.createLoan(nadia);
    loans.deleteLoan(wrong);
}

// Prints the loan postings line by line, then both balances. Sorting by the rowid of the entry and
// then of the line keeps a payout's lines together and ahead of a reversal written later. The row
// indexes follow the order of the selected columns, so the two have to change together.
void printLoanBooks(AppDatabase& db)
{
    const SqlResult lines = db.customSelect(QStringLiteral(
        "SELECT j.reference_type, j.description, c.account_code, l.debit, l.credit FROM journal_lines l "
        "JOIN journal_entries j ON j.id = l.journal_entry_id JOIN coa_accounts c ON c.id = l.coa_account_id "
        "WHERE j.reference_type LIKE 'hr_loan%' ORDER BY j.rowid, l.rowid"));
    for (const auto& row : lines.rows)
        std::printf("  journal %s \"%s\" %s Dr %.2f Cr %.2f\n", qPrintable(row[0].toText()), qPrintable(row[1].toText()),
                    qPrintable(row[2].toText()), row[3].toReal(), row[4].toReal());
    // The lookup relies on prepareLoans() having inserted both accounts. With the payouts and the
    // reversal carried into the balances, the till goes from 150000 to 138000, and the bank is at
    // 80000 again after 30000 out and back.
    for (const char* id : {"till-loans", "bank-loans"})
        std::printf("  balance %s %.2f\n", id, db.accounts().findByKey(QString::fromLatin1(id))->balance);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-loans");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failed = nullptr;
    // Runs inside the opening, while the business is being prepared. Its database handle ends with
    // the lambda, so the code after it asks ActiveAccount::db() for the open one.
    auto opened = openSignedInProgram(language, failed, [&](AccountManager& maker) {
        maker.loadAccounts();
        const auto db = interfaceDatabaseOver(maker.openAccount(maker.accounts().first(), QStringLiteral("secret1")));
        prepareLoans(*db);
        printLoanBooks(*db);
    });
    if (!opened)
        return screenshotsStopped("loan books", failed);
    const auto db = ActiveAccount::db();

    // Sidebar buttons are found by object name, not by label, so the walk is the same in each
    // language.
    auto* journal = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/journal"));
    if (!journal)
        return screenshotsStopped("loan books", "the sidebar's journal entry");
    journal->click();
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("loans"), QStringLiteral("journal"));
    // Every entry, whatever posted it, is in the reports' journal.
    if (!openReportFromSidebar(opened->window, QStringLiteral("journalReport")))
        return screenshotsStopped("loan books", "the reports' journal");
    saveScreenshot(opened->window, folder, language, QStringLiteral("loans"), QStringLiteral("journal-report"));

    auto* accounts = findVisible<QToolButton>(opened->window, QStringLiteral("nav:/accounts"));
    if (!accounts)
        return screenshotsStopped("loan books", "the sidebar's accounts entry");
    accounts->click();
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("loans"), QStringLiteral("accounts"));
    // Found by type; the first one is taken, and an empty list ends the run before openAccount()
    // is called.
    const auto screens = opened->window->findChildren<AccountsLedgerScreen*>();
    AccountsLedgerScreen* ledger = screens.isEmpty() ? nullptr : screens.front();
    if (!ledger)
        return screenshotsStopped("loan books", "the accounts list");
    // As a tap on the till's row does.
    ledger->openAccount(*db->accounts().findByKey(QStringLiteral("till-loans")));
    settle(2000);
    saveScreenshot(opened->window, folder, language, QStringLiteral("loans"), QStringLiteral("till-page"));
    return 0;
}
