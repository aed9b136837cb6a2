#pragma once

#include "database/schema_tables.h"
#include "domain/users/staff_actor.h"

#include <QString>

#include <optional>
#include <stdexcept>

class AppDatabase;

// A refused change of a staff account; code is the translation key shown to the user.
class StaffException : public std::runtime_error {
public:
    explicit StaffException(QString code);
    const QString& code() const { return m_code; }
    static QString english(const QString& code);

private:
    QString m_code;
};

// What the staff form submits. Passwords and PINs are stored exactly as typed (never trimmed),
// because sign-in checks them exactly as typed.
struct StaffUserInput {
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    QString role = QStringLiteral("cashier");
    std::optional<QString> password;
    std::optional<QString> pin;
    // The password already derived with hashPassword, so a screen can derive it off its own
    // thread; used instead of password when present.
    std::optional<QString> passwordHash;
};

// Writes staff accounts for a signed-in actor, keeping three rules: nobody hands out a role
// with more rights than their own; only a full-access user creates, edits or re-passwords a
// full-access user; the last full-access user is never deleted or demoted. Hashing runs here,
// so callers run these on the database worker, off the interface thread. Every write is queued
// for the cloud.
class StaffAccountService {
public:
    StaffAccountService(AppDatabase& db, QString tenantId, StaffActor actor);

    QString createUser(const StaffUserInput& input);
    // Name, e-mail, phone and role; the password and PIN of the input are ignored.
    void updateUser(const QString& userId, const StaffUserInput& input);
    void setPassword(const QString& userId, const QString& password);
    // The same with a password already derived with hashPassword.
    void setPasswordHash(const QString& userId, const QString& hash);
    // A new PIN also clears the PIN's failure counter and lock.
    void setPin(const QString& userId, const QString& pin);
    void deleteUser(const QString& userId);

private:
    User requireUser(const QString& userId);
    void assertMayTouch(const User& target) const;
    void assertMayAssign(const QString& roleId);
    void assertNotLastFullAccess(const User& target);
    void push(const QString& userId, const QString& operation);

    AppDatabase& m_db;
    QString m_tenantId;
    StaffActor m_actor;
};
