/*
 * Stores the additional services of a sale invoice that are bought from vendors, and keeps what is
 * owed for them in step with the books. Posting replaces: post first runs reverse for the invoice,
 * then writes the kept lines, queues their sync records, credits each vendor in the entry's
 * currency and books one journal entry for the total in base currency. Ledger rows, journal
 * entries and lines are all found again by the sale invoice id, so post and reverse must be given
 * the same one. Neither opens a transaction itself.
 */
#include "domain/trade/sale_additional_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/trade/trade_rules.h"

#include <algorithm>
#include <utility>

namespace {

const QString servicesTable = QStringLiteral("sale_additional_services");

// What one vendor is owed in one currency. Amounts in different currencies can't be added before
// the ledger has converted them, so the currency is part of the key.
struct VendorCurrencyCost {
    QString vendorId;
    std::optional<QString> currencyId;
    // Sum of qty × entryCost, in currencyId and not in the invoice's currency.
    double amount = 0.0;
};

} // namespace

// Sums every entry it is given, unrounded and without applying isKeptAdditionalService: 2 × 15 and
// 1 × 10 give 40. An empty list gives 0.
double additionalServicesSaleTotal(const std::vector<AdditionalServiceEntry>& entries)
{
    double total = 0.0;
    for (const AdditionalServiceEntry& entry : entries)
        total += entry.qty * entry.salePrice;
    return total;
}

double additionalServicesCostTotal(const std::vector<AdditionalServiceEntry>& entries)
{
    double total = 0.0;
    for (const AdditionalServiceEntry& entry : entries)
        total += entry.qty * entry.cost;
    return total;
}

// Converts from the entry amounts, not from the previous cost and salePrice, so it can be repeated
// after a rate change without rounding building up.
AdditionalServiceEntry convertAdditionalService(const AdditionalServiceEntry& entry, double entryRate, double invoiceRate)
{
    AdditionalServiceEntry converted = entry;
    converted.cost = additionalServiceInInvoiceCurrency(entry.entryCost, entryRate, invoiceRate);
    converted.salePrice = additionalServiceInInvoiceCurrency(entry.entrySalePrice, entryRate, invoiceRate);
    return converted;
}

// A line with zero cost or price is still kept; only the quantity and a non-blank description
// decide.
bool isKeptAdditionalService(const AdditionalServiceEntry& entry)
{
    return entry.qty > 0.0 && !entry.description.trimmed().isEmpty();
}

SaleAdditionalServiceService::SaleAdditionalServiceService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

std::vector<SaleAdditionalService> SaleAdditionalServiceService::linesOf(const QString& saleInvoiceId)
{
    // rowid settles equal sort_order values, so the order stays stable.
    return m_db.saleAdditionalServices().select(Query{.where = QStringLiteral("\"sale_invoice_id\" = ? AND \"tenant_id\" = ?"),
                                                      .args = {saleInvoiceId, m_tenantId},
                                                      .orderBy = QStringLiteral("\"sort_order\", rowid")});
}

