/*
 * Builds the profile card and redraws it from its AccountSectionState. Typing a name goes into the
 * state through setName(), the save button calls save(), and each changed() signal runs render(),
 * which rewrites header, fields and button. The outcome of a save comes back as saved() or
 * saveFailed() and becomes a notification. The signals are connected before loadUser() is called,
 * so the loaded profile reaches the widgets.
 */
#include "features/settings/account_section.h"

#include "base/localization/translate.h"
#include "features/settings/account_section_state.h"
#include "features/settings/settings_controls.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

_AccountSection::_AccountSection(SettingsEnvironment env, QString userId, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("accountSection"));
    // The state is a child of this widget and is deleted with it, so a reference taken from
    // state() must not outlive the section.
    m_state = new AccountSectionState(std::move(env), std::move(userId), this);
    const ThemeColors theme = ThemeColors::of(this);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    m_avatar = new QLabel(body);
    m_avatar->setObjectName(QStringLiteral("avatar"));
    m_avatar->setFixedSize(56, 56);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setStyleSheet(themedSheet(QStringLiteral("QLabel { background: @accent; color: @gray900; border-radius: 28px;"
                                                       " font-size: @fontDisplay; font-weight: 700; }")));
    // A child of the avatar that sits in no layout: it lies over the circle, and render() has to
    // size and place it.
    m_badge = new QLabel(m_avatar);
    m_badge->setObjectName(QStringLiteral("roleBadge"));
    m_badge->setStyleSheet(
        themedSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                                   " font-size: @fontBadge; font-weight: 600; padding: 0 3px; }"))
            .arg(theme.surface.name(), theme.text.name(), theme.border.name()));
    header->addWidget(m_avatar, 0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    m_name = new QLabel(body);
    m_name->setObjectName(QStringLiteral("profileName"));
    m_name->setStyleSheet(
        themedSheet(QStringLiteral("font-weight: 700; font-size: @fontSubtitle; color: %1;")).arg(theme.text.name()));
    m_email = new QLabel(body);
    m_email->setObjectName(QStringLiteral("profileEmail"));
    m_email->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name()));
    who->addWidget(m_name);
    who->addWidget(m_email);
    who->addStretch();
    header->addLayout(who, 1);
    column->addLayout(header);

    m_nameInput = new _Inp(QString(), kv::t(QStringLiteral("yourName")), InpKeyboard::text,
                           [this](const QString& text) { m_state->setName(text); });
    column->addWidget(new _Field(kv::t(QStringLiteral("displayName")), m_nameInput, body));
    // The callback is empty, so nothing typed here reaches the state; render() fills the field
    // from it.
    m_emailInput = new _Inp(QString(), QStringLiteral("name@example.com"), InpKeyboard::email, {}, false);
    column->addWidget(new _Field(kv::t(QStringLiteral("email")), m_emailInput, body));

    m_save = new _SaveBtn(false, [this] { m_state->save(); }, kv::t(QStringLiteral("saveChanges")), body);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(m_save);
    column->addLayout(saveRow);

    // The right to edit is read once, here; save() checks the permissions again when it runs.
    auto* form = new _EditLock(m_state->canEdit(), body);
    auto* card = new _SectionCard(QStringLiteral("👤"), QColor::fromRgba(accentColor), kv::t(QStringLiteral("profile")), form);

    const SectionPage scroll = sectionScrollPage(this);
    scroll.column->addWidget(card);
    scroll.column->addStretch();

    connect(m_state, &AccountSectionState::changed, this, &_AccountSection::render);
    connect(m_state, &AccountSectionState::saved, this, [] { AppNotify::success(kv::t(QStringLiteral("profileSaved"))); });
    connect(m_state, &AccountSectionState::saveFailed, this, [](const QString& error) {
        AppNotify::error(kv::t(QStringLiteral("errorSaving"), {{QStringLiteral("error"), AppNotify::withoutExceptionPrefix(error)}}));
    });
    // Draws the still empty state, with "?" in the circle, no badge and a dash for the e-mail,
    // until the profile arrives.
    render();
    m_state->loadUser();
}

void _AccountSection::render()
{
    m_avatar->setText(m_state->avatarLetter());
    const QString badge = m_state->roleBadge();
    m_badge->setText(badge);
    m_badge->setVisible(!badge.isEmpty());
    // The label must take the size of its new text before its height is used: a badge 16 high in
    // the circle of 56 lands at y = 40.
    m_badge->adjustSize();
    // The lower left corner of the circle, whatever the reading direction.
    m_badge->move(0, m_avatar->height() - m_badge->height());
    m_name->setText(m_state->name().isEmpty() ? kv::t(QStringLiteral("user")) : m_state->name());
    m_email->setText(m_state->emailLine());
    // This also runs while the user types, since setName() emits changed(). setName() ignores an
    // unchanged text, which ends the round should the field report this value back.
    m_nameInput->setValue(m_state->name());
    m_emailInput->setValue(m_state->email());
    m_save->setBusy(m_state->isSaving());
}
