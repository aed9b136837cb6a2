/*
 * Runs the screen that signs in to the cloud service and shows how far the restore has come. The
 * constructor fills in hooks the caller left empty, wraps or replaces others so that they redraw
 * or close the screen, and moves them all into the restore flow, which holds the stage from then
 * on. submit and onSyncState hand their input to the flow and then call render, which reads the
 * stage back and sets the widgets from it. Both pages must be built before the first render,
 * because it uses their widgets without testing them.
 */
#include "features/business_list/cloud_login_screen.h"

#include "platform/sync/sync_state.h"

#include "base/localization/translate.h"
#include "platform/api/api_client.h"
#include "platform/api/application_api_client.h"
#include "platform/api/manager_account_book.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/owned_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Word wrap makes the label's height depend on its width, which is what resizeEvent measures when
// the page narrows.
QLabel* centred(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

} // namespace

CloudLoginScreen::CloudLoginScreen(AccountManager& manager, CloudSignInSetup setup, QWidget* parent)
    : QWidget(parent)
    , m_book(std::make_unique<ManagerAccountBook>(manager))
{
    CloudRestoreHooks hooks = std::move(setup.hooks);
    // Hooks left empty get a default here, so the flow is not handed an empty one. The default
    // startInitialSync does nothing, and the default signInLocally returns false, meaning that no
    // local sign-in took place.
    if (!hooks.activate)
        hooks.activate = [](const ProvisionedAccount& provisioned) {
            ActiveAccount::set(provisioned.db, provisioned.account, provisioned.business);
        };
    if (!hooks.clearActive)
        hooks.clearActive = [] { ActiveAccount::clear(); };
    if (!hooks.startInitialSync)
        hooks.startInitialSync = [] {};
    if (!hooks.signInLocally)
        hooks.signInLocally = [](const QString&, const QString&) { return false; };
    // Each step the flow reports ends with the screen drawn again.
    auto activate = std::move(hooks.activate);
    // The earlier callable was moved into a local and is captured by value, because this
    // assignment replaces what hooks.activate held. The activation runs first, so the redraw
    // already sees its result.
    hooks.activate = [this, activate](const ProvisionedAccount& provisioned) {
        activate(provisioned);
        render();
    };
    // The default question returns true only for the button that makes the second copy; cancelling
    // or closing the box counts as no.
    if (!hooks.confirmSecondCopy)
        hooks.confirmSecondCopy = [this](const AccountMeta& existing) {
            OwnedDialog<QMessageBox> box(QMessageBox::Question, kv::t(QStringLiteral("secondCopyTitle")),
                            kv::t(QStringLiteral("secondCopyQuestion"), {{QStringLiteral("name"), existing.name}}), QMessageBox::NoButton,
                            this);
            box->setObjectName(QStringLiteral("secondCopyQuestion"));
            QPushButton* make = box->addButton(kv::t(QStringLiteral("secondCopyMake")), QMessageBox::AcceptRole);
            box->addButton(kv::t(QStringLiteral("cancel")), QMessageBox::RejectRole);
            box.exec();
            // exec runs its own event loop, in which the parent screen could be destroyed and the
            // box with it, so box is tested before it is read.
            return box && box->clickedButton() == make;
        };
    // This hook and the next are set without a test, so a value from the caller is overwritten. A
    // finished restore leaves through the same signal as the back arrow.
    hooks.revealWorkspace = [this] { emit closed(); };
    hooks.showError = [this](const QString& text) {
        AppNotify::error(text, std::nullopt, AppNotify::kErrorDurationMs);
        render();
    };
    // The pointers in setup are borrowed: the screen uses what they point to and never deletes it.
    ApiClient& client = setup.client ? *setup.client : applicationApiClient();
    CredentialStore& credentials = setup.credentials ? *setup.credentials : credentialStore();
    // The hooks must be complete by now, since they are moved away here. m_book is declared before
    // m_flow, so the flow is destroyed first and its reference to the book stays valid until then.
    m_flow = std::make_unique<CloudRestoreFlow>(client, credentials, *m_book, std::move(hooks));
    // Read once: the form's text, submit and render all go by this stored answer for as long as
    // the screen lives.
    m_serviceConfigured = client.configured();
    // Cuts as many characters as the base path has off the end of the URL, leaving the address to
    // show. chopped must not be asked for more than the string holds, so the minimum turns an
    // empty URL into an empty address.
    m_serviceAddress = client.baseUrl().chopped(std::min<qsizetype>(client.baseUrl().size(), qstrlen(ApiClient::basePath)));
    // With no holder nothing is connected, and sync states arrive only through the public
    // onSyncState. Naming this screen as the context ends the connection when the screen is
    // destroyed.
    if (setup.syncState)
        connect(setup.syncState.data(), &SyncStateHolder::stateChanged, this, [this](const SyncState& state) {
            m_flow->onSyncState(state);
            render();
        });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setText(QStringLiteral("←"));
    connect(m_back, &QToolButton::clicked, this, &CloudLoginScreen::closed);
    top->addWidget(m_back);
    auto* title = new QLabel(kv::t(QStringLiteral("loginToRestore"), QStringLiteral("Login to restore")), this);
    title->setStyleSheet(themedSheet(QStringLiteral("font-size:@fontHeading;font-weight:bold;")));
    top->addWidget(title, 1);
    layout->addLayout(top);

    m_body = new QStackedWidget(this);
    // A fixed width (set on resize) so that the wrapped headings get the lines they need.
    m_body->setFixedWidth(420);
    // The order sets the indexes that render and showsRestoringView rely on: 0 is the form, 1 the
    // restoring view.
    m_body->addWidget(buildForm());
    m_body->addWidget(buildRestoringView());
    layout->addStretch();
    layout->addWidget(m_body, 0, Qt::AlignHCenter);
    layout->addStretch();
    render();
}

void CloudLoginScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Leaves 40 in all beside the page, within 200 to 420: a screen 400 wide gives 360, one 900
    // wide gives 420.
    const int width = std::clamp(this->width() - 40, 200, 420);
    if (m_body->width() != width) {
        m_body->setFixedWidth(width);
        // Wrapped text grows taller as the page narrows, so the minimum height follows what the
        // visible page needs at the new width.
        if (QWidget* page = m_body->currentWidget(); page && page->hasHeightForWidth())
            m_body->setMinimumHeight(page->heightForWidth(width));
    }
}

CloudLoginScreen::~CloudLoginScreen()
{
    // The hooks capture this screen and must not run once it is gone, so detach is called while
    // its members are still whole.
    m_flow->detach();
}

// Reads m_serviceConfigured and m_serviceAddress, so the constructor must set both before calling
// this.
QWidget* CloudLoginScreen::buildForm()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(
        centred(QStringLiteral("☁"), themedSheet(QStringLiteral("font-size:@fontGlyphLarge;color:@accent;")), form));
    layout->addWidget(centred(kv::t(QStringLiteral("restoreOnThisDevice"), QStringLiteral("Restore on this device")),
                              themedSheet(QStringLiteral("font-size:@fontHeadingLarge;font-weight:bold;")), form));
    layout->addWidget(
        centred(kv::t(QStringLiteral("restoreOnThisDeviceHint"),
                      QStringLiteral("Sign in with your cloud account to download your business onto this computer.")),
                themedSheet(QStringLiteral("color:@slate400;")), form));
    layout->addWidget(new QLabel(kv::t(QStringLiteral("email"), QStringLiteral("Email")), form));
    m_email = new QLineEdit(form);
    m_email->setObjectName(QStringLiteral("email"));
    // Only a hint to the input method; it does not check what is typed.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    layout->addWidget(m_email);
    layout->addWidget(new QLabel(kv::t(QStringLiteral("password"), QStringLiteral("Password")), form));
    auto* passwordRow = new QHBoxLayout;
    m_password = new QLineEdit(form);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    passwordRow->addWidget(m_password, 1);
    m_eye = new QToolButton(form);
    m_eye->setObjectName(QStringLiteral("showPassword"));
    m_eye->setCheckable(true);
    m_eye->setText(QStringLiteral("👁"));
    // toggled carries the new state, so the echo mode follows the button even when code changes
    // it.
    connect(m_eye, &QToolButton::toggled, this,
            [this](bool shown) { m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    passwordRow->addWidget(m_eye);
    layout->addLayout(passwordRow);
    // Which service this computer signs in to, or that there is none to sign in to.
    m_service = centred(m_serviceConfigured
                            ? kv::t(QStringLiteral("cloudServiceAddress"), QStringLiteral("Cloud service: {address}"),
                                    {{QStringLiteral("address"), m_serviceAddress}})
                            : kv::t(QStringLiteral("cloudServiceNotSet"),
                                    QStringLiteral("No cloud service is set up on this computer. Its address is given when "
                                                   "the program starts or in its settings file.")),
                        themedSheet(QStringLiteral("color:@slate400;font-size:@fontSmall;")), form);
    m_service->setObjectName(QStringLiteral("serviceAddress"));
    // An address reads left to right in every language.
    m_service->setTextFormat(Qt::PlainText);
    layout->addWidget(m_service);
    m_login = new QPushButton(kv::t(QStringLiteral("login"), QStringLiteral("Login")), form);
    m_login->setObjectName(QStringLiteral("login"));
    m_login->setFixedHeight(46);
    // Greyed while it cannot be used: during the sign-in, and with no cloud service to sign in to.
    m_login->setStyleSheet(themedSheet(QStringLiteral(
        "QPushButton{background:@accent;color:white;font-weight:bold;}QPushButton:disabled{background:@slate400;}")));
    layout->addWidget(m_login);
    // Return in the e-mail field moves on to the password; Return there submits, as a click on the
    // button does.
    connect(m_email, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, &CloudLoginScreen::submit);
    connect(m_login, &QPushButton::clicked, this, &CloudLoginScreen::submit);
    return form;
}

QWidget* CloudLoginScreen::buildRestoringView()
{
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("restoringView"));
    auto* layout = new QVBoxLayout(view);
    auto* ring = new QProgressBar(view);
    // Equal bounds show a busy bar with no end value; the progress is told by the record count
    // below it.
    ring->setRange(0, 0);
    ring->setFixedSize(44, 44);
    ring->setTextVisible(false);
    layout->addWidget(ring, 0, Qt::AlignHCenter);
    layout->addWidget(centred(kv::t(QStringLiteral("restoringYourData"), QStringLiteral("Restoring your data")),
                              themedSheet(QStringLiteral("font-size:@fontHeadingLarge;font-weight:bold;")), view));
    // Starts empty; render writes the count.
    m_count = centred(QString(), themedSheet(QStringLiteral("color:@accent;")), view);
    m_count->setObjectName(QStringLiteral("restoredCount"));
    layout->addWidget(m_count);
    layout->addWidget(
        centred(kv::t(QStringLiteral("restoringHint"), QStringLiteral("Keep the app open until your data has arrived.")),
                themedSheet(QStringLiteral("color:@slate400;")), view));
    return view;
}

