// Opens a new business, signs in and reaches the settings page from the sidebar, then saves a
// picture of each place of the page, at the full laptop width and at a narrow one, in one
// language. Usage: settings_screenshots <folder> <en|ps|fa>
#include "features/settings/advance_cards.h"
#include "features/settings/database_tab.h"
#include "features/settings/password_section.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_state.h"
#include "features/settings/translation_editor_screen.h"
#include "features/settings/translation_editor_state.h"
#include "session/router_provider.h"
#include "support/signed_in_program.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <cstdio>

namespace {

// Set once in main and read by the picture helpers below, which therefore must not be called
// before main has filled them.
QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("settings"), name);
}

// The whole screen, so a dialog over the window is in the picture too.
void screenShot(const QString& name)
{
    settle();
    // With "en" and "dialog-pin" the file is en-settings-dialog-pin.png in the chosen folder.
    const QString file = QDir(folder).filePath(language + QStringLiteral("-settings-") + name + QStringLiteral(".png"));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

} // namespace

// Walks the page in a fixed order: sections and tabs at two widths, then the dialogs, the advanced
// section and the translation editor. A failure to open the program or reach the page ends the run
// with the name of the step; a part that is not found later is skipped, so its picture is simply
// absent.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/settings-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    const char* failedStep = "";
    const std::unique_ptr<SignedInProgram> opened = openSignedInProgram(language, failedStep);
    if (!opened)
        return screenshotsStopped("settings", failedStep);
    // Borrowed from the opened program, which stays alive until main returns.
    window = opened->window;

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/settings"));
    if (!entry)
        return screenshotsStopped("settings", "the sidebar's settings entry");
    entry->click();
    auto* screen = findVisible<SettingsScreen>(window, QString());
    if (!screen || !waitFor([screen] { return !screen->state().isLoading(); }))
        return screenshotsStopped("settings", "the settings page");

    // At 760 the page is below the 900 pixels its sidebar needs, so the narrow round shows the
    // sections as a row.
    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{760, "narrow"}}) {
        window->resize(width, 768);
        settle(600);
        // Looked up again after the resize, so that the code does not depend on the page surviving
        // it.
        screen = findVisible<SettingsScreen>(window, QString());
        screen->state().chooseTab(QStringLiteral("general"));
        for (const SettingsPlace& section : settingsSections()) {
            // The name joins width and section: the share section in the wide round becomes
            // "wide-share".
            screen->state().chooseSection(section.id);
            shot(QString::fromLatin1(tag) + QStringLiteral("-") + section.id);
        }
        // The long system section, scrolled to each of its parts in turn.
        screen->state().chooseSection(QStringLiteral("system"));
        settle(300);
        for (const char* part : {"designPreviewCard_modern", "bannerArea", "inventoryTab", "customFieldLabel1Input", "purchaseTab",
                                 "posTab", "receiptTab", "settingsTextArea"}) {
            // Found anew for each part; when there is no scroll area the target stays null and the
            // part is skipped below.
            auto* scroll = screen->sectionContent() ? screen->sectionContent()->findChild<QScrollArea*>() : nullptr;
            QWidget* target = scroll ? scroll->widget()->findChild<QWidget*>(QString::fromLatin1(part)) : nullptr;
            // Several widgets carry this name and findChild would give the first, so the last one
            // is taken to reach the lower part of the section.
            if (QString::fromLatin1(part) == u"settingsTextArea" && scroll) {
                const QList<QWidget*> areas = scroll->widget()->findChildren<QWidget*>(QString::fromLatin1(part));
                target = areas.isEmpty() ? nullptr : areas.last();
            }
            if (!target)
                continue;
            // Scrolls only as far as needed, keeping 40 pixels above or below the part where the
            // content allows it.
            scroll->ensureWidgetVisible(target, 0, 40);
            shot(QString::fromLatin1(tag) + QStringLiteral("-system-") + QString::fromLatin1(part));
        }
        for (const char* tab : {"currency", "database", "activities", "about"}) {
            screen->state().chooseTab(QString::fromLatin1(tab));
            shot(QString::fromLatin1(tag) + QStringLiteral("-tab-") + QString::fromLatin1(tab));
        }
    }
    // The about tab follows the window: compact below 700, wide again after.
    screen = findVisible<SettingsScreen>(window, QString());
    screen->state().chooseTab(QStringLiteral("about"));
    window->resize(640, 768);
    settle(600);
    shot(QStringLiteral("compact-tab-about"));
    window->resize(1366, 768);
    settle(600);
    shot(QStringLiteral("wide-tab-about-again"));
    // The dialogs of the password section and of the wipe, at the laptop width.
    window->resize(1366, 768);
    settle(600);
    screen = findVisible<SettingsScreen>(window, QString());
    screen->state().chooseTab(QStringLiteral("general"));
    screen->state().chooseSection(QStringLiteral("password"));
    settle(600);
    if (auto* password = findVisible<_PasswordSection>(window, QString())) {
        // The call returns with the dialog still open, which lets the picture be taken here; the
        // dialog is then rejected before the next one opens.
        password->_openPinDialog(false);
        settle(400);
        screenShot(QStringLiteral("dialog-pin"));
        if (QDialog* dialog = password->openDialog())
            dialog->reject();
        password->_openChangePasswordDialog();
        settle(400);
        screenShot(QStringLiteral("dialog-password"));
        if (QDialog* dialog = password->openDialog())
            dialog->reject();
        settle(300);
    }
    screen->state().chooseTab(QStringLiteral("database"));
    settle(800);
    if (auto* database = findVisible<_DatabaseTab>(window, QString())) {
        database->startFlash();
        // This dialog may not be there when startFlash returns, so the run waits for it before
        // taking the picture.
        waitFor([database] { return database->openDialog() != nullptr; });
        settle(400);
        screenShot(QStringLiteral("dialog-flash"));
        if (QDialog* dialog = database->openDialog())
            dialog->reject();
        // Deletes posted with deleteLater are carried out now, so nothing left of the dialog shows
        // in the next pictures.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The advanced section: the capture dialog refusing a taken key, the languages card and its
    // add dialog, then the translation editor.
    screen->state().chooseTab(QStringLiteral("general"));
    screen->state().chooseSection(QStringLiteral("advance"));
    settle(800);
    if (auto* shortcuts = findVisible<_ShortcutsTab>(window, QString())) {
        // A null result means no capture dialog was opened, and the picture is left out.
        if (_KeyCaptureDialog* dialog = shortcuts->rebind(QStringLiteral("newSale"))) {
            settle(300);
            QKeyEvent taken(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
            // The key goes straight to the capture box, whatever has the focus. sendEvent handles
            // it before returning and does not take ownership, so an event on the stack is fine
            // and the refusal is already there for the picture.
            QApplication::sendEvent(dialog->captureBox(), &taken);
            screenShot(QStringLiteral("dialog-capture"));
            dialog->reject();
            // The dim goes on its deferred delete, which a plain event turn leaves waiting.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle(300);
        }
    }
    if (auto* languages = findVisible<_LanguagesTab>(window, QString())) {
        // The card does not know its scroll area, so the visible area whose content contains the
        // card is searched for and scrolled until the card shows.
        for (QScrollArea* area : window->findChildren<QScrollArea*>())
            if (area->isVisible() && area->widget() && area->widget()->isAncestorOf(languages))
                area->ensureWidgetVisible(languages, 0, 40);
        settle(400);
        shot(QStringLiteral("wide-advance-languages"));
        // The picture of the card is taken first, because this dialog would cover it.
        if (QDialog* dialog = languages->_showAddLanguageDialog()) {
            settle(300);
            screenShot(QStringLiteral("dialog-add-language"));
            dialog->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            settle(300);
        }
    }
    // The editor has a route of its own and is reached through the router, not through the state
    // of the settings page.
    routerProvider().go(QStringLiteral("/settings/translations/fa"));
    settle(800);
    if (auto* editor = findVisible<TranslationEditorScreen>(window, QString())) {
        // Being visible is not enough: the texts are loaded separately, and a picture taken
        // earlier could show an unfinished list.
        waitFor([editor] { return editor->state().isLoaded(); });
        settle(400);
        shot(QStringLiteral("wide-translation-editor"));
        editor->state().setSearch(QStringLiteral("SHORTCUT"));
        settle(400);
        shot(QStringLiteral("wide-translation-editor-search"));
    }
    return 0;
}
