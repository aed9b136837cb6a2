#include "features/users/users_widgets.h"

#include "ui/theme/theme_colors.h"
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>

QIcon eyeIcon(bool textShown)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(hue::gray500), 2.4));
    QPainterPath lid;
    lid.moveTo(3, 16);
    lid.quadTo(16, 3, 29, 16);
    lid.quadTo(16, 29, 3, 16);
    painter.drawPath(lid);
    painter.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    if (textShown)
        painter.drawLine(QPointF(5, 27), QPointF(27, 5));
    return QIcon(pixmap);
}

QPixmap posGlyph(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double u = size / 10.0;
    painter.drawRoundedRect(QRectF(1.5 * u, 5 * u, 7 * u, 3.5 * u), u * 0.6, u * 0.6);
    painter.drawRoundedRect(QRectF(2.5 * u, 1.5 * u, 4 * u, 2.8 * u), u * 0.4, u * 0.4);
    painter.setBrush(QColor::fromRgba(tone::accent));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            painter.drawRect(QRectF((2.5 + col * 1.8) * u, (5.7 + row * 1.3) * u, 1.1 * u, 0.8 * u));
    return pixmap;
}

QString primaryButtonStyle()
{
    return themedSheet(
        QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 8px; font-weight: bold; "
                       "padding: 0 14px; }"
                       "QPushButton:disabled { background: @emerald200; color: @green50; }"));
}

QProgressBar* busyIndicator(QWidget* parent, int height)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("busy"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(height);
    bar->hide();
    return bar;
}

QLabel* avatarLabel(const QString& letter, int size, QWidget* parent)
{
    auto* label = new QLabel(letter, parent);
    label->setObjectName(QStringLiteral("avatar"));
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        themedSheet(QStringLiteral("background: @accent; color: white; font-weight: bold; border-radius: %1px; font-size: %2px;"))
            .arg(size / 2)
            .arg(qRound(size * 0.4)));
    return label;
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSmall; color: palette(mid);")));
    return label;
}

QLabel* fieldError(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(themedSheet(QStringLiteral("color: @danger; font-size: @fontSmall;")));
    label->hide();
    return label;
}

void showFieldError(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}
