/*
 * Draws the full logo in the variant that suits the theme, at a height that depends on the
 * window's width. reload() decodes the image again only when the variant or the pixel height
 * changes. Since the window can change size without this widget doing so, an event filter on the
 * window triggers reload() too.
 */
#include "ui/widgets/app_logo_full.h"

#include "ui/state/display_sizing.h"
#include "ui/theme/theme_colors.h"

#include <QDir>
#include <QEvent>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

AppLogoFull::AppLogoFull(double height, QWidget* parent, QString assetRoot)
    : QWidget(parent)
    , m_requested(height)
    , m_root(std::move(assetRoot))
{
    setObjectName(QStringLiteral("appLogoFull"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double AppLogoFull::shownHeight() const
{
    return appLogoFullHeight(m_requested, window()->width());
}

QString AppLogoFull::assetName() const
{
    // Compares the whole colour set, so anything other than the exact dark set gets the dark logo.
    return ThemeColors::of(this) == ThemeColors::dark() ? QStringLiteral("icons/white_logo.png")
                                                        : QStringLiteral("icons/dark_logo.png");
}

QSize AppLogoFull::sizeHint() const
{
    const double h = shownHeight();
    return {int(std::ceil(kLogoAspect * h)), int(std::ceil(h))};
}

void AppLogoFull::reload()
{
    const double h = shownHeight();
    const QString key = assetName() + QLatin1Char('@') + QString::number(logoDecodePixels(h));
    if (key == m_loadedKey)
        return;
    // Stored before the read, so a missing or broken file is tried once per key and not at every
    // paint.
    m_loadedKey = key;
    QImageReader reader(QDir(m_root).filePath(assetName()));
    const QSize full = reader.size();
    if (full.isValid() && full.height() > 0) {
        const int pixelsHigh = logoDecodePixels(h);
        // Scales while decoding and keeps the proportions: a 400 by 100 source at 50 pixels high
        // becomes 200 by 50. The width is at least 1.
        reader.setScaledSize(QSize(std::max(1, int(std::lround(double(full.width()) * pixelsHigh / full.height()))), pixelsHigh));
    }
    m_image = reader.read();
    setFixedHeight(int(std::ceil(h)));
    updateGeometry();
}

void AppLogoFull::paintEvent(QPaintEvent*)
{
    reload();
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double h = shownHeight();
    // An image of 200 by 50 at height 40 gives a box of 160 by 40. In a widget 80 wide it shrinks
    // to 80 by 20 and is centred.
    QSizeF box(m_image.width() * h / m_image.height(), h);
    if (box.width() > width())
        box = box.scaled(QSizeF(width(), h), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box);
    painter.drawImage(target, m_image);
}

bool AppLogoFull::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        // A new parent can mean a new window, so the filter moves along with it.
        if (window() != m_watchedWindow) {
            if (m_watchedWindow)
                m_watchedWindow->removeEventFilter(this);
            m_watchedWindow = window();
            // A logo that is itself the window needs no filter: its own Resize case below reloads.
            if (m_watchedWindow != this)
                m_watchedWindow->installEventFilter(this);
        }
        reload();
        break;
    case QEvent::Resize:
        if (window() == this)
            reload();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool AppLogoFull::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        reload();
    // The event is only observed; the base class lets it go on to the window.
    return QWidget::eventFilter(watched, event);
}
