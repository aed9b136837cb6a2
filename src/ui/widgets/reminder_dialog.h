#pragma once

#include "ui/state/reminder_dialog_state.h"
#include "ui/widgets/signed_in_check.h"

#include <QDialog>

#include <functional>
#include <memory>

class PermissionState;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// What the reminder dialog needs of the open business.
struct ReminderDialogEnvironment {
    std::function<std::shared_ptr<AppDatabase>()> database;
    // Who saves or deletes, asked at the write; unset, the application's sign-in.
    WhoIsSignedIn signedIn;
    std::function<void()> schedulePush;
    std::function<QDateTime()> clock;
    // The delete confirmation checks its delete right here; none lets every delete ask.
    PermissionState* permissions = nullptr;
    QString permissionModule;
};

// The small editor of one reminder: a note, a quick or picked day and time; saving writes the
// row and its outbox record together and asks for a push; editing offers delete.
class ReminderDialog : public QDialog {
    Q_OBJECT
public:
    ReminderDialog(ReminderDialogEnvironment env, ReminderDialogState::Inputs inputs, QWidget* parent = nullptr);
    ~ReminderDialog() override;

    ReminderDialogState& state() { return *m_state; }
    void save();
    void remove();

    // The pickers and the delete question; tests answer in their place.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last)> pickDate;
    std::function<std::optional<QTime>(QWidget* parent, const QTime& initial)> pickTime;
    std::function<bool(QWidget* parent)> confirmDelete;

private:
    void build();
    // A failure is shown and the dialog stays; a success asks for a push and closes.
    void finish(const ReminderDialogState::Outcome& outcome);
    QPushButton* pill(const QString& text, bool selected, std::function<void()> onTap, const QString& name, QWidget* parent);

    ReminderDialogEnvironment m_env;
    std::unique_ptr<ReminderDialogState> m_state;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    QPlainTextEdit* m_note = nullptr;
};

// Opens the reminder dialog over context and returns when it closes; whatever was saved shows
// only in the reminders' own lists.
void showReminderDialog(QWidget* context, const ReminderDialogEnvironment& env,
                        std::optional<QString> referenceType = std::nullopt, std::optional<QString> defaultNote = std::nullopt,
                        std::optional<Reminder> existing = std::nullopt);
