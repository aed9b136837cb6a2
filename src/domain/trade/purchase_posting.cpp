/*
 * Supplies the numbers, values and journal entries that purchase documents are posted with. The
 * value functions only calculate and build on one another: purchaseItemGoodsValues finds the line
 * nets, purchaseLineGoodsValues spreads the goods value over them, and netUnitCostBase turns a
 * share into the cost of one base unit. deviceDocumentNumber and moneyChartAccount look up first
 * but may also write, a preference or a chart account, so a call to them is not a plain read.
 */
#include "domain/trade/purchase_posting.h"

#include "base/domain_exceptions.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/document_numbers.h"
#include "domain/accounting/journal_posting.h"
#include "domain/trade/trade_rules.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

QDateTime tradeNow(const TradeClock& clock)
{
    // An unset std::function tests false, so a caller without a clock gets the system's local
    // time.
    return clock ? clock() : QDateTime::currentDateTime();
}

namespace {

const QString deviceIdKey = QStringLiteral("device_id");

// The tail of the id: the device ids are time-ordered UUIDs whose head is the clock, so two
// devices set up in the same minute share it; the tail is random.
QString shortDevicePart(const QString& deviceId)
{
    // Dashes go and letters are lowered before the cut: "AB-12-CD-34" gives "12cd34". An id of
    // fewer than six such characters is used whole.
    QString compact;
    for (const QChar c : deviceId)
        if (c.isLetterOrNumber())
            compact.append(c.toLower());
    return compact.right(6);
}

} // namespace

QString deviceDocumentNumber(AppDatabase& db, const QString& prefix, const QDateTime& moment)
{
    std::optional<QString> deviceId = db.getPref(deviceIdKey);
    // A stored id without a letter or digit counts as none, since the number would end in a bare
    // dash. The new id is stored at once, so later numbers keep the same tail.
    if (!deviceId || shortDevicePart(*deviceId).isEmpty()) {
        deviceId = AppDatabase::newId();
        db.setPref(deviceIdKey, deviceId);
    }
    return clockDocumentNumber(prefix, moment.toMSecsSinceEpoch()) + QLatin1Char('-') + shortDevicePart(*deviceId);
}

double purchaseInvoiceRate(AppDatabase& db, const QString& tenantId, const PurchaseInvoice& invoice)
{
    const Currency currency = resolveCurrency(db, tenantId, invoice.currencyId);
    if (currency.isBase)
        return 1.0;
    // A stored rate of 0, infinity or NaN would spoil each amount multiplied by it, so the
    // currency's own rate stands in.
    if (invoice.exchangeRateAtInvoice && *invoice.exchangeRateAtInvoice != 0.0 && std::isfinite(*invoice.exchangeRateAtInvoice))
        return *invoice.exchangeRateAtInvoice;
    return postingRate(currency);
}

std::vector<double> purchaseLineGoodsValues(const std::vector<double>& lineNets, double invoiceTotal, double invoiceTax)
{
    double netSum = 0.0;
    for (double net : lineNets)
        netSum += net;
    // Tax above the total gives goods of 0, not a negative value. Nets of 60 and 40 with total 99
    // and tax 9 split 90 into 54 and 36.
    const double goods = std::max(0.0, invoiceTotal - invoiceTax);
    std::vector<double> values;
    values.reserve(lineNets.size());
    // Nets that sum to 0 or less give no basis for a share, so each line gets 0 and nothing is
    // divided by zero.
    for (double net : lineNets)
        values.push_back(netSum > 0.0 ? goods * (net / netSum) : 0.0);
    return values;
}

std::vector<double> purchaseItemGoodsValues(const PurchaseInvoice& invoice, const std::vector<PurchaseInvoiceItem>& items)
{
    // One net per item in the same order, so value i of the result belongs to item i.
    std::vector<double> nets;
    nets.reserve(items.size());
    for (const PurchaseInvoiceItem& item : items)
        nets.push_back(invoiceLineAmounts(item.quantity, item.unitPrice, item.discountRate, item.taxPercent).net);
    return purchaseLineGoodsValues(nets, invoice.total, invoice.taxAmount);
}

