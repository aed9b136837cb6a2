#pragma once

#include "base/ordered_json.h"
#include "database/schema_accounting.h"
#include "domain/accounting/accounting_rules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// Calendar arithmetic of fiscal periods. An end at local midnight stands for the whole of that
// day; an end with a time of day ends at that instant.
QDateTime fiscalInstant(const QDateTime& moment);
QDateTime endOfDay(const QDateTime& moment);
QDateTime fiscalPeriodEnd(const QDateTime& end);
QDateTime fiscalNextStart(const QDateTime& end);

// Operations on a stored year.
struct FiscalYearX {
    const FiscalYear& year;
    QDateTime lastInstant() const { return fiscalPeriodEnd(year.endDate); }
    bool containsDate(const QDateTime& moment) const;
    FiscalYearStatus statusAt(const QDateTime& moment) const;
};
QString fiscalYearStatusText(FiscalYearStatus status);

struct FiscalPeriodProposal {
    QDateTime end;
    QString name;
    QDateTime start;
};

// What a close did: the profit handed to the shareholders (negative for a loss, 0 when none),
// the distribution's number and share count, and the name of the period it opened.
struct FiscalYearCloseResult {
    double amount = 0.0;
    std::optional<QString> number;
    int count = 0;
    std::optional<QString> openedPeriodName;
};

struct EffectiveCloseEnd {
    QDateTime end;
    bool early = false;
};

struct FiscalYearFields {
    QString name;
    std::optional<QString> code;
    std::optional<QString> description;
    QDateTime start;
    QDateTime end;
};

// Creates, edits and deletes the tenant's fiscal years; a period that meets another year is
// refused with FiscalYearOverlapException before anything is written. Each call is one
// transaction with its outbox record.
class FiscalYearService {
public:
    FiscalYearService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    QString create(const FiscalYearFields& fields);
    void update(const FiscalYear& year, const FiscalYearFields& fields);
    void deleteRecord(const FiscalYear& year);

    static FiscalPeriodProposal nextPeriodFor(const std::vector<FiscalYear>& years,
                                              const QDateTime& now = QDateTime::currentDateTime());
    static bool hasOpenPeriodOn(const std::vector<FiscalYear>& years, const QDateTime& moment);

    void assertNoOverlap(const QDateTime& start, const QDateTime& end, const std::optional<QString>& exceptId = std::nullopt);

    // Closes the year at the chosen instant (kept within the year), distributes its profit once
    // and opens the following period when no open year covers now. One transaction.
    FiscalYearCloseResult close(const FiscalYear& year, const QDateTime& chosen, const QDateTime& now);
    // Undoes a close: the distribution goes, the former end comes back and the year reopens. A
    // period the early close opened inside the former end is removed with it; any other year
    // that would overlap refuses the undo. One transaction.
    void deleteClosing(const FiscalYear& year);

    static EffectiveCloseEnd effectiveCloseEnd(const FiscalYear& year, const QDateTime& chosen);
    static FiscalPeriodProposal followOnPeriod(const std::vector<FiscalYear>& years, const FiscalYear& before,
                                               const QDateTime& effectiveEnd, bool early);
    static FiscalPeriodProposal periodStartingAfter(const QDateTime& end);
    static QString distributionKey(const QString& yearId);
    static QString originalEndKey(const QString& yearId);

private:
    void queueYear(const QString& id);
    void setMarker(const QString& key, const QString& value);
    std::optional<QString> readMarker(const QString& key);
    void clearMarker(const QString& key);
    struct Distribution {
        double amount = 0.0;
        int count = 0;
        QString number;
    };
    std::optional<Distribution> distributeYearEndProfit(const FiscalYear& year, const QDateTime& effectiveEnd);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};

// The payload of a fiscal year for the outbox.
OrderedJson fiscalYearSyncPayload(const FiscalYear& year);

// The tenant the start-up repairs work for: the "tenant_id" preference, else the first user's
// tenant, else the empty text.
QString startupTenantId(AppDatabase& db);

// Start-up: inserts the next period when no open year covers now; yields whether it did.
// Years made here are not queued.
bool ensureFiscalYearCoversToday(AppDatabase& db, const QDateTime& now = QDateTime::currentDateTime());
// Inserts the calendar year of now when there is no year at all.
bool ensureDefaultFiscalYear(AppDatabase& db, const QDateTime& now = QDateTime::currentDateTime());
