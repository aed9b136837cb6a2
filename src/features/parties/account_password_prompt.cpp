/*
 * Shows the password prompt and mirrors an AccountPasswordPromptState, which holds the typed text,
 * the flags and the running check. Each event changes the state first and then calls redraw(),
 * which sets echo mode, border, buttons and label from it. An attempt hands the password to the
 * check; a yes accepts the dialog, a no reports an error and leaves it open. Every way of closing
 * passes through done(), which wipes the password.
 */
#include "features/parties/account_password_prompt.h"

#include "base/localization/translate.h"
#include "features/parties/party_form_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

AccountPasswordPrompt::AccountPasswordPrompt(AccountPasswordPromptState::Kind kind, const QString& accountName,
                                             AccountPasswordCheck check, QWidget* parent)
    : QDialog(parent)
    , m_state(kind, accountName, std::move(check))
{
    setObjectName(QStringLiteral("accountPasswordPrompt"));
    setModal(true);
    setMaximumWidth(380);
    setWindowTitle(kv::t(m_state.titleKey()));
    // Parsed to a QColor because the icon's ground needs the separate red, green and blue parts.
    const QColor colour(m_state.colour());
    const ThemeColors colours = ThemeColors::of(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    auto* icon = new QLabel(kind == AccountPasswordPromptState::Kind::locked ? QStringLiteral("🔒") : QStringLiteral("⛔"), this);
    icon->setAlignment(Qt::AlignCenter);
    // The fixed 48 pixels and the radius of 24 in the sheet make a circle; change them together.
    icon->setFixedSize(48, 48);
    icon->setStyleSheet(
        themedSheet(QStringLiteral("background: rgba(%1,%2,%3,38); border-radius: 24px; font-size: @fontHeadingLarge;"))
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("promptTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontTitle;")));
    layout->addWidget(title);
    auto* message = new QLabel(m_state.message(), this);
    message->setObjectName(QStringLiteral("promptMessage"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    layout->addWidget(message);

    auto* fieldRow = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("passwordField"));
    m_field->setPlaceholderText(kv::t(QStringLiteral("password")));
    m_field->setEchoMode(QLineEdit::Password);
    // textEdited fires for the user's typing only, not for setText() or clear(). Code that fills
    // the field itself must also call setPassword on the state, since attempt() reads the password
    // from there.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setPassword(text);
        redraw();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &AccountPasswordPrompt::attempt);
    fieldRow->addWidget(m_field, 1);
    m_eye = textButton(QStringLiteral("👁"), QStringLiteral("eyeButton"), this);
    connect(m_eye, &QPushButton::clicked, this, [this] {
        m_state.obscured = !m_state.obscured;
        redraw();
    });
    fieldRow->addWidget(m_eye);
    layout->addLayout(fieldRow);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(kv::t(QStringLiteral("cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    // Without this, Enter in the field would also press the dialog's default button, on top of the
    // attempt that returnPressed starts.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton(kv::t(m_state.confirmKey()), this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setAutoDefault(false);
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; padding: 8px; }").arg(colour.name()));
    connect(m_confirm, &QPushButton::clicked, this, &AccountPasswordPrompt::attempt);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    layout->addLayout(buttons);
    m_field->setFocus();
    // Comes last because redraw() uses the field and both buttons.
    redraw();
}

// Reads nothing but the state and the theme and leaves the typed text alone, so it can be called
// after any change. While a check runs both buttons are off and the confirm label is "…".
void AccountPasswordPrompt::redraw()
{
    const ThemeColors colours = ThemeColors::of(this);
    m_field->setEchoMode(m_state.obscured ? QLineEdit::Password : QLineEdit::Normal);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; padding: 6px; } QLineEdit:focus { border-color: %2; }")
            .arg(m_state.failed ? colours.danger.name() : colours.border.name(), m_state.colour()));
    m_field->setProperty("failed", m_state.failed);
    m_confirm->setEnabled(!m_state.busy);
    m_cancel->setEnabled(!m_state.busy);
    m_confirm->setText(m_state.busy ? QStringLiteral("…") : kv::t(m_state.confirmKey()));
}

void AccountPasswordPrompt::attempt()
{
    // The answer may come after the prompt is gone, or close it, so the callback reaches the
    // dialog only through this guarded pointer.
    const QPointer<AccountPasswordPrompt> alive(this);
    const bool started = m_state.attempt([alive](bool yes) {
        if (!alive)
            return;
        if (yes) {
            // accept() goes through done(), so the password is wiped on success as well.
            alive->accept();
            return;
        }
        AppNotify::error(kv::t(QStringLiteral("incorrectPassword")));
        alive->redraw();
    });
    // The check may answer inside the call, before attempt() returns. Redrawing here is still
    // right, because redraw() shows whatever state the answer left. When nothing started there is
    // nothing to show.
    if (started && alive)
        redraw();
}

// accept(), reject(), Escape and the window's close button all end here in QDialog, so the wiping
// needs no other place.
void AccountPasswordPrompt::done(int result)
{
    // The typed password goes with the prompt.
    m_state.clear();
    m_field->clear();
    // Called last, as it hides the dialog and ends exec().
    QDialog::done(result);
}

// Runs a nested event loop until the prompt closes, so timers, live updates and deletions can
// happen before it returns. Callers must check that their own objects still exist. Cancelling
// returns false.
bool askAccountPassword(QWidget* parent, AccountPasswordPromptState::Kind kind, const QString& accountName,
                        AccountPasswordCheck check)
{
    AccountPasswordPrompt prompt(kind, accountName, std::move(check), parent);
    return prompt.exec() == QDialog::Accepted;
}
