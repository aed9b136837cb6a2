// The distribution, shareholders list and other income tabs as widgets on a real business file,
// driven as the user drives them.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/database_base.h"
#include "domain/reports/report_model.h"
#include "features/shareholders/other_income_tab.h"
#include "features/shareholders/profit_distribution_tab.h"
#include "features/shareholders/shareholder_controls.h"
#include "features/shareholders/shareholders_list_tab.h"
#include "shareholder_widget_fixture.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// Adds two shareholders and one bank account to the base fixture, and an environment whose
// callbacks write what they were asked into lists instead of opening windows. The tests drive a
// tab and then read the lists, the labels on screen and the number of ledger rows.
class ShareholderTabsTest : public ShareholderWidgetTest {
protected:
    QString ahmad;
    QString bashir;
    QString bank;

    void SetUp() override
    {
        ShareholderWidgetTest::SetUp();
        // The two spaces matter: the list's table splits the name there into "Ahmad" and "Shah",
        // while statements, questions and notes show it whole. Bashir has no second part, which
        // gives the dash case.
        ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad  Shah"));
        bashir = addParty(QStringLiteral("shareholder"), QStringLiteral("Bashir"));
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Main"));
    }
    ShareholdersEnvironment env()
    {
        // The income test posts its extra rows in April 2025, before this day, so that the income
        // saved through the form is the newest.
        ShareholdersEnvironment e = baseEnv(at(2025, 6, 30));
        // The answer is read from m_agree when the question comes, not when the environment is
        // built, so one test can decline and then agree on the same tab.
        e.confirm = [this](QWidget*, const QString&, const QString& message) {
            m_questions.append(message);
            return m_agree;
        };
        e.printStatement = [this](QWidget*, const QString& id, const QString& name) { m_printed.append(id + u'|' + name); };
        // An absent id is recorded as "new", which tells adding from editing in the list. Every
        // request is answered with false.
        e.accountForm = [this](QWidget*, const std::optional<QString>& id, const QString& module) {
            m_forms.append(id.value_or(QStringLiteral("new")) + u'|' + module);
            return false;
        };
        // The page stands for the account page: its own back button runs the close it was given.
        e.accountPage = [this](const QString& type, const QString& id, std::function<void()> close) -> QWidget* {
            m_pages.append(type + u'|' + id);
            // Created without a parent. The tests look for it among the tab's children, so the tab
            // has to take it into its own tree.
            auto* back = new QPushButton(id);
            back->setObjectName(QStringLiteral("backButton"));
            // The lambda keeps its own copy of the callback because the parameter is gone once
            // this function returns. The button as context object ends the connection together
            // with the button.
            QObject::connect(back, &QPushButton::clicked, back, [close] { close(); });
            return back;
        };
        // The model arrives by reference and is copied, so its rows can be counted after the tab
        // has let go of it. The file name joins the statements in m_printed, in the order of
        // printing.
        e.printReport = [this](QWidget*, const ReportModel& model, const QString& fileName, const QString&) {
            m_reports.push_back(model);
            m_printed.append(fileName);
        };
        return e;
    }
    // Builds a fresh map with this one module in it and hands it over while a tab is open. The tab
    // redraws by itself afterwards, so callers wait for the change to show before they check it.
    void grant(const char* module, PermActionSet actions)
    {
        PermissionMap map;
        map.set(QString::fromLatin1(module), actions);
        m_rights.setPermissions(map);
    }
    // Writes the figures straight into the tables: one income account and one entry of 10 March
    // 2025 with a credit line, which the distribution tab reads as profit. The ids are fixed, so a
    // second call in the same test would insert the same keys again.
    void bookRevenue(double amount)
    {
        auto income = CoaAccountsCompanion::insert(QStringLiteral("coa-sales"), tenant, QStringLiteral("4000"), QStringLiteral("Sales"),
                                                   QStringLiteral("income"));
        db().coaAccounts().insert(income);
        auto entry = JournalEntriesCompanion::insert(QStringLiteral("je-1"), tenant);
        entry.entryDate = at(2025, 3, 10);
        db().journalEntries().insert(entry);
        auto line = JournalLinesCompanion::insert(QStringLiteral("jl-1"), QStringLiteral("je-1"), QStringLiteral("coa-sales"));
        line.credit = amount;
        db().journalLines().insert(line);
    }
    // 1,000 of profit over Ahmad's 1,700 and Bashir's 700.
    void bookThousandOver1700And700()
    {
        bookRevenue(1000);
        holdBalance(ahmad, 1700);
        holdBalance(bashir, 700);
    }
    // Sets a shareholder's running balance directly, with no ledger entries behind it, so the
    // shares can be chosen freely. The row's id comes from the holder, which allows one balance
    // for each holder in a test.
    void holdBalance(const QString& holder, double balance)
    {
        auto row = CurrencyRunningBalancesCompanion::insert(QStringLiteral("rb-") + holder, tenant, QStringLiteral("shareholder"), holder,
                                                            QStringLiteral("cur-AFN"));
        row.balance = balance;
        db().currencyRunningBalances().insert(row);
    }
    // Collects the labels of one object name at any depth, hidden ones included. The result is
    // empty when no such label exists, which is how the tests check that a part is not built.
    QStringList texts(QWidget* root, const QString& name)
    {
        QStringList found;
        for (QLabel* label : root->findChildren<QLabel*>(name))
            found << label->text();
        return found;
    }
    // Joins title and message with a bar. A note without a message therefore ends in the bar, and
    // the expectations for such notes append it.
    QStringList noteTitles() const
    {
        QStringList titles;
        for (const auto& note : m_host->queue().notes())
            titles << note.title + u'|' + note.message.value_or(QString());
        return titles;
    }

