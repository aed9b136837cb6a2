#include "platform/api/cloud_restore_service.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/users/password_hashing.h"
#include "platform/api/api_client.h"
#include "platform/api/api_exception.h"
#include "platform/api/business_preferences.h"
#include "platform/api/cloud_login_exception.h"
#include "platform/api/machine_id.h"
#include "platform/business_files/credential_store.h"

#include <QJsonObject>
#include <QUuid>

namespace {

const QString connectFailed = QStringLiteral("Could not connect — check your internet connection and try again.");
const QString unexpectedAnswer = QStringLiteral("Unexpected response from server.");

QString textMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A candidate that opens and belongs to the tenant, or nothing (it is closed again).
std::shared_ptr<AppDatabase> openIfSameTenant(CloudAccountBook& book, const AccountMeta& account, const CloudSignIn& signIn,
                                              const QString& cloudPassword)
{
    std::shared_ptr<AppDatabase> db;
    try {
        db = book.open(account, cloudPassword);
    } catch (const std::exception&) {
        const std::optional<QString> cached = book.cachedPassword(account.id);
        if (!cached || cached->isEmpty() || *cached == cloudPassword)
            return nullptr;
        try {
            db = book.open(account, *cached);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    const QString backendTenant = readBusinessPreference(*db, QStringLiteral("backend_tenant_id")).value_or(QString());
    // Only a stored tenant id links a business to the cloud tenant; a matching name does not.
    const bool listedForTenant = account.cloudTenantId.value_or(QString()) == signIn.tenantId;
    // A business made here and registered keeps the service's tenant id as its own.
    const QString ownTenant = readBusinessPreference(*db, QStringLiteral("tenant_id")).value_or(QString());
    const bool storedForTenant = backendTenant == signIn.tenantId || (backendTenant.isEmpty() && ownTenant == signIn.tenantId);
    if ((listedForTenant || storedForTenant) && !CloudRestoreService::isForeignIdentity(backendTenant, signIn.tenantId))
        return db;
    return nullptr;
}

std::optional<ProvisionedAccount> tryReuseExisting(CloudAccountBook& book, const CloudSignIn& signIn, const QString& password)
{
    QList<AccountMeta> candidates;
    const QList<AccountMeta> all = book.accounts();
    for (const AccountMeta& account : all)
        if (!account.isRemote() && account.cloudTenantId.value_or(QString()) == signIn.tenantId)
            candidates.append(account);
    for (const AccountMeta& account : all)
        if (!account.isRemote() && account.cloudTenantId.value_or(QString()).isEmpty() && account.name == signIn.tenantName)
            candidates.append(account);
    for (const AccountMeta& account : candidates) {
        if (auto db = openIfSameTenant(book, account, signIn, password))
            return ProvisionedAccount{account, std::move(db), false};
    }
    return std::nullopt;
}

} // namespace

bool CloudRestoreService::isForeignIdentity(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && a != b;
}

void CloudRestoreService::login(ApiClient& client, CredentialStore& credentials, const QString& email, const QString& password,
                                const QString& platform, SignInHandler onSignIn, ErrorHandler onError)
{
    const QString deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Without a keyring the id of this run; provisioning keeps it in the business file.
    const QString machineId = getOrCreateMachineId(credentials);
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("deviceId"), deviceId)
        .set(QStringLiteral("machineId"), machineId)
        .set(QStringLiteral("platform"), platform)
        .set(QStringLiteral("email"), email)
        .set(QStringLiteral("password"), password);
    client.post(
        QStringLiteral("/login"), body,
        [=](const std::optional<QJsonValue>& answer) {
            if (!answer || !answer->isObject()) {
                onError(std::make_exception_ptr(CloudLoginException(connectFailed)));
                return;
            }
            const QJsonObject data = answer->toObject().value(QLatin1String("data")).toObject();
            CloudSignIn signIn;
            signIn.apiKey = textMember(data, "apiKey");
            signIn.tenantId = textMember(data, "tenantId");
            if (signIn.apiKey.isEmpty() || signIn.tenantId.isEmpty()) {
                onError(std::make_exception_ptr(CloudLoginException(unexpectedAnswer)));
                return;
            }
            signIn.deviceId = deviceId;
            signIn.machineId = machineId;
            signIn.tenantName = data.value(QLatin1String("tenantName")).isString() ? textMember(data, "tenantName")
                                                                                   : QStringLiteral("My Business");
            signIn.userName = textMember(data, "userName");
            onSignIn(signIn);
        },
        [=](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const ApiException& e) {
                onError(std::make_exception_ptr(CloudLoginException(e.message())));
            } catch (...) {
                onError(std::make_exception_ptr(CloudLoginException(connectFailed)));
            }
        });
}

