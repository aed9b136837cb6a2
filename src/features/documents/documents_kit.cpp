#include "features/documents/documents_kit.h"

#include "base/localization/translate.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString documentsTint(const QColor& colour, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

// A row that answers a tap anywhere outside its buttons.
class DocumentsTapRow : public QFrame {
public:
    DocumentsTapRow(std::function<void()> tap, QWidget* parent)
        : QFrame(parent)
        , m_tap(std::move(tap))
    {
        if (m_tap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (m_tap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

void documentsPlaceSlots(QHBoxLayout* cells, const QList<DocumentsCellSlot>& cellSlots)
{
    for (const DocumentsCellSlot& slot : cellSlots) {
        auto* holder = new QWidget(cells->parentWidget());
        auto* pad = new QHBoxLayout(holder);
        pad->setContentsMargins(12, 0, 12, 0);
        if (slot.content) {
            slot.content->setParent(holder);
            pad->addWidget(slot.content);
        }
        if (slot.width) {
            holder->setFixedWidth(*slot.width);
            cells->addWidget(holder);
        } else {
            holder->setMinimumWidth(0);
            holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cells->addWidget(holder, slot.weight);
        }
    }
}

} // namespace

DocumentsHeader::DocumentsHeader(const QString& title, const QString& description, const QString& actionLabel,
                                 std::function<void()> action, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("documentsHeader"));
    const ThemeColors colours = ThemeColors::of(parent);
    auto* grid = new QBoxLayout(QBoxLayout::LeftToRight, this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    m_texts = new QWidget(this);
    auto* texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* heading = new QLabel(title, m_texts);
    heading->setObjectName(QStringLiteral("documentsTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;").arg(fontPx::display));
    texts->addWidget(heading);
    auto* line = new QLabel(description, m_texts);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;").arg(fontPx::body).arg(colours.muted.name()));
    texts->addWidget(line);
    grid->addWidget(m_texts, 1);
    if (action) {
        m_action = new QPushButton(QStringLiteral("+  ") + actionLabel, this);
        m_action->setObjectName(QStringLiteral("documentsAdd"));
        m_action->setProperty("variant", QStringLiteral("primary"));
        m_action->setMinimumHeight(38);
        connect(m_action, &QPushButton::clicked, this, std::move(action));
        grid->addWidget(m_action, 0, Qt::AlignVCenter);
    }
}

void DocumentsHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (auto* grid = qobject_cast<QBoxLayout*>(layout()))
        grid->setDirection(event->size().width() >= breakpoint::medium ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

DocumentsIconAction::DocumentsIconAction(const QString& symbol, const QColor& colour, const QString& tooltip,
                                         std::function<void()> action, QWidget* parent)
    : QToolButton(parent)
{
    setText(symbol);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(34, 34);
    const ThemeColors colours = ThemeColors::of(parent);
    // Without an action the mark is muted on a tint of the border: still seen, plainly inert.
    const QColor drawn = action ? colour : colours.muted;
    const QColor tint = action ? colour : colours.border;
    setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 6px; font-size: %3px; }")
                      .arg(drawn.name(), documentsTint(tint, 0.12))
                      .arg(fontPx::bodyLarge));
    if (action) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QToolButton::clicked, this, std::move(action));
    } else {
        setProperty("inert", true);
    }
}

QLabel* documentsBadge(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* badge = new QLabel(text, parent);
    badge->setObjectName(QStringLiteral("documentsBadge"));
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 1px 8px; font-size: %3px;")
                             .arg(colour.name(), documentsTint(colour, 0.12))
                             .arg(fontPx::small));
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return badge;
}

QLabel* documentsFieldLabel(const QString& text, bool required, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(parent);
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<span style=\"color:%1; font-size:%2px;\">%3</span>")
                       .arg(colours.muted.name())
                       .arg(fontPx::small)
                       .arg(text.toHtmlEscaped())
                   + (required ? QStringLiteral("<span style=\"color:%1;\"> *</span>").arg(colours.danger.name()) : QString()));
    return label;
}

