#pragma once

#include "features/production/production_queries.h"
#include "print/production_voucher_pdf.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QString>

#include <optional>

// The manual production register without widgets, on the list frame's state: the reference
// data every view reads once (and again after a post or a deletion), the page of runs in the
// order of their numbers with the order kept on this computer, the first load's failure and
// the texts of a run's row, detail and voucher.
class ManualProductionState : public ListFrameState {
public:
    static inline const QString kStateClass = QStringLiteral("_ManualProductionScreenState");
    // Above this (in either direction) a run's produced and raw costs differ.
    static constexpr double kDifferenceTolerance = 0.005;

    ManualProductionState();

    // "sort_asc_" and the state's class: "1" ascending, anything else descending; descending
    // when nothing is stored.
    static QString sortPrefKey();
    void applySortPref(const std::optional<QString>& stored);
    // Flips the order; answers the value to store.
    QString toggledSortPref();

    // Reference data.
    bool loading() const { return m_loading; }
    const QString& loadError() const { return m_loadError; }
    void setReference(ProductionReference reference);
    // A failed first load keeps the spinner's place for the error and its retry; a failed
    // later load keeps what was shown.
    void referenceFailed(const QString& error);
    void retryStarted() { m_loadError.clear(); }
    const ProductionReference& reference() const { return m_reference; }

    // The list.
    ManualProductionFilter filter(const QString& tenantId) const { return {tenantId, sortAsc()}; }
    void setResult(ManualProductionPage page);
    void pageFailed(const QString& error) { m_pageError = error; }
    const QString& pageError() const { return m_pageError; }
    bool delivered() const { return m_delivered; }
    const ManualProductionPage& result() const { return m_result; }

    // A row's texts.
    static QString dateText(const QDateTime& moment);
    static QString subtitleOf(const ManualProductionRow& row);
    static double differenceOf(const ProductionEntry& entry) { return entry.totalProducedCost - entry.totalRawCost; }
    static bool differenceStandsOut(const ProductionEntry& entry)
    {
        return std::abs(differenceOf(entry)) > kDifferenceTolerance;
    }
    static QString amount(double value);

    // Names and quantities of a run's lines, from the reference data: "—" for a product or
    // warehouse that is not loaded (its quantities then unconverted and without a unit).
    QString productName(const QString& productId) const;
    QString warehouseName(const QString& warehouseId) const;
    double unitOne(const QString& productId, double unitFactor, double quantity) const;
    QString lineUnitName(const QString& productId, const std::optional<QString>& unitId, double unitFactor) const;
    QString qtyLabel(const QString& productId, const std::optional<QString>& unitId, double quantity, double unitFactor) const;

    // The detail's lines: title and detail text, in the user's language.
    struct DetailLine {
        QString title;
        QString detail;
    };
    DetailLine rawDetail(const ProductionRawLine& line) const;
    DetailLine outputDetail(const ProductionOutputLine& line) const;

    // The voucher of a run with its lines, without the fonts, texts, format and language.
    ManualProductionVoucher voucherOf(const ProductionEntry& entry, const ManualRunLines& lines, const QString& businessName) const;

    // The form's flag and the run being edited.
    bool formShown() const { return m_formShown; }
    const std::optional<QString>& editingId() const { return m_editingId; }
    void openNew();
    void openEdit(const QString& runId);
    void closeForm();

    // The top fields and the entry rows' warehouses the load proposes.
    const QString& numberText() const { return m_number; }
    void setNumberText(const QString& text) { m_number = text; }
    const std::optional<QString>& rawWarehouseId() const { return m_rawWarehouseId; }
    const std::optional<QString>& outWarehouseId() const { return m_outWarehouseId; }
    void setRawWarehouseId(std::optional<QString> id) { m_rawWarehouseId = std::move(id); }
    void setOutWarehouseId(std::optional<QString> id) { m_outWarehouseId = std::move(id); }
    // The currency a post leaves chosen for the next run.
    const std::optional<QString>& keptCurrencyId() const { return m_keptCurrencyId; }
    void keepCurrencyId(std::optional<QString> id) { m_keptCurrencyId = std::move(id); }

private:
    const Product* productOf(const QString& id) const;

    bool m_loading = true;
    QString m_loadError;
    QString m_pageError;
    ProductionReference m_reference;
    QHash<QString, int> m_productIndex;
    QHash<QString, int> m_warehouseIndex;
    ManualProductionPage m_result;
    bool m_delivered = false;
    bool m_formShown = false;
    std::optional<QString> m_editingId;
    QString m_number;
    std::optional<QString> m_rawWarehouseId;
    std::optional<QString> m_outWarehouseId;
    std::optional<QString> m_keptCurrencyId;
};
