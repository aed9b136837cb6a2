// The production hub, the manual production register and the entry form as widgets on real
// encrypted business files, offscreen: the tabs by right, the rows and their buttons by right,
// the first load's failure with its retry, the detail and the voucher request, deletions and
// their refusals in the user's language, and a whole run typed with the keyboard and posted.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "base/state_node.h"
#include "domain/production/production_fixture.h"
#include "features/production/manual_production_form.h"
#include "features/production/manual_production_screen.h"
#include "features/production/production_hub_screen.h"
#include "print/pdf_fonts.h"
#include "session/permission_state.h"
#include "support/table_aside.h"
#include "support/wait.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <QToolButton>

namespace {

class ProductionScreenTest : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        // Has to happen before a screen opens and reads the products. Flour is what the tests
        // choose as raw material.
        db().customStatement(QStringLiteral("UPDATE products SET product_type = 'raw_material' WHERE id IN ('flour', 'sugar')"));
        // The tests read refusals and confirmations from this host's queue, so it has to exist
        // before a screen can raise one.
        m_host = std::make_unique<NotificationHost>(new QWidget);
        // The voucher test lays out a real PDF, and its fonts are found through this folder.
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        // A test starts with every right and narrows them itself where rights are its subject.
        m_rights.setPermissions(allPermissions());
    }
    void TearDown() override
    {
        // The hook is shared by the whole program and would carry a test's language into the next
        // one. Clearing it here also covers a test that an ASSERT ended early.
        kv::setTranslateHook({});
        m_host.reset();
        ProductionTest::TearDown();
    }

    // The result points at members of this fixture, such as the rights and the batch node, so the
    // screens made from it must be gone before the fixture is.
    ProductionEnvironment env()
    {
        ProductionEnvironment e(SignedIn(user, tenant));
        // The deleter does nothing because the fixture owns the database. Dropping the last copy
        // of this pointer must not close it.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.clock = clock;
        e.runOnWorker
            = [this](QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
                  // The work runs at once on the calling thread. An exception is caught and handed
                  // to done, the way a real worker would report it, instead of escaping into the
                  // caller.
                  std::exception_ptr error;
                  try {
                      work(db());
                  } catch (...) {
                      error = std::current_exception();
                  }
                  // Queued, so the outcome arrives on a later turn of the event loop and not
                  // inside the call. That is why tests wait after an action. Qt drops the call if
                  // the receiver is destroyed first.
                  QMetaObject::invokeMethod(
                      receiver, [done, error] { done(error); }, Qt::QueuedConnection);
              };
        if (m_workLater)
            e.runOnWorker = {}; // the work waits for a later turn, as on the business's worker
        // Counts the question, then says yes unless there is a guard, in which case the guard
        // decides. A count of 0 therefore proves that a refusal came before the user was asked.
        e.confirmDelete = [this](QWidget*, const PermissionTest& guard) {
            ++m_questions;
            return !guard || guard(QString(), 'd');
        };
        // Answers at once from m_dropAnswer, so a test must set the answer before it triggers the
        // question.
        e.confirmDropTyped = [this](QWidget*) {
            ++m_dropAsked;
            return m_dropAnswer;
        };
        // No print window opens; the request is kept for the test to look at and run.
        e.showPrint = [this](QWidget*, const ProductionPrintRequest& request) { m_prints.append(request); };
        // The field is read at each call, so a test can change the switch while a form is open.
        // The node below carries the news that it changed.
        e.useBatch = [this] { return m_useBatch; };
        e.useBatchNode = &m_batchNode;
        return e;
    }

    // The caller owns the screen. Its width decides whether the form stands side by side or
    // stacked, which is why some tests pass their own.
    std::unique_ptr<ManualProductionScreen> open(int width = 1100)
    {
        auto screen = std::make_unique<ManualProductionScreen>(env());
        screen->resize(width, 720);
        screen->show();
        return screen;
    }
    // The total counts the runs on all pages, not the rows shown. It also tells a new result from
    // the old one, so the wait works for a change only if that change alters the number of runs. A
    // timeout is reported, but the test goes on.
    void waitForRows(ManualProductionScreen& screen, int total)
    {
        EXPECT_TRUE(processEventsUntil([&] {
            return !screen.state().loading() && screen.state().delivered() && screen.state().result().slice.total == total;
        })) << "runs " << total;
        pump();
    }
    // Handling one event can queue another, for example a layout after a redraw, so several rounds
    // are made.
    static void pump()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Gives the newest note's title, or an empty text as long as there is none.
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }
    // Asks whether the widget would be visible if root were shown, so hidden parts are left out
    // whatever the state of the window around root. A null name matches widgets of any name.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }
    // Uses 10 flour at a cost of 2 and puts all of it on 10 bread, so both totals are 20.00. The
    // tests' expected sums rest on these figures.
    QString postRun(const QString& number, const QString& madeIn = QStringLiteral("w1"))
    {
        // The flour is received once per test, and later runs draw on the same lot. 1000 units are
        // enough for 100 runs.
        if (rawLot.isEmpty())
            rawLot = receive(flour, w1, 1000, 2, 1);
        return service().post(request({rawLine(flour, rawLot, 10)}, {outputLine(bread, 10, 100, 0, 0, 0, madeIn)}, number)).id;
    }
    // Runs action with tables out of reach: a read made while the action is handled fails,
    // one made later, on the reader's turn, finds them back.
    void withTablesAway(const QStringList& tables, const std::function<void()>& action)
    {
        for (const QString& table : tables)
            renameTableAside(db(), table, table + QStringLiteral("_away"));
        // The action has to return normally, because the tables get their names back only after
        // it.
        action();
        for (const QString& table : tables)
            renameTableAside(db(), table + QStringLiteral("_away"), table);
    }
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    QList<ProductionPrintRequest> m_prints;
    // Counts the delete questions, while m_dropAsked counts those about typed input.
    int m_questions = 0;
    int m_dropAsked = 0;
    bool m_dropAnswer = false;
    bool m_useBatch = false;
    // Read when env() is called, so it must be set before the screen is opened. Setting it later
    // changes nothing for a screen that already exists.
    bool m_workLater = false;
    // Stands for the settings' change signal. Setting m_useBatch alone tells an open form nothing
    // until this node emits.
    StateNode m_batchNode;
};

} // namespace

