// The depot's stock-in and stock-out tabs as widgets on real encrypted business files: saves
// compared whole with their ledger, journal, expense and outbox rows; refusals that leave every
// row count as it was and speak the user's language; the year's pages and totals; the column
// choice; a closed year shown read-only; deletes that run once.
#include "base/localization/account_names.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/depot/depot_fixture.h"
#include "features/depot/depot_hub_screen.h"
#include "features/depot/depot_in_tab.h"
#include "features/depot/depot_out_tab.h"
#include "features/gl/gl_queries.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/state/hidden_columns.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the real tabs over the fixture's database. Work meant for a worker thread runs at once on
// the calling thread, and its outcome comes back through the event queue, so a test has to turn
// the loop before it sees the end of a save or delete. The counters and the print list record what
// a tab asked of its environment.
class DepotMovesTabTest : public DepotTest {
protected:
    void SetUp() override
    {
        DepotTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        // With every permission granted, a missing add, edit or delete button can come from the
        // closed year alone and not from the user's rights.
        m_rights.setPermissions(allPermissions());
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0));
    }
    void TearDown() override
    {
        // The hook outlives a single test, so it is emptied here; otherwise one test's wording
        // would show up in the next. The host goes before the base class tears down its own part.
        kv::setTranslateHook({});
        m_host.reset();
        DepotTest::TearDown();
    }

    // The years as the application's view would give them: the open year is the working one.
    FiscalYearView yearsView(const std::optional<FiscalYear>& chosen)
    {
        FiscalYearView view;
        view.selectedYear = chosen;
        // Rows come in the order they were inserted, and the first open year met becomes the
        // active one. With the open fy-2025 from SetUp and a closed fy-2024 added later, 2025 is
        // active and 2024 lands among the closed years.
        for (const FiscalYear& year : db().fiscalYears().select(Query{.orderBy = QStringLiteral("rowid")})) {
            view.hasAnyYears = true;
            if (year.isClosed)
                view.closedYears.push_back(year);
            else if (!view.activeYear)
                view.activeYear = year;
        }
        return view;
    }

    DepotEnvironment env()
    {
        DepotEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The pointer's deleter does nothing because the fixture owns the database: a tab may drop
        // its handle without closing the file the test still reads.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        // A fixed moment inside fy-2025, so the tests do not depend on the day they run.
        e.clock = [this] { return at(2025, 6, 1); };
        e.currencies = [this] { return db().currencies().select(Query{.orderBy = QStringLiteral("rowid")}); };
        // The work is finished before this function returns, but its completion is only posted.
        // Between the two the tab is in its busy state, which is what the double delete further
        // down relies on.
        e.runOnWorker
            = [this](QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
                  std::exception_ptr error;
                  try {
                      work(db());
                  } catch (...) {
                      // The exception is kept and handed to the completion, as a worker thread
                      // would have to do; thrown from here it would unwind through the tab's own
                      // call.
                      error = std::current_exception();
                  }
                  // The receiver is the context of the queued call, so Qt drops the completion if
                  // the tab is destroyed before the loop gets to it.
                  QMetaObject::invokeMethod(
                      receiver, [done, error] { done(error); }, Qt::QueuedConnection);
              };
        // Answers yes without a dialog and counts the question, so a test can tell a delete that
        // was refused before asking from one that was confirmed.
        e.confirmDelete = [this](QWidget*, const PermissionTest&) {
            ++m_questions;
            return true;
        };
        e.fiscalYearView = [this](const std::optional<FiscalYear>& chosen) { return yearsView(chosen); };
        // Printing is replaced by a text line with the fields joined by a bar, which shows the
        // names the tab resolved for the row.
        e.printStockIn = [this](QWidget*, const DepotStockIn& row, const QString& account, const QString& item,
                                const QString& currency) { m_printed << row.billNo + u'|' + account + u'|' + item + u'|' + currency; };
        e.printStockOut = [this](QWidget*, const DepotStockOut& row, const QString& type, const QString& item) {
            m_printed << row.id + u'|' + type + u'|' + item;
        };
        return e;
    }

    // The default width of 1200 is one at which both tabs show their table, not the cards or lines
    // of the narrow layouts; tests that read table cells depend on it.
    template <class Tab>
    std::unique_ptr<Tab> open(int width = 1200)
    {
        auto tab = std::make_unique<Tab>(env());
        tab->resize(width, 760);
        tab->show();
        waitFor(*tab);
        return tab;
    }

    // This tells that a read was delivered, not which one. Tests that need a certain total or page
    // add their own wait for that value.
    template <class Tab>
    void waitFor(Tab& tab)
    {
        // A fresh read: wait until the reader is idle after a delivery.
        EXPECT_TRUE(processEventsUntil([&] { return tab.state().delivered(); }));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }

    // Needed after rows were changed in the database directly, and before checking figures that an
    // earlier save or delete has moved.
    template <class Tab>
    void reread(Tab& tab)
    {
        tab.reload();
        waitFor(tab);
    }

    // As a user types: the field's own edits reach the tab's state.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        // The old text is selected and removed with a key before typing. Without that step an
        // empty new text would type nothing and leave the former value standing, and the empty
        // cost case would not be empty.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Notes are queued with the newest last. The answer is an empty string when nothing was ever
    // said, so a comparison with an expected text fails instead of reading past the end.
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        // Visibility is asked relative to the root, so hidden pages and the layout not in use are
        // left out even though findChildren returns them as well.
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }

    // Keeps the order in which findChildren gives the labels; the totals test compares the cells
    // column by column in that order.
    static QStringList texts(QWidget* root, const QString& name)
    {
        QStringList found;
        for (QLabel* label : visible<QLabel>(root, name))
            found << label->text();
        return found;
    }

    // Every table a depot save or delete writes.
    std::vector<qint64> everyCount()
    {
        // Taken before and after an action, two equal lists mean that no row was added or removed
        // in these tables. Values changed in place do not show here and are checked by reading the
        // row.
        std::vector<qint64> counts = rowCounts();
        counts.push_back(db().depotStockIns().count());
        counts.push_back(db().depotStockOuts().count());
        counts.push_back(db().expenses().count());
        return counts;
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    int m_pushes = 0;
    int m_questions = 0;
    QStringList m_printed;
};

