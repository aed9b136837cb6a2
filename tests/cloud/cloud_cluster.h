#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A throwaway PostgreSQL cluster in a temporary folder, on a Unix socket and no TCP port. The
// server refuses to run as root, so under root it runs as "nobody", in a folder given to it.
class PgCluster {
public:
    // A durable cluster flushes its log at each commit and writes full pages after a checkpoint,
    // as a served one does; a test's needs neither.
    explicit PgCluster(bool durable = false);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // initdb on first use, then pg_ctl start; false with error() set when either failed.
    bool start();
    // "fast" shuts down cleanly; "immediate" is a crash, recovered from the log at the next start.
    bool stop(const char* mode = "fast");
    const QString& error() const { return m_error; }

    // A fresh database of its own, for one test.
    QByteArray createDatabase();
    QByteArray conninfo(const QByteArray& database) const;
    // The server's own log, for a run that wants to see its checkpoints and vacuums.
    QString logPath() const { return m_folder.filePath(QStringLiteral("server.log")); }

private:
    bool run(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

    QTemporaryDir m_folder;
    QString m_error;
    bool m_durable = false;
    bool m_made = false;
    bool m_running = false;
    bool m_watching = false;
    int m_databases = 0;
};

// The real kestrovan-cloud program, started on 127.0.0.1 with a port of its own choosing.
class CloudServiceProcess {
public:
    explicit CloudServiceProcess(QByteArray conninfo);
    ~CloudServiceProcess();

    bool start(const QStringList& extraArguments = {});
    void kill();       // SIGKILL, as a crash
    bool restart() { kill(); return start(); }
    bool running() const;

    quint16 port() const { return m_port; }
    QUrl address() const; // "http://127.0.0.1:<port>"
    QString baseUrl() const; // the address followed by "/api/mobile/v1"
    QString output() const { return m_output; }
    // The resident memory of the running program, in bytes; 0 when it is not running. peak: the
    // most it has held since it started.
    qint64 residentBytes(bool peak = false) const;

private:
    QByteArray m_conninfo;
    std::unique_ptr<QProcess> m_process;
    QTemporaryDir m_folder;
    quint16 m_port = 0;
    QString m_output;
};

// One cluster shared by every test of a program, started at first use.
PgCluster& sharedCluster();
