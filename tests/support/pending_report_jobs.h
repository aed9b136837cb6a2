#pragma once

#include "session/permission_state.h"
#include "ui/state/report_environment.h"

#include <QCoreApplication>

#include <QObject>
#include <QSet>

#include <any>
#include <exception>
#include <functional>
#include <vector>

// A report screen's job as a test's runner keeps it until the test plays the worker.
struct PendingReportJob {
    QObject* owner;
    std::function<std::any(AppDatabase&)> compute;
    std::function<void(std::any)> done;
    ReportEnvironment::Failed failed;

    void run(AppDatabase& db) const
    {
        try {
            done(compute(db));
        } catch (const std::exception& error) {
            failed(QString::fromUtf8(error.what()));
        }
    }
};

// The screen's runner: every job waits in pending.
inline auto keepReportJobsIn(std::vector<PendingReportJob>& pending)
{
    return [&pending](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                      ReportEnvironment::Failed failed) {
        pending.push_back({owner, std::move(compute), std::move(done), std::move(failed)});
    };
}

// Runs what waits as the report job would: the newest request of each owner, the others dropped.
inline void deliverNewestReportJobs(std::vector<PendingReportJob>& pending, AppDatabase& db)
{
    std::vector<PendingReportJob> now = std::move(pending);
    pending.clear();
    QSet<QObject*> answered;
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (answered.contains(it->owner))
            continue;
        answered.insert(it->owner);
        it->run(db);
    }
}

// Runs what waits, and what the answers ask for in turn (the lookups, then the shown tab),
// until nothing waits.
inline void deliverAllReportJobs(std::vector<PendingReportJob>& pending, AppDatabase& db)
{
    QCoreApplication::processEvents();
    while (!pending.empty()) {
        deliverNewestReportJobs(pending, db);
        QCoreApplication::processEvents();
    }
}

// A signed-in report screen's environment over a test's file: its jobs wait in pending, its
// previews are kept, the file and the working year read when the screen asks.
inline ReportEnvironment pendingReportEnvironment(std::function<AppDatabase&()> database, PermissionState& rights,
                                                  std::function<std::optional<FiscalYear>()> workingYear,
                                                  std::vector<PendingReportJob>& pending,
                                                  std::vector<ReportPreviewRequest>& previews)
{
    ReportEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
    env.permissions = &rights;
    env.navigate = [](const QString&) {};
    env.database = [database = std::move(database)] { return std::shared_ptr<AppDatabase>(&database(), [](AppDatabase*) {}); };
    env.workingYear = std::move(workingYear);
    env.noReportingYear = [] { return false; };
    env.run = keepReportJobsIn(pending);
    env.preview = [&previews](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
    return env;
}
