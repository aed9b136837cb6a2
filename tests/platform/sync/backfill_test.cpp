/*
 * Runs the sync backfill against a database filled with fixture rows and checks what lands in the
 * outbox table sync_records: which rows, in which order, with which JSON, and which "done" markers
 * remain in the preferences. Rows go in through insertRow or fillEveryTable, backfillFullSync
 * turns them into records, and the tests read those back with outbox, payloadOf or plain counts.
 * The marker, group and versioned lists below hold the expected order, so a change in the
 * backfill's sequence must be made there too. Most tests empty the outbox or mark the state before
 * the run they measure.
 */
#include "database/sync_queue.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "platform/sync/backfill_catalogue.h"
#include "platform/sync/backfill_fixture.h"
#include "platform/sync/backfill_payloads.h"
#include "platform/sync/full_backfill.h"
#include "support/business_file.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <mutex>

// Passed to each backfill run; the order test below expects it on the queued records.
const QString tenantId = QStringLiteral("tenant-9");
// Built from local wall-clock time, so the second it names depends on the machine's time zone. The
// local-date check can therefore expect 10:30 everywhere, while the UTC check has to convert. It
// is whole seconds, hence the ".000" in the expected texts.
const qint64 instant = QDateTime(QDate(2024, 3, 5), QTime(10, 30)).toSecsSinceEpoch();

// Preference keys that hold "done" once their part of the backfill has finished. Their order here
// does not matter: they are read and cleared as a set.
const char* const markers[] = {"sync_backfill_purchase_returns_v1",
                               "sync_backfill_user_pins_v1",
                               "sync_full_backfill_v3",
                               "sync_full_backfill_v4",
                               "sync_full_backfill_v5",
                               "sync_full_backfill_v6",
                               "sync_full_backfill_v7",
                               "sync_full_backfill_v8",
                               "sync_full_backfill_v2",
                               "sync_products_backfill_v2"};

// The groups of the full backfill, in their order; products stand in 15th place.
const char* const groups[] = {"users",
                              "pos_settings",
                              "currencies",
                              "coa_accounts",
                              "accounts",
                              "account_groups",
                              "categories",
                              "brands",
                              "manufacturers",
                              "units",
                              "warehouses",
                              "fiscal_years",
                              "branches",
                              "expense_types",
                              "products",
                              "product_prices",
                              "product_warehouse_stock",
                              "inventory_lots",
                              "departments",
                              "designations",
                              "shifts",
                              "employees",
                              "attendance_records",
                              "payroll_records",
                              "overtime_entries",
                              "leave_types",
                              "leave_requests",
                              "asset_maintenances",
                              "services",
                              "service_invoices",
                              "asset_vouchers",
                              "fixed_assets",
                              "fixed_asset_categories",
                              "depot_items",
                              "depot_stock_ins",
                              "depot_stock_outs",
                              "product_imeis",
                              "stock_movements",
                              "currency_balances",
                              "currency_running_balances",
                              "currency_ledger_entries",
                              "sales_invoices",
                              "purchase_invoices",
                              "expenses",
                              "journal_entries",
                              "bank_account_ledger",
                              "cash_flow",
                              "payment_splits",
                              "reminders"};
// Tables of the versioned routines in the order their records are queued, ahead of the groups. The
// order test relies on both the sequence and the place of "users" at index 1, the PIN routine.
// Users, payroll_records and employees also stand among the groups, so their rows can be queued
// twice in one run.
const char* const versioned[] = {"purchase_returns",
                                 "users",
                                 "document_categories",
                                 "documents",
                                 "document_files",
                                 "account_attachments",
                                 "estimates",
                                 "sales_returns",
                                 "stock_adjustments",
                                 "warehouse_transfers",
                                 "transits",
                                 "production_entries",
                                 "production_raw_relations",
                                 "auto_production_entries",
                                 "audit_logs",
                                 "login_activities",
                                 "hr_loans",
                                 "hr_loan_repayments",
                                 "hr_loan_attachments",
                                 "employee_advances",
                                 "employee_advance_recoveries",
                                 "sale_additional_services",
                                 "roles",
                                 "payroll_records",
                                 "employees",
                                 "salary_tax_payments"};

