/*
 * Holds the data behind the purchases list: it builds the filter of a read, takes in the answers
 * and keeps the selected purchase with its items. A read runs from beginRead to finishRead or
 * failRead with the same ticket, and an outdated ticket changes nothing. The selection works in a
 * similar way but is matched by invoice id: select starts the wait for the items and
 * setDetailItems ends it. The filters, the page and the form mode live in the register base class.
 */
#include "features/purchases/purchases_screen_state.h"

#include "base/localization/translate.h"
#include "session/fiscal_year_window.h"

#include <algorithm>

PurchaseChipStyle purchaseStatusStyle(const QString& paymentStatus)
{
    return paymentStatusStyle(paymentStatus, kPurchaseMuted, QStringLiteral("cancelled"));
}

std::optional<PurchaseChipStyle> purchaseTransitStyle(const QString& transitStatus)
{
    // Any status other than received, done or partial, an empty one included, ends up with the
    // in-transit chip.
    if (transitStatus == u"received" || transitStatus == u"done")
        return std::nullopt;
    if (transitStatus == u"partial")
        return PurchaseChipStyle{kPurchaseWarning, kv::t(QStringLiteral("partial"))};
    return PurchaseChipStyle{kPurchaseInfo, kv::t(QStringLiteral("inTransit"))};
}

QStringList PurchasesScreenState::columns()
{
    // The base class gets this function as a pointer from the constructor, so it is static and
    // needs no finished object.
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
    : RegisterListState(Options{kStateClass, &PurchasesScreenState::columns, QStringLiteral(" – "), false, false, true},
                        std::move(load), std::move(save))
    , m_pendingInvoiceId(std::move(invoiceId))
{
    setForm(form);
}

bool PurchasesScreenState::openEdit(const PurchaseInvoice& invoice, const std::function<bool()>& allowEdit)
{
    // openForm decides first; after a refusal this returns before m_editing is assigned.
    if (!openForm(invoice.invoiceDate, allowEdit))
        return false;
    m_editing = invoice;
    return true;
}

void PurchasesScreenState::saved()
{
    closeForm();
    clearSelection();
}

PurchasesListFilter PurchasesScreenState::filter(const QString& tenantId) const
{
    PurchasesListFilter f;
    f.tenantId = tenantId;
    f.dateFrom = dateFrom();
    f.dateTo = dateTo();
    f.status = status();
    f.year = FiscalYearWindow::of(fiscalYearView());
    f.vendor = vendorFilter();
    f.search = search();
    f.sortAsc = sortAsc();
    return f;
}

int PurchasesScreenState::beginRead()
{
    m_loading = true;
    // Counting up outdates every earlier read: with tickets 4 and 5 given out, the answer to 4 is
    // dropped whenever it arrives.
    return ++m_ticket;
}

bool PurchasesScreenState::finishRead(int ticket, PurchasesListPage page, std::vector<Account> vendors)
{
    if (ticket != m_ticket)
        return false;
    m_result = std::move(page);
    // The answer says which page it holds, and the list moves to that page even if it had another
    // one set.
    setPage(m_result.slice.page);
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
    // Until a read has succeeded the id stays stored, also after a failed one. The exchange below
    // then empties it, so a second call gives nothing.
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
    // The old items go at once, so they can't appear under the new purchase while its own are
    // being read.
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
