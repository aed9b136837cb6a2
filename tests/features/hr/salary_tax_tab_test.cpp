// The salary tax tab and its pay-tax dialog on real encrypted business files: the dialog's
// currency, amount and checks in their order, the month names, and the tab's totals, layouts,
// rights, a month paid through the dialog and its payment deleted.
#include "domain/payroll/payroll_fixture.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/hr/salary_tax_tab.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/report_stat.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Widget tests on top of the payroll fixture's business file. env() hands the tab pointers and
// lambdas that reach into this fixture's own members, so a tab must be gone before the fixture is;
// the tests keep their tabs in local variables for that.
class SalaryTaxTabTest : public PayrollFileTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the file and the accounts the tests use come from it. All
        // rights are granted here; a test that needs fewer replaces them before it opens its tab.
        PayrollFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_rights.setPermissions(allPermissions());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the notification host is gone before the
        // base fixture closes down.
        m_host.reset();
        PayrollFileTest::TearDown();
    }

    HrEnvironment env()
    {
        HrEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing.
        // With the default deleter the last copy to go would delete an object that is still in
        // use.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // A pointer, not a copy: setPermissions on m_rights later in a test changes what this
        // environment sees.
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        e.clock = [this] { return now; };
        // Stands in for the confirmation dialog. A missing guard counts as a yes and is not
        // called; otherwise the guard itself decides, asked with 'd'.
        e.confirmDelete = [](QWidget*, const PermissionTest& guard) { return !guard || guard(QString(), 'd'); };
        return e;
    }

    // Opens the tab at a given width, because the layout depends on it, and returns it once its
    // first data has arrived. The wait is an EXPECT, so on a timeout the test is marked failed but
    // still gets its tab.
    std::unique_ptr<SalaryTaxTab> openTab(int width = 1366)
    {
        auto tab = std::make_unique<SalaryTaxTab>(env());
        tab->resize(width, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->delivered(); }));
        // Delivered data is not yet laid out widgets. The extra rounds let posted layout and paint
        // events run before a test looks at what is visible.
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
        return tab;
    }

    // Adds the euro at 60 to the currencies already in the file, among them the dollar at 80, and
    // returns them all. It inserts the same id on each call, so call it once per test.
    QList<Currency> currencies()
    {
        auto sixty = CurrenciesCompanion::insert(QStringLiteral("eur"), tenant, QStringLiteral("EUR"), QStringLiteral("€"),
                                                 QStringLiteral("Euro"));
        sixty.exchangeRate = 60.0;
        db().currencies().insert(sixty);
        const auto rows = db().currencies().select();
        return QList<Currency>(rows.begin(), rows.end());
    }

    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        // findChildren also returns hidden widgets. isVisibleTo(root) drops those hidden somewhere
        // below the root, so the counts in the tests are of what a user would see.
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }

    // Title of the newest notification, or an empty string when there is none yet.
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    // How often the tab asked for a push. The payment and the delete below are each expected to
    // add exactly one.
    int m_pushes = 0;
};

