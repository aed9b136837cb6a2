#pragma once

#include "database/schema_accounting.h"
#include "database/schema_inventory.h"
#include "database/schema_production.h"
#include "domain/accounting/expense_pool_figures.h"
#include "domain/production/auto_production_service.h"
#include "domain/stock/unit_options.h"
#include "features/production/production_queries.h"
#include "print/production_voucher_pdf.h"
#include "ui/state/bar_chart_state.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// A number typed in the form: none for empty, unreadable or not finite text ("inf", "nan").
std::optional<double> autoFormNumber(const QString& text);

// What the automatic screen reads once after its first frame and again after every post or
// deletion: the tenant's products, warehouses, currencies, unit names and live formulas, its
// expense pool and the number proposed for the next run.
struct AutoProductionReference {
    std::vector<Product> products;
    std::vector<Warehouse> warehouses;
    std::vector<Currency> currencies;
    QHash<QString, QString> unitNames;
    std::vector<ProductionRawRelation> relations;
    ExpensePoolFigures pool;
    QString proposedNumber;
};
AutoProductionReference loadAutoProductionReference(AppDatabase& db, const QString& tenantId);

// What a formula choice reads off the interface thread: its items in the order the database
// gives them, the unit options of every product it names and the warehouses holding each raw
// material (every warehouse when negative stock is allowed).
struct AutoFormulaRead {
    std::vector<ProductionRelationRawItem> rawItems;
    std::vector<ProductionRelationOutputItem> outputItems;
    QHash<QString, QList<UnitOption>> units;          // product id -> options; missing: not loaded
    QHash<QString, std::vector<QString>> stockHolders; // raw product id -> warehouse ids offered
};
AutoFormulaRead readAutoFormula(AppDatabase& db, const QString& tenantId, const QString& relationId,
                                const std::vector<Product>& products, const std::vector<Warehouse>& warehouses);

// One preview cost to read: the product, its chosen warehouse and the fallback chain.
struct AutoPreviewQuestion {
    QString productId;
    std::optional<QString> warehouseId;
    double fallbackCost = 0.0;
    double purchasePrice = 0.0;
};
struct AutoPreviewJob {
    int ticket = 0;
    std::vector<AutoPreviewQuestion> questions;
};
// The expected cost per base unit of one raw material: the average of what its lots in the
// warehouse hold, weighted by quantity; else the fallback cost when above 1e-9; else the
// purchase price; else 0.
double autoAverageUnitCost(AppDatabase& db, const AutoPreviewQuestion& question);
std::vector<double> readAutoPreviewCosts(AppDatabase& db, const AutoPreviewJob& job);

// A stored run's lines, in the order they were written; none for a run of another tenant.
struct AutoRunLines {
    std::vector<AutoProductionRawLine> raw;
    std::vector<AutoProductionOutputLine> output;
};
AutoRunLines loadAutoRunLines(AppDatabase& db, const QString& tenantId, const QString& runId);

// A formula choice to read: the ticket its answer must carry and the formula's id.
struct AutoFormulaJob {
    int ticket = 0;
    QString relationId;
};

// The preparation of an automatic run without widgets: a chosen formula loaded into drafts,
// scaled from the main quantity, previewed at the raw materials' costs, in the run currency,
// with the totals the form shows and the request the post sends. Reads run elsewhere: each
// call that needs one answers a job with a ticket; an answer carrying an older ticket than the
// newest job of its kind is dropped, so the last choice and the last refresh win.
class AutomaticProductionState : public ListFrameState {
public:
    // The register's half: the range and the order of the frame, the currency as its chip.
    static inline const QString kStateClass = QStringLiteral("_AutomaticProductionScreenState");
    // "sort_asc_" and the state's class: "1" ascending, anything else descending; descending
    // when nothing is stored.
    static QString sortPrefKey();
    void applySortPref(const std::optional<QString>& stored);
    // Flips the order; answers the value to store.
    QString toggledSortPref();

