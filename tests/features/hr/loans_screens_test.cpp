// The loans tab as widgets on real encrypted business files: the list's progress and its
// colours, the actions the rights leave, the form saving through the service and closing back to
// the list with its filters, and refusals told in words with the form open and nothing written.
#include "domain/payroll/payroll_fixture.h"

#include "base/permission_catalogue.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "features/hr/loan_form.h"
#include "platform/business_files/active_account.h"
#include "features/hr/loans_tab.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Shared ground for the loans tab tests. Each test opens a LoansTab over env(), drives it as a
// user would, and then checks three outside traces: the notes queued in m_host, the row counts
// from bookCounts(), and the pushes counted in m_pushes. Together they tell a save from a refusal.
// The loans themselves are written by lend() behind the tab's back, so they add nothing to
// m_pushes.
class LoansScreenTest : public PayrollFileTest {
protected:
    void SetUp() override
    {
        PayrollFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        // Every test starts with full rights; one that needs fewer replaces the whole set before
        // it opens its tab.
        m_rights.setPermissions(allPermissions());
    }
    void TearDown() override
    {
        // Taken down in reverse of SetUp, so the host is gone before the base fixture closes what
        // lies under it.
        m_host.reset();
        PayrollFileTest::TearDown();
    }

    // The returned callbacks and the rights pointer refer back to this fixture, so a tab built
    // from them must not outlive the test.
    HrEnvironment env()
    {
        HrEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        // The deleter does nothing because the fixture keeps ownership: with an ordinary
        // shared_ptr, the last copy dropped by a tab would delete the database the test still
        // reads.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        e.clock = [this] { return now; };
        // Stands in for the dialog and answers at once: yes when there is no guard, otherwise
        // whatever the guard says for 'd'.
        e.confirmDelete = [](QWidget*, const PermissionTest& guard) { return !guard || guard(QString(), 'd'); };
        // Also answers without a dialog. The count shows whether the question was put at all, and
        // the default answer of false means "keep what was typed".
        e.confirmDropTyped = [this](QWidget*) {
            ++m_dropAsked;
            return m_dropAnswer;
        };
        return e;
    }
    int m_dropAsked = 0;
    bool m_dropAnswer = false;

