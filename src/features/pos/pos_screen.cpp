/*
 * Builds the till screen and keeps its widgets in step with one state object. Input from the
 * product panel, cart panel, floating button and shortcut changes the state first and then calls
 * redraw, which pushes the state back into the widgets and ends by placing them. Product changes
 * in the database take another path, a watch that feeds the product panel directly. Wide screens
 * show products and cart side by side; narrow ones lay the cart over the products behind a
 * backdrop.
 */
#include "features/pos/pos_screen.h"

#include "database/app_database.h"
#include "database/row_change_log.h"
#include "features/pos/cart_panel.h"
#include "features/pos/pos_controls.h"
#include "features/pos/pos_queries.h"
#include "features/pos/product_panel.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/unsaved_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The dimmed layer behind the cart on a narrow till; a press on it closes the cart.
class Backdrop : public QWidget {
public:
    Backdrop(std::function<void()> onPress, QWidget* parent)
        : QWidget(parent)
        , m_onPress(std::move(onPress))
    {
        setObjectName(QStringLiteral("posBackdrop"));
        // A plain QWidget subclass does not paint a style sheet background unless this attribute
        // is set.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#posBackdrop { background: rgba(0, 0, 0, 110); }"));
    }

protected:
    // The base handler is not called, so the press counts as handled and does not travel on to the
    // parent.
    void mousePressEvent(QMouseEvent*) override
    {
        if (m_onPress)
            m_onPress();
    }

private:
    std::function<void()> m_onPress;
};

} // namespace

PosScreen::PosScreen(PosEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(environment))
{
    setObjectName(QStringLiteral("posScreen"));
    const PosEnvironment& env = m_state.environment();
    try {
        // If this throws, the database pointer stays null: both panels are built with null and the
        // watch below is not started.
        m_db = env.database();
    } catch (const std::exception&) {
        // No business open: the till shows its loading state.
    }
    // Callbacks that can run after the screen is gone capture this guarded pointer, which turns
    // null on destruction. Hooks given to child widgets capture the plain pointer, as the children
    // belong to the screen.
    QPointer<PosScreen> self(this);
    registerUnsavedInput(this, [self] { return self && self->m_state.holdsUnsoldLines(); });
    // The state asks this before it shows anything over the screen. The flag covers the time
    // inside the destructor, when the guarded pointer may not be null yet.
    m_state.shown = [self] { return self && self->m_alive; };
    m_state.context = this;
    m_state.onChanged = [self] {
        if (self)
            self->redraw();
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    // The save shortcut is bound only while the active cart can be completed (see redraw).
    m_shortcuts = new FormShortcuts({{QStringLiteral("savePos"), {}}}, content);
    outer->addWidget(m_shortcuts);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new PosHeader(0, [self] {
        if (self && self->m_state.environment().back)
            self->m_state.environment().back();
    });
    layout->addWidget(m_header);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("posBody"));
    layout->addWidget(m_body, 1);

    ProductPanel::Hooks hooks;
    hooks.onQueryChanged = [this](const QString& text) {
        m_state.setQuery(text);
        redraw();
    };
    hooks.onCategoryChanged = [this](const std::optional<QString>& id) {
        m_state.categoryId = id;
        redraw();
    };
    hooks.onAdd = [this](const Product& product) {
        m_state.addProduct(product);
        redraw();
    };
    hooks.newProduct = [this](const QString& name) -> std::optional<Product> {
        const auto& open = m_state.environment().newProduct;
        return open ? open(this, name) : std::nullopt;
    };
    hooks.chooseAmong = [this](const QString& code, const QList<Product>& candidates) -> std::optional<Product> {
        const auto& choose = m_state.environment().chooseProduct;
        return choose ? choose(this, code, candidates) : std::nullopt;
    };
    hooks.clock = env.clock;
    m_panel = new ProductPanel(m_db, std::move(hooks), m_body);
    CartPanel::Hooks cartHooks;
    cartHooks.onChanged = [this] { redraw(); };
    cartHooks.onComplete = [this] {
        // Checked again here, so a request that arrives when the cart cannot be completed does
        // nothing.
        if (m_state.canComplete()) {
            m_state.completeSale();
            redraw();
        }
    };
    cartHooks.newAccount = [this](QWidget* context, const QString& type) -> std::optional<QString> {
        const auto& open = m_state.environment().newAccount;
        return open ? open(context, type) : std::nullopt;
    };
    m_cart = new CartPanel(m_state, m_db, std::move(cartHooks), m_body);
    m_backdrop = new Backdrop(
        [this] {
            m_state.cartOpen = false;
            redraw();
        },
        m_body);
    // The backdrop was created after the cart and so lies above it; without this the dimmed layer
    // would cover the cart.
    m_cart->raise();
    m_floating = new QPushButton(posCartIcon(Qt::white), QString(), m_body);
    m_floating->setObjectName(QStringLiteral("floatingCart"));
    // Taking no focus lets the cashier press the button without moving the cursor out of the field
    // in use.
    m_floating->setFocusPolicy(Qt::NoFocus);
    m_floating->setStyleSheet(themedSheet(
        QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 24px; padding: 12px 18px; "
                       "font-weight: bold; }")));
    connect(m_floating, &QPushButton::clicked, this, [this] {
        m_state.cartOpen = true;
        redraw();
    });

    if (m_db) {
        const QString tenant = env.tenant();
        // A sale writes a few products' stock: only those rows are read again and patched in.
        auto log = std::make_shared<RowChangeLog>(*m_db, QStringLiteral("products"), QStringLiteral("id"));
        m_products = m_db->watch(
            {QStringLiteral("products")}, [tenant, log](AppDatabase& db) { return tillProductChanges(db, tenant, *log); },
            [self](const TillProductDelivery& delivery) {
                if (!self)
                    return;
                // A patch needs both lists: the changed ids tell which entries to drop or replace,
                // and the products are those that still belong. Passing a patch to setProducts
                // would reduce the list to the few rows just written.
                if (delivery.whole)
                    self->m_panel->setProducts(delivery.products);
                else
                    self->m_panel->patchProducts(delivery.changedIds, delivery.products);
            });
    }
    // Installed on the application so that Escape is seen before the focused field, wherever in
    // the screen the focus is.
    qApp->installEventFilter(this);
    m_body->installEventFilter(this);
    redraw();
    // After the first frame: the currency label, and the cashier can type or scan at once.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_state.loadCurrency();
        self->m_panel->searchField()->setFocus(Qt::OtherFocusReason);
    });
}

