/*
 * Shows the notes of a NotificationQueue as cards in a column that floats over the top-level
 * window. The queue holds the state and calls syncCards() when it changes; syncCards() makes a
 * card for a new note, passes each note to its card, drops cards whose note is gone and places the
 * column again. Hovering, swiping, closing and action clicks go from the card to the queue by note
 * id, and their result comes back through syncCards(). An event filter on the window moves the
 * column when the window is resized. Hosts also register in a shared list, whose last entry is
 * current().
 */
#include "ui/widgets/notification_host.h"

#include "base/localization/translate.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Hosts in order of construction. The constructor appends and the destructor removes, so when the
// newest host goes the one before it is current again.
QList<NotificationHost*>& hosts()
{
    static QList<NotificationHost*> registry;
    return registry;
}

bool& reducedMotionFlag()
{
    static bool reduced = false;
    return reduced;
}

// The result goes into style sheets and into QColor(accent), so it has to be a colour text that
// both can read.
QString accentOf(AppNoteType type)
{
    switch (type) {
    case AppNoteType::success:
        return themedSheet(QStringLiteral("@accent"));
    case AppNoteType::error:
        return cssHex(tone::danger);
    case AppNoteType::warning:
        return cssHex(tone::warning);
    case AppNoteType::info:
        return cssHex(tone::info);
    }
    return cssHex(tone::info);
}

QStyle::StandardPixmap iconOf(AppNoteType type)
{
    switch (type) {
    case AppNoteType::success:
        return QStyle::SP_DialogApplyButton;
    case AppNoteType::error:
        return QStyle::SP_MessageBoxCritical;
    case AppNoteType::warning:
        return QStyle::SP_MessageBoxWarning;
    case AppNoteType::info:
        return QStyle::SP_MessageBoxInformation;
    }
    return QStyle::SP_MessageBoxInformation;
}

// With a duration of 0 a fade jumps straight to its end value.
int animationMs(int ms)
{
    return reducedMotionFlag() ? 0 : ms;
}

// One notification: badge, texts, action labels and the close button. Hovering pauses its
// timer; a drag towards the window's left edge swipes it away.
class NoteCard final : public QFrame {
public:
    NoteCard(const AppNote& note, NotificationQueue& queue, QWidget* parent)
        : QFrame(parent)
        , m_queue(queue)
        , m_id(note.id)
    {
        setObjectName(QStringLiteral("note_%1").arg(note.id));
        setAccessibleName(note.title);
        setAccessibleDescription(QStringLiteral("live"));
        const QString accent = accentOf(note.type);
        // QLabel is a QFrame too, so the rule names this card's id to keep the border off the
        // labels inside.
        setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(base); border: 1px solid %2; border-radius: 10px; }")
                          .arg(objectName(), accent));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 8, 10);

        auto* badge = new QLabel(this);
        badge->setPixmap(style()->standardIcon(iconOf(note.type)).pixmap(20, 20));
        badge->setFixedSize(32, 32);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 16px; border: none;").arg(QColor(accent).lighter(185).name()));
        row->addWidget(badge, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(note.title, this);
        title->setObjectName(QStringLiteral("title"));
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("font-weight: bold; border: none;"));
        texts->addWidget(title);
        if (note.showsMessage())
            texts->addWidget(mutedLabel(*note.message, QStringLiteral("message")));
        for (const QString& detail : note.details)
            texts->addWidget(mutedLabel(QStringLiteral("• ") + detail, QStringLiteral("detail")));
        if (!note.actions.isEmpty()) {
            auto* actions = new QHBoxLayout;
            for (const AppNotifyAction& action : note.actions) {
                auto* button = new QPushButton(action.caption, this);
                button->setObjectName(QStringLiteral("action"));
                button->setFlat(true);
                button->setCursor(Qt::PointingHandCursor);
                button->setStyleSheet(QStringLiteral("font-weight: bold; color: %1; border: none;").arg(accent));
                connect(button, &QPushButton::clicked, this, [this, callback = action.onPressed] {
                    // The callback may change the notes, so what is needed after it is copied
                    // first and the card's members are not read again.
                    const int id = m_id;
                    NotificationQueue& queue = m_queue;
                    if (callback)
                        callback();
                    queue.beginDismiss(id);
                });
                actions->addWidget(button);
            }
            actions->addStretch();
            texts->addLayout(actions);
        }
        row->addLayout(texts, 1);

        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("close"));
        close->setAutoRaise(true);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setToolTip(kv::t(QStringLiteral("close"), QStringLiteral("Close")));
        close->setStyleSheet(QStringLiteral("border: none;"));
        connect(close, &QToolButton::clicked, this, [this] { m_queue.beginDismiss(m_id); });
        row->addWidget(close, 0, Qt::AlignTop);

        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(0.0);
        setGraphicsEffect(m_opacity);
    }

    int id() const { return m_id; }

    void follow(const AppNote& note)
    {
        // Second part of the exit: hiding the card frees its place in the column, while the note
        // itself stays in the queue for kCollapseMs more.
        if (note.collapsing) {
            setMaximumHeight(0);
            hide();
            return;
        }
        // syncCards() passes every note on each change, so a note whose visibility is the same
        // must not start its fade again.
        if (note.visible == m_shownVisible)
            return;
        m_shownVisible = note.visible;
        // With no start value set, the fade begins at the present opacity, so a note dismissed
        // while still fading in goes out from there.
        auto* fade = new QPropertyAnimation(m_opacity, "opacity", this);
        fade->setDuration(animationMs(note.visible ? 240 : 200));
        fade->setEasingCurve(note.visible ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
        fade->setEndValue(note.visible ? 1.0 : 0.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        m_queue.pauseTimer(m_id);
        QFrame::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        m_queue.resumeTimer(m_id);
        QFrame::leaveEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressX = event->globalPosition().x();
        QFrame::mousePressEvent(event);
    }
    // A card 380 px wide needs more than 152 px: pressed at 500 and released at 340 gives 160 and
    // dismisses it, while a drag to the right gives a negative distance.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // In both directions the swipe goes towards the window's left edge.
        if (m_pressX && m_pressX.value() - event->globalPosition().x() > width() * 0.4)
            m_queue.dismissImmediately(m_id);
        // The card is still alive after the dismissal, because syncCards() only schedules its
        // deletion.
        m_pressX.reset();
        QFrame::mouseReleaseEvent(event);
    }

private:
    QLabel* mutedLabel(const QString& text, const QString& name)
    {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: palette(mid); border: none;"));
        return label;
    }

    // Owned by the host, whose destructor deletes the column and its cards before this queue goes.
    NotificationQueue& m_queue;
    int m_id;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    bool m_shownVisible = false;
    std::optional<qreal> m_pressX;
};

} // namespace

