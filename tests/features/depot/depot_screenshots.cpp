// Opens a new business, signs in, reaches "/production" from the sidebar, then the depot and
// each of its tabs; saves pictures of the items list wide and narrow, its second page, the form
// (wide and narrow), a stock in typed and saved, a stock out refused for lack of stock, the
// vouchers' preview on A4 and on the roll, the in/out report, and the depot's journals on the
// sidebar's journal screen, in one language.
// Usage: depot_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/depot/depot_service.h"
#include "features/depot/depot_hub_screen.h"
#include "features/depot/depot_in_tab.h"
#include "features/depot/depot_items_tab.h"
#include "features/depot/depot_out_tab.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QToolButton>

namespace {

// Set once in main before the first picture and read by both shot helpers. They live at file level
// because the timer callback runs after the function that armed it has returned.
QString shotFolder;
QString shotLanguage;
MainWindow* shotWindow = nullptr;

void depotShot(const QString& name)
{
    saveScreenshot(shotWindow, shotFolder, shotLanguage, QStringLiteral("depot"), name);
}

// Pictures of the preview the next print opens, on A4 and on the roll, then closes it.
void shootPreviewSoon(const QString& name)
{
    // The call returns at once and the pictures come 1500 ms later, so it has to be armed before
    // printEntry: if the preview holds its caller until it closes, nothing placed after that call
    // could reach the dialog. The name is captured by value because the reference may be gone when
    // the timer fires.
    QTimer::singleShot(1500, [name] {
        QDialog* dialog = nullptr;
        // Hidden dialogs are passed over, and with several visible the last one in the list is
        // taken.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QDialog*>(top); shown && shown->isVisible())
                dialog = shown;
        if (!dialog)
            return;
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("pageFormat"));
        // The numbers are positions in the preview's format box, so the tags are true only while
        // A4 stands second and the roll first. "voucher-in" gives "voucher-in-a4" and then
        // "voucher-in-roll".
        for (const auto& [index, tag] : {std::pair{1, "a4"}, std::pair{0, "roll"}}) {
            if (format)
                format->setCurrentIndex(index);
            // The wait lets the preview redraw for the newly chosen format before it is pictured.
            settle(2500);
            saveScreenshot(dialog, shotFolder, shotLanguage, QStringLiteral("depot"), name + u'-' + QString::fromLatin1(tag));
        }
        dialog->reject();
    });
}

