#pragma once

#include "database/schema_tables.h"
#include "domain/stock/unit_options.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/sale_additional_service.h"
#include "domain/trade/sale_service.h"
#include "features/sales/sales_environment.h"
#include "print/invoice_pdf.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The sale editor without widgets: its entries, lines and services, every total derived from
// them on each read, the loading of its lists, the save and the draft print. The screen draws
// these fields and writes what the user types straight into them.
class SaleCreateViewState {
public:
    enum class PickKind { product, warehouse, unit, batch };

    // One grid row. Typed numbers that do not parse count as 0.
    struct Line {
        std::optional<Product> product;
        std::optional<UnitOption> unit;
        QList<UnitOption> units;
        std::optional<QString> warehouseId;
        QList<Warehouse> warehouses; // empty: every warehouse
        QList<InventoryLot> lots;
        std::optional<QString> lotId;
        QList<ProductImei> imeis;
        QString productText;
        QString qtyText;
        QString priceText;
        QString discText;
        QString taxText;
        bool discIsPercent = true;
        std::optional<double> cost; // per base unit, base currency

        double qty() const;
        double price() const;
        double discVal() const;
        double taxPercent() const;
        double gross() const;
        // A percentage is not clamped; a flat amount is held to 0 … gross, and is 0 on a
        // negative gross (a negative quantity or price typed), so every total stays a number.
        double discAmt() const;
        double sub() const;
        double taxAmount() const;
        double amount() const; // sub with its tax
        double unitFactor() const; // 1 without a unit or with a factor not above 0
        double baseQty() const;
        // A product and a quantity above 0: only such lines are saved and printed.
        bool counts() const;
    };

    enum class FocusTarget { customerPicker, amountReceived };
    enum class CheckoutResult { refused, failed, saved };

    SaleCreateViewState(SalesEnvironment environment, std::optional<SalesInvoice> invoice = std::nullopt);
    ~SaleCreateViewState();
    SaleCreateViewState(const SaleCreateViewState&) = delete;
    SaleCreateViewState& operator=(const SaleCreateViewState&) = delete;

    const SalesEnvironment& environment() const { return m_env; }
    const std::optional<SalesInvoice>& invoice() const { return m_invoice; }
    bool isEdit() const { return m_invoice.has_value(); }

    // The host's hand-back after a save, once the preview has closed.
    std::function<void(const QString& invoiceId)> onSaved;
    // Told after the state changed by itself (a save starting or failing, a customer added).
    std::function<void()> onChanged;
    // Asked when the state wants a control focused; the screen knows which control that is.
    std::function<void(FocusTarget)> requestFocus;
    // The widget the dialogs open over; opaque here.
    QWidget* context = nullptr;

    // --- Entries ---------------------------------------------------------------------------
    std::vector<Line> lines;
    QDateTime date;
    bool walkIn = false;
    std::optional<QString> customerId;
    QString walkInName;
    std::optional<QString> warehouseId;
    std::optional<QString> currencyId;
    QString currencySymbol;
    double exchangeRate = 1.0;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> bankAccountId;
    QString receivedText;
    QString discountText = QStringLiteral("0");
    bool discountIsPercent = false;
    QString notes;
    double defaultTaxRate = 0.0;
    bool editHadTax = false;
    bool saving = false;
    std::optional<QString> savedNumber;
    std::vector<AdditionalServiceEntry> services;
    QHash<QString, QString> vendorNames;
    std::optional<QString> savedId;
    QList<Account> customers;
    QList<Account> bankAccounts;
    QList<Warehouse> warehouses;
    QList<Product> products;
    QHash<QString, QString> unitNames;
    bool loaded = false;

    // --- Lines -----------------------------------------------------------------------------
    Line newLine() const;
    // Keeps exactly one line without a product at the end of the grid.
    void ensureTrailingBlank();
    // Puts the product on the line: its units (the largest chosen), quantity 1, its price in
    // that unit and the invoice currency, the default tax when the tax column is on.
    void setProduct(size_t index, const Product& product);
    void removeLine(size_t index);
    // The tax switch turned off on a new sale: no line keeps a tax.
    void clearTaxEntries();

    // --- Derived values, computed on every read ---------------------------------------------
    double subtotal() const;
    double discountAmount() const;
    double taxTotal() const;
    double total() const;
    InvoiceTender tender() const;
    double settled() const;
    double creditDue() const;
    double change() const;
    double totalDiscount() const;
    double totalCogs() const;
    double totalProfit() const;
    double totalQty() const;
    bool taxOn() const;
    bool showTaxUi() const;
    bool canSeeProfit() const;
    int countedLines() const;

    // The symbol directly followed by the amount with two decimals.
    QString money(double amount) const;
    // A number the editor writes into an entry: two decimals, none when they are ".00".
    static QString entryNumber(double value);
    // Typed text as a number; empty or unreadable text is 0.
    static double typedNumber(const QString& text);

    // --- Loading ---------------------------------------------------------------------------
    // Reads the lists of the signed-in tenant, the default tax, the base symbol and the units.
    // A failure leaves the lists as they were.
    void load();

    // --- Header actions --------------------------------------------------------------------
    void chooseWalkIn();
    void chooseCustomerMode();
    void chooseCustomer(const std::optional<QString>& id);
    // The invoice's currency: the chosen one, else the customer's only running currency, else
    // the base. The services follow at the new rate. False (and nothing changed) on a failure.
    bool applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& customer);
    // Quick creation of a customer: the rights, the form, then the new account chosen.
    void openQuickAddCustomer();

    // --- Save and print --------------------------------------------------------------------
    // The save: rights, content, credit and bank checks, then the sale in one transaction,
    // the push, the notification, the preview and onSaved. Nothing is written on a refusal.
    CheckoutResult checkout();
    // The lines handed to the sale service, in grid order.
    std::vector<SaleLineInput> lineInputs() const;
    // The notes stored with the invoice; none when there are none.
    std::optional<QString> storedNotes() const;
    QString draftCustomerName() const;
    InvoiceDocInput draftDocInput(const PageFormat& format, const QString& languageCode) const;
    QByteArray buildDraftPdf(const PageFormat& format, const QString& languageCode) const;
    void openPrintPreview();

    // --- Layout breakpoints of the page ------------------------------------------------------
    static bool servicesAsLabelledButton(int windowWidth) { return windowWidth >= 700; }
    static bool topSectionInOneRow(int width) { return width >= 760; }
    static bool paymentInOneRow(int width) { return width >= 460; }

private:
    std::shared_ptr<AppDatabase> database() const;
    void warn(const QString& title) const;
    void showSuccess(const QString& number, const Currency& currency) const;
    void changedNow() const;

    SalesEnvironment m_env;
    std::optional<SalesInvoice> m_invoice;
    bool m_taxSettingAtLoad = false;
    // Cleared when the state goes, so work that waited on a dialog sees the editor is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