class BackfillTest : public BusinessFileTest {
protected:
    // The base comes first because the later steps need db(). The audit trail is installed for
    // every test, as products are expected to write audit entries while they are backfilled.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        AuditContext::reset();
        installAuditTrail();
        // The built-in rows a new file starts with are not what these tests count.
        db().customStatement(QStringLiteral("DELETE FROM roles"));
        // Emptied last, so that nothing queued by the earlier steps is counted as the backfill's
        // work.
        db().customStatement(QStringLiteral("DELETE FROM sync_records"));
    }
    // The hooks are process-wide settings, so they are cleared here; otherwise the next test would
    // start with this one's hooks still installed.
    void TearDown() override
    {
        // A reload still under way is given the event loop until it ends, before the hooks, the
        // audit context and the base fixture are taken down.
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        setAuditRecorderHook(nullptr);
        setFullBackfillHook(nullptr);
        AuditContext::reset();
        BusinessFileTest::TearDown();
    }

    // A row of table with every column set (allSet) or every nullable column NULL.
    void insertRow(const QString& table, const QString& id, bool allSet, const QHash<QString, SqlValue>& fixed = {})
    {
        // Columns named in fixed take that value instead of the fixture's. Required columns are
        // filled even when allSet is false: user u1 further down is given only a name, yet its
        // payload has the role "cashier".
        insertFixtureRow(db(), table, id, allSet, instant, RequiredColumns::Defaults, fixed);
    }

    // Two rows of every table the backfills read (one all NULL, one all set), with one child row
    // of each list under the set one.
    void fillEveryTable()
    {
        // A set, because more than one spec can read the same table; inserting per spec would
        // repeat the ids "-null" and "-set".
        QSet<QString> tables;
        for (const PayloadSpec& spec : backfillCatalogue())
            tables.insert(spec.table);
        // Named by hand so that they are filled whether or not a spec lists them; a name already
        // in the set changes nothing.
        for (const char* extra : {"fiscal_years", "products", "salary_tax_payments"})
            tables.insert(QString::fromLatin1(extra));
        // The set gives the tables in no fixed order, so no test may depend on which table was
        // filled first. Within a table the "-null" row always precedes the "-set" row.
        for (const QString& table : tables) {
            insertRow(table, table + QStringLiteral("-null"), false);
            insertRow(table, table + QStringLiteral("-set"), true);
        }
        // The child's link column points at the "-set" parent, so that parent has one item in the
        // list and the "-null" parent has none. A list that reads the parent's own table is
        // skipped: a further row there would break the count of two rows per table.
        for (const PayloadSpec& spec : backfillCatalogue())
            for (const PayloadChildList& list : spec.children)
                if (registryTable(list.table).sqlName != spec.table)
                    insertRow(list.table, list.table + QStringLiteral("-child"), true,
                              {{list.linkColumn, spec.table + QStringLiteral("-set")}});
        // Group names and journal lines come from the payload's shape and not from a child list,
        // so the loop above does not create them.
        insertRow(QStringLiteral("account_group_names"), QStringLiteral("agn-1"), true,
                  {{QStringLiteral("group_id"), QStringLiteral("account_groups-set")}, {QStringLiteral("language_code"), "en"}});
        // The line refers to an account that exists, so it can be looked up in the chart of
        // accounts.
        insertRow(QStringLiteral("journal_lines"), QStringLiteral("jl-1"), true,
                  {{QStringLiteral("journal_entry_id"), QStringLiteral("journal_entries-set")},
                   {QStringLiteral("coa_account_id"), QStringLiteral("coa_accounts-set")}});
    }

    // Rowid order is the order of insertion, which is what the sequence checks compare.
    std::vector<SyncRecord> outbox() { return db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")}); }

    // Gives the newest record of a row. That matters where a row is queued twice: an employee
    // first goes out with the reduced tax payload and later with the full one, and this returns
    // the full one.
    QString payloadOf(const QString& table, const QString& id)
    {
        return db()
            .customSelect(
                QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = ? AND record_id = ? ORDER BY rowid "
                               "DESC LIMIT 1"),
                {table, id})
            .scalar()
            .toText();
    }
    // A marker that was never set differs from "done" and so counts as unfinished.
    bool allMarkersDone()
    {
        for (const char* marker : markers)
            if (db().getPref(QString::fromLatin1(marker)) != QStringLiteral("done"))
                return false;
        return true;
    }
};

// Needs no database, as the catalogue and the registry are both static descriptions. It catches a
// misspelt table or column here, before a backfill run meets it.
TEST(BackfillCatalogue, NamesOnlyTablesAndColumnsOfTheRegistry)
{
    for (const PayloadSpec& spec : backfillCatalogue()) {
        const TableInfo* table = nullptr;
        // An assertion and not an expectation, because the pointer stays null when the lookup
        // throws and is used just below.
        ASSERT_NO_THROW(table = &registryTable(spec.table)) << spec.id.toStdString();
        ASSERT_FALSE(spec.columns.empty());
        // The id has to be the first column, and so the first key of the payload.
        EXPECT_EQ(spec.columns.front().name, QStringLiteral("id")) << spec.id.toStdString();
        for (const PayloadColumn& column : spec.columns) {
            EXPECT_GE(table->columnIndex(column.name), 0) << spec.id.toStdString() << "." << column.name.toStdString();
            // The flag chooses local time without a zone over UTC with Z, which has a meaning for
            // date columns alone.
            if (column.localDate) {
                EXPECT_EQ(table->columns[static_cast<size_t>(table->columnIndex(column.name))].type, LogicalType::DateTime);
            }
        }
        for (const PayloadChildList& list : spec.children) {
            const TableInfo* child = nullptr;
            ASSERT_NO_THROW(child = &registryTable(list.table)) << list.table.toStdString();
            // The link column ties a child row to its parent, so it must exist even though it need
            // not be part of the payload.
            EXPECT_GE(child->columnIndex(list.linkColumn), 0) << list.table.toStdString();
            for (const PayloadColumn& column : list.columns)
                EXPECT_GE(child->columnIndex(column.name), 0) << list.table.toStdString() << "." << column.name.toStdString();
        }
    }
    EXPECT_THROW(payloadSpec(QStringLiteral("no_such_table")), std::out_of_range);
}

