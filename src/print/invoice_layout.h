#pragma once

// The inner parts of the invoice print: the values read once per document, the A4 document
// model with its blocks and designs, and the roll page. Only the print layer's invoice and
// receipt prints and their tests include this header.

#include "print/invoice_pdf.h"
#include "print/letterhead.h"
#include "print/print_settings.h"

#include <QColor>

#include <functional>
#include <optional>
#include <vector>

struct Currency;

namespace invoice_print {

// (key, English text) to the print language's text.
using Lookup = std::function<QString(const QString& key, const QString& english)>;

// Everything the builder reads and works out before it chooses the layout.
struct Prepared {
    PrintSettings settings;
    bool showDecimals = true;
    int unitColumns = 1;
    std::optional<QByteArray> rollLogo;
    QString currencySymbol;
    QString currencyCode;
    Lookup tr;
    bool isRtl = false;
    QString numberText; // the printable number, draft or not
    QString statusText;
    PrintLetterhead letterhead;
    double due = 0.0; // total − paid, not clamped
    QString amountInWords;
};

// Reads the settings, the currency, the texts and the direction. Writes nothing.
Prepared prepare(const InvoiceDocInput& input);

// The print language's text for the key, unless it is missing or the key itself.
Lookup lookupFor(const InvoicePrintRef& ref, const QString& languageCode);
bool printIsRtl(const InvoicePrintRef& ref, const QString& languageCode);
// The base currency the way getBaseCurrency would choose it, without flagging anything.
std::optional<Currency> readBaseCurrency(AppDatabase& db, const QString& tenantId);
// "(" words [currency name] only ")", for the whole part of the total.
QString amountInWords(double total, const QString& currencyCode, bool dari, const Lookup& tr);

// A whole number from a setting: the fallback when missing or no number, then clamped.
int settingCount(const PrintSettings& settings, const QString& key, int fallback, int lowest, int highest);
// "Custom Field i" for a blank label; one header per configured field.
QStringList customLabels(const PrintSettings& settings);

// ---- A4

struct A4Doc {
    Lookup tr;
    bool isRtl = false;
    std::function<QString(double)> money;
    std::function<QString(double)> qtyStr;
    PrintSettings settings;
    QString businessName;
    PrintLetterhead letterhead;
    std::optional<QByteArray> logo;
    std::optional<QByteArray> banner;
    QString terms;
    bool showTax = false;
    bool useBatch = false;
    bool useExpiry = false;
    bool showBrand = false;
    int unitColumns = 1;
    bool showGeneric = false;
    QStringList customLabels;
    QString title;
    QString partyLabel;
    QString partyName;
    QString partyPhone;
    QString partyAddress;
    QString userName;
    QString currencyCode;
    QString numberText;
    // What heads the number: "Estimate#" on an estimate; the invoice's word when empty.
    QString numberLabel;
    QDateTime date;
    std::optional<QDateTime> validUntil;
    QString statusText;
    QList<InvoiceDocLine> lines;
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double total = 0.0;
    double amountPaid = 0.0;
    std::optional<double> previousBalance;
    bool showPayments = true;
    bool isDraft = false;
    QString notes;
    QString amountInWords;

    bool hasTaxColumn() const;
    QString numberHeading() const;
    bool hasExpiry() const;
    bool hasBatch() const;
    bool hasBrand() const;
    bool hasGeneric() const;
    bool hasCustom(int index) const; // index from 0
    QString qtyWithUnit(const InvoiceDocLine& line) const;
    std::optional<QString> imeiLines(const InvoiceDocLine& line) const;
    static QString dateShort(const QDateTime& date);
};

A4Doc a4DocOf(const InvoiceDocInput& input, const Prepared& prepared);

enum class ColumnAlign { Left, Center, Right };

struct Col {
    QString caption;
    double flex = 1.0;
    ColumnAlign align = ColumnAlign::Left;
    std::function<QString(const InvoiceDocLine& line, int index)> value;
    bool subLines = false;
    bool intrinsic = false;
};

enum class Grid { Full, Rows, Columns };

struct TotalRow {
    QString label;
    QString value;
    bool bold = false;
    bool highlight = false;
    bool accent = false;
    bool operator==(const TotalRow&) const = default;
};

QList<TotalRow> totalsRows(const A4Doc& doc);

struct LabelValueStyle {
    std::optional<QColor> labelColor;
    double size = 9;
    std::optional<QColor> valueColor;
};
pdf::Node labelValue(const QString& label, const QString& value, const LabelValueStyle& style = {});
pdf::Node infoRows(const A4Doc& doc);
pdf::Node banner(const A4Doc& doc);
pdf::Node headerRule(const std::optional<QColor>& color = std::nullopt);

struct ItemsTableStyle {
    double fontSize = 9;
    QColor gridColor = QColor(0x42, 0x42, 0x42);
    double vPad = 2.5;
};
pdf::Node itemsTable(const A4Doc& doc, const QList<Col>& columns, Grid grid, const QColor& headerBackground,
                     const QColor& headerText, const ItemsTableStyle& style = {});
pdf::Node totalsTable(const A4Doc& doc, const QColor& band, const QColor& bandText, const QColor& labelColor,
                      bool rowLines = true);
pdf::Node termsBlock(const A4Doc& doc, bool boxed, const QColor& titleColor);
pdf::Node bottomSplit(const A4Doc& doc, pdf::Node right, bool boxedTerms = false,
                      const QColor& termsTitleColor = QColor(0, 0, 0));
// The draft disclaimer, or none.
pdf::Node footer(const A4Doc& doc);
pdf::Node amountInWordsText(const A4Doc& doc);
pdf::Node noItemsText(const A4Doc& doc);

QList<Col> classicColumns(const A4Doc& doc);
QList<Col> modernColumns(const A4Doc& doc);
QList<Col> detailedColumns(const A4Doc& doc);

std::vector<pdf::Node> classicPages(const A4Doc& doc);
std::vector<pdf::Node> modernPages(const A4Doc& doc);
std::vector<pdf::Node> detailedPages(const A4Doc& doc);
pdf::Node modernHeader(const A4Doc& doc);
pdf::Node modernStripe(const A4Doc& doc);
pdf::Node modernStripeItem(const QString& label, const QString& value);
pdf::Node modernTotals(const A4Doc& doc);

std::vector<pdf::Node> a4Pages(const A4Doc& doc, InvoiceA4Design design);

// ---- roll

struct RollInputs {
    double scale = 1.0;
    PageFormat format;
    QString phoneText;
    QString address;
    bool showPhone = false;
    bool showAddress = false;
    bool showName = true;
    QString terms;
};

RollInputs rollInputsOf(const InvoiceDocInput& input, const Prepared& prepared);
// The roll content laid out at the 80 mm design width and scaled to the paper.
pdf::Node invoiceRoll(const InvoiceDocInput& input, const Prepared& prepared, const RollInputs& roll);

} // namespace invoice_print
