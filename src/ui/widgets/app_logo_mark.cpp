/*
 * Decodes the icon once, in the constructor, cropped to a square, then paints it through a rounded
 * clip.
 */
#include "ui/widgets/app_logo_mark.h"

#include "ui/state/display_sizing.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

AppLogoMark::AppLogoMark(double size, double cornerRadius, QWidget* parent, QString assetRoot)
    : QWidget(parent)
    , m_radius(cornerRadius)
{
    setObjectName(QStringLiteral("appLogoMark"));
    const int side = int(std::lround(size));
    setFixedSize(side, side);

    // Cover the square: scale the shorter side to the decode size, crop the longer one.
    QImageReader reader(QDir(assetRoot).filePath(QStringLiteral("icons/icon.png")));
    const QSize full = reader.size();
    const int pixels = logoDecodePixels(size);
    // The clip rectangle is in scaled coordinates. For a 200x100 image and 50 pixels, the scaled
    // size is 100x50 and the clip starts at x = 25. With no size known beforehand the image is
    // read whole, and painting stretches it into the square.
    if (full.isValid() && !full.isEmpty()) {
        const QSize scaled = full.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding);
        reader.setScaledSize(scaled);
        reader.setScaledClipRect(QRect((scaled.width() - pixels) / 2, (scaled.height() - pixels) / 2, pixels, pixels));
    }
    m_image = reader.read();
}

void AppLogoMark::paintEvent(QPaintEvent*)
{
    // A failed read leaves a null image.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(rect()), m_image);
}