// Every catalogued payload of an all-NULL row and an all-set row: its keys in order, null for
// NULL, true for booleans, "100.0", UTC dates with Z and the local ones without a zone.
TEST_F(BackfillTest, EveryCataloguedPayloadFollowsItsColumnsAndKinds)
{
    fillEveryTable();
    // Read after the tables are filled, so that it includes the accounts the journal line refers
    // to.
    const ChartMap chart = readChartMap(db());
    for (const PayloadSpec& spec : backfillCatalogue()) {
        SCOPED_TRACE(spec.id.toStdString());
        const TableInfo& table = registryTable(spec.table);
        const BackfillPayloads builder(db(), spec, &chart);
        const SqlResult rows = builder.readAll();
        ASSERT_EQ(rows.rows.size(), 2u);
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            // The row is recognised by its id, so the check does not depend on the order in which
            // readAll returns the two rows.
            const bool allSet = builder.idOf(rows, i).endsWith(QStringLiteral("-set"));
            const QByteArray json = builder.payload(rows, i).toJson().toUtf8();
            // The expected order is the columns as catalogued, then the child lists, then the one
            // extra key that belongs to the shape.
            QStringList expectedKeys;
            for (const PayloadColumn& column : spec.columns)
                expectedKeys << column.name;
            for (const PayloadChildList& list : spec.children)
                expectedKeys << list.key;
            if (spec.shape == PayloadShape::GroupNames)
                expectedKeys << QStringLiteral("names");
            if (spec.shape == PayloadShape::JournalEntry)
                expectedKeys << QStringLiteral("lines");
            // Compared on the raw bytes, because QJsonObject sorts its keys and would hide a wrong
            // order.
            EXPECT_EQ(orderedJsonKeys(json), expectedKeys);
            const QJsonObject object = QJsonDocument::fromJson(json).object();
            for (const PayloadColumn& column : spec.columns) {
                const ColumnInfo& info = table.columns[static_cast<size_t>(table.columnIndex(column.name))];
                const QJsonValue value = object.value(column.name);
                // NULL is expected only where the column allows it. Required columns of the
                // "-null" row hold defaults, which are not checked here.
                if (!allSet && info.nullable) {
                    EXPECT_TRUE(value.isNull()) << column.name.toStdString();
                    continue;
                }
                if (!allSet)
                    continue;
                switch (info.type) {
                case LogicalType::Boolean:
                    EXPECT_TRUE(value.isBool() && value.toBool()) << column.name.toStdString();
                    break;
                case LogicalType::DateTime:
                    // A local date keeps the wall-clock time 10:30. The other dates shift by the
                    // machine's offset: at UTC+4:30 the expected text is 2024-03-05T06:00:00.000Z.
                    EXPECT_EQ(value.toString(),
                              column.localDate ? QStringLiteral("2024-03-05T10:30:00.000")
                                               : QDateTime::fromSecsSinceEpoch(instant).toUTC().toString(Qt::ISODateWithMs))
                        << column.name.toStdString();
                    break;
                case LogicalType::Real:
                    // Searched in the raw text, since a parsed number no longer shows whether it
                    // was written as 100 or 100.0.
                    EXPECT_TRUE(json.contains("\"" + column.name.toUtf8() + "\":100.0")) << column.name.toStdString();
                    break;
                case LogicalType::Integer:
                    EXPECT_TRUE(json.contains("\"" + column.name.toUtf8() + "\":7")) << column.name.toStdString();
                    break;
                case LogicalType::Text:
                    EXPECT_TRUE(value.isString()) << column.name.toStdString();
                    break;
                }
            }
            for (const PayloadChildList& list : spec.children) {
                // A missing key would also read as an empty array here; the key comparison above
                // is what proves that the list is present for the "-null" row.
                const QJsonArray items = object.value(list.key).toArray();
                ASSERT_EQ(items.size(), allSet ? 1 : 0) << list.key.toStdString();
                if (!allSet)
                    continue;
                QStringList childKeys;
                for (const PayloadColumn& column : list.columns)
                    childKeys << column.name;
                // Only the number of keys is compared, because the parsed object has lost their
                // written order.
                EXPECT_EQ(items.first().toObject().keys().size(), childKeys.size());
                // Only service-invoice items and asset-voucher lines carry their own id.
                const bool carriesId = list.table == QLatin1StringView("service_invoice_items")
                    || list.table == QLatin1StringView("asset_voucher_lines");
                EXPECT_EQ(items.first().toObject().contains(QStringLiteral("id")), carriesId) << list.table.toStdString();
            }
        }
    }
}

