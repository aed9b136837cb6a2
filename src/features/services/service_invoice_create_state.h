#pragma once

#include "database/schema_tables.h"
#include "domain/trade/service_invoice_service.h"
#include "features/services/services_environment.h"
#include "print/invoice_pdf.h"
#include "ui/state/document_editor_lines.h"
#include "ui/state/entry_grid_view.h"
#include "ui/state/entry_line_figures.h"
#include "ui/state/line_picker_state.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LiveQuery;

// One service line of the editor. `product` is the line's service under the name the editor
// base knows a line's pick by: the catalogue's row, or for a service that left the catalogue a
// stand-in with the stored name, unit and id, so a re-save keeps them.
struct ServiceEditorLine {
    int id = 0;
    std::optional<Service> product;
    std::optional<QString> warehouseId; // services take no stock: set by the base, never read
    bool byHand = false;                // the rate was typed or restored: currency changes keep it
    QString productText;
    QString qtyText = QStringLiteral("1");
    QString rateText;
    QString discText;
    QString taxText;

    EntryLineFigures figures() const { return EntryLineFigures::read(qtyText, rateText, discText, true, taxText); }
    // Each to the cent once, so the editor, the stored items and the print agree.
    double sub() const;
    double taxAmount() const;
    double amount() const { return sub() + taxAmount(); }
    // A service and a quantity above 0: only such lines are saved.
    bool counts() const { return product.has_value() && figures().qty > 0.0; }
};

// The service invoice editor without widgets, on the invoice editors' base: the header (date,
// currency, walk-in or customer, notes), the service lines with their catalogue rates in the
// invoice currency, the payment (cash or bank and their accounts, the amount received) and the
// save through ServiceInvoiceService. The catalogue, the units and the party accounts are kept
// live while the editor is open.
class ServiceInvoiceCreateViewState : public DocumentEditorLines<ServiceEditorLine> {
public:
    static inline const QString kModule = QStringLiteral("sales.services");
    enum class PickKind { product };
    // The cells of a row that take the focus; the service picker first.
    enum class Cell { product, qty, rate, disc, tax };
    using Key = LinePickerState::Key;
    using Line = ServiceEditorLine;
    using GridView = EntryGridView<Cell>;

    explicit ServiceInvoiceCreateViewState(ServicesEnvironment environment, std::optional<ServiceInvoice> existing = std::nullopt);
    ~ServiceInvoiceCreateViewState() override;

    const ServicesEnvironment& environment() const { return m_env; }
    const std::optional<ServiceInvoice>& existing() const { return m_existing; }

    // Asked to put the focus on the received field (a walk-in invoice short of its total).
    std::function<void()> focusReceived;
    // Told once an edit was saved (the page closes) or cancelled.
    std::function<void(bool saved)> onClosed;
    GridView grid;

    // --- Entries besides the base's ----------------------------------------------------------
    std::optional<QString>& customerId = partyId;
    QList<Account>& customers = parties;
    bool walkIn = false;
    std::optional<QString> cashAccountId;
    QList<Account> cashAccounts;
    QString numberShown = QStringLiteral("…");
    QList<Service> services;
    QList<Unit> units;
    QHash<QString, double> currencyRates;
    std::optional<QString> baseCurrencyId;

    void setWalkIn(bool on);
    void chooseCustomer(const std::optional<QString>& id);

    // --- Figures -----------------------------------------------------------------------------
    double subtotal() const override;
    double taxTotal() const override;
    // The catalogue price in base units, expressed in the invoice currency.
    double _catalogueRate(const Service& service) const;
    double _rateOf(const std::optional<QString>& currency) const;
    // The line records of the service: the counted lines with their service's name and unit.
    std::vector<ServiceLine> _filledLines() const;
    // The red or muted text of the credit line; empty while nothing is left on credit.
    QString creditText() const;
    bool creditIsWarning() const;

    // --- Loading -----------------------------------------------------------------------------
    // Reads the catalogue, the accounts, the number and the currencies (an edit its items too),
    // takes them in one step, starts the live lists once and applies the currency.
    void _load();
    void _fill(const ServiceInvoice& invoice, const std::vector<ServiceInvoiceItem>& items);
    bool applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& customer) override;
    bool _applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& customer = std::nullopt)
    {
        return applyCurrency(chosen, customer);
    }
    // Stops the live lists; the editor reads nothing more.
    void dispose();

    // --- Lines -------------------------------------------------------------------------------
    void _pickService(int line, const Service& service);
    void _addLine();
    void _removeLine(int line);
    void rateTyped(int line, const QString& text);
    QString unitText(const Line& line) const;
    QString amountText(const Line& line) const;

    // What the line grid asks and hands over.
    QList<Service> resultsFor(const QString& text) const;
    struct SuggestionText {
        QString name;
        QString cost;
        QString stock;
    };
    SuggestionText suggestionText(const Service& service) const;
    QStringList optionLabels(const Line& line, PickKind kind) const;
    bool cellEnabled(const Line& line, Cell cell) const;
    void activatePicker(int line, PickKind kind);
    void openPicker(int line, PickKind kind);
    void closePicker() { picker.close(); }
    void unfocusPicker() { picker.unfocus(); }
    void productTextEdited(int line, const QString& text);
    void cellEdited(int line, Cell cell, const QString& text);
    void toggleDiscountMode(int line) { Q_UNUSED(line); }
    bool onProductKey(int line, Key key);
    bool onPickKey(int line, PickKind kind, Key key);
    void submitCell(int line, Cell cell);
    void pickOption(int line, PickKind kind, int index);
    void removeLineById(int line) { _removeLine(line); }
    void selectProduct(int line, const Service& service) { _pickService(line, service); }
    void openQuickAddProduct(int line) { Q_UNUSED(line); }
    void advanceFromProduct(int line);

    // --- Save and print ----------------------------------------------------------------------
    CheckoutResult _save();
    void cancelEdit();
    InvoiceDocInput draftDocInput(const PageFormat& format, const QString& languageCode) const override;
    void openPrintPreview() override;

private:
    bool entriesReady() override;
    SavedDocument saveDocument(AppDatabase& db, const Currency& currency) override;
    void tellSaveFailed(const std::exception_ptr& error) override;
    void afterSave(const SavedDocument& saved, const Currency& currency) override;
    ServiceInvoiceService _service(AppDatabase& db) const;
    ServiceInvoiceInput input() const;
    void _watchCatalogue(AppDatabase& db);
    void takeAccounts(const std::vector<Account>& accounts);
    const Service* catalogued(const QString& serviceId) const;
    void redraw() const;
    // The next new invoice: one empty line, no received amount, notes or customer, today.
    void clearForNext();

    ServicesEnvironment m_env;
    std::optional<ServiceInvoice> m_existing;
    std::shared_ptr<LiveQuery> m_catalogueWatch;
    std::shared_ptr<LiveQuery> m_unitsWatch;
    std::shared_ptr<LiveQuery> m_accountsWatch;
};
