/*
 * Joins one estimate's editing state to the widgets that show it, with the view as sole owner of
 * the state. The owner passes callbacks for closing and saving; from then on control runs from a
 * widget into the state and back through refresh(). Code that changes the state through state()
 * has to call refresh() itself unless the state reports the change.
 */
#pragma once

#include "features/sales/estimate_create_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CurrencyChipPicker;
class ElidedLabel;
class EstimateLineGrid;
class HijriDateLine;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SearchableAccountDropdown;

// The editor of one sale or purchase estimate: title, header (dates, currency, type, party,
// notes), the line grid, the totals card with the flat discount and the create button. It
// draws its state and writes what is typed into it.
class EstimateCreateView : public QWidget {
    Q_OBJECT
public:
    EstimateCreateView(SalesEnvironment environment, std::optional<Estimate> estimate, std::function<void()> onClose,
                       std::function<void(const QString& estimateId)> onSaved, QWidget* parent = nullptr);
    ~EstimateCreateView() override;

    EstimateCreateViewState& state() { return *m_state; }
    EstimateLineGrid* lineGrid() const { return m_grid; }
    QLabel* title() const { return m_title; }
    QLabel* subtotalValue() const { return m_subtotal; }
    QLabel* totalValue() const { return m_total; }
    QLineEdit* discountField() const { return m_discount; }
    QLineEdit* walkInField() const { return m_walkInName; }
    QLineEdit* notesField() const { return m_notes; }
    QPushButton* createButton() const { return m_create; }
    QToolButton* validUntilClear() const { return m_validClear; }
    SearchableAccountDropdown* partyPicker() const { return m_partyPicker; }
    QWidget* header() const { return m_header; }

    // Draws every entry and figure from the state.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTotalsCard();
    // Stores the widgets it creates in button, hijri and, if clearable is set and clear is not
    // null, in *clear.
    QWidget* dateField(const QString& objectName, bool clearable, QToolButton*& button, HijriDateLine*& hijri,
                       QToolButton** clear);
    // True picks the end of validity, false the date of the estimate.
    void pickDate(bool validity);
    void layoutHeader();
    void drawParty();

    // Destroyed before the QWidget base, hence the destructor that deletes the child widgets
    // first.
    std::unique_ptr<EstimateCreateViewState> m_state;
    // May be empty; it is tested before the call.
    std::function<void()> m_onClose;
    // Limits loading to the first time the page is shown.
    bool m_loadStarted = false;

    // The widget pointers from here on do not own: the Qt parents do. They are null until the
    // constructor has built the part in question.
    QLabel* m_title = nullptr;
    QWidget* m_header = nullptr;
    QGridLayout* m_headerGrid = nullptr;
    // In reading order, which layoutHeader() relies on for its ratios and cells.
    QList<QWidget*> m_headerBlocks;
    // 1 for one row, 0 for several, -1 before the first arrangement.
    int m_headerOneRow = -1;
    QToolButton* m_date = nullptr;
    HijriDateLine* m_dateHijri = nullptr;
    QToolButton* m_valid = nullptr;
    HijriDateLine* m_validHijri = nullptr;
    QToolButton* m_validClear = nullptr;
    CurrencyChipPicker* m_currency = nullptr;
    QPushButton* m_sale = nullptr;
    QPushButton* m_purchase = nullptr;
    QPushButton* m_walkInMode = nullptr;
    QPushButton* m_partyMode = nullptr;
    ElidedLabel* m_partyLabel = nullptr;
    QToolButton* m_newParty = nullptr;
    QStackedWidget* m_partyStack = nullptr;
    QLineEdit* m_walkInName = nullptr;
    SearchableAccountDropdown* m_partyPicker = nullptr;
    QLineEdit* m_notes = nullptr;
    EstimateLineGrid* m_grid = nullptr;
    QLabel* m_subtotal = nullptr;
    QLineEdit* m_discount = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_create = nullptr;
};
