#pragma once

#include "platform/api/cloud_account_book.h"

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <memory>

class ApiClient;
class AppDatabase;
class CredentialStore;

// What the cloud service answered to a sign-in on this device.
// The user chose not to make a second copy of a business already on this computer.
class SecondCopyDeclined : public std::runtime_error {
public:
    SecondCopyDeclined()
        : std::runtime_error("a second copy of the business was declined")
    {
    }
};

struct CloudSignIn {
    QString apiKey;
    QString deviceId;
    QString machineId;
    QString tenantId;
    QString tenantName;
    QString userName;
};

// The cloud-facing steps of bringing a cloud business onto this computer: signing in,
// finding or making the local business and linking it, and keeping the device key mirrored.
class CloudRestoreService {
public:
    CloudRestoreService() = delete;

    using SignInHandler = std::function<void(const CloudSignIn& signIn)>;
    using ErrorHandler = std::function<void(std::exception_ptr error)>;

    // POST "/login"; onError gets CloudLoginException with the service's words, or the
    // connection or unexpected-answer message.
    static void login(ApiClient& client, CredentialStore& credentials, const QString& email, const QString& password,
                      const QString& platform, SignInHandler onSignIn, ErrorHandler onError);

    // Asked before a new business is made beside one of this computer with the tenant's name
    // that was never linked to the cloud: true makes the copy; false stops the sign-in
    // (SecondCopyDeclined) with nothing made.
    using ConfirmSecondCopy = std::function<bool(const AccountMeta& existing)>;

    // Reuses the business already linked to the tenant (its list entry, or the file's stored
    // cloud or own tenant id) or makes a new one, and links it to this device. The database is
    // open when it returns; the business is not yet the active one. Failures of the business
    // list or the database pass through.
    static ProvisionedAccount provisionAccount(const QString& email, const CloudSignIn& signIn, CloudAccountBook& book,
                                               CredentialStore& credentials, const QString& password,
                                               const ConfirmSecondCopy& confirmSecondCopy = {});

    // Makes the business's credential-store entry mirror its device_api_key preference.
    static void rehydrateApiKeyForActiveAccount(AppDatabase& db, const QString& accountId, CredentialStore& credentials);

    // The service no longer accepts this device: forget the key and mark the link broken.
    static void invalidateCloudLink(AppDatabase& db, const QString& accountId, CredentialStore& credentials);

    // True only when both ids are set and differ.
    static bool isForeignIdentity(const QString& a, const QString& b);

    // The local sign-in password of the person with that e-mail, or, before the users have
    // been pulled, the pending reset that the sync engine applies.
    static void applyLocalPassword(AppDatabase& db, const QString& tenantId, const QString& email, const QString& password);

    // A business whose cloud copy holds no users (linked before its owner was ever sent): the
    // cloud account that just signed in becomes its administrator here, sent to the cloud like
    // any new user, so the person can sign in. Nothing when the business has a user already.
    // Answers whether it made one.
    static bool adoptCloudOwner(AppDatabase& db, const QString& tenantId, const QString& email, const QString& name,
                                const QString& password);
};
