#pragma once

#include "features/production/formula_list_state.h"
#include "features/production/formula_state.h"
#include "ui/state/permission_guard.h"

#include <QWidget>

#include <memory>

class FormulaProductTypeahead;
class ListFrame;
class ListFrameReader;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The production formulas tab ("Production Raw Relation"): the tenant's formulas a page at a
// time with their search, each row opening its formula or deleting it, and on the form page
// the editor: name, main product with quantity and unit, the further products with their cost
// percents and the raw items, each product picked in a typeahead. Units and costs of a chosen
// product are read off the interface thread. Runs in the scope of "production.formulas".
class ProductionRawRelationScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("production.formulas");
    // Below this width the form's fields and entry rows stand one under the other.
    static constexpr int kOneRow = 640;

    explicit ProductionRawRelationScreen(FormulaEnvironment env, QWidget* parent = nullptr);
    ~ProductionRawRelationScreen() override;

    FormulaListState& list() { return m_list; }
    FormulaState& editor() { return m_editor; }
    ListFrame* frame() const { return m_frame.get(); }
    bool productsLoaded() const { return m_productsLoaded; }
    bool stacked() const { return m_stacked; }

    // The actions behind the controls, for the controls and for tests.
    void openCreate();
    void openEdit(const ProductionRawRelation& formula);
    void deleteFormula(const ProductionRawRelation& formula);
    void closeForm();
    void save();
    void chooseProduct(FormulaRow row, const Product& product);
    void reload();

    FormulaProductTypeahead* productField(FormulaRow row) const;
    QPushButton* saveButton() const { return m_save; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadProducts();
    void scheduleRender();
    void renderList();
    void _buildForm();
    QWidget* _entryRow(FormulaRow row, QWidget* parent);
    QWidget* _draftRow(const QString& title, const QString& detail, std::function<void()> remove, QWidget* parent);
    QWidget* _unitField(FormulaRow row, QWidget* parent);
    QLineEdit* _qtyField(QString* text, std::function<void()> onEnter, QWidget* parent);

    FormulaEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    FormulaListState m_list;
    FormulaState m_editor;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    bool m_productsLoaded = false;
    bool m_renderQueued = false;
    bool m_stacked = false;
    QString m_loadError;
    FormulaProductTypeahead* m_mainField = nullptr;
    FormulaProductTypeahead* m_rawField = nullptr;
    FormulaProductTypeahead* m_outField = nullptr;
    QPushButton* m_save = nullptr;
    QString m_focusAfter; // the object name of the field the form's next build focuses
    int m_editTicket = 0; // the newest open of the form; an older edit's read is dropped
};

// The tab's environment from the running application.
FormulaEnvironment applicationFormulaEnvironment(const SignedIn& who);
// Registers "ProductionRawRelationScreen" for the production hub's "production.formulas" tab.
void registerFormulaScreens();
