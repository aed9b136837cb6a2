/*
 * Runs a database over a WebSocket: statements become numbered requests, and the answers are
 * matched to them by number. The socket, its session and the opening handshake live on a network
 * thread, while the caller of a statement blocks on another thread until its answer, a
 * cancellation or the end of the socket releases it. Opening goes from connecting through the
 * host's introduction to the schema check, and only then is the database built, on the receiver's
 * thread. The connection must be let go off its own network thread, which shapes how ownership is
 * handed around.
 */
#include "platform/lan/live_database_client.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "platform/business_files/active_account.h"
#include "platform/lan/database_channel.h"
#include "platform/lan/host_live_connector.h"
#include "platform/lan/live_connect_exception.h"
#include "platform/lan/network_thread.h"
#include "platform/lan/remote_protocol.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <future>
#include <map>
#include <mutex>

using namespace RemoteProtocol;

namespace {

const char* const kLiveClientTag = "LiveDatabase";
// hostRefusalText() finds this text and the next by their words, so a change here needs the same
// change in its table; otherwise the user gets the general refusal.
const QString kClosedText = QStringLiteral("The connection to the host was closed");
const QString kCancelledText = QStringLiteral("The request was cancelled");

// payload is meaningful only for Answered, error only for the other two kinds.
struct Outcome {
    enum Kind { Answered, Failed, Cancelled } kind = Failed;
    QVariant payload;
    QString error;
};

} // namespace

// One live session's socket and its requests; lives on the connection's network thread.
class LiveSession : public QObject {
public:
    using Reply = std::function<void(const Outcome&)>;

    explicit LiveSession(QWebSocket* socket)
        : m_socket(socket)
        , m_channel(databaseChannelForWebSocket(socket))
    {
        // The session owns the socket from here on, so deleting the session deletes the socket
        // too.
        socket->setParent(this);
        connect(m_channel, &DatabaseChannel::received, this, &LiveSession::receive);
        connect(m_channel, &DatabaseChannel::malformed, this, [this] { m_channel->close(); });
        connect(m_channel, &DatabaseChannel::closed, this, &LiveSession::end);
    }

    // These callbacks run on the network thread and may be empty. A table notice that arrives
    // while onTablesUpdated is empty is still acknowledged to the host, then dropped.
    std::function<void(const QVariant& introduction)> onIntroduced;
    std::function<void(const QSet<QString>& tables)> onTablesUpdated;
    std::function<void()> onClosed;

    bool isOpen() const { return !m_ended; }

    // reply runs once: with the host's answer, from end() when the socket goes, or right here,
    // before send() returns, if the session has already ended.
    void send(const QVariant& payload, Reply reply)
    {
        if (m_ended) {
            reply(Outcome{Outcome::Failed, {}, kClosedText});
            return;
        }
        const qint64 id = m_nextRequest++;
        // Stored before the write, so that a close during the write already finds the reply and
        // fails it.
        m_pending.emplace(id, std::move(reply));
        m_channel->write(request(id, payload));
    }

    void cancelPending()
    {
        // The numbers are copied first because send() adds its own entries to m_pending. With 4
        // and 5 waiting and 6 next, the cancels become 6 and 7; a loop over the map itself would
        // reach 6, cancel that too, and never end. The cancelled requests stay in the map until
        // the host answers them.
        std::vector<qint64> waiting;
        for (const auto& [id, reply] : m_pending)
            waiting.push_back(id);
        for (qint64 id : waiting)
            send(QVariantList{CancelRequest, id}, [](const Outcome&) {});
    }

