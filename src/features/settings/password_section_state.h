#pragma once

#include "features/settings/settings_environment.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a dialog's submit answers: an error text to show, or nothing when it went through.
using SubmitAnswer = std::function<void(const std::optional<QString>& error)>;

// The password section's logic: whether the signed-in user has a PIN, and the three submit
// operations its dialogs are given. Each checks the current PIN or password (off the interface
// thread, misses counted with the sign-in's lock), writes the new hash into the user's own row
// and queues that row for the cloud in one transaction, then asks for one push. Plain texts go
// no further than the checking thread: nothing of them is logged, shown or stored.
class PasswordSectionState : public QObject {
    Q_OBJECT
public:
    // userId may be empty (nobody signed in): every submit then answers "Error".
    PasswordSectionState(SettingsEnvironment env, QString userId, QObject* parent = nullptr);

    // _loadPinStatus, once.
    void loadPinStatus();
    bool isLoading() const { return m_loading; }
    bool pinSet() const { return m_pinSet; }

    // The submit operations; answers come on the interface thread, only while this lives.
    void submitPasswordChange(const QString& current, const QString& next, SubmitAnswer answer);
    void submitPin(bool changing, const QString& current, const QString& next, SubmitAnswer answer);
    void submitPinRemoval(const QString& typed, SubmitAnswer answer);

    // A dialog closed with true.
    void pinSaved();
    void pinRemoved();

    const SettingsEnvironment& environment() const { return m_env; }

signals:
    void changed();

private:
    SettingsEnvironment m_env;
    QString m_userId;
    bool m_loading = true;
    bool m_pinSet = false;
};

// The change password dialog's form: the new password's length and its confirmation, then the
// submit with both texts exactly as typed (the current one not even tested for emptiness).
class ChangePasswordDialogState : public QObject {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& current, const QString& next, SubmitAnswer answer)>;
    explicit ChangePasswordDialogState(Submit submit, QObject* parent = nullptr);

    void save(const QString& current, const QString& next, const QString& confirmation);
    bool isBusy() const { return m_busy; }

signals:
    void refused(const QString& message);
    void busyChanged(bool busy);
    void succeeded();

private:
    Submit m_submit;
    bool m_busy = false;
};

// The PIN dialog's form: exactly four characters (any characters) for the new PIN and, when
// changing, for the current one; the confirmation must match.
class PinDialogState : public QObject {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& current, const QString& next, SubmitAnswer answer)>;
    PinDialogState(bool changing, Submit submit, QObject* parent = nullptr);

    bool changing() const { return m_changing; }
    void setCurrent(const QString& text) { m_current = text; }
    void setNext(const QString& text) { m_next = text; }
    void setConfirmation(const QString& text) { m_confirmation = text; }
    void save();
    bool isBusy() const { return m_busy; }

signals:
    void refused(const QString& message);
    void busyChanged(bool busy);
    void succeeded();

private:
    bool m_changing = false;
    Submit m_submit;
    QString m_current;
    QString m_next;
    QString m_confirmation;
    bool m_busy = false;
};

// The remove PIN dialog's form: anything but an empty field (blanks pass) goes to the submit.
class RemovePinDialogState : public QObject {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& typed, SubmitAnswer answer)>;
    explicit RemovePinDialogState(Submit submit, QObject* parent = nullptr);

    void confirm(const QString& typed);
    bool isBusy() const { return m_busy; }

signals:
    void refused(const QString& message);
    void busyChanged(bool busy);
    void succeeded();

private:
    Submit m_submit;
    bool m_busy = false;
};

// The four PIN boxes: the boxes' texts joined in order (an empty box adds nothing), and where a
// Backspace in a box goes: into the previous box (cleared) when this one is empty and not the
// first, else nowhere (the box deletes its own character).
QString joinedPin(const QStringList& boxes);
std::optional<int> pinBackspaceTarget(const QStringList& boxes, int index);
