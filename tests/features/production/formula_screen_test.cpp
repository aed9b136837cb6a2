// The formula tab as a widget on a real encrypted business file: the list's rows and delete, a
// formula typed in from the keyboard through the product fields and saved, the form stacked
// below 640 px.
#include "base/permission_catalogue.h"
#include "domain/accounting/services/posting_fixture.h"
#include "features/production/formula_product_typeahead.h"
#include "features/production/formula_screen.h"
#include "session/permission_state.h"
#include "support/table_aside.h"
#include "support/wait.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Drives the formula tab as a user would, with keys and clicks, and then reads the outcome from
// three places: the widgets found by object name, the recorded notices and the database itself.
// SetUp stocks the business with products and grants the rights, env() wires the screen to that
// database, and pick() chooses a product in one row of the form. Loads and writes are answered
// through the event loop, so a test must wait with processEventsUntil before it looks at their
// result, while settle() only lets drawing and focus catch up. The screen is built after SetUp, so
// its first load already finds the products.
class FormulaScreenTest : public PostingTest {
protected:
    // What the environment's callbacks were asked to do, in order of call. Tests compare the whole
    // list or search it, and clear it between steps so that earlier entries do not count.
    QStringList events;
    // Handed to the screen by address, so it lives in the fixture and outlasts the screens, which
    // are locals of the test bodies.
    PermissionState rights;

    void SetUp() override
    {
        PostingTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-kg"), tenant, QStringLiteral("Kilo")));
        for (const char* name : {"Bread", "Cake", "Flour"}) {
            // The id is the name in lower case, so Flour is stored as "flour", the id the SQL
            // check later looks for.
            auto row = ProductsCompanion::insert(QString::fromLatin1(name).toLower(), tenant, QString::fromLatin1(name));
            row.unitId = std::optional<QString>(QStringLiteral("u-kg"));
            // With no stock the price becomes the product's cost. It has to stay above 0, because
            // pick() takes a cost above 0 as the sign that the answer has come.
            row.purchasePrice = 2.0;
            db().products().insert(row);
        }
        rights.setPermissions(allPermissions());
    }

    FormulaEnvironment env()
    {
        FormulaEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture owns the database. The deleter does nothing, so the last shared_ptr let go
        // does not destroy it under the running test.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &rights;
        e.schedulePush = [this] { events << QStringLiteral("push"); };
        // Answers yes without running the check passed in; the entry "asked" proves that the
        // question came up and, by its place in the list, that it came before the push.
        e.confirmDelete = [this](QWidget*, const std::function<bool(const QString&, char)>&) {
            events << QStringLiteral("asked");
            return true;
        };
        // Agrees without leaving an entry, so a question of this kind would not show in events.
        e.confirm = [](const QString&) { return true; };
        e.warning = [this](const QString& title) { events << QStringLiteral("warning ") + title; };
        e.success = [this](const QString& title) { events << QStringLiteral("success ") + title; };
        return e;
    }

    static void settle()
    {
        // Handling one event can post another, such as a layout or a repaint, so a single pass may
        // stop too early. Six passes do not wait for a worker; use processEventsUntil for that.
        for (int i = 0; i < 6; ++i)
            QApplication::processEvents();
    }

    template <class W>
    static QList<W*> shown(QWidget* root, const QString& name)
    {
        QList<W*> found;
        // The same object name can sit on a page that is hidden at the moment, so a match by name
        // alone is not enough. Callers take value(0), which is nullptr when nothing visible
        // matched.
        for (W* widget : root->findChildren<W*>(name))
            if (widget->isVisibleTo(root))
                found.append(widget);
        return found;
    }

    // Types part of a name and takes the match with Return, then waits for the cost. The wait
    // means something only while the row's cost is still 0, so use it on a row that has no product
    // yet. A failed ASSERT in here leaves this helper, not the test that called it.
    void pick(ProductionRawRelationScreen& screen, FormulaRow row, const QString& typed)
    {
        FormulaProductTypeahead* field = screen.productField(row);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // The unit and cost answers come from the worker, then the form is drawn again.
        ASSERT_TRUE(processEventsUntil([&] { return screen.editor().row(row).cost > 0; }));
        settle();
    }
};