// Compares whole payload texts, so key order, number format and the handling of missing values are
// all fixed to the letter.
TEST_F(BackfillTest, GroupNamesJournalLinesAndTheReducedPayloadsReadAsGiven)
{
    // Group g1 gets no names and must come out with an empty object, not null; g2 gets two
    // languages, which become two keys of its "names" object.
    insertRow(QStringLiteral("account_groups"), QStringLiteral("g1"), false, {{QStringLiteral("type"), "customer"}});
    insertRow(QStringLiteral("account_groups"), QStringLiteral("g2"), false, {{QStringLiteral("type"), "vendor"}});
    insertRow(QStringLiteral("account_group_names"), QStringLiteral("n1"), true,
              {{QStringLiteral("group_id"), "g2"}, {QStringLiteral("language_code"), "en"}, {QStringLiteral("name"), "Shops"}});
    insertRow(QStringLiteral("account_group_names"), QStringLiteral("n2"), true,
              {{QStringLiteral("group_id"), "g2"},
               {QStringLiteral("language_code"), "fa"},
               {QStringLiteral("name"), "دکان‌ها"}});
    insertRow(QStringLiteral("journal_entries"), QStringLiteral("je1"), false);
    // The line refers to an account that is not in the chart. It is still sent, with empty code
    // and name, type "asset" and nature "debit". The credit is not given and comes out as 0.0.
    insertRow(QStringLiteral("journal_lines"), QStringLiteral("jl1"), false,
              {{QStringLiteral("journal_entry_id"), "je1"},
               {QStringLiteral("coa_account_id"), "removed"},
               {QStringLiteral("debit"), 12.5},
               {QStringLiteral("description"), "Till"}});
    insertRow(QStringLiteral("employees"), QStringLiteral("e1"), true, {{QStringLiteral("tax_value"), 2.5}});
    insertRow(QStringLiteral("payroll_records"), QStringLiteral("pr1"), true);
    insertRow(QStringLiteral("users"), QStringLiteral("u1"), false, {{QStringLiteral("name"), "Karim"}});
    backfillFullSync(db(), tenantId);
    EXPECT_EQ(payloadOf(QStringLiteral("account_groups"), QStringLiteral("g1")),
              QStringLiteral(R"({"id":"g1","type":"customer","names":{}})"));
    EXPECT_EQ(payloadOf(QStringLiteral("account_groups"), QStringLiteral("g2")),
              QStringLiteral(R"({"id":"g2","type":"vendor","names":{"en":"Shops","fa":"دکان‌ها"}})"));
    // The value of entry_date is a default that the test does not set, so the text is compared up
    // to that value's opening quote and again from the lines to the end.
    const QString journal = payloadOf(QStringLiteral("journal_entries"), QStringLiteral("je1"));
    EXPECT_TRUE(journal.startsWith(QStringLiteral(R"({"id":"je1","reference_id":null,"reference_type":null,"description":null,)"
                                                  R"("entry_date":")")))
        << journal.toStdString();
    EXPECT_TRUE(journal.endsWith(QStringLiteral(R"("lines":[{"account_code":"","account_name":"","account_type":"asset",)"
                                                R"("account_nature":"debit","debit":12.5,"credit":0.0,"description":"Till"}]})")))
        << journal.toStdString();
    // The salary-tax routine's reduced payloads come first, the full ones of the groups later.
    const auto reduced = db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table IN ('employees', "
                                                          "'payroll_records') ORDER BY rowid LIMIT 2"));
    // The first two records suffice, because the full payloads of the same rows follow much later.
    // Payroll comes before employees, as in the versioned list.
    ASSERT_EQ(reduced.rows.size(), 2u);
    EXPECT_EQ(reduced.rows[0][0].toText(),
              QStringLiteral(R"({"id":"pr1","advance_recovered":100.0,"loan_deduction":100.0,"tax_deduction":100.0})"));
    // The fixture fills a text column with the column name, a dash and the row id, hence
    // "tax_type-e1".
    EXPECT_EQ(reduced.rows[1][0].toText(), QStringLiteral(R"({"id":"e1","tax_type":"tax_type-e1","tax_value":2.5})"));
    // User u1 has no PIN hash, so the PIN routine passes it over and this is the payload of the
    // users group.
    EXPECT_EQ(payloadOf(QStringLiteral("users"), QStringLiteral("u1")),
              QStringLiteral(R"({"id":"u1","name":"Karim","email":null,"phone":null,"role":"cashier","password_hash":null,)"
                             R"("pin_hash":null})"));
}

// Builds the expected sequence from the tables themselves and compares it whole, so a missing,
// repeated or misplaced record fails the test.
TEST_F(BackfillTest, AFilledFileQueuesTheVersionedRecordsThenEveryGroupOnceAndMarksAllDone)
{
    fillEveryTable();
    db().customStatement(QStringLiteral("DELETE FROM sync_records"));
    // A row marked as deleted must still be sent, with its flag, so that the deletion reaches the
    // other side.
    db().customStatement(QStringLiteral("UPDATE accounts SET is_deleted = 1 WHERE id = 'accounts-set'"));

    std::vector<std::string> expected;
    // Ids are taken in the order SQLite returns them without ORDER BY, and the backfill's records
    // are expected in that same order.
    const auto idsOf = [&](const QString& table, const QString& where = {}) {
        for (const auto& row : db().customSelect(QStringLiteral("SELECT id FROM \"%1\" %2").arg(table, where)).rows)
            expected.push_back((table + QLatin1Char('/') + row[0].toText()).toStdString());
    };
    for (size_t v = 0; v < std::size(versioned); ++v) {
        const QString name = QString::fromLatin1(versioned[v]);
        // The "users-set" row has a PIN hash and is expected twice, here and in the users group;
        // "users-null" is expected in the group alone.
        if (v == 1) // the PIN routine
            idsOf(name, QStringLiteral("WHERE pin_hash IS NOT NULL"));
        else if (name == QLatin1StringView("roles"))
            idsOf(name, QStringLiteral("WHERE is_system = 0 OR updated_at <> created_at"));
        else
            idsOf(name);
    }
    for (const char* table : groups) {
        const QString name = QString::fromLatin1(table);
        idsOf(name,
              name == QLatin1StringView("pos_settings") ? QStringLiteral("WHERE setting_key <> 'lan_password'") : QString());
    }
    // Read before the run: the products' own audit entries are written during it.
    backfillFullSync(db(), tenantId);
    std::vector<std::string> got;
    for (const SyncRecord& record : outbox()) {
        // Fixture audit rows have ids starting with "audit_logs-", so a "create" record with
        // another id stems from an entry written during the run.
        if (record.entityTable == QLatin1StringView("audit_logs") && record.operation == QLatin1StringView("create")
            && !record.recordId.startsWith(QStringLiteral("audit_logs-")))
            continue; // the products' own audit entries
        got.push_back((record.entityTable + QLatin1Char('/') + record.recordId).toStdString());
        // Backfilled rows already exist, so they are queued as updates and never as creations.
        EXPECT_EQ(record.operation, QStringLiteral("update"));
        EXPECT_EQ(record.tenantId, tenantId);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(db().auditLogs().count(
                  Query{.where = QStringLiteral("\"entity_table\" <> 'products' AND \"id\" NOT LIKE 'audit_logs-%'")}),
              0)
        << "only products pass through the audit trail";
    EXPECT_TRUE(
        payloadOf(QStringLiteral("accounts"), QStringLiteral("accounts-set")).contains(QStringLiteral("\"is_deleted\":true")));
    EXPECT_TRUE(allMarkersDone());

    // The markers are all "done" at this point, so the second call finds no work left, although
    // the tables are still full.
    const qint64 queued = db().syncRecords().count();
    backfillFullSync(db(), tenantId);
    EXPECT_EQ(db().syncRecords().count(), queued) << "a second call adds nothing";
}

// A routine that finds nothing to queue still counts as finished. Without its marker, rows added
// later would be picked up by a backfill that should be over.
TEST_F(BackfillTest, EmptyTablesStillSetEveryMarker)
{
    db().customStatement(QStringLiteral("DELETE FROM users"));
    for (const TableInfo* table : AppDatabase::registry())
        if (table->sqlName != QLatin1StringView("app_preferences"))
            db().customStatement(QStringLiteral("DELETE FROM \"%1\"").arg(table->sqlName));
    backfillFullSync(db(), tenantId);
    EXPECT_EQ(db().syncRecords().count(), 0);
    EXPECT_TRUE(allMarkersDone());
}

// Each filter gets a row on either side of its condition, and the counts show which routines took
// it.
TEST_F(BackfillTest, FiltersLeaveOutUsersWithoutAPinUnchangedSystemRolesAndTheLocalNetworkPassword)
{
    insertRow(QStringLiteral("users"), QStringLiteral("nopin"), false, {{QStringLiteral("name"), "A"}});
    insertRow(QStringLiteral("users"), QStringLiteral("pin"), false,
              {{QStringLiteral("name"), "B"}, {QStringLiteral("pin_hash"), "h"}});
    insertRow(
        QStringLiteral("roles"), QStringLiteral("builtin"), true,
        {{QStringLiteral("is_system"), 1}, {QStringLiteral("created_at"), instant}, {QStringLiteral("updated_at"), instant}});
    // One second between the timestamps is enough to make the system role count as changed.
    insertRow(
        QStringLiteral("roles"), QStringLiteral("changed"), true,
        {{QStringLiteral("is_system"), 1}, {QStringLiteral("created_at"), instant}, {QStringLiteral("updated_at"), instant + 1}});
    insertRow(
        QStringLiteral("roles"), QStringLiteral("own"), true,
        {{QStringLiteral("is_system"), 0}, {QStringLiteral("created_at"), instant}, {QStringLiteral("updated_at"), instant}});
    insertRow(QStringLiteral("pos_settings"), QStringLiteral("lan"), true,
              {{QStringLiteral("setting_key"), "lan_password"}, {QStringLiteral("setting_value"), "s3cret"}});
    insertRow(QStringLiteral("pos_settings"), QStringLiteral("shop"), true, {{QStringLiteral("setting_key"), "shop_name"}});
    backfillFullSync(db(), tenantId);
    const auto count = [this](const char* table, const char* id) {
        return db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = ? AND \"record_id\" = ?"),
                                              .args = {QString::fromLatin1(table), QString::fromLatin1(id)}});
    };
    // Users are read by two routines, so the count tells them apart: 1 without a PIN hash, 2 with
    // one. Roles belong to no group and reach at most 1.
    EXPECT_EQ(count("users", "nopin"), 1) << "the full group only";
    EXPECT_EQ(count("users", "pin"), 2) << "the PIN routine and the full group";
    EXPECT_EQ(count("roles", "builtin"), 0);
    EXPECT_EQ(count("roles", "changed"), 1);
    EXPECT_EQ(count("roles", "own"), 1);
    EXPECT_EQ(count("pos_settings", "lan"), 0);
    EXPECT_EQ(count("pos_settings", "shop"), 1);
    // Looks through every payload, so the password cannot have gone out under another record
    // either.
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"payload\" LIKE '%s3cret%'")}), 0);
}

