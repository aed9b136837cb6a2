#pragma once

#include "session/background_reader.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class AppDatabase;
class LiveQuery;

// How a list on the list frame reads its pages: loadPage(db, filter, page) runs off the
// interface thread on the background reader (with its filters, order and limit in SQL), only
// the newest page reaches the screen, and a write to one of the list's tables has the screen
// read again. The filter is taken by value when the read starts, so the read touches no state
// of the screen.
class ListFrameReader {
public:
    // db: the database the screen's environment opened (read on the open business's worker,
    // in place when it has none); tables: those whose writes call readAgain.
    ListFrameReader(QObject* owner, std::shared_ptr<AppDatabase> db, QSet<QString> tables, std::function<void()> readAgain);
    ~ListFrameReader();
    ListFrameReader(const ListFrameReader&) = delete;
    ListFrameReader& operator=(const ListFrameReader&) = delete;

    // onPage(Page) runs on the interface thread; a failure is logged and the list keeps what it shows.
    template <class Filter, class LoadPage, class OnPage>
    void load(Filter filter, int page, LoadPage loadPage, OnPage onPage)
    {
        m_reader->start(
            [filter = std::move(filter), page, loadPage = std::move(loadPage)](AppDatabase& db) {
                return loadPage(db, filter, page);
            },
            std::move(onPage), [](const QString& error) { logFailure(error); });
    }

    // The same, with the failure's text handed to onError on the interface thread.
    template <class Filter, class LoadPage, class OnPage, class OnError>
    void load(Filter filter, int page, LoadPage loadPage, OnPage onPage, OnError onError)
    {
        m_reader->start(
            [filter = std::move(filter), page, loadPage = std::move(loadPage)](AppDatabase& db) {
                return loadPage(db, filter, page);
            },
            std::move(onPage), std::move(onError));
    }

    bool loading() const { return m_reader->isLoading(); }
    BackgroundReader& reader() const { return *m_reader; }
    const std::shared_ptr<AppDatabase>& database() const { return m_db; }
    // No page in flight is delivered and writes no longer read again.
    void stop();

private:
    static void logFailure(const QString& error);

    std::shared_ptr<AppDatabase> m_db;
    BackgroundReader* m_reader;
    std::shared_ptr<LiveQuery> m_watch;
};
