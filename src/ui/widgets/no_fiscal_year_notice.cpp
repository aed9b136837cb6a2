/*
 * Builds a centred column with an amber calendar badge, a title, a hint and a button that leads to
 * the accounts page. The constructor does the work: it picks the navigate function, lays the
 * widgets out and connects the button's click to that function. Nothing here is refreshed later,
 * so the texts and colours are those of the moment the notice was built.
 */
#include "ui/widgets/no_fiscal_year_notice.h"

#include "base/localization/translate.h"
#include "platform/router/router.h"
#include "session/router_provider.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/line_icons.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor amber(0xF5, 0x9E, 0x0B);

QPixmap amberCircle(int diameter)
{
    QPixmap pixmap(diameter, diameter);
    // A new pixmap has undefined content, so it is cleared before the circle is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor tint = amber;
    tint.setAlphaF(0.15);
    painter.setBrush(tint);
    painter.drawEllipse(pixmap.rect());
    // For 72 px the icon is 36 px and starts at (72 - 36) / 2 = 18 on both axes.
    const int icon = diameter / 2;
    painter.drawPixmap((diameter - icon) / 2, (diameter - icon) / 2, calendarBusyIcon(amber, icon).pixmap(icon, icon));
    return pixmap;
}

} // namespace

NoFiscalYearNotice::NoFiscalYearNotice(Navigate navigate, QWidget* parent)
    : QWidget(parent)
    , m_navigate(std::move(navigate))
{
    setObjectName(QStringLiteral("noFiscalYearNotice"));
    // An empty function would throw when called from the click, so the router stands in; it is
    // looked up at each click, not here.
    if (!m_navigate)
        m_navigate = [](const QString& location) { routerProvider().go(location); };

    auto* outer = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height, which centres the column.
    outer->addStretch();
    auto* column = new QWidget(this);
    column->setMaximumWidth(420);
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);

    auto* circle = new QLabel(column);
    circle->setPixmap(amberCircle(72));
    circle->setFixedSize(72, 72); // a squeezed label would cut the circle
    layout->addWidget(circle, 0, Qt::AlignHCenter);
    auto* title = new QLabel(kv::t(QStringLiteral("fiscalYearNoneOpen")), column);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontTitle;")));
    layout->addWidget(title);
    auto* hint = new QLabel(kv::t(QStringLiteral("fiscalYearNoneOpenHint")), column);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
    layout->addWidget(hint);
    m_button = new QPushButton(calendarIcon(Qt::white), kv::t(QStringLiteral("fiscalYear")), column);
    m_button->setObjectName(QStringLiteral("openFiscalYears"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 8px 16px; }").arg(amber.name()));
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    connect(m_button, &QPushButton::clicked, this, [this] { m_navigate(QStringLiteral("/accounts")); });

    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch();
}
