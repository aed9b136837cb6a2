/*
 * Builds the navigation column once from its options and then updates parts of it in place.
 * Permission changes refill the module list, sync changes rewrite the status row, and a database
 * watch fills in the user box. Clicks leave through the callbacks in the options, with both the
 * module entries and the point-of-sale button passing through go. The collapsed flag decides which
 * texts exist, while the measured width decides how the header and the bottom buttons are laid
 * out.
 */
#include "ui/shell/sidebar.h"

#include "base/localization/translate.h"
#include "base/user_names.h"
#include "database/app_database.h"
#include "platform/sync/sync_state.h"
#include "session/app_state.h"
#include "session/auth/role_names.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/sidebar_modules.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/manual_sync_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used when the options give no width of their own.
constexpr int collapsedWidth = 56;
constexpr int expandedWidth = 190;

QToolButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QString avatarLetter(const QString& text)
{
    // "ahmad" gives "A"; an empty text gives the generic "U".
    return text.isEmpty() ? QStringLiteral("U") : text.left(1).toUpper();
}

Sidebar::Sidebar(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("sidebar"));
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // Opaque in the drawer too, where it stands on the translucent scrim.
    setAutoFillBackground(true);
    m_width = m_options.width.value_or(m_options.collapsed ? collapsedWidth : expandedWidth);
    setFixedWidth(m_width);
    // Must come before the connection and watchUser, which work on the layout and labels made
    // here.
    build();
    if (m_options.permissions)
        connect(m_options.permissions, &PermissionState::changed, this, &Sidebar::fillModules);
    watchUser();
}

Sidebar::~Sidebar() = default;

