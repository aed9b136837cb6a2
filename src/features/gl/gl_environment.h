#pragma once

#include "session/signed_in.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct Currency;
struct FiscalYear;
struct FiscalYearView;
class QObject;

class AppDatabase;
class PermissionState;
class StateNode;

// What the ledger screens work with. The workspace passes the open business's objects and who
// is signed in; tests pass their own.
struct GlEnvironment {
    explicit GlEnvironment(SignedIn who)
        : signedIn(std::move(who))
    {
    }

    // The open database; throws or answers null when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    PermissionState* permissions = nullptr;
    // The signed-in user and tenant the screens write as.
    SignedIn signedIn;
    std::function<void()> schedulePush;
    std::function<QDateTime()> clock;
    std::function<void(const QString& location)> navigate;
    // The base currency's symbol ("AFN" when there is none) and the node that tells its changes.
    std::function<QString()> baseSymbol;
    StateNode* baseSymbolNode = nullptr;
    // The currency list (base first, then by code) and the node that announces its changes
    // (none in tests, which draw again by hand).
    std::function<std::vector<Currency>()> currencies;
    StateNode* currenciesNode = nullptr;
    // The fiscal years around a screen's chosen closed year, and the call that tells their
    // changes to a receiver while it lives; tests give their own years.
    std::function<FiscalYearView(const std::optional<FiscalYear>& selected)> fiscalYearView;
    std::function<void(QObject* receiver, std::function<void()> onChange)> onFiscalYearsChanged;
    // Hands the working fiscal year back to the automatic choice (after a close).
    std::function<void()> resetFiscalYearSelection;

    std::shared_ptr<AppDatabase> openDatabase() const
    {
        try {
            return database ? database() : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QString tenant() const { return signedIn.tenantId(); }
    QString user() const { return signedIn.userId(); }
    void push() const
    {
        if (schedulePush)
            schedulePush();
    }
    void go(const QString& location) const
    {
        if (navigate)
            navigate(location);
    }
};
