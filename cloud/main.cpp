// kestrovan-cloud: the sync service a business runs for its computers, on PostgreSQL.
#include "change_settler.h"
#include "http_server.h"
#include "pg.h"
#include "sync_api.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

// Ends the process with status 2 and so never returns. Callers rely on that: they have no return
// after a failed check and would otherwise go on with an unread file or a bad address.
void fail(const QString& message)
{
    std::fprintf(stderr, "kestrovan-cloud: %s\n", message.toLocal8Bit().constData());
    std::exit(2);
}

QSslConfiguration tlsFrom(const QString& certPath, const QString& keyPath)
{
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the certificate %1").arg(certPath));
    if (!keyFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the key %1").arg(keyPath));
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    const QByteArray keyData = keyFile.readAll();
    // QSslKey has to be told the algorithm, and the PEM data may hold either kind. RSA is tried
    // first; a null key means the data did not parse as that, so the same bytes are tried as an
    // elliptic-curve key. A key of another kind stays null and is refused below.
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull())
        fail(QStringLiteral("the certificate or key is not PEM"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // This concerns the other side's certificate: clients are asked for none and prove themselves
    // with a device key or a password instead.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// The database may still be starting when the service does.
void migrateWhenReachable(const QByteArray& conninfo)
{
    // Attempts 0 to 60 make 61 tries with 60 pauses of half a second, so an unreachable database
    // is given about 30 seconds besides the time the connection attempts take. An error that is
    // not a lost connection ends the service at once, since waiting would not change it. Each try
    // starts over on a new connection; migrate works in one transaction, so a broken try leaves no
    // half-made schema.
    for (int attempt = 0;; ++attempt) {
        try {
            PgConnection db(conninfo);
            SyncApi::migrate(db);
            return;
        } catch (const PgError& error) {
            if (!error.connectionLost || attempt >= 60)
                fail(QStringLiteral("the database refused the tables: ") + QString::fromUtf8(error.what()).trimmed());
            QThread::msleep(500);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrovan-cloud"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Kestrovan sync service on PostgreSQL."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("PostgreSQL connection (libpq form, e.g. \"host=/run/pg dbname=kestrovan\")."),
                                      QStringLiteral("conninfo"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (default 8787; 0 picks a free one)."),
                                  QStringLiteral("port"), QStringLiteral("8787"));
    const QCommandLineOption portFile(QStringLiteral("port-file"), QStringLiteral("Write the port bound to this file."),
                                      QStringLiteral("path"));
    const QCommandLineOption cert(QStringLiteral("tls-cert"), QStringLiteral("PEM certificate chain for HTTPS."),
                                  QStringLiteral("path"));
    const QCommandLineOption key(QStringLiteral("tls-key"), QStringLiteral("PEM private key for HTTPS."), QStringLiteral("path"));
    const QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Request threads (default 8)."),
                                     QStringLiteral("count"), QStringLiteral("8"));
    const QCommandLineOption trustedProxy(
        QStringLiteral("trusted-proxy"),
        QStringLiteral("Address of a proxy whose X-Forwarded-For names the client (repeat for several)."),
        QStringLiteral("address"));
    const QCommandLineOption passwordChecks(
        QStringLiteral("password-checks"),
        QStringLiteral("Password checks run at once, 64 MB each (default half the cores, at most 4)."), QStringLiteral("count"),
        QString::number(ApiSettings::defaultPasswordChecks()));
    parser.addOptions({database, listen, port, portFile, cert, key, threads, trustedProxy, passwordChecks});
    // Prints and exits by itself for --help or an unknown option, so only the values are left to
    // check below.
    parser.process(app);

    if (!parser.isSet(database))
        fail(QStringLiteral("--database is required (scripts/cloud-service starts a local cluster and passes it)"));
    QHostAddress address;
    if (!address.setAddress(parser.value(listen)))
        fail(QStringLiteral("--listen is not an address"));
    std::optional<QSslConfiguration> tls;
    if (parser.isSet(cert) || parser.isSet(key)) {
        if (!parser.isSet(cert) || !parser.isSet(key))
            fail(QStringLiteral("--tls-cert and --tls-key go together"));
        tls = tlsFrom(parser.value(cert), parser.value(key));
    } else if (!address.isLoopback()) {
        // Device keys and passwords never cross a network in clear.
        fail(QStringLiteral("plain HTTP listens on loopback only; give --tls-cert and --tls-key, or run behind a TLS proxy"));
    }
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // toInt gives 0 for text that is no number, and the range check below refuses that along with
    // a real 0. The port needs its own flag because 0 is a valid port.
    const int threadCount = parser.value(threads).toInt();
    if (!portOk || portNumber > 65535 || threadCount < 1 || threadCount > 256)
        fail(QStringLiteral("--port or --threads is out of range"));

    HttpLimits limits;
    for (const QString& proxy : parser.values(trustedProxy)) {
        QHostAddress trusted;
        if (!trusted.setAddress(proxy))
            fail(QStringLiteral("--trusted-proxy is not an address: ") + proxy);
        limits.trustedProxies.append(trusted);
    }
    const int checks = parser.value(passwordChecks).toInt();
    if (checks < 1 || checks > 64)
        fail(QStringLiteral("--password-checks is out of range"));

    ApiSettings settings;
    settings.conninfo = parser.value(database).toUtf8();
    settings.passwordChecks = checks;
    // The tables have to exist before the settler and the first request use them.
    migrateWhenReachable(settings.conninfo);
    // Both callbacks hold a share, so the SyncApi lives as long as the server can call it.
    auto api = std::make_shared<SyncApi>(settings);
    const ChangeSettler settler(settings.conninfo, 60, 60);
    HttpServer server([api](const HttpRequest& request) { return api->handle(request); }, limits, threadCount, nullptr,
                      [api](const HttpRequest& head) { return api->admit(head); });
    const quint16 bound = server.listen(address, static_cast<quint16>(portNumber), tls);
    if (bound == 0)
        fail(QStringLiteral("cannot listen: ") + server.errorString());
    // Written only once the listener is bound. With --port 0, this file and the line printed below
    // are how others learn the port.
    if (parser.isSet(portFile)) {
        // Written whole under another name first, so a reader never sees half a number.
        const QString path = parser.value(portFile);
        QFile file(path + QStringLiteral(".part"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QByteArray::number(bound) + '\n') < 0)
            fail(QStringLiteral("cannot write the port file"));
        file.close();
        // QFile::rename does not replace an existing file, so a port file left by an earlier run
        // has to go first. A reader may find no file for a moment, but not a partial one.
        QFile::remove(path);
        if (!QFile::rename(file.fileName(), path))
            fail(QStringLiteral("cannot write the port file"));
    }
    std::printf("kestrovan-cloud listening on %s://%s:%u/api/mobile/v1\n", tls ? "https" : "http",
                address.toString().toLatin1().constData(), static_cast<unsigned>(bound));
    // stdout is fully buffered when it is a pipe or a file; without the flush, a process waiting
    // for this line would not see it while the service runs.
    std::fflush(stdout);
    return app.exec();
}
