/*
 * Checks how parties are tied to the chart of accounts: linkNewAccount finds or makes the parent
 * for the party's type, adds a numbered child under it and queues the new rows for other devices.
 * Renaming, seeding the standard chart and the names of account groups are tested here too.
 * Several tests compare row counts or the queue before and after a call, because a call with
 * nothing to change must neither write nor queue.
 */
#include "accounting_fixture.h"
#include "domain/accounting/account_groups.h"
#include "domain/parties/account_coa_linker.h"

namespace {

QStringList keysOf(const QJsonObject& payload)
{
    return payload.keys();
}

// Works on its own copy and leaves the caller's list alone. Both sides of a comparison pass
// through here, so the expected keys can be written in any order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class ChartLinksTest : public AccountingTest {};

TEST_F(ChartLinksTest, TheFirstVendorMakesTheParentAndEachVendorItsOwnChild)
{
    const QString first = AccountCoaLinker::linkNewAccount(QStringLiteral("vendor"), db(), QStringLiteral("Acme"), tenant);

    // linkNewAccount returns the child's id only, so the parent has to be looked up by its code.
    const auto parent = chartAccount(QStringLiteral("2000"));
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->nameEn, "Accounts Payable");
    EXPECT_EQ(parent->nameAr, QString::fromUtf8("الذمم الدائنة"));
    EXPECT_TRUE(parent->isSystem);
    EXPECT_EQ(parent->accountType, "liability");
    EXPECT_EQ(parent->accountNature, "credit");
    const auto child = db().coaAccounts().findByKey(first);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->accountCode, "2000-1");
    EXPECT_EQ(child->nameEn, "Acme");
    EXPECT_EQ(child->parentId, parent->id);
    EXPECT_FALSE(child->isSystem);
    EXPECT_EQ(child->accountNature, "credit");

    auto records = queued(QStringLiteral("coa_accounts"));
    // The parent is queued before the child, so a device that applies records in order knows the
    // parent before it meets a row with its id in parent_id.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].recordId, parent->id);
    EXPECT_EQ(records[0].operation, "create");
    // Comparing the full set of keys also shows what is left out: the parent's record has no
    // parent_id, and the child's has no name_ar, rather than empty values.
    EXPECT_EQ(sorted(keysOf(records[0].payload)),
              sorted({"id", "account_code", "name_en", "name_ar", "account_type", "account_nature", "is_system"}));
    EXPECT_EQ(records[0].payload.value("name_ar").toString(), QString::fromUtf8("الذمم الدائنة"));
    EXPECT_TRUE(records[0].payload.value("is_system").toBool());
    EXPECT_EQ(records[1].recordId, first);
    EXPECT_EQ(sorted(keysOf(records[1].payload)),
              sorted({"id", "parent_id", "account_code", "name_en", "account_type", "account_nature", "is_system"}));
    EXPECT_EQ(records[1].payload.value("parent_id").toString(), parent->id);
    EXPECT_FALSE(records[1].payload.value("is_system").toBool());

    // The parent now exists and is used again: the number after the dash goes from 1 to 2, and
    // code 2000 still has a single row.
    const QString second = AccountCoaLinker::linkNewAccount(QStringLiteral("vendor"), db(), QStringLiteral("Beta"), tenant);
    EXPECT_EQ(db().coaAccounts().findByKey(second)->accountCode, "2000-2");
    EXPECT_EQ(db().coaAccounts().count(Query{.where = QStringLiteral("\"account_code\" = '2000'")}), 1);
    records = queued(QStringLiteral("coa_accounts"));
    ASSERT_EQ(records.size(), 3u) << "the second vendor queues only its own child";
    EXPECT_EQ(records[2].recordId, second);
}

TEST_F(ChartLinksTest, EveryPartyTypeGetsItsParentWithItsArabicName)
{
    struct Case {
        const char* type;
        const char* code;
        const char* nameEn;
        const char* nameAr;
        const char* nature;
    };
    // One row for each party type with a parent. Tills, banks and customers sit on debit accounts;
    // vendors, loans, shareholders and other income on credit accounts.
    const Case cases[] = {
        {"cash", "1000", "Cash", "النقدية", "debit"},
        {"bank", "1100", "Bank Account", "حساب بنكي", "debit"},
        {"customer", "1200", "Accounts Receivable", "الذمم المدينة", "debit"},
        {"vendor", "2000", "Accounts Payable", "الذمم الدائنة", "credit"},
        {"loan", "2100", "Short-term Loans", "قروض قصيرة الأجل", "credit"},
        {"shareholder", "3000", "Owner's Capital", "رأس المال", "credit"},
        {"other_income", "4200", "Other Income", "إيرادات أخرى", "credit"},
    };
    for (const Case& c : cases) {
        // Asks for the parent directly, so no child rows are made in this loop.
        const CoaAccount parent = AccountCoaLinker::ensureParent(db(), tenant, QString::fromLatin1(c.type));
        EXPECT_EQ(parent.accountCode, c.code) << c.type;
        EXPECT_EQ(parent.nameEn, c.nameEn) << c.type;
        EXPECT_EQ(parent.nameAr, QString::fromUtf8(c.nameAr)) << c.type;
        EXPECT_EQ(parent.accountNature, c.nature) << c.type;
        // A parent is a top-level account; an absent parent id and an empty one both count as
        // none.
        EXPECT_FALSE(parent.parentId.has_value() && !parent.parentId->isEmpty()) << c.type;
    }
    const auto before = rowCounts();
    // The type has to be one of the keys in the table above: vendor is known, supplier is not. The
    // exception must leave neither a parent nor a child behind.
    EXPECT_THROW(AccountCoaLinker::linkNewAccount(QStringLiteral("supplier"), db(), QStringLiteral("X"), tenant),
                 std::invalid_argument);
    EXPECT_EQ(rowCounts(), before) << "an unknown type writes nothing";
}

