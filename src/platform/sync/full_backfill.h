#pragma once

#include <QString>

class AppDatabase;

// Queues every stored row of the synchronised tables once, for a business that held data
// before it was linked: the eight versioned backfills, then the 49 table groups, each guarded
// by its marker preference ("done" once its work is queued). Rows are queued as "update"
// records under the caller's tenant without audit entries (products aside), in transactions
// of at most 500 rows so other work runs between them; a row that cannot be encoded is logged
// and skipped. A database error ends the run and reaches the caller; the markers of finished
// work stay.
void backfillFullSync(AppDatabase& db, const QString& tenantId);
// The same with another batch size (the benchmark compares one commit per row).
void backfillFullSync(AppDatabase& db, const QString& tenantId, int rowsPerTransaction);

// Makes queueFullResync run this backfill.
void installFullBackfill();

// Rows per transaction of the backfills.
inline constexpr int kBackfillBatchRows = 500;
