#pragma once

#include "base/page_slice.h"
#include "session/module_environment.h"
#include "ui/state/date_range_state.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The two returns registers differ only in what this says: the sales returns (credit notes,
// tax, units of the items) and the purchase returns (the vendor, the new return).
enum class ReturnsKind { sales, purchase };

// One return as the lists, the detail panel and the preview show it.
struct ReturnRow {
    QString id;
    QString returnNo;
    QDateTime returnDate;
    std::optional<QString> originalInvoiceNo;
    std::optional<QString> partyName; // the customer or the vendor
    std::optional<QString> paymentMethod;
    double returnedSubtotal = 0.0;
    double returnedTax = 0.0;
    double returnedTotal = 0.0;
    double exchangeTotal = 0.0;
    double netAmount = 0.0;
    std::optional<QString> creditNoteNo;
    double creditAmount = 0.0;
    QString status;

    bool hasCreditNote() const { return creditNoteNo && !creditNoteNo->isEmpty(); }
    bool operator==(const ReturnRow&) const = default;
};

// One item of a return; the unit's English name for a sales item whose unit is known.
struct ReturnItemRow {
    QString productName;
    double quantity = 0.0;
    std::optional<QString> unitName;
    double lineTotal = 0.0;
    QString itemType;
    bool operator==(const ReturnItemRow&) const = default;
};

// What one read of a list asks: the tenant's returns of the kind inside the range (both ends
// whole seconds, included), credit notes only (sales), and the chosen return read afresh.
struct ReturnsListFilter {
    ReturnsKind kind = ReturnsKind::sales;
    QString tenantId;
    std::optional<qint64> fromSecs;
    std::optional<qint64> toSecs;
    bool creditNotesOnly = false;
    std::optional<QString> chosenId;
};

struct ReturnsListPage {
    PageSlice<ReturnRow> slice; // total = the returns the filter leaves
    // The figures, as the returns reports count them: of the returns not cancelled.
    int standing = 0;
    double returnedSum = 0.0; // of their returned_total
    int creditNotes = 0;
    // The return the read was asked about, and how it stands now: none when it is gone.
    std::optional<QString> chosenAsked;
    std::optional<ReturnRow> chosen;
};

// Newest return date first; filters, order, page and figures in SQL with bound values.
ReturnsListPage loadReturnsPage(AppDatabase& db, const ReturnsListFilter& filter, int page);
// The items of one return of the tenant, in stored order.
std::vector<ReturnItemRow> loadReturnItems(AppDatabase& db, ReturnsKind kind, const QString& tenantId, const QString& returnId);

// What a returns list works with besides the module's basics; tests stand in for every dialog.
struct ReturnsListEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The base currency's symbol; none while it has not arrived.
    std::function<std::optional<QString>()> baseSymbol;
    std::function<std::optional<DateRangeResult>(QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to)>
        chooseDateRange;
    // The question before a cancel; the delete right is checked first. True when confirmed.
    std::function<bool(QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
                       const QString& cancelLabel)>
        confirmCancel;
    // The new purchase return dialog; true when a return was recorded.
    std::function<bool(QWidget* context)> newReturn;
};

// A returns list without widgets, on the list frame's state: the range and the credit-notes
// chip as filters, the page read, the chosen return with its items, and the cancel's flag.
class ReturnsListState : public ListFrameState {
public:
    explicit ReturnsListState(ReturnsKind kind)
        : m_kind(kind)
    {
    }

    ReturnsKind kind() const { return m_kind; }

    bool creditNotesOnly() const { return m_creditNotesOnly; }
    void toggleCreditNotesOnly() { m_creditNotesOnly = m_kind == ReturnsKind::sales && !m_creditNotesOnly; }

    // The range as read: from its first instant to 23:59:59 local time on its last day.
    ReturnsListFilter filter(const QString& tenantId) const;

    // A new page; the chosen return follows it: gone, it is let go (back to the list); changed,
    // it is replaced (its items are not read again).
    void setResult(ReturnsListPage page);
    bool loaded() const { return m_loaded; }
    const PageSlice<ReturnRow>& paged() const { return m_result.slice; }
    const QList<ReturnRow>& returns() const { return m_result.slice.rows; }
    int returnCount() const { return m_result.standing; }
    double totalAmount() const { return m_result.returnedSum; }
    int creditNoteCount() const { return m_result.creditNotes; }

    // A return picked, once its items are read.
    void selectReturn(const ReturnRow& row, std::vector<ReturnItemRow> items);
    void clearSelection();
    const std::optional<ReturnRow>& selected() const { return m_selected; }
    const std::vector<ReturnItemRow>& items() const { return m_items; }

    bool cancelling() const { return m_cancelling; }
    void setCancelling(bool on) { m_cancelling = on; }

    // The symbol kept: the last one delivered, "₨" before the first.
    const QString& symbol() const { return m_symbol; }
    void offerSymbol(const std::optional<QString>& symbol)
    {
        if (symbol)
            m_symbol = *symbol;
    }

protected:
    QStringList filterKeyParts() const override { return {m_creditNotesOnly ? QStringLiteral("cn") : QString()}; }

private:
    ReturnsKind m_kind;
    bool m_creditNotesOnly = false;
    ReturnsListPage m_result;
    bool m_loaded = false;
    std::optional<ReturnRow> m_selected;
    std::vector<ReturnItemRow> m_items;
    bool m_cancelling = false;
    QString m_symbol = QString::fromUtf8("₨");
};