TEST_F(ChartLinksTest, OfTwoRowsWithTheParentCodeTheOlderIsTheParent)
{
    struct Case {
        const char* name;
        QDateTime firstCreated;
        QDateTime secondCreated;
        const char* expected;
    };
    const QDateTime jan = at(2026, 1, 1);
    const QDateTime feb = at(2026, 2, 1);
    // Each case gives the creation times of a-first and z-second, in that order. In the first,
    // z-second dates from January and a-first from February, so age beats the smaller id; in the
    // second both date from January and the id decides.
    const Case cases[] = {
        {"the earlier creation time wins over the smaller id", feb, jan, "z-second"},
        {"the smaller id breaks a tie of times", jan, jan, "a-first"},
    };
    for (const Case& c : cases) {
        // This also removes the child made in the previous round. Otherwise the planted ids would
        // repeat, and the new child could not be expected to get 1200-1 again.
        db().coaAccounts().deleteWhere(QStringLiteral("1"), {});
        addChartAccount(QStringLiteral("a-first"), QStringLiteral("1200"), c.firstCreated);
        addChartAccount(QStringLiteral("z-second"), QStringLiteral("1200"), c.secondCreated);
        const QString child = AccountCoaLinker::linkNewAccount(QStringLiteral("customer"), db(), QStringLiteral("Zia"), tenant);
        EXPECT_EQ(db().coaAccounts().findByKey(child)->parentId, QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(db().coaAccounts().findByKey(child)->accountCode, "1200-1") << c.name;
    }
}

TEST_F(ChartLinksTest, ASeededTenantGetsNoNewParent)
{
    // The count holds only if the seeded chart has a parent for all seven types, under the very
    // codes that linkNewAccount looks for.
    ASSERT_EQ(seedStandardCoa(db(), tenant), 25);
    const qint64 chartRows = db().coaAccounts().count();
    const auto queuedBefore = queued(QStringLiteral("coa_accounts")).size();
    for (const char* type : {"cash", "bank", "customer", "vendor", "loan", "shareholder", "other_income"})
        AccountCoaLinker::linkNewAccount(QString::fromLatin1(type), db(), QStringLiteral("Party"), tenant);
    EXPECT_EQ(db().coaAccounts().count(), chartRows + 7) << "one child per party, no parent";
    // Seven calls must queue seven records. An eighth would mean that a parent was made or sent
    // again.
    EXPECT_EQ(queued(QStringLiteral("coa_accounts")).size(), queuedBefore + 7);
}

TEST_F(ChartLinksTest, RenamingKeepsTheChartNameInStepAndWritesNothingWhenItAgrees)
{
    const QString chartId = AccountCoaLinker::linkNewAccount(QStringLiteral("customer"), db(), QStringLiteral("Zia"), tenant);
    const QString party = addParty(QStringLiteral("customer"), QStringLiteral("Zia"), 0.0, chartId);
    const QString unlinked = addParty(QStringLiteral("customer"), QStringLiteral("Nadir"));

    // Three calls with nothing to do: the names already agree, the party has no chart account, or
    // the id is unknown. None of them may throw.
    auto before = rowCounts();
    AccountCoaLinker::renameLinkedCoaAccount(db(), party, tenant);
    AccountCoaLinker::renameLinkedCoaAccount(db(), unlinked, tenant);
    AccountCoaLinker::renameLinkedCoaAccount(db(), QStringLiteral("no-such-account"), tenant);
    EXPECT_EQ(rowCounts(), before) << "same name, no link or no party: nothing written or queued";

    // The new name is not a parameter: renameLinkedCoaAccount takes it from the stored party, so
    // the party row has to be updated first.
    AccountsCompanion rename;
    rename.name = QStringLiteral("Zia Traders");
    db().accounts().update(rename, QStringLiteral("\"id\" = ?"), {party});
    AccountCoaLinker::renameLinkedCoaAccount(db(), party, tenant);
    const auto chart = db().coaAccounts().findByKey(chartId);
    EXPECT_EQ(chart->nameEn, "Zia Traders");
    EXPECT_EQ(chart->accountCode, "1200-1");
    const auto records = queued(QStringLiteral("coa_accounts"));
    ASSERT_FALSE(records.empty());
    const QueuedRecord& update = records.back();
    EXPECT_EQ(update.operation, "update");
    EXPECT_EQ(update.recordId, chartId);
    // An update sends the whole row, with parent_id and name_ar, although only the name changed.
    // The record that created the child had no name_ar.
    EXPECT_EQ(sorted(keysOf(update.payload)),
              sorted({"id", "parent_id", "account_code", "name_en", "name_ar", "account_type", "account_nature", "is_system"}));
    EXPECT_EQ(update.payload.value("name_en").toString(), "Zia Traders");
    EXPECT_EQ(update.payload.value("account_code").toString(), "1200-1");
}

TEST_F(ChartLinksTest, AGroupKeepsOnlyItsTrimmedNonBlankNames)
{
    // Of the three names, the first is stored without its outer spaces, the second is all blanks
    // and gets no row, and the third is stored as given.
    const QString group = createAccountGroup(db(), {{"en", " Main "}, {"ps", "   "}, {"fa", QString::fromUtf8("اصلی")}}, tenant,
                                             QStringLiteral("customer"));
    const auto stored = db().accountGroups().findByKey(group);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, "customer");
    EXPECT_EQ(stored->tenantId, tenant);
    std::vector<std::pair<QString, QString>> names;
    // Reading by rowid gives the names in the order they were written, so they can be compared as
    // a list.
    for (const AccountGroupName& row : db().accountGroupNames().select(
             Query{.where = QStringLiteral("\"group_id\" = ?"), .args = {group}, .orderBy = QStringLiteral("rowid")}))
        names.emplace_back(row.languageCode, row.name);
    const std::vector<std::pair<QString, QString>> expected = {{"en", "Main"}, {"fa", QString::fromUtf8("اصلی")}};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(db().syncRecords().count(), 0) << "the caller queues the group with its names";
}

