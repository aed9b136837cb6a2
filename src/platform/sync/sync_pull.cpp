// The pull of the sync worker: other devices' changes come in page by page after the cursor,
// each page applied in one transaction and then acknowledged; a business that starts from
// nothing is restored in tiers, each resumable from its own saved cursor.
#include "platform/sync/sync_worker.h"

#include "base/log.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "platform/audit/device_id.h"
#include "platform/sync/sync_notifier.h"
#include "platform/sync/worker_api_client.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace {

const QString lastChangeIdKey = QStringLiteral("last_change_id");
const QString restoreInProgressKey = QStringLiteral("restore_in_progress");
const QString selfHealMarkerKey = QStringLiteral("cursor_reset_complete_restore_v3");
const QString progressPrefix = QStringLiteral("restore_progress:");
const QString restProgressKey = QStringLiteral("rest");
// Set before a push leaves, cleared by a whole pull with nothing left to send: while it is set
// this device's own changes may be stored where it has not seen them, so every pull takes them too.
const QString ownChangesUnseenKey = QStringLiteral("own_changes_unseen");
// The earlier form of that mark, for users only; a file that still holds it is treated the same.
const QString usersRepullKey = QStringLiteral("users_repull_from");

qint64 integerOr0(const std::optional<QString>& text)
{
    bool ok = false;
    const qint64 value = text.value_or(QString()).toLongLong(&ok);
    return ok ? value : 0;
}

// The page is refused whole: nothing of it has been applied.
[[noreturn]] void badAnswer(const QString& why)
{
    throw std::runtime_error(("The sync service sent an unreadable pull answer: " + why).toStdString());
}

qint64 cursorFrom(double number)
{
    // A real number is cut to its integer part; one beyond the cursor's range cannot be a change id.
    if (!std::isfinite(number) || number < 0 || number >= 9.2e18)
        badAnswer(QStringLiteral("\"lastChangeId\" is out of range"));
    return static_cast<qint64>(number);
}

} // namespace

const std::vector<SyncWorker::RestoreTier>& SyncWorker::restoreTiers()
{
    static const std::vector<RestoreTier> tiers = {
        {QStringLiteral("tier0"), {QStringLiteral("users")}},
        {QStringLiteral("tier1"), {QStringLiteral("pos_settings")}},
        {QStringLiteral("tier2"),
         {QStringLiteral("currencies"),
          QStringLiteral("accounts"),
          QStringLiteral("coa_accounts"),
          QStringLiteral("account_groups"),
          QStringLiteral("categories"),
          QStringLiteral("brands"),
          QStringLiteral("manufacturers"),
          QStringLiteral("units"),
          QStringLiteral("warehouses"),
          QStringLiteral("branches"),
          QStringLiteral("expense_types"),
          QStringLiteral("products"),
          QStringLiteral("product_warehouse_stock"),
          QStringLiteral("product_prices"),
          QStringLiteral("currency_balances"),
          QStringLiteral("currency_running_balances"),
          QStringLiteral("sales_invoices"),
          QStringLiteral("purchase_invoices"),
          QStringLiteral("expenses"),
          QStringLiteral("journal_entries"),
          QStringLiteral("reminders")}},
    };
    return tiers;
}

QString SyncWorker::requireTenant()
{
    const QString tenantId = m_db->getPref(QStringLiteral("tenant_id")).value_or(QString());
    if (tenantId.isEmpty())
        throw std::runtime_error(noTenantMessage);
    return tenantId;
}

bool SyncWorker::restoringFrom(qint64 cursor)
{
    return cursor == 0 || m_db->getPref(restoreInProgressKey) == QLatin1String("1");
}

bool SyncWorker::includeSelfFrom(qint64 cursor)
{
    return restoringFrom(cursor) || ownChangesMayBeUnseen();
}

bool SyncWorker::ownChangesMayBeUnseen()
{
    return m_db->getPref(ownChangesUnseenKey).has_value() || m_db->getPref(usersRepullKey).has_value();
}

