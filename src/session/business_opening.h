#pragma once

#include "platform/business_files/account_meta.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AppDatabase;
class BusinessDatabase;

// One repair or back-fill that runs when a local business is opened. A step whose work
// belongs to a later part of the system runs through a hook that part installs; until then
// it does nothing.
struct OpeningStep {
    QString name;
    std::function<void(AppDatabase&)> run;
};

// The eight steps in their order: seed the default translations, a fiscal year for today,
// duplicate base currencies, the system cash account, depot journals, misposted expense
// journals, payroll accruals, payroll accrual dates.
QList<OpeningStep> openingSteps();

// The hook of a step that a later part fills ("backfillDepotJournals",
// "repairMispostedExpenseJournals", "backfillPayrollAccruals", "healPayrollAccrualDates").
void setOpeningStepHook(const QString& name, std::function<void(AppDatabase&)> hook);

// Runs every step in order; one that fails is logged and the others still run, since each
// repairs something of its own. Answers the names of the failed steps.
QStringList runOpeningSteps(AppDatabase& db, const QList<OpeningStep>& steps);

// Every row of the translations table becomes the in-memory texts of all languages. A read
// failure leaves the texts as they were and is rethrown.
void loadBusinessTranslations(AppDatabase& db);

// What opening a business reaches outside the shell.
struct BusinessOpeningHooks {
    // Mirrors the business's device key into the credential store; failures are ignored.
    std::function<void(AppDatabase&, const AccountMeta&)> mirrorDeviceKey;
    // The first cloud synchronisation, after the workspace's first frame; local businesses only.
    std::function<void()> initialSync;
    // Runs fn after the next frame has been drawn.
    std::function<void(std::function<void()> fn)> afterNextFrame;
    QList<OpeningStep> steps = openingSteps();
};

// Prepares a freshly opened business and makes it the open one: device key, the repairs of a
// local business, its translations, then ActiveAccount, and the providers read from the
// previous business are dropped. business is the worker-owned database of a local business.
void openBusiness(std::shared_ptr<AppDatabase> db, const AccountMeta& meta, std::shared_ptr<BusinessDatabase> business,
                  const BusinessOpeningHooks& hooks);
