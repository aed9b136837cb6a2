// The shareholders hub and its entry tabs as widgets on a real business file.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/database_base.h"
#include "features/shareholders/sh_entries_list.h"
#include "features/shareholders/shareholder_controls.h"
#include "features/shareholders/shareholder_entry_tab.h"
#include "features/shareholders/shareholders_hub_screen.h"
#include "shareholder_widget_fixture.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/theme/breakpoints.h"
#include "domain/parties/shareholder_service.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "print/pdf_fonts.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/shareholder_print_preview.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <thread>

namespace {

// Drives the hub, its tabs, the entries list and the statement preview as real widgets, then
// checks both what they show and what reached the ledger. The fixture supplies the rights and
// clock, and SetUp adds one shareholder and one bank. env() hands these to a screen, grant()
// narrows the rights, and fill() writes a form straight into a tab's state. Loading and saving
// finish through the event loop, so the tests poll with processEventsUntil before reading a
// result. Ledger rows are counted before and after a save, because a notice alone does not prove
// that anything was posted.
class ShareholdersHubTest : public ShareholderWidgetTest {
protected:
    QString ahmad;
    QString bank;

    void SetUp() override
    {
        // The base must run first: it opens the business file and sets the currency and year that
        // the parties and later postings rely on.
        ShareholderWidgetTest::SetUp();
        ahmad = addParty(QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Main"));
    }
    ShareholdersEnvironment env()
    {
        // 5 March 2025 lies inside the open year FY 2025 that the fixture adds, so a posting dated
        // today has a year to fall in.
        ShareholdersEnvironment e = baseEnv(at(2025, 3, 5));
        // Answers yes at once, so a delete would not stop at a modal question in a test with
        // nobody to press it.
        e.confirmDelete = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
        return e;
    }
    void grant(const std::vector<std::pair<const char*, PermActionSet>>& modules)
    {
        // The map starts empty and replaces the former rights whole, so a module left out of the
        // list is withdrawn even though the fixture had granted everything.
        PermissionMap map;
        for (const auto& [module, actions] : modules)
            map.set(QString::fromLatin1(module), actions);
        m_rights.setPermissions(map);
    }
    QStringList noteTitles() const
    {
        // Titles come back in the queue's order, which lets the tests take last() as the newest
        // notice.
        QStringList titles;
        for (const auto& note : m_host->queue().notes())
            titles << note.title;
        return titles;
    }
    void fill(ShareholderEntryTab& tab, const QString& amount)
    {
        // The accounts arrive after the tab is built; the form is filled once they are there. A
        // failed ASSERT leaves only this helper, so the calling test still runs on.
        ASSERT_TRUE(processEventsUntil([&] { return !tab.lists().moneyAccounts.empty(); }));
        // These lines write the state directly and do not touch the dropdowns; the keyboard test
        // below is the one that goes through the controls.
        tab.state().shareholderId = ahmad;
        tab.state().moneyAccountId = bank;
        tab.state().amount = amount;
    }

};

TEST_F(ShareholdersHubTest, TabsFollowTheViewRightsInTheirOrder)
{
    const PermActionSet view{PermAction::view};
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, PermActionSet>> modules;
        QStringList labels;
    };
    const QString withdrawals = kv::t(QStringLiteral("shareholderWithdrawals"));
    const QString distribution = kv::t(QStringLiteral("profitDistribution"));
    const QString list = kv::t(QStringLiteral("shareholdersList"));
    const QString investment = kv::t(QStringLiteral("investment"));
    // The third case shows that view alone opens a tab: a user who may add investments but not
    // view them gets an empty hub.
    const Case cases[] = {
        {"all four",
         {{"shareholders.withdrawals", view}, {"shareholders.profitDistribution", view}, {"shareholders.list", view},
          {"shareholders.investment", view}},
         {withdrawals, distribution, list, investment}},
        {"the list alone", {{"shareholders.list", view}}, {list}},
        {"add without view", {{"shareholders.investment", PermActionSet{PermAction::add}}}, {}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        // The rights are set before the hub is built, so each round starts from a new hub with
        // that case's rights.
        grant(c.modules);
        ShareholdersHubScreen hub(env());
        hub.resize(1100, 700);
        hub.show();
        QStringList shown;
        for (QToolButton* button : hub.hub()->tabButtons())
            shown << button->text();
        // An ASSERT, because the loop below uses the same index in both lists and would run past
        // the shorter one if the sizes differed.
        ASSERT_EQ(shown.size(), c.labels.size()) << c.what << " " << shown.join(u',').toStdString();
        // Compares the end of the text only, so a button may carry something ahead of its label.
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].endsWith(c.labels[i])) << c.what << " " << shown[i].toStdString();
        if (!c.labels.isEmpty()) {
            // The first shown tab is selected: withdrawals when all four show.
            const int first = c.labels.front() == withdrawals ? 0 : c.labels.front() == list ? 2 : 3;
            // The index is a tab's fixed place among the four, not its place among the visible
            // buttons: with the list alone there is one button, yet the selected index is 2.
            EXPECT_EQ(hub.hub()->state().index(), first) << c.what;
        }
        EXPECT_EQ(hub.hub()->currentBody() == nullptr, c.labels.isEmpty()) << c.what;
    }
}

