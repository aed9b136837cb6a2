/*
 * Draws an editable table of lines in which each row is known by its line id, while the texts,
 * suggestions and edits themselves live behind `m_port`. User input goes out through the port's
 * callbacks and the picker state. State comes back in through `sync`, which drops dead rows, makes
 * missing ones, and then places, sizes and overlays them in that order. `m_rows` maps line ids to
 * row records whose widgets sit in `m_rowsLayout`. One drop-down panel is shared by the rows and
 * is moved to whichever cell the picker state names. The port's `lineIds` must be set before the
 * first `sync`.
 */
#include "ui/widgets/entry_line_grid.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/grid_picker_cell.h"
#include "ui/widgets/line_picker_panel.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Serves both as the product field's key in `row.cells` and as its picker kind. The other cells of
// a row share that key space, so a cell added under 0 would replace the product field in the map.
constexpr int kProductCell = 0;

// A box of a fixed width for a row, its content edge to edge.
QHBoxLayout* fixedBox(QWidget*& box, int width)
{
    box = new QWidget;
    box->setFixedWidth(width);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// The vertical scroll bar can stay off because `applyWidths` fixes the scroll area's height to the
// table's. As the scroll area does not resize its widget, the table's width and height are set
// there too.
EntryLineGrid::EntryLineGrid(const char* name, EntryGridLook look, LinePickerState& picker, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_picker(picker)
{
    setObjectName(QString::fromLatin1(name));
    // As tall as its rows: the page scrolls, the table never leaves a gap.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("itemsTableScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(false);
    outer->addWidget(m_scroll);

    m_table = new QWidget;
    m_table->setObjectName(QStringLiteral("itemsTable"));
    m_rowsLayout = new QVBoxLayout(m_table);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_scroll->setWidget(m_table);

    m_panel = new LinePickerPanel(this);
}

// The row offered when typed product text matches nothing; `addRow` sets it apart from an ordinary
// suggestion.
PickerRow EntryLineGrid::noMatchRow(const QString& typed) const
{
    PickerRow add;
    add.title = kv::t(QStringLiteral("addAsNewProduct")).replace(QStringLiteral("{name}"), typed);
    add.addRow = true;
    return add;
}

// Detaches the port first, while the rows still exist, then frees the row records. The record does
// not own its widgets: those go with the widget tree.
EntryLineGrid::~EntryLineGrid()
{
    if (m_port.detach)
        m_port.detach();
    qDeleteAll(m_rows);
}

// --- Rows ------------------------------------------------------------------------------------

EntryGridRow* EntryLineGrid::rowOf(int lineId) const
{
    return m_rows.value(lineId, nullptr);
}

EntryGridRow* EntryLineGrid::rowAt(size_t line) const
{
    const QList<int> ids = m_port.lineIds ? m_port.lineIds() : QList<int>();
    return line < static_cast<size_t>(ids.size()) ? rowOf(ids[static_cast<qsizetype>(line)]) : nullptr;
}

QWidget* EntryLineGrid::cellOf(int lineId, int cell) const
{
    const EntryGridRow* row = rowOf(lineId);
    return row ? row->cells.value(cell, nullptr) : nullptr;
}

// Position-based twin of `cellOf`, which takes a stable line id. The two ints are easily mixed up
// once lines have been removed.
QWidget* EntryLineGrid::cellAt(size_t line, int cell) const
{
    const EntryGridRow* row = rowAt(line);
    return row ? row->cells.value(cell, nullptr) : nullptr;
}

QLineEdit* EntryLineGrid::textCellAt(size_t line, int cell) const
{
    return qobject_cast<QLineEdit*>(cellAt(line, cell));
}

// --- Building a row --------------------------------------------------------------------------

EntryGridRow* EntryLineGrid::beginRow(EntryGridRow* row, int lineId)
{
    // The id is set before any cell is added, because the cell builders copy it into their
    // callbacks.
    row->lineId = lineId;
    row->widget = new QWidget;
    row->widget->setObjectName(QStringLiteral("gridRow"));
    row->widget->setAutoFillBackground(true);
    row->widget->setFixedHeight(m_look.rowHeight);
    row->layout = new QHBoxLayout(row->widget);
    row->layout->setContentsMargins(0, 0, 0, 0);
    row->layout->setSpacing(0);

    row->number = new QLabel;
    row->number->setObjectName(QStringLiteral("rowNumber"));
    row->number->setFixedWidth(kNumberWidth);
    row->number->setAlignment(Qt::AlignCenter);
    row->number->setStyleSheet(themedSheet(QStringLiteral("color: gray; font-size: @fontCaption;")));
    row->layout->addWidget(row->number);
    return row;
}

// Leaves placing the field in the layout to the caller. The field gets no `gridCell` property, and
// that absence is how `eventFilter` tells a product cell from a text cell. `productBox` starts as
// the field itself; it is the widget `applyWidths` resizes and `drawOverlay` anchors the
// suggestions to.
QLineEdit* EntryLineGrid::productField(EntryGridRow& row, const QString& placeholder)
{
    const int lineId = row.lineId;
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("productCell"));
    field->setFrame(false);
    field->setFixedHeight(m_look.cellHeight);
    field->setPlaceholderText(placeholder);
    field->installEventFilter(this);
    // `textEdited` fires for the user's typing only, so text written back by `followEntryText` is
    // not reported as an edit. The id is captured rather than the row, whose record `sync` may
    // delete.
    connect(field, &QLineEdit::textEdited, this, [this, lineId](const QString& text) { m_port.productEdited(lineId, text); });
    row.product = field;
    row.productBox = field;
    row.cells.insert(kProductCell, field);
    return field;
}

// Registers the cell twice: in `cells` for lookup by kind, and in `pickers` so that `drawOverlay`
// can tint it without knowing its text. The fixed width matters as well, since the drop-down takes
// its own width from it.
GridPickerCell* EntryLineGrid::addPicker(EntryGridRow& row, int kind, int width, const char* name)
{
    const int lineId = row.lineId;
    auto* cell = new GridPickerCell(m_look.cellHeight);
    cell->setObjectName(QString::fromLatin1(name));
    cell->setFixedWidth(width);
    cell->onTap = [this, lineId, kind] { m_port.activate(lineId, kind); };
    cell->onKey = [this, lineId, kind](LinePickerState::Key key) { return m_port.pickKey(lineId, kind, key); };
    cell->onFocusIn = [this, lineId, kind] { m_picker.focusGained(lineId, kind); };
    cell->onFocusOut = [this, lineId, kind] { m_picker.focusLost(lineId, kind); };
    row.layout->addWidget(cell);
    row.cells.insert(kind, cell);
    row.pickers.append({kind, cell});
    return cell;
}

QLineEdit* EntryLineGrid::numberField(int width) const
{
    return entryGridNumberField(width, m_look.cellHeight);
}

QLineEdit* EntryLineGrid::addTextCell(EntryGridRow& row, QLineEdit* field, int cell, const char* name)
{
    bindTextCell(row, field, cell, name);
    row.layout->addWidget(field);
    return field;
}

// Wires a field without placing it, for cells that sit inside a box of their own. The two
// properties carry the line and cell to `eventFilter`, which needs them to submit on Enter.
void EntryLineGrid::bindTextCell(EntryGridRow& row, QLineEdit* field, int cell, const char* name)
{
    const int lineId = row.lineId;
    field->setObjectName(QString::fromLatin1(name));
    field->installEventFilter(this);
    field->setProperty("gridCell", cell);
    field->setProperty("gridLine", lineId);
    connect(field, &QLineEdit::textEdited, this,
            [this, lineId, cell](const QString& text) { m_port.cellEdited(lineId, cell, text); });
    row.cells.insert(cell, field);
}

// A `fieldWidth` of 0 leaves the field without a fixed width and gives it the stretch, so it fills
// what the toggle leaves of the box. The toggle takes no focus, so clicking it does not pull the
// caret out of a cell.
void EntryLineGrid::addDiscount(EntryGridRow& row, int cell, int boxWidth, int fieldWidth)
{
    const int lineId = row.lineId;
    QWidget* box = nullptr;
    QHBoxLayout* boxLayout = fixedBox(box, boxWidth);
    row.disc = numberField(fieldWidth);
    bindTextCell(row, row.disc, cell, "discCell");
    row.discMode = new QToolButton;
    row.discMode->setObjectName(QStringLiteral("discModeToggle"));
    row.discMode->setFixedWidth(kToggleWidth);
    row.discMode->setFocusPolicy(Qt::NoFocus);
    row.discMode->setAutoRaise(true);
    connect(row.discMode, &QToolButton::clicked, this, [this, lineId] { m_port.toggleDiscount(lineId); });
    boxLayout->addWidget(row.disc, fieldWidth > 0 ? 0 : 1);
    boxLayout->addWidget(row.discMode);
    row.layout->addWidget(box);
}

void EntryLineGrid::addAmount(EntryGridRow& row, int width)
{
    row.amount = new QLabel;
    row.amount->setObjectName(QStringLiteral("amountCell"));
    row.amount->setFixedWidth(width);
    row.amount->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    row.amount->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    row.amount->setContentsMargins(4, 0, 6, 0);
    row.layout->addWidget(row.amount);
}

// The queued call has the grid as its context, so a removal still waiting when the grid is
// destroyed is dropped.
void EntryLineGrid::addRemove(EntryGridRow& row, int width, bool takesFocus, bool centred)
{
    const int lineId = row.lineId;
    QWidget* box = nullptr;
    QHBoxLayout* boxLayout = fixedBox(box, width);
    row.remove = new QToolButton;
    row.remove->setObjectName(QStringLiteral("removeLineButton"));
    row.remove->setText(QString::fromUtf8("\u2715"));
    row.remove->setAutoRaise(true);
    if (!takesFocus)
        row.remove->setFocusPolicy(Qt::NoFocus);
    row.remove->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @danger; font-weight: bold; }")));
    connect(row.remove, &QToolButton::clicked, this, [this, lineId] {
        // The button's own row may go: the removal runs once its click has been delivered.
        QMetaObject::invokeMethod(
            this, [this, lineId] { m_port.remove(lineId); }, Qt::QueuedConnection);
    });
    if (centred)
        boxLayout->addWidget(row.remove, 0, Qt::AlignCenter);
    else
        boxLayout->addWidget(row.remove);
    row.layout->addWidget(box);
}

