#include "platform/lan/database_server.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/business_database.h"
#include "database/sqlite_executor.h"
#include "platform/lan/database_channel.h"
#include "platform/lan/remote_protocol.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace RemoteProtocol;

namespace {

constexpr const char* kTag = "LocalHostServer";

// The channel whose job runs now on the business's worker, so the changes it announces are not
// sent back to it.
thread_local quint64 announcingChannel = 0;

struct AnnounceAs {
    explicit AnnounceAs(quint64 channel) { announcingChannel = channel; }
    ~AnnounceAs() { announcingChannel = 0; }
};

// Runs one channel's jobs in order on a thread of their own; a job may wait for another
// client's transaction to end without holding up anyone but its own channel.
class SerialThread {
public:
    SerialThread()
        : m_thread([this] { loop(); })
    {
    }
    ~SerialThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_all();
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

class RefusedRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a client hears when its transaction outlived its time; every later use of it hears
// the same until the client begins another.
const char* const kTransactionTooLong = "The transaction was open too long and was rolled back; nothing of it was kept.";

// Rows that belong to the host alone sit in tables clients read and write: the LAN password
// (pos_settings), whether this computer hosts at all and its cloud device key (app_preferences).
// While a client's statement that names such a table runs, those rows are not there (taken out
// and put back in one transaction level of its own), so the statement can neither read, change
// nor remove them; a statement that makes such a row is undone. Hosting is switched, and the
// password set, on the host's own screen only.
struct HostOnlyRows {
    QLatin1StringView table;
    QLatin1StringView keyColumn;
    QLatin1StringView keys; // quoted, for an IN list
};

const HostOnlyRows kHostOnlyRows[] = {
    {QLatin1StringView("pos_settings"), QLatin1StringView("setting_key"), QLatin1StringView("'lan_password'")},
    {QLatin1StringView("app_preferences"), QLatin1StringView("key"), QLatin1StringView("'lan_host_enabled', 'device_api_key'")},
};

class HostOnlyRowsShield {
public:
    static bool needed(const QString& sql)
    {
        return std::any_of(std::begin(kHostOnlyRows), std::end(kHostOnlyRows),
                           [&](const HostOnlyRows& rows) { return sql.contains(rows.table, Qt::CaseInsensitive); });
    }

