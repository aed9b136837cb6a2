/*
 * Opens a business in a fixed sequence: the device key is mirrored, local repairs run,
 * translations load, and only then does ActiveAccount publish the database and the cached
 * providers get dropped. The stages before publication catch their own exceptions, so a failure
 * there is logged and the opening goes on. A business reached over the network skips the key, the
 * repairs and the first synchronisation. Steps made by hooked() find their work by name in one
 * static table at the moment they run.
 */
#include "session/business_opening.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/payroll/payroll_service.h"
#include "platform/business_files/active_account.h"
#include "platform/localization/translation_seeding.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/translation_cache.h"

#include <QHash>

#include <exception>

namespace {

QHash<QString, std::function<void(AppDatabase&)>>& stepHooks()
{
    static QHash<QString, std::function<void(AppDatabase&)>> hooks;
    return hooks;
}

// The step keeps only its name and looks the hook up at each run, so a hook installed after the
// list was built still takes effect.
OpeningStep hooked(const char* name)
{
    const QString key = QString::fromLatin1(name);
    return {key, [key](AppDatabase& db) {
                // value() gives an empty function for a name with no hook, and calling that would
                // throw, hence the test. It also returns a copy, which stays valid if the table
                // changes while the hook runs.
                if (const auto hook = stepHooks().value(key))
                    hook(db);
            }};
}

} // namespace

QList<OpeningStep> openingSteps()
{
    // Only the entries made by hooked() consult the hook table; the others call their function
    // directly.
    return {
        {QStringLiteral("seedDefaultTranslations"), [](AppDatabase& db) { seedDefaultTranslations(db); }},
        {QStringLiteral("ensureFiscalYearCoversToday"), [](AppDatabase& db) { ensureFiscalYearCoversToday(db); }},
        {QStringLiteral("repairDuplicateBaseCurrencies"), [](AppDatabase& db) { repairDuplicateBaseCurrencies(db); }},
        {QStringLiteral("ensureSystemCashAccount"), [](AppDatabase& db) { ensureSystemCashAccount(db); }},
        hooked("backfillDepotJournals"),
        hooked("repairMispostedExpenseJournals"),
        {QStringLiteral("backfillPayrollAccruals"), [](AppDatabase& db) { backfillPayrollAccruals(db); }},
        {QStringLiteral("healPayrollAccrualDates"), [](AppDatabase& db) { healPayrollAccrualDates(db); }},
    };
}

void setOpeningStepHook(const QString& name, std::function<void(AppDatabase&)> hook)
{
    // A second hook under the same name replaces the first.
    stepHooks().insert(name, std::move(hook));
}

QStringList runOpeningSteps(AppDatabase& db, const QList<OpeningStep>& steps)
{
    QStringList failed;
    for (const OpeningStep& step : steps) {
        try {
            // A step with an empty run is passed over and does not count as failed.
            if (step.run)
                step.run(db);
        } catch (...) {
            failed << step.name;
            logDebug("Opening", QStringLiteral("%1 failed: %2").arg(step.name, exceptionText(std::current_exception())));
        }
    }
    return failed;
}

void loadBusinessTranslations(AppDatabase& db)
{
    // Reading and grouping finish before either store is touched, so an exception here leaves both
    // with their former texts.
    const TranslationSet set = TranslationCache::groupRows(readTranslationRows(db));
    TranslationCache::setPreloaded(set);
    translationCache().state().set(set);
}

void openBusiness(std::shared_ptr<AppDatabase> db, const AccountMeta& meta, std::shared_ptr<BusinessDatabase> business,
                  const BusinessOpeningHooks& hooks)
{
    // A business served by another computer keeps that computer's device key, never this one's.
    if (hooks.mirrorDeviceKey && !meta.isRemote()) {
        try {
            hooks.mirrorDeviceKey(*db, meta);
        } catch (...) {
            logDebug("Opening", QStringLiteral("device key not mirrored: ") + exceptionText(std::current_exception()));
        }
    }
    if (!meta.isRemote())
        runOpeningSteps(*db, hooks.steps);
    // This comes after the steps because seeding may just have added rows that an earlier read
    // would miss. It also runs for a remote business.
    try {
        loadBusinessTranslations(*db);
    } catch (...) {
        logDebug("Opening", QStringLiteral("translations not loaded: ") + exceptionText(std::current_exception()));
    }
    // The new business is set before the invalidations, so that a provider reading again at once
    // does not pick up the previous one.
    ActiveAccount::set(db, meta, std::move(business));
    dbProvider().invalidate();
    authStateProvider().invalidate();
    activeLanguagesProvider().invalidate();
    if (!meta.isRemote() && hooks.initialSync) {
        // Taken after set(), so it identifies this opening. If it is 5 here and 6 by the time the
        // frame is drawn, start() does nothing.
        const int generation = ActiveAccount::generation().get();
        // The hook is copied into the lambda because hooks is only a reference and may be gone
        // when the frame arrives.
        auto start = [generation, sync = hooks.initialSync] {
            // Only for the business this opening made active.
            if (ActiveAccount::generation().get() == generation)
                sync();
        };
        if (hooks.afterNextFrame)
            hooks.afterNextFrame(start);
        else
            start();
    }
}
