/*
 * Builds the sign-in card once in the constructor and then keeps it current through refresh, which
 * draws from m_state, the auth notifier's state and the clock. Clicks change m_state and then call
 * refresh, while submit turns the state into a PIN or password login on the notifier. The outcome
 * comes back through followAuth into onAuthChanged, and changed users or roles come through the
 * database watch; both end in refresh too. The notifier may be absent, so the methods here test
 * for it before using it.
 */
#include "features/users/login_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/users/pin_field.h"
#include "features/users/users_widgets.h"
#include "session/auth/auth_notifier.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_logo.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/elided_label.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

LoginScreen::LoginScreen(UsersEnvironment env, QString businessName, std::function<void()> onExit, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_businessName(std::move(businessName))
    , m_onExit(std::move(onExit))
{
    setObjectName(QStringLiteral("loginScreen"));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    // Lets the page grow to the viewport, which gives the stretches around the card room to centre
    // it; a window too small for the card scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addStretch();
    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setMaximumWidth(400);
    card->setMinimumWidth(320);
    card->setStyleSheet(
        QStringLiteral("#loginCard { background: palette(base); border: 1px solid palette(dark); border-radius: 16px; }"));
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(card);
    centre->addStretch();
    pageLayout->addLayout(centre);
    pageLayout->addStretch();

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->addStretch();
    auto* close = new QToolButton(card);
    close->setObjectName(QStringLiteral("switchAccount"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(kv::t(QStringLiteral("switchAccount"), QStringLiteral("Switch account")));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &LoginScreen::exit);
    top->addWidget(close);
    layout->addLayout(top);

    auto* logo = new QLabel(card);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(84, 84);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap icon(QDir(defaultAssetRoot()).filePath(QStringLiteral("icons/icon.png")));
    // If the icon can't be loaded, a glyph on an accent disc takes its place. The radius of 42 is
    // half the label's 84, which makes the square a circle.
    if (!icon.isNull()) {
        logo->setPixmap(icon.scaled(84, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        logo->setPixmap(posGlyph(48));
        logo->setStyleSheet(themedSheet(QStringLiteral("background: @accent; border-radius: 42px;")));
    }
    layout->addWidget(logo, 0, Qt::AlignHCenter);

    m_business = new ElidedLabel(QString(), card);
    m_business->setObjectName(QStringLiteral("businessName"));
    m_business->setAlignment(Qt::AlignCenter);
    m_business->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    layout->addWidget(m_business);

    m_noUsers = new QLabel(kv::t(QStringLiteral("noUsersFound"), QStringLiteral("No users found in this database")), card);
    m_noUsers->setObjectName(QStringLiteral("noUsersFound"));
    m_noUsers->setAlignment(Qt::AlignCenter);
    m_noUsers->setWordWrap(true);
    layout->addWidget(m_noUsers);

    m_selector = new QPushButton(card);
    m_selector->setObjectName(QStringLiteral("userSelector"));
    m_selector->setFlat(true);
    m_selector->setMinimumHeight(60);
    auto* selectorRow = new QHBoxLayout(m_selector);
    selectorRow->setContentsMargins(8, 6, 8, 6);
    auto* selectorBody = new QWidget(m_selector);
    // The contents lie over the button, so they let the mouse through and the whole area acts as
    // one control.
    selectorBody->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectorLayout = new QVBoxLayout(selectorBody);
    m_selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorRow->addWidget(selectorBody, 1);
    m_arrow = new QLabel(QStringLiteral("▾"), m_selector);
    m_arrow->setObjectName(QStringLiteral("selectorArrow"));
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    selectorRow->addWidget(m_arrow);
    connect(m_selector, &QPushButton::clicked, this, [this] {
        m_state.toggleList();
        refresh();
    });
    layout->addWidget(m_selector);

    m_others = new QFrame(card);
    m_others->setObjectName(QStringLiteral("otherUsers"));
    m_others->setFrameShape(QFrame::StyledPanel);
    // The parent argument installs the layout on m_others, where rebuildOtherUsers finds it again
    // through layout().
    new QVBoxLayout(m_others);
    layout->addWidget(m_others);

    m_modeLink = new QPushButton(card);
    m_modeLink->setObjectName(QStringLiteral("modeLink"));
    m_modeLink->setFlat(true);
    m_modeLink->setStyleSheet(themedSheet(QStringLiteral("color: @accent; text-align: right;")));
    connect(m_modeLink, &QPushButton::clicked, this, [this] {
        // The fields are emptied by hand because refresh copies the state's texts into them only
        // when the shown user changes.
        m_state.toggleMode();
        m_pin->clear();
        m_password->clear();
        refresh();
    });
    layout->addWidget(m_modeLink, 0, Qt::AlignRight);

    m_pin = new PinField(card);
    m_pin->setObjectName(QStringLiteral("pinField"));
    // textEdited reports typing but not setText, so refresh can fill the field without setting off
    // a login. When setPin returns true, the PIN is submitted at once, with no need for the login
    // button.
    connect(m_pin, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_state.setPin(text)) {
            m_pin->clearFocus();
            submit();
        }
    });
    layout->addWidget(m_pin, 0, Qt::AlignHCenter);

    m_password = new QLineEdit(card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setPlaceholderText(kv::t(QStringLiteral("password"), QStringLiteral("Password")));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumHeight(40);
    QAction* eye = m_password->addAction(eyeIcon(false), QLineEdit::TrailingPosition);
    eye->setObjectName(QStringLiteral("togglePassword"));
    connect(eye, &QAction::triggered, this, [this, eye] {
        m_state.togglePasswordHidden();
        // Only the icon changes here; refresh sets the echo mode from the same flag.
        eye->setIcon(eyeIcon(!m_state.passwordHidden()));
        refresh();
    });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setPassword(text); });
    connect(m_password, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    layout->addWidget(m_password);

    m_lock = new QLabel(QStringLiteral("⚠ ") + LoginScreenState::lockMessage(), card);
    m_lock->setObjectName(QStringLiteral("lockMessage"));
    m_lock->setWordWrap(true);
    m_lock->setStyleSheet(themedSheet(QStringLiteral("color: @danger;")));
    layout->addWidget(m_lock);

    m_login = new QPushButton(kv::t(QStringLiteral("login"), QStringLiteral("Login")), card);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setFixedHeight(48);
    m_login->setStyleSheet(primaryButtonStyle());
    connect(m_login, &QPushButton::clicked, this, &LoginScreen::submit);
    layout->addWidget(m_login);
    m_spinner = busyIndicator(card, 48);
    layout->addWidget(m_spinner);

    // Fires once per start; refresh starts it again for as long as a lock is running.
    m_lockTimer = new QTimer(this);
    m_lockTimer->setSingleShot(true);
    connect(m_lockTimer, &QTimer::timeout, this, &LoginScreen::refresh);

    // An error already in the state counts as seen, so onAuthChanged doesn't report a failure from
    // before this screen was opened.
    if (const auto auth = m_env.auth.get())
        m_lastError = auth->state().error;
    // The auth and user callbacks are set up after the widgets because they call refresh, which
    // touches the widgets made above. The closing refresh draws the card even if no users are ever
    // delivered.
    followAuth(this, m_env.auth, [this] { onAuthChanged(); });
    watchUsers();
    refresh();
}

LoginScreen::~LoginScreen()
{
    // The watch's callback captures this screen, so the query is cancelled before the members go.
    // There is no query if no database was available.
    if (m_usersQuery)
        m_usersQuery->cancel();
}

void LoginScreen::watchUsers()
{
    // A database that fails to open is treated like none at all: nothing is watched, and the card
    // still comes up.
    try {
        m_db = m_env.database ? m_env.database() : nullptr;
    } catch (const std::exception&) {
        m_db.reset();
    }
    if (!m_db)
        return;
    // Roles are watched along with users because the badges show role names. The first function
    // reads through its own argument and touches no member; the second hands the result to the
    // state.
    m_usersQuery = m_db->watch(
        {QStringLiteral("users"), QStringLiteral("roles")},
        [](AppDatabase& db) {
            QHash<QString, QString> names;
            for (const Role& role : db.roles().select())
                names.insert(role.id, role.name);
            return std::pair{db.users().select(), names};
        },
        [this](const std::pair<std::vector<User>, QHash<QString, QString>>& read) {
            m_state.setRoleNames(read.second);
            m_state.setUsers(QList<User>(read.first.begin(), read.first.end()));
            // The key holds role ids, not role names, so a renamed role would leave it unchanged.
            // Clearing it makes an open list of users rebuild with the new name.
            m_othersKey.clear();
            refresh();
        });
}

void LoginScreen::onAuthChanged()
{
    const auto notifier = m_env.auth.get();
    const AuthState auth = notifier ? notifier->state() : AuthState();
    // An error is reported when it differs from the last one noted. Since m_lastError also follows
    // the state back to no error, the same failure is reported again if the state was free of
    // errors in between.
    if (auth.error && auth.error != m_lastError)
        AppNotify::error(LoginScreenState::friendlyError(*auth.error, auth.attemptsLeft, auth.lockMinutesLeft));
    m_lastError = auth.error;
    refresh();
}

void LoginScreen::refresh()
{
    const auto notifier = m_env.auth.get();
    const AuthState auth = notifier ? notifier->state() : AuthState();
    const std::optional<User> shown = m_state.resolveShown(auth.rememberedEmail);
    // One reading of the clock serves the lock test, its text, the timer and the login button, so
    // they can't disagree within a single refresh.
    const QDateTime now = m_env.now();

    m_business->setText(m_businessName.isEmpty() ? QStringLiteral("Kestrovan ERP") : m_businessName);
    m_noUsers->setVisible(!shown);
    m_selector->setVisible(shown.has_value());

    // The shown user changed: the fields were cleared with the mode.
    const QString shownKey = shown ? shown->id : QString();
    // Limited to a change of user because setText moves the cursor to the end, which would disturb
    // someone typing in the middle of a password.
    if (shownKey != m_shownKey) {
        m_shownKey = shownKey;
        m_pin->setText(m_state.pin());
        m_password->setText(m_state.password());
    }
    if (shown) {
        const QString rowKey = shown->id + shown->name + shown->role + shown->email.value_or(QString());
        // The joined fields are kept as a property on the button, so the row isn't rebuilt on each
        // refresh while they stay the same.
        if (m_selector->property("rowKey").toString() != rowKey) {
            m_selector->setProperty("rowKey", rowKey);
            // takeAt gives up the layout item without deleting the widget it holds, so both are
            // deleted here.
            while (QLayoutItem* item = m_selectorLayout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            // Adding the row to this layout moves it under the body widget that ignores the mouse,
            // so clicks on it still reach the button.
            m_selectorLayout->addWidget(userRow(*shown, 44, m_selector));
        }
    }
    // With a single user there is nobody to switch to, so the selector is shown but disabled and
    // has no arrow.
    const bool several = m_state.users().size() >= 2;
    m_selector->setEnabled(several);
    m_arrow->setVisible(several);
    m_arrow->setText(m_state.listOpen() ? QStringLiteral("▴") : QStringLiteral("▾"));
    rebuildOtherUsers();
    m_others->setVisible(m_state.listOpen());

    // Switching between PIN and password is offered only to a user who has a PIN stored.
    const bool hasPin = shown && shown->pinHash.has_value();
    m_modeLink->setVisible(hasPin);
    m_modeLink->setText(m_state.pinMode() ? kv::t(QStringLiteral("usePasswordInstead"), QStringLiteral("Use password instead"))
                                          : kv::t(QStringLiteral("usePinInstead"), QStringLiteral("Use PIN instead")));
    m_pin->setVisible(m_state.pinMode());
    m_password->setVisible(!m_state.pinMode());
    m_password->setEchoMode(m_state.passwordHidden() ? QLineEdit::Password : QLineEdit::Normal);

    const bool locked = m_state.isLocked(now);
    m_pin->setLocked(locked);
    m_lock->setVisible(locked);
    // Stopped on each pass, so a wait begun for another user or an earlier lock doesn't linger.
    m_lockTimer->stop();
    if (locked)
        m_lock->setText(QStringLiteral("⚠ ") + m_state.lockText(now));
    if (locked && shown && shown->pinLockedUntil && *shown->pinLockedUntil > now) {
        // Drawn again when the lock runs out, so the cells open without a click.
        const qint64 wait = now.msecsTo(*shown->pinLockedUntil) + 1;
        // A lock with 90 seconds left waits 90001 ms; the extra millisecond puts the clock past
        // the end of the lock. The cap of 24 hours is 86400000 ms, which fits an int. A longer
        // lock wakes the timer early, and refresh then starts it for the rest.
        m_lockTimer->start(int(std::min<qint64>(wait, 24LL * 3600 * 1000)));
    }
    m_login->setEnabled(m_state.canSubmit(auth.isLoading, now));
    // The button and the spinner take turns, so one of them is shown at a time.
    m_login->setVisible(!auth.isLoading);
    m_spinner->setVisible(auth.isLoading);
}

void LoginScreen::rebuildOtherUsers()
{
    QString key;
    // A closed list counts as having no users, which gives an empty key.
    const QList<User> others = m_state.listOpen() ? m_state.otherUsers() : QList<User>();
    for (const User& user : others)
        key += user.id + user.name + user.role + u'|';
    // Refresh runs on many events, so the buttons are left in place while the key is the same. It
    // has one part per user, each ending in "|", in the order shown.
    if (key == m_othersKey)
        return;
    m_othersKey = key;
    QLayout* layout = m_others->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < others.size(); ++i) {
        if (i > 0) {
            auto* line = new QFrame(m_others);
            line->setFrameShape(QFrame::HLine);
            layout->addWidget(line);
        }
        auto* button = new QPushButton(m_others);
        button->setObjectName(QStringLiteral("otherUser_") + others[i].id);
        button->setFlat(true);
        button->setMinimumHeight(48);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(6, 4, 6, 4);
        QWidget* body = userRow(others[i], 36, button);
        body->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(body);
        // Copied for the lambda, because others is local to this call and is gone by the time of a
        // click.
        const QString id = others[i].id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            m_state.choose(id);
            refresh();
        });
        layout->addWidget(button);
    }
}

