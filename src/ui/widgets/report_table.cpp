/*
 * Shows a report model as a table with a sortable header, striped rows, an optional totals line
 * and a pager. The model and the table state decide row order, page and column widths; rebuild
 * then throws the widgets away and makes those of the shown page again. Header taps and pager
 * clicks either change the state here or, for a model read page by page, become a request to the
 * page reader, whose answer is meant to arrive through setPagedModel. The enclosing page scope
 * decides whether the rows scroll inside the table or the table takes its full height.
 */
#include "ui/widgets/report_table.h"

#include "base/localization/translate.h"
#include "session/report_currency.h"
#include "ui/theme/report_accent.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_page_chip.h"
#include "ui/widgets/report_pager_button.h"
#include "ui/widgets/report_style.h"
#include "ui/widgets/tap_frame.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Header cells, body cells and the height measurement of wrapped rows all use this padding; they
// have to agree, or captions stand off their columns and wrapped text is measured at the wrong
// width.
constexpr int kCellPadding = 10;
constexpr int kPagerCompactBelow = 520;

QFont monoFont(const QWidget* widget, double pixels, int weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pixels * 72.0 / 96.0);
    font.setWeight(static_cast<QFont::Weight>(weight));
    Q_UNUSED(widget);
    return font;
}

// Numeric columns get the fixed-width face, so that digits line up from row to row.
QFont cellFont(const QWidget* widget, const ReportColumn& column)
{
    return column.numeric ? monoFont(widget, 11, 400) : reportFont(widget, 11);
}

// Places the children of a strip side by side at the table's column widths, start edge first.
void placeColumns(QWidget* strip, const QList<QWidget*>& cells, const QList<int>& widths)
{
    // Cells are placed by hand, so right-to-left has to be mirrored here. In a strip 300 wide with
    // widths 100 and 200 the first cell starts at 0 from left to right, but at 300 - 0 - 100 = 200
    // from right to left, and the second then at 0.
    const bool rtl = strip->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    // Stops at the shorter list, so a cell without a width keeps the geometry it had.
    for (int i = 0; i < cells.size() && i < widths.size(); ++i) {
        const int w = widths[i];
        const int left = rtl ? strip->width() - x - w : x;
        cells[i]->setGeometry(left, 0, w, strip->height());
        x += w;
    }
}

// A strip of cells laid out at fixed column widths: header, rows and totals use it alike.
class ColumnStrip : public QWidget {
public:
    ColumnStrip(QList<int> widths, QWidget* parent)
        : QWidget(parent)
        , m_widths(std::move(widths))
    {
    }
    // Cells go in the order of the widths. They get their place in the next resize of the strip,
    // not here, so they are added before the strip is first laid out.
    void addCell(QWidget* cell)
    {
        cell->setParent(this);
        m_cells.append(cell);
    }
    const QList<QWidget*>& cellWidgets() const { return m_cells; }

protected:
    void resizeEvent(QResizeEvent*) override { placeColumns(this, m_cells, m_widths); }

private:
    QList<int> m_widths;
    QList<QWidget*> m_cells;
};

