/*
 * Runs a line edit that doubles as a search box, with a list of matches in a floating panel. Focus
 * drives it: gaining focus opens the list, typing refilters it, and losing focus closes it and
 * puts the label of the current choice back. m_state holds the query, active row and scroll
 * offset, while the widgets are refilled from it by refreshList. Mouse and keyboard picks both end
 * in commitActive, which tells the owner through a callback and then gives up the focus. The owner
 * has to answer with setValue inside that callback, because the label shown afterwards comes from
 * m_value.
 */
#include "ui/widgets/searchable_picker_field.h"

#include "ui/widgets/floating_panel.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The title has no role here, as it travels in Qt::DisplayRole.
enum Role { SubtitleRole = Qt::UserRole + 1, TrailingRole, TagRole, TagColorRole, ClearRole, HighlightRole };

// Draws one row from the item's roles. It keeps a reference to the field's options, so it must not
// outlive the field.
class PickerRowDelegate : public QStyledItemDelegate {
public:
    PickerRowDelegate(const SearchablePickerOptions& options, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_options(options)
    {
    }

    // Each row has the same height, which the list's uniform item sizes and the height computed in
    // refreshList both rely on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, m_options.rowHeight}; }

    // The tint follows HighlightRole and not the view's own selection, since the list never takes
    // the focus. The right-hand parts are drawn first, and each one narrows the rectangle left for
    // the title.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        const ThemeColors colors = ThemeColors::of(view);
        const QRect r = option.rect;
        painter->save();
        const bool highlighted = index.data(HighlightRole).toBool();
        if (highlighted) {
            QColor tint = m_options.accentColor;
            tint.setAlphaF(static_cast<float>(m_options.highlightAlpha));
            painter->fillRect(r, tint);
        }
        painter->setPen(colors.border);
        painter->drawLine(r.bottomLeft(), r.bottomRight());

        // For a row 300 wide, text spans x 12 to 287. A trailing text 80 wide moves its right edge
        // to 197; a tag 50 wide makes a chip of 62 starting at 135, and the title is elided to end
        // at 127.
        QRect text = r.adjusted(12, 6, -12, -6);
        if (index.data(ClearRole).toBool()) {
            QFont italic = option.font;
            italic.setItalic(true);
            painter->setFont(italic);
            painter->setPen(colors.muted);
            painter->drawText(
                text, Qt::AlignVCenter | Qt::AlignLeft,
                painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
            painter->restore();
            return;
        }
        QFont small = option.font;
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        const QString trailing = index.data(TrailingRole).toString();
        if (!trailing.isEmpty()) {
            painter->setFont(m_options.monospaceTrailing ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : small);
            const int w = painter->fontMetrics().horizontalAdvance(trailing);
            painter->setPen(colors.muted);
            painter->drawText(QRect(text.right() - w, text.top(), w, text.height()), Qt::AlignVCenter, trailing);
            text.setRight(text.right() - w - 10);
        }
        const QString tag = index.data(TagRole).toString();
        if (!tag.isEmpty()) {
            painter->setFont(small);
            const int w = painter->fontMetrics().horizontalAdvance(tag) + 12;
            const QRect chip(text.right() - w, r.center().y() - 9, w, 18);
            const QColor color = index.data(TagColorRole).value<QColor>();
            QColor background = color;
            background.setAlphaF(0.14f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(background);
            painter->drawRoundedRect(chip, 4, 4);
            painter->setPen(color);
            painter->drawText(chip, Qt::AlignCenter, tag);
            text.setRight(chip.left() - 8);
        }
        const QString subtitle = index.data(SubtitleRole).toString();
        QFont titleFont = option.font;
        if (m_options.boldWhenHighlighted)
            titleFont.setWeight(highlighted ? QFont::Bold : QFont::DemiBold);
        else
            titleFont.setWeight(highlighted ? QFont::DemiBold : QFont::Normal);
        painter->setFont(titleFont);
        painter->setPen(colors.text);
        const QString title
            = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
        // Without a subtitle the title is centred over the full height; with one, the two meet at
        // the middle of the row.
        if (subtitle.isEmpty()) {
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, title);
        } else {
            painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignBottom | Qt::AlignLeft, title);
            painter->setFont(small);
            painter->setPen(colors.muted);
            painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                              painter->fontMetrics().elidedText(subtitle, Qt::ElideRight, text.width()));
        }
        painter->restore();
    }

