/*
 * Checks how getOrCreateMachineId picks, makes and keeps one id for the computer, depending on
 * which keeper answers. With a working credential store the id lives there and is made anew once
 * removed or empty. With a store that refuses, it lives in the business file's preference, and a
 * call without a file still gets the id of this run. A store that answers later is handed that
 * same id.
 */
#include "platform/api/machine_id.h"
#include "platform/business_files/credential_store.h"
#include "support/business_file.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A keyring that reads as told and stores nothing.
class RefusingStore final : public CredentialStore {
public:
    explicit RefusingStore(Status readStatus)
        : m_read(readStatus)
    {
    }
    Status read(const QString&, QString&) override { return m_read; }
    Status write(const QString&, const QString&) override { return Status::Unavailable; }
    Status remove(const QString&) override { return Status::Unavailable; }

private:
    Status m_read;
};

class MachineIdBusinessTest : public BusinessFileTest {};

TEST(MachineId, IsAVersion4UuidKeptAcrossCallsUntilDeleted)
{
    InMemoryCredentialStore store;
    const QString first = getOrCreateMachineId(store);
    EXPECT_EQ(first.size(), 36);
    // fromString reads a UUID with or without braces, so the size above is what rules braces out:
    // 32 hex digits and 4 hyphens make 36.
    EXPECT_EQ(QUuid::fromString(first).version(), QUuid::Random);
    EXPECT_EQ(getOrCreateMachineId(store), first);
    EXPECT_EQ(store.readOptional(QStringLiteral("machine_id")), first);

    store.remove(QStringLiteral("machine_id"));
    const QString second = getOrCreateMachineId(store);
    // A store that answers decides alone: once its entry is gone, the earlier id must not come
    // back from the memory of the process.
    EXPECT_NE(second, first);
    EXPECT_EQ(getOrCreateMachineId(store), second);
}

TEST(MachineId, AnEmptyStoredIdIsReplaced)
{
    InMemoryCredentialStore store;
    store.write(QStringLiteral("machine_id"), QString());
    EXPECT_FALSE(getOrCreateMachineId(store).isEmpty());
}

// No keyring answers: the id lives in the business file, the same at every call; one that
// answers later is handed that id and used from then on.
TEST_F(MachineIdBusinessTest, WithoutAKeyringTheBusinessFileKeepsTheIdUntilAKeyringAnswers)
{
    struct Case {
        const char* name;
        CredentialStore::Status readStatus;
    };
    const Case cases[] = {
        {"a keyring that cannot be reached", CredentialStore::Status::Unavailable},
        {"a keyring that answers but cannot store", CredentialStore::Status::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the second one doesn't read the id the first one left in
        // the file.
        db().setPref(QString::fromLatin1(kMachineIdPreference), std::nullopt);
        RefusingStore none(c.readStatus);
        const QString first = getOrCreateMachineId(none, &db());
        EXPECT_EQ(QUuid::fromString(first).version(), QUuid::Random);
        EXPECT_EQ(db().getPref(QString::fromLatin1(kMachineIdPreference)), first);
        EXPECT_EQ(getOrCreateMachineId(none, &db()), first);
        EXPECT_EQ(getOrCreateMachineId(none), first) << "without a business, the id of this run";

        // This store starts empty, so an id equal to first can't have come from it.
        InMemoryCredentialStore later;
        EXPECT_EQ(getOrCreateMachineId(later, &db()), first);
        EXPECT_EQ(later.readOptional(QStringLiteral("machine_id")), first) << "the keyring now keeps it";
    }
}

} // namespace