// Two rules in one test: the view right on a module decides whether its tab is offered, and a
// tab's widget is kept when the user goes to another tab and comes back.
TEST_F(ProductionScreenTest, TheHubOffersTheTabsTheUserMayViewAndKeepsEachAsItWasLeft)
{
    struct Case {
        const char* name;
        QStringList modules;
        QStringList tabs;
    };
    const Case cases[] = {
        {"every module", {"production.formulas", "production.auto", "production.manual", "production.depot"},
         {"Production Raw Relation", "Automatic Production", "Manual Production", "Depot"}},
        {"only manual production", {"production.manual"}, {"Manual Production"}},
        {"no module at all", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionMap map;
        // The view right alone has to be enough for a tab.
        for (const QString& module : c.modules)
            map.set(module, {PermAction::view});
        m_rights.setPermissions(map);
        ProductionHubScreen hub(env());
        hub.resize(1100, 700);
        hub.show();
        pump();
        // The labels are collected from the visible buttons, so a tab may be hidden or not built
        // at all; both count as not offered.
        QStringList labels;
        for (QToolButton* button : hub.hub()->tabButtons())
            if (button->isVisibleTo(&hub))
                labels << button->text();
        EXPECT_EQ(labels, c.tabs);
        // The notice must be on view exactly when no tab is. A notice that exists but is hidden
        // counts as absent.
        EXPECT_EQ(hub.findChild<QWidget*>(QStringLiteral("noAccessView")) != nullptr
                      && hub.findChild<QWidget*>(QStringLiteral("noAccessView"))->isVisibleTo(&hub),
                  c.tabs.isEmpty());
        // Nothing was selected in this test, so finding the screen shows that the hub opens the
        // one permitted tab by itself.
        if (c.tabs == QStringList{QStringLiteral("Manual Production")}) {
            EXPECT_NE(hub.findChild<ManualProductionScreen*>(), nullptr);
        }
    }
    // The order is part of the check because tabs are selected by index: 0 is the formulas, 2 the
    // manual production and 3 the depot.
    EXPECT_EQ(ProductionHubScreen::tabKeys(), (QStringList{QStringLiteral("productionRawRelation"), QStringLiteral("automaticProductionTitle"),
                                                           QStringLiteral("manualProductionTitle"), QStringLiteral("depot")}));

    // The formula tab as it was left after a visit to the depot tab.
    m_rights.setPermissions(allPermissions());
    ProductionHubScreen hub(env());
    hub.show();
    pump();
    QWidget* formulas = hub.hub()->currentBody();
    ASSERT_NE(formulas, nullptr);
    // A mark that a rebuilt widget would not carry. Together with the pointer comparison it proves
    // that the very same page came back.
    formulas->setProperty("leftAs", QStringLiteral("page 2"));
    hub.hub()->select(3);
    pump();
    EXPECT_NE(hub.hub()->currentBody(), formulas);
    hub.hub()->select(0);
    pump();
    EXPECT_EQ(hub.hub()->currentBody(), formulas);
    EXPECT_EQ(formulas->property("leftAs").toString(), QStringLiteral("page 2"));
}

// The two runs are bent by SQL to lie on either side of half a cent. Print and chevron appear for
// every set of rights here, while add, edit and delete follow their own right.
TEST_F(ProductionScreenTest, RowsShowTheirButtonsByRightAndTheirDifferenceInRedBeyondHalfACent)
{
    postRun(QStringLiteral("PRD-00001"));
    // Without a WHERE this touches all runs, so it has to come before the second one is posted. It
    // turns 20.00 against 20.00 into a difference of 0.004.
    db().customStatement(QStringLiteral("UPDATE production_entries SET total_produced_cost = total_raw_cost + 0.004"));
    postRun(QStringLiteral("PRD-00002"));
    // Limited to the second run, or the first would lose its 0.004 again. 19.99 against 20.00
    // gives -0.01.
    db().customStatement(
        QStringLiteral("UPDATE production_entries SET total_produced_cost = total_raw_cost - 0.01 WHERE production_number = 'PRD-00002'"));
    struct Case {
        const char* name;
        PermActionSet actions;
        bool add, edit, remove;
    };
    const Case cases[] = {
        {"view only", {PermAction::view}, false, false, false},
        {"every right", {PermAction::view, PermAction::add, PermAction::edit, PermAction::delete_}, true, true, true},
        {"edit without delete", {PermAction::view, PermAction::edit}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionMap map;
        map.set(QStringLiteral("production.manual"), c.actions);
        // The rights are set before the screen opens, and each case opens a new one.
        m_rights.setPermissions(map);
        auto screen = open();
        waitForRows(*screen, 2);
        EXPECT_EQ(visible<QPushButton>(screen.get(), QStringLiteral("newProductionButton")).size(), c.add ? 1 : 0);
        EXPECT_EQ(visible<QToolButton>(screen.get(), QStringLiteral("manualProductionEdit")).size(), c.edit ? 2 : 0);
        EXPECT_EQ(visible<QToolButton>(screen.get(), QStringLiteral("manualProductionDelete")).size(), c.remove ? 2 : 0);
        EXPECT_EQ(visible<QToolButton>(screen.get(), QStringLiteral("manualProductionPrint")).size(), 2);
        EXPECT_EQ(visible<QLabel>(screen.get(), QStringLiteral("manualProductionChevron")).size(), 2);
        // With no stored order the newest number comes first, so PRD-00002 and its -0.01 lead the
        // list.
        QStringList differences;
        QList<bool> red;
        for (QLabel* label : visible<QLabel>(screen.get(), QStringLiteral("manualProductionDifference"))) {
            differences << label->text();
            // The colour is checked through the label's property, so the test doesn't depend on a
            // theme or on painted pixels.
            red << label->property("standsOut").toBool();
        }
        EXPECT_EQ(differences, (QStringList{QStringLiteral("-0.01"), QStringLiteral("0.00")}));
        EXPECT_EQ(red, (QList<bool>{true, false}));
    }
}

// One table that can't be read is enough to fail the first load. The reason must appear in the
// screen itself, beside a button that tries again.
TEST_F(ProductionScreenTest, AFailedFirstLoadSaysWhyAndARetryLoads)
{
    renameTableAside(db(), QStringLiteral("units"), QStringLiteral("units_away"));
    auto screen = open();
    ASSERT_TRUE(processEventsUntil([&] { return !screen->state().loadError().isEmpty(); }));
    pump();
    // A failed first load does not end the loading state, since the form still has no reference
    // data to work with.
    EXPECT_TRUE(screen->state().loading());
    EXPECT_EQ(visible<QLabel>(screen.get(), QStringLiteral("manualProductionLoadError")).size(), 1);
    const auto retry = visible<QPushButton>(screen.get(), QStringLiteral("manualProductionRetry"));
    ASSERT_EQ(retry.size(), 1);
    // The table must be back before the click, or the retry would fail in the same way.
    renameTableAside(db(), QStringLiteral("units_away"), QStringLiteral("units"));
    QTest::mouseClick(retry.front(), Qt::LeftButton);
    waitForRows(*screen, 0);
    EXPECT_FALSE(screen->state().loading());
    EXPECT_EQ(visible<QLabel>(screen.get(), QStringLiteral("manualProductionEmpty")).size(), 1);
    // The proposed number shows that the retry brought the reference data too, not just an empty
    // list of runs.
    EXPECT_EQ(screen->state().numberText(), QStringLiteral("PRD-00001"));
}

// The lines of a run are read when its detail or voucher is asked for, not with the page. Each
// request therefore has an outcome to wait for, and a failure of its own.
TEST_F(ProductionScreenTest, TheDetailAndTheVoucherReadTheRunsLinesAndAFailedReadSaysSo)
{
    postRun(QStringLiteral("PRD-00001"));
    auto screen = open();
    waitForRows(*screen, 1);
    // A copy, because a reload replaces the result it is taken from.
    const ProductionEntry entry = screen->state().result().slice.rows.front().entry;
    screen->showDetail(entry);
    ASSERT_TRUE(processEventsUntil([&] { return screen->detailDialog() != nullptr; }));
    QDialog* detail = screen->detailDialog();
    EXPECT_EQ(detail->findChildren<QWidget*>(QStringLiteral("detailRawLine")).size(), 1);
    EXPECT_EQ(detail->findChildren<QWidget*>(QStringLiteral("detailOutputLine")).size(), 1);
    // The raw total stands before the produced one: 10 flour at 2 make 20.00, and all of it went
    // to the bread.
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("detailTotals"))->text(), QStringLiteral("20.00 / 20.00"));
    EXPECT_EQ(detail->findChild<QLabel*>(QStringLiteral("detailComment"))->text(), QStringLiteral("morning batch"));
    QTest::mouseClick(detail->findChild<QPushButton*>(QStringLiteral("detailPrint")), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !m_prints.isEmpty(); }));
    const ProductionPrintRequest print = m_prints.front();
    EXPECT_EQ(print.title, QStringLiteral("Manual production \u00B7 PRD-00001"));
    EXPECT_EQ(print.fileName, QStringLiteral("PRD-00001.pdf"));
    EXPECT_EQ(print.shareText, QStringLiteral("PRD-00001"));
    // The job made on the interface thread lays the document out on another thread.
    const PdfJob job = print.prepare(a4PageFormat(), QStringLiteral("en"));
    // Written by the other thread and read after wait() has returned, so the two never touch it at
    // the same time.
    QByteArray bytes;
    // QThread::create leaves the thread to the caller, so it is deleted by hand, and not before it
    // has finished.
    QThread* worker = QThread::create([&] { bytes = job(); });
    worker->start();
    worker->wait();
    delete worker;
    // A PDF file starts with this mark, so the job produced a document and not an empty result.
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    detail->close();

    renameTableAside(db(), QStringLiteral("production_raw_lines"), QStringLiteral("raw_away"));
    // A note may already be in the queue. Waiting for the count to grow finds the one that this
    // failure raises.
    const int notes = int(m_host->queue().notes().size());
    screen->printEntry(entry);
    ASSERT_TRUE(processEventsUntil([&] { return int(m_host->queue().notes().size()) > notes; }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("productionLoadFailed")));
    // Still the request from the detail: a failed read tells the user and opens no print with
    // incomplete lines.
    EXPECT_EQ(m_prints.size(), 1);
    renameTableAside(db(), QStringLiteral("raw_away"), QStringLiteral("production_raw_lines"));
}

