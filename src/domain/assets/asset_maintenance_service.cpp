/*
 * Saves, posts and takes back the maintenance records of one tenant's assets. A save checks the
 * input and writes a draft row; when asked to post, it runs the posting inside the same
 * transaction, which reads that row back and checks it against the asset as it then stands.
 * Posting writes the journal, the provider's ledger and the asset's cost before the row turns
 * posted, and a posted row can no longer be saved over. Removal undoes those effects through the
 * same reference type and record id, then marks the row deleted. After each write the record is
 * read back and queued for sync.
 */
#include "domain/assets/asset_maintenance_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/document_numbers.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_ledgers.h"
#include "domain/assets/asset_rules.h"

#include <cmath>
#include <utility>

namespace {

// The table name handed to the sync queue with each record; the reads and writes go through the
// table accessor instead.
const QString maintenancesTable = QStringLiteral("asset_maintenances");

// Blank text is stored as absent, not as an empty string: "  " gives none and " Oil change " gives
// "Oil change". Plain strings convert to the optional on the way in, so the form's required and
// optional texts share this function.
std::optional<QString> trimmedOrAbsent(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// The match is exact, so an empty type or one in other letter case is refused by saveDraft.
bool isMaintenanceType(const QString& type)
{
    return type == MaintenanceType::service || type == MaintenanceType::repair || type == MaintenanceType::inspection
        || type == MaintenanceType::upgrade;
}

// A payable credits the provider as well as the paying ledger.
bool creditsTheProvider(const AssetMaintenance& record, const CoaAccount& counter)
{
    // Both halves are needed: a provider without a liability as paying ledger, such as a repair
    // paid from cash, posts the journal alone, and a payable without a provider has no party
    // ledger to credit.
    return record.vendorAccountId && !record.vendorAccountId->isEmpty() && counter.accountType == ChartAccountType::liability;
}

} // namespace

AssetMaintenanceService::AssetMaintenanceService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

std::vector<AssetMaintenance> AssetMaintenanceService::records()
{
    return m_db.assetMaintenances().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                 .args = {m_tenantId},
                                                 .orderBy = QStringLiteral("\"maintenance_date\" DESC")});
}

QString AssetMaintenanceService::nextMaintenanceNo()
{
    // The tenant's highest trailing run of digits, deleted records included, from its index (made
    // at the file's open, createDocumentNumberIndexes).
    static const QString highest = QStringLiteral("SELECT ") + assetMaintenanceSequenceExpression()
        + QStringLiteral(" FROM \"asset_maintenances\" WHERE \"tenant_id\" = ? ORDER BY ") + assetMaintenanceSequenceExpression()
        + QStringLiteral(" DESC LIMIT 1");
    // The number is read, not reserved: two calls with no save between them answer the same one.
    const SqlResult found = m_db.customSelect(highest, {m_tenantId});
    // A tenant without records starts at MT-000001; a highest number of 41 gives MT-000042.
    return maintenanceNumber((found.empty() ? 0 : found.scalar().toInt()) + 1);
}

QString AssetMaintenanceService::save(const AssetMaintenanceInput& input)
{
    // A posting refused straight after the save takes the save back with it: nothing half-written.
    return m_db.transaction([&] {
        // postRecord reads the draft back by its id, so what it posts are the rounded and trimmed
        // values stored here, not the raw input.
        const QString id = saveDraft(input);
        if (input.post)
            postRecord(id);
        return id;
    });
}

