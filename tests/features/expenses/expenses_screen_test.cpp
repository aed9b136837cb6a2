// The expenses hub's two tabs as widgets on a real business file: saves, edits and deletes
// through the screen compared whole with what the journal, ledgers and outbox hold; every
// refusal told in words and leaving every row count as it was.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/accounting/system_cash_account.h"
#include "features/expenses/expense_types_screen.h"
#include "features/expenses/expenses_hub_screen.h"
#include "features/expenses/expenses_screen.h"
#include "money_fixture.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Drives the expenses screen, the types screen and their hub as real widgets on the fixture's
// database, and compares what they leave in tables, journal and outbox with expected values. env()
// ties the screens to the test: its database, rights, a fixed clock, a counter of pushes and a
// confirmation answered by m_answerYes. A typical test fills the form through setField, saves, and
// runs the event loop until the screen shows the result, as the lists load after the call returns.
// What the user is told is read back from m_host through lastNote().
class ExpensesScreenTest : public MoneyTest {
protected:
    // The account an expense is paid from when no cash box is chosen, resolved once in SetUp and
    // compared with what the saves store.
    QString cash;
    QString bank;

    void SetUp() override
    {
        MoneyTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        // Every right is given here; a test about missing rights replaces the whole set before it
        // builds its screen.
        m_rights.setPermissions(allPermissions());
        // The one currency the form has to offer, which is why the tests expect no currency choice
        // in it.
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        cash = resolveDefaultCashAccountId(db(), tenant);
        bank = addLinkedParty(QStringLiteral("bank"), QStringLiteral("Azizi"), QStringLiteral("1100"));
        // Closed, and the only year the screens are told about. Dates in 2025 are therefore
        // refused, while the clock's March 2026 is free to post in.
        addYear(QStringLiteral("fy-2025"), QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)),
                true, QStringLiteral("FY 2025"));
        // The single type at the start. Tests count on it: after one more is created they wait for
        // a list of exactly two.
        auto fuel = ExpenseTypesCompanion::insert(QStringLiteral("t-fuel"), tenant, QStringLiteral("Fuel"));
        db().expenseTypes().insert(fuel);
    }
    void TearDown() override
    {
        // The host goes before the base fixture is torn down, the reverse of the order in which
        // SetUp made them.
        m_host.reset();
        MoneyTest::TearDown();
    }
    // The functions set here capture this test object, so a screen built from the environment must
    // not outlive the test; all of them are locals of a test body. Each call makes a new
    // environment over the same database and rights, which lets two screens work side by side on
    // one file.
    ExpensesEnvironment env()
    {
        ExpensesEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture owns the database. The empty deleter lets screens hold a shared pointer
        // without destroying it when the last copy goes.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        // A fixed time, so that no result depends on the day the tests run.
        e.clock = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); };
        e.confirm = [this](QWidget*, const QString& message, const QString&, const PermissionTest& guard) {
            // The question is noted before anything is decided, so it is recorded even when the
            // answer is no. An empty m_questions thus proves that nothing was asked at all.
            m_questions.append(message);
            // A guard that refuses wins over m_answerYes; with no guard, the test's answer alone
            // decides.
            return (!guard || guard(QString(), 'd')) && m_answerYes;
        };
        // The business has one closed year and no open one: every date but 2025's is open.
        e.fiscalYearView = [this](const std::optional<FiscalYear>& chosen) {
            FiscalYearView view;
            view.selectedYear = chosen;
            // Read from the file at each call. The dereference relies on SetUp having added the
            // year.
            view.closedYears = {*db().fiscalYears().findByKey(QStringLiteral("fy-2025"))};
            return view;
        };
        return e;
    }
    // The default width gives the wide layout with its table; pass a smaller one for cards.
    std::unique_ptr<ExpensesScreen> openScreen(int width = 1300)
    {
        auto screen = std::make_unique<ExpensesScreen>(env());
        screen->resize(width, 700);
        screen->show();
        // The first page arrives through the event loop, so without this wait a test would look at
        // a list not yet read.
        EXPECT_TRUE(processEventsUntil([&] { return screen->state().loaded(); }));
        return screen;
    }
    // Waits for the list to show what a write left.
    void settle(ExpensesScreen& screen, int rows)
    {
        // Suits a save or a delete, which change the count. An edit leaves the count as it is, so
        // this would return at once; the edit below waits for the form to close instead.
        EXPECT_TRUE(processEventsUntil([&] { return screen.state().allCount() == rows; })) << "rows " << rows;
    }
    // The title of the newest note, or an empty string while there is none.
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }
    // The operations queued for one table, in the order they were written. Comparing the whole
    // list catches a row queued twice as well as one left out.
    std::vector<QString> outboxOf(const QString& table)
    {
        std::vector<QString> ops;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT operation FROM sync_records WHERE entity_table = ? ORDER BY rowid"),
                                                 {table})
                                   .rows)
            ops.push_back(row[0].toText());
        return ops;
    }

    // env() hands out a pointer to this object and not a copy, so screens and test look at the
    // same rights.
    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_questions;
    // Yes by default, so a delete goes through unless a test says otherwise; the refusals below
    // rely on this too, since any question put there would have been answered with yes.
    bool m_answerYes = true;
    int m_pushes = 0;
};

