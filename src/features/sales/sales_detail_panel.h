#pragma once

#include "features/sales/sales_detail_state.h"
#include "features/sales/sales_environment.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class LiveQuery;
class QVBoxLayout;

// The selected invoice beside the sales list (or over its cards): figures, items, and the
// buttons to open, print, edit, return and cancel it. It follows the invoice's items, the units
// and the products through live queries, and the symbols, returns and user names the list hands
// it.
class SalesDetailPanel : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close;
        std::function<void()> details;
        std::function<void()> print;
        std::function<void()> edit; // none while the list is on a closed year
        bool mayEdit = false;
        bool mayDelete = false;
        bool mayReturn = false;
    };
    struct Lookups {
        QHash<QString, QString> currencySymbols;
        QSet<QString> returnedIds;
        QHash<QString, QString> userNames;
    };

    SalesDetailPanel(SalesEnvironment env, SalesInvoice invoice, QString baseSymbol, Actions actions, Lookups lookups,
                     QWidget* parent = nullptr);
    ~SalesDetailPanel() override;

    const SalesInvoice& invoice() const { return m_invoice; }
    SalesDetailActions shownActions() const;
    // The cancellation: confirm, cancel through the service, push, report, close.
    void confirmCancel();
    // The return dialog, after the add right on "sales.returns".
    void openReturn();

private:
    void watch();
    void render();

    SalesEnvironment m_env;
    SalesInvoice m_invoice;
    QString m_baseSymbol;
    Actions m_actions;
    Lookups m_lookups;
    std::shared_ptr<AppDatabase> m_db;
    std::optional<std::vector<SalesInvoiceItem>> m_items;
    std::vector<Unit> m_units;
    std::vector<Product> m_products;
    std::shared_ptr<LiveQuery> m_itemsQuery;
    std::shared_ptr<LiveQuery> m_unitsQuery;
    std::shared_ptr<LiveQuery> m_productsQuery;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
};