// JSON has no form for infinity, so the row with that exchange rate cannot become a payload. It
// must cost that one row and a log line, not the whole run.
TEST_F(BackfillTest, ARowThatCannotBeEncodedIsSkippedAndTheRestGoOn)
{
    insertRow(QStringLiteral("currencies"), QStringLiteral("bad"), true,
              {{QStringLiteral("exchange_rate"), std::numeric_limits<double>::infinity()}});
    insertRow(QStringLiteral("currencies"), QStringLiteral("good"), true);
    // The handler is a plain function pointer, so its lambda cannot capture; what it writes to
    // must be static. The mutex is there because Qt may call a message handler from several
    // threads.
    static std::mutex linesMutex;
    static QStringList lines;
    // A static list outlives the test, so lines from an earlier repetition in the same process are
    // dropped.
    lines.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        std::lock_guard lock(linesMutex);
        lines << message;
    });
    backfillFullSync(db(), tenantId);
    // Restored before the checks, so that messages from here on go to the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(lines.contains(QStringLiteral("[Sync] backfill skipped currencies/bad: a number that is not finite")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"record_id\" = 'bad'")}), 0);
    EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"record_id\" = 'good'")}), 1);
    // The skipped row does not hold back its marker, so a later call does not try it again.
    EXPECT_TRUE(allMarkersDone());
}

