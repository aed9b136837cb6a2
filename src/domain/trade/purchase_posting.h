#pragma once

#include "database/schema_accounting.h"
#include "database/schema_trade.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class AppDatabase;

// What purchases, purchase returns and goods in transit share: their clock numbers, the rate
// their stored amounts convert at, what their goods are worth net of discounts, and the chart
// account a cash or bank account posts to.

using TradeClock = std::function<QDateTime()>;
QDateTime tradeNow(const TradeClock& clock);

// prefix + milliseconds + "-" + a short part of this installation's device id, so that two
// devices numbering in the same millisecond never give one number. The device id is made and
// stored when the installation has none yet.
QString deviceDocumentNumber(AppDatabase& db, const QString& prefix, const QDateTime& moment);

// Base units per one unit of the invoice's currency: 1 for the base currency, else the rate
// stored with the invoice, else (none or 0) the currency's current rate.
double purchaseInvoiceRate(AppDatabase& db, const QString& tenantId, const PurchaseInvoice& invoice);

// Each line's share of the goods value (total − tax, so after the line discounts and the
// invoice discount), split by the lines' nets; in the invoice currency. The lots, 1300 or 1350
// and the returns are valued on these, so that the books equal the stock.
std::vector<double> purchaseLineGoodsValues(const std::vector<double>& lineNets, double invoiceTotal, double invoiceTax);
std::vector<double> purchaseItemGoodsValues(const PurchaseInvoice& invoice, const std::vector<PurchaseInvoiceItem>& items);

// Net cost of one base unit in base currency: goods value × rate ÷ base quantity (0 without quantity).
double netUnitCostBase(double goodsValue, double rate, double baseQuantity);

// The chart account a payment through that cash or bank account posts to, as the payment
// service picks it: the account's own linked chart account, else the chart's first plain cash
// (or bank) asset, else 1000 "Cash" (or 1100, named after the bank account).
CoaAccount moneyChartAccount(AppDatabase& db, const QString& tenantId, const QString& partyType, const QString& partyId);

// A journal line on a chart account known by id.
struct TradeJournalLine {
    QString coaAccountId;
    double debit = 0.0;
    double credit = 0.0;
    QString description;
};
// Writes the entry through the journal writer's direct form after checking that it balances;
// lines of 0 are left out and nothing is written without a line. known holds chart rows the
// caller has read already, by id, so the payload does not read them again.
void writeTradeJournal(AppDatabase& db, const QString& tenantId, const QString& referenceId, const QString& referenceType,
                       const QString& description, const QDateTime& date, const std::vector<TradeJournalLine>& lines,
                       const QHash<QString, CoaAccount>& known = {});

// Whether two amounts of money agree to the cent.
bool withinCent(double a, double b);