    // Returns a shown tab whose first result has arrived, so callers can look for rows straight
    // away. The wait uses EXPECT because an ASSERT cannot return from a function with a value;
    // after a timeout the tab still comes back, undelivered.
    std::unique_ptr<LoansTab> openTab(int width = 1366)
    {
        auto tab = std::make_unique<LoansTab>(env());
        tab->resize(width, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        pump();
        return tab;
    }

    // Handling one event can post another, hence several rounds. The number is fixed and proves
    // nothing has finished, so where there is a condition to watch, use processEventsUntil
    // instead.
    static void pump()
    {
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
    }

    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    // Finds children by object name and drops the hidden ones. isVisibleTo(root) judges visibility
    // relative to root, so the answer does not depend on root itself being on screen.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }

    // Writes a loan through the service, dated the given minutes after a fixed moment, so a larger
    // number means a later loan. A positive repaid adds one manual repayment straight into the
    // table, past any check the service might make; its key is derived from the loan's id and so
    // stays unique per loan.
    QString lend(double amount, double repaid, int minutes)
    {
        LoanTerms t = terms(amount, 4);
        t.loanDate = day(2026, 3, 2, 9).addSecs(60 * minutes);
        t.paymentDate = t.loanDate;
        const QString id = loans().createLoan(t);
        if (repaid > 0)
            db().hrLoanRepayments().insert(HrLoanRepaymentsCompanion::insert(QStringLiteral("rep-") + id, tenant, id, repaid, now,
                                                                             QStringLiteral("manual")));
        return id;
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    int m_pushes = 0;
};

TEST_F(LoansScreenTest, TheListShowsWhatIsLeftInRedWhileOwed)
{
    {
        // The block closes this tab before any loan exists, so the empty text is checked on a list
        // that never had rows.
        auto empty = openTab();
        const auto text = visible<QLabel>(empty.get(), QStringLiteral("loansEmptyText"));
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.front()->text(), kv::t(QStringLiteral("noLoansYet")));
    }
    // Overpaid by a fraction of a cent: 1000 - 1000.004 = -0.004, which must read 0.00 and not be
    // red. The next loan leaves 1000 - 999.99 = 0.01, the smallest debt that shows, and must be
    // red.
    lend(1000, 1000.004, 1);
    lend(1000, 999.99, 0);
    // One width on each side of LoansTab::kTableWidth, since the remaining amount sits in a
    // differently named label in each layout.
    const struct {
        int width;
        const char* remainingName;
    } layouts[] = {{1366, "loanRemainingCell"}, {999, "loanCardFacts"}};
    // The colour is compared as the text name() gives, "#rrggbb", because the check searches the
    // label's style sheet for it.
    const QString red = ThemeColors::of(nullptr).danger.name();
    for (const auto& l : layouts) {
        auto tab = openTab(l.width);
        EXPECT_EQ(tab->isWide(), l.width >= LoansTab::kTableWidth);
        const auto cells = visible<QLabel>(tab.get(), QString::fromLatin1(l.remainingName));
        ASSERT_EQ(cells.size(), 2) << l.width;
        // Latest first: the settled loan, then the one with a cent left.
        EXPECT_TRUE(cells[0]->text().endsWith(QStringLiteral("0.00"))) << cells[0]->text().toStdString();
        EXPECT_FALSE(cells[0]->styleSheet().contains(red)) << l.width;
        EXPECT_TRUE(cells[1]->text().endsWith(QStringLiteral("0.01"))) << cells[1]->text().toStdString();
        EXPECT_TRUE(cells[1]->styleSheet().contains(red)) << l.width;
    }
}

TEST_F(LoansScreenTest, TheRightsLeaveTheirActions)
{
    // The row buttons exist only with a row to carry them, so one loan is needed.
    lend(500, 0, 0);
    const struct {
        const char* what;
        PermActionSet actions;
        bool add, edit, remove;
    } cases[] = {
        {"view only prints", {PermAction::view}, false, false, false},
        {"add without edit", {PermAction::view, PermAction::add}, true, false, false},
        {"everything", {PermAction::view, PermAction::add, PermAction::edit, PermAction::delete_}, true, true, true},
    };
    for (const auto& c : cases) {
        // A fresh map holding this one module replaces the full rights from SetUp, and it is set
        // before the tab opens.
        PermissionMap map;
        map.set(LoansTab::kModule, c.actions);
        m_rights.setPermissions(map);
        auto tab = openTab();
        auto* add = tab->findChild<DepotAddButton*>(QStringLiteral("loansAdd"));
        // A missing button and one that is present but not offered both count as "cannot add".
        EXPECT_EQ(add && add->offered(), c.add) << c.what;
        auto* actions = tab->findChild<DepotEditDeleteButtons*>(QStringLiteral("loanRowActions"));
        ASSERT_NE(actions, nullptr) << c.what;
        // Printing needs no more than the right to view, so it is expected in every case.
        EXPECT_NE(actions->printButton(), nullptr) << c.what;
        EXPECT_EQ(actions->editButton() != nullptr, c.edit) << c.what;
        EXPECT_EQ(actions->deleteButton() != nullptr, c.remove) << c.what;
    }
}

TEST_F(LoansScreenTest, TheFormSavesAndClosesBackToTheListWithItsFilters)
{
    // Six loans take the first six numbers, which is why the new form must propose LN-000007.
    for (int i = 0; i < 6; ++i)
        lend(100, 0, i);
    auto tab = openTab();
    tab->setTypeFilter(QStringLiteral("personal"));
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 6; }));
    tab->openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab->form() != nullptr; }));
    LoanForm* form = tab->form();
    auto* number = form->findChild<QLabel*>(QStringLiteral("loanNumberField"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), QStringLiteral("LN-000007"));
    EXPECT_EQ(tab->state().form().loanType, QStringLiteral("personal"));
    EXPECT_EQ(tab->state().form().loanDate, now);

    // Letters as the amount: no instalment line, refused before the service, the form kept.
    form->pickEmployee(employee);
    QTest::keyClicks(form->amountField(), QStringLiteral("abc"));
    EXPECT_FALSE(form->installmentLine()->isVisibleTo(form));
    // Taken once and compared after both refusals, so neither may have written a row.
    const auto before = bookCounts();
    form->save();
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("loanAmountInvalid")));
    form->countField()->clear();
    EXPECT_EQ(form->lastInstallmentLabel()->text(), QStringLiteral("\u2014"));
    // keyClicks types into what is already there; without clearing, the field would hold
    // "abc1200". With a valid amount and an empty count, the note must change to the one about
    // instalments.
    form->amountField()->clear();
    QTest::keyClicks(form->amountField(), QStringLiteral("1200"));
    form->save();
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("loanInstallmentsInvalid")));
    EXPECT_EQ(bookCounts(), before);
    // The same pointer, so the form was kept and not rebuilt with its input lost.
    EXPECT_EQ(tab->form(), form);

    QTest::keyClicks(form->countField(), QStringLiteral("3"));
    EXPECT_TRUE(form->installmentLine()->isVisibleTo(form));
    // 1200 over 3 instalments gives 400.00.
    EXPECT_TRUE(form->installmentLine()->text().endsWith(QStringLiteral("400.00")));
    form->save();
    ASSERT_TRUE(processEventsUntil([&] { return tab->form() == nullptr; }));
    pump();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("savedSuccessfully")));
    // Exactly one push: the two refused saves before it scheduled none.
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(tab->state().typeFilter(), QStringLiteral("personal"));
    // The six lent loans plus the new one, counted with the filter still set.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 7; }));
    // Read back from the table, so the check does not rest on what the tab displays.
    const auto saved = db().hrLoans().selectOne(Query{.where = QStringLiteral("\"loan_number\" = 'LN-000007'")});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->amount, 1200.0);
    EXPECT_EQ(saved->installmentCount, 3);
}

