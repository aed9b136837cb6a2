/*
 * Paints a filter pill and, while open, a floating panel with an optional search field and a list
 * of options. ReportFilterDropdownState holds the value, options, query and highlighted row and
 * decides what a key means; this code turns its answers into widgets and repaints. Opening goes
 * from _open through _buildOverlay and renderRows to fitPanel, and _close takes the panel down
 * again. A choice made by mouse or key ends in _commit, which hands the value to the owner's
 * callback; the pill's own value is changed through setValue.
 */
#include "ui/widgets/report_filter_dropdown.h"

#include "base/localization/translate.h"
#include "ui/theme/report_accent.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace report_filter_dropdown {

constexpr int kPillHeight = 36;
constexpr int kPillMaxWidth = 220;
constexpr int kPillPadding = 12;
constexpr int kFilterIcon = 14;
constexpr int kArrowIcon = 18;
constexpr int kPanelGap = 4;
constexpr int kPanelMaxHeight = 300;
constexpr int kRowHeight = 34;

// Set on the "All" row alone. Other rows return an empty variant for it, which reads as false.
enum Role { AllRowRole = Qt::UserRole + 1 };

class DropdownRowDelegate : public QStyledItemDelegate {
public:
    // Keeps the state by reference, so moving the highlight needs only a repaint of the list and
    // no change to its items.
    DropdownRowDelegate(const ReportFilterDropdownState& state, ThemeColors colors, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_state(state)
        , m_colors(std::move(colors))
    {
    }

    // fitPanel multiplies the row count by this same height, so rows of another height would leave
    // the list cut off or with a gap.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QWidget*>(option.widget);
        const ThemeColors& colors = m_colors;
        const QRect r = option.rect;
        // The highlight comes from the state and not from the list's selection, so the pointer and
        // the arrow keys share one highlighted row.
        const bool highlighted = index.row() == m_state.active();
        painter->save();
        if (highlighted)
            painter->fillRect(r, reportTint(QColor::fromRgba(reportGreen), 0.16));
        painter->setPen(reportTint(colors.border, 0.5));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        const QRect text = r.adjusted(12, 0, -12, 0);
        const bool allRow = index.data(AllRowRole).toBool();
        QFont font = reportFont(view, 12.5, allRow ? 400 : (highlighted ? 600 : 400));
        font.setItalic(allRow);
        painter->setFont(font);
        painter->setPen(allRow ? colors.muted : colors.text);
        // The side is settled here from the option's direction; AlignAbsolute below keeps the
        // painter from mirroring it again.
        const Qt::Alignment align = Qt::AlignVCenter | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        painter->drawText(
            text, align | Qt::AlignAbsolute,
            painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    // The state belongs to the dropdown, whose destructor deletes the panel before its members go,
    // so the reference holds for the delegate's whole life.
    const ReportFilterDropdownState& m_state;
    // The pill's colours: the list's own palette need not follow the theme.
    ThemeColors m_colors;
};

// Both enter keys count as one. A key without a meaning of its own becomes Other rather than
// nothing, so the state still gets to decide on it.
std::optional<ReportFilterDropdownState::Key> keyOf(const QKeyEvent* event)
{
    using Key = ReportFilterDropdownState::Key;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_Escape:
        return Key::Escape;
    default:
        return Key::Other;
    }
}

} // namespace report_filter_dropdown
} // namespace

ReportFilterDropdown::ReportFilterDropdown(QString label, std::optional<QString> value, QList<ReportFilterOption> options,
                                           OnChanged onChanged, std::optional<bool> searchable, QWidget* parent)
    : QWidget(parent)
    , m_label(std::move(label))
    , m_onChanged(std::move(onChanged))
{
    using namespace report_filter_dropdown;
    m_state.setValue(std::move(value));
    m_state.setOptions(std::move(options));
    m_state.setSearchable(searchable);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kPillHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_label);
}

ReportFilterDropdown::~ReportFilterDropdown()
{
    // The panel lives on the window, not on the pill: it would outlive a pill that goes away open.
    delete m_panel.data();
}

