#include "base/permission_catalogue.h"
#include "database/sync_queue.h"
#include "support/business_file.h"

namespace {

const QStringList kSurvivors = {"languages", "translations", "app_preferences", "currencies", "tenants", "pos_settings", "users"};

class DataWipeTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        db().setPref(QStringLiteral("tenant_id"), QStringLiteral("t1"));
        db().setPref(QStringLiteral("device_id"), QStringLiteral("dev-1"));
        db().setPref(QStringLiteral("device_api_key"), QStringLiteral("key-1"));
        db().setPref(QStringLiteral("last_change_id"), QStringLiteral("77"));
        db().languages().insert(LanguagesCompanion::insert(QStringLiteral("l1"), QStringLiteral("ps"), QStringLiteral("Pashto"),
                                                           QStringLiteral("پښتو")));
        db().translations().insert(TranslationsCompanion::insert(QStringLiteral("tr1"), QStringLiteral("ps"),
                                                                 QStringLiteral("save"), QStringLiteral("ساتل")));
        db().currencies().insert(CurrenciesCompanion::insert(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("AFN"),
                                                             QStringLiteral("؋"), QStringLiteral("Afghani")));
        db().customStatement(QStringLiteral("INSERT INTO tenants (id, name, slug) VALUES ('t1', 'Kabul Traders', 'kabul')"));
        db().posSettings().insert(
            PosSettingsCompanion::insert(QStringLiteral("s1"), QStringLiteral("t1"), QStringLiteral("tax")));
        UsersCompanion user = UsersCompanion::insert(QStringLiteral("u1"), QStringLiteral("t1"), QStringLiteral("Ahmad"));
        user.role = QStringLiteral("manager");
        db().users().insert(user);

        db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("a1"), QStringLiteral("t1"), QStringLiteral("1000"),
                                                               QStringLiteral("Cash"), QStringLiteral("asset")));
        db().branches().insert(BranchesCompanion::insert(QStringLiteral("b1"), QStringLiteral("t1"), QStringLiteral("Main")));
        RolesCompanion custom = RolesCompanion::insert(QStringLiteral("r-custom"), QStringLiteral("t1"), QStringLiteral("Stock"));
        db().roles().insert(custom);
        db().roles().insert(RolesCompanion::insert(QStringLiteral("manager"), QStringLiteral("t1"), QStringLiteral("Renamed")));
        queueSyncRecord(db(), QStringLiteral("create"), OrderedJson::object(), QStringLiteral("a1"),
                        QStringLiteral("coa_accounts"), QStringLiteral("t1"), false);
        db().auditLogs().insert(AuditLogsCompanion::insert(
            QStringLiteral("al1"), QStringLiteral("t1"), QDateTime::currentDateTime(), QStringLiteral("m"),
            QStringLiteral("create"), QStringLiteral("coa_accounts"), QStringLiteral("a1")));
        db().customStatement(QStringLiteral("INSERT INTO login_activities (id, tenant_id, activity, status, login_at) "
                                            "VALUES ('la1', 't1', 'login', 'success', 1)"));
    }

    // Every row of a table as text, in rowid order.
    QStringList dump(const QString& table)
    {
        QStringList lines;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)).rows) {
            QStringList values;
            for (const SqlValue& value : row)
                values.append(value.isNull() ? QStringLiteral("<null>") : value.toText());
            lines.append(values.join(u'|'));
        }
        return lines;
    }
    std::map<QString, QStringList> dumpAll()
    {
        std::map<QString, QStringList> all;
        for (const TableInfo* table : GeneratedDatabase::registry())
            all[table->sqlName] = dump(table->sqlName);
        return all;
    }
    qint64 foreignKeys() { return db().customSelect(QStringLiteral("PRAGMA foreign_keys")).scalar().toInt(); }
};