TEST_F(FormulaScreenTest, AFormulaTypedInThroughTheProductFieldsIsSavedAndListed)
{
    ProductionRawRelationScreen screen(env());
    screen.resize(1100, 700);
    screen.show();
    // Two separate loads have to be in: the list's, or the empty notice proves nothing, and the
    // products', or the fields have nothing to match the typed letters against.
    ASSERT_TRUE(processEventsUntil([&] { return screen.list().delivered() && screen.productsLoaded(); }));
    settle();
    EXPECT_EQ(shown<QLabel>(&screen, QStringLiteral("formulaEmpty")).size(), 1);

    QTest::mouseClick(shown<QPushButton>(&screen, QStringLiteral("newFormulaButton")).value(0), Qt::LeftButton);
    settle();
    auto* name = shown<QLineEdit>(&screen, QStringLiteral("formulaName")).value(0);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->hasFocus());
    QTest::keyClicks(name, QStringLiteral("Bread of the day"));
    pick(screen, FormulaRow::main, QStringLiteral("brea"));
    EXPECT_EQ(screen.productField(FormulaRow::main)->text(), QStringLiteral("Bread"));
    auto* qty = shown<QLineEdit>(&screen, QStringLiteral("formulaMainQty")).value(0);
    ASSERT_NE(qty, nullptr);
    EXPECT_TRUE(qty->hasFocus()) << "a chosen product moves on to its quantity";
    // The quantity starts as 1. Selecting it first makes the typed 2 replace it instead of
    // standing beside it.
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("2"));
    EXPECT_EQ(shown<QLineEdit>(&screen, QStringLiteral("formulaUnitBox")).value(0)->text(), QStringLiteral("Kilo"));

    pick(screen, FormulaRow::output, QStringLiteral("cak"));
    auto* percent = shown<QLineEdit>(&screen, QStringLiteral("formulaOutPercent")).value(0);
    ASSERT_NE(percent, nullptr);
    percent->selectAll();
    QTest::keyClicks(percent, QStringLiteral("10"));
    QTest::keyClick(percent, Qt::Key_Return); // adds the line
    settle();
    pick(screen, FormulaRow::raw, QStringLiteral("flo"));
    auto* rawQty = shown<QLineEdit>(&screen, QStringLiteral("formulaRawQty")).value(0);
    rawQty->selectAll();
    QTest::keyClicks(rawQty, QStringLiteral("3"));
    // Return in the quantity adds the raw line, as Return in the percent did for the output line.
    // The two draft rows counted next are one cake and one flour.
    QTest::keyClick(rawQty, Qt::Key_Return);
    settle();
    EXPECT_EQ(shown<QWidget>(&screen, QStringLiteral("formulaDraftRow")).size(), 2);

    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    // The form closing is not enough: the list is loaded again afterwards, and the row checks
    // below need that second answer.
    ASSERT_TRUE(processEventsUntil([&] { return !screen.editor().formShown() && screen.list().shown().allCount == 1; }));
    settle();
    // Folds the formula and its two item tables into one row of text, read straight from the
    // tables. Each item becomes product:quantity:cost or product:percent.
    const auto rows = db().customSelect(QStringLiteral(
        "SELECT r.name, r.primary_product_id, r.primary_qty, r.primary_cost, (SELECT group_concat(product_id || ':' || qty || "
        "':' "
        "|| cost, ',') FROM production_relation_raw_items WHERE relation_id = r.id), (SELECT group_concat(product_id || ':' || "
        "cost_percent, ',') FROM production_relation_output_items WHERE relation_id = r.id) FROM production_raw_relations r"));
    ASSERT_EQ(rows.rows.size(), 1u);
    QStringList stored;
    for (const SqlValue& value : rows.rows[0])
        stored << value.toText();
    // Main product 2 at cost 2, flour 3 at cost 2, cake at 10 percent. The item figures carry ".0"
    // because SQLite writes a real number that way when it joins it to text, while the main
    // figures are read as plain columns.
    EXPECT_EQ(stored, (QStringList{"Bread of the day", "bread", "2", "2", "flour:3.0:2.0", "cake:10.0"}));
    EXPECT_TRUE(events.contains(QStringLiteral("push")));
    EXPECT_EQ(shown<QWidget>(&screen, QStringLiteral("formulaRow")).size(), 1);
    EXPECT_EQ(shown<QLabel>(&screen, QStringLiteral("formulaRowName")).value(0)->text(), QStringLiteral("Bread of the day"));

    // Deleted from its row, after the question.
    events.clear();
    QTest::mouseClick(shown<QToolButton>(&screen, QStringLiteral("depotDelete")).value(0), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return screen.list().shown().allCount == 0; }));
    // The full list is compared, so a success or warning notice after a delete would fail here as
    // well.
    EXPECT_EQ(events, (QStringList{QStringLiteral("asked"), QStringLiteral("push")}));
}

