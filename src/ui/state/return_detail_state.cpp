/*
 * Turns the stored values of a return into the texts, colour roles and item lists that its panel
 * and preview draw. Nothing is kept between calls: each function works from its arguments and the
 * translations alone. Amounts pass through one two-decimal formatter, and the sign, wording and
 * colour of the net all follow from one test made on that rounded text, so they agree with each
 * other. The kind of return selects wording and layout, and the preview flag changes spacing and
 * how an unknown payment method is written.
 */
#include "ui/state/return_detail_state.h"

#include "base/localization/translate.h"
#include "domain/accounting/ledger_line_details.h"

#include <cmath>

namespace returnDetail {

namespace {

QString tr(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// QString::number ignores the user's locale: the separator is a point and digits are not grouped,
// so 1234.5 gives "1234.50". isNegativeNet() compares with "0.00" and relies on that form.
QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

QString withMark(const QString& symbol)
{
    // A right-to-left symbol (؋) would otherwise pull the figure before it.
    return symbol.isRightToLeft() ? symbol + QChar(0x200E) : symbol;
}

QString dateText(const std::optional<QDateTime>& date)
{
    // A date that is present but invalid gets the dash too; formatting it would give an empty
    // text.
    if (!date || !date->isValid())
        return QStringLiteral("—");
    return date->toString(QStringLiteral("dd/MM/yyyy"));
}

QString amountText(const QString& symbol, double amount)
{
    return withMark(symbol) + twoDecimals(amount);
}

QString orDash(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("—");
}

QString capitalise(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// The stored code must match exactly, case included. An unknown "cheque" reads "Cheque" in the
// panel and "cheque" in the preview.
QString paymentText(const std::optional<QString>& method, bool preview)
{
    if (!method || method->isEmpty())
        return QStringLiteral("—");
    static const std::pair<const char*, const char*> known[] = {
        {"cash", "cash"}, {"bank", "bank"}, {"credit", "credit"}, {"credit_note", "creditNote"}};
    for (const auto& [code, key] : known)
        if (*method == QLatin1String(code))
            return tr(key);
    return preview ? *method : capitalise(*method);
}

Badge badgeOf(const QString& status)
{
    if (status == u"completed")
        return {tr("completed"), Role::exchange};
    if (status == u"cancelled")
        return {tr("cancelled"), Role::muted};
    return {status, Role::muted};
}

bool cancelOffered(ReturnsKind kind, const QString& status, bool mayDelete, bool hasCancelAction)
{
    if (status == u"cancelled")
        return false;
    return kind == ReturnsKind::sales ? mayDelete : hasCancelAction;
}

// The rounded text decides, not the raw value: -0.004 becomes "0.00" and counts as not negative,
// while -0.006 becomes "0.01" and is negative. Without the second test a net could show a minus
// sign before 0.00.
bool isNegativeNet(double net)
{
    return net < 0.0 && twoDecimals(std::abs(net)) != u"0.00";
}

// The sign is written separately and the figure comes from the absolute value, so the minus stands
// before the symbol. With "$" and -12.5 the panel text starts "−$ 12.50", followed by two spaces
// and the wording. A zero net takes the wording of a positive one.
QString netText(ReturnsKind kind, const QString& symbol, double net, bool preview)
{
    const bool negative = isNegativeNet(net);
    QString wording;
    if (kind == ReturnsKind::sales)
        wording = u'(' + (negative ? tr("refund") : tr("charge")) + u')';
    else
        wording = negative ? tr("weOweVendor") : tr("vendorOwesUs");
    return (negative ? QString(QChar(0x2212)) : QString()) + withMark(symbol) + u' ' + twoDecimals(std::abs(net))
        + (preview ? QStringLiteral(" ") : QStringLiteral("  ")) + wording;
}

Role netRole(double net)
{
    return isNegativeNet(net) ? Role::danger : Role::exchange;
}

QString listNetText(double net)
{
    return (isNegativeNet(net) ? QStringLiteral("-") : QString()) + twoDecimals(std::abs(net));
}

QString panelSubtitle(ReturnsKind kind, const ReturnRow& row)
{
    const QString date = dateText(row.returnDate);
    const QString invoice = orDash(row.originalInvoiceNo);
    if (kind == ReturnsKind::sales)
        return date + QStringLiteral("  ·  ") + tr("originalInvoice") + QStringLiteral(": ") + invoice;
    // Here the translation places the date and the invoice number itself, whereas the sales
    // subtitle has its order fixed in code.
    return kv::t(QStringLiteral("returnSubtitle"), {{QStringLiteral("date"), date}, {QStringLiteral("invoice"), invoice}});
}

QString returnedHeading(ReturnsKind kind)
{
    return kind == ReturnsKind::sales ? tr("returnedItems").toUpper() : tr("returnedItemsHeader");
}

QString exchangeHeading(ReturnsKind kind)
{
    return kind == ReturnsKind::sales ? tr("exchangeItems").toUpper() : tr("exchangeItemsHeader");
}

QString partyLabel(ReturnsKind kind)
{
    return kind == ReturnsKind::sales ? tr("customer") : tr("vendor");
}

QString panelQuantity(ReturnsKind kind, const ReturnItemRow& item)
{
    if (kind == ReturnsKind::sales)
        return qtyWithUnit(item.unitName, item.quantity);
    // llround takes halves away from zero, so 2.5 shows as 3 and 0.4 as 0.
    return QString::number(std::llround(item.quantity));
}

QString previewQuantity(const ReturnItemRow& item)
{
    return QStringLiteral("× ") + QString::number(std::llround(item.quantity));
}

QString previewTitle(ReturnsKind kind)
{
    return kind == ReturnsKind::sales ? tr("saleReturn").toUpper() : tr("purchaseReturn");
}

QString previewInvoiceLine(ReturnsKind kind, const ReturnRow& row)
{
    const QString invoice = orDash(row.originalInvoiceNo);
    if (kind == ReturnsKind::sales)
        return tr("originalInvoice") + QStringLiteral(": ") + invoice;
    return kv::t(QStringLiteral("originalInvoiceLabel"), {{QStringLiteral("invoice"), invoice}});
}

// Subtotal and tax appear only together, and only for a sales return with tax: 100 plus 10 gives
// three rows with the total 110, while without tax the total stands alone. The exchange row needs
// an amount above zero.
std::vector<SummaryLine> summaryLines(ReturnsKind kind, const ReturnRow& row, const QString& symbol)
{
    std::vector<SummaryLine> lines;
    const bool sales = kind == ReturnsKind::sales;
    if (sales && row.returnedTax > 0.0) {
        lines.push_back({tr("returnedSubtotal"), amountText(symbol, row.returnedSubtotal), Role::muted});
        lines.push_back({tr("returnedTax"), amountText(symbol, row.returnedTax), Role::muted});
    }
    lines.push_back({tr("returnedTotal"), amountText(symbol, row.returnedTotal), Role::returned});
    if (row.exchangeTotal > 0.0)
        lines.push_back({tr("exchangeTotal"), amountText(symbol, row.exchangeTotal), Role::exchange});
    // hasCreditNote() is false for a missing or empty number, so the number read below has a
    // value.
    if (sales && row.hasCreditNote())
        lines.push_back({tr("creditNote") + u' ' + *row.creditNoteNo, amountText(symbol, row.creditAmount), Role::exchange});
    return lines;
}

// The type is compared exactly, and the matching items are copied, leaving the given list
// unchanged.
std::vector<ReturnItemRow> itemsOfType(const std::vector<ReturnItemRow>& items, bool exchange)
{
    const QString type = exchange ? QStringLiteral("exchange") : QStringLiteral("return");
    std::vector<ReturnItemRow> kept;
    for (const ReturnItemRow& item : items)
        if (item.itemType == type)
            kept.push_back(item);
    return kept;
}

} // namespace returnDetail
