#pragma once

#include "features/sales/sale_create_screen.h"
#include "features/sales/sales_environment.h"
#include "features/sales/sales_rows.h"
#include "features/sales/sales_screen_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/widgets/invoice_register_screen.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/list_frame.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ListFrameReader;
class QLineEdit;
class QVBoxLayout;

// The sales invoice list of the tenant under the fiscal-year bar, with filters, statistics,
// display currencies, a sorted and paged grid (cards on narrow windows), select mode and CSV
// export; in form mode the sale editor instead. On the list frame: reads one page, its counts
// and the statistics at a time off the interface thread, and again when invoices change. Runs in the scope of "sales.invoices".
class SalesScreen : public InvoiceRegisterScreen {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("sales.invoices");
    static constexpr int kWideFrom = 900;
    static constexpr int kCompactStatsBelow = breakpoint::tablet;
    static constexpr int kMargin = 16;

    SalesScreen(SalesEnvironment env, bool form, QWidget* parent = nullptr);
    ~SalesScreen() override;

    SalesScreenState& state() { return *m_state; }
    bool isWide() const { return m_wide; }
    SaleCreateView* editor() const { return m_editor; }
    QLineEdit* searchField() const { return m_search; }

    // The actions behind the controls, for the controls and for tests.
    void setStatus(const QString& status);
    void setCustomerFilter(const std::optional<QString>& id) { setPartyFilter(id); }
    void setDisplayCurrency(const std::optional<QString>& id);
    void toggleSelectMode();
    void tapInvoice(const SalesInvoice& invoice);
    void toggleRow(const QString& id);
    void openEdit(const SalesInvoice& invoice);
    void openInvoice(const SalesInvoice& invoice);
    void printInvoice(const SalesInvoice& invoice);
    // Writes the listed invoices (every page; the customer filter aside) to the temporary folder;
    // the file, or none when nothing was left or it could not be written (then said so).
    std::optional<QString> exportCsv();
    // Reads the currencies, names and fiscal years again and the list with them (the workspace
    // follows the providers; tests call it).
    void refresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A change of a filter, the page or the year: reads again what it changes.
    void applyChange();
    QString countsKey() const;
    void refreshLookups();
    RegisterListState& listState() override { return *m_state; }
    void readAgain() override { applyChange(); }
    QLineEdit* searchBox() const override { return m_search; }
    void render() override;
    void showForm() override;
    QWidget* buildToolbar(QWidget* parent);
    // The selected invoice's panel.
    QWidget* buildFormPanel(QWidget* parent);
    QWidget* buildStatCards(QWidget* parent);
    QWidget* buildCurrencyRow(QWidget* parent);
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildGrid(QWidget* parent);
    QWidget* buildMobileList(QWidget* parent);
    QWidget* buildSelectBar(QWidget* parent);
    QWidget* emptyPage(QWidget* parent);
    QWidget* dateRangeButton(QWidget* parent);
    QList<QWidget*> statusChips(QWidget* parent);
    QWidget* customerFilterField(QWidget* parent);
    QList<QWidget*> toolIconActions(QWidget* parent);
    SalesRowData rowData(const SalesInvoice& invoice, int position) const;
    bool canAdd() const;

    SalesEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<SalesScreenState> m_state;
    SalesRowLookups m_lookups;
    std::unique_ptr<ListFrameReader> m_reader;
    // The key of the counts shown; a write to the invoices makes them stale until read again.
    QString m_countsKey;
    bool m_countsStale = true;
    bool m_prefsLoaded = false;
    bool m_wide = true;
    bool m_compactStats = false;

    std::unique_ptr<ListFrame> m_pages;
    QLineEdit* m_search = nullptr;
    QPointer<SaleCreateView> m_editor;
};
