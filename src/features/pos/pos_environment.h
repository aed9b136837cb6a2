#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "print/thermal_print.h"
#include "session/module_environment.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
struct CreditLimitViolation;

// What the till works with. The application passes the open business's objects and who is
// signed in; tests pass their own and stand in for every dialog. Its clock sets the repeat
// window of the search field and a sale's date.
struct PosEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The base currency's symbol; may throw, and the till then keeps its label.
    std::function<QString()> baseCurrencySymbol;
    // The serial-number switch, read when a product is added; without it, off.
    std::function<bool()> useImei;
    // Leaves the till for the dashboard.
    std::function<void()> back;

    // Dialogs. Each returns when the dialog has closed.
    // The quick-add product form with the typed text as the name; the stored product, none
    // when refused or closed.
    std::function<std::optional<Product>(QWidget* context, const QString& initialName)> newProduct;
    // The serial choice of a line over the offered rows; the chosen rows, none when cancelled.
    std::function<std::optional<QList<ProductImei>>(QWidget* context, const QList<ProductImei>& options,
                                                    const QString& productName, const QStringList& initialSelectedIds)>
        chooseImeis;
    // The refused credit sale explained.
    std::function<void(QWidget* context, const CreditLimitViolation& violation)> showCreditLimit;
    // The choice among products that share a scanned code; none when dismissed.
    std::function<std::optional<Product>(QWidget* context, const QString& code, const QList<Product>& candidates)> chooseProduct;

    // The party-account form fixed to a type ("customer" or "bank"); the new account's id,
    // none when closed without a save.
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;

    // Printing and sharing the receipt.
    // The interface language's code; without it "en".
    std::function<QString()> languageCode;
    // The sales register's A4 invoice of a saved sale; without it the till prints its roll.
    std::function<pdf::Document(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                const PageFormat& format)>
        salesInvoiceDocument;
    // The system print dialog over the till; a test stands in for the printer.
    std::function<std::unique_ptr<RollPrintDialog>(QWidget* context)> printDialog;
    // Hands a written file on (a desktop has no share sheet): the text, the subject (may be
    // empty) and the file's path.
    std::function<void(const QString& text, const QString& subject, const QString& filePath)> shareFile;

    // Runs a read behind one add (the units of a product) together with applying its answer.
    // Without it the read runs at once; a test may hold reads back and finish them later.
    std::function<void(std::function<void()> read)> lineRead;

    QString language() const { return languageCode ? languageCode() : QStringLiteral("en"); }
    static bool isOn(const std::function<bool()>& flag) { return flag && flag(); }
};