    QStringList m_questions;
    QStringList m_forms;
    QStringList m_pages;
    std::vector<ReportModel> m_reports;
    bool m_agree = true;
};

TEST_F(ShareholderTabsTest, TheDistributionShowsTheSplitPostsItOnceAndThenHasNothingLeft)
{
    // The balances add up to 2400, so Ahmad's share is 1700 / 2400 = 70.83% and Bashir's 700 /
    // 2400 = 29.17%. Of 1000 that makes 708.33 and 291.67, which add up to the whole 1000.00
    // again.
    bookThousandOver1700And700();
    ProfitDistributionTab tab(env());
    tab.resize(1100, 760);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return texts(&tab, QStringLiteral("shAvailable")) == QStringList{QStringLiteral("1000.00")}; }));
    // The shares are waited for separately from the available figure, as one may be on screen
    // before the other.
    ASSERT_TRUE(processEventsUntil([&] { return texts(&tab, QStringLiteral("shSharePercent")).size() == 2; }));
    EXPECT_EQ(texts(&tab, QStringLiteral("shSharePercent")), (QStringList{QStringLiteral("70.83%"), QStringLiteral("29.17%")}));
    EXPECT_EQ(texts(&tab, QStringLiteral("shShareAmount")), (QStringList{QStringLiteral("708.33"), QStringLiteral("291.67")}));
    EXPECT_EQ(texts(&tab, QStringLiteral("shTotalPercent")), QStringList{QStringLiteral("100.00%")});
    EXPECT_EQ(texts(&tab, QStringLiteral("shTotalAmount")), QStringList{QStringLiteral("1000.00")});
    EXPECT_EQ(texts(&tab, QStringLiteral("shOtherIncomeLeftOut")), QStringList{kv::t(QStringLiteral("shOtherIncomeLeftOut"))});
    EXPECT_TRUE(texts(&tab, QStringLiteral("shDistributed")).isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return tab.state().number == QStringLiteral("DIST-00001"); }));

    // Two presses before the first returns post one distribution.
    const qint64 before = ledgerRows();
    tab.save();
    tab.save();
    // Both flags have to clear: the figures are read again after the save, and waiting for the
    // save alone could still find the old ones on screen.
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().saving() && !tab.state().figuresLoading(); }));
    // One distribution is two ledger rows here, one for each shareholder. A second posting would
    // make it four.
    EXPECT_EQ(ledgerRows(), before + 2);
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("savedSuccessfully")) + QStringLiteral("|DIST-00001")))
        << noteTitles().join(u'\n').toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return texts(&tab, QStringLiteral("shDistributed")) == QStringList{QStringLiteral("-1000.00")}; }));
    EXPECT_EQ(texts(&tab, QStringLiteral("shAvailable")), QStringList{QStringLiteral("0.00")});
    EXPECT_TRUE(m_questions.isEmpty()) << "no negative balance, no question";
    // With 1000 earned and 1000 distributed nothing is left, so this save ends in a note carrying
    // the remaining 0.00 and adds no rows.
    tab.save();
    EXPECT_EQ(noteTitles().last(), kv::t(QStringLiteral("profitAlreadyDistributed")) + QStringLiteral("|0.00"));
    EXPECT_EQ(ledgerRows(), before + 2);
}