private:
    const SearchablePickerOptions& m_options;
};

QString optionalText(const std::function<QString(int)>& f, int item)
{
    return f ? f(item) : QString();
}

} // namespace

// m_state is built from m_options, not from the moved parameter, so m_options has to stay declared
// before it. textEdited fires for user edits only, so the labels written with setText never start
// a search.
SearchablePickerField::SearchablePickerField(SearchablePickerOptions options, QWidget* parent)
    : QLineEdit(parent)
    , m_options(std::move(options))
    , m_state(m_options.clearRowLabel.has_value())
{
    setPlaceholderText(m_options.hintText);
    setFixedHeight(m_options.fieldHeight);
    connect(this, &QLineEdit::textEdited, this, &SearchablePickerField::onTextEdited);
}

SearchablePickerField::~SearchablePickerField()
{
    // The panel goes while m_options is still alive, because the row delegate inside it refers to
    // the options.
    delete m_panel;
}

// The count is stored before setValue, since currentLabel checks the index against it. A focused
// field also refills its list, as the old rows may stand for other items now.
void SearchablePickerField::setItems(int itemCount, std::optional<int> value)
{
    m_itemCount = itemCount;
    setValue(value);
    if (hasFocus())
        refreshList();
}

// While the field has the focus the text belongs to the user, so only m_value changes and
// focusOutEvent shows the label later. The text is compared as well because a new list can give
// the same index another label.
void SearchablePickerField::setValue(std::optional<int> value)
{
    const bool changed = value != m_value;
    m_value = value;
    if (!hasFocus() && (changed || text() != currentLabel()))
        setText(currentLabel());
}

// An index outside the list, such as 5 with 3 items, gives empty text instead of reaching labelOf.
QString SearchablePickerField::currentLabel() const
{
    return m_value && *m_value >= 0 && *m_value < m_itemCount ? m_options.labelOf(*m_value) : QString();
}

// Gives the item indices that match the query, computed afresh on each call. The rows of the open
// list follow this order, after the clear row if there is one.
QList<int> SearchablePickerField::results() const
{
    return SearchablePickerState::results(m_itemCount, m_state.query(), m_options.matches);
}

bool SearchablePickerField::isListOpen() const
{
    return m_panel && m_panel->isOpen();
}

// Keys that return early stay accepted and do not reach the surrounding form. Enter is therefore
// consumed even when there is nothing to commit, and Escape only leaves the field, which restores
// the label through focusOutEvent.
void SearchablePickerField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        // With no rows the arrow is left to the field and the form around it.
        if (m_state.rowCount(static_cast<int>(results().size())) == 0)
            break;
        moveActive(event->key() == Qt::Key_Down ? 1 : -1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitActive();
        return;
    case Qt::Key_Escape:
        clearFocus();
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

// The state is reset before refreshList, which reads the query, active row and scroll offset from
// it.
void SearchablePickerField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    scrollIntoViewOfArea();
    m_state.focusGained();
    m_state.setScrollOffset(0);
    // Typing replaces the shown label; selectAll is queued because a mouse press would undo it.
    selectAll();
    QTimer::singleShot(0, this, [this] {
        // Once something has been typed, selecting it would let the next key overwrite it.
        if (hasFocus() && !m_state.query())
            selectAll();
    });
    refreshList();
}

// Each way of leaving the field passes here, so text that was typed but not picked is replaced by
// the label of m_value.
void SearchablePickerField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_state.focusLost();
    setText(currentLabel());
    closeList();
}

