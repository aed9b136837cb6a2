/*
 * Tests the account page and the password prompt used for unblocking. The page gets hooks that
 * record closing, editing, deleting and unblocking in the fixture, so a test presses a button and
 * then reads the counters, the stored row, the notes and the sync records. The prompt is tested in
 * two halves: typed passwords are put against the stored hash of the signed-in user, and the
 * dialog is driven with a check that answers when the test tells it to.
 */
#include "base/localization/translate.h"
#include "domain/users/password_hashing.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/account_password_prompt.h"
#include "features/parties/parties_screens.h"
#include "parties_fixture.h"
#include "support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class AccountPageTest : public PartiesFileTest {
protected:
    // Builds the page but does not show it, so the tests ask whether a label or button exists, not
    // whether it is visible. The hooks capture the fixture, which has to outlive the page.
    std::unique_ptr<AccountDetailScreen> page(const QString& type, const QString& id)
    {
        AccountDetailScreen::Hooks hooks;
        hooks.close = [this] { ++closes; };
        // Takes the place of the unblock prompt: it ignores the password check it is handed, notes
        // the account name and gives the preset answer.
        hooks.askUnblock = [this](QWidget*, const QString& name, AccountPasswordCheck) {
            asked << name;
            return unblockAnswer;
        };
        // Agrees every time, so if an account is not deleted and confirmations is empty, the page
        // stopped before asking.
        hooks.confirmDelete = [this](QWidget*, const QString& message, const QString&) {
            confirmations << message;
            return true;
        };
        hooks.edit = [this](QWidget*) {
            ++edits;
            return false;
        };
        auto screen = std::make_unique<AccountDetailScreen>(env(), type, id, QStringLiteral("accounts.ledger"), hooks);
        screen->resize(900, 700);
        return screen;
    }

    int closes = 0;
    int edits = 0;
    // Read when the button is pressed, not when the page is built, so a test can change the answer
    // between two presses.
    bool unblockAnswer = false;
    QStringList asked;
    QStringList confirmations;
};

TEST_F(AccountPageTest, SectionsFollowTheTypeAndTheRights)
{
    struct Case {
        const char* type;
        bool limits;
        bool transferShown; // never yet: the transfer dialog comes later
    };
    const Case cases[]
        = {{"customer", true, false}, {"vendor", true, false},       {"bank", true, false},         {"cash", false, false},
           {"loan", false, false},    {"shareholder", false, false}, {"other_income", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The id is built from the type, and the checks after the loop rely on acc-bank being
        // there.
        const QString id
            = add(QStringLiteral("acc-") + QString::fromLatin1(c.type), QString::fromLatin1(c.type), QStringLiteral("Name"));
        auto screen = page(QString::fromLatin1(c.type), id);
        EXPECT_EQ(screen->state().showsCreditLimits(), c.limits);
        // No limits are stored for these accounts, so a page with the section must show the empty
        // note and a page without it must not.
        EXPECT_EQ(screen->label(QStringLiteral("noCreditLimit")) != nullptr, c.limits);
        for (const char* button : {"pinButton", "blockButton", "lockButton", "editButton", "deleteButton"})
            EXPECT_TRUE(screen->button(QString::fromLatin1(button))) << button;
    }
    EXPECT_TRUE(page(QStringLiteral("bank"), QStringLiteral("acc-bank"))->state().showsTransfer());

    PermissionMap viewOnly = allPermissions();
    viewOnly.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    rights.setPermissions(viewOnly);
    auto readOnly = page(QStringLiteral("bank"), QStringLiteral("acc-bank"));
    for (const char* button : {"pinButton", "blockButton", "lockButton", "editButton", "deleteButton"})
        EXPECT_FALSE(readOnly->button(QString::fromLatin1(button))) << button;
    EXPECT_FALSE(readOnly->state().showsTransfer());
    // Goes past the missing button: toggle() must check the right itself, record one refusal and
    // leave is_pinned false.
    readOnly->toggle(QStringLiteral("is_pinned"));
    EXPECT_EQ(refusals, QStringList{QStringLiteral("accounts.ledger")});
    EXPECT_FALSE(account(QStringLiteral("acc-bank")).isPinned);
}

// The page opened by name (the shareholders list opens it so) takes its back button's action
// from what it was opened with; without one, back does nothing and breaks nothing.
TEST_F(AccountPageTest, ThePageOpenedByNameClosesThroughItsOpener)
{
    const QString id = add(QStringLiteral("acc-holder"), QStringLiteral("shareholder"), QStringLiteral("Ahmad"));
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given);
        int backs = 0;
        QVariantMap arguments{{QStringLiteral("entityType"), QStringLiteral("shareholder")}, {QStringLiteral("id"), id}};
        // The callback is wrapped as std::function<void()> before it goes into the QVariant. A
        // bare lambda would be stored under its own type and could not be read back as that
        // function.
        if (given)
            arguments.insert(kAccountPageCloseArgument, QVariant::fromValue(std::function<void()>([&backs] { ++backs; })));
        const AccountDetailScreen::Hooks hooks = accountPageHooks(arguments);
        EXPECT_EQ(static_cast<bool>(hooks.close), given);
        AccountDetailScreen screen(env(), QStringLiteral("shareholder"), id, QStringLiteral("shareholders.list"), hooks);
        screen.resize(900, 700);
        auto* back = screen.findChild<QPushButton*>(QStringLiteral("backButton"));
        ASSERT_NE(back, nullptr);
        // Without a close hook the press must do nothing. Calling an empty std::function would
        // throw std::bad_function_call.
        back->click();
        EXPECT_EQ(backs, given ? 1 : 0);
    }
}