    void close() { m_channel->close(); }

private:
    // A message is a list of tag, number and content. The host's own requests are numbered by the
    // host, so their numbers are never looked up in m_pending. An exception from a callback run in
    // here also ends in the catch below and closes the channel.
    void receive(const QVariant& message)
    {
        try {
            const QVariantList items = list(message);
            if (items.size() < 2)
                throw ProtocolError("a message is cut short");
            const qint64 tag = wholeNumber(items[0]);
            const qint64 id = wholeNumber(items[1]);
            if (tag == Request) {
                const QVariantList payload = list(items.value(2));
                const qint64 kind = payload.isEmpty() ? -1 : wholeNumber(payload[0]);
                // Acknowledged before it is handled and whatever its kind, so a kind that is
                // unknown here does not leave the host waiting.
                m_channel->write(success(id, null()));
                if (kind == ServerInfo && onIntroduced) {
                    // Once: a later introduction is answered and otherwise ignored.
                    const auto introduced = std::exchange(onIntroduced, {});
                    introduced(items.value(2));
                } else if (kind == TablesUpdated && onTablesUpdated)
                    onTablesUpdated(fromTablesUpdated(payload));
                return;
            }
            // An answer to a number that is not waiting is ignored and does not end the session.
            const auto found = m_pending.find(id);
            if (found == m_pending.end())
                return;
            // Taken out of the map before it runs, so the reply may send a new request and cannot
            // be called a second time by end().
            Reply reply = std::move(found->second);
            m_pending.erase(found);
            if (tag == Success)
                reply(Outcome{Outcome::Answered, items.value(2), {}});
            else if (tag == Error)
                reply(Outcome{Outcome::Failed, {}, items.value(2).toString()});
            else
                reply(Outcome{Outcome::Cancelled, {}, kCancelledText});
        } catch (const std::exception&) {
            // A host that speaks something else cannot be trusted with the rest of the session.
            m_channel->close();
        }
    }

    void end()
    {
        if (m_ended)
            return;
        // Set before the replies run: a reply that sends again is then failed at once and is not
        // added to a map that nobody will empty.
        m_ended = true;
        // Every request still waiting fails; nothing more will answer it.
        auto pending = std::move(m_pending);
        // A moved-from map is valid but its content is unspecified; this makes it surely empty.
        m_pending.clear();
        for (auto& [id, reply] : pending)
            reply(Outcome{Outcome::Failed, {}, kClosedText});
        if (onClosed)
            onClosed();
    }

    QWebSocket* m_socket;
    DatabaseChannel* m_channel;
    qint64 m_nextRequest = 0;
    std::map<qint64, Reply> m_pending;
    bool m_ended = false;
};

// The network thread of one live session and the session on it.
class LiveConnection {
public:
    LiveConnection() = default;
    // The session, its socket and its timer must be destroyed on the thread they live on. This
    // runs before the members go, so m_thread is still there to do it.
    ~LiveConnection()
    {
        m_thread.call([this] { delete m_session; });
    }

    NetworkThread& thread() { return m_thread; }
    LiveSession* session() const { return m_session; }
    // Call on the network thread only: request() and cancelPending() read the pointer there
    // without a lock.
    void setSession(LiveSession* session) { m_session = session; }

    // Sends payload and waits for its answer; never called on the network thread.
    Outcome request(const QVariant& payload)
    {
        // Shared because a std::promise cannot be copied, while the std::function that holds the
        // reply needs a copyable capture.
        auto promise = std::make_shared<std::promise<Outcome>>();
        std::future<Outcome> answer = promise->get_future();
        m_thread.post([this, payload, promise] {
            if (!m_session) {
                promise->set_value(Outcome{Outcome::Failed, {}, kClosedText});
                return;
            }
            m_session->send(payload, [promise](const Outcome& outcome) { promise->set_value(outcome); });
        });
        // No time limit applies here. On the network thread this would wait forever, since that
        // thread is the one that reads the answer.
        return answer.get();
    }

    void cancelPending()
    {
        m_thread.post([this] {
            if (m_session)
                m_session->cancelPending();
        });
    }

    // Written on the network thread when the socket ends and read by isOpen() on the caller's
    // thread, hence atomic. It is true even before the socket has connected.
    std::atomic<bool> open{true};

private:
    NetworkThread m_thread;
    LiveSession* m_session = nullptr;
};

namespace {

// The client's connection: each statement is a request answered by the host; each level of a
// transaction is an executor on the host, named by the statements inside it.
class RemoteExecutor final : public QueryExecutor {
public:
    explicit RemoteExecutor(std::shared_ptr<LiveConnection> connection)
        : m_connection(std::move(connection))
    {
    }

    LiveConnection& connection() { return *m_connection; }

    SqlResult select(const QString& sql, const SqlArgs& args) override
    {
        return fromRowsAnswer(ask(statement(Select, sql, args)));
    }