void ReportFilterDropdown::setValue(std::optional<QString> value)
{
    m_state.setValue(std::move(value));
    // The pill's text can change with the value, and with it the preferred width.
    updateGeometry();
    update();
}

void ReportFilterDropdown::setOptions(QList<ReportFilterOption> options)
{
    m_state.setOptions(std::move(options));
    updateGeometry();
    update();
    // A panel that is already open would otherwise still show rows of the earlier options, while a
    // click on them would be looked up in the new ones.
    if (m_state.isOpen())
        renderRows();
}

void ReportFilterDropdown::setLabel(QString label)
{
    m_label = std::move(label);
    setAccessibleName(m_label);
    updateGeometry();
    update();
}

QSize ReportFilterDropdown::sizeHint() const
{
    using namespace report_filter_dropdown;
    const QFontMetrics metrics(reportFont(this, 12.5, 600));
    // A few pixels of slack: shaped text may measure a little wider when drawn.
    const int content = kFilterIcon + 6 + metrics.horizontalAdvance(pillText()) + 4 + kArrowIcon;
    // A text of 100 gives a content of 14 + 6 + 100 + 4 + 18 = 142 and a pill of 166. A text of
    // 200 would need 266 and is held at 220, where paintEvent elides it.
    return {std::min(kPillMaxWidth, content + 2 * kPillPadding), kPillHeight};
}

void ReportFilterDropdown::paintEvent(QPaintEvent*)
{
    using namespace report_filter_dropdown;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    const QColor accent = repAccentText(this);
    const bool set = m_state.isSet();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_state.isOpen() ? accent : colors.border, 1));
    p.setBrush(set ? reportTint(QColor::fromRgba(reportGreen), 0.12) : colors.surface);
    const qreal radius = std::min<qreal>(20, frame.height() / 2);
    p.drawRoundedRect(frame, radius, radius);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor iconColour = set ? accent : colors.muted;
    const int mid = height() / 2;
    const int inner = width() - 2 * kPillPadding;
    // At the width of 166 from sizeHint this is 142 - 38 = 104, the text of 100 and its slack of
    // 4. At the cap of 220 it is 158.
    const int textWidth = std::max(0, inner - kFilterIcon - 6 - kArrowIcon);
    // Laid out from the start edge: filter icon, gap, text, arrow.
    auto boxAt = [&](int offset, int w, int h) {
        const int x = rtl ? width() - kPillPadding - offset - w : kPillPadding + offset;
        return QRectF(x, mid - h / 2.0, w, h);
    };
    drawReportGlyph(p, ReportGlyph::Filter, boxAt(0, kFilterIcon, kFilterIcon), iconColour);
    p.setFont(reportFont(this, 12.5, 600));
    p.setPen(set ? accent : colors.text);
    const QString text = p.fontMetrics().elidedText(pillText(), Qt::ElideRight, textWidth);
    p.drawText(boxAt(kFilterIcon + 6, textWidth, height()),
               Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text);
    drawReportGlyph(p, ReportGlyph::ArrowDown, boxAt(kFilterIcon + 6 + textWidth, kArrowIcon, kArrowIcon), iconColour);
}

void ReportFilterDropdown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (m_state.isOpen())
        _close();
    else
        _open();
}

void ReportFilterDropdown::keyPressEvent(QKeyEvent* event)
{
    if (!_onKey(event))
        QWidget::keyPressEvent(event);
}

