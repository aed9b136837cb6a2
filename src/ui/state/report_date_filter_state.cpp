/*
 * Links a report's period to its date chip and its fiscal-year drop-down. The constructor fixes
 * the list of years, and the selection, the entries and the choice all work on that one list. The
 * selection itself is not stored: it is found again from the period's two days, so a period set by
 * other means also selects the year it matches.
 */
#include "ui/state/report_date_filter_state.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "domain/reports/report_format.h"

bool _sameDay(const std::optional<QDateTime>& first, const QDateTime& second)
{
    return first && first->date() == second.date();
}

ReportDateChip reportDateChip(const ReportPeriod& period)
{
    ReportDateChip chip;
    chip.active = period.from || period.to;
    // Translated: a fixed English text would show English in Pashto and Dari; the days in the
    // calendar the tables below read (Solar Hijri in Pashto and Dari).
    chip.label = period.from && period.to ? reportReaderDate(*period.from) + QStringLiteral(" – ") + reportReaderDate(*period.to)
                                          : kv::t(QStringLiteral("allDates"), QStringLiteral("All dates"));
    return chip;
}

ReportYearChoice::ReportYearChoice(std::optional<FiscalYear> workingYear, const std::vector<FiscalYear>& closedYears)
{
    if (workingYear) {
        m_workingId = workingYear->id;
        m_years.append(*workingYear);
    }
    // The working year may also be among the closed ones; skipping it by id keeps it from being
    // listed twice.
    for (const FiscalYear& year : closedYears)
        if (!m_workingId || year.id != *m_workingId)
            m_years.append(year);
}

std::optional<int> ReportYearChoice::selectedIndex(const ReportPeriod& period) const
{
    if (!period.from || !period.to)
        return std::nullopt;
    // Only the days are compared, so a period ending at 23:59 matches a year whose end is 00:00 of
    // that day.
    for (int i = 0; i < m_years.size(); ++i)
        if (_sameDay(period.from, m_years[i].startDate) && _sameDay(period.to, m_years[i].endDate))
            return i;
    return std::nullopt;
}

QList<ReportYearItem> ReportYearChoice::items() const
{
    QList<ReportYearItem> out{{reportAllDatesValue, kv::t(QStringLiteral("allDates"), QStringLiteral("All dates"))}};
    for (const FiscalYear& year : m_years) {
        QString text = account_names::fiscalYearName(year.name);
        if (m_workingId && year.id == *m_workingId)
            text += QStringLiteral(" · ") + kv::t(QStringLiteral("fiscalYearCurrent"), QStringLiteral("Current"));
        out.append({year.id, text});
    }
    return out;
}

std::optional<QString> ReportYearChoice::shownText(const ReportPeriod& period) const
{
    const std::optional<int> selected = selectedIndex(period);
    if (!selected)
        return std::nullopt;
    // items() puts "All dates" at index 0, so the year at index 1 reads entry 2.
    return items()[*selected + 1].text;
}

ReportPeriod ReportYearChoice::choose(const QString& value) const
{
    for (const FiscalYear& year : m_years)
        if (year.id == value)
            return {year.startDate, year.endDate};
    return {};
}