    qint64 execute(const QString& sql, const SqlArgs& args) override
    {
        // The answer must be a pair of the WholeNumber marker and the value: a marker followed by
        // 3 returns 3, and a list of another length throws.
        const QVariantList answer = list(ask(statement(DeleteOrUpdate, sql, args)));
        if (answer.size() != 2 || wholeNumber(answer[0]) != WholeNumber)
            throw DatabaseException(QStringLiteral("The host answered a statement with something else"), -1);
        return wholeNumber(answer[1]);
    }

    // The raw text of the latest failed request; a later success does not clear it.
    QString lastError() const override { return m_lastError; }
    bool isOpen() const override { return m_connection->open; }
    void close() override
    {
        // Only posts the close and does not wait for it. A shared pointer in this capture could
        // become the last owner, and the connection would then be destroyed on its own thread.
        m_connection->thread().post([connection = m_connection.get()] {
            if (connection->session())
                connection->session()->close();
        });
    }

protected:
    // The level number is not used; m_executors is the nesting. The first begin sends null and may
    // get 7, the next sends 7 and may get 8, and statements then name 8. The push comes last, so a
    // refused begin leaves the stack as it was.
    void beginLevel(int) override
    {
        const QVariantList answer = list(ask(QVariantList{ExecutorControl, BeginTransaction, currentExecutor()}));
        if (answer.size() != 2 || wholeNumber(answer[0]) != WholeNumber)
            throw DatabaseException(QStringLiteral("The host did not open a transaction"), -1);
        m_executors.push_back(wholeNumber(answer[1]));
    }
    void commitLevel(int) override { endLevel(Commit); }
    void rollbackLevel(int) override { endLevel(Rollback); }

private:
    QVariant currentExecutor() const { return m_executors.empty() ? null() : QVariant(m_executors.back()); }

    QVariant statement(StatementMethod method, const QString& sql, const SqlArgs& args) const
    {
        return QVariantList{RunStatement, method, sql, QVariant(fromSqlArgs(args)), currentExecutor()};
    }

    void endLevel(Control control)
    {
        const QVariant executor = currentExecutor();
        // The level is gone on this side whatever the host answers: a failed commit is rolled
        // back by the caller, and the host frees the executor either way.
        const qint64 id = m_executors.empty() ? -1 : m_executors.back();
        // A rollback drops the level before asking, a commit only after success, because ask()
        // throws on failure. With 7 and 8 open, a failed commit of 8 leaves both, so the caller's
        // rollback still names 8; that rollback leaves only 7 even if it fails too.
        if (control == Rollback && !m_executors.empty())
            m_executors.pop_back();
        ask(QVariantList{ExecutorControl, control, executor});
        if (control == Commit && !m_executors.empty() && m_executors.back() == id)
            m_executors.pop_back();
    }

    // Returns the payload or throws. The log and m_lastError keep the original text, while the
    // exception carries the translated one. A cancellation is not logged and has code 9 instead of
    // -1.
    QVariant ask(const QVariant& payload)
    {
        const Outcome outcome = m_connection->request(payload);
        if (outcome.kind == Outcome::Answered)
            return outcome.payload;
        m_lastError = outcome.error;
        if (outcome.kind != Outcome::Cancelled)
            logWarning(kLiveClientTag, QStringLiteral("the host refused a request: ") + outcome.error);
        throw DatabaseException(hostRefusalText(outcome.kind == Outcome::Cancelled ? kCancelledText : outcome.error),
                                outcome.kind == Outcome::Cancelled ? 9 : -1);
    }

    std::shared_ptr<LiveConnection> m_connection;
    std::vector<qint64> m_executors;
    QString m_lastError;
};

// Destroyed in reverse order: the database, then the executor, then the context of its notices.
struct LiveDatabase {
    // Members are built in the order of their declaration, so the executor exists before the
    // database that is built on it.
    explicit LiveDatabase(std::shared_ptr<LiveConnection> connection)
        : executor(std::move(connection))
        , database(executor)
    {
    }
    ~LiveDatabase() { executor.close(); }
    QObject context;
    RemoteExecutor executor;
    AppDatabase database;
};

std::exception_ptr liveFailure(const QString& message)
{
    return std::make_exception_ptr(LiveConnectException(message, false, QStringLiteral("liveSessionNotOpened")));
}

// Delivers the outcome of an open once, on the receiver's thread. Until then it holds the
// connection; the delivery takes it over, so that it is let go off its own thread.
struct OpenAttempt {
    // Once the opening is posted, these fields are used on the network thread only, so finished
    // needs no lock; the deliveries work on their own copies.
    std::shared_ptr<LiveConnection> connection;
    QPointer<QObject> receiver;
    LiveDatabaseConnector::Done done;
    bool finished = false;
    bool succeeded = false;

