#pragma once

#include "database/schema_tables.h"
#include "domain/accounting/ledger_line_details.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;

// One label and value line of the invoice panel.
struct SalesDetailLine {
    QString labelKey;
    QString value;
    bool danger = false;
    bool operator==(const SalesDetailLine&) const = default;
};

// The panel's figures: the invoice's symbol (its currency's, else the base's), its rate (1
// without one) and the lines "date", "method", "total", "paid", then "due" above 0.01, then
// "baseValue" and "rate" for an invoice shown in another symbol than the base at a rate other than 1.
struct SalesDetailFigures {
    QString symbol;
    double rate = 1.0;
    QList<SalesDetailLine> lines;
};
SalesDetailFigures salesDetailFigures(const SalesInvoice& invoice, const QString& baseSymbol,
                                      const QHash<QString, QString>& currencySymbols);

// Unit names of the panel's items: the item's unit, else its product's base unit, else none.
struct SalesItemUnits {
    QHash<QString, QString> unitNames;    // unit id to English name
    QHash<QString, QString> productUnits; // product id to its base unit's name
    static SalesItemUnits of(const std::vector<Unit>& units, const std::vector<Product>& products);
    std::optional<QString> unitFor(const SalesInvoiceItem& item) const;
};
// "2 Box x $ 10.00".
QString salesItemQuantityText(const SalesInvoiceItem& item, const SalesItemUnits& units, const QString& symbol);

// The buttons below the figures. Details and print are always there; the rest only for an
// invoice that is not cancelled while the list is not on a closed year.
struct SalesDetailActions {
    bool edit = false;
    bool returnButton = false;
    bool returnEnabled = false;
    bool cancel = false;
    bool operator==(const SalesDetailActions&) const = default;
};
SalesDetailActions salesDetailActions(const SalesInvoice& invoice, bool returned, bool hasEditAction, bool mayEdit,
                                      bool mayDelete, bool mayReturn);

// The editor's name for the edited badge: the user's, else the translation of "someone".
QString salesEditorName(const SalesInvoice& invoice, const QHash<QString, QString>& userNames);

// Cancelling a sale. One cancellation per invoice at a time: the ticket is held from the
// question to the end of the service's work, and a second one is not started while it is.
class SaleCancelTicket {
public:
    explicit SaleCancelTicket(QString invoiceId);
    ~SaleCancelTicket();
    SaleCancelTicket(const SaleCancelTicket&) = delete;
    SaleCancelTicket& operator=(const SaleCancelTicket&) = delete;

private:
    QString m_id;
};
bool saleCancellationRunning(const QString& invoiceId);

// The service's cancellation, then the push; a refusal or failure comes back as its text (the
// service wrote nothing then, and nothing is pushed).
struct SaleCancelOutcome {
    enum class Kind { cancelled, refused };
    Kind kind = Kind::cancelled;
    QString message;
};
SaleCancelOutcome runSaleCancellation(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                                      const QString& invoiceId, const std::function<void()>& schedulePush);
