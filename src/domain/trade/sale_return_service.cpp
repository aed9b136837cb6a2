/*
 * Takes a posted sale back, in whole or in part, and can later take a return back too. Editing and
 * cancelling a sale both run reverseSaleEffects, which restores stock, money, receivable, revenue
 * and tax from what the sale left in the database. createSaleReturn checks the request before it
 * writes anything, then stores the return and posts its stock, cost and settlement in one
 * transaction; cancelReturn reads those rows back and posts their opposites. The steps find each
 * other's rows by reference type and id, so those keys tie the whole flow together. Document
 * amounts convert at the rate stored on the document, while stock costs are already in the base
 * currency.
 */
#include "domain/trade/sale_return_service.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "base/money.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/bank_ledger.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"
#include "domain/stock/product_stock_writeoff.h"
#include "domain/trade/sale_additional_service.h"
#include "domain/trade/sale_flow_exception.h"
#include "domain/trade/trade_rules.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

// These texts are stored in movement, journal and ledger rows and serve later as search keys:
// liveSaleSlices looks for sales_invoice and sale_edit, cancelReturn for sales_return. Changing
// one would leave rows already stored unfound, and their stock or money would not be undone.
const QString salesInvoiceReference = QStringLiteral("sales_invoice");
const QString saleEditReference = QStringLiteral("sale_edit");
const QString saleCancelReference = QStringLiteral("sale_cancel");
const QString salesReturnReference = QStringLiteral("sales_return");
const QString salesReturnCancelReference = QStringLiteral("sales_return_cancel");
// Used only for the customer's ledger entry of a credit note; the stock movements and journal
// entries of that same return stay under sales_return.
const QString creditReturnReference = QStringLiteral("customer_credit_return");

// Joins two texts with an em dash, written as an escape so that the source file's encoding does
// not matter. The words "COGS" and "exchange 7" become "COGS — exchange 7".
QString dashed(const char* head, const QString& tail)
{
    return QString::fromUtf8(head) + QString::fromUtf8(" \u2014 ") + tail;
}

// The nature is the side on which the account normally grows, not the side of this line. A credit
// to Inventory therefore still carries the nature "debit".
JournalLineRecord debitLine(const QString& code, const QString& name, const QString& type, const QString& nature, double amount)
{
    return JournalLineRecord{.code = code, .credit = 0.0, .debit = amount, .name = name, .nature = nature, .type = type};
}

JournalLineRecord creditLine(const QString& code, const QString& name, const QString& type, const QString& nature, double amount)
{
    return JournalLineRecord{.code = code, .credit = amount, .debit = 0.0, .name = name, .nature = nature, .type = type};
}

// Lines are kept only for amounts above 0, as every entry of these documents is written.
void addDebit(std::vector<JournalLineRecord>& lines, const QString& code, const QString& name, const QString& type,
              const QString& nature, double amount)
{
    // Since negative amounts drop out too, a caller may pass x to addDebit and -x to addCredit:
    // whichever is positive is written, and x = 0 writes neither.
    if (amount > 0.0)
        lines.push_back(debitLine(code, name, type, nature, amount));
}

void addCredit(std::vector<JournalLineRecord>& lines, const QString& code, const QString& name, const QString& type,
               const QString& nature, double amount)
{
    if (amount > 0.0)
        lines.push_back(creditLine(code, name, type, nature, amount));
}

// Turns a label such as "edit 12" into "Edit 12" where it opens a description. The empty check is
// needed because index 0 of an empty string is out of range.
QString upperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A factor of zero, below zero or NaN counts as 1, so quantities never vanish or change sign
// through it. The SQL that sums earlier returns in createSaleReturn repeats this rule and must
// change along with it.
double factorOrOne(double factor)
{
    return factor > 0.0 ? factor : 1.0;
}

// Twelve significant digits hide floating-point noise in messages: 0.1 + 0.2 prints as 0.3, and
// 3.0 prints as 3.
QString quantityText(double quantity)
{
    return QString::number(quantity, 'g', 12);
}

// A slice of stock the current posting of a sale took: its consumption movements written after
// the last reversal for an edit (which gave the earlier ones back).
struct SaleSlice {
    QString productId;
    // Its quantity is positive although the movement was negative, so it can be handed to
    // giveBackStock as it is.
    TakenStock taken;
};

// Uses rowid as the time line. If a sale wrote rows 10 and 11, an edit gave them back in rows 15
// and 16, and the new posting wrote row 20, only row 20 is live. For a sale never edited, COALESCE
// gives 0 and all its consumption rows count.
std::vector<SaleSlice> liveSaleSlices(AppDatabase& db, const QString& invoiceId)
{
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT \"product_id\", \"warehouse_id\", \"qty_delta\", \"unit_cost\", \"batch_number\", "
                       "\"created_at\", \"movement_date\" FROM \"stock_movements\" WHERE \"reference_type\" = ? AND "
                       "\"reference_id\" = ? AND \"movement_type\" = 'sale' AND \"qty_delta\" < 0 AND rowid > "
                       "COALESCE((SELECT MAX(rowid) FROM \"stock_movements\" WHERE \"reference_type\" = ? AND "
                       "\"reference_id\" = ?), 0) ORDER BY rowid"),
        {salesInvoiceReference, invoiceId, saleEditReference, invoiceId});
    std::vector<SaleSlice> slices;
    // Columns are read by position, so this must follow the order of the SELECT. A null batch
    // number stays "no batch" rather than becoming an empty text, and the two dates are stored as
    // whole seconds since the epoch.
    for (const auto& row : result.rows)
        slices.push_back(
            SaleSlice{row[0].toText(),
                      TakenStock{row[1].toText(), row[4].isNull() ? std::nullopt : std::optional<QString>(row[4].toText()),
                                 -row[2].toReal(), row[3].toReal(), QDateTime::fromSecsSinceEpoch(row[5].toInt()),
                                 QDateTime::fromSecsSinceEpoch(row[6].toInt())}});
    return slices;
}

} // namespace

SaleReturnService::SaleReturnService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

QDateTime SaleReturnService::now() const
{
    // The clock may be left empty, in which case the system time is used; calling an empty
    // std::function would throw.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// The tenant is part of the search, so an id belonging to another tenant is treated as missing.
// The caller picks the error key, because a return speaks of the original invoice and an edit just
// of the invoice.
SalesInvoice SaleReturnService::invoiceOrThrow(const QString& invoiceId, const char* missingKey)
{
    const auto invoice = m_db.salesInvoices().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {invoiceId, m_tenantId}});
    if (!invoice)
        throw DomainInputError(QString::fromLatin1(missingKey));
    return *invoice;
}

// Numbers of the invoice's returns that are not cancelled, oldest first. A sale may be edited or
// cancelled only when this list is empty; otherwise the numbers go into the message.
QStringList SaleReturnService::liveReturnNumbers(const QString& invoiceId)
{
    QStringList numbers;
    for (const SalesReturn& row : m_db.salesReturns().select(
             Query{.where = QStringLiteral("\"original_invoice_id\" = ? AND \"tenant_id\" = ? AND \"status\" <> ?"),
   .args = {invoiceId, m_tenantId, QString(ReturnStatus::cancelled)},
   .orderBy = QStringLiteral("rowid")}))
        numbers << row.returnNo;
    return numbers;
}

// Gives the factor from document currency to base currency and, through resolvedId, the id of the
// currency actually used. Callers need that id for the ledger rows because the document's own
// currency may be empty.
double SaleReturnService::documentRate(const std::optional<QString>& currencyId, std::optional<double> storedRate,
                                       QString& resolvedId)
{
    const Currency currency = resolveCurrency(m_db, m_tenantId, currencyId);
    resolvedId = currency.id;
    const auto base = getBaseCurrency(m_db, m_tenantId);
    // The base currency is 1.0 whatever rate the document holds. The id is compared as well, so a
    // currency whose own flag is not set still counts when it is the one getBaseCurrency names.
    if (currency.isBase || (base && base->id == currency.id))
        return 1.0;
    // The document's own rate wins over the currency's present one, so a reversal moves the same
    // base amount as the posting: 100 posted at 1.25 goes back as 125 even after the rate changes.
    // A stored zero, infinity or NaN is passed over.
    if (storedRate && *storedRate != 0.0 && std::isfinite(*storedRate))
        return *storedRate;
    return postingRate(currency);
}

