#include "features/services/service_invoices_state.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "domain/trade/service_invoice_service.h"

namespace {

QStringList serviceInvoiceColumns()
{
    return ServiceInvoicesScreenState::kColumnKeys;
}

} // namespace

ServiceInvoicesScreenState::ServiceInvoicesScreenState(HiddenColumns::Load load, HiddenColumns::Save save)
    : RegisterListState(Options{kStateClass, &serviceInvoiceColumns, QStringLiteral(" – "), false, false, true}, std::move(load),
                        std::move(save))
{
}

RegisterChipStyle ServiceInvoicesScreenState::statusStyle(const QString& status)
{
    if (status == u"paid")
        return {kRegisterSuccess, kv::t(status)};
    if (status == u"partial")
        return {kRegisterWarning, kv::t(status)};
    return {kRegisterDanger, kv::t(status.isEmpty() ? QStringLiteral("unpaid") : status)};
}

ServiceInvoicesFilter ServiceInvoicesScreenState::filter(const QString& tenantId) const
{
    ServiceInvoicesFilter f;
    f.tenantId = tenantId;
    f.status = chosenStatus();
    f.from = rangeFrom();
    f.to = rangeTo();
    f.search = search();
    return f;
}

void ServiceInvoicesScreenState::load(AppDatabase& db, const QString& tenantId)
{
    const int page = pageToLoad();
    setResult(loadServiceInvoicesPage(db, filter(tenantId), page));
}

void ServiceInvoicesScreenState::setResult(ServiceInvoicesPage page)
{
    m_result = std::move(page);
    // A page past the end (the last row of the last page deleted) comes back as the one before.
    setPage(m_result.slice.page);
    m_delivered = true;
}

std::optional<QString> ServiceInvoicesScreenState::emptyKey() const
{
    if (!m_delivered || m_result.slice.total > 0)
        return std::nullopt;
    return m_result.allCount == 0 ? QStringLiteral("noServiceInvoicesYet") : QStringLiteral("noResults");
}

QString ServiceInvoicesScreenState::customerText(const ServiceInvoice& invoice) const
{
    if (!invoice.customerId)
        return kv::t(QStringLiteral("walkIn"));
    return m_result.customerNames.value(*invoice.customerId, QStringLiteral("—"));
}

bool ServiceInvoicesScreenState::openEdit(const ServiceInvoice& invoice, const std::function<bool()>& guard)
{
    if (!openForm(invoice.invoiceDate, guard))
        return false;
    m_editing = invoice;
    return true;
}

ServiceInvoiceDeleteOutcome ServiceInvoicesScreenState::remove(AppDatabase& db, const QString& tenantId,
                                                               const std::optional<QString>& userId, const ServiceInvoice& invoice,
                                                               const std::function<bool()>& confirm)
{
    if (!confirm || !confirm())
        return {};
    try {
        ServiceInvoiceService(db, tenantId, userId).deleteInvoice(invoice.id);
    } catch (const DomainInputError& refusal) {
        return {ServiceInvoiceDeleteOutcome::Kind::failed, refusal.message()};
    } catch (const DomainException& refusal) {
        return {ServiceInvoiceDeleteOutcome::Kind::failed, refusal.message()};
    } catch (const std::exception&) {
        return {ServiceInvoiceDeleteOutcome::Kind::failed, exceptionText(std::current_exception())};
    }
    return {ServiceInvoiceDeleteOutcome::Kind::deleted, {}};
}