// Follows one expense through its life and compares the whole journal at each stage, not just the
// newest entry, so a posting left over from the stage before would show.
TEST_F(ExpensesScreenTest, SaveEditAndDeletePostOnceAndQueueOnce)
{
    auto screen = openScreen();
    screen->toggleForm();
    screen->setField(QStringLiteral("typeId"), QStringLiteral("t-fuel"));
    screen->setField(QStringLiteral("amount"), QStringLiteral("100"));
    screen->setField(QStringLiteral("notes"), QStringLiteral("  diesel "));
    screen->save();
    // The row count comes from the reloaded list, so the save has been written and read back
    // before the tables are checked.
    settle(*screen, 1);
    EXPECT_FALSE(screen->state().form().open) << "a save closes and empties the form";
    const Expense saved = db().expenses().select().front();
    EXPECT_EQ(saved.notes, QStringLiteral("diesel"));
    // No cash box was chosen in the form, yet the row stores the default account's id and not an
    // empty one.
    EXPECT_EQ(saved.cashAccountId, cash);
    EXPECT_EQ(outboxOf(QStringLiteral("expenses")), std::vector<QString>({"create"})) << "one outbox row per save";
    // One entry with two lines that balance: 100 on one side of 5600-1 and 100 on the other side
    // of 1000-1.
    const std::vector<GoldenEntry> posted{{"expense", "Expense: Fuel", {{"5600-1", 100.0, 0.0, "Expense: Fuel"},
                                                                        {"1000-1", 0.0, 100.0, "Payment for: Fuel"}}}};
    EXPECT_EQ(journal(), posted);
    EXPECT_EQ(m_pushes, 1);

    // The edit shows "100.00", moves the payment to the bank and posts anew under the same id.
    screen->startEdit(saved);
    // The state holds the text at once; the field on screen takes it over through the event loop,
    // hence the wait further down.
    EXPECT_EQ(screen->state().form().amount, "100.00");
    const auto* amountField = screen->findChild<QLineEdit*>(QStringLiteral("formAmount"));
    ASSERT_NE(amountField, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return amountField->text() == u"100.00"; })) << amountField->text().toStdString();
    // One currency: nothing to choose, and no "Currency" label over an empty place.
    const auto* currency = screen->findChild<QWidget*>(QStringLiteral("formCurrency"));
    ASSERT_NE(currency, nullptr);
    // The parent holds both label and field, so the check is on the parent: hiding the field alone
    // would leave its label standing.
    EXPECT_FALSE(currency->parentWidget()->isVisibleTo(screen.get()));
    // The method is set before its account, because switching the method can drop an account
    // chosen earlier, as the cash box test shows.
    screen->setField(QStringLiteral("method"), QStringLiteral("bank"));
    screen->setField(QStringLiteral("bankId"), bank);
    screen->setField(QStringLiteral("amount"), QStringLiteral("12.5"));
    screen->save();
    EXPECT_TRUE(processEventsUntil([&] { return !screen->state().form().open; }));
    // Looked up by the old id, so the edit must have changed the row in place.
    EXPECT_EQ(db().expenses().findByKey(saved.id)->paymentMethod, "bank");
    EXPECT_EQ(outboxOf(QStringLiteral("expenses")), std::vector<QString>({"create", "update"}));
    // Still a single entry: the 100 paid in cash is gone and 12.5 from the bank stands in its
    // place.
    const std::vector<GoldenEntry> moved{{"expense", "Expense: Fuel", {{"5600-1", 12.5, 0.0, "Expense: Fuel"},
                                                                       {"1100-Azizi", 0.0, 12.5, "Payment for: Fuel"}}}};
    EXPECT_EQ(journal(), moved);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM bank_account_ledger WHERE reference_id = ?"), {saved.id}), 1);

    m_answerYes = false;
    // Read again from the table, as saved still holds the 100 paid in cash.
    screen->deleteExpense(*db().expenses().findByKey(saved.id));
    EXPECT_EQ(db().expenses().count(), 1) << "not confirmed: kept";
    ASSERT_FALSE(m_questions.isEmpty());
    // The question names amount and type, with 12.5 written out to two decimals, so the user sees
    // which expense is about to go.
    EXPECT_TRUE(m_questions.last().contains(QStringLiteral("(12.50 — Fuel)?")));
    m_answerYes = true;
    screen->deleteExpense(*db().expenses().findByKey(saved.id));
    settle(*screen, 0);
    EXPECT_TRUE(journal().empty()) << "the posting reversed";
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM bank_account_ledger")), 0);
    EXPECT_EQ(outboxOf(QStringLiteral("expenses")), std::vector<QString>({"create", "update", "delete"}));
}

