#include "features/users/welcome_page.h"

#include "features/users/users_widgets.h"
#include "ui/theme/theme_colors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel* logoSquare(QWidget* parent)
{
    auto* logo = new QLabel(parent);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(posGlyph(40));
    logo->setFixedSize(64, 64);
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(themedSheet(QStringLiteral("background: @accent; border-radius: 14px;")));
    return logo;
}

} // namespace

WelcomePage::WelcomePage(const Texts& texts, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_sidePanel = new QFrame(this);
    m_sidePanel->setObjectName(QStringLiteral("sidePanel"));
    m_sidePanel->setStyleSheet(
        themedSheet(QStringLiteral("#sidePanel { background: @emerald800; } #sidePanel QLabel { color: white; }")));
    auto* side = new QVBoxLayout(m_sidePanel);
    side->setContentsMargins(48, 48, 48, 48);
    side->addStretch();
    side->addWidget(logoSquare(m_sidePanel));
    auto* title = new QLabel(texts.wideTitle, m_sidePanel);
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHero; font-weight: bold;")));
    side->addWidget(title);
    auto* tagline = new QLabel(texts.tagline, m_sidePanel);
    tagline->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSubtitle;")));
    side->addWidget(tagline);
    side->addSpacing(16);
    for (const QString& feature : texts.features)
        side->addWidget(new QLabel(QStringLiteral("✓  ") + feature, m_sidePanel));
    side->addStretch();
    outer->addWidget(m_sidePanel, 5);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 4);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addStretch();

    m_narrowHeader = new QWidget(page);
    auto* header = new QVBoxLayout(m_narrowHeader);
    header->addWidget(logoSquare(m_narrowHeader), 0, Qt::AlignHCenter);
    auto* narrowTitle = new QLabel(texts.narrowTitle, m_narrowHeader);
    narrowTitle->setAlignment(Qt::AlignCenter);
    narrowTitle->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontDisplay; font-weight: bold;")));
    header->addWidget(narrowTitle);
    pageLayout->addWidget(m_narrowHeader);

    m_formBox = new QWidget(page);
    m_formBox->setMaximumWidth(400);
    new QVBoxLayout(m_formBox);
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(m_formBox, 1);
    centre->addStretch();
    pageLayout->addLayout(centre);
    pageLayout->addStretch();
    applyWidth(width());
}

QVBoxLayout* WelcomePage::formLayout() const
{
    return static_cast<QVBoxLayout*>(m_formBox->layout());
}

QLineEdit* WelcomePage::addField(const QString& name, const QString& label, const QString& hint)
{
    formLayout()->addWidget(fieldLabel(label, m_formBox));
    auto* field = new QLineEdit(m_formBox);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(36);
    formLayout()->addWidget(field);
    return field;
}

QPushButton* WelcomePage::addSubmit(const QString& text, QProgressBar** spinner)
{
    auto* button = new QPushButton(text, m_formBox);
    button->setObjectName(QStringLiteral("submit"));
    button->setFixedHeight(44);
    button->setStyleSheet(primaryButtonStyle());
    formLayout()->addWidget(button);
    *spinner = busyIndicator(m_formBox, 44);
    formLayout()->addWidget(*spinner);
    return button;
}

void WelcomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void WelcomePage::applyWidth(int width)
{
    m_wide = isWideWidth(width);
    m_sidePanel->setVisible(m_wide);
    m_narrowHeader->setVisible(!m_wide);
    formLayout()->setContentsMargins(m_wide ? QMargins(48, 48, 48, 48) : QMargins());
}
