/*
 * Declares a modal dialog that keeps its values in an AdditionalServiceDialogState and draws them
 * with refresh(). Construct it, run exec(), and read result() once it was accepted; submit() is
 * the step that fills the result. The field accessors hand out widgets that belong to the dialog.
 */
#pragma once

#include "features/sales/additional_service_dialog_state.h"

#include <QDialog>

#include <memory>

class CurrencyChipPicker;
class DepotTextField;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SearchablePickerField;

// The dialog of one additional service over its plain state.
class AdditionalServiceDialog : public QDialog {
    Q_OBJECT
public:
    AdditionalServiceDialog(AdditionalServiceDialogState::Options options, QWidget* parent = nullptr);
    ~AdditionalServiceDialog() override;

    AdditionalServiceDialogState& state() { return *m_state; }
    const std::optional<AdditionalServiceDialogState::Result>& result() const { return m_result; }
    void submit();
    void refresh();

    DepotTextField* descriptionField() const { return m_description; }
    DepotTextField* unitField() const { return m_unit; }
    DepotTextField* qtyField() const { return m_qty; }
    DepotTextField* costField() const { return m_cost; }
    DepotTextField* priceField() const { return m_price; }
    // Null while there are no vendors, and replaced when the field is rebuilt, so fetch it anew
    // after a vendor pick.
    SearchablePickerField* vendorField() const { return m_vendorPicker; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildVendorField();
    void placePairs();

    std::unique_ptr<AdditionalServiceDialogState> m_state;
    // Empty until submit() passes the checks, and emptied again by a submit() that fails them.
    std::optional<AdditionalServiceDialogState::Result> m_result;
    QVBoxLayout* m_vendorBox = nullptr;
    QLabel* m_noVendors = nullptr;
    SearchablePickerField* m_vendorPicker = nullptr;
    // What the present vendor field was built for; rebuildVendorField() does nothing while it
    // still matches.
    QString m_vendorKey;
    CurrencyChipPicker* m_currency = nullptr;
    DepotTextField* m_description = nullptr;
    DepotTextField* m_unit = nullptr;
    DepotTextField* m_qty = nullptr;
    DepotTextField* m_cost = nullptr;
    DepotTextField* m_price = nullptr;
    QGridLayout* m_pairs = nullptr;
    QWidget* m_pairWidgets[4] = {};
    // Has to match the layout placePairs() last made, as resizeEvent() compares against it.
    bool m_pairsSideBySide = true;
    QWidget* m_summary = nullptr;
    // Caption and amount labels in turn.
    QList<QLabel*> m_entryFigures;
    QList<QLabel*> m_invoiceFigures;
    QLabel* m_onInvoice = nullptr;
    QWidget* m_invoiceRow = nullptr;
    QLabel* m_error = nullptr;
};

// Opens the dialog; the entry in the invoice's currency and the vendor's name, or none when it
// was cancelled.
std::optional<AdditionalServiceDialogState::Result>
showAdditionalServiceDialog(QWidget* context, const std::optional<AdditionalServiceEntry>& existing,
                            const std::optional<QString>& invoiceCurrencyId, const QString& invoiceSymbol, double invoiceRate,
                            std::function<std::shared_ptr<AppDatabase>()> database, const QString& tenantId);
