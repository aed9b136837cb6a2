#pragma once

#include "database/schema_accounting.h"
#include "database/schema_fixed_assets.h"
#include "domain/accounting/journal_posting.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the voucher and maintenance services share when they post: the ledgers of an asset, the
// asset's changes and the one journal of a document. Each runs inside the caller's transaction.

enum class AssetLedger { cost, accumulated, expense };

// The category's own account of that kind when it names one of the tenant's chart accounts, else
// 1500, 1590 or 5500 (made and queued on first need).
CoaAccount assetLedgerOf(AppDatabase& db, const QString& tenantId, const FixedAsset& asset, AssetLedger which);

// The tenant's chart account with that id; none for an absent or empty id.
std::optional<CoaAccount> tenantCoaAccount(AppDatabase& db, const QString& tenantId, const std::optional<QString>& id);
// The tenant's asset, deleted or not.
std::optional<FixedAsset> tenantAsset(AppDatabase& db, const QString& tenantId, const QString& id);

// Writes the change with updated_at now and queues the asset as it then stands.
void changeAsset(AppDatabase& db, const QString& tenantId, const QString& assetId, FixedAssetsCompanion change);

// A document's journal: its lines that are something in cents, written through the journal
// writer. None when no line is left.
std::optional<QString> writeAssetJournal(AppDatabase& db, const QString& tenantId, const QString& referenceType,
                                         const QString& referenceId, const QString& description, const QDateTime& entryDate,
                                         std::vector<JournalLineWrite> lines);

// The second the rows store, so a written row and its payload agree.
QDateTime assetStampNow();
