/*
 * Tests customer and vendor account groups: their names per language, the accounts that point at
 * them and the sync records their changes queue. Each test works through a service built for one
 * tenant and then reads the database directly, because the stored rows and the queued payload both
 * have to be right. Services are built anew for each call, so whatever carries over between steps
 * lives in the database.
 */
#include "domain/accounting/account_groups.h"
#include "domain/accounting/accounting_fixture.h"
#include "domain/parties/account_group_service.h"

class AccountGroupServiceTest : public AccountingTest {
protected:
    // An empty tenant id stands for the fixture's own tenant; a test passes another id to act as a
    // different business on the same database.
    AccountGroupService service(const QString& tenantId = {})
    {
        return AccountGroupService(db(), tenantId.isEmpty() ? tenant : tenantId);
    }

    std::vector<std::pair<QString, QString>> storedNames(const QString& groupId)
    {
        std::vector<std::pair<QString, QString>> result;
        for (const AccountGroupName& name : service().names(groupId))
            result.emplace_back(name.languageCode, name.name);
        return result;
    }

    // Returns the raw JSON text of the newest record queued for the group, or an empty string if
    // there is none. Rowid order puts the newest last, so after a create and an update it is the
    // update that is returned.
    QString groupPayload(const QString& groupId)
    {
        const auto rows = db().syncRecords().select(
            Query{.where = QStringLiteral("\"record_id\" = ?"), .args = {groupId}, .orderBy = QStringLiteral("rowid")});
        return rows.empty() ? QString() : rows.back().payload;
    }
};

TEST_F(AccountGroupServiceTest, SavingAGroupStoresTrimmedNamesAndQueuesOneOrderedRecord)
{
    struct Case {
        const char* name;
        GroupNames first;
        GroupNames second; // empty: no edit
        const char* type;
        std::vector<std::pair<QString, QString>> names;
        const char* operation;
        const char* payload; // with %1 for the id
    };
    // A name that is blank after trimming is not stored, and its language is missing from the
    // payload too. That is also how an edit removes a name: saving "ps" as "" leaves only "en".
    const Case cases[] = {
        {"a new group, a name of spaces left out",
         {{"en", "  Wholesale "}, {"ps", "   "}, {"fa", "عمده"}},
         {},
         "customer",
         {{"en", "Wholesale"}, {"fa", "عمده"}},
         "create",
         R"({"id":"%1","type":"customer","names":{"en":"Wholesale","fa":"عمده"}})"},
        {"an edit that clears the Pashto name and changes the type",
         {{"en", "Local"}, {"ps", "محلي"}},
         {{"en", "Local"}, {"ps", ""}},
         "vendor",
         {{"en", "Local"}},
         "update",
         R"({"id":"%1","type":"vendor","names":{"en":"Local"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = service().create(QStringLiteral("customer"), c.first);
        if (!c.second.isEmpty())
            service().update(id, QString::fromLatin1(c.type), c.second);
        EXPECT_EQ(storedNames(id), c.names);
        EXPECT_EQ(db().accountGroups().findByKey(id)->type, QString::fromLatin1(c.type));
        const auto records = queued(QStringLiteral("account_groups"));
        // The queue is not emptied between cases, so only the last record belongs to this one.
        EXPECT_EQ(records.back().operation, QString::fromLatin1(c.operation));
        // Compared as text, so the order of the keys and of the languages counts as well as the
        // values.
        EXPECT_EQ(groupPayload(id), QString::fromUtf8(c.payload).arg(id));
    }
}

TEST_F(AccountGroupServiceTest, DeletingAGroupInUseUngroupsItsAccountsAndQueuesOnlyTheGroup)
{
    const QString id = service().create(QStringLiteral("customer"), {{"en", "Retail"}, {"ps", "پرچون"}});
    QStringList customers;
    for (int i = 0; i < 5; ++i) {
        const QString account = addParty(QStringLiteral("customer"), QStringLiteral("C%1").arg(i));
        AccountsCompanion grouped;
        grouped.groupId = std::optional<QString>(id);
        // Written straight to the table, so the group is set without going through a service.
        db().accounts().update(grouped, QStringLiteral("\"id\" = ?"), {account});
        customers << account;
    }
    const QString outsider
        = addParty(QStringLiteral("customer"), QStringLiteral("Other"), 0.0, std::nullopt, QStringLiteral("tenant-b"));
    AccountsCompanion grouped;
    grouped.groupId = std::optional<QString>(id);
    // Gives a tenant-b account the very same group id, to show that ungrouping filters by tenant
    // and not by group id alone.
    db().accounts().update(grouped, QStringLiteral("\"id\" = ?"), {outsider});
    // Drops the records queued by the set-up; what is counted below comes from the removal alone.
    db().syncRecords().deleteWhere(QStringLiteral("1"), {});

    service().remove(id);

    for (const QString& account : customers)
        EXPECT_EQ(db().accounts().findByKey(account)->groupId, std::nullopt);
    EXPECT_EQ(db().accounts().findByKey(outsider)->groupId, id) << "another tenant's row is not touched";
    EXPECT_FALSE(db().accountGroups().findByKey(id));
    EXPECT_TRUE(service().names(id).empty());
    const auto records = queued(QStringLiteral("account_groups"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].operation, QStringLiteral("delete"));
    EXPECT_EQ(groupPayload(id), QStringLiteral(R"({"id":"%1"})").arg(id));
    // Five accounts lost their group, yet no account record is queued: the group's delete record
    // is the only one sent.
    EXPECT_EQ(outboxCount(QStringLiteral("accounts")), 0);
}

TEST_F(AccountGroupServiceTest, OnlyTheTenantsGroupsAreListedOrChanged)
{
    const QString mine = service().create(QStringLiteral("customer"), {{"en", "Mine"}});
    const QString vendorGroup = service().create(QStringLiteral("vendor"), {{"en", "Suppliers"}});
    const QString theirs = service(QStringLiteral("tenant-b")).create(QStringLiteral("customer"), {{"en", "Theirs"}});
    db().syncRecords().deleteWhere(QStringLiteral("1"), {});

    std::vector<QString> listed;
    for (const AccountGroup& group : service().groups())
        listed.push_back(group.id);
    EXPECT_EQ(listed, (std::vector<QString>{mine, vendorGroup})) << "oldest first, the tenant's only";
    ASSERT_EQ(service().groups(QStringLiteral("vendor")).size(), 1u);

    // Both calls name a group that exists, but under another tenant; it is refused with an
    // exception rather than silently ignored.
    EXPECT_THROW(service().update(theirs, QStringLiteral("vendor"), {{"en", "Taken"}}), std::invalid_argument);
    EXPECT_THROW(service().remove(theirs), std::invalid_argument);
    EXPECT_EQ(storedNames(theirs), (std::vector<std::pair<QString, QString>>{{"en", "Theirs"}}));
    // The queue was emptied after the creates, so 0 means that neither refused call queued
    // anything.
    EXPECT_EQ(db().syncRecords().count(), 0);
}
