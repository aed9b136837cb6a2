/*
 * Keeps the open business's fiscal years and derives the active year, the closed years and whether
 * no year applies. An explicit selection takes precedence over the date, and a change of the rows
 * or the selection makes the dependent values stale. The clock is read when a value is computed,
 * so the passing of time alone triggers nothing. Opening another business clears the selection and
 * attaches the new list.
 */
#include "session/fiscal_year_state.h"

#include "base/log.h"
#include "platform/business_files/active_account.h"
#include "session/signed_in_session.h"

std::optional<FiscalYear> activeFiscalYear(const std::vector<FiscalYear>& years, const std::optional<QString>& selectedId,
                                           const QDateTime& now)
{
    if (selectedId) {
        // A selected year is returned even when it is closed or does not contain now. An id that
        // is not in the list falls through to the choice by date.
        for (const FiscalYear& year : years) {
            if (year.id == *selectedId)
                return year;
        }
    }
    // The first match wins, so the order of the list matters. With the newest start first, if open
    // years starting in January and in July both contain a day in August, the July one is
    // returned.
    for (const FiscalYear& year : years) {
        if (!year.isClosed && FiscalYearX{year}.containsDate(now))
            return year;
    }
    return std::nullopt;
}

std::vector<FiscalYear> closedFiscalYears(const std::vector<FiscalYear>& years)
{
    std::vector<FiscalYear> closed;
    for (const FiscalYear& year : years) {
        if (year.isClosed)
            closed.push_back(year);
    }
    return closed;
}

bool noReportingYear(const std::optional<std::vector<FiscalYear>>& years, const std::optional<QString>& selectedId,
                     const QDateTime& now)
{
    // Null means the years have not been read and an empty list means there are none; both answer
    // false. Only a filled list without an active year answers true.
    return years && !years->empty() && !activeFiscalYear(*years, selectedId, now);
}

// In the initialisers, the :: before noReportingYear selects the free function, which the member
// of the same name would otherwise hide.
FiscalYearState::FiscalYearState(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_years(QStringLiteral("fiscal_years"),
              [](AppDatabase& database) {
                  // The id settles equal start dates, so the first match in activeFiscalYear does
                  // not vary between reads.
                  return database.fiscalYears().select(Query{.orderBy = QStringLiteral("\"start_date\" DESC, \"id\" ASC")});
              })
    , m_active([this] { return activeFiscalYear(years().get().value_or(std::vector<FiscalYear>{}), m_selectedId.get(), now()); })
    , m_closed([this] { return closedFiscalYears(years().get().value_or(std::vector<FiscalYear>{})); })
    , m_noReportingYear([this] { return ::noReportingYear(years().get(), m_selectedId.get(), now()); })
{
    m_active.dependsOn(years()).dependsOn(m_selectedId);
    // Closed years depend on the rows alone; neither the selection nor the clock affects them.
    m_closed.dependsOn(years());
    m_noReportingYear.dependsOn(years()).dependsOn(m_selectedId);
}

QDateTime FiscalYearState::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void FiscalYearState::attach(const std::shared_ptr<AppDatabase>& db)
{
    m_years.attach(db, [](std::exception_ptr error) { logReadFailure(QStringLiteral("fiscal years"), error); });
}

FiscalYearState& fiscalYearState()
{
    static FiscalYearState* state = [] {
        auto* made = new FiscalYearState();
        // Another business, another list; the selection does not carry over.
        QObject::connect(&ActiveAccount::generation(), &StateNode::changed, made, [made] {
            // Cleared before the new list is attached, so an id from the former business is not
            // looked up among the new years.
            made->selectedId().set(std::nullopt);
            made->attach(ActiveAccount::db());
        });
        made->attach(ActiveAccount::db());
        return made;
    }();
    return *state;
}

Pod<std::optional<std::vector<FiscalYear>>>& fiscalYearsProvider()
{
    return fiscalYearState().years();
}
Pod<std::optional<QString>>& selectedFiscalYearIdProvider()
{
    return fiscalYearState().selectedId();
}
Provider<std::optional<FiscalYear>>& activeFiscalYearProvider()
{
    return fiscalYearState().active();
}
Provider<std::vector<FiscalYear>>& closedFiscalYearsProvider()
{
    return fiscalYearState().closed();
}
Provider<bool>& noReportingYearProvider()
{
    return fiscalYearState().noReportingYear();
}

FiscalYearService fiscalYearServiceProvider(AppDatabase& db)
{
    // An empty id is passed as nullopt, so the service gets no user instead of a blank one. User
    // and tenant are read at each call, and a new service is built from them.
    const QString userId = signedInUserId();
    return FiscalYearService(db, signedInTenantId(), userId.isEmpty() ? std::nullopt : std::optional(userId));
}
