/*
 * Shows a paged list of warehouses beside a side panel that holds either the edit form or the
 * stock of the selected warehouse. User actions change the WarehousesScreenState first, and
 * renderList and renderPanel then discard their widgets and build new ones from it, so what must
 * survive a rebuild has to live in the state. List pages and stock rows are read through two
 * separate readers whose callbacks store the result in the state before drawing. A handler that
 * runs inside a widget about to be cleared puts the drawing off with a zero timer. The width picks
 * between a table with a panel beside it and a list of cards that the panel replaces.
 */
#include "features/stock/warehouses_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/stock/stock_queries.h"
#include "features/stock/stock_ui_parts.h"
#include "ui/state/hidden_columns_prefs.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/row_scroll.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace warehouses_screen {

// Holds the accent as text that QColor can parse, so badges and tinted fills can be derived from
// it. It is resolved once, during static initialisation, and keeps that value for the run.
const QString kGreen = themedSheet(QStringLiteral("@accent"));

QLabel* label(const QString& text, QWidget* parent, qreal pointSize = 0, bool bold = false, const QString& colour = {})
{
    return plainLabel(text, parent, pointSize, bold, colour);
}

// Text and border take the given colour and the fill is the same colour at alpha 31 of 255, about
// 12 percent, so one argument fits both the warning and the normal badges.
QLabel* badge(const QString& text, const QColor& colour, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSizeF(9);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    // The first placeholder stands twice in the sheet, and the first argument of arg fills both
    // places, text colour and border.
    l->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %1; border-radius: 4px; padding: 0 5px; }")
            .arg(colour.name(), rgba(colour, 31)));
    // Maximum stops the layout from stretching the badge beyond its text when it shares a row with
    // wider cells.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return l;
}

QLineEdit* underlinedField(const QString& hint, const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setStyleSheet(themedSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(midlight); background: transparent; "
                       "padding: 3px; } QLineEdit:focus { border-bottom: 1.5px solid @accent; }")));
    return field;
}

QToolButton* glyphButton(const QString& glyph, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(glyph);
    b->setAutoRaise(true);
    return b;
}

// A cell of the header and the rows: fixed width when given, else a share of the rest.
void addCell(QHBoxLayout* row, QWidget* cell, int weight, int fixedWidth = 0)
{
    // The header and the rows must pass the same widths and weights or their columns drift apart.
    // With all three columns shown in 700 pixels, the fixed cells take 40 + 110 and the other 550
    // split 4:5:2 into 200, 250 and 100, unless a cell's minimum size asks for more.
    if (fixedWidth > 0) {
        cell->setFixedWidth(fixedWidth);
        row->addWidget(cell);
    } else {
        row->addWidget(cell, weight);
    }
}

} // namespace warehouses_screen
} // namespace

