#pragma once

#include "features/stock/stock_environment.h"
#include "features/stock/transit_list_state.h"
#include "ui/widgets/permission_guard.h"

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

// One saved transit: its number, invoices, vendors, date, lines, expense total and received
// quantity; opened, its lines with their landed costs and, for a user who may delete, the void.
class TransitTile : public QFrame {
    Q_OBJECT
public:
    TransitTile(const TransitListRow& row, const QString& currencySymbol, const QHash<QString, QString>& unitNames, bool canVoid,
                bool voidEnabled, std::function<void()> onVoid, QWidget* parent = nullptr);
    const QString& transitId() const { return m_id; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QPushButton* voidButton() const { return m_void; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_id;
    bool m_open = false;
    QPointer<QWidget> m_details;
    QPointer<QPushButton> m_void;
};

// The saved goods-in-transit receipts, newest first, fifteen a page, with a search over
// numbers, notes, vendors, invoices and item names, and the void of one receipt. Runs in the
// scope of "purchases.transit".
class TransitListScreen : public QWidget {
    Q_OBJECT
public:
    explicit TransitListScreen(StockEnvironment env, std::unique_ptr<SearchPause> pause = {}, QWidget* parent = nullptr);
    ~TransitListScreen() override;

    TransitListState& state() { return *m_state; }
    QLineEdit* searchField() const { return m_search; }
    TransitTile* tileOf(const QString& transitId) const;
    // Asks, then voids through the transit service.
    void confirmVoid(const QString& transitId);

private:
    void render();

    StockEnvironment m_env;
    PermissionGuard m_rights;
    std::unique_ptr<TransitListState> m_state;
    QSet<QString> m_openTiles; // kept open across the feed's new pages
    QPointer<QLineEdit> m_search;
    QPointer<QWidget> m_body;
    QVBoxLayout* m_bodyLayout = nullptr;
    bool m_settleScheduled = false;
};
