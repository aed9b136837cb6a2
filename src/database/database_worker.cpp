/*
 * Opens, uses and closes one connection on a single thread fed by a queue. Submitters add jobs
 * under m_mutex and wake the thread; loop gets the next job from takeNext, runs it unlocked, and
 * noteHolderAfter then records whether it left a transaction open. While m_holder is set, takeNext
 * passes over the other live clients' jobs. Closing a client only marks it; the rollback happens
 * on the worker thread, in takeNext.
 */
#include "database/database_worker.h"

#include "base/log.h"

DatabaseWorker::DatabaseWorker(Opener opener)
{
    m_thread = std::thread([this, opener = std::move(opener)]() mutable { loop(std::move(opener)); });
}

DatabaseWorker::~DatabaseWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

DatabaseWorker::ClientId DatabaseWorker::newClient()
{
    std::lock_guard lock(m_mutex);
    return m_nextClient++;
}

DatabaseWorker::ClientId DatabaseWorker::newGuestClient()
{
    std::lock_guard lock(m_mutex);
    m_guests.insert(m_nextClient);
    return m_nextClient++;
}

void DatabaseWorker::closeClient(ClientId client)
{
    {
        std::lock_guard lock(m_mutex);
        // Ids are handed out once and never reused, so a closed id can stay in this set and keep
        // failing late jobs.
        m_closedClients.insert(client);
        m_guests.erase(client);
    }
    m_wake.notify_all();
}

void DatabaseWorker::setGuestTransactionLimit(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(m_mutex);
        m_guestLimit = limit;
    }
    // Ends a wait timed by the old limit, so takeNext works out the end again.
    m_wake.notify_all();
}

void DatabaseWorker::post(ClientId client, Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(Queued{client, std::move(task), std::this_thread::get_id()});
    }
    m_wake.notify_all();
}

DatabaseWorker::ClientId DatabaseWorker::clientForCallFromThisThread(ClientId client)
{
    std::lock_guard lock(m_mutex);
    // Say client 1's job, posted from thread A, left a transaction open. A call for client 2 from
    // A then runs as client 1; the same call from thread B stays client 2 and waits.
    if (m_holder && *m_holder != client && m_holderThread == std::this_thread::get_id())
        return *m_holder;
    return client;
}

void DatabaseWorker::noteHolderAfter(ClientId client)
{
    const bool transactionOpen = m_executor && m_executor->transactionDepth() > 0;
    std::lock_guard lock(m_mutex);
    // A closed client's job touched nothing; a transaction still open is another client's.
    if (m_closedClients.contains(client))
        return;
    if (transactionOpen) {
        // Only a new holder starts the clock. With a limit of 500 ms, a later job of the same
        // client at 400 ms does not move the end.
        if (m_holder != client)
            m_holdSince = std::chrono::steady_clock::now();
        m_holder = client;
        m_holderThread = m_runningSubmitter;
    } else {
        m_holder.reset();
    }
}

std::optional<DatabaseWorker::Queued> DatabaseWorker::takeNext(std::unique_lock<std::mutex>& lock)
{
    while (true) {
        if (m_holder && m_closedClients.contains(*m_holder)) {
            logWarning("Database", QStringLiteral("a closed client's open transaction rolled back"));
            while (m_executor && m_executor->transactionDepth() > 0)
                m_executor->rollbackTransaction();
            m_holder.reset();
        }
        // A closed client's job only fails, so it need not wait behind a transaction.
        const auto runnable = [&](const Queued& job) {
            return !m_holder || job.client == *m_holder || m_closedClients.contains(job.client);
        };
        auto chosen = m_queue.end();
        // With nobody holding and the queue guest, owner, the guest is chosen first and then
        // replaced by the owner; with guests alone, the earliest stays chosen. Under a holder the
        // first runnable job wins.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (!runnable(*it))
                continue;
            if (chosen == m_queue.end())
                chosen = it;
            // With nobody holding, a guest's job lets the owner's waiting ones go first.
            if (m_holder || !m_guests.contains(it->client)) {
                chosen = it;
                break;
            }
        }
        if (chosen != m_queue.end()) {
            Queued next = std::move(*chosen);
            m_queue.erase(chosen);
            return next;
        }
        // Nothing runnable: either idle, or every queued job waits behind a transaction.
        if (m_stopping) {
            // A transaction still open with nothing queued is left to loop, which rolls it back
            // before closing.
            if (m_queue.empty())
                return std::nullopt;
            // The holder will never end its transaction now; give it up so the rest still run.
            logWarning("Database", QStringLiteral("closing with an open transaction; rolled back"));
            while (m_executor && m_executor->transactionDepth() > 0)
                m_executor->rollbackTransaction();
            m_holder.reset();
            continue;
        }
        // A guest holding past its age while others wait is ended here, on time.
        if (m_holder && m_guests.contains(*m_holder) && m_guestLimit.count() > 0 && !m_queue.empty()) {
            const auto end = m_holdSince + m_guestLimit;
            if (std::chrono::steady_clock::now() >= end) {
                logWarning("Database", QStringLiteral("a guest's transaction open past its age rolled back"));
                m_endedGuests.insert(*m_holder);
                m_closedClients.insert(*m_holder);
                m_guests.erase(*m_holder);
                // Marking the guest closed is enough: the next pass finds a closed holder and
                // rolls back there.
                continue;
            }
            m_wake.wait_until(lock, end);
            continue;
        }
        m_wake.wait(lock);
    }
}

void DatabaseWorker::loop(Opener opener)
{
    try {
        m_executor = opener();
    } catch (...) {
        // An exception leaving the thread function would end the process, so it is kept and handed
        // to each job in place of a connection.
        m_openError = std::current_exception();
    }

    const auto closedError = std::make_exception_ptr(std::runtime_error("The business database is closed."));
    const auto endedError = std::make_exception_ptr(GuestTransactionEnded());
    std::unique_lock lock(m_mutex);
    while (auto next = takeNext(lock)) {
        // Set before the task runs, because a job from call() reaches noteHolderAfter inside the
        // task, before its caller wakes.
        m_runningSubmitter = next->submitter;
        const bool closed = m_closedClients.contains(next->client);
        const bool ended = m_endedGuests.contains(next->client);
        // The job runs without the mutex so that others can post meanwhile, and because
        // noteHolderAfter locks it itself.
        lock.unlock();
        if (closed)
            next->task(nullptr, ended ? endedError : closedError);
        else
            next->task(m_executor.get(), m_openError);
        noteHolderAfter(next->client);
        lock.lock();
    }
    // Stopping with a client's transaction still open: its writes are not kept.
    lock.unlock();
    if (m_executor) {
        if (m_executor->transactionDepth() > 0) {
            logWarning("Database", QStringLiteral("closing with an open transaction; rolled back"));
            while (m_executor->transactionDepth() > 0)
                m_executor->rollbackTransaction();
        }
        m_executor->close();
        m_executor.reset();
    }
}
