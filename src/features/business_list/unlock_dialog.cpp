/*
 * Builds a password dialog whose wording and button colour follow its purpose, and returns the
 * text only after a non-blank entry. While a wait is running, the field and the button are
 * disabled and a one-second timer counts down; showWait draws each step and, at zero, stops the
 * timer and frees the field. Button and Enter both go through submit, which tests the wait and the
 * blank entry before it accepts. The error flag drives the field's border and is dropped at the
 * next change of the text.
 */
#include "features/business_list/unlock_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

UnlockDialog::UnlockDialog(const AccountMeta& meta, QWidget* parent, Purpose purpose, int waitSeconds)
    : QDialog(parent)
    , m_secondsLeft(std::max(0, waitSeconds))
{
    const QString action = purpose == Purpose::deleteBusiness
        ? kv::t(QStringLiteral("deleteBusinessButton"), QStringLiteral("Delete Business"))
        : purpose == Purpose::checkFile ? kv::t(QStringLiteral("checkDatabaseFile"), QStringLiteral("Check File"))
                                        : kv::t(QStringLiteral("unlockAccount"), QStringLiteral("Unlock Account"));
    setWindowTitle(action);
    setMaximumWidth(380);
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    // An empty name has no first letter and would leave the square blank, so a question mark
    // stands in.
    auto* initial = new QLabel(meta.name.isEmpty() ? QStringLiteral("?") : meta.name.left(1).toUpper(), this);
    initial->setObjectName(QStringLiteral("initial"));
    initial->setFixedSize(32, 32);
    initial->setAlignment(Qt::AlignCenter);
    initial->setStyleSheet(
        QStringLiteral("background:palette(highlight);color:palette(highlighted-text);font-weight:800;border-radius:4px;"));
    auto* name = new ElidedLabel(meta.name, this);
    name->setObjectName(QStringLiteral("name"));
    name->setStyleSheet(themedSheet(QStringLiteral("font-weight:bold;font-size:@fontHeading;")));
    nameRow->addWidget(initial);
    nameRow->addWidget(name, 1);
    layout->addLayout(nameRow);

    auto* hint = new QLabel(purpose == Purpose::deleteBusiness
                                ? kv::t(QStringLiteral("enterDbPasswordToDelete"),
                                        QStringLiteral("Enter this business's database password to delete it"))
                                : purpose == Purpose::checkFile
                                ? kv::t(QStringLiteral("enterDbPasswordToCheckFile"),
                                        QStringLiteral("Enter this business's database password to check its file"))
                                : kv::t(QStringLiteral("enterDbPassword"), QStringLiteral("Enter database password to unlock")),
                            this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* fieldRow = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("password"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(kv::t(QStringLiteral("password"), QStringLiteral("Password")));
    m_eye = new QToolButton(this);
    m_eye->setObjectName(QStringLiteral("showPassword"));
    m_eye->setCheckable(true);
    m_eye->setText(QStringLiteral("👁"));
    // Toggling changes only the echo mode; the text in the field stays as it is.
    connect(m_eye, &QToolButton::toggled, this,
            [this](bool shown) { m_field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(m_eye);
    layout->addLayout(fieldRow);

    m_wait = new QLabel(this);
    m_wait->setObjectName(QStringLiteral("wait"));
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setWordWrap(true);
    m_wait->setStyleSheet(themedSheet(QStringLiteral("color:@danger;")));
    layout->addWidget(m_wait);

    auto* unlock = new QPushButton(action, this);
    // showWait reaches the button through m_submit, so this must be set before showWait runs at
    // the end.
    m_submit = unlock;
    unlock->setObjectName(QStringLiteral("unlock"));
    unlock->setDefault(true);
    unlock->setMinimumHeight(48);
    unlock->setStyleSheet(purpose == Purpose::deleteBusiness
                              ? themedSheet(QStringLiteral("background:@dangerStrong;color:white;"))
                              : themedSheet(QStringLiteral("background:@accent;color:white;")));
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFlat(true);
    layout->addWidget(unlock);
    layout->addWidget(cancel);

    connect(unlock, &QPushButton::clicked, this, &UnlockDialog::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &UnlockDialog::submit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires when the text is set by code, so any change ends the error mark. The
    // flag is tested first so that the style sheet is not set again at each key press.
    connect(m_field, &QLineEdit::textChanged, this, [this] {
        if (m_error) {
            m_error = false;
            updateBorder();
        }
    });
    m_countDown = new QTimer(this);
    m_countDown->setInterval(1000);
    connect(m_countDown, &QTimer::timeout, this, [this] {
        // Clamped at 0. From 2 the ticks give 1 and then 0, where showWait stops the timer.
        m_secondsLeft = std::max(0, m_secondsLeft - 1);
        showWait();
    });
    // The timer starts only for a real wait; showWait runs either way, because it also sets the
    // enabled state and hides the empty line.
    if (m_secondsLeft > 0)
        m_countDown->start();
    showWait();
    m_field->setFocus();
    updateBorder();
}

QString UnlockDialog::waitText() const
{
    if (m_secondsLeft <= 0)
        return {};
    return kv::t(QStringLiteral("wrongPasswordsWait"), QStringLiteral("Too many wrong passwords. Try again in {seconds} s."),
                 {{QStringLiteral("seconds"), QString::number(m_secondsLeft)}});
}

void UnlockDialog::showWait()
{
    const bool waiting = m_secondsLeft > 0;
    m_wait->setText(waitText());
    m_wait->setVisible(waiting);
    m_field->setEnabled(!waiting);
    m_submit->setEnabled(!waiting);
    // A disabled field cannot hold the focus, so it is given back after the field is enabled.
    if (!waiting) {
        m_countDown->stop();
        m_field->setFocus();
    }
}

QString UnlockDialog::password() const
{
    return m_field->text();
}

void UnlockDialog::submit()
{
    // submit is a public slot, so it can be called while the button is disabled.
    if (m_secondsLeft > 0)
        return;
    // Trimming is only for the test: a text of spaces is refused, but " abc " is later returned
    // with its spaces.
    if (!m_field->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    m_error = true;
    updateBorder();
    AppNotify::error(kv::t(QStringLiteral("pleaseEnterPassword"), QStringLiteral("Please enter your password")));
    m_field->setFocus();
}

void UnlockDialog::updateBorder()
{
    // An empty style sheet gives the field its normal border back.
    m_field->setStyleSheet(m_error ? themedSheet(QStringLiteral("border:1.5px solid @danger;")) : QString());
}

std::optional<QString> UnlockDialog::ask(const AccountMeta& meta, QWidget* parent, Purpose purpose, int waitSeconds)
{
    UnlockDialog dialog(meta, parent, purpose, waitSeconds);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}