// The cash box reads the account the save pays from, never "Select cash account" while the
// save would take one unseen; the program's own till in the reader's language.
TEST_F(ExpensesScreenTest, TheCashBoxShowsTheAccountTheExpensePaysFrom)
{
    // A second cash account, so that the box has something to choose beside the program's own
    // till.
    const QString drawer = addLinkedParty(QStringLiteral("cash"), QStringLiteral("Drawer"), QStringLiteral("1000"));
    const QString tillName = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("chartAccount1000"));
    // An empty name would make the comparison below pass on an empty box, so the test stops here
    // if the text is missing.
    ASSERT_FALSE(tillName.isEmpty());
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    // The hook is shared by the whole process. The guard takes it off again even when an ASSERT
    // leaves the test early; otherwise later tests would read Farsi.
    const auto speakEnglish = qScopeGuard([] { kv::setTranslateHook({}); });
    struct Case {
        const char* name;
        std::function<void(ExpensesScreen&)> steps;
        QString shown;
        QString paidFrom;
    };
    // Each case says what the box must show and which account the save must store, so the two
    // cannot drift apart. Going to the bank and back forgets the drawer, and an id with no account
    // behind it falls back to the till.
    const Case cases[] = {
        {"nothing chosen", [](ExpensesScreen&) {}, tillName, cash},
        {"the drawer chosen", [&](ExpensesScreen& screen) { screen.setField(QStringLiteral("cashId"), drawer); }, QStringLiteral("Drawer"),
         drawer},
        {"the drawer chosen, then the bank tile and the cash tile again",
         [&](ExpensesScreen& screen) {
             screen.setField(QStringLiteral("cashId"), drawer);
             screen.setField(QStringLiteral("method"), QStringLiteral("bank"));
             screen.setField(QStringLiteral("method"), QStringLiteral("cash"));
         },
         tillName, cash},
        {"a cash box deleted since it was chosen",
         [&](ExpensesScreen& screen) {
             screen.setField(QStringLiteral("cashId"), QStringLiteral("cash-gone"));
         },
         tillName, cash},
    };
    // The cases share one database and each adds an expense, so the count to wait for rises from 1
    // to 4.
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for every case, so no choice is carried over from the one before.
        auto screen = openScreen();
        screen->toggleForm();
        screen->setField(QStringLiteral("typeId"), QStringLiteral("t-fuel"));
        screen->setField(QStringLiteral("amount"), QStringLiteral("40"));
        c.steps(*screen);
        // Lets the widgets catch up with the state before the box is read.
        QApplication::processEvents();
        const auto* box = screen->findChild<QComboBox*>(QStringLiteral("formCash"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisibleTo(screen.get()));
        EXPECT_EQ(box->currentText(), c.shown);
        EXPECT_EQ(box->findData(QString()), -1) << "no empty choice while an account pays";
        screen->save();
        settle(*screen, ++saved);
        // The highest rowid is the expense this case has just saved.
        const auto paid = db().customSelect(QStringLiteral("SELECT cash_account_id FROM expenses ORDER BY rowid DESC LIMIT 1")).scalar();
        EXPECT_EQ(paid.toText(), c.paidFrom);
    }
}

