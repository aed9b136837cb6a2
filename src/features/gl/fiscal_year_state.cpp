/*
 * Loads a tenant's fiscal years and carries out the closing, reopening, deleting and saving behind
 * the list and the form. Closing starts in CloseAt, which holds a moment clamped to the year; that
 * moment then goes to close, which hands it to FiscalYearService. Failures thrown by the service
 * become text in the returned result, so the caller has something to show. The list actions push
 * through the environment after success but leave m_rows as it was; only reload refills it.
 */
#include "features/gl/fiscal_year_state.h"

#include "base/localization/account_names.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "session/permission_checks.h"

#include <cmath>

// Newest start comes first, and the id settles equal start dates so that the order is the same on
// each load. The tenant is bound as an argument, not written into the SQL.
std::vector<FiscalYear> loadFiscalYears(AppDatabase& db, const QString& tenantId)
{
    return db.fiscalYears().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                         .args = {tenantId},
                                         .orderBy = QStringLiteral("\"start_date\" DESC, \"id\" ASC")});
}

FiscalYearScreenState::FiscalYearScreenState(GlEnvironment environment)
    : m_env(std::move(environment))
{
}

// Without a database the list becomes empty; rows from an earlier load are not kept.
void FiscalYearScreenState::reload()
{
    const auto db = m_env.openDatabase();
    m_rows = db ? loadFiscalYears(*db, m_env.tenant()) : std::vector<FiscalYear>{};
}

// Worked out from the clock on each call and not stored, so a row's status can change without a
// reload.
FiscalYearStatus FiscalYearScreenState::statusOf(const FiscalYear& year) const
{
    return FiscalYearX{year}.statusAt(m_env.now());
}

QString FiscalYearScreenState::statusKey(FiscalYearStatus status)
{
    switch (status) {
    case FiscalYearStatus::Running:
        return QStringLiteral("fiscalStatusRunning");
    case FiscalYearStatus::OverRunning:
        return QStringLiteral("fiscalStatusOverRunning");
    case FiscalYearStatus::Ended:
        break;
    }
    // Ended arrives here through its break, as would a value outside the enum. The switch has no
    // default, which lets the compiler warn when a new status is not handled.
    return QStringLiteral("fiscalStatusEnded");
}

bool FiscalYearScreenState::can(PermAction action) const
{
    // The leading :: is needed: inside the class, plain can would find this method and not the
    // free function. Missing permissions count as a refusal.
    return m_env.permissions && ::can(*m_env.permissions, action, kModule);
}

bool FiscalYearScreenState::guard(PermAction action) const
{
    return m_env.permissions && guardPermission(*m_env.permissions, action, kModule);
}

namespace {

// Seconds are left out, so 23:59:59 reads as 23:59.
QString dayAndTime(const QDateTime& at)
{
    return fmtDate(at) + u' ' + at.toString(QStringLiteral("HH:mm"));
}

} // namespace

FiscalYearScreenState::CloseAt::CloseAt(FiscalYear year, QDateTime now)
    : m_year(std::move(year))
    , m_now(std::move(now))
{
    // m_last and m_containsNow must be set before choose runs, because it clamps against m_last.
    // The proposal is now while the year is running, otherwise the year's last instant.
    m_last = FiscalYearX{m_year}.lastInstant();
    m_containsNow = FiscalYearX{m_year}.containsDate(m_now);
    choose(m_containsNow ? m_now : m_last);
}

// The first two presets make sense only while now lies in the year; the planned end is offered in
// either case. The moments are not clamped here: on the year's first day the end of yesterday lies
// before startDate, and choose would turn it into startDate.
std::vector<FiscalYearScreenState::CloseAt::Preset> FiscalYearScreenState::CloseAt::presets() const
{
    std::vector<Preset> presets;
    if (m_containsNow) {
        presets.push_back({QStringLiteral("closeFiscalYearNow"), m_now});
        const QDateTime midnight(m_now.date(), QTime(0, 0));
        presets.push_back({QStringLiteral("closeFiscalYearEndOfYesterday"), endOfDay(midnight.addSecs(-86400))});
    }
    presets.push_back({QStringLiteral("closeFiscalYearPlannedEnd"), m_last});
    return presets;
}

