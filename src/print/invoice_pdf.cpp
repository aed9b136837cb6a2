/*
 * Turns the inputs of one invoice into a PDF document. prepare reads the settings, currency and
 * texts first, through a database reference that throws without an open database or a tenant. The
 * page format then picks the path: a sheet gets an A4Doc and one of three designs, a roll gets its
 * own scaled format and content. Both paths take their values from the same Prepared, so money,
 * texts and direction agree. The small formatting and lookup functions are shared with the layout
 * code.
 */
#include "print/invoice_pdf.h"

#include "base/money.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/ledger_line_details.h"
#include "domain/stock/inventory_rules.h"
#include "domain/trade/invoice_numbers.h"
#include "print/invoice_layout.h"
#include "print/pdf_fonts.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/signed_in_session.h"

#include <cmath>

namespace {

// Only the exact text "true" counts, so a missing setting is off. Settings that are on by default
// are compared with "false" instead, as in prepare and rollInputsOf.
bool isOn(const PrintSettings& settings, const QString& key)
{
    return settings.value(key) == QLatin1String("true");
}

} // namespace

QString InvoiceA4Design::key() const
{
    switch (m_value) {
    case Classic:
        return QStringLiteral("classic");
    case Modern:
        return QStringLiteral("modern");
    case Detailed:
        return QStringLiteral("detailed");
    }
    return QStringLiteral("modern");
}

InvoiceA4Design InvoiceA4Design::fromKey(const std::optional<QString>& key)
{
    // Comparing with key() keeps each design's text in one place. A missing, empty or unknown key,
    // or one in another letter case, ends at Modern.
    for (const Value value : {Classic, Modern, Detailed}) {
        if (key && InvoiceA4Design(value).key() == *key)
            return value;
    }
    return Modern;
}

// Throws instead of handing out an unusable reference, so code that gets past this call has both a
// database and a tenant id to filter by. A missing database is reported first.
AppDatabase& InvoicePrintRef::database() const
{
    if (!db)
        throw NoActiveDatabaseError();
    if (tenantId.isEmpty())
        throw NotSignedInError();
    return *db;
}

InvoicePrintRef InvoicePrintRef::fromApplication()
{
    InvoicePrintRef ref;
    ref.db = openBusinessDatabase();
    if (ref.db) {
        // Nobody signed in leaves the tenant empty, and database() then refuses every read.
        if (const std::optional<SignedIn> who = signedIn()) {
            ref.tenantId = who->tenantId();
            ref.userId = who->userId();
        }
        for (const Language& language : activeLanguagesProvider().get())
            ref.activeLanguages << LanguageDirection{language.code, language.isRtl};
    }
    // The texts are taken even without an open database; only the tenant, the user and the
    // languages depend on one.
    ref.translations = translationCache().state().get();
    ref.currentTranslations = translationCache().currentTranslations().get();
    return ref;
}

// The amount is rounded before it is formatted, so the formatting has no further rounding to
// decide. With decimals 1234.5 gives "1234.50", without a thousands separator.
QString formatMoneyValue(bool showDecimals, double amount)
{
    const int decimals = showDecimals ? 2 : 0;
    // Adding 0 turns a rounded -0 into 0, so that nothing prints as "-0.00".
    return QString::number(roundHalfAwayFromZero(amount, decimals) + 0.0, 'f', decimals);
}

// A4 prints put a space after the symbol, as in "$ 12.00", and drop it when there is no symbol;
// receiptMoney joins the two directly, as in "$12.00".
QString a4Money(const QString& symbol, bool showDecimals, double amount)
{
    const QString value = formatMoneyValue(showDecimals, amount);
    return symbol.isEmpty() ? value : symbol + QLatin1Char(' ') + value;
}

QString receiptMoney(const QString& symbol, bool showDecimals, double amount)
{
    return symbol + formatMoneyValue(showDecimals, amount);
}

QString qtyStr(double quantity)
{
    return qtyWithUnit(std::nullopt, quantity);
}