// Builds the header for one set of hidden columns. It has no way to change them later, so
// toggleColumn has the list drawn again with a new header.
WHHeaderRow::WHHeaderRow(const QSet<QString>& hidden, QWidget* parent)
    : QFrame(parent)
{
    using namespace warehouses_screen;
    setObjectName(QStringLiteral("whHeaderRow"));
    const ThemeColors colors = ThemeColors::of(parent);
    setFixedHeight(28);
    setStyleSheet(QStringLiteral("QFrame#whHeaderRow { background: %1; }").arg(colors.surfaceAlt.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* number = label(QStringLiteral("#"), this, 10, true);
    number->setAlignment(Qt::AlignCenter);
    addCell(row, number, 0, 40);
    // A hidden column adds no cell at all, so the remaining weights share its width. WHDataRow
    // leaves out its cells by the same keys, which keeps the headings above their values.
    const auto heading = [&](const QString& column, const char* key, int weight) {
        if (hidden.contains(column))
            return;
        auto* cell = label(tr_(key), this, 10, true);
        // The translation key, not the translated text, goes into the object name, as in
        // whHeader_namePashto, so the name stays the same in each language.
        cell->setObjectName(QStringLiteral("whHeader_") + QString::fromLatin1(key));
        cell->setContentsMargins(8, 0, 8, 0);
        addCell(row, cell, weight);
    };
    heading(WarehousesScreenState::kColPashto, "namePashto", 4);
    heading(WarehousesScreenState::kColName, "name", 5);
    heading(WarehousesScreenState::kColDefault, "default", 2);
    // An empty cell as wide as the actions cell of the data rows. Without it the weighted headings
    // would spread over those 110 pixels and no longer line up.
    addCell(row, new QWidget(this), 0, 110);
}

// The tap callback goes to the TapFrame base and the edit callback into the button's handler. The
// row keeps the background and the selected flag because paintBackground needs them again whenever
// it repaints.
WHDataRow::WHDataRow(const Warehouse& warehouse, int number, const QColor& background, bool selected, std::function<void()> onTap,
                     std::function<void()> onEdit, const QSet<QString>& hidden, bool canEdit, QWidget* parent)
    : TapFrame(std::move(onTap), parent)
    , m_id(warehouse.id)
    , m_background(background)
    , m_selected(selected)
{
    using namespace warehouses_screen;
    setObjectName(QStringLiteral("whDataRow"));
    setFixedHeight(32);
    const ThemeColors colors = ThemeColors::of(parent);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* num = label(QString::number(number), this, 9, false, colors.muted.name());
    num->setAlignment(Qt::AlignCenter);
    addCell(row, num, 0, 40);
    if (!hidden.contains(WarehousesScreenState::kColPashto)) {
        // A missing name shows a dash, while a name that is present but empty leaves the cell
        // blank.
        auto* pashto = label(warehouse.nameAr.value_or(QStringLiteral("—")), this, 11);
        pashto->setObjectName(QStringLiteral("whPashtoCell"));
        pashto->setContentsMargins(8, 0, 8, 0);
        addCell(row, pashto, 4);
    }
    if (!hidden.contains(WarehousesScreenState::kColName)) {
        auto* name = label(warehouse.nameEn, this, 12, selected);
        name->setObjectName(QStringLiteral("whNameCell"));
        name->setContentsMargins(8, 0, 8, 0);
        addCell(row, name, 5);
    }
    if (!hidden.contains(WarehousesScreenState::kColDefault)) {
        // The cell is added for warehouses that are not the default too, just without a badge,
        // since a row lacking it would hand its share of the width to the other columns.
        auto* cell = new QWidget(this);
        auto* inner = new QHBoxLayout(cell);
        inner->setContentsMargins(8, 0, 8, 0);
        if (warehouse.isDefault)
            inner->addWidget(badge(tr_("default"), QColor(kGreen), QStringLiteral("defaultBadge"), cell));
        inner->addStretch();
        addCell(row, cell, 2);
    }
    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    // Without the edit right the cell stays empty but keeps its 110 pixels, so the rows still
    // match the header.
    if (canEdit) {
        auto* edit = glyphButton(QStringLiteral("✎"), QStringLiteral("editWarehouseButton"), actions);
        QObject::connect(edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] {
            if (onEdit)
                onEdit();
        });
        actionRow->addWidget(edit, 0, Qt::AlignCenter);
    }
    addCell(row, actions, 0, 110);
    paintBackground();
}

// Derives the fill from the hover state and the stored background, and sets the complete sheet
// each time, so there is no earlier fill to undo.
void WHDataRow::paintBackground()
{
    // A selected row ignores the hover tint. Its own fill from buildGrid is the same green at
    // alpha 38, and the fainter hover fill at alpha 20 would make it look less selected under the
    // pointer.
    const QColor fill = (isHovered() && !m_selected) ? QColor(16, 185, 129, 20) : m_background;
    setStyleSheet(QStringLiteral("QFrame#whDataRow { background: %1; border-bottom: 1px solid %2; }")
                      .arg(rgba(fill, fill.alpha()), ThemeColors::of(this).border.name()));
}

// The narrow counterpart of WHDataRow, with the same callbacks. The edit action sits in a menu,
// and the selection fill is settled once here because a new selection draws the list again.
WarehouseMobileCard::WarehouseMobileCard(const Warehouse& warehouse, bool selected, std::function<void()> onTap,
                                         std::function<void()> onEdit, bool canEdit, QWidget* parent)
    : TapFrame(std::move(onTap), parent)
    , m_id(warehouse.id)
{
    using namespace warehouses_screen;
    setObjectName(QStringLiteral("warehouseCard"));
    const ThemeColors colors = ThemeColors::of(parent);
    setStyleSheet(QStringLiteral("QFrame#warehouseCard { background: %1; border-bottom: 1px solid %2; }")
                      .arg(selected ? rgba(QColor(kGreen), 38) : colors.surface.name(), colors.border.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    auto* column = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(label(warehouse.nameEn, this, 13, true), 1);
    if (warehouse.isDefault)
        top->addWidget(badge(tr_("default"), QColor(kGreen), QStringLiteral("defaultBadge"), this));
    column->addLayout(top);
    // Three cases: a filled name is shown, an empty one gives the muted note, and a null one adds
    // no line, which makes the card shorter.
    if (warehouse.nameAr && !warehouse.nameAr->isEmpty())
        column->addWidget(label(QStringLiteral("文 ") + *warehouse.nameAr, this, 11));
    else if (warehouse.nameAr)
        column->addWidget(label(tr_("noSecondaryName"), this, 11, false, colors.muted.name()));
    row->addLayout(column, 1);
    if (canEdit) {
        auto* more = glyphButton(QStringLiteral("⋮"), QStringLiteral("cardMenuButton"), this);
        auto* menu = new QMenu(more);
        QObject::connect(menu->addAction(tr_("edit")), &QAction::triggered, this, [onEdit = std::move(onEdit)] {
            if (onEdit)
                onEdit();
        });
        // setMenu does not take ownership of the menu. The button is its parent, and that is what
        // deletes it together with the card.
        more->setMenu(menu);
        // InstantPopup opens the menu on the press itself, as the button has no action of its own
        // to run.
        more->setPopupMode(QToolButton::InstantPopup);
        row->addWidget(more);
    }
}

// Needs a selected warehouse in the state, because selected() is dereferenced without a check.
// renderPanel keeps to this by building the panel only when it is open and no form is shown. The
// callbacks in actions are called unchecked as well, so the caller has to set each of them.
StockPanel::StockPanel(const WarehousesScreenState& state, bool canEdit, Actions actions, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
    , m_actions(std::move(actions))
{
    using namespace warehouses_screen;
    setObjectName(QStringLiteral("stockPanel"));
    const ThemeColors colors = ThemeColors::of(parent);
    const Warehouse& warehouse = *state.selected();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const auto [header, headerRow] = headerStrip(QStringLiteral("stockPanelHeader"), 32, 8, 4, this);
    headerRow->addWidget(label(QStringLiteral("🏬"), header));
    headerRow->addWidget(label(warehouse.nameEn, header, 12, true), 1);
    // The badge is left out at zero, so its presence alone tells that something is low.
    if (const int low = state.lowCount(); low > 0)
        headerRow->addWidget(badge(kv::t(QStringLiteral("lowCountBadge"), {{QStringLiteral("count"), QString::number(low)}}),
                                   colors.danger, QStringLiteral("lowCountBadge"), header));
    if (canEdit) {
        auto* edit = glyphButton(QStringLiteral("✎"), QStringLiteral("stockEditButton"), header);
        connect(edit, &QToolButton::clicked, this, [this] { m_actions.edit(); });
        headerRow->addWidget(edit);
    }
    auto* close = glyphButton(QStringLiteral("✕"), QStringLiteral("stockCloseButton"), header);
    connect(close, &QToolButton::clicked, this, [this] { m_actions.close(); });
    headerRow->addWidget(close);
    column->addWidget(header);

    auto* contact = new QFrame(this);
    contact->setObjectName(QStringLiteral("stockContact"));
    contact->setStyleSheet(QStringLiteral("QFrame#stockContact { border-bottom: 1px solid %1; }").arg(colors.border.name()));
    auto* contactColumn = new QVBoxLayout(contact);
    contactColumn->setContentsMargins(10, 4, 10, 4);
    // Null and empty lines are both skipped. With none left, the frame still gives its margins and
    // the dividing line below the header.
    for (const auto& line : {warehouse.addressEn, warehouse.addressAr, warehouse.phone})
        if (line && !line->isEmpty())
            contactColumn->addWidget(label(*line, contact, 10));
    column->addWidget(contact);

    auto* searchBar = new QHBoxLayout;
    searchBar->setContentsMargins(8, 2, 4, 2);
    // The field starts with the search text kept in the state, so a panel rebuilt when stock
    // arrives still shows the text that filters its rows. The signal is connected afterwards, so
    // this first text does not trigger a search.
    m_search = new QLineEdit(state.stockSearch(), this);
    m_search->setObjectName(QStringLiteral("stockSearchField"));
    m_search->setPlaceholderText(QStringLiteral("🔍 ") + tr_("searchProducts"));
    m_search->setFrame(false);
    // The callback has to store the text first, because refillRows takes its rows from the state.
    // Just the rows are rebuilt, not the panel, so the field being typed in keeps its focus and
    // cursor.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_actions.search(text);
        refillRows();
    });
    searchBar->addWidget(m_search, 1);
    auto* refresh = glyphButton(QStringLiteral("⟳"), QStringLiteral("stockRefreshButton"), this);
    connect(refresh, &QToolButton::clicked, this, [this] { m_actions.refresh(); });
    searchBar->addWidget(refresh);
    column->addLayout(searchBar);

    const auto [heading, headingRow] = headerStrip(QStringLiteral("stockHeading"), 24, 8, 8, this);
    // The weights repeat those of the cells in refillRows and must change together with them. Of
    // 300 pixels, 15 shares of 20 give 120, 60, 40, 40 and 40. Only the first entry spells out
    // std::pair; the list takes its type from that one and the others convert to it.
    for (const auto& [key, weight] : {std::pair{"product", 6}, {"sku", 3}, {"qty", 2}, {"min", 2}, {"status", 2}})
        headingRow->addWidget(label(tr_(key), heading, 10, true), weight);
    column->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    m_rows = new QVBoxLayout(body);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    // Comes last because refillRows works on m_rows and finds the parent for the new widgets
    // through it, so the layout must already be installed on the body.
    refillRows();
}

// Redraws the stock rows from the state alone, for the first fill and after each change of the
// search text. The result is one of three: a loading mark, a note that nothing was found, or one
// button per product.
void StockPanel::refillRows()
{
    using namespace warehouses_screen;
    clearLayout(m_rows);
    QWidget* body = m_rows->parentWidget();
    const ThemeColors colors = ThemeColors::of(this);
    // Loading is tested before emptiness, so a read still under way is not reported as a warehouse
    // without stock.
    if (m_state.stockLoading()) {
        m_rows->addWidget(label(QStringLiteral("…"), body));
        return;
    }
    const QList<WarehouseStockRow> rows = m_state.shownStockRows();
    if (rows.isEmpty()) {
        auto* none = label(tr_("noStockRecordsFound"), body, 11, false, colors.muted.name());
        none->setObjectName(QStringLiteral("noStockNote"));
        none->setAlignment(Qt::AlignCenter);
        m_rows->addWidget(none);
        m_rows->addStretch();
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const WarehouseStockRow& stock = rows[i];
        auto* button = new QPushButton(body);
        button->setObjectName(QStringLiteral("stockRow"));
        // The product id and the low flag are attached as dynamic properties, so a row can be
        // identified from outside without reading its labels.
        button->setProperty("productId", stock.productId);
        button->setProperty("low", stock.isLow());
        button->setFixedHeight(28);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton#stockRow { background: %1; border: none; border-bottom: 1px solid %2; "
                                             "text-align: left; }")
                                  .arg(i % 2 == 0 ? colors.surface.name() : colors.surfaceAlt.name(), colors.border.name()));
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(8, 0, 8, 0);
        const auto cell = [&](QLabel* l, int weight) {
            // The labels lie on top of the button and would otherwise take part in the mouse
            // handling. Passing the events through lets a click anywhere in the row reach the
            // button.
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(l, weight);
        };
        cell(label(stock.name, button, 11), 6);
        cell(label(stock.sku.value_or(QStringLiteral("—")), button, 10, false, colors.muted.name()), 3);
        // isLow decides the colour of the quantity here and the choice of badge below, so the two
        // cannot contradict each other within a row.
        auto* qty = label(WarehousesScreenState::stockQtyText(stock.quantity), button, 11, true,
                          stock.isLow() ? colors.danger.name() : colors.text.name());
        qty->setObjectName(QStringLiteral("stockQty"));
        cell(qty, 2);
        cell(label(WarehousesScreenState::minText(stock.lowThreshold), button, 10), 2);
        QLabel* mark = stock.isLow() ? badge(tr_("low"), colors.danger, QStringLiteral("lowBadge"), button)
                                     : badge(tr_("ok"), QColor(kGreen), QStringLiteral("okBadge"), button);
        cell(mark, 2);
        // The handler gets its own copy of the id, because stock refers into the local list, which
        // is gone when this method returns.
        const QString productId = stock.productId;
        connect(button, &QPushButton::clicked, this, [this, productId] { m_actions.openLedger(productId); });
        m_rows->addWidget(button);
    }
    // Takes up the spare height, so a short list stays packed at the top instead of spreading its
    // fixed-height rows over the area.
    m_rows->addStretch();
}