// The form turns narrow by the width its card gives it: 519 shows the shares as cards and every
// field over the whole width, 520 the table and the fields at their own widths.
TEST_F(ShareholderTabsTest, TheDistributionFormIsCardsAt519AndATableAt520)
{
    bookThousandOver1700And700();
    ProfitDistributionTab tab(env());
    tab.resize(1100, 760);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return texts(&tab, QStringLiteral("shSharePercent")).size() == 2; }));
    // Finds the form's widget from the shares table, two parents up, anew on each call. A redraw
    // may replace the table, so no pointer is kept across a resize.
    const auto holder = [&]() -> QWidget* {
        auto* shares = tab.findChild<QFrame*>(QStringLiteral("shSharesTable"));
        return shares ? shares->parentWidget()->parentWidget() : nullptr;
    };
    ASSERT_NE(holder(), nullptr);
    // Goes down, up and down again, so the switch is checked in both directions on one living tab.
    const struct {
        int width;
        bool narrow;
    } cases[] = {{519, true}, {520, false}, {519, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The card's margins lie between the tab's width and the form's; the tab is tall enough
        // that no scroll bar comes or goes with the layout.
        for (int tries = 0; tries < 4 && holder()->width() != c.width; ++tries) {
            // Changes the tab by exactly what the form is off: from 520 to 519 the tab loses one
            // pixel. A few tries are allowed because the space between the two may settle only
            // after a layout pass.
            tab.resize(tab.width() + c.width - holder()->width(), 1600);
            // The redraw a resize asks for runs after the resize returned.
            QApplication::processEvents();
            // Waits until the layout fits the width the form has now, which may not be the wanted
            // one yet. The outcome is not checked here; the assertions after the loop decide.
            processEventsUntil([&] {
                auto* shares = tab.findChild<QFrame*>(QStringLiteral("shSharesTable"));
                return shares && shares->property("narrow").toBool() == (holder()->width() < 520);
            });
        }
        ASSERT_EQ(holder()->width(), c.width);
        auto* shares = tab.findChild<QFrame*>(QStringLiteral("shSharesTable"));
        EXPECT_EQ(shares->property("narrow").toBool(), c.narrow);
        EXPECT_EQ(texts(&tab, QStringLiteral("shSharesHeader")).isEmpty(), c.narrow) << "the table's header row";
        EXPECT_EQ(texts(&tab, QStringLiteral("shSharePercent")),
                  (QStringList{QStringLiteral("70.83%"), QStringLiteral("29.17%")}));
        const QWidget* numberField = tab.findChild<QWidget*>(QStringLiteral("shNumber"))->parentWidget();
        // In cards the field spans the form, 519 wide; beside the table it keeps its own 140.
        EXPECT_EQ(numberField->width(), c.narrow ? c.width : 140);
    }
}