// Covers both outcomes: a run whose bread was partly sold is refused before any question, and an
// unused run is deleted after one.
TEST_F(ProductionScreenTest, ADeletionIsAskedForAndARefusalSpeaksTheUsersLanguage)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    // Texts now come from the Dari catalogue, so a message that bypassed translation would be
    // noticed.
    kv::setTranslateHook([&](const QString& key) { return catalogue.ownText(QStringLiteral("fa"), key); });
    postRun(QStringLiteral("PRD-00001"));
    postRun(QStringLiteral("PRD-00002"));
    // Its bread goes to the second warehouse, apart from that of the other two. The sale below
    // draws 5 of 10 there and so touches this run and no other.
    const QString used = postRun(QStringLiteral("PRD-00003"), w2);
    // Bread the third run made is sold: that run stays.
    engine().consumeStock(bread, QStringLiteral("Product bread"), 5, QStringLiteral("sale"), w2);
    auto screen = open();
    waitForRows(*screen, 3);
    // Copied before the first deletion, because the second loop still needs the rows after the
    // screen has moved on.
    const auto rows = screen->state().result().slice.rows;
    // Compared after the refusal to show that the stored data is as it was, not merely that the
    // run is still listed.
    const auto before = fingerprint();
    for (const ManualProductionRow& row : rows)
        if (row.entry.id == used)
            screen->deleteEntry(row.entry);
    ASSERT_TRUE(processEventsUntil([&] { return !lastNote().isEmpty(); }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("productionOutputAlreadyUsed"), {{QStringLiteral("name"), QStringLiteral("Product bread")}}));
    EXPECT_TRUE(lastNote().contains(QStringLiteral("Product bread")));
    // The English word must not appear, while the product's own name is kept as it was entered.
    EXPECT_FALSE(lastNote().contains(QStringLiteral("already")));
    // The user isn't asked to confirm something that would then be refused.
    EXPECT_EQ(m_questions, 0);
    EXPECT_EQ(fingerprint(), before);

    for (const ManualProductionRow& row : rows)
        if (row.entry.productionNumber == QLatin1String("PRD-00002"))
            screen->deleteEntry(row.entry);
    waitForRows(*screen, 2);
    EXPECT_EQ(m_questions, 1);
    // PRD-00003 is still there, so the proposal stays at the number after it although a gap opened
    // at PRD-00002.
    ASSERT_TRUE(processEventsUntil([&] { return screen->state().numberText() == QStringLiteral("PRD-00004"); }));
}