// The panel follows the field's width only when no fixed panel width was given. Until a usable
// width arrives, m_fieldWidth keeps its default of 320.
void SearchablePickerField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (!m_options.panelWidth && width() > 0 && width() < QWIDGETSIZE_MAX) {
        m_fieldWidth = width();
        if (m_panel)
            m_panel->setPanelWidth(m_fieldWidth);
    }
}

// Autofocus happens once. A field that is disabled when shown does not use it up, so a later show
// can still take the focus.
void SearchablePickerField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone && isEnabled()) {
        m_autofocusDone = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void SearchablePickerField::onTextEdited(const QString& text)
{
    m_state.textChanged(text);
    refreshList();
}

// Brings the panel in line with m_state: closes it without focus or content, builds it on first
// need, then refills all rows. It is called after focus, query or items change; mere highlight
// moves update two rows instead.
void SearchablePickerField::refreshList()
{
    if (!hasFocus()) {
        closeList();
        return;
    }
    const QList<int> found = results();
    const int rows = m_state.rowCount(static_cast<int>(found.size()));
    if (rows == 0 && !m_options.emptyText) {
        // Nothing to offer, not even a message; the field keeps the focus.
        closeList();
        return;
    }
    if (!m_panel) {
        m_panel = new FloatingPanel(this, m_options.panelOffset);
        m_panel->setPanelWidth(m_options.panelWidth.value_or(m_fieldWidth));
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(1, 1, 1, 1);
        m_list = new QListWidget(m_panel);
        m_list->setObjectName(QStringLiteral("pickerList"));
        // If a click moved the focus to the list, focusOutEvent would close the panel before the
        // click could pick a row.
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setUniformItemSizes(true);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without mouse tracking itemEntered would not fire on plain hovering, and the highlight
        // would not follow the pointer.
        m_list->setMouseTracking(true);
        m_list->setItemDelegate(new PickerRowDelegate(m_options, m_list));
        m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
        m_empty = new QLabel(m_options.emptyText.value_or(QString()), m_panel);
        m_empty->setObjectName(QStringLiteral("pickerEmpty"));
        m_empty->setContentsMargins(12, 12, 12, 12);
        QPalette mutedPalette = m_empty->palette();
        mutedPalette.setColor(QPalette::WindowText, ThemeColors::of(this).muted);
        m_empty->setPalette(mutedPalette);
        layout->addWidget(m_list);
        layout->addWidget(m_empty);
        connect(m_list, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) { highlightRow(m_list->row(item)); });
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pickRow(m_list->row(item)); });
        connect(m_panel, &FloatingPanel::pressedOutside, this, [this] { clearFocus(); });
    }
    m_list->clear();
    int row = 0;
    if (m_state.hasClearRow()) {
        auto* entry = new QListWidgetItem(*m_options.clearRowLabel, m_list);
        entry->setData(ClearRole, true);
        // The clear row takes row 0, which shifts the first match to row 1; the active index
        // counts rows in this same way.
        entry->setData(HighlightRole, row++ == m_state.activeIndex());
    }
    for (const int item : found) {
        auto* entry = new QListWidgetItem(m_options.titleOf(item), m_list);
        entry->setData(SubtitleRole, optionalText(m_options.subtitleOf, item));
        entry->setData(TrailingRole, optionalText(m_options.trailingOf, item));
        if (m_options.tagOf) {
            const auto [tag, colour] = m_options.tagOf(item);
            entry->setData(TagRole, tag);
            entry->setData(TagColorRole, colour);
        }
        entry->setData(HighlightRole, row++ == m_state.activeIndex());
    }
    m_list->setVisible(rows > 0);
    m_empty->setVisible(rows == 0);
    // With rows of 38 and a maximum of 264, three rows give 114, while ten rows would need 380 and
    // are held at 264 and scrolled.
    m_list->setFixedHeight(std::min(m_options.maxListHeight, rows * m_options.rowHeight));
    m_panel->adjustSize();
    m_panel->open();
    // The offset comes last, because the bar's range depends on the rows and on the list's height.
    m_list->verticalScrollBar()->setValue(m_state.scrollOffset());
}