PosScreen::~PosScreen()
{
    // Cleared first, so that anything asking the state during teardown is told the screen is no
    // longer shown.
    m_alive = false;
    qApp->removeEventFilter(this);
    if (m_products)
        m_products->cancel();
}

bool PosScreen::sideBySide() const
{
    return PosScreenState::sideBySide(m_body->width());
}

void PosScreen::redraw()
{
    const bool canComplete = m_state.canComplete();
    // The shortcut is rebound only when the answer changes, not on each redraw. An empty handler
    // unbinds it.
    if (canComplete != m_saveBound) {
        m_saveBound = canComplete;
        QPointer<PosScreen> self(this);
        // The sale runs after the key has been dealt with: it redraws, and so rebinds, the key.
        m_shortcuts->setHandler(QStringLiteral("savePos"),
                                canComplete ? std::function<void()>([self] {
                                    QTimer::singleShot(0, self, [self] {
                                        // Asked again when the timer fires: the cart may have
                                        // changed since the key press, and two quick presses can
                                        // queue two calls.
                                        if (self && self->m_state.canComplete()) {
                                            self->m_state.completeSale();
                                            self->redraw();
                                        }
                                    });
                                })
                                            : std::function<void()>());
    }
    m_header->setItemCount(m_state.itemCount());
    m_panel->setFilter(m_state.query, m_state.categoryId);
    // The active cart's lines are passed anew on every redraw, so a switch to another cart also
    // reaches the panel.
    m_panel->setCart(&m_state.activeCart().lines);
    m_panel->setCurrency(m_state.currency);
    m_cart->redraw();
    const QString text = m_state.floatingCartText();
    m_floating->setText(text);
    m_floating->adjustSize();
    // Comes last, since the floating button's size depends on the text just set.
    place();
}

// Chooses one of three arrangements: panel and cart side by side, cart open over the panel, or
// panel alone with the floating button. Each branch sets the visibility of cart, backdrop and
// button, so nothing is left over from the previous arrangement. It changes only geometry and
// visibility, which lets resize events call it without a redraw.
void PosScreen::place()
{
    const QRect area = m_body->rect();
    if (sideBySide()) {
        const int cartWidth = PosScreenState::kCartPanelWidth;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // In a right-to-left layout the cart takes the left edge and the panel starts after it;
        // otherwise the panel starts at 0 and the cart fills the right edge. The two widths add up
        // to the body's width.
        m_panel->setGeometry(rtl ? cartWidth : 0, 0, area.width() - cartWidth, area.height());
        m_cart->setGeometry(rtl ? 0 : area.width() - cartWidth, 0, cartWidth, area.height());
        m_cart->show();
        m_backdrop->hide();
        m_floating->hide();
        return;
    }
    m_panel->setGeometry(area);
    if (m_state.cartOpen) {
        // The width is a share of the whole window while the position is measured in the body.
        // With both 800 wide, the cart is 680 wide and starts at 120, leaving that strip of
        // backdrop to press.
        const int cartWidth = static_cast<int>(window()->width() * 0.85);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_backdrop->setGeometry(area);
        m_backdrop->show();
        // The order matters: the backdrop rises over the panel, then the cart over the backdrop.
        m_backdrop->raise();
        m_cart->setGeometry(rtl ? 0 : area.width() - cartWidth, 0, cartWidth, area.height());
        m_cart->show();
        m_cart->raise();
        m_floating->hide();
        return;
    }
    m_backdrop->hide();
    m_cart->hide();
    const QSize size = m_floating->sizeHint();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Keeps 16 from the side and 20 from the bottom. A 100 by 48 button in an 800 by 600 body
    // lands at 684, 532; right to left, at 16, 532.
    m_floating->setGeometry(rtl ? 16 : area.width() - size.width() - 16, area.height() - size.height() - 20, size.width(),
                            size.height());
    m_floating->show();
    m_floating->raise();
}

void PosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool PosScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The layout may resize the body after the screen's own resize event has run, so the widgets
    // are placed again from the body's final size. Returning false lets the body handle the event
    // too.
    if (watched == m_body && event->type() == QEvent::Resize) {
        place();
        return false;
    }
    // The application filter sees events for all objects, including windows that are not widgets;
    // this test must precede the cast below.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Qt counts a widget as a descendant only within the same window, so a dialog opened over the
    // till keeps its own Escape.
    if (widget != this && !isAncestorOf(widget))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Escape is consumed only when it closes the cart; at other times it travels on to the focused
    // widget.
    if (key->key() == Qt::Key_Escape && m_state.cartOpen) {
        m_state.cartOpen = false;
        redraw();
        return true;
    }
    return false;
}
