#pragma once

#include <QString>
#include <QStringList>

class DatabaseBase;

// Which rows of one table were written since the last look, on this connection. Temporary
// triggers note the key of every inserted, updated or deleted row, whatever statement wrote it,
// so a live list can read again only those rows. A rolled-back write leaves no note.
class RowChangeLog {
public:
    // More written rows than this are not worth looking up one by one.
    static constexpr int kMaxKeys = 2000;

    // The table and key names come from the code, never from input.
    RowChangeLog(DatabaseBase& db, QString table, QString keyColumn);
    ~RowChangeLog();
    RowChangeLog(const RowChangeLog&) = delete;
    RowChangeLog& operator=(const RowChangeLog&) = delete;

    struct Changes {
        // Read everything: the log was just started (or restarted after the table was rebuilt,
        // which drops its triggers), or too many rows were written.
        bool all = false;
        // The keys written since the last take, each once, in no particular order.
        QStringList keys;
    };
    // The changes since the last take, and forgets them.
    Changes take();

private:
    bool installed() const;
    void install();

    DatabaseBase& m_db;
    QString m_table;
    QString m_key;
    QString m_log; // the temporary table and its triggers' stem, unique in the process
};