void SearchablePickerField::closeList()
{
    if (m_panel)
        m_panel->close();
}

// Hovering moves the same active index as the arrow keys, so Enter picks the row under the
// highlight whichever way it got there. The list does not scroll here.
void SearchablePickerField::highlightRow(int row)
{
    if (row == m_state.activeIndex() || !m_list)
        return;
    // The old row is looked up before the index changes; item() gives null for a row out of range.
    if (QListWidgetItem* old = m_list->item(m_state.activeIndex()))
        old->setData(HighlightRole, false);
    m_state.setActiveIndex(row);
    if (QListWidgetItem* now = m_list->item(row))
        now->setData(HighlightRole, true);
}

void SearchablePickerField::moveActive(int step)
{
    const int rows = m_state.rowCount(static_cast<int>(results().size()));
    if (rows == 0)
        return;
    const int before = m_state.activeIndex();
    // The wheel or a dragged bar moves the list without telling m_state, so the real position is
    // read back before the step is computed.
    m_state.setScrollOffset(m_list ? m_list->verticalScrollBar()->value() : 0);
    const int viewport = m_list ? m_list->viewport()->height() : m_options.maxListHeight;
    m_state.moveActive(step, rows, viewport, m_options.rowHeight);
    if (m_list) {
        if (QListWidgetItem* old = m_list->item(before))
            old->setData(HighlightRole, false);
        if (QListWidgetItem* now = m_list->item(m_state.activeIndex()))
            now->setData(HighlightRole, true);
        if (m_options.keepHighlightInView)
            m_list->verticalScrollBar()->setValue(m_state.scrollOffset());
    }
}

// Maps the active row to an item of the owner. With a clear row and the matches 4, 7 and 9, row 2
// is the second match, so item 7 is selected. The state may also answer with no pick, and then
// nothing happens.
void SearchablePickerField::commitActive()
{
    const QList<int> found = results();
    const std::optional<SearchablePickerState::Pick> pick = m_state.commit(static_cast<int>(found.size()));
    if (!pick)
        return;
    if (pick->clear)
        clearChoice();
    else
        select(found[pick->result]);
}

// A click becomes the active row and then takes the same path as Enter. row() gives -1 for an item
// no longer in the list.
void SearchablePickerField::pickRow(int row)
{
    if (row < 0)
        return;
    m_state.setActiveIndex(row);
    commitActive();
}

// The callback runs first and the label is looked up after it, so item has to remain a valid index
// throughout the callback.
void SearchablePickerField::select(int item)
{
    if (m_onSelected)
        m_onSelected(item);
    finishPick(m_options.labelOf(item));
}

void SearchablePickerField::clearChoice()
{
    if (m_onCleared)
        m_onCleared();
    finishPick(QString());
}

// Giving up the focus triggers focusOutEvent, which writes currentLabel() over the text set here.
// The picked label therefore stays only if the owner has already called setValue.
void SearchablePickerField::finishPick(const QString& shown)
{
    m_state.focusLost();
    setText(shown);
    closeList();
    // A keyboard user goes on with the next field of the form, unless the owner keeps it there.
    if (m_options.focusNextOnPick)
        focusNextChild();
    else
        clearFocus();
}

// Scrolls the nearest enclosing scroll area whose content holds the field; areas further out are
// left alone.
void SearchablePickerField::scrollIntoViewOfArea()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        // About a third of the way down the viewport.
        const int fieldTop = mapTo(area->widget(), QPoint(0, 0)).y();
        // A field at 500 in a viewport 400 high gives 500 - 120 = 380. A field at 50 gives -70,
        // which the scroll bar clamps to its minimum.
        const int target = fieldTop - static_cast<int>(area->viewport()->height() * 0.3);
        area->verticalScrollBar()->setValue(target);
        return;
    }
}