// One stock-in of 2.5 at 40 USD makes 100 in the currency and, at the rate of 0.5, 50 in the base
// currency. The ledger row carries both amounts, and the two journal lines carry 50 on opposite
// sides.
TEST_F(DepotMovesTabTest, AStockInSavedThroughTheFormPostsItsLedgerJournalAndOutboxWhole)
{
    const QString paper = addItem(QStringLiteral("Paper"), usd);
    auto tab = open<DepotInTab>();
    tab->openForm();
    QApplication::processEvents();
    ASSERT_TRUE(tab->itemBox()->isVisibleTo(tab.get()));
    tab->pickSupplier(0); // Karim, by name
    tab->pickItem(0);
    EXPECT_EQ(tab->unitField()->text(), QStringLiteral("box")) << "the item gives its unit";
    EXPECT_EQ(tab->state().currencyId(), std::optional<QString>(usd)) << "and its currency";
    EXPECT_EQ(tab->currencyBox()->currentText(), QStringLiteral("USD"));
    EXPECT_TRUE(tab->billField()->hasFocus()) << "the bill number is next";
    // The blanks around the bill number and the cost are typed on purpose: the stored bill is B-7
    // without them, and the cost still reads as 40.
    QTest::keyClicks(tab->billField(), QStringLiteral(" B-7 "));
    QTest::keyClicks(tab->qtyField(), QStringLiteral("2.5"));
    QTest::keyClicks(tab->costField(), QStringLiteral(" 40 "));
    // Counted after the item was added and before the save, so that the outbox check sees the
    // steps of this save alone.
    const qint64 before = db().syncRecords().count();
    tab->save();
    waitFor(*tab);
    // The save's end and the list's new read arrive on different turns of the loop, so both are
    // awaited before the rows and cells are looked at.
    EXPECT_TRUE(processEventsUntil([&] { return !tab->state().saving() && tab->state().result().slice.total == 1; }));

    const auto rows = db().depotStockIns().select({});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].billNo, QStringLiteral("B-7"));
    EXPECT_EQ(rows[0].qty, 2.5);
    EXPECT_EQ(ledger(), (std::vector<GoldenLedgerRow>{{"vendor", supplier, usd, 100, "credit", 0.5, 50, "depot_in"}}));
    const QString description = QStringLiteral("Depot: Paper · Bill B-7");
    EXPECT_EQ(journal(), (std::vector<GoldenEntry>{{"depot_in", description, {{"1320", 50, 0, description}, {"2000", 0, 50, description}}}}));
    // The comparison covers the order too: the stock-in row comes first, then its ledger entry,
    // the running balance, the account and the journal.
    EXPECT_EQ(outboxSince(before), (std::vector<OutboxStep>{{"depot_stock_ins", "create"},
                                                            {"currency_ledger_entries", "create"},
                                                            {"currency_running_balances", "create"},
                                                            {"accounts", "update"},
                                                            {"journal_entries", "create"}}));
    // Five outbox records ask for a single push, not one for each record.
    EXPECT_EQ(m_pushes, 1);
    EXPECT_FALSE(tab->state().formOpen()) << "a save closes the form";
    // Either outcome will do: the field was emptied, or it went out of sight together with the
    // form.
    EXPECT_TRUE(tab->billField()->text().isEmpty() || !tab->billField()->isVisibleTo(tab.get()));
    const QStringList cells = texts(tab.get(), QStringLiteral("depotMovesCellText"));
    EXPECT_TRUE(cells.contains(QStringLiteral("100.00"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("USD")));
    EXPECT_TRUE(cells.contains(QStringLiteral("Karim")));
}

