#include "app/program.h"
#include "base/local_time_zone.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrovan"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVAN_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Kestrovan"));

    // Inter where installed; otherwise the fallbacks cover Latin and Arabic script.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans")});
    QApplication::setFont(font);

    Program program;
    program.start();
    return app.exec();
}
