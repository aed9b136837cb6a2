/*
 * Exercises preferences as one row for each key in app_preferences: a missing row and a NULL value
 * read alike, a second write replaces the first, and a write belongs to the transaction around it.
 */
#include "support/business_file.h"

namespace {

class PreferencesTest : public BusinessFileTest {
protected:
    // Counts the stored rows directly, because getPref gives the same answer for a missing row and
    // for a NULL one.
    qint64 rowsOf(const QString& key)
    {
        return db().customSelect(QStringLiteral("SELECT count(*) FROM app_preferences WHERE key = ?"), {key}).scalar().toInt();
    }
};

TEST_F(PreferencesTest, ANeverWrittenKeyAndAClearedKeyBothReadAsNotSet)
{
    EXPECT_EQ(db().getPref(QStringLiteral("device_id")), std::nullopt);
    EXPECT_EQ(db().getPref(QStringLiteral("lan_host_enabled")), std::nullopt) << "hosting stays on in a new file";

    db().setPref(QStringLiteral("device_id"), std::nullopt);
    EXPECT_EQ(db().getPref(QStringLiteral("device_id")), std::nullopt);
    EXPECT_EQ(rowsOf(QStringLiteral("device_id")), 1) << "clearing stores a NULL row";
}

TEST_F(PreferencesTest, ASecondWriteReplacesTheValueInTheOneRow)
{
    db().setPref(QStringLiteral("last_change_id"), QStringLiteral("10"));
    db().setPref(QStringLiteral("last_change_id"), QStringLiteral("42"));
    EXPECT_EQ(db().getPref(QStringLiteral("last_change_id")), QStringLiteral("42"));
    EXPECT_EQ(rowsOf(QStringLiteral("last_change_id")), 1);

    db().setPref(QStringLiteral("last_change_id"), std::nullopt);
    EXPECT_EQ(db().getPref(QStringLiteral("last_change_id")), std::nullopt);
    EXPECT_EQ(rowsOf(QStringLiteral("last_change_id")), 1);
    EXPECT_EQ(db().syncRecords().count(), 0) << "preferences are never queued";
}

TEST_F(PreferencesTest, KeysAreComparedExactly)
{
    db().setPref(QStringLiteral("tenant_id"), QStringLiteral("t1"));
    db().setPref(QStringLiteral("Tenant_ID"), QStringLiteral("t2"));
    EXPECT_EQ(db().getPref(QStringLiteral("tenant_id")), QStringLiteral("t1"));
    EXPECT_EQ(db().getPref(QStringLiteral("Tenant_ID")), QStringLiteral("t2"));
    // This spelling was never stored, so a lookup that ignores case would wrongly return one of
    // the two values above.
    EXPECT_EQ(db().getPref(QStringLiteral("TENANT_ID")), std::nullopt);
}

TEST_F(PreferencesTest, AWriteInsideARolledBackTransactionLeavesNothing)
{
    // The exception leaves the lambda, undoes the transaction and still reaches the caller.
    // Without the rollback the key would read as d1.
    EXPECT_THROW(db().transaction([&] {
        db().setPref(QStringLiteral("device_id"), QStringLiteral("d1"));
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    EXPECT_EQ(db().getPref(QStringLiteral("device_id")), std::nullopt);
}

} // namespace
