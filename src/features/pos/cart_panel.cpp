/*
 * Draws the cart side of the till and turns taps and typing there into changes of the active cart.
 * The cart itself lives in the shared PosScreenState: a handler writes to it first and then calls
 * changed(), and redraw() rewrites the widgets from the state. Line rows are kept by product id
 * and look their line up through a hook whenever they need it, so they hold no pointer into the
 * cart. Account lists come from database watches, which are started once the widgets exist, store
 * their rows and redraw, and are cancelled in the destructor.
 */
#include "features/pos/cart_panel.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/database_base.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/stock/unit_options.h"
#include "features/pos/pos_controls.h"
#include "features/pos/pos_queries.h"
#include "session/permission_checks.h"
#include "ui/state/below_cost.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/tap_frame.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These colours are built once at static initialisation and keep their values for the whole run.
const QColor kAccent = QColor::fromRgba(accentColor);
const QColor kBankBlue = QColor::fromRgba(tone::info);
const QColor kCreditAmber = QColor::fromRgba(tone::warning);
const QColor kDangerRed = QColor::fromRgba(tone::danger);

// Puts the symbol before an amount with two decimals and a decimal point, whatever the system
// locale: "$" and 12.5 give "$12.50".
QString money(const QString& symbol, double amount)
{
    const QString value = QString::number(amount, 'f', 2);
    // A right-to-left symbol (the Afghani sign) would turn a left-to-right label around and
    // show the digits first; marks around it keep it in front. A right-to-left till reads the
    // amount with the symbol after it, as it is drawn.
    const bool rtlSymbol = !symbol.isEmpty() && symbol.back().direction() == QChar::DirAL;
    // 0x200E is the left-to-right mark. One on either side of the symbol keeps its direction from
    // spreading to the digits; the digits themselves stay unmarked.
    if (rtlSymbol && QGuiApplication::layoutDirection() == Qt::LeftToRight)
        return QChar(0x200E) + symbol + QChar(0x200E) + value;
    return symbol + value;
}

// A typed amount as a number; what does not read as one counts 0.
double typedNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Sets a field's text only when it differs, so that typing keeps its cursor.
void showText(QLineEdit* field, const QString& text)
{
    // setText would put the cursor at the end of the field. As redraw() runs after each typed
    // character, this comparison is what lets the cashier edit in the middle of a number.
    if (field->text() != text)
        field->setText(text);
}

// A text entry behind a fixed prefix (the currency symbol or "%").
QWidget* prefixed(QLabel*& prefix, QLineEdit* field)
{
    // The label is made here and handed back through the reference, replacing whatever the
    // caller's pointer held. The layout makes the label and the field children of the box, and the
    // box gets its parent when the caller adds it to a layout.
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    prefix = new QLabel;
    row->addWidget(prefix);
    row->addWidget(field, 1);
    return box;
}

// The C locale makes the point the decimal mark, the one typedNumber can read; under a comma
// locale a field would accept "2,5" and it would count 0. Standard notation keeps out entries such
// as "1e5". The parent owns the validator, so it goes with its field.
QDoubleValidator* unsignedNumbers(QObject* parent)
{
    auto* validator = new QDoubleValidator(0.0, 1e12, 6, parent);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    return validator;
}

// The handle of a row: a press and a move drag the row; the release reports where it ended.
class DragHandle : public QLabel {
public:
    // Draws the grip and takes the function that gets the drop position in global coordinates. The
    // row does not follow the pointer during the drag; nothing is reported until the release.
    DragHandle(std::function<void(const QPoint&)> onDropped, QWidget* parent)
        : QLabel(parent)
        , m_onDropped(std::move(onDropped))
    {
        setObjectName(QStringLiteral("dragHandle"));
        setCursor(Qt::OpenHandCursor);
        setPixmap(posGlyph(PosGlyph::handle, QColor(128, 128, 128, 128)).pixmap(18, 18));
    }

protected:
    // The base handler is not called, so the event stays accepted and the following moves and the
    // release come to this label instead of the row beneath. Another button than the left clears
    // m_pressed and starts no drag.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        m_moved = false;
        if (m_pressed)
            setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // There is no minimum distance: the first move with the left button down turns the press
        // into a drag.
        if (m_pressed && (event->buttons() & Qt::LeftButton))
            m_moved = true;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The outcome is worked out before m_pressed is reset. A press and release without a move
        // gives false, so a plain click on the handle reorders nothing.
        const bool drop = m_pressed && m_moved;
        m_pressed = false;
        setCursor(Qt::OpenHandCursor);
        // This comes last, with the flags and the cursor already back at rest, because the drop
        // leads to changed() and a redraw of the rows.
        if (drop)
            runTapCopy(m_onDropped, event->globalPosition().toPoint());
    }

private:
    std::function<void(const QPoint&)> m_onDropped;
    bool m_pressed = false;
    bool m_moved = false;
};

} // namespace

// ---- the line row

