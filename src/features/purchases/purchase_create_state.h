#pragma once

#include "database/schema_tables.h"
#include "domain/stock/product_search.h"
#include "domain/stock/unit_options.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/purchase_service.h"
#include "features/purchases/purchases_environment.h"
#include "print/invoice_pdf.h"
#include "ui/state/document_editor_lines.h"
#include "ui/state/entry_grid_view.h"
#include "ui/state/entry_line_figures.h"
#include "ui/state/line_picker_state.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One grid row of the purchase editor. Typed numbers that do not parse count as 0.
struct PurchaseEditorLine {
    int id = 0; // stable while the line lives; the grid and the picker know lines by it
    std::optional<Product> product;
    std::optional<UnitOption> unit;
    QList<UnitOption> units;
    std::optional<QString> warehouseId;
    std::optional<QDate> expiry;
    QString productText;
    QString qtyText;
    QString batchText;
    QString costText;
    QString discText;
    QString taxText;
    bool discIsPercent = true;

    EntryLineFigures figures() const;
    double qty() const { return typedEntryNumber(qtyText); }
    double cost() const { return typedEntryNumber(costText); }
    double taxPercent() const { return typedEntryNumber(taxText); }
    double gross() const { return figures().gross(); }
    double discAmt() const { return figures().discAmt(); }
    double sub() const { return figures().sub(); }
    double taxAmount() const { return figures().taxAmount(); }
    double amount() const { return figures().amount(); }
    double unitFactor() const; // 1 without a unit or with a factor not above 0
    // A product and a quantity above 0: only such lines are saved and printed.
    bool counts() const;
};

// The purchase editor without widgets: its entries and lines, every figure derived from them
// on each read, the pickers of the line grid, the loading of its lists, the save of a new or
// an edited purchase and the draft print. The screen draws these fields and writes what the
// user types straight into them.
class PurchaseCreateViewState : public DocumentEditorLines<PurchaseEditorLine> {
public:
    enum class PickKind { product, warehouse, unit };
    // The cells of a row that take the focus; the first three are the picker kinds in order.
    enum class Cell { product, warehouse, unit, qty, batch, expiry, cost, disc, tax };
    using Key = LinePickerState::Key;
    // The keys the expiry cell knows besides the picker's.
    enum class ExpiryKey { enter, space, left, right, up, down, other };
    using Line = PurchaseEditorLine;

    explicit PurchaseCreateViewState(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing = std::nullopt);
    ~PurchaseCreateViewState() override;

    const PurchasesEnvironment& environment() const { return m_env; }
    const std::optional<PurchaseInvoice>& existing() const { return m_existing; }

    // Asked to put the focus on the vendor picker once the editor is drawn.
    std::function<void()> focusVendor;

    // --- Entries the shared editor holds, under the purchase's names -----------------------
    std::optional<QString>& vendorId = partyId;
    QList<Account>& vendors = parties;
    QString& payMethod = paymentMethod;
    // And the purchase's own.
    bool invoiceHasTax = false;
    bool receiveNow = true;
    QString baseSymbol;

    // --- The grid (see purchase_line_grid_state.cpp) ---------------------------------------
    // What the state needs of the grid on screen; tests give their own.
    using GridView = EntryGridView<Cell>;
    GridView grid;

    struct TableLayout {
        int width = 0;
        int productWidth = 0;
        bool scrolls = false;
    };
    struct SuggestionText {
        QString name;
        QString cost;
        QString stock;
    };

    static int fixedColsWidth(bool batchShown, bool expiryShown, bool taxShown);
    int fixedColsWidth() const { return fixedColsWidth(useBatch(), useExpiry(), showTaxUi()); }
    static TableLayout tableLayout(int offeredWidth, int fixedWidth);

    bool useBatch() const;
    bool useExpiry() const;

