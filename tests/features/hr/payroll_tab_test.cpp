// The payroll tab and its generate dialog as widgets on real encrypted business files: the empty
// list, a month generated through the dialog (the payslips, the saved day basis, the push and
// the list narrowed to that month), the same month again, taking a payment back, the rights
// that hide the actions and the two layouts.
#include "employees_fixture.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "features/hr/generate_payroll_dialog.h"
#include "features/hr/payroll_tab.h"
#include "session/permission_state.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

class PayrollTabTest : public EmployeesFileTest {
protected:
    void SetUp() override
    {
        EmployeesFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_rights.setPermissions(allPermissions());
    }
    void TearDown() override
    {
        m_host.reset();
        EmployeesFileTest::TearDown();
    }
    HrEnvironment env()
    {
        HrEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        e.clock = [this] { return now; };
        e.confirmDelete = [](QWidget*, const PermissionTest& guard) { return !guard || guard(QString(), 'd'); };
        return e;
    }
    static void pump()
    {
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
    }
    std::unique_ptr<PayrollTab> openTab(int width)
    {
        auto tab = std::make_unique<PayrollTab>(env());
        tab->resize(width, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        pump();
        return tab;
    }
    // The base currency and the till the payments are made from.
    void addAfghaniAndTill()
    {
        auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"), QStringLiteral("Afghani"));
        afn.isBase = true;
        afn.exchangeRate = 1.0;
        db().currencies().insert(afn);
        db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cash-main"), tenant, QStringLiteral("cash"), QStringLiteral("Till")));
    }
    // Twenty staff paid for February 2026: a page of 15 and one of 5.
    void twentyPayslipsOfFebruary()
    {
        for (int i = 0; i < 20; ++i)
            hire(QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ID-%1").arg(i));
        PayrollService payroll(db(), tenant, QStringLiteral("u1"));
        ASSERT_EQ(payroll.generate(db().employees().select(), *payrollPeriod(QStringLiteral("gregorian"), 2026, 2)).created, 20);
    }
    // The rows' box at each width: the table, and the cards below the toolbar's breakpoint.
    struct RowsBox {
        int width;
        const char* box;
    };
    static constexpr RowsBox kRowsBoxes[] = {{1366, "payrollTable"}, {900, "payrollCards"}};
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }
    // Presses generate and confirms the dialog as it opens: the fixture's today, March 2026.
    void generateThroughDialog(PayrollTab& tab)
    {
        auto* button = tab.findChild<QPushButton*>(QStringLiteral("payrollGenerate"));
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_TRUE(processEventsUntil([&] { return tab.generateDialog() != nullptr; }));
        GeneratePayrollDialog* dialog = tab.generateDialog();
        EXPECT_EQ(dialog->state().period()->key(), QStringLiteral("gregorian_2026_03"));
        dialog->state().setDayBasis(QStringLiteral("26"));
        dialog->confirm();
        ASSERT_TRUE(processEventsUntil([&] { return !tab.generateDialog() && !tab.generating(); }));
        ASSERT_TRUE(processEventsUntil([&] { return tab.state().delivered() && !tab.state().result().slice.rows.isEmpty(); }));
        pump();
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    int m_pushes = 0;
};

TEST_F(PayrollTabTest, AnEmptyPayrollSaysSoAndCountsNone)
{
    auto tab = openTab(1366);
    auto* empty = tab->findChild<QLabel*>(QStringLiteral("payrollEmptyText"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), kv::t(QStringLiteral("payrollNothingYet")));
    auto* count = tab->findChild<QLabel*>(QStringLiteral("payrollCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->text().contains(QStringLiteral("0"))) << count->text().toStdString();
}

TEST_F(PayrollTabTest, AMonthIsGeneratedThroughTheDialogAndTheListNarrowsToIt)
{
    for (int i = 0; i < 4; ++i)
        hire(QStringLiteral("Staff %1").arg(i), QStringLiteral("ID-%1").arg(i));
    auto tab = openTab(1366);
    generateThroughDialog(*tab);

    EXPECT_EQ(db().payrollRecords().count(Query{}), 4);
    EXPECT_EQ(loadPayrollDayBasis(db()), QStringLiteral("26"));
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollGenerated")).replace(QStringLiteral("{count}"), QStringLiteral("4")));
    EXPECT_EQ(tab->state().periodFilter(), QStringLiteral("gregorian_2026_03"));
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("payrollEmployeeName")).size(), 4);
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("payrollNetCell")).front()->text(), QStringLiteral("23,750.00"));