CartItemRow::CartItemRow(QString currencySymbol, int index, Hooks hooks, QWidget* parent)
    : QFrame(parent)
    , m_hooks(std::move(hooks))
    , m_currency(std::move(currencySymbol))
    , m_index(index)
{
    // The selector #cartItemRow in the style sheet below matches this name, so the border stays on
    // the row and does not spread to the widgets inside it.
    setObjectName(QStringLiteral("cartItemRow"));
    const ThemeColors colors = ThemeColors::of(this);
    setStyleSheet(QStringLiteral("#cartItemRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(colors.surfaceAlt.name(), colors.border.name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 6, 8, 6);
    layout->setSpacing(6);
    // The function reads m_index at the moment of the drop, so it reports the row's place as last
    // set by redraw(), not the one it was created with.
    m_handle = new DragHandle(
        [this](const QPoint& globalPos) {
            if (m_hooks.onDropped)
                m_hooks.onDropped(m_index, globalPos);
        },
        this);
    layout->addWidget(m_handle);

    auto* details = new QVBoxLayout;
    details->setSpacing(2);
    m_name = new ElidedLabel;
    m_name->setObjectName(QStringLiteral("lineName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_name->setMinimumWidth(40);
    details->addWidget(m_name);
    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(2);
    // The field has no validator; commitPrice() sorts out unreadable and negative entries when the
    // edit ends.
    m_price = new QLineEdit;
    m_price->setObjectName(QStringLiteral("linePrice"));
    m_price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_price->setFixedWidth(68);
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    priceRow->addWidget(prefixed(m_pricePrefix, m_price));
    m_unitText = new ElidedLabel;
    m_unitText->setObjectName(QStringLiteral("lineUnit"));
    m_unitText->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    m_unitText->setMinimumWidth(20);
    priceRow->addWidget(m_unitText, 1);
    details->addLayout(priceRow);
    m_belowCost = new QLabel;
    m_belowCost->setObjectName(QStringLiteral("belowCost"));
    m_belowCost->setWordWrap(true);
    m_belowCost->setStyleSheet(themedSheet(QStringLiteral("color: @danger; font-size: @fontCaption;")));
    m_belowCost->hide();
    details->addWidget(m_belowCost);
    m_unit = new QComboBox;
    m_unit->setObjectName(QStringLiteral("lineUnitChoice"));
    // Controls without focus leave the cursor where it is, so a tap here does not end an edit in a
    // price or amount field.
    m_unit->setFocusPolicy(Qt::NoFocus);
    details->addWidget(m_unit);
    layout->addLayout(details, 1);

    // The step goes to the cart first and onChanged follows, because the redraw it sets off reads
    // the new quantity. The plus and remove controls keep the same order.
    m_minus = new QtyBtn(posGlyph(PosGlyph::minus, kDangerRed), kDangerRed, [this] {
        if (m_hooks.onDecrement)
            m_hooks.onDecrement();
        if (m_hooks.onChanged)
            m_hooks.onChanged();
    });
    m_minus->setObjectName(QStringLiteral("lineMinus"));
    // The quantity above the line total, so that the price and unit keep their width.
    auto* amounts = new QVBoxLayout;
    amounts->setSpacing(2);
    auto* quantity = new QHBoxLayout;
    quantity->setSpacing(4);
    amounts->addLayout(quantity);
    layout->addLayout(amounts);
    quantity->addWidget(m_minus);
    m_qty = new QLabel;
    m_qty->setObjectName(QStringLiteral("lineQty"));
    m_qty->setAlignment(Qt::AlignCenter);
    m_qty->setMinimumWidth(22);
    quantity->addWidget(m_qty);
    m_plus = new QtyBtn(posGlyph(PosGlyph::plus, kAccent), kAccent, [this] {
        if (m_hooks.onIncrement)
            m_hooks.onIncrement();
        if (m_hooks.onChanged)
            m_hooks.onChanged();
    });
    m_plus->setObjectName(QStringLiteral("linePlus"));
    quantity->addWidget(m_plus);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("lineTotal"));
    m_total->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kAccent.name()));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amounts->addWidget(m_total);
    m_remove = new QToolButton;
    m_remove->setObjectName(QStringLiteral("lineRemove"));
    m_remove->setAutoRaise(true);
    m_remove->setFocusPolicy(Qt::NoFocus);
    m_remove->setIcon(posGlyph(PosGlyph::close, colors.muted, 14));
    // Removal takes this very row out of the cart, and onChanged then leads to drawLines(), which
    // dismisses the row while this click is still being handled. It uses deleteLater() there, so
    // the row lives until the handler has returned.
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_hooks.onRemove)
            m_hooks.onRemove();
        if (m_hooks.onChanged)
            m_hooks.onChanged();
    });
    layout->addWidget(m_remove);

    // Enter and leaving the field both commit; editingFinished is both.
    connect(m_price, &QLineEdit::editingFinished, this, [this] { commitPrice(); });
    // activated is sent for a choice by the user and not for setCurrentIndex, so the refill in
    // redraw() does not come back here and reset a typed price.
    connect(m_unit, &QComboBox::activated, this, [this](int option) { chooseUnit(option); });

    // redraw() writes the price only when it differs from m_shownPrice, so both are set here
    // first; otherwise a price equal to the starting value of m_shownPrice would leave the field
    // blank.
    if (const CartLine* line = m_hooks.line ? m_hooks.line() : nullptr) {
        m_shownPrice = line->unitPrice;
        m_price->setText(fmt(line->unitPrice));
    }
    redraw(m_currency, m_index);
}

QString CartItemRow::fmt(double value)
{
    return QString::number(value, 'f', 2);
}