// Makes the outbox refuse one table, lets the run fail there, and checks which markers survive. A
// marker may be set only after its own work is complete, since it is what makes the next run pass
// that work over.
TEST_F(BackfillTest, AFailureKeepsTheMarkersOfFinishedWorkOnly)
{
    struct Case {
        const char* name;
        const char* failingTable;
        std::vector<const char*> done;
        std::vector<const char*> notDone;
        // Set where the products were finished before the failure, so that a second run can show
        // they are not queued again.
        bool rerunSkipsProducts;
        std::vector<const char*> notQueued; // tables of routines that must not have run
    };
    // In the first case the failure comes at the 45th group. The versioned routines and the
    // products, in 15th place, are finished by then, but the groups' own marker is not set. In the
    // second case estimates fail within the third routine: the two markers before it stay, and
    // none of the later routines or groups has run.
    const Case cases[] = {
        {"an error while queueing journal entries",
         "journal_entries",
         {"sync_full_backfill_v8", "sync_products_backfill_v2"},
         {"sync_full_backfill_v2"},
         true},
        {"an error inside the third routine",
         "estimates",
         {"sync_backfill_purchase_returns_v1", "sync_backfill_user_pins_v1"},
         {"sync_full_backfill_v3", "sync_full_backfill_v4", "sync_full_backfill_v8", "sync_full_backfill_v2",
          "sync_products_backfill_v2"},
         false,
         {"hr_loans", "roles", "salary_tax_payments", "currencies"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database, so the markers and the outbox are reset for each. The
        // fixture rows stay, which is why the new ids carry the round: row-0, then row-1.
        for (const char* marker : markers)
            db().setPref(QString::fromLatin1(marker), std::nullopt);
        db().customStatement(QStringLiteral("DELETE FROM sync_records"));
        for (const char* table :
             {"journal_entries", "estimates", "products", "currencies", "hr_loans", "roles", "salary_tax_payments"})
            insertRow(QString::fromLatin1(table), QStringLiteral("row-%1").arg(round), true);
        ++round;
        // The trigger aborts the insert of one table's records and leaves the others alone, so the
        // error arises in the middle of a run. Being temporary, it is not stored in the database
        // file.
        db().customStatement(
            QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON sync_records WHEN NEW.entity_table = '%1' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(QString::fromLatin1(c.failingTable)));
        EXPECT_ANY_THROW(backfillFullSync(db(), tenantId));
        // Dropped at once, because the second run below must succeed and the next case creates a
        // trigger of the same name.
        db().customStatement(QStringLiteral("DROP TRIGGER refuse"));
        for (const char* marker : c.done)
            EXPECT_EQ(db().getPref(QString::fromLatin1(marker)), QStringLiteral("done")) << marker;
        for (const char* marker : c.notDone)
            EXPECT_NE(db().getPref(QString::fromLatin1(marker)), QStringLiteral("done")) << marker;
        for (const char* table : c.notQueued)
            EXPECT_EQ(db().syncRecords().count(
                          Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {QString::fromLatin1(table)}}),
                      0)
                << table;
        if (!c.rerunSkipsProducts)
            continue;
        // The next run takes the groups again from the start and leaves the products out.
        const auto countOf = [this](const char* table) {
            return db().syncRecords().count(
                Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {QString::fromLatin1(table)}});
        };
        // Counted after the failed run. Currencies stand in third place, so their records were
        // already committed when journal entries failed.
        const qint64 products = countOf("products");
        const qint64 currencies = countOf("currencies");
        backfillFullSync(db(), tenantId);
        EXPECT_EQ(countOf("products"), products);
        // The groups have one marker between them and so no record of how far they came:
        // currencies are queued a second time, which doubles their count. The journal entry was
        // refused before and now appears once.
        EXPECT_EQ(countOf("currencies"), 2 * currencies);
        EXPECT_EQ(countOf("journal_entries"), 1);
        EXPECT_TRUE(allMarkersDone());
    }
}