    template <class Delivery>
    void deliver(Delivery delivery)
    {
        // With the receiver gone the delivery still has to run somewhere, because it carries the
        // connection that must be released off the network thread. The application object stands
        // in, and the delivery checks the receiver again before calling done.
        QObject* target = receiver ? receiver.data() : QCoreApplication::instance();
        QMetaObject::invokeMethod(target, std::move(delivery), Qt::QueuedConnection);
    }

    void fail(const QString& message)
    {
        if (finished)
            return;
        // Set before the close below, which can come back here through onClosed and must then do
        // nothing.
        finished = true;
        // The session's handlers hold this attempt and the attempt holds the connection that owns
        // the session. That ring keeps an opening alive by itself; taking the connection out
        // breaks it.
        std::shared_ptr<LiveConnection> held = std::move(connection);
        if (LiveSession* session = held->session())
            session->close();
        // Moved, not copied: were a copy left here, the receiver could be done with its own
        // before this one goes, and the connection would end on its own thread.
        deliver([receiver = receiver, done = done, held = std::move(held), message]() mutable {
            held.reset();
            if (receiver)
                done(nullptr, liveFailure(message));
        });
    }

    void succeed()
    {
        if (finished)
            return;
        finished = true;
        succeeded = true;
        std::shared_ptr<LiveConnection> held = std::move(connection);
        deliver([receiver = receiver, done = done, held = std::move(held)]() mutable {
            if (!receiver) {
                held.reset();
                return;
            }
            // Made on the receiver's thread, so that context lives there and table notices are
            // queued to that thread.
            auto holder = std::make_shared<LiveDatabase>(std::move(held));
            QPointer<QObject> context(&holder->context);
            RemoteExecutor* executor = &holder->executor;
            // call() waits, so the references to locals stay valid and the handler is in place
            // before done sees the database. It is set on the network thread because receive()
            // reads it there.
            executor->connection().thread().call([&] {
                if (LiveSession* session = executor->connection().session()) {
                    // Captures no owning pointer to the holder: the holder owns the connection,
                    // whose session keeps this handler, and neither would ever be freed.
                    session->onTablesUpdated = [context, executor](const QSet<QString>& tables) {
                        QMetaObject::invokeMethod(
                            context.data(),
                            [context, executor, tables] {
                                if (context)
                                    executor->recordTableUpdates(tables);
                            },
                            Qt::QueuedConnection);
                    };
                }
            });
            // Points at the database but shares ownership of the whole holder, so letting the last
            // copy go also ends the executor and the connection.
            done(std::shared_ptr<AppDatabase>(holder, &holder->database), nullptr);
        });
    }
};

} // namespace