TEST_F(ShareholderTabsTest, ANegativeBalanceIsMarkedAndAskedAboutBeforeSaving)
{
    bookRevenue(1000);
    // Ahmad's balance below zero is what sets off the warning sign and the question. Bashir's
    // stays positive, so the question is tied to one name.
    holdBalance(ahmad, -300);
    holdBalance(bashir, 700);
    ProfitDistributionTab tab(env());
    tab.resize(1100, 760);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return texts(&tab, QStringLiteral("shAvailable")) == QStringList{QStringLiteral("1000.00")}; }));
    ASSERT_TRUE(processEventsUntil([&] { return texts(&tab, QStringLiteral("shShareName")).size() == 2; }));
    EXPECT_TRUE(texts(&tab, QStringLiteral("shShareName")).front().startsWith(QStringLiteral("⚠")));
    const qint64 before = ledgerRows();
    m_agree = false;
    tab.save();
    // Checked without waiting: the question has to be asked within the call to save, before
    // anything is posted.
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions.front().contains(QStringLiteral("Ahmad  Shah")));
    // Gives a posting that had wrongly been started the chance to run, so that the unchanged row
    // count means something.
    QApplication::processEvents();
    EXPECT_EQ(ledgerRows(), before) << "declined: nothing posted";
    m_agree = true;
    tab.save();
    ASSERT_TRUE(processEventsUntil([&] { return ledgerRows() == before + 2; }));
    // The rows can be there before the form is done. The rights are changed only once it is at
    // rest, so that the later refusal comes from the missing right and not from a save still
    // running.
    ASSERT_TRUE(processEventsUntil([&] { return !tab.state().saving() && !tab.state().figuresLoading(); }));

    // Without the add right there is no save button, and a save is refused in words.
    grant("shareholders.profitDistribution", PermActionSet{PermAction::view});
    ASSERT_TRUE(processEventsUntil([&] { return tab.findChild<QPushButton*>(QStringLiteral("shSaveButton")) == nullptr; }));
    // Calls the save directly, as there is no button left to press. The tab has to check the right
    // itself and not rely on the button being gone.
    tab.save();
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("noPermissionAdd")});
}