    AutoProductionFilter registerFilter(const QString& tenantId) const;
    void setRegisterPage(AutoProductionPage page);
    void registerFailed(const QString& error) { m_pageError = error; }
    const QString& registerError() const { return m_pageError; }
    bool delivered() const { return m_delivered; }
    const AutoProductionPage& registerPage() const { return m_page; }

    // The reference load: a failed first load keeps the spinner's place for the error and its
    // retry; a failed later one keeps what was shown.
    void referenceFailed(const QString& error) { m_loadError = error; }
    void retryStarted() { m_loadError.clear(); }
    const QString& loadError() const { return m_loadError; }

    // The figures over every run of the filter, read beside the page.
    void setFigures(const AutoProductionFigures& figures) { m_figures = figures; }
    const AutoProductionFigures& figures() const { return m_figures; }
    struct StatCard {
        QString name; // the object name of its value
        QString label;
        QString value;
        QRgb colour = 0;
    };
    std::vector<StatCard> _statCards() const;
    // Four cards a row from the wide breakpoint, two below it; compact below the tablet one.
    static int statCardsPerRow(int width);
    static bool statCardsCompact(int width);
    // The real cost by month of the figures' year: "Jan" to "Dec" in the user's language, or
    // Hamal to Hoot with the year in Persian digits when the figures are Solar Hijri; the
    // year beside each from the wide width (below it twelve such labels run into each other); the axis to 1.25 times the largest month, 10
    // when every month is empty; 18 px bars, 10 below the tablet width.
    BarChartData _monthlyChart(int width) const;

    // Texts of a row: quantities without decimals and amounts with two, halves away from zero.
    static QString qtyText(double value);
    static QString amountText(double value);
    // The date range button's label: both ends, or "dateRange" when the range is not whole.
    QString rangeLabel() const;

    // The main product's draft and each raw material's.
    struct RawDraft {
        RawDraft(Product product, bool isPrimary, std::vector<Warehouse> warehouses, double formulaCost,
                 std::optional<UnitOption> unit, double quantity);
        Product product;
        bool isPrimary = false;
        double baseQty = 0.0; // the formula's, in unit
        double qty = 0.0;     // scaled, in unit
        std::vector<Warehouse> warehouses;
        double formulaCost = 0.0;
        std::optional<UnitOption> unit;
        std::optional<QString> warehouseId;
        QString damageCtrl = QStringLiteral("0");
        double previewUnitCost = 0.0; // per base unit
    };
    // One by-product.
    struct OutDraft {
        Product product;
        double baseQty = 0.0;
        double qty = 0.0;
        double costPercent = 0.0;
        std::optional<UnitOption> unit;
        std::optional<QString> warehouseId;
        QString damageCtrl = QStringLiteral("0");
    };

    // Reference data, read when the screen loads.
    bool _loading = true;
    bool _posting = false;
    bool _showForm = false;
    std::vector<Product> _products;
    std::vector<Warehouse> _warehouses;
    std::vector<Currency> _currencies;
    std::vector<ProductionRawRelation> _relations;
    QHash<QString, QString> _unitNames;
    QString _numberCtrl;
    QString _primaryQtyCtrl;
    QString _primaryDamageCtrl = QStringLiteral("0");
    double _expensesTotal = 0.0;    // base currency
    double _expensesAbsorbed = 0.0; // base currency
    QString _rawCostCtrl = QStringLiteral("0");
    QString _expensesUseCtrl = QStringLiteral("0");
    bool _rawCostEdited = false;
    std::optional<QString> _currencyId; // none: the base currency
    std::optional<QString> _relationId;
    std::optional<ProductionRawRelation> _relation;
    std::optional<RawDraft> _primaryDraft;
    std::vector<RawDraft> _rawDrafts;
    std::vector<OutDraft> _outDrafts;

    // Takes the reference data in; the run number field is refilled only while it holds the
    // number proposed before (or nothing), so a typed number stays.
    void applyReference(const AutoProductionReference& reference);
    // The pool as read again, after a post refused for want of it.
    void applyPool(const ExpensePoolFigures& pool);

