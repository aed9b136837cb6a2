/*
 * Posts through an ApiClient and runs the event loop until the success or the failure callback
 * sets done, so a test reads the result as a plain value.
 */
#pragma once

#include "platform/api/api_client.h"
#include "support/wait.h"

#include <QJsonValue>

#include <exception>
#include <optional>

struct PostOutcome {
    bool done = false;
    std::optional<QJsonValue> answer;
    std::exception_ptr error;

    /* Null means no error or one that is not an E. The pointer refers to a per-thread copy, which
       the next match for the same E replaces. */
    template <class E>
    const E* errorAs() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E& e) {
            static thread_local std::optional<E> kept;
            kept.emplace(e);
            return &*kept;
        } catch (...) {
        }
        return nullptr;
    }
};

inline PostOutcome postAndWait(ApiClient& client, const QString& path, const OrderedJson& body = OrderedJson::object())
{
    PostOutcome outcome;
    client.post(
        path, body,
        [&](const std::optional<QJsonValue>& answer) {
            outcome.answer = answer;
            outcome.done = true;
        },
        [&](std::exception_ptr error) {
            outcome.error = error;
            outcome.done = true;
        });
    processEventsUntil([&] { return outcome.done; });
    return outcome;
}
