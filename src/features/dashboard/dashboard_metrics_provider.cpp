/*
 * Keeps one set of key figures current by letting a live query on the watched tables ask for runs,
 * which the coalescer turns into calls of run(). rebuild() drops the old query, job and queue
 * before it subscribes again, and run() hands the computation to a job. Both outcomes of a job
 * close the run first and emit changed() afterwards.
 */
#include "features/dashboard/dashboard_metrics_provider.h"

#include "database/app_database.h"
#include "database/schema_accounting.h"

DashboardMetricsProvider::DashboardMetricsProvider(DashboardMetricsSource source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
}

DashboardMetricsProvider::~DashboardMetricsProvider() = default;

const QSet<QString>& DashboardMetricsProvider::watchedTables()
{
    static const QSet<QString> tables{QStringLiteral("journal_lines"),     QStringLiteral("journal_entries"),
                                      QStringLiteral("coa_accounts"),      QStringLiteral("sales_invoices"),
                                      QStringLiteral("purchase_invoices"), QStringLiteral("sales_returns"),
                                      QStringLiteral("stock_adjustments"), QStringLiteral("users"),
                                      QStringLiteral("stock_movements")};
    return tables;
}

void DashboardMetricsProvider::rebuild()
{
    // The old query goes first, so a write to the former database cannot ask for a run after the
    // queue is reset.
    m_live.reset();
    m_job.cancel();
    m_runs.reset();
    m_status = Status::loading;
    m_error.clear();
    emit changed();
    const std::shared_ptr<AppDatabase> db = m_source.database ? m_source.database() : nullptr;
    if (!db)
        return;
    // The live query runs once now and after every write to the tables; its only work is to ask.
    m_live = db->addLiveQuery(watchedTables(), [this] { m_runs.request(); });
}

void DashboardMetricsProvider::run()
{
    if (m_source.noReportingYear && m_source.noReportingYear()) {
        // Without a reporting year the zero record is a ready result, and m_started stays as it
        // was because no job begins.
        m_metrics = zeroDashboardMetrics();
        m_status = Status::ready;
        m_error.clear();
        m_runs.finished();
        emit changed();
        return;
    }
    ++m_started;
    // The inputs are read here and captured by value, since the first lambda works on the database
    // worker.
    const QString tenantId = m_source.tenantId ? m_source.tenantId() : QString();
    const std::optional<FiscalYear> year = m_source.year ? m_source.year() : std::nullopt;
    const QDateTime now = m_source.clock ? m_source.clock() : QDateTime::currentDateTime();
    // The run is over before anyone is told, so a watcher sees whether another one follows.
    const auto finished = [this] {
        m_runs.finished();
        emit changed();
    };
    m_job.start([tenantId, year, now](AppDatabase& db) { return computeDashboardMetrics(db, tenantId, year, now); },
                [this, finished](DashboardMetrics metrics) {
                    m_metrics = std::move(metrics);
                    m_status = Status::ready;
                    m_error.clear();
                    finished();
                },
                [this, finished](const QString& error) {
                    // m_metrics keeps the last figures on a failure.
                    m_status = Status::failed;
                    m_error = error;
                    finished();
                });
}
