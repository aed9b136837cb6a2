/*
 * Pins the exact text that the writers of several domains put in the sync_records outbox. A test
 * seeds rows straight into the tables, calls the real writers, reads the queued payloads back by
 * rowid and compares them as strings, not as parsed JSON, so key order, a null against an absent
 * key and the form of a number all count. Ids made by the writers are read back and placed in the
 * expected text. The last test needs no database: it holds syncUtcText against Qt's own ISO
 * formatting.
 */
#include "database/pos_settings_repair.h"
#include "database/pos_settings_store.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/bank_ledger.h"
#include "domain/accounting/cash_flow_ledger.h"
#include "domain/accounting/currency_catalogue.h"
#include "domain/accounting/expense_coa_account.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/parties/account_attachment_service.h"
#include "domain/parties/account_coa_linker.h"
#include "domain/parties/credit_limit.h"
#include "domain/settings/module_shortcut_setting.h"
#include "domain/stock/product_writes.h"
#include "domain/users/business_setup_service.h"
#include "domain/users/own_credentials.h"
#include "domain/users/staff_restore.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <functional>

namespace sync_payloads_test {

namespace {

// The expected texts spell this value out as "tenant_id":"t1", so the two must change together.
const QString tenantId = QStringLiteral("t1");

class SyncPayloadTest : public BusinessFileTest {
protected:
    // Reads just the newest record of the table. An extra older one would go unseen here, which is
    // why the first test also counts the whole outbox.
    QString lastPayload(const QString& table)
    {
        return db()
            .customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = ? ORDER BY rowid DESC LIMIT 1"),
                          {table})
            .scalar()
            .toText();
    }
};

// Builds the expected UTC text from the same moment the row was given, so the tests hold in any
// time zone. On a machine at UTC+4:30, 10:30 on 5 March becomes 2024-03-05T06:00:00.000Z.
QString utc(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// Each builder's payload, compared whole: key order, null keys, booleans, "100.0", and a local
// date without a zone beside UTC dates with their "Z".
TEST_F(SyncPayloadTest, EveryBuilderWritesItsKeysInTheirFixedOrder)
{
    // No zone is given, so this is local time. Its local text is the same on every machine and can
    // stand as a literal below, while its UTC text depends on the machine and goes through utc().
    const QDateTime march5 = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
    // Both steps are functions so that the loop decides when they run: write queues the record,
    // then expected gives the text to hold it against. The lambdas capture march5 by reference,
    // which is sound because they are called before the test body ends.
    struct Case {
        const char* name;
        QString table;
        std::function<void()> write;
        std::function<QString()> expected;
    };
    // The cases share one database, and each writes to a table of its own, so lastPayload cannot
    // pick up another case's record.
    const Case cases[] = {
        {"a role keeps its tenant and sends its flags as booleans", QStringLiteral("roles"),
         [&] {
             auto role = RolesCompanion::insert(QStringLiteral("r1"), tenantId, QStringLiteral("Clerk"));
             role.permissions = QStringLiteral("{\"sales\":[\"view\"]}");
             db().roles().insert(role);
             // The payload is built from the row read back, not from the companion, so columns
             // left unset here, such as is_system, appear with their stored defaults.
             queueSyncRecord(db(), QStringLiteral("create"), roleSyncPayload(*db().roles().findByKey(QStringLiteral("r1"))),
                             QStringLiteral("r1"), QStringLiteral("roles"), tenantId);
         },
         [] {
             // Permissions are stored as text that happens to be JSON. They travel as a string
             // with escaped quotes, not as a nested object.
             return QStringLiteral(R"({"id":"r1","tenant_id":"t1","name":"Clerk","description":null,)"
                                   R"("permissions":"{\"sales\":[\"view\"]}","is_system":false,"is_deleted":false})");
         }},
        {"an open fiscal year sends closed_at as null and its dates in UTC", QStringLiteral("fiscal_years"),
         [&] {
             auto year = FiscalYearsCompanion::insert(QStringLiteral("fy1"), tenantId, QStringLiteral("FY 2024"), march5,
                                                      march5.addDays(300));
             // Both times are set by hand because the payload carries them and the expected text
             // has to know them.
             year.createdAt = march5;
             year.updatedAt = march5;
             db().fiscalYears().insert(year);
             queueSyncRecord(db(), QStringLiteral("create"),
                             fiscalYearSyncPayload(*db().fiscalYears().findByKey(QStringLiteral("fy1"))), QStringLiteral("fy1"),
                             QStringLiteral("fiscal_years"), tenantId);
         },
         [&] {
             // The end date is worked out again with the same addDays call. That keeps the local
             // clock time, so 300 days on is 30 December at 10:30 local, and a summer time change
             // in between affects both sides alike.
             return QStringLiteral(R"({"id":"fy1","name":"FY 2024","code":null,"description":null,"start_date":")") + utc(march5)
                 + QStringLiteral(R"(","end_date":")") + utc(march5.addDays(300))
                 + QStringLiteral(R"(","is_closed":false,"closed_at":null,"closed_by_user_id":null,"created_at":")") + utc(march5)
                 + QStringLiteral(R"(","updated_at":")") + utc(march5) + QStringLiteral(R"("})");
         }},
        {"a deleted product without expiry is still sent whole", QStringLiteral("products"),
         [&] {
             auto product = ProductsCompanion::insert(QStringLiteral("p1"), tenantId, QStringLiteral("Tea"));
             product.quantity = 100.0;
             product.isDeleted = true;
             product.updatedAt = march5;
             db().products().insert(product);
             // This writer gets the id and reads the row itself, so the product must be stored
             // first. The deleted flag does not hold it back.
             queueProductSync(db(), tenantId, QStringLiteral("p1"), QStringLiteral("update"));
         },
         [&] {
             // Several values here come from column defaults, such as the threshold 5.0 and the
             // factors 1.0; a changed default breaks this text. The whole number 100 must keep its
             // ".0".
             return QStringLiteral(R"({"id":"p1","name_en":"Tea","name_ar":null,"barcode":null,"sku":null,"category_id":null,)"
                                   R"("brand_id":null,"manufacturer_id":null,"unit_id":null,"unit2_id":null,"unit2_factor":1.0,)"
                                   R"("unit3_id":null,"unit3_factor":1.0,"purchase_price":0.0,"selling_price":0.0,)"
                                   R"("discount_rate":0.0,"quantity":100.0,"low_quantity_threshold":5.0,"image":null,)"
                                   R"("product_type":"finished_goods","expiry_date":null,"expiry_alert_months":null,)"
                                   R"("details":null,"custom_field1":null,"custom_field2":null,"custom_field3":null,)"
                                   R"("is_active":true,"is_deleted":true,"updated_at":")")
                 + utc(march5) + QStringLiteral(R"("})");
         }},
        {"a bank ledger row sends its entry date in local time", QStringLiteral("bank_account_ledger"),
         [&] {
             auto row = BankAccountLedgerCompanion::insert(QStringLiteral("bl1"), QStringLiteral("bank1"), tenantId, 100.0,
                                                           QStringLiteral("in"));
             row.entryDate = march5;
             // One call stores the row and queues its record, so no queueSyncRecord follows,
             // unlike in the role, year and currency cases.
             insertBankLedgerSynced(db(), tenantId, row);
         },
         [] {
             // The entry date has neither "Z" nor offset: it is the local 10:30 as given, whatever
             // the machine's zone.
             return QStringLiteral(R"({"id":"bl1","bank_account_id":"bank1","reference_id":null,"reference_type":null,)"
                                   R"("currency_id":null,"amount":100.0,"direction":"in","description":null,)"
                                   R"("exchange_rate_at_entry":null,"base_amount":null,"entry_date":"2024-03-05T10:30:00.000"})");
         }},
        {"a cash flow row likewise", QStringLiteral("cash_flow"),
         [&] {
             auto row = CashFlowCompanion::insert(QStringLiteral("cf1"), tenantId, 25.5, QStringLiteral("out"));
             row.entryDate = march5;
             insertCashFlowSynced(db(), tenantId, row);
         },
         [] {
             return QStringLiteral(R"({"id":"cf1","user_id":null,"reference_id":null,"reference_type":null,"amount":25.5,)"
                                   R"("direction":"out","description":null,"currency_id":null,"exchange_rate_at_entry":null,)"
                                   R"("entry_date":"2024-03-05T10:30:00.000"})");
         }},
        {"a currency sends every column but its tenant, in declaration order", QStringLiteral("currencies"),
         [&] {
             auto row = CurrenciesCompanion::insert(QStringLiteral("c1"), tenantId, QStringLiteral("USD"), QStringLiteral("$"),
                                                    QStringLiteral("Dollar"));
             row.exchangeRate = 70.0;
             db().currencies().insert(row);
             queueSyncRecord(db(), QStringLiteral("create"), currencyPayload(*db().currencies().findByKey(QStringLiteral("c1"))),
                             QStringLiteral("c1"), QStringLiteral("currencies"), tenantId);
         },
         [] {
             return QStringLiteral(R"({"id":"c1","code":"USD","symbol":"$","name_en":"Dollar","name_ar":null,)"
                                   R"("exchange_rate":70.0,"is_base":false,"is_active":true})");
         }},
    };
    // Write comes before the read, and the name in the message tells which case failed. The six
    // cases must leave six records in all, which shows that the plain table inserts queue nothing
    // and no writer queues twice.
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(lastPayload(c.table), c.expected()) << c.name;
    }
    // None of these tables is audited, and nothing else was queued.
    EXPECT_EQ(db().syncRecords().count(), 6);
}