// Five entries that must not be saved. Each differs from a valid one (bill B-1, quantity 3, cost
// 5, March 2025) in a single value, so a refusal can be traced to that value.
TEST_F(DepotMovesTabTest, RefusedStockInsWriteNothingKeepTheFormAndSpeakTheUsersLanguage)
{
    // The hook knows one key, so a note equal to its sentence shows that the refusal was looked up
    // through translation and not written out in fixed English.
    kv::setTranslateHook([](const QString& key) {
        if (key == QLatin1String("fillAllMandatoryFields"))
            return QStringLiteral("همهٔ خانه‌های الزامی را پر کنید.");
        return QString();
    });
    addItem(QStringLiteral("Paper"));
    // A closed 2024 stands beside the open 2025. The last case needs it: its date lies in a year
    // that exists but no longer takes entries.
    addYear(QStringLiteral("fy-2024"), at(2024, 1, 1, 0), at(2024, 12, 31, 0), true);
    auto tab = open<DepotInTab>();
    const struct {
        const char* what;
        QString bill;
        QString qty;
        QString cost;
        QDateTime date;
        bool closedPeriod;
    } cases[] = {
        {"a quantity of 0", QStringLiteral("B-1"), QStringLiteral("0"), QStringLiteral("5"), at(2025, 3, 1), false},
        {"an empty cost", QStringLiteral("B-1"), QStringLiteral("3"), QString(), at(2025, 3, 1), false},
        {"a bill number of blanks", QStringLiteral("   "), QStringLiteral("3"), QStringLiteral("5"), at(2025, 3, 1), false},
        {"a quantity that is no number", QStringLiteral("B-1"), QStringLiteral("3x"), QStringLiteral("5"), at(2025, 3, 1), false},
        {"a date in a closed year", QStringLiteral("B-1"), QStringLiteral("3"), QStringLiteral("5"), at(2024, 3, 1), true},
    };
    for (const auto& c : cases) {
        tab->openForm();
        QApplication::processEvents();
        tab->pickSupplier(0);
        tab->pickItem(0);
        // The date is set on the state and not through a widget; the other three values are typed,
        // so the fields' own parsing takes part in the refusal.
        tab->state().setEntryDate(c.date);
        typeInto(tab->billField(), c.bill);
        typeInto(tab->qtyField(), c.qty);
        typeInto(tab->costField(), c.cost);
        // Counted right before the save, so filling the form is not part of the comparison.
        const auto before = everyCount();
        tab->save();
        EXPECT_TRUE(processEventsUntil([&] { return !tab->state().saving(); })) << c.what;
        waitFor(*tab);
        EXPECT_EQ(everyCount(), before) << c.what;
        // A closed period is told by naming the year; the other four cases share the sentence
        // about mandatory fields, even for 3x, where something was typed.
        if (c.closedPeriod)
            EXPECT_TRUE(lastNote().contains(QStringLiteral("fy-2024"))) << c.what << ": " << lastNote().toStdString();
        else
            EXPECT_EQ(lastNote(), QStringLiteral("همهٔ خانه‌های الزامی را پر کنید.")) << c.what;
        EXPECT_TRUE(tab->state().formOpen()) << c.what;
        EXPECT_EQ(tab->billField()->text(), c.bill) << c.what << ": the form keeps what was typed";
        EXPECT_EQ(tab->qtyField()->text(), c.qty) << c.what;
        // A refusal leaves the form open with its text, so it is cleared by hand to start the next
        // case from an empty one.
        tab->clearForm();
        QApplication::processEvents();
    }
    EXPECT_EQ(m_pushes, 0);
}

