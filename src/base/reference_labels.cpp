/*
 * Turns the reference type words of journal and stock entries into labels for the screen. A type
 * is looked up in a fixed table, one for the journal and one for stock; a hit leads to a
 * translation key with an English text beside it, and a miss falls back to prettifyTypeWord, which
 * makes a label out of the word itself. The tables are built on first use and not changed
 * afterwards. They can name one type differently: sales_invoice is "Sale Invoice" in the journal
 * and "Sale" in stock.
 */
#include "base/reference_labels.h"

#include "base/localization/translate.h"

#include <QHash>
#include <QStringList>

namespace {

// Both pointers are to string literals, so a copy owns nothing. The text must stay within Latin-1,
// because it is read with fromLatin1.
struct JournalLabel {
    const char* key;
    const char* english;
};

// Two types may share a key, as opening and opening_balance do, but then their English must agree:
// journalEnglish turns the table round to go by key and keeps just one text for each.
const QHash<QString, JournalLabel>& journalLabels()
{
    static const QHash<QString, JournalLabel> labels = {
        {QStringLiteral("sales_invoice"), {"refTypeSalesInvoice", "Sale Invoice"}},
        {QStringLiteral("purchase_invoice"), {"refTypePurchaseInvoice", "Purchase Invoice"}},
        {QStringLiteral("exchange_journal"), {"refTypeExchangeJournal", "Journal Voucher (JV)"}},
        {QStringLiteral("sales_return"), {"refTypeSalesReturn", "Sale Return"}},
        {QStringLiteral("purchase_return"), {"refTypePurchaseReturn", "Purchase Return"}},
        {QStringLiteral("opening"), {"refTypeOpening", "Opening Balance"}},
        {QStringLiteral("adjustment"), {"refTypeAdjustment", "Adjustment"}},
        {QStringLiteral("warehouse_transfer"), {"refTypeWarehouseTransfer", "Warehouse Transfer"}},
        {QStringLiteral("depot_in"), {"refTypeDepotIn", "Depot In"}},
        {QStringLiteral("depot_out"), {"refTypeDepotOut", "Depot Out"}},
        // The other entries the services post, each under the words a reader of English saw
        // before, so a right-to-left screen no longer shows them in English.
        {QStringLiteral("opening_balance"), {"refTypeOpening", "Opening Balance"}},
        {QStringLiteral("customer_payment"), {"refTypeCustomerPayment", "Customer Payment"}},
        {QStringLiteral("vendor_payment"), {"refTypeVendorPayment", "Vendor Payment"}},
        {QStringLiteral("customer_refund"), {"refTypeCustomerRefund", "Customer Refund"}},
        {QStringLiteral("vendor_refund"), {"refTypeVendorRefund", "Vendor Refund"}},
        {QStringLiteral("vendor_refund_payment"), {"refTypeVendorRefundPayment", "Vendor Refund Payment"}},
        {QStringLiteral("bank_deposit"), {"refTypeBankDeposit", "Bank Deposit"}},
        {QStringLiteral("bank_withdrawal"), {"refTypeBankWithdrawal", "Bank Withdrawal"}},
        {QStringLiteral("bank_transfer"), {"refTypeBankTransfer", "Bank Transfer"}},
        {QStringLiteral("transfer"), {"refTypeTransfer", "Transfer"}},
        {QStringLiteral("expense"), {"refTypeExpense", "Expense"}},
        {QStringLiteral("profit_distribution"), {"refTypeProfitDistribution", "Profit Distribution"}},
        {QStringLiteral("manual_adjustment"), {"refTypeManualAdjustment", "Manual Adjustment"}},
        {QStringLiteral("production"), {"refTypeProduction", "Production"}},
        {QStringLiteral("payroll_accrual"), {"refTypePayrollAccrual", "Payroll Accrual"}},
        {QStringLiteral("payroll"), {"refTypePayroll", "Salary Payment"}},
        {QStringLiteral("employee_advance"), {"refTypeEmployeeAdvance", "Employee Advance"}},
        {QStringLiteral("asset_acquisition"), {"assetAcquisition", "Asset Acquisition"}},
        {QStringLiteral("asset_depreciation"), {"assetDepreciation", "Asset Depreciation"}},
        {QStringLiteral("asset_disposal"), {"assetDisposal", "Asset Disposal"}},
        {QStringLiteral("asset_maintenance"), {"assetMaintenance", "Asset Maintenance"}},
        {QStringLiteral("asset_maintenance_reversal"), {"refTypeAssetMaintenanceReversal", "Asset Maintenance Reversal"}},
        {QStringLiteral("stock_adjustment"), {"stockRef_stock_adjustment", "Stock Adjustment"}},
        {QStringLiteral("stock_adjustment_cancel"), {"stockRef_stock_adjustment_cancel", "Adjustment Reversal"}},
    };
    return labels;
}

// English text by translation key, for journalRefTypeLabel, whose translator is handed only the
// key. The two entries set first have no row in journalLabels, because journalRefTypeLabelFor
// picks them by rule and not by lookup.
const QHash<QString, QString>& journalEnglish()
{
    static const QHash<QString, QString> english = [] {
        QHash<QString, QString> map = {
            {QStringLiteral("refTypeManual"), QStringLiteral("Manual Entry")},
            {QStringLiteral("refTypeCustomerCredit"), QStringLiteral("Customer Credit")},
        };
        for (const JournalLabel& label : journalLabels())
            map.insert(QString::fromLatin1(label.key), QString::fromLatin1(label.english));
        return map;
    }();
    return english;
}

// The stock reference types with their English labels; each has a "stockRef_" entry.
const QHash<QString, QString>& stockReferenceLabels()
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("purchase_invoice"), QStringLiteral("Purchase")},
        {QStringLiteral("sales_invoice"), QStringLiteral("Sale")},
        {QStringLiteral("sale_edit"), QStringLiteral("Sale Edit")},
        {QStringLiteral("sale_cancel"), QStringLiteral("Sale Cancel")},
        {QStringLiteral("sale_return"), QStringLiteral("Sale Return")},
        {QStringLiteral("sales_return"), QStringLiteral("Sale Return")},
        {QStringLiteral("purchase_edit"), QStringLiteral("Purchase Edit")},
        {QStringLiteral("purchase_return"), QStringLiteral("Purchase Return")},
        {QStringLiteral("purchase_return_cancel"), QStringLiteral("Purchase Return Cancel")},
        {QStringLiteral("sales_return_cancel"), QStringLiteral("Sale Return Cancel")},
        {QStringLiteral("purchase_delete"), QStringLiteral("Purchase Delete")},
        {QStringLiteral("warehouse_transfer"), QStringLiteral("Transfer")},
        {QStringLiteral("opening"), QStringLiteral("Opening")},
        {QStringLiteral("adjustment"), QStringLiteral("Adjustment")},
        {QStringLiteral("stock_adjustment"), QStringLiteral("Stock Adjustment")},
        {QStringLiteral("stock_adjustment_cancel"), QStringLiteral("Adjustment Reversal")},
        {QStringLiteral("production"), QStringLiteral("Production")},
        {QStringLiteral("auto_production"), QStringLiteral("Automatic Production")},
        {QStringLiteral("auto_production_reversal"), QStringLiteral("Automatic Production Reversal")},
    };
    return labels;
}

} // namespace

