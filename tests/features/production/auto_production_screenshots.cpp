// Opens a new business, signs in, buys flour and sugar, records an expense and a bread formula,
// posts an automatic run through the production service as the program would, then walks the
// sidebar to the products (the stock), the journal report (the run's entry), the stock adjustments (its
// damage document) and the expenses (the pool figures); then Production › "Automatic Production":
// the register with its cards and chart, a run posted from the form, two filters, the narrow
// window, a run's detail and its voucher on A4 and on the roll, printed to a file; picturing each,
// in one language.
// Usage: auto_production_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/production/auto_production_service.h"
#include "domain/production/production_formula_service.h"
#include "domain/stock/inventory_service.h"
#include "features/production/auto_production_form.h"
#include "features/production/auto_production_screen.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <QToolButton>

namespace {

// These three are shared by visit and main. main sets them before the first visit; window is
// borrowed from the opened program, which main holds until it returns.
QString folder;
QString language;
MainWindow* window = nullptr;

// Opens the route from the sidebar and, when a tab is named, that tab of its hub.
bool visit(const char* route, const char* shotName, const char* tabKey = nullptr)
{
    // The button is sought under "nav:" plus the route, "/products" as "nav:/products". A missing
    // one returns false, so main can name the page it stopped at.
    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:") + QString::fromLatin1(route));
    if (!entry)
        return false;
    entry->click();
    settle(2000);
    if (tabKey) {
        QToolButton* tab = nullptr;
        // Tabs share one object name, so they are told apart by the translated text, which follows
        // the language of the run. Hidden tabs are passed over, and with two matches the later one
        // is kept.
        for (QToolButton* button : window->findChildren<QToolButton*>(QStringLiteral("tabButton")))
            if (button->isVisible() && button->text().contains(kv::t(QString::fromLatin1(tabKey))))
                tab = button;
        if (!tab) {
            // Prints the text of the tabs found, hidden ones included, so that a missing tab can
            // be compared with the translation that was sought.
            for (QToolButton* button : window->findChildren<QToolButton*>(QStringLiteral("tabButton")))
                std::fprintf(stderr, "tab: %s\n", qPrintable(button->text()));
            return false;
        }
        tab->click();
        settle(2000);
    }
    saveScreenshot(window, folder, language, QStringLiteral("auto-production"), QString::fromLatin1(shotName));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/auto-production-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("auto-production", failedStep);
    window = opened->window;
    window->resize(1366, 768);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The rows and services below need the tenant's id; it is read from an account that the new
    // business already has.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1")).scalar().toText();
    // Any language but English takes the Dari names, so "ps" and "fa" get the same sample data.
    const bool dari = language != u"en";
    const QString warehouse = QStringLiteral("auto-shot-store");
    auto store = WarehousesCompanion::insert(warehouse, tenant, dari ? QStringLiteral("گدام اصلی") : QStringLiteral("Main store"));
    store.isDefault = true;
    db->warehouses().insert(store);
    // The order is relied on below: ids[0] is flour, ids[1] sugar, ids[2] bread and ids[3] cake.
    const QStringList names = dari ? QStringList{QStringLiteral("آرد"), QStringLiteral("شکر"), QStringLiteral("نان"), QStringLiteral("کیک")}
                                   : QStringList{QStringLiteral("Flour"), QStringLiteral("Sugar"), QStringLiteral("Bread"), QStringLiteral("Cake")};
    QStringList ids;
    for (int i = 0; i < names.size(); ++i) {
        ids << QStringLiteral("auto-shot-p%1").arg(i);
        auto row = ProductsCompanion::insert(ids.back(), tenant, names[i]);
        row.purchasePrice = 2 + i;
        db->products().insert(row);
    }
    InventoryService stock(*db, tenant);
    // Enough for both runs: the service's run takes 10 flour and 5 sugar, and the form's run for
    // 30 bread takes 12 and 6.
    stock.receiveStock(ids[0], QStringLiteral("purchase_invoice"), warehouse, 100, 5);
    stock.receiveStock(ids[1], QStringLiteral("purchase_invoice"), warehouse, 40, 2);
    // The pool of 500 covers both runs: 120 here and 50 in the form leave 330.
    auto expense = ExpensesCompanion::insert(QStringLiteral("auto-shot-expense"), tenant, QStringLiteral("t"), 500);
    expense.expenseDate = QDateTime::currentDateTime();
    db->expenses().insert(expense);

    FormulaEntry formula;
    formula.name = dari ? QStringLiteral("نان روز") : QStringLiteral("Daily bread");
    formula.primaryProductId = ids[2];
    formula.primaryQty = 10;
    // For 10 bread. The run below makes 25, a factor of 2.5, so its lines are written already
    // scaled: flour 4 becomes 10, sugar 2 becomes 5 and cake 2 becomes 5.
    formula.rawItems = {FormulaRawItemEntry{ids[0], 4, 0, std::nullopt, 0}, FormulaRawItemEntry{ids[1], 2, 0, std::nullopt, 0}};
    formula.outputItems = {FormulaOutputItemEntry{ids[3], 2, 30, 0, std::nullopt, 0}};
    AutoRunRequest run;
    run.relationId = ProductionFormulaService(*db, tenant).saveFormula(formula);
    // 25 bread: 10 of flour (1 spoiled) and 5 of sugar; cake takes 30 %; 120 of the expenses absorbed.
    run.rawLines = {AutoRunRawLine{ids[0], warehouse, std::nullopt, 0, 10, 1, 5}, AutoRunRawLine{ids[1], warehouse, std::nullopt, 0, 5, 0, 2}};
    run.primary = AutoRunOutputLine{ids[2], warehouse, std::nullopt, 0, 25, 0, 0};
    run.byProducts = {AutoRunOutputLine{ids[3], warehouse, std::nullopt, 0, 5, 0, 30}};
    run.expensesUse = 120;
    AutoProductionService service(*db, tenant, std::nullopt);
    run.productionNumber = service.proposedNumber();
    // A refusal comes as an exception. Catching it prints the reason and ends through
    // screenshotsStopped; uncaught it would terminate the program without naming the step.
    try {
        const AutoRunPosted posted = service.post(run);
        std::fprintf(stderr, "posted %s\n", qPrintable(posted.productionNumber));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the run was refused: %s\n", error.what());
        return screenshotsStopped("auto-production", "the run");
    }
    settle(800);
    // The pages are opened after the post, so that they have the run's stock, entry and expense
    // figures to show.
    if (!visit("/products", "products"))
        return screenshotsStopped("auto-production", "the sidebar's products");
    if (!openReportFromSidebar(window, QStringLiteral("journalReport")))
        return screenshotsStopped("auto-production", "the journal report");
    saveScreenshot(window, folder, language, QStringLiteral("auto-production"), QStringLiteral("journal-report"));
    if (!visit("/products", "damage-document", "refTypeAdjustment"))
        return screenshotsStopped("auto-production", "the sidebar's stock adjustments");
    if (!visit("/expenses", "expenses-pool"))
        return screenshotsStopped("auto-production", "the sidebar's expenses");

    if (!visit("/production", "register", "automaticProductionTitle"))
        return screenshotsStopped("auto-production", "the automatic production tab");
    AutomaticProductionScreen* screen = findVisible<AutomaticProductionScreen>(window, QString());
    if (!screen)
        return screenshotsStopped("auto-production", "the automatic production screen");
    // Settles before it saves, so a caller changes something and calls it directly.
    const auto shot = [&](const char* name) {
        settle(1200);
        saveScreenshot(window, folder, language, QStringLiteral("auto-production"), QString::fromLatin1(name));
    };
    screen->openNew();
    settle(1200);
    AutoProductionForm* form = screen->form();
    if (!form)
        return screenshotsStopped("auto-production", "the form");
    form->chooseFormula(run.relationId);
    settle(1500);
    // The form and its field are asked for again after the wait, since the drafts come from the
    // chosen formula; without the field there is nothing to type into.
    if (!screen->form() || !screen->form()->primaryQtyEdit())
        return screenshotsStopped("auto-production", "the formula's drafts");
    QLineEdit* qty = screen->form()->primaryQtyEdit();
    qty->setText(QStringLiteral("30"));
    // setText does not emit textEdited, which Qt keeps for typing by the user. Emitting it by hand
    // makes the form rescale: 30 of a formula for 10 turns flour 4 into 12.
    emit qty->textEdited(qty->text());
    QLineEdit* expenses = screen->form()->expensesUseEdit();
    expenses->setText(QStringLiteral("50"));
    emit expenses->textEdited(expenses->text());
    shot("form");
    screen->form()->postButton()->click();
    settle(2500);
    shot("posted");
    // Two filters: the base currency, then a range of one day in an earlier year.
    const auto base = db->customSelect(QStringLiteral("SELECT id FROM currencies WHERE is_base = 1 LIMIT 1")).scalar();
    if (!base.isNull()) {
        screen->setCurrencyFilter(base.toText());
        shot("filter-currency");
        // Cleared before the range is set, so that the next picture shows the effect of the range
        // alone.
        screen->setCurrencyFilter(std::nullopt);
    }
    // A day before either run was posted. From 29 February addYears gives 28 February, so the date
    // stays valid.
    const QDate earlier = QDate::currentDate().addYears(-1);
    screen->setRange(QDateTime(earlier, QTime(0, 0)), QDateTime(earlier, QTime(23, 59, 59)));
    shot("filter-earlier-day");
    screen->setRange(std::nullopt, std::nullopt);
    settle(800);
    window->resize(760, 768);
    shot("narrow");
    window->resize(1366, 768);
    settle(800);
    // The highest rowid is the run inserted last. The service's run above ensures at least one row
    // for front().
    const AutoProductionEntry last
        = db->autoProductionEntries().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front();
    screen->showDetail(last);
    settle(1500);
    if (QDialog* detail = screen->detail()) {
        saveScreenshot(detail, folder, language, QStringLiteral("auto-production"), QStringLiteral("detail"));
        detail->close();
    }
    // The preview is modal: it is looked at and driven from a timer inside its loop.
    QTimer::singleShot(2500, [&] {
        // The preview is opened inside printEntry and not returned to this code, so it is sought
        // among the visible top-level windows.
        PrintPreviewDialog* preview = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<PrintPreviewDialog*>(top); found && found->isVisible())
                preview = found;
        if (!preview) {
            std::fprintf(stderr, "no preview\n");
            return;
        }
        preview->resize(1366, 768);
        settle(1500);
        saveScreenshot(preview, folder, language, QStringLiteral("auto-production"), QStringLiteral("voucher-a4"));
        std::fprintf(stderr, "a4 saved: %d\n", preview->saveTo(folder + QStringLiteral("/auto-production-%1-voucher-a4.pdf").arg(language)));
        if (auto* format = preview->findChild<QComboBox*>(QStringLiteral("pageFormat"))) {
            // The last entry of the list is taken as the roll. setCurrentIndex does not emit
            // activated, which Qt sends for a user's choice, so it is emitted by hand.
            const int roll = format->count() - 1;
            format->setCurrentIndex(roll);
            emit format->activated(roll);
            settle(2500);
            saveScreenshot(preview, folder, language, QStringLiteral("auto-production"), QStringLiteral("voucher-roll"));
            std::fprintf(stderr, "roll saved: %d\n", preview->saveTo(folder + QStringLiteral("/auto-production-%1-voucher-roll.pdf").arg(language)));
        }
        // Ends the dialog's loop, which lets the printEntry call below return.
        preview->reject();
    });
    screen->printEntry(last);
    // Longer than the timer's 2500: if no preview held printEntry, the timer still fires here,
    // while the locals it captured by reference exist.
    settle(6000);
    return 0;
}