// Works through three rows: 2.5 at 40 is 100.00, 1.234 at 10 is 12.34 and 1 at 7.5 is 7.50.
// Together that is 119.84 in money and 4.734 in quantity, shown as 4.73.
TEST_F(DepotMovesTabTest, TheListShowsJoinedNamesTotalsAndTheBaseCodeAndEditsMoveTheCredit)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString ink = addItem(QStringLiteral("Ink"));
    const QString first = service().saveStockIn(stockIn(paper, 2.5, 40));
    service().saveStockIn(stockIn(ink, 1.234, 10));
    auto third = stockIn(ink, 1, 7.5);
    third.billNo = QStringLiteral("B-3");
    service().saveStockIn(third);
    // Deleted softly after its two movements were saved: the rows stay in the list and in the
    // totals, and just the item's name gives way to a dash.
    service().softDeleteItem(ink);

    auto tab = open<DepotInTab>();
    EXPECT_EQ(texts(tab.get(), QStringLiteral("depotMovesTotalCell")),
              (QStringList{QStringLiteral("4"), kv::t(QStringLiteral("total")), QString(), QString(), QString(), QString(),
                           QString(), QStringLiteral("4.73"), QString(), QStringLiteral("119.84"), QString()}))
        << "serial 4, the quantity and the money of the three rows, each row to the cent";
    const QStringList cells = texts(tab.get(), QStringLiteral("depotMovesCellText"));
    EXPECT_EQ(cells.count(QString(QChar(0x2014))), 2) << "the deleted item's two rows";
    EXPECT_EQ(cells.count(QStringLiteral("AFN")), 3) << "no currency id is the base";
    EXPECT_TRUE(cells.contains(QStringLiteral("100.00")));
    EXPECT_TRUE(cells.contains(QStringLiteral("12.34")));

    // An edit that does not retype 1.234 keeps it, and a new supplier takes the credit.
    const DepotStockIn stored = db().depotStockIns().findByKey(first).value();
    // Opens one row for editing and, without a save, another one below; the second call must
    // replace the field texts of the first.
    tab->startEdit(stored);
    QApplication::processEvents();
    EXPECT_EQ(tab->qtyField()->text(), QStringLiteral("2.5"));
    EXPECT_EQ(tab->costField()->text(), QStringLiteral("40.0")) << "a whole number keeps its .0";
    // Looked up by a range because the id was not kept and the quantity is a floating-point
    // number. Of 2.5, 1.234 and 1 just one value lies between 1.2 and 1.3.
    const QString kept = db().depotStockIns().select(Query{.where = QStringLiteral("qty > 1.2 AND qty < 1.3")}).front().id;
    tab->startEdit(db().depotStockIns().findByKey(kept).value());
    QApplication::processEvents();
    // The field shows all three decimals, where the total's cell rounds to two; a rounded 1.23
    // here would change the stored quantity on a save that never touched it.
    EXPECT_EQ(tab->qtyField()->text(), QStringLiteral("1.234"));
    tab->state().setSupplierId(otherSupplier);
    tab->save();
    EXPECT_TRUE(processEventsUntil([&] { return !tab->state().saving(); }));
    EXPECT_EQ(db().depotStockIns().findByKey(kept)->qty, 1.234);
    EXPECT_EQ(db().depotStockIns().findByKey(kept)->accountId, otherSupplier);
    // Ledger rows are tied to the stock-in by its id. Finding exactly one after the supplier
    // changed means the credit was moved; an extra row would leave both suppliers credited.
    const auto credits = db().currencyLedgerEntries().select(
        Query{.where = QStringLiteral("reference_id = ?"), .args = {kept}});
    ASSERT_EQ(credits.size(), 1u) << "the old supplier's row went";
    EXPECT_EQ(credits[0].entityId, otherSupplier);
    EXPECT_DOUBLE_EQ(credits[0].amount, 12.34);
    EXPECT_TRUE(db().journalEntries().findByKey(QStringLiteral("je_depot_in_") + kept)) << "the journal keeps its id";

    // The voucher gets the names the row shows.
    tab->printEntry(tab->state().result().slice.rows.front());
    ASSERT_EQ(m_printed.size(), 1);
}

