/*
 * Turns a sales or purchase document into ledger rows, party balance changes and two-line journal
 * entries. processPayment checks the figures, then posts the paid part, the open remainder and the
 * tax inside one transaction. Each leg posts to the currency ledger first and reuses the resulting
 * base amount for the balance and the journal. Accounts are looked up in a chart that is loaded on
 * first use and grows as accountIdFor makes new ones. The stock account depends on the code and
 * name processPayment stores, so these are set before a leg runs.
 */
#include "domain/accounting/payment_service.h"

#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/bank_ledger.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/system_cash_account.h"

#include <cmath>
#include <tuple>

namespace {

const char* const logTag = "PaymentService";

bool nameContains(const CoaAccount& account, const QString& part)
{
    // QString::contains is true for an empty string, so without the first test a bank party with
    // no name would match whichever asset account came first.
    return !part.isEmpty() && account.nameEn.contains(part, Qt::CaseInsensitive);
}

// Returns and contra accounts carry the opposite sense of what a leg posts.
bool isReturnsOrContra(const CoaAccount& account)
{
    // The codes catch accounts whose names give no hint, and the name tests catch those kept under
    // other codes: "Sales Returns" is recognised whatever its code.
    static const QStringList codes = {QStringLiteral("4900"), QStringLiteral("1101"), QStringLiteral("2101")};
    return codes.contains(account.accountCode) || nameContains(account, QStringLiteral("return"))
        || nameContains(account, QStringLiteral("contra"));
}

} // namespace

PaymentService::PaymentService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

const std::vector<CoaAccount>& PaymentService::chart()
{
    // Read on the first call and kept from then on, so accounts that other code adds later are not
    // seen by this service object.
    if (!m_chart)
        m_chart = m_db.coaAccounts().select(Query{
            .where = QStringLiteral("\"tenant_id\" = ? AND \"id\" <> ''"), .args = {m_tenantId}, .orderBy = QStringLiteral("rowid")});
    return *m_chart;
}

// Only the code decides the match. Name, type and nature are used when the account has to be made,
// so an existing account keeps its own. The id is returned by value because growing m_chart can
// move its elements.
QString PaymentService::accountIdFor(const QString& code, const QString& name, const QString& type, const QString& nature)
{
    // Two devices may have made the same code: the oldest, as every look-up settles.
    const CoaAccount* oldest = nullptr;
    for (const CoaAccount& account : chart()) {
        // The earliest createdAt wins and the id breaks a tie, so the choice does not depend on
        // the order in which the rows were read.
        if (account.accountCode == code
            && (!oldest || std::tie(account.createdAt, account.id) < std::tie(oldest->createdAt, oldest->id)))
            oldest = &account;
    }
    if (oldest)
        return oldest->id;
    const CoaAccount made = getOrCreateCoaAccount(m_db, code, name, nature, m_tenantId, type);
    // m_chart is filled by now, since the loop above went through chart(). Adding the new account
    // lets the next look-up of this code find it and lets chartRowsOf supply its row.
    m_chart->push_back(made);
    return made.id;
}

void PaymentService::postEntry(const std::optional<QString>& referenceId, const std::optional<QString>& referenceType,
                               const QString& description, const QDateTime& date, const std::vector<DirectJournalLine>& lines)
{
    writeJournalEntry(m_db, m_tenantId, referenceId, referenceType, description, date, lines, chartRowsOf(lines));
}

QHash<QString, CoaAccount> PaymentService::chartRowsOf(const std::vector<DirectJournalLine>& lines)
{
    // Keyed by account id, so two lines on one account share an entry. An id the chart does not
    // hold is left out and raises no error here.
    QHash<QString, CoaAccount> rows;
    for (const DirectJournalLine& line : lines) {
        for (const CoaAccount& account : chart()) {
            if (account.id == line.coaAccountId) {
                rows.insert(account.id, account);
                break;
            }
        }
    }
    return rows;
}

