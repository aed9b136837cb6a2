#pragma once

#include "features/purchases/purchases_list_queries.h"
#include "session/fiscal_year_view.h"
#include "ui/state/hidden_columns.h"
#include "ui/state/register_list_state.h"
#include "ui/state/register_status.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The fixed colours of the purchases list, the same in both themes.
inline const QColor& kPurchaseSuccess = kRegisterSuccess;
inline const QColor& kPurchaseDanger = kRegisterDanger;
inline const QColor& kPurchaseWarning = kRegisterWarning;
inline const QColor& kPurchaseInfo = kRegisterInfo;
inline const QColor& kPurchaseMuted = kRegisterMuted;

using PurchaseChipStyle = RegisterChipStyle;

// The payment status: the four known ones translated, any other as stored, muted.
PurchaseChipStyle purchaseStatusStyle(const QString& paymentStatus);
// The receiving state: none when the goods are in ("received", "done"), the partial chip, else in transit.
std::optional<PurchaseChipStyle> purchaseTransitStyle(const QString& transitStatus);

// The purchases list without widgets: the filters, the search, the number order, the page, the
// chosen fiscal year, the stored columns and order, the selection with its items and the
// editor's form mode. The rows and counts come from the list's query with the filter this
// state gives; each read carries a ticket, and only the answer of the last one asked is taken.
class PurchasesScreenState : public RegisterListState {
public:
    static inline const QString kStateClass = QStringLiteral("_PState");
    static inline const QStringList kColumnKeys{QStringLiteral("invoiceNo"), QStringLiteral("date"), QStringLiteral("vendor"),
                                                QStringLiteral("amount"),    QStringLiteral("paid"), QStringLiteral("status")};
    static QString colPrefKey() { return HiddenColumns::prefKey(kStateClass); }
    static QString sortPrefKey() { return QStringLiteral("sort_asc_") + kStateClass; }
    // The columns as the grid names them: the translated header texts, in order.
    static QStringList columns();
    static QString columnText(const QString& key);

    PurchasesScreenState(bool form, std::optional<QString> invoiceId, HiddenColumns::Load load, HiddenColumns::Save save);

    // Form mode: the editor instead of the list.
    const std::optional<PurchaseInvoice>& editing() const { return m_editing; }
    // Opens the purchase in the editor unless a closed year covers its date or allowEdit
    // refuses (it reports the refusal itself); answers whether the editor opened.
    bool openEdit(const PurchaseInvoice& invoice, const std::function<bool()>& allowEdit);
    // After a save the editor closes and the selection clears, so the list shows the fresh purchase.
    void saved() override;

    // The filters of the read (the search, the range, the order, the columns, the page and the
    // fiscal year are the register's): one end of the range may stay open, "dd/MM/yyyy –
    // dd/MM/yyyy" labels a whole one; the stored columns are read only when a value is stored.
    const std::optional<QString>& status() const { return chosenStatus(); }
    void setStatus(std::optional<QString> status) { chooseStatus(std::move(status)); }
    const std::optional<QDateTime>& dateFrom() const { return rangeFrom(); }
    const std::optional<QDateTime>& dateTo() const { return rangeTo(); }
    const std::optional<QString>& vendorFilter() const { return partyFilter(); }
    void setVendorFilter(std::optional<QString> id) { setPartyFilter(std::move(id)); }

    // Rows and cards offer edit and delete only on the current year and with the right.
    bool offersEdit(bool mayEdit) const { return !readOnly() && mayEdit; }
    bool offersDelete(bool mayDelete) const { return !readOnly() && mayDelete; }
    bool offersNew(bool mayAdd) const { return !readOnly() && mayAdd; }

    PurchasesListFilter filter(const QString& tenantId) const;

    // Reads. begin gives the ticket of a new read; an answer or a failure of an older one is
    // dropped. A failure keeps the list as it was.
    int beginRead();
    bool finishRead(int ticket, PurchasesListPage page, std::vector<Account> vendors);
    bool failRead(int ticket);
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    const PurchasesListPage& result() const { return m_result; }
    const std::vector<Account>& vendorAccounts() const { return m_vendors; }
    // The id the route named, handed out once, after the first read.
    std::optional<QString> takePendingInvoiceId();

    // "—" without a supplier, the vendor account's name, else the supplier id.
    QString vendorName(const std::optional<QString>& supplierId) const;
    // None when the purchase was never edited by anyone named; else the editor's name, or
    // the translation of "someone" when the names lack the id.
    static std::optional<QString> editedByName(const PurchaseInvoice& invoice, const QHash<QString, QString>& userNames);

    // Selection and its items.
    const std::optional<PurchaseInvoice>& selected() const { return m_selected; }
    bool isSelected(const PurchaseInvoice& invoice) const { return m_selected && m_selected->id == invoice.id; }
    void select(const PurchaseInvoice& invoice);
    // The items of the purchase read for it; dropped when another one was selected since.
    bool setDetailItems(const QString& invoiceId, std::vector<PurchaseInvoiceItem> items);
    void clearSelection();
    // After a deletion: the panel closes only when it showed the deleted purchase.
    void deleted(const QString& invoiceId);
    const std::vector<PurchaseInvoiceItem>& detailItems() const { return m_detailItems; }
    bool detailLoading() const { return m_detailLoading; }

private:
    void forgetEditing() override { m_editing.reset(); }

    std::optional<PurchaseInvoice> m_editing;
    std::optional<PurchaseInvoice> m_selected;
    std::vector<PurchaseInvoiceItem> m_detailItems;
    bool m_detailLoading = false;
    std::vector<Account> m_vendors;
    QHash<QString, QString> m_vendorNames;
    PurchasesListPage m_result;
    bool m_loading = true;
    bool m_loaded = false;
    int m_ticket = 0;
    std::optional<QString> m_pendingInvoiceId;
};