// A page holds 15 rows, so 16 give pages of 15 and 1. Each is a quantity of 1 at 10, which makes
// 16 and 160 for the year on whichever page is open.
TEST_F(DepotMovesTabTest, SixteenRowsMakeTwoPagesWithTheYearsTotalsAndAnotherYearIsNotListed)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    for (int i = 0; i < 16; ++i) {
        auto entry = stockIn(paper, 1, 10);
        entry.entryDate = at(2025, 2, 1 + i);
        service().saveStockIn(entry);
    }
    addYear(QStringLiteral("fy-2024"), at(2024, 1, 1, 0), at(2024, 12, 31, 0), true);
    auto older = stockIn(paper, 99, 1);
    older.entryDate = at(2024, 5, 5);
    // Written straight to the table, past the service, because the row belongs to a closed year.
    // Its quantity of 99 would be hard to miss: counted by mistake, it would turn the total of 16
    // into 115.
    db().depotStockIns().insert(DepotStockInsCompanion::insert(QStringLiteral("old-1"), tenant, older.entryDate, supplier, paper,
                                                                QStringLiteral("OLD"), QStringLiteral("box"), 99, 1));
    auto tab = open<DepotInTab>();
    EXPECT_EQ(tab->state().result().slice.total, 16);
    EXPECT_EQ(tab->state().result().slice.rows.size(), 15);
    EXPECT_EQ(tab->state().result().qtyTotal, 16);
    EXPECT_EQ(tab->state().result().moneyTotal, 160);
    EXPECT_EQ(visible<ListPager>(tab.get(), QStringLiteral("depotInPager")).size(), 1);
    // Pages count from zero, so this is the second one.
    tab->setPage(1);
    waitFor(*tab);
    EXPECT_TRUE(processEventsUntil([&] { return tab->state().result().slice.page == 1; }));
    EXPECT_EQ(tab->state().result().slice.rows.size(), 1);
    // The first total cell carries the number after the year's last row, 16 + 1, and not the
    // number after the single row on this page.
    EXPECT_EQ(texts(tab.get(), QStringLiteral("depotMovesTotalCell")).value(0), QStringLiteral("17"));
    EXPECT_EQ(tab->state().result().qtyTotal, 16) << "the totals are the year's, not the page's";

    // The closed year, picked: its row only, print and no add, edit or delete.
    tab->chooseFiscalYear(db().fiscalYears().findByKey(QStringLiteral("fy-2024")));
    waitFor(*tab);
    EXPECT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 1; }));
    EXPECT_TRUE(tab->state().readOnly());
    EXPECT_TRUE(visible<QPushButton>(tab.get(), QStringLiteral("depotInAdd")).isEmpty());
    // One row is listed, so one print button is expected; the checks around it show that the other
    // actions are gone.
    EXPECT_EQ(visible<QToolButton>(tab.get(), QStringLiteral("depotPrint")).size(), 1);
    EXPECT_TRUE(visible<QToolButton>(tab.get(), QStringLiteral("depotEdit")).isEmpty());
    EXPECT_TRUE(visible<QToolButton>(tab.get(), QStringLiteral("depotDelete")).isEmpty());
}