TEST_F(AccountPageTest, TheHeaderShowsTheStoredAccount)
{
    add(QStringLiteral("acc-1"), QStringLiteral("bank"), QString(), [](AccountsCompanion& r) {
        r.accountNumber = std::optional<QString>(QStringLiteral("IBAN-77"));
        r.phone = std::optional<QString>(QString());
    });
    // Limits are balance rows whose entity type is the account type with _credit added. The one of
    // 0 must give no tile, the one of 900 shows as $900.00.
    addBalance(QStringLiteral("cl-0"), QStringLiteral("bank_credit"), QStringLiteral("acc-1"), afn, 0.0);
    addBalance(QStringLiteral("cl-1"), QStringLiteral("bank_credit"), QStringLiteral("acc-1"), usd, 900.0);
    add(QStringLiteral("acc-2"), QStringLiteral("customer"), QStringLiteral("Theirs"));
    // Moves acc-2 to another tenant, so the row does exist and only its tenant keeps the page from
    // finding it.
    AccountsCompanion other;
    other.tenantId = QStringLiteral("other-tenant");
    db().accounts().update(other, QStringLiteral("\"id\" = 'acc-2'"));

    auto screen = page(QStringLiteral("bank"), QStringLiteral("acc-1"));
    EXPECT_EQ(screen->label(QStringLiteral("avatar"))->text(), QStringLiteral("?"));
    EXPECT_EQ(screen->label(QStringLiteral("addressLine"))->text(), QStringLiteral("IBAN-77"));
    EXPECT_FALSE(screen->label(QStringLiteral("phoneChip"))) << "an empty phone shows no chip";
    const auto tiles = screen->findChildren<QLabel*>(QStringLiteral("limitTile"));
    ASSERT_EQ(tiles.size(), 1) << "the limit of 0 is hidden";
    EXPECT_TRUE(tiles[0]->text().contains(QStringLiteral("$900.00")));

    // Another tenant's account is not read: the page shows the type label and nothing else.
    auto theirs = page(QStringLiteral("customer"), QStringLiteral("acc-2"));
    EXPECT_FALSE(theirs->state().info().found);
    EXPECT_EQ(theirs->label(QStringLiteral("accountName"))->text(), QStringLiteral("Customer"));
}

