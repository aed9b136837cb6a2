/*
 * Builds a business with one generated payslip, opens the pay dialog on it, and gives tests ways
 * to read what the dialog shows and what the database holds. SetUp keeps the payslip's id, and the
 * helpers read the row again through that id, so they see what a payment has changed. A test
 * adjusts the data first, then calls open(), and only then shown() or shownText(), since both go
 * through m_dialog.
 */
#pragma once

#include "hr_tab_fixture.h"

#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "features/hr/payroll_pay_dialog.h"
#include "support/wait.h"

#include <QLabel>
#include <QWidget>

#include <memory>

// A payslip of February 2026 for one employee of 25,000 (1,250 tax withheld) and the business's
// accounts: its own cash and bank ones, a system till, and accounts the dialog must not offer.
class PayDialogTest : public HrTabTest {
protected:
    void SetUp() override
    {
        HrTabTest::SetUp();
        m_employee = hire(QStringLiteral("Karim Ahmadi"), QStringLiteral("ID-1"));
        auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                               QStringLiteral("Afghani"));
        afn.isBase = true;
        afn.exchangeRate = 1.0;
        db().currencies().insert(afn);
        // The balances lie on both sides of the net pay, 25,000 - 1,250 = 23,750: the till's 400
        // is below it, the 90,000 and 50,000 are above it.
        account("acc-till", tenant, "cash", "till", false, 400);
        account("acc-bank", tenant, "bank", "Azizi Bank", false, 90000);
        account("acc-main", tenant, "cash", "Main Cash", true, 50000);
        account("acc-cust", tenant, "customer", "A customer", false, 0);
        account("acc-other", otherTenant, "cash", "Other till", false, 0);
        account("acc-gone", tenant, "cash", "Old till", false, 0);
        removeAccount("acc-gone");
        // Generation needs the employee in place, and exactly one created payslip makes front()
        // below the right row. A failed ASSERT leaves SetUp here, with m_payslip still empty.
        ASSERT_EQ(payroll().generate(db().employees().select(), *payrollPeriod(QStringLiteral("gregorian"), 2026, 2)).created, 1);
        m_payslip = db().payrollRecords().select().front().id;
        m_window.resize(1366, 768);
        m_window.show();
    }
    void TearDown() override
    {
        // The dialog goes first, while the environment it was built with and its parent window
        // still exist.
        m_dialog.reset();
        HrTabTest::TearDown();
    }

    void account(const char* id, const QString& owner, const char* type, const char* name, bool system, double balance)
    {
        auto row = AccountsCompanion::insert(QString::fromLatin1(id), owner, QString::fromLatin1(type), QString::fromLatin1(name));
        row.isSystem = system;
        row.balance = balance;
        db().accounts().insert(row);
    }
    // Marks the row as deleted but keeps it in the table, so a list of accounts has to filter on
    // the flag to leave it out.
    void removeAccount(const char* id)
    {
        AccountsCompanion gone;
        gone.isDeleted = true;
        db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {QString::fromLatin1(id)});
    }
    PayrollService payroll() { return PayrollService(db(), tenant, QStringLiteral("u1")); }
    PayrollRecord payslip() { return *db().payrollRecords().findByKey(m_payslip); }

    // Both end days count: unpaidLeave(10, 3) runs from 10 to 12 February. The last day must not
    // pass 28, or the date is invalid. The request's id comes from firstDay, so each call in a
    // test needs a different one.
    void unpaidLeave(int firstDay, int days)
    {
        if (!db().leaveTypes().findByKey(QStringLiteral("lt-unpaid"))) {
            auto unpaid = LeaveTypesCompanion::insert(QStringLiteral("lt-unpaid"), tenant, QStringLiteral("Unpaid"));
            unpaid.isPaid = false;
            db().leaveTypes().insert(unpaid);
        }
        auto request = LeaveRequestsCompanion::insert(QStringLiteral("lr-%1").arg(firstDay), tenant, m_employee, QStringLiteral("lt-unpaid"),
                                                      QDateTime(QDate(2026, 2, firstDay), QTime(0, 0)),
                                                      QDateTime(QDate(2026, 2, firstDay + days - 1), QTime(0, 0)), days);
        request.status = QStringLiteral("approved");
        db().leaveRequests().insert(request);
    }

    // Hands the dialog the payslip as it is stored now, then waits until its pending data has
    // loaded and it has settled. The reference holds until the next open() or TearDown.
    PayrollPayDialog& open()
    {
        m_dialog = std::make_unique<PayrollPayDialog>(
            baseEnv(), PayrollPayRequest{QStringLiteral("AFN"), QStringLiteral("Karim Ahmadi"), QStringLiteral("February 2026"), payslip()},
            &m_window);
        m_dialog->show();
        EXPECT_TRUE(processEventsUntil([&] { return m_dialog->pendingLoaded() && m_dialog->settled(); }));
        pump();
        return *m_dialog;
    }

    template <class W>
    W* shown(const char* name) const
    {
        // Visibility is judged relative to the dialog, so a widget on a hidden part is passed over
        // even when it shares the name. Null means none is showing.
        for (W* w : m_dialog->findChildren<W*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(m_dialog.get()))
                return w;
        return nullptr;
    }
    QString shownText(const char* name) const
    {
        QLabel* label = shown<QLabel>(name);
        return label ? label->text() : QString();
    }

    // Taken before and after an action, two equal values show that the number of rows changed in
    // none of these tables.
    struct Counts {
        qint64 payslips, entries, lines, ledger, bankRows, outbox;
        bool operator==(const Counts&) const = default;
    };
    Counts counts()
    {
        return {db().payrollRecords().count(),         db().journalEntries().count(),    db().journalLines().count(),
                db().currencyLedgerEntries().count(), db().bankAccountLedger().count(), db().syncRecords().count()};
    }
    // The 2050 credit of the payslip's accrual: what the employee is owed.
    double accruedPayable()
    {
        // Debits are taken off, so a credit of 100 and a debit of 30 on that account give 30 less,
        // 70. Without accrual lines the result is 0.
        double credit = 0.0;
        for (const JournalLine& line : db().journalLines().select(
                 Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {QStringLiteral("je_payroll_accrual_") + m_payslip}}))
            if (db().coaAccounts().findByKey(line.coaAccountId)->accountCode == QLatin1String("2050"))
                credit += line.credit - line.debit;
        return credit;
    }

    QString m_employee;
    QString m_payslip;
    QWidget m_window;
    // Declared after m_window so that it is destroyed before it: the window is the dialog's parent
    // and would otherwise delete it a second time.
    std::unique_ptr<PayrollPayDialog> m_dialog;
};