// --- Drawing a row ---------------------------------------------------------------------------

void EntryLineGrid::showRowStart(EntryGridRow& row, int number, bool stripe, const QString& productText)
{
    // The stripe is set through the palette's Window colour, which is painted because `beginRow`
    // turned on the automatic background fill.
    const ThemeColors colors = ThemeColors::of(this);
    QPalette palette = row.widget->palette();
    palette.setColor(QPalette::Window, stripe ? colors.surfaceAlt : colors.surface);
    row.widget->setPalette(palette);
    row.number->setText(QString::number(number));
    followEntryText(row.product, productText);
}

// The cast is unchecked: `kind` must be one registered by `addPicker`, not a text cell's key. A
// kind the row lacks is skipped.
void EntryLineGrid::showPicker(EntryGridRow& row, int kind, const QString& text, bool enabled)
{
    if (auto* cell = static_cast<GridPickerCell*>(row.cells.value(kind, nullptr)))
        cell->setState(text, enabled, m_picker.isActive(row.lineId, kind));
}

// A disabled cell also loses its hint, so it does not invite typing.
void EntryLineGrid::showTextCell(QLineEdit* field, const QString& text, bool enabled, const QString& hint)
{
    field->setEnabled(enabled);
    followEntryText(field, text);
    field->setPlaceholderText(enabled ? hint : QString());
}