// Follows one account through pin, block, a refused unblock, an accepted one, lock and unlock. The
// order matters, as later counts build on earlier presses.
TEST_F(AccountPageTest, FlagsWriteOneColumnAndTheirRecord)
{
    add(QStringLiteral("acc-1"), QStringLiteral("customer"), QStringLiteral("Zia"));
    auto screen = page(QStringLiteral("customer"), QStringLiteral("acc-1"));

    screen->button(QStringLiteral("pinButton"))->click();
    EXPECT_TRUE(account(QStringLiteral("acc-1")).isPinned);
    EXPECT_TRUE(screen->button(QStringLiteral("pinButton"))->isChecked()) << "drawn again from the stored row";
    screen->button(QStringLiteral("blockButton"))->click();
    EXPECT_TRUE(account(QStringLiteral("acc-1")).isBlocked);
    EXPECT_TRUE(asked.isEmpty()) << "blocking asks nothing";
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Account blocked — it can no longer be picked on new sales/purchases."));

    // The account is blocked now, so the same button means unblock and asks first. unblockAnswer
    // is still false at this point.
    screen->button(QStringLiteral("blockButton"))->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Zia")});
    EXPECT_TRUE(account(QStringLiteral("acc-1")).isBlocked) << "a refused prompt writes nothing";
    unblockAnswer = true;
    screen->button(QStringLiteral("blockButton"))->click();
    EXPECT_FALSE(account(QStringLiteral("acc-1")).isBlocked);
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Account unblocked."));

    const auto records = payloads(QStringLiteral("accounts"));
    // Pin, block and unblock give three records; the refused unblock gave none. Each holds the id
    // and the one changed column, so no other field is sent along.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0], (QJsonObject{{"id", "acc-1"}, {"is_pinned", true}}));
    EXPECT_EQ(records[1], (QJsonObject{{"id", "acc-1"}, {"is_blocked", true}}));
    EXPECT_EQ(records[2], (QJsonObject{{"id", "acc-1"}, {"is_blocked", false}}));
    EXPECT_EQ(pushes, 3);

    // Locked: editing is refused with the hint, the lock goes without a password.
    screen->button(QStringLiteral("lockButton"))->click();
    EXPECT_EQ(screen->button(QStringLiteral("editButton"))->toolTip(), QStringLiteral("Locked — unlock to edit"));
    // The button still takes the press while the account is locked; the page answers with a note
    // and does not call the edit hook.
    screen->button(QStringLiteral("editButton"))->click();
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(noteTitles().last(), QStringLiteral("This account is locked. Unlock it first to edit."));
    screen->button(QStringLiteral("lockButton"))->click();
    EXPECT_FALSE(account(QStringLiteral("acc-1")).isLocked);
    // Still the two unblock questions: unlocking added none.
    EXPECT_EQ(asked.size(), 2);
    screen->button(QStringLiteral("editButton"))->click();
    EXPECT_EQ(edits, 1);
}

