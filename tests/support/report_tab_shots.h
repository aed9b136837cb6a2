#pragma once

// What the report screenshot programs share: the sidebar's report centre, one of its entries,
// then each tab of the report screen it opens pictured with its print preview.
#include "support/signed_in_program.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_screen_shell.h"

#include <QTimer>

#include <cstdio>
#include <functional>

inline PrintPreviewDialog* shownPrintPreview()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<PrintPreviewDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The report centre's entry of that title key, clicked from the sidebar; the screen it opens.
template <class Screen>
Screen* openFromReportCentre(QWidget* window, const QString& folder, const QString& language, const QString& shots,
                             const QString& entryKey)
{
    auto* reports = findVisible<QToolButton>(window, QStringLiteral("nav:/reports"));
    if (!reports)
        return nullptr;
    reports->click();
    settle(1500);
    saveScreenshot(window, folder, language, shots, QStringLiteral("0-report-centre"));
    QWidget* entry = nullptr;
    waitFor([&] {
        for (QWidget* row : window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(entryKey))
                entry = row;
        return entry != nullptr;
    });
    if (!entry)
        return nullptr;
    QTest::mouseClick(entry, Qt::LeftButton);
    settle(2000);
    Screen* screen = nullptr;
    waitFor([&] {
        for (Screen* shown : window->findChildren<Screen*>())
            if (shown->isVisible())
                screen = shown;
        return screen != nullptr;
    });
    return screen;
}

// Each tab picked by its pill and pictured, then its print preview pictured and closed; the
// preview of pdfTab is saved as pdfName in the folder. beforeTab runs before a tab is pictured.
template <class Screen>
void pictureEachReportTab(QWidget* window, Screen* screen, const QString& folder, const QString& language, const QString& shots,
                          int pdfTab, const QString& pdfName, const std::function<void(int)>& beforeTab = {})
{
    for (int tab = 0; tab < screen->tabCount(); ++tab) {
        screen->shell()->tabPill(tab)->click();
        waitFor([&] { return screen->shownBody(tab) != QStringLiteral("progress"); });
        if (beforeTab) {
            beforeTab(tab);
            waitFor([&] { return screen->shownBody(tab) != QStringLiteral("progress"); });
        }
        settle(800);
        const QString name = QString::number(tab + 1) + u'-' + screen->state().tab(tab).id;
        saveScreenshot(window, folder, language, shots, name);
        if (!screen->printButton(tab)->isEnabled()) {
            std::printf("%s: nothing to print\n", qPrintable(name));
            continue;
        }
        // The preview opens once every page is read and waits for its close: a timer looks at it
        // from inside its own loop and closes it.
        bool looked = false;
        int ticks = 0;
        QTimer watch;
        watch.setInterval(200);
        QObject::connect(&watch, &QTimer::timeout, [&, tab, name] {
            PrintPreviewDialog* preview = shownPrintPreview();
            // A document still not made after 20 s is pictured as it stands.
            if (looked || !preview || (preview->pdfBytes().isEmpty() && ++ticks < 100))
                return;
            looked = true;
            watch.stop();
            settle(800);
            saveScreenshot(preview, folder, language, shots, name + QStringLiteral("-preview"));
            if (tab == pdfTab) {
                const QString pdf = QDir(folder).filePath(language + u'-' + pdfName);
                std::printf("%s %s\n", preview->saveTo(pdf) ? "saved" : "could not save", qPrintable(pdf));
            }
            preview->reject();
        });
        watch.start();
        screen->printButton(tab)->click();
        if (!waitFor([&] { return looked; }))
            std::printf("%s: no preview\n", qPrintable(name));
        std::fflush(stdout);
        settle(500);
    }
}