// Edits go into the state as they are typed, and the widgets are filled from the state when built.
// A rebuild of the form, for instance when the window crosses a width limit, therefore brings back
// the text entered so far.
WHForm::WHForm(WarehousesScreenState& state, std::function<void()> onSave, std::function<void()> onClose, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
{
    using namespace warehouses_screen;
    setObjectName(QStringLiteral("warehouseForm"));
    const ThemeColors colors = ThemeColors::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("whFormHeader"));
    header->setFixedHeight(32);
    header->setStyleSheet(QStringLiteral("QFrame#whFormHeader { background: %1; }").arg(colors.surfaceAlt.name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 0, 4, 0);
    auto* title = label(state.editing() ? tr_("editWarehouse") : tr_("newWarehouse"), header, 12, true);
    title->setObjectName(QStringLiteral("whFormTitle"));
    headerRow->addWidget(title, 1);
    auto* close = glyphButton(QStringLiteral("✕"), QStringLiteral("whFormClose"), header);
    connect(close, &QToolButton::clicked, this, [onClose] { onClose(); });
    headerRow->addWidget(close);
    column->addWidget(header);

    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(4);
    // The order matters in three places: names below pairs with these entries by index, m_fields
    // keeps the same index, focusFirst uses entry 0 and the save on Enter uses entry 4, the phone.
    // A new or moved field has to be followed through all of them.
    const std::array<std::pair<WarehouseField, QString>, 5> fields{{
        {WarehouseField::nameEn, tr_("nameEnglish") + QStringLiteral(" *")},
        {WarehouseField::nameAr, tr_("namePashto")},
        {WarehouseField::addressEn, tr_("addressEnglish")},
        {WarehouseField::addressAr, tr_("addressPashto")},
        {WarehouseField::phone, tr_("phone")},
    }};
    static const std::array<const char*, 5> names{"whNameEn", "whNameAr", "whAddressEn", "whAddressAr", "whPhone"};
    for (size_t i = 0; i < fields.size(); ++i) {
        rows->addWidget(label(fields[i].second, body, 10, true, colors.muted.name()));
        QLineEdit* edit = underlinedField(QString(), QString::fromLatin1(names[i]), body);
        // The text is set before the signal is connected, so filling the form does not write the
        // same text back into the state.
        edit->setText(state.formText(fields[i].first));
        const WarehouseField which = fields[i].first;
        connect(edit, &QLineEdit::textChanged, this, [this, which](const QString& text) { m_state.setFormText(which, text); });
        m_fields[i] = edit;
        rows->addWidget(edit);
        rows->addSpacing(6);
    }
    // Enter moves along the fields; in the phone field it saves, once while a save runs.
    for (size_t i = 0; i + 1 < m_fields.size(); ++i)
        connect(m_fields[i], &QLineEdit::returnPressed, this, [this, i] { m_fields[i + 1]->setFocus(); });
    connect(m_fields[4], &QLineEdit::returnPressed, this, [this, onSave] {
        // Closing the form changes the state at once but removes the widgets a turn of the event
        // loop later. The showForm test ignores an Enter that still reaches this field in between.
        if (!m_state.saving() && m_state.showForm())
            onSave();
    });
    auto* isDefault = new QCheckBox(tr_("setAsDefault"), body);
    isDefault->setObjectName(QStringLiteral("whDefaultCheck"));
    // Set before the connection too, so the first value does not count as a change by the user.
    isDefault->setChecked(state.isDefault());
    connect(isDefault, &QCheckBox::toggled, this, [this](bool on) { m_state.setIsDefault(on); });
    rows->addWidget(isDefault);
    rows->addStretch();
    column->addWidget(body, 1);

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("whFormFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#whFormFooter { border-top: 1px solid %1; }").arg(colors.border.name()));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(10, 8, 10, 8);
    auto* cancel = new QPushButton(tr_("cancel"), footer);
    cancel->setObjectName(QStringLiteral("whFormCancel"));
    cancel->setMinimumHeight(30);
    connect(cancel, &QPushButton::clicked, this, [onClose] { onClose(); });
    // The caption is chosen once, when the form is built. A later change of the saving flag shows
    // after the next renderPanel, while the click handler below asks the state afresh.
    auto* save = new QPushButton(
        state.saving() ? QStringLiteral("…") : (state.editing() ? tr_("saveChanges") : tr_("addWarehouse")), footer);
    save->setObjectName(QStringLiteral("whFormSave"));
    save->setMinimumHeight(30);
    save->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 4px; }")));
    connect(save, &QPushButton::clicked, this, [this, onSave] {
        if (!m_state.saving())
            onSave();
    });
    footerRow->addWidget(cancel, 1);
    footerRow->addWidget(save, 1);
    column->addWidget(footer);
}