void LiveSessionOpener::operator()(const QString& host, int port, const QString& token, QObject* receiver,
                                   const LiveDatabaseConnector::Done& done) const
{
    auto attempt = std::make_shared<OpenAttempt>();
    attempt->connection = std::make_shared<LiveConnection>();
    attempt->receiver = receiver;
    attempt->done = done;
    // Copied because the posted work can outlive this opener.
    const int waitMs = timeoutMs;
    // Left as a raw pointer because onClosed below keeps it inside the session; a shared one would
    // make the connection own itself.
    LiveConnection* connection = attempt->connection.get();
    connection->thread().post([attempt, connection, host, port, token, waitMs] {
        auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
        // Answers are not capped: a large catalogue must still load.
        socket->setMaxAllowedIncomingFrameSize(QWebSocket::maxIncomingFrameSize());
        socket->setMaxAllowedIncomingMessageSize(QWebSocket::maxIncomingMessageSize());
        auto* session = new LiveSession(socket);
        connection->setSession(session);

        auto* timer = new QTimer(session);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, session, [attempt, socket] {
            if (socket->state() != QAbstractSocket::ConnectedState)
                attempt->fail(QStringLiteral("Timed out opening a live session"));
        });
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), session, [attempt, socket, timer] {
            // The running timer doubles as the sign that the socket is still connecting. Later
            // errors are left to onClosed.
            if (timer->isActive())
                attempt->fail(QStringLiteral("Could not open a live session: ") + socket->errorString());
        });
        QObject::connect(socket, &QWebSocket::connected, session, [attempt, session, timer] {
            timer->stop();
            // No time limit on the introduction; the host sends it as soon as it serves.
            session->onIntroduced = [attempt, session](const QVariant&) {
                session->send(QVariantList{EnsureOpen, AppDatabase::kSchemaVersion, null()}, [attempt](const Outcome& outcome) {
                    // The payload's type is checked as well, since toBool() would also accept a
                    // number such as 1.
                    if (outcome.kind != Outcome::Answered)
                        attempt->fail(QStringLiteral("Live session handshake failed: ") + outcome.error);
                    else if (outcome.payload.typeId() != QMetaType::Bool || !outcome.payload.toBool())
                        attempt->fail(QStringLiteral(
                            "Live session handshake failed: the host serves another version of the business file"));
                    else
                        attempt->succeed();
                });
            };
        });
        session->onClosed = [attempt, timer, connection, socket] {
            connection->open = false;
            logWarning(kLiveClientTag, QStringLiteral("the live session ended: %1 %2 (%3)")
                                           .arg(int(socket->closeCode()))
                                           .arg(socket->closeReason(), socket->errorString()));
            if (!attempt->succeeded) {
                // A close after connecting but before success fails the attempt here. While the
                // host's introduction is awaited no request is pending, so nothing else would
                // report it.
                if (!timer->isActive())
                    attempt->fail(QStringLiteral("Live session handshake failed: ") + kClosedText);
                return; // while opening, errorOccurred tells why
            }
            // From the handshake on, the end of the socket is the loss of the host, told once.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { ActiveAccount::onRemoteSocketClosed(); }, Qt::QueuedConnection);
        };

        QUrl url;
        url.setScheme(QStringLiteral("ws"));
        url.setHost(host);
        url.setPort(port);
        url.setPath(QStringLiteral("/ws"));
        // The host in this program removes a token when it is presented, so another attempt needs
        // a new sign-in.
        url.setQuery(QStringLiteral("token=") + token);
        // Started before open(), so that an error raised during the opening finds the timer active
        // and is reported.
        timer->start(waitMs);
        socket->open(url);
    });
}

QString hostRefusalText(const QString& hostText)
{
    // The host's own refusals, by the words it answers them with; anything else is the engine's.
    struct Known {
        const char* words;
        const char* key;
    };
    static const Known known[] = {
        {"not authorized", "lanRefusedHere"},
        {"open too long", "lanTransactionTooLong"},
        {"interrupted", "lanRequestTooLong"},
        {"The connection to the host was closed", "lanConnectionClosed"},
        {"The request was cancelled", "lanRequestCancelled"},
        {"database is locked", "lanHostBusy"},
        {"database table is locked", "lanHostBusy"},
    };
    // The first row whose words occur anywhere in the text wins, whatever the case: "Query
    // interrupted" gives lanRequestTooLong. "database table is locked" needs its own row because
    // it does not contain "database is locked".
    for (const Known& k : known)
        if (hostText.contains(QLatin1String(k.words), Qt::CaseInsensitive))
            return kv::t(QString::fromLatin1(k.key));
    return kv::t(QStringLiteral("lanHostRefused"));
}

std::unique_ptr<LiveDatabaseConnector> connectLiveDatabase()
{
    return std::make_unique<HostLiveConnector>(LiveSessionOpener{});
}

void cancelLiveRequests(AppDatabase& database)
{
    // The thread that asked is blocked in request(), so the cancel has to come from another one.
    // The cast yields null for a database with another kind of executor.
    if (auto* remote = dynamic_cast<RemoteExecutor*>(&database.executor()))
        remote->connection().cancelPending();
}
