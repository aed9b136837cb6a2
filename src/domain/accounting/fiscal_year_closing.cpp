/*
 * Closes a fiscal year and undoes such a close. Closing shares out the profit, cuts the year's end
 * when it is closed early, marks the year closed and opens a following period if no open one
 * covers the present. Two settings rows keyed by the year's id remember the distribution's
 * reference and the former end; the undo reads them to know what to reverse, then deletes them.
 * Each operation runs in one transaction and asks for a sync push only after it has returned.
 */
#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "domain/accounting/fiscal_year_service.h"

#include "base/domain_exceptions.h"
#include "base/money.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/parties/shareholder_service.h"

#include <QTime>

#include <cmath>
#include <stdexcept>

namespace {

std::vector<FiscalYear> yearsOf(AppDatabase& db, const QString& tenantId)
{
    return db.fiscalYears().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
}

} // namespace

QString FiscalYearService::distributionKey(const QString& yearId)
{
    return fiscalYearProfitDistributionKey(yearId);
}

QString FiscalYearService::originalEndKey(const QString& yearId)
{
    return fiscalYearOriginalEndKey(yearId);
}

// Keeps one value per key: an existing row gets the new value and time, and a row is inserted only
// when the key is missing.
void FiscalYearService::setMarker(const QString& key, const QString& value)
{
    if (auto existing = m_db.posSettings().selectOne(Query{
            .where = QStringLiteral("\"setting_key\" = ?"), .args = {key}, .orderBy = QStringLiteral("rowid"), .limit = 1})) {
        PosSettingsCompanion change;
        change.settingValue = std::optional<QString>(value);
        change.updatedAt = QDateTime::currentDateTime();
        m_db.posSettings().update(change, QStringLiteral("\"id\" = ?"), {existing->id});
        return;
    }
    auto row = PosSettingsCompanion::insert(AppDatabase::newId(), m_tenantId, key);
    row.settingValue = std::optional<QString>(value);
    m_db.posSettings().insert(row);
}

// None means the marker was never set or has been cleared. A row whose value is null reads as
// empty text and so still counts as set.
std::optional<QString> FiscalYearService::readMarker(const QString& key)
{
    const auto row = m_db.posSettings().selectOne(
        Query{.where = QStringLiteral("\"setting_key\" = ?"), .args = {key}, .orderBy = QStringLiteral("rowid"), .limit = 1});
    if (!row)
        return std::nullopt;
    return row->settingValue.value_or(QString());
}

void FiscalYearService::clearMarker(const QString& key)
{
    m_db.posSettings().deleteWhere(QStringLiteral("\"setting_key\" = ?"), {key});
}

EffectiveCloseEnd FiscalYearService::effectiveCloseEnd(const FiscalYear& year, const QDateTime& chosen)
{
    const FiscalYearClosing closing = closeFiscalYearAt(year.startDate, year.endDate, chosen);
    return {closing.endDate, closing.shortened};
}

// Proposes a full year. An end of 31 December 2024 at 23:59:59.999 gives 1 January 2025 00:00:00
// to 31 December 2025 23:59:59.999. An end inside a day, say 30 June at 14:00:00, starts the
// period at 14:00:01 that day, and it still finishes at the close of 29 June a year later.
FiscalPeriodProposal FiscalYearService::periodStartingAfter(const QDateTime& end)
{
    const QDateTime start = fiscalNextStart(end);
    const QDateTime last = endOfDay(QDateTime(start.date().addYears(1).addDays(-1), QTime(0, 0)));
    return {last, fiscalYearName(start, last), start};
}