// Follows one run from the first key to the register. The focus is checked at several stops, since
// Return has to lead through the fields in order for a run to be typed without the mouse.
TEST_F(ProductionScreenTest, ARunTypedWithTheKeyboardIsPostedAndTheRegisterShowsIt)
{
    receive(flour, w1, 100, 2, 1);
    auto screen = open(1300);
    waitForRows(*screen, 0);
    QTest::mouseClick(visible<QPushButton>(screen.get(), QStringLiteral("newProductionButton")).front(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return screen->form() != nullptr; }));
    ManualProductionForm* form = screen->form();
    pump();
    EXPECT_TRUE(form->sideBySide());
    EXPECT_EQ(form->numberEdit()->text(), QStringLiteral("PRD-00001"));

    // A refusal tells in the user's language and writes nothing.
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    // Set for the two refusals alone and cleared again after them.
    kv::setTranslateHook([&](const QString& key) { return catalogue.ownText(QStringLiteral("fa"), key); });
    const auto before = fingerprint();
    // No product has been chosen yet, so the line is refused and the form asks for an item.
    QTest::mouseClick(form->rawAddButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !lastNote().isEmpty(); }));
    EXPECT_EQ(lastNote(), catalogue.ownText(QStringLiteral("fa"), QStringLiteral("selectItem")));
    QTest::mouseClick(form->postButton(), Qt::LeftButton);
    // The first refusal is still in the queue, so waiting for any note would end at once. The wait
    // compares the text instead.
    ASSERT_TRUE(processEventsUntil([&] { return lastNote() == catalogue.ownText(QStringLiteral("fa"), QStringLiteral("addAtLeastOneRawLine")); }));
    EXPECT_EQ(fingerprint(), before);
    kv::setTranslateHook({});

    QTest::keyClicks(form->rawProductField()->edit(), QStringLiteral("flour"));
    // Return takes a suggestion, so there must be exactly one for the choice to be certain.
    ASSERT_EQ(form->rawProductField()->suggestions().size(), 1);
    QTest::keyClick(form->rawProductField()->edit(), Qt::Key_Return);
    // Choosing a product starts a read of its stock. The quantity field gets the focus after that
    // read, so typing earlier could end up elsewhere.
    ASSERT_TRUE(processEventsUntil([&] { return form->state().rawProduct() && !form->state().rawReadPending(); }));
    pump();
    EXPECT_TRUE(form->usedEdit()->hasFocus());
    QTest::keyClicks(form->usedEdit(), QStringLiteral("10"));
    // 10 units from the lot received at 2 make 20.00, shown before the line is added.
    EXPECT_EQ(form->costPreview()->text(), QStringLiteral("20.00"));
    QTest::keyClick(form->usedEdit(), Qt::Key_Return);
    EXPECT_TRUE(form->recycleEdit()->hasFocus());
    QTest::keyClick(form->recycleEdit(), Qt::Key_Return);
    // Return in the last field adds the line. Recycle and damage are passed over empty, which is
    // allowed.
    QTest::keyClick(form->damageEdit(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return form->state().rawLines().size() == 1; }));
    pump();
    // The focus is back at the product, ready for the next raw material.
    EXPECT_TRUE(form->rawProductField()->edit()->hasFocus());

    QTest::keyClicks(form->outProductField()->edit(), QStringLiteral("bread"));
    QTest::keyClick(form->outProductField()->edit(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return form->state().outProduct() && !form->state().outReadPending(); }));
    pump();
    EXPECT_TRUE(form->outQtyEdit()->hasFocus());
    QTest::keyClicks(form->outQtyEdit(), QStringLiteral("10"));
    QTest::keyClick(form->outQtyEdit(), Qt::Key_Return);
    QTest::keyClick(form->outDamageEdit(), Qt::Key_Return);
    // The percent field belongs to a row of the grid, so it exists only once the line has been
    // drawn.
    ASSERT_TRUE(processEventsUntil([&] { return form->state().outLines().size() == 1 && form->percentEdit(0); }));
    // All of the raw cost goes to the one produced item: 100 percent of 20.00 gives the produced
    // total of 20.00 checked after posting.
    QTest::keyClicks(form->percentEdit(0), QStringLiteral("100"));
    QTest::keyClick(form->percentEdit(0), Qt::Key_Return);
    QTest::keyClick(form->expensesEdit(0), Qt::Key_Return);
    EXPECT_TRUE(form->postButton()->hasFocus());
    // Added while the form is open and chosen through the state, not typed. The register has to
    // find its code when it reads the posted run.
    auto usd = CurrenciesCompanion::insert(QStringLiteral("c-usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar"));
    db().currencies().insert(usd);
    form->state().currencyId = QStringLiteral("c-usd");
    // Space presses the focused button, so the mouse isn't needed for posting either.
    QTest::keyClick(form->postButton(), Qt::Key_Space);
    waitForRows(*screen, 1);
    EXPECT_FALSE(screen->state().formShown());
    const ProductionEntry posted = screen->state().result().slice.rows.front().entry;
    EXPECT_EQ(posted.productionNumber, QStringLiteral("PRD-00001"));
    EXPECT_DOUBLE_EQ(posted.totalRawCost, 20.0);
    EXPECT_DOUBLE_EQ(posted.totalProducedCost, 20.0);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("productionPosted")) + QStringLiteral(": PRD-00001"));
    // The proposal comes with a read after the posting, so it is waited for separately from the
    // row.
    ASSERT_TRUE(processEventsUntil([&] { return screen->state().numberText() == QStringLiteral("PRD-00002"); }));
    EXPECT_EQ(screen->state().result().slice.rows.front().currencyCode, QStringLiteral("USD"));
    // The next run starts in the currency the last one was posted in.
    screen->openNew();
    ASSERT_NE(screen->form(), nullptr);
    EXPECT_EQ(screen->form()->state().currencyId, QStringLiteral("c-usd"));
    EXPECT_TRUE(screen->form()->state().rawLines().empty());
}

