/*
 * Opens an encrypted business file on a worker thread and keeps its AppDatabase there until close.
 * The constructor queues the opening as the first job; later jobs reach the result through
 * database(), which throws the stored failure if migration did not succeed. close() releases the
 * AppDatabase on the worker before ending the worker itself.
 */
#include "database/business_database.h"

#include "database/sqlite_executor.h"

#include <stdexcept>

BusinessDatabase::BusinessDatabase(QString path, QString keyHex)
    : m_path(std::move(path))
    , m_keyHex(std::move(keyHex))
{
    // The opener captures copies of the path and key, so it does not depend on this object's
    // members.
    const QString openPath = m_path;
    const QString key = m_keyHex;
    m_worker = std::make_unique<DatabaseWorker>(
        [openPath, key]() -> std::unique_ptr<QueryExecutor> { return SqliteExecutor::openEncrypted(openPath, key); });
    m_client = m_worker->newClient();
    // Queued first, so it runs before any job a caller submits.
    m_worker->run(
        m_client, nullptr,
        [this](QueryExecutor& executor) {
            m_executor = &executor;
            try {
                auto database = std::make_unique<AppDatabase>(executor);
                database->migrate();
                // Set only after migrate() succeeds, so a half-migrated database is never handed
                // to a job.
                m_database = std::move(database);
            } catch (...) {
                // Kept rather than thrown, since this job's result handler ignores its outcome;
                // database() rethrows it to each job that asks.
                m_openError = std::current_exception();
            }
        },
        [](JobResult<std::monostate>) {});
}

BusinessDatabase::~BusinessDatabase()
{
    close();
}

AppDatabase& BusinessDatabase::database()
{
    if (m_openError)
        std::rethrow_exception(m_openError);
    if (!m_database)
        throw std::runtime_error("The business database did not open.");
    return *m_database;
}

DatabaseWorker::ClientId BusinessDatabase::newClient()
{
    if (!m_worker)
        throw std::runtime_error("The business database is closed.");
    return m_worker->newClient();
}

DatabaseWorker::ClientId BusinessDatabase::newGuestClient()
{
    if (!m_worker)
        throw std::runtime_error("The business database is closed.");
    return m_worker->newGuestClient();
}

void BusinessDatabase::closeClient(DatabaseWorker::ClientId client)
{
    if (m_worker)
        m_worker->closeClient(client);
}

void BusinessDatabase::setGuestTransactionLimit(std::chrono::milliseconds limit)
{
    if (m_worker)
        m_worker->setGuestTransactionLimit(limit);
}

SqliteExecutor& BusinessDatabase::connection()
{
    auto* executor = dynamic_cast<SqliteExecutor*>(m_executor);
    if (!executor || !m_database)
        throw std::runtime_error("The business database did not open.");
    return *executor;
}

int BusinessDatabase::waitUntilOpen()
{
    // The opener's failure comes back from the worker as it is, so a wrong key stays typed.
    return m_worker->call(m_client, [this](QueryExecutor&) { return static_cast<int>(database().languages().count()); });
}

void BusinessDatabase::close()
{
    if (!m_worker)
        return;
    try {
        // The AppDatabase refers to the worker's executor, so it must go while that still exists.
        // The call waits, which makes the worker's reset below come after it.
        m_worker->call(m_client, [this](QueryExecutor&) { m_database.reset(); });
    } catch (...) {
        // The connection never opened: there is nothing of ours on the worker to release.
    }
    m_worker.reset();
    m_executor = nullptr;
}