bool ReportFilterDropdown::eventFilter(QObject* watched, QEvent* event)
{
    // The search field has the focus while it is in use, so its key presses are offered to _onKey
    // first. Only a key that was acted on is kept from the field; the others go on to it as
    // typing.
    if (watched == m_search && event->type() == QEvent::KeyPress && _onKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Serves both the pill and the search field. The result tells the caller whether the key was used
// up; false lets it go on to normal handling.
bool ReportFilterDropdown::_onKey(QKeyEvent* event)
{
    using namespace report_filter_dropdown;
    const std::optional<ReportFilterDropdownState::Key> key = keyOf(event);
    if (!key)
        return false;
    using Action = ReportFilterDropdownState::KeyAction;
    switch (m_state._onKey(*key)) {
    case Action::Ignored:
        return false;
    case Action::Open:
        _open();
        return true;
    case Action::Moved:
        // item() gives null for a row outside the list, so the row is tested before scrolling to
        // it.
        if (m_list && m_list->item(m_state.active()))
            m_list->scrollToItem(m_list->item(m_state.active()));
        // The list does not know that the highlight moved, so it has to be told to repaint.
        if (m_list)
            m_list->viewport()->update();
        return true;
    case Action::Commit:
        _commitActive();
        return true;
    case Action::Close:
        _close();
        return true;
    }
    return false;
}

void ReportFilterDropdown::_open()
{
    if (m_state.isOpen())
        return;
    QWidget* win = window();
    std::optional<ReportFilterPillBox> box;
    // The pill's place in the window is handed over only when it is visible and has a width;
    // otherwise the state gets no box to work with.
    if (isVisible() && width() > 0)
        box = ReportFilterPillBox{mapTo(win, QPoint(0, 0)).x(), width()};
    // Comes before _buildOverlay, which reads the panel's width and anchored side from the state.
    m_state._open(win->width(), box, layoutDirection() == Qt::RightToLeft);
    _buildOverlay();
    update();
    if (m_state._searchable()) {
        // After the panel is on screen, and only while it still is.
        QTimer::singleShot(0, this, [this] {
            if (m_state.isOpen() && m_search)
                m_search->setFocus(Qt::PopupFocusReason);
        });
    } else {
        // Without a search field the pill itself must hold the focus, as the keys then come in
        // through its keyPressEvent.
        setFocus(Qt::OtherFocusReason);
    }
}

void ReportFilterDropdown::_buildOverlay()
{
    using namespace report_filter_dropdown;
    // The offset is the pill's height and the gap, 36 + 4 = 40.
    m_panel = new FloatingPanel(this, height() + kPanelGap);
    m_panel->setPanelWidth(m_state.panelWidth());
    m_panel->setRightAnchored(m_state.rightAnchored());
    m_panel->setLayoutDirection(layoutDirection());
    const ThemeColors colors = ThemeColors::of(this);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    if (m_state._searchable()) {
        auto* searchRow = new QWidget(m_panel);
        auto* row = new QHBoxLayout(searchRow);
        row->setContentsMargins(12, 4, 12, 4);
        row->setSpacing(6);
        auto* icon = new QLabel(searchRow);
        icon->setPixmap(reportGlyphIcon(ReportGlyph::Search, colors.muted, 15).pixmap(15, 15));
        m_search = new QLineEdit(searchRow);
        m_search->setObjectName(QStringLiteral("reportFilterSearch"));
        m_search->setFrame(false);
        m_search->setFont(reportFont(this, 12.5));
        m_search->setPlaceholderText(kv::t(QStringLiteral("search"), QStringLiteral("Search")));
        m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        // Lets eventFilter see the navigation keys before the line edit handles them.
        m_search->installEventFilter(this);
        // textEdited reports only what the user types, not text set by code. Each edit filters
        // again and rebuilds the rows.
        connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_state.setQuery(text);
            renderRows();
        });
        row->addWidget(icon);
        row->addWidget(m_search, 1);
        layout->addWidget(searchRow);
        auto* divider = new QFrame(m_panel);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.border.name()));
        layout->addWidget(divider);
    }
    m_list = new QListWidget(m_panel);
    // A click or a scroll in the list must not take the focus from the search field or the pill,
    // or the keys would no longer reach _onKey.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    // itemEntered is sent without a pressed button only while mouse tracking is on; the highlight
    // under the pointer relies on it.
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new DropdownRowDelegate(m_state, ThemeColors::of(this), m_list));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    connect(m_list, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) { _setActive(m_list->row(item)); });
    // The row is turned into a value by the state, which has to count rows the way renderRows adds
    // them.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { _commit(m_state.valueOfRow(m_list->row(item))); });
    layout->addWidget(m_list);
    m_noResults = new QLabel(kv::t(QStringLiteral("noResults"), QStringLiteral("No results")), m_panel);
    m_noResults->setObjectName(QStringLiteral("reportFilterNoResults"));
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->setFont(reportFont(this, 12));
    m_noResults->setStyleSheet(QStringLiteral("color: %1; padding: 12px 0;").arg(colors.muted.name()));
    layout->addWidget(m_noResults);
    connect(m_panel, &FloatingPanel::pressedOutside, this, [this] { _close(); });
    // The rows are filled in and the panel is fitted to them before it opens.
    renderRows();
    m_panel->open();
}