DocumentsPanel::DocumentsPanel(const QString& title, std::function<void()> close, const QString& saveLabel,
                               std::function<void()> save, QWidget* parent)
    : QFrame(parent)
    , m_saveLabel(saveLabel)
{
    setObjectName(QStringLiteral("documentsPanel"));
    const ThemeColors colours = ThemeColors::of(parent);
    setStyleSheet(QStringLiteral("#documentsPanel { border: 1px solid %1; border-radius: 8px; background: %2; }")
                      .arg(colours.border.name(), colours.surface.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    auto* top = new QHBoxLayout;
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("documentsPanelTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold;").arg(fontPx::subtitle));
    top->addWidget(heading, 1);
    auto* closer = new QToolButton(this);
    closer->setObjectName(QStringLiteral("documentsPanelClose"));
    closer->setText(QStringLiteral("✕"));
    closer->setAutoRaise(true);
    closer->setToolTip(kv::t(QStringLiteral("close")));
    closer->setAccessibleName(closer->toolTip());
    connect(closer, &QToolButton::clicked, this, std::move(close));
    top->addWidget(closer);
    column->addLayout(top);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    m_content = new QVBoxLayout(inner);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(8);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    m_save = new QPushButton(QStringLiteral("💾  ") + saveLabel, this);
    m_save->setObjectName(QStringLiteral("documentsPanelSave"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    m_save->setMinimumHeight(40);
    connect(m_save, &QPushButton::clicked, this, std::move(save));
    column->addWidget(m_save);
}

void DocumentsPanel::setSaving(bool saving)
{
    setButtonBusy(m_save, saving, QStringLiteral("💾  ") + m_saveLabel, ThemeColors::of(this).onAccent);
}

namespace DocumentsCell {

DocumentsCellSlot header(const QString& label, QWidget* parent, std::optional<int> width, int weight)
{
    auto* text = new QLabel(label, parent);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 600;")
                            .arg(ThemeColors::of(parent).muted.name())
                            .arg(fontPx::caption));
    return {weight, width, text};
}

DocumentsCellSlot text(const QString& value, QWidget* parent, bool emphasis, std::optional<int> width, int weight, int maxLines)
{
    const ThemeColors colours = ThemeColors::of(parent);
    auto* label = new QLabel(value, parent);
    label->setWordWrap(maxLines > 1);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines + 4);
    label->setToolTip(value.size() > 40 ? value : QString());
    label->setStyleSheet(emphasis ? QStringLiteral("color: %1; font-size: %2px; font-weight: 500;").arg(colours.text.name()).arg(fontPx::body)
                                  : QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
    return {weight, width, label};
}

DocumentsCellSlot index(int number, QWidget* parent)
{
    auto* label = new QLabel(QString::number(number), parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 500;")
                             .arg(ThemeColors::of(parent).muted.name())
                             .arg(fontPx::small));
    return {1, 56, label};
}

DocumentsCellSlot action(DocumentsIconAction* action)
{
    return {1, 92, action};
}

DocumentsCellSlot custom(QWidget* content, int weight)
{
    return {weight, std::nullopt, content};
}

} // namespace DocumentsCell

QWidget* documentsTableFrame(const DocumentsTableSpec& spec, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(parent);
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("documentsTable"));
    frame->setStyleSheet(QStringLiteral("#documentsTable { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    if (spec.empty) {
        auto* box = new QWidget(frame);
        box->setObjectName(QStringLiteral("documentsEmpty"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(24, 40, 24, 40);
        auto* icon = new QLabel(spec.emptySymbol, box);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;").arg(fontPx::glyph).arg(colours.muted.name()));
        column->addWidget(icon);
        auto* text = new QLabel(spec.emptyText, box);
        text->setObjectName(QStringLiteral("documentsEmptyText"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        column->addWidget(text);
        outer->addWidget(box);
        return frame;
    }
    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("documentsTableScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("documentsTableBody"));
    table->setMinimumWidth(spec.minWidth);
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* head = new QFrame(table);
    head->setObjectName(QStringLiteral("documentsTableHeader"));
    head->setStyleSheet(QStringLiteral("#documentsTableHeader { background: %1; border-bottom: 1px solid %2; }")
                            .arg(colours.surfaceAlt.name(), colours.border.name()));
    auto* headCells = new QHBoxLayout(head);
    headCells->setContentsMargins(0, 10, 0, 10);
    headCells->setSpacing(0);
    documentsPlaceSlots(headCells, spec.header(head));
    rows->addWidget(head);
    for (int i = 0; i < spec.rowCount; ++i) {
        const int index = spec.firstRow + i;
        auto* row = new DocumentsTapRow(spec.tapRow ? std::function<void()>([tap = spec.tapRow, index] { tap(index); })
                                                    : std::function<void()>(),
                                        table);
        row->setObjectName(QStringLiteral("documentsRow"));
        const bool tinted = spec.tinted && spec.tinted(index);
        row->setStyleSheet(QStringLiteral("#documentsRow { border-bottom: 1px solid %1; background: %2; }")
                               .arg(colours.border.name(), tinted ? documentsTint(colours.accent, 0.08) : QStringLiteral("transparent")));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 8, 0, 8);
        cells->setSpacing(0);
        documentsPlaceSlots(cells, spec.row(index, row));
        rows->addWidget(row);
    }
    scroll->setWidget(table);
    // As high as its rows, no more: a short list keeps its rows' height; a long one scrolls.
    scroll->setMaximumHeight(table->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height() + 2);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    outer->addWidget(scroll);
    if (spec.totalRows > 15 && spec.choosePage) {
        auto* pager = new ListPager(spec.page, spec.pageCount, spec.totalRows, spec.choosePage, frame);
        pager->setObjectName(QStringLiteral("documentsPager"));
        outer->addWidget(pager);
    }
    return frame;
}