TEST_F(FormulaScreenTest, TheFormStandsInOneColumnBelow640Pixels)
{
    ProductionRawRelationScreen screen(env());
    screen.show();
    // The two widths on either side of the limit: 640 still stands side by side, 639 is the first
    // that stacks.
    for (const int width : {640, 639}) {
        screen.resize(width, 700);
        settle();
        // The form is opened after the resize and closed at the end of the round, so each width
        // starts from a closed form.
        screen.openCreate();
        settle();
        EXPECT_EQ(screen.stacked(), width < 640) << width;
        auto* name = shown<QLineEdit>(&screen, QStringLiteral("formulaName")).value(0);
        auto* product = screen.productField(FormulaRow::main);
        ASSERT_TRUE(name && product);
        // Side by side the product field stands right of the name; stacked, under it.
        const QPoint nameAt = name->mapTo(&screen, QPoint(0, 0));
        const QPoint productAt = product->mapTo(&screen, QPoint(0, 0));
        EXPECT_EQ(productAt.y() > nameAt.y() + name->height(), width < 640) << width;
        // A page that asks for far more than its window would be cut off or need scrolling
        // sideways; at 639 the hint may reach 679.
        EXPECT_LE(screen.frame()->formPage()->sizeHint().width(), width + 40) << width;
        screen.closeForm();
        settle();
    }
}

// Opening a stored formula reads its items and units on the worker: with those tables out of
// reach while the click is handled, the form still opens with every line once the answer comes.
// Typed input keeps the program from closing unasked; an overtaken open is dropped.
TEST_F(FormulaScreenTest, AnOpenedFormulaIsReadOffTheInterfaceThreadAndTypedInputGuardsClosing)
{
    FormulaEntry entry;
    entry.name = QStringLiteral("Bread");
    entry.primaryProductId = QStringLiteral("bread");
    entry.primaryQty = 2;
    entry.rawItems = {FormulaRawItemEntry{QStringLiteral("flour"), 3, 2, QStringLiteral("u-kg"), 1}};
    entry.outputItems = {FormulaOutputItemEntry{QStringLiteral("cake"), 1, 10, 2, QStringLiteral("u-kg"), 1}};
    // Saved before the screen exists, so the list's first load brings it and the test needs no
    // typing.
    ProductionFormulaService(db(), tenant).saveFormula(entry);

    ProductionRawRelationScreen screen(env());
    screen.resize(1100, 700);
    screen.show();
    ASSERT_TRUE(processEventsUntil([&] { return screen.list().delivered() && screen.productsLoaded() && screen.list().shown().allCount == 1; }));
    settle();
    EXPECT_FALSE(anyUnsavedInput());
    // A copy, since later loads may replace the rows the list holds, and the formula is opened
    // twice below.
    const ProductionRawRelation formula = screen.list().shown().slice.rows.front().formula;

    const QStringList hidden{QStringLiteral("production_relation_raw_items"), QStringLiteral("production_relation_output_items"),
                             QStringLiteral("units"), QStringLiteral("products")};
    // A read made inside openEdit would now meet a missing table, which turns reading on the wrong
    // thread into a visible failure.
    for (const QString& table : hidden)
        renameTableAside(db(), table, table + QStringLiteral("_away"));
    screen.openEdit(formula);
    // Noted at once and judged later, because the tables must be back in place before events run
    // and the real read is awaited.
    const bool openedAtOnce = screen.editor().formShown();
    for (const QString& table : hidden)
        renameTableAside(db(), table + QStringLiteral("_away"), table);
    EXPECT_FALSE(openedAtOnce) << "nothing is read while the click is handled";
    ASSERT_TRUE(processEventsUntil([&] { return screen.editor().formShown(); }));
    settle();
    ASSERT_EQ(screen.editor().rawLines().size(), 1);
    ASSERT_EQ(screen.editor().outputLines().size(), 1);
    // Checked with ASSERT because the next line dereferences the unit.
    ASSERT_TRUE(screen.editor().rawLines()[0].unit.has_value());
    EXPECT_EQ(screen.editor().rawLines()[0].unit->name, QStringLiteral("Kilo"));
    EXPECT_EQ(screen.editor().row(FormulaRow::main).unit->name, QStringLiteral("Kilo"));
    EXPECT_EQ(screen.editor().editingId(), std::optional<QString>(formula.id));
    EXPECT_TRUE(anyUnsavedInput()) << "an opened formula's lines";
    screen.closeForm();
    settle();
    EXPECT_FALSE(anyUnsavedInput());

    // Opened, then a new formula asked for before the answer: the new form stays empty.
    screen.openEdit(formula);
    // No events are processed between the two calls, so the edit is still unanswered when the new
    // form is asked for.
    screen.openCreate();
    // A dropped answer leaves no sign to wait for, so the loop simply runs for twelve passes
    // before the form is checked to be still empty.
    settle();
    settle();
    EXPECT_TRUE(screen.editor().formShown());
    EXPECT_FALSE(screen.editor().editingId());
    EXPECT_TRUE(screen.editor().rawLines().isEmpty());
    EXPECT_FALSE(anyUnsavedInput());
    auto* name = shown<QLineEdit>(&screen, QStringLiteral("formulaName")).value(0);
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("Rolls"));
    EXPECT_TRUE(anyUnsavedInput()) << "a typed name";
}

