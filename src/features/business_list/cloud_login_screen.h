#pragma once

#include "platform/api/cloud_restore_flow.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AccountManager;
class SyncStateHolder;
class ApiClient;
class CredentialStore;
class ManagerAccountBook;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// What the sign-in screen needs of the program. Missing parts take the defaults: the
// application's cloud client and credential store, ActiveAccount for opening and closing the
// business; without a sync engine and a local sign-in the restore waits for sync states
// handed to onSyncState.
struct CloudSignInSetup {
    ApiClient* client = nullptr;
    CredentialStore* credentials = nullptr;
    CloudRestoreHooks hooks; // revealWorkspace and showError are the screen's own
    // The sync engine's state, followed while the screen is shown.
    QPointer<SyncStateHolder> syncState;
};

// The full screen that restores a cloud business onto this computer: e-mail and password,
// then the progress of the restore, until the workspace of the restored business shows.
class CloudLoginScreen : public QWidget {
    Q_OBJECT
public:
    CloudLoginScreen(AccountManager& manager, CloudSignInSetup setup = {}, QWidget* parent = nullptr);
    ~CloudLoginScreen() override;

    CloudSignInStage stage() const { return m_flow->stage(); }
    void submit();
    // Every new state of the sync engine while the screen is shown.
    void onSyncState(const RestoreSyncState& state);

    QLineEdit* emailField() const { return m_email; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QToolButton* backButton() const { return m_back; }
    QToolButton* eyeButton() const { return m_eye; }
    QLabel* restoredCountLabel() const { return m_count; }
    bool showsRestoringView() const;

signals:
    // The back arrow, or a restore that ended with the workspace showing.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildRestoringView();
    void render();

    std::unique_ptr<ManagerAccountBook> m_book;
    std::unique_ptr<CloudRestoreFlow> m_flow;
    QStackedWidget* m_body = nullptr;
    QToolButton* m_back = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QToolButton* m_eye = nullptr;
    QPushButton* m_login = nullptr;
    QLabel* m_service = nullptr;
    bool m_serviceConfigured = true;
    QString m_serviceAddress;
    QLabel* m_count = nullptr;
};
