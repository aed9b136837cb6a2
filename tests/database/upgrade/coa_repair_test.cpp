/*
 * Runs two repairs of the chart of accounts and checks what they leave behind: account type
 * revenue turned into income, and accounts of one tenant with the same code merged into one. Each
 * test plants rows through the fixture's helper, runs a repair, then reads back the rows and the
 * sync queue. The planting inserts queue nothing, so whatever the queue holds afterwards came from
 * the repair. Both repairs are also run twice, and the second run must add nothing.
 */
#include "database/coa_type_repair.h"
#include "support/business_file.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class CoaRepairTest : public BusinessFileTest {
protected:
    // The name is built from the id, so it never takes part in a match. The creation time matters
    // to the merge; tests that care which duplicate is oldest pass it.
    void account(const QString& id, const QString& tenant, const QString& code, const QString& type,
                 const QDateTime& created = QDateTime::currentDateTime(), const std::optional<QString>& parent = {})
    {
        CoaAccountsCompanion row = CoaAccountsCompanion::insert(id, tenant, code, QStringLiteral("Name ") + id, type);
        row.createdAt = created;
        if (parent)
            row.parentId = parent;
        db().coaAccounts().insert(row);
    }
    QString typeOf(const QString& id) { return db().coaAccounts().findByKey(id).value().accountType; }
    // Sorted by id, so the expected lists are alphabetical whatever order the rows were planted
    // in.
    QStringList ids()
    {
        QStringList out;
        for (const CoaAccount& row : db().coaAccounts().select(Query{.orderBy = QStringLiteral("\"id\"")}))
            out.append(row.id);
        return out;
    }
    // SQL cannot bind a table or column name, so both are put into the text in quotes; the id is
    // bound.
    QString column(const QString& table, const QString& column, const QString& id)
    {
        return db()
            .customSelect(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE id = ?").arg(column, table), {id})
            .scalar()
            .toText();
    }
    std::vector<SyncRecord> queued() { return db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")}); }
};

TEST_F(CoaRepairTest, OnlyExactRevenueBecomesIncomeEachQueuedUnderTheSignedInTenant)
{
    // The two revenue rows belong to different tenants and neither is the signed-in one, yet both
    // must be repaired.
    account(QStringLiteral("r1"), QStringLiteral("t1"), QStringLiteral("4000"), QStringLiteral("revenue"));
    account(QStringLiteral("r2"), QStringLiteral("t2"), QStringLiteral("4100"), QStringLiteral("revenue"));
    // Near misses: a capital letter here and a trailing space in the next row. A comparison that
    // folds case or trims would change them.
    account(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("4200"), QStringLiteral("Revenue"));
    account(QStringLiteral("c2"), QStringLiteral("t1"), QStringLiteral("4300"), QStringLiteral("revenue "));
    account(QStringLiteral("e1"), QStringLiteral("t1"), QStringLiteral("5000"), QStringLiteral("expense"));

    repairLegacyCoaAccountTypes(db(), QStringLiteral("signed"));

    EXPECT_EQ(typeOf(QStringLiteral("r1")), QStringLiteral("income"));
    EXPECT_EQ(typeOf(QStringLiteral("r2")), QStringLiteral("income"));
    EXPECT_EQ(typeOf(QStringLiteral("c1")), QStringLiteral("Revenue"));
    EXPECT_EQ(typeOf(QStringLiteral("c2")), QStringLiteral("revenue "));
    EXPECT_EQ(typeOf(QStringLiteral("e1")), QStringLiteral("expense"));

    const auto records = queued();
    ASSERT_EQ(records.size(), 2u);
    QStringList recordIds;
    for (const SyncRecord& record : records) {
        recordIds.append(record.recordId);
        EXPECT_EQ(record.operation, QStringLiteral("update"));
        EXPECT_EQ(record.entityTable, QStringLiteral("coa_accounts"));
        EXPECT_EQ(record.tenantId, QStringLiteral("signed")) << "the signed-in tenant, not the row's";
        // Compared as text, so the payload must hold just these two keys in this order, without
        // spaces.
        EXPECT_EQ(record.payload, QStringLiteral(R"({"id":"%1","account_type":"income"})").arg(record.recordId));
    }
    // Sorted because the order in which the repair visits the rows is not part of the check.
    recordIds.sort();
    EXPECT_EQ(recordIds, (QStringList{"r1", "r2"}));
    EXPECT_EQ(db().auditLogs().count(), 0);

    repairLegacyCoaAccountTypes(db(), QStringLiteral("signed"));
    EXPECT_EQ(queued().size(), 2u) << "a second run finds nothing";
}

TEST_F(CoaRepairTest, WithoutASignedInTenantTheTypesChangeAndNothingIsQueued)
{
    account(QStringLiteral("r1"), QStringLiteral("t1"), QStringLiteral("4000"), QStringLiteral("revenue"));
    // A null tenant: the local rows are still repaired, but there is no tenant to queue the
    // changes under.
    repairLegacyCoaAccountTypes(db(), QString());
    EXPECT_EQ(typeOf(QStringLiteral("r1")), QStringLiteral("income"));
    EXPECT_EQ(db().syncRecords().count(), 0);
}

TEST_F(CoaRepairTest, TheMergeKeepsTheOldestAndMovesEveryReferenceToIt)
{
    const QDate day(2026, 3, 1);
    // Three accounts share tenant t1 and code 1300. The oldest is "nine" (9:00), planted second,
    // so a merge that kept the first row read would fail here.
    account(QStringLiteral("ten"), QStringLiteral("t1"), QStringLiteral("1300"), QStringLiteral("asset"),
            QDateTime(day, QTime(10, 0)));
    // A different type from its two duplicates: the type does not stop rows from being merged.
    account(QStringLiteral("nine"), QStringLiteral("t1"), QStringLiteral("1300"), QStringLiteral("expense"),
            QDateTime(day, QTime(9, 0)));
    account(QStringLiteral("eleven"), QStringLiteral("t1"), QStringLiteral("1300"), QStringLiteral("asset"),
            QDateTime(day, QTime(11, 0)));
    // Older than the whole group, but its code is 1310, so it is no duplicate. Its parent is one
    // of the rows to be deleted and has to be moved.
    account(QStringLiteral("child"), QStringLiteral("t1"), QStringLiteral("1310"), QStringLiteral("asset"),
            QDateTime(day, QTime(8, 0)), QStringLiteral("eleven"));
    // Another tenant's 1300 and, below, a code with a trailing space: neither may join the group.
    account(QStringLiteral("other_tenant"), QStringLiteral("t2"), QStringLiteral("1300"), QStringLiteral("asset"));
    account(QStringLiteral("spaced"), QStringLiteral("t1"), QStringLiteral("1300 "), QStringLiteral("asset"));

    db().journalEntries().insert(JournalEntriesCompanion::insert(QStringLiteral("je"), QStringLiteral("t1")));
    db().journalLines().insert(JournalLinesCompanion::insert(QStringLiteral("jl1"), QStringLiteral("je"), QStringLiteral("ten")));
    // A line on an account that is not merged; it must be neither moved nor queued.
    db().journalLines().insert(
        JournalLinesCompanion::insert(QStringLiteral("jl2"), QStringLiteral("je"), QStringLiteral("spaced")));
    AccountsCompanion party = AccountsCompanion::insert(QStringLiteral("acc"), QStringLiteral("t1"), QStringLiteral("customer"),
                                                        QStringLiteral("Ali"));
    // The party points to "eleven" and the expense type to "ten", so both deleted accounts have
    // references to move.
    party.coaAccountId = QStringLiteral("eleven");
    db().accounts().insert(party);
    ExpenseTypesCompanion expense
        = ExpenseTypesCompanion::insert(QStringLiteral("ex"), QStringLiteral("t1"), QStringLiteral("Rent"));
    expense.coaAccountId = QStringLiteral("ten");
    db().expenseTypes().insert(expense);

    db().dedupeCoaAccounts();

    EXPECT_EQ(ids(), (QStringList{"child", "nine", "other_tenant", "spaced"}));
    EXPECT_EQ(typeOf(QStringLiteral("nine")), QStringLiteral("expense")) << "the survivor keeps its own type";
    EXPECT_EQ(column(QStringLiteral("journal_lines"), QStringLiteral("coa_account_id"), QStringLiteral("jl1")),
              QStringLiteral("nine"));
    EXPECT_EQ(column(QStringLiteral("journal_lines"), QStringLiteral("coa_account_id"), QStringLiteral("jl2")),
              QStringLiteral("spaced"));
    EXPECT_EQ(column(QStringLiteral("accounts"), QStringLiteral("coa_account_id"), QStringLiteral("acc")),
              QStringLiteral("nine"));
    EXPECT_EQ(column(QStringLiteral("expense_types"), QStringLiteral("coa_account_id"), QStringLiteral("ex")),
              QStringLiteral("nine"));
    EXPECT_EQ(column(QStringLiteral("coa_accounts"), QStringLiteral("parent_id"), QStringLiteral("child")),
              QStringLiteral("nine"));

    // Other devices must see the same merge: every moved row and both deletes are queued.
    QStringList changes;
    // Six records are expected and none for "nine": the surviving row itself does not change.
    for (const SyncRecord& record : queued()) {
        EXPECT_EQ(record.tenantId, QStringLiteral("t1"));
        changes.append(record.operation + u' ' + record.entityTable + u' ' + record.recordId);
    }
    changes.sort();
    EXPECT_EQ(changes,
              (QStringList{"delete coa_accounts eleven", "delete coa_accounts ten", "update accounts acc",
                           "update coa_accounts child", "update expense_types ex", "update journal_lines jl1"}));

    const auto before = queued().size();
    db().dedupeCoaAccounts();
    EXPECT_EQ(ids(), (QStringList{"child", "nine", "other_tenant", "spaced"}));
    EXPECT_EQ(queued().size(), before) << "a second merge finds nothing";
}

// With equal creation times the row planted first stays. "zz" comes before "aa" here, so a tie
// broken by id would keep the wrong one.
TEST_F(CoaRepairTest, DuplicatesOfTheSameSecondLeaveTheOneReadFirst)
{
    const QDateTime same(QDate(2026, 3, 1), QTime(9, 0));
    account(QStringLiteral("zz"), QStringLiteral("t1"), QStringLiteral("1000"), QStringLiteral("asset"), same);
    account(QStringLiteral("aa"), QStringLiteral("t1"), QStringLiteral("1000"), QStringLiteral("asset"), same);
    db().dedupeCoaAccounts();
    EXPECT_EQ(ids(), (QStringList{"zz"}));
}

} // namespace
