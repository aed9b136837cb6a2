/*
 * Lays out the bar above a page once, from the options passed in, and then keeps only the reminder
 * badge up to date. Clicks go straight to the callbacks in m_options. The due count takes its own
 * path: watchReminders() starts a database watch for the signed-in tenant, its results pass
 * through remindersDueCount(), and setDueCount() shows, places or hides the badge. The badge must
 * exist before the watch starts, since a result or a missing sign-in reaches it.
 */
#include "ui/shell/top_bar.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "session/app_state.h"
#include "session/reminders.h"
#include "session/signed_in_session.h"
#include "ui/shell/header_calendars_view.h"
#include "ui/shell/lang_switcher.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/manual_sync_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

QToolButton* iconButton(const QString& text, const QString& tip, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TopBar::TopBar(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("topBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);
    // Tested when the button is made, so the click handler can call it without a test; m_options
    // does not change afterwards.
    if (m_options.menu) {
        auto* menu = iconButton(QStringLiteral("☰"), QString(), QStringLiteral("menuButton"), this);
        connect(menu, &QToolButton::clicked, this, [this] { m_options.menu(); });
        row->addWidget(menu);
    }
    m_title = new QLabel(m_options.title, this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    // Ignored lets the title shrink below its text width, so a long title is cut off instead of
    // forcing the bar wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    if (m_options.desktopExtras) {
        row->addWidget(new HeaderCalendarsView(m_options.today, this));
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFixedHeight(28);
        row->addWidget(line);
    }
    m_sync = new ManualSyncButton(m_options.syncState, m_options.syncNow, this);
    row->addWidget(m_sync);
    row->addWidget(new LangSwitcher(this));
    // The glyph and tip name the theme a click leads to, not the current one. They are chosen
    // once, so another theme needs a new bar to show the other glyph.
    auto* theme = m_options.dark
        ? iconButton(QStringLiteral("☀"), kv::t(QStringLiteral("switchToLightTheme"), QStringLiteral("Switch to light theme")),
                     QStringLiteral("themeButton"), this)
        : iconButton(QStringLiteral("☾"), kv::t(QStringLiteral("switchToDarkTheme"), QStringLiteral("Switch to dark theme")),
                     QStringLiteral("themeButton"), this);
    connect(theme, &QToolButton::clicked, this, [this] {
        if (m_options.toggleTheme)
            m_options.toggleTheme();
    });
    row->addWidget(theme);
    if (m_options.desktopExtras && m_options.toggleFullScreen) {
        auto* full = m_options.fullScreen
            ? iconButton(QStringLiteral("⤡"), QStringLiteral("Exit Fullscreen"), QStringLiteral("fullScreenButton"), this)
            : iconButton(QStringLiteral("⤢"), QStringLiteral("Fullscreen"), QStringLiteral("fullScreenButton"), this);
        connect(full, &QToolButton::clicked, this, [this] { m_options.toggleFullScreen(); });
        row->addWidget(full);
    }
    m_bell = iconButton(QStringLiteral("⚑"), QString(), QStringLiteral("reminderBell"), this);
    connect(m_bell, &QToolButton::clicked, this, [this] {
        if (m_options.openReminders)
            m_options.openReminders();
    });
    row->addWidget(m_bell);
    // A child of the bell that no layout manages, so setDueCount() has to size and place it by
    // hand.
    m_badge = new QLabel(m_bell);
    m_badge->setObjectName(QStringLiteral("reminderBadge"));
    m_badge->setStyleSheet(themedSheet(
        QStringLiteral("background: @dangerStrong; color: white; border-radius: 7px; padding: 0 4px; font-size: @fontBadge;")));
    m_badge->hide();
    watchReminders();
}

TopBar::~TopBar() = default;

QString TopBar::title() const
{
    return m_title->text();
}

QString TopBar::badgeText() const
{
    // isHidden() reports an explicit hide(), so the text is right even while the bar itself is not
    // on screen yet.
    return m_badge->isHidden() ? QString() : m_badge->text();
}

void TopBar::setDueCount(int count)
{
    if (count <= 0) {
        m_badge->hide();
        return;
    }
    m_badge->setText(QString::number(count));
    m_badge->adjustSize();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Top trailing corner of the bell: a bell 30 wide and a badge 18 wide give x = 12 left to
    // right and 0 right to left. qMax keeps a badge wider than the bell at 0.
    m_badge->move(rtl ? 0 : qMax(0, m_bell->width() - m_badge->width()), 0);
    m_badge->show();
}

void TopBar::watchReminders()
{
    std::shared_ptr<AppDatabase> db;
    try {
        db = dbProvider().get();
    } catch (const std::exception&) {
        return;
    }
    const QString tenant = signedInTenantId();
    if (tenant.isEmpty()) {
        // Nobody signed in: no reminders of anyone are counted.
        setDueCount(0);
        return;
    }
    // The tenant is copied into the query, so the watch stays with the one signed in when the bar
    // was built. Due reminders are counted against the clock at the moment a result arrives; an
    // error hides the badge rather than leaving an old count.
    m_reminderWatch = db->watch(
        {QStringLiteral("reminders")}, [tenant](AppDatabase& database) { return upcomingReminders(database, tenant); },
        [this](const QList<Reminder>& reminders) { setDueCount(remindersDueCount(reminders, QDateTime::currentDateTime())); },
        [this](std::exception_ptr) { setDueCount(0); });
}
