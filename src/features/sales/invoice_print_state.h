#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"

#include <QList>
#include <QString>

#include <optional>

class AppDatabase;
struct PreviewLanguage;

// What the print page loads: the invoice and the name it prints as the customer.
struct InvoicePrintData {
    SalesInvoice invoice;
    QString customerName;
};

// The print page of one invoice without widgets: the paper and language chosen on it, the roll
// scale of the business, the load's outcome and the one action that may run at a time.
class InvoicePrintState {
public:
    enum class Load { running, failed, missing, ready };

    // The scale setting (of any tenant, as the roll prints read it), the invoice and its
    // customer (an account of type "customer", else the walk-in name).
    std::optional<InvoicePrintData> loadInner(AppDatabase& db, const QString& id);

    QString paper = QStringLiteral("thermal"); // "thermal" or "a4"
    std::optional<QString> languageCode;
    std::optional<double> manualScale;
    bool busy = false;
    Load load = Load::running;
    QString loadError;
    std::optional<InvoicePrintData> data;

    // The chosen language, else the interface's.
    QString language(const QString& interfaceLanguage) const;
    // The native name of the print language among the active ones (the English one when it has
    // none), else its code in capitals.
    QString languageLabel(const QString& interfaceLanguage, const QList<PreviewLanguage>& active) const;
    // An 80 mm roll 297 mm long at the manual scale (1 without one).
    PageFormat thermalFormat() const;
    // The given format, else the roll or A4 with 2 cm margins.
    PageFormat formatFor(const std::optional<PageFormat>& format) const;
    // Paper and language: a change renders a new preview.
    QString previewKey() const;
};