    // The same month again: nothing new, and the filter the user chose stays.
    tab->setPeriodFilter(QString());
    pump();
    generateThroughDialog(*tab);
    EXPECT_EQ(db().payrollRecords().count(Query{}), 4);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollAlreadyGenerated")));
    EXPECT_EQ(tab->state().periodFilter(), QString());
}

// The generate button shows a running generation in place at both ends: a header drawn while it
// runs shows it busy, and its end leaves that header standing with the button ready again. The
// busy state was part of the header's shape, so each end drew the whole header anew, and the list
// under it with it, in the frame the generation's result arrived.
TEST_F(PayrollTabTest, AGenerationsEndSetsTheButtonInPlaceAndKeepsTheHeader)
{
    twentyPayslipsOfFebruary();
    // The worker holds the generation until the test lets it run.
    std::function<void()> held;
    HrEnvironment e = env();
    e.runOnWorker = [&](QObject*, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
        held = [this, work = std::move(work), done = std::move(done)] {
            std::exception_ptr error;
            try {
                work(db());
            } catch (...) {
                error = std::current_exception();
            }
            done(error);
        };
    };
    auto tab = std::make_unique<PayrollTab>(e);
    tab->resize(1366, 740);
    tab->show();
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
    pump();
    const auto button = [&] {
        const auto shown = visible<QPushButton>(tab.get(), QStringLiteral("payrollGenerate"));
        return shown.size() == 1 ? shown.front() : nullptr;
    };
    const auto ringShown = [&](QPushButton* on) {
        const auto* ring = on->findChild<QWidget*>(QStringLiteral("busyRing"));
        return ring && ring->isVisibleTo(on);
    };
    const QString label = QStringLiteral("+ ") + kv::t(QStringLiteral("generatePayroll"));

    // February again: nothing is written, so nothing but the generation's end touches the list.
    tab->generate(*payrollPeriod(QStringLiteral("gregorian"), 2026, 2));
    ASSERT_TRUE(held);
    ASSERT_TRUE(tab->generating());
    // A filter chosen meanwhile draws the header anew, its button busy.
    tab->setStatusFilter(QStringLiteral("unpaid"));
    ASSERT_TRUE(
        processEventsUntil([&] { return tab->state().delivered() && tab->state().statusFilter() == QStringLiteral("unpaid"); }));
    pump();
    const auto headers = visible<QWidget>(tab.get(), QStringLiteral("payrollHeader"));
    ASSERT_EQ(headers.size(), 1);
    const QPointer<QWidget> header = headers.front();
    const QPointer<QPushButton> busy = button();
    ASSERT_FALSE(busy.isNull());
    EXPECT_FALSE(busy->isEnabled());
    EXPECT_TRUE(ringShown(busy));
    busy->click();
    pump();
    EXPECT_EQ(tab->generateDialog(), nullptr) << "a second press does nothing while it runs";

    held();
    pump();
    EXPECT_FALSE(tab->generating());
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollAlreadyGenerated")));
    EXPECT_EQ(visible<QWidget>(tab.get(), QStringLiteral("payrollHeader")), QList<QWidget*>{header.data()})
        << "the header drawn stays";
    ASSERT_EQ(button(), busy.data());
    EXPECT_TRUE(busy->isEnabled());
    EXPECT_EQ(busy->text(), label);
    EXPECT_FALSE(ringShown(busy));
    EXPECT_EQ(db().payrollRecords().count(Query{}), 20);
}