// An empty id answers false without a query. Movements and documents keep warehouse ids that may
// no longer exist, which is why callers ask before they put stock back.
bool SaleReturnService::warehouseExists(const QString& warehouseId)
{
    return !warehouseId.isEmpty()
        && m_db.warehouses().count(
               Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {warehouseId, m_tenantId}})
        > 0;
}

// Tries the wanted warehouse, then the fallback, then the tenant's default or, failing that, its
// earliest one. The result is empty when the tenant has no warehouse at all, and callers that need
// a place for stock must test for that.
QString SaleReturnService::resolveWarehouse(const std::optional<QString>& warehouseId, const std::optional<QString>& fallback)
{
    if (warehouseId && warehouseExists(*warehouseId))
        return *warehouseId;
    if (fallback && warehouseExists(*fallback))
        return *fallback;
    const auto any = m_db.warehouses().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                                       .args = {m_tenantId},
                                                       .orderBy = QStringLiteral("\"is_default\" DESC, rowid"),
                                                       .limit = 1});
    return any ? any->id : QString();
}

// Cost of one base unit as the sale took it, weighted over its live slices: 2 units at 10 and 3 at
// 12 give 56 / 5 = 11.2. Products without live slices fall back to their present purchase price,
// then to 0.
double SaleReturnService::liveSaleUnitCost(const QString& invoiceId, const QString& productId)
{
    double quantity = 0.0;
    double cost = 0.0;
    for (const SaleSlice& slice : liveSaleSlices(m_db, invoiceId)) {
        if (slice.productId != productId)
            continue;
        quantity += slice.taken.qty;
        cost += slice.taken.qty * slice.taken.unitCost;
    }
    // The tolerance also guards the division against a quantity of zero or nearly zero.
    if (quantity > stockQuantityTolerance)
        return cost / quantity;
    const auto product = m_db.products().findByKey(productId);
    return product ? product->purchasePrice : 0.0;
}

// Finds the chart account linked to a cash or bank party. When the party, its link or the linked
// account is missing, the journal line still gets a code: 1100 for bank or 1000 for cash.
SaleReturnService::ChartRef SaleReturnService::chartOfParty(const std::optional<QString>& partyId, bool bank)
{
    ChartRef fallback = bank ? ChartRef{QStringLiteral("1100"), QStringLiteral("Bank Account")}
                             : ChartRef{QStringLiteral("1000"), QStringLiteral("Cash")};
    if (!partyId)
        return fallback;
    const auto party = m_db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*partyId, m_tenantId}});
    if (!party || !party->coaAccountId)
        return fallback;
    const auto chart = m_db.coaAccounts().findByKey(*party->coaAccountId);
    if (!chart)
        return fallback;
    return ChartRef{chart->accountCode, chart->nameEn};
}

// Looks up the account the sale really posted to, so that a reversal hits the same one even if
// defaults have changed since. The match is on the exact line description, so these texts must
// stay equal to those the sale writes. After an edit the sale has several entries, and the newest
// matching line wins. With no match callers use their own default.
std::optional<SaleReturnService::ChartRef> SaleReturnService::saleLineAccount(const QString& invoiceId,
                                                                              const QStringList& descriptions, bool debit)
{
    QStringList marks;
    // Arguments bind in the order of the question marks: the three fixed conditions first, then
    // one mark and one value for each description.
    SqlArgs args{salesInvoiceReference, invoiceId, m_tenantId};
    for (const QString& description : descriptions) {
        marks << QStringLiteral("?");
        args.push_back(description);
    }
    const SqlResult result = m_db.customSelect(
        QStringLiteral("SELECT a.\"account_code\", a.\"name_en\" FROM \"journal_lines\" l JOIN \"journal_entries\" e ON "
                       "e.\"id\" = l.\"journal_entry_id\" JOIN \"coa_accounts\" a ON a.\"id\" = l.\"coa_account_id\" WHERE "
                       "e.\"reference_type\" = ? AND e.\"reference_id\" = ? AND e.\"tenant_id\" = ? AND l.\"description\" IN (")
            + marks.join(QStringLiteral(", ")) + QStringLiteral(") AND l.")
            + (debit ? QStringLiteral("\"debit\"") : QStringLiteral("\"credit\""))
            + QStringLiteral(" > 0 ORDER BY l.rowid DESC LIMIT 1"),
        args);
    if (result.empty())
        return std::nullopt;
    return ChartRef{result.rows.front()[0].toText(), result.rows.front()[1].toText()};
}

// Adds the tenant to each compound entry, so callers pass only what differs from one entry to the
// next.
void SaleReturnService::postCompound(const QString& description, const QDateTime& date,
                                     const std::vector<JournalLineRecord>& lines, const QString& referenceId,
                                     const QString& referenceType)
{
    postCompoundJournalEntry(m_db, CompoundJournalEntry{description, date, lines, referenceId, referenceType, m_tenantId});
}

// Moves a payment through cash or bank: first the account's balance, then for a bank its ledger
// row, then the currency ledger. It writes no journal line; the caller adds that, using the
// returned party id and throughBank to pick the account. Amounts must be positive, as moneyIn
// alone gives the direction.
QString SaleReturnService::moveMoney(const MoneyMove& move, bool& throughBank)
{
    // Cash and bank are assets, so money coming in is a debit and money going out a credit.
    const QString direction = move.moneyIn ? QString(LedgerDirection::debit) : QString(LedgerDirection::credit);
    // An empty bank id counts as no bank, and the move then goes through cash.
    throughBank = move.bankAccountId && !move.bankAccountId->isEmpty();
    QString partyId;
    if (!throughBank) {
        // Without a named cash account the tenant's default one is used. Returns rely on this,
        // since they never name a cash account.
        partyId = move.cashAccountId && !move.cashAccountId->isEmpty() ? *move.cashAccountId
                                                                       : resolveDefaultCashAccountId(m_db, m_tenantId);
        updateAccountAggregateBalance(m_db, m_tenantId, QString(PartyType::cash), partyId, move.moneyIn, move.baseAmount);
    } else {
        partyId = *move.bankAccountId;
        // The balance follows the money out as it is, an overdraft included.
        updateAccountAggregateBalance(m_db, m_tenantId, QString(PartyType::bank), partyId, move.moneyIn, move.baseAmount);
        // The bank ledger row is written only for an existing, undeleted account of type bank. The
        // balance update above and the currency ledger entry below do not depend on this test.
        if (m_db.accounts().count(Query{.where = QStringLiteral("\"id\" = ? AND \"type\" = ? AND \"is_deleted\" = 0"),
                                        .args = {partyId, QString(PartyType::bank)}})
            > 0) {
            auto row = BankAccountLedgerCompanion::insert(AppDatabase::newId(), partyId, m_tenantId, move.amount,
                                                          move.moneyIn ? QString(CashFlowDirection::in)
                                                                       : QString(CashFlowDirection::out));
            row.referenceId = std::optional<QString>(move.referenceId);
            row.referenceType = std::optional<QString>(move.referenceType);
            row.currencyId = std::optional<QString>(move.currencyId);
            row.description = std::optional<QString>(move.description);
            row.exchangeRateAtEntry = std::optional<double>(move.rate);
            row.baseAmount = std::optional<double>(move.baseAmount);
            row.entryDate = move.date;
            insertBankLedgerSynced(m_db, m_tenantId, row);
        }
    }
    // The ledger holds the amount in the document's currency together with the rate, while the
    // balances above moved by the base amount. An amount of 100 at 1.25 is 100 here and 125 there.
    postCurrencyLedgerEntry(m_db,
                            CurrencyLedgerPosting{move.amount, move.currencyId, move.description, direction, partyId,
                                                  throughBank ? QString(PartyType::bank) : QString(PartyType::cash),
                                                  move.referenceType, m_tenantId, move.referenceId, move.date, move.rate});
    return partyId;
}

