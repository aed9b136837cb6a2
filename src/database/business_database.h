#pragma once

#include "database/app_database.h"
#include "database/database_worker.h"

#include <QString>

#include <exception>
#include <memory>
#include <stdexcept>

class SqliteExecutor;

// The open database of one local business. Its connection and its AppDatabase live on the
// business's own worker thread: the first job builds and migrates the AppDatabase there, and
// every later job receives it. Jobs never run on the interface's thread.
class BusinessDatabase {
public:
    // Starts the worker and queues the opening; an open failure (a wrong key among them)
    // reaches every job, so the first result tells whether the file opened.
    BusinessDatabase(QString path, QString keyHex);
    // Closes the connection on the worker, after the jobs already queued.
    ~BusinessDatabase();
    BusinessDatabase(const BusinessDatabase&) = delete;
    BusinessDatabase& operator=(const BusinessDatabase&) = delete;

    const QString& path() const { return m_path; }
    const QString& keyHex() const { return m_keyHex; }

    // Runs job(AppDatabase&) on the worker and hands its JobResult to done on the thread of
    // receiver; nothing is delivered once receiver is gone.
    template <class Job, class Done>
    void run(QObject* receiver, Job job, Done done)
    {
        m_worker->run(
            m_client, receiver, [this, job = std::move(job)](QueryExecutor&) mutable { return job(database()); },
            std::move(done));
    }

    // Runs job on the worker and waits for it; for tests and for the backup before closing.
    template <class Job>
    auto call(Job job) -> std::invoke_result_t<Job, AppDatabase&>
    {
        return m_worker->call(m_client, [this, &job](QueryExecutor&) { return job(database()); });
    }

    // A further client of the same connection, for a database object that lives on another
    // thread: its transactions are kept apart from the jobs above. Throws once closed.
    DatabaseWorker::ClientId newClient();
    // The same for another computer's work: its waiting jobs let the owner's go first.
    DatabaseWorker::ClientId newGuestClient();
    // Lets a further client go between two of its statements: its open transaction rolls back
    // and its later statements fail. Any thread; nothing once the business is closed.
    void closeClient(DatabaseWorker::ClientId client);
    // See DatabaseWorker::setGuestTransactionLimit.
    void setGuestTransactionLimit(std::chrono::milliseconds limit);
    template <class Job>
    auto callAs(DatabaseWorker::ClientId client, Job job) -> std::invoke_result_t<Job, QueryExecutor&>
    {
        if (!m_worker)
            throw std::runtime_error("The business database is closed.");
        return m_worker->call(client, std::move(job));
    }

    // The connection itself, for work below the SQL layer (the online backup). Worker only.
    SqliteExecutor& connection();

    // Waits for the opening: rethrows its failure, else answers the languages row count.
    int waitUntilOpen();

    void close();

private:
    AppDatabase& database();

    QString m_path;
    QString m_keyHex;
    std::unique_ptr<DatabaseWorker> m_worker;
    DatabaseWorker::ClientId m_client = 0;
    QueryExecutor* m_executor = nullptr;     // owned by the worker
    std::unique_ptr<AppDatabase> m_database; // made, used and destroyed on the worker
    std::exception_ptr m_openError;          // written on the worker before any other job runs
};
