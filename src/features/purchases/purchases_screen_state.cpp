#include "features/purchases/purchases_screen_state.h"

#include "base/localization/translate.h"
#include "session/fiscal_year_window.h"

#include <algorithm>

namespace {

QString dayText(const QDateTime& moment)
{
    return moment.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

PurchaseChipStyle purchaseStatusStyle(const QString& paymentStatus)
{
    if (paymentStatus == u"paid")
        return {kPurchaseSuccess, kv::t(QStringLiteral("paid"))};
    if (paymentStatus == u"unpaid")
        return {kPurchaseDanger, kv::t(QStringLiteral("unpaid"))};
    if (paymentStatus == u"partial")
        return {kPurchaseWarning, kv::t(QStringLiteral("partial"))};
    if (paymentStatus == u"cancelled")
        return {kPurchaseMuted, kv::t(QStringLiteral("cancelled"))};
    return {kPurchaseMuted, paymentStatus};
}

std::optional<PurchaseChipStyle> purchaseTransitStyle(const QString& transitStatus)
{
    if (transitStatus == u"received" || transitStatus == u"done")
        return std::nullopt;
    if (transitStatus == u"partial")
        return PurchaseChipStyle{kPurchaseWarning, kv::t(QStringLiteral("partial"))};
    return PurchaseChipStyle{kPurchaseInfo, kv::t(QStringLiteral("inTransit"))};
}

QStringList PurchasesScreenState::columns()
{
    QStringList texts;
    for (const QString& key : kColumnKeys)
        texts << kv::t(key);
    return texts;
}

QString PurchasesScreenState::columnText(const QString& key)
{
    return kv::t(key);
}

PurchasesScreenState::PurchasesScreenState(bool form, std::optional<QString> invoiceId, HiddenColumns::Load load,
                                           HiddenColumns::Save save)
    : m_load(std::move(load))
    , m_save(std::move(save))
    , m_columns(std::make_unique<HiddenColumns>(kStateClass, columns(), HiddenColumns::Load{}, m_save))
    , m_form(form)
    , m_pendingInvoiceId(std::move(invoiceId))
{
}

void PurchasesScreenState::loadColumnPrefs()
{
    if (!m_load)
        return;
    // An empty stored value leaves the columns as they are.
    const std::optional<QString> hidden = m_load(colPrefKey());
    if (hidden && !hidden->isEmpty())
        m_columns = std::make_unique<HiddenColumns>(kStateClass, columns(), m_load, m_save);
    if (const std::optional<QString> sort = m_load(sortPrefKey()))
        m_sortAsc = *sort == u"1";
}

void PurchasesScreenState::openNew()
{
    m_form = true;
    m_editing.reset();
}

bool PurchasesScreenState::openEdit(const PurchaseInvoice& invoice, const std::function<bool()>& allowEdit)
{
    // A closed year's purchase is quietly not opened: its period is locked.
    if (m_fyView.isDateLocked(invoice.invoiceDate))
        return false;
    if (allowEdit && !allowEdit())
        return false;
    m_form = true;
    m_editing = invoice;
    return true;
}

void PurchasesScreenState::closeForm()
{
    m_form = false;
    m_editing.reset();
}

void PurchasesScreenState::saved()
{
    closeForm();
    clearSelection();
}

void PurchasesScreenState::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_dateFrom = std::move(from);
    m_dateTo = std::move(to);
}

QString PurchasesScreenState::rangeLabel() const
{
    if (!m_dateFrom || !m_dateTo)
        return kv::t(QStringLiteral("dateRange"));
    return dayText(*m_dateFrom) + QStringLiteral(" – ") + dayText(*m_dateTo);
}

void PurchasesScreenState::toggleSort()
{
    m_sortAsc = !m_sortAsc;
    if (m_save)
        m_save(sortPrefKey(), m_sortAsc ? QStringLiteral("1") : QStringLiteral("0"));
}

void PurchasesScreenState::chooseFiscalYear(std::optional<FiscalYear> year)
{
    m_fiscalYear = std::move(year);
    m_fyView.selectedYear = m_fiscalYear;
}

void PurchasesScreenState::setFiscalYearView(FiscalYearView view)
{
    if (m_fiscalYear) {
        const auto& closed = view.closedYears;
        const bool stillClosed
            = std::any_of(closed.begin(), closed.end(), [this](const FiscalYear& year) { return year.id == m_fiscalYear->id; });
        if (!stillClosed)
            m_fiscalYear.reset();
    }
    view.selectedYear = m_fiscalYear;
    m_fyView = std::move(view);
}

QString PurchasesScreenState::filterKey() const
{
    const QString absent = QStringLiteral("\x01");
    const auto text = [&absent](const std::optional<QDateTime>& moment) {
        return moment ? QString::number(moment->toMSecsSinceEpoch()) : absent;
    };
    return QStringList{m_search,
                       m_status.value_or(absent),
                       m_vendorFilter.value_or(absent),
                       text(m_dateFrom),
                       text(m_dateTo),
                       m_sortAsc ? QStringLiteral("true") : QStringLiteral("false"),
                       m_fiscalYear ? m_fiscalYear->id : absent}
        .join(u'|');
}

PurchasesListFilter PurchasesScreenState::filter(const QString& tenantId) const
{
    PurchasesListFilter f;
    f.tenantId = tenantId;
    f.dateFrom = m_dateFrom;
    f.dateTo = m_dateTo;
    f.status = m_status;
    f.year = FiscalYearWindow::of(m_fyView);
    f.vendor = m_vendorFilter;
    f.search = m_search;
    f.sortAsc = m_sortAsc;
    return f;
}

int PurchasesScreenState::pageToLoad()
{
    const QString key = filterKey();
    if (key != m_pageKey) {
        m_pageKey = key;
        m_page = 0;
    }
    return m_page;
}

int PurchasesScreenState::beginRead()
{
    m_loading = true;
    return ++m_ticket;
}

bool PurchasesScreenState::finishRead(int ticket, PurchasesListPage page, std::vector<Account> vendors)
{
    if (ticket != m_ticket)
        return false;
    m_result = std::move(page);
    m_page = m_result.slice.page;
    m_vendors = std::move(vendors);
    m_vendorNames.clear();
    // The first account of an id names it.
    for (const Account& vendor : m_vendors)
        if (!m_vendorNames.contains(vendor.id))
            m_vendorNames.insert(vendor.id, vendor.name);
    m_loading = false;
    m_loaded = true;
    return true;
}

bool PurchasesScreenState::failRead(int ticket)
{
    if (ticket != m_ticket)
        return false;
    m_loading = false;
    return true;
}

std::optional<QString> PurchasesScreenState::takePendingInvoiceId()
{
    if (!m_loaded)
        return std::nullopt;
    return std::exchange(m_pendingInvoiceId, std::nullopt);
}

QString PurchasesScreenState::vendorName(const std::optional<QString>& supplierId) const
{
    if (!supplierId)
        return QStringLiteral("—");
    return m_vendorNames.value(*supplierId, *supplierId);
}

std::optional<QString> PurchasesScreenState::editedByName(const PurchaseInvoice& invoice,
                                                          const QHash<QString, QString>& userNames)
{
    if (!invoice.editedByUserId)
        return std::nullopt;
    const auto found = userNames.constFind(*invoice.editedByUserId);
    return found == userNames.constEnd() ? kv::t(QStringLiteral("someone")) : *found;
}

void PurchasesScreenState::select(const PurchaseInvoice& invoice)
{
    m_selected = invoice;
    m_detailItems.clear();
    m_detailLoading = true;
}

bool PurchasesScreenState::setDetailItems(const QString& invoiceId, std::vector<PurchaseInvoiceItem> items)
{
    if (!m_selected || m_selected->id != invoiceId)
        return false;
    m_detailItems = std::move(items);
    m_detailLoading = false;
    return true;
}

void PurchasesScreenState::clearSelection()
{
    m_selected.reset();
    m_detailItems.clear();
    m_detailLoading = false;
}

void PurchasesScreenState::deleted(const QString& invoiceId)
{
    if (m_selected && m_selected->id == invoiceId)
        clearSelection();
}