void WHForm::focusFirst()
{
    m_fields[0]->setFocus();
}

// The rights and the database are taken from m_env, not from env, which has been moved from by
// then. This needs m_env to be declared ahead of both members, since members are initialised in
// order of declaration.
WarehousesScreen::WarehousesScreen(StockEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
{
    setObjectName(QStringLiteral("warehousesScreen"));
    m_state = std::make_unique<WarehousesScreenState>(hiddenColumnsLoad(m_db), hiddenColumnsSave(m_db));
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("warehouseSearch"), QStringLiteral("🔍 ") + tr_("search"));
    m_frame->listLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    QLineEdit* search = m_frame->search();
    search->setFixedHeight(30);
    search->setStyleSheet(themedSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(midlight); background: transparent; "
                       "padding: 3px; } QLineEdit:focus { border-bottom: 1.5px solid @accent; }")));
    connect(search, &QLineEdit::textChanged, this, &WarehousesScreen::setSearch);
    // The list reads again after every write to the warehouses, whoever made it.
    m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{QStringLiteral("warehouses")}, [this] { reload(); });
    // Stock has a reader of its own, apart from the one for the list, so that reading the stock of
    // a warehouse and reading a page are started independently.
    m_stockReader = new BackgroundReader(this);
    m_stockReader->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    // The layout has to exist before the first read, because the callback of reload fills the list
    // host and updates the count label. Until a page is delivered, the list drawn here shows the
    // loading text.
    relayout(width());
    reload();
}