TEST_F(ShareholdersHubTest, AFormKeepsItsContentAcrossTabsAndSavesOnce)
{
    ShareholdersHubScreen hub(env());
    hub.resize(1300, 740);
    hub.show();
    // findChild looks at descendants and never at the object itself, so the body is cast directly
    // when it holds no WithdrawalTab inside it.
    auto* withdrawal = qobject_cast<WithdrawalTab*>(hub.hub()->currentBody()->findChild<WithdrawalTab*>()
                                                        ? hub.hub()->currentBody()->findChild<WithdrawalTab*>()
                                                        : qobject_cast<WithdrawalTab*>(hub.hub()->currentBody()));
    ASSERT_TRUE(withdrawal);
    fill(*withdrawal, QStringLiteral("40"));
    // Goes to investment and back to withdrawals. Had the hub rebuilt the body, the pointer held
    // here would no longer be the tab on show.
    hub.hub()->select(3);
    hub.hub()->select(0);
    EXPECT_EQ(withdrawal->state().amount, QStringLiteral("40")) << "the tab's body stays built";
    EXPECT_TRUE(processEventsUntil([&] { return withdrawal->state().number == QStringLiteral("SWD-00001"); }));

    // Two presses before the first returns post one withdrawal.
    const qint64 before = ledgerRows();
    // No events are processed between the two calls, so the second arrives while the first is
    // still under way and must be turned away by the saving state.
    withdrawal->save();
    withdrawal->save();
    ASSERT_TRUE(processEventsUntil([&] { return !withdrawal->state().saving(); }));
    // One withdrawal writes two ledger rows; a second posting would have made it four.
    EXPECT_EQ(ledgerRows(), before + 2);
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("savedSuccessfully"))));
    // The next number is offered after the save, and it is 00002: the two presses used up one
    // number.
    EXPECT_TRUE(processEventsUntil([&] { return withdrawal->state().number == QStringLiteral("SWD-00002"); }));
    // The shortage is a warning and not a refusal: the bank shows 0.00, yet the two rows were
    // written and the success notice was given as well. The shortage notice must come last.
    EXPECT_TRUE(noteTitles().last() == kv::t(QStringLiteral("shPayingAccountShort"), {{QStringLiteral("account"), QStringLiteral("Main")},
                                                                                        {QStringLiteral("balance"), QStringLiteral("0.00")}}))
        << noteTitles().join(u'\n').toStdString();

    // The list shows it, with print and nothing else.
    ShEntriesList* list = withdrawal->entries();
    // result() is empty until the first load ends, so it is tested before the slice is read.
    ASSERT_TRUE(processEventsUntil([&] { return list->state().result() && list->state().result()->slice.total == 1; }));
    // The row's buttons are drawn after the result arrives, hence a second wait; the click below
    // dereferences this button.
    ASSERT_TRUE(processEventsUntil([&] { return list->findChild<QToolButton*>(QStringLiteral("shPrintEntry")) != nullptr; }));
    EXPECT_EQ(list->findChild<QToolButton*>(QStringLiteral("shEditEntry")), nullptr);
    EXPECT_EQ(list->findChild<QToolButton*>(QStringLiteral("shDeleteEntry")), nullptr);
    list->findChild<QToolButton*>(QStringLiteral("shPrintEntry"))->click();
    // Checked without a wait, since the click calls printEntry directly. The voucher's id is not
    // known beforehand, so only the name after the bar is compared.
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed.front().endsWith(QStringLiteral("|Ahmad")));
}

