/*
 * Collects what stands behind a party's ledger rows and words those rows for display. The
 * reference ids of the entries are sorted into groups by reference type, each group is read from
 * its own tables through an IN list, and the results land in a bundle keyed by reference id. Unit,
 * account and expense type names are looked up in batches and joined in memory. The text functions
 * turn reference types, stored descriptions and journal lines into the reader's language through a
 * translate callback, which may be empty.
 */
#include "domain/accounting/ledger_line_details.h"

#include "base/localization/account_names.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/report_format.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// These groups decide which table fetchDetailBundle searches for a reference id. The sale and
// purchase groups also make up ledgerInvoiceReferenceTypes, so a type added to either one changes
// which invoices count as named by the ledger. Additional services stand apart because their lines
// come from a table of their own, although their reference id is a sale invoice's.
const QStringList saleTypes{QStringLiteral("sales_invoice"), QStringLiteral("sale_edit"), QStringLiteral("sale_cancel")};
const QStringList purchaseTypes{QStringLiteral("purchase_invoice"), QStringLiteral("purchase_edit"),
                                QStringLiteral("purchase_delete")};
const QStringList saleReturnTypes{QStringLiteral("sales_return")};
const QStringList purchaseReturnTypes{QStringLiteral("purchase_return"), QStringLiteral("purchase_return_cancel")};
const QStringList journalTypes{QStringLiteral("exchange_journal")};
const QStringList expenseTypes{QStringLiteral("expense")};
const QStringList serviceTypes{QStringLiteral("sale_additional_service")};

// Entries without a reference id or without a type are passed over. The set folds several rows of
// one document, such as an invoice and its later edit, into one id, so its lines are loaded once
// and not doubled in the bundle.
QSet<QString> idsOfGroup(const std::vector<CurrencyLedgerEntry>& entries, const QStringList& types)
{
    QSet<QString> ids;
    for (const CurrencyLedgerEntry& entry : entries) {
        if (entry.referenceId && entry.referenceType && types.contains(*entry.referenceType))
            ids.insert(*entry.referenceId);
    }
    return ids;
}

