#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class PgConnection;

// A business's changes, as pushed, lie among every other business's: a page of 1,000 would
// read about 1,000 heap pages. Settling moves each business's older changes, in change-id order,
// into the settled part of the log, which nothing else writes, so that a page of a settled log
// reads a few dozen pages however long the log grows.
struct SettleRun {
    qint64 moved = 0;
    bool ran = false; // false when another instance was settling
};

// Settles every change received at least olderThanSeconds ago, one business at a time, at most
// batchRows rows a transaction under the business's row lock (the lock pushes and wipes take).
SettleRun settleChanges(PgConnection& db, int olderThanSeconds, int batchRows = 1000);

// Settles on a thread of its own every intervalSeconds; the database out of reach is tried
// again at the next turn.
class ChangeSettler {
public:
    ChangeSettler(QByteArray conninfo, int intervalSeconds, int olderThanSeconds);
    ~ChangeSettler();
    ChangeSettler(const ChangeSettler&) = delete;
    ChangeSettler& operator=(const ChangeSettler&) = delete;

private:
    void run();

    QByteArray m_conninfo;
    int m_intervalSeconds;
    int m_olderThanSeconds;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