// Needs the discount toggle, amount and remove button to have been built for this row; none is
// checked for null.
void EntryLineGrid::showRowEnd(EntryGridRow& row, bool hasProduct, bool discIsPercent, const QString& amount)
{
    row.discMode->setText(discIsPercent ? QStringLiteral("%") : QString::fromUtf8("\U0001F3F7"));
    row.discMode->setEnabled(hasProduct);
    row.amount->setText(amount);
    // The trailing blank line cannot be removed.
    row.remove->setVisible(hasProduct || !m_port.isLast(row.lineId));
}

void EntryLineGrid::placeRow(EntryGridRow& row, size_t index, int number, bool stripe)
{
    m_rowsLayout->addWidget(row.widget);
    updateRow(row, index, number, stripe);
    row.widget->show();
}

// Expects a row for each id, which `sync` ensures beforehand. Index 0 is numbered 1 and plain,
// index 1 is numbered 2 and striped.
void EntryLineGrid::placeRows()
{
    const QList<int> ids = m_port.lineIds();
    for (qsizetype i = 0; i < ids.size(); ++i)
        placeRow(*rowOf(ids[i]), static_cast<size_t>(i), static_cast<int>(i) + 1, i % 2 == 1);
}

// --- The whole grid --------------------------------------------------------------------------

