/*
 * Builds the business details form inside the welcome page frame and saves it in one pass.
 * submit() reads the fields through form(), validates them, writes them for the signed-in owner's
 * tenant, then tells the auth notifier and calls onDone. A failed check or an exception leaves the
 * user on the form with the input kept. m_saving guards the whole pass against a second submit.
 */
#include "features/users/setup_business_screen.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/users/users_widgets.h"
#include "session/auth/auth_notifier.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/country_code_picker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

// Builds the widgets from top to bottom, in the order they are added to the form layout. The
// object names give each input and error label a fixed handle that does not depend on the
// language.
SetupBusinessScreen::SetupBusinessScreen(UsersEnvironment env, std::function<void()> onDone, QWidget* parent)
    : WelcomePage({kv::t(QStringLiteral("businessInformation"), QStringLiteral("Business Information")),
                   kv::t(QStringLiteral("tellUsAboutBusiness"),
                         QStringLiteral("Tell us about your business\nso we can customize your experience.")),
                   {kv::t(QStringLiteral("professionalInvoices"), QStringLiteral("Professional invoices")),
                    kv::t(QStringLiteral("customerCommunications"), QStringLiteral("Customer communications")),
                    kv::t(QStringLiteral("betterReporting"), QStringLiteral("Better reporting"))},
                   kv::t(QStringLiteral("businessInfo"), QStringLiteral("Business Info"))},
                  parent)
    , m_env(std::move(env))
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("setupBusinessScreen"));
    auto* form = formLayout();
    QWidget* box = formBox();
    auto* heading = new QLabel(kv::t(QStringLiteral("businessDetails"), QStringLiteral("Business Details")), box);
    heading->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontDisplay; font-weight: bold;")));
    form->addWidget(heading);
    form->addWidget(new QLabel(kv::t(QStringLiteral("addBusinessInfo"), QStringLiteral("Add your business information")), box));

    m_nameEn = addField(QStringLiteral("businessNameEnglish"),
                        kv::t(QStringLiteral("businessNameEnglish"), QStringLiteral("Business Name (English)")),
                        kv::t(QStringLiteral("hintStoreExample"), QStringLiteral("e.g., My Store, ABC Company")));
    // The error labels sit directly under their fields and are filled by submit().
    m_nameError = fieldError(box);
    m_nameError->setObjectName(QStringLiteral("businessNameError"));
    form->addWidget(m_nameError);
    m_nameLocal = addField(QStringLiteral("businessNameLocal"),
                           kv::t(QStringLiteral("businessNameLocal"), QStringLiteral("Business Name (Local/Pashto)")),
                           kv::t(QStringLiteral("optional"), QStringLiteral("Optional")));

    form->addWidget(fieldLabel(kv::t(QStringLiteral("phoneNumber"), QStringLiteral("Phone Number")), box));
    auto* phoneRow = new QHBoxLayout;
    const ThemeColors colors = ThemeColors::of(this);
    // The callback uses m_picker and m_phone, which are both still null while the picker is being
    // constructed, so it may run only once the constructor has set them.
    m_picker = new CountryCodePicker(
        m_country,
        [this](const PhoneCountry& country) {
            // form() takes the country from m_country, not from the picker, so this copy must
            // follow each choice.
            m_country = country;
            m_picker->setSelected(country);
            m_phone->setPlaceholderText(country.example);
        },
        {colors.text, colors.muted, colors.border, colors.surface, QColor::fromRgba(tone::accent)}, box);
    phoneRow->addWidget(m_picker);
    m_phone = new QLineEdit(box);
    m_phone->setObjectName(QStringLiteral("phoneNumber"));
    // Shows the default country's example number until another country is picked.
    m_phone->setPlaceholderText(m_country.example);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setMinimumHeight(36);
    phoneRow->addWidget(m_phone, 1);
    form->addLayout(phoneRow);
    m_phoneError = fieldError(box);
    m_phoneError->setObjectName(QStringLiteral("phoneError"));
    form->addWidget(m_phoneError);

    m_email = addField(QStringLiteral("emailAddress"), kv::t(QStringLiteral("emailAddress"), QStringLiteral("Email Address")),
                       kv::t(QStringLiteral("hintEmail"), QStringLiteral("business@example.com")));
    form->addWidget(fieldLabel(kv::t(QStringLiteral("address"), QStringLiteral("Address")), box));
    m_address = new QPlainTextEdit(box);
    m_address->setObjectName(QStringLiteral("address"));
    m_address->setPlaceholderText(kv::t(QStringLiteral("businessLocationHint"), QStringLiteral("Business location...")));
    // Room for two lines of text plus 16 pixels: a line spacing of 17 gives 2 * 17 + 16 = 50.
    m_address->setFixedHeight(2 * m_address->fontMetrics().lineSpacing() + 16);
    form->addWidget(m_address);

    // addSubmit() also hands back the spinner through its second argument; setSaving() needs both
    // widgets.
    m_submit = addSubmit(kv::t(QStringLiteral("continueToDashboard"), QStringLiteral("Continue to Dashboard")), &m_spinner);
    connect(m_submit, &QPushButton::clicked, this, &SetupBusinessScreen::submit);
    auto* note = new QLabel(
        kv::t(QStringLiteral("editAnytimeFromSettings"), QStringLiteral("You can edit this anytime\nfrom the Settings screen.")),
        box);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: palette(mid);"));
    form->addWidget(note);
}

