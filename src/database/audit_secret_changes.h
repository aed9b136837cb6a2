#pragma once

#include <QString>
#include <QStringList>

class AppDatabase;

// The secrets whose stored value changed since the audit trail last recorded their row: the
// table, the row's id and the column, never the value nor anything made from it. Triggers on
// users (password_hash, pin_hash) and pos_settings (the local-network password's value) note a
// change as the engine sees it; the trail takes the notes of a row when it records that row, so
// a new password shows as a change although both images hold only "••••". Local: not in the
// registry, never synchronised or exported.
inline const QString kAuditSecretChangesTable = QStringLiteral("audit_secret_changes");

// Creates the table and its triggers where missing.
void ensureAuditSecretChanges(AppDatabase& db, bool rebuild);

// Drops its triggers before users or pos_settings is rebuilt.
void dropAuditSecretChangesTriggers(AppDatabase& db);

// The columns noted for a row, in name order, and the notes taken away.
QStringList takeAuditSecretChanges(AppDatabase& db, const QString& table, const QString& recordId);
