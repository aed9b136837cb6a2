#include "main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrovan"));
    QApplication::setOrganizationName(QStringLiteral("Kestrovan"));

    MainWindow window;
    window.show();
    return app.exec();
}