TEST_F(BackfillTest, AFullResyncQueuesTheGroupsAgainButNotProductsNorVersionedTables)
{
    // Installed before the resync is asked for, so that there is a backfill for it to run;
    // TearDown removes the hook again.
    installFullBackfill();
    fillEveryTable();
    // This first run sets all markers. The resync then starts from finished work, and emptying the
    // outbox leaves its records alone to be seen.
    backfillFullSync(db(), tenantId);
    db().customStatement(QStringLiteral("DELETE FROM sync_records"));
    queueFullResync(db(), tenantId);
    const auto queuedTables = db().customSelect(QStringLiteral("SELECT DISTINCT entity_table FROM sync_records"));
    QSet<QString> tables;
    for (const auto& row : queuedTables.rows)
        tables.insert(row[0].toText());
    // Works for all groups because fillEveryTable gave each of these tables rows; products are the
    // one group expected to be absent.
    for (const char* table : groups)
        EXPECT_EQ(tables.contains(QString::fromLatin1(table)), QLatin1StringView(table) != QLatin1StringView("products"))
            << table;
    // These tables belong to the versioned routines alone. Users, employees and payroll_records
    // would not do here, since the groups queue them too.
    for (const char* table : {"purchase_returns", "roles", "estimates", "hr_loans", "salary_tax_payments"})
        EXPECT_FALSE(tables.contains(QString::fromLatin1(table))) << table;
}

// 1200 rows of one group reach the outbox in three commits, and every row is there.
TEST_F(BackfillTest, RowsAreCommittedInBatchesOfAtMostFiveHundred)
{
    db().transaction([&] {
        // The ids are padded to four digits, c0000 to c1199, so that their text order is also
        // their numeric order.
        for (int i = 0; i < 1200; ++i)
            insertRow(QStringLiteral("currencies"), QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0')), false,
                      {{QStringLiteral("code"), QStringLiteral("C%1").arg(i)},
                       {QStringLiteral("symbol"), "؋"},
                       {QStringLiteral("name_en"), "Afghani"}});
    });
    db().customStatement(QStringLiteral("DELETE FROM sync_records"));
    int outboxCommits = 0;
    // Registered after the fixture rows and the clearing of the outbox, so that only the
    // backfill's own commits are counted. Commits that do not touch sync_records, such as one for
    // a marker alone, are left out.
    const int listener = connection().addUpdateListener([&](const QSet<QString>& tables) {
        if (tables.contains(QStringLiteral("sync_records")))
            ++outboxCommits;
    });
    backfillFullSync(db(), tenantId);
    // The listener holds a reference to a local counter, so it must be gone before the test
    // returns.
    connection().removeUpdateListener(listener);
    EXPECT_EQ(db().syncRecords().count(), 1200);
    // 1200 rows make batches of 500, 500 and 200.
    EXPECT_EQ(outboxCommits, 3);
}

