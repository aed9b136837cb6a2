#include "ui/widgets/list_pager.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

namespace {
namespace list_pager {

// A style's arrow as an icon, read once a style: the style reads the image file and decodes it on
// every ask, and a list's pager is drawn again at every page turn.
QIcon arrowIcon(QStyle* style, QStyle::StandardPixmap kind)
{
    static QHash<const QStyle*, QHash<int, QIcon>> kept;
    if (!kept.contains(style))
        QObject::connect(style, &QObject::destroyed, [style] { kept.remove(style); });
    QHash<int, QIcon>& icons = kept[style];
    const auto found = icons.constFind(int(kind));
    if (found != icons.constEnd())
        return *found;
    return icons.insert(int(kind), style->standardIcon(kind)).value();
}

} // namespace list_pager
} // namespace

ListPager::ListPager(int page, int pageCount, int total, OnPage onPage, QWidget* parent, int pageSize)
    : QFrame(parent)
    , m_page(page)
    , m_pageCount(std::max(1, pageCount))
    , m_total(total)
    , m_pageSize(pageSize)
    , m_onPage(std::move(onPage))
{
    setObjectName(QStringLiteral("listPager"));
    setFrameShape(QFrame::StyledPanel);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 4, 6, 4);
    m_row->setSpacing(4);
    m_compact = width() < kCompactBelow;
    rebuild();
}

void ListPager::showPage(int page, int pageCount, int total)
{
    pageCount = std::max(1, pageCount);
    if (page == m_page && pageCount == m_pageCount && total == m_total)
        return;
    m_page = page;
    m_pageCount = pageCount;
    m_total = total;
    refresh();
}

void ListPager::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const bool compact = event->size().width() < kCompactBelow;
    if (compact != m_compact) {
        m_compact = compact;
        rebuild();
    }
}

QToolButton* ListPager::button(const QString& name, int iconKind, std::function<int()> target)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setFixedSize(32, 32);
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    b->setIcon(list_pager::arrowIcon(style(), QStyle::StandardPixmap(iconKind)));
    // An arrow alone says nothing to a screen reader: each button is named ("pagerFirst", ...).
    const QString label = kv::t(QStringLiteral("pager") + name.left(1).toUpper() + name.mid(1));
    b->setToolTip(label);
    b->setAccessibleName(label);
    // The page it leads to is that of the page shown when pressed; a disabled button is never pressed.
    connect(b, &QToolButton::clicked, this, [this, target = std::move(target)] {
        // A copy runs: the page chosen may redraw the screen and this pager with it.
        if (const auto onPage = m_onPage)
            onPage(target());
    });
    return b;
}

void ListPager::rebuild()
{
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_steps.clear();
    m_middle.clear();
    m_window.clear();
    m_pageOf = nullptr;
    m_range = new QLabel(this);
    m_range->setObjectName(QStringLiteral("range"));
    m_range->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_range->setStyleSheet(QStringLiteral("color: palette(mid);"));
    m_range->setMinimumWidth(0);
    m_range->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_row->addWidget(m_range, 1);

    const auto step = [this](const QString& name, QStyle::StandardPixmap icon, bool back, std::function<int()> target) {
        QToolButton* b = button(name, icon, std::move(target));
        m_steps.push_back({b, back});
        m_row->addWidget(b);
    };
    if (!m_compact)
        step(QStringLiteral("first"), QStyle::SP_MediaSkipBackward, true, [] { return 0; });
    step(QStringLiteral("previous"), QStyle::SP_ArrowLeft, true, [this] { return m_page - 1; });
    if (m_compact) {
        m_pageOf = new QLabel(this);
        m_pageOf->setObjectName(QStringLiteral("pageOf"));
        m_row->addWidget(m_pageOf);
    }
    m_middleAt = m_row->count();
    step(QStringLiteral("next"), QStyle::SP_ArrowRight, false, [this] { return m_page + 1; });
    if (!m_compact)
        step(QStringLiteral("last"), QStyle::SP_MediaSkipForward, false, [this] { return m_pageCount - 1; });
    refresh();
    // A bar shown already (its width crossed the compact line) shows its new widgets now, not a turn later.
    if (isVisible())
        for (QWidget* item : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            item->show();
}

QWidget* ListPager::middleItem(bool gapItem)
{
    if (gapItem) {
        auto* gap = new QLabel(QStringLiteral("…"), this);
        gap->setObjectName(QStringLiteral("gap"));
        gap->setAlignment(Qt::AlignCenter);
        gap->setFixedWidth(16);
        return gap;
    }
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("chip"));
    b->setCheckable(true);
    b->setMinimumSize(28, 28);
    connect(b, &QToolButton::clicked, this, [this, b] {
        // The page the chip shows now: the chips are filled again at every page.
        const qsizetype i = m_middle.indexOf(b);
        if (i < 0 || i >= m_window.size())
            return;
        if (const auto onPage = m_onPage)
            onPage(m_window[i]);
    });
    return b;
}

void ListPager::refresh()
{
    m_range->setText(pagerRangeText(m_page, m_total, m_pageSize));
    const bool back = m_page > 0;
    const bool forward = m_page < m_pageCount - 1;
    for (const Step& step : m_steps)
        step.button->setEnabled(step.back ? back : forward);
    if (m_pageOf) {
        m_pageOf->setText(pagerPageOfText(m_page, m_pageCount));
        return;
    }
    // The chips and gaps drawn are kept and filled with the page's, each moved to its place in the
    // row: a widget made anew is polished against the style sheets, and one added to a shown bar
    // shows a turn later, laying the bar out and drawing it a second time.
    m_window = pagerWindow(m_page, m_pageCount);
    QList<QPointer<QWidget>> chips;
    QList<QPointer<QWidget>> gaps;
    for (const QPointer<QWidget>& kept : std::as_const(m_middle))
        if (kept)
            (kept->objectName() == u"gap" ? gaps : chips).append(kept);
    QList<QPointer<QWidget>> placed;
    const bool shown = isVisible();
    for (int i = 0; i < m_window.size(); ++i) {
        const bool gap = m_window[i] == kPagerGap;
        QList<QPointer<QWidget>>& pool = gap ? gaps : chips;
        QWidget* item = pool.isEmpty() ? nullptr : pool.takeFirst().data();
        const bool made = !item;
        if (made)
            item = middleItem(gap);
        placed.append(item);
        if (m_row->indexOf(item) != m_middleAt + i) {
            m_row->removeWidget(item);
            m_row->insertWidget(m_middleAt + i, item);
        }
        if (made && shown)
            item->show();
        if (gap)
            continue;
        auto* chip = static_cast<QToolButton*>(item);
        const bool current = m_window[i] == m_page;
        chip->setText(QString::number(m_window[i] + 1));
        chip->setChecked(current);
        // The sheet is set when the chip's part changes: each set polishes the chip again.
        const QVariant was = chip->property("current");
        if (!was.isValid() || was.toBool() != current) {
            chip->setProperty("current", current);
            chip->setStyleSheet(
                current ? themedSheet(QStringLiteral("QToolButton { border: 1px solid @accent; background: rgba(16,185,129,36); "
                                                     "color: @accent; font-weight: bold; border-radius: 6px; }"))
                        : QStringLiteral("QToolButton { border: 1px solid palette(dark); background: "
                                         "transparent; font-weight: 500; border-radius: 6px; }"));
        }
    }
    for (const QPointer<QWidget>& spare : chips + gaps)
        delete spare.data();
    m_middle = placed;
}