namespace {

std::optional<QString> linkedChartAccount(const std::vector<CoaAccount>& chart, const std::optional<Account>& party)
{
    // A link counts only when it names an account in the loaded chart. A party without a link, or
    // with one that leads nowhere, gives nullopt and the caller goes on to its search by name.
    if (!party || !party->coaAccountId)
        return std::nullopt;
    for (const CoaAccount& account : chart)
        if (account.id == *party->coaAccountId)
            return account.id;
    return std::nullopt;
}

} // namespace

// Tries the party's own linked account, then the first asset account in rowid order named like
// cash or a drawer, and last the code 1000, which is made if absent. An account called "Petty
// Cash" is therefore used before 1000 is looked up.
QString PaymentService::cashChartAccountId(const std::optional<Account>& party)
{
    const std::vector<CoaAccount> chart = this->chart();
    if (auto linked = linkedChartAccount(chart, party))
        return *linked;
    for (const CoaAccount& account : chart)
        if (account.accountType == ChartAccountType::asset && !isReturnsOrContra(account)
            && (nameContains(account, QStringLiteral("cash")) || nameContains(account, QStringLiteral("drawer"))))
            return account.id;
    return accountIdFor(QStringLiteral("1000"), QStringLiteral("Cash"), ChartAccountType::asset, LedgerDirection::debit);
}

QString PaymentService::bankChartAccountId(const std::optional<Account>& party)
{
    const std::vector<CoaAccount> chart = this->chart();
    if (auto linked = linkedChartAccount(chart, party))
        return *linked;
    const QString partyName = party ? party->name : QString();
    // Both name tests run on one account before the next is looked at, so the earliest row that
    // meets either of them wins.
    for (const CoaAccount& account : chart)
        if (account.accountType == ChartAccountType::asset && !isReturnsOrContra(account)
            && (nameContains(account, QStringLiteral("bank")) || nameContains(account, partyName)))
            return account.id;
    // The party's name is used only if 1100 has to be made; an account already under that code is
    // taken as it is.
    return accountIdFor(QStringLiteral("1100"), party ? party->name : QStringLiteral("Bank Accounts"), ChartAccountType::asset,
                        LedgerDirection::debit);
}

QString PaymentService::revenueAccountId()
{
    // 4000 first; a "sales" income account only when the chart has no 4000, and never a
    // returns or contra account, which would turn revenue into its own reversal.
    const std::vector<CoaAccount> chart = this->chart();
    // Finding a 4000 only shows that one exists. accountIdFor then picks among duplicates, so this
    // look-up settles on the same oldest account as the others.
    for (const CoaAccount& account : chart)
        if (account.accountCode == QLatin1String("4000"))
            return accountIdFor(QStringLiteral("4000"), QStringLiteral("Sales Revenue"), ChartAccountType::income,
                                LedgerDirection::credit);
    for (const CoaAccount& account : chart) {
        // Lowercasing comes first, so the letter case of the stored type does not matter here.
        const QString type = currentChartAccountType(account.accountType.toLower());
        if (type == ChartAccountType::income && nameContains(account, QStringLiteral("sales")) && !isReturnsOrContra(account))
            return account.id;
    }
    return accountIdFor(QStringLiteral("4000"), QStringLiteral("Sales Revenue"), ChartAccountType::income,
                        LedgerDirection::credit);
}

QString PaymentService::stockAccountId()
{
    // Purchase legs and input tax use the asset the request named, 1300 by default. recordCogs
    // asks for 1300 itself and does not follow this setting.
    return accountIdFor(m_purchaseAssetCode, m_purchaseAssetName, ChartAccountType::asset, LedgerDirection::debit);
}