ProvisionedAccount CloudRestoreService::provisionAccount(const QString& email, const CloudSignIn& signIn, CloudAccountBook& book,
                                                         CredentialStore& credentials, const QString& password,
                                                         const ConfirmSecondCopy& confirmSecondCopy)
{
    std::optional<ProvisionedAccount> provisioned = tryReuseExisting(book, signIn, password);
    if (!provisioned && confirmSecondCopy) {
        for (const AccountMeta& account : book.accounts()) {
            const bool lookalike = !account.isRemote() && account.cloudTenantId.value_or(QString()).isEmpty()
                && account.name == signIn.tenantName;
            if (lookalike && !confirmSecondCopy(account))
                throw SecondCopyDeclined();
            if (lookalike)
                break;
        }
    }
    if (!provisioned) {
        provisioned = book.createAccount(signIn.tenantName, password);
        provisioned->created = true;
    }
    if (!provisioned->business)
        provisioned->business = book.serverOf(*provisioned->db);
    AppDatabase& db = *provisioned->db;
    writeBusinessPreference(db, QStringLiteral("tenant_id"), signIn.tenantId);
    writeBusinessPreference(db, QStringLiteral("device_id"), signIn.deviceId);
    writeBusinessPreference(db, QStringLiteral("backend_registered"), QStringLiteral("true"));
    writeBusinessPreference(db, QStringLiteral("backend_tenant_id"), signIn.tenantId);
    writeBusinessPreference(db, QStringLiteral("device_api_key"), signIn.apiKey);
    credentials.write(deviceKeyCredentialName(provisioned->account.id), signIn.apiKey); // failures ignored
    getOrCreateMachineId(credentials, &db);

    const AccountMeta& account = provisioned->account;
    if (account.cloudTenantId != signIn.tenantId || account.cloudEmail != email) {
        book.tagCloudIdentity(account.id, email, signIn.tenantId);
        provisioned->account.cloudTenantId = signIn.tenantId;
        provisioned->account.cloudEmail = email;
    }
    if (!email.isEmpty() && !password.isEmpty())
        applyLocalPassword(db, signIn.tenantId, email, password);
    logDebug("Cloud",
             QStringLiteral("provisioned business %1 (%2)")
                 .arg(provisioned->account.id, provisioned->created ? QStringLiteral("new") : QStringLiteral("reused")));
    return std::move(*provisioned);
}

void CloudRestoreService::applyLocalPassword(AppDatabase& db, const QString& tenantId, const QString& email,
                                             const QString& password)
{
    const QString hash = hashPassword(password);
    const auto user = db.users().selectOne(Query{.where = QStringLiteral("\"email\" = ?"),
                                                 .args = {email},
                                                 .orderBy = QStringLiteral("\"created_at\", \"id\""),
                                                 .limit = 1});
    if (!user) {
        // The users arrive with the restore; the sync engine applies this when they do.
        writeBusinessPreference(db, QStringLiteral("pending_pw_reset_email"), email);
        writeBusinessPreference(db, QStringLiteral("pending_pw_reset_hash"), hash);
        return;
    }
    db.transaction([&] {
        UsersCompanion change;
        change.passwordHash = std::optional<QString>(hash);
        db.users().update(change, QStringLiteral("\"id\" = ?"), {user->id});
        UsersCompanion sent;
        sent.id = user->id;
        sent.name = user->name;
        sent.email = user->email;
        sent.role = user->role;
        sent.passwordHash = change.passwordHash;
        queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), user->id, QStringLiteral("users"), tenantId);
    });
}

bool CloudRestoreService::adoptCloudOwner(AppDatabase& db, const QString& tenantId, const QString& email, const QString& name,
                                          const QString& password)
{
    if (email.isEmpty() || password.isEmpty() || db.users().count() > 0)
        return false;
    const QString hash = hashPassword(password);
    const QString id = AppDatabase::newId();
    db.transaction([&] {
        auto row = UsersCompanion::insert(id, tenantId, name.isEmpty() ? email : name);
        row.email = std::optional(email);
        row.role = QStringLiteral("admin");
        row.passwordHash = std::optional(hash);
        db.users().insert(row);
        UsersCompanion sent = row;
        sent.tenantId = {};
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), id, QStringLiteral("users"), tenantId);
    });
    writeBusinessPreference(db, QStringLiteral("pending_pw_reset_email"), std::nullopt);
    writeBusinessPreference(db, QStringLiteral("pending_pw_reset_hash"), std::nullopt);
    logDebug("Cloud", QStringLiteral("the cloud copy held no users: the signed-in cloud account is the owner here"));
    return true;
}

void CloudRestoreService::rehydrateApiKeyForActiveAccount(AppDatabase& db, const QString& accountId, CredentialStore& credentials)
{
    const QString key = readBusinessPreference(db, QStringLiteral("device_api_key")).value_or(QString());
    if (!key.isEmpty())
        credentials.write(deviceKeyCredentialName(accountId), key);
    else
        credentials.remove(deviceKeyCredentialName(accountId));
}

void CloudRestoreService::invalidateCloudLink(AppDatabase& db, const QString& accountId, CredentialStore& credentials)
{
    writeBusinessPreference(db, QStringLiteral("device_api_key"), std::nullopt);
    writeBusinessPreference(db, QStringLiteral("cloud_link_invalid"), QStringLiteral("true"));
    credentials.remove(deviceKeyCredentialName(accountId));
}