// Four behaviours of the form share one posted run. Its number, PRD-00007, makes the later
// proposal of PRD-00008 easy to tell from an edited number.
TEST_F(ProductionScreenTest, TheFormLaysOutByWidthFollowsTheBatchSwitchBlinksAndLeavesNoNumberBehind)
{
    const QString id = postRun(QStringLiteral("PRD-00007"));
    struct Case {
        int width;
        bool side;
    };
    // The form takes the screen's width less its two margins of 20.
    for (const Case& c : {Case{900, false}, Case{ManualProductionForm::kSideBySideWidth - 1, false},
                          Case{ManualProductionForm::kSideBySideWidth, true}}) {
        SCOPED_TRACE(c.width);
        // 40 is both margins together. The cases take the limit itself and one pixel less, so a
        // shift of a single pixel would be noticed.
        auto screen = open(c.width + 40);
        waitForRows(*screen, 1);
        screen->openNew();
        ASSERT_NE(screen->form(), nullptr);
        pump();
        EXPECT_EQ(screen->form()->sideBySide(), c.side);
    }

    auto screen = open();
    waitForRows(*screen, 1);
    screen->openNew();
    ManualProductionForm* form = screen->form();
    pump();
    EXPECT_FALSE(form->batchField()->isVisibleTo(form));
    // The value is changed before the signal is sent, because the form asks for it when the signal
    // arrives.
    m_useBatch = true;
    emit m_batchNode.changed();
    EXPECT_TRUE(form->batchField()->isVisibleTo(form));
    EXPECT_TRUE(form->lotField()->isVisibleTo(form));

    // A difference beyond half a cent blinks at the timer's beat.
    receive(flour, w2, 10, 3, 1);
    // Choosing a product returns a ticket, and the result of the read is handed in with it, which
    // ties the result to this choice. The test does both steps itself instead of waiting for the
    // screen's read.
    const int ticket = form->state().chooseRawProduct(*db().products().findByKey(flour));
    form->state().applyRawRead(ticket, readManualRawChoice(db(), tenant, *db().products().findByKey(flour), w2, true, true));
    form->state().usedText = QStringLiteral("1");
    // No value means the line was accepted; otherwise the result would hold the refusal.
    ASSERT_EQ(form->state().addRawLine(), std::nullopt);
    form->addOutLine();
    form->state().setOutWarehouseId(w1);
    // Leaves with a line already added. The new form opened at the end must show none.
    screen->leaveForm();
    pump();

    // Editing brings the run's number; leaving the form takes it back to the proposal.
    const ProductionEntry entry = *db().productionEntries().findByKey(id);
    screen->startEdit(entry);
    // The form appears before the run's lines have been read, so the wait is for the lines.
    ASSERT_TRUE(processEventsUntil([&] { return screen->form() && !screen->form()->state().rawLines().empty(); }));
    // The earlier pointer belongs to the form that was left and must not be used again.
    form = screen->form();
    EXPECT_EQ(form->numberEdit()->text(), QStringLiteral("PRD-00007"));
    // Shortened so the test needn't wait for the normal beat.
    form->blinkTimer()->setInterval(5);
    // At 50 percent only 10.00 of the 20.00 raw cost reaches the bread, far more than half a cent
    // apart. The key that follows goes through the field itself, so the form hears of an edit.
    form->state().setCostPercentText(0, QStringLiteral("50"));
    QTest::keyClicks(form->percentEdit(0), QStringLiteral("0"));
    EXPECT_TRUE(form->state().differenceBlinks());
    // Whether the blink starts on or off doesn't matter; one change from this value proves that
    // the timer drives it.
    const bool first = form->blinkOn();
    ASSERT_TRUE(processEventsUntil([&] { return form->blinkOn() != first; }));
    screen->leaveForm();
    // The number after the highest one, not the PRD-00007 that was just being edited.
    ASSERT_TRUE(processEventsUntil([&] { return screen->state().numberText() == QStringLiteral("PRD-00008"); }));
    EXPECT_FALSE(screen->state().editingId());
    screen->openNew();
    pump();
    EXPECT_EQ(screen->form()->numberEdit()->text(), QStringLiteral("PRD-00008"));
    EXPECT_TRUE(screen->form()->state().rawLines().empty());
}

