#include "support/business_file.h"
#include "support/table_aside.h"

namespace table_aside_test {
namespace {

class TableAsideTest : public BusinessFileTest {
protected:
    qint64 count(const QString& table) { return db().customSelect(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).scalar().toInt(); }
    bool legacyRuleOn() { return db().customSelect(QStringLiteral("PRAGMA legacy_alter_table")).scalar().toInt() != 0; }
};

// Tables with indexes, their own triggers and triggers or views of other tables that name them:
// away, a read of the table fails and it reads under the other name; back, it reads again. The legacy rule is off after every rename, also after one that failed, so a later
// rename of the test is SQLite's own.
TEST_F(TableAsideTest, AwayAReadFailsBackItReadsAndTheLegacyRuleIsOffAgain)
{
    for (const QString& table : {QStringLiteral("units"), QStringLiteral("inventory_lots"), QStringLiteral("journal_entries"),
                                 QStringLiteral("products")}) {
        SCOPED_TRACE(table.toStdString());
        const qint64 rows = count(table);
        const QString away = table + QStringLiteral("_away");
        renameTableAside(db(), table, away);
        EXPECT_FALSE(legacyRuleOn());
        EXPECT_ANY_THROW(count(table));
        EXPECT_EQ(count(away), rows);
        renameTableAside(db(), away, table);
        EXPECT_FALSE(legacyRuleOn());
        EXPECT_EQ(count(table), rows);
    }
    EXPECT_ANY_THROW(renameTableAside(db(), QStringLiteral("units"), QStringLiteral("products")));
    EXPECT_FALSE(legacyRuleOn());
    EXPECT_NO_THROW(count(QStringLiteral("units"))) << "a failed rename leaves the table where it was";
}

} // namespace
} // namespace table_aside_test