TEST_F(DepotMovesTabTest, TheColumnChoiceKeepsOneColumnAndSurvivesReopening)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    service().saveStockIn(stockIn(paper, 1, 1));
    {
        auto tab = open<DepotOutTab>();
        // Toggles the five columns in turn. The first four are hidden, and the toggle of the
        // fifth, Details, is refused because no column would remain.
        for (const QString& key : DepotOutTabState::kColumns)
            tab->toggleColumn(key);
        EXPECT_EQ(tab->state().visibleColumns(), QStringList{QStringLiteral("Details")}) << "the last column stays";
        EXPECT_FALSE(columnToggleEnabled(DepotOutTabState::kColumns, tab->state().hiddenColumns(), QStringLiteral("Details")));
    }
    // The hidden keys are stored as one comma-separated text, and four parts mean that the refused
    // toggle was not written either.
    EXPECT_EQ(db().getPref(QStringLiteral("hidden_cols__DepotOutTabState")).value_or(QString()).split(u',').size(), 4);
    // The first tab was destroyed at the end of its block, so this one can know the choice from
    // the stored preference alone.
    auto again = open<DepotOutTab>();
    EXPECT_EQ(again->state().visibleColumns(), QStringList{QStringLiteral("Details")});
    {
        auto in = open<DepotInTab>();
        in->toggleColumn(QStringLiteral("Cost"));
        in->toggleColumn(QStringLiteral("Details"));
    }
    // Each tab has a preference key of its own, so what was hidden in the stock-out tab does not
    // carry over to the stock-in tab.
    EXPECT_EQ(db().getPref(QStringLiteral("hidden_cols__DepotInTabState")), std::optional<QString>(QStringLiteral("Cost,Details")));
    auto in = open<DepotInTab>();
    QApplication::processEvents();
    const QStringList headings = texts(in.get(), QStringLiteral("depotMovesHeading"));
    EXPECT_FALSE(headings.contains(kv::t(QStringLiteral("cost"))));
    EXPECT_TRUE(headings.contains(kv::t(QStringLiteral("unit"))));
}