void Sidebar::build()
{
    const bool collapsed = m_options.collapsed;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 8);
    layout->setSpacing(6);

    // Header: the logo and the collapse chevron, or the mark alone when narrow.
    auto* header = new QWidget(this);
    header->setFixedHeight(52);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 0, 0, 0);
    // 12 is the left and right margin of 6 each. The expanded 190 leaves 178 and gets the logo;
    // the collapsed 56 leaves 44 and gets the mark. A width set in the options is judged the same
    // way, whatever the collapsed flag says.
    if (m_width - 12 >= 140) {
        auto* logo = new QLabel(QStringLiteral("Kestrovan"), header);
        QFont font = logo->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.25);
        logo->setFont(font);
        logo->setStyleSheet(QStringLiteral("color: palette(highlight);"));
        // Points towards the edge the sidebar folds to; the direction is read once, while
        // building.
        auto* chevron = plainButton(layoutDirection() == Qt::RightToLeft ? QStringLiteral("›") : QStringLiteral("‹"), header);
        chevron->setObjectName(QStringLiteral("sidebarToggle"));
        connect(chevron, &QToolButton::clicked, this, [this] {
            if (m_options.toggle)
                m_options.toggle();
        });
        headerRow->addWidget(logo, 1);
        headerRow->addWidget(chevron);
    } else {
        auto* mark = plainButton(QStringLiteral("K"), header);
        mark->setObjectName(QStringLiteral("sidebarToggle"));
        mark->setToolTip(QStringLiteral("Expand"));
        mark->setFixedSize(30, 30);
        mark->setStyleSheet(QStringLiteral(
            "background: palette(highlight); color: palette(highlighted-text); border-radius: 4px; font-weight: bold;"));
        connect(mark, &QToolButton::clicked, this, [this] {
            if (m_options.toggle)
                m_options.toggle();
        });
        headerRow->addWidget(mark, 0, Qt::AlignCenter);
    }
    layout->addWidget(header);

    // The point-of-sale button.
    const QString posLabel = kv::t(QStringLiteral("navPosTerminal"), QStringLiteral("POS Terminal"));
    m_posButton = plainButton(collapsed ? QStringLiteral("⊡") : QStringLiteral("⊡  ") + posLabel, this);
    m_posButton->setObjectName(QStringLiteral("posButton"));
    m_posButton->setToolTip(posLabel);
    m_posButton->setFixedHeight(36);
    m_posButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_posButton->setStyleSheet(QStringLiteral(
        "QToolButton { background: palette(highlight); color: palette(highlighted-text); font-weight: 600; border: none; }"));
    connect(m_posButton, &QToolButton::clicked, this, [this] { go(QStringLiteral("/pos")); });
    layout->addWidget(m_posButton);

    // The module list.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    m_moduleLayout = new QVBoxLayout(list);
    m_moduleLayout->setContentsMargins(0, 0, 0, 0);
    m_moduleLayout->setSpacing(2);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    // Needs m_moduleLayout, which is why the list is set up first.
    fillModules();

    // The sync row, only when expanded.
    if (!collapsed) {
        auto* syncRow = new QHBoxLayout;
        // The sync labels exist only in the expanded form; syncText checks for that.
        m_syncDot = new QLabel(this);
        m_syncDot->setObjectName(QStringLiteral("syncDot"));
        m_syncDot->setFixedSize(6, 6);
        m_syncText = new QLabel(this);
        m_syncText->setObjectName(QStringLiteral("syncText"));
        m_syncText->setWordWrap(true); // a failure's reason may take two lines
        auto* refresh = plainButton(QStringLiteral("⟳"), this);
        connect(refresh, &QToolButton::clicked, this, [this] {
            if (m_options.syncNow)
                m_options.syncNow();
        });
        syncRow->addWidget(m_syncDot);
        syncRow->addWidget(m_syncText, 1);
        syncRow->addWidget(refresh);
        layout->addLayout(syncRow);
        m_syncState = m_options.syncState;
        if (m_syncState)
            connect(m_syncState, &SyncStateHolder::stateChanged, this, &Sidebar::showSync);
        // Fills the row at once, since the signal brings only later changes. Without a holder a
        // default state is shown.
        showSync(m_syncState ? m_syncState->state() : SyncState{});
    }

    // The user box.
    auto* userRow = new QHBoxLayout;
    m_avatar = new QLabel(this);
    m_avatar->setFixedSize(26, 26);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setStyleSheet(
        QStringLiteral("background: palette(highlight); color: palette(highlighted-text); font-weight: bold;"));
    userRow->addWidget(m_avatar, 0, collapsed ? Qt::AlignCenter : Qt::Alignment());
    // Both labels are made even when collapsed, because watchUser writes to them either way.
    m_userName = new QLabel(this);
    m_userRole = new QLabel(this);
    m_userName->setObjectName(QStringLiteral("userName"));
    m_userRole->setObjectName(QStringLiteral("userRole"));
    QFont small = m_userRole->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_userRole->setFont(small);
    m_userRole->setForegroundRole(QPalette::PlaceholderText);
    if (!collapsed) {
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(m_userName);
        names->addWidget(m_userRole);
        userRow->addLayout(names, 1);
    } else {
        // Outside any layout they would otherwise be drawn at the sidebar's corner.
        m_userName->hide();
        m_userRole->hide();
    }
    layout->addLayout(userRow);

    // Language and sign-out.
    auto* globe = plainButton(QStringLiteral("◍"), this);
    globe->setObjectName(QStringLiteral("cycleLanguage"));
    globe->setToolTip(kv::t(QStringLiteral("language"), QStringLiteral("Language")));
    connect(globe, &QToolButton::clicked, this, [this] {
        if (m_options.cycleLocale)
            m_options.cycleLocale();
    });
    m_switchUser = plainButton(QStringLiteral("⇆"), this);
    m_switchUser->setObjectName(QStringLiteral("switchUser"));
    m_switchUser->setToolTip(kv::t(QStringLiteral("switchUser"), QStringLiteral("Switch user")));
    // Without a hook there is nothing to switch to, so the button is hidden.
    m_switchUser->setVisible(bool(m_options.switchUser));
    connect(m_switchUser, &QToolButton::clicked, this, [this] {
        if (m_options.switchUser)
            m_options.switchUser();
    });
    m_signOut = plainButton(QStringLiteral("⏻"), this);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    m_signOut->setToolTip(kv::t(QStringLiteral("closeBusiness"), QStringLiteral("Close business")));
    m_signOut->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @danger; font-weight: bold; }")));
    connect(m_signOut, &QToolButton::clicked, this, [this] {
        if (m_options.signOut)
            m_options.signOut();
    });
    // The inner width again: 178 puts the buttons in a row, 44 stacks them. The cast gives both
    // branches of the conditional one common type.
    QBoxLayout* buttons = m_width - 12 >= 70 ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(globe);
    // True for the row in a right-to-left interface as well, as Qt mirrors the drawing and not
    // this value. The stretch sends the last two buttons to the far side.
    if (buttons->direction() == QBoxLayout::LeftToRight)
        buttons->addStretch(1);
    buttons->addWidget(m_switchUser);
    buttons->addWidget(m_signOut);
    layout->addLayout(buttons);
}

bool Sidebar::moduleVisible(const QString& route) const
{
    const PermissionState* permissions = m_options.permissions;
    // Until the rights are ready every module is listed; the change signal then refills the list
    // with canViewSection deciding. Without a permission object nothing is filtered.
    if (!permissions || permissions->phase() != PermissionState::Phase::ready)
        return true;
    return canViewSection(*permissions, route);
}

