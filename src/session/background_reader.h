#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class AppDatabase;

// The one way a screen reads the book off the interface thread, for lists and reports alike:
// the queries and the computation run on the open business's database worker and the result,
// or the error's text, reaches the screen on the interface thread. Only the newest request of
// the reader is delivered, and nothing of a business that is no longer open (closed or
// switched) by the time the work is done.
//
// A reader reads the open business by default. A list may point it at the database its
// environment hands it (readFrom): the open business's own database is still read on its
// worker; a database without a worker of its own (a business reached over the local network,
// a test's file) is read as the reader was told: in a later turn of the event loop (the
// default, as reports do) or in place, before start returns.
class BackgroundReader : public QObject {
    Q_OBJECT
public:
    enum class WithoutWorker { later, inPlace };

    explicit BackgroundReader(QObject* parent = nullptr);

    // Reads db from now on (see the class comment); an empty pointer goes back to the open
    // business.
    void readFrom(std::weak_ptr<AppDatabase> db, WithoutWorker withoutWorker = WithoutWorker::later);

    // compute(AppDatabase&) -> T runs off the interface thread and must touch no state of the
    // screen; onResult(T) or onError(QString) runs on this object's thread.
    template <class Compute, class OnResult, class OnError>
    void start(Compute compute, OnResult onResult, OnError onError)
    {
        using Value = std::decay_t<std::invoke_result_t<Compute&, AppDatabase&>>;
        // Written by the work before its completion is posted, read only after it arrives.
        auto value = std::make_shared<std::optional<Value>>();
        submit([compute = std::move(compute), value](AppDatabase& db) mutable { value->emplace(compute(db)); },
               [onResult = std::move(onResult), value]() mutable { onResult(std::move(**value)); },
               std::function<void(const QString&)>(std::move(onError)));
    }

    // A request overtaken by a newer one before its turn on the worker comes is not run at all
    // (a list's keystrokes); by default every request runs and only the newest is delivered.
    void setSkipsOvertaken(bool skip) { m_skipsOvertaken = skip; }

    // True from a start until its result or error is delivered, or it is dropped.
    bool isLoading() const { return m_loading; }
    // The request in flight is not delivered.
    void cancel();

signals:
    void loadingChanged(bool loading);

private:
    void submit(std::function<void(AppDatabase&)> work, std::function<void()> deliver, std::function<void(const QString&)> fail);
    void runHere(quint64 request, int generation, const std::shared_ptr<AppDatabase>& db,
                 const std::function<void(AppDatabase&)>& work, const std::function<void()>& deliver,
                 const std::function<void(const QString&)>& fail);
    void finish(quint64 request, int generation, std::exception_ptr error, const std::function<void()>& deliver,
                const std::function<void(const QString&)>& fail);
    void setLoading(bool loading);

    quint64 m_request = 0;
    // The newest request, as the worker reads it: a request overtaken before its turn comes
    // does not run at all, so a burst of keystrokes reads only what is still wanted.
    std::shared_ptr<std::atomic<quint64>> m_newest = std::make_shared<std::atomic<quint64>>(0);
    bool m_loading = false;
    bool m_skipsOvertaken = false;
    bool m_ownDatabase = false;
    std::weak_ptr<AppDatabase> m_database;
    WithoutWorker m_withoutWorker = WithoutWorker::later;
};
