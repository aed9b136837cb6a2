#pragma once

#include "database/schema_tables.h"
#include "features/services/service_invoices_queries.h"
#include "ui/state/register_list_state.h"
#include "ui/state/register_status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppDatabase;

struct ServiceInvoiceDeleteOutcome {
    enum class Kind { declined, deleted, failed };
    Kind kind = Kind::declined;
    QString message; // the failure's text in the user's language
};

// The service invoices list without widgets, on the invoice register's state: the search, the
// payment status (the frame's chip), the range, the page, the invoice open in the editor, and
// the page read off the interface thread (loadServiceInvoicesPage) with everything in SQL.
class ServiceInvoicesScreenState : public RegisterListState {
public:
    static inline const QString kStateClass = QStringLiteral("_ServiceInvoicesScreenState");
    static inline const QStringList kColumnKeys{QStringLiteral("srNo"),  QStringLiteral("invoiceNumber"), QStringLiteral("date"),
                                                QStringLiteral("customer"), QStringLiteral("total"),      QStringLiteral("paid"),
                                                QStringLiteral("status"),   QStringLiteral("action")};
    // The table from this window width on, the cards below it.
    static constexpr int kTableWidth = 900;

    ServiceInvoicesScreenState(HiddenColumns::Load load = {}, HiddenColumns::Save save = {});

    static bool showsTable(int windowWidth) { return windowWidth >= kTableWidth; }
    // Paid green, partial amber, any other red, the status translated as a key.
    static RegisterChipStyle statusStyle(const QString& status);

    // The list.
    ServiceInvoicesFilter filter(const QString& tenantId) const;
    // Reads the page asked for in place (tests; the screen reads on the worker).
    void load(AppDatabase& db, const QString& tenantId);
    void setResult(ServiceInvoicesPage page);
    bool delivered() const { return m_delivered; }
    const ServiceInvoicesPage& result() const { return m_result; }
    // "noServiceInvoicesYet" while the tenant has none at all, "noResults" while the filters
    // leave none; none while there are rows.
    std::optional<QString> emptyKey() const;
    // The translated "walkIn" without a customer, the customer's name, else "—".
    QString customerText(const ServiceInvoice& invoice) const;

    // The editor: a new invoice, or the invoice to edit.
    const std::optional<ServiceInvoice>& editing() const { return m_editing; }
    // guard asks the edit right (and tells a refusal).
    bool openEdit(const ServiceInvoice& invoice, const std::function<bool()>& guard);

    // confirm asks the delete right and the user. A refusal of the service (a closed period, a
    // deleted invoice) is told in the user's language and leaves the list as it was.
    ServiceInvoiceDeleteOutcome remove(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                                       const ServiceInvoice& invoice, const std::function<bool()>& confirm);

private:
    void forgetEditing() override { m_editing.reset(); }

    ServiceInvoicesPage m_result;
    bool m_delivered = false;
    std::optional<ServiceInvoice> m_editing;
};