TEST_F(SyncPayloadTest, AMissingProductQueuesNothing)
{
    // With no row to read there is no payload to send, so the call must come back without a
    // record, not queue one with an empty body.
    queueProductSync(db(), tenantId, QStringLiteral("nope"), QStringLiteral("update"));
    EXPECT_EQ(db().syncRecords().count(), 0);
}

// The chart child an expense type is given and its link, and the cash account a book without one
// makes: each payload compared whole, in the order the outbox took them.
TEST_F(SyncPayloadTest, MadeChartAccountsAndTheirLinksKeepTheirKeys)
{
    db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("et1"), tenantId, QStringLiteral("Fuel")));
    // The expense type has no chart account yet, so this call makes one named after it, stores the
    // link on the type and queues both. The parent id is dereferenced next, so the new account
    // must have a parent.
    const CoaAccount fuel = resolveExpenseCoaAccount(db(), tenantId, db().expenseTypes().findByKey(QStringLiteral("et1")));
    const CoaAccount parent = *db().coaAccounts().findByKey(*fuel.parentId);
    // No cash account has been added, so this makes one. It is read back because the expected text
    // needs the chart account it was linked to.
    const QString cashId = resolveDefaultCashAccountId(db(), tenantId);
    const Account cash = *db().accounts().findByKey(cashId);

    QStringList payloads;
    for (const auto& row : db().customSelect(QStringLiteral("SELECT entity_table || ' ' || operation || ' ' || payload "
                                                            "FROM sync_records ORDER BY rowid"))
                               .rows)
        payloads << row[0].toText();
    // The three-value form of arg fills the places in one pass, so a value that contained "%2"
    // would not be filled in again.
    const QString fuelPayload = QStringLiteral(R"(coa_accounts create {"id":"%1","parent_id":"%2","account_code":"%3",)"
                                               R"("name_en":"Fuel","account_type":"expense","account_nature":"debit",)"
                                               R"("is_system":false})")
                                    .arg(fuel.id, parent.id, fuel.accountCode);
    const QString link = QStringLiteral(R"(expense_types update {"id":"et1","coa_account_id":"%1"})").arg(fuel.id);
    const QString cashPayload = QStringLiteral(R"(accounts create {"id":"%1","type":"cash","name":"Cash",)"
                                               R"("coa_account_id":"%2","is_system":true})")
                                    .arg(cashId, *cash.coaAccountId);
    // Three records are checked by name, and the lower bound leaves room for others, such as chart
    // parents made on the way. It also stops the test before last() could meet an empty list.
    ASSERT_GE(payloads.size(), 3);
    EXPECT_TRUE(payloads.contains(fuelPayload)) << payloads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(payloads.contains(link)) << payloads.join(QLatin1Char('\n')).toStdString();
    // The link must come directly after its account: records applied in this order create the
    // account before the type points at it. A missing text gives index -1, which the two checks
    // above report more clearly.
    EXPECT_EQ(payloads.indexOf(fuelPayload) + 1, payloads.indexOf(link)) << "the link follows its account";
    EXPECT_EQ(payloads.last(), cashPayload) << payloads.join(QLatin1Char('\n')).toStdString();
}

