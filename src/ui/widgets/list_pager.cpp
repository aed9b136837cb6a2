#include "ui/widgets/list_pager.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include <QFontDatabase>
#include <QHash>
#include <QHBoxLayout>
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
    rebuild();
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

QToolButton* ListPager::button(const QString& name, int iconKind, int target, bool enabled)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setFixedSize(32, 32);
    b->setIconSize(QSize(18, 18));
    b->setAutoRaise(true);
    b->setIcon(list_pager::arrowIcon(style(), QStyle::StandardPixmap(iconKind)));
    b->setEnabled(enabled);
    // An arrow alone says nothing to a screen reader: each button is named ("pagerFirst", ...).
    const QString label = kv::t(QStringLiteral("pager") + name.left(1).toUpper() + name.mid(1));
    b->setToolTip(label);
    b->setAccessibleName(label);
    if (enabled)
        connect(b, &QToolButton::clicked, this, [this, target] {
            // A copy runs: the page chosen may redraw the screen and this pager with it.
            if (const auto onPage = m_onPage)
                onPage(target);
        });
    return b;
}

void ListPager::rebuild()
{
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* range = new QLabel(pagerRangeText(m_page, m_total, m_pageSize), this);
    range->setObjectName(QStringLiteral("range"));
    range->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    range->setStyleSheet(QStringLiteral("color: palette(mid);"));
    range->setMinimumWidth(0);
    range->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_row->addWidget(range, 1);

    const bool back = m_page > 0;
    const bool forward = m_page < m_pageCount - 1;
    if (!m_compact)
        m_row->addWidget(button(QStringLiteral("first"), QStyle::SP_MediaSkipBackward, 0, back));
    m_row->addWidget(button(QStringLiteral("previous"), QStyle::SP_ArrowLeft, m_page - 1, back));
    if (m_compact) {
        auto* indicator = new QLabel(pagerPageOfText(m_page, m_pageCount), this);
        indicator->setObjectName(QStringLiteral("pageOf"));
        m_row->addWidget(indicator);
    } else {
        for (int chip : pagerWindow(m_page, m_pageCount)) {
            if (chip == kPagerGap) {
                auto* gap = new QLabel(QStringLiteral("…"), this);
                gap->setObjectName(QStringLiteral("gap"));
                gap->setAlignment(Qt::AlignCenter);
                gap->setFixedWidth(16);
                m_row->addWidget(gap);
                continue;
            }
            auto* b = new QToolButton(this);
            b->setObjectName(QStringLiteral("chip"));
            b->setText(QString::number(chip + 1));
            b->setCheckable(true);
            b->setChecked(chip == m_page);
            b->setMinimumSize(28, 28);
            b->setStyleSheet(chip == m_page ? themedSheet(
                                 QStringLiteral("QToolButton { border: 1px solid @accent; background: rgba(16,185,129,36); "
                                                "color: @accent; font-weight: bold; border-radius: 6px; }"))
                                            : QStringLiteral("QToolButton { border: 1px solid palette(dark); background: "
                                                             "transparent; font-weight: 500; border-radius: 6px; }"));
            connect(b, &QToolButton::clicked, this, [this, chip] {
                if (const auto onPage = m_onPage)
                    onPage(chip);
            });
            m_row->addWidget(b);
        }
    }
    m_row->addWidget(button(QStringLiteral("next"), QStyle::SP_ArrowRight, m_page + 1, forward));
    if (!m_compact)
        m_row->addWidget(button(QStringLiteral("last"), QStyle::SP_MediaSkipForward, m_pageCount - 1, forward));
}