TEST_F(SalaryTaxTabTest, TheDialogChecksInItsOrderAtTheChosenCurrencysRate)
{
    // 1000 is owed and nothing is paid yet, so the remaining amount in the base currency is
    // 1000.00.
    const SalaryTaxMonth month{QStringLiteral("gregorian"), 2026, 2, day(2026, 2, 28), 1000.0, 0.0};
    const QList<Currency> known = currencies();
    // The dollar gives 1000 / 80 = 12.50, which converts back exactly. The euro gives 1000 / 60 =
    // 16.666..., shown as 16.67, and 16.67 * 60 = 1000.20 is 0.20 too much, so the dialog's own
    // suggestion is refused. In the base currency 1000.01 still passes and 1000.02 does not.
    const struct {
        const char* what;
        // None stands for the base currency.
        std::optional<QString> currency;
        bool chooseAccount;
        std::optional<QString> typed; // none: as the currency left it
        QString shown;
        // Translation key of the expected refusal; empty means submit() must accept. The last two
        // rows fail several checks at once and so pin the order: account first, then a positive
        // amount, then the overpay check.
        QString refusal;
    } cases[] = {
        {"base opens with the remaining", std::nullopt, true, std::nullopt, QStringLiteral("1000.00"), QString()},
        {"rate 80", QStringLiteral("usd"), true, std::nullopt, QStringLiteral("12.50"), QString()},
        {"rate 60 rounds up past the remaining", QStringLiteral("eur"), true, std::nullopt, QStringLiteral("16.67"),
         QStringLiteral("salaryTaxOverpay")},
        {"grouped thousands", std::nullopt, true, QStringLiteral("1,000"), QStringLiteral("1,000"), QString()},
        {"within a cent over", std::nullopt, true, QStringLiteral("1000.01"), QStringLiteral("1000.01"), QString()},
        {"more than a cent over", std::nullopt, true, QStringLiteral("1000.02"), QStringLiteral("1000.02"),
         QStringLiteral("salaryTaxOverpay")},
        {"empty", std::nullopt, true, QString(), QString(), QStringLiteral("amountMustBePositive")},
        {"letters", std::nullopt, true, QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("amountMustBePositive")},
        {"negative before the overpay check", std::nullopt, true, QStringLiteral("-5000"), QStringLiteral("-5000"),
         QStringLiteral("amountMustBePositive")},
        {"no account first", std::nullopt, false, QStringLiteral("-5"), QStringLiteral("-5"), QStringLiteral("payrollSelectAccount")},
    };
    for (const auto& c : cases) {
        // A fresh state per case, so no account or currency is carried over from the case before.
        PayTaxDialogState state(month, now);
        // applyCurrency returns an error text or nothing, so false here means the currency was
        // taken.
        EXPECT_FALSE(state.applyCurrency(c.currency, known)) << c.what;
        // Typed text goes in after the currency, because applyCurrency fills the amount itself and
        // would overwrite it.
        if (c.typed)
            state.amountText = *c.typed;
        EXPECT_EQ(state.amountText, c.shown) << c.what;
        if (c.chooseAccount)
            state.account = account(cash);
        const auto result = state.submit();
        if (c.refusal.isEmpty()) {
            // The text behind << is evaluated only when the assertion fails. Then the result does
            // hold a QString, so std::get does not throw.
            ASSERT_TRUE(std::holds_alternative<PayTaxDialogState::Result>(result)) << c.what << std::get<QString>(result).toStdString();
            EXPECT_EQ(std::get<PayTaxDialogState::Result>(result).currencyId, c.currency) << c.what;
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(result)) << c.what;
            EXPECT_EQ(std::get<QString>(result), c.refusal) << c.what;
        }
    }
    // A currency the business does not have keeps the previous one and says why.
    PayTaxDialogState state(month, now);
    state.applyCurrency(QStringLiteral("usd"), known);
    // A refused currency must leave all three values alone: the currency, its rate and the amount
    // worked out from it.
    EXPECT_EQ(state.applyCurrency(QStringLiteral("gone"), known), kv::t(QStringLiteral("currencyNotFoundError")));
    EXPECT_EQ(state.currencyId(), QStringLiteral("usd"));
    EXPECT_EQ(state.rate(), 80.0);
    EXPECT_EQ(state.amountText, QStringLiteral("12.50"));
}

TEST_F(SalaryTaxTabTest, SolarHijriMonthsKeepTheirNamesGregorianOnesAreTranslated)
{
    // Months count from 1. Both ends of the year are checked, so a list shifted by one place would
    // show.
    EXPECT_EQ(salaryTaxMonthName(QStringLiteral("hijri"), 1), QStringLiteral("Hamal"));
    EXPECT_EQ(salaryTaxMonthName(QStringLiteral("hijri"), 12), QStringLiteral("Hoot"));
    EXPECT_EQ(salaryTaxMonthName(QStringLiteral("gregorian"), 1), kv::t(QStringLiteral("monthJan")));
    EXPECT_EQ(salaryTaxMonthName(QStringLiteral("gregorian"), 12), kv::t(QStringLiteral("monthDec")));
}

