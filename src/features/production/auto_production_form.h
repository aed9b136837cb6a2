#pragma once

#include "features/production/auto_production_state.h"
#include "features/production/production_environment.h"

#include <QWidget>

#include <vector>

class BackgroundReader;
class CurrencyChipPicker;
class LaterRender;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The entry form of an automatic run on the register's form page: the formula picker, the main
// product's row, one row per by-product and raw material (each a wrapping line of seven cells),
// the totals and the post. Everything it shows lives in the screen's state, so leaving and
// reopening the form keeps the formula, the quantities and the totals. The formula's lines and
// the preview costs are read off the interface thread; the post runs on the worker.
class AutoProductionForm : public QWidget {
    Q_OBJECT
public:
    AutoProductionForm(ProductionEnvironment env, AutomaticProductionState& state, QWidget* parent = nullptr);
    ~AutoProductionForm() override;

    // The screen's reference data changed (a load after a post or a deletion).
    void referenceChanged();

    // The actions behind the controls.
    void chooseFormula(const std::optional<QString>& relationId);
    void post();

    QComboBox* formulaBox() const { return m_formula; }
    QLineEdit* primaryQtyEdit() const { return m_primaryQty; }
    QLineEdit* primaryDamageEdit() const { return m_primaryDamage; }
    QLineEdit* rawCostEdit() const { return m_rawCost; }
    QLineEdit* expensesUseEdit() const { return m_expensesUse; }
    QPushButton* postButton() const { return m_post; }

signals:
    void posted(const QString& number);
    // A post was refused: the screen reads the pool again.
    void refused();

private:
    struct LineCells {
        QLabel* qty = nullptr;
        QLabel* cost = nullptr;
    };

    void render();
    void refreshFigures();
    void startPreview(const AutoPreviewJob& job);
    QWidget* formulaPicker(QWidget* parent);
    QWidget* formulaRow(QWidget* currencyCell, const QString& itemLabel, const QString& productName, QWidget* warehouseCell,
                        QWidget* qtyCell, const QString& unitName, QLineEdit* damage, QLabel* cost, QWidget* parent);
    QWidget* warehouseDropdown(const std::vector<Warehouse>& offered, const std::optional<QString>& chosen,
                               std::function<void(std::optional<QString>)> onChoice, QWidget* parent);
    QWidget* currencyDisplay(QWidget* parent);
    QLineEdit* numberField(const QString& name, const QString& text, QWidget* parent);
    QWidget* totalsSection(QWidget* parent);
    QString unitNameOf(const std::optional<UnitOption>& unit) const;
    void chain(const std::vector<QLineEdit*>& fields);

    ProductionEnvironment m_env;
    AutomaticProductionState& m_state;
    std::shared_ptr<AppDatabase> m_db;
    BackgroundReader* m_formulaReader = nullptr;
    BackgroundReader* m_previewReader = nullptr;
    LaterRender* m_later = nullptr;

    QVBoxLayout* m_column = nullptr;
    QComboBox* m_formula = nullptr;
    CurrencyChipPicker* m_currency = nullptr;
    QLineEdit* m_primaryQty = nullptr;
    QLineEdit* m_primaryDamage = nullptr;
    QLineEdit* m_rawCost = nullptr;
    QLineEdit* m_expensesUse = nullptr;
    QPushButton* m_post = nullptr;
    QLabel* m_primaryCost = nullptr;
    QLabel* m_systemExpenses = nullptr;
    QLabel* m_realCost = nullptr;
    QLabel* m_producedCost = nullptr;
    std::vector<LineCells> m_outCells;
    std::vector<LineCells> m_rawCells;
};