// Every refusal is checked three ways: the words shown, the state of the form, and a fingerprint
// of the file that must equal the one taken at the start.
TEST_F(ExpensesScreenTest, RefusalsAreToldAndChangeNothing)
{
    // Written with SQL because the service refuses a date in the closed year, and because "depot"
    // rows are read-only on this screen.
    db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, expense_date) "
                                        "VALUES ('closed', ?, 't-fuel', 25, 'cash', ?), ('depot', ?, 't-fuel', 5, 'depot', ?)"),
                         {tenant, QDateTime(QDate(2025, 6, 1), QTime(10, 0)).toSecsSinceEpoch(), tenant,
                          QDateTime(QDate(2026, 2, 1), QTime(10, 0)).toSecsSinceEpoch()});
    auto screen = openScreen();
    // Taken after the two rows above are in, so they count as part of the unchanged state.
    const std::vector<double> before = fingerprint();
    struct Case {
        const char* name;
        QString method;
        QString amount;
        QString bankId;
        QString key;
    };
    // "nan" and "inf" can be read as floating point numbers. A nan answers false to every
    // comparison, so a test for "zero or less" would let it pass, and inf is greater than zero;
    // both must be refused like a negative amount or plain letters.
    const Case cases[] = {
        {"nan", "cash", "nan", "", "amountMustBeGreaterThanZero"},
        {"inf", "cash", "inf", "", "amountMustBeGreaterThanZero"},
        {"minus five", "cash", "-5", "", "amountMustBeGreaterThanZero"},
        {"letters", "cash", "abc", "", "amountMustBeGreaterThanZero"},
        {"bank without account", "bank", "10", "", "selectBankAccount"},
    };
    for (const Case& c : cases) {
        // A refused save leaves the form open, so toggleForm alone would close it for the next
        // case. The reset empties and closes it first.
        screen->resetForm();
        screen->toggleForm();
        screen->setField(QStringLiteral("typeId"), QStringLiteral("t-fuel"));
        screen->setField(QStringLiteral("method"), c.method);
        screen->setField(QStringLiteral("amount"), c.amount);
        screen->save();
        EXPECT_EQ(lastNote(), kv::t(c.key)) << c.name;
        EXPECT_TRUE(screen->state().form().open) << c.name << ": the form stays as typed";
        EXPECT_EQ(fingerprint(), before) << c.name;
    }

    // A date in the closed year: the service refuses, the closed year's own text is shown.
    screen->resetForm();
    screen->toggleForm();
    screen->setField(QStringLiteral("typeId"), QStringLiteral("t-fuel"));
    screen->setField(QStringLiteral("amount"), QStringLiteral("10"));
    // The date goes straight into the state. All other fields are valid, so the date is the only
    // reason left to refuse.
    screen->state().setDate(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    screen->save();
    // The note is the general heading followed by the reason, and the reason names the year, so
    // the user learns which one is closed.
    EXPECT_TRUE(lastNote().startsWith(kv::t(QStringLiteral("errorCreatingExpense")) + QStringLiteral(": ")));
    EXPECT_TRUE(lastNote().contains(QStringLiteral("FY 2025")));
    EXPECT_FALSE(screen->state().form().saving) << "the busy state ends";
    EXPECT_EQ(fingerprint(), before);

    // Deleting the closed year's expense says why and keeps it; nothing is asked.
    screen->deleteExpense(*db().expenses().findByKey(QStringLiteral("closed")));
    EXPECT_TRUE(lastNote().contains(QStringLiteral("FY 2025")));
    EXPECT_TRUE(m_questions.isEmpty());
    // The depot's row is read-only here: no action, and a call does nothing.
    const Expense depot = *db().expenses().findByKey(QStringLiteral("depot"));
    screen->startEdit(depot);
    // The form may still be open from the refused save above; what matters is that it has not
    // turned into an edit of the depot's row.
    EXPECT_FALSE(screen->state().form().editingId);
    screen->deleteExpense(depot);
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(fingerprint(), before);
}