// Returns the texts exactly as typed; checking them is left to validate().
BusinessSetupForm SetupBusinessScreen::form() const
{
    return BusinessSetupForm{m_nameEn->text(), m_nameLocal->text(), m_country,
                             m_phone->text(),  m_email->text(),     m_address->toPlainText()};
}

// Swaps the button for the spinner, so just one of the two is set visible at a time.
void SetupBusinessScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_submit->setVisible(!saving);
    m_spinner->setVisible(saving);
}

void SetupBusinessScreen::submit()
{
    // submit() is public and can be called without the button, so hiding the button alone would
    // not stop a second save.
    if (m_saving)
        return;
    // A snapshot: the check and the stored values come from the same texts.
    const BusinessSetupForm values = form();
    const BusinessSetupForm::Check check = values.validate();
    // Both results are passed on before the early return, so two wrong fields are reported
    // together. A field without an error gets an empty text in place of an earlier message.
    showFieldError(m_nameError, check.nameError.value_or(QString()));
    showFieldError(m_phoneError, check.phoneError.value_or(QString()));
    if (!check.ok())
        return;
    setSaving(true);
    // The phone number goes in as the e164 form that the check produced, not as typed.
    const BusinessSetupValues stored = values.values(check.e164);
    try {
        // Throws NotSignedInError when nobody is signed in, before the database is touched.
        const SignedIn owner = m_env.requireSignedIn();
        const std::shared_ptr<AppDatabase> db = m_env.database();
        // push() runs only if the save returns true; with false the flow continues below without
        // it.
        if (saveBusinessSetup(*db, owner.tenantId(), stored, m_env.now()))
            m_env.push();
    } catch (const NotSignedInError& error) {
        // This message stands alone, while other failures get the translated "Error: " in front.
        AppNotify::error(exceptionText(error));
        setSaving(false);
        return;
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("error"), QStringLiteral("Error")) + QStringLiteral(": ") + exceptionText(error));
        // Brings the button back so that the user can try again. The success path has no such
        // reset: m_saving stays true and later submits return at once.
        setSaving(false);
        return;
    }
    // Listeners to the auth change may delete this screen, for example by moving to another page.
    // No member may be read after the call until alive has been tested; stored is a local and
    // stays valid during it.
    QPointer<SetupBusinessScreen> alive(this);
    if (const auto auth = m_env.auth.get())
        auth->markBusinessSetupComplete(stored.nameEn);
    if (alive && m_onDone)
        m_onDone();
}