TEST_F(ShareholdersHubTest, RefusalsShowTheirWordsAndWriteNothing)
{
    // Edit without add: no save button for a new investment, and a save is refused in words.
    grant({{"shareholders.investment", PermActionSet{PermAction::view, PermAction::edit}}});
    InvestmentTab tab(env());
    tab.resize(1100, 700);
    tab.show();
    // The form is complete, which leaves the missing add right as the only reason for the refusal.
    fill(tab, QStringLiteral("100"));
    EXPECT_EQ(tab.findChild<QPushButton*>(QStringLiteral("shSaveButton")), nullptr);
    const qint64 before = ledgerRows();
    // Called directly because there is no button to press: the guard has to sit in save() itself
    // and not just in the hidden button.
    tab.save();
    // Gives anything queued by the save a turn, so that a write set off late would show in the
    // count.
    QApplication::processEvents();
    EXPECT_EQ(ledgerRows(), before);
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("noPermissionAdd")}) << "the permission guard says why";

    // The environment holds a pointer to m_rights, so the tab built earlier meets the new rights
    // on its next save without being rebuilt.
    m_rights.setPermissions(allPermissions());
    struct Case {
        const char* amount;
        bool holder;
        const char* key;
    };
    // A grouped "1,000" is refused like "abc" and is not read as 1 or 1000. The last case has a
    // good amount, so the check gets as far as the missing shareholder.
    for (const Case& c : {Case{"abc", true, "enterAmount"}, Case{"1,000", true, "enterAmount"}, Case{"100", false, "selectAccount"}}) {
        // Each round sets the shareholder again before the last case clears it.
        fill(tab, QString::fromLatin1(c.amount));
        if (!c.holder)
            tab.state().shareholderId.reset();
        tab.save();
        EXPECT_EQ(noteTitles().last(), kv::t(QString::fromLatin1(c.key))) << c.amount;
        EXPECT_EQ(ledgerRows(), before) << c.amount;
        EXPECT_FALSE(tab.state().saving());
    }
}

// The withdrawal as a user fills it: the shareholder and the account from their dropdowns, the
// account moving on to the amount, Enter to the details and Enter again to save.
TEST_F(ShareholdersHubTest, AWithdrawalIsFilledWithTheKeyboardThroughTheModulesControls)
{
    WithdrawalTab tab(env());
    tab.resize(1100, 700);
    tab.show();
    // A widget has keyboard focus only in the active window, and the focus checks below depend on
    // it.
    tab.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return !tab.lists().moneyAccounts.empty(); }));
    EXPECT_EQ(tab.findChild<ShAmountCurrencyField*>(), nullptr) << "the withdrawal's currency stands apart";
    ASSERT_NE(tab.findChild<CurrencyChipPicker*>(QStringLiteral("shCurrency")), nullptr);
    ASSERT_NE(qobject_cast<ShTextField*>(tab.findChild<QLineEdit*>(QStringLiteral("shNumber"))), nullptr);
    // The number is shown in the same kind of field as the rest but cannot be typed over.
    EXPECT_FALSE(tab.findChild<QLineEdit*>(QStringLiteral("shNumber"))->isEnabled());
    auto* holder = tab.findChild<ShDropdown*>(QStringLiteral("shShareholder"));
    ASSERT_NE(holder, nullptr);
    holder->choose(ahmad);
    ASSERT_TRUE(processEventsUntil([&] { return tab.state().shareholderId == ahmad; }));
    tab.findChild<ShDropdown*>(QStringLiteral("shMoneyAccount"))->choose(bank);
    ASSERT_TRUE(processEventsUntil([&] { return tab.state().moneyAccountId == bank; }));
    auto* amount = qobject_cast<ShTextField*>(tab.findChild<QLineEdit*>(QStringLiteral("shAmount")));
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return amount->hasFocus(); })) << "the account's choice moves on to the amount";
    QTest::keyClicks(amount, QStringLiteral("25"));
    EXPECT_EQ(tab.state().amount, QStringLiteral("25"));
    QTest::keyClick(amount, Qt::Key_Return);
    auto* details = tab.findChild<QLineEdit*>(QStringLiteral("shDetails"));
    ASSERT_TRUE(processEventsUntil([&] { return details->hasFocus(); }));
    QTest::keyClicks(details, QStringLiteral("rent"));
    // Counted before Enter, which is the key that saves.
    const qint64 before = ledgerRows();
    QTest::keyClick(details, Qt::Key_Return);
    // Waits for both conditions, as the rows can be there before the tab has left its saving
    // state.
    ASSERT_TRUE(processEventsUntil([&] { return ledgerRows() == before + 2 && !tab.state().saving(); }));
    // Both sides of the posting carry the amount 25 and the typed details; LIKE allows other words
    // around them.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM \"currency_ledger_entries\" WHERE \"amount\" = 25 AND "
                                       "\"description\" LIKE '%rent%'")),
              2);

    // The investment takes its amount and currency in one field.
    InvestmentTab investment(env());
    investment.resize(1100, 700);
    investment.show();
    ASSERT_TRUE(processEventsUntil([&] { return !investment.lists().moneyAccounts.empty(); }));
    auto* combined = investment.findChild<ShAmountCurrencyField*>();
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->amount()->objectName(), QStringLiteral("shAmount"));
}