// Received are 10 at 12 and 10 at 14, an average cost of 260 / 20 = 13. After an issue of 15 the
// depot holds 5, which is the limit the cases below are tried against.
TEST_F(DepotMovesTabTest, AnIssueTakesAtMostWhatTheDepotHoldsAndItsDeleteGivesItBack)
{
    kv::setTranslateHook([](const QString& key) {
        if (key == QLatin1String("onlyQtyAvailableForItem"))
            return QStringLiteral("از این جنس فقط {qty} موجود است.");
        return QString();
    });
    const QString paper = addItem(QStringLiteral("Paper"));
    const QString empty = addItem(QStringLiteral("Empty"));
    service().saveStockIn(stockIn(paper, 10, 12));
    service().saveStockIn(stockIn(paper, 10, 14));
    service().saveStockOut(stockOut(paper, 15));
    auto tab = open<DepotOutTab>();
    EXPECT_EQ(tab->state().available(paper), 5);
    const int paperIndex = 1; // Empty, Paper by name
    const struct {
        const char* what;
        int item;
        QString qty;
        QString note; // empty: accepted
    } cases[] = {
        {"more than held by a hair", paperIndex, QStringLiteral("5.000001"), QStringLiteral("از این جنس فقط 5 موجود است.")},
        {"an item never received", 0, QStringLiteral("1"), QStringLiteral("از این جنس فقط 0 موجود است.")},
        {"exactly what is held", paperIndex, QStringLiteral("5"), QString()},
    };
    // The id itself is not used, but the item must exist: it takes place 0 in the picker and so
    // moves Paper to place 1.
    Q_UNUSED(empty);
    for (const auto& c : cases) {
        tab->openForm();
        QApplication::processEvents();
        tab->pickItem(c.item);
        tab->pickExpenseType(0);
        typeInto(tab->qtyField(), c.qty);
        const auto before = everyCount();
        // An accepted save adds no note, so the number of notes is compared; the last one would
        // still be the refusal of the case before.
        const int notes = m_host->queue().notes().size();
            tab->save();
        EXPECT_TRUE(processEventsUntil([&] { return !tab->state().saving(); })) << c.what;
        waitFor(*tab);
        if (c.note.isEmpty()) {
            EXPECT_EQ(m_host->queue().notes().size(), notes) << c.what << ": " << lastNote().toStdString();
            // The issue of 15 from the preparation and the one of 5 just saved; neither refused
            // case left a row.
            EXPECT_EQ(db().depotStockOuts().count(), 2) << c.what;
        } else {
            EXPECT_EQ(everyCount(), before) << c.what;
            EXPECT_EQ(lastNote(), c.note) << c.what;
            EXPECT_TRUE(tab->state().formOpen()) << c.what;
            tab->clearForm();
        }
    }
    reread(*tab);
    EXPECT_EQ(tab->state().available(paper), 0);
    // The issue of 5 at the average 13 is an expense of 65 and its journal.
    const auto expenses = db().expenses().select(Query{.orderBy = QStringLiteral("rowid")});
    // The first expense belongs to the issue of 15; the second, by insertion order, to the issue
    // of 5.
    ASSERT_EQ(expenses.size(), 2u);
    EXPECT_DOUBLE_EQ(expenses[1].amount, 65);

    // A delete runs once however often it is pressed, and gives the quantity back.
    const DepotStockOut issued = tab->state().result().slice.rows.front().row;
    // The two calls follow each other without a turn of the loop. The first one's completion is
    // still queued, so the tab counts the row as being deleted when the second call comes.
    tab->deleteEntry(issued);
    tab->deleteEntry(issued);
    EXPECT_EQ(m_questions, 1) << "the second press asks nothing while the first runs";
    EXPECT_TRUE(processEventsUntil([&] { return !tab->state().isDeleting(issued.id); }));
    reread(*tab);
    EXPECT_EQ(db().depotStockOuts().count(), 1);
    EXPECT_EQ(db().expenses().count(), 1);
    EXPECT_FALSE(db().journalEntries().findByKey(QStringLiteral("je_depot_out_") + issued.id));
    // Back at 5, which also shows that the row taken from the front of the list was the issue of
    // 5: giving back the other one would have made 15 available.
    EXPECT_EQ(tab->state().available(paper), 5);
}

// An issue of stock that cost nothing still records its expense, with an amount of 0, but posts no
// journal, so the journal count must stand still.
TEST_F(DepotMovesTabTest, ZeroCostStockIssuesAnExpenseOfZeroWithoutAJournalAndAClosedYearsDeleteSaysSo)
{
    const QString rags = addItem(QStringLiteral("Rags"));
    // A stock in of no cost, as a sync from an older device may bring.
    db().depotStockIns().insert(DepotStockInsCompanion::insert(QStringLiteral("in-free"), tenant, at(2025, 2, 2), supplier, rags,
                                                                QStringLiteral("F"), QStringLiteral("box"), 4, 0));
    auto tab = open<DepotOutTab>();
    tab->openForm();
    QApplication::processEvents();
    tab->pickItem(0);
    tab->pickExpenseType(0);
    typeInto(tab->qtyField(), QStringLiteral("4"));
    const qint64 journals = db().journalEntries().count();
    tab->save();
    EXPECT_TRUE(processEventsUntil([&] { return !tab->state().saving(); }));
    ASSERT_EQ(db().expenses().count(), 1);
    EXPECT_EQ(db().expenses().select({}).front().amount, 0);
    EXPECT_EQ(db().journalEntries().count(), journals);

    // The year closes: the delete of its row is refused in the closed period's words.
    db().customSelect(QStringLiteral("UPDATE fiscal_years SET is_closed = 1"));
    reread(*tab);
    const auto before = everyCount();
    const DepotStockOut row = db().depotStockOuts().select({}).front();
    tab->deleteEntry(row);
    EXPECT_TRUE(processEventsUntil([&] { return !tab->state().isDeleting(row.id); }));
    QApplication::processEvents();
    EXPECT_EQ(everyCount(), before);
    // The closed period is checked before the confirmation, so the user is not asked about a
    // delete that would then be refused.
    EXPECT_EQ(m_questions, 0) << "nothing is asked for a row that cannot go";
    EXPECT_TRUE(lastNote().contains(QStringLiteral("fy-2025"))) << lastNote().toStdString();
}

