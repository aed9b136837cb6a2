#pragma once

#include "features/settings/settings_environment.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class DatabaseTabState;
class FlashDialogState;
class FlashFlowState;
class LaterRender;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
struct BackupInfo;

// The wipe's confirmation: the user's own PIN or password, or the word FLASH for a user with
// neither, and, only when ticked, the cloud copy too. A click beside it does not close it.
class _FlashDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& typed, bool alsoCloud, std::function<void(const std::optional<QString>&)>)>;
    _FlashDatabaseDialog(bool hasCredential, Submit submit, QWidget* parent = nullptr);
    FlashDialogState& state() const { return *m_state; }
    QLineEdit* field() const { return m_field; }
    QCheckBox* cloudBox() const { return m_cloud; }
    QPushButton* flashButton() const { return m_flash; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_progress; }
    void confirm();
    // The wipe's steps done of all; the bar shows from the first.
    void showProgress(int done, int total);
    // The cloud's own question; tests answer it.
    std::function<bool()> askCloud;

protected:
    void reject() override;

private:
    FlashDialogState* m_state = nullptr;
    QLineEdit* m_field = nullptr;
    QCheckBox* m_cloud = nullptr;
    QPushButton* m_flash = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
};

// The "database" tab: the business file and its size, "Back up now", the backups and their
// restore, local-network hosting with its connect password, and the danger zone's wipe.
class _DatabaseTab : public QWidget {
    Q_OBJECT
public:
    explicit _DatabaseTab(SettingsEnvironment env, QWidget* parent = nullptr);
    DatabaseTabState& state() const { return *m_state; }
    FlashFlowState* flashFlow() const { return m_flow; }
    QDialog* openDialog() const { return m_dialog; }

    // The tile's tap (a later turn, so the tile may go meanwhile): asks, then restores the
    // backup it was given, a copy of its own. askYes answers the question in tests.
    void askRestore(BackupInfo backup);
    std::function<std::optional<bool>(const QString& backupName)> askYes;
    // The danger zone's button.
    void startFlash();

private:
    void render();

    SettingsEnvironment m_env;
    DatabaseTabState* m_state = nullptr;
    FlashFlowState* m_flow = nullptr;
    QVBoxLayout* m_column = nullptr;
    LaterRender* m_render = nullptr;
    QPointer<QDialog> m_dialog;
    QPointer<QLineEdit> m_passwordField;
};