// Finds the tab by its label, so the key must translate to exactly the button's text in the
// current language. True means the button was found and clicked, not that the tab has its data;
// callers wait for that themselves.
bool openDepotTab(TabHubShell* hub, const QString& key)
{
    const QList<QToolButton*> buttons = hub->tabButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->text() == kv::t(key)) {
            buttons[i]->click();
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    shotFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/depot-shots");
    shotLanguage = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(shotFolder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failedStep = "";
    // Owns the program for the rest of main, while shotWindow only borrows its window. Being
    // declared after the QApplication, it is destroyed before it, as widgets need.
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(shotLanguage, failedStep);
    if (!opened)
        return screenshotsStopped("depot", failedStep);
    shotWindow = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    // True for "ps" as well as "fa": both get the same sample data, and only "en" gets the English
    // names.
    const bool dari = shotLanguage != u"en";
    std::optional<QString> dollar;
    if (db->currencies().count() < 2) {
        CurrencySaveRequest usd;
        usd.code = QStringLiteral("USD");
        usd.nameEn = QStringLiteral("US Dollar");
        usd.symbol = QStringLiteral("$");
        usd.rate = 70.0;
        saveCurrency(*db, tenant, usd);
    }
    // The id is read back by code, so the same line serves whether the dollar was saved just now
    // or was there before.
    dollar = db->customSelect(QStringLiteral("SELECT id FROM currencies WHERE code = 'USD' LIMIT 1")).scalar().toText();
    const QStringList names = dari
        ? QStringList{QStringLiteral("کاغذ رسید"),    QStringLiteral("خریطه"),   QStringLiteral("تونر"),
                      QStringLiteral("مواد پاککاری"), QStringLiteral("قرطاسیه"), QStringLiteral("چای")}
        : QStringList{QStringLiteral("Receipt rolls"),     QStringLiteral("Carrier bags"), QStringLiteral("Toner"),
                      QStringLiteral("Cleaning supplies"), QStringLiteral("Stationery"),   QStringLiteral("Tea")};
    const QStringList units = dari ? QStringList{QStringLiteral("بسته"), QStringLiteral("دانه")}
                                   : QStringList{QStringLiteral("box"), QStringLiteral("piece")};
    DepotService depot(*db, tenant);
    // Six names repeat over 17 items, and the running number keeps them distinct: i = 0 is
    // "Receipt rolls 1" and i = 16 is "Stationery 17". Every third item (i = 2, 5, 8, 11, 14) is
    // in dollars and the others carry no currency. The count must match the total awaited on the
    // items tab below.
    for (int i = 0; i < 17; ++i)
        depot.saveItem({.name = names[i % names.size()] + QStringLiteral(" %1").arg(i + 1),
                        .currencyId = i % 3 == 2 ? dollar : std::nullopt,
                        .unit = units[i % 2]});

    auto* entry = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/production"));
    if (!entry)
        return screenshotsStopped("depot", "the sidebar's production entry");
    entry->click();
    settle(1500);
    // The production hub opens on its first tab; the depot is one of its tabs.
    if (auto* production = findVisible<TabHubShell>(shotWindow, QString()); production && !findVisible<DepotHubScreen>(shotWindow, QString()))
        for (QToolButton* button : production->tabButtons())
            if (button->text() == kv::t(QStringLiteral("depot"))) {
                // Needed only when the depot is not yet on screen. If no button carries the label,
                // the check after the loop stops the run.
                button->click();
                settle(1500);
                break;
            }
    auto* depotHub = findVisible<DepotHubScreen>(shotWindow, QString());
    if (!depotHub)
        return screenshotsStopped("depot", "the production hub's depot tab");
    shotWindow->resize(1366, 768);
    auto* items = findVisible<DepotItemsTab>(shotWindow, QString());
    // The delivered() test comes first so that result() is not read before the list has loaded.
    // The total has to equal the 17 items saved above, which also shows that the business began
    // with none.
    if (!items || !waitFor([items] { return items->state().delivered() && items->state().result().slice.total == 17; }))
        return screenshotsStopped("depot", "the depot items list");
    // The height stays at 768 and only the width shrinks, giving "wide-items", "narrow-items" and
    // "small-items".
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{800, "narrow"}, std::pair{600, "small"}}) {
        shotWindow->resize(width, 768);
        settle(600);
        depotShot(QString::fromLatin1(tag) + QStringLiteral("-items"));
    }
    shotWindow->resize(1366, 768);
    // Pages count from zero, so 1 is the second page. The wait that follows looks at the page of
    // the delivered rows, not at the page asked for.
    items->setPage(1);
    waitFor([items] { return items->state().result().slice.page == 1; });
    settle(500);
    depotShot(QStringLiteral("wide-items-page2"));
    items->setPage(0);
    settle(300);
    items->openNew();
    items->nameField()->setText(dari ? QStringLiteral("دستکش") : QStringLiteral("Gloves"));
    // The state is given the text by hand too, so the picture does not depend on the field passing
    // on a change made from code.
    items->state().setNameText(items->nameField()->text());
    settle(400);
    depotShot(QStringLiteral("wide-add"));
    shotWindow->resize(800, 768);
    settle(500);
    depotShot(QStringLiteral("narrow-add"));
    shotWindow->resize(1366, 768);
    // The form is closed without a save, so the gloves never join the 17 items.
    items->closeForm();
    settle(300);
    // A supplier and an expense type to pick.
    db->accounts().insert(AccountsCompanion::insert(QStringLiteral("shot-vendor"), tenant, QStringLiteral("vendor"),
                                                    dari ? QStringLiteral("کریم") : QStringLiteral("Karim Supplies")));
    // Both rows go straight into the database before the stock tabs are opened, so that the forms
    // have a supplier and an expense type to offer at position 0.
    if (db->expenseTypes().count() == 0)
        db->expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("shot-type"), tenant,
                                                                dari ? QStringLiteral("دفتر") : QStringLiteral("Office")));

    if (!openDepotTab(depotHub->hub(), QStringLiteral("depotIn")))
        return screenshotsStopped("depot", "depotIn");
    auto* in = findVisible<DepotInTab>(shotWindow, QString());
    if (!in || !waitFor([in] { return in->state().delivered(); }))
        return screenshotsStopped("depot", "the stock-in tab");
    depotShot(QStringLiteral("wide-depotIn-empty"));
    in->openForm();
    settle(300);
    // Picks go by position in the form's lists. The item at 0 is the one the stock out later draws
    // on.
    in->pickSupplier(0);
    in->pickItem(0);
    in->state().billNo = QStringLiteral("B-1001");
    in->state().qty = QStringLiteral("12.5");
    in->state().cost = QStringLiteral("1000");
    in->state().details = dari ? QStringLiteral("برای دفتر") : QStringLiteral("For the front desk");
    // The four values above were written to the state and not typed into the inputs; opening the
    // form again after them is what puts them in the picture.
    in->openForm();
    settle(400);
    depotShot(QStringLiteral("wide-depotIn-form"));
    in->save();
    // An ended save is not enough, since saving() is also false after a refusal; the single row in
    // the list proves that the entry was stored.
    if (!waitFor([in] { return !in->state().saving() && in->state().result().slice.total == 1; }))
        return screenshotsStopped("depot", "the stock in's save");
    settle(400);
    depotShot(QStringLiteral("wide-depotIn-saved"));
    shotWindow->resize(800, 768);
    settle(500);
    depotShot(QStringLiteral("narrow-depotIn-saved"));
    shotWindow->resize(1366, 768);
    settle(400);
    shootPreviewSoon(QStringLiteral("voucher-in"));
    // front() needs at least one row, which the wait for a total of 1 has established.
    in->printEntry(in->state().result().slice.rows.front());
    settle(300);

    if (!openDepotTab(depotHub->hub(), QStringLiteral("depotOut")))
        return screenshotsStopped("depot", "depotOut");
    auto* out = findVisible<DepotOutTab>(shotWindow, QString());
    if (!out || !waitFor([out] { return out->state().delivered(); }))
        return screenshotsStopped("depot", "the stock-out tab");
    out->openForm();
    settle(300);
    // This save must be refused, so no new row can be awaited and a plain pause comes before the
    // picture.
    out->pickItem(1); // an item that never came in
    out->pickExpenseType(0);
    out->state().qty = QStringLiteral("5");
    out->openForm();
    settle(300);
    out->save();
    settle(400);
    depotShot(QStringLiteral("wide-depotOut-refused"));
    // Only the item and quantity change; the expense type picked earlier stays. The 2 asked for
    // are covered by the 12.5 that came in.
    out->pickItem(0);
    out->state().qty = QStringLiteral("2");
    out->save();
    // A total of exactly 1 also shows that the refused attempt left no row behind.
    if (!waitFor([out] { return !out->state().saving() && out->state().result().slice.total == 1; }))
        return screenshotsStopped("depot", "the stock out's save");
    settle(400);
    depotShot(QStringLiteral("wide-depotOut-saved"));
    shotWindow->resize(600, 768);
    settle(500);
    depotShot(QStringLiteral("small-depotOut-saved"));
    shotWindow->resize(1366, 768);
    settle(400);
    shootPreviewSoon(QStringLiteral("voucher-out"));
    out->printEntry(out->state().result().slice.rows.front());
    settle(300);

    if (!openDepotTab(depotHub->hub(), QStringLiteral("depotInOut")))
        return screenshotsStopped("depot", "depotInOut");
    settle(1500);
    depotShot(QStringLiteral("wide-depotInOut"));
    shotWindow->resize(800, 768);
    settle(600);
    depotShot(QStringLiteral("narrow-depotInOut"));
    shotWindow->resize(1366, 768);

    // The depot's journals in the sidebar's journal, among all its entries.
    auto* journal = findVisible<QToolButton>(shotWindow, QStringLiteral("nav:/journal"));
    if (!journal)
        return screenshotsStopped("depot", "the sidebar's journal entry");
    journal->click();
    settle(1500);
    auto* journalHub = findVisible<TabHubShell>(shotWindow, QString());
    // The size is checked first because at(1) below must not go past the end of the list.
    if (!journalHub || journalHub->tabButtons().size() < 2)
        return screenshotsStopped("depot", "the journal's tabs");
    // Chosen by position, unlike the depot tabs, so a change in the order of the journal's tabs
    // changes what is pictured.
    journalHub->tabButtons().at(1)->click();
    settle(2000);
    depotShot(QStringLiteral("wide-journal-book"));
    return 0;
}