// The users' own-credential and restore shapes and the business setup's settings and branch:
// each queued text compared whole, in the order the outbox took them. The own shape keeps
// every key and sends nulls; a restore leaves out a password it lacks and never sends a PIN.
TEST_F(SyncPayloadTest, UsersAndTheBusinessSetupKeepTheirShapes)
{
    auto user = UsersCompanion::insert(QStringLiteral("u1"), tenantId, QStringLiteral("Nasrin"));
    user.phone = std::optional(QStringLiteral("+93700000001"));
    user.role = QStringLiteral("manager");
    user.pinHash = std::optional(QStringLiteral("pin-hash"));
    db().users().insert(user);
    // The order of the two calls shapes the expected texts. The password is stored while the old
    // PIN hash is still there, so the first record carries both; clearing the PIN then gives a
    // second record with "pin_hash":null.
    ASSERT_TRUE(storeOwnPasswordHash(db(), QStringLiteral("u1"), tenantId, QStringLiteral("pw-hash")));
    ASSERT_TRUE(storeOwnPinHash(db(), QStringLiteral("u1"), tenantId, std::nullopt));

    const DeletedStaff withPassword{QStringLiteral("u2"),
                                    tenantId,
                                    QStringLiteral("Omid"),
                                    std::optional(QStringLiteral("omid@example.com")),
                                    std::nullopt,
                                    QStringLiteral("cashier"),
                                    std::optional(QStringLiteral("omid-hash"))};
    restoreStaffUser(db(), withPassword, tenantId);
    // The copy changes just the id, the email and the password. It shows the two ways of sending
    // nothing: the email stays as a null key, while the password key is left out.
    DeletedStaff withoutPassword = withPassword;
    withoutPassword.id = QStringLiteral("u3");
    withoutPassword.email = std::nullopt;
    withoutPassword.passwordHash = std::nullopt;
    restoreStaffUser(db(), withoutPassword, tenantId);

    const BusinessSetupValues setup{QStringLiteral("Kabul Traders"), QString(), QStringLiteral("+93700000002"), QString(),
                                    QStringLiteral("Shar-e Naw")};
    // The first save returns true and is expected to queue five settings and then the default
    // branch, whose name and address are taken from the same values.
    ASSERT_TRUE(saveBusinessSetup(db(), tenantId, setup, QDateTime(QDate(2024, 3, 5), QTime(10, 30))));

    QStringList payloads;
    QHash<QString, QString> ids; // setting key -> row id, to name the settings' ids in the texts
    for (const auto& row :
         db().customSelect(QStringLiteral("SELECT entity_table || ' ' || operation || ' ' || payload "
                                          "FROM sync_records WHERE entity_table <> 'audit_logs' ORDER BY rowid"))
             .rows)
        payloads << row[0].toText();
    for (const PosSetting& setting : db().posSettings().select())
        ids.insert(setting.settingKey, setting.id);
    // Needs ids to be filled before it is called. An unknown key gives an empty id, so a setting
    // that was not stored shows up as a failed comparison.
    const auto setting = [&](const char* key, const QString& value) {
        return QStringLiteral(R"(pos_settings create {"id":"%1","tenant_id":"t1","setting_key":"%2","setting_value":"%3"})")
            .arg(ids.value(QString::fromLatin1(key)), QString::fromLatin1(key), value);
    };
    // Exactly one branch may exist; this also makes front() valid on the next line.
    ASSERT_EQ(db().branches().count(), 1);
    const QString branchId = db().branches().select().front().id;
    const QStringList expected{
        QStringLiteral(R"(users update {"id":"u1","name":"Nasrin","email":null,"phone":"+93700000001","role":"manager",)"
                       R"("password_hash":"pw-hash","pin_hash":"pin-hash"})"),
        QStringLiteral(R"(users update {"id":"u1","name":"Nasrin","email":null,"phone":"+93700000001","role":"manager",)"
                       R"("password_hash":"pw-hash","pin_hash":null})"),
        QStringLiteral(R"(users create {"id":"u2","name":"Omid","email":"omid@example.com","phone":null,"role":"cashier",)"
                       R"("password_hash":"omid-hash"})"),
        QStringLiteral(R"(users create {"id":"u3","name":"Omid","email":null,"phone":null,"role":"cashier"})"),
        setting("business_name", QStringLiteral("Kabul Traders")),
        setting("business_name_ps", QString()),
        setting("phone", QStringLiteral("+93700000002")),
        setting("email", QString()),
        setting("address", QStringLiteral("Shar-e Naw")),
        QStringLiteral(R"(branches create {"id":"%1","name_en":"Kabul Traders","name_ar":null,"address":"Shar-e Naw",)"
                       R"("is_default":true})")
            .arg(branchId),
    };
    EXPECT_EQ(payloads, expected) << payloads.join(QLatin1Char('\n')).toStdString();

    // A second save replaces the settings in place: the same shape, sent as updates.
    db().syncRecords().deleteAll();
    // The outbox was emptied, so what is read next belongs to this save alone. It returns false,
    // and the branch is not sent again: five records instead of six.
    EXPECT_FALSE(saveBusinessSetup(db(), tenantId, setup, QDateTime(QDate(2024, 3, 6), QTime(8, 0))));
    const auto again = db().syncRecords().select(
        Query{.where = QStringLiteral("\"entity_table\" <> 'audit_logs'"), .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(again.front().operation, "update");
    // The helper writes "pos_settings create " before its payload, so the same words are put
    // before this one to compare the payloads; the real operation was checked above. Since ids
    // dates from the first save, a match also proves that the row kept its id.
    EXPECT_EQ(QStringLiteral("pos_settings create ") + again.front().payload, setting("business_name", setup.nameEn));
}

// A party's chart rows (its made parent, its child, the child after a rename), a credit limit
// set and cleared, an attachment added and removed, the module shortcuts saved twice and the
// legacy address moved: each queued text compared whole, in the order the outbox took them.
TEST_F(SyncPayloadTest, ChartRowsPartyFiguresAndSettingsKeepTheirWholeText)
{
    // Returns the id of the new child. The parent it hangs under is made in the same call and has
    // to be queued first, as the expected list shows.
    const QString childId
        = AccountCoaLinker::linkNewAccount(QStringLiteral("customer"), db(), QStringLiteral("Karim Stores"), tenantId);
    const CoaAccount child = *db().coaAccounts().findByKey(childId);
    const CoaAccount parent = *db().coaAccounts().findByKey(*child.parentId);
    // The party's name differs from the one its chart account was made with, so the rename below
    // has something to change: "Karim Stores" becomes "Karim & Sons", with the ampersand sent as
    // it is.
    auto party
        = AccountsCompanion::insert(QStringLiteral("acc1"), tenantId, QStringLiteral("customer"), QStringLiteral("Karim & Sons"));
    party.coaAccountId = std::optional(childId);
    db().accounts().insert(party);
    AccountCoaLinker::renameLinkedCoaAccount(db(), QStringLiteral("acc1"), tenantId);

    setCreditLimit(db(), tenantId, QStringLiteral("customer"), QStringLiteral("acc1"), QStringLiteral("cur1"), 500.0);
    // A limit of 0 removes the row instead of storing a zero, so a create with 500.0 is followed
    // by a delete that carries the id alone.
    setCreditLimit(db(), tenantId, QStringLiteral("customer"), QStringLiteral("acc1"), QStringLiteral("cur1"), 0.0);

    AccountAttachmentService attachments(db(), tenantId);
    // The content travels inside the payload as base64: the two bytes of "hi" become "aGk=". The
    // media type is not passed in; the service supplies text/plain.
    const AccountAttachment note = attachments.add(QStringLiteral("acc1"), QStringLiteral("note.txt"), QByteArray("hi"),
                                                   QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    attachments.remove(note.id);

    saveModuleShortcutSetting(db(), QStringLiteral(R"({"sales":"F2"})"), tenantId);
    // Both saves are expected as updates with one and the same id, so the second must reuse the
    // row and not add another.
    saveModuleShortcutSetting(db(), QStringLiteral(R"({"sales":"F3"})"), tenantId);
    const QString shortcutsId
        = db().posSettings().select(Query{.where = QStringLiteral("\"setting_key\" = 'module_shortcuts'")}).front().id;

    // The old row sits under a second tenant because the repair takes no tenant: it has to find
    // legacy keys across the whole database. The value is sent under the new key before the old
    // row's delete.
    auto legacy = PosSettingsCompanion::insert(QStringLiteral("old"), QStringLiteral("t2"), QStringLiteral("business_address"));
    legacy.settingValue = std::optional(QStringLiteral("1 Main St"));
    db().posSettings().insert(legacy);
    repairLegacyBusinessAddressKey(db());
    const QString addressId = db().posSettings().select(Query{.where = QStringLiteral("\"setting_key\" = 'address'")}).front().id;

    QStringList payloads;
    QStringList records; // the record id of each, for the ids the writers make
    for (const auto& row :
         db().customSelect(QStringLiteral("SELECT entity_table || ' ' || operation || ' ' || payload, record_id "
                                          "FROM sync_records WHERE entity_table <> 'audit_logs' ORDER BY rowid"))
             .rows) {
        payloads << row[0].toText();
        records << row[1].toText();
    }
    // Checked before records[3] is read, which would be out of range on a shorter list.
    ASSERT_EQ(payloads.size(), 11) << payloads.join(QLatin1Char('\n')).toStdString();
    // The limit's row is gone by now, so its id can be had just from the outbox. Parent, child and
    // rename take places 0 to 2, and the limit's create is at 3.
    const QString limitId = records[3];
    // The child's type and nature are filled in from the parent, which tests that it inherits
    // them. Its create leaves out name_ar, while the rename's update sends it as null.
    const QStringList expected{
        QStringLiteral(R"(coa_accounts create {"id":"%1","account_code":"%2","name_en":"%3","name_ar":"%4",)"
                       R"("account_type":"%5","account_nature":"%6","is_system":true})")
            .arg(parent.id, parent.accountCode, parent.nameEn, *parent.nameAr, parent.accountType, parent.accountNature),
        QStringLiteral(R"(coa_accounts create {"id":"%1","parent_id":"%2","account_code":"%3","name_en":"Karim Stores",)"
                       R"("account_type":"%4","account_nature":"%5","is_system":false})")
            .arg(childId, parent.id, child.accountCode, parent.accountType, parent.accountNature),
        QStringLiteral(R"(coa_accounts update {"id":"%1","parent_id":"%2","account_code":"%3","name_en":"Karim & Sons",)"
                       R"("name_ar":null,"account_type":"%4","account_nature":"%5","is_system":false})")
            .arg(childId, parent.id, child.accountCode, parent.accountType, parent.accountNature),
        QStringLiteral(R"(currency_balances create {"id":"%1","entity_type":"customer_credit","entity_id":"acc1",)"
                       R"("currency_id":"cur1","amount":500.0})")
            .arg(limitId),
        QStringLiteral(R"(currency_balances delete {"id":"%1"})").arg(limitId),
        QStringLiteral(R"(account_attachments create {"id":"%1","account_id":"acc1","file_name":"note.txt",)"
                       R"("mime_type":"text/plain","data_base64":"aGk="})")
            .arg(note.id),
        QStringLiteral(R"(account_attachments delete {"id":"%1"})").arg(note.id),
        QStringLiteral(R"(pos_settings update {"id":"%1","setting_key":"module_shortcuts","setting_value":"{\"sales\":\"F2\"}"})")
            .arg(shortcutsId),
        QStringLiteral(R"(pos_settings update {"id":"%1","setting_key":"module_shortcuts","setting_value":"{\"sales\":\"F3\"}"})")
            .arg(shortcutsId),
        QStringLiteral(R"(pos_settings update {"id":"%1","setting_key":"address","setting_value":"1 Main St"})").arg(addressId),
        QStringLiteral(R"(pos_settings delete {"id":"old"})"),
    };
    // Joined into one text, so that a failure shows the lists line by line.
    EXPECT_EQ(payloads.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// The writers that send a chosen few keys: the product form's record (blank texts as "", the
// quantity the form asked for, the name under "name"), the cash account flagged as the
// system's, its flagged twin unflagged and then retired. Each text compared whole, in the
// order the outbox took them.
TEST_F(SyncPayloadTest, ChosenColumnWritersKeepTheirWholeText)
{
    ProductSaveRequest form;
    form.newId = QStringLiteral("pf1");
    form.tenantId = tenantId;
    form.now = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
    // The blanks around the name and the barcode must be gone from the record: " Green tea " is
    // sent as "Green tea" and " 8901 " as "8901".
    form.nameEn = QStringLiteral(" Green tea ");
    form.barcode = QStringLiteral(" 8901 ");
    form.purchasePrice = 10.0;
    form.sellingPrice = 15.5;
    form.units.unit2Factor = 12.0;
    form.productType = QStringLiteral("finished_goods");
    // A single target of 3.0, which is the quantity the record must show. The product type set
    // above is not among the keys sent.
    form.target = {{std::nullopt, 3.0}};
    saveProductForm(db(), form);

    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cash1"), tenantId, QStringLiteral("cash"), QStringLiteral("Cash")));
    // cash1 was inserted without the system flag. The call must adopt it and queue the flag, not
    // make a second cash account.
    ASSERT_EQ(resolveDefaultCashAccountId(db(), tenantId), QStringLiteral("cash1"));
    auto twin = AccountsCompanion::insert(QStringLiteral("cash2"), tenantId, QStringLiteral("cash"), QStringLiteral(" cash "));
    twin.isSystem = true;
    // Dated a day ahead, so the twin is plainly the younger of the two and cash1 is the one that
    // stays.
    twin.createdAt = QDateTime::currentDateTime().addDays(1);
    db().accounts().insert(twin);
    // The repairs run in this order, and each reports one changed row. The first takes the flag
    // from the twin, the second marks it deleted although its name " cash " differs from "Cash" in
    // case and blanks.
    ASSERT_EQ(repairDuplicateSystemCashAccounts(db()), 1);
    ASSERT_EQ(retireDuplicateCashAccounts(db()), 1);

    QStringList payloads;
    // Whole-row payloads, which carry updated_at as the product in the first test does, are left
    // out. A chosen-key writer that began to send that key would drop from the list and fail the
    // comparison.
    for (const auto& row : db().customSelect(QStringLiteral("SELECT entity_table || ' ' || operation || ' ' || payload "
                                                            "FROM sync_records WHERE payload NOT LIKE '%\"updated_at\"%' "
                                                            "ORDER BY rowid"))
                               .rows)
        payloads << row[0].toText();
    const QStringList expected{
        QStringLiteral(R"(products create {"id":"pf1","tenant_id":"t1","name":"Green tea","name_ar":"","barcode":"8901",)"
                       R"("sku":"","purchase_price":10.0,"selling_price":15.5,"quantity":3.0,"unit2_factor":12.0,)"
                       R"("unit3_factor":1.0})"),
        QStringLiteral(R"(accounts update {"id":"cash1","is_system":true})"),
        QStringLiteral(R"(accounts update {"id":"cash2","is_system":false})"),
        QStringLiteral(R"(accounts update {"id":"cash2","is_deleted":true})"),
    };
    EXPECT_EQ(payloads.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// The payloads' UTC text is written from the milliseconds: it must read as the calendar writes
// it on every side of a day, a month, a leap year, the epoch and the years it can write itself,
// and fall back to the calendar beyond them.
TEST(SyncUtcText, EveryMomentReadsAsTheCalendarWritesIt)
{
    // Ahead of UTC by 4:30, so 00:15 on 21 March 2025 is 19:45 on 20 March in UTC: the conversion
    // has to change the date, not just the hour.
    const QTimeZone kabul(QByteArrayLiteral("Asia/Kabul"));
    // Negative values test the rounding of days: -1 is 1969-12-31T23:59:59.999Z, which a division
    // that rounds toward zero would place on 1 January 1970. -86400000 is exactly midnight on 31
    // December, and one millisecond less falls on the 30th. The ends of years 1 and 9999 are tried
    // on both sides, as Qt's ISO format gives empty text for years outside 0 to 9999. The default
    // QDateTime is invalid and must give the same text as Qt does.
    const std::vector<QDateTime> moments{
        QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
        QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC),
        QDateTime::fromMSecsSinceEpoch(-86400000, Qt::UTC),
        QDateTime::fromMSecsSinceEpoch(-86400001, Qt::UTC),
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(-1),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).addMSecs(1),
        QDateTime(QDate(999, 7, 4), QTime(1, 2, 3, 4), Qt::UTC),
        QDateTime(QDate(1600, 2, 29), QTime(12, 0), Qt::UTC),
        QDateTime(QDate(1900, 2, 28), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(1900, 3, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(2000, 2, 29), QTime(6, 30, 15, 250), Qt::UTC),
        QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2100, 3, 1), QTime(0, 0, 0, 1), Qt::UTC),
        QDateTime(QDate(2025, 3, 21), QTime(0, 15), kabul),
        QDateTime(QDate(2025, 3, 21), QTime(0, 15), Qt::OffsetFromUTC, -5 * 3600),
        QDateTime(QDate(2026, 6, 1), QTime(10, 0)),
        QDateTime::fromSecsSinceEpoch(1767225600),
        QDateTime(),
    };
    // Qt's own conversion is the measure here, so no expected text is written by hand.
    for (const QDateTime& moment : moments)
        EXPECT_EQ(syncUtcText(moment).toStdString(), moment.toUTC().toString(Qt::ISODateWithMs).toStdString())
            << moment.toMSecsSinceEpoch();
    // Every day of a century year that is a leap year (2000) and of one that is not (2100), and
    // the days either side, late in the day.
    for (const QDate& from : {QDate(1999, 12, 25), QDate(2099, 12, 25)})
        for (QDate day = from; day <= from.addDays(380); day = day.addDays(1)) {
            // Each run covers 381 days, from 25 December past the next New Year, so 29 February
            // 2000 and the step from 28 February to 1 March 2100 are both met. The 7 seconds need
            // a leading zero. ASSERT stops at the first wrong day instead of reporting hundreds.
            const QDateTime moment(day, QTime(23, 58, 7, 306), Qt::UTC);
            ASSERT_EQ(syncUtcText(moment), moment.toUTC().toString(Qt::ISODateWithMs)) << day.toString(Qt::ISODate).toStdString();
        }
}

} // namespace

} // namespace sync_payloads_test
