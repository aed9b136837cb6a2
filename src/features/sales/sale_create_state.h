#pragma once

#include "database/schema_tables.h"
#include "domain/stock/product_search.h"
#include "domain/stock/unit_options.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/sale_additional_service.h"
#include "domain/trade/sale_service.h"
#include "features/sales/sales_environment.h"
#include "print/invoice_pdf.h"
#include "ui/state/document_editor_lines.h"
#include "ui/state/entry_grid_view.h"
#include "ui/state/line_picker_state.h"
#include "ui/theme/breakpoints.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One grid row of the sale editor. Typed numbers that do not parse count as 0.
struct SaleEditorLine {
    int id = 0; // stable while the line lives; the grid and the picker know lines by it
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
    // Raised by each lot or cost request; an answer applies only to the newest request.
    int lotTicket = 0;
    int costTicket = 0;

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
    double amount() const;     // sub with its tax
    double unitFactor() const; // 1 without a unit or with a factor not above 0
    double baseQty() const;
    // A product and a quantity above 0: only such lines are saved and printed.
    bool counts() const;
};

// The sale editor without widgets: its entries, lines and services, every total derived from
// them on each read, the loading of its lists, the save and the draft print. The screen draws
// these fields and writes what the user types straight into them.
class SaleCreateViewState : public DocumentEditorLines<SaleEditorLine> {
public:
    enum class PickKind { product, warehouse, unit, batch };
    // The cells of a row that take the focus; the first four are the picker kinds in order.
    enum class Cell { product, warehouse, unit, batch, qty, price, disc, tax };
    using Key = LinePickerState::Key;
    using Line = SaleEditorLine;

    enum class FocusTarget { customerPicker, amountReceived };

    SaleCreateViewState(SalesEnvironment environment, std::optional<SalesInvoice> invoice = std::nullopt);
    ~SaleCreateViewState() override;

    const SalesEnvironment& environment() const { return m_env; }
    const std::optional<SalesInvoice>& invoice() const { return m_invoice; }

    // Asked when the state wants a control focused; the screen knows which control that is.
    std::function<void(FocusTarget)> requestFocus;

    // --- Entries the shared editor holds, under the sale's names ---------------------------
    std::optional<QString>& customerId = partyId;
    QList<Account>& customers = parties;
    double& exchangeRate = rate;
    QString& receivedText = paidText;
    // And the sale's own.
    bool walkIn = false;
    QString walkInName;
    bool editHadTax = false;
    std::optional<QString> savedNumber;
    std::vector<AdditionalServiceEntry> services;
    QHash<QString, QString> vendorNames;
    std::optional<QString> savedId;
    QHash<QString, QString> unitNames;

    // --- Lines -----------------------------------------------------------------------------
    // Puts the product on the line: its units (the largest chosen), quantity 1, its price in
    // that unit and the invoice currency, the default tax when the tax column is on, and the
    // offered warehouses (the line moves to the first when its own holds no stock). Another
    // product drops the former one's IMEIs, lots and cost.
    void setProduct(size_t index, const Product& product, const QList<Warehouse>& offered = {});

    // --- The grid (see sale_line_grid_state.cpp) -------------------------------------------
    // What the state needs of the grid on screen; tests give their own.
    using GridView = EntryGridView<Cell>;
    GridView grid;

    struct GridRow {
        bool service = false;
        size_t index = 0; // into lines, or into services
        int number = 0;
    };
    struct TableLayout {
        int width = 0;
        int productWidth = 0;
        bool scrolls = false;
    };
    struct MarginBadge {
        QString text;
        bool gain = true;
    };
    struct SuggestionText {
        QString name;
        QString cost; // empty without the right to see costs
        QString stock;
        bool outOfStock = false;
    };

    static int fixedColsWidth(bool batchShown, bool taxShown);
    int fixedColsWidth() const { return fixedColsWidth(useBatch(), showTaxUi()); }
    static TableLayout tableLayout(int offeredWidth, int fixedWidth);
    // Product lines, then the services, then the trailing blank row, numbered in that order.
    QList<GridRow> gridRows() const;

    bool useBatch() const;
    bool useImei() const;
    bool useExpiry() const;

    QList<Product> resultsFor(const QString& text) const;
    SuggestionText suggestionText(const Product& product) const;
    QList<Warehouse> warehouseOptions(const Line& line) const;
    QStringList optionLabels(const Line& line, PickKind kind) const;
    int optionsCountFor(int line, PickKind kind) const;
    int indexFor(int line, PickKind kind) const;
    bool cellEnabled(const Line& line, Cell cell) const;
    QString warehouseCellText(const Line& line) const;
    QString unitCellText(const Line& line) const;
    QString batchCellText(const Line& line) const;
    QString batchLabel(const InventoryLot& lot) const;
    QString amountText(const Line& line) const;
    std::optional<MarginBadge> marginBadge(const Line& line) const;
    // One line of warning per product line priced below its unit cost, numbered as the grid
    // numbers it; the cost itself only to a role that may see costs. Empty when none is.
    QString belowCostNotice() const;
    // What a service row shows, cell by cell; the cost and the margin only to those who may see
    // the profit.
    struct ServiceRowText {
        QString description;
        QString detail; // the vendor, then the cost
        QString unit;
        QString qty;
        QString price;
        QString amount;
        std::optional<MarginBadge> badge;
    };
    ServiceRowText serviceRowText(size_t index) const;