// Rewrites the row from its current line. The panel calls it for new and kept rows alike, since
// the same row can serve another cart or another position after a switch or a reorder.
void CartItemRow::redraw(const QString& currencySymbol, int index)
{
    m_currency = currencySymbol;
    m_index = index;
    // The hook gives null when the active cart has no line of this product. The row then keeps its
    // last look.
    const CartLine* line = m_hooks.line ? m_hooks.line() : nullptr;
    if (!line)
        return;
    m_name->setText(line->product.nameEn);
    m_pricePrefix->setText(currencySymbol);
    // Another cart's line of the same product shows its own price, unless the cashier is typing.
    if (!m_price->hasFocus() && line->unitPrice != m_shownPrice) {
        // Storing the price along with the text makes the test above fail on the next redraw, so
        // the field is written again only after a further change of price.
        m_shownPrice = line->unitPrice;
        m_price->setText(fmt(line->unitPrice));
    }
    // The base unit is the option with factor 1, and without one the last option stands in. With a
    // carton of 12 and a piece of 1, the base name is the piece, even though the carton comes
    // first.
    QString base;
    for (const UnitOption& option : line->unitOptions) {
        if (option.factor == 1.0) {
            base = option.name;
            break;
        }
    }
    if (base.isEmpty() && !line->unitOptions.isEmpty())
        base = line->unitOptions.last().name;
    const QString unitText = QStringLiteral(" / ") + line->unit.name + unitQtyHint(line->unit, base, line->qty);
    m_unitText->setText(unitText);
    // With a single unit there is nothing to choose, and the unit text beside the price already
    // names it.
    m_unit->setVisible(line->unitOptions.size() > 1);
    {
        // clear(), addItem() and setCurrentIndex() would announce index changes nobody made. The
        // braces end the block on signals as soon as the list is filled.
        const QSignalBlocker quiet(m_unit);
        m_unit->clear();
        int current = -1;
        for (int i = 0; i < line->unitOptions.size(); ++i) {
            const UnitOption& option = line->unitOptions[i];
            m_unit->addItem(option.name);
            // The factor is compared as well as the id, so two options sharing a unit id but of
            // different size are told apart. The first match is kept; with no match the index
            // stays -1 and nothing is selected.
            if (option.unitId == line->unit.unitId && option.factor == line->unit.factor && current < 0)
                current = i;
        }
        m_unit->setCurrentIndex(current);
    }
    m_qty->setText(QString::number(line->qty, 'f', 0));
    // Three units at 4.50 show 13.50. The cart's discount is not part of a line's total; it
    // appears in the panel's footer.
    m_total->setText(money(currencySymbol, line->qty * line->unitPrice));
    // The purchase price is multiplied by the line's unit factor so that both prices are for the
    // same unit: a cost of 2.00 and a factor of 12 set 24.00 against the price of the carton. A
    // missing showsCost hook counts as false.
    const QString warning = belowCostWarning(line->unitPrice, line->product.purchasePrice * line->unitFactor(),
                                             m_hooks.showsCost && m_hooks.showsCost(), currencySymbol);
    // An empty warning means there is nothing to tell, and hiding the label gives its height back
    // to the row.
    m_belowCost->setText(warning);
    m_belowCost->setVisible(!warning.isEmpty());
}

// Takes the typed price into the line. Enter and the later loss of focus can both bring it here
// for one edit; the second time the price already matches and the call ends without reporting a
// change.
void CartItemRow::commitPrice()
{
    CartLine* line = m_hooks.line ? m_hooks.line() : nullptr;
    if (!line)
        return;
    bool ok = false;
    double value = m_price->text().trimmed().toDouble(&ok);
    // Text that is not a finite number falls back to the line's present price, so "abc" over 4.50
    // puts 4.50 back. A negative number is read and then raised to 0 below.
    if (!ok || !std::isfinite(value))
        value = line->unitPrice;
    value = std::max(value, 0.0);
    // The field is rewritten even when the price stays the same, so that "4.5" or a rejected entry
    // turns into the normal two-decimal form.
    m_price->setText(fmt(value));
    m_shownPrice = value;
    if (value == line->unitPrice)
        return;
    // The line gets the price before onChanged runs, because the redraw works out the totals from
    // the line.
    line->unitPrice = value;
    if (m_hooks.onChanged)
        m_hooks.onChanged();
}

// Switches the line to another unit and prices it anew. The combo index can be used directly
// because redraw() fills the box from unitOptions in the same order; the range test covers a list
// that has changed since.
void CartItemRow::chooseUnit(int option)
{
    CartLine* line = m_hooks.line ? m_hooks.line() : nullptr;
    if (!line || option < 0 || option >= line->unitOptions.size())
        return;
    // The unit is assigned before the price, which is taken from the new factor: a selling price
    // of 5.00 and a factor of 12 give 60.00.
    line->unit = line->unitOptions[option];
    // The unit's own price: a typed price gives way.
    line->unitPrice = line->product.sellingPrice * line->unit.factor;
    // Field and m_shownPrice are set here and not left to redraw(), which would skip the field
    // while it has the focus and leave the old price to be committed later.
    m_shownPrice = line->unitPrice;
    m_price->setText(fmt(line->unitPrice));
    // The row redraws itself, so unit text, total and warning are right even when no onChanged
    // hook is set.
    redraw(m_currency, m_index);
    if (m_hooks.onChanged)
        m_hooks.onChanged();
}

// ---- the panel

