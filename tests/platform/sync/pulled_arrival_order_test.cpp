// Rows that reach a device in an order their sender did not write them in: a chart account after
// the journal lines that use it, an older copy of a user after the password this device set.
#include "pulled_apply_fixture.h"

namespace {

class PulledArrivalOrderTest : public PulledApplyTest {
protected:
    void applyEntry(const QString& id, const QString& code)
    {
        apply(QStringLiteral("journal_entries"), QStringLiteral("update"),
              QJsonObject{
                  {"id", id},
                  {"reference_type", "manual"},
                  {"entry_date", "2024-03-05T10:00:00Z"},
                  {"lines",
                   QJsonArray{QJsonObject{{"account_code", code},
                                          {"account_name", "Cost of Goods Sold"},
                                          {"account_type", "expense"},
                                          {"debit", 40},
                                          {"credit", 0}},
                              QJsonObject{{"account_code", "1000"}, {"account_name", "Cash"}, {"debit", 0}, {"credit", 40}}}}});
    }
    void applyChartAccount(const QString& id, const QString& code, const QString& name = QStringLiteral("Cost of Goods Sold"))
    {
        apply(
            QStringLiteral("coa_accounts"), QStringLiteral("update"),
            QJsonObject{{"id", id}, {"account_code", code}, {"name_en", name}, {"account_type", "expense"}, {"is_system", true}});
    }
    QStringList chartIdsOf(const QString& code)
    {
        QStringList ids;
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE account_code = ? ORDER BY id"), {code}).rows)
            ids.append(row[0].toText());
        return ids;
    }
    qint64 linesOn(const QString& accountId)
    {
        return count(QStringLiteral("journal_lines"), QStringLiteral("coa_account_id = ?"), {accountId});
    }
};

TEST_F(PulledArrivalOrderTest, AChartAccountArrivingAfterItsJournalLinesTakesOverTheOneMadeForThem)
{
    applyEntry(QStringLiteral("je-1"), QStringLiteral("5000"));
    const QStringList made = chartIdsOf(QStringLiteral("5000"));
    ASSERT_EQ(made.size(), 1);
    ASSERT_NE(made[0], QStringLiteral("coa-5000"));
    // Things of this device that point at the account made for the line.
    db().customStatement(
        QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, parent_id, account_code, name_en, account_type) "
                       "VALUES ('coa-5010', ?, ?, '5010', 'Freight in', 'expense')"),
        {kLocalTenant, made[0]});
    db().customStatement(
        QStringLiteral("INSERT INTO expense_types (id, tenant_id, name_en, coa_account_id) VALUES ('et-1', ?, 'Stock', ?)"),
        {kLocalTenant, made[0]});

    applyChartAccount(QStringLiteral("coa-5000"), QStringLiteral("5000"), QStringLiteral("Cost of sales"));
    EXPECT_EQ(chartIdsOf(QStringLiteral("5000")), QStringList{QStringLiteral("coa-5000")});
    EXPECT_EQ(value("coa_accounts", "coa-5000", "name_en"), SqlValue("Cost of sales"));
    EXPECT_EQ(linesOn(QStringLiteral("coa-5000")), 1);
    EXPECT_EQ(linesOn(made[0]), 0);
    EXPECT_EQ(value("coa_accounts", "coa-5010", "parent_id"), SqlValue("coa-5000"));
    EXPECT_EQ(value("expense_types", "et-1", "coa_account_id"), SqlValue("coa-5000"));
    // The day totals the ledger reads follow the line to its account.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT total(debit) FROM ledger_day_totals WHERE coa_account_id = 'coa-5000'"))
                  .scalar()
                  .toReal(),
              40.0);
    EXPECT_EQ(count(QStringLiteral("ledger_day_totals"), QStringLiteral("coa_account_id = ? AND line_count > 0"), {made[0]}), 0);

    // Later lines by code and the account's later changes land on the one account.
    applyEntry(QStringLiteral("je-2"), QStringLiteral("5000"));
    applyChartAccount(QStringLiteral("coa-5000"), QStringLiteral("5000"));
    EXPECT_EQ(chartIdsOf(QStringLiteral("5000")), QStringList{QStringLiteral("coa-5000")});
    EXPECT_EQ(linesOn(QStringLiteral("coa-5000")), 2);
    EXPECT_EQ(count(QStringLiteral("sync_records"), QStringLiteral("entity_table = 'coa_accounts'")), 0);
}