// The form's back bar asks as closing the window does, only once something was typed or picked:
// the number and the default payout account it fills as it opens are no input of the user's.
TEST_F(LoansScreenTest, TheFormsBackBarAsksOnlyWhenSomethingWasTyped)
{
    auto tab = openTab();
    // Looks the page up afresh on each press, as every opened form may bring its own. Only direct
    // children are searched, which keeps tool buttons deeper in the form out of the count. A
    // failed ASSERT here leaves the lambda, not the test.
    const auto pressBack = [&] {
        QWidget* page = tab->findChild<QWidget*>(QStringLiteral("loanFormPage"));
        ASSERT_NE(page, nullptr);
        const auto arrows = page->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(arrows.size(), 1);
        arrows.front()->click();
        pump();
    };
    const struct {
        const char* what;
        std::function<void(LoanForm&)> input; // none: left as it opened
        std::vector<bool> answers;
    } cases[] = {
        {"untouched", {}, {}},
        {"an amount typed: no, then yes", [](LoanForm& form) { QTest::keyClicks(form.amountField(), QStringLiteral("1200")); }, {false, true}},
        {"an employee picked", [&](LoanForm& form) { form.pickEmployee(employee); }, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One tab serves all the cases, so the count starts again for each.
        m_dropAsked = 0;
        tab->openNew();
        ASSERT_TRUE(processEventsUntil([&] { return tab->form() != nullptr; }));
        pump();
        LoanForm* form = tab->form();
        EXPECT_FALSE(anyUnsavedInput()) << "the form as it opened holds nothing typed";
        if (c.input)
            c.input(*form);
        EXPECT_EQ(anyUnsavedInput(), bool(c.input)) << "closing the window would ask";
        const auto counts = bookCounts();
        // Presses at least once, even with no answers listed. Untouched: one press, no question,
        // form closed. Amount typed: the first press is answered no and keeps the form, the second
        // yes and closes it, so two questions are counted.
        for (size_t press = 0; press < std::max<size_t>(1, c.answers.size()); ++press) {
            // With no answer listed this is false, so a question asked wrongly would also keep the
            // form open and fail the wait below.
            m_dropAnswer = press < c.answers.size() && c.answers[press];
            pressBack();
            if (press + 1 < c.answers.size()) {
                EXPECT_EQ(tab->form(), form) << "a \"no\" keeps the form";
            }
        }
        EXPECT_EQ(m_dropAsked, int(c.answers.size()));
        EXPECT_TRUE(processEventsUntil([&] { return tab->form() == nullptr; }));
        EXPECT_EQ(bookCounts(), counts) << "leaving writes nothing";
    }
}

TEST_F(LoansScreenTest, ALoanPayrollBeganToRecoverIsNeitherEditedNorDeleted)
{
    const QString loanId = lend(1200, 0, 0);
    const PayrollRecord paid = payslip(2026, 3, 30000, 0, QStringLiteral("paid"));
    // A repayment of 100 tied to a paid payslip, inserted directly; this is what makes the loan
    // untouchable below.
    auto recovery = HrLoanRepaymentsCompanion::insert(QStringLiteral("rep-salary"), tenant, loanId, 100, day(2026, 3, 31),
                                                      QStringLiteral("salary"));
    recovery.payrollRecordId = paid.id;
    db().hrLoanRepayments().insert(recovery);
    auto tab = openTab();
    const HrLoan loan = *db().hrLoans().findByKey(loanId);
    const auto before = bookCounts();

    tab->deleteLoan(loan);
    ASSERT_TRUE(processEventsUntil([&] { return lastNote() == kv::t(QStringLiteral("loanHasRepayments")); }));
    // Editing is refused later than deleting: the form still opens with the loan's values, and the
    // refusal comes on save.
    tab->openEdit(loan);
    ASSERT_TRUE(processEventsUntil([&] { return tab->form() != nullptr; }));
    EXPECT_EQ(tab->form()->amountField()->text(), QStringLiteral("1200"));
    // Both refusals carry the same words, so lastNote() alone could match the one from the
    // deletion. Waiting for the number of notes to grow proves that the save was answered.
    const auto told = m_host->queue().notes().size();
    tab->form()->save();
    ASSERT_TRUE(processEventsUntil([&] { return m_host->queue().notes().size() > told; }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("loanHasRepayments")));
    pump();
    EXPECT_NE(tab->form(), nullptr);
    // The refusal must also end the saving state, with the form and its amount left as they were.
    EXPECT_FALSE(tab->form()->saving());
    EXPECT_EQ(tab->form()->amountField()->text(), QStringLiteral("1200"));
    EXPECT_EQ(bookCounts(), before);
    EXPECT_EQ(m_pushes, 0);
}

// The tab over the open business's worker, as the running program has it.
class LoansWorkerTest : public LoansScreenTest {
protected:
    // Order matters: the loan is written through the fixture's own connection first, then a second
    // one opens the same file, and only once it is open is the interface database built over it
    // and made the active account.
    void SetUp() override
    {
        LoansScreenTest::SetUp();
        lend(700, 0, 0);
        m_business = std::make_shared<BusinessDatabase>(filePath(), databaseKeyForPassword(QStringLiteral("secret1")));
        m_business->waitUntilOpen();
        m_interface = interfaceDatabaseOver(m_business);
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = filePath();
        ActiveAccount::set(m_interface, meta, m_business);
    }
    void TearDown() override
    {
        // The active account is shared beyond this fixture and was given both databases, so it is
        // cleared first; then the interface goes before the business database it was built over.
        ActiveAccount::clear();
        m_interface.reset();
        m_business.reset();
        LoansScreenTest::TearDown();
    }

    std::shared_ptr<BusinessDatabase> m_business;
    std::shared_ptr<AppDatabase> m_interface;
};

TEST_F(LoansWorkerTest, TheListIsReadOnTheBusinessWorker)
{
    HrEnvironment e = env();
    // Swaps the fixture's direct database for the one over the worker; everything else in the
    // environment stays.
    e.database = [this] { return m_interface; };
    // Built directly because openTab() runs the event loop, and the next check needs the moment
    // before that.
    LoansTab tab(e);
    EXPECT_FALSE(tab.state().delivered()) << "nothing is read before the event loop runs";
    ASSERT_TRUE(processEventsUntil([&] { return tab.state().delivered(); }));
    EXPECT_EQ(tab.state().result().slice.total, 1);
    EXPECT_EQ(tab.state().result().slice.rows.front().loan.amount, 700.0);
}

} // namespace