// Keeps m_chosen between startDate and m_last, both included. For a year from 1 January to 31
// December, picking 5 January of the next year gives m_last, not an error.
void FiscalYearScreenState::CloseAt::choose(const QDateTime& at)
{
    if (at < m_year.startDate)
        m_chosen = m_year.startDate;
    else if (at > m_last)
        m_chosen = m_last;
    else
        m_chosen = at;
}

void FiscalYearScreenState::CloseAt::pickDay(const QDate& day)
{
    // The time already chosen is kept to the second and its milliseconds are dropped. The result
    // is clamped again, since the new day may lie outside the year.
    const QTime time = m_chosen.time();
    choose(QDateTime(day, QTime(time.hour(), time.minute(), time.second())));
}

void FiscalYearScreenState::CloseAt::pickTime(int hour, int minute)
{
    choose(QDateTime(m_chosen.date(), QTime(hour, minute, 0)));
}

QString FiscalYearScreenState::CloseAt::hint() const
{
    // The next start is derived from the clamped moment, so the hint follows each change of day or
    // time.
    return kv::t(QStringLiteral("closeFiscalYearAtHint"),
                 {{QStringLiteral("at"), dayAndTime(m_chosen)}, {QStringLiteral("next"), dayAndTime(fiscalNextStart(m_chosen))}});
}

// The distribution line needs both a number and an amount other than zero. The sign picks the text
// and the figure is shown without it: -1250.5 gives the loss line with 1250.50. The list may come
// back empty.
QStringList FiscalYearScreenState::closeDetails(const FiscalYearCloseResult& result)
{
    QStringList lines;
    if (result.number && result.amount != 0.0) {
        const kv::Placeholders values = {{QStringLiteral("amount"), QString::number(std::abs(result.amount), 'f', 2)},
                                         {QStringLiteral("count"), QString::number(result.count)},
                                         {QStringLiteral("number"), *result.number}};
        lines << kv::t(result.amount > 0 ? QStringLiteral("fiscalYearProfitDistributed")
                                         : QStringLiteral("fiscalYearLossDistributed"),
                       values);
    }
    if (result.openedPeriodName)
        lines << kv::t(QStringLiteral("fiscalYearNextOpened"), {{QStringLiteral("name"), *result.openedPeriodName}});
    return lines;
}

// An exception from the service returns early with done unset, before anything is pushed or the
// year selection is reset.
FiscalYearScreenState::Outcome FiscalYearScreenState::close(const FiscalYear& year, const QDateTime& chosen, const QDateTime& now)
{
    Outcome outcome;
    FiscalYearCloseResult result;
    try {
        const auto db = m_env.database();
        const QString user = m_env.user();
        // An empty user is passed as no user at all, not as an empty id.
        FiscalYearService service(*db, m_env.tenant(), user.isEmpty() ? std::nullopt : std::optional<QString>(user));
        result = service.close(year, chosen, now);
    } catch (...) {
        outcome.title = kv::t(QStringLiteral("closeFiscalYearTitle"));
        outcome.message = exceptionText(std::current_exception());
        return outcome;
    }
    outcome.done = true;
    outcome.title = kv::t(QStringLiteral("fiscalYearClosed"), {{QStringLiteral("name"), account_names::fiscalYearName(year.name)}});
    outcome.message = closeDetails(result).join(u'\n');
    m_env.push();
    if (m_env.resetFiscalYearSelection)
        m_env.resetFiscalYearSelection();
    const auto db = m_env.database();
    const std::vector<FiscalYear> years = loadFiscalYears(*db, m_env.tenant());
    // A next year is proposed only when the close opened no period itself and no open one covers
    // now. The years are read afresh because m_rows still shows the state before the close. The
    // test uses now, not the chosen closing moment, which may lie in the past.
    if (!result.openedPeriodName && !FiscalYearService::hasOpenPeriodOn(years, now))
        outcome.nextYear = FiscalYearService::nextPeriodFor(years, now);
    return outcome;
}

