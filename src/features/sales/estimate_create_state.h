#pragma once

#include "database/schema_tables.h"
#include "domain/stock/product_search.h"
#include "domain/stock/unit_options.h"
#include "domain/trade/estimate_service.h"
#include "domain/trade/trade_rules.h"
#include "features/sales/sales_environment.h"
#include "print/estimate_pdf.h"
#include "ui/state/document_editor_state.h"
#include "ui/state/entry_grid_view.h"
#include "ui/state/line_picker_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One row of the estimate grid. Typed numbers that do not parse, or are not finite, count as 0.
struct EstLine {
    int id = 0; // stable while the line lives; the grid and the picker know lines by it
    std::optional<Product> product;
    // A stored line whose product is no longer offered: its unit is the stored one, written back
    // unchanged.
    bool standIn = false;
    std::optional<UnitOption> unit;
    QList<UnitOption> units;
    std::optional<QString> warehouseId;
    QList<Warehouse> warehouses;
    double basePrice = 0.0; // one base unit in the base currency
    QString productText;
    QString qtyText;
    QString priceText;
    QString discText;

    double qty() const;
    double price() const;
    double disc() const;
    EstimateLineFigures figures() const;
    // max(0, q × p − q × p × d ÷ 100).
    double total() const;
    double unitFactor() const; // 1 without a unit or with a factor not above 0
    // A product and a quantity above 0: only such lines are saved, summed and printed.
    bool counts() const;
};

// The estimate editor without widgets: its header entries, its lines and their pickers, every
// figure derived on each read, the loading of its lists and of a stored estimate, the save and
// the draft print. The screen draws these fields and writes what the user types into them.
class EstimateCreateViewState {
public:
    enum class PickKind { product, warehouse, unit };
    // The cells of a row that take the focus; the first three are the picker kinds in order.
    enum class Cell { product, warehouse, unit, qty, price, disc };
    enum class SaveResult { refused, failed, saved };
    using Key = LinePickerState::Key;
    using Line = EstLine;
    using GridView = EntryGridView<Cell>;

    explicit EstimateCreateViewState(SalesEnvironment environment, std::optional<Estimate> estimate = std::nullopt);
    ~EstimateCreateViewState();
    EstimateCreateViewState(const EstimateCreateViewState&) = delete;
    EstimateCreateViewState& operator=(const EstimateCreateViewState&) = delete;

    const SalesEnvironment& environment() const { return m_env; }
    const std::optional<Estimate>& estimate() const { return m_estimate; }
    bool isEdit() const { return m_estimate.has_value(); }
    bool isPurchase() const { return estimateType == EstimateType::purchase; }

    // The host's hand-back after a save, and its note that the state changed by itself.
    std::function<void(const QString& estimateId)> onSaved;
    std::function<void()> onChanged;
    DocumentEditorNotices notices;
    QWidget* context = nullptr; // the widget dialogs open over; opaque here

    // --- Entries ---------------------------------------------------------------------------
    QString estimateType = QStringLiteral("sale");
    bool walkIn = true;
    std::optional<QString> customerId;
    QString walkInName = QStringLiteral("Walk-in");
    QDateTime estimateDate;
    std::optional<QDateTime> validUntil;
    std::optional<QString> currencyId; // none: the base currency
    QString currencySymbol;
    double rate = 1.0;
    QString notes;
    QString discountText = QStringLiteral("0");
    QList<Account> accounts;
    bool b2b = false;
    QList<Product> products;
    QList<Warehouse> warehouses;
    bool saving = false;
    bool loaded = false;
    std::optional<QString> savedNo;

    std::vector<Line> lines;
    LinePickerState picker;
    GridView grid; // what the state needs of the grid on screen; tests give their own

    // Whether closing now would lose what was typed: an edit, a line with a product, notes.
    bool holdsUnsavedInput() const;

    // --- Header rules ----------------------------------------------------------------------
    QList<Account> partyOptions() const;
    void setEstimateType(const QString& type);
    void setWalkIn(bool on);
    QString customerDisplayName() const;
    void openQuickAddParty();
    // False (nothing changed) when the currency cannot be resolved.
    bool applyCurrency(const std::optional<QString>& chosen);

