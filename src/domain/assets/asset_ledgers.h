#pragma once

#include "database/schema_accounting.h"
#include "database/schema_fixed_assets.h"
#include "domain/accounting/journal_posting.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the voucher and maintenance services share when they post: the ledgers of an asset, the
// asset's changes and the one journal of a document. Each runs inside the caller's transaction.

enum class AssetLedger { cost, accumulated, expense };

// An asset's ledger of a kind: its category's own account when it names one of the tenant's chart
// accounts, else 1500, 1590 or 5500 (made and queued on first need). Made per posting, it reads
// each category, account and the standard three once however many lines name them.
class AssetLedgers {
public:
    AssetLedgers(AppDatabase& db, QString tenantId);
    CoaAccount of(const FixedAsset& asset, AssetLedger which);

private:
    AppDatabase& m_db;
    QString m_tenantId;
    QHash<QString, std::optional<FixedAssetCategory>> m_categories;
    QHash<QString, std::optional<CoaAccount>> m_accounts;
    std::optional<std::vector<CoaAccount>> m_standard;
};

// The tenant's chart account with that id; none for an absent or empty id.
std::optional<CoaAccount> tenantCoaAccount(AppDatabase& db, const QString& tenantId, const std::optional<QString>& id);
// The tenant's asset, deleted or not.
std::optional<FixedAsset> tenantAsset(AppDatabase& db, const QString& tenantId, const QString& id);

// The tenant's assets among the ids, deleted or not, by id: one read for all the lines of a
// document, where a look-up per line would cost a statement each.
QHash<QString, FixedAsset> tenantAssetsById(AppDatabase& db, const QString& tenantId, const QStringList& ids);

// Writes the change (cost, accumulated depreciation, status or disposal date) to an asset read in
// this transaction, with updated_at now, and queues the asset as it then stands: the row read with
// the change laid over it, so nothing is read back. Answers the asset as it now stands.
FixedAsset changeAsset(AppDatabase& db, const FixedAsset& standing, FixedAssetsCompanion change);

// An asset read in this transaction and the change a document makes to it.
struct AssetChange {
    FixedAsset standing;
    FixedAssetsCompanion change;
};
// Each change written as changeAsset writes it, many assets to a statement (those whose changes
// set the same columns), then the assets queued in their order, the audit trail reading all of
// them at once (a read each made a long voucher's trail its dearest part). Answers nothing: no
// caller needs the assets again.
void changeAssets(AppDatabase& db, std::vector<AssetChange> changes);

// A document's journal: its lines that are something in cents, written through the journal
// writer. None when no line is left.
std::optional<QString> writeAssetJournal(AppDatabase& db, const QString& tenantId, const QString& referenceType,
                                         const QString& referenceId, const QString& description, const QDateTime& entryDate,
                                         std::vector<JournalLineWrite> lines);

// The second the rows store, so a written row and its payload agree.
QDateTime assetStampNow();