TEST_F(AccountPageTest, DeletingIsSoftAndRefusedForAnAccountInUse)
{
    add(QStringLiteral("acc-used"), QStringLiteral("customer"), QStringLiteral("Used"));
    // This running balance row is what makes acc-used count as in use. acc-free has none and can
    // be deleted.
    auto running = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb"), tenant, QStringLiteral("customer"),
                                                            QStringLiteral("acc-used"), afn);
    db().currencyRunningBalances().insert(running);
    add(QStringLiteral("acc-free"), QStringLiteral("customer"), QStringLiteral("Free"));
    // This account gets no running balance, so its refusals below come from isSystem and not from
    // being in use.
    add(QStringLiteral("acc-sys"), QStringLiteral("cash"), QStringLiteral("Cash"),
        [](AccountsCompanion& r) { r.isSystem = true; });

    auto used = page(QStringLiteral("customer"), QStringLiteral("acc-used"));
    used->pressDelete();
    EXPECT_TRUE(confirmations.isEmpty()) << "no confirmation for an account in use";
    EXPECT_EQ(noteTitles().last(), QStringLiteral("This account is in use"));
    EXPECT_FALSE(account(QStringLiteral("acc-used")).isDeleted);

    auto system = page(QStringLiteral("cash"), QStringLiteral("acc-sys"));
    EXPECT_TRUE(system->label(QStringLiteral("systemBadge")));
    system->pressDelete();
    system->pressEdit();
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(noteTitles().last(), kv::t(QStringLiteral("systemAccountEditHint")));
    // One note comes from the account in use and two from the system account.
    EXPECT_EQ(noteTitles().size(), 3) << "delete and edit each showed the hint";
    EXPECT_FALSE(account(QStringLiteral("acc-sys")).isDeleted);

    auto free = page(QStringLiteral("customer"), QStringLiteral("acc-free"));
    free->pressDelete();
    // This counts over the whole test: the two refused deletions ended before the question.
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_TRUE(confirmations[0].contains(QStringLiteral("\"Free\"")));
    EXPECT_TRUE(account(QStringLiteral("acc-free")).isDeleted);
    EXPECT_EQ(payloads(QStringLiteral("accounts")).last(), (QJsonObject{{"id", "acc-free"}, {"is_deleted", true}}));
    EXPECT_EQ(pushes, 0) << "the soft delete asks for no push";
    // Only the page whose account was deleted closes; the refused ones stay open.
    EXPECT_EQ(closes, 1);
}

class PasswordPromptTest : public PartiesFileTest {
protected:
    // Adds a user with the given hash, or with none for nullopt. The counter gives u-1, u-2 and so
    // on, so several cases in one test do not clash.
    QString user(const std::optional<QString>& hash)
    {
        const QString id = QStringLiteral("u-%1").arg(++m_users);
        auto row = UsersCompanion::insert(id, tenant, QStringLiteral("Owner"));
        row.passwordHash = hash;
        db().users().insert(row);
        return id;
    }

    // Builds the stored form pbkdf2:iterations:salt:hash, with salt and hash in hex. The iteration
    // count is part of the text: 3 gives a string that starts with pbkdf2:3: and the check has to
    // hash the typed password with the same 3 rounds.
    static QString pbkdf2(const QString& plain, int iterations)
    {
        const QByteArray salt = QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90");
        return QStringLiteral("pbkdf2:%1:").arg(iterations) + QString::fromLatin1(salt.toHex()) + QLatin1Char(':')
            + QString::fromLatin1(pbkdf2HmacSha256(plain.toUtf8(), salt, iterations).toHex());
    }

    // Runs the check of the signed-in user and waits for its answer.
    std::optional<bool> check(const QString& signedIn, const QString& typed)
    {
        PartiesEnvironment e = env();
        e.signedIn = SignedIn(signedIn, tenant);
        QObject context;
        std::optional<bool> answer;
        // The answer arrives by callback in a local variable, so events must run before this
        // function returns. If no answer came, nullopt would go back, which equals neither yes nor
        // no.
        currentUserPasswordCheck(e, &context)(typed, [&answer](bool yes) { answer = yes; });
        processEventsUntil([&answer] { return answer.has_value(); });
        return answer;
    }

    int m_users = 0;
};