    QList<Product> resultsFor(const QString& text) const;
    SuggestionText suggestionText(const Product& product) const;
    QStringList optionLabels(const Line& line, PickKind kind) const;
    int optionsCountFor(int line, PickKind kind) const;
    int indexFor(int line, PickKind kind) const;
    bool cellEnabled(const Line& line, Cell cell) const;
    QString warehouseCellText(const Line& line) const;
    QString unitCellText(const Line& line) const;
    QString amountText(const Line& line) const;
    // DD/MM/YY, empty without an expiry.
    static QString expiryText(const std::optional<QDate>& expiry);

    void activatePicker(int line, PickKind kind);
    void openPicker(int line, PickKind kind);
    void closePicker() { picker.close(); }
    void unfocusPicker() { picker.unfocus(); }

    // What the cells hand over: typing, keys (true when handled), Enter and the mouse.
    void productTextEdited(int line, const QString& text);
    void cellEdited(int line, Cell cell, const QString& text);
    void toggleDiscountMode(int line);
    bool onProductKey(int line, Key key);
    bool onPickKey(int line, PickKind kind, Key key);
    bool onExpiryKey(int line, ExpiryKey key);
    void submitCell(int line, Cell cell);
    void pickOption(int line, PickKind kind, int index);
    void removeLineById(int line);

    void selectProduct(int line, const Product& product);
    void selectWarehouse(int line, const Warehouse& warehouse);
    void selectUnit(int line, const UnitOption& option);
    void openQuickAddProduct(int line);
    void advanceFromProduct(int line);
    void advanceFromWarehouse(int line);
    void advanceFromUnit(int line);
    void focusNextRowProduct(int line);
    void pickLineExpiry(int line);
    void clearExpiry(int line);
    // The scan button of a line: the camera sheet, then its code as a scanned code.
    void scanInto(int line);
    void onBarcodeScanned(int line, const QString& code);
    // The tax switch turned off: no line keeps a tax unless the purchase carried one.
    void taxSwitchChanged();

    // --- Figures, computed on every read ---------------------------------------------------
    double subtotal() const override;
    bool taxOn() const;
    bool showTaxUi() const { return taxOn(); }

    // --- Loading ---------------------------------------------------------------------------
    // Reads the lists of the signed-in tenant and the settings; a failure leaves the lists as
    // they were. An edit then loads its purchase.
    void load();
    // The saved purchase in the entries, set in one step at the end, so a failure leaves the
    // editor as it was.
    void preloadForEdit();
    void reloadWarehouses();
    // The invoice's currency: the chosen one, else the vendor's only running currency, else
    // the base; every product line's cost follows. False (nothing changed) on a failure and
    // for a change overtaken by a later one.
    bool applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& vendor) override;
    void chooseVendor(const std::optional<QString>& id);
    // Quick creation of a vendor: the right, the form, then the new account chosen.
    void openQuickAddVendor() { openQuickAddParty(); }

    // --- Save and print --------------------------------------------------------------------
    // The shared save, refused while one runs.
    CheckoutResult checkout();
    std::vector<PurchaseLineInput> lineInputs() const;
    std::optional<QString> storedNotes() const;
    QString draftVendorName() const;
    InvoiceDocInput draftDocInput(const PageFormat& format, const QString& languageCode) const override;
    void openPrintPreview() override;

private:
    bool entriesReady() override;
    SavedDocument saveDocument(AppDatabase& db, const Currency& currency) override;
    void tellSaveFailed(const std::exception_ptr& error) override;
    void afterSave(const SavedDocument& saved, const Currency& currency) override;
    void redraw() const;
    bool isShown() const;
    void later(std::function<void()> work) const;
    void wirePicker();
    void focusCell(int line, Cell cell);
    const ProductSearch& search() const;
    // The line's cost from the product's purchase price in the unit and the invoice currency.
    void priceLine(Line& line) const;
    // The edit through updatePurchaseInvoice; answers the invoice number.
    QString saveEdit(AppDatabase& db, const QString& tenant, const PurchaseInvoiceInput& input);
    void showSuccess(const QString& number, const Currency& currency) const;

    PurchasesEnvironment m_env;
    std::optional<PurchaseInvoice> m_existing;
    bool m_lastTaxSwitch = false;
};