void PaymentService::processPayment(const PaymentRequest& request)
{
    // Stored ahead of the checks, so the two getters reflect the latest request even when it is
    // refused or posts nothing. The values stay until the next call.
    m_purchaseAssetCode = request.purchaseAssetCode;
    m_purchaseAssetName = request.purchaseAssetName;
    logDebug(logTag,
             QStringLiteral("Processing %1 - Method: %2, Amount: %3")
                 .arg(request.isSale ? QStringLiteral("SALE") : QStringLiteral("PURCHASE"), request.method)
                 .arg(request.amount));
    // This has to come before the comparisons below. NaN fails every comparison, so a NaN amount
    // and total would pass for nothing to post, while an infinite amount would go on to the
    // ledger.
    for (double value : {request.amount, request.total, request.taxAmount})
        if (!isFiniteAmount(value))
            throw std::invalid_argument("payment amounts must be finite numbers");
    // With neither an amount nor a total above zero, the tax is not posted either, as there is no
    // leg it could be moved out of.
    if (!(request.amount > 0.0) && !(request.total > 0.0)) {
        logDebug(logTag, QStringLiteral("Nothing to post (no tender, no balance)"));
        return;
    }

    m_db.joinTransaction([&] {
        if (request.method == QLatin1String("cash")) {
            // A cash tender of 0 has no paid leg and leaves the whole total to the credit leg. The
            // default cash account is resolved only when there is money to post and the request
            // names no account.
            if (request.amount > 0.0)
                postPaidLeg(request, PartyType::cash,
                            request.cashAccountId ? *request.cashAccountId : resolveDefaultCashAccountId(m_db, m_tenantId));
        } else if (request.method == QLatin1String("bank") && request.bankAccountId) {
            if (request.amount > 0.0)
                postPaidLeg(request, PartyType::bank, *request.bankAccountId);
        }
        // A total of 300 with 120 paid leaves 180 open. When the amount covers the total or
        // exceeds it, the difference is 0 or less and the credit leg returns without writing.
        postCreditLeg(request, request.total - request.amount);
        if (request.taxAmount != 0.0) {
            const Currency currency = resolveCurrency(m_db, m_tenantId, request.currencyId);
            const bool isBase = countsAsBase(m_db, m_tenantId, currency);
            // A stored rate applies only to a foreign currency: tax of 10 at a rate of 3.5 becomes
            // 35. The legs are handed the same request.rate, so an edited document keeps its tax
            // on the rate of its other postings. Otherwise the currency's own conversion is used.
            const BaseAmount tax = request.rate && !isBase
                ? BaseAmount{request.taxAmount * *request.rate, *request.rate}
                : toBaseAmount(request.taxAmount, currency, isBase);
            if (tax.baseAmount != 0.0)
                postTaxReclass(request, tax.baseAmount);
        }
    });
}

