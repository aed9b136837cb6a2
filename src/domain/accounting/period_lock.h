#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// A date is open for posting unless every one of the tenant's fiscal years that contains it is
// closed; a date outside all years is open.

// The first closed year (in storage order) that locks the date, or none when it is open.
std::optional<FiscalYear> closedFiscalYearFor(AppDatabase& db, const QString& tenantId, const QDateTime& date);
// Throws ClosedPeriodException with the locking year's name.
void assertPeriodOpen(AppDatabase& db, const QString& tenantId, const QDateTime& date);
// For a document being re-dated: the stored date is checked first, then the new one.
void assertPeriodOpenForMove(AppDatabase& db, const QString& tenantId, const QDateTime& oldDate, const QDateTime& newDate);
