/*
 * Works out fiscal period boundaries in local time, writes a tenant's years without letting them
 * overlap, and adds a missing period at start-up. A created or edited year passes the overlap
 * check, is written and is then read back for its outbox record, all in one transaction, with the
 * push requested afterwards. The start-up functions take their dates from the same proposal logic
 * but only insert the row.
 */
#include "domain/accounting/fiscal_year_service.h"

#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <QTime>

namespace {

const QString fiscalYearsTable = QStringLiteral("fiscal_years");

QDateTime localMidnight(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

std::vector<FiscalYear> tenantYears(AppDatabase& db, const QString& tenantId)
{
    return db.fiscalYears().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
}

void insertYear(AppDatabase& db, const QString& id, const QString& tenantId, const FiscalYearFields& fields)
{
    auto row = FiscalYearsCompanion::insert(id, tenantId, fields.name, fields.start, fields.end);
    row.code = fields.code;
    row.description = fields.description;
    db.fiscalYears().insert(row);
}

} // namespace

// Drops the milliseconds. fiscalNextStart relies on this: 23:59:59.999 becomes 23:59:59, and one
// second more is exactly midnight instead of 00:00:00.999.
QDateTime fiscalInstant(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QTime t = local.time();
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second()));
}

// The day is the local one. At three hours ahead of UTC, 22:30 UTC on 31 December is already 1
// January, and the end of that day is returned.
QDateTime endOfDay(const QDateTime& moment)
{
    return QDateTime(moment.toLocalTime().date(), QTime(23, 59, 59, 999));
}

QDateTime fiscalPeriodEnd(const QDateTime& end)
{
    return fiscalYearLastInstant(end);
}

// The period after 31 December 23:59:59.999 starts on 1 January at 00:00:00; after an end at
// 14:30:00 it starts at 14:30:01 the same day.
QDateTime fiscalNextStart(const QDateTime& end)
{
    return fiscalInstant(fiscalPeriodEnd(end)).addSecs(1);
}

bool FiscalYearX::containsDate(const QDateTime& moment) const
{
    return fiscalYearContains(year.startDate, year.endDate, moment);
}

FiscalYearStatus FiscalYearX::statusAt(const QDateTime& moment) const
{
    return fiscalYearStatus(year.endDate, year.isClosed, moment);
}

QString fiscalYearStatusText(FiscalYearStatus status)
{
    switch (status) {
    case FiscalYearStatus::Running:
        return QStringLiteral("FiscalYearStatus.running");
    case FiscalYearStatus::OverRunning:
        return QStringLiteral("FiscalYearStatus.overRunning");
    case FiscalYearStatus::Ended:
        break;
    }
    // Ended leaves the switch to arrive here, so a value outside the enum also gets a text.
    return QStringLiteral("FiscalYearStatus.ended");
}

OrderedJson fiscalYearSyncPayload(const FiscalYear& year)
{
    // An open year still sends closed_at, as null: the cloud clears a reopened year's date.
    return syncPayload(year);
}

FiscalYearService::FiscalYearService(AppDatabase& db, QString tenantId, std::optional<QString> userId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
{
}

void FiscalYearService::assertNoOverlap(const QDateTime& start, const QDateTime& end, const std::optional<QString>& exceptId)
{
    // Closed years count like open ones: two years never share a date.
    for (const FiscalYear& other : tenantYears(m_db, m_tenantId)) {
        // An edited year is still stored with its old dates and would otherwise collide with
        // itself.
        if (exceptId && other.id == *exceptId)
            continue;
        if (fiscalYearsOverlap(start, end, other.startDate, other.endDate))
            throw FiscalYearOverlapException(other.name);
    }
}

// Call it after the write, since the payload is taken from the stored row. If the id has no row,
// nothing is queued.
void FiscalYearService::queueYear(const QString& id)
{
    // Years a user writes go out as "update", so a receiving device upserts them.
    if (auto row = m_db.fiscalYears().findByKey(id))
        queueSyncRecord(m_db, QStringLiteral("update"), fiscalYearSyncPayload(*row), id, fiscalYearsTable, m_tenantId);
}

QString FiscalYearService::create(const FiscalYearFields& fields)
{
    const QString created = m_db.transaction([&] {
        assertNoOverlap(fields.start, fields.end);
        const QString id = AppDatabase::newId();
        insertYear(m_db, id, m_tenantId, fields);
        queueYear(id);
        return id;
    });
    requestSyncPush();
    return created;
}

// The closed flag, closing time and closing user are not set here and keep their values; they
// change only through close and deleteClosing.
void FiscalYearService::update(const FiscalYear& year, const FiscalYearFields& fields)
{
    m_db.transaction([&] {
        assertNoOverlap(fields.start, fields.end, year.id);
        FiscalYearsCompanion row;
        row.name = fields.name;
        row.code = fields.code;
        row.description = fields.description;
        row.startDate = fields.start;
        row.endDate = fields.end;
        row.updatedAt = QDateTime::currentDateTime();
        m_db.fiscalYears().update(row, QStringLiteral("\"id\" = ?"), {year.id});
        queueYear(year.id);
    });
    requestSyncPush();
}

void FiscalYearService::deleteRecord(const FiscalYear& year)
{
    m_db.transaction([&] {
        // A closed year locks its period: deleting it would open that period again without a
        // word. Its closing is undone first, by deleteClosing. The stored row decides.
        const auto stored = m_db.fiscalYears().findByKey(year.id);
        if (stored && stored->isClosed)
            throw DomainException(
                kv::t(QStringLiteral("fiscalYearClosedCannotDelete"), {{QStringLiteral("name"), stored->name}}));
        m_db.fiscalYears().deleteByKey(year.id);
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(year.id), year.id, fiscalYearsTable, m_tenantId);
    });
    requestSyncPush();
}

