#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The operating system's credential store, behind one small interface so tests and machines
// without a keyring work the same way. When the store is unavailable nothing is kept: the
// password is asked again next time, never written anywhere in clear.
class CredentialStore {
public:
    enum class Status { Ok, NotFound, Unavailable };

    virtual ~CredentialStore() = default;
    virtual Status read(const QString& key, QString& value) = 0;
    virtual Status write(const QString& key, const QString& value) = 0;
    virtual Status remove(const QString& key) = 0;

    std::optional<QString> readOptional(const QString& key)
    {
        QString value;
        return read(key, value) == Status::Ok ? std::optional(value) : std::nullopt;
    }
};

// Keeps the values in memory for the life of the object.
class InMemoryCredentialStore final : public CredentialStore {
public:
    Status read(const QString& key, QString& value) override;
    Status write(const QString& key, const QString& value) override;
    Status remove(const QString& key) override;

private:
    QHash<QString, QString> m_values;
};

// The desktop keyring through QtKeychain. Each call waits for its job; without a Secret
// Service the job fails at once and the call answers Unavailable.
class KeychainCredentialStore final : public CredentialStore {
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Kestrovan"));
    Status read(const QString& key, QString& value) override;
    Status write(const QString& key, const QString& value) override;
    Status remove(const QString& key) override;

private:
    QString m_service;
};

// The process-wide store the application uses; the keyring unless replaced (tests do).
CredentialStore& credentialStore();
void setCredentialStore(std::unique_ptr<CredentialStore> store);
