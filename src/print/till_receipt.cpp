/*
 * Turns a finished till sale into a single column of blocks for roll paper. Print settings and the
 * customer's and cashier's names are read first, with a general label where no name is found; the
 * blocks are then pushed in the order they print, and optional ones are left out together with
 * their rules. One scale sizes both the page and the content at the end, and the bytes version
 * saves that same document.
 */
#include "print/till_receipt.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "base/user_names.h"
#include "database/app_database.h"
#include "print/invoice_layout.h"
#include "print/invoice_pdf.h"
#include "print/pdf_fonts.h"
#include "print/print_service.h"
#include "print/print_settings.h"
#include "print/thermal_print.h"

#include <cmath>

namespace {
namespace till_receipt {

// The interface language's text, or the English one beside the key when it has none.
QString label(const char* key, const char* english)
{
    return kv::t(QString::fromLatin1(key), QString::fromUtf8(english));
}

// Halves round away from zero, so 2.5 prints as 3. The item table uses this whatever
// invoice_show_decimals says; the sums below the table go through money, which follows that
// setting.
QString wholeNumber(double value)
{
    return QString::number(std::llround(value));
}

} // namespace till_receipt
} // namespace

pdf::Document buildTillReceipt(AppDatabase& db, const TillReceipt& receipt, const QString& languageCode,
                               const std::optional<PageFormat>& printerFormat)
{
    using namespace till_receipt;
    const PrintSettings settings = loadPrintSettings(db);
    // Only the exact text "false" switches decimals off; the receipt_show switches below are read
    // the same way.
    const bool showDecimals = settings.value(QStringLiteral("invoice_show_decimals")) != u"false";
    const auto money
        = [&](double amount) { return receipt.currencySymbol + QLatin1Char(' ') + formatMoneyValue(showDecimals, amount); };
    const auto colon = [](const char* key, const char* english) { return label(key, english) + QLatin1Char(':'); };

    QString customer = label("walkIn", "Walking Customer");
    if (receipt.customerId) {
        // The type is part of the filter, so an id that belongs to another kind of account finds
        // no row and the receipt keeps the walk-in label.
        const auto rows = db.accounts().select(
            Query{.where = QStringLiteral("\"id\" = ? AND \"type\" = 'customer'"), .args = {*receipt.customerId}, .limit = 1});
        if (!rows.empty())
            customer = rows.front().name;
    }
    QString cashier = label("cashier", "Cashier");
    if (receipt.userId) {
        // A user id without a row leaves the general word for cashier in place.
        if (const auto user = db.users().findByKey(*receipt.userId))
            cashier = shownUserName(user->name);
    }
    const bool rtl = isRtlPrintLanguage(languageCode);
    // The label stands in only when the setting is absent; a stored name is printed as it is, even
    // an empty one.
    const QString businessName = settings.contains(QStringLiteral("business_name"))
        ? settings.value(QStringLiteral("business_name"))
        : label("businessName", "Business");
    const double scale = printerFormat ? thermalScaleOf(*printerFormat)
                                       : thermalScaleFromSetting(settings.value(QStringLiteral("receipt_scale_percent")));

    QStringList phones;
    for (const QString& key : {QStringLiteral("phone"), QStringLiteral("phone_2")}) {
        // Trimming before the test keeps a number made of spaces out of the list, so the joined
        // line gets no stray separator.
        const QString phone = settings.value(key).trimmed();
        if (!phone.isEmpty())
            phones << phone;
    }
    const QString address = settings.value(QStringLiteral("address")).trimmed();
    // Both the switch and some text are needed. With neither phone nor address to show, the whole
    // block further down is dropped, its space and rule included.
    const bool showPhone = settings.value(QStringLiteral("receipt_show_phone")) != u"false" && !phones.isEmpty();
    const bool showAddress = settings.value(QStringLiteral("receipt_show_address")) != u"false" && !address.isEmpty();
    const QString terms = settings.value(QStringLiteral("invoice_terms")).trimmed();

    // Unlike the invoice roll, the till's receipt sets every text in the regular face, the
    // name, the heads and the total too.
    std::vector<pdf::Node> blocks;
    if (settings.value(QStringLiteral("receipt_show_name")) != u"false")
        blocks.push_back(rollCentred(businessName, 12));
    blocks.push_back(rollRule(6));
    blocks.push_back(rollLabelValue(colon("invoice", "Invoice"), receipt.number));
    blocks.push_back(rollLabelValue(colon("date", "Date"),
                                    PrintService::formatDate(receipt.date) + QStringLiteral(" | ") + solarHijriText(receipt.date)));
    blocks.push_back(rollLabelValue(colon("customer", "Customer"), customer));
    blocks.push_back(rollLabelValue(colon("cashier", "Cashier"), cashier));
    blocks.push_back(rollRule(6));
    // The widths 52, 40 and 44 are repeated in the item rows below and must change together, or
    // the heads no longer stand over their columns; the name takes the width that is left.
    blocks.push_back(
        pdf::row({pdf::expanded(pdf::text(label("item", "Item"), {.size = 8})), rollFixedCell(label("qty", "Qty"), 52),
                  rollFixedCell(label("price", "Price"), 40), rollFixedCell(label("total", "Total"), 44)}));
    blocks.push_back(rollRule(4));
    for (const TillReceiptLine& line : receipt.lines) {
        const QString qty = wholeNumber(line.qty) + (line.unitId ? QLatin1Char(' ') + line.unitName : QString());
        // The line total is rounded once, after multiplying the unrounded values: 3 at 33.5 prints
        // a price of 34 and a total of 101, from 100.5.
        blocks.push_back(
            pdf::row({pdf::expanded(pdf::text(line.name, {.size = 8})), rollFixedCell(qty, 52),
                      rollFixedCell(wholeNumber(line.unitPrice), 40), rollFixedCell(wholeNumber(line.qty * line.unitPrice), 44)},
                     {.cross = pdf::Cross::Center}));
        blocks.push_back(pdf::space(3));
    }
    blocks.push_back(rollRule(6));
    blocks.push_back(rollLabelValue(label("subtotal", "Subtotal"), money(receipt.subtotal)));
    // The minus is put before the whole formatted amount, so it stands ahead of the currency
    // symbol. A discount of 0 prints no line.
    if (receipt.discount > 0)
        blocks.push_back(rollLabelValue(label("discount", "Discount"), QLatin1Char('-') + money(receipt.discount)));
    blocks.push_back(rollRule(4));
    blocks.push_back(rollLabelValue(label("total", "Total").toUpper(), money(receipt.total)));
    // The words, the currency's name and "only" of the A4 invoice in the same language.
    const std::optional<Currency> base = invoice_print::readBaseCurrency(db, receipt.tenantId);
    // The words cover whole units only: a total of 150.75 is spelled out as 150, while the total
    // line above goes through money. Without a base currency an empty code is passed.
    blocks.push_back(pdf::text(invoice_print::amountInWords(std::floor(receipt.total), base ? base->code : QString(), rtl,
                                                            [](const QString& key, const QString& english) {
                                                                return kv::t(key, english);
                                                            }),
                               {.size = 7}));
    blocks.push_back(rollRule(6));
    blocks.push_back(rollLabelValue(label("paid", "Paid"), money(receipt.paid)));
    // Change appears only for an overpayment: 500 paid on 450 prints 50, while a credit sale with
    // 0 paid gives a negative result and no line.
    if (receipt.paid - receipt.total > 0)
        blocks.push_back(rollLabelValue(label("change", "Change"), money(receipt.paid - receipt.total)));
    blocks.push_back(pdf::space(8));
    if (!terms.isEmpty()) {
        blocks.push_back(rollRule(4));
        blocks.push_back(pdf::text(colon("termsConditions", "Terms & Conditions"), {.size = 7.5}));
        blocks.push_back(pdf::space(2));
        blocks.push_back(pdf::text(terms, {.size = 7}));
    }
    if (showPhone || showAddress) {
        blocks.push_back(pdf::space(6));
        blocks.push_back(rollRule(4));
        if (showPhone) {
            // Embedded left to right, the groups of the numbers keep their order behind a
            // right-to-left label.
            const QString joined = phones.join(QStringLiteral(" / "));
            blocks.push_back(rollCentred(
                label("mob", "Mob") + QStringLiteral(": ") + (rtl ? QChar(0x202A) + joined + QChar(0x202C) : joined), 8));
        }
        if (showAddress)
            blocks.push_back(rollCentred(label("address", "Address") + QStringLiteral(": ") + address, 8));
    }
    blocks.push_back(pdf::space(6));
    const QString footer = settings.value(QStringLiteral("receipt_footer"));
    blocks.push_back(rollCentred(footer.isEmpty() ? label("thankYou", "Thank you for your visit!") : footer, 9));

    pdf::Document document(PdfFonts::theme(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The page and the content must get the same scale, since the roll's format and the drawn
    // width are both derived from it. The blocks are moved out here, so nothing can be added
    // afterwards.
    document.addFlow(thermalPageFormat(scale), {thermalScaled(pdf::column(std::move(blocks)), scale)});
    return document;
}

QByteArray buildTillReceiptPdf(AppDatabase& db, const TillReceipt& receipt, const QString& languageCode,
                               const std::optional<PageFormat>& printerFormat)
{
    return buildTillReceipt(db, receipt, languageCode, printerFormat).save();
}