void CloudLoginScreen::submit()
{
    // The disabled button is not enough: with no service set up the password field still accepts
    // Return, which leads here.
    if (!m_serviceConfigured || !m_flow->canSubmit())
        return;
    // Both texts are passed on as typed. The flow may have changed stage by the time it returns,
    // hence the redraw.
    m_flow->submit(m_email->text(), m_password->text());
    render();
}

void CloudLoginScreen::onSyncState(const RestoreSyncState& state)
{
    m_flow->onSyncState(state);
    render();
}

bool CloudLoginScreen::showsRestoringView() const
{
    return m_body->currentIndex() == 1;
}

// Going back is refused while the restore runs.
void CloudLoginScreen::keyPressEvent(QKeyEvent* event)
{
    // Returning leaves the event accepted, so Escape does not travel on to a parent that might
    // close the screen. render hides the back arrow in the same stage.
    if (event->key() == Qt::Key_Escape && m_flow->stage() == CloudSignInStage::Restoring)
        return;
    QWidget::keyPressEvent(event);
}

// Depends only on the flow and m_serviceConfigured, so it can run at any time and any number of
// times.
void CloudLoginScreen::render()
{
    const CloudSignInStage stage = m_flow->stage();
    m_body->setCurrentIndex(stage == CloudSignInStage::Restoring ? 1 : 0);
    m_back->setVisible(stage != CloudSignInStage::Restoring);
    const bool busy = stage == CloudSignInStage::LoggingIn;
    m_email->setEnabled(!busy);
    m_password->setEnabled(!busy);
    m_eye->setEnabled(!busy);
    m_login->setEnabled(!busy && m_serviceConfigured);
    m_login->setText(busy ? QStringLiteral("…") : kv::t(QStringLiteral("login"), QStringLiteral("Login")));
    // Written even while the form is showing, so the count is already right when the restoring
    // view appears.
    m_count->setText(kv::t(QStringLiteral("restoringRecordsCount"), QStringLiteral("{count} records restored"),
                           {{QStringLiteral("count"), QString::number(m_flow->restoredCount())}}));
}