// "\"column\" IN (?, ?, …)" with the ids bound in order.
QString inList(const QString& column, const QSet<QString>& ids, SqlArgs& args)
{
    // Adds one placeholder per id while binding that id, so marks and arguments stay in step. The
    // column name goes into the SQL text itself and must be a fixed name from the code; the
    // callers here test for an empty set before they build a list.
    QStringList marks;
    marks.reserve(ids.size());
    for (const QString& id : ids) {
        marks << QStringLiteral("?");
        args.emplace_back(id);
    }
    return QLatin1Char('"') + column + QStringLiteral("\" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

template <class TableT>
auto selectIn(const TableT& table, const QString& column, const QSet<QString>& ids, const QString& extraWhere = {},
              SqlArgs extraArgs = {}, const QString& orderBy = {})
{
    // The ids are bound before the extra values because the IN list stands first in the text. An
    // extra condition must therefore keep its own placeholders in the order of extraArgs, and
    // extra values without a condition are not bound.
    SqlArgs args;
    QString where = inList(column, ids, args);
    if (!extraWhere.isEmpty()) {
        where += QStringLiteral(" AND ") + extraWhere;
        for (SqlValue& value : extraArgs)
            args.push_back(std::move(value));
    }
    return table.select(Query{.where = where, .args = std::move(args), .orderBy = orderBy});
}

// The line's own unit goes before the product's base unit. A unit id that the lookup does not know
// falls through to the product instead of ending the search: with an unknown unit id and a product
// whose base unit is "pcs", the answer is "pcs". Without either match the line has no unit.
std::optional<QString> unitFor(const UnitNameLookup& units, const std::optional<QString>& unitId,
                               const std::optional<QString>& productId)
{
    if (unitId) {
        const auto found = units.byUnitId.constFind(*unitId);
        if (found != units.byUnitId.cend())
            return *found;
    }
    if (productId) {
        const auto found = units.baseByProductId.constFind(*productId);
        if (found != units.baseByProductId.cend())
            return *found;
    }
    return std::nullopt;
}

// Works for item types that have unitId and productId fields. Wrapping the product id lets the
// field be a plain string or an optional one. The whole batch is resolved together, so the number
// of queries does not grow with the number of lines.
template <class Item>
UnitNameLookup unitsOfItems(AppDatabase& db, const std::vector<Item>& items)
{
    std::vector<std::optional<QString>> unitIds;
    std::vector<std::optional<QString>> productIds;
    for (const Item& item : items) {
        unitIds.push_back(item.unitId);
        productIds.push_back(std::optional<QString>(item.productId));
    }
    return resolveUnitNames(db, unitIds, productIds);
}

// One row of the label table: the stored reference type, the catalogue key, and the text used when
// the catalogue has nothing for that key. The strings are read as Latin-1, so a label outside that
// range needs another route.
struct FixedLabel {
    const char* type;
    const char* key;
    const char* english;
};

// Searched from the top, first match wins. A type that is not listed still gets a label from
// ledgerModuleLabelFor, built from its own words: "sale_edit" reads "Sale Edit". Such a label is
// not translated, so a type that needs translation needs a row here.
const FixedLabel moduleLabels[] = {
    {"sales_invoice", "refTypeSalesInvoice", "Sale Invoice"},
    {"sale_additional_service", "additionalServices", "Additional Services"},
    {"sale_cancel", "refTypeSaleCancelled", "Sale Cancelled"},
    {"sales_return", "refTypeSalesReturn", "Sale Return"},
    {"purchase_invoice", "refTypePurchaseInvoice", "Purchase Invoice"},
    {"purchase_return", "refTypePurchaseReturn", "Purchase Return"},
    {"purchase_return_cancel", "refTypePurchaseReturn", "Purchase Return"},
    {"customer_payment", "refTypePayment", "Payment"},
    {"vendor_payment", "refTypePayment", "Payment"},
    {"customer_refund", "refTypeRefund", "Refund"},
    {"vendor_refund", "refTypeRefund", "Refund"},
    {"vendor_refund_payment", "refTypeRefund", "Refund"},
    {"bank_deposit", "refTypeBankDeposit", "Bank Deposit"},
    {"bank_withdrawal", "refTypeBankWithdrawal", "Bank Withdrawal"},
    {"bank_transfer", "refTypeBankTransfer", "Bank Transfer"},
    {"opening", "refTypeOpening", "Opening Balance"},
    {"opening_balance", "refTypeOpening", "Opening Balance"},
    {"manual_adjustment", "refTypeAdjustment", "Adjustment"},
    {"adjustment", "refTypeAdjustment", "Adjustment"},
    {"exchange_journal", "refTypeExchangeJournal", "Journal Voucher (JV)"},
    {"expense", "refTypeExpense", "Expense"},
    {"production", "refTypeProduction", "Production"},
    {"warehouse_transfer", "refTypeWarehouseTransfer", "Warehouse Transfer"},
    {"payroll_accrual", "refTypePayrollAccrual", "Payroll Accrual"},
    {"payroll", "refTypePayroll", "Salary Payment"},
    {"employee_advance", "refTypeEmployeeAdvance", "Employee Advance"},
    {"asset_acquisition", "assetAcquisition", "Asset Acquisition"},
    {"asset_depreciation", "assetDepreciation", "Asset Depreciation"},
    {"asset_disposal", "assetDisposal", "Asset Disposal"},
    {"asset_maintenance", "assetMaintenance", "Asset Maintenance"},
    {"asset_maintenance_reversal", "refTypeAssetMaintenanceReversal", "Asset Maintenance Reversal"},
};

QString catalogueTextOr(const LedgerTranslate& translate, const QString& key, const QString& english)
{
    // A translator answers with the key itself when it has no text, so equality with the key is
    // the sign of a missing entry. An empty callback is treated the same way, since calling an
    // empty std::function throws.
    const QString text = translate ? translate(key) : key;
    return text == key ? english : text;
}

// The first capture of the expression is the source currency text and the second the target; the
// flag chooses between the gain and the loss key, because the matched words differ by language.
struct StoredFxPattern {
    QRegularExpression expression;
    bool gain;
};

QRegularExpression patternExpression(const QString& pattern)
{
    // Escaping comes first so that the literal words match as they stand. It also escapes the
    // braces of the placeholders, which is why they are searched for in their escaped form; the
    // plain form would no longer be found.
    QString expression = QRegularExpression::escape(pattern);
    // The first capture is lazy and the second greedy, so the text splits at the earliest
    // separator: "Exchange gain from A to B to C" gives "A" and "B to C". The anchored pattern
    // makes the whole text match, so a longer note that merely contains such a phrase is left
    // alone.
    expression.replace(QRegularExpression::escape(QStringLiteral("{from}")), QStringLiteral("(.+?)"));
    expression.replace(QRegularExpression::escape(QStringLiteral("{to}")), QStringLiteral("(.+)"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

// The wordings earlier versions stored, in the order they are tried.
const std::vector<StoredFxPattern>& storedFxPatterns()
{
    // Built on the first call and kept, so the expressions are not set up again for each row.
    static const std::vector<StoredFxPattern> patterns{
        {patternExpression(QStringLiteral("Exchange gain from {from} to {to}")), true},
        {patternExpression(QStringLiteral("Exchange loss from {from} to {to}")), false},
        {patternExpression(QStringLiteral("د تبادلې ګټه له {from} څخه {to} ته")), true},
        {patternExpression(QStringLiteral("د تبادلې تاوان له {from} څخه {to} ته")), false},
        {patternExpression(QStringLiteral("سود تبادله از {from} به {to}")), true},
        {patternExpression(QStringLiteral("زیان تبادله از {from} به {to}")), false},
    };
    return patterns;
}

} // namespace

const std::vector<LedgerItemLine>* LedgerDetailBundle::itemsFor(const QString& id) const
{
    // The order matters when an id is in more than one map. Additional services are filed in
    // purchaseItems under the sale invoice's id, so if that invoice's own items are loaded too,
    // the sale items are returned. The pointer leads into the bundle and is good only while the
    // bundle lives and that map is not changed.
    for (const auto* map : {&saleItems, &purchaseItems, &saleReturnItems, &purchaseReturnItems}) {
        const auto found = map->constFind(id);
        if (found != map->cend())
            return &*found;
    }
    return nullptr;
}

bool LedgerDetailBundle::empty() const
{
    return saleItems.isEmpty() && purchaseItems.isEmpty() && saleReturnItems.isEmpty() && purchaseReturnItems.isEmpty()
        && journalLines.isEmpty() && expenseDetails.isEmpty();
}

const QStringList& ledgerInvoiceReferenceTypes()
{
    // The joined list is made on first use from two lists at namespace scope. A call from another
    // file's static initialiser could come before those lists are built and would keep the wrong
    // result for good.
    static const QStringList types = saleTypes + purchaseTypes;
    return types;
}

QSet<QString> ledgerInvoiceIds(const std::vector<CurrencyLedgerEntry>& entries)
{
    return idsOfGroup(entries, ledgerInvoiceReferenceTypes());
}

// Each group is handled on its own, so one reference type can be changed without touching the
// others. An id whose rows are no longer found simply has no key in the bundle, and itemsFor then
// returns null for it.
LedgerDetailBundle fetchDetailBundle(AppDatabase& db, const LedgerAccountRef& account,
                                     const std::vector<CurrencyLedgerEntry>& entries,
                                     const QSet<QString>& extraPurchaseInvoiceIds, const QSet<QString>& extraSalesInvoiceIds)
{
    LedgerDetailBundle bundle;
    // The extra ids belong to information invoices, which no entry of the party names, so the
    // entries alone would not lead to their lines. The union keeps an id that arrives both ways
    // from being loaded twice.
    const QSet<QString> saleIds = idsOfGroup(entries, saleTypes) | extraSalesInvoiceIds;
    const QSet<QString> purchaseIds = idsOfGroup(entries, purchaseTypes) | extraPurchaseInvoiceIds;
    const QSet<QString> saleReturnIds = idsOfGroup(entries, saleReturnTypes);
    const QSet<QString> purchaseReturnIds = idsOfGroup(entries, purchaseReturnTypes);
    const QSet<QString> journalIds = idsOfGroup(entries, journalTypes);
    const QSet<QString> expenseIds = idsOfGroup(entries, expenseTypes);
    const QSet<QString> serviceIds = idsOfGroup(entries, serviceTypes);

    if (!saleIds.isEmpty()) {
        const auto items = selectIn(db.salesInvoiceItems(), QStringLiteral("invoice_id"), saleIds);
        const UnitNameLookup units = unitsOfItems(db, items);
        for (const SalesInvoiceItem& item : items)
            bundle.saleItems[item.invoiceId].push_back(
                {item.nameEn, item.unitPrice, item.quantity, item.total, unitFor(units, item.unitId, item.productId)});
    }
    if (!purchaseIds.isEmpty()) {
        const auto items = selectIn(db.purchaseInvoiceItems(), QStringLiteral("invoice_id"), purchaseIds);
        const UnitNameLookup units = unitsOfItems(db, items);
        for (const PurchaseInvoiceItem& item : items)
            bundle.purchaseItems[item.invoiceId].push_back(
                {item.nameEn, item.unitPrice, item.quantity, item.total, unitFor(units, item.unitId, item.productId)});
    }
    if (!serviceIds.isEmpty()) {
        // One sale can carry services from several vendors. A vendor's statement is limited to
        // that vendor's own services; for other accounts the services of the invoice are all
        // taken.
        const bool vendorOnly = account.accountType == QLatin1String("vendor");
        const auto services = selectIn(db.saleAdditionalServices(), QStringLiteral("sale_invoice_id"), serviceIds,
                                       vendorOnly ? QStringLiteral("\"vendor_id\" = ?") : QString(),
                                       vendorOnly ? SqlArgs{account.accountId} : SqlArgs{}, QStringLiteral("\"sort_order\" ASC"));
        for (const SaleAdditionalService& service : services) {
            // The entry cost is used when it is present, otherwise the plain cost, and the line
            // total is worked out from that same price. With a quantity of 3, an entry cost of 20
            // and a cost of 25, the line shows price 20 and total 60.
            const double price = service.entryCost.value_or(service.cost);
            bundle.purchaseItems[service.saleInvoiceId].push_back(
                {service.description, price, service.qty, service.qty * price, service.unitName});
        }
    }
    if (!saleReturnIds.isEmpty()) {
        const auto items = selectIn(db.salesReturnItems(), QStringLiteral("return_id"), saleReturnIds);
        std::vector<std::optional<QString>> unitIds;
        std::vector<std::optional<QString>> productIds;
        for (const SalesReturnItem& item : items) {
            unitIds.push_back(item.unitId);
            productIds.push_back(item.productId);
        }
        const UnitNameLookup units = resolveUnitNames(db, unitIds, productIds);
        for (const SalesReturnItem& item : items)
            bundle.saleReturnItems[item.returnId].push_back(
                {item.productName, item.unitPrice, item.quantity, item.lineTotal, unitFor(units, item.unitId, item.productId)});
    }
    if (!purchaseReturnIds.isEmpty()) {
        const auto items = selectIn(db.purchaseReturnItems(), QStringLiteral("return_id"), purchaseReturnIds);
        std::vector<std::optional<QString>> productIds;
        for (const PurchaseReturnItem& item : items)
            productIds.push_back(item.productId);
        // A return line keeps no unit of its own: it names its product's base unit.
        const UnitNameLookup units = resolveUnitNames(db, {}, productIds);
        for (const PurchaseReturnItem& item : items)
            bundle.purchaseReturnItems[item.returnId].push_back(
                {item.productName, item.unitPrice, item.quantity, item.lineTotal, unitFor(units, std::nullopt, item.productId)});
    }
    if (!journalIds.isEmpty()) {
        const auto lines = selectIn(db.journalLines(), QStringLiteral("journal_entry_id"), journalIds);
        // The account ids are gathered first so that one query names them all, however many lines
        // share an account. A line whose account is not found keeps its amounts and shows a dash
        // for the name.
        QSet<QString> accountIds;
        for (const JournalLine& line : lines)
            accountIds.insert(line.coaAccountId);
        QHash<QString, QString> names;
        if (!accountIds.isEmpty()) {
            for (const CoaAccount& coa : selectIn(db.coaAccounts(), QStringLiteral("id"), accountIds))
                names.insert(coa.id, coa.nameEn);
        }
        for (const JournalLine& line : lines) {
            std::optional<QString> description;
            // Old exchange wordings are converted while loading, because ledgerJournalLineText
            // only hands the description to journalDescription and does no upgrade itself.
            if (line.description)
                description = upgradeLegacyFxLineDescription(*line.description);
            // The values follow the field order of LedgerJournalLine, credit before debit. Both
            // are doubles, so swapping them would compile and show the amounts on the wrong sides.
            bundle.journalLines[line.journalEntryId].push_back(
                {names.value(line.coaAccountId, QStringLiteral("—")), line.credit, line.debit, description});
        }
    }
    if (!expenseIds.isEmpty()) {
        const auto expenses = selectIn(db.expenses(), QStringLiteral("id"), expenseIds);
        // Same two steps as for the journal accounts: collect the type ids, then name them in one
        // query. An expense gives a single detail and not a list, hence the insert by its own id.
        QSet<QString> typeIds;
        for (const Expense& expense : expenses)
            typeIds.insert(expense.expenseTypeId);
        QHash<QString, QString> names;
        if (!typeIds.isEmpty()) {
            for (const ExpenseType& type : selectIn(db.expenseTypes(), QStringLiteral("id"), typeIds))
                names.insert(type.id, type.nameEn);
        }
        for (const Expense& expense : expenses)
            bundle.expenseDetails.insert(expense.id,
                                         {names.value(expense.expenseTypeId, QStringLiteral("—")), expense.employeeName,
                                          expense.notes, expense.referenceNo});
    }
    return bundle;
}

// The products are read before the units, because a product's base unit is itself a unit id to be
// named. For unit u2 and a product p1 whose base unit is u1, the unit query asks for both u1 and
// u2; byUnitId then holds both names and baseByProductId leads from p1 to the name of u1.
UnitNameLookup resolveUnitNames(AppDatabase& db, const std::vector<std::optional<QString>>& unitIds,
                                const std::vector<std::optional<QString>>& productIds)
{
    UnitNameLookup lookup;
    QSet<QString> products;
    for (const auto& id : productIds) {
        if (id && !id->isEmpty())
            products.insert(*id);
    }
    QSet<QString> units;
    for (const auto& id : unitIds) {
        if (id && !id->isEmpty())
            units.insert(*id);
    }
    std::vector<Product> productRows;
    if (!products.isEmpty()) {
        productRows = selectIn(db.products(), QStringLiteral("id"), products);
        // The base units have to join the set before the unit query below, or the last loop would
        // find no names for them.
        for (const Product& product : productRows) {
            if (product.unitId && !product.unitId->isEmpty())
                units.insert(*product.unitId);
        }
    }
    if (!units.isEmpty()) {
        for (const Unit& unit : selectIn(db.units(), QStringLiteral("id"), units))
            lookup.byUnitId.insert(unit.id, unit.nameEn);
    }
    // A product without a unit, or with one the unit query did not return, gets no entry, and
    // unitFor then reports no unit for it.
    for (const Product& product : productRows) {
        if (product.unitId && lookup.byUnitId.contains(*product.unitId))
            lookup.baseByProductId.insert(product.id, lookup.byUnitId.value(*product.unitId));
    }
    return lookup;
}

std::vector<LedgerInfoInvoice> fetchInfoInvoices(AppDatabase& db, const QString& tenantId, const LedgerAccountRef& account,
                                                 const QSet<QString>& ledgerInvoiceIdSet)
{
    std::vector<LedgerInfoInvoice> invoices;
    if (account.accountType == QLatin1String("customer")) {
        const auto rows = db.salesInvoices().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"customer_id\" = ? AND \"payment_status\" <> 'cancelled'"),
                  .args = {tenantId, account.accountId}});
        // The query returns the customer's invoices whether or not the ledger names them; the
        // named ones are dropped here, in memory. The set should come from ledgerInvoiceIds over
        // the party's full ledger: ids taken from a part of it would let invoices through that
        // another row already shows.
        for (const SalesInvoice& row : rows) {
            if (!ledgerInvoiceIdSet.contains(row.id))
                invoices.push_back(
                    {row.currencyId, row.invoiceDate, row.id, row.invoiceNumber, QStringLiteral("sales_invoice"), row.total});
        }
    } else if (account.accountType == QLatin1String("vendor")) {
        const auto rows = db.purchaseInvoices().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"supplier_id\" = ?"), .args = {tenantId, account.accountId}});
        for (const PurchaseInvoice& row : rows) {
            if (!ledgerInvoiceIdSet.contains(row.id))
                invoices.push_back(
                    {row.currencyId, row.invoiceDate, row.id, row.invoiceNumber, QStringLiteral("purchase_invoice"), row.total});
        }
    }
    return invoices;
}