// A positive amount makes the customer owe more, a negative one less. The balance takes the signed
// base amount; the ledger takes the absolute amount with a direction read from that sign. A credit
// of 44 at 1.25 arrives as -55 and -44 and becomes a credit entry of 44. Both signed amounts must
// have the same sign, as only the base one is tested.
void SaleReturnService::adjustCustomer(const QString& customerId, const QString& currencyId, const QString& referenceType,
                                       const QString& referenceId, const QString& description, double signedBase,
                                       double signedAmount, double rate, const QDateTime& date)
{
    updateAccountAggregateBalance(m_db, m_tenantId, QString(PartyType::customer), customerId, true, signedBase);
    postCurrencyLedgerEntry(
        m_db,
        CurrencyLedgerPosting{std::abs(signedAmount), currencyId, description,
                              signedBase >= 0.0 ? QString(LedgerDirection::debit) : QString(LedgerDirection::credit), customerId,
                              QString(PartyType::customer), referenceType, m_tenantId, referenceId, date, rate});
}

// Undoes the invoice's current posting and leaves the invoice row itself alone. It opens no
// transaction, so it must be called inside one, as both callers do; otherwise a failure halfway
// would leave stock given back but money not. The reference type matters: movements written as
// sale_edit mark where the next live posting begins.
void SaleReturnService::reverseSaleEffects(const SalesInvoice& invoice, const QString& label, const QString& referenceType)
{
    const QString upperLabel = upperFirst(label);
    SaleAdditionalServiceService(m_db, m_tenantId).reverse(invoice.id);
    ImeiService(m_db, m_tenantId, m_clock).releaseForReference(invoice.id);

    // The rate stored on the invoice is used, so the money and receivable taken back equal what
    // was posted, while the reversal itself is dated now.
    QString currencyId;
    const double r = documentRate(invoice.currencyId, invoice.exchangeRateAtInvoice, currencyId);
    const QDateTime moment = now();

    // Stock: every slice the sale's current posting took goes back where it came from.
    InventoryService stock(m_db, m_tenantId, m_clock);
    double cost = 0.0;
    // The slices are read completely before the first one is given back. That order is needed for
    // an edit, because each sale_edit movement written below shifts the boundary liveSaleSlices
    // searches from.
    for (SaleSlice& slice : liveSaleSlices(m_db, invoice.id)) {
        // The warehouse the goods left may be gone by now. They then go to the invoice's
        // warehouse, or to the tenant's default, rather than to an id nobody can look up.
        if (!warehouseExists(slice.taken.warehouseId)) {
            slice.taken.warehouseId = resolveWarehouse(invoice.warehouseId);
            if (slice.taken.warehouseId.isEmpty()) {
                const auto product = m_db.products().findByKey(slice.productId);
                throw DomainException(kv::t(QStringLiteral("noWarehouseForReturnedStock"),
                                            QStringLiteral("There is no warehouse to put the stock of \"{name}\" back "
                                                           "into. Add a warehouse first."),
                                            {{QStringLiteral("name"), product ? product->nameEn : slice.productId}}));
            }
        }
        stock.giveBackStock(slice.productId, slice.taken, referenceType, invoice.id, referenceType, moment);
        // Summed from the cost stored on each movement, not from today's purchase price, so the
        // entry below takes out of 5000 what these slices cost.
        cost += slice.taken.qty * slice.taken.unitCost;
    }
    // One entry covers all slices. Stock that cost nothing gets no entry, though its quantity has
    // still gone back.
    if (cost > 0.0)
        postCompound(dashed("COGS reversal", label), moment,
                     {debitLine(QStringLiteral("1300"), QStringLiteral("Inventory"), QString(ChartAccountType::asset),
                                QString(LedgerDirection::debit), cost),
                      creditLine(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QString(ChartAccountType::expense),
                                 QString(LedgerDirection::debit), cost)},
                     invoice.id, referenceType);

    // What the payment legs posted: money only for cash, or bank with its account; a credit
    // part only with a customer; the tax moved out of revenue in any case.
    const double total = std::max(invoice.total, 0.0);
    const double tax = invoice.taxAmount;
    // An overpayment is cut to the total: with a total of 100 and 120 paid, 100 counts as paid and
    // 0 as open. The total was raised to at least 0 before this because std::clamp needs its upper
    // bound not to lie below the lower one.
    const double paid = std::clamp(invoice.amountPaid, 0.0, total);
    const double open = std::clamp(total - paid, 0.0, total);
    const bool bank = invoice.paymentMethod == InvoicePaymentMethod::bank;
    // A bank invoice without a bank account posted no money, so none may be taken back for it.
    const bool moneyPosted = invoice.paymentMethod == InvoicePaymentMethod::cash
        || (bank && invoice.bankAccountId && !invoice.bankAccountId->isEmpty());
    const double paidBack = moneyPosted ? paid : 0.0;
    // An open part without a customer never reached a receivable, so it is left out of the
    // reversal too.
    const double openBack = invoice.customerId ? open : 0.0;

    // The sale may have written its revenue under either text, depending on whether it was paid or
    // on credit; both are searched before 4000 is assumed.
    const ChartRef revenue
        = saleLineAccount(invoice.id, {QStringLiteral("Sales revenue"), QString::fromUtf8("Credit sale \u2014 revenue")}, false)
              .value_or(ChartRef{QStringLiteral("4000"), QStringLiteral("Sales Revenue")});
    // Keeps the entry balanced. With a total of 110, tax of 10, 60 paid, 50 open and a rate of 2,
    // revenue is 110 × 2 - 10 × 2 = 200. The debits of 200 and 20 then equal the credits of 120
    // for money and 100 for the receivable.
    const double revenueBack = (paidBack + openBack) * r - tax * r;
    std::vector<JournalLineRecord> lines;
    addDebit(lines, revenue.code, revenue.name, QString(ChartAccountType::income), QString(LedgerDirection::credit), revenueBack);
    // Revenue goes negative when neither money nor a receivable was posted but tax was: a tax of
    // 10 at rate 1 gives -10, so revenue is credited 10 against the tax debit of 10.
    addCredit(lines, revenue.code, revenue.name, QString(ChartAccountType::income), QString(LedgerDirection::credit),
              -revenueBack);
    addDebit(lines, QStringLiteral("2300"), QStringLiteral("Tax Payable"), QString(ChartAccountType::liability),
             QString(LedgerDirection::credit), tax * r);
    addCredit(lines, QStringLiteral("2300"), QStringLiteral("Tax Payable"), QString(ChartAccountType::liability),
              QString(LedgerDirection::credit), -tax * r);
    // The money moves before the journal line is added, because the account of that line depends
    // on where moveMoney sent it.
    if (paidBack * r > 0.0) {
        bool throughBank = false;
        const QString party = moveMoney(MoneyMove{.bankAccountId = bank ? invoice.bankAccountId : std::nullopt,
                                                  .cashAccountId = invoice.cashAccountId,
                                                  .currencyId = currencyId,
                                                  .description = dashed("Refund", label),
                                                  .date = moment,
                                                  .moneyIn = false,
                                                  .amount = paidBack,
                                                  .baseAmount = paidBack * r,
                                                  .rate = r,
                                                  .referenceId = invoice.id,
                                                  .referenceType = referenceType},
                                        throughBank);
        // The account the sale debited is preferred. The party's present chart account is only the
        // fallback, since its link may have changed after the sale.
        const ChartRef money
            = saleLineAccount(invoice.id, {throughBank ? QStringLiteral("Bank deposit") : QStringLiteral("Cash received")}, true)
                  .value_or(chartOfParty(party, throughBank));
        addCredit(lines, money.code, money.name, QString(ChartAccountType::asset), QString(LedgerDirection::debit), paidBack * r);
    }
    if (openBack * r > 0.0) {
        addCredit(lines, QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), QString(ChartAccountType::asset),
                  QString(LedgerDirection::debit), openBack * r);
        // Both amounts are negative, so the customer's debt falls by the open part and the ledger
        // gets a credit. The same base amount is credited to 1200 just above, which keeps the
        // customer's balance and the receivable account in step.
        adjustCustomer(*invoice.customerId, currencyId, referenceType, invoice.id, upperLabel, -(openBack * r), -openBack, r,
                       moment);
    }
    postCompound(upperLabel, moment, lines, invoice.id, referenceType);
}

