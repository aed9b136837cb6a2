#pragma once

#include "features/stock/adjustment_create_form_state.h"
#include "features/stock/stock_adjustments_state.h"
#include "features/stock/stock_environment.h"
#include "ui/theme/breakpoints.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tap_frame.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BackgroundReader;
class ListFrame;
class ListFrameReader;
class QPushButton;

// One adjustment in the table; tinted while the pointer is over it.
class AdjRow : public TapFrame {
    Q_OBJECT
public:
    AdjRow(const StockAdjustment& adjustment, const QString& warehouseName, bool selected, const QColor& background,
           std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void hoverChanged() override { paintBackground(); }

private:
    void paintBackground();
    QColor m_background;
    bool m_selected;
};

// One adjustment of the narrow list.
class MobileAdjCard : public TapFrame {
    Q_OBJECT
public:
    MobileAdjCard(const StockAdjustment& adjustment, const QString& warehouseName, bool selected, std::function<void()> onTap,
                  QWidget* parent = nullptr);
};

// The new adjustment or damage write-off: type, warehouse, date, reason, product lines, notes.
class AdjustmentCreateForm : public QFrame {
    Q_OBJECT
public:
    AdjustmentCreateForm(StockEnvironment env, const PermissionGuard& rights, QList<Warehouse> warehouses,
                         QList<Product> products, std::function<void()> onCancel, std::function<void()> onSaved,
                         QWidget* parent = nullptr);
    AdjustmentCreateFormState& state() { return m_state; }
    void submit();
    // Draws the state again, after changes made to it directly.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* lineRow(int index, bool wide, QWidget* parent);

    StockEnvironment m_env;
    const PermissionGuard& m_rights;
    AdjustmentCreateFormState m_state;
    std::function<void()> m_onCancel;
    std::function<void()> m_onSaved;
    QWidget* m_body = nullptr;
    bool m_wide = true;
    bool m_built = false;
};

// Stock adjustments and damage write-offs on the list frame: the list with its statistics and
// filters, read a page at a time off the interface thread, the detail of one with its cancel,
// and the create form on the frame's form page. Runs in the scope of "products.adjustments" and
// writes only through the adjustment service.
class StockAdjustmentsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.adjustments");
    static constexpr int kMargin = 20;
    static constexpr int kCompactToolbarBelow = breakpoint::toolbar;
    static constexpr int kWideListFrom = 900;
    static constexpr int kPanelWidth = 380;

    explicit StockAdjustmentsScreen(StockEnvironment env, QWidget* parent = nullptr);
    ~StockAdjustmentsScreen() override;

    StockAdjustmentsState& state() { return m_state; }
    bool compactToolbar() const { return m_compactToolbar; }
    bool wideList() const { return m_wideList; }
    AdjustmentCreateForm* createForm() const { return m_form; }

    // The actions behind the controls, for the controls and for tests.
    void reload();
    void setTypeFilter(const std::optional<QString>& type);
    void setRange(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    void setSearch(const QString& text);
    void openAdjustment(const StockAdjustment& adjustment);
    void closeDetail();
    void openCreate();
    void closeCreate(bool saved);
    void requestCancel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void renderBody();
    QWidget* buildToolbar(QWidget* parent);
    QWidget* buildStats(QWidget* parent);
    QWidget* buildGrid(const PageSlice<StockAdjustment>& slice, QWidget* parent);
    QWidget* buildMobileList(const PageSlice<StockAdjustment>& slice, QWidget* parent);
    QWidget* buildDetailPanel(QWidget* parent);
    QWidget* emptyOrLoading(QWidget* parent);
    void turnPage(int page);

    StockEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    StockAdjustmentsState m_state;
    bool m_compactToolbar = false;
    bool m_wideList = true;
    bool m_laidOut = false;

    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_detailReader = nullptr;
    BackgroundReader* m_formReader = nullptr;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_bodyHost;
    QPointer<QWidget> m_statsHost;
    QPointer<AdjustmentCreateForm> m_form;
};