NotificationHost::NotificationHost(QWidget* child, QWidget* parent, std::unique_ptr<NoteScheduler> scheduler)
    : QWidget(parent)
    , m_queue(std::move(scheduler))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);

    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("notificationColumn"));
    m_column->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(8);
    m_column->hide();

    m_queue.onChanged = [this] { syncCards(); };
    hosts().append(this);
    setAppNotices(&AppNotify::notices());
}

// The order matters: unmount() first stops the timers and the change calls, and the column is
// deleted by hand because it normally belongs to the window. If the window has already destroyed
// it, the QPointer is null and the delete does nothing.
NotificationHost::~NotificationHost()
{
    hosts().removeAll(this);
    m_queue.unmount();
    if (m_window)
        m_window->removeEventFilter(this);
    delete m_column;
}

NotificationHost* NotificationHost::current()
{
    return hosts().isEmpty() ? nullptr : hosts().last();
}

int NotificationHost::cardMaxWidth(int windowWidth)
{
    if (windowWidth < breakpoint::narrow)
        return windowWidth - 24;
    if (windowWidth < breakpoint::medium)
        return 380;
    return 420;
}

void NotificationHost::setReducedMotion(bool reduced)
{
    reducedMotionFlag() = reduced;
}

bool NotificationHost::reducedMotion()
{
    return reducedMotionFlag();
}

bool NotificationHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        placeColumn();
    return QWidget::eventFilter(watched, event);
}

void NotificationHost::showEvent(QShowEvent* event)
{
    attachToWindow();
    QWidget::showEvent(event);
}

// Runs on show and before each sync, as window() may change when the host is put under another
// parent. The filter moves from the old window to the new one; with the same window nothing
// happens.
void NotificationHost::attachToWindow()
{
    QWidget* top = window();
    if (top == m_window || !m_column)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = top;
    // The column floats over the whole window, not only over this host's area.
    m_column->setParent(top == this ? this : top);
    top->installEventFilter(this);
    placeColumn();
}

void NotificationHost::placeColumn()
{
    if (!m_window || !m_column)
        return;
    const int windowWidth = m_window->width();
    const int width = cardMaxWidth(windowWidth);
    for (QWidget* card : std::as_const(m_cards))
        card->setMaximumWidth(width);
    m_column->setFixedWidth(std::max(0, width));
    // No layout manages the column in the window, so it takes its own height here.
    m_column->adjustSize();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Left to right, a 1400 px window with a 420 px column gives 1400 - 12 - 420 = 968.
    const int x = rtl ? 12 : windowWidth - 12 - m_column->width();
    m_column->move(x, 64);
    m_column->raise();
}

void NotificationHost::syncCards()
{
    // Comes first, because setParent() hides the column and the setVisible() at the end shows it
    // again.
    attachToWindow();
    if (!m_column)
        return;
    QSet<int> live;
    for (const AppNote& note : m_queue.notes()) {
        live.insert(note.id);
        // Only NoteCards are put into m_cards, which makes the cast valid; an id without a card
        // gives null.
        auto* card = static_cast<NoteCard*>(m_cards.value(note.id));
        if (!card) {
            card = new NoteCard(note, m_queue, m_column);
            card->setLayoutDirection(layoutDirection());
            // The whole column wide, so that a wrapped title gets the height of every line it takes.
            m_columnLayout->addWidget(card);
            m_cards.insert(note.id, card);
            // Deferred, because markEntered() calls back into this method, which is still looping
            // over the notes. A host destroyed meanwhile drops the call.
            const int id = note.id;
            QTimer::singleShot(0, this, [this, id] { m_queue.markEntered(id); });
        }
        card->follow(note);
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!live.contains(it.key())) {
            // A swipe gets here from the card's own mouse handler, so the card is deleted later;
            // hidden and out of the layout, it no longer counts in the column's size.
            it.value()->deleteLater();
            it.value()->hide();
            m_columnLayout->removeWidget(it.value());
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    m_column->setAttribute(Qt::WA_TransparentForMouseEvents, m_cards.isEmpty());
    m_column->setVisible(!m_cards.isEmpty());
    placeColumn();
}