// A missing user, a missing hash and an unknown hash form must all end in a plain no, not in
// silence.
TEST_F(PasswordPromptTest, TheSignedInUsersOwnHashDecides)
{
    // A bcrypt hash of "open sesame", made with the system's crypt.
    const QString bcrypt = QStringLiteral("$2b$04$vCnc9P7VCDcWxgPoMA3Nh.3bWDs6LHyWi/uTsvRil0SVhGvvBnua6");
    struct Case {
        const char* name;
        std::optional<QString> hash;
        const char* typed;
        bool yes;
    };
    const Case cases[] = {
        {"pbkdf2, right", pbkdf2(QStringLiteral("pw-1"), 3), "pw-1", true},
        {"pbkdf2, wrong", pbkdf2(QStringLiteral("pw-1"), 3), "pw-2", false},
        {"bcrypt, right", bcrypt, "open sesame", true},
        {"bcrypt, wrong", bcrypt, "open sesame!", false},
        {"a hash of neither form", QStringLiteral("sha1:abc"), "abc", false},
        {"no stored hash", std::nullopt, "anything", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(user(c.hash), QString::fromUtf8(c.typed)), std::optional<bool>(c.yes));
    }
    // Nobody signed in cannot reach the prompt any more: its environment needs a user.
    EXPECT_EQ(check(QStringLiteral("removed-user"), QStringLiteral("pw-1")), std::optional<bool>(false))
        << "the signed-in user's row is gone";
}

TEST_F(PasswordPromptTest, ThePromptAttemptsOnceAtATimeAndForgetsTheText)
{
    std::function<void(bool)> pending;
    int checks = 0;
    // Instead of answering, this check keeps the callback. The attempt counts as running until the
    // test calls pending(), which makes the time in between testable.
    AccountPasswordCheck held = [&](const QString&, std::function<void(bool)> done) {
        ++checks;
        pending = std::move(done);
    };
    AccountPasswordPrompt prompt(AccountPasswordPromptState::Kind::unblock, QStringLiteral("Zia"), held);
    prompt.show();
    QApplication::processEvents();
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Unblock Account"));
    EXPECT_EQ(prompt.findChild<QLabel*>(QStringLiteral("promptMessage"))->text(),
              QStringLiteral("Enter your password to unblock \"Zia\"."));

    prompt.confirmButton()->click();
    EXPECT_EQ(checks, 0) << "an empty field starts nothing";

    QTest::keyClicks(prompt.passwordField(), QStringLiteral("wrong"));
    // The first Return starts the check; the second comes while it is still unanswered, so checks
    // stays at 1.
    QTest::keyClick(prompt.passwordField(), Qt::Key_Return);
    QTest::keyClick(prompt.passwordField(), Qt::Key_Return);
    EXPECT_EQ(checks, 1) << "a second Enter while the check runs starts none";
    EXPECT_FALSE(prompt.confirmButton()->isEnabled());
    pending(false);
    EXPECT_TRUE(prompt.state().failed);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(noteTitles().last(), QStringLiteral("Incorrect password."));
    // This key press also makes sure the field is not empty for the next confirm.
    QTest::keyClicks(prompt.passwordField(), QStringLiteral("!"));
    EXPECT_FALSE(prompt.state().failed) << "typing takes the red border away";

    prompt.confirmButton()->click();
    EXPECT_EQ(checks, 2);
    // A yes closes the dialog as accepted. The prompt object lives on after that, so the password
    // must be gone from both the field and the state.
    pending(true);
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.passwordField()->text().isEmpty());
    EXPECT_TRUE(prompt.state().password().isEmpty());

    // The locked kind has its own title. Cancelling has to wipe the typed text just as success
    // does.
    AccountPasswordPrompt cancelled(AccountPasswordPromptState::Kind::locked, QStringLiteral("Vault"), held);
    EXPECT_EQ(cancelled.windowTitle(), QStringLiteral("Account Locked"));
    cancelled.show();
    QTest::keyClicks(cancelled.passwordField(), QStringLiteral("typed"));
    cancelled.cancelButton()->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_TRUE(cancelled.state().password().isEmpty());
    // Still the two from the first prompt: typing and cancelling start no check.
    EXPECT_EQ(checks, 2);
}