void ReportFilterDropdown::renderRows()
{
    using namespace report_filter_dropdown;
    if (!m_list)
        return;
    m_list->clear();
    auto* all = new QListWidgetItem(kv::t(QStringLiteral("all"), QStringLiteral("All")));
    all->setData(AllRowRole, true);
    m_list->addItem(all);
    const QList<ReportFilterOption>& options = m_state.options();
    // _results() gives indexes into the options and row 0 is taken by "All". With results 2 and 5,
    // row 1 shows options[2] and row 2 shows options[5].
    for (int i : m_state._results())
        m_list->addItem(options[i].label);
    // Set before fitPanel, because the message takes room in the panel only while it is visible.
    m_noResults->setVisible(m_state.showsNoResults());
    fitPanel();
    // Brings the highlighted row into view again, since clearing the list has dropped its scroll
    // position.
    if (QListWidgetItem* item = m_list->item(m_state.active()))
        m_list->scrollToItem(item);
}

void ReportFilterDropdown::fitPanel()
{
    using namespace report_filter_dropdown;
    if (!m_panel)
        return;
    // The list shrinks to its rows and gives up what the whole panel has beyond 300.
    int listHeight = std::max(kRowHeight, m_list->count() * kRowHeight);
    // Given its full height first, so that the panel's size hint is measured with every row in it.
    m_list->setFixedHeight(listHeight);
    // Ten rows make a list of 340. If the panel's hint is then 342, with its borders of 1, the
    // excess is 42 and the list is cut to 298 and scrolls. At least one row of 34 is kept.
    const int excess = m_panel->sizeHint().height() - kPanelMaxHeight;
    if (excess > 0)
        m_list->setFixedHeight(std::max(kRowHeight, listHeight - excess));
    m_panel->adjustSize();
    // Called after adjustSize, when the panel has its final size.
    m_panel->follow();
}

void ReportFilterDropdown::_setActive(int index)
{
    // Repaints only if the state accepts the new row, as itemEntered can name the row that is
    // highlighted already.
    if (m_state._setActive(index) && m_list)
        m_list->viewport()->update();
}

void ReportFilterDropdown::_commit(std::optional<QString> value)
{
    // Closed first: the owner may rebuild or even remove this control from onChanged.
    QPointer<ReportFilterDropdown> self(this);
    // A copy of the callback stays valid while it runs, even if the owner deletes this control and
    // its members from inside it.
    const OnChanged onChanged = m_onChanged;
    if (onChanged)
        onChanged(std::move(value));
    // The guard turns null if the control was deleted during the call, and then no member may be
    // touched any more.
    if (self)
        _close();
}

void ReportFilterDropdown::_commitActive()
{
    // The highlighted row takes the same way as a clicked one, so both reach the owner alike.
    _commit(m_state.activeValue());
}

void ReportFilterDropdown::_removeOverlay()
{
    if (m_panel) {
        m_panel->close();
        // This often runs inside a signal or key event of the panel's own children, such as
        // itemClicked. Deleting the panel on the spot would destroy the sender while it is still
        // delivering.
        m_panel->deleteLater();
    }
    // Cleared at once although the widgets live a little longer: the delayed focus call,
    // renderRows and fitPanel test these pointers to see whether there is still a panel to work
    // on.
    m_panel = nullptr;
    m_search = nullptr;
    m_list = nullptr;
    m_noResults = nullptr;
    m_state._removeOverlay();
}

void ReportFilterDropdown::_close()
{
    // Done while the field still exists; _removeOverlay drops the pointer to it.
    if (m_search)
        m_search->clearFocus();
    _removeOverlay();
    // Gives the focus back to the pill, so the keyboard carries on from there. A hidden pill, for
    // instance on a screen that has just been left, must not claim it.
    if (isVisible()) {
        setFocus(Qt::OtherFocusReason);
        update();
    }
}
