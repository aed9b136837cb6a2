/*
 * Finds the installation id or makes one, and stores it in the best place that accepts it. The
 * credential store is asked first, then the business file's preference, then the id held in memory
 * for this run, and a new UUID comes last. An id found further down this order is written to the
 * credential store if that works, otherwise to memory and the business file.
 */
#include "platform/api/machine_id.h"

#include "base/log.h"
#include "database/app_database.h"
#include "platform/api/business_preferences.h"
#include "platform/business_files/credential_store.h"

#include <QMutex>
#include <QUuid>

namespace {

const QString credentialKey = QStringLiteral("machine_id");

// The id of this run when neither a keyring nor a business file can keep one.
QString& runId()
{
    static QString id;
    return id;
}

QMutex& runMutex()
{
    static QMutex mutex;
    return mutex;
}

// A failed read counts as no id, so the caller goes on to the next source.
std::optional<QString> keptInBusiness(AppDatabase* business)
{
    if (!business)
        return std::nullopt;
    try {
        const auto id = readBusinessPreference(*business, QLatin1String(kMachineIdPreference));
        return id && !id->isEmpty() ? id : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void keepInBusiness(AppDatabase* business, const QString& id)
{
    if (!business)
        return;
    try {
        // Writes when the file holds no id or another one; an equal id costs a read and no write.
        if (keptInBusiness(business) != id)
            writeBusinessPreference(*business, QLatin1String(kMachineIdPreference), id);
    } catch (const std::exception& error) {
        logWarning("Cloud", QStringLiteral("the installation id could not be kept in the business file: %1")
                                .arg(QString::fromUtf8(error.what())));
    }
}

} // namespace

QString getOrCreateMachineId(CredentialStore& credentials, AppDatabase* business)
{
    QString stored;
    const CredentialStore::Status status = credentials.read(credentialKey, stored);
    if (status == CredentialStore::Status::Ok && !stored.isEmpty())
        return stored;

    // Guards runId() and the told flag below, which all callers share.
    QMutexLocker lock(&runMutex());
    // One id for the installation: the business file's or this run's before a new one.
    QString id = keptInBusiness(business).value_or(runId());
    if (id.isEmpty())
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An unavailable store is not written to. After another status, such as Ok with an empty
    // value, the write is tried, and its failure leads to the fallback below.
    if (status != CredentialStore::Status::Unavailable && credentials.write(credentialKey, id) == CredentialStore::Status::Ok)
        return id;

    static bool told = false;
    if (!told) {
        told = true;
        logWarning("Cloud", QStringLiteral("no keyring answers on this computer: the installation id and the device key "
                                           "are kept in the business file's preferences"));
    }
    // Kept in memory too, so a later call without a business gets the same id.
    runId() = id;
    keepInBusiness(business, id);
    return id;
}
