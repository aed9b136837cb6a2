#pragma once

#include "ui/state/report_environment.h"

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