// Defined here rather than in the header, because destroying the objects held by unique_ptr needs
// their complete types.
WarehousesScreen::~WarehousesScreen() = default;

void WarehousesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout(event->size().width());
}

// Turns a width into two yes or no choices and rebuilds only when one of them flips. Resizing
// between two limits leaves the widgets alone, so focus and scroll position are kept.
void WarehousesScreen::relayout(int width)
{
    const int inner = width - 2 * kMargin;
    const bool oneRow = inner >= kOneRowToolbarFrom;
    const bool wide = inner >= kWideFrom;
    // m_laidOut lets the first call through even if the computed choices happen to equal the
    // initial values of the flags.
    if (m_laidOut && oneRow == m_oneRowToolbar && wide == m_wide)
        return;
    m_laidOut = true;
    m_oneRowToolbar = oneRow;
    m_wide = wide;
    rebuild();
}

// Replaces the toolbar, the list host and the panel host, then draws both parts from the state.
// The hosts must be assigned before renderList and renderPanel run, since these draw into whatever
// the two members point to.
void WarehousesScreen::rebuild()
{
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("warehousesPage"));
    QWidget* page = column->parentWidget();
    column->addWidget(buildToolbar(page));
    m_content = new QWidget(page);
    m_content->setObjectName(m_wide ? QStringLiteral("warehousesWide") : QStringLiteral("warehousesNarrow"));
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_listHost = new QWidget(m_content);
    // A layout created with a widget as its parent installs itself there, so it needs no variable
    // and is fetched later with layout().
    new QVBoxLayout(m_listHost);
    m_listHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_panelHost = new QFrame(m_content);
    m_panelHost->setObjectName(QStringLiteral("warehouseSidePanel"));
    new QVBoxLayout(m_panelHost);
    m_panelHost->layout()->setContentsMargins(0, 0, 0, 0);
    const ThemeColors colors = ThemeColors::of(this);
    m_panelHost->setStyleSheet(QStringLiteral("QFrame#warehouseSidePanel { background: %1; border-left: 1px solid %2; }")
                                   .arg(colors.surface.name(), colors.border.name()));
    row->addWidget(m_listHost, 1);
    // The wide panel has a fixed width and the list takes the rest. In the narrow form both have
    // the same stretch, which causes no split because renderPanel shows one and hides the other.
    if (m_wide) {
        m_panelHost->setFixedWidth(kPanelWidth);
        row->addWidget(m_panelHost);
    } else {
        row->addWidget(m_panelHost, 1);
    }
    column->addWidget(m_content, 1);
    m_frame->endContent();
    renderList();
    renderPanel();
}