// The form's back arrow asks before typed lines or fields are dropped, as closing the program
// does; an untouched form leaves at once, a "no" keeps everything as typed, and leaving writes nothing.
TEST_F(ProductionScreenTest, TheBackArrowAsksBeforeTypedInputIsDropped)
{
    postRun(QStringLiteral("PRD-00004"));
    const struct {
        const char* what;
        std::function<void(ManualProductionForm&)> input; // none: left as it opened
        // One entry for each question expected. An empty list means that the form closes without
        // asking.
        std::vector<bool> answers;
    } cases[] = {
        {"an untouched form", {}, {}},
        {"a comment typed: no, then yes", [](ManualProductionForm& form) { form.state().commentText = QStringLiteral("Night shift"); },
         {false, true}},
        {"a produced quantity typed", [](ManualProductionForm& form) { form.state().outQtyText = QStringLiteral("4"); }, {true}},
    };
    // All cases use this one screen, so each also shows that the form before it was really closed.
    auto screen = open();
    waitForRows(*screen, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dropAsked = 0;
        screen->openNew();
        pump();
        ManualProductionForm* form = screen->form();
        ASSERT_NE(form, nullptr);
        if (c.input)
            c.input(*form);
        // Counted anew in each case and compared at the end, to show that dropping a form writes
        // no run.
        const qint64 runs = db().customSelect(QStringLiteral("SELECT count(*) FROM production_entries")).scalar().toInt();
        // The arrow is pressed at least once, also when no question is expected. With the answers
        // no and yes it is pressed twice.
        for (size_t press = 0; press < std::max<size_t>(1, c.answers.size()); ++press) {
            // An untouched form gets "no" as its answer. If it asked after all, it would stay open
            // and the case would fail.
            m_dropAnswer = press < c.answers.size() && c.answers[press];
            QWidget* page = screen->findChild<QWidget*>(QStringLiteral("manualProductionFormPage"));
            ASSERT_NE(page, nullptr);
            // The form has tool buttons of its own further down. The back arrow is the one that
            // sits directly on the page.
            const auto arrows = page->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
            ASSERT_EQ(arrows.size(), 1);
            arrows.front()->click();
            pump();
            // Holds for every press but the last, which is the one expected to close the form.
            if (press + 1 < c.answers.size()) {
                EXPECT_EQ(screen->form(), form) << "a \"no\" keeps the form";
                EXPECT_TRUE(form->state().holdsInput()) << "and what was typed";
            }
        }
        EXPECT_EQ(m_dropAsked, int(c.answers.size()));
        // The form goes away on a later turn of the event loop, so its end is waited for.
        EXPECT_TRUE(processEventsUntil([&] { return screen->form() == nullptr; }));
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM production_entries")).scalar().toInt(), runs);
    }
}