std::optional<SyncWorker::PulledPage> SyncWorker::fetchPage(const QString& deviceId, qint64 cursor, bool includeSelf,
                                                            const QStringList& includeTables, const QStringList& excludeTables)
{
    QList<QPair<QString, QString>> query{{QStringLiteral("deviceId"), deviceId},
                                         {QStringLiteral("sinceChangeId"), QString::number(cursor)},
                                         {QStringLiteral("limit"), QString::number(pullPageSize)}};
    if (includeSelf)
        query.append({QStringLiteral("includeSelf"), QStringLiteral("1")});
    if (!includeTables.isEmpty())
        query.append({QStringLiteral("tables"), includeTables.join(QLatin1Char(','))});
    if (!excludeTables.isEmpty())
        query.append({QStringLiteral("excludeTables"), excludeTables.join(QLatin1Char(','))});

    std::optional<QJsonValue> answer;
    try {
        answer = m_api->get(query);
    } catch (const SyncApiException& refusal) {
        if (!refusal.isIdentityFailure())
            throw;
        dropCloudLink(refusal);
        return std::nullopt;
    }
    if (!answer || !answer->isObject())
        badAnswer(QStringLiteral("it is not a JSON object"));
    const QJsonObject object = answer->toObject();

    PulledPage page;
    const QJsonValue changes = object.value(QLatin1String("changes"));
    if (changes.isArray())
        page.changes = changes.toArray();
    else if (!changes.isUndefined() && !changes.isNull())
        badAnswer(QStringLiteral("\"changes\" is neither a list nor null"));
    for (const QJsonValue& change : std::as_const(page.changes))
        if (!change.isObject())
            badAnswer(QStringLiteral("a change is not an object"));
    const QJsonValue last = object.value(QLatin1String("lastChangeId"));
    if (last.isDouble())
        page.lastChangeId = cursorFrom(last.toDouble());
    else if (!last.isUndefined() && !last.isNull())
        badAnswer(QStringLiteral("\"lastChangeId\" is not a number"));
    // Only the value true asks for more, and only after a page that held changes.
    page.hasMore = object.value(QLatin1String("hasMore")) == QJsonValue(true) && !page.changes.isEmpty();
    if (object.value(QLatin1String("includeSelfHonored")) == QJsonValue(true))
        m_selfHealHonored = true;
    return page;
}

void SyncWorker::applyPage(const QJsonArray& changes, const QString& tenantId, const std::function<void()>& withPage)
{
    const int skipped = SyncNotifier::applyChanges(*m_db, changes, tenantId, m_applyOptions, withPage);
    if (skipped > 0)
        logWarning("Sync", QStringLiteral("%1 of %2 pulled changes were skipped").arg(skipped).arg(changes.size()));
}

void SyncWorker::acknowledge(const QString& deviceId, qint64 cursor)
{
    const QByteArray body
        = "{\"deviceId\":" + jsonQuoted(deviceId) + ",\"lastPulledChangeId\":" + QByteArray::number(cursor) + '}';
    m_api->post(QStringLiteral("/sync/ack"), body);
}

void SyncWorker::yieldToCommands()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void SyncWorker::pull()
{
    const QString deviceId = getOrCreateDeviceId(*m_db);
    qint64 cursor = readCursor();
    const bool restoring = restoringFrom(cursor);
    const bool includeSelf = includeSelfFrom(cursor);
    bool more = true;
    while (more && m_online && !m_stopping) {
        const std::optional<PulledPage> page = fetchPage(deviceId, cursor, includeSelf, {}, {});
        if (!page)
            return;
        if (page->lastChangeId)
            cursor = *page->lastChangeId;
        more = page->hasMore;
        if (!page->changes.isEmpty()) {
            const QString tenantId = requireTenant();
            // The cursor commits with its page: a page is never applied twice, nor skipped.
            applyPage(page->changes, tenantId, [&] { m_db->setPref(lastChangeIdKey, QString::number(cursor)); });
            setState({.restoredCount = m_state.restoredCount + static_cast<int>(page->changes.size())});
            acknowledge(deviceId, cursor);
        }
        yieldToCommands();
        std::optional<QStringList> request = std::move(m_priorityTables);
        m_priorityTables.reset();
        if (request && !request->isEmpty())
            pullTier(cursor, includeSelf, *request);
    }
    if (!more) {
        maybeMarkSelfHealDone(restoring);
        noteOwnChangesSeen(includeSelf);
    }
}

void SyncWorker::notePushedRecords()
{
    // A pull leaves out this device's own changes, so a device that sent a change after another
    // device's change to the same record was stored would take that older change and keep it,
    // while every other device ends with this one's. From the first push on, pulls take this
    // device's own changes too, in the order the service stored them: each record ends with the
    // change stored last, here as everywhere. Set before the request leaves: an attempt whose
    // answer was lost may have stored its changes already.
    if (!m_db->getPref(ownChangesUnseenKey))
        m_db->setPref(ownChangesUnseenKey, QStringLiteral("1"));
}

void SyncWorker::noteOwnChangesSeen(bool includedSelf)
{
    if (!includedSelf || !m_online || m_stopping)
        return;
    // A record still waiting to go out may have been stored by an attempt whose answer was lost:
    // its pull is owed until it has gone.
    const qint64 waiting
        = m_db->customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records WHERE status = 'pending'")).scalar().toInt();
    if (waiting != 0)
        return;
    m_db->setPref(ownChangesUnseenKey, std::nullopt);
    m_db->setPref(usersRepullKey, std::nullopt);
}

