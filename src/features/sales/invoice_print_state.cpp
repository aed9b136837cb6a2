/*
 * Reads an invoice with its customer's name and the roll scale, and works out the language, page
 * format and preview key from what was chosen. Only loadInner() touches the database; it leaves
 * the scale in manualScale, where thermalFormat() picks it up. The other methods are const and can
 * be asked at any time.
 */
#include "features/sales/invoice_print_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "ui/state/print_preview_state.h"

std::optional<InvoicePrintData> InvoicePrintState::loadInner(AppDatabase& db, const QString& id)
{
    const SqlResult scale = db.customSelect(
        QStringLiteral("SELECT setting_value FROM pos_settings WHERE setting_key = 'receipt_scale_percent' ORDER BY id LIMIT 1"));
    // A missing row and a NULL both clear the scale, so none lingers from an earlier load; the
    // roll then uses 1.0.
    manualScale = scale.empty() || scale.scalar().isNull() ? std::nullopt : thermalManualScale(scale.scalar().toText());
    const std::optional<SalesInvoice> invoice = db.salesInvoices().findByKey(id);
    if (!invoice)
        return std::nullopt;
    InvoicePrintData loaded{*invoice, kv::t(QStringLiteral("walkingCustomer"))};
    if (invoice->customerId) {
        if (const auto account = db.accounts().selectOne(
                Query{.where = QStringLiteral("id = ? AND type = 'customer'"), .args = {*invoice->customerId}}))
            loaded.customerName = account->name;
    }
    return loaded;
}

QString InvoicePrintState::language(const QString& interfaceLanguage) const
{
    return languageCode.value_or(interfaceLanguage);
}

QString InvoicePrintState::languageLabel(const QString& interfaceLanguage, const QList<PreviewLanguage>& active) const
{
    const QString code = language(interfaceLanguage);
    for (const PreviewLanguage& lang : active)
        if (lang.code == code)
            return lang.label();
    return code.toUpper();
}

PageFormat InvoicePrintState::thermalFormat() const
{
    return thermalPageFormat(manualScale.value_or(1.0), 297.0);
}

PageFormat InvoicePrintState::formatFor(const std::optional<PageFormat>& format) const
{
    if (format)
        return *format;
    return paper == u"thermal" ? thermalFormat() : a4PageFormat();
}

QString InvoicePrintState::previewKey() const
{
    // No choice gives "thermal-", an explicit English "thermal-en": the keys differ even if the
    // interface is English too.
    return paper + u'-' + languageCode.value_or(QString());
}