// Takes the old posting back so that the edited invoice can be posted anew. Nothing is stored on
// the invoice here, and both refusals come before the transaction starts.
void SaleReturnService::reverseForEdit(const QString& invoiceId)
{
    const SalesInvoice invoice = invoiceOrThrow(invoiceId, "invoiceNotFound");
    if (invoice.paymentStatus == PaymentStatus::cancelled)
        throw SaleFlowException(kv::t(QStringLiteral("saleCancelledCannotEdit"),
                                      QString::fromUtf8("Invoice {number} is cancelled \u2014 a cancelled sale cannot be "
                                                        "edited."),
                                      {{QStringLiteral("number"), invoice.invoiceNumber}}));
    // A live return has already put part of the goods back. The reversal gives back every live
    // slice in full, so those goods would enter stock twice.
    const QStringList returns = liveReturnNumbers(invoice.id);
    if (!returns.isEmpty())
        throw SaleFlowException(kv::t(QStringLiteral("saleEditHasActiveReturn"),
                                      QString::fromUtf8("Invoice {number} has active return {returns} \u2014 cancel the "
                                                        "return first, then edit the invoice."),
                                      {{QStringLiteral("number"), invoice.invoiceNumber},
                                       {QStringLiteral("returns"), returns.join(QStringLiteral(", "))}}));
    m_db.transaction([&] { reverseSaleEffects(invoice, QStringLiteral("edit ") + invoice.invoiceNumber, saleEditReference); });
}

// Reverses the sale and then marks it cancelled. Calling it again for a cancelled sale does
// nothing, so a repeated request cannot reverse twice.
void SaleReturnService::cancelSale(const QString& invoiceId)
{
    const SalesInvoice invoice = invoiceOrThrow(invoiceId, "invoiceNotFound");
    if (invoice.paymentStatus == PaymentStatus::cancelled)
        return;
    // It is the invoice's date that must lie in an open period, although the reversing entries
    // carry the present time.
    assertPeriodOpen(m_db, m_tenantId, invoice.invoiceDate);
    const QStringList returns = liveReturnNumbers(invoice.id);
    if (!returns.isEmpty())
        throw SaleFlowException(kv::t(QStringLiteral("saleHasActiveReturn"),
                                      QString::fromUtf8("Invoice {number} has active return {returns} \u2014 cancel the "
                                                        "return first, then cancel the invoice."),
                                      {{QStringLiteral("number"), invoice.invoiceNumber},
                                       {QStringLiteral("returns"), returns.join(QStringLiteral(", "))}}));
    m_db.transaction([&] {
        reverseSaleEffects(invoice, QStringLiteral("cancel ") + invoice.invoiceNumber, saleCancelReference);
        // A product may stand on several invoice lines; it is listed once here so that the
        // write-off runs once for each product.
        QStringList products;
        for (const SalesInvoiceItem& item : m_db.salesInvoiceItems().select(
                 Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoice.id}, .orderBy = QStringLiteral("rowid")}))
            if (!products.contains(item.productId))
                products << item.productId;
        // This must follow the reversal, which is what puts the goods back; run earlier, it would
        // not see the stock the cancellation restores.
        for (const QString& product : products)
            writeOffStockIfProductDeleted(m_db, product, m_tenantId);
        SalesInvoicesCompanion change;
        change.paymentStatus = QString(PaymentStatus::cancelled);
        m_db.salesInvoices().update(change, QStringLiteral("\"id\" = ?"), {invoice.id});
        // The update sets only the status and finds its row by the condition, but the sync record
        // has to name the row itself. The id is therefore added to a copy.
        SalesInvoicesCompanion sent = change;
        sent.id = invoice.id;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(sent), invoice.id, QStringLiteral("sales_invoices"), m_tenantId);
    });
}