CartPanel::CartPanel(PosScreenState& state, std::shared_ptr<AppDatabase> db, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_db(std::move(db))
    , m_hooks(std::move(hooks))
{
    // The state is held by reference and must outlive the panel. The constructor builds the
    // widgets once; texts and visibility that depend on the cart are left to redraw() at the end.
    setObjectName(QStringLiteral("cartSide"));
    // A QWidget subclass paints the background and border of its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    const ThemeColors colors = ThemeColors::of(this);
    // The rule stands on the side that faces the products.
    setStyleSheet(
        QStringLiteral("#cartSide { background: %1; border-%3: 1px solid %2; }")
            .arg(colors.surface.name(), colors.border.name(),
                 QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);

    // 1. The cart strip, scrolling sideways, the add control fixed at its end.
    auto* stripRow = new QHBoxLayout;
    auto* stripScroll = new QScrollArea;
    stripScroll->setObjectName(QStringLiteral("cartStripScroll"));
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setWidgetResizable(true);
    stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->setFixedHeight(40);
    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("cartStrip"));
    // buildStrip() casts this layout back to QHBoxLayout, so the type must stay the same in both
    // places.
    auto* tabs = new QHBoxLayout(m_strip);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(4);
    stripScroll->setWidget(m_strip);
    // Both scrolling areas show the panel's own surface.
    stripScroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches background filling on for the widget it takes, so this has to come
    // after it.
    m_strip->setAutoFillBackground(false);
    stripRow->addWidget(stripScroll, 1);
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("cartTabAdd"));
    add->setToolTip(kv::t(QStringLiteral("newCart"), QStringLiteral("New cart")));
    add->setIcon(posGlyph(PosGlyph::plus, colors.text));
    add->setAutoRaise(true);
    add->setFocusPolicy(Qt::NoFocus);
    // The state adds the cart first, and changed() then brings the strip and the rest of the panel
    // up to date.
    connect(add, &QToolButton::clicked, this, [this] {
        m_state.addTab();
        changed();
    });
    stripRow->addWidget(add);
    layout->addLayout(stripRow);

    // 2. The heading with "clear".
    auto* heading = new QHBoxLayout;
    auto* cartIcon = new QLabel;
    cartIcon->setPixmap(posCartIcon(colors.text).pixmap(18, 18));
    heading->addWidget(cartIcon);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("cartTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    heading->addWidget(m_title, 1);
    m_clear = new QPushButton(kv::t(QStringLiteral("clear")));
    m_clear->setObjectName(QStringLiteral("cartClear"));
    m_clear->setFlat(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 6px; }").arg(kDangerRed.name()));
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Clearing empties the lines, the received amount and the discount. The cart's tab, its
        // customer, its payment method and the choice between percent and amount stay as they are.
        CartTab& cart = m_state.activeCart();
        cart.lines.clear();
        cart.receivedText.clear();
        cart.discountText.clear();
        // The discount is held twice, as typed text for the field and as a number for the sums, so
        // both must be reset together.
        cart.discountValue = 0.0;
        changed();
    });
    heading->addWidget(m_clear);
    layout->addLayout(heading);

    // 3. Walk-in or a customer, and 4. the customer choice.
    auto* party = new QHBoxLayout;
    // The flag given here is just the starting look; redraw() sets both toggles from the cart.
    // Switching to walk-in leaves customerId alone, so switching back shows the earlier customer
    // again.
    m_walkIn = new ToggleBtn(kv::t(QStringLiteral("walkIn")), true, [this] {
        m_state.activeCart().walkIn = true;
        changed();
    });
    m_walkIn->setObjectName(QStringLiteral("walkInToggle"));
    m_customerToggle = new ToggleBtn(kv::t(QStringLiteral("customer")), false, [this] {
        m_state.activeCart().walkIn = false;
        changed();
    });
    m_customerToggle->setObjectName(QStringLiteral("customerToggle"));
    party->addWidget(m_walkIn, 1);
    party->addWidget(m_customerToggle, 1);
    m_newCustomer = new QPushButton(posGlyph(PosGlyph::addCircle, kAccent, 16), kv::t(QStringLiteral("new")));
    m_newCustomer->setObjectName(QStringLiteral("newCustomer"));
    m_newCustomer->setFlat(true);
    m_newCustomer->setFocusPolicy(Qt::NoFocus);
    m_newCustomer->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { color: @accent; background: transparent; border: none; }")));
    // The new account comes back through the newAccount hook, and the customer is chosen for the
    // cart at once.
    connect(m_newCustomer, &QPushButton::clicked, this, [this] { openQuickAddCustomer(); });
    party->addWidget(m_newCustomer);
    layout->addLayout(party);
    m_customers = new QComboBox;
    m_customers->setObjectName(QStringLiteral("customerChoice"));
    m_customers->setPlaceholderText(kv::t(QStringLiteral("selectCustomer")));
    m_customers->setFocusPolicy(Qt::NoFocus);
    // The index counts in m_customerRows, which fillChoice() has turned into items in the same
    // order. Anything reordering or filtering the box alone would pick the wrong customer.
    connect(m_customers, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_customerRows.size())
            return;
        m_state.activeCart().customerId = m_customerRows[index].id;
        changed();
    });
    layout->addWidget(m_customers);

    // 5. The lines.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("cartLines"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_linesBox = new QWidget;
    m_lines = new QVBoxLayout(m_linesBox);
    m_lines->setContentsMargins(0, 2, 0, 2);
    m_lines->setSpacing(6);
    // The label belongs to m_linesBox and is not in the layout yet; drawLines() puts it there
    // while the cart is empty and takes it out otherwise.
    m_empty = new QLabel(m_linesBox);
    m_empty->setObjectName(QStringLiteral("cartEmptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    m_empty->setText(kv::t(QStringLiteral("tapToAdd")));
    m_scroll->setWidget(m_linesBox);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_linesBox->setAutoFillBackground(false);
    // The stretch factor gives the lines the spare height, so the footer stays at the bottom and a
    // long cart scrolls.
    layout->addWidget(m_scroll, 1);

    // 6. The footer.
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(colors.border.name()));
    layout->addWidget(rule);
    m_subtotal = new TotalLine(kv::t(QStringLiteral("subtotal")), QString());
    m_subtotal->setObjectName(QStringLiteral("cartSubtotal"));
    layout->addWidget(m_subtotal);

    auto* discountRow = new QHBoxLayout;
    discountRow->addWidget(new QLabel(kv::t(QStringLiteral("discount"))));
    m_percent = new QToolButton;
    m_percent->setObjectName(QStringLiteral("discountType"));
    m_percent->setToolTip(kv::t(QStringLiteral("discountInPercent"), QStringLiteral("Discount in percent or as an amount")));
    m_percent->setFocusPolicy(Qt::NoFocus);
    m_percent->setFixedSize(28, 28);
    // Switching the kind keeps the typed number: an entry of 10 changes from an amount of 10 to 10
    // percent, or back. An empty cart ignores the tap, in line with the button being disabled in
    // redraw().
    connect(m_percent, &QToolButton::clicked, this, [this] {
        CartTab& cart = m_state.activeCart();
        if (cart.lines.empty())
            return;
        cart.discountIsPercent = !cart.discountIsPercent;
        changed();
    });
    discountRow->addWidget(m_percent);
    m_discountEffect = new QLabel;
    m_discountEffect->setObjectName(QStringLiteral("discountEffect"));
    m_discountEffect->setStyleSheet(QStringLiteral("color: %1;").arg(kDangerRed.name()));
    discountRow->addWidget(m_discountEffect);
    QLabel* discountPrefix = nullptr;
    m_discount = new QLineEdit;
    m_discount->setObjectName(QStringLiteral("discountField"));
    m_discount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_discount->setValidator(unsignedNumbers(m_discount));
    QWidget* discountBox = prefixed(discountPrefix, m_discount);
    // The label is kept in no member. redraw() finds it by this name to switch between "%" and the
    // currency symbol, so the name must match there.
    discountPrefix->setObjectName(QStringLiteral("discountPrefix"));
    // textEdited is sent for typing and not for setText, so the redraw that follows does not start
    // this handler again. The text is kept beside the number: "2.50" counts as 2.5 but stays in
    // the field as typed.
    connect(m_discount, &QLineEdit::textEdited, this, [this](const QString& text) {
        CartTab& cart = m_state.activeCart();
        cart.discountText = text;
        cart.discountValue = typedNumber(text);
        changed();
    });
    discountRow->addWidget(discountBox, 1);
    layout->addLayout(discountRow);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(colors.border.name()));
    layout->addWidget(divider);
    auto* totalRow = new QHBoxLayout;
    m_totalLabel = new QLabel(kv::t(QStringLiteral("total")));
    m_totalValue = new QLabel;
    m_totalValue->setObjectName(QStringLiteral("cartTotal"));
    QFont big = m_totalLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_totalLabel->setFont(big);
    m_totalValue->setFont(big);
    m_totalValue->setStyleSheet(QStringLiteral("color: %1;").arg(kAccent.name()));
    totalRow->addWidget(m_totalLabel);
    totalRow->addStretch();
    totalRow->addWidget(m_totalValue);
    layout->addLayout(totalRow);

    auto* payRow = new QHBoxLayout;
    payRow->setSpacing(6);
    // key is the translation key of the caption, while value is what goes into the cart's
    // paymentMethod. They differ for the bank, "bankTransfer" and "bank", and redraw() compares
    // with value.
    struct Method {
        const char* key;
        PosGlyph icon;
        QColor colour;
        const char* value;
    };
    const Method methods[] = {{"cash", PosGlyph::money, kAccent, "cash"},
                              {"bankTransfer", PosGlyph::bank, kBankBlue, "bank"},
                              {"credit", PosGlyph::card, kCreditAmber, "credit"}};
    for (const Method& method : methods) {
        // The handler copies this string, as the methods array is gone once the constructor
        // returns.
        const QString value = QString::fromLatin1(method.value);
        auto* button = new PayBtn(kv::t(QString::fromLatin1(method.key)), posGlyph(method.icon, method.colour), false,
                                  method.colour, [this, value] {
                                      CartTab& cart = m_state.activeCart();
                                      cart.paymentMethod = value;
                                      // A received amount belongs to the method it was typed for,
                                      // so choosing a method, even the same one again, empties it.
                                      cart.receivedText.clear();
                                      changed();
                                  });
        button->setObjectName(QStringLiteral("pay_") + value);
        // Keyed by the stored value, so that redraw() can mark the chosen button by comparing keys
        // with the cart's paymentMethod.
        m_pay.insert(value, button);
        payRow->addWidget(button, 1);
    }
    layout->addLayout(payRow);

    m_banks = new QComboBox;
    m_banks->setObjectName(QStringLiteral("bankChoice"));
    m_banks->setPlaceholderText(kv::t(QStringLiteral("selectBankAccount")));
    m_banks->setFocusPolicy(Qt::NoFocus);
    // As with the customers, the index refers to the list the box was filled from, here
    // m_bankRows.
    connect(m_banks, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_bankRows.size())
            return;
        m_state.activeCart().bankAccountId = m_bankRows[index].id;
        changed();
    });
    layout->addWidget(m_banks);
    // This button takes the place of the bank list while there is no bank account to choose.
    m_addBank = new QPushButton(posGlyph(PosGlyph::addCircle, kBankBlue, 16), kv::t(QStringLiteral("addBankAccount")));
    m_addBank->setObjectName(QStringLiteral("addBankAccount"));
    m_addBank->setFocusPolicy(Qt::NoFocus);
    m_addBank->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px dashed %1; border-radius: 8px; padding: 8px; }")
                                 .arg(kBankBlue.name()));
    connect(m_addBank, &QPushButton::clicked, this, [this] { openQuickAddBankAccount(); });
    layout->addWidget(m_addBank);
    m_cashes = new QComboBox;
    m_cashes->setObjectName(QStringLiteral("cashChoice"));
    m_cashes->setPlaceholderText(kv::t(QStringLiteral("selectCashAccount")));
    m_cashes->setFocusPolicy(Qt::NoFocus);
    // The cash boxes are read from the shared state, not from a member of the panel, because the
    // watch stores them there together with the default till.
    connect(m_cashes, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_state.cashAccounts.size())
            return;
        m_state.activeCart().cashAccountId = m_state.cashAccounts[index].id;
        changed();
    });
    layout->addWidget(m_cashes);

    m_receivedRow = new QWidget;
    auto* receivedLayout = new QVBoxLayout(m_receivedRow);
    receivedLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* receivedPrefix = nullptr;
    m_received = new QLineEdit;
    m_received->setObjectName(QStringLiteral("receivedField"));
    m_received->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_received->setValidator(unsignedNumbers(m_received));
    QWidget* receivedBox = prefixed(receivedPrefix, m_received);
    // Found again by name in redraw(), which writes the cart's currency symbol into it.
    receivedPrefix->setObjectName(QStringLiteral("receivedPrefix"));
    // The amount is stored just as typed, with no number beside it; redraw() asks the cart for the
    // change due.
    connect(m_received, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.activeCart().receivedText = text;
        changed();
    });
    receivedLayout->addWidget(receivedBox);
    m_changeRow = new QWidget;
    m_changeRow->setObjectName(QStringLiteral("changeRow"));
    auto* changeLayout = new QHBoxLayout(m_changeRow);
    changeLayout->setContentsMargins(0, 0, 0, 0);
    auto* changeLabel = new QLabel(kv::t(QStringLiteral("changeDue")));
    m_changeValue = new QLabel;
    m_changeValue->setObjectName(QStringLiteral("changeValue"));
    for (QLabel* label : {changeLabel, m_changeValue})
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kAccent.name()));
    changeLayout->addWidget(changeLabel);
    changeLayout->addStretch();
    changeLayout->addWidget(m_changeValue);
    receivedLayout->addWidget(m_changeRow);
    layout->addWidget(m_receivedRow);

    m_complete = new QPushButton;
    m_complete->setObjectName(QStringLiteral("completeSale"));
    m_complete->setFocusPolicy(Qt::NoFocus);
    m_complete->setMinimumHeight(46);
    m_complete->setStyleSheet(themedSheet(
        QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 10px; font-weight: bold; "
                       "letter-spacing: 1px; }"
                       "QPushButton:disabled { background: %1; color: %2; }")
            .arg(colors.surfaceAlt.name(), colors.muted.name())));
    // The enabled look dates from the last redraw, so canComplete() is asked again at the moment
    // of the click before the sale is handed on.
    connect(m_complete, &QPushButton::clicked, this, [this] {
        if (m_state.canComplete() && m_hooks.onComplete)
            m_hooks.onComplete();
    });
    layout->addWidget(m_complete);

    // The watches call redraw(), which uses the widgets made above, so they start after the
    // building is done. The redraw() that follows draws the state at hand without waiting for
    // their rows.
    watchAccounts();
    redraw();
}

