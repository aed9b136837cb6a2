/*
 * Decides whether a date is locked by walking the tenant's fiscal years in rowid order. The walk
 * stops at the first open year holding the date; otherwise the first closed match is the answer,
 * which the assert functions turn into an exception.
 */
#include "domain/accounting/period_lock.h"

#include "base/domain_exceptions.h"
#include "database/app_database.h"
#include "domain/accounting/fiscal_year_service.h"

std::optional<FiscalYear> closedFiscalYearFor(AppDatabase& db, const QString& tenantId, const QDateTime& date)
{
    std::optional<FiscalYear> firstClosed;
    const auto years = db.fiscalYears().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    for (const FiscalYear& year : years) {
        if (!FiscalYearX{year}.containsDate(date))
            continue;
        // An open year that also holds the date wins over any closed one.
        if (!year.isClosed)
            return std::nullopt;
        // The walk goes on after a closed match, since a later overlapping open year would still
        // free the date.
        if (!firstClosed)
            firstClosed = year;
    }
    return firstClosed;
}

void assertPeriodOpen(AppDatabase& db, const QString& tenantId, const QDateTime& date)
{
    if (auto year = closedFiscalYearFor(db, tenantId, date))
        throw ClosedPeriodException(date, year->name);
}

void assertPeriodOpenForMove(AppDatabase& db, const QString& tenantId, const QDateTime& oldDate, const QDateTime& newDate)
{
    assertPeriodOpen(db, tenantId, oldDate);
    assertPeriodOpen(db, tenantId, newDate);
}