TEST_F(ExpensesScreenTest, WideTableNarrowCardsPoolAndReadOnlyYear)
{
    // Sixteen rows of 62.5 make 1000, one row more than a page holds. Row 0 is the depot's and has
    // the earliest date, so it lands alone on the second page.
    for (int i = 0; i < 16; ++i)
        db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, expense_date) "
                                            "VALUES (?, ?, 't-fuel', 62.5, ?, ?)"),
                             {QStringLiteral("e%1").arg(i), tenant, i == 0 ? QStringLiteral("depot") : QStringLiteral("cash"),
                              QDateTime(QDate(2026, 2, 1 + i), QTime(10, 0)).toSecsSinceEpoch()});
    db().customStatement(QStringLiteral("INSERT INTO auto_production_entries (id, tenant_id, relation_id, production_number, "
                                        "system_expenses) VALUES ('run', ?, 'r', 'AP-1', 1200)"),
                         {tenant});
    auto screen = openScreen();
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("overallExpensesValue"))->text(), "1000.00");
    QLabel* available = screen->findChild<QLabel*>(QStringLiteral("availableExpensesValue"));
    // The run used 1200 and the expenses come to 1000, so 1000 - 1200 = -200 is available.
    EXPECT_EQ(available->text(), "-200.00");
    EXPECT_TRUE(available->property("negative").toBool()) << "drawn in the danger colour";
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("expensesCount"))->text(), "(16)");
    ASSERT_NE(screen->findChild<QWidget*>(QStringLiteral("pager")), nullptr) << "16 rows: a pager";
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("row_1")), nullptr);
    // Pages count from zero while row names carry the serial, which goes on across pages: the
    // second page starts with row_16, not with row_1 again.
    screen->setPage(1);
    EXPECT_TRUE(processEventsUntil([&] { return screen->findChild<QWidget*>(QStringLiteral("row_16")) != nullptr; }));
    QWidget* sixteenth = screen->findChild<QWidget*>(QStringLiteral("row_16"));
    // Serial 16 is index 15 when counted from zero, which is why an even serial carries the odd
    // mark.
    EXPECT_TRUE(sixteenth->property("odd").toBool()) << "serial 16 on the alternate colour";
    const bool depotHasActions = sixteenth->findChild<QToolButton*>(QStringLiteral("editExpense")) != nullptr;
    EXPECT_FALSE(depotHasActions) << "the oldest row is the depot's";
    EXPECT_TRUE(sixteenth->findChildren<QLabel*>().size() > 0);

    screen->resize(800, 700);
    // The layout changes in answer to the resize event, so the names of rows and cards are looked
    // up only after the switch.
    EXPECT_TRUE(processEventsUntil([&] { return !screen->isWideLayout(); }));
    EXPECT_FALSE(screen->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^card_"))).isEmpty());
    EXPECT_EQ(screen->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^row_"))).size(), 0);
    screen->toggleForm();
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("expenseForm"))->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("expenseGrid"))->isVisible()) << "narrow: the form covers the list";

    // Choosing the closed year has to take away the form that is still open as well as the button
    // that opens it, or a user could go on typing into a year that takes no entries.
    screen->chooseFiscalYear(*db().fiscalYears().findByKey(QStringLiteral("fy-2025")));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("expenseForm"))->isVisible());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("addExpense"))->isVisible());
}

// Takes the types panel through a refused name, a failing write, a second attempt and then the
// life of one type, with the file compared after each failure.
TEST_F(ExpensesScreenTest, TypesTabWritesWithItsPanel)
{
    ExpenseTypesScreen screen(env());
    screen.resize(1200, 700);
    screen.show();
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().loaded(); }));
    const std::vector<double> before = fingerprint();
    screen.openCreate();
    // Blanks alone count as no name. The panel's fields are plain members of the state, so the
    // test writes them directly.
    screen.state().name = QStringLiteral("   ");
    screen.save();
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("nameRequired")));
    EXPECT_TRUE(screen.state().panelShown());
    EXPECT_EQ(fingerprint(), before);

    // A write that fails ends the busy state and keeps the panel with its text.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The trigger makes SQLite abort the insert into the outbox during the save. The fingerprint
    // equal to before shows that the type's own row did not stay behind, so a type is never stored
    // without its outbox row.
    screen.state().name = QStringLiteral("Rent");
    screen.save();
    EXPECT_TRUE(lastNote().contains(QStringLiteral("disk full")));
    EXPECT_FALSE(screen.state().saving);
    EXPECT_TRUE(screen.state().panelShown());
    EXPECT_EQ(screen.state().name, "Rent");
    EXPECT_EQ(fingerprint(), before);
    db().customStatement(QStringLiteral("DROP TRIGGER refuse_outbox"));

    // Nothing is typed again: the name kept in the panel is enough for the second attempt.
    screen.save();
    EXPECT_FALSE(screen.state().panelShown());
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().types().size() == 2; }));
    // The id was made during the save, so the row is found by its name.
    const ExpenseType rent = *db().expenseTypes().selectOne(Query{.where = QStringLiteral("name_en = 'Rent'")});
    screen.toggleActive(rent);
    EXPECT_FALSE(db().expenseTypes().findByKey(rent.id)->isActive);
    // The panel is opened on the very type that is deleted next, to see that it does not stay open
    // on a row that is gone.
    screen.openEdit(rent);
    screen.deleteType(rent);
    EXPECT_FALSE(db().expenseTypes().findByKey(rent.id));
    EXPECT_FALSE(screen.state().panelShown()) << "deleting the type in the panel closes it";
    // One "create" although save ran three times: the blank name and the aborted write queued
    // nothing.
    EXPECT_EQ(outboxOf(QStringLiteral("expense_types")), std::vector<QString>({"create", "update", "delete"}));
}