TEST_F(SalaryTaxTabTest, NothingAtAllShowsZeroCardsAndTheEmptyView)
{
    auto tab = openTab();
    // Looked up without the visibility filter: the three cards exist even when there is no data,
    // each at 0.00.
    const auto stats = tab->findChildren<ReportStat*>(QStringLiteral("salaryTaxStat"));
    ASSERT_EQ(stats.size(), 3);
    for (const ReportStat* stat : stats)
        EXPECT_EQ(stat->value(), QStringLiteral("0.00"));
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("salaryTaxEmptyText")).size(), 1);
    // With no payments the list is not built at all, rather than built and hidden.
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("salaryTaxPayments")), nullptr);
}

TEST_F(SalaryTaxTabTest, AMonthIsPaidThroughTheDialogAndItsPaymentDeleted)
{
    // A February payslip with 1000 of tax, the only month in this file with something to pay.
    payslip(2026, 2, 30000, 1000);
    {
        // 651 and 652 are the two sides of the layout switch: cards below, a table from 652 on.
        // The block destroys the narrow tab before the next one opens.
        auto narrow = openTab(651);
        EXPECT_FALSE(narrow->isTable());
        EXPECT_EQ(visible<QWidget>(narrow.get(), QStringLiteral("salaryTaxCard")).size(), 1);
    }
    auto tab = openTab(652);
    EXPECT_TRUE(tab->isTable());
    const auto remaining = visible<QLabel>(tab.get(), QStringLiteral("salaryTaxRemainingCell"));
    ASSERT_EQ(remaining.size(), 1);
    EXPECT_EQ(remaining.front()->text(), QStringLiteral("1,000.00"));
    ASSERT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("salaryTaxPayNow")).size(), 1);

    QString opened;
    // Replaces running the dialog modally, which would block the test. It notes the amount the
    // dialog opened with before touching anything, then chooses the account and submits as a user
    // would, and returns the dialog's result. It must be set before payNow().
    tab->setDialogRunner([&](PayTaxDialog& dialog) -> std::optional<PayTaxDialogState::Result> {
        opened = dialog.amountField()->text();
        dialog.chooseAccount(cash);
        dialog.submit();
        return dialog.result();
    });
    tab->payNow(tab->view().months.front());
    EXPECT_EQ(opened, QStringLiteral("1000.00"));
    // The payment reaches the view some time after payNow() returns. Waiting for both the payment
    // row and the month's paid sum makes sure that the whole view is fresh.
    ASSERT_TRUE(processEventsUntil([&] { return tab->view().payments.size() == 1 && tab->view().months.front().paid == 1000.0; }));
    for (int i = 0; i < 8; ++i)
        QApplication::processEvents();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("salaryTaxPaidSuccess")));
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("salaryTaxPaidPill")).size(), 1);
    const auto place = visible<QLabel>(tab.get(), QStringLiteral("salaryTaxPaymentPlace"));
    ASSERT_EQ(place.size(), 1);
    // Only the end is compared, since the account's name comes last in the text.
    EXPECT_TRUE(place.front()->text().endsWith(QStringLiteral("Main till")));

    // View only: a dash for the owed month's action and no delete buttons.
    tab->deletePayment(tab->view().payments.front());
    ASSERT_TRUE(processEventsUntil([&] { return tab->view().payments.empty(); }));
    EXPECT_EQ(m_pushes, 2);
    PermissionMap viewOnly;
    viewOnly.set(SalaryTaxTab::kModule, {PermAction::view});
    m_rights.setPermissions(viewOnly);
    // Paid through the service, not the tab. 400 of 1000 leaves 600 owed, so the month would offer
    // its pay button if the right were there; a fully paid month would prove nothing.
    taxes().pay(account(cash), QStringLiteral("gregorian"), 2026, 2, 400, now);
    auto watcher = openTab(1366);
    EXPECT_EQ(visible<QPushButton>(watcher.get(), QStringLiteral("salaryTaxPayNow")).size(), 0);
    EXPECT_EQ(visible<QLabel>(watcher.get(), QStringLiteral("salaryTaxNoAction")).size(), 1);
    EXPECT_EQ(visible<QToolButton>(watcher.get(), QStringLiteral("salaryTaxPaymentDelete")).size(), 0);
}

