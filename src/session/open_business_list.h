#pragma once

#include "base/pod.h"
#include "database/app_database.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Rows of one table of the open business kept for screens: absent while loading or with no
// business open, re-read through a live query whenever the table changes.
template <typename Row>
class OpenBusinessList {
public:
    using Read = std::function<std::vector<Row>(AppDatabase&)>;

    OpenBusinessList(QString table, Read read)
        : m_table(std::move(table))
        , m_read(std::move(read))
    {
    }
    ~OpenBusinessList()
    {
        if (m_watch)
            m_watch->cancel();
    }
    OpenBusinessList(const OpenBusinessList&) = delete;
    OpenBusinessList& operator=(const OpenBusinessList&) = delete;

    Pod<std::optional<std::vector<Row>>>& rows() { return m_rows; }

    // Follows this database; null stops following. A failed read keeps the list absent.
    void attach(const std::shared_ptr<AppDatabase>& db, std::function<void(std::exception_ptr)> onError = {})
    {
        if (m_watch)
            m_watch->cancel();
        m_watch.reset();
        m_rows.set(std::nullopt);
        if (!db)
            return;
        m_watch = db->watch(
            {m_table}, m_read, [this](std::vector<Row> rows) { m_rows.set(std::move(rows)); }, std::move(onError));
    }

private:
    QString m_table;
    Read m_read;
    Pod<std::optional<std::vector<Row>>> m_rows{std::nullopt};
    std::shared_ptr<LiveQuery> m_watch;
};

// Logs a live read that failed; the list it fed stays absent.
void logReadFailure(const QString& what, std::exception_ptr error);