TEST_F(PayrollTabTest, APaymentIsTakenBackAndAPayslipDeletedFromTheList)
{
    hire(QStringLiteral("Karim Ahmadi"), QStringLiteral("ID-1"));
    addAfghaniAndTill();
    PayrollService payroll(db(), tenant, QStringLiteral("u1"));
    ASSERT_EQ(payroll.generate(db().employees().select(), *payrollPeriod(QStringLiteral("gregorian"), 2026, 2)).created, 1);
    const QString id = db().payrollRecords().select().front().id;
    payroll.markPaid(id, *db().accounts().findByKey(QStringLiteral("cash-main")), now);

    auto tab = openTab(1366);
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("payrollNetCell")).front()->text(), QStringLiteral("23,750.00 AFN"));
    auto unpay = visible<QPushButton>(tab.get(), QStringLiteral("payrollMarkUnpaid"));
    ASSERT_EQ(unpay.size(), 1);
    unpay.front()->click();
    ASSERT_TRUE(processEventsUntil([&] { return db().payrollRecords().findByKey(id)->status == QLatin1String("unpaid"); }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollMarkedUnpaid")));
    // The list reloads empty before its rows come back: wait for the unpaid row, not just for the paid one to go.
    ASSERT_TRUE(processEventsUntil([&] {
        return visible<QPushButton>(tab.get(), QStringLiteral("payrollMarkUnpaid")).isEmpty()
            && visible<QPushButton>(tab.get(), QStringLiteral("payrollDelete")).size() == 1;
    }));

    auto remove = visible<QPushButton>(tab.get(), QStringLiteral("payrollDelete"));
    ASSERT_EQ(remove.size(), 1);
    remove.front()->click();
    ASSERT_TRUE(processEventsUntil([&] { return db().payrollRecords().count(Query{}) == 0; }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollDeleted")));
    EXPECT_EQ(m_pushes, 2);
}

// A page turned with the same shape fills the rows already drawn (each new widget is polished
// against the application's style sheet): the names, chips and buttons are the new page's, and a
// row's button acts on the payslip the row shows now, not on the one it was built for.
TEST_F(PayrollTabTest, ATurnedPageRefillsTheDrawnRowsAndTheirButtonsActOnTheRowShown)
{
    for (int i = 0; i < 30; ++i)
        hire(QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ID-%1").arg(i));
    addAfghaniAndTill();
    PayrollService payroll(db(), tenant, QStringLiteral("u1"));
    ASSERT_EQ(payroll.generate(db().employees().select(), *payrollPeriod(QStringLiteral("gregorian"), 2026, 2)).created, 30);
    // Two in three paid: the list puts the last changed first, so the first page is all paid
    // and the second holds both kinds.
    const auto all = db().payrollRecords().select();
    for (size_t i = 0; i < all.size(); ++i)
        if (i % 3 != 0)
            payroll.markPaid(all[i].id, *db().accounts().findByKey(QStringLiteral("cash-main")), now);

    const struct {
        int width;
        bool wide;
        const char* box;
    } layouts[] = {{1366, true, "payrollTable"}, {900, false, "payrollCards"}};
    for (const auto& l : layouts) {
        auto tab = openTab(l.width);
        // The rows shown are the page read last: its names in order, a chip and a button by status.
        const auto showsThePageRead = [&] {
            const QList<PayrollListRow>& rows = tab->state().result().slice.rows;
            QStringList names;
            int paid = 0;
            for (const PayrollListRow& row : rows) {
                names << PayrollTabState::employeeName(row);
                paid += row.payslip.status == QLatin1String("paid") ? 1 : 0;
            }
            QStringList shown;
            for (QLabel* name : visible<QLabel>(tab.get(), QStringLiteral("payrollEmployeeName")))
                shown << name->text();
            return shown == names && visible<QLabel>(tab.get(), QStringLiteral("payrollStatusPaid")).size() == paid
                && visible<QLabel>(tab.get(), QStringLiteral("payrollStatusUnpaid")).size() == rows.size() - paid
                && visible<QPushButton>(tab.get(), QStringLiteral("payrollMarkUnpaid")).size() == paid
                && visible<QPushButton>(tab.get(), QStringLiteral("payrollMarkPaid")).size() == rows.size() - paid;
        };
        const auto boxes = visible<QWidget>(tab.get(), QString::fromLatin1(l.box));
        ASSERT_EQ(boxes.size(), 1) << l.box;
        const QPointer<QWidget> drawn = boxes.front();
        const QList<PayrollListRow> first = tab->state().result().slice.rows;
        EXPECT_TRUE(showsThePageRead()) << l.box;
        // Read from the bottom of the first page, the second opens at its top.
        auto* scroll = tab->findChild<QScrollArea*>(QStringLiteral("payrollScroll"));
        ASSERT_NE(scroll, nullptr);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const bool scrolled = scroll->verticalScrollBar()->value() > 0;
        if (!l.wide) {
            ASSERT_TRUE(scrolled) << "fifteen cards are taller than the tab";
        }
        const QPointer<ListPager> pagerBefore = tab->findChild<ListPager*>(QStringLiteral("payrollPager"));
        ASSERT_FALSE(pagerBefore.isNull());
        tab->setPage(1);
        ASSERT_TRUE(processEventsUntil([&] { return tab->state().delivered() && tab->state().result().slice.page == 1; }));
        pump();
        const QList<PayrollListRow> second = tab->state().result().slice.rows;
        ASSERT_EQ(second.size(), 15);
        ASSERT_NE(second.front().payslip.id, first.front().payslip.id);
        EXPECT_EQ(visible<QWidget>(tab.get(), QString::fromLatin1(l.box)), QList<QWidget*>{drawn.data()})
            << l.box << ": the same rows, filled again";
        EXPECT_TRUE(showsThePageRead()) << l.box;
        EXPECT_EQ(tab->findChild<QScrollArea*>(QStringLiteral("payrollScroll")), scroll) << l.box;
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << l.box << (scrolled ? ", scrolled down before" : "");
        auto* pager = tab->findChild<ListPager*>(QStringLiteral("payrollPager"));
        ASSERT_NE(pager, nullptr);
        EXPECT_TRUE(pager->isVisibleTo(tab.get()));
        // The pager pressed shows the second page in place: its range, its chip, its arrows.
        EXPECT_EQ(pager, pagerBefore.data()) << l.box;
        const auto* range = pager->findChild<QLabel*>(QStringLiteral("range"));
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->text(), pagerRangeText(1, 30, 15)) << l.box;
        QStringList chipsChecked;
        for (const QToolButton* chip : pager->findChildren<QToolButton*>(QStringLiteral("chip")))
            if (chip->isChecked())
                chipsChecked << chip->text();
        EXPECT_EQ(chipsChecked, pager->isCompact() ? QStringList{} : QStringList{QStringLiteral("2")}) << l.box;
        const auto* previous = pager->findChild<QToolButton*>(QStringLiteral("previous"));
        const auto* next = pager->findChild<QToolButton*>(QStringLiteral("next"));
        ASSERT_TRUE(previous && next);
        EXPECT_TRUE(previous->isEnabled()) << l.box;
        EXPECT_FALSE(next->isEnabled()) << l.box;

        // The first paid row of the page shown, taken back through its own button: that payslip
        // becomes unpaid, and the rows then show the page as read again.
        const auto firstPaid = std::find_if(second.begin(), second.end(),
                                            [](const PayrollListRow& row) { return row.payslip.status == QLatin1String("paid"); });
        ASSERT_NE(firstPaid, second.end());
        const QString taken = firstPaid->payslip.id;
        visible<QPushButton>(tab.get(), QStringLiteral("payrollMarkUnpaid")).front()->click();
        ASSERT_TRUE(processEventsUntil([&] { return db().payrollRecords().findByKey(taken)->status == QLatin1String("unpaid"); }));
        EXPECT_EQ(db().payrollRecords().count(Query{.where = QStringLiteral("status = 'paid'")}), 20 - 1) << l.box;
        ASSERT_TRUE(processEventsUntil([&] {
            return tab->state().delivered() && std::none_of(tab->state().result().slice.rows.begin(), tab->state().result().slice.rows.end(),
                                                            [&](const PayrollListRow& row) {
                                                                return row.payslip.id == taken && row.payslip.status == QLatin1String("paid");
                                                            });
        }));
        pump();
        EXPECT_TRUE(showsThePageRead()) << l.box;
        EXPECT_EQ(visible<QWidget>(tab.get(), QString::fromLatin1(l.box)), QList<QWidget*>{drawn.data()}) << l.box;
        payroll.markPaid(taken, *db().accounts().findByKey(QStringLiteral("cash-main")), now);
    }
}

// A page of fewer rows than those drawn (the last page, a search that narrows) is shown in the
// first of them, the others hidden with their buttons; a full page shows them all again, and a
// row's buttons act on the row it shows then.
TEST_F(PayrollTabTest, APageOfFewerRowsShowsItsOwnInTheRowsDrawnAndHidesTheRest)
{
    twentyPayslipsOfFebruary();
    PayrollService payroll(db(), tenant, QStringLiteral("u1"));
    for (const RowsBox& l : kRowsBoxes) {
        auto tab = openTab(l.width);
        const QPointer<QWidget> drawn = visible<QWidget>(tab.get(), QString::fromLatin1(l.box)).value(0);
        ASSERT_FALSE(drawn.isNull()) << l.box;
        const auto shown = [&] {
            QStringList names;
            for (QLabel* name : visible<QLabel>(tab.get(), QStringLiteral("payrollEmployeeName")))
                names << name->text();
            return names;
        };
        const auto read = [&] {
            QStringList names;
            for (const PayrollListRow& row : tab->state().result().slice.rows)
                names << PayrollTabState::employeeName(row);
            return names;
        };
        // Rows of one height, each a step below the last: a hidden row takes no height at all.
        const QList<QLabel*> firstNames = visible<QLabel>(tab.get(), QStringLiteral("payrollEmployeeName"));
        ASSERT_EQ(firstNames.size(), 15) << l.box;
        const int rowStep = firstNames[1]->mapTo(drawn, QPoint()).y() - firstNames[0]->mapTo(drawn, QPoint()).y();
        ASSERT_GT(rowStep, 0) << l.box;
        const int fullHeight = drawn->height();
        const auto arrive = [&](const std::function<bool()>& done) {
            ASSERT_TRUE(processEventsUntil([&] { return tab->state().delivered() && done(); }));
            pump();
        };
        struct Step {
            const char* name;
            std::function<void()> act;
            std::function<bool()> done;
            int rows;
            bool pager;
        };
        const std::vector<Step> steps{
            {"the last page", [&] { tab->setPage(1); }, [&] { return tab->state().result().slice.page == 1; }, 5, true},
            {"the first page again", [&] { tab->setPage(0); }, [&] { return tab->state().result().slice.page == 0; }, 15, true},
            {"one name searched", [&] { tab->setSearch(QStringLiteral("Staff 07")); },
             [&] { return tab->state().result().slice.total == 1; }, 1, false},
            {"the search cleared", [&] { tab->setSearch(QString()); }, [&] { return tab->state().result().slice.total == 20; }, 15, true},
        };
        for (const Step& step : steps) {
            step.act();
            arrive(step.done);
            EXPECT_EQ(visible<QWidget>(tab.get(), QString::fromLatin1(l.box)), QList<QWidget*>{drawn.data()}) << l.box << ", " << step.name;
            EXPECT_EQ(shown(), read()) << l.box << ", " << step.name;
            EXPECT_EQ(shown().size(), step.rows) << l.box << ", " << step.name;
            EXPECT_EQ(drawn->height(), fullHeight - (15 - step.rows) * rowStep) << l.box << ", " << step.name;
            for (const char* button : {"payrollOpen", "payrollMarkPaid", "payrollPrint", "payrollDelete"})
                EXPECT_EQ(visible<QPushButton>(tab.get(), QString::fromLatin1(button)).size(), step.rows)
                    << l.box << ", " << step.name << ": " << button;
            const auto* pager = tab->findChild<ListPager*>(QStringLiteral("payrollPager"));
            EXPECT_EQ(pager != nullptr && pager->isVisibleTo(tab.get()), step.pager) << l.box << ", " << step.name;
        }
        // On the last page the one row's delete removes that payslip, none of the hidden rows'.
        tab->setPage(1);
        arrive([&] { return tab->state().result().slice.page == 1; });
        const QString last = tab->state().result().slice.rows.back().payslip.id;
        const auto deletes = visible<QPushButton>(tab.get(), QStringLiteral("payrollDelete"));
        ASSERT_EQ(deletes.size(), 5);
        deletes.back()->click();
        ASSERT_TRUE(processEventsUntil([&] { return !db().payrollRecords().findByKey(last); })) << l.box;
        EXPECT_EQ(db().payrollRecords().count(Query{}), 19) << l.box;
        arrive([&] { return tab->state().result().slice.total == 19; });
        EXPECT_EQ(shown(), read()) << l.box;
        ASSERT_EQ(payroll.generate(db().employees().select(), *payrollPeriod(QStringLiteral("gregorian"), 2026, 2)).created, 1);
    }
}

// A turned page is laid out by the time its rows are filled: each of its widgets already stands
// where it stays, at the width the scroll bar leaves, so the page is drawn once. Laid out a level a
// turn, the rows were drawn first, then moved and drawn again when the scroll bar came or went.
TEST_F(PayrollTabTest, ATurnedPageStandsWhereItStaysWhenItsRowsAreFilled)
{
    twentyPayslipsOfFebruary();
    for (const RowsBox& l : kRowsBoxes) {
        auto tab = openTab(l.width);
        QWidget* rows = visible<QWidget>(tab.get(), QString::fromLatin1(l.box)).value(0);
        ASSERT_NE(rows, nullptr) << l.box;
        // Every shown label and button of the rows, where it stands in the tab.
        const auto places = [&] {
            QList<QRect> at;
            at << QRect(rows->mapTo(tab.get(), QPoint()), rows->size());
            for (QWidget* part : rows->findChildren<QWidget*>())
                if (part->isVisibleTo(tab.get()) && (qobject_cast<QLabel*>(part) || qobject_cast<QPushButton*>(part)))
                    at << QRect(part->mapTo(tab.get(), QPoint()), part->size());
            return at;
        };
        const auto firstShown = [&] {
            const QList<QLabel*> names = visible<QLabel>(tab.get(), QStringLiteral("payrollEmployeeName"));
            return names.isEmpty() ? QString() : names.front()->text();
        };
        for (const int page : {1, 0, 1}) {
            tab->setPage(page);
            // Stopped as soon as the rows hold the page, one pass of the loop at a time: nothing
            // the refill posted has run yet.
            const auto holdsPage = [&] {
                const PageSlice<PayrollListRow>& slice = tab->state().result().slice;
                return tab->state().delivered() && slice.page == page && !slice.rows.isEmpty()
                    && firstShown() == PayrollTabState::employeeName(slice.rows.front());
            };
            const QDeadlineTimer limit(10000);
            while (!holdsPage() && !limit.hasExpired()) {
                QTimer tick;
                tick.start(2);
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            }
            ASSERT_TRUE(holdsPage()) << l.box << ", page " << page;
            const QList<QRect> filled = places();
            pump();
            EXPECT_EQ(filled, places()) << l.box << ", page " << page;
            EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("payrollEmployeeName")).size(), page == 0 ? 15 : 5) << l.box;
        }
    }
}

// A filter that leaves a page of the same shape draws only the header anew: the rows are kept
// and filled with the month's, the header shows the month, and the search keeps its text, focus
// and cursor while the user types on.
TEST_F(PayrollTabTest, AFilteredPageKeepsItsRowsAndTheSearchItsFocusWhileTheHeaderIsDrawnAnew)
{
    for (int i = 0; i < 30; ++i)
        hire(QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("ID-%1").arg(i));
    PayrollService payroll(db(), tenant, QStringLiteral("u1"));
    for (int month : {1, 2})
        ASSERT_EQ(payroll.generate(db().employees().select(), *payrollPeriod(QStringLiteral("gregorian"), 2026, month)).created, 30);
    auto tab = openTab(1366);
    tab->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    const QPointer<QWidget> table = visible<QWidget>(tab.get(), QStringLiteral("payrollTable")).value(0);
    ASSERT_FALSE(table.isNull());
    QLineEdit* search = tab->frame().search();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("staf"));
    search->setCursorPosition(2);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().delivered() && tab->state().search() == QStringLiteral("staf"); }));
    pump();
    ASSERT_EQ(tab->state().result().payslipCount, 60);

    tab->setPeriodFilter(QStringLiteral("gregorian_2026_01"));
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().delivered() && tab->state().result().slice.total == 30; }));
    pump();
    EXPECT_EQ(visible<QWidget>(tab.get(), QStringLiteral("payrollTable")), QList<QWidget*>{table.data()}) << "the rows are kept";
    for (const PayrollListRow& row : tab->state().result().slice.rows)
        EXPECT_EQ(row.payslip.periodMonth, 1);
    const auto counts = visible<QLabel>(tab.get(), QStringLiteral("payrollCount"));
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.front()->text(), QStringLiteral("(60)")) << "the count is of every payslip";
    const auto periods = visible<HrSearchSelect>(tab.get(), QStringLiteral("payrollPeriodFilter"));
    ASSERT_EQ(periods.size(), 1);
    EXPECT_EQ(periods.front()->field()->text(),
              payrollPeriodLabel(*payrollPeriod(QStringLiteral("gregorian"), 2026, 1), false, [](const QString& key) { return kv::t(key); }));
    EXPECT_EQ(tab->frame().search(), search);
    EXPECT_TRUE(search->isVisibleTo(tab.get()));
    EXPECT_EQ(search->text(), QStringLiteral("staf"));
    EXPECT_TRUE(search->hasFocus()) << "the search keeps the keys";
    EXPECT_EQ(search->cursorPosition(), 2);
    QTest::keyClicks(search, QStringLiteral("X"));
    EXPECT_EQ(search->text(), QStringLiteral("stXaf"));
}

