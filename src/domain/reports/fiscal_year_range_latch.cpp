/*
 * Turns a fiscal year into one comparable text and remembers the last one, so a repeated year is
 * told from a changed one.
 */
#include "domain/reports/fiscal_year_range_latch.h"

#include <QStringList>

QString FiscalYearRangeLatch::signatureOf(const FiscalYear& year)
{
    return QStringList{year.id, QString::number(year.startDate.toMSecsSinceEpoch()),
                       QString::number(year.endDate.toMSecsSinceEpoch()),
                       year.isClosed ? QStringLiteral("true") : QStringLiteral("false")}
        .join(QLatin1Char('|'));
}

bool FiscalYearRangeLatch::shouldApply(const std::optional<FiscalYear>& year)
{
    // No year leaves the remembered signature in place, so the same year coming back is not
    // applied again.
    if (!year)
        return false;
    QString signature = signatureOf(*year);
    if (signature == m_signature)
        return false;
    m_signature = std::move(signature);
    return true;
}
