// Draws the connect screen while scanning, with servers found, while connecting and after a
// failed attempt, in English and Dari, into the folder given as the first argument (default
// /tmp/shots-connect), for a look by eye.
#include "features/business_list/connect_database_screen.h"
#include "platform/business_files/account_manager.h"
#include "support/screenshot_language.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Runs the event loop for about the given time. A plain sleep would block painting and timers, and
// the picture would show a stale window. Each pass is capped at 20 ms, so the overrun stays small.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Leaves the port at the default of DiscoveredServer. The uptime is in seconds.
DiscoveredServer server(const QString& name, const QString& address, int clients, qint64 uptime, bool password)
{
    DiscoveredServer found;
    found.name = name;
    found.address = address;
    found.clients = clients;
    found.uptime = uptime;
    found.requiresPassword = password;
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    applyTheme(app, ThemeMode::Light);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-connect");
    QDir().mkpath(folder);
    QTemporaryDir documents;
    AccountManager manager(documents.filePath(QStringLiteral("Documents")));
    // Accepts and never answers: the attempt stays in progress until its time-out.
    QTcpServer silent;
    // Port 0 lets the system pick a free port, which is read back through serverPort() when the
    // form is filled.
    silent.listen(QHostAddress::LocalHost, 0);

    for (const QString& language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        useLanguage(language);
        auto* screen = new ConnectDatabaseScreen(manager);
        NotificationHost host(screen);
        host.resize(1000, 860);
        host.show();
        std::function<void(QList<DiscoveredServer>)> answer;
        // Keeps the screen's callback instead of calling it, so the scan stays open for the first
        // picture and ends only when answer is called below.
        screen->state().setScan([&](std::function<void(QList<DiscoveredServer>)> done) { answer = std::move(done); });
        // Files are named by language and step, for example fa-3-connecting.png.
        const auto shot = [&](const QString& name) {
            settle(400);
            host.grab().save(folder + QLatin1Char('/') + language + QLatin1Char('-') + name + QStringLiteral(".png"));
        };
        screen->findChild<QPushButton*>(QStringLiteral("scanNetwork"))->click();
        shot(QStringLiteral("1-scanning"));
        // The uptimes cover different sizes: 3725 is 1 h 2 min 5 s, 42 is under a minute, and
        // 90061 is 1 day 1 h 1 min 1 s.
        answer({server(QStringLiteral("Baraki Traders"), QStringLiteral("192.168.1.20"), 1, 3725, true),
                server(QStringLiteral("Kabul Depot"), QStringLiteral("192.168.1.31"), 0, 42, false),
                server(QStringLiteral("Front Desk"), QStringLiteral("10.0.0.7"), 2, 90061, true)});
        screen->state()._selectServer(screen->state().servers()[0]);
        shot(QStringLiteral("2-servers-found"));
        auto* address = screen->findChild<QLineEdit*>(QStringLiteral("address"));
        // Cleared first because keyClicks adds to the text already there, and choosing a server
        // has filled the field.
        address->clear();
        QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
        auto* port = screen->findChild<QLineEdit*>(QStringLiteral("port"));
        port->clear();
        QTest::keyClicks(port, QString::number(silent.serverPort()));
        screen->findChild<QPushButton*>(QStringLiteral("connect"))->click();
        shot(QStringLiteral("3-connecting"));
        // Waits for the attempt's own time-out; the loop has no limit of its own.
        while (screen->state().connecting())
            settle(100);
        shot(QStringLiteral("4-error"));
    }
    std::printf("%s\n", qPrintable(folder));
    return 0;
}