// The checks come before the first write. With input.post set, the conditions of a posting are
// tested here too, so an incomplete record is refused before its draft is written; a plain draft
// may still lack its paying ledger or belong to a closed period.
QString AssetMaintenanceService::saveDraft(const AssetMaintenanceInput& input)
{
    return m_db.transaction([&] {
        if (!isMaintenanceType(input.maintenanceType))
            throw AssetVoucherException(QStringLiteral("maintenanceTypeInvalid"));
        // NaN compares false with everything, so the sign test alone would let it through. A cost
        // of 0 is allowed and later posts without a journal.
        if (!std::isfinite(input.cost) || input.cost < 0.0)
            throw AssetVoucherException(QStringLiteral("voucherAmountInvalid"));
        const std::optional<FixedAsset> asset = tenantAsset(m_db, m_tenantId, input.assetId);
        if (!asset)
            throw AssetVoucherException(QStringLiteral("assetNotFound"));
        if (asset->status == AssetStatus::disposed)
            throw AssetVoucherException(QStringLiteral("assetDisposedReadOnly"));
        // Rounded before the ledger test, so a cost of 0.004 counts as 0 and asks for no paying
        // ledger.
        const double cost = roundMoney(input.cost);
        if (input.post && cost > 0.0 && (!input.counterAccountId || input.counterAccountId->isEmpty()))
            throw AssetVoucherException(QStringLiteral("voucherNeedsPaymentLedger"));
        // Capitalising adds to the asset's cost, while an acquisition posted afterwards sets that
        // cost to its own amount; adding before the acquisition could therefore lose the addition.
        if (input.post && input.capitalize && asset->status != AssetStatus::active)
            throw AssetVoucherException(QStringLiteral("assetNotAcquiredYet"));
        std::optional<AssetMaintenance> existing;
        // An id that matches no row of the tenant leaves existing empty, and the record is then
        // created under a fresh id, not under the one given.
        if (input.id && !input.id->isEmpty())
            existing = m_db.assetMaintenances().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*input.id, m_tenantId}});
        if (existing && existing->status == AssetDocumentStatus::posted)
            throw AssetVoucherException(QStringLiteral("voucherAlreadyPosted"));
        if (input.post)
            assertPeriodOpen(m_db, m_tenantId, input.maintenanceDate);

        const QString recordId = existing ? existing->id : AppDatabase::newId();
        // An edit starts from an empty companion and changes the columns set below; a new row
        // starts from the id, tenant and asset.
        AssetMaintenancesCompanion row = existing ? AssetMaintenancesCompanion{}
                                                  : AssetMaintenancesCompanion::insert(recordId, m_tenantId, input.assetId);
        // An edited draft keeps its number. A row that has none yet gets the next one at this
        // save.
        row.maintenanceNo = existing && existing->maintenanceNo ? *existing->maintenanceNo : nextMaintenanceNo();
        row.assetId = input.assetId;
        row.maintenanceDate = input.maintenanceDate;
        row.maintenanceType = input.maintenanceType;
        row.description = trimmedOrAbsent(input.description);
        row.cost = cost;
        row.vendorName = trimmedOrAbsent(input.vendorName);
        row.vendorAccountId = trimmedOrAbsent(input.vendorAccountId);
        row.performedBy = trimmedOrAbsent(input.performedBy);
        row.nextDueDate = input.nextDueDate;
        row.capitalize = input.capitalize;
        // Draft even when a posting follows: the status turns posted in postRecord, after the
        // journal is written.
        row.status = QString(AssetDocumentStatus::draft);
        row.counterAccountId = input.counterAccountId;
        row.updatedAt = assetStampNow();
        if (existing)
            m_db.assetMaintenances().update(row, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {recordId, m_tenantId});
        else
            m_db.assetMaintenances().insert(row);
        // Queued after the write, because queueRecord sends the row as it reads it back.
        queueRecord(recordId, existing ? QStringLiteral("update") : QStringLiteral("create"));
        return recordId;
    });
}