TEST_F(SalaryTaxTabTest, AFractionLeftCountsPaidAndARemovedAccountShowsADash)
{
    payslip(2026, 2, 30000, 1000);
    // Paid from an account that is gone since, all but 0.003 of the month.
    db().salaryTaxPayments().insert(SalaryTaxPaymentsCompanion::insert(QStringLiteral("tax-gone"), tenant, QStringLiteral("gregorian"),
                                                                      2026, 2, QStringLiteral("gone"), 999.997, 999.997,
                                                                      day(2026, 3, 5)));
    auto tab = openTab();
    const auto remaining = visible<QLabel>(tab.get(), QStringLiteral("salaryTaxRemainingCell"));
    ASSERT_EQ(remaining.size(), 1);
    // 1000 - 999.997 = 0.003 is left, which rounds to 0.00. The tab has to treat it as paid: no
    // danger colour, the paid pill, and no pay button for an amount nobody could enter.
    EXPECT_EQ(remaining.front()->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(remaining.front()->styleSheet().contains(ThemeColors::of(tab.get()).danger.name()));
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("salaryTaxPaidPill")).size(), 1);
    EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("salaryTaxPayNow")).size(), 0);
    const auto place = visible<QLabel>(tab.get(), QStringLiteral("salaryTaxPaymentPlace"));
    ASSERT_EQ(place.size(), 1);
    // No account has the id "gone", so a dash takes the place of its name.
    EXPECT_TRUE(place.front()->text().endsWith(QStringLiteral("\u2014"))) << place.front()->text().toStdString();
}

TEST_F(SalaryTaxTabTest, TheDialogFitsTheLaptopInEachLanguageWithNothingCut)
{
    // A long amount makes the labels as wide as they are likely to get.
    const SalaryTaxMonth month{QStringLiteral("hijri"), 1405, 9, day(2025, 12, 21), 123456.78, 0.0};
    const QList<Account> payers{account(bank), account(cash)};
    const QList<Currency> known = currencies();
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")}) {
        // The hook and the direction apply to the whole application and must be set before the
        // dialog is built, as its texts and layout are made then. The code is captured by value,
        // so the hook does not depend on the loop variable.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        QApplication::setLayoutDirection(code == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
        PayTaxDialog dialog(env(), month, salaryTaxMonthName(month.calendar, month.month), payers, known);
        dialog.show();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        EXPECT_LE(dialog.height(), 768) << code.toStdString();
        EXPECT_LE(dialog.width(), 1366) << code.toStdString();
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            // A label that wraps may rightly be narrower than its text, and hidden or empty ones
            // cut nothing.
            if (!label->isVisibleTo(&dialog) || label->wordWrap() || label->text().isEmpty())
                continue;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << code.toStdString() << " cut: " << label->text().toStdString();
        }
        EXPECT_EQ(dialog.amountLabel()->text(), kv::t(QStringLiteral("amount")) + QStringLiteral(" (AFN)")) << code.toStdString();
    }
    // Both settings would leak into later tests. The loop uses only EXPECTs, so a failed check
    // still gets here.
    kv::setTranslateHook({});
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