TEST_F(PayrollTabTest, RightsHideTheActionsAndTheWidthChoosesTableOrCards)
{
    hire(QStringLiteral("Karim Ahmadi"), QStringLiteral("ID-1"));
    addAfghaniAndTill();
    PayrollService payroll(db(), tenant, QStringLiteral("u1"));
    payroll.generate(db().employees().select(), *payrollPeriod(QStringLiteral("gregorian"), 2026, 2));
    payroll.markPaid(db().payrollRecords().select().front().id, *db().accounts().findByKey(QStringLiteral("cash-main")), now);
    const struct {
        int width;
        bool wide;
        const char* box;
    } layouts[] = {{1000, true, "payrollTable"}, {999, false, "payrollCards"}};
    for (const auto& l : layouts) {
        auto tab = openTab(l.width);
        EXPECT_EQ(tab->isWide(), l.wide) << l.width;
        EXPECT_EQ(visible<QWidget>(tab.get(), QString::fromLatin1(l.box)).size(), 1) << l.width;
        EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("payrollGenerate")).size(), 1);
        EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("payrollDelete")).size(), 1);
        EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("payrollMarkUnpaid")).size(), 1);
        EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("payrollPrint")).size(), 1);
    }
    PermissionMap viewOnly;
    viewOnly.set(PayrollTab::kModule, {PermAction::view});
    m_rights.setPermissions(viewOnly);
    auto tab = openTab(1366);
    EXPECT_TRUE(visible<QPushButton>(tab.get(), QStringLiteral("payrollGenerate")).isEmpty());
    EXPECT_TRUE(visible<QPushButton>(tab.get(), QStringLiteral("payrollDelete")).isEmpty());
    EXPECT_TRUE(visible<QPushButton>(tab.get(), QStringLiteral("payrollMarkUnpaid")).isEmpty());
    EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("payrollPrint")).size(), 1) << "printing needs no edit right";
}

