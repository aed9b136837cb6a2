/*
 * Turns typed text, focus changes and keys into a choice from a floating list of products, or into
 * a new product. The handlers change m_state first and call rebuildPanel after, which redraws the
 * list from that state alone. A clicked row or Enter on a match ends in select; the add row, or
 * Enter when the state answers a name to create, goes through createNew, which finishes in select
 * too once a product was made.
 */
#include "features/production/formula_product_typeahead.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/product_form_opener.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormulaProductTypeahead::FormulaProductTypeahead(const QList<Product>& products, std::function<void(const Product&)> onSelected,
                                                 std::function<void(const Product&)> onCreated, QWidget* parent)
    : QLineEdit(parent)
    , m_onSelected(std::move(onSelected))
    , m_onCreated(std::move(onCreated))
    , m_openForm([](QWidget* context, const QString& name) { return openProductForm(context, name); })
{
    setObjectName(QStringLiteral("formulaProductField"));
    setPlaceholderText(kv::t(QStringLiteral("selectItem")));
    m_state.setProducts(products);
    m_panel = new FloatingPanel(this, 44);
    m_panel->setObjectName(QStringLiteral("formulaProductPanel"));
    m_panel->setPanelWidth(320);
    m_rows = new QVBoxLayout(m_panel);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    connect(this, &QLineEdit::textChanged, this, &FormulaProductTypeahead::textWasChanged);
    // Dropping the focus runs focusOutEvent, so the state hears of the change before the panel is
    // redrawn.
    connect(m_panel, &FloatingPanel::pressedOutside, this, [this] { clearFocus(); });
}

FormulaProductTypeahead::~FormulaProductTypeahead()
{
    if (m_panel)
        m_panel->close();
}

bool FormulaProductTypeahead::panelOpen() const
{
    return m_panel && m_panel->isOpen();
}

void FormulaProductTypeahead::textWasChanged(const QString& text)
{
    m_state.setText(text);
    rebuildPanel();
}

void FormulaProductTypeahead::select(const Product& product)
{
    // The text first, then the panel closed: the product's own name matches it again.
    setText(product.nameEn);
    // Needed even when the field already reads exactly the product's name: setText then emits no
    // textChanged, and the list would stay as it was.
    m_state.closePanel();
    rebuildPanel();
    if (m_onSelected)
        m_onSelected(product);
}

void FormulaProductTypeahead::createNew(const QString& name)
{
    m_state.closePanel();
    rebuildPanel();
    // Goes null if the field is destroyed while the form is open or inside m_onCreated, so it is
    // tested after each of them before members are used again.
    const QPointer<FormulaProductTypeahead> alive(this);
    const std::optional<Product> made = m_openForm ? m_openForm(this, name) : std::nullopt;
    if (!alive || !made)
        return;
    // Added before select, whose setText searches the state's products again. m_onCreated
    // therefore runs before m_onSelected for a new product.
    m_state.append(*made);
    if (m_onCreated)
        m_onCreated(*made);
    if (alive)
        select(*made);
}

void FormulaProductTypeahead::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_state.rowCount() > 0 && (key == Qt::Key_Down || key == Qt::Key_Up)) {
        key == Qt::Key_Down ? m_state.moveDown() : m_state.moveUp();
        rebuildPanel();
        return;
    }
    // Enter is consumed even when there is nothing to choose or create, so QLineEdit never emits
    // returnPressed for it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const FormulaProductTypeaheadState::Submit submit = m_state.submit();
        if (submit.chosen)
            select(*submit.chosen);
        else if (submit.createNamed)
            createNew(*submit.createNamed);
        return;
    }
    // While there are rows, Escape only closes the list; otherwise it goes on to QLineEdit like an
    // ordinary key.
    if (key == Qt::Key_Escape && m_state.rowCount() > 0) {
        m_state.closePanel();
        rebuildPanel();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FormulaProductTypeahead::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_state.focusChanged();
    rebuildPanel();
}

void FormulaProductTypeahead::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Qt has already moved the focus when this event arrives, so hasFocus() answers false in
    // rebuildPanel.
    m_state.focusChanged();
    rebuildPanel();
}

void FormulaProductTypeahead::rebuildPanel()
{
    if (!m_panel)
        return;
    // Closing leaves the old rows in the layout; they are cleared the next time the list is shown.
    if (!m_state.panelShown(hasFocus())) {
        m_panel->close();
        return;
    }
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deleted later because a row's own click can lead here through select and setText:
            // deleting it at once would destroy the sender and the product its handler still
            // refers to. Hidden first, as it lives on until the event loop runs. takeAt gives up
            // only the layout item, which is deleted separately.
            widget->deleteLater();
        }
        delete item;
    }
    const ThemeColors colours = ThemeColors::of(this);
    if (m_state.showAddNew()) {
        const QString name = m_state.text().trimmed();
        auto* add = new QPushButton(kv::t(QStringLiteral("addAsNewProduct")).replace(QStringLiteral("{name}"), name), m_panel);
        add->setObjectName(QStringLiteral("formulaAddNewProduct"));
        // A button that took the focus on a press would set off focusOutEvent and a rebuild before
        // its click arrived.
        add->setFocusPolicy(Qt::NoFocus);
        add->setStyleSheet(
            themedSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px; font-weight: 600; color: @accent; }")));
        // The trimmed name is captured by value, so the click creates the name the button shows: "
        // tea " gives "tea", whatever the field holds by then.
        connect(add, &QPushButton::clicked, this, [this, name] { createNew(name); });
        m_rows->addWidget(add);
    } else {
        for (int i = 0; i < m_state.results().size(); ++i) {
            // A copy, since the click handler outlives this loop and results() can change with the
            // next text.
            const Product product = m_state.results()[i];
            auto* row = new QPushButton(m_panel);
            row->setObjectName(QStringLiteral("formulaProductRow"));
            row->setFocusPolicy(Qt::NoFocus);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(8, 4, 8, 4);
            auto* name = new QLabel(product.nameEn, row);
            // Lets presses on the label fall through to the button beneath, which carries the
            // click.
            name->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (i == m_state.highlight())
                name->setStyleSheet(QStringLiteral("font-weight: 600;"));
            auto* tag = new QLabel(kv::t(FormulaProductTypeaheadState::tagKey(product)), row);
            tag->setObjectName(QStringLiteral("formulaProductTag"));
            tag->setAttribute(Qt::WA_TransparentForMouseEvents);
            tag->setStyleSheet(QStringLiteral("color: %1; font-size: 10px;").arg(colours.muted.name()));
            line->addWidget(name, 1);
            line->addWidget(tag);
            // The button has no text of its own and its size hint does not count the labels laid
            // out inside it, so the height is set here.
            row->setMinimumHeight(32);
            row->setStyleSheet(i == m_state.highlight()
                                   ? themedSheet(QStringLiteral("QPushButton { border: none; background: @accentTint; }"))
                                   : QStringLiteral("QPushButton { border: none; background: transparent; }"));
            connect(row, &QPushButton::clicked, this, [this, product] { select(product); });
            m_rows->addWidget(row);
        }
    }
    m_panel->setMaximumHeight(240);
    if (!m_panel->isOpen())
        m_panel->open();
    // Runs for a panel already open as well as one just opened, after its rows have changed.
    m_panel->follow();
}
