#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class AppDatabase;

// Runs the queries and the computation of one report screen on the open business's database
// worker and hands the result, or the error's text, to the screen on the interface thread.
// Only the newest request of the screen is delivered, and nothing of a business that is no
// longer open (closed or switched) by the time the work is done. A business reached over the
// local network has no worker of its own: its reports run in a later turn of the event loop.
class ReportJob : public QObject {
    Q_OBJECT
public:
    explicit ReportJob(QObject* parent = nullptr);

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

    // True from a start until its result or error is delivered, or it is dropped.
    bool isLoading() const { return m_loading; }
    // The request in flight is not delivered.
    void cancel();

signals:
    void loadingChanged(bool loading);

private:
    void submit(std::function<void(AppDatabase&)> work, std::function<void()> deliver, std::function<void(const QString&)> fail);
    void finish(quint64 request, int generation, std::exception_ptr error, const std::function<void()>& deliver,
                const std::function<void(const QString&)>& fail);
    void setLoading(bool loading);

    quint64 m_request = 0;
    bool m_loading = false;
};