SyncWorker::TierResult SyncWorker::pullTier(qint64 since, bool includeSelf, const QStringList& includeTables,
                                            const QStringList& excludeTables, const QString& progressKey)
{
    const QString deviceId = getOrCreateDeviceId(*m_db);
    const QString tenantId = m_db->getPref(QStringLiteral("tenant_id")).value_or(QString());
    const QString progressPref = progressKey.isEmpty() ? QString() : progressPrefix + progressKey;
    qint64 start = since;
    if (!progressPref.isEmpty())
        start = std::max(since, integerOr0(m_db->getPref(progressPref)));
    qint64 cursor = start;
    qint64 best = start;
    bool more = true;
    while (more && m_online && !m_stopping) {
        const std::optional<PulledPage> page = fetchPage(deviceId, cursor, includeSelf, includeTables, excludeTables);
        if (!page)
            return {best, false};
        if (page->lastChangeId)
            cursor = *page->lastChangeId;
        more = page->hasMore;
        if (!page->changes.isEmpty()) {
            applyPage(page->changes, tenantId);
            setState({.restoredCount = m_state.restoredCount + static_cast<int>(page->changes.size())});
            acknowledge(deviceId, cursor);
        }
        if (!progressPref.isEmpty())
            m_db->setPref(progressPref, QString::number(cursor));
        yieldToCommands();
        const std::optional<QStringList> request
            = takePriorityRequest(includeTables.isEmpty() ? std::nullopt : std::optional<QStringList>(includeTables));
        best = std::max(best, cursor);
        if (request && !request->isEmpty())
            pullTier(since, includeSelf, *request);
    }
    return {best, !more};
}

bool SyncWorker::restoreFromZero()
{
    const qint64 start = readCursor();
    const bool restoring = restoringFrom(start);
    const bool includeSelf = includeSelfFrom(start);
    if (start == 0)
        m_db->setPref(restoreInProgressKey, QStringLiteral("1"));

    QStringList pulled;
    std::map<int, qint64> tierCursors;
    qint64 best = start;
    bool finished = [&] {
        const auto& tiers = restoreTiers();
        for (int index = 0; index < static_cast<int>(tiers.size()); ++index) {
            const RestoreTier& tier = tiers[static_cast<size_t>(index)];
            pulled += tier.tables;
            const TierResult result = pullTier(start, includeSelf, tier.tables, {}, tier.progressKey);
            tierCursors[index] = result.cursor;
            best = std::max(best, result.cursor);
            if (!result.complete)
                return false;
            if (tier.tables.contains(QLatin1String("pos_settings")))
                setState({.criticalReady = true});
        }
        const TierResult rest = pullTier(start, includeSelf, {}, pulled, restProgressKey);
        best = std::max(best, rest.cursor);
        if (!rest.complete)
            return false;
        // Changes that arrived while later tiers were pulled.
        for (int index = 0; index < static_cast<int>(tiers.size()); ++index) {
            const auto stored = tierCursors.find(index);
            const qint64 from = stored == tierCursors.end() ? start : stored->second;
            if (from < best && !pullTier(from, includeSelf, tiers[static_cast<size_t>(index)].tables).complete)
                return false;
        }
        return true;
    }();
    if (finished) {
        m_db->setPref(lastChangeIdKey, QString::number(best));
        clearRestoreProgress(namedTierCount);
        maybeMarkSelfHealDone(restoring);
        noteOwnChangesSeen(includeSelf);
        return true;
    }
    const QString message = QStringLiteral("Sync interrupted (")
        + (m_online ? QStringLiteral("stopped") : QStringLiteral("offline"))
        + QStringLiteral(") \u2014 will resume automatically");
    setState({.status = QStringLiteral("error"), .message = message, .pendingCount = countPending()});
    return false;
}

void SyncWorker::clearRestoreProgress(int count)
{
    m_db->setPref(restoreInProgressKey, QStringLiteral("0"));
    for (int index = 0; index < count; ++index)
        m_db->setPref(progressPrefix + QStringLiteral("tier") + QString::number(index), QString());
    m_db->setPref(progressPrefix + restProgressKey, QString());
}

void SyncWorker::maybeMarkSelfHealDone(bool includeSelf)
{
    if (includeSelf && m_selfHealHonored && !m_db->getPref(selfHealMarkerKey))
        m_db->setPref(selfHealMarkerKey, QStringLiteral("1"));
}
