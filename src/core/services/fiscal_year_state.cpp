/*
 * Keeps the open business's fiscal years live and derives from them the active year, the closed
 * years and whether reporting lacks a year. attach() watches the table and stores each result in
 * m_years; the derived providers depend on that and, except for the closed list, on the selected
 * id. The shared instance attaches again whenever the active account changes.
 */
#include "core/services/fiscal_year_state.h"

#include "core/auth/auth_notifier.h"
#include "core/state/active_account.h"
#include "core/utils/log.h"

std::optional<FiscalYear> activeFiscalYear(const std::vector<FiscalYear>& years, const std::optional<QString>& selectedId,
                                           const QDateTime& now)
{
    // An explicit selection wins even if that year is closed or does not contain the present date.
    // An id not found in the list falls through to the search by date.
    if (selectedId) {
        for (const FiscalYear& year : years) {
            if (year.id == *selectedId)
                return year;
        }
    }
    // The first match wins, so list order matters when years overlap. The watch sorts by latest
    // start: with years starting in January and July that both contain August, the July one is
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
    // False while the list is unread (nullopt) and also when it is empty; true only when years
    // exist and none of them is active.
    return years && !years->empty() && !activeFiscalYear(*years, selectedId, now);
}

FiscalYearState::FiscalYearState(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_active([this] { return activeFiscalYear(m_years.get().value_or(std::vector<FiscalYear>{}), m_selectedId.get(), now()); })
    , m_closed([this] { return closedFiscalYears(m_years.get().value_or(std::vector<FiscalYear>{})); })
    , m_noReportingYear([this] { return ::noReportingYear(m_years.get(), m_selectedId.get(), now()); })
{
    // Each provider names the values its function reads, as a change in one that is not named
    // would not reach it.
    m_active.dependsOn(m_years).dependsOn(m_selectedId);
    m_closed.dependsOn(m_years);
    m_noReportingYear.dependsOn(m_years).dependsOn(m_selectedId);
}

FiscalYearState::~FiscalYearState()
{
    // The watch's callback captures this, so it must be cancelled before the members go.
    if (m_watch)
        m_watch->cancel();
}

QDateTime FiscalYearState::now() const
{
    // An empty clock means the system time; a given one fixes what counts as now.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void FiscalYearState::attach(const std::shared_ptr<AppDatabase>& db)
{
    if (m_watch)
        m_watch->cancel();
    // The old watch is cancelled before the list is emptied, so rows of the previous database do
    // not refill it. With a null database the list stays nullopt, the same as not yet read.
    m_watch.reset();
    m_years.set(std::nullopt);
    if (!db)
        return;
    m_watch = db->watch(
        {QStringLiteral("fiscal_years")},
        [](AppDatabase& database) {
            return database.fiscalYears().select(Query{.orderBy = QStringLiteral("\"start_date\" DESC, \"id\" ASC")});
        },
        [this](std::vector<FiscalYear> rows) { m_years.set(std::move(rows)); },
        [](std::exception_ptr error) {
            // Rethrown only to reach the message. The list keeps its last value after a failed
            // read, and an exception not derived from std::exception is dropped without a log
            // line.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                logDebug("FiscalYears", QStringLiteral("could not read the fiscal years: %1").arg(QString::fromUtf8(e.what())));
            } catch (...) {
            }
        });
}

FiscalYearState& fiscalYearState()
{
    static FiscalYearState* state = [] {
        auto* made = new FiscalYearState();
        // Another business, another list; the selection does not carry over.
        QObject::connect(&ActiveAccount::generation(), &StateNode::changed, made, [made] {
            // Cleared before attaching, so the new list is not matched against the former
            // business's id.
            made->selectedId().set(std::nullopt);
            made->attach(ActiveAccount::db());
        });
        made->attach(ActiveAccount::db());
        return made;
    }();
    return *state;
}

Pod<std::optional<std::vector<FiscalYear>>>& fiscalYearsProvider() { return fiscalYearState().years(); }
Pod<std::optional<QString>>& selectedFiscalYearIdProvider() { return fiscalYearState().selectedId(); }
Provider<std::optional<FiscalYear>>& activeFiscalYearProvider() { return fiscalYearState().active(); }
Provider<std::vector<FiscalYear>>& closedFiscalYearsProvider() { return fiscalYearState().closed(); }
Provider<bool>& noReportingYearProvider() { return fiscalYearState().noReportingYear(); }

FiscalYearService fiscalYearServiceProvider(AppDatabase& db)
{
    QString tenantId;
    std::optional<QString> userId;
    try {
        // Without a notifier, or when getting one throws, the service is built with an empty
        // tenant id and no user.
        if (auto notifier = authStateProvider().get()) {
            tenantId = notifier->state().tenantId.value_or(QString());
            userId = notifier->state().userId;
        }
    } catch (const std::exception&) {
        // No business open: nobody is signed in.
    }
    return FiscalYearService(db, tenantId, userId);
}