void SaleAdditionalServiceService::post(const QDateTime& invoiceDate, const QString& invoiceNumber,
                                        const std::vector<AdditionalServiceEntry>& entries, const QString& saleInvoiceId)
{
    // Clears an earlier posting first, so saving an invoice again doesn't owe the vendors twice.
    // It runs before the empty check below, so a save without services removes the old ones.
    reverse(saleInvoiceId);
    std::vector<AdditionalServiceEntry> kept;
    for (const AdditionalServiceEntry& entry : entries)
        if (isKeptAdditionalService(entry))
            kept.push_back(entry);
    if (kept.empty())
        return;

    std::vector<std::pair<QString, OrderedJson>> written;
    for (size_t i = 0; i < kept.size(); ++i) {
        const AdditionalServiceEntry& entry = kept[i];
        const QString id = AppDatabase::newId();
        const QString description = entry.description.trimmed();
        std::optional<QString> unitName;
        if (entry.unitName && !entry.unitName->trimmed().isEmpty())
            unitName = entry.unitName->trimmed();
        auto row = SaleAdditionalServicesCompanion::insert(id, m_tenantId, saleInvoiceId, entry.vendorId, description, entry.qty,
                                                           entry.salePrice, entry.cost);
        row.unitName = unitName;
        row.currencyId = entry.currencyId;
        row.entryCost = std::optional<double>(entry.entryCost);
        row.entrySalePrice = std::optional<double>(entry.entrySalePrice);
        // The position among the kept entries, so dropped ones leave no gap: with the second of
        // three blank, the others get 0 and 1.
        row.sortOrder = static_cast<qint64>(i);
        m_db.saleAdditionalServices().insert(row);

        written.emplace_back(id, syncPayload(row));
    }
    for (const auto& [id, payload] : written)
        queueSyncRecord(m_db, QStringLiteral("create"), payload, id, servicesTable, m_tenantId);

    // Groups by vendor and currency in order of first appearance: 2 × 30 and 1 × 40 for the same
    // pair become one ledger row of 100. Two entries without a currency match each other.
    std::vector<VendorCurrencyCost> owed;
    for (const AdditionalServiceEntry& entry : kept) {
        auto place = std::find_if(owed.begin(), owed.end(), [&](const VendorCurrencyCost& cost) {
            return cost.vendorId == entry.vendorId && cost.currencyId == entry.currencyId;
        });
        if (place == owed.end())
            owed.push_back({entry.vendorId, entry.currencyId, entry.qty * entry.entryCost});
        else
            place->amount += entry.qty * entry.entryCost;
    }

    const QString description = additionalServicesDescription(invoiceNumber);
    double baseTotal = 0.0;
    for (const VendorCurrencyCost& cost : owed) {
        // A skipped amount also stays out of baseTotal, so the journal covers just what reached
        // the vendor ledger.
        if (cost.amount <= twoLinePostingMinimum)
            continue;
        const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(
            m_db,
            {cost.amount, cost.currencyId, description, QString(LedgerDirection::credit), cost.vendorId,
             QString(PartyType::vendor), QString(additionalServiceReferenceType), m_tenantId, saleInvoiceId, invoiceDate});
        if (const auto vendor = m_db.accounts().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {cost.vendorId, m_tenantId}})) {
            // The balance grows by the base amount the ledger entry returned, not by cost.amount,
            // which may be in another currency.
            writeAccountBalanceQueued(m_db, m_tenantId, vendor->id, vendor->balance + posted.baseAmount);
        }
        baseTotal += posted.baseAmount;
    }
    // One entry covers all vendors. In each line the credit comes before the debit, so 5000 is
    // debited and 2000 credited with the same baseTotal.
    if (baseTotal > twoLinePostingMinimum)
        postCompoundJournalEntry(
            m_db,
            CompoundJournalEntry{description,
                                 invoiceDate,
                                 {{QStringLiteral("5000"), 0.0, baseTotal, QStringLiteral("Cost of Goods Sold"),
                                   QString(LedgerDirection::debit), QString(ChartAccountType::expense)},
                                  {QStringLiteral("2000"), baseTotal, 0.0, QStringLiteral("Accounts Payable"),
                                   QString(LedgerDirection::credit), QString(ChartAccountType::liability)}},
                                 saleInvoiceId,
                                 QString(additionalServiceReferenceType),
                                 m_tenantId});
}

void SaleAdditionalServiceService::reverse(const QString& saleInvoiceId)
{
    // Ledger and journal are undone before the lines are looked at, so postings are taken back
    // even when no line is stored.
    reverseLedgerRowsOf(m_db, m_tenantId, QString(additionalServiceReferenceType), saleInvoiceId);

    removeJournalEntriesOf(m_db, m_tenantId, QString(additionalServiceReferenceType), saleInvoiceId);

    // Read before the delete, because the sync records below need the ids of the deleted rows.
    const auto lines = linesOf(saleInvoiceId);
    if (lines.empty())
        return;
    m_db.saleAdditionalServices().deleteWhere(QStringLiteral("\"sale_invoice_id\" = ? AND \"tenant_id\" = ?"),
                                              {saleInvoiceId, m_tenantId});
    for (const SaleAdditionalService& line : lines)
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(line.id), line.id, servicesTable, m_tenantId);
}
