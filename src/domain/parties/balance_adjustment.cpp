/*
 * Records a manual change of a party's balance. The signed amount is split into a size and a debit
 * or credit side, postPartyBalanceAgainstEquity() posts it and returns the signed base amount, and
 * that same value moves the account's stored balance and goes back to the caller.
 */
#include "domain/parties/balance_adjustment.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/opening_balances.h"

#include <cmath>
#include <stdexcept>

double addBalanceAdjustment(AppDatabase& db, const QString& tenantId, const BalanceAdjustment& adjustment)
{
    const double v = adjustment.amount;
    // Tested first because NaN does not equal 0 and would otherwise go on to be posted.
    if (!std::isfinite(v))
        throw DomainInputError(QStringLiteral("amountMustBeNumber"));
    if (v == 0.0)
        return 0.0;
    // A positive amount moves the balance towards the type's normal side.
    const bool debitNormal = !isCreditNormalLedgerEntity(adjustment.accountType);
    // For a debit-normal type 50 is a debit and -50 a credit; for a credit-normal type 50 is a
    // credit and -50 a debit.
    const bool isDebit = (v > 0.0) == debitNormal;
    return db.transaction([&] {
        const auto account = db.accounts().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {adjustment.accountId, tenantId}});
        if (!account)
            throw DomainInputError(QStringLiteral("accountNotFoundError"));
        const double signedBase = postPartyBalanceAgainstEquity(
            db, tenantId, adjustment.accountId, adjustment.accountType, adjustment.currencyId, std::abs(v), isDebit,
            adjustment.date, {QStringLiteral("manual_adjustment"), std::nullopt, adjustment.description, adjustment.description});
        AccountsCompanion balance;
        balance.balance = account->balance + signedBase;
        db.accounts().update(balance, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {adjustment.accountId, tenantId});
        // The record carries the new balance, not the difference.
        AccountsCompanion sent = balance;
        sent.id = adjustment.accountId;
        queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), adjustment.accountId, QStringLiteral("accounts"),
                        tenantId);
        return signedBase;
    });
}
