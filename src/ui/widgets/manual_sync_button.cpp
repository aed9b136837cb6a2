/*
 * Turns one sync state into a small coloured chip and offers a tap that starts a sync.
 * syncChipLook() maps the state to a look: colour, label, sign, tooltip and whether a tap counts.
 * follow() stores that look, and sizing, painting and the click handler read the stored copy, so
 * they agree after a state change from the holder. A 40 ms timer turns the progress arc, and
 * runSpinner() lets it run only while that sign is shown on a visible chip.
 */
#include "ui/widgets/manual_sync_button.h"

#include "base/localization/translate.h"
#include "ui/theme/typography.h"
#include "ui/widgets/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr int signSize = 12;
constexpr int signGap = 4;
constexpr int paddingX = 8;
constexpr int paddingY = 4;
constexpr qreal cornerRadius = 6;

// Used by both sizeHint() and paintEvent(); with a different font in one of them the label would
// not fit its room.
QFont labelFont(QFont font)
{
    font.setPixelSize(fontPx::micro);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

QRgb syncToneColour(SyncTone tone)
{
    switch (tone) {
    case SyncTone::synced:
        return syncGreen;
    case SyncTone::failed:
        return syncRed;
    case SyncTone::unlinked:
        return syncGrey;
    case SyncTone::notYet:
    case SyncTone::waiting:
    case SyncTone::syncing:
        return syncAmber;
    }
    return syncGrey;
}

SyncChipLook syncChipLook(const SyncState& state)
{
    SyncChipLook look;
    const SyncTone tone = syncTone(state);
    look.colour = QColor::fromRgba(syncToneColour(tone));
    look.detail = syncStateDetail(state);
    // The failed case below replaces this headline with the retry text; the other tones keep it.
    look.label = syncHeadline(state);
    switch (tone) {
    case SyncTone::unlinked:
        // Nothing to retry: the business belongs to no cloud account.
        look.sign = SyncChipSign::cloudDone;
        look.tappable = false;
        break;
    case SyncTone::syncing:
        look.sign = SyncChipSign::progress;
        look.tappable = false;
        break;
    case SyncTone::failed:
        look.label = kv::t(QStringLiteral("retrySync"), QStringLiteral("Retry sync"));
        look.sign = SyncChipSign::syncProblem;
        break;
    case SyncTone::synced:
        look.sign = SyncChipSign::cloudDone;
        break;
    case SyncTone::notYet:
    case SyncTone::waiting:
        look.sign = SyncChipSign::syncArrows;
        break;
    }
    return look;
}

ManualSyncButton::ManualSyncButton(SyncStateHolder* holder, std::function<void()> syncNow, QWidget* parent)
    : QAbstractButton(parent)
    , m_holder(holder)
    , m_syncNow(std::move(syncNow))
    , m_spinner(new QTimer(this))
{
    setObjectName(QStringLiteral("syncButton"));
    setToolTip(kv::t(QStringLiteral("syncNow"), QStringLiteral("Sync Now")));
    m_spinner->setInterval(40);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        // 24 degrees every 40 ms makes 15 steps, or 600 ms, for a full turn; at 336 the next step
        // wraps to 0.
        m_spinAngle = (m_spinAngle + 24) % 360;
        update();
    });
    // The button stays enabled when it is not tappable and still emits clicked, so the look is
    // checked at each click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_look.tappable && m_syncNow)
            m_syncNow();
    });
    if (m_holder)
        connect(m_holder, &SyncStateHolder::stateChanged, this, &ManualSyncButton::follow);
    // The signal tells only of later changes, so the present state is read once here.
    follow(m_holder ? m_holder->state() : SyncState{});
}

void ManualSyncButton::follow(const SyncState& state)
{
    m_look = syncChipLook(state);
    setText(m_look.label);
    setToolTip(m_look.detail.isEmpty() ? kv::t(QStringLiteral("syncNow"), QStringLiteral("Sync Now")) : m_look.detail);
    setCursor(m_look.tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    runSpinner();
    updateGeometry();
    update();
}

void ManualSyncButton::runSpinner()
{
    // In the constructor the chip is not visible yet, so a sync already running gets its timer
    // from showEvent().
    if (m_look.sign == SyncChipSign::progress && isVisible())
        m_spinner->start();
    else
        m_spinner->stop();
}

void ManualSyncButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    runSpinner();
}

void ManualSyncButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    runSpinner();
}

QSize ManualSyncButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont(font()));
    const int height = qMax(signSize, metrics.height()) + 2 * paddingY;
    // A label 50 px wide gives 8 + 12 + 4 + 50 + 8 = 82 px.
    return {paddingX + signSize + signGap + metrics.horizontalAdvance(m_look.label) + paddingX, height};
}

void ManualSyncButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = m_look.colour;
    background.setAlphaF(0.10);
    QPainterPath chip;
    chip.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(chip, background);

    // Sign first in reading order: at the right edge in a right-to-left layout.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int signX = rtl ? width() - paddingX - signSize : paddingX;
    const QRect sign(signX, (height() - signSize) / 2, signSize, signSize);
    switch (m_look.sign) {
    case SyncChipSign::progress: {
        painter.setPen(QPen(m_look.colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        // One pixel in on each side, so that half of the 1.6 px pen stays inside the sign's
        // square.
        const QRectF ring = QRectF(sign).adjusted(1, 1, -1, -1);
        // Angles are in sixteenths of a degree and count counter-clockwise, so the minus sign
        // turns the 270 degree arc clockwise as m_spinAngle grows.
        painter.drawArc(ring, -m_spinAngle * 16, 270 * 16);
        break;
    }
    case SyncChipSign::syncProblem:
        syncProblemIcon(m_look.colour, signSize).paint(&painter, sign);
        break;
    case SyncChipSign::cloudDone:
        cloudDoneIcon(m_look.colour, signSize).paint(&painter, sign);
        break;
    case SyncChipSign::syncArrows:
        syncArrowsIcon(m_look.colour, signSize).paint(&painter, sign);
        break;
    }

    painter.setPen(m_look.colour);
    painter.setFont(labelFont(font()));
    const int textStart = paddingX + signSize + signGap;
    // At 82 px wide the label gets 50 px in both directions: from 24 left to right, or from 8 up
    // to 58 right to left, 4 px short of the sign.
    const QRect label = rtl ? QRect(paddingX, 0, width() - textStart - paddingX, height())
                            : QRect(textStart, 0, width() - textStart - paddingX, height());
    // AlignAbsolute keeps Qt from mirroring left and right by itself, since rtl has already chosen
    // the side.
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                     m_look.label);
}