// After an early close the new period fills the rest of the former year: one ending 31 December
// and closed at the end of 30 June is followed by 1 July to 31 December. The existing names are
// passed along so that the remainder gets a free one. When nothing of the former year is left, a
// full year is proposed.
FiscalPeriodProposal FiscalYearService::followOnPeriod(const std::vector<FiscalYear>& years, const FiscalYear& before,
                                                       const QDateTime& effectiveEnd, bool early)
{
    const QDateTime start = fiscalNextStart(effectiveEnd);
    const QDateTime formerEnd = fiscalPeriodEnd(before.endDate);
    if (early && start < formerEnd) {
        QStringList taken;
        for (const FiscalYear& year : years)
            taken.append(year.name);
        return {formerEnd, freeFiscalYearName(fiscalYearName(start, formerEnd), taken), start};
    }
    return periodStartingAfter(effectiveEnd);
}

std::optional<FiscalYearService::Distribution> FiscalYearService::distributeYearEndProfit(const FiscalYear& year,
                                                                                          const QDateTime& effectiveEnd)
{
    // The marker makes the distribution happen once: closing an already closed year again posts
    // nothing more. Only deleteClosing clears it.
    if (readMarker(distributionKey(year.id)))
        return std::nullopt;
    ShareholderService shareholders(m_db, m_tenantId);
    const auto holders = shareholders.loadShareholders();
    // This return and the ones below leave no marker, so a later close of the same year can still
    // distribute.
    if (holders.empty())
        return std::nullopt;
    const double profit = shareholders.profitForPeriod(year.startDate, effectiveEnd).netProfit;
    // The size is compared without its sign, so a loss is shared out like a profit, with a
    // negative amount.
    if (profit == 0.0 || std::fabs(profit) < profitDistributionMinimum)
        return std::nullopt;
    const auto split
        = shareholderSplitFromBalances(holders, shareholders.loadAllShareholderBalances(), shareholders.loadCurrencies());
    const auto shares = shareholderSharesForProfit(holders, split.second, profit);
    if (shares.empty())
        return std::nullopt;
    const DistributionPosted posted
        = shareholders.postDistribution(std::nullopt, effectiveEnd, year.name, year.startDate, effectiveEnd, shares);
    // deleteClosing needs this reference to remove the posted distribution again.
    setMarker(distributionKey(year.id), posted.referenceId);
    return Distribution{profit, static_cast<int>(shares.size()), posted.number};
}

FiscalYearCloseResult FiscalYearService::close(const FiscalYear& given, const QDateTime& chosen, const QDateTime& now)
{
    FiscalYearCloseResult closed = m_db.transaction([&] {
        // The stored row decides, not the caller's copy, whose dates or state may be out of date.
        const auto stored = m_db.fiscalYears().findByKey(given.id);
        if (!stored)
            throw DomainInputError(QStringLiteral("fiscalYearNotFoundError"));
        const FiscalYear& year = *stored;
        FiscalYearCloseResult outcome;
        const EffectiveCloseEnd effective = effectiveCloseEnd(year, chosen);
        if (auto distributed = distributeYearEndProfit(year, effective.end)) {
            outcome.amount = distributed->amount;
            outcome.count = distributed->count;
            outcome.number = distributed->number;
        }
        // A second early close must not overwrite the end the first one saved.
        if (effective.early && !readMarker(originalEndKey(year.id)))
            setMarker(originalEndKey(year.id), QString::number(year.endDate.toMSecsSinceEpoch()));

        FiscalYearsCompanion change;
        change.endDate = effective.end;
        change.isClosed = true;
        change.closedAt = std::optional<QDateTime>(now);
        change.closedByUserId = m_userId;
        change.updatedAt = now;
        m_db.fiscalYears().update(change, QStringLiteral("\"id\" = ?"), {year.id});

        std::vector<FiscalYear> years = yearsOf(m_db, m_tenantId);
        // The list has to show the year as closed and cut. Otherwise it could count as the open
        // period below, or stand in the way of the period that follows it.
        for (FiscalYear& other : years)
            if (other.id == year.id) {
                other.endDate = effective.end;
                other.isClosed = true;
            }
        // Closing last year while the current year is already open therefore opens nothing.
        if (!hasOpenPeriodOn(years, now)) {
            // The year passed here still holds the end read at the start of the transaction. With
            // the cut end from the list, followOnPeriod would see no remainder and propose a full
            // year.
            const FiscalPeriodProposal period = followOnPeriod(years, year, effective.end, effective.early);
            // A later year already in the way keeps its dates; no period is opened over it.
            bool meetsAnother = false;
            for (const FiscalYear& other : years)
                meetsAnother = meetsAnother || fiscalYearsOverlap(period.start, period.end, other.startDate, other.endDate);
            if (!meetsAnother) {
                // Not queued, like the years the start-up step opens.
                auto row = FiscalYearsCompanion::insert(AppDatabase::newId(), m_tenantId, period.name, period.start, period.end);
                m_db.fiscalYears().insert(row);
                outcome.openedPeriodName = period.name;
            }
        }
        // Must come after the update, because queueYear reads the row back and sends what it
        // finds.
        queueYear(year.id);
        return outcome;
    });
    requestSyncPush();
    return closed;
}