// Cancelling ends the account watches with the panel. The callbacks also test a QPointer, so one
// that still arrives does not reach a destroyed panel.
CartPanel::~CartPanel()
{
    for (const auto& watch : m_watches)
        watch->cancel();
}

// Starts one watch each for customers, banks and cash boxes; a delivery replaces the whole list
// and redraws.
void CartPanel::watchAccounts()
{
    // Without a database the panel still works, with the lists left as they are.
    if (!m_db)
        return;
    // The tenant is read once and copied into the queries, so these watches stay with the tenant
    // that was set when the panel was built.
    const QString tenant = m_state.environment().tenant();
    QPointer<CartPanel> self(this);
    // A pointer to member tells which list a delivery fills, so customers and banks can share one
    // loop. withBlocked is handed on to the query: false for customers, true for banks.
    struct List {
        const char* type;
        bool withBlocked;
        QList<Account> CartPanel::*rows;
    };
    const List lists[] = {{"customer", false, &CartPanel::m_customerRows}, {"bank", true, &CartPanel::m_bankRows}};
    for (const List& list : lists) {
        const QString type = QString::fromLatin1(list.type);
        const bool withBlocked = list.withBlocked;
        // Copied out of the array because the callback runs after this function has returned.
        const auto rows = list.rows;
        m_watches.push_back(m_db->watch(
            {QStringLiteral("accounts")},
            [tenant, type, withBlocked](AppDatabase& db) { return tillAccounts(db, tenant, type, withBlocked); },
            [self, rows](const QList<Account>& accounts) {
                if (!self)
                    return;
                // QPointer has no ->* of its own, hence the plain pointer from data().
                self.data()->*rows = accounts;
                self->redraw();
            }));
    }
    // The cash boxes with the default till, read together so the box never shows one and the
    // sale pays into another.
    struct CashBoxes {
        // rows and defaultId come from one run of the query, so the callback can store both before
        // it redraws.
        QList<Account> rows;
        std::optional<QString> defaultId;
    };
    m_watches.push_back(m_db->watch(
        {QStringLiteral("accounts")},
        [tenant](AppDatabase& db) {
            return CashBoxes{tillAccounts(db, tenant, QStringLiteral("cash"), true), defaultCashAccountId(db, tenant)};
        },
        [self](const CashBoxes& boxes) {
            if (!self)
                return;
            // Both values go into the shared state before the redraw, which fills the box from
            // cashAccounts and selects what shownCashId() returns.
            self->m_state.cashAccounts = boxes.rows;
            self->m_state.defaultCashId = boxes.defaultId;
            self->redraw();
        }));
}

