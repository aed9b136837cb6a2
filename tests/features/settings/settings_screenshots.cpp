// Opens a new business, signs in and reaches the settings page from the sidebar, then saves a
// picture of each place of the page, at the full laptop width and at a narrow one, in one
// language. Usage: settings_screenshots <folder> <en|ps|fa>
#include "features/settings/settings_screen.h"
#include "features/settings/settings_state.h"
#include "support/signed_in_program.h"

#include <QScrollArea>
#include <QToolButton>

#include <cstdio>

namespace {

QString folder;
QString language;
MainWindow* window = nullptr;

void shot(const QString& name)
{
    saveScreenshot(window, folder, language, QStringLiteral("settings"), name);
}

} // namespace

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
    window = opened->window;

    auto* entry = findVisible<QToolButton>(window, QStringLiteral("nav:/settings"));
    if (!entry)
        return screenshotsStopped("settings", "the sidebar's settings entry");
    entry->click();
    auto* screen = findVisible<SettingsScreen>(window, QString());
    if (!screen || !waitFor([screen] { return !screen->state().isLoading(); }))
        return screenshotsStopped("settings", "the settings page");

    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{760, "narrow"}}) {
        window->resize(width, 768);
        settle(600);
        screen = findVisible<SettingsScreen>(window, QString());
        screen->state().chooseTab(QStringLiteral("general"));
        for (const SettingsPlace& section : settingsSections()) {
            screen->state().chooseSection(section.id);
            shot(QString::fromLatin1(tag) + QStringLiteral("-") + section.id);
        }
        // The long system section, scrolled to each of its parts in turn.
        screen->state().chooseSection(QStringLiteral("system"));
        settle(300);
        for (const char* part : {"designPreviewCard_modern", "bannerArea", "inventoryTab", "customFieldLabel1Input", "purchaseTab",
                                 "posTab", "receiptTab", "settingsTextArea"}) {
            auto* scroll = screen->sectionContent() ? screen->sectionContent()->findChild<QScrollArea*>() : nullptr;
            QWidget* target = scroll ? scroll->widget()->findChild<QWidget*>(QString::fromLatin1(part)) : nullptr;
            if (QString::fromLatin1(part) == u"settingsTextArea" && scroll) {
                const QList<QWidget*> areas = scroll->widget()->findChildren<QWidget*>(QString::fromLatin1(part));
                target = areas.isEmpty() ? nullptr : areas.last();
            }
            if (!target)
                continue;
            scroll->ensureWidgetVisible(target, 0, 40);
            shot(QString::fromLatin1(tag) + QStringLiteral("-system-") + QString::fromLatin1(part));
        }
        for (const char* tab : {"currency", "about"}) {
            screen->state().chooseTab(QString::fromLatin1(tab));
            shot(QString::fromLatin1(tag) + QStringLiteral("-tab-") + QString::fromLatin1(tab));
        }
    }
    return 0;
}