// One column caption, painted by hand so that the sort arrow stays beside the text and the text is
// shortened to leave room for it.
class HeaderCell : public QWidget {
public:
    HeaderCell(const ReportColumn& column, _SortDir dir, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_column(column)
        , m_dir(dir)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("reportHeader_") + column.label);
        setAccessibleName(column.label);
    }
    _SortDir dir() const { return m_dir; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeColors colors = ThemeColors::of(this);
        QFont font = reportFont(this, 10, 700);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        p.setFont(font);
        const bool sorted = m_dir != _SortDir::none;
        const QColor ink = sorted ? repAccentText(this) : colors.muted;
        p.setPen(ink);
        // The arrow takes a gap of 2 and a glyph of 10; an unsorted column gives that room to its
        // text.
        const int arrow = sorted ? 2 + 10 : 0;
        const QRect room = rect().adjusted(kCellPadding, 0, -kCellPadding, 0);
        // A sorted column 100 wide has 80 inside the padding and 68 for the text. The maximum
        // keeps a very narrow column from asking for a negative width.
        const QString text
            = p.fontMetrics().elidedText(m_column.label.toUpper(), Qt::ElideRight, std::max(0, room.width() - arrow));
        const int textWidth = p.fontMetrics().horizontalAdvance(text);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Numeric headers stand at the end edge, the others at the start edge.
        const bool atRight = m_column.numeric != rtl;
        // Text and arrow are placed as one block, so the arrow never runs into the padding of a
        // caption at the right edge.
        const int blockWidth = textWidth + arrow;
        // QRect::right() is the last pixel inside, one less than left plus width, hence the added
        // 1.
        const int blockLeft = atRight ? room.right() + 1 - blockWidth : room.left();
        // The arrow follows the text in reading order: to its right normally, to its left from
        // right to left.
        const int textLeft = rtl ? blockLeft + arrow : blockLeft;
        p.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, text);
        if (sorted) {
            const int arrowLeft = rtl ? blockLeft : blockLeft + textWidth + 2;
            drawReportGlyph(p, m_dir == _SortDir::asc ? ReportGlyph::ArrowUp : ReportGlyph::ArrowDown,
                            QRectF(arrowLeft, (height() - 10) / 2.0, 10, 10), ink);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (releasedInside(this, event))
            runTapCopy(m_onTap);
    }

private:
    ReportColumn m_column;
    _SortDir m_dir;
    std::function<void()> m_onTap;
};