#include "domain/accounting/currency_catalogue.h"

namespace backfill_test {

// After the base switches from AFN to USD every group goes out again, products and the
// versioned tables aside.
TEST_F(BackfillTest, ABaseCurrencySwitchQueuesTheGroupsAgainThroughTheInstalledBackfill)
{
    // The base switch reaches the backfill through this hook, so it has to be in place before the
    // currency is saved.
    installFullBackfill();
    const auto currency = [this](const char* id, const char* code, double rate, bool base) {
        insertRow(QStringLiteral("currencies"), QString::fromLatin1(id), false,
                  {{QStringLiteral("code"), code},
                   {QStringLiteral("symbol"), code},
                   {QStringLiteral("name_en"), code},
                   {QStringLiteral("exchange_rate"), rate},
                   {QStringLiteral("is_base"), base ? 1 : 0},
                   {QStringLiteral("tenant_id"), tenantId}});
    };
    // AFN is the base at rate 1.0; USD at 70.0 is the currency that takes its place.
    currency("afn", "AFN", 1.0, true);
    currency("usd", "USD", 70.0, false);
    currency("eur", "EUR", 75.0, false);
    insertRow(QStringLiteral("products"), QStringLiteral("p1"), true);
    insertRow(QStringLiteral("purchase_returns"), QStringLiteral("pr1"), true);
    insertRow(QStringLiteral("warehouses"), QStringLiteral("w1"), true);
    // All work is finished and the outbox emptied first, so whatever is queued afterwards comes
    // from the switch.
    backfillFullSync(db(), tenantId);
    ASSERT_TRUE(allMarkersDone());
    db().customStatement(QStringLiteral("DELETE FROM sync_records"));

    const Currency usd = *db().currencies().findByKey(QStringLiteral("usd"));
    const CurrencySaveOutcome outcome
        = saveCurrency(db(), tenantId, {usd.code, usd, true, true, {}, usd.nameEn, 70.0, usd.symbol});
    // Without a change of base the counts below would say nothing, so the test stops here if it
    // did not happen.
    ASSERT_TRUE(outcome.baseChanged);
    const auto countOf = [this](const char* table) {
        return db().syncRecords().count(
            Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {QString::fromLatin1(table)}});
    };
    // At least three, because saving the currencies may queue records of its own beside the
    // group's three. The warehouse is not touched by the save, so its single record shows that the
    // groups ran exactly once.
    EXPECT_GE(countOf("currencies"), 3);
    EXPECT_EQ(countOf("warehouses"), 1);
    EXPECT_EQ(countOf("products"), 0);
    EXPECT_EQ(countOf("purchase_returns"), 0);
    // The groups' marker is "done" again, so the new pass ran to its end.
    EXPECT_TRUE(allMarkersDone());
}

// Children are read for stretches of parents at once; every parent still gets its own, in the
// order they were written, on both sides of a stretch's end.
TEST_F(BackfillTest, EveryParentOfALongTableCarriesItsOwnChildrenInWrittenOrder)
{
    // More than two stretches of 500 parents, so that the last stretch is a partial one of 100.
    const int parents = 1100;
    db().transaction([&] {
        for (int i = 0; i < parents; ++i)
            insertRow(QStringLiteral("warehouse_transfers"), QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')), false);
        // Written last parent first, so that no parent's children stand next to each other.
        for (int round = 0; round < 2; ++round)
            for (int i = parents - 1; i >= 0; --i)
                insertRow(QStringLiteral("warehouse_transfer_items"), QStringLiteral("i%1-%2").arg(i).arg(round), false,
                          {{QStringLiteral("transfer_id"), QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0'))},
                           {QStringLiteral("product_id"), QStringLiteral("p%1-%2").arg(i).arg(round)}});
    });
    // The transfers are a versioned table, so their payloads come from the routines that run
    // before the groups.
    backfillFullSync(db(), tenantId);
    // The first parents, those on both sides of 500 and 1000, and the very last: the places where
    // a child could be given to the wrong stretch or lost.
    for (int i : {0, 1, 499, 500, 501, 999, 1000, 1099}) {
        const QString id = QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0'));
        const QJsonArray items = QJsonDocument::fromJson(payloadOf(QStringLiteral("warehouse_transfers"), id).toUtf8())
                                     .object()
                                     .value("items")
                                     .toArray();
        // Both items are read by index next, so a shorter list must end the test here.
        ASSERT_EQ(items.size(), 2) << id.toStdString();
        // The item of round 0 was written 1100 rows before that of round 1 for the same parent, so
        // it must come first in the list.
        EXPECT_EQ(items[0].toObject().value("product_id").toString(), QStringLiteral("p%1-0").arg(i));
        EXPECT_EQ(items[1].toObject().value("product_id").toString(), QStringLiteral("p%1-1").arg(i));
    }
}

} // namespace backfill_test