// The produced items' grid stands whole in its scroll area: a header that wraps in Dari or
// Pashto and the sideways bar of a narrow form never cut its rows.
TEST_F(ProductionScreenTest, TheProducedItemsGridShowsItsRowsWholeInEveryLanguageAndWidth)
{
    // Read from the table once, since the same run is opened for editing in all nine combinations
    // of language and width.
    const ProductionEntry entry = *db().productionEntries().findByKey(postRun(QStringLiteral("PRD-00003")));
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    for (const char* language : {"en", "ps", "fa"}) {
        const QString code = QString::fromLatin1(language);
        if (code == QStringLiteral("en"))
            kv::setTranslateHook({});
        else
            kv::setTranslateHook([&catalogue, code](const QString& key) { return catalogue.ownText(code, key); });
        // Applies to the whole application, so it is set for every language and put back after the
        // loop. Pashto and Dari run from right to left.
        QApplication::setLayoutDirection(code == QStringLiteral("en") ? Qt::LeftToRight : Qt::RightToLeft);
        // Two widths below the limit give the stacked form, and the last one, with its margins of
        // 40, is the narrowest that stands side by side.
        for (int width : {860, 1100, ManualProductionForm::kSideBySideWidth + 40}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(code).arg(width).toStdString());
            auto screen = open(width);
            waitForRows(*screen, 1);
            screen->startEdit(entry);
            ASSERT_TRUE(processEventsUntil([&] { return screen->form() && !screen->form()->state().outLines().empty(); }));
            pump();
            auto* scroll = screen->form()->findChild<QScrollArea*>(QStringLiteral("manualOutputGridScroll"));
            ASSERT_NE(scroll, nullptr);
            // Counts the parts that were looked at, so a renamed part can't let the test pass
            // without checking anything.
            int parts = 0;
            for (QFrame* part : scroll->widget()->findChildren<QFrame*>()) {
                if (part->objectName() != QStringLiteral("manualGridHeader") && part->objectName() != QStringLiteral("manualGridRow"))
                    continue;
                ++parts;
                // A header with wrapped text needs more height the narrower it gets. Its plain
                // size hint ignores the actual width, so the height for that width is asked where
                // there is one.
                const int needed = part->hasHeightForWidth() ? part->heightForWidth(part->width()) : part->sizeHint().height();
                EXPECT_GE(part->height(), needed) << qPrintable(part->objectName());
                // QRect's bottom is the last pixel row inside the rectangle. In a viewport 100
                // high that may be at most 99. A sideways bar makes the viewport lower, so a row
                // it covers would fail here.
                EXPECT_LE(part->geometry().bottom(), scroll->viewport()->height() - 1) << qPrintable(part->objectName());
            }
            // One header and one row for each produced line.
            EXPECT_EQ(parts, 1 + int(screen->form()->state().outLines().size()));
            screen->leaveForm();
            pump();
        }
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Every read behind a user's action waits for the reader's turn: with the tables it reads out of
// reach while the action is handled, each action still ends with what it read, and no failure.
TEST_F(ProductionScreenTest, NoReadRunsWhileTheUsersActionIsHandled)
{
    // Must come before the first step, because the environment is made when the screen opens.
    m_workLater = true;
    const QString id = postRun(QStringLiteral("PRD-00001"));
    // Read while all tables are in place; the steps only pass it on.
    const ProductionEntry entry = *db().productionEntries().findByKey(id);
    // One or two tables of each action's reads: renaming is slow on a file of this many tables.
    const QStringList lines{QStringLiteral("production_raw_lines"), QStringLiteral("production_output_lines")};
    const QStringList stock{QStringLiteral("inventory_lots"), QStringLiteral("units")};
    // Declared outside the steps because the first one creates the screen and the others go on
    // using it. Their order can't be changed.
    std::unique_ptr<ManualProductionScreen> screen;
    // The action runs while the named tables are away. What arrived describes can come true only
    // after they are back.
    struct Step {
        const char* name;
        QStringList tables;
        std::function<void()> action;
        std::function<bool()> arrived;
    };
    const Step steps[] = {
        {"the register opened", {QStringLiteral("production_entries"), QStringLiteral("products"), QStringLiteral("app_preferences")},
         [&] { screen = open(1300); },
         [&] { return screen->state().delivered() && screen->state().result().slice.total == 1 && !screen->state().loading(); }},
        {"a run's detail", lines, [&] { screen->showDetail(entry); },
         [&] {
             return screen->detailDialog()
                 && screen->detailDialog()->findChildren<QWidget*>(QStringLiteral("detailRawLine")).size() == 1;
         }},
        {"a run opened for editing", lines, [&] {
             // The detail from the step before is closed first, so that the form opens without a
             // dialog over it.
             if (screen->detailDialog())
                 screen->detailDialog()->close();
             screen->startEdit(entry);
         },
         [&] { return screen->form() && screen->form()->state().rawLines().size() == 1; }},
        {"a raw material chosen", stock,
         [&] {
             // The edited run is left and a new form opened, so the raw material is chosen from a
             // clean start. The suggestions come from products already loaded, and only the stock
             // has to be read.
             screen->leaveForm();
             screen->openNew();
             QTest::keyClicks(screen->form()->rawProductField()->edit(), QStringLiteral("flour"));
             QTest::keyClick(screen->form()->rawProductField()->edit(), Qt::Key_Return);
         },
         [&] {
             // The choice is complete when the read is over, the one flour lot is listed and that
             // lot is selected.
             const ManualProductionFormState& form = screen->form()->state();
             return form.rawProduct() && !form.rawReadPending() && form.rawLots().size() == 1 && form.rawLotId();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken before the action. A read made too early would fail and raise a note, and the
        // count would differ.
        const int notes = int(m_host->queue().notes().size());
        withTablesAway(step.tables, step.action);
        // A step that doesn't finish ends the test, since the next one builds on it.
        ASSERT_TRUE(processEventsUntil(step.arrived));
        pump();
        EXPECT_TRUE(screen->state().loadError().isEmpty());
        EXPECT_EQ(int(m_host->queue().notes().size()), notes) << lastNote().toStdString();
    }
}

// Inside the hub any text a tab shows can be selected with the mouse, also in what a later redraw
// builds; the labels of a register row are left alone so that a click on them still opens the run.
TEST_F(ProductionScreenTest, TheHubsTabsLetTheirTextBeSelectedWhileRowsStayTaps)
{
    ProductionHubScreen hub(env());
    hub.resize(1300, 720);
    hub.show();
    // Index 2 is the manual production tab.
    hub.hub()->select(2);
    pump();
    auto* manual = hub.findChild<ManualProductionScreen*>();
    ASSERT_NE(manual, nullptr);
    waitForRows(*manual, 0);
    const auto selectable = [](QLabel* label) { return bool(label->textInteractionFlags() & Qt::TextSelectableByMouse); };
    // Climbs from the widget through its parents up to the screen, so a label counts as part of a
    // row however deep it lies in it.
    const auto inRow = [manual](QWidget* widget) {
        for (QWidget* at = widget; at && at != manual; at = at->parentWidget())
            if (at->objectName() == QLatin1String("manualProductionRow"))
                return true;
        return false;
    };
    // Returns the names and texts of the labels that can't be selected, not just a yes or no, so a
    // failure says which ones they are.
    const auto outsideRowsUnselectable = [&] {
        QStringList names;
        for (QLabel* label : visible<QLabel>(manual, QString()))
            if (!inRow(label) && !selectable(label))
                names << label->objectName() + u'=' + label->text();
        return names;
    };
    ASSERT_EQ(visible<QLabel>(manual, QStringLiteral("manualProductionEmpty")).size(), 1);
    EXPECT_TRUE(selectable(visible<QLabel>(manual, QStringLiteral("manualProductionEmpty")).front()));
    EXPECT_EQ(outsideRowsUnselectable(), QStringList());

    // Posted while the register is open, with no reload asked for. The screen notices the new run
    // by itself and draws its labels anew.
    postRun(QStringLiteral("PRD-00001"));
    waitForRows(*manual, 1);
    const auto titles = visible<QLabel>(manual, QStringLiteral("manualProductionTitle"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_TRUE(selectable(titles.front())) << "a label of the redraw";
    EXPECT_EQ(outsideRowsUnselectable(), QStringList());
    const auto numbers = visible<QLabel>(manual, QStringLiteral("manualProductionNumber"));
    ASSERT_EQ(numbers.size(), 1);
    // A label with selectable text would take the mouse press for itself, and the row under it
    // wouldn't see the click.
    EXPECT_FALSE(selectable(numbers.front()));
    // The click lands on the label, not on the bare row, which is the case that selectable text
    // would break.
    QTest::mouseClick(numbers.front(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return manual->detailDialog() != nullptr; }));
    pump();
    const auto detailLabels = manual->detailDialog()->findChildren<QLabel*>(QStringLiteral("detailTotals"));
    ASSERT_EQ(detailLabels.size(), 1);
    EXPECT_TRUE(selectable(detailLabels.front())) << "the detail's figures can be copied";
    manual->detailDialog()->close();
}
