#pragma once

#include "base/pod.h"
#include "base/provider.h"
#include "domain/accounting/fiscal_year_service.h"
#include "session/open_business_list.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The working year: the selected one while it still exists, else the newest open year that
// contains now. Years come newest start first.
std::optional<FiscalYear> activeFiscalYear(const std::vector<FiscalYear>& years, const std::optional<QString>& selectedId,
                                           const QDateTime& now);
std::vector<FiscalYear> closedFiscalYears(const std::vector<FiscalYear>& years);
// True when years exist but none is active; false while the list is still loading.
bool noReportingYear(const std::optional<std::vector<FiscalYear>>& years, const std::optional<QString>& selectedId,
                     const QDateTime& now);

// The fiscal years of the open business for screens and reports: the list follows the table
// through a live query and the business through the open-business generation; the selection
// lives only in memory and is automatic at start.
class FiscalYearState : public QObject {
public:
    using Clock = std::function<QDateTime()>;
    explicit FiscalYearState(Clock clock = {}, QObject* parent = nullptr);

    // Absent while loading or with no business open.
    Pod<std::optional<std::vector<FiscalYear>>>& years() { return m_years.rows(); }
    Pod<std::optional<QString>>& selectedId() { return m_selectedId; }
    Provider<std::optional<FiscalYear>>& active() { return m_active; }
    Provider<std::vector<FiscalYear>>& closed() { return m_closed; }
    Provider<bool>& noReportingYear() { return m_noReportingYear; }

    // Follows this database's years; null stops following.
    void attach(const std::shared_ptr<AppDatabase>& db);

private:
    QDateTime now() const;

    Clock m_clock;
    OpenBusinessList<FiscalYear> m_years;
    Pod<std::optional<QString>> m_selectedId{std::nullopt};
    Provider<std::optional<FiscalYear>> m_active;
    Provider<std::vector<FiscalYear>> m_closed;
    Provider<bool> m_noReportingYear;
};

// The application's instance, attached to whatever business is open.
FiscalYearState& fiscalYearState();
Pod<std::optional<std::vector<FiscalYear>>>& fiscalYearsProvider();
Pod<std::optional<QString>>& selectedFiscalYearIdProvider();
Provider<std::optional<FiscalYear>>& activeFiscalYearProvider();
Provider<std::vector<FiscalYear>>& closedFiscalYearsProvider();
Provider<bool>& noReportingYearProvider();

// A service for the open business, working for the signed-in tenant and user (the empty
// tenant when nobody is signed in).
FiscalYearService fiscalYearServiceProvider(AppDatabase& db);