    HostOnlyRowsShield(SqliteExecutor& engine, const QString& sql)
        : m_engine(engine)
        , m_level(engine)
    {
        for (const HostOnlyRows& rows : kHostOnlyRows) {
            if (!sql.contains(rows.table, Qt::CaseInsensitive))
                continue;
            // The rowid stays, so "the first row of a key" stays the same row.
            Hidden hidden{&rows, engine.select(QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 IN (%3)").arg(rows.table, rows.keyColumn, rows.keys))};
            if (!hidden.rows.empty())
                engine.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(rows.table, rows.keyColumn, rows.keys));
            m_hidden.push_back(std::move(hidden));
        }
    }

    // After the client's statement ended well; throws (and everything is undone) when it made a row.
    void restore()
    {
        for (const Hidden& hidden : m_hidden) {
            const HostOnlyRows& rows = *hidden.of;
            const SqlResult made
                = m_engine.select(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IN (%3)").arg(rows.table, rows.keyColumn, rows.keys));
            if (made.scalar().toInt() > 0)
                throw RefusedRequest("not authorized");
            if (hidden.rows.empty())
                continue;
            QStringList columns;
            QStringList marks;
            for (const QString& column : hidden.rows.columns) {
                columns << u'"' + QString(column).replace(u'"', QStringLiteral("\"\"")) + u'"';
                marks << QStringLiteral("?");
            }
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(rows.table, columns.join(u','), marks.join(u','));
            for (const auto& row : hidden.rows.rows)
                m_engine.execute(insert, SqlArgs(row.begin(), row.end()));
        }
        m_level.commit();
    }

private:
    struct Hidden {
        const HostOnlyRows* of;
        SqlResult rows;
    };
    SqliteExecutor& m_engine;
    Transaction m_level;
    std::vector<Hidden> m_hidden;
};

// What a channel holds on the business's worker; touched only by the channel's own thread.
struct ChannelDatabase {
    std::shared_ptr<BusinessDatabase> business;
    quint64 channelId = 0;
    const QSet<QString>* tables = nullptr;
    const QSet<QString>* otherTables = nullptr;
    const QSet<QString>* readOnlyTables = nullptr;
    qint64 budgetMs = 0;
    qint64 transactionLifetimeMs = 0;
    DatabaseWorker::ClientId base = 0;
    bool opened = false;
    std::optional<DatabaseWorker::ClientId> transactionClient;
    std::vector<qint64> executors; // the open transaction's executors, outermost first
    std::chrono::steady_clock::time_point transactionBegan;
    std::vector<qint64> expired; // executors of a transaction rolled back for its age
    qint64 nextExecutor = 1;

    // The rules of the statements of one job; its budget starts now and covers all of them. In a
    // transaction it also ends with the transaction's lifetime.
    ForeignStatementRules rulesFor(bool inTransaction, const std::atomic<bool>* cancelled) const
    {
        ForeignStatementRules rules{*tables, *otherTables, inTransaction, cancelled};
        if (readOnlyTables)
            rules.readOnlyTables = *readOnlyTables;
        if (budgetMs > 0)
            rules.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
        if (inTransaction && transactionLifetimeMs > 0) {
            const auto end = transactionBegan + std::chrono::milliseconds(transactionLifetimeMs);
            rules.deadline = std::min(rules.deadline, end);
        }
        return rules;
    }

    bool transactionOutlived() const
    {
        return !executors.empty() && transactionLifetimeMs > 0
            && std::chrono::steady_clock::now() - transactionBegan >= std::chrono::milliseconds(transactionLifetimeMs);
    }

    // Rolls back a transaction past its lifetime; its executors answer kTransactionTooLong.
    bool expireOutlivedTransaction()
    {
        if (!transactionOutlived())
            return false;
        logWarning(kTag, QStringLiteral("rolled back a client's transaction open past its lifetime"));
        expired = executors;
        rollBackEverything();
        return true;
    }

    static ForeignStatementResult runShielded(SqliteExecutor& engine, const QString& sql, const SqlArgs& args,
                                              const ForeignStatementRules& rules)
    {
        if (!HostOnlyRowsShield::needed(sql))
            return engine.runForeign(sql, args, rules);
        HostOnlyRowsShield shield(engine, sql);
        ForeignStatementResult result = engine.runForeign(sql, args, rules);
        shield.restore();
        return result;
    }

    template <class Job>
    auto onConnection(DatabaseWorker::ClientId client, Job job)
    {
        return business->callAs(client, [this, &job](QueryExecutor& connection) {
            AnnounceAs as(channelId);
            auto* engine = dynamic_cast<SqliteExecutor*>(&connection);
            if (!engine)
                throw std::runtime_error("This database cannot be served.");
            return job(*engine);
        });
    }

    bool isExecutor(const QVariant& id) const
    {
        return !isNull(id) && std::find(executors.begin(), executors.end(), wholeNumber(id)) != executors.end();
    }

    DatabaseWorker::ClientId clientFor(const QVariant& executor)
    {
        if (isNull(executor))
            return base;
        if (!isExecutor(executor)) {
            if (std::find(expired.begin(), expired.end(), wholeNumber(executor)) != expired.end())
                throw RefusedRequest(kTransactionTooLong);
            throw RefusedRequest("Unknown executor");
        }
        return *transactionClient;
    }

    // The engine may end a transaction on its own (a conflict clause, a full disk); the
    // bookkeeping then follows, or the worker would keep every other client out for good.
    void noticeEngineRollback(SqliteExecutor& engine)
    {
        if (!executors.empty() && !engine.inEngineTransaction()) {
            while (engine.transactionDepth() > 0)
                engine.rollbackTransaction();
            executors.clear();
            transactionClient.reset();
        }
    }

    QVariant runStatement(const QVariantList& payload, const std::atomic<bool>* cancelled)
    {
        if (payload.size() != 5)
            throw ProtocolError("a statement request has five elements");
        const qint64 method = wholeNumber(payload[1]);
        const QString sql = text(payload[2]);
        const SqlArgs args = toSqlArgs(payload[3]);
        const bool inTransaction = !isNull(payload[4]);
        const DatabaseWorker::ClientId client = clientFor(payload[4]);
        if (method < Custom || method > Select)
            throw ProtocolError("an unknown statement method");
        return onConnection(client, [&](SqliteExecutor& engine) -> QVariant {
            const ForeignStatementRules rules = rulesFor(inTransaction, cancelled);
            ForeignStatementResult result;
            try {
                result = runShielded(engine, sql, args, rules);
            } catch (...) {
                noticeEngineRollback(engine);
                throw;
            }
            engine.recordTableUpdates(result.writtenTables);
            noticeEngineRollback(engine);
            switch (method) {
            case Select:
                return rowsAnswer(result.rows);
            case Insert:
                return QVariantList{WholeNumber, result.lastInsertRowId};
            case DeleteOrUpdate:
                return QVariantList{WholeNumber, result.changes};
            default:
                return null();
            }
        });
    }

    QVariant runBatch(const QVariantList& payload, const std::atomic<bool>* cancelled)
    {
        if (payload.size() < 3)
            throw ProtocolError("a batch request is cut short");
        const QVariantList texts = list(payload[1]);
        QStringList sqls;
        for (const QVariant& sql : texts)
            sqls << text(sql);
        struct Run {
            QString sql;
            SqlArgs args;
        };
        std::vector<Run> runs;
        for (qsizetype i = 2; i + 1 < payload.size(); ++i) {
            const QVariantList run = list(payload[i]);
            if (run.isEmpty())
                throw ProtocolError("a batch run without a statement");
            const qint64 index = wholeNumber(run[0]);
            if (index < 0 || index >= sqls.size())
                throw ProtocolError("a batch run names no statement");
            runs.push_back({sqls[index], toSqlArgs(QVariant(run.mid(1)))});
        }
        const bool inTransaction = !isNull(payload.last());
        const DatabaseWorker::ClientId client = clientFor(payload.last());
        onConnection(client, [&](SqliteExecutor& engine) {
            // All runs or none: a level of its own, nested in the client's transaction if open.
            Transaction batch(engine);
            const ForeignStatementRules rules = rulesFor(inTransaction, cancelled);
            for (const Run& run : runs)
                engine.recordTableUpdates(runShielded(engine, run.sql, run.args, rules).writtenTables);
            batch.commit();
        });
        return null();
    }

    QVariant control(const QVariantList& payload)
    {
        if (payload.size() != 3)
            throw ProtocolError("an executor control has three elements");
        const qint64 what = wholeNumber(payload[1]);
        const QVariant& executor = payload[2];
        switch (what) {
        case BeginTransaction:
        case StartExclusive: {
            if (isNull(executor)) {
                if (!executors.empty())
                    throw RefusedRequest("A transaction is already open on this connection");
                transactionClient = business->newGuestClient();
                transactionBegan = std::chrono::steady_clock::now();
                expired.clear();
            } else if (executors.empty() || wholeNumber(executor) != executors.back()) {
                if (!isNull(executor) && std::find(expired.begin(), expired.end(), wholeNumber(executor)) != expired.end())
                    throw RefusedRequest(kTransactionTooLong);
                throw RefusedRequest("Not an open transaction");
            }
            onConnection(*transactionClient, [](SqliteExecutor& engine) { engine.beginTransaction(); });
            executors.push_back(nextExecutor++);
            return QVariantList{WholeNumber, executors.back()};
        }
        case Commit:
        case Rollback:
        case EndExclusive: {
            // Only the innermost level ends; an outer one ends after it.
            if (executors.empty() || isNull(executor) || wholeNumber(executor) != executors.back()) {
                if (!isNull(executor) && std::find(expired.begin(), expired.end(), wholeNumber(executor)) != expired.end())
                    throw RefusedRequest(kTransactionTooLong);
                throw RefusedRequest("Not an open transaction");
            }
            onConnection(*transactionClient, [&](SqliteExecutor& engine) {
                if (what == Rollback) {
                    engine.rollbackTransaction();
                } else {
                    try {
                        engine.commitTransaction();
                    } catch (...) {
                        noticeEngineRollback(engine);
                        throw;
                    }
                }
            });
            executors.pop_back();
            if (executors.empty())
                transactionClient.reset();
            return null();
        }
        default:
            throw ProtocolError("an unknown executor control");
        }
    }

    void rollBackEverything()
    {
        if (!transactionClient)
            return;
        try {
            onConnection(*transactionClient, [](SqliteExecutor& engine) {
                while (engine.transactionDepth() > 0)
                    engine.rollbackTransaction();
            });
        } catch (const std::exception& error) {
            logWarning(kTag, QStringLiteral("rollback of a client's transaction: ") + QString::fromUtf8(error.what()));
        }
        executors.clear();
        transactionClient.reset();
    }

    void passOnTables(const QVariantList& payload)
    {
        QSet<QString> known = fromTablesUpdated(payload);
        known.intersect(*tables);
        if (!known.isEmpty())
            onConnection(base, [&](SqliteExecutor& engine) { engine.recordTableUpdates(known); });
    }

    // The answer to one request, computed on the channel's thread.
    QVariant answer(qint64 requestId, const QVariant& payload, const std::atomic<bool>& cancelled)
    {
        if (cancelled)
            return RemoteProtocol::cancelled(requestId);
        try {
            const QVariantList items = list(payload);
            if (items.isEmpty())
                throw ProtocolError("an empty request");
            const qint64 tag = wholeNumber(items[0]);
            if (tag == EnsureOpen) {
                if (items.size() != 3)
                    throw ProtocolError("an ensure-open request has three elements");
                // The host's file is never upgraded for a client, nor opened at another version.
                opened = wholeNumber(items[1]) == AppDatabase::kSchemaVersion;
                return success(requestId, QVariant(opened));
            }
            if (tag == TablesUpdated) {
                if (opened)
                    passOnTables(items);
                return success(requestId, null());
            }
            if (tag == RunStatement || tag == RunBatch || tag == ExecutorControl) {
                if (!opened)
                    throw RefusedRequest("The database is not open for this client");
                // Nothing more runs in a transaction past its time: it is undone first.
                expireOutlivedTransaction();
                if (tag == RunStatement)
                    return success(requestId, runStatement(items, &cancelled));
                if (tag == RunBatch)
                    return success(requestId, runBatch(items, &cancelled));
                return success(requestId, control(items));
            }
            throw RefusedRequest("Unsupported request");
        } catch (const DatabaseException& error) {
            if (cancelled && error.primaryCode() == 9) // interrupted
                return RemoteProtocol::cancelled(requestId);
            // Stopped at the transaction's lifetime: the whole transaction goes.
            if (expireOutlivedTransaction())
                return RemoteProtocol::error(requestId, QString::fromUtf8(kTransactionTooLong));
            return RemoteProtocol::error(requestId, QString::fromUtf8(error.what()));
        } catch (const GuestTransactionEnded&) {
            // The business's worker ended it at its age while the host's work waited.
            expired = executors;
            executors.clear();
            transactionClient.reset();
            return RemoteProtocol::error(requestId, QString::fromUtf8(kTransactionTooLong));
        } catch (const std::exception& error) {
            // The failure's text alone: nothing of the host's inner workings goes out.
            return RemoteProtocol::error(requestId, QString::fromUtf8(error.what()));
        }
    }
};

} // namespace

struct DatabaseServer::Channel {
    quint64 id = 0;
    QPointer<QWebSocket> socket;
    DatabaseChannel* channel = nullptr;
    qint64 nextRequest = 0;
    int inFlight = 0;
    bool transactionOpen = false;
    bool sweeping = false;
    qint64 lastActivity = 0;
    // When the open transaction was first seen open. Its age is told by the steady clock, like
    // the channel's own check, whatever clock measures silence.
    std::chrono::steady_clock::time_point transactionSince;
    std::map<qint64, std::shared_ptr<std::atomic<bool>>> running;
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<ChannelDatabase> database;
    std::unique_ptr<SerialThread> worker;
};

DatabaseServer::DatabaseServer(std::shared_ptr<BusinessDatabase> business, QObject* parent)
    : DatabaseServer(std::move(business), Options{}, parent)
{
}

DatabaseServer::DatabaseServer(std::shared_ptr<BusinessDatabase> business, Options options, QObject* parent)
    : QObject(parent)
    , m_business(std::move(business))
    , m_options(std::move(options))
{
    if (!m_options.clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_options.clock = [started] { return started->elapsed(); };
    }
    for (const TableInfo* table : AppDatabase::registry())
        m_tables.insert(table->sqlName);
    // The worker ends a peer's transaction at its age itself: the sweep here may be late.
    if (m_options.transactionLifetimeMs > 0)
        m_business->setGuestTransactionLimit(std::chrono::milliseconds(m_options.transactionLifetimeMs));
    m_listenerClient = m_business->newClient();
    QPointer<DatabaseServer> self(this);
    m_listener = m_business->callAs(m_listenerClient, [this, self](QueryExecutor& connection) {
        // The search indexes, the tables behind them and the running totals and counts are
        // written by the file's own triggers, which keep them exact; clients read them (the reports
        // and lists do) and never write them themselves.
        const SqlResult indexes
            = connection.select(QStringLiteral("SELECT b.name FROM sqlite_master a JOIN sqlite_master b ON b.type = 'table' "
                                               "AND (b.name = a.name OR substr(b.name, 1, length(a.name) + 1) = a.name || '_') "
                                               "WHERE a.type = 'table' AND a.sql LIKE 'CREATE VIRTUAL TABLE%'"));
        for (const auto& row : indexes.rows)
            m_readOnlyTables.insert(row[0].toText());
        static const QRegularExpression written(
            QStringLiteral(R"((?:INSERT(?:\s+OR\s+\w+)?\s+INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?|DELETE\s+FROM)\s+["`\[]?(\w+))"),
            QRegularExpression::CaseInsensitiveOption);
        const SqlResult triggers = connection.select(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND sql IS NOT NULL"));
        for (const auto& row : triggers.rows) {
            for (auto match = written.globalMatch(row[0].toText()); match.hasNext();) {
                const QString table = match.next().captured(1);
                if (!m_tables.contains(table))
                    m_readOnlyTables.insert(table);
            }
        }
        const SqlResult all = connection.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"));
        for (const auto& row : all.rows) {
            if (!m_tables.contains(row[0].toText()) && !m_readOnlyTables.contains(row[0].toText()))
                m_otherTables.insert(row[0].toText().toLower());
        }
        // Only what the file holds: a name a trigger writes that is no table (a temporary one) stays out.
        for (auto it = m_readOnlyTables.begin(); it != m_readOnlyTables.end();) {
            const bool exists = std::any_of(all.rows.begin(), all.rows.end(), [&](const auto& row) { return row[0].toText() == *it; });
            it = exists ? std::next(it) : m_readOnlyTables.erase(it);
        }
        return connection.addUpdateListener([this](const QSet<QString>& tables) {
            const quint64 origin = announcingChannel;
            QMetaObject::invokeMethod(
                this, [this, tables, origin] { broadcast(tables, origin); }, Qt::QueuedConnection);
        });
    });
    if (m_options.sweepIntervalMs > 0) {
        auto* sweep = new QTimer(this);
        connect(sweep, &QTimer::timeout, this, &DatabaseServer::rollBackIdleTransactions);
        sweep->start(m_options.sweepIntervalMs);
    }
}

DatabaseServer::~DatabaseServer()
{
    closeAll();
    m_closing.clear(); // joins the channels' threads once their rollbacks ran
    try {
        m_business->callAs(m_listenerClient, [this](QueryExecutor& connection) { connection.removeUpdateListener(m_listener); });
    } catch (const std::exception&) {
        // Closed already: the listener went with the connection.
    }
}

void DatabaseServer::serve(QWebSocket* socket)
{
    auto channel = std::make_unique<Channel>();
    channel->id = m_nextChannel++;
    channel->socket = socket;
    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(m_options.maxIncomingBytes));
    socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(m_options.maxIncomingBytes));
    channel->channel = databaseChannelForWebSocket(socket);
    channel->lastActivity = m_options.clock();
    channel->database = std::make_shared<ChannelDatabase>();
    channel->database->business = m_business;
    channel->database->channelId = channel->id;
    channel->database->tables = &m_tables;
    channel->database->otherTables = &m_otherTables;
    channel->database->readOnlyTables = &m_readOnlyTables;
    channel->database->budgetMs = m_options.statementBudgetMs;
    channel->database->transactionLifetimeMs = m_options.transactionLifetimeMs;
    channel->database->base = m_business->newGuestClient();
    channel->worker = std::make_unique<SerialThread>();
    const quint64 id = channel->id;
    connect(channel->channel, &DatabaseChannel::received, this, [this, id](const QVariant& message) { receive(id, message); });
    connect(channel->channel, &DatabaseChannel::malformed, this, [this, id](const QString& reason) {
        logDebug(kTag, QStringLiteral("closing a channel: ") + reason);
        drop(id);
    });
    connect(channel->channel, &DatabaseChannel::closed, this, [this, id] { drop(id); });
    Channel& served = *channel;
    m_channels.emplace(id, std::move(channel));
    if (socket->state() != QAbstractSocket::ConnectedState) {
        drop(id);
        return;
    }
    served.channel->write(request(served.nextRequest++, QVariantList{ServerInfo, QStringLiteral("sqlite")}));
    emit channelCountChanged(channelCount());
}

void DatabaseServer::receive(quint64 channelId, const QVariant& message)
{
    const auto found = m_channels.find(channelId);
    if (found == m_channels.end())
        return;
    Channel& channel = *found->second;
    channel.lastActivity = m_options.clock();
    try {
        const QVariantList items = list(message);
        if (items.isEmpty())
            throw ProtocolError("an empty message");
        const qint64 tag = wholeNumber(items[0]);
        if (tag == Success || tag == Error || tag == Cancelled)
            return; // answers to the host's notices; nothing waits for them
        if (tag != Request || items.size() != 3)
            throw ProtocolError("not a message of the protocol");
        const qint64 requestId = wholeNumber(items[1]);
        try {
            dispatch(channel, requestId, items[2]);
        } catch (const std::exception& error) {
            channel.channel->write(RemoteProtocol::error(requestId, QString::fromUtf8(error.what())));
        }
    } catch (const std::exception& error) {
        logDebug(kTag, QStringLiteral("closing a channel: ") + QString::fromUtf8(error.what()));
        drop(channelId);
    }
}

void DatabaseServer::dispatch(Channel& channel, qint64 requestId, const QVariant& payload)
{
    if (payload.typeId() != QMetaType::QVariantList) {
        if (!isNull(payload) && wholeNumber(payload) == 0)
            throw std::runtime_error("Remote shutdowns not allowed");
        throw ProtocolError("an unknown request");
    }
    const QVariantList items = payload.toList();
    if (!items.isEmpty() && wholeNumber(items[0]) == CancelRequest) {
        if (items.size() != 2)
            throw ProtocolError("a cancel request has two elements");
        if (const auto running = channel.running.find(wholeNumber(items[1])); running != channel.running.end())
            running->second->store(true);
        channel.channel->write(success(requestId, null()));
        return;
    }
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    channel.running[requestId] = cancelled;
    ++channel.inFlight;
    QPointer<DatabaseServer> self(this);
    channel.worker->post(
        [self, database = channel.database, closing = channel.closing, channelId = channel.id, requestId, payload, cancelled] {
            if (*closing)
                return;
            const QVariant answer = database->answer(requestId, payload, *cancelled);
            const bool transactionOpen = !database->executors.empty();
            QMetaObject::invokeMethod(
                self,
                [self, channelId, requestId, answer, transactionOpen] {
                    if (self)
                        self->finish(channelId, requestId, answer, transactionOpen);
                },
                Qt::QueuedConnection);
        });
}

void DatabaseServer::finish(quint64 channelId, qint64 requestId, const QVariant& answer, bool transactionOpen)
{
    const auto found = m_channels.find(channelId);
    if (found == m_channels.end())
        return;
    Channel& channel = *found->second;
    channel.running.erase(requestId);
    --channel.inFlight;
    if (transactionOpen && !channel.transactionOpen) {
        channel.transactionSince = std::chrono::steady_clock::now();
        // Looked at again the moment its lifetime ends, not at the next sweep.
        if (m_options.transactionLifetimeMs > 0)
            QTimer::singleShot(std::chrono::milliseconds(m_options.transactionLifetimeMs + 1), this,
                               &DatabaseServer::rollBackIdleTransactions);
    }
    channel.transactionOpen = transactionOpen;
    channel.lastActivity = m_options.clock();
    channel.channel->write(answer);
}

void DatabaseServer::broadcast(const QSet<QString>& tables, quint64 origin)
{
    for (auto& [id, channel] : m_channels) {
        if (id == origin || !channel->channel->isOpen())
            continue;
        channel->channel->write(request(channel->nextRequest++, tablesUpdated(tables)));
    }
}

void DatabaseServer::rollBackIdleTransactions()
{
    const qint64 now = m_options.clock();
    for (auto& [id, channel] : m_channels) {
        if (!channel->transactionOpen || channel->inFlight > 0 || channel->sweeping)
            continue;
        const bool idle = now - channel->lastActivity >= m_options.idleTransactionMs;
        const bool outlived = m_options.transactionLifetimeMs > 0
            && std::chrono::steady_clock::now() - channel->transactionSince
                >= std::chrono::milliseconds(m_options.transactionLifetimeMs);
        if (!idle && !outlived)
            continue;
        logDebug(kTag, QStringLiteral("rolling back the transaction of an idle client"));
        channel->sweeping = true;
        ++channel->inFlight;
        QPointer<DatabaseServer> self(this);
        channel->worker->post([self, database = channel->database, channelId = id, idle] {
            // The age is the channel's own to judge; an idle one goes whatever its age.
            bool rolledBack = database->expireOutlivedTransaction();
            if (!rolledBack && idle) {
                database->rollBackEverything();
                rolledBack = true;
            }
            QMetaObject::invokeMethod(
                self,
                [self, channelId, rolledBack] {
                    if (!self)
                        return;
                    if (const auto found = self->m_channels.find(channelId); found != self->m_channels.end()) {
                        --found->second->inFlight;
                        found->second->sweeping = false;
                        if (rolledBack)
                            found->second->transactionOpen = false;
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

void DatabaseServer::drop(quint64 channelId)
{
    const auto found = m_channels.find(channelId);
    if (found == m_channels.end())
        return;
    std::unique_ptr<Channel> channel = std::move(found->second);
    m_channels.erase(found);
    // Queued requests are not run, a running statement stops, and whatever the client left
    // open is undone before the channel's thread ends.
    channel->closing->store(true);
    for (auto& [request, cancelled] : channel->running)
        cancelled->store(true);
    QPointer<DatabaseServer> self(this);
    channel->worker->post([self, database = channel->database, channelId] {
        database->rollBackEverything();
        QMetaObject::invokeMethod(
            self,
            [self, channelId] {
                if (self)
                    self->retire(channelId);
            },
            Qt::QueuedConnection);
    });
    if (channel->socket) {
        channel->socket->disconnect(this);
        channel->channel->disconnect(this);
        channel->socket->abort();
        channel->socket->deleteLater();
    }
    m_closing.emplace(channelId, std::move(channel));
    emit channelCountChanged(channelCount());
}

void DatabaseServer::retire(quint64 channelId)
{
    m_closing.erase(channelId);
}

void DatabaseServer::closeAll()
{
    while (!m_channels.empty())
        drop(m_channels.begin()->first);
}
