#pragma once

#include "base/page_format.h"
#include "platform/localization/writing_direction.h"
#include "print/pdf_layout.h"
#include "session/translation_cache.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;

// One printable line of a trade document, in the document currency.
struct InvoiceDocLine {
    struct UnitPart {
        double qty = 0.0;
        QString unit;
        bool operator==(const UnitPart&) const = default;
    };

    QString name;
    double quantity = 0.0;
    double rate = 0.0;
    double total = 0.0;
    std::optional<QString> unit;
    std::optional<QString> brand;
    std::optional<QString> genericName;
    std::optional<QString> batch;
    std::optional<QDateTime> expiry;
    std::optional<QString> custom1;
    std::optional<QString> custom2;
    std::optional<QString> custom3;
    double taxAmount = 0.0;
    double taxPercent = 0.0;
    QStringList imeis;
    // The quantity in each unit level of the product, largest first; empty for a one-unit product.
    QList<UnitPart> unitBreakdown;
};

// The A4 design a business prints its invoices in; the key is what the settings store.
class InvoiceA4Design {
public:
    enum Value { Classic, Modern, Detailed };

    constexpr InvoiceA4Design(Value value)
        : m_value(value)
    {
    }
    constexpr operator Value() const { return m_value; }

    // "classic", "modern" or "detailed".
    QString key() const;
    // Modern for a missing text or one that is no key.
    static InvoiceA4Design fromKey(const std::optional<QString>& key);

private:
    Value m_value;
};

// What a print reads of the application: the open business, who is signed in, the texts of
// every language and the active languages. Filled by the caller, as the print preview holds them.
struct InvoicePrintRef {
    std::shared_ptr<AppDatabase> db;
    QString tenantId;
    std::optional<QString> userId;
    TranslationSet translations;
    // The interface language's texts, for a print language the translations lack.
    TranslationMap currentTranslations;
    QList<LanguageDirection> activeLanguages;

    // Throws NoActiveDatabaseError when no business is open, NotSignedInError without a tenant:
    // a print never reads for the tenant "".
    AppDatabase& database() const;

    // The running application's state; without an open business db stays empty, and while
    // nobody is signed in the tenant does: the print fails when it reads.
    static InvoicePrintRef fromApplication();
};

// The inputs of one invoice print; the first group is required.
struct InvoiceDocInput {
    InvoicePrintRef ref;
    double amountPaid = 0.0;
    std::optional<QString> currencyId; // none: the base currency
    double discount = 0.0;
    QDateTime invoiceDate;
    QString invoiceNumber;
    QString languageCode;
    QList<InvoiceDocLine> lines;
    PageFormat pageFormat;
    std::optional<QString> partyAddress;
    QString partyLabel;
    QString partyLabelKey;
    // The heading of the number; an invoice's when empty.
    QString numberLabel;
    QString numberLabelKey;
    QString partyName;
    std::optional<QString> partyPhone;
    QString paymentStatus;
    double subtotal = 0.0;
    double tax = 0.0;
    QString title;
    QString titleKey;
    double total = 0.0;
    std::optional<QString> userName;

    bool isDraft = false;
    std::optional<QString> notes;
    std::optional<double> previousBalance;
    std::optional<bool> showDecimals; // none: the setting
    bool showPayments = true;
    std::optional<QDateTime> validUntil;
};

// The document laid out: an A4 design on pages wider than 90 mm, a thermal roll on narrower
// ones. Reads only. Database and PDF writer errors reach the caller.
pdf::Document buildInvoiceDocument(const InvoiceDocInput& input);
// Its PDF bytes.
QByteArray buildInvoiceDocPdf(const InvoiceDocInput& input);

// The builder as a print preview calls it: the paper and the language change, the rest stays.
std::function<QByteArray(const PageFormat& format, const QString& language)> invoiceDocPdfBuilder(InvoiceDocInput input);

// Money texts: no thousands separators, halves away from zero.
QString formatMoneyValue(bool showDecimals, double amount);
// Symbol, one space, the value; the value alone without a symbol.
QString a4Money(const QString& symbol, bool showDecimals, double amount);
// Symbol and value touching.
QString receiptMoney(const QString& symbol, bool showDecimals, double amount);
// No decimals for a whole number, else exactly 2.
QString qtyStr(double quantity);
// The first unit levels of the line, as many as the unit columns (2 or more), each quantity with
// its unit, joined by " = "; none for fewer columns or a one-level line.
std::optional<QString> unitBreakdownLine(const InvoiceDocLine& line, int unitColumns);
// A roll row: the label at the start, the value at the end, both 8 pt.
pdf::Node rollLabelValue(const QString& label, const QString& value, bool bold = false);
// A 0.5 pt black line in the middle of a band of the given height.
pdf::Node rollRule(double band);
pdf::Node rollCentred(const QString& text, double size, bool bold = false);
// An 8 pt right-aligned cell of a fixed width (the item table's number columns).
pdf::Node rollFixedCell(const QString& text, double width, bool bold = false);