// A closed year that contains the moment does not count, so a date can lie within a year and still
// have no open period.
bool FiscalYearService::hasOpenPeriodOn(const std::vector<FiscalYear>& years, const QDateTime& moment)
{
    for (const FiscalYear& year : years)
        if (!year.isClosed && FiscalYearX{year}.containsDate(moment))
            return true;
    return false;
}

// Starts on the day after the latest ended year, or today if none has ended, and runs for a year
// unless another year begins sooner. With a year ended on 30 June 2024 and now being 10 September
// 2024, the proposal is 1 July 2024 to 30 June 2025. If another year starts on 1 January 2025, it
// stops at the end of 31 December 2024.
FiscalPeriodProposal FiscalYearService::nextPeriodFor(const std::vector<FiscalYear>& years, const QDateTime& now)
{
    const QDateTime today = localMidnight(now.toLocalTime().date());
    if (years.empty()) {
        const int year = today.date().year();
        const QDateTime start = localMidnight(QDate(year, 1, 1));
        const QDateTime end = endOfDay(localMidnight(QDate(year, 12, 31)));
        return {end, QStringLiteral("FY %1").arg(year), start};
    }

    std::optional<QDateTime> latestEnded;
    for (const FiscalYear& year : years) {
        const QDateTime end = year.endDate.toLocalTime();
        // Compared with today's midnight, so a year that runs until 23:59:59.999 today has not
        // ended yet.
        if (end <= today && (!latestEnded || end > *latestEnded))
            latestEnded = end;
    }
    QDateTime start = today;
    if (latestEnded) {
        const QDateTime dayAfter = localMidnight(latestEnded->date()).addSecs(86400);
        // An end stored as today's midnight passes the test above, but its following day is
        // tomorrow. The start then stays at today, so it never lies in the future.
        if (dayAfter <= today)
            start = dayAfter;
    }

    // The same date a year on, overflowing as a calendar does (29 February gives 1 March),
    // less one day.
    const QDate startDay = start.date();
    // Counting days from the first of the month avoids an invalid date: 29 February 2024 becomes 1
    // February 2025 plus 28 days, 1 March, and the period ends on 28 February 2025.
    const QDate sameDateNextYear = QDate(startDay.year() + 1, startDay.month(), 1).addDays(startDay.day() - 1);
    QDateTime end = endOfDay(localMidnight(sameDateNextYear.addDays(-1)));

    // Stop before the next existing year.
    for (const FiscalYear& year : years) {
        const QDateTime otherStart = year.startDate.toLocalTime();
        // Years that begin at or before the start cannot limit the end. Of the later ones, the
        // earliest wins because the end only ever moves back.
        if (otherStart <= start)
            continue;
        const QDateTime candidate = endOfDay(localMidnight(otherStart.date()).addSecs(-86400));
        if (candidate < end)
            end = candidate;
    }
    return {end, fiscalYearName(start, end), start};
}

QString startupTenantId(AppDatabase& db)
{
    // A preference row without a value is treated as missing and the first user decides.
    if (auto pref = db.appPreferences().findByKey(QStringLiteral("tenant_id")); pref && pref->value)
        return *pref->value;
    if (auto user = db.users().selectOne(Query{.orderBy = QStringLiteral("rowid"), .limit = 1}))
        return user->tenantId;
    return {};
}

bool ensureDefaultFiscalYear(AppDatabase& db, const QDateTime& now)
{
    return db.transaction([&] {
        const QString tenantId = startupTenantId(db);
        // Closed years count too: this fills in only for a tenant that has no year at all.
        if (!tenantYears(db, tenantId).empty())
            return false;
        const FiscalPeriodProposal period = FiscalYearService::nextPeriodFor({}, now);
        insertYear(db, AppDatabase::newId(), tenantId, {period.name, std::nullopt, std::nullopt, period.start, period.end});
        return true;
    });
}

bool ensureFiscalYearCoversToday(AppDatabase& db, const QDateTime& now)
{
    return db.transaction([&] {
        const QString tenantId = startupTenantId(db);
        const std::vector<FiscalYear> years = tenantYears(db, tenantId);
        // The callee's own transaction call then runs inside this one.
        if (years.empty())
            return ensureDefaultFiscalYear(db, now);
        // Makes repeated starts harmless: once an open year covers now, nothing more is inserted.
        if (FiscalYearService::hasOpenPeriodOn(years, now))
            return false;
        const FiscalPeriodProposal period = FiscalYearService::nextPeriodFor(years, now);
        insertYear(db, AppDatabase::newId(), tenantId, {period.name, std::nullopt, std::nullopt, period.start, period.end});
        return true;
    });
}
