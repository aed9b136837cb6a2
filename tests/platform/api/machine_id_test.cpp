#include "platform/api/machine_id.h"
#include "platform/business_files/credential_store.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

class ReadOnlyStore final : public CredentialStore {
public:
    Status read(const QString&, QString&) override { return Status::NotFound; }
    Status write(const QString&, const QString&) override { return Status::Unavailable; }
    Status remove(const QString&) override { return Status::Unavailable; }
};

} // namespace

TEST(MachineId, IsAVersion4UuidKeptAcrossCallsUntilDeleted)
{
    InMemoryCredentialStore store;
    const QString first = getOrCreateMachineId(store);
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(QUuid::fromString(first).version(), QUuid::Random);
    EXPECT_EQ(getOrCreateMachineId(store), first);
    EXPECT_EQ(store.readOptional(QStringLiteral("machine_id")), first);

    store.remove(QStringLiteral("machine_id"));
    const QString second = getOrCreateMachineId(store);
    EXPECT_NE(second, first);
    EXPECT_EQ(getOrCreateMachineId(store), second);
}

TEST(MachineId, AnEmptyStoredIdIsReplaced)
{
    InMemoryCredentialStore store;
    store.write(QStringLiteral("machine_id"), QString());
    EXPECT_FALSE(getOrCreateMachineId(store).isEmpty());
}

TEST(MachineId, FailsWhenANewIdCannotBeStored)
{
    ReadOnlyStore store;
    EXPECT_THROW(getOrCreateMachineId(store), std::runtime_error);
}