void EntryLineGrid::sync()
{
    // Comes first, so that the heading and any new rows are built after the columns have been
    // read.
    readColumns();
    const QList<int> ids = m_port.lineIds();

    // Rows of lines that are gone.
    const QSet<int> live(ids.begin(), ids.end());
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (live.contains(it.key())) {
            ++it;
            continue;
        }
        EntryGridRow* row = it.value();
        m_rowsLayout->removeWidget(row->widget);
        row->widget->hide();
        // The widget is deleted later because `sync` may run from inside one of its own signals.
        // The record can go at once, as the callbacks hold line ids, not row pointers.
        row->widget->deleteLater();
        delete row;
        it = m_rows.erase(it);
    }
    dropOwnRows();

    // The heading follows the columns shown.
    const QList<EntryGridColumn> heads = columns();
    if (!m_header || heads != m_headerColumns)
        rebuildHeader(heads);
    // The header and surviving rows are taken out and added again, because a box layout shows
    // widgets in the order they were added. This is how reordered lines and a rebuilt header reach
    // their places, while kept widgets retain their caret and text.
    m_rowsLayout->removeWidget(m_header);
    for (const int id : ids) {
        if (!m_rows.contains(id))
            m_rows.insert(id, makeRow(id));
        m_rowsLayout->removeWidget(m_rows.value(id)->widget);
    }
    m_rowsLayout->addWidget(m_header);
    m_header->show();
    placeRows();
    applyWidths();
    drawOverlay();
}

// Called only when there is no header or its columns changed. It may use an outdated
// `m_productWidth`; `applyWidths` corrects that later in the same `sync`.
void EntryLineGrid::rebuildHeader(const QList<EntryGridColumn>& heads)
{
    if (m_header) {
        m_rowsLayout->removeWidget(m_header);
        m_header->hide();
        m_header->deleteLater();
    }
    m_headerColumns = heads;
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("gridHeader"));
    m_header->setFixedHeight(m_look.headerHeight);
    auto* head = new QHBoxLayout(m_header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    head->addWidget(entryGridHeaderLabel(QStringLiteral("#"), kNumberWidth, false));
    QLabel* productHead = entryGridHeaderLabel(kv::t(productHeadingKey()), m_productWidth, false);
    productHead->setObjectName(QStringLiteral("productHeader"));
    head->addWidget(productHead);
    for (const EntryGridColumn& column : heads)
        head->addWidget(entryGridHeaderLabel(column.key.isEmpty() ? QString() : kv::t(column.key), column.width, column.numeric));
    if (m_look.headerStretch)
        head->addStretch();
}

