// The payslip page as widgets on a real encrypted business file, opened from the payroll tab's
// row: each action compared with its payslip, journal and outbox rows, each refusal leaving every
// row count as it was with its message in the user's language, the rights, and a second press.
#include "payslip_fixture.h"

#include "base/domain_exceptions.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/hr/payroll_detail_page.h"
#include "features/hr/payroll_tab.h"
#include "base/depot_money.h"
#include "ui/widgets/depot_form.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace payroll_detail_page_test {

class PayrollDetailPageTest : public PayDialogTest {
protected:
    // The payroll tab at laptop width with the page opened from the payslip's row.
    PayrollDetailPage* openFromTab(const QString& payslipId)
    {
        HrEnvironment env = baseEnv();
        if (m_programsOwnQuestion)
            env.confirmDropTyped = {};
        m_tab = std::make_unique<PayrollTab>(env, &m_window);
        m_tab->resize(1366 - 184, 740);
        m_tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return m_tab->state().delivered(); }));
        pump();
        if (payslipId == m_payslip) {
            QPushButton* open = nullptr;
            for (QPushButton* button : m_tab->findChildren<QPushButton*>(QStringLiteral("payrollOpen")))
                if (button->isVisibleTo(m_tab.get()))
                    open = button;
            EXPECT_NE(open, nullptr);
            if (!open)
                return nullptr;
            open->click();
        } else {
            m_tab->openPayslip(payslipId);
        }
        EXPECT_TRUE(processEventsUntil([&] { return m_tab->detailPage() && (m_tab->detailPage()->bodyShown() || m_tab->detailPage()->state().showsNoResults()); }));
        pump();
        return m_tab->detailPage();
    }
    template <class W>
    W* shownIn(QWidget* root, const QString& name) const
    {
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                return w;
        return nullptr;
    }
    QString label(PayrollDetailPage* page, const char* name) const
    {
        QLabel* found = shownIn<QLabel>(page, QString::fromLatin1(name));
        return found ? found->text() : QString();
    }
    QStringList shownButtons(PayrollDetailPage* page) const
    {
        QStringList names;
        for (const char* name : {"payrollDetailRecalculate", "payrollDetailPrintPayslip", "payrollDetailPrintLedger",
                                 "payrollDetailToggle", "payrollDetailSave"})
            if (shownIn<QPushButton>(page, QString::fromLatin1(name)))
                names << QString::fromLatin1(name);
        return names;
    }
    void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    qint64 queuedUpdates()
    {
        return db().syncRecords().count(Query{.where = QStringLiteral("\"record_id\" = ? AND \"operation\" = 'update'"), .args = {m_payslip}});
    }
    void closeYear2026()
    {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-2026"), tenant, QStringLiteral("FY 2026"),
                                                 QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }
    void settleActions(PayrollDetailPage* page)
    {
        EXPECT_TRUE(processEventsUntil([&] {
            return !page->state().running(PayrollDetailState::Action::save) && !page->state().running(PayrollDetailState::Action::recalculate)
                && !page->state().running(PayrollDetailState::Action::toggle);
        }));
        pump();
    }

    void TearDown() override
    {
        m_tab.reset();
        PayDialogTest::TearDown();
    }

    void pressBack() { pressFormBack(m_tab.get(), QStringLiteral("payrollDetailFormPage")); }

    std::unique_ptr<PayrollTab> m_tab;
    bool m_programsOwnQuestion = false;
};

TEST_F(PayrollDetailPageTest, AnUnknownOrDeletedPayslipShowsNoResults)
{
    PayrollDetailPage* unknown = openFromTab(QStringLiteral("pay-none"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(label(unknown, "payrollDetailPlaceholder"), kv::t(QStringLiteral("noResults")));

    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->bodyShown());
    payroll().remove(m_payslip);
    ASSERT_TRUE(processEventsUntil([&] { return label(page, "payrollDetailPlaceholder") == kv::t(QStringLiteral("noResults")); }));
}

TEST_F(PayrollDetailPageTest, TypedFiguresReadAsMoneyAndLettersAreRefusedWithNothingWritten)
{
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label(page, "payrollDetailName"), QStringLiteral("Karim Ahmadi"));
    EXPECT_EQ(label(page, "payrollDetailNet"), kv::t(QStringLiteral("payrollNetSalary")) + QStringLiteral(" 23,750.00 AFN"));
    type(page->earningsField(), QStringLiteral("1,250.50"));
    EXPECT_EQ(page->state().earnings(), 1250.5);
    EXPECT_EQ(label(page, "payrollDetailNet"), kv::t(QStringLiteral("payrollNetSalary")) + QStringLiteral(" 0.50 AFN"))
        << "the net follows the typing at once";
    EXPECT_TRUE(page->holdsUnsavedInput());

    type(page->earningsField(), QStringLiteral("abc"));
    const Counts was = counts();
    const PayrollRecord stored = payslip();
    page->save();
    settleActions(page);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollAmountInvalid")));
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(payslip(), stored);
    EXPECT_EQ(page->earningsField()->text(), QStringLiteral("abc")) << "the form stays as typed";
}

