/*
 * Builds the sign-up page and hands a checked entry to the authentication notifier. The
 * constructor lays out the widgets and connects them; submit() gathers the texts into a
 * RegisterForm, shows its errors and registers only when there are none. The outcome does not come
 * back through submit(): followAuth() and the locale node call refresh(), which redraws the error
 * box, the button or spinner and the language chip from the current state.
 */
#include "features/users/register_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/users/locale_cycle.h"
#include "features/users/users_widgets.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "ui/theme/theme_colors.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

RegisterScreen::RegisterScreen(UsersEnvironment env, std::function<void()> onSignIn, std::function<void()> onCycleLocale,
                               QWidget* parent)
    : WelcomePage({kv::t(QStringLiteral("getStarted"), QStringLiteral("Get Started")),
                   kv::t(QStringLiteral("createAccountTagline"),
                         QStringLiteral("Create your Kestrovan account\nand start managing your business.")),
                   {kv::t(QStringLiteral("secureOfflineStorage"), QStringLiteral("Secure offline-first storage")),
                    kv::t(QStringLiteral("optionalCloudSync"), QStringLiteral("Optional cloud sync when ready")),
                    kv::t(QStringLiteral("worksOnDesktop"), QStringLiteral("Works on desktop & mobile"))},
                   kv::t(QStringLiteral("signUpTitle"), QStringLiteral("Create Account"))},
                  parent)
    , m_env(std::move(env))
    , m_onSignIn(std::move(onSignIn))
    , m_onCycleLocale(std::move(onCycleLocale))
{
    setObjectName(QStringLiteral("registerScreen"));
    // Tests the member because the parameter has been moved from. After this m_onCycleLocale can
    // be called unless the default was needed and replaced it, so the chip's handler calls it
    // without a test.
    if (!m_onCycleLocale)
        m_onCycleLocale = [this] {
            // The database is asked for at each click, not once at construction, so the one open
            // at that moment is used. The shared pointer keeps it alive during the call; if
            // fetching it throws a std::exception, db stays null and the call gets a null pointer.
            std::shared_ptr<AppDatabase> db;
            try {
                db = m_env.database ? m_env.database() : nullptr;
            } catch (const std::exception&) {
            }
            cycleToNextLocale(db.get());
        };

    // Widgets appear in the order they are added to this layout, so moving a block below moves it
    // on the page.
    auto* form = formLayout();
    QWidget* box = formBox();
    auto* heading = new QLabel(kv::t(QStringLiteral("signUp"), QStringLiteral("Sign up")), box);
    heading->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontDisplay; font-weight: bold;")));
    form->addWidget(heading);
    form->addWidget(new QLabel(kv::t(QStringLiteral("createYourAccount"), QStringLiteral("Create your account")), box));
    // Each call returns the line edit and stores its error label through the last argument;
    // submit() later fills these labels.
    m_name = addCheckedField(QStringLiteral("fullName"), kv::t(QStringLiteral("fullName"), QStringLiteral("Full name")),
                             kv::t(QStringLiteral("yourName"), QStringLiteral("Your name")), &m_nameError);
    m_email = addCheckedField(QStringLiteral("email"), kv::t(QStringLiteral("email"), QStringLiteral("Email")),
                              QStringLiteral("you@example.com"), &m_emailError);
    m_password = addCheckedField(QStringLiteral("password"), kv::t(QStringLiteral("password"), QStringLiteral("Password")),
                                 QStringLiteral("••••••••"), &m_passwordError);
    m_confirmation = addCheckedField(QStringLiteral("confirmPassword"),
                                     kv::t(QStringLiteral("confirmPassword"), QStringLiteral("Confirm password")),
                                     QStringLiteral("••••••••"), &m_confirmationError);
    // Both password fields start hidden and have their own eye, so showing one leaves the other
    // hidden.
    for (QLineEdit* field : {m_password, m_confirmation}) {
        field->setEchoMode(QLineEdit::Password);
        QAction* eye = field->addAction(eyeIcon(false), QLineEdit::TrailingPosition);
        connect(eye, &QAction::triggered, field, [field, eye] {
            // Read from the field itself, so no separate flag can drift from what is shown. The
            // new echo mode and the icon both follow from this one value.
            const bool show = field->echoMode() == QLineEdit::Password;
            field->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
            eye->setIcon(eyeIcon(show));
        });
    }
    // Return submits from the last field only; the other three have no such connection here.
    connect(m_confirmation, &QLineEdit::returnPressed, this, &RegisterScreen::submit);

    m_errorBox = new QLabel(box);
    m_errorBox->setObjectName(QStringLiteral("errorBox"));
    m_errorBox->setWordWrap(true);
    m_errorBox->setStyleSheet(
        themedSheet(QStringLiteral("color: @danger; background: @dangerTint; border-radius: 8px; padding: 8px;")));
    form->addWidget(m_errorBox);

    // Also sets m_spinner, which refresh() shows in place of the button while a request runs.
    m_submit = addSubmit(kv::t(QStringLiteral("signUpButton"), QStringLiteral("Create Account")), &m_spinner);
    connect(m_submit, &QPushButton::clicked, this, &RegisterScreen::submit);

    auto* signIn = new QHBoxLayout;
    signIn->addStretch();
    signIn->addWidget(new QLabel(kv::t(QStringLiteral("alreadyHaveAccount"), QStringLiteral("Already have an account?")), box));
    auto* link = new QPushButton(kv::t(QStringLiteral("signInButton"), QStringLiteral("Sign in")), box);
    link->setObjectName(QStringLiteral("signInLink"));
    link->setFlat(true);
    link->setStyleSheet(themedSheet(QStringLiteral("color: @accent; font-weight: bold;")));
    connect(link, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (m_onSignIn)
            m_onSignIn();
    });
    signIn->addWidget(link);
    signIn->addStretch();
    form->addLayout(signIn);

    m_languageChip = new QPushButton(box);
    m_languageChip->setObjectName(QStringLiteral("languageChip"));
    m_languageChip->setStyleSheet(QStringLiteral("border: 1px solid palette(dark); border-radius: 14px; padding: 4px 12px;"));
    connect(m_languageChip, &QPushButton::clicked, this, [this] { m_onCycleLocale(); });
    // With this screen as the receiver, Qt drops the connection when the screen is destroyed, so a
    // later locale change cannot reach it.
    connect(&localePod(), &StateNode::changed, this, &RegisterScreen::refresh);
    form->addWidget(m_languageChip, 0, Qt::AlignHCenter);
    followAuth(this, m_env.auth, [this] { refresh(); });
    // Must come after all widgets are made: refresh() uses m_errorBox, m_submit, m_spinner and
    // m_languageChip without a null test. It also sets the first state, before any change is
    // signalled.
    refresh();
}