    // --- Figures, computed on every read ---------------------------------------------------
    double subtotal() const;
    double discountAmt() const;
    double total() const;
    QString money(double amount) const;
    // What a number cell keeps of a typed text: its leading digits with at most one point.
    static QString numericPrefix(const QString& text);

    // --- Lines and pickers (see estimate_create_state.cpp) ---------------------------------
    Line newLine() const;
    void ensureTrailingBlank();
    Line* lineById(int id);
    const Line* lineById(int id) const;
    std::optional<size_t> indexOf(int id) const;
    void removeLine(size_t index);
    void removeLineById(int id);
    int countedLines() const;

    QList<Product> resultsFor(const QString& text) const;
    QStringList optionLabels(const Line& line, PickKind kind) const;
    QList<Warehouse> warehouseOptions(const Line& line) const;
    int optionsCountFor(int line, PickKind kind) const;
    int indexFor(int line, PickKind kind) const;
    bool cellEnabled(const Line& line, Cell cell) const;
    QString warehouseCellText(const Line& line) const;
    QString unitCellText(const Line& line) const;
    QString amountText(const Line& line) const;
    // A suggestion row: the name and the price for its first unit in the estimate's currency.
    struct SuggestionText {
        QString name;
        QString cost;
        QString stock;
    };
    SuggestionText suggestionText(const Product& product) const;
    // The grid of the sale and purchase editors is the estimate's: its columns' fixed part, and
    // no flat discount switch (an estimate's line discount is a percentage).
    static constexpr int kFixedColsWidth = 34 + 130 + 90 + 74 + 100 + 90 + 110 + 36;
    void toggleDiscountMode(int line) { Q_UNUSED(line); }

    void activatePicker(int line, PickKind kind);
    void openPicker(int line, PickKind kind);
    void closePicker() { picker.close(); }
    void unfocusPicker() { picker.unfocus(); }

    void productTextEdited(int line, const QString& text);
    void cellEdited(int line, Cell cell, const QString& text);
    bool onProductKey(int line, Key key);
    bool onPickKey(int line, PickKind kind, Key key);
    void submitCell(int line, Cell cell);
    void pickOption(int line, PickKind kind, int index);

    void selectProduct(int line, const Product& product);
    void selectWarehouse(int line, const Warehouse& warehouse);
    void selectUnit(int line, const UnitOption& option);
    void openQuickAddProduct(int line);
    void advanceFromProduct(int line);
    void advanceFromWarehouse(int line);
    void advanceFromUnit(int line);
    void focusNextRowProduct(int line);
    QList<Warehouse> warehousesFor(const QString& productId) const;

    // --- Loading, save and print -----------------------------------------------------------
    // Reads the signed-in tenant's lists and, in edit mode, the stored estimate, each taken only
    // once every read is done, so a failure leaves the editor as it was.
    void load();
    // The right, a counted line, then the save in one transaction; the push, the preview and
    // onSaved after. A refusal or failure writes nothing and keeps everything typed.
    SaveResult save();
    EstimateSaveRequest saveRequest() const;
    EstimatePdfInput draftInput(const PageFormat& format, const QString& languageCode) const;
    QByteArray buildDraftPdf(const PageFormat& format, const QString& languageCode) const;
    void openPrintPreview();

private:
    std::shared_ptr<AppDatabase> database() const;
    void redraw() const;
    void changedNow() const;
    bool isShown() const;
    void later(std::function<void()> work) const;
    void loadStored(AppDatabase& db);

    SalesEnvironment m_env;
    std::optional<Estimate> m_estimate;
    std::optional<QString> m_savedId; // a new estimate once saved: saving again rewrites it
    mutable int m_nextLineId = 1;
    mutable ProductSearch m_search;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A print preview's builder of one estimate: the frame drawn on each paper and language asked for.
SaleDocumentBuilder estimatePdfBuilder(EstimatePdfInput frame);
