// Opens a new business, signs in, reaches Production from the sidebar and its formulas tab,
// pictures the empty list, types a formula in through the product fields (with a product made on
// the spot from the add-new row shown for a name nothing matches), saves it, pictures the list,
// the re-opened formula and the form at 639 px, then deletes the formula, in one language.
// Usage: formula_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/production/formula_product_typeahead.h"
#include "features/production/formula_screen.h"
#include "support/signed_in_program.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Walks the real program through one formula's life, from the empty tab to the deleted row, and
// saves a picture at each stage. main() runs the steps in a fixed order, since each builds on the
// one before, and a step whose widget or result does not turn up ends the run with that step's
// name. Keys go in through typeLetters and pickProduct, and waitFor holds the run until the screen
// shows the result. The two dialogs are handled by timers armed before the action that opens them.
// Folder, language and window are globals so that those timer callbacks can take pictures too.
QString folder;
QString language;
// Borrowed from the signed-in program that main() holds; valid until main() returns.
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("formulas"), name);
}

// Letters of any script, as a keyboard sends them.
void typeLetters(QWidget* field, const QString& text)
{
    field->setFocus();
    for (const QChar letter : text) {
        // The key code is 0 and the letter travels as the event's text, so the input does not
        // depend on a key existing for it. That is what lets Dari letters through.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
        // sendEvent delivers before it returns and does not take ownership, so an event on the
        // stack is enough.
        QCoreApplication::sendEvent(field, &press);
    }
}

// Returns false when the field is missing or no product lands in the row in time, and the caller
// names the step that failed. It waits for the product alone, not for its units or cost, so
// callers settle before they go on.
bool pickProduct(ProductionRawRelationScreen* screen, FormulaRow row, const QString& typed)
{
    FormulaProductTypeahead* field = screen->productField(row);
    if (!field)
        return false;
    typeLetters(field, typed);
    // Gives the matches time to appear, since Return takes what the field offers at that moment.
    settle(300);
    QTest::keyClick(field, Qt::Key_Return);
    return waitFor([screen, row] { return screen->editor().row(row).product.has_value(); });
}

// Presses the default button of the question that opens next.
void acceptNextQuestion()
{
    // Looks again each 300 ms until a modal window is up. A timer is used because a modal question
    // can hold the click that opened it, and then code after that click would come too late to
    // answer.
    QTimer::singleShot(300, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            acceptNextQuestion();
            return;
        }
        settle(300);
        saveScreenshot(modal, folder, language, QStringLiteral("formulas"), QStringLiteral("delete-question"));
        // The button is found by its translated label, so the text must come from the same key as
        // the one in the dialog.
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->text() == kv::t(QStringLiteral("delete"))) {
                button->click();
                return;
            }
    });
}

// The typed name and the later check on the new product both come from here, so they cannot drift
// apart. Languages other than en share one spelling.
QString dariOrEnglishYeast()
{
    return language == u"en" ? QStringLiteral("Yeast") : QStringLiteral("مایه");
}

