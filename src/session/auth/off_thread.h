#pragma once

#include <QObject>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// Runs work on a thread of its own, made for this one call, and hands its value (or the
// exception it raised) to done on the thread of context. Nothing is delivered once context is
// gone; the thread still ends and deletes itself.
template <class Work, class Done>
void runOffThread(QObject* context, Work work, Done done)
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    auto outcome = std::make_shared<Outcome>();
    QThread* thread = QThread::create([outcome, work = std::move(work)]() mutable {
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    QObject::connect(thread, &QThread::finished, context,
                     [outcome, done = std::move(done)]() mutable { done(std::move(outcome->value), outcome->error); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