// All checks run before the transaction, so a refused return leaves nothing behind. Inside it the
// order is number, IMEI units, header and items, stock, cost entries, then settlement. The
// positions and prices are the caller's; the invoice supplies the customer, currency, rate and
// limits. Everything is dated with returnDate, whose period must be open.
SaleReturnResult SaleReturnService::createSaleReturn(const QString& invoiceId, const QDateTime& returnDate,
                                                     const std::vector<SaleReturnLine>& returnedLines,
                                                     const std::vector<SaleReturnLine>& exchangeLines,
                                                     const QString& paymentMethod, const std::optional<QString>& bankAccountId)
{
    assertPeriodOpen(m_db, m_tenantId, returnDate);
    const SalesInvoice invoice = invoiceOrThrow(invoiceId, "originalInvoiceNotFound");
    if (invoice.paymentStatus == PaymentStatus::cancelled)
        throw SaleFlowException(kv::t(QStringLiteral("saleCancelledCannotReturn"),
                                      QString::fromUtf8("Invoice {number} is cancelled \u2014 a cancelled sale cannot be "
                                                        "returned."),
                                      {{QStringLiteral("number"), invoice.invoiceNumber}}));
    // One of the two lists may be empty: a plain return has no exchange lines, and goods may be
    // handed out without any coming back.
    if (returnedLines.empty() && exchangeLines.empty())
        throw DomainInputError(QStringLiteral("nothingToReturnOrExchange"));
    if (paymentMethod != SalesReturnPaymentMethod::cash && paymentMethod != SalesReturnPaymentMethod::bank
        && paymentMethod != SalesReturnPaymentMethod::creditNote)
        throw DomainInputError(QStringLiteral("returnSettlementInvalid"));
    // The account is checked here because moveMoney would take an empty id as cash and would write
    // no bank ledger row for an unknown one.
    if (paymentMethod == SalesReturnPaymentMethod::bank
        && (!bankAccountId
            || m_db.accounts().count(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"type\" = ? AND "
                                                                   "\"is_deleted\" = 0"),
                                           .args = {*bankAccountId, m_tenantId, QString(PartyType::bank)}})
                == 0))
        throw DomainInputError(QStringLiteral("bankSettlementNeedsAccount"));
    // A credit note lives as a credit on the customer's ledger, so there must be a customer to
    // hold it.
    if (paymentMethod == SalesReturnPaymentMethod::creditNote && !invoice.customerId)
        throw SaleFlowException(kv::t(QStringLiteral("creditNoteNeedsCustomer"),
                                      QStringLiteral("A credit note needs a customer: this sale was made to a walk-in "
                                                     "customer.")));

    // Both lists go through the same checks. The pointer is kept so that the sold-on-this-invoice
    // test further down can apply to returned lines alone.
    for (const auto* list : {&returnedLines, &exchangeLines})
        for (const SaleReturnLine& line : *list) {
            // This must come before the range checks: every comparison with NaN is false, so a NaN
            // would pass them all and spread into the totals.
            for (double value : {line.quantity, line.unitFactor, line.unitPrice, line.taxPercent})
                if (!std::isfinite(value))
                    throw DomainInputError(QStringLiteral("returnAmountsNotFinite"));
            if (line.quantity < 0.0 || line.unitPrice < 0.0 || line.taxPercent < 0.0)
                throw DomainInputError(QStringLiteral("returnAmountsNegative"));
            // The limit is in base units: 2 boxes with a factor of 10 allow up to 20 IMEI numbers.
            // Fewer are accepted.
            if (static_cast<double>(line.imeiIds.size()) > line.quantity * factorOrOne(line.unitFactor) + stockQuantityTolerance)
                throw DomainInputError(QStringLiteral("returnImeiMoreThanUnits"));
            for (const QString& imeiId : line.imeiIds) {
                const auto record = m_db.productImeis().selectOne(
                    Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {imeiId, m_tenantId}});
                // A line without a product compares as an empty id, so IMEI numbers on it are
                // refused unless the record's product id is empty as well.
                if (!record || record->productId != line.productId.value_or(QString()))
                    throw DomainInputError(QStringLiteral("returnImeiWrongProduct"));
                // Only units this invoice sold come back under it.
                if (list == &returnedLines
                    && (record->status != ImeiStatus::sold || record->referenceId != std::optional<QString>(invoice.id)))
                    throw SaleFlowException(kv::t(QStringLiteral("returnImeiNotOnInvoice"),
                                                  QStringLiteral("An IMEI number given back was not sold on invoice "
                                                                 "{number}."),
                                                  {{QStringLiteral("number"), invoice.invoiceNumber}}));
            }
        }

    // What can still come back: the invoice's base quantity of each product less what live
    // returns took, at no more than the net price paid (the line discount and the line's share
    // of the invoice discount taken off).
    const auto items = m_db.salesInvoiceItems().select(
        Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoice.id}, .orderBy = QStringLiteral("rowid")});
    // The part of the subtotal the invoice discount took off: 20 off 200 is 0.1. The clamp keeps
    // prices from turning negative or rising, and a subtotal of 0 means no share instead of a
    // division by zero.
    const double discountShare = invoice.subtotal > 0.0 ? std::clamp(invoice.discountAmount / invoice.subtotal, 0.0, 1.0) : 0.0;
    // Both maps are keyed by product and count base units, because goods sold by the box may come
    // back by the piece.
    std::map<QString, double> sold;
    std::map<QString, double> paidPerBaseUnit;
    for (const SalesInvoiceItem& item : items) {
        const double base = item.quantity * factorOrOne(item.unitFactor);
        sold[item.productId] += base;
        if (base > stockQuantityTolerance) {
            // The tax rate is passed as 0 since only the net is needed. A line net of 90 with a
            // share of 0.1 and 20 base units gives 90 × 0.9 / 20 = 4.05 for each base unit.
            const double net = invoiceLineAmounts(item.quantity, item.unitPrice, item.discountRate, 0.0).net;
            double& price = paidPerBaseUnit[item.productId];
            // When a product was sold on several lines at different prices, the highest one sets
            // the limit, as a return line does not say which sale line it belongs to.
            price = std::max(price, net * (1.0 - discountShare) / base);
        }
    }
    // Only returned items count, not exchange goods, and cancelled returns give their quantity
    // free again. The CASE mirrors factorOrOne, so both sides of the subtraction below use the
    // same base units.
    const SqlResult returnedBefore = m_db.customSelect(
        QStringLiteral("SELECT i.\"product_id\", TOTAL(i.\"quantity\" * CASE WHEN i.\"unit_factor\" > 0 THEN i.\"unit_factor\" "
                       "ELSE 1 END) FROM \"sales_return_items\" i JOIN \"sales_returns\" r ON r.\"id\" = i.\"return_id\" WHERE "
                       "r.\"original_invoice_id\" = ? AND r.\"tenant_id\" = ? AND r.\"status\" <> ? AND i.\"item_type\" = ? "
                       "GROUP BY i.\"product_id\""),
        {invoice.id, m_tenantId, QString(ReturnStatus::cancelled), QString(ReturnItemType::returned)});
    std::map<QString, double> left = sold;
    for (const auto& row : returnedBefore.rows)
        left[row[0].toText()] -= row[1].toReal();
    // Adds up over the lines of this request, so that two lines of one product cannot each claim
    // the whole rest. With 3 units left, a line of 2 passes, and a second line of 2 makes 4 and is
    // refused.
    std::map<QString, double> asked;
    for (const SaleReturnLine& line : returnedLines) {
        const QString product = line.productId.value_or(QString());
        asked[product] += line.quantity * factorOrOne(line.unitFactor);
        // A product that is not on the invoice has 0 left, and one returned beyond what was sold
        // is held at 0 so that the message shows no negative quantity.
        const double still = std::max(left.count(product) ? left[product] : 0.0, 0.0);
        // The tiny margin absorbs rounding from the factors. The message speaks in the line's own
        // unit: 24 base units left with a factor of 12 read as 2.
        if (asked[product] > still + 1e-9)
            throw SaleFlowException(kv::t(QStringLiteral("returnExceedsSold"),
                                          QStringLiteral("{name}: only {qty} can still be returned from this invoice."),
                                          {{QStringLiteral("name"), line.productName},
                                           {QStringLiteral("qty"), quantityText(still / factorOrOne(line.unitFactor))}}));
        // Brings the limit to the line's unit: 4.05 for a base unit becomes 40.50 for a box of 10.
        // A product not on the invoice gets a limit of 0.
        const double cap = paidPerBaseUnit.count(product) ? paidPerBaseUnit[product] * factorOrOne(line.unitFactor) : 0.0;
        // One hundredth is allowed above the limit so that a price rounded to two decimals still
        // passes: a limit of 3.3333 accepts 3.34.
        if (line.unitPrice > cap + 0.01 + 1e-9)
            throw SaleFlowException(kv::t(QStringLiteral("returnPriceAboveSold"),
                                          QStringLiteral("{name}: a return is priced at most {price} a unit, the net "
                                                         "price paid."),
                                          {{QStringLiteral("name"), line.productName},
                                           {QStringLiteral("price"), QString::number(roundMoney(cap), 'f', 2)}}));
    }

    QString currencyId;
    // The return converts at the invoice's rate, not at the one of its own day, so the customer's
    // debt or refund matches the base amount the sale was booked at.
    const double r = documentRate(invoice.currencyId, invoice.exchangeRateAtInvoice, currencyId);
    // Serves the return's header and the exchange goods. It may be empty; returned goods pick
    // their own warehouse line by line further down.
    const QString warehouse = resolveWarehouse(invoice.warehouseId);
    std::optional<QString> customerName;
    if (invoice.customerId)
        if (const auto customer = m_db.accounts().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*invoice.customerId, m_tenantId}}))
            customerName = customer->name;
    // Returned and exchange lines go into one list, told apart by their type, so that one
    // calculation gives both sets of totals and the net.
    QList<ReturnLine> valued;
    for (const SaleReturnLine& line : returnedLines)
        valued.push_back({QString(ReturnItemType::returned), line.quantity, line.unitPrice, line.taxPercent});
    for (const SaleReturnLine& line : exchangeLines)
        valued.push_back({QString(ReturnItemType::exchange), line.quantity, line.unitPrice, line.taxPercent});
    // The sign of the net amount steers the settlement: above 0 the customer pays the difference,
    // below 0 the business owes it, and at 0 no money moves.
    const SalesReturnTotals totals = salesReturnTotals(valued);
    // Made ahead because the IMEI records, items, stock movements, journal and ledger entries all
    // refer to it, and cancelReturn finds them through it.
    const QString returnId = AppDatabase::newId();
    SaleReturnResult result;

    // The next number is read and the return stored inside the same transaction, so the two steps
    // belong together.
    m_db.transaction([&] {
        // The largest sequence, from the index of return numbers rather than from every return.
        const QString sequence = AppDatabase::salesReturnSequenceSql();
        // The sequence expression stands in the text twice, and one arg call fills both places.
        // Numbers from which no sequence can be read give null and are skipped.
        const SqlResult highest = m_db.customSelect(
            QStringLiteral("SELECT \"return_no\" FROM \"sales_returns\" WHERE \"tenant_id\" = ? AND %1 IS NOT NULL "
                           "ORDER BY %1 DESC LIMIT 1")
                .arg(sequence),
            {m_tenantId});
        // Stays empty for the tenant's first return; otherwise it holds just the highest number,
        // which is all the next one is built from.
        QStringList numbers;
        if (!highest.empty())
            numbers << highest.rows.front().front().toText();
        const QString returnNo = nextSalesReturnNumber(numbers);
        // Whether there is a credit note depends on the method and the net amount together; the
        // settlement below asks this result instead of deciding again.
        const CreditNote note = salesReturnCreditNote(paymentMethod, totals.netAmount, returnNo);
        result = SaleReturnResult{returnNo, note.creditNoteNo};

        ImeiService imeis(m_db, m_tenantId, m_clock);
        // Units coming back and units handed out are both filed under the return's id, the key by
        // which cancelReturn undoes them.
        for (const SaleReturnLine& line : returnedLines)
            imeis.returnToStock(line.imeiIds, returnId, returnNo);
        for (const SaleReturnLine& line : exchangeLines)
            imeis.markSold(line.imeiIds, returnId, returnNo, QString(ImeiReferenceType::salesReturn));

        auto row = SalesReturnsCompanion::insert(returnId, m_tenantId, returnNo);
        row.originalInvoiceId = std::optional<QString>(invoice.id);
        row.originalInvoiceNo = std::optional<QString>(invoice.invoiceNumber);
        row.returnDate = returnDate;
        row.customerId = invoice.customerId;
        // The name is copied onto the return as it is today. It stays empty when the sale has no
        // customer or the account is not found.
        row.customerName = customerName;
        // An empty id is stored as null, so the column holds either the id found or nothing.
        row.warehouseId = warehouse.isEmpty() ? std::nullopt : std::optional<QString>(warehouse);
        row.returnedSubtotal = totals.returnedSubtotal;
        row.returnedTax = totals.returnedTax;
        row.returnedTotal = totals.returnedTotal;
        row.exchangeSubtotal = totals.exchangeSubtotal;
        row.exchangeTax = totals.exchangeTax;
        row.exchangeTotal = totals.exchangeTotal;
        row.netAmount = totals.netAmount;
        row.creditNoteNo = note.creditNoteNo;
        row.creditAmount = note.creditAmount;
        row.currencyId = std::optional<QString>(currencyId);
        // Kept on the return because cancelReturn converts with it; it must not depend on the
        // invoice or the currency's later rate.
        row.exchangeRateAtReturn = std::optional<double>(r);
        row.status = QString(ReturnStatus::completed);
        row.paymentMethod = std::optional<QString>(paymentMethod);
        m_db.salesReturns().insert(row);

        std::vector<SalesReturnItemsCompanion> sentItems;
        // Stores one line and keeps a copy for the sync record, so that what is sent is what was
        // stored, including the new item ids.
        const auto insertItem = [&](const SaleReturnLine& line, const QString& type) {
            const ReturnLineAmounts amounts = salesReturnLineAmounts(line.quantity, line.unitPrice, line.taxPercent);
            auto item = SalesReturnItemsCompanion::insert(AppDatabase::newId(), returnId, line.productName);
            item.productId = line.productId;
            item.quantity = line.quantity;
            item.unitPrice = line.unitPrice;
            item.unitId = line.unitId;
            // The cleaned factor is stored, so later sums over this row read the same base
            // quantity that was checked and moved here.
            item.unitFactor = factorOrOne(line.unitFactor);
            item.taxPercent = line.taxPercent;
            item.taxAmount = amounts.taxAmount;
            item.lineTotal = amounts.lineTotal;
            item.itemType = type;
            m_db.salesReturnItems().insert(item);
            sentItems.push_back(item);
        };
        for (const SaleReturnLine& line : returnedLines)
            insertItem(line, QString(ReturnItemType::returned));
        for (const SaleReturnLine& line : exchangeLines)
            insertItem(line, QString(ReturnItemType::exchange));

        InventoryService stock(m_db, m_tenantId, m_clock);
        double returnedCost = 0.0;
        for (const SaleReturnLine& line : returnedLines) {
            const double base = line.quantity * factorOrOne(line.unitFactor);
            // A line without a product or with no quantity keeps its item row and its amounts, but
            // has no stock to move.
            if (base <= stockQuantityTolerance || !line.productId)
                continue;
            // Goods go to the warehouse named on the line, else to the invoice's, else to the
            // default one.
            const QString into = resolveWarehouse(line.warehouseId, invoice.warehouseId);
            if (into.isEmpty())
                throw DomainException(kv::t(QStringLiteral("noWarehouseForReturnedStock"),
                                            QStringLiteral("There is no warehouse to put the stock of \"{name}\" back "
                                                           "into. Add a warehouse first."),
                                            {{QStringLiteral("name"), line.productName}}));
            // The goods come back at the cost at which the sale took them, so a later price change
            // leaves no gain or loss: 3 units at 11.2 return 33.6 to Inventory.
            const double unitCost = liveSaleUnitCost(invoice.id, *line.productId);
            // The return's id goes onto the received stock. cancelReturn uses it to find these
            // very lots and take them out first.
            stock.receiveStock(*line.productId, salesReturnReference, into, base, unitCost,
                               ReceiveOptions{.movementDate = returnDate, .referenceId = returnId});
            returnedCost += base * unitCost;
        }
        double exchangeCost = 0.0;
        // Exchange goods leave like a new sale: from the invoice's warehouse, at the cost
        // consumeStock reports, with the purchase price handed over as a fallback.
        for (const SaleReturnLine& line : exchangeLines) {
            const double base = line.quantity * factorOrOne(line.unitFactor);
            if (base <= stockQuantityTolerance || !line.productId)
                continue;
            const auto product = m_db.products().findByKey(*line.productId);
            exchangeCost += stock
                                .consumeStock(*line.productId, line.productName, base, salesReturnReference,
                                              warehouse.isEmpty() ? std::nullopt : std::optional<QString>(warehouse),
                                              ConsumeOptions{.referenceId = returnId,
                                                             .fallbackUnitCost = product ? product->purchasePrice : 0.0,
                                                             .movementDate = returnDate})
                                .totalCost;
        }

        // Costs are base amounts already; only the document's amounts convert at the rate.
        postCompound(dashed("COGS reversal", QStringLiteral("return ") + returnNo), returnDate,
                     {debitLine(QStringLiteral("1300"), QStringLiteral("Inventory"), QString(ChartAccountType::asset),
                                QString(LedgerDirection::debit), returnedCost),
                      creditLine(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QString(ChartAccountType::expense),
                                 QString(LedgerDirection::debit), returnedCost)},
                     returnId, salesReturnReference);
        // Cost of goods returned and cost of goods handed out are two separate entries, not one
        // net figure, so both movements stay visible in the books.
        postCompound(dashed("COGS", QStringLiteral("exchange ") + returnNo), returnDate,
                     {debitLine(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QString(ChartAccountType::expense),
                                QString(LedgerDirection::debit), exchangeCost),
                      creditLine(QStringLiteral("1300"), QStringLiteral("Inventory"), QString(ChartAccountType::asset),
                                 QString(LedgerDirection::debit), exchangeCost)},
                     returnId, salesReturnReference);

        // Exchange goods earn their revenue in the account the original sale used, while the goods
        // returned go to 4900 and leave that revenue untouched.
        const ChartRef revenue
            = saleLineAccount(invoice.id, {QStringLiteral("Sales revenue"), QString::fromUtf8("Credit sale \u2014 revenue")},
                              false)
                  .value_or(ChartRef{QStringLiteral("4000"), QStringLiteral("Sales Revenue")});
        // The settlement line added last balances these. At rate 1, returns of 100 plus 10 tax and
        // an exchange of 60 plus 6 tax give debits of 110, credits of 66 and a net of -44, which
        // is then credited to cash, bank or receivables.
        std::vector<JournalLineRecord> lines;
        addDebit(lines, QStringLiteral("4900"), QStringLiteral("Sales Returns"), QString(ChartAccountType::income),
                 QString(LedgerDirection::debit), totals.returnedSubtotal * r);
        addDebit(lines, QStringLiteral("2300"), QStringLiteral("Tax Payable"), QString(ChartAccountType::liability),
                 QString(LedgerDirection::credit), totals.returnedTax * r);
        addCredit(lines, revenue.code, revenue.name, QString(ChartAccountType::income), QString(LedgerDirection::credit),
                  totals.exchangeSubtotal * r);
        addCredit(lines, QStringLiteral("2300"), QStringLiteral("Tax Payable"), QString(ChartAccountType::liability),
                  QString(LedgerDirection::credit), totals.exchangeTax * r);

        // The net in base currency, with its sign kept. The branches below negate it where needed,
        // so amounts given to the lines are positive.
        const double g = totals.netAmount * r;
        // Moves the net through the chosen bank account or the default cash account and returns
        // the account for the journal line. It has side effects, so it is called once, and only in
        // a branch that settles in money.
        const auto money = [&](bool moneyIn, const QString& description) {
            bool throughBank = false;
            const QString party = moveMoney(
                MoneyMove{.bankAccountId = paymentMethod == SalesReturnPaymentMethod::bank ? bankAccountId : std::nullopt,
                          .currencyId = currencyId,
                          .description = description,
                          .date = returnDate,
                          .moneyIn = moneyIn,
                          .amount = std::abs(totals.netAmount),
                          .baseAmount = std::abs(g),
                          .rate = r,
                          .referenceId = returnId,
                          .referenceType = salesReturnReference},
                throughBank);
            return chartOfParty(party, throughBank);
        };
        const QString asset = QString(ChartAccountType::asset);
        const QString debitSide = QString(LedgerDirection::debit);
        if (g > 0.0) {
            // With a credit note as the method, a difference the customer owes is not collected
            // but added to the debt, so 1200 and the customer's ledger both rise by it.
            if (paymentMethod == SalesReturnPaymentMethod::creditNote && invoice.customerId) {
                addDebit(lines, QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), asset, debitSide, g);
                adjustCustomer(*invoice.customerId, currencyId, salesReturnReference, returnId,
                               dashed("Exchange balance", returnNo), g, totals.netAmount, r, returnDate);
            } else {
                const ChartRef account = money(true, dashed("Exchange collection", returnNo));
                addDebit(lines, account.code, account.name, asset, debitSide, g);
            }
        } else if (g < 0.0) {
            // The note's own number decides here. The credit lowers the customer's debt, and can
            // carry it below zero, instead of paying money out.
            if (note.creditNoteNo && invoice.customerId) {
                addCredit(lines, QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), asset, debitSide, -g);
                adjustCustomer(*invoice.customerId, currencyId, creditReturnReference, returnId, dashed("Credit note", returnNo),
                               g, totals.netAmount, r, returnDate);
            } else {
                const ChartRef account = money(false, dashed("Return refund", returnNo));
                addCredit(lines, account.code, account.name, asset, debitSide, -g);
            }
        }
        // For an even exchange the net is 0 and neither branch ran; the return, tax and revenue
        // lines then have to balance by themselves.
        postCompound(QStringLiteral("Sales return ") + returnNo, returnDate, lines, returnId, salesReturnReference);

        // The record as stored, with the two texts a return never fills sent as null.
        row.reason = std::nullopt;
        row.notes = std::nullopt;
        // Header and items travel as one record, queued in the same transaction as the rows they
        // describe.
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(row, sentItems), returnId, QStringLiteral("sales_returns"),
                        m_tenantId);
    });
    return result;
}