// Posts a stored draft, whether called from save or for a draft saved long before, so it relies on
// nothing the save has checked. All refusals come before the first effect except the paying
// ledger's, which still precedes the journal.
void AssetMaintenanceService::postRecord(const QString& id)
{
    m_db.transaction([&] {
        const std::optional<AssetMaintenance> record = m_db.assetMaintenances().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"), .args = {id, m_tenantId}});
        if (!record)
            throw AssetVoucherException(QStringLiteral("voucherNotFound"));
        // Without this a second call would write the journal again and raise a capitalised asset's
        // cost twice.
        if (record->status == AssetDocumentStatus::posted)
            throw AssetVoucherException(QStringLiteral("voucherAlreadyPosted"));
        const std::optional<FixedAsset> asset = tenantAsset(m_db, m_tenantId, record->assetId);
        if (!asset)
            throw AssetVoucherException(QStringLiteral("assetNotFound"));
        // The save's checks again, against the asset as it stands now.
        if (asset->status == AssetStatus::disposed)
            throw AssetVoucherException(QStringLiteral("assetDisposedReadOnly"));
        if (record->capitalize && asset->status != AssetStatus::active)
            throw AssetVoucherException(QStringLiteral("assetNotAcquiredYet"));
        assertPeriodOpen(m_db, m_tenantId, record->maintenanceDate);

        const double cost = roundMoney(record->cost);
        // Stays empty for a cost of 0: the record still turns posted, with no journal to point to.
        std::optional<QString> entryId;
        if (cost > 0.0) {
            // The save tested only that an id was given; here it must also name an account in the
            // tenant's chart.
            const std::optional<CoaAccount> counter = tenantCoaAccount(m_db, m_tenantId, record->counterAccountId);
            if (!counter)
                throw AssetVoucherException(QStringLiteral("voucherNeedsPaymentLedger"));
            // A capitalised 1500 debits the asset's cost ledger, any other 1500 debits 5450; both
            // credit the paying ledger with 1500, so the entry balances.
            const CoaAccount debit = record->capitalize
                                       ? AssetLedgers(m_db, m_tenantId).of(*asset, AssetLedger::cost)
                                       : getOrCreateCoaAccount(m_db, QStringLiteral("5450"), QStringLiteral("Repairs & Maintenance"),
                                                               QString(LedgerDirection::debit), m_tenantId, QString(ChartAccountType::expense));
            const QString narration = (asset->code + QStringLiteral(" — ") + record->description.value_or(QString())).trimmed();
            entryId = writeAssetJournal(m_db, m_tenantId, QString(assetMaintenanceReferenceType), record->id, narration,
                                        record->maintenanceDate,
                                        {{.coaAccountId = debit.id, .debit = cost}, {.coaAccountId = counter->id, .credit = cost}});
            if (creditsTheProvider(*record, *counter)) {
                // The ledger row carries the same reference type and record id as the journal,
                // which is how remove finds both.
                const CurrencyLedgerPostResult posted
                    = postCurrencyLedgerEntry(m_db, CurrencyLedgerPosting{.amount = cost,
                                                                         .description = narration,
                                                                         .direction = QString(LedgerDirection::credit),
                                                                         .entityId = *record->vendorAccountId,
                                                                         .entityType = QString(PartyType::vendor),
                                                                         .referenceType = QString(assetMaintenanceReferenceType),
                                                                         .tenantId = m_tenantId,
                                                                         .referenceId = record->id,
                                                                         .entryDate = record->maintenanceDate,
                                                                         .baseInCents = true});
                // The provider's balance moves with its ledger.
                updateAccountAggregateBalance(m_db, m_tenantId, QString(PartyType::vendor), *record->vendorAccountId, true,
                                              posted.baseAmount);
            }
            // The asset's cost must rise by what its cost ledger was debited: 10000 with a repair
            // of 1500 becomes 11500. remove takes the same rounded cost off again.
            if (record->capitalize) {
                FixedAssetsCompanion change;
                change.originalCost = roundMoney(asset->originalCost + cost);
                changeAsset(m_db, *asset, change);
            }
        }
        AssetMaintenancesCompanion posted;
        posted.status = QString(AssetDocumentStatus::posted);
        posted.journalEntryId = entryId;
        posted.updatedAt = assetStampNow();
        m_db.assetMaintenances().update(posted, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        queueRecord(id, QStringLiteral("update"));
    });
}

// A draft is just marked deleted. A posted record must lie in an open period and has its effects
// undone first, all in one transaction.
void AssetMaintenanceService::remove(const QString& id)
{
    m_db.transaction([&] {
        const std::optional<AssetMaintenance> record = m_db.assetMaintenances().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"), .args = {id, m_tenantId}});
        if (!record)
            return;
        if (record->status == AssetDocumentStatus::posted) {
            assertPeriodOpen(m_db, m_tenantId, record->maintenanceDate);
            const double cost = roundMoney(record->cost);
            if (record->capitalize && cost > 0.0) {
                // If the asset cannot be found there is no cost to lower, yet the ledger rows and
                // the journal are still taken back.
                if (const auto asset = tenantAsset(m_db, m_tenantId, record->assetId)) {
                    FixedAssetsCompanion change;
                    // 11500 less the repair's 1500 gives 10000 again; a result below 0 is held at
                    // 0.
                    change.originalCost = roundMoney(subtractedNotBelowZero(asset->originalCost, cost));
                    changeAsset(m_db, *asset, change);
                }
            }
            // The provider's ledger row and balance go back as they came.
            reverseLedgerRowsOf(m_db, m_tenantId, QString(assetMaintenanceReferenceType), record->id);
            removeJournalEntriesOf(m_db, m_tenantId, QString(assetMaintenanceReferenceType), record->id);
        }
        // The row stays in the table, so its number still counts in nextMaintenanceNo.
        AssetMaintenancesCompanion gone;
        gone.isDeleted = true;
        gone.updatedAt = assetStampNow();
        m_db.assetMaintenances().update(gone, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        // Queued as an update, since the row lives on with its deleted flag set.
        queueRecord(id, QStringLiteral("update"));
    });
}

// The read does not filter on the deleted flag, because remove queues a record it has just marked.
// A row that is not found queues nothing.
void AssetMaintenanceService::queueRecord(const QString& id, const QString& operation)
{
    if (const auto row = m_db.assetMaintenances().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}}))
        queueSyncRecord(m_db, operation, syncPayload(*row), id, maintenancesTable, m_tenantId);
}
