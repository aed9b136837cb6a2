// Opens a new business, signs in, reaches the sales hub from the sidebar and its services tab,
// registers a few services through the catalogue, then saves pictures of the register tab (with
// the base-currency chip) and of the list tab wide and narrow; writes a service invoice in the
// new-invoice tab, and pictures the editor, the invoices list wide and narrow, an edit, and the
// print preview on A4 and on the 80 mm roll, in one language.
// Usage: services_screenshots <folder> <en|ps|fa>
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/trade/service_catalog_service.h"
#include "features/services/service_invoice_create_view.h"
#include "features/services/service_invoices_screen.h"
#include "features/services/service_line_grid.h"
#include "features/services/services_hub_screen.h"
#include "features/services/services_screen.h"
#include "print/pdf_fonts.h"
#include "support/signed_in_program.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// These three are filled in main and read by shot and by the preview timer's lambda, which
// captures nothing and so can reach only names outside main. The window comes from the
// SignedInProgram that main holds until it returns.
QString folder;
QString language;
MainWindow* window = nullptr;

// For pictures of the main window; the print preview is a window of its own and is saved through
// saveScreenshot directly.
void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("services"), name);
}

// The tab of a hub whose label is the key's text ("All Services" is not "All Services Invoices").
bool openTab(TabHubShell* hub, const QString& key)
{
    const QList<QToolButton*> buttons = hub->tabButtons();
    // Exact matches are tried over the whole row first. With a plain contains test, a longer label
    // standing earlier in the row would be clicked instead of the one asked for.
    for (QToolButton* button : buttons) {
        if (button->text().trimmed() == kv::t(key)) {
            button->click();
            return true;
        }
    }
    // Second pass for a button whose label carries more than the key's text. The click is all that
    // is done here, so callers settle or wait before they look for the tab's contents.
    for (QToolButton* button : buttons) {
        if (button->text().contains(kv::t(key))) {
            button->click();
            return true;
        }
    }
    return false;
}

// Pictures the modal print preview once it has rendered, on A4 and then on the roll, and closes it.
void shootPreviewWhenOpen()
{
    // Must be called before the click that opens the preview: a modal dialog run from a click
    // handler holds up main until it closes, while timers still fire in the dialog's own event
    // loop.
    QTimer::singleShot(300, [] {
        auto* dialog = qobject_cast<PrintPreviewDialog*>(QApplication::activeModalWidget());
        // The preview is not up yet, or another modal widget is active. Each miss arms a fresh
        // single shot, so the check repeats every 300 ms.
        if (!dialog) {
            shootPreviewWhenOpen();
            return;
        }
        settle(1500);
        saveScreenshot(dialog, folder, language, QStringLiteral("services"), QStringLiteral("print-a4"));
        if (auto* format = dialog->findChild<QComboBox*>(QStringLiteral("pageFormat"))) {
            // The format is found by a part of its visible text. findText gives -1 when no entry
            // holds it; the format then stays as it is and the second picture is still taken.
            const int roll = format->findText(QStringLiteral("80mm"), Qt::MatchContains);
            if (roll >= 0) {
                format->setCurrentIndex(roll);
                // QComboBox sends activated for a user's choice and not for setCurrentIndex, so it
                // is sent by hand for code that listens to that signal.
                emit format->activated(roll);
            }
        }
        settle(1500);
        saveScreenshot(dialog, folder, language, QStringLiteral("services"), QStringLiteral("print-roll"));
        // Closing the dialog ends its event loop, which lets the print click in main return and
        // the run go on to the edit picture.
        dialog->reject();
    });
}

} // namespace