// The order is that of a QHash, which is arbitrary and can differ between runs, so a caller that
// needs a steady order has to sort.
QStringList stockReferenceTypes()
{
    return stockReferenceLabels().keys();
}

// "depot_in" gives "Depot In"; letters after the first of each piece stay as they are.
QString prettifyTypeWord(const QString& word)
{
    // Skipping empty parts matters: a doubled or leading underscore would give an empty piece, and
    // at(0) below needs at least one character.
    QStringList pieces = word.split(u'_', Qt::SkipEmptyParts);
    for (QString& piece : pieces)
        piece[0] = piece.at(0).toUpper();
    return pieces.join(u' ');
}

// Takes the translator as a parameter, so the choice of key does not depend on kv::t. No type and
// an empty type both count as a manual entry.
QString journalRefTypeLabelFor(const TranslateFunction& translate, const std::optional<QString>& referenceType)
{
    const QString type = referenceType.value_or(QString());
    if (type.isEmpty())
        return translate(QStringLiteral("refTypeManual"));
    // Tested by prefix before the table, so a longer word such as "customer_credit_use" gets the
    // same label as "customer_credit".
    if (type.startsWith(u"customer_credit"))
        return translate(QStringLiteral("refTypeCustomerCredit"));
    const auto found = journalLabels().constFind(type);
    if (found != journalLabels().constEnd())
        return translate(QString::fromLatin1(found->key));
    return prettifyTypeWord(type);
}

// Hands kv::t the English text along with the key; a key missing from journalEnglish stands as its
// own text.
QString journalRefTypeLabel(const std::optional<QString>& referenceType)
{
    return journalRefTypeLabelFor([](const QString& key) { return kv::t(key, journalEnglish().value(key, key)); }, referenceType);
}

// No type gives a dash here, unlike the journal's manual entry. An empty but present type gives an
// empty label, since it is not in the table and has no pieces to join.
QString stockReferenceTypeLabel(const std::optional<QString>& referenceType)
{
    const QHash<QString, QString>& labels = stockReferenceLabels();
    if (!referenceType)
        return QStringLiteral("—");
    const auto found = labels.constFind(*referenceType);
    if (found == labels.constEnd())
        return prettifyTypeWord(*referenceType);
    // The key is made from the type: sale_edit asks for stockRef_sale_edit. A new row in the table
    // therefore needs a translation entry of that name.
    return kv::t(QStringLiteral("stockRef_") + *referenceType, *found);
}
