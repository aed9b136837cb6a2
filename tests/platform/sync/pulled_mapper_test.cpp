#include "platform/sync/backfill_payloads.h"
#include "pulled_apply_fixture.h"

namespace {

using PulledMapperTest = PulledApplyTest;

struct MapperCase {
    const char* table;
    const char* payload;
    const char* stored;
};

// One full and one minimal payload for each mapper; full payloads carry another tenant and,
// for update-then-insert tables, the columns a new row needs.
const MapperCase mapperCases[] = {
    {"users",
     R"({"id":"u-1","tenant_id":"other","name":"Owner","email":"o@shop.af","phone":"0700","role":"admin",
        "password_hash":"ph","pin_hash":"pin","token":"t","pin_failed_attempts":3,"pin_locked_until":"2024-01-01T00:00:00Z"})",
     R"({"id":"u-1","tenant_id":"tenant-local","name":"Owner","email":"o@shop.af","phone":"0700","role":"admin","token":null,
        "password_hash":"ph","pin_hash":"pin","pin_failed_attempts":0,"pin_locked_until":null})"},
    {"users", R"({"id":"u-2"})",
     R"({"id":"u-2","tenant_id":"tenant-local","name":"","email":null,"phone":null,"role":"cashier","token":null,
        "password_hash":null,"pin_hash":null,"pin_failed_attempts":0,"pin_locked_until":null})"},
    {"roles",
     R"({"id":"r-1","tenant_id":"other","name":"Stock","description":"Counts","permissions":"{\"stock\":[\"view\"]}",
        "is_system":true,"is_deleted":0,"updated_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"r-1","tenant_id":"tenant-local","name":"Stock","description":"Counts","permissions":"{\"stock\":[\"view\"]}",
        "is_system":1,"is_deleted":0,"updated_at":"now"})"},
    {"roles", R"({"id":"r-2","name":"Clerk"})",
     R"({"id":"r-2","tenant_id":"tenant-local","name":"Clerk","description":null,"permissions":"{}","is_system":0,
        "is_deleted":0,"updated_at":"now"})"},
    {"branches",
     R"({"id":"b-1","tenant_id":"other","name_en":"Main","name_ar":"اصلی","address":"Kabul","is_default":1,"is_active":false})",
     R"({"id":"b-1","tenant_id":"tenant-local","name_en":"Main","name_ar":"اصلی","address":"Kabul","is_default":1,"is_active":0})"},
    {"branches", R"({"id":"b-2"})",
     R"({"id":"b-2","tenant_id":"tenant-local","name_en":"","name_ar":null,"address":null,"is_default":0,"is_active":1})"},
    {"branches", R"({"id":"b-3","name_en":null,"name":null,"name_i18n":{"en":"Herat","ar":"هرات"}})",
     R"({"id":"b-3","tenant_id":"tenant-local","name_en":"Herat","name_ar":"هرات","address":null,"is_default":0,"is_active":1})"},
    {"branches", R"({"id":"b-4","name":"Mazar","name_i18n":{"en":"unused"}})",
     R"({"id":"b-4","tenant_id":"tenant-local","name_en":"Mazar","name_ar":null,"address":null,"is_default":0,"is_active":1})"},
    {"login_activities",
     R"({"id":"la-1","tenant_id":"other","user_id":"u-1","user_name":"Owner","activity":"login","status":"success",
        "failure_reason":null,"ip_address":"10.0.0.2","device_name":"Till 1","os":"Windows","app_version":"3.1",
        "device_id":"d-1","login_at":"2024-03-05T10:30:00Z","logout_at":"2024-03-05T18:00:00Z"})",
     R"({"id":"la-1","tenant_id":"tenant-local","user_id":"u-1","user_name":"Owner","activity":"login","status":"success",
        "failure_reason":null,"ip_address":"10.0.0.2","device_name":"Till 1","os":"Windows","app_version":"3.1",
        "device_id":"d-1","login_at":"2024-03-05T10:30:00Z","logout_at":"2024-03-05T18:00:00Z"})"},
    {"login_activities", R"({"id":"la-2","activity":"login","status":"failed","login_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"la-2","tenant_id":"tenant-local","user_id":null,"user_name":null,"activity":"login","status":"failed",
        "failure_reason":null,"ip_address":null,"device_name":null,"os":null,"app_version":null,"device_id":null,
        "login_at":"2024-03-05T10:30:00Z","logout_at":null})"},
    {"audit_logs",
     R"({"id":"al-1","tenant_id":"other","occurred_at":"2024-03-05T10:30:00Z","user_id":"u-1","user_name":"Owner",
        "module":"sales","action":"create","entity_table":"sales_invoices","record_id":"si-1","record_label":"INV-1",
        "description":"Sale","changes":"[]","snapshot":"{}","reason":"r","ip_address":"ip","device_name":"dn","os":"os",
        "app_version":"av","device_id":"di"})",
     R"({"id":"al-1","tenant_id":"tenant-local","occurred_at":"2024-03-05T10:30:00Z","user_id":"u-1","user_name":"Owner",
        "module":"sales","action":"create","entity_table":"sales_invoices","record_id":"si-1","record_label":"INV-1",
        "description":"Sale","changes":"[]","snapshot":"{}","reason":"r","ip_address":"ip","device_name":"dn","os":"os",
        "app_version":"av","device_id":"di"})"},
    {"audit_logs",
     R"({"id":"al-2","occurred_at":"2024-03-05T10:30:00Z","module":"m","action":"a","entity_table":"e","record_id":"x"})",
     R"({"id":"al-2","tenant_id":"tenant-local","occurred_at":"2024-03-05T10:30:00Z","user_id":null,"user_name":null,
        "module":"m","action":"a","entity_table":"e","record_id":"x","record_label":null,"description":null,
        "changes":null,"snapshot":null,"reason":null,"ip_address":null,"device_name":null,"os":null,"app_version":null,
        "device_id":null})"},
    {"accounts",
     R"({"id":"a-1","tenant_id":"other","type":"vendor","name":"Supplier","phone":"1","email":"e","vat_number":"v",
        "address":"ad","credit_limit":500,"account_number":"an","coa_account_id":"coa-1","balance":-20.5,"is_deleted":0,
        "group_id":"g-1","is_pinned":1,"is_blocked":true,"is_locked":1.0,"is_system":"1","updated_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"a-1","tenant_id":"tenant-local","type":"vendor","name":"Supplier","phone":"1","email":"e","vat_number":"v",
        "address":"ad","credit_limit":500,"account_number":"an","coa_account_id":"coa-1","balance":-20.5,"is_deleted":0,
        "group_id":"g-1","is_pinned":1,"is_blocked":1,"is_locked":1,"is_system":0})"},
    {"accounts", R"({"id":"a-2","type":null,"name":"Walk-in"})",
     R"({"id":"a-2","tenant_id":"tenant-local","type":"customer","name":"Walk-in","phone":null,"email":null,
        "vat_number":null,"address":null,"credit_limit":0,"account_number":null,"coa_account_id":null,"balance":0,
        "is_deleted":0,"group_id":null,"is_pinned":0,"is_blocked":0,"is_locked":0,"is_system":0})"},
    {"coa_accounts",
     R"({"id":"c-1","tenant_id":"other","parent_id":"c-0","account_code":"1100","name_en":"Bank","name_ar":"بانک",
        "account_type":"asset","account_nature":"debit","is_system":true})",
     R"({"id":"c-1","tenant_id":"tenant-local","parent_id":"c-0","account_code":"1100","name_en":"Bank","name_ar":"بانک",
        "account_type":"asset","account_nature":"debit","is_system":1})"},
    {"coa_accounts", R"({"id":"c-2","name":"not read"})",
     R"({"id":"c-2","tenant_id":"tenant-local","parent_id":null,"account_code":"","name_en":"","name_ar":null,
        "account_type":"asset","account_nature":"debit","is_system":0})"},
    {"currencies",
     R"({"id":"cu-1","tenant_id":"other","code":"USD","symbol":"$","name_en":"Dollar","name_ar":"دالر",
        "exchange_rate":70.5,"is_base":0,"is_active":0})",
     R"({"id":"cu-1","tenant_id":"tenant-local","code":"USD","symbol":"$","name_en":"Dollar","name_ar":"دالر",
        "exchange_rate":70.5,"is_base":0,"is_active":0})"},
    {"currencies", R"({"id":"cu-2","code":"AFN"})",
     R"({"id":"cu-2","tenant_id":"tenant-local","code":"AFN","symbol":"","name_en":"","name_ar":null,"exchange_rate":1,
        "is_base":0,"is_active":1})"},
    {"fiscal_years",
     R"({"id":"fy-1","tenant_id":"other","name":"1403","code":"FY03","description":"d","start_date":"2024-03-20T00:00:00Z",
        "end_date":"2025-03-20T00:00:00Z","is_closed":1,"closed_at":"2025-03-21T00:00:00Z","closed_by_user_id":"u-1",
        "updated_at":"2025-03-21T00:00:00Z"})",
     R"({"id":"fy-1","tenant_id":"tenant-local","name":"1403","code":"FY03","description":"d",
        "start_date":"2024-03-20T00:00:00Z","end_date":"2025-03-20T00:00:00Z","is_closed":1,
        "closed_at":"2025-03-21T00:00:00Z","closed_by_user_id":"u-1","updated_at":"2025-03-21T00:00:00Z"})"},
    {"fiscal_years", R"({"id":"fy-2","start_date":"soon"})",
     R"({"id":"fy-2","tenant_id":"tenant-local","name":"","code":null,"description":null,"start_date":"now",
        "end_date":"now","is_closed":0,"closed_at":null,"closed_by_user_id":null,"updated_at":"now"})"},
    {"expense_types",
     R"({"id":"et-1","tenant_id":"other","name_en":"Rent","name":"unused","name_ar":"کرایه","coa_account_id":5100,
        "description":"d","is_active":null})",
     R"({"id":"et-1","tenant_id":"tenant-local","name_en":"Rent","name_ar":"کرایه","coa_account_id":"5100",
        "description":"d","is_active":0})"},
    {"expense_types", R"({"id":"et-2","name":"Fuel"})",
     R"({"id":"et-2","tenant_id":"tenant-local","name_en":"Fuel","name_ar":null,"coa_account_id":null,
        "description":null,"is_active":1})"},
    {"expenses",
     R"({"id":"ex-1","tenant_id":"other","expense_type_id":"et-1","amount":250,"payment_method":"bank",
        "bank_account_id":"ba","cash_account_id":"ca","notes":"n","reference_no":"R1","employee_name":"Ali",
        "currency_id":"cu-1","exchange_rate_at_entry":70,"expense_date":"2024-03-05T10:30:00Z"})",
     R"({"id":"ex-1","tenant_id":"tenant-local","expense_type_id":"et-1","amount":250,"payment_method":"bank",
        "bank_account_id":"ba","cash_account_id":"ca","notes":"n","reference_no":"R1","employee_name":"Ali",
        "currency_id":"cu-1","exchange_rate_at_entry":70,"expense_date":"2024-03-05T10:30:00Z"})"},
    {"expenses", R"({"id":"ex-2"})",
     R"({"id":"ex-2","tenant_id":"tenant-local","expense_type_id":"","amount":0,"payment_method":"cash",
        "bank_account_id":null,"cash_account_id":null,"notes":null,"reference_no":null,"employee_name":null,
        "currency_id":null,"exchange_rate_at_entry":null,"expense_date":"now"})"},
    {"cash_flow",
     R"({"id":"cf-1","tenant_id":"other","user_id":"u","reference_id":"r","reference_type":"sale","amount":9.5,
        "direction":"out","description":"d","currency_id":"cu","exchange_rate_at_entry":2.5,"entry_date":"2024-03-05T10:30:00Z"})",
     R"({"id":"cf-1","tenant_id":"tenant-local","user_id":"u","reference_id":"r","reference_type":"sale","amount":9.5,
        "direction":"out","description":"d","currency_id":"cu","exchange_rate_at_entry":2.5,"entry_date":"2024-03-05T10:30:00Z"})"},
    {"cash_flow", R"({"id":"cf-2"})",
     R"({"id":"cf-2","tenant_id":"tenant-local","user_id":null,"reference_id":null,"reference_type":null,"amount":0,
        "direction":"in","description":null,"currency_id":null,"exchange_rate_at_entry":null,"entry_date":"now"})"},
    {"bank_account_ledger",
     R"({"id":"bl-1","tenant_id":"other","bank_account_id":"ba","reference_id":"r","reference_type":"t","currency_id":"c",
        "amount":10,"direction":"out","description":"d","exchange_rate_at_entry":2,"base_amount":20,
        "entry_date":"2024-03-05T10:30:00Z"})",
     R"({"id":"bl-1","tenant_id":"tenant-local","bank_account_id":"ba","reference_id":"r","reference_type":"t",
        "currency_id":"c","amount":10,"direction":"out","description":"d","exchange_rate_at_entry":2,"base_amount":20,
        "entry_date":"2024-03-05T10:30:00Z"})"},
    {"bank_account_ledger", R"({"id":"bl-2"})",
     R"({"id":"bl-2","tenant_id":"tenant-local","bank_account_id":"","reference_id":null,"reference_type":null,
        "currency_id":null,"amount":0,"direction":"in","description":null,"exchange_rate_at_entry":1,"base_amount":0,
        "entry_date":"now"})"},
    {"currency_ledger_entries",
     R"({"id":"cl-1","tenant_id":"other","entity_type":"account","entity_id":"a-1","currency_id":"cu","amount":5,
        "direction":"credit","exchange_rate_at_entry":70,"base_amount":350,"reference_type":"sale","reference_id":"si",
        "description":"d","entry_date":"2024-03-05T10:30:00Z"})",
     R"({"id":"cl-1","tenant_id":"tenant-local","entity_type":"account","entity_id":"a-1","currency_id":"cu","amount":5,
        "direction":"credit","exchange_rate_at_entry":70,"base_amount":350,"reference_type":"sale","reference_id":"si",
        "description":"d","entry_date":"2024-03-05T10:30:00Z"})"},
    {"currency_ledger_entries", R"({"id":"cl-2"})",
     R"({"id":"cl-2","tenant_id":"tenant-local","entity_type":"","entity_id":"","currency_id":"","amount":0,
        "direction":"debit","exchange_rate_at_entry":1,"base_amount":0,"reference_type":null,"reference_id":null,
        "description":null,"entry_date":"now"})"},
    {"currency_running_balances",
     R"({"id":"rb-1","tenant_id":"other","entity_type":"account","entity_id":"a-1","currency_id":"cu","balance":-3.25,
        "updated_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"rb-1","tenant_id":"tenant-local","entity_type":"account","entity_id":"a-1","currency_id":"cu",
        "balance":-3.25,"updated_at":"now"})"},
    {"currency_running_balances", R"({"id":"rb-2"})",
     R"({"id":"rb-2","tenant_id":"tenant-local","entity_type":"","entity_id":"","currency_id":"","balance":0,"updated_at":"now"})"},
    {"payment_splits",
     R"({"id":"ps-1","tenant_id":"other","invoice_id":"si-1","invoice_type":"purchase","payment_method":"bank",
        "bank_account_id":"ba","amount":40})",
     R"({"id":"ps-1","tenant_id":"tenant-local","invoice_id":"si-1","invoice_type":"purchase","payment_method":"bank",
        "bank_account_id":"ba","amount":40})"},
    {"payment_splits", R"({"id":"ps-2"})",
     R"({"id":"ps-2","tenant_id":"tenant-local","invoice_id":"","invoice_type":"sale","payment_method":"cash",
        "bank_account_id":null,"amount":0})"},
    {"reminders",
     R"({"id":"re-1","tenant_id":"other","reference_type":"sale","reference_id":"si-1","note":"Call","remind_at":"2024-03-05T10:30:00Z","done":true})",
     R"({"id":"re-1","tenant_id":"tenant-local","reference_type":"sale","reference_id":"si-1","note":"Call",
        "remind_at":"2024-03-05T10:30:00Z","done":1})"},
    {"reminders", R"({"id":"re-2","note":"Pay rent","remind_at":null})",
     R"({"id":"re-2","tenant_id":"tenant-local","reference_type":null,"reference_id":null,"note":"Pay rent",
        "remind_at":"now","done":0})"},
    {"document_categories", R"({"id":"dc-1","tenant_id":"other","name":"Contracts"})",
     R"({"id":"dc-1","tenant_id":"tenant-local","name":"Contracts"})"},
    {"document_categories", R"({"id":"dc-2"})", R"({"id":"dc-2","tenant_id":"tenant-local","name":""})"},
    {"documents", R"({"id":"d-1","tenant_id":"other","category_id":"dc-1","name":"Lease","details":"2 years","files":[1]})",
     R"({"id":"d-1","tenant_id":"tenant-local","category_id":"dc-1","name":"Lease","details":"2 years"})"},
    {"documents", R"({"id":"d-2"})", R"({"id":"d-2","tenant_id":"tenant-local","category_id":null,"name":"","details":null})"},
    {"document_files",
     R"({"id":"df-1","tenant_id":"other","document_id":"d-1","file_name":"lease.pdf","mime_type":"application/pdf","data_base64":"JVBERi0="})",
     R"({"id":"df-1","tenant_id":"tenant-local","document_id":"d-1","file_name":"lease.pdf","mime_type":"application/pdf",
        "data_base64":"JVBERi0="})"},
    {"document_files", R"({"id":"df-2"})",
     R"({"id":"df-2","tenant_id":"tenant-local","document_id":"","file_name":"","mime_type":"application/octet-stream",
        "data_base64":""})"},
    {"account_attachments",
     R"({"id":"aa-1","tenant_id":"other","account_id":"a-1","file_name":"id.png","mime_type":"image/png","data_base64":"iVBO"})",
     R"({"id":"aa-1","tenant_id":"tenant-local","account_id":"a-1","file_name":"id.png","mime_type":"image/png","data_base64":"iVBO"})"},
    {"account_attachments", R"({"id":"aa-2"})",
     R"({"id":"aa-2","tenant_id":"tenant-local","account_id":"","file_name":"","mime_type":"application/octet-stream",
        "data_base64":""})"},
    {"currency_balances",
     R"({"id":"cb-1","tenant_id":"other","entity_type":"account","entity_id":"a-1","currency_id":"cu","amount":7})",
     R"({"id":"cb-1","tenant_id":"tenant-local","entity_type":"account","entity_id":"a-1","currency_id":"cu","amount":7})"},
    {"currency_balances", R"({"id":"cb-2"})",
     R"({"id":"cb-2","tenant_id":"tenant-local","entity_type":"","entity_id":"","currency_id":"","amount":0})"},
    {"journal_entries",
     R"({"id":"je-1","tenant_id":"other","reference_id":"si-1","reference_type":"sales_invoice","description":"Sale",
        "entry_date":"2024-03-05T10:30:00Z","created_by":"u-9","is_verified":true})",
     R"({"id":"je-1","tenant_id":"tenant-local","reference_id":"si-1","reference_type":"sales_invoice","description":"Sale",
        "entry_date":"2024-03-05T10:30:00Z","created_by":null,"updated_at":null,"updated_by":null,"is_verified":0,
        "verified_at":null,"verified_by":null})"},
};