// The error label's object name derives from the field's: "email" gives "emailError". The error
// argument is written without a test, so it must not be null.
QLineEdit* RegisterScreen::addCheckedField(const QString& name, const QString& label, const QString& hint, QLabel** error)
{
    QLineEdit* field = addField(name, label, hint);
    *error = fieldError(formBox());
    (*error)->setObjectName(name + QStringLiteral("Error"));
    formLayout()->addWidget(*error);
    return field;
}

RegisterForm RegisterScreen::form() const
{
    // The order must follow the members of RegisterForm. All four are strings, so a swapped pair
    // would still compile.
    return RegisterForm{m_name->text(), m_email->text(), m_password->text(), m_confirmation->text()};
}

void RegisterScreen::submit()
{
    // Holding the shared pointer keeps the notifier alive until the call at the end has returned.
    const std::shared_ptr<AuthNotifier> auth = m_env.auth.get();
    // Hiding the button is not enough while a request runs, since Return in the confirmation field
    // also leads here. This test stops a second registration.
    if (!auth || auth->state().isLoading)
        return;
    const RegisterForm values = form();
    const RegisterForm::Errors errors = values.validate();
    // All four labels are written on every attempt, with an empty string for a field that passes,
    // and before the early return. Otherwise a corrected field would never be told that its error
    // is gone.
    showFieldError(m_nameError, errors.name.value_or(QString()));
    showFieldError(m_emailError, errors.email.value_or(QString()));
    showFieldError(m_passwordError, errors.password.value_or(QString()));
    showFieldError(m_confirmationError, errors.confirmation.value_or(QString()));
    if (!errors.ok())
        return;
    // The e-mail comes before the name here, the reverse of RegisterForm, and a swap would
    // compile. The confirmation has done its work in validate() and is not passed on.
    auth->registerOwner(values.submittedEmail(), values.submittedName(), values.password);
}

void RegisterScreen::refresh()
{
    const auto notifier = m_env.auth.get();
    // Without a notifier a default AuthState is drawn, so the screen can be built and refreshed
    // before one exists.
    const AuthState auth = notifier ? notifier->state() : AuthState();
    m_errorBox->setText(auth.error ? QStringLiteral("⚠ ") + *auth.error : QString());
    m_errorBox->setVisible(auth.error.has_value());
    // The button and the spinner use opposite conditions, so exactly one of them is set visible.
    m_submit->setVisible(!auth.isLoading);
    m_spinner->setVisible(auth.isLoading);
    // The chip names the language that comes next, not the current one: with "en" set it offers
    // Pashto.
    m_languageChip->setText(QStringLiteral("🌐 ") + nextLanguageChipLabel(localePod().get()));
}