QWidget* WarehousesScreen::buildToolbar(QWidget* parent)
{
    ListFrameHeader parts;
    // The header wraps by itself; the name tells which arrangement it starts from.
    parts.name = m_oneRowToolbar ? QStringLiteral("toolbarOneRow") : QStringLiteral("toolbarTwoRows");
    parts.title = tr_("warehouses");
    parts.titleName = QStringLiteral("warehousesTitle");
    // This is the count at the time of building. reload corrects the label in place afterwards,
    // finding it by the name given on the next line.
    parts.count = m_state->allCount();
    parts.countName = QStringLiteral("warehousesCount");
    parts.countMuted = true;
    if (m_rights.can(PermAction::add)) {
        auto* add = new QPushButton(QStringLiteral("+ ") + tr_("addWarehouse"), parent);
        add->setObjectName(QStringLiteral("addWarehouseButton"));
        add->setFixedHeight(30);
        add->setStyleSheet(
            themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 4px; "
                                       "padding: 0 12px; font-weight: 600; }")));
        // An empty optional asks for a new warehouse, while the edit buttons pass the one to
        // change.
        connect(add, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
        parts.actions.append(add);
    }
    auto* columns = new ColumnFilterBar(
        WarehousesScreenState::columnKeys(), m_state->hiddenCols(), [this](const QString& key) { toggleColumn(key); }, {},
        parent);
    columns->setObjectName(QStringLiteral("warehouseColumns"));
    parts.actions.append(columns);
    return m_frame->header(parts, parent);
}

void WarehousesScreen::reload()
{
    // Without a database nothing is read, and the list keeps what it last drew.
    if (!m_db)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadWarehousesPage, [this](WarehousesPage page) {
        // Must be read before setResult replaces the page, or there would be no old count to
        // compare with. If it goes from 12 to 13, the label becomes (13) and the toolbar is not
        // rebuilt.
        const int before = m_state->allCount();
        m_state->setResult(std::move(page));
        if (auto* count = findChild<QLabel*>(QStringLiteral("warehousesCount")); count && before != m_state->allCount())
            count->setText(QStringLiteral("(%1)").arg(m_state->allCount()));
        renderList();
        // An open stock panel is drawn again, as it shows data from the state. m_stockPanel is
        // null while the form is open, so a new page does not replace the fields someone is typing
        // in.
        if (m_stockPanel)
            renderPanel();
    });
}