TEST_F(ShareholderTabsTest, TheListIsATableFrom760AndCardsBelowWithItsActionsByRight)
{
    holdBalance(ahmad, 1000);
    holdBalance(bashir, 1000);
    struct Case {
        int width;
        bool table;
    };
    // A new tab is built for each width, so the layout is judged from its first showing and not
    // from a change between the two.
    for (const Case& c : {Case{760, true}, Case{759, false}}) {
        ShareholdersListTab tab(env());
        tab.resize(c.width, 700);
        tab.show();
        ASSERT_TRUE(processEventsUntil([&] { return tab.findChildren<QFrame*>(QStringLiteral("shHolderRow")).size() == 2; }));
        QApplication::processEvents();
        EXPECT_EQ(tab.findChild<QFrame*>(QStringLiteral("shHolderHeader")) != nullptr, c.table) << c.width;
        // Equal balances of 1000 each give 1000 / 2000, shown as 50% without decimals in both
        // layouts.
        EXPECT_EQ(texts(&tab, QStringLiteral("shPercentChip")), (QStringList{QStringLiteral("50%"), QStringLiteral("50%")}));
        if (c.table) {
            EXPECT_EQ(texts(&tab, QStringLiteral("shHolderName")), (QStringList{QStringLiteral("Ahmad"), QStringLiteral("Bashir")}));
            EXPECT_EQ(texts(&tab, QStringLiteral("shHolderLastName")), (QStringList{QStringLiteral("Shah"), QStringLiteral("—")}));
        }
    }

    ShareholdersListTab tab(env());
    tab.resize(1000, 700);
    tab.show();
    ASSERT_TRUE(processEventsUntil([&] { return tab.findChildren<QFrame*>(QStringLiteral("shHolderRow")).size() == 2; }));
    tab.findChildren<QToolButton*>(QStringLiteral("shStatement")).front()->click();
    EXPECT_EQ(m_printed, QStringList{ahmad + QStringLiteral("|Ahmad  Shah")});
    tab.findChild<QPushButton*>(QStringLiteral("shNewShareholder"))->click();
    // The last row is Bashir's, and the first entry of its menu opens the form with his id. The
    // button for a new shareholder was pressed before, so "new" has to come first in the list.
    QMenu* menu = tab.findChildren<QToolButton*>(QStringLiteral("shActions")).back()->menu();
    menu->actions().front()->trigger();
    ASSERT_TRUE(processEventsUntil([&] { return m_forms.size() == 2; }));
    EXPECT_EQ(m_forms, (QStringList{QStringLiteral("new|shareholders.list"), bashir + QStringLiteral("|shareholders.list")}));
    tab.openAccount(*db().accounts().findByKey(bashir));
    EXPECT_EQ(m_pages, QStringList{QStringLiteral("shareholder|") + bashir});
    ASSERT_NE(tab.accountPage(), nullptr);
    // The page's own back button leads back to the list: the tab adds no bar of its own.
    EXPECT_EQ(tab.findChildren<QPushButton*>(QStringLiteral("backButton")).size(), 1);
    EXPECT_EQ(tab.findChild<QPushButton*>(QStringLiteral("shBackToList")), nullptr);
    tab.findChild<QPushButton*>(QStringLiteral("backButton"))->click();
    // Closing from the page's own button is waited for, whereas closeAccount further down is
    // expected to have taken effect when it returns.
    ASSERT_TRUE(processEventsUntil([&] { return tab.accountPage() == nullptr; }));
    EXPECT_TRUE(tab.findChild<QFrame*>(QStringLiteral("shHolderRow"))->isVisible());
    tab.openAccount(*db().accounts().findByKey(bashir));
    ASSERT_NE(tab.accountPage(), nullptr);
    tab.closeAccount();
    EXPECT_EQ(tab.accountPage(), nullptr);

    // View only: balances, percents and statements, no add, no edit.
    grant("shareholders.list", PermActionSet{PermAction::view});
    ASSERT_TRUE(processEventsUntil([&] { return tab.findChild<QPushButton*>(QStringLiteral("shNewShareholder")) == nullptr; }));
    EXPECT_EQ(tab.findChild<QToolButton*>(QStringLiteral("shActions")), nullptr);
    EXPECT_EQ(tab.findChildren<QToolButton*>(QStringLiteral("shStatement")).size(), 2);
    EXPECT_EQ(texts(&tab, QStringLiteral("shPercentChip")).size(), 2);
}