// The sidebar's journal lists what the depot posted, kind by kind, and its descriptions, stored
// in English, read in the language of the screen.
TEST_F(DepotMovesTabTest, DepotJournalsAreListedInTheJournalBookInTheUsersLanguage)
{
    const QString paper = addItem(QStringLiteral("Printer paper"));
    DepotStockInEntry in = stockIn(paper, 4, 25);
    in.billNo = QStringLiteral("B-17");
    const QString inId = service().saveStockIn(in);
    const QString outId = service().saveStockOut(stockOut(paper, 1));
    // Set after both movements were posted, so their descriptions are already stored in English
    // and the translation can take place at reading time alone.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    struct Case {
        const char* name;
        std::optional<QString> kind;
        QString entryId;
        const char* dari;
    };
    const Case cases[] = {
        {"received", QStringLiteral("depot_in"), depotStockInJournalEntryId(inId), "دیپو: Printer paper · بل B-17"},
        {"issued", QStringLiteral("depot_out"), depotStockOutJournalEntryId(outId), "خروج از دیپو · Printer paper"},
    };
    // Without a kind the book lists both journals; each filtered read below must then give one,
    // the entry whose id derives from the movement's own id.
    EXPECT_EQ(loadJournalBookPage(db(), tenant, JournalBookFilter{}, 0).total, 2);
    for (const Case& c : cases) {
        const JournalBookPage page = loadJournalBookPage(db(), tenant, JournalBookFilter{.referenceType = c.kind}, 0);
        ASSERT_EQ(page.rows.size(), 1u) << c.name;
        EXPECT_EQ(page.rows.front().entry.id, c.entryId) << c.name;
        EXPECT_EQ(account_names::journalDescription(page.rows.front().entry.description.value_or(QString())),
                  QString::fromUtf8(c.dari))
            << c.name;
    }
}

// The hub's places 1 and 2 are the stock-in and the stock-out tab. The casts give null if another
// body stands there, and the asserts stop the test before it is used.
TEST_F(DepotMovesTabTest, TheHubOpensBothTabsAndTheLayoutsFollowTheWidth)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    service().saveStockIn(stockIn(paper, 3, 2));
    service().saveStockOut(stockOut(paper, 1));
    DepotHubScreen hub(env());
    hub.resize(1200, 760);
    hub.show();
    hub.hub()->select(1);
    QApplication::processEvents();
    auto* in = qobject_cast<DepotInTab*>(hub.hub()->currentBody());
    ASSERT_NE(in, nullptr);
    waitFor(*in);
    hub.hub()->select(2);
    QApplication::processEvents();
    auto* out = qobject_cast<DepotOutTab*>(hub.hub()->currentBody());
    ASSERT_NE(out, nullptr);
    waitFor(*out);
    EXPECT_EQ(out->state().result().slice.total, 1);

    const struct {
        int width;
        bool inTable;
        bool outTable;
    } widths[] = {{1200, true, true}, {899, false, true}, {699, false, false}};
    auto inTab = open<DepotInTab>();
    auto outTab = open<DepotOutTab>();
    for (const auto& w : widths) {
        inTab->resize(w.width, 700);
        outTab->resize(w.width, 700);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        // Checked in pairs, the table and its replacement, so that a width at which both or
        // neither are shown fails too.
        EXPECT_EQ(!visible<QWidget>(inTab.get(), QStringLiteral("depotInTable")).isEmpty(), w.inTable) << w.width;
        EXPECT_EQ(!visible<QWidget>(inTab.get(), QStringLiteral("depotInCards")).isEmpty(), !w.inTable) << w.width;
        EXPECT_EQ(!visible<QWidget>(outTab.get(), QStringLiteral("depotOutTable")).isEmpty(), w.outTable) << w.width;
        EXPECT_EQ(!visible<QWidget>(outTab.get(), QStringLiteral("depotOutLines")).isEmpty(), !w.outTable) << w.width;
    }
}

} // namespace