QWidget* WarehousesScreen::emptyState(QWidget* parent)
{
    using namespace warehouses_screen;
    const ThemeColors colors = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("warehousesEmpty"));
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    auto* icon = label(QStringLiteral("🏬"), box, 28, false, colors.muted.name());
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    // A search text is looked at first. Without one, delivered() separates a finished read that
    // found nothing from one still under way.
    const QString key = !m_state->search().isEmpty() ? QStringLiteral("noWarehousesMatchSearch")
        : m_state->delivered()                       ? QStringLiteral("noWarehousesFound")
                                                     : QStringLiteral("loading");
    auto* text = label(kv::t(key), box, 12, false, colors.muted.name());
    text->setObjectName(QStringLiteral("warehousesEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch();
    return box;
}

QWidget* WarehousesScreen::buildGrid(const PageSlice<Warehouse>& slice, QWidget* parent)
{
    using namespace warehouses_screen;
    const ThemeColors colors = ThemeColors::of(this);
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("warehouseGrid"));
    box->setStyleSheet(QStringLiteral("QFrame#warehouseGrid { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(box);
    // One pixel on each side leaves the border of the frame visible, which the header, rows and
    // footer would otherwise cover.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(new WHHeaderRow(m_state->hiddenCols(), box));
    const bool canEdit = m_rights.can(PermAction::edit);
    // The row factory holds colors by reference, so it may run only while this method does. The
    // handlers inside the rows live longer and capture the screen pointer and a copy of the
    // warehouse instead.
    addPagedRows(
        column, box, slice, [this](QWidget* note) { return emptyState(note); },
        [this, &colors, canEdit](const Warehouse& w, int place, QWidget* rows) {
            const bool selected = m_state->isSelected(w);
            // The place counts from 0 and the printed number from 1, so the row at place 0 shows 1
            // on the plain surface and the row at place 1 shows 2 on the alternate one. Selection
            // overrides both.
            const QColor background = selected ? QColor(16, 185, 129, 38) : (place % 2 == 0 ? colors.surface : colors.surfaceAlt);
            // Each row's handlers copy the warehouse, so a click does not depend on the slice,
            // which the next delivered page may replace.
            return new WHDataRow(
                w, place + 1, background, selected, [this, w] { selectWarehouse(w); }, [this, w] { openForm(w); },
                m_state->hiddenCols(), canEdit, rows);
        },
        [this](int page) { setPage(page); });
    auto* footer = new QFrame(box);
    footer->setObjectName(QStringLiteral("whFooter"));
    footer->setFixedHeight(22);
    footer->setStyleSheet(QStringLiteral("QFrame#whFooter { background: %1; }").arg(colors.surfaceAlt.name()));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(8, 0, 8, 0);
    auto* total = label(kv::t(QStringLiteral("totalRecordsCount"), {{QStringLiteral("count"), QString::number(slice.total)}}),
                        footer, 9, false, colors.muted.name());
    total->setObjectName(QStringLiteral("whTotal"));
    footerRow->addWidget(total);
    column->addWidget(footer);
    return box;
}

// Gives the cards the same select, edit and paging handlers as the table. The place goes unused
// because cards carry no number and no alternating background.
QWidget* WarehousesScreen::buildMobileList(const PageSlice<Warehouse>& slice, QWidget* parent)
{
    const bool canEdit = m_rights.can(PermAction::edit);
    return pagedRowBox(
        QStringLiteral("warehouseCards"), parent, slice, [this](QWidget* box) { return emptyState(box); },
        [this, canEdit](const Warehouse& w, int, QWidget* rows) {
            return new WarehouseMobileCard(
                w, m_state->isSelected(w), [this, w] { selectWarehouse(w); }, [this, w] { openForm(w); }, canEdit, rows);
        },
        [this](int page) { setPage(page); });
}

void WarehousesScreen::renderList()
{
    if (!m_listHost)
        return;
    QLayout* layout = m_listHost->layout();
    clearLayout(layout);
    // The slice is a reference obtained from the state and is used up within this call, before
    // another result can be stored.
    const PageSlice<Warehouse>& slice = m_state->paged();
    layout->addWidget(m_wide ? buildGrid(slice, m_listHost) : buildMobileList(slice, m_listHost));
}

// The form takes precedence over the stock panel. If a warehouse is still selected when the form
// closes, the next call shows its stock again.
void WarehousesScreen::renderPanel()
{
    if (!m_panelHost)
        return;
    QLayout* layout = m_panelHost->layout();
    clearLayout(layout);
    // Both pointers refer to widgets that clearLayout has just disposed of. They are reset before
    // the early return, so that reload and readStock can use m_stockPanel as a test for an open
    // stock panel.
    m_form = nullptr;
    m_stockPanel = nullptr;
    const bool open = m_state->showForm() || m_state->selected();
    m_panelHost->setVisible(open);
    // Narrow: the panel covers the whole list.
    if (!m_wide && m_listHost)
        m_listHost->setVisible(!open);
    else if (m_listHost)
        m_listHost->setVisible(true);
    if (!open)
        return;
    if (m_state->showForm()) {
        m_form = new WHForm(
            *m_state, [this] { save(); }, [this] { closeForm(); }, m_panelHost);
        layout->addWidget(m_form);
        // Focus is set one turn later, when the new form is in place. The QPointer turns null if
        // the form is deleted before that, for example by another render, and the timer then does
        // nothing.
        QPointer<WHForm> form = m_form;
        QTimer::singleShot(0, this, [form] {
            if (form)
                form->focusFirst();
        });
        return;
    }
    StockPanel::Actions actions;
    // Runs at once, unlike the actions below, because the panel refills its rows straight after
    // this call and needs the new text in the state by then.
    actions.search = [this](const QString& text) { m_state->setStockSearch(text); };
    actions.refresh = [this] {
        if (m_state->selected())
            QTimer::singleShot(0, this, [this] { readStock(); });
    };
    // Edit and close rebuild the panel that holds the clicked button. The timer lets the click
    // handler return before that button is cleared away.
    actions.edit = [this] { QTimer::singleShot(0, this, [this] { openForm(m_state->selected()); }); };
    actions.close = [this] { QTimer::singleShot(0, this, [this] { closeStock(); }); };
    actions.openLedger = [this](const QString& productId) {
        // The route needs both the product and the warehouse, so without a selection there is
        // nowhere to go and the click is dropped.
        if (m_state->selected())
            m_env.go(WarehousesScreenState::ledgerRoute(productId, m_state->selected()->id));
    };
    m_stockPanel = new StockPanel(*m_state, m_rights.can(PermAction::edit), std::move(actions), m_panelHost);
    layout->addWidget(m_stockPanel);
}

// Called by the search field and usable from code as well. If the field differs, setText emits
// textChanged and enters this method again; that nested call does the work, and the outer one
// stops at the comparison once search() holds the lower-cased text.
void WarehousesScreen::setSearch(const QString& text)
{
    if (m_frame->search()->text() != text)
        m_frame->search()->setText(text);
    // With search() at "main", typing "MAIN" causes no new read.
    if (text.toLower() == m_state->search())
        return;
    m_state->setSearch(text);
    reload();
}

// Hiding a column does not change the data, so the list is drawn again without a read. The bar is
// updated in place, as it is the very widget whose callback is running.
void WarehousesScreen::toggleColumn(const QString& key)
{
    m_state->toggleColumn(key);
    if (auto* bar = findChild<ColumnFilterBar*>(QStringLiteral("warehouseColumns")))
        bar->setHidden(m_state->hiddenCols());
    renderList();
}

// The list is not drawn here. The old page stays visible until the read started by reload delivers
// the new one.
void WarehousesScreen::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void WarehousesScreen::selectWarehouse(const Warehouse& warehouse)
{
    if (!m_db)
        return;
    // Comes before readStock, which takes the warehouse to read from selected() and does nothing
    // if there is none.
    m_state->chooseWarehouse(warehouse);
    readStock();
    // The tap comes from a row that renderList is about to clear, so drawing waits for the handler
    // to return. Rows delivered earlier than this are not lost, as the panel is then built from
    // the state that holds them.
    QTimer::singleShot(0, this, [this] {
        renderList();
        renderPanel();
    });
}

void WarehousesScreen::readStock()
{
    if (!m_db || !m_state->selected())
        return;
    m_state->setStockLoading();
    // Both callbacks keep the id of the warehouse the read was started for, since the selection
    // may have changed by the time the rows arrive. The loading one captures nothing else, so it
    // touches no part of the screen.
    m_stockReader->start([id = m_state->selected()->id](AppDatabase& db) { return loadWarehouseStock(db, id); },
                         [this, id = m_state->selected()->id](QList<WarehouseStockRow> rows) {
                             m_state->setStock(id, std::move(rows));
                             // With the form open or the panel closed, the rows are just stored
                             // and nothing is redrawn, which leaves the form fields untouched.
                             if (m_stockPanel)
                                 renderPanel();
                         },
                         [](const QString& error) { AppNotify::error(tr_("error"), error); });
}

// Draws at once, because the add button and the edit buttons in the list lie outside the panel
// that is cleared. The edit button in the stock panel lies inside it, and its action adds the
// delay itself.
void WarehousesScreen::openForm(const std::optional<Warehouse>& warehouse)
{
    m_state->openForm(warehouse);
    renderPanel();
}

void WarehousesScreen::closeForm()
{
    m_state->closeForm();
    // The close and cancel buttons belong to the form being removed, so the removal waits until
    // their click has been handled.
    QTimer::singleShot(0, this, [this] { renderPanel(); });
}

// Needs no timer of its own, because the close action in renderPanel already adds one. The list is
// drawn too, so that the highlight follows the changed selection.
void WarehousesScreen::closeStock()
{
    m_state->closeStock();
    renderList();
    renderPanel();
}

void WarehousesScreen::save()
{
    if (!m_db)
        return;
    // The state does the writing and is handed the permission check as a callback, so the right is
    // asked for at the time of saving and not just when the buttons were built.
    const WarehouseSaveOutcome outcome
        = m_state->save(*m_db, m_env.tenant(), [this](PermAction action) { return m_rights.guard(action); });
    using Kind = WarehouseSaveOutcome::Kind;
    // After a failure the panel is not redrawn, so the form stays open with the entered text for
    // another try.
    if (outcome.kind == Kind::failed) {
        AppNotify::error(kv::t(QStringLiteral("warehouseSaveFailed"), QStringLiteral("Could not save the warehouse")),
                         outcome.error);
        return;
    }
    // An outcome that is neither failed nor saved ends here without a message, and the panel stays
    // as it is.
    if (outcome.kind != Kind::saved)
        return;
    m_env.push();
    // Deferred because save is called from the form's own button or field. The list needs no call
    // here, since its reader follows writes to the warehouses table.
    QTimer::singleShot(0, this, [this] { renderPanel(); });
}