// Called after a change to the state. An owner that sets onChanged takes over the redraw as well
// and must call redraw() itself; without the hook the panel redraws on its own.
void CartPanel::changed()
{
    if (m_hooks.onChanged)
        m_hooks.onChanged();
    else
        redraw();
}

PayBtn* CartPanel::payButton(const QString& method) const
{
    // A method with no button gives null, so the caller must test the result.
    return m_pay.value(method);
}

// Lists the rows from top to bottom as laid out. Stretches have no widget and the empty text is no
// CartItemRow, so the cast drops both.
QList<CartItemRow*> CartPanel::rows() const
{
    QList<CartItemRow*> out;
    for (int i = 0; i < m_lines->count(); ++i) {
        if (auto* row = qobject_cast<CartItemRow*>(m_lines->itemAt(i)->widget()))
            out.append(row);
    }
    return out;
}

// Refills a box with one item per account, in the order of the list, which is what lets the
// activated handlers use the item index on the same list.
void CartPanel::fillChoice(QComboBox* choice, const QList<Account>& accounts, const std::optional<QString>& selected)
{
    // Without this, emptying and filling the box would send index changes on every redraw.
    const QSignalBlocker quiet(choice);
    choice->clear();
    int current = -1;
    for (int i = 0; i < accounts.size(); ++i) {
        choice->addItem(account_names::partyAccount(accounts[i].name, accounts[i].isSystem), accounts[i].id);
        if (selected && accounts[i].id == *selected)
            current = i;
    }
    // Set even when it is -1: an id that is missing from the list then shows as no choice, with
    // the placeholder, and not as the first account.
    choice->setCurrentIndex(current);
}