FiscalYearScreenState::Outcome FiscalYearScreenState::reopen(const FiscalYear& year)
{
    Outcome outcome;
    try {
        const auto db = m_env.database();
        FiscalYearService(*db, m_env.tenant()).deleteClosing(year);
    } catch (...) {
        // The service's refusal is shown: a silent failure read as a reopened year.
        outcome.title = kv::t(QStringLiteral("deleteClosing"));
        outcome.message = exceptionText(std::current_exception());
        return outcome;
    }
    m_env.push();
    outcome.done = true;
    outcome.title = kv::t(QStringLiteral("fiscalYearReopened"), {{QStringLiteral("name"), account_names::fiscalYearName(year.name)}});
    return outcome;
}

// On success title and message stay empty; only a failure brings text.
FiscalYearScreenState::Outcome FiscalYearScreenState::deleteRecord(const FiscalYear& year)
{
    Outcome outcome;
    try {
        const auto db = m_env.database();
        FiscalYearService(*db, m_env.tenant()).deleteRecord(year);
    } catch (...) {
        outcome.title = kv::t(QStringLiteral("deleteFiscalYear"));
        outcome.message = exceptionText(std::current_exception());
        return outcome;
    }
    m_env.push();
    outcome.done = true;
    return outcome;
}

FiscalYearFormState::FiscalYearFormState(GlEnvironment environment, std::optional<FiscalYear> editing,
                                         std::optional<FiscalPeriodProposal> suggested, bool nextYearMode)
    : m_env(std::move(environment))
    , m_editing(std::move(editing))
    , m_nextYearMode(nextYearMode)
{
    // The current calendar year is the fallback. A year being edited replaces it, and a suggestion
    // counts only when nothing is edited.
    const int year = m_env.now().date().year();
    m_start = QDateTime(QDate(year, 1, 1), QTime(0, 0));
    m_end = QDateTime(QDate(year, 12, 31), QTime(0, 0));
    if (m_editing) {
        name = m_editing->name;
        code = m_editing->code.value_or(QString());
        description = m_editing->description.value_or(QString());
        m_start = m_editing->startDate;
        m_end = m_editing->endDate;
    } else if (suggested) {
        name = account_names::fiscalYearName(suggested->name); // proposed in the user's language
        m_start = suggested->start;
        m_end = suggested->end;
    }
}

QString FiscalYearFormState::titleKey() const
{
    // Tested first, so this title wins even when a year is being edited.
    if (m_nextYearMode)
        return QStringLiteral("addNextFiscalYear");
    return isEdit() ? QStringLiteral("editFiscalYear") : QStringLiteral("addFiscalYear");
}

QDateTime FiscalYearFormState::withDay(const QDateTime& moment, const QDate& day)
{
    return QDateTime(day, moment.time());
}

// An end covers the whole of its last minute: 17:30 becomes 17:30:59.999 as an end but
// 17:30:00.000 as a start.
QDateTime FiscalYearFormState::withTime(const QDateTime& moment, int hour, int minute, bool endField)
{
    return QDateTime(moment.date(), endField ? QTime(hour, minute, 59, 999) : QTime(hour, minute, 0, 0));
}

FiscalYearFormState::SaveResult FiscalYearFormState::save()
{
    SaveResult result;
    FiscalYearFields fields;
    fields.name = name.trimmed();
    if (fields.name.isEmpty()) {
        result.error = kv::t(QStringLiteral("fieldRequired"));
        return result;
    }
    // Equal moments are refused too: the end must be strictly later than the start.
    if (!(m_end > m_start)) {
        result.error = kv::t(QStringLiteral("fiscalYearDatesInvalid"));
        return result;
    }
    // Set only after both checks, so their early returns need not clear it. Each exit below does.
    m_saving = true;
    // Blank or space-only text is stored as absent, not as an empty string; the constructor turns
    // absent back into an empty field.
    const auto absentWhenBlank = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    fields.code = absentWhenBlank(code);
    fields.description = absentWhenBlank(description);
    fields.start = m_start;
    fields.end = m_end;
    try {
        const auto db = m_env.database();
        const QString user = m_env.user();
        FiscalYearService service(*db, m_env.tenant(), user.isEmpty() ? std::nullopt : std::optional<QString>(user));
        if (m_editing)
            service.update(*m_editing, fields);
        else
            service.create(fields);
    } catch (...) {
        m_saving = false;
        result.error = exceptionText(std::current_exception());
        return result;
    }
    m_saving = false;
    result.saved = true;
    return result;
}
