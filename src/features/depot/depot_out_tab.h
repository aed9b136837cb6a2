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

// The depot's stock-out tab: the fiscal year's issues 15 a page with the year's quantity, as a
// table from breakpoint::medium and as lines below it, the form above them to issue an item to
// an expense type (never more than the depot holds), and on each row its voucher and delete.
// A stock out is never edited. Runs in the scope of "production.depot".
class DepotOutTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("production.depot");

    explicit DepotOutTab(DepotEnvironment env, QWidget* parent = nullptr);
    ~DepotOutTab() override;

    DepotOutTabState& state() { return *m_state; }
    bool isWide() const { return m_wide; }
    int fieldsPerRow() const { return m_perRow; }

    void openForm();
    void clearForm();
    void save();
    void deleteEntry(const DepotStockOut& row);
    void printEntry(const DepotOutLine& line);
    void pickItem(int index);
    void pickExpenseType(int index);
    void chooseFiscalYear(const std::optional<FiscalYear>& year);
    void toggleColumn(const QString& key);
    void setPage(int page);
    void reload();

    DepotDropdown* itemBox() const { return m_item; }
    DepotDropdown* expenseTypeBox() const { return m_type; }
    DepotTextField* qtyField() const { return m_qty; }
    ColumnFilterBar* columnBar() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm(QWidget* parent);
    void render();
    void renderHeader();
    void renderForm();
    void renderList();
    void arrangeFields();
    QWidget* rowActions(const DepotOutLine& line, QWidget* parent);
    QWidget* buildLines(const DepotOutPage& page, QWidget* parent);
    void runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);

    DepotEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<DepotOutTabState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    bool m_wide = true;
    int m_perRow = 3;

    FiscalYearFilterBar* m_yearBar = nullptr;
    QPushButton* m_addButton = nullptr;
    QPointer<QWidget> m_formSection;
    QPointer<QWidget> m_listHost;
    QPointer<QWidget> m_saveHost;
    QPointer<QWidget> m_fieldsHost;
    QGridLayout* m_fieldsGrid = nullptr;
    QList<QWidget*> m_fields;
    ColumnFilterBar* m_columns = nullptr;
    DepotFormCard* m_card = nullptr;
    DepotDateField* m_date = nullptr;
    DepotDropdown* m_item = nullptr;
    DepotDropdown* m_type = nullptr;
    DepotTextField* m_qty = nullptr;
    DepotTextArea* m_details = nullptr;
};
