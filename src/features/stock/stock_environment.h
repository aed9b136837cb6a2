#pragma once

#include "session/module_environment.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the stock screens work with. The workspace passes the open business's objects and who
// is signed in (the user is stamped on adjustments); tests pass their own.
struct StockEnvironment : NavigatingEnvironment {
    using NavigatingEnvironment::NavigatingEnvironment;

    // The party-account form for a new account of the type; the new id, none when cancelled.
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    // Runs a read together with applying its answer. Without it the read runs at once; a test
    // may hold reads back and finish them in any order.
    std::function<void(std::function<void()> read)> deferRead;
    // A day picked between first and last, opened on start; none when dismissed. Without it a
    // calendar dialog asks.
    std::function<std::optional<QDate>(QWidget* context, QDate start, QDate first, QDate last)> pickDate;
    // The base currency's symbol written before amounts; empty while unknown.
    std::function<QString()> currencySymbol;

    QString symbol() const { return currencySymbol ? currencySymbol() : QString(); }
    void read(std::function<void()> work) const
    {
        if (deferRead)
            deferRead(std::move(work));
        else
            work();
    }
};