double netUnitCostBase(double goodsValue, double rate, double baseQuantity)
{
    // Goods worth 90 at rate 2 over 12 base units cost 15 each.
    return baseQuantity > 0.0 ? goodsValue * rate / baseQuantity : 0.0;
}

namespace {

bool nameContains(const CoaAccount& account, const QString& part)
{
    // Every string contains the empty one, so without the first test a bank account without a name
    // would match the first asset.
    return !part.isEmpty() && account.nameEn.contains(part, Qt::CaseInsensitive);
}

// The payment service never posts money to a returns or contra account; neither do we.
bool isReturnsOrContra(const CoaAccount& account)
{
    static const QStringList codes = {QStringLiteral("4900"), QStringLiteral("1101"), QStringLiteral("2101")};
    return codes.contains(account.accountCode) || nameContains(account, QStringLiteral("return"))
        || nameContains(account, QStringLiteral("contra"));
}

} // namespace

CoaAccount moneyChartAccount(AppDatabase& db, const QString& tenantId, const QString& partyType, const QString& partyId)
{
    const bool cash = partyType != PartyType::bank;
    // A deleted party, or one of another tenant, is not found; the search then goes on without its
    // link and name.
    const std::optional<Account> party = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"type\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
              .args = {partyId, partyType, tenantId}});
    // Row order decides which of several fitting accounts wins below.
    const auto chart = db.coaAccounts().select(Query{
        .where = QStringLiteral("\"tenant_id\" = ? AND \"id\" <> ''"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    // The link counts only when it points into this tenant's chart, and then whatever the
    // account's type or name; a dangling link falls through to the search by name.
    if (party && party->coaAccountId)
        for (const CoaAccount& account : chart)
            if (account.id == *party->coaAccountId)
                return account;
    const QString partyName = party ? party->name : QString();
    for (const CoaAccount& account : chart) {
        if (account.accountType != ChartAccountType::asset || isReturnsOrContra(account))
            continue;
        const bool fits = cash ? nameContains(account, QStringLiteral("cash")) || nameContains(account, QStringLiteral("drawer"))
                               : nameContains(account, QStringLiteral("bank")) || nameContains(account, partyName);
        if (fits)
            return account;
    }
    if (cash)
        return getOrCreateCoaAccount(db, QStringLiteral("1000"), QStringLiteral("Cash"), LedgerDirection::debit, tenantId,
                                     ChartAccountType::asset);
    return getOrCreateCoaAccount(db, QStringLiteral("1100"), party ? party->name : QStringLiteral("Bank Accounts"),
                                 LedgerDirection::debit, tenantId, ChartAccountType::asset);
}

void writeTradeJournal(AppDatabase& db, const QString& tenantId, const QString& referenceId, const QString& referenceType,
                       const QString& description, const QDateTime& date, const std::vector<TradeJournalLine>& lines,
                       const QHash<QString, CoaAccount>& known)
{
    std::vector<DirectJournalLine> kept;
    double debits = 0.0;
    double credits = 0.0;
    for (const TradeJournalLine& line : lines) {
        // Tested before the zero check, so a NaN or infinite amount stops the entry instead of
        // reaching the totals.
        if (!isFiniteAmount(line.debit) || !isFiniteAmount(line.credit))
            throw std::invalid_argument("a journal line amount is not a number");
        if (line.debit == 0.0 && line.credit == 0.0)
            continue;
        kept.push_back({line.coaAccountId, line.debit, line.credit, line.description});
        debits += line.debit;
        credits += line.credit;
    }
    if (kept.empty())
        return;
    // Thrown before the writer is called, so no part of an unbalanced entry is written.
    if (!amountsBalance(debits, credits))
        throw UnbalancedJournalEntryException(debits, credits);
    writeJournalEntry(db, tenantId, referenceId, referenceType, description, date, kept, known);
}

bool withinCent(double a, double b)
{
    // Half a cent plus a margin for binary rounding: 10.00 and 10.005 agree, 10.00 and 10.01 do
    // not.
    return std::abs(a - b) <= 0.005 + 1e-9;
}