// Serves both the selector, with an avatar of 44, and the list of other users, with one of 36. The
// parent owns the row until the caller's layout takes it in.
QWidget* LoginScreen::userRow(const User& user, int avatarSize, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(avatarLabel(LoginScreenState::avatarLetter(user), avatarSize, row));
    auto* info = new QVBoxLayout;
    auto* email = new QLabel(LoginScreenState::emailOf(user), row);
    email->setObjectName(QStringLiteral("userEmail"));
    email->setStyleSheet(QStringLiteral("font-weight: bold;"));
    info->addWidget(email);
    auto* badge = new QLabel(m_state.roleBadge(user.role), row);
    badge->setObjectName(QStringLiteral("roleBadge"));
    badge->setStyleSheet(themedSheet(QStringLiteral(
        "font-size: @fontCaption; padding: 1px 6px; border: 1px solid @accent; border-radius: 6px; color: @accent;")));
    // The alignment keeps the badge as wide as its text instead of stretching it across the row,
    // and follows the layout direction.
    info->addWidget(badge, 0, Qt::AlignLeading);
    layout->addLayout(info, 1);
    return row;
}

void LoginScreen::submit()
{
    // Held for the call: the notifier may be replaced by what the call sets off.
    const std::shared_ptr<AuthNotifier> auth = m_env.auth.get();
    // Tested here as well as on the button, because Enter in the password field and a completed
    // PIN come here without it.
    if (!auth || !m_state.canSubmit(auth->state().isLoading, m_env.now()))
        return;
    // The state picks the kind of login and supplies the account and the secret, or says what is
    // wrong and which field needs attention.
    const LoginSubmission submission = m_state.submit();
    switch (submission.kind) {
    case LoginSubmission::Kind::refused:
        // A refusal without a key shows no message and can still move the focus.
        if (!submission.errorKey.isEmpty())
            AppNotify::error(kv::t(submission.errorKey, submission.errorEnglish));
        if (submission.focusPin)
            m_pin->setFocus();
        if (submission.focusPassword)
            m_password->setFocus();
        return;
    case LoginSubmission::Kind::pin:
        auth->loginWithPin(submission.account, submission.secret);
        return;
    case LoginSubmission::Kind::password:
        auth->login(submission.account, submission.secret, true);
        return;
    }
}

void LoginScreen::exit()
{
    // The session is ended before the owner is told, so the exit callback runs after logout has
    // been called.
    if (const auto auth = m_env.auth.get())
        auth->logout();
    if (m_onExit)
        m_onExit();
}
