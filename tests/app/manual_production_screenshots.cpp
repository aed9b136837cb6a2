// The manual production register as a new user meets it: from the sidebar to Production and its
// "Manual Production" tab, "New Production", a run typed in with the keyboard and posted, the
// run's detail, and its voucher in the print preview on A4 and on the 80 mm roll, printed to a
// file. Saves the pictures (and the two PDFs) into the folder given first (default
// /tmp/shots-manual-production) in the language given second (en, ps, fa).
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/purchase_service.h"
#include "features/production/manual_production_form.h"
#include "features/production/manual_production_screen.h"
#include "platform/business_files/active_account.h"
#include "print/pdf_fonts.h"
#include "support/bakery_program.h"
#include "support/signed_in_program.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Types as a user would, by key events into the focused field, so the field's own key handling
// runs as well. Nothing is cleared first: the keys go in on top of what the field holds. An empty
// text with enter set just presses Return, which is how a field is passed over.
void typeLine(QLineEdit* field, const QString& text, bool enter = true)
{
    field->setFocus();
    QTest::keyClicks(field, text);
    if (enter)
        QTest::keyClick(field, Qt::Key_Return);
    settle(300);
}

// Finds an open dialog by its class name among the top-level windows; hidden ones are passed over,
// and null means none is up. inherits() also accepts subclasses, and the result is a plain
// QDialog, so the caller casts it to the type it needs.
QDialog* shownDialog(const char* className)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible() && dialog->inherits(className))
            return dialog;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-manual-production");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    const char* failed = nullptr;
    // The names matter further down: "flour", "sugar" and "naan" are typed to find these products,
    // two as raw material and one as output.
    auto opened = openBakeryProgram(
        language, failed, {{"flour", "Wheat flour", "raw_material"}, {"sugar", "Sugar", "raw_material"}, {"bread", "Naan bread", "finished_goods"}});
    if (!opened)
        return screenshotsStopped("manual production", failed);
    QWidget* window = opened->window;
    auto* production = findVisible<QToolButton>(window, QStringLiteral("nav:/production"));
    if (!production)
        return screenshotsStopped("manual production", "the sidebar's production entry");
    production->click();
    settle(1500);
    TabHubShell* hub = findVisible<TabHubShell>(window, QString());
    if (!hub)
        return screenshotsStopped("manual production", "the production hub");
    QToolButton* manualTab = nullptr;
    // The tab is told apart by its translated title, so the program's language and this lookup
    // must agree.
    for (QToolButton* button : hub->tabButtons())
        if (button->text() == kv::t(QStringLiteral("manualProductionTitle")))
            manualTab = button;
    if (!manualTab)
        return screenshotsStopped("manual production", "the manual production tab");
    manualTab->click();
    settle(1500);
    saveScreenshot(window, folder, language, QStringLiteral("manual"), QStringLiteral("1-register-empty"));

    auto* add = findVisible<QPushButton>(window, QStringLiteral("newProductionButton"));
    if (!add)
        return screenshotsStopped("manual production", "the new production button");
    add->click();
    settle(1000);
    auto* screen = findVisible<ManualProductionScreen>(window, QString());
    if (!screen) {
        // Lists the screens that exist but were not found visible, to tell a missing screen from a
        // hidden one.
        for (ManualProductionScreen* any : window->findChildren<ManualProductionScreen*>())
            std::printf("screen %s visible %d\n", qPrintable(any->objectName()), int(any->isVisible()));
        return screenshotsStopped("manual production", "the manual production screen");
    }
    // The wait can also end without its condition met, so the pointer is checked again after it.
    waitFor([&] { return screen->form() != nullptr; });
    ManualProductionForm* form = screen->form();
    if (!form)
        return screenshotsStopped("manual production", "the entry form");
    typeLine(form->commentEdit(), QStringLiteral("Morning bake"), false);
    typeLine(form->rawProductField()->edit(), QStringLiteral("flour"));
    // Choosing the product starts a read that ends later. Quantities are typed only once the
    // product is set and its read is over, or they would go in against a product not yet loaded.
    waitFor([&] { return form->state().rawProduct() && !form->state().rawReadPending(); });
    typeLine(form->usedEdit(), QStringLiteral("40"));
    typeLine(form->recycleEdit(), QStringLiteral("2"));
    typeLine(form->damageEdit(), QStringLiteral("1"));
    typeLine(form->rawProductField()->edit(), QStringLiteral("sugar"));
    waitFor([&] { return form->state().rawProduct() && !form->state().rawReadPending(); });
    typeLine(form->usedEdit(), QStringLiteral("10"));
    // Sugar has nothing recycled or damaged: two bare Returns pass through the same fields that
    // took 2 and 1 for flour.
    typeLine(form->recycleEdit(), QString());
    typeLine(form->damageEdit(), QString());
    typeLine(form->outProductField()->edit(), QStringLiteral("naan"));
    waitFor([&] { return form->state().outProduct() && !form->state().outReadPending(); });
    typeLine(form->outQtyEdit(), QStringLiteral("120"));
    typeLine(form->outDamageEdit(), QStringLiteral("2"));
    settle(500);
    // Row 0 is there only if the output was added; without it these two fields are left out and
    // the pictures still go on.
    if (QLineEdit* percent = form->percentEdit(0))
        typeLine(percent, QStringLiteral("100"), false);
    if (QLineEdit* expenses = form->expensesEdit(0))
        typeLine(expenses, QStringLiteral("250"), false);
    settle(500);
    saveScreenshot(window, folder, language, QStringLiteral("manual"), QStringLiteral("2-form-filled"));
    // Narrow: the sections stack and the produced items' grid scrolls sideways below them.
    const QSize wide = window->size();
    std::printf("manual production form: %d px wide at %d\n", form->width(), wide.width());
    window->resize(1080, wide.height());
    settle(1200);
    std::printf("manual production form: %d px wide at 1080\n", form->width());
    saveScreenshot(window, folder, language, QStringLiteral("manual"), QStringLiteral("2b-form-narrow"));
    // Climbs from the button to the nearest scroll area around it, since the form's end can lie
    // out of view in the narrow window. If no ancestor is one, this picture is left out.
    QScrollArea* scroll = nullptr;
    for (QWidget* up = form->postButton()->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea*>(up);
    if (scroll) {
        scroll->ensureWidgetVisible(form->postButton());
        settle(600);
        saveScreenshot(window, folder, language, QStringLiteral("manual"), QStringLiteral("2c-form-narrow-end"));
    }
    // Back to the first size before posting, so the later pictures match the earlier ones.
    window->resize(wide);
    settle(1200);
    form->postButton()->click();
    // Three signs are needed together: the register has delivered, it counts the one posted run,
    // and the form is no longer shown. From here on the old form pointer is not used; the second
    // run asks screen->form() again.
    waitFor([&] { return screen->state().delivered() && screen->state().result().slice.total == 1 && !screen->state().formShown(); });
    settle(1200);
    saveScreenshot(window, folder, language, QStringLiteral("manual"), QStringLiteral("3-register-posted"));

    // A new run with a comment typed: the back arrow asks first; "cancel" keeps the form, "yes" leaves.
    // The register was drawn again after the post: its button is found again.
    add = findVisible<QPushButton>(window, QStringLiteral("newProductionButton"));
    if (!add)
        return screenshotsStopped("manual production", "the new production button after the post");
    add->click();
    waitFor([&] { return screen->form() != nullptr; });
    settle(600);
    if (!screen->form())
        return screenshotsStopped("manual production", "the second entry form");
    typeLine(screen->form()->commentEdit(), QStringLiteral("Evening bake"), false);
    QToolButton* back = nullptr;
    // Only direct children are looked at, which leaves out tool buttons nested deeper in the page;
    // should there be several, the last one is kept.
    if (QWidget* page = findVisible<QWidget>(window, QStringLiteral("manualProductionFormPage")))
        for (QToolButton* arrow : page->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            back = arrow;
    if (!back)
        return screenshotsStopped("manual production", "the form's back arrow");
    // The order is needed: "cancel" keeps the form, so there is still something for "yes" to
    // leave.
    for (const char* answer : {"cancel", "yes"}) {
        // Queued before the click because the question holds back->click() until it is answered;
        // the timer fires inside that wait. The answer is captured by value, as the timer runs
        // later than the line that sets it up.
        QTimer::singleShot(500, [&, answer] {
            QWidget* question = nullptr;
            waitFor([&] { return (question = QApplication::activeModalWidget()) != nullptr; });
            if (!question)
                return;
            settle(400);
            if (qstrcmp(answer, "cancel") == 0)
                saveScreenshot(question, folder, language, QStringLiteral("manual"), QStringLiteral("3b-back-asks"));
            // Buttons are matched by their translated text, the answer being the key of that text.
            for (QPushButton* button : question->findChildren<QPushButton*>())
                if (button->text() == kv::t(QString::fromLatin1(answer)))
                    button->click();
        });
        back->click();
        settle(800);
        std::printf("manual production back arrow answered %s: form %s\n", answer, screen->form() ? "kept" : "left");
    }

    QWidget* row = findVisible<QWidget>(window, QStringLiteral("manualProductionRow"));
    if (!row)
        return screenshotsStopped("manual production", "the posted run's row");
    QTest::mouseClick(row, Qt::LeftButton);
    waitFor([&] { return screen->detailDialog() != nullptr; });
    settle(600);
    if (!screen->detailDialog())
        return screenshotsStopped("manual production", "the run's detail");
    saveScreenshot(screen->detailDialog(), folder, language, QStringLiteral("manual"), QStringLiteral("4-detail"));
    // The preview runs its own loop until it is closed: it is pictured from inside that loop.
    const char* previewFailed = "the voucher's preview";
    // Started before the print click for the same reason as with the question above. previewFailed
    // does two jobs: it holds the message to report and, once null, says that the preview was
    // pictured. The early return leaves the message in place.
    QTimer::singleShot(500, [&] {
        QDialog* preview = nullptr;
        waitFor([&] { return (preview = shownDialog("PrintPreviewDialog")) != nullptr; });
        auto* dialog = qobject_cast<PrintPreviewDialog*>(preview);
        if (!dialog)
            return;
        waitFor([&] { return !dialog->isLoading() && !dialog->pdfBytes().isEmpty(); });
        settle(1000);
        saveScreenshot(dialog, folder, language, QStringLiteral("manual"), QStringLiteral("5-voucher-a4"));
        dialog->saveTo(QDir(folder).filePath(language + QStringLiteral("-voucher-a4.pdf")));
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("pageFormat"));
        if (format) {
            const int roll = format->count() - 1;
            // setCurrentIndex() alone does not emit activated(), the signal of a user's choice, so
            // it is emitted by hand. The roll is taken to be the last entry: with three formats,
            // index 2.
            format->setCurrentIndex(roll);
            emit format->activated(roll);
            // The format is checked too, so that the A4 voucher still on show is not taken for the
            // roll.
            waitFor([&] { return !dialog->isLoading() && isRollFormat(dialog->shownFormat()); });
            settle(1000);
            saveScreenshot(dialog, folder, language, QStringLiteral("manual"), QStringLiteral("6-voucher-roll"));
            dialog->saveTo(QDir(folder).filePath(language + QStringLiteral("-voucher-roll.pdf")));
            std::printf("manual production voucher: %s, %lld bytes\n", qPrintable(format->currentText()),
                        static_cast<long long>(dialog->pdfBytes().size()));
        }
        previewFailed = nullptr;
        // Ends the preview's own loop, which lets the print click below return.
        dialog->reject();
    });
    screen->detailDialog()->findChild<QPushButton*>(QStringLiteral("detailPrint"))->click();
    waitFor([&] { return previewFailed == nullptr; }, 60000);
    if (previewFailed)
        return screenshotsStopped("manual production", previewFailed);
    return 0;
}
