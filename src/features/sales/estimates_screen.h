#pragma once

#include "features/sales/estimates_state.h"
#include "features/sales/sales_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QWidget>

#include <functional>
#include <memory>

class BackgroundReader;
class EstimateCreateView;
class ListFrame;
class ListFrameReader;
class QFrame;
class QScrollArea;
class QVBoxLayout;
class SignedIn;

// What the estimates list needs besides the sale entry's environment; tests stand in for each.
struct EstimatesEnvironment : SalesEnvironment {
    using SalesEnvironment::SalesEnvironment;
    EstimatesEnvironment(SalesEnvironment base)
        : SalesEnvironment(std::move(base))
    {
    }
    // The folder the CSV export writes to (the system's temporary folder when empty).
    QString exportFolder;
    // A question with a yes and a no (replacing the day's earlier export, leaving an editor
    // with typed entries); true for yes.
    std::function<bool(QWidget* context, const QString& title, const QString& message, const QString& yes)> ask;
};

// The register of estimates: the three key figures, the display-currency chips, the toolbar
// (wide in one wrapping row, narrow in three bands), 15 estimates a page read off the interface
// thread with filters, order and counts in SQL, the table on wide windows and cards below 900 px,
// the detail panel with print, edit, cancel and the conversion into a sale, the CSV export, and
// the estimate editor in place of the list. Writes only through the estimate service.
class EstimatesScreen : public QWidget {
    Q_OBJECT
public:
    explicit EstimatesScreen(EstimatesEnvironment env, QWidget* parent = nullptr);
    ~EstimatesScreen() override;

    EstimatesScreenState& state() { return *m_state; }
    // The list area is at least 900 px wide: a table, and the panel beside it.
    bool isWide() const { return m_wide; }
    EstimateCreateView* editor() const { return m_editor; }

    void load();
    void showPage(int page);
    void chooseStatus(std::optional<QString> status);
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    void openDateRange();
    void chooseDisplayCurrency(std::optional<QString> currencyId);
    void toggleColumn(const QString& column);
    void toggleSelectMode();
    void tap(const Estimate& estimate);
    void viewEstimate(const Estimate& estimate);
    void closeDetail();
    void printEstimate(const Estimate& estimate);
    void openCreate();
    void openEdit(const Estimate& estimate);
    // The back arrow and the editor's close: asks first when entries were typed.
    void leaveEditor();
    void cancelViewed();
    void openConversion();
    void convert();
    void exportCsv();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void showNotice(const EstimateNotice& notice);
    QString symbol();
    std::vector<Currency> currencies() const;
    QWidget* statCards(QWidget* parent);
    QWidget* currencyChips(QWidget* parent);
    void toolbar(QVBoxLayout* layout, QWidget* parent);
    QWidget* table(QWidget* parent);
    QWidget* cards(QWidget* parent);
    QWidget* footer(QWidget* parent);
    QWidget* detailPanel(QWidget* parent);
    QWidget* conversionPanel(QWidget* parent);
    void showEditor();

    EstimatesEnvironment m_env;
    PermissionGuard m_rights;
    PermissionGuard m_invoiceRights;
    // Shared so that a conversion waiting on a dialog outlives a screen closed meanwhile.
    std::shared_ptr<EstimatesScreenState> m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_itemsReader = nullptr;
    EstimateCreateView* m_editor = nullptr;
    bool m_wide = true;
    bool m_compactFigures = false;
    bool m_panelShown = false;
    bool m_alive = true;
};

// The environment the workspace gives the estimates list.
EstimatesEnvironment applicationEstimatesEnvironment(const SignedIn& who);
