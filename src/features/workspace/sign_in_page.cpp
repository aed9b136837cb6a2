#include "features/workspace/sign_in_page.h"

#include "core/auth/auth_notifier.h"
#include "core/localization/translate.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SignInPage::SignInPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("signInPage"));
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* card = new QWidget(this);
    card->setMaximumWidth(380);
    auto* form = new QFormLayout(card);
    auto* heading = new QLabel(QStringLiteral("Kestrovan"), card);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    heading->setFont(bold);
    form->addRow(heading);
    m_email = new QLineEdit(card);
    m_email->setObjectName(QStringLiteral("email"));
    m_password = new QLineEdit(card);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(kv::t(QStringLiteral("email"), QStringLiteral("Email")), m_email);
    form->addRow(kv::t(QStringLiteral("password"), QStringLiteral("Password")), m_password);
    m_error = new QLabel(card);
    m_error->setObjectName(QStringLiteral("signInError"));
    m_error->setStyleSheet(QStringLiteral("color: #DC2626;"));
    m_error->setWordWrap(true);
    m_error->hide();
    form->addRow(m_error);
    m_signIn = new QPushButton(kv::t(QStringLiteral("login"), QStringLiteral("Sign in")), card);
    m_signIn->setObjectName(QStringLiteral("signIn"));
    m_signIn->setDefault(true);
    form->addRow(m_signIn);
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch(2);
    connect(m_signIn, &QPushButton::clicked, this, &SignInPage::signIn);
    connect(m_password, &QLineEdit::returnPressed, this, &SignInPage::signIn);
}

void SignInPage::signIn()
{
    const std::shared_ptr<AuthNotifier> auth = authStateProvider().get();
    QPointer<SignInPage> self(this);
    QPointer<AuthNotifier> notifier(auth.get());
    disconnect(m_followed);
    m_followed = connect(auth.get(), &AuthNotifier::stateChanged, this, [self, notifier] {
        if (!self || !notifier)
            return;
        const auto& error = notifier->state().error;
        self->m_error->setVisible(error.has_value());
        self->m_error->setText(error.value_or(QString()));
    });
    auth->login(m_email->text().trimmed(), m_password->text());
}