void Sidebar::fillModules()
{
    // The buttons are deleted by way of m_entries, because deleting a layout item does not delete
    // its widget.
    for (QToolButton* entry : std::as_const(m_entries))
        delete entry;
    m_entries.clear();
    // Clears what is left, above all the closing stretch, which would otherwise pile up with each
    // refill. takeAt hands over ownership, hence the delete.
    while (QLayoutItem* item = m_moduleLayout->takeAt(0))
        delete item;
    for (const SidebarModule& module : sidebarModules()) {
        if (!moduleVisible(module.route))
            continue;
        const QString label = kv::t(module.labelKey, module.english);
        // "&" would mark a mnemonic on a button ("Staff & Role").
        QString shown = label;
        shown.replace(u'&', QStringLiteral("&&"));
        auto* entry = plainButton(m_options.collapsed ? module.icon : module.icon + QStringLiteral("   ") + shown, this);
        entry->setObjectName(QStringLiteral("nav:") + module.route);
        // The "route" and "active" properties are the entry's record: visibleRoutes, activeRoute
        // and entryButton read them back rather than the text, which changes with language and
        // width.
        entry->setProperty("route", module.route);
        // The plain label, since a tooltip would show the doubled "&&" as it stands.
        entry->setToolTip(label);
        entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        entry->setFixedHeight(34);
        entry->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Worked out only while filling, from the location in the options.
        const bool active = isActiveModule(module, m_options.location);
        entry->setProperty("active", active);
        entry->setStyleSheet(
            active ? QStringLiteral("QToolButton { color: palette(highlight); font-weight: 600; background: rgba(5,150,105,38);"
                                    " border: none; text-align: left; padding-left: 8px; }")
                   : QStringLiteral("QToolButton { border: none; text-align: left; padding-left: 8px; }"));
        const QString route = module.route;
        connect(entry, &QToolButton::clicked, this, [this, route] { go(route); });
        m_moduleLayout->addWidget(entry);
        m_entries.append(entry);
    }
    // Takes up the spare height, so that a short list stays at the top.
    m_moduleLayout->addStretch(1);
}

void Sidebar::watchUser()
{
    // Read once and captured by value: the watch keeps to this user for as long as it lasts.
    const QString userId = signedInUserId();
    // The id is a random UUID: until the user's row is read the avatar shows the generic letter.
    m_avatar->setText(avatarLetter(QString()));
    m_userName->setText(QStringLiteral("User"));
    m_userRole->clear();
    m_userRole->hide();
    std::shared_ptr<AppDatabase> db;
    try {
        db = dbProvider().get();
    } catch (const std::exception&) {
        // With no database to read, the generic name and letter set above remain.
        return;
    }
    // Carries the result from the reading callback to the one that updates the labels. Its
    // defaults stand when the user has no row.
    struct SignedInRow {
        QString name = QStringLiteral("User");
        QString role;
        std::optional<QString> roleName; // as stored with a role of the business's own
    };
    m_userWatch = db->watch(
        {QStringLiteral("users"), QStringLiteral("roles")},
        [userId](AppDatabase& database) {
            SignedInRow row;
            if (const auto user = database.users().findByKey(userId)) {
                row.name = user->name;
                row.role = user->role;
                // The user's role value serves as the key into roles. Without such a row roleName
                // stays unset and roleDisplayName has only the value to go by.
                if (const auto role = database.roles().findByKey(user->role))
                    row.roleName = role->name;
            }
            return row;
        },
        [this](const SignedInRow& row) {
            const QString shown = shownUserName(row.name);
            m_userName->setText(shown);
            // The default name keeps the letter "U" whatever shownUserName makes of it. Trimming
            // lets a name with leading spaces give its first letter, and a blank one fall back to
            // "U".
            m_avatar->setText(avatarLetter(row.name == QLatin1String("User") ? QString() : shown.trimmed()));
            const QString role = row.role.isEmpty() ? QString() : roleDisplayName(row.role, row.roleName);
            m_userRole->setText(role);
            // The collapsed form must keep this label hidden, as it has no place in the layout
            // there.
            m_userRole->setVisible(!m_options.collapsed && !role.isEmpty());
        });
}

void Sidebar::go(const QString& route)
{
    if (m_options.go)
        m_options.go(route);
    // Runs after the route change, and also when no go callback is set.
    if (m_options.afterNavigation)
        m_options.afterNavigation();
}

QStringList Sidebar::visibleRoutes() const
{
    QStringList routes;
    for (const QToolButton* entry : m_entries)
        routes << entry->property("route").toString();
    return routes;
}

std::optional<QString> Sidebar::activeRoute() const
{
    for (const QToolButton* entry : m_entries) {
        if (entry->property("active").toBool())
            return entry->property("route").toString();
    }
    return std::nullopt;
}

QToolButton* Sidebar::entryButton(const QString& route) const
{
    for (QToolButton* entry : m_entries) {
        // The whole route must match. A module hidden by the rights gives null, and a button found
        // here lives only until the next refill.
        if (entry->property("route").toString() == route)
            return entry;
    }
    return nullptr;
}

QString Sidebar::userName() const
{
    return m_userName->text();
}
QString Sidebar::avatarText() const
{
    return m_avatar->text();
}
QString Sidebar::userRole() const
{
    return m_userRole->text();
}
QString Sidebar::syncText() const
{
    return m_syncText ? m_syncText->text() : QString();
}

void Sidebar::showSync(const SyncState& state)
{
    // The same reading as the chip, the dashboard's card and the sync page.
    m_syncDotColour = QColor::fromRgba(syncToneColour(syncTone(state)));
    m_syncText->setText(syncHeadline(state));
    // A radius of 3 on the 6 pixel label makes a round dot. name() gives "#rrggbb", so any
    // transparency in the colour is dropped.
    m_syncDot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(m_syncDotColour.name()));
}
