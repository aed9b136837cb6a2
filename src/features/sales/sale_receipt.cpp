/*
 * Reads a sale into a self-contained SaleReceiptData and draws it as a single roll page whose
 * height is computed from its content. Loading and drawing are separate: loadSaleReceipt does the
 * database reads, and buildSaleReceiptPdf works from the struct alone, asking its methods for
 * settings with their defaults applied. The resulting bytes can then be written to a temporary
 * file named after the invoice number.
 */
#include "features/sales/sale_receipt.h"

#include "base/atomic_file.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "print/invoice_pdf.h"
#include "print/pdf_fonts.h"
#include "print/print_service.h"
#include "print/thermal_print.h"
#include "ui/state/print_preview_state.h"

#include <QDir>

#include <cmath>
#include <stdexcept>

bool SaleReceiptData::showDecimals() const
{
    // A missing key reads as an empty string, so decimals are shown by default; only the exact
    // text "false" turns them off.
    return settings.value(QStringLiteral("invoice_show_decimals")) != u"false";
}

QString SaleReceiptData::terms() const
{
    // Terms of nothing but spaces become empty here, which drops both the terms block and its
    // share of the page height.
    return settings.value(QStringLiteral("invoice_terms")).trimmed();
}

QString SaleReceiptData::businessName() const
{
    const QString name = settings.value(QStringLiteral("business_name"));
    return name.isEmpty() ? kv::t(QStringLiteral("business")) : name;
}

double SaleReceiptData::scale() const
{
    const auto it = settings.constFind(QStringLiteral("receipt_scale_percent"));
    // A missing setting and a text that thermalManualScale gives no value for both mean full size,
    // 1.0. The result is not clamped yet; buildSaleReceiptPdf does that.
    return it == settings.constEnd() ? 1.0 : thermalManualScale(*it).value_or(1.0);
}

std::optional<SaleReceiptData> loadSaleReceipt(AppDatabase& db, const QString& invoiceId,
                                               const std::optional<QString>& baseSymbol)
{
    const std::optional<SalesInvoice> invoice = db.salesInvoices().findByKey(invoiceId);
    if (!invoice)
        return std::nullopt;
    SaleReceiptData data;
    data.invoice = *invoice;
    const std::vector<SalesInvoiceItem> items
        = db.salesInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {invoiceId}});
    data.items = QList<SalesInvoiceItem>(items.begin(), items.end());
    data.units = SalesItemUnits::of(db.units().select(), db.products().select());
    // insert() replaces an earlier value of the same key, so the order by id decides which row
    // wins. A null value is stored as an empty string, which the readers treat like a missing key
    // except for the scale, where the key's presence is tested.
    for (const PosSetting& setting : db.posSettings().select(
             Query{.where = QStringLiteral("tenant_id = ?"), .args = {invoice->tenantId}, .orderBy = QStringLiteral("id")}))
        data.settings.insert(setting.settingKey, setting.settingValue.value_or(QString()));
    // This name stays when the invoice has no customer, and also when its id matches no account of
    // type customer.
    data.customerName = kv::t(QStringLiteral("walkingCustomer"));
    if (invoice->customerId) {
        if (const auto account = db.accounts().selectOne(
                Query{.where = QStringLiteral("id = ? AND type = 'customer'"), .args = {*invoice->customerId}}))
            data.customerName = account->name;
    }
    // The symbol is chosen in three steps: the invoice's own currency if its row is found, else
    // the base symbol, else "₨".
    data.symbol = baseSymbol.value_or(QStringLiteral("₨"));
    if (invoice->currencyId) {
        if (const auto currency = db.currencies().findByKey(*invoice->currencyId))
            data.symbol = currency->symbol;
    }
    return data;
}

double saleReceiptHeight(int lineCount, const QString& terms)
{
    // Terms are counted as lines of 45 characters at 9 points each, plus 16 for the heading and
    // gaps. With 3 items and 100 characters of terms: ceil(100 / 45) = 3 lines, 27 + 16 = 43, so
    // the height is 108 + 43 + 260 = 411.
    const double allowance = terms.isEmpty() ? 0.0 : 9.0 * std::ceil(double(terms.size()) / 45.0) + 16.0;
    return 36.0 * lineCount + allowance + 260.0;
}

