#include "core/accounts/account_manager.h"
#include "core/accounts/business_creation.h"
#include "core/accounts/credential_store.h"
#include "core/auth/auth_notifier.h"
#include "core/router/router.h"
#include "core/state/active_account.h"
#include "core/state/app_state.h"
#include "core/state/interface_database.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_mode.h"
#include "core/widgets/notification_host.h"
#include "features/accounts/account_card.h"
#include "features/accounts/account_list_screen.h"
#include "features/users/login_screen.h"
#include "features/workspace/account_list_shell.h"
#include "features/workspace/workspace_app.h"
#include "main_window.h"
#include "program.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {


// The program started the way main() starts it, on a documents folder holding one business
// whose password is not cached, so opening it asks for the password.
class ProgramStartTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
        m_docs = path(QStringLiteral("docs"));
        QDir().mkpath(m_docs);
        AccountManager manager(m_docs);
        NewBusinessForm form = defaultNewBusinessForm(QDate::currentDate());
        form.companyName = QStringLiteral("Kabul Traders");
        form.email = QStringLiteral("owner@example.com");
        form.phone = QStringLiteral("+93791234567");
        bool finished = false;
        QObject receiver;
        createBusinessFile(manager, QDir(m_docs).filePath(QStringLiteral("kabul.db")), QStringLiteral("secret1"),
                           QStringLiteral("tenant-1"), form, &receiver,
                           [&](std::optional<AccountMeta> meta, std::exception_ptr) {
                               m_business = meta;
                               finished = true;
                           });
        ASSERT_TRUE(processEventsUntil([&finished] { return finished; }, 30000));
        ASSERT_TRUE(m_business);
        addCashier(manager);
        manager.closeActive();
        credentialStore().remove(AccountManager::passwordKey(m_business->id));

        Program::Options options;
        options.documentsFolder = m_docs;
        options.wait = [](int, std::function<void()> then) { QTimer::singleShot(0, qApp, std::move(then)); };
        m_program = std::make_unique<Program>(std::move(options));
        m_program->start();
        // Start-up maximises the window; the tests want a known desktop size.
        m_program->window()->setWindowState(Qt::WindowNoState);
        m_program->window()->resize(1280, 800);
        ASSERT_TRUE(processEventsUntil([this] { return list() && !list()->cards().isEmpty(); }, 30000));
    }

    void TearDown() override
    {
        m_program.reset();
        ActiveAccount::clear();
        dbProvider().invalidate();
        authStateProvider().invalidate();
        QApplication::processEvents();
        TempFolderTest::TearDown();
    }

    void addCashier(AccountManager& manager)
    {
        std::shared_ptr<AppDatabase> db = interfaceDatabaseOver(manager.openDatabase());
        auto row = UsersCompanion::insert(AppDatabase::newId(), QStringLiteral("tenant-1"), QStringLiteral("Farid"));
        row.email = std::optional<QString>(QStringLiteral("farid@example.com"));
        row.role = QStringLiteral("cashier");
        db->users().insert(row);
    }

    MainWindow* window() const { return m_program->window(); }
    AccountListShell* shell() const { return qobject_cast<AccountListShell*>(window()->page()); }
    AccountListScreen* list() const
    {
        return shell() ? qobject_cast<AccountListScreen*>(shell()->accountList()) : nullptr;
    }

    // Answers the next modal dialog: types text into its field of that name, then clicks.
    static void answerDialog(const QString& field, const QString& text, const QString& button)
    {
        QTimer::singleShot(0, qApp, [field, text, button] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) {
                answerDialog(field, text, button);
                return;
            }
            if (!field.isEmpty())
                dialog->findChild<QLineEdit*>(field)->setText(text);
            dialog->findChild<QAbstractButton*>(button)->click();
        });
    }

    QToolButton* visibleThemeButton() const
    {
        for (QToolButton* button : window()->findChildren<QToolButton*>(QStringLiteral("themeButton")))
            if (button->isVisible())
                return button;
        return nullptr;
    }

    // A notification card in the window showing this title, if one is visible.
    QWidget* visibleNote(const QString& title) const
    {
        for (QLabel* label : window()->findChildren<QLabel*>(QStringLiteral("title"))) {
            if (label->text() == title && label->isVisible() && label->parentWidget()->objectName().startsWith(QStringLiteral("note_")))
                return label->parentWidget();
        }
        return nullptr;
    }

    void clickFirstCard()
    {
        AccountCard* card = list()->cards().first();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
    }

    // Opens the business with its password and signs the owner in; the workspace, or none.
    WorkspaceApp* openAndSignIn()
    {
        window()->show();
        answerDialog(QStringLiteral("password"), QStringLiteral("secret1"), QStringLiteral("unlock"));
        clickFirstCard();
        if (!processEventsUntil([this] { return shell()->workspace() != nullptr; }, 30000))
            return nullptr;
        WorkspaceApp* workspace = shell()->workspace();
        if (!processEventsUntil([workspace] {
                auto* login = qobject_cast<LoginScreen*>(workspace->currentPage());
                return login && login->findChild<QLineEdit*>(QStringLiteral("passwordField"))->isVisible();
            }))
            return nullptr;
        auto* login = qobject_cast<LoginScreen*>(workspace->currentPage());
        login->findChild<QLineEdit*>(QStringLiteral("passwordField"))->setText(QStringLiteral("secret1"));
        login->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
        if (!processEventsUntil([workspace] { return workspace->router().location() == QLatin1String("/dashboard"); }, 30000))
            return nullptr;
        return workspace;
    }

    QString m_docs;
    std::optional<AccountMeta> m_business;
    std::unique_ptr<Program> m_program;
};