void EntryLineGrid::applyWidths()
{
    const int fixed = fixedColsWidth();
    // Before the grid has a width, it is measured as if it had just the least it needs: fixed
    // columns of 600 and a least product width of 200 give 800.
    const EntryTableLayout layout
        = entryTableLayout(width() > 0 ? width() : fixed + m_look.leastProductWidth, fixed, m_look.leastProductWidth);
    m_productWidth = layout.productWidth;
    for (EntryGridRow* row : std::as_const(m_rows))
        row->productBox->setFixedWidth(m_productWidth);
    productWidthChanged(m_productWidth);
    // Found by object name, so the name given in `rebuildHeader` must stay the same. Without it
    // the heading would drift from the product column.
    if (auto* head = m_header ? m_header->findChild<QLabel*>(QStringLiteral("productHeader")) : nullptr)
        head->setFixedWidth(m_productWidth);
    m_table->setFixedWidth(layout.width);
    m_table->adjustSize();
    // Room for the horizontal bar is added only when the table scrolls sideways; otherwise the bar
    // would cover the last row. A 300 px table with a 15 px bar gets 315 px.
    const int bar = layout.scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
    m_scroll->setFixedHeight(m_table->sizeHint().height() + bar);
}

void EntryLineGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidths();
}

// Brings the tints and the drop-down in line with the picker state. The panel is hidden when the
// overlay is off, the line is gone, no kind is active, or there is nothing to list.
void EntryLineGrid::drawOverlay()
{
    const auto lineId = m_picker.line();
    const auto kind = m_picker.kind();
    const QList<int> ids = m_port.lineIds();
    // Tints follow the active list even while its drop-down is hidden.
    for (const EntryGridRow* each : std::as_const(m_rows)) {
        if (!ids.contains(each->lineId))
            continue;
        for (const auto& [pickKind, cell] : each->pickers)
            cell->setActive(m_picker.isActive(each->lineId, pickKind));
    }
    const EntryGridRow* row = lineId && ids.contains(*lineId) ? rowOf(*lineId) : nullptr;
    if (!m_picker.overlayShown() || !row || !kind) {
        m_panel->hide();
        return;
    }
    PickerList list;
    list.highlight = m_picker.index();
    QWidget* anchor = nullptr;
    if (*kind == kProductCell) {
        // The height limit equals eight rows of 33 px.
        list.width = 340;
        list.maxHeight = 264;
        list.rowHeight = 33;
        list.rows = m_port.suggestions(*lineId);
        const QString typed = m_port.productText(*lineId).trimmed();
        if (list.rows.isEmpty() && !typed.isEmpty()) {
            list.rows << noMatchRow(typed);
            // The add row is the only entry, so it is highlighted whatever index the picker holds.
            list.highlight = 0;
        }
        anchor = row->productBox;
    } else {
        anchor = row->cells.value(*kind, nullptr);
        // A list at least as wide as its cell's fixed width.
        list.width = std::max(anchor ? anchor->maximumWidth() : 0, 160);
        for (const QString& label : m_port.optionLabels(*lineId, *kind))
            list.rows << PickerRow{label, {}, {}, {}, false};
    }
    if (list.rows.isEmpty() || !anchor) {
        m_panel->hide();
        return;
    }
    m_panel->show(anchor, list);
}

// Product cells report focus changes to the picker and offer their keys to the port; a key is
// swallowed only if the port says it used it. Text cells give up just Return and the keypad's
// Enter, which submit the cell. Other events go on to the field.
bool EntryLineGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return QWidget::eventFilter(watched, event);
    const QVariant cellProperty = field->property("gridCell");
    if (!cellProperty.isValid()) {
        // A product cell: its focus ties and its keys.
        int lineId = 0;
        for (const EntryGridRow* row : std::as_const(m_rows)) {
            if (row->product == field)
                lineId = row->lineId;
        }
        if (lineId == 0)
            return QWidget::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn) {
            m_picker.focusGained(lineId, kProductCell);
        } else if (event->type() == QEvent::FocusOut) {
            m_picker.focusLost(lineId, kProductCell);
        } else if (event->type() == QEvent::KeyPress) {
            const auto key = gridPickerKeyOf(static_cast<QKeyEvent*>(event));
            if (key != LinePickerState::Key::other && m_port.productKey(lineId, key))
                return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_port.submit(field->property("gridLine").toInt(), cellProperty.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