TEST_F(PulledArrivalOrderTest, AChartAccountThisDeviceHasSentKeepsItsId)
{
    struct Case {
        const char* name;
        const char* localTenant; // of the local account with the same code
        bool sent;
    };
    const Case cases[] = {
        {"sent to the cloud", "tenant-local", true},
        {"of another tenant", "tenant-other", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("60%1").arg(++n);
        const QString localId = QStringLiteral("local-") + code;
        db().customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                                            "VALUES (?, ?, ?, 'Salaries', 'expense')"),
                             {localId, QString::fromLatin1(c.localTenant), code});
        if (c.sent)
            db().customStatement(
                QStringLiteral("INSERT INTO sync_records (id, tenant_id, entity_table, record_id, operation, payload, "
                               "status) VALUES (?, 'tenant-local', 'coa_accounts', ?, 'update', '{}', 'synced')"),
                {QStringLiteral("rec-") + code, localId});
        applyChartAccount(QStringLiteral("cloud-") + code, code);
        EXPECT_EQ(chartIdsOf(code), (QStringList{QStringLiteral("cloud-") + code, localId}));
    }
}

TEST_F(PulledArrivalOrderTest, APasswordSetHereSurvivesOlderCopiesOfTheUserUntilItHasGoneOut)
{
    db().customStatement(QStringLiteral("DELETE FROM sync_records"));
    db().setPref(QStringLiteral("pending_pw_reset_email"), QStringLiteral("owner@shop.af"));
    db().setPref(QStringLiteral("pending_pw_reset_hash"), QStringLiteral("typed-here"));
    const char* owner = R"({"id":"u-1","name":"Owner","email":"owner@shop.af","role":"admin","password_hash":"from-cloud"})";
    // The sender queued the user twice (when it was made and again when its rows were first sent).
    apply(QJsonArray{change(QStringLiteral("users"), QStringLiteral("create"), jsonObject(owner)),
                     change(QStringLiteral("users"), QStringLiteral("update"), jsonObject(owner))});
    EXPECT_EQ(value("users", "u-1", "password_hash"), SqlValue("typed-here"));
    EXPECT_EQ(count(QStringLiteral("sync_records"), QStringLiteral("status = 'pending'")), 1);

    // A change of this user waiting here that carries no password leaves the pulled one alone.
    db().customStatement(
        QStringLiteral("INSERT INTO sync_records (id, tenant_id, entity_table, record_id, operation, payload) "
                       "VALUES ('rec-2', 'tenant-local', 'users', 'u-2', 'update', '{\"id\":\"u-2\",\"role\":\"cashier\"}')"));
    apply(QStringLiteral("users"), R"({"id":"u-2","name":"Clerk","email":"clerk@shop.af","password_hash":"clerk-cloud"})");
    EXPECT_EQ(value("users", "u-2", "password_hash"), SqlValue("clerk-cloud"));

    // Once the password has gone out, what the cloud sends later is taken as it comes.
    db().customStatement(QStringLiteral("UPDATE sync_records SET status = 'synced'"));
    apply(QStringLiteral("users"),
          R"({"id":"u-1","name":"Owner","email":"owner@shop.af","role":"admin","password_hash":"changed-later"})");
    EXPECT_EQ(value("users", "u-1", "password_hash"), SqlValue("changed-later"));
}

} // namespace