TEST_F(ExpensesScreenTest, ListsTurnARingUntilTheirFirstResultAndTheTypesTableScrollsSidewaysBelow600)
{
    // A file that has not answered yet (here: none at all): both lists turn their ring.
    ExpensesEnvironment waiting = env();
    // An empty pointer stands for a file that is not open, so the lists have nothing to read and
    // stay in their waiting state for as long as the test looks.
    waiting.database = [] { return std::shared_ptr<AppDatabase>(); };
    for (const int width : {1300, 700}) {
        SCOPED_TRACE(width);
        ExpensesScreen screen(waiting);
        screen.resize(width, 700);
        screen.show();
        QApplication::processEvents();
        ASSERT_FALSE(screen.state().loaded());
        auto* ring = screen.findChild<ProgressRing*>(QStringLiteral("listLoading"));
        ASSERT_NE(ring, nullptr) << "before the first page: the ring, wide and narrow";
        EXPECT_EQ(ring->size(), QSize(20, 20));
        EXPECT_TRUE(ring->isTurning());
        // Until a result is in, the list must not claim to be empty; ring and empty text exclude
        // each other.
        EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("emptyList")), nullptr);
    }
    {
        ExpenseTypesScreen screen(waiting);
        screen.show();
        auto* ring = screen.findChild<ProgressRing*>(QStringLiteral("typesLoading"));
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isTurning());
        EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("emptyTypes")), nullptr);
    }
    {
        // The counterpart with a real database: once it is read, the ring is gone and the empty
        // text takes its place.
        auto screen = openScreen();
        EXPECT_EQ(screen->findChild<ProgressRing*>(QStringLiteral("listLoading")), nullptr);
        EXPECT_NE(screen->findChild<QLabel*>(QStringLiteral("emptyList")), nullptr) << "read, no expenses: the empty text";
    }

    ExpenseTypesScreen screen(env());
    screen.resize(1200, 700);
    screen.show();
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().loaded(); }));
    EXPECT_EQ(screen.findChild<ProgressRing*>(QStringLiteral("typesLoading")), nullptr);
    auto* scroll = screen.findChild<QScrollArea*>(QStringLiteral("typesScroll"));
    ASSERT_NE(scroll, nullptr);
    // The screen's width, the search, then whether the table scrolls sideways.
    struct Case {
        int width;
        QString search;
        bool sideways;
    };
    // The table needs 600, so 760 fits and 560 does not. At 400 a search without a match leaves no
    // table to scroll, while "fu" finds the type "Fuel" and scrolls again.
    const Case cases[] = {
        {1200, QString(), false}, {760, QString(), false}, {560, QString(), true}, {400, QString(), true},
        {400, QStringLiteral("nothing like it"), false}, {400, QStringLiteral("fu"), true}, {1200, QStringLiteral("fu"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.search.toStdString());
        // One screen serves all the cases, so each sets both width and search and inherits
        // neither.
        screen.resize(c.width, 700);
        screen.setSearch(c.search);
        // Two rounds of events, so that layout work brought about by the first is finished before
        // the scroll bar is read.
        QApplication::processEvents();
        QApplication::processEvents();
        // A scroll bar's maximum is above zero just when the content is wider than the view, which
        // holds even if the bar itself is not drawn.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, c.sideways);
        if (c.sideways)
            EXPECT_GE(scroll->widget()->width(), 600) << "laid out 600 wide";
        else
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    }
}