// A save's write waits for the worker: while it is out the form stays as typed and saving, with
// nothing written and a second press ignored; its answer closes the form and lists the formula.
// A delete, once asked, waits for the worker too and then empties the list.
TEST_F(FormulaScreenTest, ASaveAndADeleteAreWrittenOnTheWorkerAndTheFormShowsItSavingMeanwhile)
{
    // Each pair is the write and the callback for its outcome. It is declared before the screen so
    // that it outlives it.
    std::vector<std::pair<std::function<void(AppDatabase&)>, std::function<void(std::exception_ptr)>>> held;
    FormulaEnvironment e = env();
    // Stores the job instead of running it, which freezes the screen in its saving state for as
    // long as the test likes. The list, the products and the cost still arrive, so those loads do
    // not pass through this hook.
    e.runOnWorker = [&](QObject*, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
        held.emplace_back(std::move(work), std::move(done));
    };
    ProductionRawRelationScreen screen(e);
    screen.resize(1100, 700);
    screen.show();
    ASSERT_TRUE(processEventsUntil([&] { return screen.list().delivered() && screen.productsLoaded(); }));
    screen.openCreate();
    settle();
    QTest::keyClicks(shown<QLineEdit>(&screen, QStringLiteral("formulaName")).value(0), QStringLiteral("Rolls"));
    pick(screen, FormulaRow::main, QStringLiteral("brea"));

    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(db().productionRawRelations().count(), 0) << "nothing written on the interface thread";
    EXPECT_TRUE(screen.editor().saving());
    EXPECT_TRUE(screen.editor().formShown());
    EXPECT_FALSE(screen.saveButton()->isEnabled());
    // Called directly because a disabled button sends no click; this reaches the check inside
    // save() itself.
    screen.save();
    EXPECT_EQ(held.size(), 1u) << "a second press while saving";

    // Plays the worker: first the write, then the callback. A null exception_ptr reports that the
    // write did not fail.
    held.front().first(db());
    held.front().second(nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return !screen.editor().formShown() && screen.list().shown().allCount == 1; }));
    EXPECT_FALSE(screen.editor().saving());
    EXPECT_EQ(db().productionRawRelations().count(), 1);
    EXPECT_EQ(events.filter(QStringLiteral("success ")).size(), 1);
    EXPECT_TRUE(events.contains(QStringLiteral("push")));

    events.clear();
    screen.deleteFormula(screen.list().shown().slice.rows.front().formula);
    ASSERT_EQ(held.size(), 2u);
    // The push is missing on purpose of the order: it follows the write, and the write is still
    // held.
    EXPECT_EQ(events, QStringList{QStringLiteral("asked")});
    // A delete marks the row and keeps it, so a plain count would stay 1 afterwards too; the
    // filter on is_deleted shows that the mark is not set yet.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM production_raw_relations WHERE is_deleted = 0")).scalar().toInt(), 1);
    held.back().first(db());
    held.back().second(nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return screen.list().shown().allCount == 0; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("asked"), QStringLiteral("push")}));
}

} // namespace