std::optional<QString> unitBreakdownLine(const InvoiceDocLine& line, int unitColumns)
{
    // A single part would have nothing to be equal to, so fewer than two columns or parts gives
    // none. With unitColumns 2, parts of 2 carton, 24 box and 240 piece print only the first two,
    // joined by " = ".
    if (unitColumns < 2 || line.unitBreakdown.size() < 2)
        return std::nullopt;
    QStringList parts;
    for (const InvoiceDocLine::UnitPart& part :
         line.unitBreakdown.first(std::min<qsizetype>(unitColumns, line.unitBreakdown.size())))
        parts << formatUnitQty(part.qty) + QLatin1Char(' ') + part.unit;
    return parts.join(QStringLiteral(" = "));
}

namespace invoice_print {

Lookup lookupFor(const InvoicePrintRef& ref, const QString& languageCode)
{
    const auto found = ref.translations.constFind(languageCode);
    // A language without a map of its own uses the current texts as a whole. The map is then
    // captured by value, so the lookup stays usable after ref is gone.
    const TranslationMap texts = found != ref.translations.cend() ? *found : ref.currentTranslations;
    return [texts](const QString& key, const QString& english) {
        const auto text = texts.constFind(key);
        if (text != texts.cend() && *text != key)
            return *text;
        return english;
    };
}

bool printIsRtl(const InvoicePrintRef& ref, const QString& languageCode)
{
    // The flag stored with an active language wins; the general rule decides only for a code that
    // is not among them.
    for (const LanguageDirection& language : ref.activeLanguages) {
        if (language.code == languageCode)
            return language.isRtl;
    }
    return isRtlPrintLanguage(languageCode);
}

std::optional<Currency> readBaseCurrency(AppDatabase& db, const QString& tenantId)
{
    // The choice of getBaseCurrency; its repair of an unflagged base is left to the opening
    // steps, because a print writes nothing.
    const std::vector<Currency> rows = db.currencies().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    // Flagged currencies are the only candidates as soon as there is one. Without any, all of the
    // tenant's currencies are offered to the choice.
    QList<CurrencyCandidate> flagged;
    QList<CurrencyCandidate> all;
    for (const Currency& row : rows) {
        const CurrencyCandidate candidate{row.id, row.exchangeRate, row.isBase, row.createdAt};
        all << candidate;
        if (row.isBase)
            flagged << candidate;
    }
    const auto choice = chooseBaseCurrency(flagged.isEmpty() ? all : flagged);
    if (!choice)
        return std::nullopt;
    // The choice is made on short candidates, so its id has to be matched back to the full row.
    for (const Currency& row : rows) {
        if (row.id == choice->id)
            return row;
    }
    return std::nullopt;
}

QString amountInWords(double total, const QString& currencyCode, bool dari, const Lookup& tr)
{
    // The fraction is cut off and not rounded: 1250.75 is spelled out as 1250. The total must fit
    // a qint64 for the cast to be defined.
    const auto whole = static_cast<qint64>(std::trunc(total));
    QString text = QLatin1Char('(') + voucherNumberToWords(whole, dari);
    if (!currencyCode.isEmpty())
        text += QLatin1Char(' ') + voucherCurrencyName(currencyCode, dari);
    return text + QLatin1Char(' ') + tr(QStringLiteral("only"), QStringLiteral("only")) + QLatin1Char(')');
}

int settingCount(const PrintSettings& settings, const QString& key, int fallback, int lowest, int highest)
{
    bool ok = false;
    const int stored = settings.value(key).trimmed().toInt(&ok);
    // With a fallback of 1 and limits 1 to 3, "2" gives 2, "7" gives 3, "0" gives 1 and "abc"
    // gives 1. The fallback is clamped as well.
    return std::clamp(ok ? stored : fallback, lowest, highest);
}

QStringList customLabels(const PrintSettings& settings)
{
    // No setting means no custom fields, and the upper limit matches the three custom values a
    // line carries.
    const int count = settingCount(settings, QStringLiteral("misc_custom_fields_count"), 0, 0, 3);
    QStringList labels;
    for (int i = 1; i <= count; ++i) {
        const QString stored = settings.value(QStringLiteral("custom_field%1_label").arg(i)).trimmed();
        // A blank label is replaced and not skipped, because the position in the list tells which
        // custom field it heads.
        labels << (stored.isEmpty() ? QStringLiteral("Custom Field %1").arg(i) : stored);
    }
    return labels;
}

Prepared prepare(const InvoiceDocInput& input)
{
    // Comes first so that a missing database or tenant throws before anything is read.
    AppDatabase& db = input.ref.database();
    Prepared prepared;
    prepared.settings = loadPrintSettings(db);
    const PrintSettings& settings = prepared.settings;
    // The caller's choice, such as a preview's flag, wins over the setting; a missing setting
    // means decimals are shown.
    prepared.showDecimals
        = input.showDecimals.value_or(settings.value(QStringLiteral("invoice_show_decimals")) != QLatin1String("false"));
    prepared.unitColumns = settingCount(settings, QStringLiteral("invoice_unit_columns"), 1, 1, 3);
    prepared.rollLogo = decodeBase64Image(settings.value(QStringLiteral("business_logo")));
    // Data that decodes but is no readable image is dropped here, so the roll layout can take a
    // set logo as one it can draw.
    if (prepared.rollLogo && !pdf::isReadableImage(*prepared.rollLogo))
        prepared.rollLogo.reset();

    // A currency id without a row does not fall back to the base currency: symbol and code stay
    // empty, and amounts print without a symbol.
    std::optional<Currency> currency
        = input.currencyId ? db.currencies().findByKey(*input.currencyId) : readBaseCurrency(db, input.ref.tenantId);
    if (currency) {
        prepared.currencySymbol = currency->symbol;
        prepared.currencyCode = currency->code;
    }

    // The lookup must be set before the status, letterhead and words below, which all translate
    // through it.
    prepared.tr = lookupFor(input.ref, input.languageCode);
    prepared.isRtl = printIsRtl(input.ref, input.languageCode);
    const Lookup& tr = prepared.tr;
    prepared.numberText = printableInvoiceNumber(input.invoiceNumber);

    static const QStringList knownStatuses
        = {QStringLiteral("paid"), QStringLiteral("unpaid"), QStringLiteral("partial"), QStringLiteral("cancelled")};
    prepared.statusText = input.paymentStatus;
    if (knownStatuses.contains(input.paymentStatus)) {
        QString english = input.paymentStatus;
        // The list holds no empty text, so a first letter exists here. "partial" gets "Partial" as
        // its English text, while an unknown status prints as it was stored.
        english[0] = english[0].toUpper();
        prepared.statusText = tr(input.paymentStatus, english);
    }

    prepared.letterhead
        = PrintLetterhead::fromSettings(settings, tr(QStringLiteral("businessName"), QStringLiteral("Business Name")));
    // Paying 120 on a total of 100 gives -20, so readers must expect a negative figure.
    prepared.due = input.total - input.amountPaid;
    // The print direction also picks the wording of the number: a right-to-left print passes true
    // for dari.
    prepared.amountInWords = amountInWords(input.total, prepared.currencyCode, prepared.isRtl, tr);
    return prepared;
}

A4Doc a4DocOf(const InvoiceDocInput& input, const Prepared& prepared)
{
    const PrintSettings& settings = prepared.settings;
    const Lookup& tr = prepared.tr;
    A4Doc doc;
    doc.tr = tr;
    doc.isRtl = prepared.isRtl;
    // Symbol and flag are captured by value, so the A4Doc can outlive prepared.
    doc.money = [symbol = prepared.currencySymbol, decimals = prepared.showDecimals](double amount) {
        return a4Money(symbol, decimals, amount);
    };
    doc.qtyStr = [](double quantity) { return ::qtyStr(quantity); };
    doc.settings = settings;
    doc.businessName = prepared.letterhead.businessName;
    doc.letterhead = prepared.letterhead;
    doc.logo = prepared.letterhead.businessLogo;
    doc.banner = prepared.letterhead.invoiceBanner;
    doc.terms = settings.value(QStringLiteral("invoice_terms")).trimmed();
    doc.showTax = isOn(settings, QStringLiteral("invoice_show_tax"));
    doc.useBatch = isOn(settings, QStringLiteral("use_batch"));
    doc.useExpiry = isOn(settings, QStringLiteral("use_expiry"));
    doc.showBrand = isOn(settings, QStringLiteral("show_brand"));
    doc.unitColumns = prepared.unitColumns;
    doc.showGeneric = isOn(settings, QStringLiteral("show_generic_name"));
    doc.customLabels = customLabels(settings);
    doc.title = tr(input.titleKey, input.title);
    doc.partyLabel = tr(input.partyLabelKey, input.partyLabel);
    if (!input.numberLabelKey.isEmpty())
        doc.numberLabel = tr(input.numberLabelKey, input.numberLabel);
    doc.partyName = input.partyName;
    doc.partyPhone = input.partyPhone.value_or(QString());
    doc.partyAddress = input.partyAddress.value_or(QString());
    doc.userName = input.userName.value_or(QString());
    doc.currencyCode = prepared.currencyCode;
    // A draft shows the translated word for preview in capitals where the number would stand.
    doc.numberText = input.isDraft ? tr(QStringLiteral("preview"), QStringLiteral("Preview")).toUpper() : prepared.numberText;
    doc.date = input.invoiceDate;
    doc.validUntil = input.validUntil;
    doc.statusText = prepared.statusText;
    doc.lines = input.lines;
    doc.subtotal = input.subtotal;
    doc.discount = input.discount;
    doc.tax = input.tax;
    doc.total = input.total;
    doc.amountPaid = input.amountPaid;
    doc.previousBalance = input.previousBalance;
    doc.showPayments = input.showPayments;
    doc.isDraft = input.isDraft;
    // Notes made of blanks only become empty, the same as no notes.
    doc.notes = input.notes.value_or(QString()).trimmed();
    doc.amountInWords = prepared.amountInWords;
    return doc;
}

RollInputs rollInputsOf(const InvoiceDocInput& input, const Prepared& prepared)
{
    const PrintSettings& settings = prepared.settings;
    RollInputs roll;
    // The paper is reduced to a scale and the format is made from that scale, which keeps the page
    // and the content drawn on it in step.
    roll.scale = thermalScaleOf(input.pageFormat);
    roll.format = thermalPageFormat(roll.scale);
    QStringList phones;
    // Blank numbers are skipped before joining, so one phone alone prints without the " / ".
    for (const QString& key : {QStringLiteral("phone"), QStringLiteral("phone_2")}) {
        const QString phone = settings.value(key).trimmed();
        if (!phone.isEmpty())
            phones << phone;
    }
    roll.phoneText = phones.join(QStringLiteral(" / "));
    roll.address = settings.value(QStringLiteral("address")).trimmed();
    // Phone and address are shown unless the setting is exactly "false", and an empty text
    // switches them off too, so no blank line is asked for.
    roll.showPhone = settings.value(QStringLiteral("receipt_show_phone")) != QLatin1String("false") && !roll.phoneText.isEmpty();
    roll.showAddress
        = settings.value(QStringLiteral("receipt_show_address")) != QLatin1String("false") && !roll.address.isEmpty();
    roll.showName = settings.value(QStringLiteral("receipt_show_name")) != QLatin1String("false");
    roll.terms = settings.value(QStringLiteral("invoice_terms")).trimmed();
    return roll;
}

} // namespace invoice_print