TEST_F(PayrollDetailPageTest, SavingChangesOnlyTheFiguresAndNarrationAndTheAccrualFollows)
{
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    const PayrollRecord before = payslip();
    const qint64 updates = queuedUpdates();
    const struct {
        const char* earnings;
        const char* deductions;
        const char* narration;
        double earningsRead, deductionsRead, net;
        std::optional<QString> note;
    } cases[] = {
        {"26,000", "1,250", "  March bonus  ", 26000, 1250, 24750, QStringLiteral("March bonus")},
        {"25,500.25", "1,250.25", "", 25500.25, 1250.25, 24250, std::nullopt},
    };
    int saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earnings);
        type(page->earningsField(), QString::fromLatin1(c.earnings));
        type(page->deductionsField(), QString::fromLatin1(c.deductions));
        page->narrationField()->setPlainText(QString::fromLatin1(c.narration));
        page->save();
        settleActions(page);
        ++saves;
        EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollSaved")));
        PayrollRecord expected = before;
        const PayrollRecord after = payslip();
        expected.earnings = c.earningsRead;
        expected.deductions = c.deductionsRead;
        expected.note = c.note;
        expected.updatedBy = QStringLiteral("u1");
        expected.updatedAt = after.updatedAt;
        EXPECT_EQ(after, expected);
        EXPECT_NEAR(accruedPayable(), c.net, 0.005) << "the accrual follows the new totals";
        EXPECT_EQ(queuedUpdates(), updates + saves);
        EXPECT_EQ(m_pushes, saves);
        EXPECT_FALSE(page->holdsUnsavedInput());
    }
}

TEST_F(PayrollDetailPageTest, APaidPayslipRefusesSaveAndRecalculateAndShowsWhereItWasPaidFrom)
{
    payroll().markPaid(m_payslip, *db().accounts().findByKey(QStringLiteral("acc-main")), now);
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label(page, "payrollDetailStatus"), kv::t(QStringLiteral("payrollPaid")));
    const QString paidOn = kv::t(QStringLiteral("payrollPaidOn")) + QStringLiteral(": ") + now.toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(label(page, "payrollDetailPaidLine"),
              paidOn + QStringLiteral("  ·  ") + kv::t(QStringLiteral("payrollPaidFrom")) + QStringLiteral(": Main Cash"));
    EXPECT_FALSE(shownIn<QPushButton>(page, QStringLiteral("payrollDetailRecalculate"))->isEnabled());

    type(page->earningsField(), QStringLiteral("30,000"));
    const Counts was = counts();
    const PayrollRecord stored = payslip();
    page->save();
    settleActions(page);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollEditPaidBlocked")));
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(payslip(), stored);

    // The account deleted is still a row and still named; once the row is gone only the date stays.
    removeAccount("acc-main");
    pump();
    EXPECT_TRUE(label(page, "payrollDetailPaidLine").endsWith(QStringLiteral(": Main Cash")));
    db().customStatement(QStringLiteral("DELETE FROM accounts WHERE id = 'acc-main'"), {}, {QStringLiteral("accounts")});
    ASSERT_TRUE(processEventsUntil([&] { return label(page, "payrollDetailPaidLine") == paidOn; }));
}

TEST_F(PayrollDetailPageTest, AnUnpaidPayslipHasNoPaidLineAndRecalculateTakesTheRecordsOnce)
{
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shownIn<QLabel>(page, QStringLiteral("payrollDetailPaidLine")), nullptr);
    auto overtime = OvertimeEntriesCompanion::insert(QStringLiteral("ot-1"), tenant, m_employee, QDateTime(QDate(2026, 2, 10), QTime(0, 0)),
                                                     QStringLiteral("fixed"), 1200);
    db().overtimeEntries().insert(overtime);
    unpaidLeave(16, 2);
    const qint64 updates = queuedUpdates();
    // A double press: the second is refused while the first runs.
    page->recalculate();
    page->recalculate();
    EXPECT_FALSE(shownIn<QPushButton>(page, QStringLiteral("payrollDetailRecalculate"))->isEnabled());
    settleActions(page);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollDeductionsUpdated")));
    EXPECT_EQ(queuedUpdates(), updates + 1);
    EXPECT_EQ(m_pushes, 1);
    const PayrollRecord stored = payslip();
    EXPECT_EQ(stored.overtimeAmount, 1200);
    EXPECT_EQ(stored.unpaidLeaveDays, 2);
    EXPECT_EQ(page->earningsField()->text(), QStringLiteral("26,200.00"));
    EXPECT_EQ(page->deductionsField()->text(), depotMoney(stored.deductions));
    EXPECT_EQ(label(page, "payrollDetailNet"),
              kv::t(QStringLiteral("payrollNetSalary")) + u' ' + depotMoney(stored.earnings - stored.deductions) + QStringLiteral(" AFN"));
    EXPECT_FALSE(page->holdsUnsavedInput());
}

