#include "platform/business_files/credential_store.h"

#include "base/log.h"

#include <QEventLoop>
#include <QMutex>

#include <qt6keychain/keychain.h>

CredentialStore::Status InMemoryCredentialStore::read(const QString& key, QString& value)
{
    const auto found = m_values.constFind(key);
    if (found == m_values.cend())
        return Status::NotFound;
    value = found.value();
    return Status::Ok;
}

CredentialStore::Status InMemoryCredentialStore::write(const QString& key, const QString& value)
{
    m_values.insert(key, value);
    return Status::Ok;
}

CredentialStore::Status InMemoryCredentialStore::remove(const QString& key)
{
    return m_values.remove(key) ? Status::Ok : Status::NotFound;
}

namespace {

CredentialStore::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return CredentialStore::Status::NotFound;
    default:
        // The error text may name the key but never holds the secret.
        logDebug("Credentials", QStringLiteral("keyring unavailable: %1").arg(job.errorString()));
        return CredentialStore::Status::Unavailable;
    }
}

void waitFor(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{
}

CredentialStore::Status KeychainCredentialStore::read(const QString& key, QString& value)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    waitFor(job);
    const Status status = statusOf(job);
    if (status == Status::Ok)
        value = job.textData();
    return status;
}

CredentialStore::Status KeychainCredentialStore::write(const QString& key, const QString& value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(value);
    waitFor(job);
    return statusOf(job);
}

CredentialStore::Status KeychainCredentialStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    waitFor(job);
    return statusOf(job);
}

namespace {

QMutex storeMutex;
std::unique_ptr<CredentialStore>& storeSlot()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}

} // namespace

CredentialStore& credentialStore()
{
    QMutexLocker lock(&storeMutex);
    auto& store = storeSlot();
    if (!store)
        store = std::make_unique<KeychainCredentialStore>();
    return *store;
}

void setCredentialStore(std::unique_ptr<CredentialStore> store)
{
    QMutexLocker lock(&storeMutex);
    storeSlot() = std::move(store);
}