    // Throws the drafts away and, for a formula of _relations, answers the read to run; none
    // when there is nothing to read. The run currency stays.
    std::optional<AutoFormulaJob> _selectRelation(const std::optional<QString>& relationId);
    // Builds the drafts from the read and answers the preview refresh to run; none for an
    // answer to an older choice, or when the formula or its main product is gone.
    std::optional<AutoPreviewJob> applyFormulaRead(int ticket, const AutoFormulaRead& read);

    void _onPrimaryQtyChanged(const QString& text);
    // The refresh to run for the raw drafts as they stand.
    AutoPreviewJob _refreshPreviewCosts();
    // Writes the preview costs and refills the raw cost field unless typed; false (nothing
    // written) for an answer older than the newest refresh.
    bool applyPreviewCosts(int ticket, const std::vector<double>& costs);

    // The user typed the raw cost: it is kept until the next formula choice.
    void setRawCostText(const QString& text);
    // Each answers the refresh the change asks for.
    AutoPreviewJob setCurrency(const std::optional<QString>& currencyId);
    AutoPreviewJob setRawWarehouse(int index, const std::optional<QString>& warehouseId);
    AutoPreviewJob setOutWarehouse(int index, const std::optional<QString>& warehouseId);
    void setPrimaryWarehouse(const std::optional<QString>& warehouseId);

    // The warehouses to offer a raw material: of _warehouses, those whose lots hold it (ids as
    // read), in the order of _warehouses; all of them when negative stock is allowed.
    std::vector<Warehouse> _warehousesWithStock(const std::vector<QString>& holderIds) const;

    double _currencyRate() const;
    double _toRunCurrency(double baseAmount) const;
    double _computedRawCost() const;       // base
    double rawDraftPreviewCost(const RawDraft& draft) const; // run currency
    double _totalRawCost() const;          // run currency
    double _totalExpensesUse() const;      // run currency
    double _totalRealCost() const;         // run currency
    double _primaryCostPercent() const;
    double _primaryCost() const;           // run currency
    double _outLineCost(const OutDraft& draft) const; // run currency
    double freeExpensePool() const { return _expensesTotal - _expensesAbsorbed; } // base
    double producedItemCost() const { return _totalRealCost(); }

    // The code of a loaded currency; without an id, the base currency's; empty when none is loaded.
    QString _currencyCode(const std::optional<QString>& currencyId) const;
    // A formula as the picker lists it: its name, else its main product's name, else "—".
    QString formulaLabel(const ProductionRawRelation& relation) const;
    // Whether closing would lose what the user did since the last post: a formula chosen or a
    // field typed in.
    bool holdsInput() const { return m_edited; }
    void noteEdited() { m_edited = true; }
    void notePosted() { m_edited = false; }

    // A stored line as the detail shows it: item and warehouse over its figures, quantities in the
    // line's unit (stored base units, without a unit, for a product not loaded).
    struct DetailLine {
        QString title;
        QString detail;
    };
    DetailLine rawDetail(const AutoProductionRawLine& line) const;
    DetailLine outputDetail(const AutoProductionOutputLine& line) const;
    AutoProductionVoucher voucherOf(const AutoProductionEntry& entry, const AutoRunLines& lines, const QString& businessName) const;

    // The request the post sends, or the refusal's key when there is no formula to post. The
    // raw cost goes as typed only when the user typed it; else the stock's cost in base currency.
    struct PostStart {
        std::optional<AutoRunRequest> request;
        std::optional<QString> refusalKey;
    };
    PostStart beginPost() const;

private:
    double factorOf(const RawDraft& draft) const;
    void refillRawCost();
    const Product* productById(const QString& id) const;
    QString lineProduct(const QString& productId) const;
    QString lineWarehouse(const QString& warehouseId) const;
    double lineQty(const QString& productId, double unitFactor, double quantity) const;
    QString lineUnit(const QString& productId, const std::optional<QString>& unitId, double unitFactor) const;

    QString m_proposedNumber;
    QString m_pageError;
    QString m_loadError;
    AutoProductionPage m_page;
    AutoProductionFigures m_figures;
    bool m_delivered = false;
    int m_formulaTicket = 0;
    int m_previewTicket = 0;
    bool m_edited = false;
};