TEST_F(PayrollDetailPageTest, PayingRunsOnceThroughTheDialogAndAFailedUnpayIsShown)
{
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    page->togglePaid();
    page->togglePaid();
    ASSERT_TRUE(processEventsUntil([&] { return page->payDialog() && page->payDialog()->settled(); }));
    PayrollPayDialog* dialog = page->payDialog();
    dialog->pickAccount(QStringLiteral("acc-main"));
    pump();
    dialog->payNow();
    page->togglePaid(); // pressed again while the payment runs
    settleActions(page);
    ASSERT_EQ(payslip().status, QStringLiteral("paid"));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollMarkedPaid")));
    EXPECT_EQ(db().journalEntries().count(Query{.where = QStringLiteral("\"reference_type\" = 'payroll' AND \"reference_id\" = ?"),
                                                .args = {m_payslip}}),
              1);
    EXPECT_EQ(page->payDialog(), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return label(page, "payrollDetailStatus") == kv::t(QStringLiteral("payrollPaid")); }));
    EXPECT_EQ(shownIn<QPushButton>(page, QStringLiteral("payrollDetailToggle"))->text(), kv::t(QStringLiteral("payrollMarkUnpaid")));

    // The payment's year closed: unpaying is refused, said in the user's language, nothing moved.
    closeYear2026();
    const Counts was = counts();
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    page->togglePaid();
    settleActions(page);
    EXPECT_EQ(lastNote(), ClosedPeriodException(now, QStringLiteral("FY 2026")).message());
    kv::setTranslateHook({});
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(payslip().status, QStringLiteral("paid"));
}

TEST_F(PayrollDetailPageTest, ASaveStillLandsWhenThePageIsClosedMeanwhile)
{
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    type(page->earningsField(), QStringLiteral("25,400"));
    page->save();
    m_tab->closePayslip();
    ASSERT_TRUE(processEventsUntil([&] { return payslip().earnings == 25400; }));
    pump();
    EXPECT_EQ(m_tab->detailPage(), nullptr);
    EXPECT_EQ(m_pushes, 1);
}

// Leaving by the back bar asks before typed figures or narration are dropped, as closing the
// window does; a "no" keeps the page as typed, a "yes" leaves with nothing written.
TEST_F(PayrollDetailPageTest, TheBackBarAsksBeforeTypedFiguresAreDropped)
{
    const struct {
        const char* name;
        const char* earnings;   // typed into earnings, or null
        const char* narration;  // typed into the narration, or null
        bool saveFirst;
        std::vector<bool> answers; // the answers given, in order, until the page is left
    } cases[] = {
        {"nothing typed leaves without asking", nullptr, nullptr, false, {}},
        {"typed earnings: no, then yes", "26,000", nullptr, false, {false, true}},
        {"typed narration: yes", nullptr, "held back", false, {true}},
        {"the same figure typed again is nothing typed", "25,000.00", nullptr, false, {}},
        {"saved figures leave without asking", "25,900", nullptr, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_dropAsked = 0;
        PayrollDetailPage* page = openFromTab(m_payslip);
        ASSERT_NE(page, nullptr);
        if (c.earnings)
            type(page->earningsField(), QString::fromLatin1(c.earnings));
        if (c.narration)
            page->narrationField()->setPlainText(QString::fromLatin1(c.narration));
        if (c.saveFirst) {
            page->save();
            settleActions(page);
        }
        const PayrollRecord stored = payslip();
        const Counts was = counts();
        for (size_t press = 0; press < std::max<size_t>(1, c.answers.size()); ++press) {
            ASSERT_NE(m_tab->detailPage(), nullptr) << "the page left before the answer " << press;
            m_dropAnswer = press < c.answers.size() && c.answers[press];
            pressBack();
            if (press + 1 < c.answers.size()) {
                ASSERT_EQ(m_tab->detailPage(), page) << "a \"no\" keeps the page";
                if (c.earnings) {
                    EXPECT_EQ(page->earningsField()->text(), QString::fromLatin1(c.earnings)) << "and what was typed";
                }
            }
        }
        EXPECT_EQ(m_dropAsked, int(c.answers.size())) << "asked once a press, only with typed input";
        EXPECT_TRUE(processEventsUntil([&] { return m_tab->detailPage() == nullptr; })) << "the page is left";
        EXPECT_EQ(payslip(), stored) << "leaving writes nothing";
        EXPECT_EQ(counts(), was);
    }
}

// Without a stand-in the question is the program's own dialog, in the user's language; its
// cancel keeps the page.
TEST_F(PayrollDetailPageTest, TheBackBarsOwnQuestionSpeaksTheUsersLanguage)
{
    m_programsOwnQuestion = true;
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    type(page->earningsField(), QStringLiteral("26,000"));
    QString message;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* cancel = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("cancel")) : nullptr;
        if (!cancel)
            return;
        if (auto* body = dialog->findChild<QLabel*>(QStringLiteral("message")))
            message = body->text();
        answer.stop();
        cancel->click();
    });
    answer.start();
    pressBack();
    answer.stop();
    kv::setTranslateHook({});
    EXPECT_EQ(message, BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("exitUnsavedMessage")));
    EXPECT_EQ(m_tab->detailPage(), page);
    EXPECT_EQ(page->earningsField()->text(), QStringLiteral("26,000"));
}

