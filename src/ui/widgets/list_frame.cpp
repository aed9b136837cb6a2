/*
 * Builds the shared frame of a list screen: a stack with a lasting list page and a form page that
 * comes and goes. A redraw runs beginContent, then the caller fills the layout it answers, usually
 * with a header, then endContent puts the result on the page. One search field lives as long as
 * the list page and is moved from header to header; it must be back on the list page before an old
 * header or content is deleted, or it would be deleted with its parent. A form is made by
 * newFormPage, shown by showFormPage and dropped by showList.
 */
#include "ui/widgets/list_frame.h"

#include "base/localization/translate.h"
#include "ui/state/register_status.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/register_rows.h"
#include "ui/widgets/register_view.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ListFrame::ListFrame(QWidget* screen, const QString& searchName, const QString& searchPlaceholder)
    : m_screen(screen)
{
    auto* root = new QVBoxLayout(screen);
    root->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(screen);
    root->addWidget(m_stack);
    m_listPage = new QWidget(m_stack);
    m_listLayout = new QVBoxLayout(m_listPage);
    m_listLayout->setSpacing(0);
    m_stack->addWidget(m_listPage);

    m_search = new QLineEdit(m_listPage);
    m_search->setObjectName(searchName);
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(kSearchMinWidth);
    m_search->setMaximumWidth(kSearchMaxWidth);
}

QVBoxLayout* ListFrame::beginContent(const QString& name)
{
    // Read before the field is moved and hidden, since hiding it takes its focus away. endContent
    // uses both values.
    m_searching = m_search->hasFocus();
    m_cursor = m_search->cursorPosition();
    m_search->setParent(m_listPage);
    m_search->hide();
    if (m_content) {
        m_listLayout->removeWidget(m_content);
        // At once only from the main loop itself: inside a dialog's own loop, a control of this
        // content may be the one waiting for the dialog to return.
        if (m_deleteAtOnce && QThread::currentThread()->loopLevel() <= 1) {
            // Loop level 1 is the main event loop alone; a dialog's exec running inside it makes
            // the level 2 and leads to the other branch.
            delete m_content.data();
        } else {
            m_content->hide();
            m_content->setParent(nullptr);
            m_content->deleteLater();
        }
    }
    // A child of the list page but not yet in its layout; endContent must follow to place it and
    // make it the current content.
    m_pending = new QWidget(m_listPage);
    m_pending->setObjectName(name);
    auto* layout = new QVBoxLayout(m_pending);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return layout;
}

void ListFrame::endContent()
{
    m_listLayout->addWidget(m_pending);
    m_content = m_pending;
    m_pending = nullptr;
    // A list without a search leaves it unplaced, hidden on the list page.
    if (m_search->parentWidget() == m_listPage)
        return;
    // The field was hidden explicitly, and a child hidden that way does not reappear with its
    // parent.
    m_search->show();
    // The header placed its actions while the search waited hidden.
    if (auto* bar = qobject_cast<ResponsiveHeaderBar*>(m_search->parentWidget()))
        bar->relayout();
    if (m_searching) {
        m_search->setFocus();
        m_search->setCursorPosition(m_cursor);
    }
}

void ListFrame::showList()
{
    // The list page is put in front first, so the stack never has to pick a page itself when the
    // form is removed. The form is deleted later because its own back button may be what led here.
    m_stack->setCurrentWidget(m_listPage);
    if (m_formPage) {
        m_stack->removeWidget(m_formPage);
        m_formPage->deleteLater();
        m_formPage = nullptr;
    }
}

QVBoxLayout* ListFrame::newFormPage(const QString& name, const QString& title, std::function<void()> back)
{
    if (m_formPage) {
        m_stack->removeWidget(m_formPage);
        m_formPage->deleteLater();
    }
    // Not a page of the stack until showFormPage adds it, so the caller can fill in the editor
    // first.
    m_formPage = new QWidget(m_stack);
    m_formPage->setObjectName(name);
    auto* layout = new QVBoxLayout(m_formPage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 0);
    QToolButton* backButton = backArrowButton(m_formPage);
    backButton->setToolTip(kv::t(QStringLiteral("back")));
    // back is called without a check, so it must hold a function. The screen is the connection's
    // context: no call comes once it is destroyed.
    QObject::connect(backButton, &QToolButton::clicked, m_screen, [back = std::move(back)] { back(); });
    bar->addWidget(backButton);
    auto* titleLabel = new QLabel(title, m_formPage);
    titleLabel->setObjectName(QStringLiteral("formTitle"));
    titleLabel->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    bar->addWidget(titleLabel);
    bar->addStretch();
    layout->addLayout(bar);
    return layout;
}

