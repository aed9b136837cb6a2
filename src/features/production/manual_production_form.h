#pragma once

#include "features/production/manual_production_form_state.h"
#include "features/production/production_environment.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class BackgroundReader;
class CurrencyChipPicker;
class FloatingPanel;
class LaterRender;
class ManualProductionState;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QScrollArea;
class QVBoxLayout;

// The field that finds a product by name, second name, barcode, SKU or a custom field: up to 8
// suggestions hang under it; Up and Down move the mark, Enter or a click takes one.
class ManualProductField : public QWidget {
    Q_OBJECT
public:
    using Matches = std::function<QList<Product>(const QString& text)>;
    ManualProductField(Matches matches, std::function<void(const Product&)> chosen, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    void setText(const QString& text);
    const QList<Product>& suggestions() const { return m_shown; }
    FloatingPanel* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(const QString& text);
    void take(int index);
    void paintMark();

    Matches m_matches;
    std::function<void(const Product&)> m_chosen;
    QLineEdit* m_edit = nullptr;
    FloatingPanel* m_panel = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<Product> m_shown;
    QList<QPushButton*> m_rows;
    int m_mark = 0;
};

// The entry form of a manual run on the register's form page: the currency, number and comment;
// raw materials lot by lot and produced items with their cost percents and expenses, side by
// side from kSideBySideWidth and stacked below it; the totals with the difference blinking
// while it stands out; the post. Unit, warehouse, stock and lot reads run off the interface
// thread; the post runs on the worker.
class ManualProductionForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 1200;
    static constexpr int kGridLeastWidth = 878;
    static constexpr int kBlinkMs = 650;

    ManualProductionForm(ProductionEnvironment env, ManualProductionState& screen, QWidget* parent = nullptr);
    ~ManualProductionForm() override;

    ManualProductionFormState& state() { return m_state; }
    void setEditing(bool editing);
    // The screen's reference data changed (a load after a post or a deletion).
    void referenceChanged();
    void fillFrom(const ProductionEntry& entry, const ManualRunLines& lines);
    void clearAll();
    bool sideBySide() const { return m_sideBySide; }
    bool blinkOn() const { return m_blinkOn; }
    // The blink's timer, for tests that step it.
    QTimer* blinkTimer() const { return m_blink; }

    // The actions behind the controls.
    void addRawLine();
    void addOutLine();
    void post();

    ManualProductField* rawProductField() const { return m_rawProduct; }
    ManualProductField* outProductField() const { return m_outProduct; }
    QComboBox* rawUnitBox() const { return m_rawUnit; }
    QComboBox* rawWarehouseBox() const { return m_rawWarehouse; }
    QComboBox* rawLotBox() const { return m_rawLot; }
    QLineEdit* usedEdit() const { return m_used; }
    QLineEdit* recycleEdit() const { return m_recycle; }
    QLineEdit* damageEdit() const { return m_damage; }
    QLineEdit* batchEdit() const { return m_batch; }
    QLineEdit* outQtyEdit() const { return m_outQty; }
    QLineEdit* outDamageEdit() const { return m_outDamage; }
    QLineEdit* numberEdit() const { return m_number; }
    QLineEdit* commentEdit() const { return m_comment; }
    QPushButton* rawAddButton() const { return m_rawAdd; }
    QPushButton* outAddButton() const { return m_outAdd; }
    QPushButton* postButton() const { return m_post; }
    QLabel* costPreview() const { return m_costPreview; }
    QWidget* batchField() const { return m_batchField; }
    QWidget* lotField() const { return m_lotField; }
    // The percent and expenses inputs of the grid's row.
    QLineEdit* percentEdit(int row) const;
    QLineEdit* expensesEdit(int row) const;

signals:
    void posted(const QString& number);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* buildTopFields(QWidget* parent);
    QWidget* buildRawSection(QWidget* parent);
    QWidget* buildOutSection(QWidget* parent);
    QWidget* sectionCard(const QString& title, const QString& hint, QWidget* entryRow, const QStringList& notes, QWidget* lines,
                         QWidget* parent);
    void arrange();
    // The produced items' grid shown whole in height: its wrapped header and rows, and the
    // sideways bar when the grid is wider than the form.
    void fitGridHeight();
    void render();
    void renderRawRow();
    void renderOutRow();
    void renderRawLines();
    void renderGrid();
    void renderFigures();
    void applyBatchSwitch();
    struct EntryRow {
        QGridLayout* grid = nullptr;
        QList<QWidget*> fields;
        QWidget* add = nullptr;
    };
    static constexpr int kEntryFieldsPerLine = 4;
    void layEntryRow(const EntryRow& row);
    void readRaw(int ticket, bool withUnits, bool followStock);
    void warn(const QString& key);
    void fillWarehouses(QComboBox* box, const std::optional<QString>& chosen);

    ProductionEnvironment m_env;
    ManualProductionState& m_screen;
    ManualProductionFormState m_state;
    std::shared_ptr<AppDatabase> m_db;
    BackgroundReader* m_rawReader = nullptr;
    BackgroundReader* m_outReader = nullptr;
    BackgroundReader* m_editReader = nullptr;
    LaterRender* m_later = nullptr;
    QTimer* m_blink = nullptr;
    bool m_blinkOn = false;
    bool m_editing = false;
    bool m_sideBySide = false;
    bool m_useBatch = false;
    bool m_filling = false;

    EntryRow m_rawRow;
    EntryRow m_outRow;
    QVBoxLayout* m_column = nullptr;
    QGridLayout* m_sections = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_rawCard = nullptr;
    QWidget* m_outCard = nullptr;
    CurrencyChipPicker* m_currency = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_comment = nullptr;

    ManualProductField* m_rawProduct = nullptr;
    QComboBox* m_rawUnit = nullptr;
    QComboBox* m_rawWarehouse = nullptr;
    QComboBox* m_rawLot = nullptr;
    QWidget* m_lotField = nullptr;
    QLineEdit* m_used = nullptr;
    QLineEdit* m_recycle = nullptr;
    QLineEdit* m_damage = nullptr;
    QLabel* m_costPreview = nullptr;
    QPushButton* m_rawAdd = nullptr;
    QVBoxLayout* m_rawLinesBox = nullptr;

    ManualProductField* m_outProduct = nullptr;
    QComboBox* m_outUnit = nullptr;
    QComboBox* m_outWarehouse = nullptr;
    QWidget* m_batchField = nullptr;
    QLineEdit* m_batch = nullptr;
    QLineEdit* m_outQty = nullptr;
    QLineEdit* m_outDamage = nullptr;
    QPushButton* m_outAdd = nullptr;
    QVBoxLayout* m_gridBox = nullptr;
    QScrollArea* m_gridScroll = nullptr;
    struct GridRow {
        QLineEdit* percent = nullptr;
        QLineEdit* expenses = nullptr;
        QLabel* cost = nullptr;
        QLabel* produced = nullptr;
        QLabel* real = nullptr;
    };
    QList<GridRow> m_gridRows;

    QLabel* m_totalRaw = nullptr;
    QLabel* m_totalProduced = nullptr;
    QLabel* m_percentSum = nullptr;
    QLabel* m_difference = nullptr;
    QPushButton* m_post = nullptr;
};
