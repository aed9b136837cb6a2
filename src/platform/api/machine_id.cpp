#include "platform/api/machine_id.h"

#include "platform/business_files/credential_store.h"

#include <QUuid>

#include <stdexcept>

QString getOrCreateMachineId(CredentialStore& credentials)
{
    const QString key = QStringLiteral("machine_id");
    if (const auto stored = credentials.readOptional(key); stored && !stored->isEmpty())
        return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (credentials.write(key, id) != CredentialStore::Status::Ok)
        throw std::runtime_error("The installation id could not be stored.");
    return id;
}