TEST_F(ChartLinksTest, AGroupNameFallsBackToEnglishThenAnyNameThenADash)
{
    // The id and the group id are fillers, the same in each row; only the language and the name
    // tell the cases apart.
    const auto row = [](const char* language, const char* name) {
        return AccountGroupName{QStringLiteral("n"), QStringLiteral("g"), QString::fromLatin1(language), QString::fromUtf8(name)};
    };
    struct Case {
        const char* name;
        QList<AccountGroupName> rows;
        const char* expected;
    };
    // Each case asks for Pashto. The search goes from the wanted language to English, then to
    // whatever name is left, then to a dash. Blanks matter only for deciding whether a name
    // counts: a name of two spaces is passed over, but one with a leading space is returned with
    // that space.
    const Case cases[] = {
        {"Pashto over English and Dari gives English", {row("fa", "عمده"), row("en", "Wholesale")}, "Wholesale"},
        {"Pashto over Dari alone gives Dari", {row("fa", "عمده")}, "عمده"},
        {"Pashto over no names gives a dash", {}, "—"},
        {"a blank Pashto name does not count", {row("ps", "  "), row("en", "Retail")}, "Retail"},
        {"the Pashto name wins, untrimmed", {row("en", "Retail"), row("ps", " لوی")}, " لوی"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveGroupName(c.rows, QStringLiteral("ps")), QString::fromUtf8(c.expected)) << c.name;
}

TEST_F(ChartLinksTest, SeedingAddsOnlyTheMissingCodesOnce)
{
    addChartAccount(QStringLiteral("own-cash"), QStringLiteral("1000"), at(2026, 1, 1));
    addChartAccount(QStringLiteral("own-bank"), QStringLiteral("1100"), at(2026, 1, 1));

    // The standard chart has 25 codes, and two of them, 1000 and 1100, are already there, so 23
    // are added. The second call finds each code in place and adds none.
    EXPECT_EQ(seedStandardCoa(db(), tenant), 23);
    EXPECT_EQ(seedStandardCoa(db(), tenant), 0);
    EXPECT_EQ(db().coaAccounts().findByKey(QStringLiteral("own-cash"))->nameEn, "Chart 1000")
        << "an existing code keeps its name";
    // The total is 2 own rows + 23 seeded ones. Only the seeded ones are queued, as the rows
    // planted by the test never went through the queue.
    EXPECT_EQ(db().coaAccounts().count(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}}), 25);
    const auto records = queued(QStringLiteral("coa_accounts"));
    EXPECT_EQ(records.size(), 23u);
    const auto rent = chartAccount(QStringLiteral("5200"));
    ASSERT_TRUE(rent);
    EXPECT_EQ(rent->nameAr, QString::fromUtf8("مصروف الإيجار"));
    EXPECT_TRUE(rent->isSystem);

    // Codes are matched within a tenant, so a tenant with an empty chart gets the full 25 even
    // though the same codes exist for another.
    EXPECT_EQ(seedStandardCoa(db(), QStringLiteral("tenant-b")), 25) << "another tenant's chart does not count";
}

} // namespace