    void activatePicker(int line, PickKind kind);
    void openPicker(int line, PickKind kind);
    void closePicker() { picker.close(); }
    void unfocusPicker() { picker.unfocus(); }
    void rebuildOverlay() { picker.rebuild(); }

    // What the cells hand over: typing, keys (true when handled), Enter and the mouse.
    void productTextEdited(int line, const QString& text);
    void numberEdited(int line, Cell cell, const QString& text);
    void toggleDiscountMode(int line);
    bool onProductKey(int line, Key key);
    bool onPickKey(int line, PickKind kind, Key key);
    void submitCell(int line, Cell cell);
    void pickOption(int line, PickKind kind, int index);
    void removeLineById(int line);

    void selectProduct(int line, const Product& product);
    void selectWarehouse(int line, const Warehouse& warehouse);
    void selectUnit(int line, const UnitOption& option);
    void selectBatch(int line, const InventoryLot& lot);
    void openQuickAddProduct(int line);
    void advanceFromProduct(int line);
    void advanceFromWarehouse(int line);
    void advanceFromUnit(int line);
    void focusQty(int line);
    void pickImeis(int line);
    void focusNextRowProduct(int line);

    // Lots and cost.
    QList<Warehouse> warehousesFor(const QString& productId);
    QList<InventoryLot> lotsFor(const QString& productId, const std::optional<QString>& warehouseId);
    // Each answers only while the screen is shown, the line holds the same product and no
    // newer request of the same line was made; then runs `then` (lots only).
    void refreshLots(int line, std::function<void()> then = {});
    void refreshLineCost(int line);
    // The tax switch turned off on a new sale: no line keeps a tax.
    void clearTaxEntries();

    // --- Derived values, computed on every read ---------------------------------------------
    double subtotal() const override;
    double totalDiscount() const;
    double totalCogs() const;
    double totalProfit() const;
    double totalQty() const;
    bool taxOn() const;
    bool showTaxUi() const;
    bool canSeeProfit() const;

    // A number the editor writes into an entry: two decimals, none when they are ".00".
    static QString entryNumber(double value);
    // Typed text as a number; empty or unreadable text is 0.
    static double typedNumber(const QString& text);

    // --- Loading ---------------------------------------------------------------------------
    // Reads the lists of the signed-in tenant, the default tax, the base symbol and the units.
    // A failure leaves the lists as they were. An edit then loads its invoice.
    void load();
    // The saved invoice in the entries: header, payment, currency and the stored rate, one line
    // per item, then its services and their vendors. Set in one step at the end, so a failure
    // leaves the editor as it was.
    void preloadForEdit();

    // --- Header actions --------------------------------------------------------------------
    void chooseWalkIn();
    void chooseCustomerMode();
    void chooseCustomer(const std::optional<QString>& id);
    // The invoice's currency: the chosen one, else the customer's only running currency, else
    // the base. Every product line is priced again from its selling price and every service
    // converted from what was typed. False (and nothing changed) on a failure, and for a change
    // overtaken by a later one.
    bool applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& customer) override;
    // The services at the current invoice rate, each from its typed amounts. False (and the
    // services as they were) when a service's currency cannot be read.
    bool reconvertServices();
    // The service dialog for a new service (no index) or the one at the index; its answer lands
    // only while the editor is still there.
    void addOrEditService(std::optional<size_t> index = std::nullopt);
    void removeService(size_t index);
    // Quick creation of a customer: the rights, the form, then the new account chosen.
    void openQuickAddCustomer();

    // --- Save and print --------------------------------------------------------------------
    // What the save hands to the sale service, new or edited.
    SalesInvoiceRequest saleRequest() const;
    // The lines handed to the sale service, in grid order.
    std::vector<SaleLineInput> lineInputs() const;
    // The notes stored with the invoice; none when there are none.
    std::optional<QString> storedNotes() const;
    QString draftCustomerName() const;
    InvoiceDocInput draftDocInput(const PageFormat& format, const QString& languageCode) const override;
    void openPrintPreview() override;

    // --- Layout breakpoints of the page ------------------------------------------------------
    static bool servicesAsLabelledButton(int windowWidth) { return windowWidth >= breakpoint::medium; }

private:
    // The save's steps: the content and credit checks, then the sale in one transaction; after
    // it the notice and the preview.
    bool entriesReady() override;
    SavedDocument saveDocument(AppDatabase& db, const Currency& currency) override;
    void tellSaveFailed(const std::exception_ptr& error) override;
    void afterSave(const SavedDocument& saved, const Currency& currency) override;
    void showSuccess(const QString& number, const Currency& currency) const;
    void redraw() const;
    bool isShown() const;
    void later(std::function<void()> work) const;
    void lineRead(std::function<void()> read) const;
    void wirePicker();
    const ProductSearch& search() const;
    // The services converted to the rate; throws when a service's currency cannot be read.
    std::vector<AdditionalServiceEntry> servicesAt(double invoiceRate) const;

    SalesEnvironment m_env;
    std::optional<SalesInvoice> m_invoice;
    bool m_taxSettingAtLoad = false;
};
