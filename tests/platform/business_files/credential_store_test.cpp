/*
 * Checks the credential stores through their status codes: the one in memory step by step, the
 * keychain one for whatever the machine offers.
 */
#include "platform/business_files/credential_store.h"

#include <gtest/gtest.h>

TEST(InMemoryCredentialStore, KeepsWhatIsWrittenUntilRemoved)
{
    InMemoryCredentialStore store;
    QString value;
    // A missing key is reported as NotFound, not as an empty password.
    EXPECT_EQ(store.read(QStringLiteral("kestrovan_pass_a"), value), CredentialStore::Status::NotFound);
    EXPECT_EQ(store.write(QStringLiteral("kestrovan_pass_a"), QStringLiteral("secret1")), CredentialStore::Status::Ok);
    EXPECT_EQ(store.readOptional(QStringLiteral("kestrovan_pass_a")), QStringLiteral("secret1"));
    EXPECT_EQ(store.remove(QStringLiteral("kestrovan_pass_a")), CredentialStore::Status::Ok);
    EXPECT_FALSE(store.readOptional(QStringLiteral("kestrovan_pass_a")).has_value());
    // Removing twice is harmless but tells the difference: Ok the first time, NotFound the second.
    EXPECT_EQ(store.remove(QStringLiteral("kestrovan_pass_a")), CredentialStore::Status::NotFound);
}

// On a machine without a keyring service the store must say so quickly rather than hang or
// pretend; where one answers, what is written reads back.
TEST(KeychainCredentialStore, AnswersWithoutHangingAndNeverInventsAValue)
{
    KeychainCredentialStore store(QStringLiteral("KestrovanTest"));
    const QString key = QStringLiteral("kestrovan_test_probe");
    const auto written = store.write(key, QStringLiteral("probe"));
    QString value;
    const auto read = store.read(key, value);
    // The outcome of the write decides which behaviour is required, so the test holds on machines
    // with and without a keyring.
    if (written == CredentialStore::Status::Ok) {
        ASSERT_EQ(read, CredentialStore::Status::Ok);
        EXPECT_EQ(value, QStringLiteral("probe"));
        // Takes the probe out again, because this store outlives the test run.
        store.remove(key);
    } else {
        EXPECT_EQ(written, CredentialStore::Status::Unavailable);
        // After a failed write the read may report any status except success.
        EXPECT_NE(read, CredentialStore::Status::Ok);
    }
}