// Takes the close back in steps: distribution, former end, periods in the way, then the year
// itself. A throw at any step rolls back the earlier ones, including the cleared markers.
void FiscalYearService::deleteClosing(const FiscalYear& given)
{
    m_db.transaction([&] {
        const auto stored = m_db.fiscalYears().findByKey(given.id);
        if (!stored)
            throw DomainInputError(QStringLiteral("fiscalYearNotFoundError"));
        const FiscalYear& year = *stored;
        // No marker means the close distributed nothing, so there is nothing to remove.
        if (auto reference = readMarker(distributionKey(year.id))) {
            ShareholderService(m_db, m_tenantId).removeDistribution(*reference);
            clearMarker(distributionKey(year.id));
        }
        QDateTime end = year.endDate;
        // Still the cut end. It separates a period that begins after the close from one that was
        // there before it.
        const QDateTime closedEnd = fiscalPeriodEnd(year.endDate);
        if (auto stored = readMarker(originalEndKey(year.id))) {
            bool ok = false;
            const qint64 millis = stored->toLongLong(&ok);
            // A failed conversion yields 0, which would reopen the year with an end in 1970.
            if (!ok)
                throw std::runtime_error("the stored former end of the fiscal year is not a number");
            end = QDateTime::fromMSecsSinceEpoch(millis);
            clearMarker(originalEndKey(year.id));
        }

        // The period an early close opened lies inside the former end; the reopened year takes
        // its dates back. Any other year in the way refuses the undo.
        for (const FiscalYear& other : yearsOf(m_db, m_tenantId)) {
            if (other.id == year.id || !fiscalYearsOverlap(year.startDate, end, other.startDate, other.endDate))
                continue;
            // With a close on 30 June and a former end of 31 December, an open period from 1 July
            // to 31 December is removed. One running on to 31 March, or one that has itself been
            // closed, refuses the undo. Both ends go through fiscalPeriodEnd, so an end stored as
            // midnight counts as its whole day.
            const bool insideFreedDates
                = !other.isClosed && other.startDate > closedEnd && fiscalPeriodEnd(other.endDate) <= fiscalPeriodEnd(end);
            if (!insideFreedDates)
                throw FiscalYearOverlapException(other.name);
            m_db.fiscalYears().deleteByKey(other.id);
            queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(other.id), other.id, QStringLiteral("fiscal_years"),
                            m_tenantId);
        }

        FiscalYearsCompanion change;
        change.endDate = end;
        change.isClosed = false;
        // An empty optional writes null and clears the column; a field left unset would keep the
        // old closing date.
        change.closedAt = std::optional<QDateTime>();
        change.closedByUserId = std::optional<QString>();
        change.updatedAt = QDateTime::currentDateTime();
        m_db.fiscalYears().update(change, QStringLiteral("\"id\" = ?"), {year.id});
        queueYear(year.id);
    });
    requestSyncPush();
}