// The recent entries fold into three lines below the narrow step and stand in one line from it.
TEST_F(ShareholdersHubTest, TheEntriesListFoldsItsRowsBelowTheNarrowStep)
{
    // Posted through the service, so the entry exists before any list is built. The details give
    // the row a description for the layout checks to measure.
    ShareholderService(db(), tenant)
        .postWithdrawal({.currencyId = std::nullopt,
                         .date = at(2025, 3, 5),
                         .details = QStringLiteral("rent"),
                         .shareholderId = ahmad,
                         .withdrawalAccount = *db().accounts().findByKey(bank),
                         .amount = 40.0});
    struct Case {
        int width;
        bool folded;
    };
    // The first two widths sit on either side of the step: one pixel less folds, the step itself
    // does not. 360 and 900 check widths further away.
    for (const Case& c : {Case{breakpoint::narrow - 1, true}, Case{breakpoint::narrow, false}, Case{360, true}, Case{900, false}}) {
        SCOPED_TRACE(c.width);
        ShEntriesList list(env(), QString(ShareholderReference::withdrawal), QStringLiteral("shareholders.withdrawals"));
        list.resize(c.width, 400);
        list.show();
        // Drawn and laid out: the description stands below the name in either shape.
        ASSERT_TRUE(processEventsUntil([&] {
            auto* name = list.findChild<QLabel*>(QStringLiteral("shEntryName"));
            auto* description = list.findChild<QLabel*>(QStringLiteral("shEntryDescription"));
            return name && description && name->isVisible() && description->mapTo(&list, QPoint(0, 0)).y() > 0;
        }));
        QTest::qWait(30);
        // Positions are mapped to the list, so labels with different parents can be compared on
        // one scale.
        const auto top = [&](const char* name) {
            QWidget* part = list.findChild<QLabel*>(QString::fromLatin1(name));
            return part->mapTo(&list, QPoint(0, 0)).y();
        };
        const auto bottom = [&](const char* name) {
            QWidget* part = list.findChild<QLabel*>(QString::fromLatin1(name));
            return part->mapTo(&list, QPoint(0, part->height())).y();
        };
        // Folded, the amount and date stand below the description; in one line, beside the name.
        EXPECT_EQ(top("shEntryAmount") >= bottom("shEntryDescription"), c.folded);
        EXPECT_EQ(top("shEntryDate") >= bottom("shEntryDescription"), c.folded);
        // A check of its own: not being below the description does not yet put the amount on the
        // name's line.
        EXPECT_EQ(top("shEntryAmount") < bottom("shEntryName"), !c.folded);
        EXPECT_GE(top("shEntryDescription"), bottom("shEntryName"));
        // The actions stay at the end of the name's line either way.
        QWidget* print = list.findChild<QToolButton*>(QStringLiteral("shPrintEntry"));
        EXPECT_LT(print->mapTo(&list, QPoint(0, 0)).y(), bottom("shEntryDescription"));
    }
}

