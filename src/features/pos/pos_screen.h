#pragma once

#include "features/pos/pos_environment.h"
#include "features/pos/pos_screen_state.h"

#include <QWidget>

#include <memory>

class AppDatabase;
class CartPanel;
class FormShortcuts;
class LiveQuery;
class PosHeader;
class ProductPanel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The full-screen till at "/pos": its header, the product panel and the cart side by side
// from 900 wide, or the cart over the products behind a floating button on a narrower till.
class PosScreen : public QWidget {
    Q_OBJECT
public:
    explicit PosScreen(PosEnvironment environment, QWidget* parent = nullptr);
    ~PosScreen() override;

    PosScreenState& state() { return m_state; }
    PosHeader* header() const { return m_header; }
    ProductPanel* productPanel() const { return m_panel; }
    CartPanel* cartSide() const { return m_cart; }
    QWidget* backdrop() const { return m_backdrop; }
    QPushButton* floatingCartButton() const { return m_floating; }
    FormShortcuts* shortcuts() const { return m_shortcuts; }
    bool sideBySide() const;

    // Draws the state anew.
    void redraw();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    PosScreenState m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_products;
    FormShortcuts* m_shortcuts = nullptr;
    PosHeader* m_header = nullptr;
    QWidget* m_body = nullptr;
    ProductPanel* m_panel = nullptr;
    CartPanel* m_cart = nullptr;
    QWidget* m_backdrop = nullptr;
    QPushButton* m_floating = nullptr;
    bool m_alive = true;
    bool m_saveBound = false;
};