// Stands in for the rows while there are none: a round badge above a wrapped, centred text.
class EmptyState : public QWidget {
public:
    EmptyState(const QString& text, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("reportEmpty"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(10);
        auto* badge = new QWidget(this);
        badge->setFixedSize(36, 36);
        column->addWidget(badge, 0, Qt::AlignHCenter);
        m_badge = badge;
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("reportEmptyText"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(reportFont(this, 12));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
        column->addWidget(label);
        // The badge is a plain widget without a paint method of its own; this object paints it
        // through the filter below.
        badge->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_badge && event->type() == QEvent::Paint) {
            QPainter p(m_badge);
            p.setRenderHint(QPainter::Antialiasing);
            const ThemeColors colors = ThemeColors::of(this);
            p.setPen(Qt::NoPen);
            p.setBrush(colors.surfaceAlt);
            p.drawEllipse(m_badge->rect());
            // An 18 glyph in the badge of 36 is centred by an offset of (36 - 18) / 2 = 9.
            drawReportGlyph(p, ReportGlyph::Inbox, QRectF(9, 9, 18, 18), reportTint(colors.muted, 0.6));
            // Marks the paint event as handled, so the badge does not get it as well.
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* m_badge = nullptr;
};

} // namespace

// Makes one text cell, for body rows as well as for the totals. An override colour replaces the
// normal one and also makes the text bold; alignment follows the column's kind and the direction
// of the parent, so the parent must already have its layout direction.
QLabel* _cell(const QString& text, const ReportColumn& column, const QFont& font, const QColor& colour,
              std::optional<QColor> colorOverride, bool wrap, QWidget* parent)
{
    QLabel* label = wrap ? new QLabel(text, parent) : new ElidedLabel(text, parent);
    QFont shown = font;
    if (colorOverride)
        shown.setWeight(QFont::Bold);
    label->setFont(shown);
    label->setWordWrap(wrap);
    label->setContentsMargins(kCellPadding, 0, kCellPadding, 0);
    // Absolute: a label would otherwise align each text by its own script's direction.
    const bool rtl = (parent ? parent->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    // Numbers stand at the end edge, other text at the start edge: a numeric cell goes right in a
    // left-to-right table and left in a right-to-left one.
    const bool atRight = column.numeric != rtl;
    // Wrapped cells start at the top, so that the first lines of a row stand level when its cells
    // differ in line count.
    label->setAlignment(Qt::AlignAbsolute | (atRight ? Qt::AlignRight : Qt::AlignLeft)
                        | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    // Transparent, so that the stripe and hover colour painted by the row show through.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colorOverride.value_or(colour).name()));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(0);
    // The strip dictates the width; a long text must not ask for more.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Creates the labels of one row and works out its height. Without wrapping that is kRowHeight;
// with wrapping the tallest cell decides, never less than kRowHeight.
_ReportRow::_ReportRow(const QList<ReportEffectiveColumn>& columns, const QList<int>& widths, QStringList cells,
                       QList<std::optional<QColor>> colors, bool even, bool wrap, QWidget* parent)
    : QWidget(parent)
    , m_cells(std::move(cells))
    , m_even(even)
{
    setAttribute(Qt::WA_Hover);
    const ThemeColors theme = ThemeColors::of(this);
    auto* strip = new ColumnStrip(widths, this);
    int height = ReportTable::kRowHeight;
    for (int i = 0; i < columns.size(); ++i) {
        // A text list shorter than the columns gives empty cells, and a short colour list gives
        // cells without an override.
        const QString text = m_cells.value(i);
        const std::optional<QColor> colour = i < colors.size() ? colors[i] : std::nullopt;
        QLabel* label = _cell(text, columns[i].column, cellFont(this, columns[i].column), theme.text, colour, wrap, strip);
        m_labels.append(label);
        strip->addCell(label);
        if (wrap && i < widths.size()) {
            // Line height 1.35 and 7 above and below.
            const QFontMetricsF metrics(label->font());
            // The height of 1e6 stands for no limit; the width is the column less the padding on
            // both sides, and at least 1 for a very narrow column.
            const QRectF box
                = metrics.boundingRect(QRectF(0, 0, std::max(1, widths[i] - 2 * kCellPadding), 1e6), Qt::TextWordWrap, text);
            // Turns the measured height back into a line count, so the row's own line height can
            // be applied; an empty text still counts as one line.
            const int lines = std::max(1, static_cast<int>(std::ceil(box.height() / metrics.lineSpacing())));
            // Three lines of a font 15 high need 3 * 15 * 1.35 = 60.75, rounded up to 61, plus 14
            // for the margins: 75.
            height = std::max(height, static_cast<int>(std::ceil(lines * metrics.height() * 1.35)) + 14);
        }
    }
    auto* layout = new QVBoxLayout(this);
    // These margins are the 14 added to the height above; change both together.
    layout->setContentsMargins(0, wrap ? 7 : 0, 0, wrap ? 7 : 0);
    layout->addWidget(strip);
    // A fixed height is in force at once, before any layout pass, and
    // ReportTable::naturalBodyHeight relies on that when it adds up rows it has just built.
    setFixedHeight(height);
}

// Hover wins over the stripe. The tints are translucent and mix with whatever lies behind the row.
void _ReportRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const ThemeColors colors = ThemeColors::of(this);
    if (m_hovered)
        p.fillRect(rect(), reportTint(colors.surfaceAlt, 0.9));
    else if (m_even)
        p.fillRect(rect(), colors.surface);
    else
        p.fillRect(rect(), reportTint(colors.surfaceAlt, 0.45));
}

void _ReportRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void _ReportRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

// The range text takes the free width and may be shortened; the buttons sit in a container of
// their own, so rebuild can empty that without touching the text.
_ReportPager::_ReportPager(ReportPageWindow window, std::function<void(int)> onPage, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_onPage(std::move(onPage))
{
    setObjectName(QStringLiteral("reportPager"));
    setAttribute(Qt::WA_StyledBackground);
    const ThemeColors colors = ThemeColors::of(this);
    setStyleSheet(QStringLiteral("#reportPager { background: %1; border-top: 1px solid %2; }")
                      .arg(colors.surface.name(), colors.border.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(4);
    m_range = new ElidedLabel(QString(), this);
    m_range->setObjectName(QStringLiteral("reportPagerRange"));
    m_range->setFont(monoFont(this, 11, 600));
    m_range->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    m_range->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_range->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                          | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    row->addWidget(m_range, 1);
    m_controls = new QWidget(this);
    new QHBoxLayout(m_controls);
    m_controls->layout()->setContentsMargins(0, 0, 0, 0);
    m_controls->layout()->setSpacing(0);
    row->addWidget(m_controls);
    rebuild();
}

QString _ReportPager::rangeText() const
{
    // start counts from zero and end is the row after the last, so a window from 50 to 100 of 230
    // reads 51–100 / 230.
    return QStringLiteral("%1–%2 / %3").arg(m_window.start + 1).arg(m_window.end).arg(m_window.total);
}

void _ReportPager::setWindow(ReportPageWindow window)
{
    m_window = window;
    rebuild();
}

void _ReportPager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool compact = width() < kPagerCompactBelow;
    // Acts only when the width crosses the limit: 519 is compact, 520 is not. Other resizes keep
    // the buttons.
    if (compact != m_compact) {
        m_compact = compact;
        // Rebuilt outside the resize: the controls' sizes feed back into this layout.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
}

QStringList _ReportPager::chipTexts() const
{
    // Children come in the order they were created, which is the order rebuild puts them in the
    // row. The casts drop the layout, which is a child too.
    QStringList out;
    for (QObject* child : m_controls->children()) {
        if (auto* chip = qobject_cast<ReportPageChip*>(child))
            out.append(chip->text());
        else if (auto* gap = qobject_cast<QLabel*>(child); gap && gap->objectName() == QLatin1String("reportPagerGap"))
            out.append(gap->text());
    }
    return out;
}

QList<QAbstractButton*> _ReportPager::buttons() const
{
    return m_controls->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
}

// Replaces all controls for the current window. The old ones are deleted at once, so this must not
// run inside a click on one of them.
void _ReportPager::rebuild()
{
    m_range->setText(rangeText());
    QLayout* row = m_controls->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ThemeColors colors = ThemeColors::of(this);
    const int page = m_window.page;
    // Pages count from zero here, so with 5 pages the last is 4; texts for the reader add 1.
    const int last = m_window.pageCount - 1;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Binds the target page now, so each button keeps its own target after this method has
    // returned.
    auto go = [this](int target) {
        return [this, target] {
            if (m_onPage)
                m_onPage(target);
        };
    };
    // In a right-to-left layout the mirrored glyph is drawn while target and name stay the same,
    // so the previous page still points towards the start of the row. A disabled button gets an
    // empty function.
    auto button = [&](ReportGlyph glyph, ReportGlyph mirrored, bool enabled, int target, const char* name, const char* key) {
        auto* b = new ReportPagerButton(reportGlyphIcon(rtl ? mirrored : glyph, colors.text, 18),
                                        enabled ? std::function<void()>(go(target)) : std::function<void()>(), m_controls);
        b->setObjectName(QString::fromLatin1(name));
        // A glyph alone: the name says where it leads.
        b->setAccessibleName(kv::t(QString::fromLatin1(key)));
        b->setToolTip(b->accessibleName());
        row->addWidget(b);
    };
    if (!m_compact)
        button(ReportGlyph::FirstPage, ReportGlyph::LastPage, page > 0, 0, "reportPagerFirst", "firstPage");
    button(ReportGlyph::ChevronLeft, ReportGlyph::ChevronRight, page > 0, page - 1, "reportPagerPrevious", "previousPage");
    // A narrow pager shows one text in place of the chips, and leaves out the first and last
    // buttons as well.
    if (m_compact) {
        auto* label = new QLabel(kv::t(QStringLiteral("pageOf"), QStringLiteral("Page {page} of {total}"),
                                       {{QStringLiteral("page"), QString::number(page + 1)},
                                        {QStringLiteral("total"), QString::number(m_window.pageCount)}}),
                                 m_controls);
        label->setObjectName(QStringLiteral("reportPagerPageOf"));
        label->setFont(reportFont(this, 11.5, 600));
        label->setContentsMargins(6, 0, 6, 0);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
        row->addWidget(label);
    } else {
        // The list holds page indexes, with a negative entry where pages are skipped; that entry
        // becomes a gap that cannot be clicked.
        for (int p : _ReportTableState::_window(page, m_window.pageCount)) {
            if (p < 0) {
                auto* gap = new QLabel(QStringLiteral("…"), m_controls);
                gap->setObjectName(QStringLiteral("reportPagerGap"));
                gap->setFixedWidth(22);
                gap->setAlignment(Qt::AlignCenter);
                gap->setFont(reportFont(this, 12));
                gap->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
                row->addWidget(gap);
            } else {
                row->addWidget(new ReportPageChip(p, p == page, go(p), m_controls));
            }
        }
    }
    button(ReportGlyph::ChevronRight, ReportGlyph::ChevronLeft, page < last, page + 1, "reportPagerNext", "nextPage");
    if (!m_compact)
        button(ReportGlyph::LastPage, ReportGlyph::FirstPage, page < last, last, "reportPagerLast", "lastPage");
}

// Sets up the frame and the horizontal scroll area, which hold for the table's life; the content
// of the canvas is made by rebuild.
ReportTable::ReportTable(QString emptyText, bool wrap, QWidget* parent)
    : QFrame(parent)
    , m_emptyText(std::move(emptyText))
    , m_wrap(wrap)
{
    setObjectName(QStringLiteral("reportTable"));
    const ThemeColors colors = ThemeColors::of(this);
    setStyleSheet(QStringLiteral("#reportTable { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(colors.surface.name(), colors.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0); // inside the 1 px border of the frame's sheet
    column->setSpacing(0);
    // Header, rows and totals share this one horizontal scroll area, so they move sideways
    // together. Vertical scrolling belongs to the body's own area or to the page around the table.
    m_hscroll = new QScrollArea(this);
    m_hscroll->setFrameShape(QFrame::NoFrame);
    m_hscroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hscroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_hscroll->setWidgetResizable(false);
    m_hscroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(m_hscroll, 1);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("reportCanvas"));
    m_canvasLayout = new QVBoxLayout(m_canvas);
    m_canvasLayout->setContentsMargins(0, 0, 0, 0);
    m_canvasLayout->setSpacing(0);
    m_hscroll->setWidget(m_canvas);
    // Cell texts and hints are formatted for the current currency view, so a change of it has to
    // make the cells again.
    connect(&reportCurrencyProvider(), &StateNode::changed, this, [this] { rebuild(); });
    // Without a model this already gives a valid table: a header without columns and the empty
    // text.
    rebuild();
}

ReportTable::~ReportTable() = default;

// Takes a model that holds all its rows. The state learns the new row count before the order is
// worked out, and the order must stand before rebuild cuts the page from it.
void ReportTable::setModel(std::shared_ptr<const ReportModel> model, QSet<QString> hidden, ReportCellColors cellColors)
{
    m_model = std::move(model);
    m_hidden = std::move(hidden);
    m_colors = std::move(cellColors);
    m_state.setRowCount(rowCount());
    reorder();
    rebuild();
}

// Takes one page that was read elsewhere, together with the request it answers, so that the pager
// and the sort arrow match the rows.
void ReportTable::setPagedModel(std::shared_ptr<const ReportModel> model, const ReportPageRequest& shown, QSet<QString> hidden,
                                ReportCellColors cellColors)
{
    // Read before anything is replaced: the table scrolls to its top when a paged model changes
    // page, but not when the first one arrives or the same page is read again.
    const int pageBefore = m_state._page();
    const bool pagedBefore = paged();
    m_model = std::move(model);
    m_hidden = std::move(hidden);
    m_colors = std::move(cellColors);
    m_state.setRowCount(rowCount());
    m_state.showPage(shown);
    reorder();
    rebuild();
    if (pagedBefore && m_state._page() != pageBefore)
        bringTopIntoView();
}

// Hiding columns leaves the row order alone, so rebuilding is enough.
void ReportTable::setHidden(QSet<QString> hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = std::move(hidden);
    rebuild();
}

QList<ReportEffectiveColumn> ReportTable::effectiveColumns() const
{
    return m_effective;
}

// Fills m_order with model row indexes in display order. A paged model keeps its own order, 0, 1,
// 2 and so on, because sorting a single page here would mix up the order across pages.
void ReportTable::reorder()
{
    m_order.clear();
    if (paged()) {
        // Read in the order shown.
        for (int row = 0; row < m_model->rows().size(); ++row)
            m_order.append(row);
        return;
    }
    if (m_model)
        m_order = m_state._displayOrder(*m_model, reportCurrencyProvider().get());
}

// Sorts by the tapped column. For a paged model nothing changes on screen yet: the request goes to
// the page reader and the state stays as it is until setPagedModel is called.
void ReportTable::_onHeaderTap(const QString& label)
{
    if (paged()) {
        if (m_pageReader)
            m_pageReader(m_state.headerTapRequest(label));
        return;
    }
    m_state._onHeaderTap(label);
    reorder();
    rebuild();
}

// The row order stays valid across pages, so unlike a header tap this needs no reorder. A paged
// model takes the way through the page reader here too.
void ReportTable::_goToPage(int page)
{
    if (paged()) {
        if (m_pageReader)
            m_pageReader(m_state.pageRequest(page));
        return;
    }
    m_state._goToPage(page);
    rebuild();
    bringTopIntoView();
}

void ReportTable::bringTopIntoView()
{
    // A table of bounded height makes a new body scroll area in each rebuild, which starts at its
    // top anyway.
    if (heightBounded())
        return;
    // In a page that scrolls as a whole, bring the table's top into view once laid out.
    QPointer<ReportTable> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Climbs to the nearest scroll area that has the table in its content and stops there;
        // areas further out are not moved.
        for (QWidget* w = self->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(w);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(self))
                continue;
            const int top = self->mapTo(area->widget(), QPoint(0, 0)).y();
            QScrollBar* bar = area->verticalScrollBar();
            // Scrolls up, never down: with the table's top at 300 and the bar at 900 it moves to
            // 300, while a bar at 100 stays, since the top is not above the view.
            if (top < bar->value()) {
                auto* move = new QPropertyAnimation(bar, "value", area);
                move->setDuration(200);
                move->setEndValue(top);
                move->start(QAbstractAnimation::DeleteWhenStopped);
            }
            return;
        }
    });
}

// Without a scope around it the table counts as bounded and scrolls its own rows.
bool ReportTable::heightBounded() const
{
    return !m_scope || !m_scope->scrolls();
}

bool ReportTable::event(QEvent* event)
{
    // ParentChange reports a new direct parent only; Show also catches a table whose ancestors
    // were put into a page later.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        attachScope();
    return QFrame::event(event);
}

void ReportTable::attachScope()
{
    ReportPageScope* scope = ReportPageScope::of(this);
    if (scope == m_scope)
        return;
    // Dropping the old connection keeps a scope the table has left from rebuilding it.
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (m_scope)
        connect(m_scope, &ReportPageScope::changed, this, [this] { rebuild(); });
    rebuild();
}

void ReportTable::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QList<ReportEffectiveColumn> before = m_effective;
    const QList<int> widthsBefore = m_widths;
    layoutColumns();
    // A rebuild makes every cell again, so a resize that leaves the columns and widths as they
    // were, such as one in height alone, keeps the rows.
    if (m_effective != before || m_widths != widthsBefore)
        rebuild();
    else if (m_canvas)
        m_canvas->resize(std::max(m_contentWidth, m_hscroll->viewport()->width()), m_canvas->height());
}

// Sets the effective columns, their widths and the content width together; the building methods
// rely on the three belonging to the same table width.
void ReportTable::layoutColumns()
{
    // Less the frame's border of 1 on each side.
    const int width = std::max(0, this->width() - 2);
    const QList<ReportColumn> columns = m_model ? m_model->columns : QList<ReportColumn>{};
    m_effective = _ReportTableState::_effectiveColumns(columns, m_hidden, width, m_wrap);
    const bool fixed = _ReportTableState::isFixedWidth(m_effective);
    // Fixed columns may be wider than the table and then scroll sideways: a table 602 wide has 600
    // inside, and columns needing 840.2 are laid out at 841. If they need just 480, they are laid
    // out over the full 600. Other columns always fit the width.
    const int laidOut
        = fixed ? std::max(width, static_cast<int>(std::ceil(_ReportTableState::contentWidth(m_effective)))) : width;
    m_widths = _ReportTableState::columnWidths(m_effective, laidOut);
    m_contentWidth = laidOut;
}

// Gives the model rows of the current page. A paged model holds just that page, so its rows count
// from 0 rather than from window.start, capped at kRowsPerPage.
QList<int> ReportTable::shownRows() const
{
    if (paged())
        return m_order.mid(0, ReportModel::kRowsPerPage);
    const ReportPageWindow window = pageWindow();
    return m_order.mid(window.start, window.end - window.start);
}

QStringList ReportTable::shownTexts(int pageRow) const
{
    return m_rows.value(pageRow) ? m_rows[pageRow]->cells() : QStringList{};
}

void ReportTable::buildHeader()
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* strip = new ColumnStrip(m_widths, m_canvas);
    strip->setObjectName(QStringLiteral("reportHeaderStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#reportHeaderStrip { background: %1; }").arg(colors.surfaceAlt.name()));
    strip->setFixedHeight(kHeaderHeight);
    for (const ReportEffectiveColumn& c : std::as_const(m_effective)) {
        // A copy, because the tap runs long after the loop variable is gone.
        const QString label = c.column.label;
        strip->addCell(new HeaderCell(
            c.column, m_state.sortDirOf(label),
            [this, label] {
                // After the click is handled: the header is rebuilt by it.
                QTimer::singleShot(0, this, [this, label] { _onHeaderTap(label); });
            },
            strip));
    }
    m_header = strip;
    m_canvasLayout->addWidget(strip);
}

void ReportTable::buildRows()
{
    const ReportPageWindow window = pageWindow();
    const ReportCurrencyView view = reportCurrencyProvider().get();
    // Maps a shown column to its place in the model: with the second of three columns hidden this
    // holds 0 and 2, so the second label of a row shows cell 2.
    QList<int> visible;
    for (const ReportEffectiveColumn& c : std::as_const(m_effective))
        visible.append(c.index);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("reportBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<int> shown = shownRows();
    for (int i = 0; i < shown.size(); ++i) {
        // i is the place on the page and drives the stripes; source is the row in the model and
        // drives texts and colours, so a cell's colour follows its row through sorting.
        const int source = shown[i];
        const ReportRow& row = m_model->rows().at(source);
        // A row with fewer cells than the model has columns shows empty texts for the rest.
        QStringList cells;
        for (int index : std::as_const(visible))
            cells.append(index < row.cells.size() ? row.cells[index].shownText(view) : QString());
        auto* rowView = new _ReportRow(m_effective, m_widths, cells, _ReportTableState::filterColors(m_colors, source, visible),
                                       i % 2 == 0, m_wrap, body);
        const QList<QLabel*> labels = rowView->cellLabels();
        for (int k = 0; k < visible.size() && k < labels.size(); ++k) {
            if (visible[k] < row.cells.size() && !row.cells[visible[k]].hint.isEmpty())
                labels[k]->setToolTip(row.cells[visible[k]].shownHint(view));
        }
        m_rows.append(rowView);
        column->addWidget(rowView);
    }
    // In a bounded table the rows alone scroll vertically while header and totals stay in view.
    // The stretch keeps a few rows at the top instead of spreading them.
    if (heightBounded()) {
        column->addStretch();
        m_bodyScroll = new QScrollArea(m_canvas);
        m_bodyScroll->setObjectName(QStringLiteral("page%1").arg(window.page));
        m_bodyScroll->setFrameShape(QFrame::NoFrame);
        m_bodyScroll->setWidgetResizable(true);
        // Sideways scrolling is left to the outer area; a second bar here would move the rows away
        // from their header.
        m_bodyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_bodyScroll->setWidget(body);
        m_canvasLayout->addWidget(m_bodyScroll, 1);
    } else {
        body->setParent(m_canvas);
        m_canvasLayout->addWidget(body);
    }
    m_body = body;
}

// Adds nothing if the model has no totals. Cells are picked by model index, as in the rows, so
// hidden columns drop out of both, and a short totals list gives empty cells.
void ReportTable::buildTotals()
{
    const std::optional<QList<ReportCell>>& totals = m_model->totals();
    if (!totals)
        return;
    const ThemeColors colors = ThemeColors::of(this);
    const ReportCurrencyView view = reportCurrencyProvider().get();
    auto* strip = new ColumnStrip(m_widths, m_canvas);
    strip->setObjectName(QStringLiteral("reportTotals"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#reportTotals { background: %1; border-top: 1px solid %2; }")
                             .arg(colors.surfaceAlt.name(), colors.border.name()));
    // naturalBodyHeight counts the totals as one kRowHeight, so the strip has to keep that height.
    strip->setFixedHeight(kRowHeight);
    for (const ReportEffectiveColumn& c : std::as_const(m_effective)) {
        const QString text = c.index < totals->size() ? totals->at(c.index).shownText(view) : QString();
        strip->addCell(_cell(text, c.column, monoFont(this, 11, 800), colors.text, std::nullopt, false, strip));
    }
    m_totals = strip;
    m_canvasLayout->addWidget(strip);
}

// Adds up the rows one by one, as wrapped rows differ in height.
int ReportTable::naturalBodyHeight() const
{
    int height = m_header ? kHeaderHeight : 0;
    for (const _ReportRow* row : m_rows)
        height += row->height();
    if (m_empty)
        height += m_empty->sizeHint().height();
    if (m_totals)
        height += kRowHeight;
    return height;
}

// Makes the whole content again from the model, the state and the width. It deletes the header and
// row widgets at once, which is why a header tap gets here through a timer.
void ReportTable::rebuild()
{
    // Has to come first: each strip copies the widths when it is made.
    layoutColumns();
    // Everything of the last build goes; only the page's rows are made again.
    m_rows.clear();
    // These point to widgets about to be deleted and are cleared first; the height methods tell
    // from them which parts exist.
    m_header = m_totals = m_empty = m_body = nullptr;
    m_bodyScroll = nullptr;
    while (QLayoutItem* item = m_canvasLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_pager) {
        // The pager may be the caller (one of its buttons was clicked): it goes after the click.
        layout()->removeWidget(m_pager);
        // Hidden at once, so the old pager does not show beside the new one until it is deleted.
        m_pager->hide();
        m_pager->deleteLater();
        m_pager = nullptr;
    }
    buildHeader();
    const ReportPageWindow window = pageWindow();
    // With no rows the header stays and the totals are left out.
    if (rowCount() == 0) {
        auto* empty = new EmptyState(m_emptyText, m_canvas);
        m_empty = empty;
        m_canvasLayout->addWidget(empty);
        m_canvasLayout->addStretch();
    } else {
        buildRows();
        buildTotals();
    }
    const int viewportWidth = std::max(m_contentWidth, std::max(0, width() - 2));
    const bool bounded = heightBounded();
    if (window.paged()) {
        // Sits in the table's own layout below the scroll area, so it stays put when the columns
        // scroll sideways.
        m_pager = new _ReportPager(
            window, [this](int page) { _goToPage(page); }, this);
        layout()->addWidget(m_pager);
    }
    // The canvas is as wide as the columns; as high as the area in a bounded table, else its rows.
    const int natural = naturalBodyHeight() + 2;
    // An unbounded table asks for its full height, plus room for the horizontal bar if the columns
    // are wider than the inside; otherwise that bar would cover the last row. A bounded one may
    // shrink freely.
    m_hscroll->setMinimumHeight(
        bounded ? 0 : natural + (m_contentWidth > width() - 2 ? m_hscroll->horizontalScrollBar()->sizeHint().height() : 0));
    // The fixed width lets the area follow in height alone once it is made resizable below, so
    // wide columns are not squeezed into the viewport.
    m_canvas->setFixedWidth(viewportWidth);
    m_canvas->setMinimumHeight(0);
    // Switched off while the size is set by hand, since a resizable area would impose its own.
    m_hscroll->setWidgetResizable(false);
    const int areaHeight = m_hscroll->viewport()->height();
    // A bounded canvas has room for the header and one row even if the area is lower or not laid
    // out yet.
    m_canvas->resize(viewportWidth, bounded ? std::max(areaHeight, kHeaderHeight + kRowHeight) : natural);
    if (bounded) {
        // Follows the area's height from now on.
        m_hscroll->setWidgetResizable(true);
    }
    // The size hints depend on the rows and the pager just built, so the surrounding layout has to
    // ask again.
    updateGeometry();
}

QSize ReportTable::sizeHint() const
{
    int height = naturalBodyHeight() + 4;
    if (m_pager)
        height += m_pager->sizeHint().height();
    // Wide columns ask for at most 800 and scroll beyond that.
    return {std::min(m_contentWidth, 800), height};
}

// Bounded, the table may shrink to header, one row and pager. Unbounded, its minimum is the full
// height, so the page around it scrolls instead of squeezing the rows.
QSize ReportTable::minimumSizeHint() const
{
    if (heightBounded())
        return {100, kHeaderHeight + kRowHeight + (m_pager ? m_pager->minimumSizeHint().height() : 0)};
    return {100, sizeHint().height()};
}
