/*
 * Declares a tab that holds its list and form data in a DepotInTabState and shows it through child
 * widgets it keeps pointers to. The public methods are the user's actions, open to direct calls,
 * and accessors that expose the state and several input fields. Rendering is split so that the
 * header, the form and the list have a method each. Writes have one private entry, runWrite(),
 * which takes the work and what follows it as two functions.
 */
#pragma once

#include "features/depot/depot_environment.h"
#include "features/depot/depot_moves_state.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ColumnFilterBar;
class DepotDateField;
class DepotDropdown;
class DepotFormCard;
class DepotTextArea;
class DepotTextField;
class FiscalYearFilterBar;
class LaterRender;
class ListFrame;
class ListFrameReader;
class QGridLayout;
class QPushButton;
class SearchablePickerField;

// The depot's stock-in tab: the fiscal year's stock ins 15 a page with the year's totals, as a
// table from breakpoint::wide and as cards below, the form above them to add or correct one,
// and on each row its voucher, edit and delete. A closed year picked in the bar is shown
// read-only. Runs in the scope of "production.depot".
class DepotInTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("production.depot");

    explicit DepotInTab(DepotEnvironment env, QWidget* parent = nullptr);
    // ListFrame and ListFrameReader are only forward declared above, and a unique_ptr cannot
    // delete an incomplete type. The destructor must therefore be defined where both are complete;
    // defaulting it here would not compile.
    ~DepotInTab() override;

    // The reference points into m_state and lasts only as long as the tab.
    DepotInTabState& state() { return *m_state; }
    bool isWide() const { return m_wide; }
    int fieldsPerRow() const { return m_perRow; }

    void openForm();
    void clearForm();
    void save();
    void startEdit(const DepotStockIn& row);
    void deleteEntry(const DepotStockIn& row);
    void printEntry(const DepotInLine& line);
    void pickItem(int index);
    void pickSupplier(int index);
    void pickCurrency(int index);
    void chooseFiscalYear(const std::optional<FiscalYear>& year);
    void toggleColumn(const QString& key);
    void setPage(int page);
    void reload();

    DepotTextField* billField() const { return m_billNo; }
    DepotTextField* unitField() const { return m_unit; }
    DepotTextField* qtyField() const { return m_qty; }
    DepotTextField* costField() const { return m_cost; }
    DepotDropdown* itemBox() const { return m_item; }
    DepotDropdown* currencyBox() const { return m_currency; }
    SearchablePickerField* supplierField() const { return m_supplier; }
    ColumnFilterBar* columnBar() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm(QWidget* parent);
    void render();
    void renderHeader();
    void refreshCurrencies();
    void renderForm();
    void renderList();
    void arrangeFields();
    QWidget* rowActions(const DepotInLine& line, QWidget* parent);
    QWidget* buildCards(const DepotInPage& page, QWidget* parent);
    void runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);
    QStringList currencyCodes(QList<std::optional<QString>>& ids) const;

    // Members are destroyed in the reverse of this order, so the reader goes before the frame, the
    // state and the tab's database handle. Keep a new member that the reader or the frame relies
    // on above them.
    DepotEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<DepotInTabState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    bool m_wide = true;
    int m_perRow = 4;

    FiscalYearFilterBar* m_yearBar = nullptr;
    QPushButton* m_addButton = nullptr;
    // A QPointer turns null when its widget is deleted, so these four can be tested before use.
    // The plain pointers around them keep their old address after a deletion.
    QPointer<QWidget> m_formSection;
    QPointer<QWidget> m_listHost;
    QPointer<QWidget> m_saveHost;
    QPointer<QWidget> m_fieldsHost;
    QGridLayout* m_fieldsGrid = nullptr;
    QList<QWidget*> m_fields;
    ColumnFilterBar* m_columns = nullptr;
    DepotFormCard* m_card = nullptr;
    DepotDateField* m_date = nullptr;
    SearchablePickerField* m_supplier = nullptr;
    DepotDropdown* m_item = nullptr;
    DepotDropdown* m_currency = nullptr;
    DepotTextField* m_billNo = nullptr;
    DepotTextField* m_unit = nullptr;
    DepotTextField* m_qty = nullptr;
    DepotTextField* m_cost = nullptr;
    DepotTextArea* m_details = nullptr;
    QList<std::optional<QString>> m_currencyIds;
};