QHash<QString, QString> fetchSaleInvoiceNumbers(AppDatabase& db, const std::vector<CurrencyLedgerEntry>& entries)
{
    QHash<QString, QString> numbers;
    // Both types can share one look-up because the reference id of an additional-service row is
    // the id of the sale invoice it belongs to.
    const QSet<QString> ids = idsOfGroup(entries, {QStringLiteral("sales_invoice"), QStringLiteral("sale_additional_service")});
    if (ids.isEmpty())
        return numbers;
    for (const SalesInvoice& invoice : selectIn(db.salesInvoices(), QStringLiteral("id"), ids))
        numbers.insert(invoice.id, invoice.invoiceNumber);
    return numbers;
}

// The tests run from special to general: the customer credit prefix, the fixed table, the absent
// type, and last the words of the type itself. An absent type and an empty one are treated alike.
QString ledgerModuleLabelFor(const LedgerTranslate& translate, const std::optional<QString>& referenceType)
{
    const QString type = referenceType.value_or(QString());
    // Matched by prefix, so types that carry a suffix after "customer_credit" share one label
    // without a table row each.
    if (type.startsWith(QLatin1String("customer_credit"))) {
        const QString key = QStringLiteral("refTypeCustomerCredit");
        return translate ? translate(key) : key;
    }
    for (const FixedLabel& label : moduleLabels) {
        if (type == QLatin1String(label.type))
            return catalogueTextOr(translate, QString::fromLatin1(label.key), QString::fromLatin1(label.english));
    }
    if (type.isEmpty())
        return catalogueTextOr(translate, QStringLiteral("refTypeManual"), QStringLiteral("—"));
    // Empty pieces are skipped so that doubled underscores leave no double spaces:
    // "stock__count_fix" becomes "Stock Count Fix". Only the first letter of a piece is changed.
    QStringList words;
    for (const QString& piece : type.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        words << piece.left(1).toUpper() + piece.mid(1);
    return words.join(QLatin1Char(' '));
}

QString ledgerDescriptionLabel(const LedgerTranslate& translate, const std::optional<QString>& description,
                               const std::optional<QString>& referenceType)
{
    // Trimming first makes a description of blanks count as none, so the row falls back to the
    // module label instead of showing an empty cell.
    const QString text = description.value_or(QString()).trimmed();
    if (text.isEmpty())
        return ledgerModuleLabelFor(translate, referenceType);
    // Exchange journals take the path that also knows the older stored wordings.
    if (referenceType == QStringLiteral("exchange_journal"))
        return upgradeLegacyJvText(translate, text);
    // What the postings wrote reads in the statement's language; what a user typed stays.
    return account_names::journalDescription(text, translate);
}

QString ledgerJournalLineText(const LedgerTranslate& translate, const LedgerJournalLine& line)
{
    QString text = account_names::systemName(line.account, translate);
    if (line.description && !line.description->isEmpty())
        text += QStringLiteral(" — ") + account_names::journalDescription(*line.description, translate);
    return text;
}

// Works in two stages. The text first goes through the upgrade and the translation of line
// descriptions, and if either changed it, that result is final. Only a text that comes back
// unchanged is tried against the stored whole-sentence patterns, and one that matches none is
// returned as it was.
QString upgradeLegacyJvText(const LedgerTranslate& translate, const QString& text)
{
    const QString upgraded = upgradeLegacyFxLineDescription(text);
    const QString shown = fxLineDescriptionShown(upgraded, translate);
    if (shown != text)
        return shown;
    for (const StoredFxPattern& stored : storedFxPatterns()) {
        const QRegularExpressionMatch match = stored.expression.match(text);
        if (!match.hasMatch())
            continue;
        const QString key = stored.gain ? QStringLiteral("exchangeGainFromTo") : QStringLiteral("exchangeLossFromTo");
        QString translated = translate ? translate(key) : key;
        // Without a catalogue text the stored sentence stays, since it still reads better than a
        // bare key.
        if (translated == key)
            return text;
        // The captured parts go into the translated sentence by name, not by position, so a
        // language may put the target before the source.
        translated.replace(QStringLiteral("{from}"), match.captured(1));
        translated.replace(QStringLiteral("{to}"), match.captured(2));
        return translated;
    }
    return text;
}

QString qtyWithUnit(const std::optional<QString>& unit, double qty)
{
    QString number;
    // Tested first because infinity equals its own truncation and would otherwise be printed as a
    // whole number. The whole-number test looks at the value before rounding, so 3 prints "3"
    // while 2.999 prints "3.00".
    if (!std::isfinite(qty))
        number = reportMissingValueText();
    else if (qty == std::trunc(qty))
        number = QString::number(qty + 0.0, 'f', 0);
    else // a typed 1.005 rounds up as written; adding 0 keeps a rounded -0 from printing "-0.00"
        number = QString::number(roundHalfAwayFromZero(qty, 2) + 0.0, 'f', 2);
    // A unit made of blanks counts as absent, which avoids a trailing space after the number.
    const QString trimmed = unit.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? number : number + QLatin1Char(' ') + trimmed;
}
