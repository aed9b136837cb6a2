/*
 * Registers a new owner through an AuthNotifier whose environment carries the seeding function,
 * then reads the file back: the coa_accounts rows must match the standard chart in order, and
 * sync_records must hold one create per row.
 */
#include "domain/accounting/accounting_rules.h"
#include "session/permissions/auth_notifier_fixture.h"

#include <QSet>

class TenantSeedTest : public AuthNotifierTest {};

TEST_F(TenantSeedTest, ARegisteredTenantStartsWithTheStandardChartQueuedOnce)
{
    AuthEnvironment env = environment(m_cloud);
    env.seedTenant = seedNewTenant;
    // The environment is moved into the notifier, so seedTenant has to be set before this line.
    m_notifier = std::make_unique<AuthNotifier>(std::move(env));
    settle([&] { notifier().registerOwner(QStringLiteral("owner@example.com"), QStringLiteral("Owner"), QStringLiteral("pw")); });
    const AuthState state = notifier().state();
    ASSERT_TRUE(state.isAuthenticated) << state.error.value_or(QString()).toStdString();

    QStringList codes;
    QSet<QString> ids;
    // Sorting by rowid gives insertion order, so the list comparison below also fails on accounts
    // seeded out of chart order.
    for (const CoaAccount& account : db().coaAccounts().select(Query{.orderBy = QStringLiteral("rowid")})) {
        EXPECT_EQ(account.tenantId, *state.tenantId);
        EXPECT_TRUE(account.isSystem) << account.accountCode.toStdString();
        codes << account.accountCode;
        ids << account.id;
    }
    QStringList standard;
    for (const ChartAccountSpec& spec : standardChartOfAccounts())
        standard << spec.code;
    EXPECT_EQ(codes, standard);
    EXPECT_EQ(codes.size(), 25);

    QStringList queuedIds;
    for (const SyncRecord& record :
         db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'coa_accounts'")})) {
        EXPECT_EQ(record.operation, "create");
        EXPECT_EQ(record.tenantId, *state.tenantId);
        queuedIds << record.recordId;
    }
    EXPECT_EQ(queuedIds.size(), 25);
    // The count alone would accept 25 records with one id repeated; as a set those shrink to 24
    // and differ.
    EXPECT_EQ(QSet<QString>(queuedIds.cbegin(), queuedIds.cend()), ids) << "each row queued once";
}
