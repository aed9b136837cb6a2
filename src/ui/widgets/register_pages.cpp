#include "ui/widgets/register_pages.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/register_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

RegisterPages::RegisterPages(QWidget* screen, const QString& searchName, const QString& searchPlaceholder)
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
}

QVBoxLayout* RegisterPages::beginContent(const QString& name)
{
    m_searching = m_search->hasFocus();
    m_cursor = m_search->cursorPosition();
    m_search->setParent(m_listPage);
    m_search->hide();
    if (m_content) {
        m_listLayout->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_pending = new QWidget(m_listPage);
    m_pending->setObjectName(name);
    auto* layout = new QVBoxLayout(m_pending);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return layout;
}

void RegisterPages::endContent()
{
    m_listLayout->addWidget(m_pending);
    m_content = m_pending;
    m_pending = nullptr;
    m_search->show();
    if (m_searching) {
        m_search->setFocus();
        m_search->setCursorPosition(m_cursor);
    }
}

void RegisterPages::showList()
{
    m_stack->setCurrentWidget(m_listPage);
    if (m_formPage) {
        m_stack->removeWidget(m_formPage);
        m_formPage->deleteLater();
        m_formPage = nullptr;
    }
}

QVBoxLayout* RegisterPages::newFormPage(const QString& name, const QString& title, std::function<void()> back)
{
    if (m_formPage) {
        m_stack->removeWidget(m_formPage);
        m_formPage->deleteLater();
    }
    m_formPage = new QWidget(m_stack);
    m_formPage->setObjectName(name);
    auto* layout = new QVBoxLayout(m_formPage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 0);
    QToolButton* backButton = backArrowButton(m_formPage);
    backButton->setToolTip(kv::t(QStringLiteral("back")));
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

void RegisterPages::showFormPage()
{
    m_stack->addWidget(m_formPage);
    m_stack->setCurrentWidget(m_formPage);
}
