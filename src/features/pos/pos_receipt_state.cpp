/*
 * Turns a finished sale into a receipt that is printed or shared as a PDF. Printing and sharing
 * build the roll receipt through the same chain of helpers, so both show the same figures;
 * printing can instead use the A4 invoice when the setting, the hook and the stored invoice are
 * all there. Sharing works from an environment and a sale alone, while printing also needs the
 * screen to be still shown. Failures are caught here and logged, so a completed sale is not
 * disturbed by a receipt that cannot be made.
 */
#include "features/pos/pos_screen_state.h"

#include "base/atomic_file.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "features/pos/pos_queries.h"
#include "features/pos/till_sale_state.h"
#include "print/till_receipt.h"
#include "ui/state/notices.h"
#include "ui/state/print_preview_state.h"

#include <QDir>

namespace {

// Copies the sale's figures as they stand and recalculates nothing, so the receipt repeats the
// totals the till arrived at. The number must already be in its printable form.
TillReceipt receiptOf(const TillSale& sale, const QString& printableNumber, const QDateTime& date,
                      const std::optional<QString>& userId, const QString& tenantId)
{
    TillReceipt receipt;
    receipt.currencySymbol = sale.currency;
    receipt.tenantId = tenantId;
    receipt.customerId = sale.customerId;
    receipt.userId = userId;
    receipt.date = date;
    // This is the amount tendered, which can differ from the total.
    receipt.paid = sale.tendered;
    receipt.discount = sale.discountAmount;
    receipt.subtotal = sale.subtotal;
    receipt.total = sale.total;
    receipt.number = printableNumber;
    for (const CartLine& line : sale.lines)
        receipt.lines.append({line.product.nameEn, line.qty, line.unitPrice, line.unit.unitId, line.unit.name});
    return receipt;
}

// Takes the raw invoice number and converts it here, so callers must not convert it first. The
// user, tenant and language are read from the environment when the document is built, not when the
// sale was made.
pdf::Document receiptDocument(const PosEnvironment& env, const TillSale& sale, const QString& invoiceNumber,
                              const QDateTime& date, const std::optional<PageFormat>& printerFormat)
{
    const std::optional<QString> userId = env.user();
    return buildTillReceipt(*env.database(), receiptOf(sale, printableInvoiceNumber(invoiceNumber), date, userId, env.tenant()),
                            env.language(), printerFormat);
}

QByteArray receiptPdf(const PosEnvironment& env, const TillSale& sale, const QString& invoiceNumber, const QDateTime& date,
                      const std::optional<PageFormat>& printerFormat)
{
    return receiptDocument(env, sale, invoiceNumber, date, printerFormat).save();
}

// Sharing needs no till: the notice's actions may be pressed after it has closed.
QString shareReceipt(const PosEnvironment& env, const TillSale& sale, const QString& invoiceNumber, const QDateTime& date,
                     const QString& text, const QString& subject, const char* logPrefix)
{
    // Building, writing and handing on share one handler: if any of them throws a standard
    // exception, the caller gets an empty path, which is the only sign of failure.
    try {
        const QString path = PosScreenState::receiptSharePath(printableInvoiceNumber(invoiceNumber));
        // No printer is involved in sharing, so no page format is passed. The file is complete
        // before its path is handed on.
        writeFileAtomically(path, receiptPdf(env, sale, invoiceNumber, date, std::nullopt));
        // Without a share hook the file is still written and its path returned.
        if (env.shareFile)
            env.shareFile(text, subject, path);
        return path;
    } catch (const std::exception& error) {
        logDebug("Pos", QString::fromLatin1(logPrefix) + QString::fromUtf8(error.what()));
        return {};
    }
}

} // namespace

QByteArray PosScreenState::generateReceiptPdf(const TillSale& sale, const QString& invoiceNumber, const QDateTime& date,
                                              const std::optional<PageFormat>& printerFormat) const
{
    return receiptPdf(m_env, sale, invoiceNumber, date, printerFormat);
}