// Undoes a return by replaying its stored movements and totals with the sides swapped. The new
// rows get their own reference type, so they never mix with the rows being read. A return already
// cancelled is left alone, which makes a second call harmless. The invoice's goods can be returned
// again afterwards, because cancelled returns drop out of the sum in createSaleReturn.
void SaleReturnService::cancelReturn(const QString& returnId)
{
    const auto found = m_db.salesReturns().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {returnId, m_tenantId}});
    if (!found)
        throw DomainInputError(QStringLiteral("returnNotFound"));
    const SalesReturn& ret = *found;
    if (ret.status == ReturnStatus::cancelled)
        return;
    // The return's own date must lie in an open period, although the entries written below are
    // dated now.
    assertPeriodOpen(m_db, m_tenantId, ret.returnDate);

    // Movements carry only the product id, so the names for messages come from the return's items.
    // The first name found for a product is kept.
    std::map<QString, QString> names;
    for (const SalesReturnItem& item : m_db.salesReturnItems().select(
             Query{.where = QStringLiteral("\"return_id\" = ?"), .args = {ret.id}, .orderBy = QStringLiteral("rowid")}))
        if (item.productId && !names.count(*item.productId))
            names[*item.productId] = item.productName;
    QString currencyId;
    const double r = documentRate(ret.currencyId, ret.exchangeRateAtReturn, currencyId);
    const QDateTime moment = now();
    // The account the return was settled through is read from the bank ledger row that moveMoney
    // wrote for it. For a cash or credit note return there is no such row, and this stays empty.
    std::optional<QString> bankAccountId;
    if (const auto ledger
        = m_db.bankAccountLedger().selectOne(Query{.where = QStringLiteral("\"reference_type\" = ? AND \"reference_id\" = ?"),
                                                   .args = {salesReturnReference, ret.id},
                                                   .orderBy = QStringLiteral("\"created_at\", \"id\""),
                                                   .limit = 1}))
        bankAccountId = ledger->bankAccountId;
    const QString returnNo = ret.returnNo;

    m_db.transaction([&] {
        ImeiService imeis(m_db, m_tenantId, m_clock);
        imeis.releaseForReference(ret.id);
        // Units the customer had given back become sold on the original invoice again, which needs
        // that invoice's id; a return without one skips this step.
        if (ret.originalInvoiceId)
            imeis.restoreSoldForReturn(*ret.originalInvoiceId, ret.originalInvoiceNo.value_or(QString()), ret.id);

        InventoryService stock(m_db, m_tenantId, m_clock);
        double costOut = 0.0;
        double costBack = 0.0;
        // Finds both kinds of movement the return made, receipts and exchange goods, in the order
        // they were written. The rows written below carry the cancel reference and are not part of
        // this result.
        const SqlResult moves = m_db.customSelect(
            QStringLiteral("SELECT \"product_id\", \"warehouse_id\", \"qty_delta\", \"unit_cost\", \"batch_number\", "
                           "\"created_at\", \"movement_date\" FROM \"stock_movements\" WHERE \"reference_type\" = ? AND "
                           "\"reference_id\" = ? ORDER BY rowid"),
            {salesReturnReference, ret.id});
        // The sign tells what the movement was: above 0 goods came back and must leave again,
        // below 0 exchange goods went out and must return.
        for (const auto& move : moves.rows) {
            const QString product = move[0].toText();
            const QString warehouse = move[1].toText();
            const double delta = move[2].toReal();
            const double unitCost = move[3].toReal();
            const QString name = names.count(product) ? names[product] : product;
            if (delta > 0.0) {
                // The return's own lots first: the very goods it brought back.
                double remaining = delta;
                // If the return brought 5 units and its lot still has 3, those 3 are taken here
                // and the other 2 stay in remaining for the step after the loop. Lots emptied
                // since then are not selected.
                for (const InventoryLot& lot : m_db.inventoryLots().select(
                         Query{.where = QStringLiteral("\"reference_type\" = ? AND \"reference_id\" = ? AND \"product_id\" = ? "
                                                       "AND \"warehouse_id\" = ? AND \"qty_remaining\" > ?"),
 .args = {salesReturnReference, ret.id, product, warehouse, stockQuantityTolerance},
 .orderBy = QStringLiteral("rowid")})) {
                    if (remaining <= stockQuantityTolerance)
                        break;
                    const ConsumeResult taken = stock.consumeFromLot(lot.id, moment, QStringLiteral("return_cancel"), ret.id,
                                                                     salesReturnCancelReference, remaining);
                    // What was really taken is subtracted, not what was asked for, because a lot
                    // may hold less than the rest still needed.
                    for (const StockAllocation& slice : taken.allocations)
                        remaining -= slice.qty;
                    costOut += taken.totalCost;
                }
                // Some of the returned goods may have been sold on already. The rest is taken from
                // other stock of the same product and warehouse, with the return's own unit cost
                // as the fallback.
                if (remaining > stockQuantityTolerance)
                    costOut += stock
                                   .consumeStock(product, name, remaining, salesReturnCancelReference, warehouse,
                                                 ConsumeOptions{.referenceId = ret.id,
                                                                .fallbackUnitCost = unitCost,
                                                                .movementDate = moment,
                                                                .movementType = QStringLiteral("return_cancel")})
                                   .totalCost;
            } else if (delta < 0.0) {
                // The exchange goods go back with the batch, cost and dates of the movement that
                // took them, with the quantity turned positive.
                TakenStock taken{warehouse,
                                 move[4].isNull() ? std::nullopt : std::optional<QString>(move[4].toText()),
                                 -delta,
                                 unitCost,
                                 QDateTime::fromSecsSinceEpoch(move[5].toInt()),
                                 QDateTime::fromSecsSinceEpoch(move[6].toInt())};
                // Same fallback as when a sale is reversed, but starting from the warehouse stored
                // on the return.
                if (!warehouseExists(taken.warehouseId)) {
                    taken.warehouseId = resolveWarehouse(ret.warehouseId);
                    if (taken.warehouseId.isEmpty())
                        throw DomainException(kv::t(QStringLiteral("noWarehouseForReturnedStock"),
                                                    QStringLiteral("There is no warehouse to put the stock of \"{name}\" "
                                                                   "back into. Add a warehouse first."),
                                                    {{QStringLiteral("name"), name}}));
                }
                stock.giveBackStock(product, taken, salesReturnCancelReference, ret.id, salesReturnCancelReference, moment);
                costBack += taken.qty * unitCost;
            }
        }
        // This uses the cost really taken out now. It can differ from the cost the return brought
        // in when part of the goods had to come from other lots.
        postCompound(dashed("COGS", QStringLiteral("cancel return ") + returnNo), moment,
                     {debitLine(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QString(ChartAccountType::expense),
                                QString(LedgerDirection::debit), costOut),
                      creditLine(QStringLiteral("1300"), QStringLiteral("Inventory"), QString(ChartAccountType::asset),
                                 QString(LedgerDirection::debit), costOut)},
                     ret.id, salesReturnCancelReference);
        postCompound(dashed("COGS reversal", QStringLiteral("cancel return ") + returnNo), moment,
                     {debitLine(QStringLiteral("1300"), QStringLiteral("Inventory"), QString(ChartAccountType::asset),
                                QString(LedgerDirection::debit), costBack),
                      creditLine(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), QString(ChartAccountType::expense),
                                 QString(LedgerDirection::debit), costBack)},
                     ret.id, salesReturnCancelReference);

        // The exchange revenue is taken back from the account the original sale posted to, the
        // same search createSaleReturn made. A return without an invoice uses 4000.
        const ChartRef revenue = ret.originalInvoiceId
            ? saleLineAccount(*ret.originalInvoiceId,
                              {QStringLiteral("Sales revenue"), QString::fromUtf8("Credit sale \u2014 revenue")}, false)
                  .value_or(ChartRef{QStringLiteral("4000"), QStringLiteral("Sales Revenue")})
            : ChartRef{QStringLiteral("4000"), QStringLiteral("Sales Revenue")};
        // The same four amounts as in the return, each on the opposite side: 4900 and its tax are
        // credited, the exchange revenue and its tax debited.
        std::vector<JournalLineRecord> lines;
        addCredit(lines, QStringLiteral("4900"), QStringLiteral("Sales Returns"), QString(ChartAccountType::income),
                  QString(LedgerDirection::debit), ret.returnedSubtotal * r);
        addCredit(lines, QStringLiteral("2300"), QStringLiteral("Tax Payable"), QString(ChartAccountType::liability),
                  QString(LedgerDirection::credit), ret.returnedTax * r);
        addDebit(lines, revenue.code, revenue.name, QString(ChartAccountType::income), QString(LedgerDirection::credit),
                 ret.exchangeSubtotal * r);
        addDebit(lines, QStringLiteral("2300"), QStringLiteral("Tax Payable"), QString(ChartAccountType::liability),
                 QString(LedgerDirection::credit), ret.exchangeTax * r);

        // A return stored without a method is treated as settled in cash.
        const QString method = ret.paymentMethod.value_or(QString(SalesReturnPaymentMethod::cash));
        // The sign still means what it meant when the return was made, so the branches below test
        // it the same way and move the money or debt in the opposite direction.
        const double g = ret.netAmount * r;
        const QString description = dashed("Cancel return", returnNo);
        // The counterpart of the helper in createSaleReturn: the same account choice and positive
        // amounts, but dated now and filed under the cancel reference.
        const auto money = [&](bool moneyIn) {
            bool throughBank = false;
            const QString party
                = moveMoney(MoneyMove{.bankAccountId = method == SalesReturnPaymentMethod::bank ? bankAccountId : std::nullopt,
                                      .currencyId = currencyId,
                                      .description = description,
                                      .date = moment,
                                      .moneyIn = moneyIn,
                                      .amount = std::abs(ret.netAmount),
                                      .baseAmount = std::abs(g),
                                      .rate = r,
                                      .referenceId = ret.id,
                                      .referenceType = salesReturnCancelReference},
                            throughBank);
            return chartOfParty(party, throughBank);
        };
        const QString asset = QString(ChartAccountType::asset);
        const QString debitSide = QString(LedgerDirection::debit);
        // As in createSaleReturn, the stored note number shows that a negative net was credited to
        // the customer. An empty text counts as no note.
        const bool creditNote = ret.creditNoteNo && !ret.creditNoteNo->isEmpty();
        if (g > 0.0) {
            if (method == SalesReturnPaymentMethod::creditNote && ret.customerId) {
                // The return had added this difference to the customer's debt, so it is taken off
                // again; in the other branch the money collected is paid back.
                addCredit(lines, QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), asset, debitSide, g);
                adjustCustomer(*ret.customerId, currencyId, salesReturnCancelReference, ret.id, description, -g, -ret.netAmount,
                               r, moment);
            } else {
                const ChartRef account = money(false);
                addCredit(lines, account.code, account.name, asset, debitSide, g);
            }
        } else if (g < 0.0) {
            if (creditNote && ret.customerId) {
                addDebit(lines, QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), asset, debitSide, -g);
                // The credit is withdrawn: with a net of -44 at 1.25, the customer's debt rises by
                // 55 in base currency and the ledger gets a debit of 44.
                adjustCustomer(*ret.customerId, currencyId, salesReturnCancelReference, ret.id,
                               dashed("Cancel credit note", returnNo), -g, -ret.netAmount, r, moment);
            } else {
                // The refund paid out then comes back in, through the bank account found above or
                // the default cash account.
                const ChartRef account = money(true);
                addDebit(lines, account.code, account.name, asset, debitSide, -g);
            }
        }
        postCompound(QStringLiteral("Cancel return ") + returnNo, moment, lines, ret.id, salesReturnCancelReference);

        // Only the status changes. The amounts, items and number stay on record, and it is the
        // status that keeps this return out of liveReturnNumbers and the returned quantities from
        // now on.
        SalesReturnsCompanion change;
        change.status = QString(ReturnStatus::cancelled);
        m_db.salesReturns().update(change, QStringLiteral("\"id\" = ?"), {ret.id});
        SalesReturnsCompanion sent = change;
        sent.id = ret.id;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(sent), ret.id, QStringLiteral("sales_returns"), m_tenantId);
    });
}
