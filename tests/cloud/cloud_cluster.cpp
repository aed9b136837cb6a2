#include "cloud/cloud_cluster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString pgBin = QStringLiteral(KESTROVAN_PG_BINDIR);

bool asRoot()
{
    return geteuid() == 0;
}

// The server refuses root: as root every server program runs as this user.
const char* serverUser()
{
    return "nobody";
}

} // namespace

PgCluster::PgCluster(bool durable)
    : m_durable(durable)
{
    m_folder.setAutoRemove(true);
}

PgCluster::~PgCluster()
{
    if (m_running)
        stop("immediate");
}

bool PgCluster::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot()) {
        process.setProgram(QStringLiteral("runuser"));
        process.setArguments(QStringList{QStringLiteral("-u"), QString::fromLatin1(serverUser()), QStringLiteral("--"), program}
                             + arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    process.setWorkingDirectory(m_folder.path());
    process.start();
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = program + QLatin1String(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool PgCluster::start()
{
    if (m_running)
        return true;
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString data = m_folder.filePath(QStringLiteral("data"));
    const QString socket = m_folder.filePath(QStringLiteral("socket"));
    if (!m_made) {
        QDir().mkpath(socket);
        if (asRoot()) {
            const passwd* user = getpwnam(serverUser());
            if (!user) {
                m_error = QStringLiteral("no user \"nobody\" to run PostgreSQL as");
                return false;
            }
            for (const QString& path : {m_folder.path(), socket})
                if (chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0) {
                    m_error = QStringLiteral("cannot hand the cluster's folder to nobody");
                    return false;
                }
        }
        if (!run(pgBin + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("kestrovan"), QStringLiteral("-A"),
                  QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync"),
                  QStringLiteral("--no-instructions")}))
            return false;
        m_made = true;
    }
    // No TCP port; fsync off is safe here because a test crashes the server, never the machine,
    // and commits stay synchronous so that an answered push has reached the log. Checkpoints as
    // scripts/cloud-service sets them: rare and spread, not one for every gigabyte of pushes.
    const QString options = QStringLiteral("-c listen_addresses='' -k %1 %2 -c max_connections=200 -c shared_buffers=64MB "
                                           "-c max_wal_size=4GB -c checkpoint_timeout=15min -c checkpoint_completion_target=0.9")
                                .arg(socket, m_durable ? QString() : QStringLiteral("-c fsync=off -c full_page_writes=off"));
    if (!run(pgBin + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), m_folder.filePath(QStringLiteral("server.log")),
              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
              QStringLiteral("start")}))
        return false;
    m_running = true;
    // The server outlives a crashed test unless something watches for it: this shell stops it
    // once the test's process is gone.
    if (!m_watching) {
        m_watching = true;
        QProcess::startDetached(QStringLiteral("sh"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; %2 %3/pg_ctl -D %4 -m immediate stop >/dev/null 2>&1")
                                     .arg(getpid())
                                     .arg(asRoot() ? QStringLiteral("runuser -u nobody --") : QString(), pgBin, data)});
    }
    return true;
}

bool PgCluster::stop(const char* mode)
{
    if (!m_running)
        return true;
    m_running = false;
    return run(pgBin + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QString::fromLatin1(mode), QStringLiteral("-w"), QStringLiteral("stop")});
}

QByteArray PgCluster::conninfo(const QByteArray& database) const
{
    return "host=" + QFile::encodeName(m_folder.filePath(QStringLiteral("socket"))) + " user=kestrovan dbname=" + database;
}

QByteArray PgCluster::createDatabase()
{
    const QByteArray name = "cloud_" + QByteArray::number(getpid()) + "_" + QByteArray::number(++m_databases);
    if (!run(pgBin + QStringLiteral("/createdb"),
             {QStringLiteral("-h"), m_folder.filePath(QStringLiteral("socket")), QStringLiteral("-U"),
              QStringLiteral("kestrovan"), QString::fromLatin1(name)}))
        return {};
    return name;
}

PgCluster& sharedCluster()
{
    static PgCluster cluster;
    return cluster;
}

CloudServiceProcess::CloudServiceProcess(QByteArray conninfo)
    : m_conninfo(std::move(conninfo))
{
}

CloudServiceProcess::~CloudServiceProcess()
{
    kill();
}

bool CloudServiceProcess::start(const QStringList& extraArguments)
{
    kill();
    const QString portFile = m_folder.filePath(QStringLiteral("port"));
    QFile::remove(portFile);
    m_process = std::make_unique<QProcess>();
    // Its lines go to the test's own output, where a failing test shows them.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    // A test that crashes takes its service with it.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Its first answer tells where it listens; on a restart it takes the same port again.
    m_process->start(QStringLiteral(KESTROVAN_CLOUD_BINARY),
                     QStringList{QStringLiteral("--database"), QString::fromUtf8(m_conninfo), QStringLiteral("--port"),
                                 QString::number(m_port), QStringLiteral("--port-file"), portFile, QStringLiteral("--threads"),
                                 QStringLiteral("6")}
                         + extraArguments);
    if (!m_process->waitForStarted(10000))
        return false;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running) {
            m_output += QString::fromLocal8Bit(m_process->readAll());
            return false;
        }
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            if (text.endsWith('\n')) {
                m_port = static_cast<quint16>(text.trimmed().toUInt());
                return m_port != 0;
            }
        }
        m_process->waitForReadyRead(20);
        m_output += QString::fromLocal8Bit(m_process->readAll());
    }
    return false;
}

void CloudServiceProcess::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    m_output += QString::fromLocal8Bit(m_process->readAll());
    m_process.reset();
}

bool CloudServiceProcess::running() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QUrl CloudServiceProcess::address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QString CloudServiceProcess::baseUrl() const
{
    return address().toString() + QStringLiteral("/api/mobile/v1");
}

qint64 CloudServiceProcess::residentBytes(bool peak) const
{
    if (!m_process || m_process->processId() <= 0)
        return 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process->processId()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray field = peak ? "VmHWM:" : "VmRSS:";
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}
