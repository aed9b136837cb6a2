/*
 * Flattens the result of a connection attempt, a database or an exception, into plain fields that
 * a test can compare after the callback has run.
 */
#pragma once

#include "database/app_database.h"
#include "platform/lan/live_connect_exception.h"

#include <QString>

#include <memory>
#include <optional>

// What an open of a business on the local network ended with.
struct ConnectOutcome {
    bool done = false;
    std::shared_ptr<AppDatabase> db;
    std::optional<QString> message;
    bool isAuthError = false;
    QString key;
    QString shown; // what the user reads
};

inline void record(ConnectOutcome& outcome, std::shared_ptr<AppDatabase> db, std::exception_ptr error)
{
    outcome.db = std::move(db);
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const LiveConnectException& e) {
            outcome.message = e.message();
            outcome.isAuthError = e.isAuthError();
            outcome.key = e.key();
            outcome.shown = e.shownText();
        } catch (...) {
            outcome.message = QStringLiteral("<not a LiveConnectException>");
        }
    }
    // Set last and on success and failure alike, so done tells only that an answer came; message
    // tells whether it failed.
    outcome.done = true;
}