pdf::Document buildInvoiceDocument(const InvoiceDocInput& input)
{
    using namespace invoice_print;
    const Prepared prepared = prepare(input);
    pdf::Document document(PdfFonts::theme(), prepared.isRtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (!isRollFormat(input.pageFormat)) {
        const A4Doc doc = a4DocOf(input, prepared);
        // An unset design reads as an empty text, which fromKey turns into Modern.
        const InvoiceA4Design design = InvoiceA4Design::fromKey(prepared.settings.value(QStringLiteral("invoice_a4_design")));
        PageFormat page = input.pageFormat;
        // The A4 path keeps the caller's paper size but replaces its margins, whatever they were.
        // The roll path below uses the format from rollInputsOf instead.
        page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 24;
        document.addFlow(page, a4Pages(doc, design));
    } else {
        const RollInputs roll = rollInputsOf(input, prepared);
        document.addFlow(roll.format, {invoiceRoll(input, prepared, roll)});
    }
    return document;
}

QByteArray buildInvoiceDocPdf(const InvoiceDocInput& input)
{
    return buildInvoiceDocument(input).save();
}

std::function<QByteArray(const PageFormat& format, const QString& language)> invoiceDocPdfBuilder(InvoiceDocInput input)
{
    // Each call changes only its own copy, so the builder can be called again with another format
    // or language. The invoice's figures stay as they were when the builder was made, while
    // settings and currency are read anew each time.
    return [input = std::move(input)](const PageFormat& format, const QString& language) {
        InvoiceDocInput copy = input;
        copy.pageFormat = format;
        copy.languageCode = language;
        return buildInvoiceDocPdf(copy);
    };
}
