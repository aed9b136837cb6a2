/*
 * Books a party's balance against the equity account 3900 and takes such bookings back. The work
 * is done in postPartyBalanceAgainstEquity, which writes the currency ledger row first, because
 * the base amount it yields goes on both journal lines. The opening balance function only adds its
 * labels, and the reversal sends each stored row through that same path on the opposite side
 * before deleting it.
 */
#include "domain/accounting/opening_balances.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/parties/account_coa_linker.h"

#include <cmath>

namespace {

CoaAccount openingBalanceEquity(AppDatabase& db, const QString& tenantId)
{
    return getOrCreateCoaAccount(db, QStringLiteral("3900"), QStringLiteral("Opening Balance Equity"), LedgerDirection::credit,
                                 tenantId, ChartAccountType::equity);
}

} // namespace

double postAccountOpeningBalance(AppDatabase& db, const QString& tenantId, const QString& accountId, const QString& partyType,
                                 const std::optional<QString>& currencyId, double amount, bool isDebit, const QDateTime& date)
{
    // The party's account id also serves as the reference id, so the ledger row is tied to the
    // party and not to a separate document.
    return postPartyBalanceAgainstEquity(
        db, tenantId, accountId, partyType, currencyId, amount, isDebit, date,
        {QStringLiteral("opening_balance"), accountId, QStringLiteral("Opening balance"), QStringLiteral("Opening balance")});
}

double postPartyBalanceAgainstEquity(AppDatabase& db, const QString& tenantId, const QString& accountId, const QString& partyType,
                                     const std::optional<QString>& currencyId, double amount, bool isDebit, const QDateTime& date,
                                     const EquityMovementLabels& labels)
{
    // The side comes from isDebit alone and the sign of the amount is dropped: -50 with isDebit
    // true posts a debit of 50.
    const double magnitude = std::abs(amount);
    if (magnitude == 0.0)
        return 0.0;
    assertPeriodOpen(db, tenantId, date);
    const QString direction = isDebit ? QString(LedgerDirection::debit) : QString(LedgerDirection::credit);
    // One transaction: a ledger row without its journal entry would leave the two books apart.
    return db.transaction([&] {
        CurrencyLedgerPosting posting;
        posting.amount = magnitude;
        posting.currencyId = currencyId;
        posting.description = labels.ledgerDescription;
        posting.direction = direction;
        posting.entityId = accountId;
        posting.entityType = partyType;
        posting.referenceType = labels.referenceType;
        posting.referenceId = labels.referenceId;
        posting.entryDate = date;
        posting.tenantId = tenantId;
        // The journal takes the base amount the ledger post settled on and does no conversion of
        // its own, so both books carry the same figure.
        const double baseAmount = postCurrencyLedgerEntry(db, posting).baseAmount;

        const CoaAccount parent = AccountCoaLinker::ensureParent(db, tenantId, partyType);
        const CoaAccount equity = openingBalanceEquity(db, tenantId);
        // A debit of 250 in base currency debits the parent 250 and credits 3900 250; a credit
        // swaps the two accounts.
        const CoaAccount& debited = isDebit ? parent : equity;
        const CoaAccount& credited = isDebit ? equity : parent;
        writeJournalEntry(db, tenantId, accountId, labels.referenceType,
                          labels.journalDescription + QStringLiteral(" — ") + parent.nameEn, date,
                          {{debited.id, baseAmount, 0.0, debited.nameEn}, {credited.id, 0.0, baseAmount, credited.nameEn}});
        return signedLedgerDelta(partyType, direction, baseAmount);
    });
}

double reverseAccountOpeningBalances(AppDatabase& db, const QString& tenantId, const QString& accountId, const QString& partyType,
                                     const QDateTime& date)
{
    return db.transaction([&] {
        const auto rows = db.currencyBalances().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ?"),
                  .args = {tenantId, partyType, accountId},
                  .orderBy = QStringLiteral("rowid")});
        double total = 0.0;
        for (const CurrencyBalance& row : rows) {
            // A row standing at 0 has nothing to post back, but it is still deleted and queued
            // below.
            if (row.amount != 0.0) {
                // The reversal takes the side opposite to where the stored amount points.
                const bool pointsToCredit = isCreditNormalLedgerEntity(partyType) ? row.amount > 0.0 : row.amount < 0.0;
                // pointsToCredit is passed as isDebit, which is what flips the side. A
                // credit-normal party with 80 stored points to credit, so 80 is debited and the
                // total falls by its base value.
                total += postAccountOpeningBalance(db, tenantId, accountId, partyType, row.currencyId, std::abs(row.amount),
                                                   pointsToCredit, date);
            }
            // The row goes in the same transaction as its reversal, so a later call cannot reverse
            // it a second time.
            db.currencyBalances().deleteWhere(QStringLiteral("\"id\" = ?"), {row.id});
            queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id, QStringLiteral("currency_balances"),
                            tenantId);
        }
        return total;
    });
}
