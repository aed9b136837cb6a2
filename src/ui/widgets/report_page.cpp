/*
 * Switches a report page between two arrangements as it is shown or resized: the frame with the
 * content either sits in the page's own scroll area or stands directly in its layout. The outcome
 * goes to the page's ReportPageScope, whose changed() signal reaches the ReportFill widgets
 * attached to it. A fill finds that scope by walking up its parents, then turns its vertical
 * stretch on or off. Decisions thus flow from the page down, and a fill does not measure the
 * window itself.
 */
#include "ui/widgets/report_page.h"

#include "ui/state/report_page_layout.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>

void ReportPageScope::setScrolls(bool scrolls)
{
    if (scrolls == m_scrolls)
        return;
    m_scrolls = scrolls;
    emit changed(scrolls);
}

ReportPageScope* ReportPageScope::of(const QWidget* widget)
{
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (const auto* page = qobject_cast<const ReportPage*>(w))
            return page->scope();
    return nullptr;
}

ReportPage::ReportPage(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_scope(new ReportPageScope(this))
    , m_content(content)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    auto* inset = new QVBoxLayout(m_frame);
    inset->setContentsMargins(kInset, kInset, kInset, kInset);
    inset->addWidget(content);
    inset->addStretch(0); // holds a scrolling page's content at its natural height
    m_inset = inset;
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout->addWidget(m_scroll);
    // Compact until the first layout says otherwise.
    m_scroll->setWidget(m_frame);
}

bool ReportPage::insideScrollingParent() const
{
    // A widget counts as scrolled when it is the viewport of a QScrollArea. The nearest such area
    // settles the answer: one with its vertical bar switched off gives false, even if another
    // further out scrolls.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (const auto* area = qobject_cast<const QScrollArea*>(w->parentWidget()); area && area->viewport() == w)
            return area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return false;
}

void ReportPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMode();
}

void ReportPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateMode();
    makeTextSelectable();
}

void ReportPage::updateMode()
{
    const bool unbounded = insideScrollingParent();
    const bool scrolls = reportPageScrolls(width(), unbounded ? std::nullopt : std::optional<int>(height()));
    // Inside a scrolling parent the page takes its natural height and the parent scrolls it.
    const bool ownScroll = scrolls && !unbounded;
    // Where the frame sits now serves as the record of the old arrangement, so it is moved only on
    // a real switch.
    const bool wasScrolling = m_scroll->widget() == m_frame;
    if (ownScroll != wasScrolling) {
        if (ownScroll) {
            m_layout->removeWidget(m_frame);
            m_scroll->setWidget(m_frame);
            m_scroll->show();
        } else {
            // takeWidget hands the frame back without deleting it; it then needs a parent again
            // and a place in the page's layout.
            m_scroll->takeWidget();
            m_frame->setParent(this);
            m_layout->addWidget(m_frame);
            m_frame->show();
            m_scroll->hide();
        }
    }
    // Item 0 is the content, item 1 the stretch below it: wide mode gives the spare height to the
    // content, scrolling mode to the empty stretch.
    m_inset->setStretch(0, scrolls ? 0 : 1);
    m_inset->setStretch(1, scrolls ? 1 : 0);
    m_scope->setScrolls(scrolls);
}

void ReportPage::makeTextSelectable()
{
    for (QLabel* label : m_content->findChildren<QLabel*>())
        if (!(label->textInteractionFlags() & Qt::TextSelectableByMouse))
            label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
}

ReportFill::ReportFill(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    apply(true);
}

bool ReportFill::event(QEvent* event)
{
    // Reparenting an ancestor sends this widget no ParentChange, so Show looks for the scope
    // again.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        attach();
    return QWidget::event(event);
}

void ReportFill::attach()
{
    ReportPageScope* scope = ReportPageScope::of(this);
    if (scope != m_scope) {
        if (m_scope)
            disconnect(m_scope, nullptr, this, nullptr);
        m_scope = scope;
        if (m_scope)
            connect(m_scope, &ReportPageScope::changed, this, [this](bool scrolls) { apply(!scrolls); });
    }
    apply(!m_scope || !m_scope->scrolls());
}

void ReportFill::apply(bool expands)
{
    // m_applied lets the constructor's apply(true) through although m_expands already starts as
    // true.
    if (m_applied && expands == m_expands)
        return;
    m_applied = true;
    m_expands = expands;
    ++m_rebuilds;
    setSizePolicy(QSizePolicy::Preferred, expands ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    if (auto* box = parentWidget() ? qobject_cast<QBoxLayout*>(parentWidget()->layout()) : nullptr)
        box->setStretchFactor(this, expands ? 1 : 0);
    updateGeometry();
}