TEST_F(PulledMapperTest, FullAndMinimalPayloadsAreStoredAsTheMappingSays)
{
    LogCapture log;
    for (const MapperCase& c : mapperCases) {
        const QJsonObject expected = jsonObject(c.stored);
        SCOPED_TRACE(c.payload);
        apply(QString::fromLatin1(c.table), c.payload);
        EXPECT_TRUE(log.matching("SKIPPED").isEmpty()) << log.matching("SKIPPED").join('\n').toStdString();
        expectRow(QString::fromLatin1(c.table), expected.value("id").toString(), expected);
        LogCapture::lines().clear();
    }
}

TEST_F(PulledMapperTest, InsertOrUpdateTablesResetWhatAChangeLeavesOutAndUpsertTablesKeepIt)
{
    apply("users", R"({"id":"u-1","name":"Owner","email":"o@shop.af","pin_hash":"pin"})");
    apply("users", R"({"id":"u-1","name":"Owner"})");
    EXPECT_EQ(value("users", "u-1", "email"), SqlValue());
    EXPECT_EQ(value("users", "u-1", "pin_hash"), SqlValue("pin"));
    apply("users", R"({"id":"u-1","name":"Owner","pin_hash":null})");
    EXPECT_EQ(value("users", "u-1", "pin_hash"), SqlValue());

    apply("fiscal_years", R"({"id":"fy-1","name":"1403","is_closed":1,"closed_at":"2025-03-21T00:00:00Z"})");
    apply("fiscal_years", R"({"id":"fy-1","name":"1403"})");
    EXPECT_EQ(value("fiscal_years", "fy-1", "closed_at"), SqlValue());

    apply("expense_types", R"({"id":"et-1","name_en":"Rent","description":"monthly"})");
    apply("expense_types", R"({"id":"et-1","description":"yearly"})");
    EXPECT_EQ(value("expense_types", "et-1", "name_en"), SqlValue("Rent"));
    apply("expense_types", R"({"id":"et-1","name":"Shop rent"})");
    EXPECT_EQ(value("expense_types", "et-1", "name_en"), SqlValue("Shop rent"));

    // An unparsable sign-in time keeps the stored one, and a new row without one is skipped.
    apply("login_activities", R"({"id":"la-1","activity":"login","status":"ok","login_at":"2024-03-05T10:30:00Z"})");
    apply("login_activities", R"({"id":"la-1","status":"closed","login_at":"yesterday"})");
    EXPECT_EQ(value("login_activities", "la-1", "login_at"),
              SqlValue(QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC).toSecsSinceEpoch()));
    EXPECT_EQ(value("login_activities", "la-1", "status"), SqlValue("closed"));
    apply("login_activities", R"({"id":"la-2","activity":"login","status":"ok","login_at":"yesterday"})");
    EXPECT_EQ(count("login_activities", "id = 'la-2'"), 0);

    // A name object of the wrong type is read only when it is needed, and then fails.
    apply("branches", R"({"id":"b-1","name":"Main","name_i18n":"Main"})");
    EXPECT_EQ(count("branches", "id = 'b-1'"), 0);
    apply("branches", R"({"id":"b-1","name":"Main","name_ar":"اصلی","name_i18n":"Main"})");
    EXPECT_EQ(value("branches", "b-1", "name_en"), SqlValue("Main"));
}

TEST_F(PulledMapperTest, AuditChangesAndSnapshotsMustArriveAsText)
{
    const char* base
        = R"({"id":"al-1","occurred_at":"2024-03-05T10:30:00Z","module":"m","action":"a","entity_table":"e","record_id":"x",)";
    apply("audit_logs", (QByteArray(base) + R"("changes":[{"field":"name"}]})").constData());
    apply("audit_logs", (QByteArray(base) + R"("snapshot":{"name":"x"}})").constData());
    EXPECT_EQ(count("audit_logs", "id = 'al-1'"), 0);
}

} // namespace