TEST_F(DataWipeTest, TheSurvivorsKeepTheirRowsAndEveryOtherTableIsEmptied)
{
    const auto before = dumpAll();
    for (const QString& table : kSurvivors)
        ASSERT_FALSE(before.at(table).isEmpty()) << table.toStdString() << " has a row to keep";

    db().flashAllData();

    const auto after = dumpAll();
    for (const TableInfo* table : GeneratedDatabase::registry()) {
        SCOPED_TRACE(table->sqlName.toStdString());
        if (kSurvivors.contains(table->sqlName)) {
            EXPECT_EQ(after.at(table->sqlName), before.at(table->sqlName));
        } else if (table->sqlName != QStringLiteral("roles")) {
            EXPECT_TRUE(after.at(table->sqlName).isEmpty());
        }
    }
    EXPECT_EQ(db().getPref(QStringLiteral("device_id")), QStringLiteral("dev-1"));
    EXPECT_EQ(db().getPref(QStringLiteral("device_api_key")), QStringLiteral("key-1"));
    EXPECT_EQ(db().getPref(QStringLiteral("last_change_id")), QStringLiteral("77"));
    EXPECT_EQ(foreignKeys(), 1);
}

TEST_F(DataWipeTest, OnlyTheBuiltInRolesComeBackWithTheirDefaultRights)
{
    db().flashAllData();
    const auto roles = db().roles().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(roles.size(), 3u);
    const QDateTime stamp(QDate(2026, 1, 1), QTime(0, 0));
    const char* const ids[] = {"admin", "manager", "cashier"};
    const char* const names[] = {"Admin", "Manager", "Cashier"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(roles[i].id, QString::fromLatin1(ids[i]));
        EXPECT_EQ(roles[i].name, QString::fromLatin1(names[i])) << "the seeded row, not the wiped one";
        EXPECT_EQ(roles[i].tenantId, QStringLiteral("t1"));
        EXPECT_EQ(roles[i].permissions, encodePermissions(builtinDefaultPermissions(QString::fromLatin1(ids[i]))));
        EXPECT_TRUE(roles[i].isSystem);
        EXPECT_FALSE(roles[i].isDeleted);
        EXPECT_EQ(roles[i].createdAt, stamp);
        EXPECT_EQ(roles[i].updatedAt, stamp);
    }
    EXPECT_NE(roles[1].permissions, QStringLiteral("{}")) << "the manager user keeps rights";
}

TEST_F(DataWipeTest, AWipeOfAnEmptiedFileChangesNothing)
{
    db().flashAllData();
    const auto once = dumpAll();
    db().flashAllData();
    EXPECT_EQ(dumpAll(), once);
}

TEST_F(DataWipeTest, OneRefreshReachesTheLiveQueriesAfterTheCommit)
{
    int coaRuns = 0;
    int roleRuns = 0;
    qint64 lastCoa = -1;
    auto coa = db().watch(
        {QStringLiteral("coa_accounts")}, [](AppDatabase& d) { return d.coaAccounts().count(); },
        [&](qint64 count) {
            ++coaRuns;
            lastCoa = count;
        });
    auto roles = db().watch(
        {QStringLiteral("roles")}, [](AppDatabase& d) { return d.roles().count(); }, [&](qint64) { ++roleRuns; });
    ASSERT_EQ(coaRuns, 1);
    db().flashAllData();
    EXPECT_EQ(coaRuns, 2);
    EXPECT_EQ(lastCoa, 0);
    EXPECT_EQ(roleRuns, 2);
}

TEST_F(DataWipeTest, AFailingDeleteLeavesEveryTableAsItWas)
{
    db().customStatement(QStringLiteral("CREATE TRIGGER keep_entries BEFORE DELETE ON sync_records "
                                        "BEGIN SELECT RAISE(ABORT, 'sync rows are kept'); END"));
    const auto before = dumpAll();
    try {
        db().flashAllData();
        FAIL() << "the wipe should fail";
    } catch (const DatabaseException& error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("sync rows are kept")), -1);
    }
    EXPECT_EQ(dumpAll(), before);
    EXPECT_EQ(foreignKeys(), 1);
}

} // namespace
