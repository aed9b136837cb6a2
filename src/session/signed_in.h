#pragma once

#include <QString>

#include <stdexcept>

// Reaching a writing path while nobody is signed in to the open business.
class NotSignedInError : public std::runtime_error {
public:
    NotSignedInError();
};

// Who writes: the signed-in user and the tenant, both present. Writing screens are built with
// one, so none of their queries runs with the tenant "".
class SignedIn {
public:
    // Throws NotSignedInError when either is empty.
    SignedIn(QString userId, QString tenantId);

    const QString& userId() const { return m_userId; }
    const QString& tenantId() const { return m_tenantId; }

    bool operator==(const SignedIn&) const = default;

private:
    QString m_userId;
    QString m_tenantId;
};