// Saves the product form that opens next as it comes, after its picture.
void saveNextProductForm()
{
    QTimer::singleShot(300, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal window without this button counts as not yet the product form, and the timer is
        // set again.
        auto* save = modal ? modal->findChild<QPushButton*>(QStringLiteral("saveProductButton")) : nullptr;
        if (!save) {
            saveNextProductForm();
            return;
        }
        settle(300);
        saveScreenshot(modal, folder, language, QStringLiteral("formulas"), QStringLiteral("product-form"));
        save->click();
        // A form that refuses the save would stay open, so it is looked at once more after 1.5
        // seconds. This adds a picture and a message but does not stop the run itself; main()
        // notices when the product never reaches the row.
        QTimer::singleShot(1500, [] {
            if (QWidget* still = QApplication::activeModalWidget()) {
                saveScreenshot(still, folder, language, QStringLiteral("formulas"), QStringLiteral("product-form-after-save"));
                std::fprintf(stderr, "the product form stayed open after its save\n");
            }
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/formula-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    // Names the step to report when the program cannot be opened.
    const char* failedStep = "";
    // Must live to the end of main(), because the window used throughout is taken from it.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("formulas", failedStep);
    window = opened->window;
    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The rows added below need the tenant of the business just made, and its account 1000 carries
    // that id.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    // True for ps as well as fa: the data is typed in one spelling for both.
    const bool dari = language != u"en";
    // A product is made only with a warehouse to hold it.
    auto store = WarehousesCompanion::insert(QStringLiteral("shot-store"), tenant, dari ? QStringLiteral("گدام اصلی") : QStringLiteral("Main store"));
    store.isDefault = true;
    db->warehouses().insert(store);
    // The order is used by index further down: 0 is the main product, 1 the output, 2 the raw
    // item. Their first two letters differ, so "Br", "Ca" and "Fl" each lead to one of the three.
    const QStringList names = dari ? QStringList{QStringLiteral("نان"), QStringLiteral("کیک"), QStringLiteral("آرد")}
                                   : QStringList{QStringLiteral("Bread"), QStringLiteral("Cake"), QStringLiteral("Flour")};
    for (int i = 0; i < names.size(); ++i) {
        auto row = ProductsCompanion::insert(QStringLiteral("shot-p%1").arg(i), tenant, names[i]);
        // Prices of 2.5, 3.5 and 4.5, so the pictures show different costs.
        row.purchasePrice = 2.5 + i;
        db->products().insert(row);
    }

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/production"));
    if (!entry)
        return screenshotsStopped("formulas", "the sidebar's production entry");
    entry->click();
    settle(800);
    window->resize(1366, 768);
    auto* screen = findVisible<ProductionRawRelationScreen>(window, QString());
    // Typing before the products are loaded would find no match, so both loads are awaited.
    if (!screen || !waitFor([screen] { return screen->list().delivered() && screen->productsLoaded(); }))
        return screenshotsStopped("formulas", "the formulas tab");
    shot(QStringLiteral("wide-empty"));

    auto* add = findVisible<QPushButton>(window, QStringLiteral("newFormulaButton"));
    if (!add)
        return screenshotsStopped("formulas", "the new formula button");
    add->click();
    settle(400);
    auto* name = findVisible<QLineEdit>(window, QStringLiteral("formulaName"));
    if (!name)
        return screenshotsStopped("formulas", "the formula's name");
    typeLetters(name, dari ? QStringLiteral("نان روز") : QStringLiteral("Daily bread"));
    if (!pickProduct(screen, FormulaRow::main, names[0].left(2)))
        return screenshotsStopped("formulas", "the main product");
    settle(400);
    if (!pickProduct(screen, FormulaRow::output, names[1].left(2)))
        return screenshotsStopped("formulas", "the further product");
    settle(300);
    // A percent field that is not found is passed over here, unlike the product steps, which end
    // the run.
    if (auto* percent = findVisible<QLineEdit>(window, QStringLiteral("formulaOutPercent"))) {
        // Replaces the starting figure; Return then adds the output line and frees the row.
        percent->selectAll();
        QTest::keyClicks(percent, QStringLiteral("15"));
        QTest::keyClick(percent, Qt::Key_Return);
    }
    settle(400);
    if (!pickProduct(screen, FormulaRow::raw, names[2].left(2)))
        return screenshotsStopped("formulas", "the raw item");
    settle(300);
    if (auto* qty = findVisible<QLineEdit>(window, QStringLiteral("formulaRawQty"))) {
        qty->selectAll();
        QTest::keyClicks(qty, QStringLiteral("4"));
        QTest::keyClick(qty, Qt::Key_Return);
    }
    settle(400);
    // A name nothing matches offers a new product.
    typeLetters(screen->productField(FormulaRow::raw), dariOrEnglishYeast());
    settle(400);
    shot(QStringLiteral("wide-form-add-new"));
    // Enter on the add-new row opens the product form with the typed name; it is saved as it
    // comes and the new product fills the raw row.
    saveNextProductForm();
    QTest::keyClick(screen->productField(FormulaRow::raw), Qt::Key_Return);
    if (!waitFor([screen] {
            const auto& chosen = screen->editor().row(FormulaRow::raw).product;
            // The typed name ends up in nameEn whatever the language, so the same check serves all
            // runs.
            return chosen && chosen->nameEn.startsWith(dariOrEnglishYeast());
        }))
        return screenshotsStopped("formulas", "the product made in the form");
    settle(400);
    if (auto* qty = findVisible<QLineEdit>(window, QStringLiteral("formulaRawQty"))) {
        qty->selectAll();
        QTest::keyClicks(qty, QStringLiteral("1"));
        QTest::keyClick(qty, Qt::Key_Return);
    }
    settle(400);
    shot(QStringLiteral("wide-form"));
    // Saves through the screen's method, not by a click on its button.
    screen->save();
    if (!waitFor([screen] { return !screen->editor().formShown() && screen->list().shown().allCount == 1; }))
        return screenshotsStopped("formulas", "the saved formula in the list");
    settle(400);
    shot(QStringLiteral("wide-list"));

    // The list was just seen to hold one formula, so front() has a row to give.
    screen->openEdit(screen->list().shown().slice.rows.front().formula);
    settle(600);
    shot(QStringLiteral("wide-reopened"));
    // This is the width of the whole window; the form gets what the sidebar leaves of it.
    window->resize(900, 768);
    settle(600);
    shot(QStringLiteral("narrow-reopened"));
    // Widened again so that the last picture has the same size as the other wide ones.
    window->resize(1366, 768);
    screen->closeForm();
    settle(600);
    auto* remove = findVisible<QToolButton>(window, QStringLiteral("depotDelete"));
    if (!remove)
        return screenshotsStopped("formulas", "the formula's delete button");
    acceptNextQuestion();
    remove->click();
    if (!waitFor([screen] { return screen->list().shown().allCount == 0; }))
        return screenshotsStopped("formulas", "the deleted formula");
    settle(400);
    shot(QStringLiteral("wide-deleted"));
    // Reached when no step stopped the run; the stopping steps return screenshotsStopped's value
    // instead.
    return 0;
}