TEST_F(PayrollDetailPageTest, AClosedPeriodSaveIsRefusedWithTheFormKept)
{
    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    closeYear2026();
    type(page->earningsField(), QStringLiteral("27,000"));
    page->narrationField()->setPlainText(QStringLiteral("late bonus"));
    const Counts was = counts();
    const PayrollRecord stored = payslip();
    page->save();
    settleActions(page);
    // The accrual is dated on the period's last day.
    EXPECT_EQ(lastNote(), ClosedPeriodException(QDateTime(QDate(2026, 2, 28), QTime(0, 0)), QStringLiteral("FY 2026")).message());
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(payslip(), stored);
    EXPECT_EQ(page->earningsField()->text(), QStringLiteral("27,000"));
    EXPECT_EQ(page->narrationField()->toPlainText(), QStringLiteral("late bonus"));
    EXPECT_TRUE(page->holdsUnsavedInput());
}

TEST_F(PayrollDetailPageTest, TheLedgerShowsEachPayslipInItsOwnCurrencyAndRightsLeaveOnlyThePrints)
{
    auto usd = CurrenciesCompanion::insert(QStringLiteral("usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar"));
    usd.exchangeRate = 70.0;
    db().currencies().insert(usd);
    const PayrollPeriod january = *payrollPeriod(QStringLiteral("gregorian"), 2026, 1);
    auto dollars = PayrollRecordsCompanion::insert(QStringLiteral("pay-jan"), tenant, m_employee, january.calendar, 2026, 1, january.periodStart,
                                                   january.periodEnd, QStringLiteral("monthly"), 400, 400, 0);
    dollars.currencyId = QStringLiteral("usd");
    db().payrollRecords().insert(dollars);

    PayrollDetailPage* page = openFromTab(m_payslip);
    ASSERT_NE(page, nullptr);
    QStringList nets;
    for (QLabel* net : page->findChildren<QLabel*>(QStringLiteral("payrollLedgerNet")))
        nets << net->text();
    EXPECT_EQ(nets, (QStringList{QStringLiteral("23,750.00 AFN"), QStringLiteral("400.00 USD")})) << "latest period first";
    EXPECT_EQ(shownButtons(page).size(), 5);

    grantOnly(PayrollTab::kModule, {PermAction::view});
    PayrollDetailPage* viewer = openFromTab(m_payslip);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(shownButtons(viewer), (QStringList{QStringLiteral("payrollDetailPrintPayslip"), QStringLiteral("payrollDetailPrintLedger")}));
}

TEST_F(PayrollDetailPageTest, ThePageFitsBesideTheSidebarAndSpeaksEachLanguage)
{
    for (const char* code : {"en", "ps", "fa"}) {
        SCOPED_TRACE(code);
        const QString language = QString::fromLatin1(code);
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        QApplication::setLayoutDirection(language == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
        PayrollDetailPage* page = openFromTab(m_payslip);
        ASSERT_NE(page, nullptr);
        EXPECT_LE(page->minimumSizeHint().width(), 1366 - 184) << code;
        for (const auto& [name, key] : {std::pair{"payrollDetailSave", "save"}, std::pair{"payrollDetailPrintLedger", "payrollPrintLedger"}})
            EXPECT_EQ(shownIn<QPushButton>(page, QString::fromLatin1(name))->text(), BuiltinCatalogue::instance().ownText(language, QString::fromLatin1(key)));
        EXPECT_EQ(label(page, "payrollDetailStatus"), BuiltinCatalogue::instance().ownText(language, QStringLiteral("payrollUnpaid")));
        // The employee's Latin name starts at the page's own side, not at the side its letters run from.
        EXPECT_EQ(bool(shownIn<QLabel>(page, QStringLiteral("payrollDetailName"))->alignment() & Qt::AlignRight), language != u"en") << code;
    }
    kv::setTranslateHook({});
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace payroll_detail_page_test
