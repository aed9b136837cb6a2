#pragma once

#include "database/query_executor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <variant>

// The outcome of one job: its value, or the exception it raised.
template <class T>
class JobResult {
public:
    static JobResult ofValue(T value)
    {
        JobResult result;
        result.m_value.emplace(std::move(value));
        return result;
    }
    static JobResult ofError(std::exception_ptr error)
    {
        JobResult result;
        result.m_error = std::move(error);
        return result;
    }
    bool ok() const { return !m_error; }
    std::exception_ptr error() const { return m_error; }
    // The value, or the job's exception raised again.
    T& get()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

// Raised by every job of a guest whose transaction the worker ended at its age.
class GuestTransactionEnded : public std::runtime_error {
public:
    GuestTransactionEnded()
        : std::runtime_error("The transaction was open too long and was rolled back.")
    {
    }
};

template <class F>
using JobValue = std::conditional_t<std::is_void_v<std::invoke_result_t<F, QueryExecutor&>>, std::monostate,
                                    std::invoke_result_t<F, QueryExecutor&>>;

// The one thread that owns the connection of an open business. Jobs run there one at a
// time in the order they were submitted, the owner's before the guests'; while a job leaves a
// transaction open, only jobs of the same client run until it ends, so each client's
// transaction is never interleaved with another's statements.
class DatabaseWorker {
public:
    using Opener = std::function<std::unique_ptr<QueryExecutor>()>;
    using ClientId = quint64;

    // The opener runs first on the worker thread; if it throws, every job fails with that error.
    explicit DatabaseWorker(Opener opener);
    // Runs the jobs already submitted, then closes the connection.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Each database object on the connection submits as its own client.
    ClientId newClient();
    // A client of another computer: while nobody holds a transaction, every waiting job of the
    // other clients runs before its waiting ones, so a queue of such clients' transactions never
    // keeps the owner's own work waiting longer than the one transaction already open.
    ClientId newGuestClient();
    // Lets a client go from any thread, between two jobs and never in the middle of one: its
    // open transaction rolls back, its queued and later jobs fail with "The business database
    // is closed." and the other clients run on.
    void closeClient(ClientId client);
    // A guest's transaction older than this, while another client's job waits behind it, is
    // rolled back here and the guest closed (its jobs raise GuestTransactionEnded), so nobody
    // waits on a guest longer than the limit whatever the guest's own thread is doing. 0: none.
    void setGuestTransactionLimit(std::chrono::milliseconds limit);
    bool isWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // Runs job(QueryExecutor&) on the worker and hands its JobResult to done on the thread of
    // receiver, through that thread's event loop. Nothing is delivered once receiver is gone.
    template <class Job, class Done>
    void run(ClientId client, QObject* receiver, Job job, Done done)
    {
        using Value = JobValue<Job>;
        QPointer<QObject> target(receiver);
        // A receiver of the application's thread is asked whether it still lives on that thread,
        // where it is destroyed: tested here on the worker it could be halfway through its
        // destructor, and the answer posted to it would outlive it in the queue.
        QObject* const application = QCoreApplication::instance();
        QPointer<QObject> relay(application && receiver && receiver->thread() == application->thread() ? application : nullptr);
        post(client,
             [job = std::move(job), done = std::move(done), target, relay](QueryExecutor* executor,
                                                                           std::exception_ptr openError) mutable {
                 auto result = std::make_shared<JobResult<Value>>(runJob<Value>(job, executor, openError));
                 if (relay) {
                     QMetaObject::invokeMethod(
                         relay.data(),
                         [target, done = std::move(done), result]() mutable {
                             if (target)
                                 done(std::move(*result));
                         },
                         Qt::QueuedConnection);
                     return;
                 }
                 if (!target)
                     return;
                 QMetaObject::invokeMethod(
                     target.data(), [done = std::move(done), result]() mutable { done(std::move(*result)); },
                     Qt::QueuedConnection);
             });
    }

    // Runs job on the worker and waits for it; for callers that are workers themselves.
    // Called on the worker thread it runs the job in place. Called from the thread whose
    // client holds an open transaction, it runs as that client: waiting for the transaction
    // to end would wait for ever, since only this very thread can end it.
    template <class Job>
    auto call(ClientId client, Job job) -> std::invoke_result_t<Job, QueryExecutor&>
    {
        using Value = JobValue<Job>;
        if (isWorkerThread()) {
            if (m_openError)
                std::rethrow_exception(m_openError);
            return job(*m_executor);
        }
        std::promise<JobResult<Value>> promise;
        auto future = promise.get_future();
        const ClientId effective = clientForCallFromThisThread(client);
        post(effective, [this, effective, &job, &promise](QueryExecutor* executor, std::exception_ptr openError) {
            JobResult<Value> result = runJob<Value>(job, executor, openError);
            // Known before the caller wakes, so its next call sees whether it holds a transaction.
            noteHolderAfter(effective);
            promise.set_value(std::move(result));
        });
        JobResult<Value> result = future.get();
        if constexpr (std::is_void_v<std::invoke_result_t<Job, QueryExecutor&>>)
            result.get();
        else
            return std::move(result.get());
    }

private:
    using Task = std::function<void(QueryExecutor*, std::exception_ptr)>;
    struct Queued {
        ClientId client;
        Task task;
        std::thread::id submitter;
    };

    template <class Value, class Job>
    static JobResult<Value> runJob(Job& job, QueryExecutor* executor, std::exception_ptr openError)
    {
        if (openError)
            return JobResult<Value>::ofError(openError);
        try {
            if constexpr (std::is_same_v<Value, std::monostate> && std::is_void_v<std::invoke_result_t<Job, QueryExecutor&>>) {
                job(*executor);
                return JobResult<Value>::ofValue(std::monostate{});
            } else {
                return JobResult<Value>::ofValue(job(*executor));
            }
        } catch (...) {
            return JobResult<Value>::ofError(std::current_exception());
        }
    }

    void post(ClientId client, Task task);
    ClientId clientForCallFromThisThread(ClientId client);
    // Worker only: after a job of client, whether it left a transaction open.
    void noteHolderAfter(ClientId client);
    void loop(Opener opener);
    std::optional<Queued> takeNext(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Queued> m_queue;
    std::optional<ClientId> m_holder; // client whose transaction is open
    std::set<ClientId> m_closedClients;
    std::set<ClientId> m_guests;
    std::set<ClientId> m_endedGuests; // closed by the worker for their transaction's age
    std::chrono::milliseconds m_guestLimit{0};
    std::chrono::steady_clock::time_point m_holdSince; // when the holder's transaction was seen open
    std::thread::id m_holderThread;     // the thread that submitted the job which opened it
    std::thread::id m_runningSubmitter; // worker only: submitter of the job now running
    bool m_stopping = false;
    ClientId m_nextClient = 1;
    std::unique_ptr<QueryExecutor> m_executor;
    std::exception_ptr m_openError;
    std::thread m_thread;
};