void PosScreenState::printReceipt(const TillSale& sale, const QString& invoiceId, const QString& invoiceNumber,
                                  const QDateTime& date)
{
    const QString job = printableInvoiceNumber(invoiceNumber);
    try {
        const auto db = database();
        // The scale is read before the paper choice, though only the roll branch below uses it.
        const std::optional<double> manualScale
            = thermalManualScale(tillFirstSetting(*db, QStringLiteral("receipt_scale_percent")));
        // The invoice is looked up only when the setting asks for A4 and the hook exists. If
        // either is lacking, or no row has this id, the optional stays empty and printing goes on
        // to the roll.
        const std::optional<SalesInvoice> invoice
            = tillPrintsA4(*db) && m_env.salesInvoiceDocument ? tillInvoice(*db, invoiceId) : std::nullopt;
        if (invoice) {
            const std::optional<QString> name = sale.customerId ? tillAccountName(*db, *sale.customerId) : std::nullopt;
            // Used both for a sale without a customer and for a customer id that no longer finds
            // an account.
            const QString customer = name ? *name : kv::t(QStringLiteral("walkInCustomer"), QStringLiteral("Walk-in Customer"));
            const pdf::Document document = m_env.salesInvoiceDocument(customer, *invoice, m_env.language(), a4PageFormat());
            // Checked just before the dialog opens, because the dialog is placed over the screen's
            // widget. Without a screen or a print hook, printing ends quietly.
            if (!isShown() || !m_env.printDialog)
                return;
            // The builder ignores the format it is offered and returns the finished A4 document,
            // so a different choice in the dialog does not lay the invoice out again.
            m_env.printDialog(context)->print(job, a4PageFormat(), false, [document](const PageFormat&) { return document; });
            return;
        }
        if (!isShown() || !m_env.printDialog)
            return;
        // The builder is handed the copy: the cart may already hold the next sale.
        const RollBuilder build = [this, sale, invoiceNumber, date](const PageFormat& format) {
            return receiptDocument(m_env, sale, invoiceNumber, date, format);
        };
        // The temporary that owns the dialog lives until this whole statement ends, so the
        // reference stays valid throughout the call.
        printThermalReceipt(*m_env.printDialog(context), build, manualScale, job);
    } catch (const std::exception& error) {
        const QString text = exceptionText(error);
        logDebug("Pos", QStringLiteral("POS print error: ") + text);
        // The error is logged either way, but the notice appears only while the till is still
        // shown.
        if (isShown())
            appNotices().error(kv::t(QStringLiteral("printError")) + QStringLiteral(": ") + withoutExceptionPrefix(text));
    }
}

bool PosScreenState::printsAutomatically() const
{
    try {
        // Only the exact lower-case text "true" turns this on; a missing row, a null value or
        // "True" leaves it off. A failed read also counts as off, so the sale goes on without
        // printing.
        return tillFirstSetting(*database(), QStringLiteral("receipt_auto_print")) == u"true";
    } catch (const std::exception& error) {
        logDebug("Pos", QStringLiteral("POS auto-print setting: ") + exceptionText(error));
        return false;
    }
}

QString PosScreenState::receiptSharePath(const QString& printableNumber)
{
    return QDir(QDir::tempPath()).filePath(PrintPreviewState::sharedFileName(printableNumber + QStringLiteral(".pdf")));
}

QString PosScreenState::shareViaEmail(const PosEnvironment& env, const TillSale& sale, const QString& invoiceNumber,
                                      const QDateTime& date)
{
    const QString number = printableInvoiceNumber(invoiceNumber);
    return shareReceipt(env, sale, invoiceNumber, date,
                        QStringLiteral("Please find attached invoice ") + number + QLatin1Char('.'),
                        QStringLiteral("Invoice ") + number, "Email share error: ");
}

QString PosScreenState::shareViaWhatsApp(const PosEnvironment& env, const TillSale& sale, const QString& invoiceNumber,
                                         const QDateTime& date)
{
    // The subject is left empty, and the message carries the number in its text.
    return shareReceipt(env, sale, invoiceNumber, date, QStringLiteral("Receipt ") + printableInvoiceNumber(invoiceNumber),
                        QString(), "Share error: ");
}
