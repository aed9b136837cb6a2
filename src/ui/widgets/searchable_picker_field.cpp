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

enum Role { SubtitleRole = Qt::UserRole + 1, TrailingRole, HighlightRole };

constexpr int kFieldHeight = 38;
constexpr int kPanelOffset = 46;

class PickerRowDelegate : public QStyledItemDelegate {
public:
    PickerRowDelegate(QColor accent, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_accent(std::move(accent))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {0, SearchablePickerState::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        const ThemeColors colors = ThemeColors::of(view);
        const QRect r = option.rect;
        painter->save();
        const bool highlighted = index.data(HighlightRole).toBool();
        if (highlighted) {
            QColor tint = m_accent;
            tint.setAlphaF(0.14f);
            painter->fillRect(r, tint);
        }
        painter->setPen(colors.border);
        painter->drawLine(r.bottomLeft(), r.bottomRight());

        QRect text = r.adjusted(12, 6, -12, -6);
        const QString trailing = index.data(TrailingRole).toString();
        if (!trailing.isEmpty()) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            painter->setFont(mono);
            const int w = painter->fontMetrics().horizontalAdvance(trailing);
            painter->setPen(colors.muted);
            painter->drawText(QRect(text.right() - w, text.top(), w, text.height()), Qt::AlignVCenter, trailing);
            text.setRight(text.right() - w - 10);
        }
        const QString subtitle = index.data(SubtitleRole).toString();
        QFont titleFont = option.font;
        titleFont.setWeight(highlighted ? QFont::Bold : QFont::DemiBold);
        painter->setFont(titleFont);
        painter->setPen(colors.text);
        const QString title = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                                Qt::ElideRight, text.width());
        if (subtitle.isEmpty()) {
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, title);
        } else {
            painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignBottom | Qt::AlignLeft, title);
            QFont small = option.font;
            small.setPointSizeF(option.font.pointSizeF() * 0.85);
            painter->setFont(small);
            painter->setPen(colors.muted);
            painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                              painter->fontMetrics().elidedText(subtitle, Qt::ElideRight, text.width()));
        }
        painter->restore();
    }

private:
    QColor m_accent;
};

QString optionalText(const std::function<QString(int)>& f, int item)
{
    return f ? f(item) : QString();
}

} // namespace

SearchablePickerField::SearchablePickerField(SearchablePickerOptions options, QWidget* parent)
    : QLineEdit(parent)
    , m_options(std::move(options))
{
    setPlaceholderText(m_options.hintText);
    setFixedHeight(kFieldHeight);
    connect(this, &QLineEdit::textEdited, this, &SearchablePickerField::onTextEdited);
}

SearchablePickerField::~SearchablePickerField()
{
    delete m_panel;
}

void SearchablePickerField::setItems(int itemCount, std::optional<int> value)
{
    m_itemCount = itemCount;
    setValue(value);
    if (hasFocus())
        refreshList();
}

void SearchablePickerField::setValue(std::optional<int> value)
{
    const bool changed = value != m_value;
    m_value = value;
    if (!hasFocus() && (changed || text() != currentLabel()))
        setText(currentLabel());
}

QString SearchablePickerField::currentLabel() const
{
    return m_value && *m_value >= 0 && *m_value < m_itemCount ? m_options.labelOf(*m_value) : QString();
}

QList<int> SearchablePickerField::results() const
{
    return SearchablePickerState::results(m_itemCount, m_state.query(), m_options.matches);
}

bool SearchablePickerField::isListOpen() const
{
    return m_panel && m_panel->isOpen();
}

void SearchablePickerField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        moveActive(1);
        return;
    case Qt::Key_Up:
        moveActive(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitActive();
        return;
    case Qt::Key_Escape:
        clearFocus();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void SearchablePickerField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    scrollIntoViewOfArea();
    m_state.focusGained();
    m_state.setScrollOffset(0);
    // Typing replaces the shown label; selectAll is queued because a mouse press would undo it.
    selectAll();
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && !m_state.query())
            selectAll();
    });
    refreshList();
}

void SearchablePickerField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_state.focusLost();
    setText(currentLabel());
    closeList();
}

void SearchablePickerField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (width() > 0 && width() < QWIDGETSIZE_MAX) {
        m_fieldWidth = width();
        if (m_panel)
            m_panel->setPanelWidth(m_fieldWidth);
    }
}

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

