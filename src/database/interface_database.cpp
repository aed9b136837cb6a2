#include "database/interface_database.h"

#include "database/app_database.h"
#include "database/business_database.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

namespace {

// Set on the worker while it replays a change that came from one forwarding client, so the
// replay is not sent back to that client; every other client (the sync worker's, the
// interface's) still hears of it.
thread_local const void* replayingClient = nullptr;

// Sends each statement to the worker; each level of a transaction opened here is a level of
// the worker's own connection object, which is what the worker watches to keep other clients out.
class ForwardingExecutor final : public QueryExecutor {
public:
    ForwardingExecutor(std::shared_ptr<BusinessDatabase> business, QObject* context)
        : m_business(std::move(business))
        , m_client(m_business->newClient())
    {
        QPointer<QObject> target(context);
        m_workerListener = m_business->callAs(m_client, [this, target](QueryExecutor& connection) {
            return connection.addUpdateListener([this, target](const QSet<QString>& tables) {
                if (replayingClient == this || !target)
                    return;
                QMetaObject::invokeMethod(
                    target.data(), [this, tables] { deliverFromWorker(tables); }, Qt::QueuedConnection);
            });
        });
        m_ownListener = addUpdateListener([this](const QSet<QString>& tables) {
            if (!m_deliveringFromWorker)
                replayOnWorker(tables);
        });
    }

    ~ForwardingExecutor() override
    {
        // A transaction left open here would keep every other job of the worker out for good.
        try {
            while (transactionDepth() > 0)
                rollbackTransaction();
        } catch (...) {
            // Closed already: the connection took the transaction with it.
        }
        removeUpdateListener(m_ownListener);
        const auto removeListener = [this](QueryExecutor& connection) { connection.removeUpdateListener(m_workerListener); };
        try {
            m_business->callAs(m_client, removeListener);
        } catch (const std::exception&) {
            // This client was let go while the connection stays open: its listener goes all the same.
            try {
                m_business->callAs(m_business->newClient(), removeListener);
            } catch (const std::exception&) {
                // Closed already: the listener went with the connection.
            }
        }
    }

    SqlResult select(const QString& sql, const SqlArgs& args) override
    {
        return m_business->callAs(m_client, [&](QueryExecutor& connection) { return connection.select(sql, args); });
    }

    qint64 execute(const QString& sql, const SqlArgs& args) override
    {
        return m_business->callAs(m_client, [&](QueryExecutor& connection) { return connection.execute(sql, args); });
    }

    QString lastError() const override
    {
        try {
            return m_business->callAs(m_client, [](QueryExecutor& connection) { return connection.lastError(); });
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }

    bool isOpen() const override
    {
        try {
            return m_business->callAs(m_client, [](QueryExecutor& connection) { return connection.isOpen(); });
        } catch (const std::exception&) {
            return false;
        }
    }

    DatabaseWorker::ClientId client() const { return m_client; }

    // The connection belongs to the business; closing it is the business's call.
    void close() override {}

protected:
    void beginLevel(int) override
    {
        onWorker([](QueryExecutor& c) { c.beginTransaction(); });
    }
    void commitLevel(int) override
    {
        onWorker([](QueryExecutor& c) { c.commitTransaction(); });
    }
    void rollbackLevel(int) override
    {
        onWorker([](QueryExecutor& c) { c.rollbackTransaction(); });
    }

private:
    template <class Job>
    void onWorker(Job job)
    {
        m_business->callAs(m_client, std::move(job));
    }

    // A change that came from the worker re-runs this side's live queries but is not sent
    // back: two forwarding clients would otherwise echo it between them for ever.
    void deliverFromWorker(const QSet<QString>& tables)
    {
        m_deliveringFromWorker = true;
        recordTableUpdates(tables);
        m_deliveringFromWorker = false;
    }

    void replayOnWorker(const QSet<QString>& tables)
    {
        try {
            m_business->callAs(m_client, [this, &tables](QueryExecutor& connection) {
                replayingClient = this;
                connection.recordTableUpdates(tables);
                replayingClient = nullptr;
            });
        } catch (const std::exception&) {
            // Closed: nobody is left on the worker side to tell.
        }
    }

    std::shared_ptr<BusinessDatabase> m_business;
    DatabaseWorker::ClientId m_client;
    int m_workerListener = 0;
    int m_ownListener = 0;
    bool m_deliveringFromWorker = false;
};

// Destroyed in reverse order: the database, then the executor, then the business reference.
struct InterfaceDatabase {
    explicit InterfaceDatabase(std::shared_ptr<BusinessDatabase> business)
        : executor(std::move(business), &context)
        , database(executor)
    {
    }
    QObject context;
    ForwardingExecutor executor;
    AppDatabase database;
};

} // namespace

std::shared_ptr<AppDatabase> interfaceDatabaseOver(std::shared_ptr<BusinessDatabase> business)
{
    quint64 client = 0;
    return interfaceDatabaseOver(std::move(business), client);
}

std::shared_ptr<AppDatabase> interfaceDatabaseOver(std::shared_ptr<BusinessDatabase> business, quint64& client)
{
    auto holder = std::make_shared<InterfaceDatabase>(std::move(business));
    client = holder->executor.client();
    return std::shared_ptr<AppDatabase>(holder, &holder->database);
}
