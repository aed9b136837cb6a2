#pragma once

#include "domain/reports/dashboard_metrics.h"
#include "features/dashboard/run_coalescer.h"
#include "session/report_job.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class LiveQuery;

// Where the key figures come from: the open business's interface database (its writes are what
// the figures follow), who is signed in, the working year and the clock.
struct DashboardMetricsSource {
    std::function<std::shared_ptr<AppDatabase>()> database;
    std::function<QString()> tenantId;
    std::function<std::optional<FiscalYear>()> year;
    std::function<bool()> noReportingYear;
    std::function<QDateTime()> clock;
};

// The dashboard's key figures kept current: computed on the database worker whenever one of the
// nine tables they read changes. Changes that arrive during a computation are folded into one
// more run after it, so two never run at once and a burst of postings costs at most two.
class DashboardMetricsProvider : public QObject {
    Q_OBJECT
public:
    enum class Status { loading, ready, failed };

    explicit DashboardMetricsProvider(DashboardMetricsSource source, QObject* parent = nullptr);
    ~DashboardMetricsProvider() override;

    // Follows the business open now with the working year of now: called at start, after a
    // change of business or year, and by the refresh and retry actions.
    void rebuild();

    Status status() const { return m_status; }
    // The last figures computed; the zero record before the first.
    const DashboardMetrics& metrics() const { return m_metrics; }
    const QString& error() const { return m_error; }
    // How many computations have started (for the screens' tests).
    int runCount() const { return m_started; }
    // Whether it follows an open business's tables.
    bool following() const { return static_cast<bool>(m_live); }
    // The figures asked for have arrived (or failed) and no computation is running or waiting.
    bool settled() const { return m_status != Status::loading && !m_runs.running(); }

    static const QSet<QString>& watchedTables();

signals:
    void changed();

private:
    void run();

    DashboardMetricsSource m_source;
    std::shared_ptr<LiveQuery> m_live;
    ReportJob m_job;
    RunCoalescer m_runs{[this] { run(); }};
    Status m_status = Status::loading;
    DashboardMetrics m_metrics;
    QString m_error;
    int m_started = 0;
};