void SearchablePickerField::refreshList()
{
    if (!hasFocus()) {
        closeList();
        return;
    }
    if (!m_panel) {
        m_panel = new FloatingPanel(this, kPanelOffset);
        m_panel->setPanelWidth(m_fieldWidth);
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(1, 1, 1, 1);
        m_list = new QListWidget(m_panel);
        m_list->setObjectName(QStringLiteral("pickerList"));
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setUniformItemSizes(true);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setMouseTracking(true);
        m_list->setItemDelegate(new PickerRowDelegate(m_options.accentColor, m_list));
        m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
        m_empty = new QLabel(m_options.emptyText, m_panel);
        m_empty->setObjectName(QStringLiteral("pickerEmpty"));
        m_empty->setContentsMargins(12, 12, 12, 12);
        QPalette mutedPalette = m_empty->palette();
        mutedPalette.setColor(QPalette::WindowText, ThemeColors::of(this).muted);
        m_empty->setPalette(mutedPalette);
        layout->addWidget(m_list);
        layout->addWidget(m_empty);
        connect(m_list, &QListWidget::itemEntered, this,
                [this](QListWidgetItem* item) { highlightRow(m_list->row(item)); });
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            const QList<int> found = results();
            const int row = m_list->row(item);
            if (row >= 0 && row < found.size())
                select(found[row]);
        });
        connect(m_panel, &FloatingPanel::pressedOutside, this, [this] { clearFocus(); });
    }
    const QList<int> found = results();
    m_list->clear();
    for (int row = 0; row < found.size(); ++row) {
        const int item = found[row];
        auto* entry = new QListWidgetItem(m_options.titleOf(item), m_list);
        entry->setData(SubtitleRole, optionalText(m_options.subtitleOf, item));
        entry->setData(TrailingRole, optionalText(m_options.trailingOf, item));
        entry->setData(HighlightRole, row == m_state.activeIndex());
    }
    m_list->setVisible(!found.isEmpty());
    m_empty->setVisible(found.isEmpty());
    const int listHeight = std::min(SearchablePickerState::kMaxListHeight,
                                    static_cast<int>(found.size()) * SearchablePickerState::kRowHeight);
    m_list->setFixedHeight(listHeight);
    m_panel->adjustSize();
    m_panel->open();
    m_list->verticalScrollBar()->setValue(m_state.scrollOffset());
}

void SearchablePickerField::closeList()
{
    if (m_panel)
        m_panel->close();
}

void SearchablePickerField::highlightRow(int row)
{
    if (row == m_state.activeIndex() || !m_list)
        return;
    if (QListWidgetItem* old = m_list->item(m_state.activeIndex()))
        old->setData(HighlightRole, false);
    m_state.setActiveIndex(row);
    if (QListWidgetItem* now = m_list->item(row))
        now->setData(HighlightRole, true);
}

void SearchablePickerField::moveActive(int step)
{
    const int count = static_cast<int>(results().size());
    if (count == 0)
        return;
    const int before = m_state.activeIndex();
    m_state.setScrollOffset(m_list ? m_list->verticalScrollBar()->value() : 0);
    const int viewport = m_list ? m_list->viewport()->height() : SearchablePickerState::kMaxListHeight;
    m_state.moveActive(step, count, viewport);
    if (m_list) {
        if (QListWidgetItem* old = m_list->item(before))
            old->setData(HighlightRole, false);
        if (QListWidgetItem* now = m_list->item(m_state.activeIndex()))
            now->setData(HighlightRole, true);
        m_list->verticalScrollBar()->setValue(m_state.scrollOffset());
    }
}

void SearchablePickerField::commitActive()
{
    const QList<int> found = results();
    if (const std::optional<int> row = m_state.commitIndex(static_cast<int>(found.size())))
        select(found[*row]);
}

void SearchablePickerField::select(int item)
{
    if (m_onSelected)
        m_onSelected(item);
    m_state.focusLost();
    setText(m_options.labelOf(item));
    closeList();
    // A keyboard user goes on with the next field of the form.
    focusNextChild();
}

void SearchablePickerField::scrollIntoViewOfArea()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        // About a third of the way down the viewport.
        const int fieldTop = mapTo(area->widget(), QPoint(0, 0)).y();
        const int target = fieldTop - static_cast<int>(area->viewport()->height() * 0.3);
        area->verticalScrollBar()->setValue(target);
        return;
    }
}