// Builds the tabs anew on each redraw. A tap on a tab leads here through changed(), so the tapped
// button is itself among the widgets being cleared.
void CartPanel::buildStrip()
{
    clearLayout(m_strip->layout());
    auto* strip = static_cast<QHBoxLayout*>(m_strip->layout());
    const ThemeColors colors = ThemeColors::of(this);
    const int count = static_cast<int>(m_state.tabs.size());
    // The handlers copy i, a position in the present order of the carts. Opening, closing or
    // switching a cart ends in a redraw, which gives the new buttons fresh positions.
    for (int i = 0; i < count; ++i) {
        const bool active = i == m_state.activeIndex;
        auto* tab = new QWidget;
        tab->setObjectName(QStringLiteral("cartTab"));
        tab->setAttribute(Qt::WA_StyledBackground);
        tab->setStyleSheet(active ? QStringLiteral("#cartTab { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                        .arg(colors.background.name(), colors.border.name())
                                  : QStringLiteral("#cartTab { background: transparent; border: 1px solid transparent; }"));
        auto* row = new QHBoxLayout(tab);
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(0);
        auto* name = new QPushButton(m_state.tabs[static_cast<size_t>(i)].name);
        name->setObjectName(QStringLiteral("cartTabName"));
        name->setFlat(true);
        name->setFocusPolicy(Qt::NoFocus);
        name->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 4px 8px; color: %1; font-weight: %2; }")
                .arg((active ? colors.text : colors.muted).name(), active ? QStringLiteral("600") : QStringLiteral("normal")));
        connect(name, &QPushButton::clicked, this, [this, i] {
            m_state.switchTab(i);
            changed();
        });
        row->addWidget(name);
        // A single remaining cart gets no close control.
        if (count > 1) {
            auto* close = new QToolButton;
            close->setObjectName(QStringLiteral("cartTabClose"));
            // The cross of an inactive tab is drawn at half strength, alpha 128 of 255.
            QColor tint = colors.muted;
            if (!active)
                tint.setAlpha(128);
            close->setIcon(posGlyph(PosGlyph::close, tint, 12));
            close->setAutoRaise(true);
            close->setFocusPolicy(Qt::NoFocus);
            connect(close, &QToolButton::clicked, this, [this, i] {
                m_state.closeTab(i);
                changed();
            });
            row->addWidget(close);
        }
        strip->addWidget(tab);
    }
    // The stretch takes up the spare width, so a few tabs stay together at the leading edge.
    strip->addStretch();
}