QByteArray buildSaleReceiptPdf(const SaleReceiptData& data, const QString& languageCode)
{
    using namespace pdf;
    const pdf::Theme theme = PdfFonts::theme();
    // Clamped once and used for both page and content, so the two cannot differ in scale.
    const double scale = clampThermalScale(data.scale());
    const bool decimals = data.showDecimals();
    const SalesInvoice& invoice = data.invoice;
    const QString number = printableInvoiceNumber(invoice.invoiceNumber);
    // Every text in the regular face, bold weight included, as the receipt printers set it.
    const auto plain = [](double size, Align align = Align::Start) { return TextStyle{size, false, std::nullopt, align, true}; };
    // The rule sits in the middle of the given height: for 6 points, 2.75 of space, the 0.5 line,
    // then 2.75 again.
    const auto divider = [](double height) {
        return column({space((height - 0.5) / 2), box(nullptr, BoxOptions{.fill = QColor(0, 0, 0), .height = 0.5}),
                       space((height - 0.5) / 2)});
    };
    const auto pair = [&](const QString& label, const QString& value, double size = 8) {
        return row({expanded(text(label, plain(size))), Item(text(value, plain(size, Align::End)))});
    };
    const auto money = [&](double amount) { return data.symbol + u' ' + formatMoneyValue(decimals, amount); };

    std::vector<Node> lines;
    lines.push_back(text(data.businessName(), plain(12, Align::Center)));
    for (const char* key : {"tax_number", "address", "phone"}) {
        const QString value = data.settings.value(QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            lines.push_back(text(value, plain(8, Align::Center)));
    }
    lines.push_back(divider(6));
    lines.push_back(pair(kv::t(QStringLiteral("invoice")) + u':', number));
    lines.push_back(pair(kv::t(QStringLiteral("date")) + u':', PrintService::formatDate(invoice.invoiceDate)));
    lines.push_back(pair(kv::t(QStringLiteral("customer")) + u':', data.customerName));
    lines.push_back(divider(6));
    // The heading and the items share this row so their columns line up. The four number columns
    // take a fixed 50 + 40 + 16 + 40 = 146 points, and the name gets the width that is left.
    const auto itemRow
        = [&](const QString& name, const QString& qty, const QString& price, const QString& disc, const QString& total) {
              return row({expanded(text(name, plain(8))), Item(box(text(qty, plain(8, Align::End)), BoxOptions{.width = 50})),
                          Item(box(text(price, plain(8, Align::End)), BoxOptions{.width = 40})),
                          Item(box(text(disc, plain(8, Align::End)), BoxOptions{.width = 16})),
                          Item(box(text(total, plain(8, Align::End)), BoxOptions{.width = 40}))});
          };
    lines.push_back(itemRow(kv::t(QStringLiteral("item")), kv::t(QStringLiteral("qty")), kv::t(QStringLiteral("price")),
                            kv::t(QStringLiteral("disc")), kv::t(QStringLiteral("total"))));
    lines.push_back(divider(4));
    for (const SalesInvoiceItem& item : data.items) {
        lines.push_back(itemRow(item.nameEn, qtyWithUnit(data.units.unitFor(item), item.quantity),
                                QString::number(item.unitPrice, 'f', 0),
                                item.discountRate > 0 ? QString::number(item.discountRate, 'f', 0) : QStringLiteral("-"),
                                QString::number(item.total, 'f', 0)));
        lines.push_back(space(3));
    }
    lines.push_back(divider(6));
    lines.push_back(pair(kv::t(QStringLiteral("subtotal")), money(invoice.subtotal)));
    if (invoice.discountAmount > 0)
        lines.push_back(pair(kv::t(QStringLiteral("discount")), u'-' + money(invoice.discountAmount)));
    lines.push_back(divider(4));
    lines.push_back(pair(kv::t(QStringLiteral("total")).toUpper(), money(invoice.total)));
    // The words cover the whole part only: trunc drops the fraction without rounding, so 1250.75
    // is spelled as 1250.
    lines.push_back(
        text(u'(' + PrintService::numberToWords(qint64(std::trunc(invoice.total))) + u' ' + kv::t(QStringLiteral("only")) + u')',
             plain(7)));
    lines.push_back(divider(6));
    lines.push_back(pair(kv::t(QStringLiteral("paid")), money(invoice.amountPaid)));
    lines.push_back(space(8));
    const QString terms = data.terms();
    if (!terms.isEmpty()) {
        lines.push_back(divider(4));
        lines.push_back(text(kv::t(QStringLiteral("termsConditions")) + u':', plain(7.5)));
        lines.push_back(space(2));
        lines.push_back(text(terms, plain(7)));
    }
    lines.push_back(space(6));
    lines.push_back(text(kv::t(QStringLiteral("thankYou")), plain(9, Align::Center)));

    PageFormat page;
    // Width, height and margins take the same factor as the content, which keeps the proportions.
    // Two items without terms give 72 + 260 = 332 points of height at scale 1. The height must use
    // the same trimmed terms that were drawn above.
    page.width = kRollWidthPt * scale;
    page.height = saleReceiptHeight(int(data.items.size()), terms) * scale;
    page.marginTop = page.marginBottom = 8 * scale;
    page.marginLeft = page.marginRight = 6 * scale;
    // languageCode decides only the direction of the page; the words themselves come from kv::t.
    pdf::Document document(theme, isRtlPrintLanguage(languageCode) ? Qt::RightToLeft : Qt::LeftToRight);
    // The lines are moved into the column, so nothing may read them after this.
    document.addPage(page, thermalScaled(column(std::move(lines)), scale));
    return document.save();
}

QString safeInvoiceFileName(const QString& invoiceNumber, const QString& suffix)
{
    // The suffix keeps the name from being "." or "..", and a slash cannot survive.
    return PrintPreviewState::sharedFileName(printableInvoiceNumber(invoiceNumber) + suffix);
}

QString writeTemporaryInvoiceFile(const QString& invoiceNumber, const QByteArray& bytes)
{
    // The path depends on the invoice number alone, so writing the same invoice twice yields the
    // same path.
    const QString path = QDir(QDir::tempPath()).filePath(safeInvoiceFileName(invoiceNumber));
    writeFileAtomically(path, bytes);
    return path;
}
