#pragma once

#include "features/purchases/purchases_list_queries.h"
#include "session/fiscal_year_view.h"
#include "ui/state/hidden_columns.h"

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
inline const QColor kPurchaseSuccess{0x10, 0xB9, 0x81};
inline const QColor kPurchaseDanger{0xEF, 0x44, 0x44};
inline const QColor kPurchaseWarning{0xF5, 0x9E, 0x0B};
inline const QColor kPurchaseInfo{0x3B, 0x82, 0xF6};
inline const QColor kPurchaseMuted{0x94, 0xA3, 0xB8};

// A colour and the label drawn in it.
struct PurchaseChipStyle {
    QColor colour;
    QString label;
    bool operator==(const PurchaseChipStyle&) const = default;
};

// The payment status: the four known ones translated, any other as stored, muted.
PurchaseChipStyle purchaseStatusStyle(const QString& paymentStatus);
// The receiving state: none when the goods are in ("received", "done"), the partial chip, else in transit.
std::optional<PurchaseChipStyle> purchaseTransitStyle(const QString& transitStatus);

// The purchases list without widgets: the filters, the search, the number order, the page, the
// chosen fiscal year, the stored columns and order, the selection with its items and the
// editor's form mode. The rows and counts come from the list's query with the filter this
// state gives; each read carries a ticket, and only the answer of the last one asked is taken.
class PurchasesScreenState {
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

    // The stored columns and order, read once the first list has been read.
    void loadColumnPrefs();

    // Form mode: the editor instead of the list.
    bool form() const { return m_form; }
    const std::optional<PurchaseInvoice>& editing() const { return m_editing; }
    void openNew();
    // Opens the purchase in the editor unless a closed year covers its date or allowEdit
    // refuses (it reports the refusal itself); answers whether the editor opened.
    bool openEdit(const PurchaseInvoice& invoice, const std::function<bool()>& allowEdit);
    void closeForm();
    // After a save the editor closes and the selection clears, so the list shows the fresh purchase.
    void saved();

    // The filters of the read.
    const std::optional<QString>& status() const { return m_status; }
    void setStatus(std::optional<QString> status) { m_status = std::move(status); }
    const std::optional<QDateTime>& dateFrom() const { return m_dateFrom; }
    const std::optional<QDateTime>& dateTo() const { return m_dateTo; }
    bool hasRange() const { return m_dateFrom || m_dateTo; }
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    // "01/02/2026 – 28/02/2026", or the translation of "dateRange" while an end is missing.
    QString rangeLabel() const;
    // The filters over what was read.
    const QString& search() const { return m_search; }
    void setSearch(const QString& text) { m_search = text.toLower(); }
    const std::optional<QString>& vendorFilter() const { return m_vendorFilter; }
    void setVendorFilter(std::optional<QString> id) { m_vendorFilter = std::move(id); }
    bool sortAsc() const { return m_sortAsc; }
    // Flips the order and stores the direction without waiting.
    void toggleSort();

    // Columns, by their translated texts.
    const QSet<QString>& hiddenCols() const { return m_columns->hidden(); }
    void toggleColumn(const QString& column) { m_columns->toggle(column); }

    // The fiscal year: a closed year chosen to look back at makes the list read-only.
    const std::optional<FiscalYear>& fiscalYear() const { return m_fiscalYear; }
    void chooseFiscalYear(std::optional<FiscalYear> year);
    // The view of every redraw; a chosen year that is no longer closed gives way to the current one.
    void setFiscalYearView(FiscalYearView view);
    const FiscalYearView& fiscalYearView() const { return m_fyView; }
    bool readOnly() const { return m_fiscalYear.has_value(); }
    // Rows and cards offer edit and delete only on the current year and with the right.
    bool offersEdit(bool mayEdit) const { return !readOnly() && mayEdit; }
    bool offersDelete(bool mayDelete) const { return !readOnly() && mayDelete; }
    bool offersNew(bool mayAdd) const { return !readOnly() && mayAdd; }

    // The key whose change sends the list back to its first page.
    QString filterKey() const;
    PurchasesListFilter filter(const QString& tenantId) const;
    // The page to ask for: the first one when the filter key changed since the last time.
    int pageToLoad();
    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }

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
    HiddenColumns::Load m_load;
    HiddenColumns::Save m_save;
    std::unique_ptr<HiddenColumns> m_columns;

    bool m_form = false;
    std::optional<PurchaseInvoice> m_editing;
    QString m_search;
    std::optional<QDateTime> m_dateFrom;
    std::optional<QDateTime> m_dateTo;
    std::optional<QString> m_status;
    std::optional<QString> m_vendorFilter;
    bool m_sortAsc = false;
    std::optional<FiscalYear> m_fiscalYear;
    FiscalYearView m_fyView;
    std::optional<PurchaseInvoice> m_selected;
    std::vector<PurchaseInvoiceItem> m_detailItems;
    bool m_detailLoading = false;
    std::vector<Account> m_vendors;
    QHash<QString, QString> m_vendorNames;
    PurchasesListPage m_result;
    bool m_loading = true;
    bool m_loaded = false;
    int m_ticket = 0;
    int m_page = 0;
    QString m_pageKey;
    std::optional<QString> m_pendingInvoiceId;
};
