#pragma once

#include <QString>

class AppDatabase;

// Undoes everything a cash or bank payment posted under one reference (a payslip's payment, a
// salary tax payment): its ledger rows with the running and account balances they moved, its
// bank-ledger rows and its journal entries, each change queued for the tenant. Runs inside the
// caller's transaction.
void reverseCashPaymentPostings(AppDatabase& db, const QString& tenantId, const QString& referenceId,
                                const QString& referenceType);
