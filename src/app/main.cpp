#include "app/main_window.h"
#include "app/program.h"
#include "base/local_time_zone.h"
#include "platform/api/cloud_service_address.h"
#include "platform/documents/open_copies.h"
#include "ui/widgets/document_preview/desktop_file_handler.h"

#include <QApplication>
#include <QFont>
#include <QSettings>

int main(int argc, char* argv[])
{
    pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrovan"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVAN_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Kestrovan"));
    QSettings settings;
    configureCloudServiceAddress(QApplication::arguments(), settings);

    // Inter where installed; otherwise the fallbacks cover Latin and Arabic script.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans")});
    QApplication::setFont(font);

    // Copies of opened files a crash left behind go now; this run's go when it ends.
    clearOpenCopies(openCopiesRoot());
    installSystemFileHandler(desktopFileHandler());
    int exitCode = 0;
    {
        Program program;
        fitMainWindowToScreen(*program.window());
        program.start();
        exitCode = app.exec();
    }
    clearOpenCopies(openCopiesRoot());
    return exitCode;
}