void ListFrame::showFormPage()
{
    m_stack->addWidget(m_formPage);
    m_stack->setCurrentWidget(m_formPage);
}

// Puts title and count in a heading and hands the rest to the bar in the order search, chips,
// filters, actions. Without parts.search the field stays where it is, hidden on the list page if
// beginContent or replaceHeader put it there.
ResponsiveHeaderBar* ListFrame::header(const ListFrameHeader& parts, QWidget* parent)
{
    auto* heading = new QWidget(parent);
    heading->setObjectName(QStringLiteral("listHeading"));
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(registerTitle(parts.title, parts.titleName, heading));
    // Tests whether a count was given, not its value: a count of 0 still shows as "(0)" or as a
    // badge, and only an unset one shows nothing.
    if (parts.count && parts.countMuted) {
        auto* count = new QLabel(u'(' + QString::number(*parts.count) + u')', heading);
        count->setObjectName(parts.countName);
        count->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(heading).muted.name()));
        row->addWidget(count);
    } else if (parts.count) {
        row->addWidget(registerCountBadge(*parts.count, parts.countColour.isValid() ? parts.countColour : kRegisterSuccess,
                                          heading, parts.countName));
    }
    QList<QWidget*> actions;
    if (parts.search) {
        m_search->setMinimumWidth(kSearchMinWidth);
        m_search->setMaximumWidth(kSearchMaxWidth);
        actions.append(m_search);
    }
    actions += parts.chips;
    actions += parts.filters;
    actions += parts.actions;
    auto* bar = new ResponsiveHeaderBar(heading, actions, 8, parent);
    if (!parts.name.isEmpty())
        bar->setObjectName(parts.name);
    if (parts.search)
        bar->setGrowing(m_search);
    return bar;
}

ResponsiveHeaderBar* ListFrame::replaceHeader(QWidget* old, const ListFrameHeader& parts)
{
    QWidget* parent = old->parentWidget();
    auto* column = qobject_cast<QBoxLayout*>(parent->layout());
    // The place is read before old leaves the layout, so the new bar can take the same one. When
    // old is not directly in the column the index is -1 and the bar goes to the top.
    const int at = column ? column->indexOf(old) : -1;
    // Kept in locals, apart from the values beginContent saves for endContent.
    const bool searching = m_search->hasFocus();
    const int cursor = m_search->cursorPosition();
    m_search->setParent(m_listPage);
    m_search->hide();
    if (column)
        column->removeWidget(old);
    // As beginContent: at once from the main loop, later inside a dialog's own.
    if (QThread::currentThread()->loopLevel() <= 1) {
        delete old;
    } else {
        old->hide();
        old->deleteLater();
    }
    ResponsiveHeaderBar* bar = header(parts, parent);
    if (column)
        column->insertWidget(std::max(at, 0), bar);
    // The bar was made while the field was hidden, so it is laid out again once the field shows,
    // and only then are focus and cursor given back.
    if (parts.search) {
        m_search->show();
        bar->relayout();
        if (searching) {
            m_search->setFocus();
            m_search->setCursorPosition(cursor);
        }
    }
    return bar;
}

// Without a detail the rows take all the room. On a narrow window the detail takes their place and
// any rows passed in are hidden and deleted, so the caller must not use them afterwards. On a wide
// one both are needed: in a width of 1000 with a detail of 320 and spacing 12, the rows get 668.
void ListFrame::placeBody(QVBoxLayout* layout, QWidget* rows, QWidget* detail, bool wide, int detailWidth, int spacing)
{
    if (!detail) {
        if (rows)
            layout->addWidget(rows, 1);
        return;
    }
    if (!wide) {
        if (rows) {
            rows->hide();
            rows->deleteLater();
        }
        layout->addWidget(detail, 1);
        return;
    }
    auto* area = new QHBoxLayout;
    area->setSpacing(spacing);
    area->addWidget(rows, 1);
    detail->setFixedWidth(detailWidth);
    area->addWidget(detail);
    layout->addLayout(area, 1);
}

// The header only declares ListPager, so its pager template comes here to have one made. The
// parent owns the result.
ListPager* ListFrame::newPager(int page, int pageCount, int total, std::function<void(int)> onPage, QWidget* parent)
{
    return new ListPager(page, pageCount, total, std::move(onPage), parent);
}