TEST_F(ShareholderTabsTest, OtherIncomeRefusesInWordsSavesOnceAndPrintsEveryFilteredRow)
{
    OtherIncomeTab tab(env());
    tab.resize(1100, 760);
    tab.show();
    // The lists and the number preview have to be there before the form is filled in. The one
    // money account is the bank from the set-up.
    ASSERT_TRUE(processEventsUntil([&] { return tab.lists().moneyAccounts.size() == 1 && tab.form().number == QStringLiteral("OI-00001"); }));
    EXPECT_EQ(texts(&tab, QStringLiteral("shIncomeEmpty")), QStringList{kv::t(QStringLiteral("noData"))});
    const qint64 before = ledgerRows();
    // Only the owner is set, so the missing account is reported first, although the amount is
    // empty as well. The amount gets its turn once both accounts are chosen.
    tab.form().ownerId = ahmad;
    tab.save();
    EXPECT_EQ(noteTitles().last(), kv::t(QStringLiteral("selectAccount")) + u'|');
    tab.form().accountId = bank;
    tab.form().amount = QStringLiteral("0");
    tab.save();
    EXPECT_EQ(noteTitles().last(), kv::t(QStringLiteral("enterAmount")) + u'|');
    // A test window that never becomes active leaves the application without a focus widget, which
    // is accepted too.
    EXPECT_TRUE(tab.amountField()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_EQ(ledgerRows(), before);

    tab.form().amount = QStringLiteral("250");
    tab.save();
    tab.save();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.form().saving(); }));
    EXPECT_EQ(ledgerRows(), before + 2);
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("savedSuccessfully")) + QStringLiteral("|OI-00001")));
    EXPECT_FALSE(tab.form().ownerId || tab.form().accountId);
    ASSERT_TRUE(processEventsUntil([&] { return tab.form().number == QStringLiteral("OI-00002"); }));
    ASSERT_TRUE(processEventsUntil([&] { return texts(&tab, QStringLiteral("shIncomeOwner")) == QStringList{QStringLiteral("Ahmad  Shah")}; }));

    // These sixteen are posted past the tab, dated 1 to 16 April, so the tab has to be told to
    // load again. With the one saved in the form there are 17, of which the first page shows 15.
    for (int i = 0; i < 16; ++i)
        postShOtherIncome(db(), tenant,
                          {bashir, bank, 10.0 + i, std::nullopt, at(2025, 4, 1).addDays(i), QStringLiteral("rent"), QStringLiteral("d"),
                           QStringLiteral("c")});
    tab.loadPage();
    ASSERT_TRUE(processEventsUntil([&] { return tab.findChild<ListPager*>() != nullptr; }));
    EXPECT_EQ(tab.findChildren<QFrame*>(QStringLiteral("shIncomeRow")).size(), 15);
    tab.findChildren<QToolButton*>(QStringLiteral("shPrintIncome")).front()->click();
    ASSERT_EQ(m_printed.size(), 1);
    // Newest first: the income saved in the form, dated today.
    EXPECT_TRUE(m_printed.front().endsWith(QStringLiteral("|Ahmad  Shah"))) << m_printed.front().toStdString();
    tab.printRange();
    ASSERT_TRUE(processEventsUntil([&] { return m_reports.size() == 1; }));
    EXPECT_EQ(m_printed.last(), QStringLiteral("Other_Income.pdf"));
    EXPECT_EQ(m_reports.front().rows().size(), 17) << "every row, not the page";

    // Without the add right only the list shows.
    grant("sales.otherIncome", PermActionSet{PermAction::view});
    // Here the button stays in the tree and only disappears from view. The second condition covers
    // the case that a widget around it was hidden and not the button itself.
    ASSERT_TRUE(processEventsUntil([&] { return tab.findChild<QPushButton*>(QStringLiteral("shSaveButton"))->isHidden() ||
                                                !tab.findChild<QPushButton*>(QStringLiteral("shSaveButton"))->isVisible(); }));
    EXPECT_EQ(tab.findChildren<QFrame*>(QStringLiteral("shIncomeRow")).size(), 15);
}

TEST_F(ShareholderTabsTest, TheFormControlsReportWhatTheUserChooses)
{
    // Starts with a value that no option carries, so a callback that never ran cannot pass for a
    // choice.
    std::optional<QString> chosen = QStringLiteral("unset");
    ShDropdown dropdown(std::nullopt, QStringLiteral("Pick"), {{QStringLiteral("All"), QString()}, {QStringLiteral("A"), QStringLiteral("a")}},
                        [&](std::optional<QString> value) { chosen = value; });
    EXPECT_EQ(dropdown.currentIndex(), -1) << "the hint while nothing is chosen";
    dropdown.choose(QStringLiteral("a"));
    QApplication::processEvents();
    EXPECT_EQ(chosen, QStringLiteral("a"));
    // Going back to no choice has to be reported like any other, as an empty optional and not as
    // the empty string that "All" carries.
    dropdown.choose(std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(chosen, std::nullopt);

    int submitted = 0;
    ShTextField locked(QStringLiteral("DIST-00001"), QString(), false, false);
    EXPECT_FALSE(locked.isEnabled());
    EXPECT_TRUE(locked.isReadOnly());
    ShTextField field(QString(), QStringLiteral("0.00"), true, true, [&] { ++submitted; });
    // Sends the signal of the Enter key directly, without needing focus, and the counter shows
    // that the field passes it on exactly once.
    emit field.returnPressed();
    QApplication::processEvents();
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(field.placeholderText(), QStringLiteral("0.00"));
}

} // namespace
