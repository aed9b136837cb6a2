/*
 * Opens a test business as the active account, writes rows into pos_settings, and checks that the
 * switch providers give the new values. SetUp publishes the fixture's database through
 * ActiveAccount and then invalidates dbProvider(); TearDown clears and invalidates in the same
 * order before the base fixture takes its turn. The test reads the defaults, then the written
 * values, then the defaults again after the account is cleared.
 */
#include "platform/business_files/active_account.h"
#include "session/app_state.h"
#include "session/feature_flags_provider.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

// The switches as the open business's screens read them: one live read of pos_settings that
// follows every write, and nothing once the business is closed.
class FeatureSwitchesTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = filePath();
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing;
        // the default one would delete an object it does not own.
        ActiveAccount::set(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), meta);
        dbProvider().invalidate();
    }
    void TearDown() override
    {
        ActiveAccount::clear();
        dbProvider().invalidate();
        BusinessFileTest::TearDown();
    }
    void setSetting(const QString& key, const QString& value)
    {
        // The last argument names the table that this raw statement writes.
        db().customStatement(
            QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, 't1', ?, ?)"),
            {AppDatabase::newId(), key, value}, {QStringLiteral("pos_settings")});
    }
};

TEST_F(FeatureSwitchesTest, SwitchesFollowWritesToTheSettingsAndTellTheirWatchers)
{
    EXPECT_FALSE(useBatchProvider().get());
    EXPECT_TRUE(showCategoryProvider().get()) << "no row: the category shows";
    EXPECT_EQ(miscCustomFieldsCountProvider().get(), 0);
    int told = 0;
    QObject::connect(&useBatchProvider(), &StateNode::changed, [&told] { ++told; });

    setSetting(QStringLiteral("use_batch"), QStringLiteral("true"));
    setSetting(QStringLiteral("show_category"), QStringLiteral("false"));
    setSetting(QStringLiteral("misc_custom_fields_count"), QStringLiteral("2"));
    setSetting(QStringLiteral("custom_field1_label"), QStringLiteral(" Origin "));
    // Four rows were written, so the exact number of notices is left open.
    EXPECT_GE(told, 1) << "a write tells the switch's watchers";
    EXPECT_TRUE(useBatchProvider().get());
    EXPECT_FALSE(showCategoryProvider().get());
    EXPECT_EQ(miscCustomFieldsCountProvider().get(), 2);
    // The stored label is trimmed, and the two labels without a row fall back to their numbered
    // defaults.
    EXPECT_EQ(customFieldLabelsProvider().get(),
              (QStringList{QStringLiteral("Origin"), QStringLiteral("Custom Field 2"), QStringLiteral("Custom Field 3")}));
    EXPECT_FALSE(useExpiryProvider().get());

    ActiveAccount::clear();
    dbProvider().invalidate();
    EXPECT_FALSE(useBatchProvider().get()) << "a closed business reads an empty map";
    EXPECT_TRUE(showCategoryProvider().get());
}

} // namespace
