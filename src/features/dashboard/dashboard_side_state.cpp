/*
 * Turns reminders, expiry days, currencies, server state and sync state into the texts and rows of
 * the dashboard's side cards. The functions keep no state: each result follows from the arguments
 * alone, and the current time is passed in where it matters. Labels are translated first and their
 * placeholders filled afterwards, so a translation may put the number anywhere in its sentence.
 */
#include "features/dashboard/dashboard_side_state.h"

#include "platform/business_files/account_meta.h"

#include <QLocale>

#include <cmath>

namespace {
namespace dashboard_side_state {

// Without a translate function the key itself is returned, so callers always have something to
// show.
QString tr(const TranslateFunction& translate, const char* key)
{
    return translate ? translate(QString::fromLatin1(key)) : QString::fromLatin1(key);
}

} // namespace dashboard_side_state
} // namespace

bool reminderIsDue(const Reminder& reminder, const QDateTime& now)
{
    // A reminder set for exactly now already counts as due.
    return reminder.remindAt <= now;
}

QList<Reminder> dashboardReminders(const QList<Reminder>& upcoming)
{
    // Keeps the front of the list in the order given, so the caller must sort soonest first. A
    // shorter list comes back whole.
    return upcoming.mid(0, kDashboardReminderCount);
}

QString reminderTimeText(const QDateTime& remindAt)
{
    // The C locale keeps month names and AM/PM in English whatever the reader's language; 14:30
    // reads 02:30 PM.
    return QLocale::c().toString(remindAt, QStringLiteral("MMM d, yyyy • hh:mm AP"));
}

ExpiryStatus expiryStatus(int daysLeft, const TranslateFunction& translate)
{
    using namespace dashboard_side_state;
    // The sign is dropped for the text: -3 shows 3 days ago. Only this branch sets the flag to
    // true; a product expiring today is not yet expired.
    if (daysLeft < 0)
        return {tr(translate, "expiredDaysAgo").replace(QStringLiteral("{days}"), QString::number(-daysLeft)), true};
    if (daysLeft == 0)
        return {tr(translate, "expiresToday"), false};
    if (daysLeft <= 31)
        return {tr(translate, "expiresInDays").replace(QStringLiteral("{days}"), QString::number(daysLeft)), false};
    // Reached from 32 days on, so the result is at least 1: 32 gives 1, and 45 (1.5) rounds up to
    // 2.
    const long long months = std::llround(daysLeft / 30.0);
    return {tr(translate, "expiresInMonths").replace(QStringLiteral("{months}"), QString::number(months)), false};
}

QString dashboardRate(double rate)
{
    // Smaller rates get more decimals so they stay readable: 278.5, 3.67, 0.0036. The choice is
    // made before rounding, so 99.996 prints as 100.00.
    const int decimals = rate >= 100.0 ? 1 : rate >= 1.0 ? 2 : 4;
    return QString::number(rate, 'f', decimals);
}

QString currencyCardBaseCode(const std::vector<Currency>& currencies, const QString& fallback)
{
    // The first currency marked as base wins; an empty list or one without a base gives the
    // fallback.
    for (const Currency& currency : currencies)
        if (currency.isBase)
            return currency.code;
    return fallback;
}

std::vector<CurrencyCardRow> currencyCardRows(const std::vector<Currency>& currencies, const QString& fallback)
{
    const QString base = currencyCardBaseCode(currencies, fallback);
    std::vector<CurrencyCardRow> rows;
    for (const Currency& currency : currencies) {
        // A rate of zero counts as 1 here, which keeps the inverse below from dividing by zero.
        const double rate = currency.exchangeRate == 0.0 ? 1.0 : currency.exchangeRate;
        CurrencyCardRow row;
        row.id = currency.id;
        row.code = currency.code;
        row.isBase = currency.isBase;
        // With base PKR, a USD rate of 280 gives "280.0 PKR" here and "0.0036 USD" as the inverse.
        row.rate = dashboardRate(rate) + u' ' + base;
        row.inverse = dashboardRate(1.0 / rate) + u' ' + currency.code;
        rows.push_back(row);
    }
    return rows;
}

bool currencySwitchNeedsConfirmation(const std::vector<Currency>& currencies, const Currency& edited, bool makeBase)
{
    // Asks only when a currency that is not the base would become it and at least one other
    // currency exists.
    return makeBase && !edited.isBase && currencies.size() >= 2;
}

QString localServerStatusText(bool running, const std::optional<QString>& address, int port, const TranslateFunction& translate)
{
    using namespace dashboard_side_state;
    if (!running)
        return tr(translate, "localServerStopped");
    // A missing or empty address shows as a dash, and the port still follows it.
    const QString shown = address && !address->isEmpty() ? *address : QStringLiteral("—");
    return tr(translate, "runningAt") + u' ' + shown + u':' + QString::number(port);
}

SyncCardText syncCardText(const SyncState& state, const TranslateFunction& translate, bool linkOffered)
{
    using namespace dashboard_side_state;
    SyncCardText text;
    // The tone alone picks the branch. The switch has no default, so compilers can warn when a
    // tone is added without a text.
    const SyncTone tone = syncTone(state);
    text.allSynced = tone == SyncTone::synced;
    const QString pendingMessage
        = tr(translate, "syncPendingMsg").replace(QStringLiteral("{count}"), QString::number(state.pendingCount));
    switch (tone) {
    case SyncTone::synced:
        text.status = tr(translate, "allSynced");
        text.message = tr(translate, "backupMsg");
        text.button = tr(translate, "backupNow");
        break;
    case SyncTone::waiting:
        text.status = tr(translate, "syncPending");
        text.message = pendingMessage;
        text.button = tr(translate, "syncNow");
        break;
    // The button offers linking only when linkOffered is true; otherwise it keeps the sync label.
    case SyncTone::unlinked:
        text.status = syncHeadline(state, translate);
        text.message = tr(translate, "linkToCloudMsg");
        text.offersLink = linkOffered;
        text.button = linkOffered ? tr(translate, "linkToCloud") : tr(translate, "syncNow");
        break;
    // These three share message and button, and the headline tells them apart. With nothing
    // pending, the backup message replaces a count of 0.
    case SyncTone::notYet:
    case SyncTone::syncing:
    case SyncTone::failed:
        text.status = syncHeadline(state, translate);
        text.message = state.pendingCount > 0 ? pendingMessage : tr(translate, "backupMsg");
        text.button = tr(translate, "syncNow");
        break;
    }
    return text;
}

std::optional<QString> localBackupRefusal(const std::optional<AccountMeta>& meta)
{
    // The empty case is tested first because the other two read through meta. The result is a
    // translation key, not finished text, and no value means the backup may go ahead.
    if (!meta || meta->isRemote() || meta->dbPath.isEmpty())
        return QStringLiteral("localBackupUnavailable");
    return std::nullopt;
}