// Two screens are open on the same file: what the types screen writes has to reach the form that
// is already open in the other, without it being reopened.
TEST_F(ExpensesScreenTest, SwitchingTypesOffAndOnReachesTheFormAndTwoTypesMayShareAName)
{
    auto screen = openScreen();
    screen->toggleForm();
    auto* choices = screen->findChild<QComboBox*>(QStringLiteral("formType"));
    auto* hint = screen->findChild<QLabel*>(QStringLiteral("noTypesHint"));
    ASSERT_NE(choices, nullptr);
    ASSERT_NE(hint, nullptr);
    // Reads the type ids from the box at the moment of the call. It starts at 1 because the first
    // entry is not a type, so a box with nothing else gives an empty list.
    const auto offered = [&] {
        QStringList ids;
        for (int i = 1; i < choices->count(); ++i)
            ids << choices->itemData(i).toString();
        return ids;
    };
    EXPECT_EQ(offered(), QStringList{QStringLiteral("t-fuel")});
    EXPECT_FALSE(hint->isVisibleTo(screen.get()));

    ExpenseTypesScreen types(env());
    types.resize(1200, 700);
    types.show();
    ASSERT_TRUE(processEventsUntil([&] { return types.state().loaded(); }));
    types.openCreate();
    types.state().name = QStringLiteral("Fuel");
    types.save();
    ASSERT_TRUE(processEventsUntil([&] { return types.state().types().size() == 2; })) << "a second type of the same name";
    // The state has both types before their rows are built, so the cells are waited for
    // separately.
    ASSERT_TRUE(processEventsUntil([&] { return types.findChildren<QLabel*>(QStringLiteral("typeDescriptionCell")).size() == 2; }));
    for (QLabel* description : types.findChildren<QLabel*>(QStringLiteral("typeDescriptionCell")))
        EXPECT_EQ(description->text(), QStringLiteral("—"));
    // With two types called "Fuel" the name no longer tells them apart, so the new one is found as
    // the row that is not "t-fuel".
    const ExpenseType second = *db().expenseTypes().selectOne(Query{.where = QStringLiteral("id <> 't-fuel'")});
    EXPECT_EQ(second.nameEn, QStringLiteral("Fuel"));
    ASSERT_TRUE(processEventsUntil([&] { return offered().size() == 2; }));

    // Each switch reaches the open form: the type leaves its choices and comes back.
    const ExpenseType first = *db().expenseTypes().findByKey(QStringLiteral("t-fuel"));
    types.toggleActive(first);
    ASSERT_TRUE(processEventsUntil([&] { return offered() == QStringList{second.id}; }));
    types.toggleActive(second);
    ASSERT_TRUE(processEventsUntil([&] { return offered().isEmpty(); }));
    EXPECT_TRUE(hint->isVisibleTo(screen.get())) << "no active type: the form says so";
    // Read again, since first still describes the type as active, as it was before it was switched
    // off.
    types.toggleActive(*db().expenseTypes().findByKey(QStringLiteral("t-fuel")));
    ASSERT_TRUE(processEventsUntil([&] { return offered() == QStringList{QStringLiteral("t-fuel")}; }));
    EXPECT_FALSE(hint->isVisibleTo(screen.get()));
}

TEST_F(ExpensesScreenTest, HubShowsOnlyTheTabsTheUserMayView)
{
    // The right to view the types is the only one in the set, and it replaces the full rights
    // given in SetUp before the hub is built.
    PermissionMap typesOnly;
    typesOnly.set(QStringLiteral("expenses.types"), {PermAction::view});
    m_rights.setPermissions(typesOnly);
    ExpensesHubScreen hub(env());
    hub.resize(1200, 700);
    hub.show();
    EXPECT_TRUE(processEventsUntil([&] { return hub.findChild<ExpenseTypesScreen*>() != nullptr; }));
    // Looks for the widget itself, so the expenses screen must not have been created at all; a
    // hidden one would fail here.
    EXPECT_EQ(hub.findChild<ExpensesScreen*>(), nullptr);
}

} // namespace