void PaymentService::postPaidLeg(const PaymentRequest& request, const QString& partyType, const QString& partyId)
{
    const bool cash = partyType == PartyType::cash;
    const QString referenceType = request.isSale ? QStringLiteral("sales_invoice") : QStringLiteral("purchase_invoice");
    // A sale brings money in and debits the cash or bank party; a purchase pays money out and
    // credits it.
    const QString direction = request.isSale ? LedgerDirection::debit : LedgerDirection::credit;
    logDebug(logTag,
             QStringLiteral("%1 leg - IsSale=%2, Amount=%3, Account=%4")
                 .arg(cash ? QStringLiteral("CASH") : QStringLiteral("BANK"),
                      request.isSale ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(request.amount)
                 .arg(partyId));

    // This comes first because everything after it needs the result: the base amount for the
    // balance and the journal, and the rate and currency for the bank row.
    const CurrencyLedgerPostResult posted
        = postCurrencyLedgerEntry(m_db,
                                  {request.amount, request.currencyId, request.description, direction, partyId, partyType,
                                   referenceType, m_tenantId, request.invoiceId, request.date, request.rate});
    // The party's base balance follows its ledger rows, overdrafts included.
    const std::optional<Account> party
        = applyLedgerMovementToBalance(m_db, m_tenantId, partyType, partyId, direction, posted.baseAmount);

    const QString documentText = request.description + QStringLiteral(" - ") + request.invoiceNumber;
    // Only a bank party gets a row in the bank ledger; cash is covered by the currency ledger row
    // and the balance above.
    if (!cash) {
        auto row = BankAccountLedgerCompanion::insert(AppDatabase::newId(), partyId, m_tenantId, request.amount,
                                                      request.isSale ? CashFlowDirection::in : CashFlowDirection::out);
        row.referenceId = std::optional<QString>(request.invoiceId);
        row.referenceType = std::optional<QString>(referenceType);
        // Taken from the posting and not from the request, whose currency is empty when the
        // document is in the base currency.
        row.currencyId = std::optional<QString>(posted.currencyId);
        row.description = std::optional<QString>(documentText);
        row.exchangeRateAtEntry = std::optional<double>(posted.rate);
        row.baseAmount = std::optional<double>(posted.baseAmount);
        row.entryDate = request.date;
        insertBankLedgerSynced(m_db, m_tenantId, row);
    }

    // The balance update also hands back the party. When it yields none, the text goes without a
    // name and the account search starts without a link.
    const QString description = party ? documentText + QStringLiteral(" (") + party->name + QStringLiteral(")") : documentText;
    const QString moneyAccount = cash ? cashChartAccountId(party) : bankChartAccountId(party);
    std::vector<DirectJournalLine> lines;
    // The full base amount goes to revenue or stock here, including any tax in it; postTaxReclass
    // moves the tax out afterwards.
    if (request.isSale) {
        lines = {{moneyAccount, posted.baseAmount, 0.0, cash ? QStringLiteral("Cash received") : QStringLiteral("Bank deposit")},
                 {revenueAccountId(), 0.0, posted.baseAmount, QStringLiteral("Sales revenue")}};
    } else {
        lines = {{stockAccountId(), posted.baseAmount, 0.0, QStringLiteral("Inventory received")},
                 {moneyAccount, 0.0, posted.baseAmount, cash ? QStringLiteral("Cash paid") : QStringLiteral("Bank withdrawal")}};
    }
    postEntry(request.invoiceId, referenceType, description, request.date, lines);
}

void PaymentService::postCreditLeg(const PaymentRequest& request, double creditAmount)
{
    if (!(creditAmount > 0.0))
        return;
    // The open part has to be owed by or to someone, so without a customer on a sale or a vendor
    // on a purchase no credit leg is written.
    const std::optional<QString>& partyId = request.isSale ? request.customerId : request.vendorId;
    if (!partyId)
        return;
    logDebug(logTag,
             QStringLiteral("CREDIT leg - IsSale=%1, Amount=%2")
                 .arg(request.isSale ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(creditAmount));
    const QString partyType = request.isSale ? PartyType::customer : PartyType::vendor;
    // On a sale the customer is debited and owes more; on a purchase the vendor is credited and is
    // owed more.
    const QString direction = request.isSale ? LedgerDirection::debit : LedgerDirection::credit;
    const QString referenceType = request.isSale ? QStringLiteral("sales_invoice") : QStringLiteral("purchase_invoice");
    const CurrencyLedgerPostResult posted
        = postCurrencyLedgerEntry(m_db,
                                  {creditAmount, request.currencyId, request.description, direction, *partyId, partyType,
                                   referenceType, m_tenantId, request.invoiceId, request.date, request.rate});
    // The returned party is not needed, since the entry below uses the shared accounts 1200 and
    // 2000 and not a chart account linked to the party.
    applyLedgerMovementToBalance(m_db, m_tenantId, partyType, *partyId, direction, posted.baseAmount);

    std::vector<DirectJournalLine> lines;
    if (request.isSale) {
        lines = {{accountIdFor(QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), ChartAccountType::asset,
                               LedgerDirection::debit),
                  posted.baseAmount, 0.0, QString::fromUtf8("Credit sale — Accounts Receivable")},
                 {revenueAccountId(), 0.0, posted.baseAmount, QString::fromUtf8("Credit sale — revenue")}};
    } else {
        lines = {{stockAccountId(), posted.baseAmount, 0.0, QString::fromUtf8("Credit purchase — inventory received")},
                 {accountIdFor(QStringLiteral("2000"), QStringLiteral("Accounts Payable"), ChartAccountType::liability,
                               LedgerDirection::credit),
                  0.0, posted.baseAmount, QString::fromUtf8("Credit purchase — Accounts Payable")}};
    }
    postEntry(request.invoiceId, referenceType,
                      request.description + QStringLiteral(" - ") + request.invoiceNumber, request.date, lines);
}

// Runs once for the whole document, however the total was split between paid and open. It writes a
// journal entry only, because the party's ledger and balance already hold the full amount. For a
// sale of 115 containing 15 tax, the legs credit revenue 115, then this debits it 15 and credits
// 2300 15, leaving 100. A purchase mirrors this: stock falls from 115 to 100 and 1400 takes the
// 15.
void PaymentService::postTaxReclass(const PaymentRequest& request, double baseTax)
{
    if (request.isSale) {
        postEntry(request.invoiceId, QStringLiteral("sales_invoice"),
                          QStringLiteral("Sales tax payable - ") + request.invoiceNumber, request.date,
                          {{revenueAccountId(), baseTax, 0.0, QStringLiteral("Reclassify collected tax out of revenue")},
                           {accountIdFor(QStringLiteral("2300"), QStringLiteral("Tax Payable"), ChartAccountType::liability,
                                         LedgerDirection::credit),
                            0.0, baseTax, QStringLiteral("Sales tax payable")}});
    } else {
        postEntry(request.invoiceId, QStringLiteral("purchase_invoice"),
                          QStringLiteral("Purchase input tax - ") + request.invoiceNumber, request.date,
                          {{accountIdFor(QStringLiteral("1400"), QStringLiteral("Tax Receivable"), ChartAccountType::asset,
                                         LedgerDirection::debit),
                            baseTax, 0.0, QStringLiteral("Recoverable input tax")},
                           {stockAccountId(), 0.0, baseTax, QStringLiteral("Reclassify input tax out of inventory")}});
    }
}

void PaymentService::recordCogs(const QDateTime& date, const QString& salesInvoiceId, const std::vector<CostLineRecord>& lines)
{
    if (lines.empty())
        return;
    logDebug(logTag, QStringLiteral("COGS: Recording cost of goods sold for %1 items").arg(lines.size()));
    double total = 0.0;
    // The lines are added up into a single entry: 2 at 5.00 and 3 at 4.00 give 22.00. Each is
    // checked before the transaction starts, so a bad line throws with nothing written.
    for (const CostLineRecord& line : lines) {
        if (!isFiniteAmount(line.quantity) || !isFiniteAmount(line.unitCost))
            throw std::invalid_argument("cost lines must be finite numbers");
        total += line.quantity * line.unitCost;
    }
    try {
        m_db.joinTransaction([&] {
            const QString cogs = accountIdFor(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"),
                                              ChartAccountType::expense, LedgerDirection::debit);
            const QString inventory = accountIdFor(QStringLiteral("1300"), QStringLiteral("Inventory"), ChartAccountType::asset,
                                                   LedgerDirection::debit);
            postEntry(salesInvoiceId, QStringLiteral("sales_invoice"),
                              QStringLiteral("Cost of Goods Sold - Sale Invoice"), date,
                              {{cogs, total, 0.0, QStringLiteral("Cost of goods sold")},
                               {inventory, 0.0, total, QStringLiteral("Inventory reduction")}});
        });
    } catch (const std::exception& error) {
        logDebug(logTag, QStringLiteral("COGS Error: %1").arg(QString::fromUtf8(error.what())));
        // Rethrown after logging, so the caller learns of the failure and does not carry on with a
        // sale whose cost was never booked.
        throw;
    }
    logDebug(logTag, QStringLiteral("COGS: Recorded %1 in COGS and Inventory accounts").arg(total));
}

void PaymentService::postDoubleEntry(const DoubleEntryRequest& request)
{
    // Tested ahead of the minimum, because NaN compared with it is false and would be posted.
    if (!isFiniteAmount(request.amount))
        throw std::invalid_argument("a two-line posting needs a finite amount");
    if (std::abs(request.amount) < twoLinePostingMinimum)
        return;
    m_db.joinTransaction([&] {
        // The debit side is resolved first. If both sides name the same missing code, this call
        // makes the account with the debit type and nature, and the next one finds it in the
        // chart.
        const QString debit = accountIdFor(request.debitCode, request.debitName, request.debitType, request.debitNature);
        const QString credit
            = accountIdFor(request.creditCode, request.creditName, ChartAccountType::asset, LedgerDirection::debit);
        postEntry(
            request.referenceId, request.referenceType, request.description, request.date,
            {{debit, request.amount, 0.0, request.description}, {credit, 0.0, request.amount, request.description}});
    });
}