TEST_F(PayrollTabTest, TheGenerateDialogFitsTheLaptopInEachLanguageAndDropsALateRead)
{
    for (const char* code : {"en", "ps", "fa"}) {
        SCOPED_TRACE(code);
        const QString language = QString::fromLatin1(code);
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        // The interface language sets the application's direction, which a dialog window takes.
        QApplication::setLayoutDirection(language == QLatin1String("en") ? Qt::LeftToRight : Qt::RightToLeft);
        QWidget window;
        window.resize(1366, 768);
        window.show();
        GeneratePayrollDialog dialog(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), tenant, {},
                                     [] { return QDate(2025, 6, 10); }, {}, &window);
        dialog.show();
        pump();
        EXPECT_LE(dialog.frameGeometry().width(), 1366);
        EXPECT_LE(dialog.frameGeometry().height(), 768);
        dialog.pickCalendar(QStringLiteral("hijri"));
        pump();
        EXPECT_EQ(dialog.yearPicker()->items().front(), QStringLiteral("1405"));
        const QString month = dialog.monthPicker()->field()->text();
        if (language == QLatin1String("en"))
            EXPECT_EQ(month, QStringLiteral("Jawza 1404"));
        else
            EXPECT_EQ(month, QStringLiteral("جوزا ۱۴۰۴"));
        dialog.pickCalendar(QStringLiteral("gregorian"));
        EXPECT_EQ(dialog.state().year(), 2025);
        EXPECT_EQ(dialog.state().month(), 6);
    }
    kv::setTranslateHook({});
    QApplication::setLayoutDirection(Qt::LeftToRight);

    // A stored basis read after the dialog closed changes nothing.
    savePayrollDayBasis(db(), tenant, QStringLiteral("26"));
    std::function<void(std::exception_ptr)> lateDone;
    std::function<void(AppDatabase&)> lateWork;
    GeneratePayrollDialog dialog(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), tenant,
                                 [&](QObject*, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
                                     lateWork = std::move(work);
                                     lateDone = std::move(done);
                                 },
                                 [] { return QDate(2025, 6, 10); }, {});
    dialog.reject();
    ASSERT_TRUE(lateWork && lateDone);
    lateWork(db());
    lateDone(nullptr);
    EXPECT_EQ(dialog.state().dayBasis(), QStringLiteral("30"));
}

} // namespace