TEST(ShareholderControls, MoneyAndNames)
{
    EXPECT_EQ(shMoney(2), QStringLiteral("2.00"));
    // Two decimals without a thousands separator: 1234.5 gives 1234.50.
    EXPECT_EQ(shMoney(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(shMoney(-3), QStringLiteral("-3.00"));
    struct Case {
        const char* name;
        const char* first;
        const char* rest;
    };
    // The outer spaces go and the split falls at the first gap; the double space inside the rest
    // is kept. A single word leaves the rest empty.
    for (const Case& c : {Case{" Ahmad Shah  Massoud ", "Ahmad", "Shah  Massoud"}, Case{"Ahmad", "Ahmad", ""}, Case{"", "", ""}}) {
        const auto [first, rest] = splitName(QString::fromLatin1(c.name));
        EXPECT_EQ(first, QString::fromLatin1(c.first)) << c.name;
        EXPECT_EQ(rest, QString::fromLatin1(c.rest)) << c.name;
    }
}

} // namespace

namespace {

TEST(ShareholderControls, SaveButtonAndDateField)
{
    ShSaveButton idle(QStringLiteral("Save"), false);
    EXPECT_TRUE(idle.isEnabled());
    EXPECT_TRUE(idle.text().contains(QStringLiteral("Save")));
    // The ring is absent when idle, not merely hidden.
    EXPECT_EQ(buttonBusyRing(&idle), nullptr);
    ShSaveButton busy(QStringLiteral("Save"), true);
    EXPECT_FALSE(busy.isEnabled()) << "a press while saving starts nothing";
    EXPECT_NE(buttonBusyRing(&busy), nullptr);

    int changes = 0;
    ShDateField field(QDateTime(QDate(2025, 3, 5), QTime(14, 30)), [&](const QDateTime&) { ++changes; });
    // Day comes before month, and the time 14:30 does not follow the date.
    EXPECT_TRUE(field.box()->text().endsWith(QStringLiteral("05/03/2025"))) << field.box()->text().toStdString();
    // Building the field with a value is not a change, so a form can set its date without hearing
    // back from it.
    EXPECT_EQ(changes, 0);
}

// The preview's document of data read beforehand is made by a job, on whatever thread runs it;
// a read that failed reaches the preview as the job's error, in the words the read gave.
TEST(ShareholderPreviewParts, JobsMakeTheDocumentOrCarryTheReadError)
{
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    auto data = std::make_shared<ShareholderStatementData>();
    data->accountId = QStringLiteral("owner-1");
    data->name = QStringLiteral("Main Partner Two");
    data->currencyCodes.insert(QStringLiteral("afn"), QStringLiteral("AFN"));
    // Sixty credits of 10, a minute apart from 9:00 to 9:59, all in the one currency whose code
    // was given above.
    for (int i = 0; i < 60; ++i) {
        CurrencyLedgerEntry entry;
        entry.id = QStringLiteral("e%1").arg(i);
        entry.currencyId = QStringLiteral("afn");
        entry.amount = 10;
        entry.direction = QStringLiteral("credit");
        entry.entryDate = QDateTime(QDate(2025, 3, 1), QTime(9, 0)).addSecs(i * 60);
        data->entries.push_back(entry);
    }
    const ShareholderPreviewParts parts = shareholderStatementPreviewParts(data, PrintLetterhead{}, QString());
    // Calling an empty function object would throw, so its presence is asserted first.
    ASSERT_TRUE(parts.options.prepareInBackground);
    EXPECT_EQ(parts.options.pageFormats.size(), 4u) << "the roll, A4, A5 and Letter";
    // The job is made here but run on the worker below.
    const PdfJob job = parts.options.prepareInBackground(a4PageFormat(), QStringLiteral("en"));
    QByteArray bytes;
    std::thread worker([&] { bytes = job(); });
    // The join comes before bytes is read, so the two threads never use it at once.
    worker.join();
    EXPECT_TRUE(bytes.startsWith("%PDF")) << "made off the interface thread";

    const ShareholderPreviewParts failed = shareholderStatementPreviewParts(nullptr, PrintLetterhead{}, QStringLiteral("No data found"));
    // Asking for the job does not throw although the data is null; the error waits until the job
    // runs.
    const PdfJob refused = failed.options.prepareInBackground(a4PageFormat(), QStringLiteral("en"));
    try {
        refused();
        // Reached only if the job returned normally.
        ADD_FAILURE() << "a failed read made a document";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "No data found");
    }
    // The direct way of building the document fails too, so neither path makes a document without
    // data.
    EXPECT_THROW(failed.build(a4PageFormat(), QStringLiteral("en")), std::exception);
}

} // namespace
