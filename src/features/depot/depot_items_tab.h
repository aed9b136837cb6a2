#pragma once

#include "features/depot/depot_environment.h"
#include "features/depot/depot_items_state.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CurrencyChipPicker;
class DepotFormCard;
class DepotTextField;
class LaterRender;
class ListFrame;
class ListFrameReader;
class QGridLayout;
class QVBoxLayout;

// The depot's first tab: its items (name, unit, currency) 15 a page, as a table from
// breakpoint::oneRow of width and as lines below it, each with its edit and delete buttons,
// and in their place the form to add an item or change one. Runs in the scope of
// "production.depot": add, edit and delete follow that module's rights.
class DepotItemsTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("production.depot");

    explicit DepotItemsTab(DepotEnvironment env, QWidget* parent = nullptr);
    ~DepotItemsTab() override;

    DepotItemsState& state() { return *m_state; }
    bool isWide() const { return m_wide; }
    bool fieldsInOneRow() const { return m_fieldsInRow; }

    // The actions behind the controls, for the controls and for tests.
    void openNew();
    void startEdit(const DepotItem& item);
    void closeForm();
    void save();
    void deleteItem(const DepotItem& item);
    void setPage(int page);
    void reload();

    DepotTextField* nameField() const { return m_nameField; }
    DepotTextField* unitField() const { return m_unitField; }
    CurrencyChipPicker* currencyPicker() const { return m_currencyPicker; }
    DepotFormCard* formCard() const { return m_card; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm(QWidget* parent);
    void render();
    void renderForm();
    void renderList();
    void arrangeFields();
    void refreshCurrencies();
    QWidget* buildTable(const PageSlice<DepotItem>& slice, QWidget* parent);
    QWidget* buildLines(const PageSlice<DepotItem>& slice, QWidget* parent);
    QWidget* rowActions(const DepotItem& item, QWidget* parent);
    void runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);

    DepotEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<DepotItemsState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    bool m_wide = true;
    bool m_fieldsInRow = false;

    QPointer<QWidget> m_listHost;
    QPointer<QWidget> m_formSection;
    QPointer<QWidget> m_headerHost;
    QPointer<QWidget> m_saveHost;
    QPointer<QWidget> m_fieldsHost;
    QGridLayout* m_fieldsGrid = nullptr;
    QList<QWidget*> m_fields;
    DepotFormCard* m_card = nullptr;
    DepotTextField* m_nameField = nullptr;
    DepotTextField* m_unitField = nullptr;
    CurrencyChipPicker* m_currencyPicker = nullptr;
};
