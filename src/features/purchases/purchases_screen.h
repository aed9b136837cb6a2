#pragma once

#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchases_environment.h"
#include "features/purchases/purchases_rows.h"
#include "features/purchases/purchases_screen_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/widgets/invoice_register_screen.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/list_frame.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ListFrameReader;
class PurchaseCreateView;
class QLineEdit;
class QVBoxLayout;

// The purchases register of the tenant under the fiscal-year bar: the toolbar with its date,
// status and vendor filters, the search and the columns; a sorted, paged grid (cards on narrow
// windows) with the selected purchase's panel; printing, editing and deleting a purchase; in
// form mode the purchase editor instead. Reads one page and its counts on demand, and again on
// every change of a filter, the order or the page, off the interface thread on the list frame.
// Runs in the scope of "purchases.invoices".
class PurchasesScreen : public InvoiceRegisterScreen {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("purchases.invoices");
    static constexpr int kWideFrom = 900;
    static constexpr int kNarrowWindowBelow = breakpoint::medium;

    PurchasesScreen(PurchasesEnvironment env, bool form, std::optional<QString> invoiceId = std::nullopt,
                    QWidget* parent = nullptr);
    ~PurchasesScreen() override;

    PurchasesScreenState& state() { return *m_state; }
    bool isWide() const { return m_wide; }
    PurchaseCreateView* editor() const { return m_editor; }
    QLineEdit* searchField() const { return m_search; }

    // The actions behind the controls, for the controls and for tests.
    void load();
    void setStatus(const std::optional<QString>& status);
    void setVendorFilter(const std::optional<QString>& id) { setPartyFilter(id); }
    void openEdit(const PurchaseInvoice& invoice);
    void openDetail(const PurchaseInvoice& invoice);
    void closeDetail();
    void printInvoice(const PurchaseInvoice& invoice);
    void deleteInvoice(const PurchaseInvoice& invoice);
    // Reads the fiscal years and the user names again, then the list.
    void refresh() override;

    // What a row of the page is given (see PurchaseRowData); position counts from 0 over the list.
    PurchaseRowData rowData(const PurchaseInvoice& invoice, int position) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshLookups();
    void runRead(std::function<void()> read);
    void afterRead();
    RegisterListState& listState() override { return *m_state; }
    void readAgain() override { load(); }
    QLineEdit* searchBox() const override { return m_search; }
    void render() override;
    void showForm() override;
    int margin() const;
    QWidget* buildToolbar(QWidget* parent);
    QWidget* buildListCard(QWidget* parent);
    QWidget* buildGrid(QWidget* parent);
    QWidget* buildMobileList(QWidget* parent);
    QWidget* buildDetailPanel(QWidget* parent);
    QList<QWidget*> filterChips(QWidget* parent);
    QWidget* emptyState(QWidget* parent);
    QWidget* vendorFilterField(QWidget* parent);
    QWidget* newButton(const QString& labelKey, QWidget* parent);

    PurchasesEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrameReader> m_reader;
    std::unique_ptr<PurchasesScreenState> m_state;
    QHash<QString, QString> m_userNames;
    bool m_wide = true;
    bool m_narrowWindow = false;

    std::unique_ptr<ListFrame> m_pages;
    QLineEdit* m_search = nullptr;
    QPointer<PurchaseCreateView> m_editor;
};