TEST_F(ProgramStartTest, WrongBusinessPasswordIsShownOnTheListScreen)
{
    window()->show();
    EXPECT_EQ(NotificationHost::current(), window()->notifications());
    answerDialog(QStringLiteral("password"), QStringLiteral("not-the-password"), QStringLiteral("unlock"));
    clickFirstCard();
    ASSERT_TRUE(processEventsUntil([this] { return visibleNote(QStringLiteral("Incorrect password.")) != nullptr; }, 30000));
    QWidget* note = visibleNote(QStringLiteral("Incorrect password."));
    // Over the page, on the trailing side of the window.
    const QPoint at = note->mapTo(window(), QPoint(0, 0));
    EXPECT_NEAR(at.x() + note->width(), window()->width() - 12, 2);
    EXPECT_GE(at.y(), 64);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_FALSE(ActiveAccount::db());
}

TEST_F(ProgramStartTest, DeletingAStaffMemberOffersUndoInTheWorkspace)
{
    WorkspaceApp* workspace = openAndSignIn();
    ASSERT_TRUE(workspace);

    workspace->router().go(QStringLiteral("/staff"));
    QToolButton* bin = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        const auto bins = window()->findChildren<QToolButton*>(QStringLiteral("deleteUser"));
        for (QToolButton* candidate : bins)
            if (candidate->isVisible())
                bin = candidate;
        return bin != nullptr;
    }, 30000));
    answerDialog(QString(), QString(), QStringLiteral("confirm"));
    bin->click();
    ASSERT_TRUE(processEventsUntil([this] { return visibleNote(QStringLiteral("\"Farid\" deleted")) != nullptr; }, 30000));
    QWidget* note = visibleNote(QStringLiteral("\"Farid\" deleted"));
    auto* undo = note->findChild<QPushButton*>(QStringLiteral("action"));
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_TRUE(undo->isVisible());
}

// Every label of the shell and the page must read on what is behind it after a switch, in
// both directions, without a restart.
TEST_F(ProgramStartTest, SwitchingTheThemeRedrawsTheWorkspaceReadably)
{
    WorkspaceApp* workspace = openAndSignIn();
    ASSERT_TRUE(workspace);
    workspace->router().go(QStringLiteral("/staff"));
    QApplication::processEvents();
    for (const ThemeMode expected : {themeModePod().get() == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light,
                                     themeModePod().get()}) {
        visibleThemeButton()->click();
        ASSERT_EQ(themeModePod().get(), expected);
        // The chrome is built anew: its button offers the other theme once it is there.
        const QString offered = expected == ThemeMode::Light ? QStringLiteral("☾") : QStringLiteral("☀");
        ASSERT_TRUE(processEventsUntil([&] {
            QToolButton* button = visibleThemeButton();
            return button && button->text() == offered;
        }));
        QApplication::processEvents();
        const QImage shot = window()->grab().toImage();
        int checked = 0;
        for (QLabel* label : window()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty() || label->width() < 8 || !label->pixmap().isNull())
                continue;
            // The colour the label's text is drawn in against the colour at its corner, which
            // glyphs leave alone.
            const QColor text = label->palette().color(label->foregroundRole());
            const QPoint corner = label->mapTo(window(), QPoint(1, 1));
            if (!shot.rect().contains(corner))
                continue;
            const QColor behind = shot.pixelColor(corner);
            EXPECT_GE(contrastRatio(text, behind), 3.0)
                << (expected == ThemeMode::Light ? "light: " : "dark: ") << label->text().toStdString() << " "
                << text.name().toStdString() << " on " << behind.name().toStdString();
            ++checked;
        }
        EXPECT_GE(checked, 5);
    }
}

} // namespace
