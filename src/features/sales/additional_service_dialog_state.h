#pragma once

#include "database/schema_tables.h"
#include "domain/trade/sale_additional_service.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;

// The additional-service dialog without widgets: its five entries, the entry currency, the
// tenant's vendors, the summary and the checks. The dialog draws these fields.
class AdditionalServiceDialogState {
public:
    struct Options {
        std::function<std::shared_ptr<AppDatabase>()> database;
        QString tenantId;
        std::optional<AdditionalServiceEntry> existing; // none: a new service
        std::optional<QString> invoiceCurrencyId;       // none: the base currency
        QString invoiceSymbol;
        double invoiceRate = 1.0;
    };
    struct Result {
        AdditionalServiceEntry line;
        QString vendorName;
    };
    // One figure of the summary: its caption key, the amount as shown, and whether it is a loss.
    struct Figure {
        QString labelKey;
        QString amount;
        bool loss = false;
    };
    struct Summary {
        QList<Figure> entryRow;
        QList<Figure> invoiceRow; // empty when the entry is in the invoice's currency
        bool loss = false;
    };

    explicit AdditionalServiceDialogState(Options options);

    bool isEdit() const { return m_options.existing.has_value(); }
    const Options& options() const { return m_options; }

    QString description;
    QString unit;
    QString qty = QStringLiteral("1");
    QString price;
    QString cost;
    std::optional<QString> currencyId;
    double rate = 1.0;
    QString symbol;
    bool currencyTouched = false;
    QList<Account> vendors;
    std::optional<Account> vendor;
    std::optional<QString> error;

    // The tenant's live vendors by name, the edited entry's one chosen when it is still there.
    void loadVendors();
    // The entry currency; on a failure it stays as it was. False then.
    bool applyCurrency(const std::optional<QString>& id);
    // A new service follows the vendor's only running currency until a chip is picked.
    void followVendorCurrency(const Account& chosen);
    void pickVendor(const Account& chosen);
    void pickCurrency(const std::optional<QString>& id);
    // The description or quantity typed: the message goes.
    void clearError() { error.reset(); }

    double qtyValue() const { return readNumber(qty); }
    double customerPays() const;
    double vendorOwed() const;
    double profit() const;
    bool isLoss() const { return profit() < -0.005; }
    // The entry is in another currency than the invoice.
    bool converts() const;
    double toInvoice(double amount) const;
    QString money(double amount) const;
    QString invoiceMoney(double amount) const;
    Summary summary() const;

    // The checks in order; the first failing one's text goes into error. The entry in the
    // invoice's currency otherwise.
    std::optional<Result> submit();

    // "," removed, trimmed, read as a number; unreadable text is 0.
    static double readNumber(const QString& text);
    // Whole numbers without decimals, others in their shortest form.
    static QString num(double value);
    static bool vendorMatches(const Account& account, const QString& loweredQuery);

private:
    Options m_options;
};
