#pragma once

#include "features/services/service_invoices_state.h"
#include "features/services/services_environment.h"
#include "ui/widgets/invoice_register_screen.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LaterRender;
class ListFrame;
class ListFrameReader;
class QLineEdit;
class ServiceInvoiceCreateView;

// The tenant's service invoices on the invoice register frame: the search, the payment status
// and the range; the count; a page of 15 as a table (from a 900 px window) or as cards, each
// invoice with its print, edit and delete; the editor on the form page while one is edited.
// Every page is read off the interface thread, again after each filter, page or write.
// Runs in the scope of "sales.services".
class ServiceInvoicesScreen : public InvoiceRegisterScreen {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("sales.services");

    explicit ServiceInvoicesScreen(ServicesEnvironment env, QWidget* parent = nullptr);
    ~ServiceInvoicesScreen() override;

    ServiceInvoicesScreenState& state() { return *m_state; }
    bool showsTable() const { return m_table; }
    ListFrame* frame() const { return m_frame.get(); }
    ServiceInvoiceCreateView* editor() const { return m_editor; }
    const QString& loadError() const { return m_loadError; }

    // The actions behind the controls, for the controls and for tests.
    void setStatus(const std::optional<QString>& status);
    void printInvoice(const ServiceInvoice& invoice);
    void editInvoice(const ServiceInvoice& invoice);
    void deleteInvoice(const ServiceInvoice& invoice);
    void refresh() override { readAgain(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RegisterListState& listState() override { return *m_state; }
    QLineEdit* searchBox() const override;
    void readAgain() override;
    void render() override;
    void showForm() override;
    void scheduleRender();
    QWidget* buildFilters(QWidget* parent);
    QWidget* buildTable(const PageSlice<ServiceInvoice>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<ServiceInvoice>& slice, QWidget* parent);
    QWidget* rowActions(const ServiceInvoice& invoice, QWidget* parent);
    QWidget* statusChip(const QString& status, QWidget* parent) const;

    ServicesEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ServiceInvoicesScreenState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    QPointer<ServiceInvoiceCreateView> m_editor;
    LaterRender* m_later = nullptr;
    QString m_loadError;
    bool m_table = true;
};