// The steps depend on their order: the services saved first fill the list and the invoice editor,
// and the invoice created there is what the invoices list, the searches, the preview and the edit
// show. A widget or result that is checked for and does not turn up ends the run through
// screenshotsStopped, with the step's name.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Set ahead of everything that renders a page, so that the previews find the test fonts.
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/services-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("services", failedStep);
    window = opened->window;

    const std::shared_ptr<AppDatabase> db = dbProvider().get();
    // The business id is read from an existing account row and not made up, because the currency,
    // services and customer written below must belong to the business whose screens are pictured.
    const QString tenant
        = db->customSelect(QStringLiteral("SELECT tenant_id FROM coa_accounts WHERE account_code = '1000' LIMIT 1"))
              .scalar()
              .toText();
    // True for ps as well as fa, so both get the Dari sample names.
    const bool dari = language != u"en";
    // A second currency, so the form can show a rate's worth in the base currency.
    if (db->currencies().count() < 2) {
        // One euro counts as 85 of the base currency, so the rate of 2 typed into the register
        // form later is worth 170.
        CurrencySaveRequest euro;
        euro.code = QStringLiteral("EUR");
        euro.nameEn = QStringLiteral("Euro");
        euro.symbol = QStringLiteral("€");
        euro.rate = 85.0;
        saveCurrency(*db, tenant, euro);
    }
    ServiceCatalogService catalog(*db, tenant);
    const QStringList names = dari
        ? QStringList{QStringLiteral("ترمیم موتر"), QStringLiteral("انتقال"), QStringLiteral("ساعت کار"), QStringLiteral("شستشو"),
                      QStringLiteral("نصب")}
        : QStringList{QStringLiteral("Car repair"), QStringLiteral("Delivery"), QStringLiteral("Hour of labour"),
                      QStringLiteral("Wash"), QStringLiteral("Fitting")};
    // The five names repeat and the running number keeps each one distinct. In English i = 0 gives
    // "Car repair 1" at 150 and i = 17 gives "Hour of labour 18" at 787.5. The wait on the
    // services list below expects exactly this count of 18.
    for (int i = 0; i < 18; ++i)
        catalog.save(std::nullopt, names[i % names.size()] + QStringLiteral(" %1").arg(i + 1), std::nullopt, std::nullopt,
                     150.0 + i * 37.5);

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/sales"));
    if (!entry)
        return screenshotsStopped("services", "the sidebar's sales entry");
    entry->click();
    settle(600);
    auto* salesHub = findVisible<TabHubShell>(window, QString());
    if (!salesHub || !openTab(salesHub, QStringLiteral("services")))
        return screenshotsStopped("services", "the sales hub's services tab");
    settle(600);
    auto* services = findVisible<ServicesHubScreen>(window, QString());
    if (!services)
        return screenshotsStopped("services", "the services hub");
    window->resize(1366, 768);
    settle(600);
    if (!openTab(services->hub(), QStringLiteral("registerServices")))
        return screenshotsStopped("services", "the register services tab");
    settle(400);
    auto* form = findVisible<ServicesRegisterTab>(window, QString());
    if (!form)
        return screenshotsStopped("services", "the register tab");
    form->nameField()->setText(dari ? QStringLiteral("ترمیم") : QStringLiteral("Repair"));
    // QLineEdit::setText does not send textEdited, the signal for typing, so the name is handed to
    // the state as well. The rate below goes in as key presses and needs no such step.
    form->state().setNameText(form->nameField()->text());
    form->rateField()->setFocus();
    QTest::keyClicks(form->rateField(), QStringLiteral("2"));
    CurrencyChipPicker* picker = form->currencyPicker();
    // The picker may still be filling; with a single entry there would be no second currency to
    // choose.
    waitFor([picker] { return picker->count() > 1; });
    // Takes the first entry that is neither blank nor marked as the base, since the base-currency
    // chip appears only for another currency. As with the page format, activated is sent by hand.
    for (int i = 0; i < picker->count(); ++i) {
        if (!picker->itemText(i).contains(QStringLiteral("(base)")) && !picker->itemText(i).isEmpty()) {
            picker->setCurrentIndex(i);
            emit picker->activated(i);
            break;
        }
    }
    settle(400);
    shot(QStringLiteral("wide-register"));

    if (!openTab(services->hub(), QStringLiteral("allServices")))
        return screenshotsStopped("services", "the all services tab");
    auto* list = findVisible<AllServicesTab>(window, QString());
    // delivered alone could be true for a result without all the services; the count ties the wait
    // to the 18 saved above and also ensures that the first row used for the edit exists.
    if (!list || !waitFor([list] { return list->state().delivered() && list->state().result().allCount == 18; }))
        return screenshotsStopped("services", "the services list");
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{900, "narrow"}}) {
        window->resize(width, 768);
        // The layout gets time to follow the new width before the picture is taken.
        settle(600);
        shot(QString::fromLatin1(tag) + QStringLiteral("-list"));
    }
    // The loop ends on the narrow width, and the next picture is named wide.
    window->resize(1366, 768);
    settle(400);
    list->startEdit(list->state().result().slice.rows.front());
    settle(400);
    shot(QStringLiteral("wide-edit"));

    // A customer, then an invoice typed into the new-invoice tab as a user would.
    const QString customer = QStringLiteral("acc-shot-customer");
    // The fixed id lets the editor choose this customer later without searching. The row is
    // inserted before the new-invoice tab is opened, so it is there when the editor loads.
    auto account = AccountsCompanion::insert(customer, tenant, QStringLiteral("customer"),
                                             dari ? QStringLiteral("احمد کریمی") : QStringLiteral("Ahmad Karimi"));
    account.phone = QStringLiteral("0799 123 456");
    db->accounts().insert(account);
    if (!openTab(services->hub(), QStringLiteral("newServicesInvoice")))
        return screenshotsStopped("services", "the new invoice tab");
    auto* editor = findVisible<ServiceInvoiceCreateView>(window, QString());
    // The loop below looks services up by their first letters, which needs the editor's own list
    // of services to be filled and not just the view to be visible.
    if (!editor || !waitFor([editor] { return editor->state().loaded && !editor->state().services.isEmpty(); }))
        return screenshotsStopped("services", "the service invoice editor");
    for (int line = 0; line < 2; ++line) {
        ServiceInvoiceCreateViewState& state = editor->state();
        // The first pass types into the line the editor already has; the second has to add its
        // line first, or serviceCell(1) would have no row to refer to.
        if (line > 0)
            editor->addLineButton()->click();
        settle(200);
        QLineEdit* service = editor->lineGrid()->serviceCell(size_t(line));
        service->setFocus();
        // Letters of any script, as a keyboard sends them.
        for (const QChar letter : names[line].left(3)) {
            // QTest::keyClicks reduces each character to Latin-1, which would lose Dari letters.
            // The event is therefore built by hand, with no key code and the letter as its text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(service, &press);
        }
        settle(300);
        // Return confirms the match for the three letters typed: "Car" on the first line and "Del"
        // on the second in English.
        QTest::keyClick(service, Qt::Key_Return);
        settle(300);
        QLineEdit* qty = editor->lineGrid()->textCell(size_t(line), ServiceInvoiceCreateViewState::Cell::qty);
        // Selecting first makes the typed quantity replace what the cell holds instead of being
        // added to it.
        qty->selectAll();
        QTest::keyClicks(qty, line == 0 ? QStringLiteral("2") : QStringLiteral("1.5"));
        QLineEdit* tax = editor->lineGrid()->textCell(size_t(line), ServiceInvoiceCreateViewState::Cell::tax);
        tax->setFocus();
        QTest::keyClicks(tax, QStringLiteral("10"));
        Q_UNUSED(state);
    }
    editor->state().chooseCustomer(customer);
    // The customer was set on the state and not through a widget, so the view is told to show it.
    editor->refresh();
    editor->receivedField()->setFocus();
    QTest::keyClicks(editor->receivedField(), QStringLiteral("300"));
    settle(400);
    shot(QStringLiteral("wide-invoice-editor"));
    editor->createButton()->click();
    settle(800);
    shot(QStringLiteral("wide-invoice-saved"));

    if (!openTab(services->hub(), QStringLiteral("allServicesInvoices")))
        return screenshotsStopped("services", "the all invoices tab");
    auto* invoices = findVisible<ServiceInvoicesScreen>(window, QString());
    // This also shows that the create click stored an invoice: with none saved the count stays 0
    // and the run stops here.
    if (!invoices || !waitFor([invoices] { return invoices->state().delivered() && invoices->state().result().allCount > 0; }))
        return screenshotsStopped("services", "the service invoices list");
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{899, "narrow"}}) {
        window->resize(width, 768);
        settle(600);
        shot(QString::fromLatin1(tag) + QStringLiteral("-invoices"));
    }
    window->resize(1366, 768);
    settle(600);
    // A search typed as a user types it: a part of the number, then a text nothing holds.
    struct Typed {
        const char* text;
        const char* tag;
        bool found;
    };
    for (const Typed& typed : {Typed{"0001", "found", true}, Typed{"zzz", "none", false}}) {
        invoices->registerSearch()->clear();
        QTest::keyClicks(invoices->registerSearch(), QString::fromLatin1(typed.text));
        // All three conditions matter. Before "0001" is applied the unfiltered list already has
        // rows, so without comparing the search text the wait could pass on the old result and the
        // picture would show it.
        if (!waitFor([invoices, typed] {
                return invoices->state().delivered() && invoices->state().search() == QString::fromLatin1(typed.text)
                    && (invoices->state().result().slice.total > 0) == typed.found;
            }))
            return screenshotsStopped("services", "the searched list");
        settle(400);
        shot(QStringLiteral("wide-invoices-search-") + QString::fromLatin1(typed.tag));
    }
    // The last search, "zzz", leaves an empty list, and the print and edit buttons looked for next
    // belong to an invoice's row.
    invoices->registerSearch()->clear();
    if (!waitFor([invoices] { return invoices->state().delivered() && invoices->state().result().slice.total > 0; }))
        return screenshotsStopped("services", "the list after the search");
    settle(400);
    auto* print = findVisible<QToolButton>(invoices, QStringLiteral("depotPrint"));
    if (!print)
        return screenshotsStopped("services", "the invoice's print button");
    // Armed before the click, as the click may not return until the preview has been closed.
    shootPreviewWhenOpen();
    print->click();
    settle(400);
    auto* edit = findVisible<QToolButton>(invoices, QStringLiteral("depotEdit"));
    if (!edit)
        return screenshotsStopped("services", "the invoice's edit button");
    edit->click();
    settle(800);
    shot(QStringLiteral("wide-invoice-edit"));
    return 0;
}