// Brings the rows in step with the active cart. Keeping widgets between redraws, and not
// rebuilding them, preserves the focus and half-typed text of a price field. The product id as key
// relies on a cart having one line per product.
void CartPanel::drawLines()
{
    CartTab& cart = m_state.activeCart();
    const QString symbol = cart.currency;
    // Rows are kept by product: a row whose product left the cart goes, the rest are placed
    // in the cart's order.
    QSet<QString> present;
    for (const CartLine& line : cart.lines)
        present.insert(line.product.id);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // The second test drops entries whose widget has been destroyed elsewhere; their QPointer
        // has become null.
        if (!present.contains(it.key()) || !it.value()) {
            if (it.value()) {
                // Deletion waits for the event loop, as this may run inside a click on the row's
                // own button. Hiding makes the row vanish at once.
                it.value()->hide();
                it.value()->deleteLater();
            }
            // erase() returns the next entry, so the iterator is advanced here or in the other
            // branch, not in both.
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // Deleting a layout item leaves its widget alive as a child of m_linesBox. The kept rows and
    // the empty text can therefore be added again below in the new order.
    while (QLayoutItem* item = m_lines->takeAt(0))
        delete item;
    if (cart.lines.empty()) {
        // Stretches above and below hold the text in the middle of the area.
        m_lines->addStretch();
        m_lines->addWidget(m_empty);
        m_lines->addStretch();
        m_empty->show();
        return;
    }
    m_empty->hide();
    for (int i = 0; i < static_cast<int>(cart.lines.size()); ++i) {
        const QString productId = cart.lines[static_cast<size_t>(i)].product.id;
        // For a product without a row this lookup inserts a null QPointer, and assigning to the
        // reference further down fills the entry in the map.
        QPointer<CartItemRow>& row = m_rows[productId];
        if (!row) {
            CartItemRow::Hooks hooks;
            // The line is looked up at each call. A stored pointer could dangle once the lines are
            // added to, removed or reordered, and the active cart may have changed since the row
            // was made.
            hooks.line = [this, productId]() -> CartLine* {
                CartTab& active = m_state.activeCart();
                const int at = active.indexOfProduct(productId);
                return at < 0 ? nullptr : &active.lines[static_cast<size_t>(at)];
            };
            // Gives the line's position at the time of the tap, negative when the product is no
            // longer in the cart; the handlers then do nothing.
            const auto positionOf = [this, productId] { return m_state.activeCart().indexOfProduct(productId); };
            hooks.onIncrement = [this, positionOf] {
                const int at = positionOf();
                if (at >= 0)
                    m_state.setQty(at, m_state.activeCart().lines[static_cast<size_t>(at)].qty + 1);
            };
            // From a quantity of 1 this asks for 0; what that means for the line is left to
            // setQty().
            hooks.onDecrement = [this, positionOf] {
                const int at = positionOf();
                if (at >= 0)
                    m_state.setQty(at, m_state.activeCart().lines[static_cast<size_t>(at)].qty - 1);
            };
            hooks.onRemove = [this, positionOf] {
                const int at = positionOf();
                if (at >= 0)
                    m_state.removeAt(at);
            };
            hooks.onChanged = [this] { changed(); };
            // The permissions are read on each row redraw, so a change of rights shows without
            // making the row again.
            hooks.showsCost = [this] { return canSeeCost(m_state.environment().permissions); };
            // The index is the row's own place before the move, and the slot is counted among the
            // rows as they still stand, the dragged one included.
            hooks.onDropped = [this](int index, const QPoint& globalPos) {
                m_state.onCartReorder(index, dropSlotAt(globalPos));
                changed();
            };
            // The CartItemRow constructor already calls the line hook, so the hooks must be
            // complete by now.
            row = new CartItemRow(symbol, i, std::move(hooks), m_linesBox);
        }
        // Kept rows need this as well: the cart, its currency or the row's position may have
        // changed since they were last drawn.
        row->redraw(symbol, i);
        row->show();
        m_lines->addWidget(row);
    }
    m_lines->addStretch();
}

// Turns a drop position into a gap between rows by counting the row centres above it. With centres
// at 20, 60 and 100, a drop at 70 gives 2, one above the first centre gives 0 and one below the
// last gives 3.
int CartPanel::dropSlotAt(const QPoint& globalPos) const
{
    // Mapping into m_linesBox, the widget that is scrolled, takes the scroll position into
    // account.
    const int y = m_linesBox->mapFromGlobal(globalPos).y();
    const QList<CartItemRow*> shown = rows();
    int slot = 0;
    for (const CartItemRow* row : shown) {
        if (y > row->geometry().center().y())
            ++slot;
    }
    return slot;
}

// Writes the state into the widgets and changes nothing in the cart. An owner with an onChanged
// hook calls it after each change, as do the account watches.
void CartPanel::redraw()
{
    CartTab& cart = m_state.activeCart();
    const QString symbol = cart.currency;
    const bool hasLines = !cart.lines.empty();
    buildStrip();

    m_title->setText(hasLines ? kv::t(QStringLiteral("cart")) + QStringLiteral(" (") + QString::number(cart.itemCount())
                             + QLatin1Char(')')
                              : kv::t(QStringLiteral("cart")));
    m_clear->setVisible(hasLines);

    m_walkIn->setSelected(cart.walkIn);
    m_customerToggle->setSelected(!cart.walkIn);
    // Only a role that may add ledger accounts is offered to make a customer here.
    const PermissionState* rights = m_state.environment().permissions;
    // With no permission state the button stays hidden, as it does for a walk-in sale.
    m_newCustomer->setVisible(!cart.walkIn && rights && can(*rights, PermAction::add, QStringLiteral("accounts.ledger")));
    m_customers->setVisible(!cart.walkIn);
    // Filled even while hidden, so the box is right as soon as the cart is switched to a customer.
    fillChoice(m_customers, m_customerRows, cart.customerId);

    drawLines();

    m_subtotal->setValue(money(symbol, cart.subtotal()));
    m_percent->setIcon(posGlyph(cart.discountIsPercent ? PosGlyph::percent : PosGlyph::tag, ThemeColors::of(this).text));
    m_percent->setEnabled(hasLines);
    const double effect = cart.discountAmount();
    // The amount taken off is spelled out for a percentage, such as 20.00 for 10 percent of
    // 200.00, or when it differs from the typed number. For a plain amount of 5 that takes off 5
    // it would just repeat the field.
    const bool showEffect = cart.discountIsPercent || effect != cart.discountValue;
    m_discountEffect->setVisible(showEffect);
    m_discountEffect->setText(QLatin1Char('-') + money(symbol, effect));
    if (auto* prefix = findChild<QLabel*>(QStringLiteral("discountPrefix")))
        prefix->setText(cart.discountIsPercent ? QStringLiteral("%") : symbol);
    m_discount->setPlaceholderText(cart.discountIsPercent ? QStringLiteral("0") : QStringLiteral("0.00"));
    // The stored text is shown, not the number, and switching carts brings in the other cart's
    // entry.
    showText(m_discount, cart.discountText);
    m_discount->setEnabled(hasLines);
    m_totalValue->setText(money(symbol, cart.subtotal() - effect));

    for (auto it = m_pay.cbegin(); it != m_pay.cend(); ++it)
        it.value()->setSelected(cart.paymentMethod == it.key());
    const bool bank = cart.paymentMethod == u"bank";
    const bool cash = cart.paymentMethod == u"cash";
    // The bank list and the button for adding a bank exclude each other: one needs rows and the
    // other needs none.
    m_banks->setVisible(bank && !m_bankRows.isEmpty());
    m_addBank->setVisible(bank && m_bankRows.isEmpty());
    fillChoice(m_banks, m_bankRows, cart.bankAccountId);
    m_cashes->setVisible(cash && !m_state.cashAccounts.isEmpty());
    // shownCashId() is used in place of the cart's own cashAccountId, so the box shows the account
    // the state settles on, with the default till known to it.
    fillChoice(m_cashes, m_state.cashAccounts, m_state.shownCashId());

    m_receivedRow->setVisible(cash && hasLines);
    if (auto* prefix = findChild<QLabel*>(QStringLiteral("receivedPrefix")))
        prefix->setText(symbol);
    // The placeholder names the sum to be paid, so the cashier sees it until something is typed.
    m_received->setPlaceholderText(kv::t(QStringLiteral("amountReceived")) + QStringLiteral(" (") + symbol + QLatin1Char(' ')
                                   + QString::number(cart.total(), 'f', 2) + QLatin1Char(')'));
    showText(m_received, cart.receivedText);
    const double change = cart.change();
    // Nothing received, an exact amount or too little leaves no positive change, and the row stays
    // hidden.
    m_changeRow->setVisible(change > 0);
    m_changeValue->setText(money(symbol, change));

    m_complete->setEnabled(m_state.canComplete());
    // While a sale is being stored the tick and the caption give way to an ellipsis.
    m_complete->setIcon(m_state.busy ? QIcon() : posGlyph(PosGlyph::check, Qt::white));
    m_complete->setText(m_state.busy ? QStringLiteral("…") : kv::t(QStringLiteral("completeSale")));
}

// Has a customer account made through the hook and chooses it for the cart. Without the hook the
// button does nothing.
void CartPanel::openQuickAddCustomer()
{
    if (!m_hooks.newAccount)
        return;
    // The panel may be destroyed while the hook runs, so this pointer is tested before any member
    // is used again.
    QPointer<CartPanel> self(this);
    const auto id = m_hooks.newAccount(this, QStringLiteral("customer"));
    if (!id || !self)
        return;
    // The cart is fetched after the hook has returned, so the id goes to the cart active at that
    // time. Until the accounts watch delivers the new row the box finds no match and shows its
    // placeholder; the redraw that comes with the row selects it.
    m_state.activeCart().customerId = *id;
    changed();
}

// The same course for a bank account, with the same test that the panel still exists. The first
// account to arrive in m_bankRows also makes the list replace the add button.
void CartPanel::openQuickAddBankAccount()
{
    if (!m_hooks.newAccount)
        return;
    QPointer<CartPanel> self(this);
    const auto id = m_hooks.newAccount(this, QStringLiteral("bank"));
    if (!id || !self)
        return;
    m_state.activeCart().bankAccountId = *id;
    changed();
}
