/*
 * Runs the full backfill over a business file filled with fixture rows and compares the queued
 * payloads, character by character, with JSON texts kept in a table. The fixture class puts the
 * process in a fixed time zone, empties the tables that would disturb the result, inserts the rows
 * and reads the queue back. The test then walks the table of texts, looks up what was queued for
 * each row, and counts the texts per catalogue entry. That count ties the table to the catalogue:
 * an entry without its two texts fails the test.
 */
#include "platform/sync/backfill_catalogue.h"
#include "platform/sync/backfill_fixture.h"
#include "platform/sync/full_backfill.h"
#include "support/business_file.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <map>

namespace backfill_golden_test {

// The wire format of every backfilled table, compared as the JSON text the outbox holds. Each
// table gets one row with every nullable column NULL ("n1") and one with every column set
// ("s1"); a set row has two children in each of its lists, one set ("c1") and one NULL ("c2"),
// and the set journal entry a line on a chart account removed since. Fixture values: a text
// column holds "<column>-<row id>"; a whole number 7 when set, else 0; a real 100.0, else 0.0;
// a boolean true, else false; every date 2024-03-05 10:30 UTC, which the device's zone (Kabul,
// +04:30) shows as 15:00.

const QString tenantId = QStringLiteral("tenant-9");
// Seconds since the epoch, the unit the date columns are filled with here: 2024-03-05 10:30 UTC is
// 1709634600. The zone is given as UTC explicitly, so the number does not depend on the machine's
// zone or on the zone SetUp puts in place later.
const qint64 instant = QDateTime(QDate(2024, 3, 5), QTime(10, 30), QTimeZone::utc()).toSecsSinceEpoch();

// One expected payload: what the backfill must queue for one fixture row under one catalogue
// entry. A table that goes out in two forms has a pair of these for each form, as with employees
// and employees/salary_tax.
struct Golden {
    // For a reduced form the part before the slash is the table and the part after it names the
    // form. The test takes the table from this text and uses the whole text to count rows against
    // the catalogue ids, so it must match the id exactly.
    const char* payload; // catalogue entry, or "salary_tax_payments"
    // Either "n1", the row whose nullable columns are NULL, or "s1", the row with every column
    // set. The child rows c1 and c2 have no entries of their own; they show up inside the lists of
    // s1.
    const char* rowId;
    // Compared as text and not as parsed JSON, so the order of the keys, null for an empty column
    // and 100.0 instead of 100 for a real all count. Dates come in two forms: most are UTC with a
    // Z, as in 2024-03-05T10:30:00.000Z, and some are local time without a mark, as in
    // 2024-03-05T15:00:00.000. Which form applies depends on the column, so inventory_lots has
    // received_at in the first and expiry_date in the second.
    const char* json;
};

// clang-format off
const Golden goldens[] = {
    {"users", "n1",
     R"({"id":"n1","name":"name-n1","email":null,"phone":null,"role":"role-n1","password_hash":null,)"
     R"("pin_hash":null})"},
    {"users", "s1",
     R"({"id":"s1","name":"name-s1","email":"email-s1","phone":"phone-s1","role":"role-s1",)"
     R"("password_hash":"password_hash-s1","pin_hash":"pin_hash-s1"})"},
    {"pos_settings", "n1",
     R"({"id":"n1","setting_key":"setting_key-n1","setting_value":null})"},
    {"pos_settings", "s1",
     R"({"id":"s1","setting_key":"setting_key-s1","setting_value":"setting_value-s1"})"},
    {"currencies", "n1",
     R"({"id":"n1","code":"code-n1","symbol":"symbol-n1","name_en":"name_en-n1","name_ar":null,)"
     R"("exchange_rate":0.0,"is_base":false,"is_active":false})"},
    {"currencies", "s1",
     R"({"id":"s1","code":"code-s1","symbol":"symbol-s1","name_en":"name_en-s1","name_ar":"name_ar-s1",)"
     R"("exchange_rate":100.0,"is_base":true,"is_active":true})"},
    {"coa_accounts", "n1",
     R"({"id":"n1","parent_id":null,"account_code":"account_code-n1","name_en":"name_en-n1","name_ar":null,)"
     R"("account_type":"account_type-n1","account_nature":"account_nature-n1","is_system":false})"},
    {"coa_accounts", "s1",
     R"({"id":"s1","parent_id":"parent_id-s1","account_code":"account_code-s1","name_en":"name_en-s1",)"
     R"("name_ar":"name_ar-s1","account_type":"account_type-s1","account_nature":"account_nature-s1",)"
     R"("is_system":true})"},
    {"accounts", "n1",
     R"({"id":"n1","type":"type-n1","name":"name-n1","phone":null,"email":null,"vat_number":null,"address":null,)"
     R"("credit_limit":0.0,"account_number":null,"coa_account_id":null,"balance":0.0,"is_deleted":false,)"
     R"("group_id":null,"is_pinned":false,"is_blocked":false,"is_locked":false,"is_system":false})"},
    {"accounts", "s1",
     R"({"id":"s1","type":"type-s1","name":"name-s1","phone":"phone-s1","email":"email-s1",)"
     R"("vat_number":"vat_number-s1","address":"address-s1","credit_limit":100.0,)"
     R"("account_number":"account_number-s1","coa_account_id":"coa_account_id-s1","balance":100.0,)"
     R"("is_deleted":true,"group_id":"group_id-s1","is_pinned":true,"is_blocked":true,"is_locked":true,)"
     R"("is_system":true})"},
    {"account_groups", "n1",
     R"({"id":"n1","type":"type-n1","names":{}})"},
    {"account_groups", "s1",
     R"({"id":"s1","type":"type-s1","names":{"en":"Retail","fa":"دکان‌ها"}})"},
    {"categories", "n1",
     R"({"id":"n1","name_en":"name_en-n1","name_ar":null,"description":null})"},
    {"categories", "s1",
     R"({"id":"s1","name_en":"name_en-s1","name_ar":"name_ar-s1","description":"description-s1"})"},
    {"brands", "n1",
     R"({"id":"n1","name_en":"name_en-n1","name_ar":null,"description":null})"},
    {"brands", "s1",
     R"({"id":"s1","name_en":"name_en-s1","name_ar":"name_ar-s1","description":"description-s1"})"},
    {"manufacturers", "n1",
     R"({"id":"n1","name_en":"name_en-n1","name_ar":null,"description":null})"},
    {"manufacturers", "s1",
     R"({"id":"s1","name_en":"name_en-s1","name_ar":"name_ar-s1","description":"description-s1"})"},
    {"units", "n1",
     R"({"id":"n1","name_en":"name_en-n1","name_ar":null,"description":null})"},
    {"units", "s1",
     R"({"id":"s1","name_en":"name_en-s1","name_ar":"name_ar-s1","description":"description-s1"})"},
    {"warehouses", "n1",
     R"({"id":"n1","name_en":"name_en-n1","name_ar":null,"address_en":null,"address_ar":null,"phone":null,)"
     R"("is_default":false})"},
    {"warehouses", "s1",
     R"({"id":"s1","name_en":"name_en-s1","name_ar":"name_ar-s1","address_en":"address_en-s1",)"
     R"("address_ar":"address_ar-s1","phone":"phone-s1","is_default":true})"},
    {"branches", "n1",
     R"({"id":"n1","name_en":"name_en-n1","name_ar":null,"address":null,"is_default":false,"is_active":false})"},
    {"branches", "s1",
     R"({"id":"s1","name_en":"name_en-s1","name_ar":"name_ar-s1","address":"address-s1","is_default":true,)"
     R"("is_active":true})"},
    {"expense_types", "n1",
     R"({"id":"n1","name_en":"name_en-n1","name_ar":null,"coa_account_id":null,"description":null,)"
     R"("is_active":false})"},
    {"expense_types", "s1",
     R"({"id":"s1","name_en":"name_en-s1","name_ar":"name_ar-s1","coa_account_id":"coa_account_id-s1",)"
     R"("description":"description-s1","is_active":true})"},
    {"product_prices", "n1",
     R"({"id":"n1","product_id":"product_id-n1","currency_id":"currency_id-n1","purchase_price":0.0,)"
     R"("selling_price":0.0})"},
    {"product_prices", "s1",
     R"({"id":"s1","product_id":"product_id-s1","currency_id":"currency_id-s1","purchase_price":100.0,)"
     R"("selling_price":100.0})"},
    {"product_warehouse_stock", "n1",
     R"({"id":"n1","product_id":"product_id-n1","warehouse_id":"warehouse_id-n1","quantity":0.0})"},
    {"product_warehouse_stock", "s1",
     R"({"id":"s1","product_id":"product_id-s1","warehouse_id":"warehouse_id-s1","quantity":100.0})"},
    {"inventory_lots", "n1",
     R"({"id":"n1","product_id":"product_id-n1","warehouse_id":"warehouse_id-n1","qty_remaining":0.0,)"
     R"("unit_cost":0.0,"received_at":"2024-03-05T10:30:00.000Z","reference_type":"reference_type-n1",)"
     R"("reference_id":null,"batch_number":null,"expiry_date":null})"},
    {"inventory_lots", "s1",
     R"({"id":"s1","product_id":"product_id-s1","warehouse_id":"warehouse_id-s1","qty_remaining":100.0,)"
     R"("unit_cost":100.0,"received_at":"2024-03-05T10:30:00.000Z","reference_type":"reference_type-s1",)"
     R"("reference_id":"reference_id-s1","batch_number":"batch_number-s1",)"
     R"("expiry_date":"2024-03-05T15:00:00.000"})"},
    {"departments", "n1",
     R"({"id":"n1","name":"name-n1","is_deleted":false,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"departments", "s1",
     R"({"id":"s1","name":"name-s1","is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"designations", "n1",
     R"({"id":"n1","name":"name-n1","is_deleted":false,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"designations", "s1",
     R"({"id":"s1","name":"name-s1","is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"shifts", "n1",
     R"({"id":"n1","name":"name-n1","check_in_minutes":0,"check_out_minutes":0,"is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"shifts", "s1",
     R"({"id":"s1","name":"name-s1","check_in_minutes":7,"check_out_minutes":7,"is_deleted":true,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"employees", "n1",
     R"({"id":"n1","name":"name-n1","email":null,"phone":null,"emergency_contact":null,"gender":"gender-n1",)"
     R"("date_of_birth":null,"present_address":null,"permanent_address":null,"religion":null,)"
     R"("marital_status":null,"national_id":null,"joining_date":"2024-03-05T10:30:00.000Z","leaving_date":null,)"
     R"("status":"status-n1","payslip_type":"payslip_type-n1","salary":0.0,"tax_type":"tax_type-n1",)"
     R"("tax_value":0.0,"currency_id":null,"shift_id":"shift_id-n1","department_id":"department_id-n1",)"
     R"("designation_id":"designation_id-n1","photo":null,"bank_account_holder":null,"bank_account_number":null,)"
     R"("bank_name":null,"bank_identifier_code":null,"bank_location":null,"taxpayer_id":null,"is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"employees", "s1",
     R"({"id":"s1","name":"name-s1","email":"email-s1","phone":"phone-s1",)"
     R"("emergency_contact":"emergency_contact-s1","gender":"gender-s1",)"
     R"("date_of_birth":"2024-03-05T15:00:00.000","present_address":"present_address-s1",)"
     R"("permanent_address":"permanent_address-s1","religion":"religion-s1",)"
     R"("marital_status":"marital_status-s1","national_id":"national_id-s1",)"
     R"("joining_date":"2024-03-05T10:30:00.000Z","leaving_date":"2024-03-05T15:00:00.000","status":"status-s1",)"
     R"("payslip_type":"payslip_type-s1","salary":100.0,"tax_type":"tax_type-s1","tax_value":100.0,)"
     R"("currency_id":"currency_id-s1","shift_id":"shift_id-s1","department_id":"department_id-s1",)"
     R"("designation_id":"designation_id-s1","photo":"photo-s1","bank_account_holder":"bank_account_holder-s1",)"
     R"("bank_account_number":"bank_account_number-s1","bank_name":"bank_name-s1",)"
     R"("bank_identifier_code":"bank_identifier_code-s1","bank_location":"bank_location-s1",)"
     R"("taxpayer_id":"taxpayer_id-s1","is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"employees/salary_tax", "n1",
     R"({"id":"n1","tax_type":"tax_type-n1","tax_value":0.0})"},
    {"employees/salary_tax", "s1",
     R"({"id":"s1","tax_type":"tax_type-s1","tax_value":100.0})"},
    {"attendance_records", "n1",
     R"({"id":"n1","employee_id":"employee_id-n1","shift_id":"shift_id-n1","date":"2024-03-05T10:30:00.000Z",)"
     R"("check_in_minutes":null,"check_out_minutes":null,"status":"status-n1","note":null,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"attendance_records", "s1",
     R"({"id":"s1","employee_id":"employee_id-s1","shift_id":"shift_id-s1","date":"2024-03-05T10:30:00.000Z",)"
     R"("check_in_minutes":7,"check_out_minutes":7,"status":"status-s1","note":"note-s1",)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"payroll_records", "n1",
     R"({"id":"n1","employee_id":"employee_id-n1","calendar":"calendar-n1","period_year":0,"period_month":0,)"
     R"("period_start":"2024-03-05T10:30:00.000Z","period_end":"2024-03-05T10:30:00.000Z",)"
     R"("payslip_type":"payslip_type-n1","basic_salary":0.0,"earnings":0.0,"deductions":0.0,)"
     R"("unpaid_leave_days":0,"overtime_minutes":0,"overtime_amount":0.0,"advance_recovered":0.0,)"
     R"("loan_deduction":0.0,"tax_deduction":0.0,"currency_id":null,"status":"status-n1","paid_date":null,)"
     R"("paid_from_account_id":null,"note":null,"updated_by":null,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"payroll_records", "s1",
     R"({"id":"s1","employee_id":"employee_id-s1","calendar":"calendar-s1","period_year":7,"period_month":7,)"
     R"("period_start":"2024-03-05T10:30:00.000Z","period_end":"2024-03-05T10:30:00.000Z",)"
     R"("payslip_type":"payslip_type-s1","basic_salary":100.0,"earnings":100.0,"deductions":100.0,)"
     R"("unpaid_leave_days":7,"overtime_minutes":7,"overtime_amount":100.0,"advance_recovered":100.0,)"
     R"("loan_deduction":100.0,"tax_deduction":100.0,"currency_id":"currency_id-s1","status":"status-s1",)"
     R"("paid_date":"2024-03-05T15:00:00.000","paid_from_account_id":"paid_from_account_id-s1","note":"note-s1",)"
     R"("updated_by":"updated_by-s1","updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"payroll_records/salary_tax", "n1",
     R"({"id":"n1","advance_recovered":0.0,"loan_deduction":0.0,"tax_deduction":0.0})"},
    {"payroll_records/salary_tax", "s1",
     R"({"id":"s1","advance_recovered":100.0,"loan_deduction":100.0,"tax_deduction":100.0})"},
    {"overtime_entries", "n1",
     R"({"id":"n1","employee_id":"employee_id-n1","date":"2024-03-05T10:30:00.000Z","mode":"mode-n1",)"
     R"("hours":0.0,"rate":0.0,"amount":0.0,"description":null,"is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"overtime_entries", "s1",
     R"({"id":"s1","employee_id":"employee_id-s1","date":"2024-03-05T10:30:00.000Z","mode":"mode-s1",)"
     R"("hours":100.0,"rate":100.0,"amount":100.0,"description":"description-s1","is_deleted":true,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"leave_types", "n1",
     R"({"id":"n1","name":"name-n1","default_days":0,"description":null,"is_paid":false,"is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"leave_types", "s1",
     R"({"id":"s1","name":"name-s1","default_days":7,"description":"description-s1","is_paid":true,)"
     R"("is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"leave_requests", "n1",
     R"({"id":"n1","employee_id":"employee_id-n1","leave_type_id":"leave_type_id-n1",)"
     R"("from_date":"2024-03-05T10:30:00.000Z","to_date":"2024-03-05T10:30:00.000Z","days":0,)"
     R"("status":"status-n1","note":null,"is_deleted":false,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"leave_requests", "s1",
     R"({"id":"s1","employee_id":"employee_id-s1","leave_type_id":"leave_type_id-s1",)"
     R"("from_date":"2024-03-05T10:30:00.000Z","to_date":"2024-03-05T10:30:00.000Z","days":7,)"
     R"("status":"status-s1","note":"note-s1","is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"asset_maintenances", "n1",
     R"({"id":"n1","maintenance_no":null,"asset_id":"asset_id-n1","maintenance_date":"2024-03-05T10:30:00.000Z",)"
     R"("maintenance_type":"maintenance_type-n1","description":null,"cost":0.0,"vendor_name":null,)"
     R"("performed_by":null,"next_due_date":null,"capitalize":false,"status":"status-n1",)"
     R"("counter_account_id":null,"journal_entry_id":null,"is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"asset_maintenances", "s1",
     R"({"id":"s1","maintenance_no":"maintenance_no-s1","asset_id":"asset_id-s1",)"
     R"("maintenance_date":"2024-03-05T10:30:00.000Z","maintenance_type":"maintenance_type-s1",)"
     R"("description":"description-s1","cost":100.0,"vendor_name":"vendor_name-s1",)"
     R"("performed_by":"performed_by-s1","next_due_date":"2024-03-05T10:30:00.000Z","capitalize":true,)"
     R"("status":"status-s1","counter_account_id":"counter_account_id-s1",)"
     R"("journal_entry_id":"journal_entry_id-s1","is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"services", "n1",
     R"({"id":"n1","name":"name-n1","unit_id":null,"currency_id":null,"rate":0.0,"is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"services", "s1",
     R"({"id":"s1","name":"name-s1","unit_id":"unit_id-s1","currency_id":"currency_id-s1","rate":100.0,)"
     R"("is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"service_invoices", "n1",
     R"({"id":"n1","customer_id":null,"invoice_number":"invoice_number-n1","subtotal":0.0,"discount_amount":0.0,)"
     R"("discount_type":"discount_type-n1","tax_amount":0.0,"total":0.0,"amount_paid":0.0,)"
     R"("payment_method":"payment_method-n1","bank_account_id":null,"cash_account_id":null,)"
     R"("payment_status":"payment_status-n1","notes":null,"currency_id":null,"exchange_rate_at_invoice":null,)"
     R"("sold_by_user_id":null,"invoice_date":"2024-03-05T10:30:00.000Z","is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z","items":[]})"},
    {"service_invoices", "s1",
     R"({"id":"s1","customer_id":"customer_id-s1","invoice_number":"invoice_number-s1","subtotal":100.0,)"
     R"("discount_amount":100.0,"discount_type":"discount_type-s1","tax_amount":100.0,"total":100.0,)"
     R"("amount_paid":100.0,"payment_method":"payment_method-s1","bank_account_id":"bank_account_id-s1",)"
     R"("cash_account_id":"cash_account_id-s1","payment_status":"payment_status-s1","notes":"notes-s1",)"
     R"("currency_id":"currency_id-s1","exchange_rate_at_invoice":100.0,"sold_by_user_id":"sold_by_user_id-s1",)"
     R"("invoice_date":"2024-03-05T10:30:00.000Z","is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z",)"
     R"("items":[{"id":"c1","service_id":"service_id-c1","name_en":"name_en-c1","unit_id":"unit_id-c1",)"
     R"("quantity":100.0,"unit_price":100.0,"discount_rate":100.0,"tax_percent":100.0,"tax_amount":100.0,)"
     R"("total":100.0},{"id":"c2","service_id":"service_id-c2","name_en":"name_en-c2","unit_id":null,)"
     R"("quantity":0.0,"unit_price":0.0,"discount_rate":0.0,"tax_percent":0.0,"tax_amount":0.0,"total":0.0}]})"},
    {"asset_vouchers", "n1",
     R"({"id":"n1","voucher_type":"voucher_type-n1","voucher_no":"voucher_no-n1",)"
     R"("voucher_date":"2024-03-05T10:30:00.000Z","status":"status-n1","counter_account_id":null,)"
     R"("vendor_account_id":null,"currency_id":null,"exchange_rate":0.0,"location_id":null,"period_from":null,)"
     R"("period_to":null,"total_amount":0.0,"gain_loss_amount":0.0,"journal_entry_id":null,"narration":null,)"
     R"("is_deleted":false,"updated_at":"2024-03-05T10:30:00.000Z","lines":[]})"},
    {"asset_vouchers", "s1",
     R"({"id":"s1","voucher_type":"voucher_type-s1","voucher_no":"voucher_no-s1",)"
     R"("voucher_date":"2024-03-05T10:30:00.000Z","status":"status-s1",)"
     R"("counter_account_id":"counter_account_id-s1","vendor_account_id":"vendor_account_id-s1",)"
     R"("currency_id":"currency_id-s1","exchange_rate":100.0,"location_id":"location_id-s1",)"
     R"("period_from":"2024-03-05T10:30:00.000Z","period_to":"2024-03-05T10:30:00.000Z","total_amount":100.0,)"
     R"("gain_loss_amount":100.0,"journal_entry_id":"journal_entry_id-s1","narration":"narration-s1",)"
     R"("is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z","lines":[{"id":"c1","asset_id":"asset_id-c1",)"
     R"("amount":100.0,"disposal_type":"disposal_type-c1","book_value":100.0,"accumulated_at_post":100.0,)"
     R"("period_from":"2024-03-05T10:30:00.000Z","period_to":"2024-03-05T10:30:00.000Z"},{"id":"c2",)"
     R"("asset_id":"asset_id-c2","amount":0.0,"disposal_type":null,"book_value":0.0,"accumulated_at_post":0.0,)"
     R"("period_from":null,"period_to":null}]})"},
    {"fixed_assets", "n1",
     R"({"id":"n1","code":"code-n1","name":"name-n1","category_id":null,)"
     R"("acquisition_date":"2024-03-05T10:30:00.000Z","put_to_use_date":"2024-03-05T10:30:00.000Z",)"
     R"("original_cost":0.0,"salvage_value":0.0,"depreciation_method":"depreciation_method-n1",)"
     R"("useful_life_months":0,"wdv_rate_percent":0.0,"location_id":null,"custodian_employee_id":null,)"
     R"("serial_no":null,"model_no":null,"manufacturer":null,"narration":null,"status":"status-n1",)"
     R"("accumulated_depreciation":0.0,"disposed_date":null,"is_deleted":false,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"fixed_assets", "s1",
     R"({"id":"s1","code":"code-s1","name":"name-s1","category_id":"category_id-s1",)"
     R"("acquisition_date":"2024-03-05T10:30:00.000Z","put_to_use_date":"2024-03-05T10:30:00.000Z",)"
     R"("original_cost":100.0,"salvage_value":100.0,"depreciation_method":"depreciation_method-s1",)"
     R"("useful_life_months":7,"wdv_rate_percent":100.0,"location_id":"location_id-s1",)"
     R"("custodian_employee_id":"custodian_employee_id-s1","serial_no":"serial_no-s1","model_no":"model_no-s1",)"
     R"("manufacturer":"manufacturer-s1","narration":"narration-s1","status":"status-s1",)"
     R"("accumulated_depreciation":100.0,"disposed_date":"2024-03-05T10:30:00.000Z","is_deleted":true,)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"fixed_asset_categories", "n1",
     R"({"id":"n1","code":"code-n1","name_en":"name_en-n1","depreciation_method":"depreciation_method-n1",)"
     R"("useful_life_months":0,"salvage_percent":0.0,"declining_factor":0.0,"asset_coa_account_id":null,)"
     R"("accum_dep_coa_account_id":null,"dep_expense_coa_account_id":null,"description":null,"is_active":false,)"
     R"("is_deleted":false,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"fixed_asset_categories", "s1",
     R"({"id":"s1","code":"code-s1","name_en":"name_en-s1","depreciation_method":"depreciation_method-s1",)"
     R"("useful_life_months":7,"salvage_percent":100.0,"declining_factor":100.0,)"
     R"("asset_coa_account_id":"asset_coa_account_id-s1",)"
     R"("accum_dep_coa_account_id":"accum_dep_coa_account_id-s1",)"
     R"("dep_expense_coa_account_id":"dep_expense_coa_account_id-s1","description":"description-s1",)"
     R"("is_active":true,"is_deleted":true,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"depot_items", "n1",
     R"({"id":"n1","name":"name-n1","unit":"unit-n1","currency_id":null,"is_deleted":false})"},
    {"depot_items", "s1",
     R"({"id":"s1","name":"name-s1","unit":"unit-s1","currency_id":"currency_id-s1","is_deleted":true})"},
    {"depot_stock_ins", "n1",
     R"({"id":"n1","entry_date":"2024-03-05T10:30:00.000Z","account_id":"account_id-n1","item_id":"item_id-n1",)"
     R"("currency_id":null,"bill_no":"bill_no-n1","unit":"unit-n1","qty":0.0,"cost":0.0,"details":null})"},
    {"depot_stock_ins", "s1",
     R"({"id":"s1","entry_date":"2024-03-05T10:30:00.000Z","account_id":"account_id-s1","item_id":"item_id-s1",)"
     R"("currency_id":"currency_id-s1","bill_no":"bill_no-s1","unit":"unit-s1","qty":100.0,"cost":100.0,)"
     R"("details":"details-s1"})"},
    {"depot_stock_outs", "n1",
     R"({"id":"n1","entry_date":"2024-03-05T10:30:00.000Z","item_id":"item_id-n1","qty":0.0,)"
     R"("expense_type_id":"expense_type_id-n1","details":null})"},
    {"depot_stock_outs", "s1",
     R"({"id":"s1","entry_date":"2024-03-05T10:30:00.000Z","item_id":"item_id-s1","qty":100.0,)"
     R"("expense_type_id":"expense_type_id-s1","details":"details-s1"})"},
    {"product_imeis", "n1",
     R"({"id":"n1","product_id":"product_id-n1","imei":"imei-n1","status":"status-n1","reference_type":null,)"
     R"("reference_id":null,"reference_no":null,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"product_imeis", "s1",
     R"({"id":"s1","product_id":"product_id-s1","imei":"imei-s1","status":"status-s1",)"
     R"("reference_type":"reference_type-s1","reference_id":"reference_id-s1","reference_no":"reference_no-s1",)"
     R"("updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"stock_movements", "n1",
     R"({"id":"n1","product_id":"product_id-n1","warehouse_id":"warehouse_id-n1","qty_delta":0.0,)"
     R"("unit_cost":0.0,"movement_type":"movement_type-n1","reference_type":null,"reference_id":null,)"
     R"("movement_date":"2024-03-05T10:30:00.000Z","batch_number":null})"},
    {"stock_movements", "s1",
     R"({"id":"s1","product_id":"product_id-s1","warehouse_id":"warehouse_id-s1","qty_delta":100.0,)"
     R"("unit_cost":100.0,"movement_type":"movement_type-s1","reference_type":"reference_type-s1",)"
     R"("reference_id":"reference_id-s1","movement_date":"2024-03-05T10:30:00.000Z",)"
     R"("batch_number":"batch_number-s1"})"},
    {"currency_balances", "n1",
     R"({"id":"n1","entity_type":"entity_type-n1","entity_id":"entity_id-n1","currency_id":"currency_id-n1",)"
     R"("amount":0.0})"},
    {"currency_balances", "s1",
     R"({"id":"s1","entity_type":"entity_type-s1","entity_id":"entity_id-s1","currency_id":"currency_id-s1",)"
     R"("amount":100.0})"},
    {"currency_running_balances", "n1",
     R"({"id":"n1","entity_type":"entity_type-n1","entity_id":"entity_id-n1","currency_id":"currency_id-n1",)"
     R"("balance":0.0})"},
    {"currency_running_balances", "s1",
     R"({"id":"s1","entity_type":"entity_type-s1","entity_id":"entity_id-s1","currency_id":"currency_id-s1",)"
     R"("balance":100.0})"},
    {"currency_ledger_entries", "n1",
     R"({"id":"n1","entity_type":"entity_type-n1","entity_id":"entity_id-n1","currency_id":"currency_id-n1",)"
     R"("amount":0.0,"direction":"direction-n1","exchange_rate_at_entry":0.0,"base_amount":0.0,)"
     R"("reference_type":null,"reference_id":null,"description":null,"entry_date":"2024-03-05T10:30:00.000Z"})"},
    {"currency_ledger_entries", "s1",
     R"({"id":"s1","entity_type":"entity_type-s1","entity_id":"entity_id-s1","currency_id":"currency_id-s1",)"
     R"("amount":100.0,"direction":"direction-s1","exchange_rate_at_entry":100.0,"base_amount":100.0,)"
     R"("reference_type":"reference_type-s1","reference_id":"reference_id-s1","description":"description-s1",)"
     R"("entry_date":"2024-03-05T10:30:00.000Z"})"},
    {"sales_invoices", "n1",
     R"({"id":"n1","warehouse_id":null,"customer_id":null,"invoice_number":"invoice_number-n1","subtotal":0.0,)"
     R"("discount_amount":0.0,"discount_type":"discount_type-n1","tax_amount":0.0,"total":0.0,"amount_paid":0.0,)"
     R"("payment_method":"payment_method-n1","bank_account_id":null,"cash_account_id":null,)"
     R"("payment_status":"payment_status-n1","notes":null,"currency_id":null,"exchange_rate_at_invoice":null,)"
     R"("invoice_date":"2024-03-05T10:30:00.000Z","is_edited":false,"edited_by_user_id":null,)"
     R"("sold_by_user_id":null,"items":[]})"},
    {"sales_invoices", "s1",
     R"({"id":"s1","warehouse_id":"warehouse_id-s1","customer_id":"customer_id-s1",)"
     R"("invoice_number":"invoice_number-s1","subtotal":100.0,"discount_amount":100.0,)"
     R"("discount_type":"discount_type-s1","tax_amount":100.0,"total":100.0,"amount_paid":100.0,)"
     R"("payment_method":"payment_method-s1","bank_account_id":"bank_account_id-s1",)"
     R"("cash_account_id":"cash_account_id-s1","payment_status":"payment_status-s1","notes":"notes-s1",)"
     R"("currency_id":"currency_id-s1","exchange_rate_at_invoice":100.0,)"
     R"("invoice_date":"2024-03-05T10:30:00.000Z","is_edited":true,"edited_by_user_id":"edited_by_user_id-s1",)"
     R"("sold_by_user_id":"sold_by_user_id-s1","items":[{"product_id":"product_id-c1","name_en":"name_en-c1",)"
     R"("name_ar":"name_ar-c1","warehouse_id":"warehouse_id-c1","quantity":100.0,"unit_price":100.0,)"
     R"("unit_id":"unit_id-c1","unit_factor":100.0,"discount_rate":100.0,"tax_percent":100.0,"tax_amount":100.0,)"
     R"("total":100.0,"batch_number":"batch_number-c1"},{"product_id":"product_id-c2","name_en":"name_en-c2",)"
     R"("name_ar":null,"warehouse_id":null,"quantity":0.0,"unit_price":0.0,"unit_id":null,"unit_factor":0.0,)"
     R"("discount_rate":0.0,"tax_percent":0.0,"tax_amount":0.0,"total":0.0,"batch_number":null}]})"},
    {"purchase_invoices", "n1",
     R"({"id":"n1","warehouse_id":null,"supplier_id":null,"invoice_number":"invoice_number-n1","subtotal":0.0,)"
     R"("discount_amount":0.0,"discount_type":"discount_type-n1","tax_amount":0.0,"total":0.0,"amount_paid":0.0,)"
     R"("payment_method":"payment_method-n1","bank_account_id":null,"cash_account_id":null,)"
     R"("payment_status":"payment_status-n1","notes":null,"currency_id":null,"exchange_rate_at_invoice":null,)"
     R"("invoice_date":"2024-03-05T10:30:00.000Z","is_edited":false,"edited_by_user_id":null,)"
     R"("transit_status":"transit_status-n1","items":[]})"},
    {"purchase_invoices", "s1",
     R"({"id":"s1","warehouse_id":"warehouse_id-s1","supplier_id":"supplier_id-s1",)"
     R"("invoice_number":"invoice_number-s1","subtotal":100.0,"discount_amount":100.0,)"
     R"("discount_type":"discount_type-s1","tax_amount":100.0,"total":100.0,"amount_paid":100.0,)"
     R"("payment_method":"payment_method-s1","bank_account_id":"bank_account_id-s1",)"
     R"("cash_account_id":"cash_account_id-s1","payment_status":"payment_status-s1","notes":"notes-s1",)"
     R"("currency_id":"currency_id-s1","exchange_rate_at_invoice":100.0,)"
     R"("invoice_date":"2024-03-05T10:30:00.000Z","is_edited":true,"edited_by_user_id":"edited_by_user_id-s1",)"
     R"("transit_status":"transit_status-s1","items":[{"product_id":"product_id-c1","name_en":"name_en-c1",)"
     R"("name_ar":"name_ar-c1","warehouse_id":"warehouse_id-c1","quantity":100.0,"unit_price":100.0,)"
     R"("unit_id":"unit_id-c1","unit_factor":100.0,"discount_rate":100.0,"tax_percent":100.0,"tax_amount":100.0,)"
     R"("total":100.0,"received_qty":100.0},{"product_id":"product_id-c2","name_en":"name_en-c2","name_ar":null,)"
     R"("warehouse_id":null,"quantity":0.0,"unit_price":0.0,"unit_id":null,"unit_factor":0.0,)"
     R"("discount_rate":0.0,"tax_percent":0.0,"tax_amount":0.0,"total":0.0,"received_qty":0.0}]})"},
    {"expenses", "n1",
     R"({"id":"n1","expense_type_id":"expense_type_id-n1","amount":0.0,"payment_method":"payment_method-n1",)"
     R"("bank_account_id":null,"cash_account_id":null,"notes":null,"reference_no":null,"employee_name":null,)"
     R"("currency_id":null,"expense_date":"2024-03-05T10:30:00.000Z"})"},
    {"expenses", "s1",
     R"({"id":"s1","expense_type_id":"expense_type_id-s1","amount":100.0,"payment_method":"payment_method-s1",)"
     R"("bank_account_id":"bank_account_id-s1","cash_account_id":"cash_account_id-s1","notes":"notes-s1",)"
     R"("reference_no":"reference_no-s1","employee_name":"employee_name-s1","currency_id":"currency_id-s1",)"
     R"("expense_date":"2024-03-05T10:30:00.000Z"})"},
    {"journal_entries", "n1",
     R"({"id":"n1","reference_id":null,"reference_type":null,"description":null,)"
     R"("entry_date":"2024-03-05T10:30:00.000Z","lines":[]})"},
    {"journal_entries", "s1",
     R"({"id":"s1","reference_id":"reference_id-s1","reference_type":"reference_type-s1",)"
     R"("description":"description-s1","entry_date":"2024-03-05T10:30:00.000Z",)"
     R"("lines":[{"account_code":"account_code-s1","account_name":"name_en-s1","account_type":"account_type-s1",)"
     R"("account_nature":"account_nature-s1","debit":100.0,"credit":100.0,)"
     R"("description":"description-c1"},{"account_code":"","account_name":"","account_type":"asset",)"
     R"("account_nature":"debit","debit":0.0,"credit":0.0,"description":null}]})"},
    {"bank_account_ledger", "n1",
     R"({"id":"n1","bank_account_id":"bank_account_id-n1","reference_id":null,"reference_type":null,)"
     R"("currency_id":null,"amount":0.0,"direction":"direction-n1","description":null,)"
     R"("exchange_rate_at_entry":null,"base_amount":null,"entry_date":"2024-03-05T10:30:00.000Z"})"},
    {"bank_account_ledger", "s1",
     R"({"id":"s1","bank_account_id":"bank_account_id-s1","reference_id":"reference_id-s1",)"
     R"("reference_type":"reference_type-s1","currency_id":"currency_id-s1","amount":100.0,)"
     R"("direction":"direction-s1","description":"description-s1","exchange_rate_at_entry":100.0,)"
     R"("base_amount":100.0,"entry_date":"2024-03-05T10:30:00.000Z"})"},
    {"cash_flow", "n1",
     R"({"id":"n1","user_id":null,"reference_id":null,"reference_type":null,"amount":0.0,)"
     R"("direction":"direction-n1","description":null,"currency_id":null,"exchange_rate_at_entry":null,)"
     R"("entry_date":"2024-03-05T10:30:00.000Z"})"},
    {"cash_flow", "s1",
     R"({"id":"s1","user_id":"user_id-s1","reference_id":"reference_id-s1","reference_type":"reference_type-s1",)"
     R"("amount":100.0,"direction":"direction-s1","description":"description-s1","currency_id":"currency_id-s1",)"
     R"("exchange_rate_at_entry":100.0,"entry_date":"2024-03-05T10:30:00.000Z"})"},
    {"payment_splits", "n1",
     R"({"id":"n1","invoice_id":"invoice_id-n1","invoice_type":"invoice_type-n1",)"
     R"("payment_method":"payment_method-n1","bank_account_id":null,"amount":0.0})"},
    {"payment_splits", "s1",
     R"({"id":"s1","invoice_id":"invoice_id-s1","invoice_type":"invoice_type-s1",)"
     R"("payment_method":"payment_method-s1","bank_account_id":"bank_account_id-s1","amount":100.0})"},
    {"reminders", "n1",
     R"({"id":"n1","reference_type":null,"reference_id":null,"note":"note-n1",)"
     R"("remind_at":"2024-03-05T10:30:00.000Z","done":false})"},
    {"reminders", "s1",
     R"({"id":"s1","reference_type":"reference_type-s1","reference_id":"reference_id-s1","note":"note-s1",)"
     R"("remind_at":"2024-03-05T10:30:00.000Z","done":true})"},
    {"purchase_returns", "n1",
     R"({"id":"n1","original_invoice_id":null,"original_invoice_no":null,"return_no":"return_no-n1",)"
     R"("return_date":"2024-03-05T10:30:00.000Z","supplier_id":null,"supplier_name":null,)"
     R"("returned_subtotal":0.0,"returned_total":0.0,"exchange_subtotal":0.0,"exchange_total":0.0,)"
     R"("net_amount":0.0,"status":"status-n1","payment_method":null,"reason":null,"notes":null,"items":[]})"},
    {"purchase_returns", "s1",
     R"({"id":"s1","original_invoice_id":"original_invoice_id-s1",)"
     R"("original_invoice_no":"original_invoice_no-s1","return_no":"return_no-s1",)"
     R"("return_date":"2024-03-05T10:30:00.000Z","supplier_id":"supplier_id-s1",)"
     R"("supplier_name":"supplier_name-s1","returned_subtotal":100.0,"returned_total":100.0,)"
     R"("exchange_subtotal":100.0,"exchange_total":100.0,"net_amount":100.0,"status":"status-s1",)"
     R"("payment_method":"payment_method-s1","reason":"reason-s1","notes":"notes-s1",)"
     R"("items":[{"product_id":"product_id-c1","product_name":"product_name-c1","quantity":100.0,)"
     R"("unit_price":100.0,"line_total":100.0,"item_type":"item_type-c1"},{"product_id":null,)"
     R"("product_name":"product_name-c2","quantity":0.0,"unit_price":0.0,"line_total":0.0,)"
     R"("item_type":"item_type-c2"}]})"},
    {"document_categories", "n1",
     R"({"id":"n1","name":"name-n1"})"},
    {"document_categories", "s1",
     R"({"id":"s1","name":"name-s1"})"},
    {"documents", "n1",
     R"({"id":"n1","category_id":null,"name":"name-n1","details":null})"},
    {"documents", "s1",
     R"({"id":"s1","category_id":"category_id-s1","name":"name-s1","details":"details-s1"})"},
    {"document_files", "n1",
     R"({"id":"n1","document_id":"document_id-n1","file_name":"file_name-n1","mime_type":"mime_type-n1",)"
     R"("data_base64":"data_base64-n1"})"},
    {"document_files", "s1",
     R"({"id":"s1","document_id":"document_id-s1","file_name":"file_name-s1","mime_type":"mime_type-s1",)"
     R"("data_base64":"data_base64-s1"})"},
    {"account_attachments", "n1",
     R"({"id":"n1","account_id":"account_id-n1","file_name":"file_name-n1","mime_type":"mime_type-n1",)"
     R"("data_base64":"data_base64-n1"})"},
    {"account_attachments", "s1",
     R"({"id":"s1","account_id":"account_id-s1","file_name":"file_name-s1","mime_type":"mime_type-s1",)"
     R"("data_base64":"data_base64-s1"})"},
    {"estimates", "n1",
     R"({"id":"n1","estimate_no":"estimate_no-n1","estimate_type":"estimate_type-n1","customer_id":null,)"
     R"("customer_name":null,"subtotal":0.0,"discount_amount":0.0,"total":0.0,"status":"status-n1",)"
     R"("estimate_date":"2024-03-05T10:30:00.000Z","valid_until":null,"notes":null,"converted_invoice_id":null,)"
     R"("converted_invoice_no":null,"currency_id":null,"exchange_rate_at_estimate":null,"items":[]})"},
    {"estimates", "s1",
     R"({"id":"s1","estimate_no":"estimate_no-s1","estimate_type":"estimate_type-s1",)"
     R"("customer_id":"customer_id-s1","customer_name":"customer_name-s1","subtotal":100.0,)"
     R"("discount_amount":100.0,"total":100.0,"status":"status-s1","estimate_date":"2024-03-05T10:30:00.000Z",)"
     R"("valid_until":"2024-03-05T10:30:00.000Z","notes":"notes-s1",)"
     R"("converted_invoice_id":"converted_invoice_id-s1","converted_invoice_no":"converted_invoice_no-s1",)"
     R"("currency_id":"currency_id-s1","exchange_rate_at_estimate":100.0,"items":[{"product_id":"product_id-c1",)"
     R"("product_name":"product_name-c1","product_code":"product_code-c1","unit_name":"unit_name-c1",)"
     R"("unit_id":"unit_id-c1","unit_factor":100.0,"warehouse_id":"warehouse_id-c1","quantity":100.0,)"
     R"("unit_price":100.0,"discount_percent":100.0,"line_total":100.0},{"product_id":null,)"
     R"("product_name":"product_name-c2","product_code":null,"unit_name":null,"unit_id":null,"unit_factor":0.0,)"
     R"("warehouse_id":null,"quantity":0.0,"unit_price":0.0,"discount_percent":0.0,"line_total":0.0}]})"},
    {"sales_returns", "n1",
     R"({"id":"n1","original_invoice_id":null,"original_invoice_no":null,"return_no":"return_no-n1",)"
     R"("return_date":"2024-03-05T10:30:00.000Z","customer_id":null,"customer_name":null,"warehouse_id":null,)"
     R"("returned_subtotal":0.0,"returned_tax":0.0,"returned_total":0.0,"exchange_subtotal":0.0,)"
     R"("exchange_tax":0.0,"exchange_total":0.0,"net_amount":0.0,"credit_note_no":null,"credit_amount":0.0,)"
     R"("currency_id":null,"exchange_rate_at_return":null,"status":"status-n1","payment_method":null,)"
     R"("reason":null,"notes":null,"items":[]})"},
    {"sales_returns", "s1",
     R"({"id":"s1","original_invoice_id":"original_invoice_id-s1",)"
     R"("original_invoice_no":"original_invoice_no-s1","return_no":"return_no-s1",)"
     R"("return_date":"2024-03-05T10:30:00.000Z","customer_id":"customer_id-s1",)"
     R"("customer_name":"customer_name-s1","warehouse_id":"warehouse_id-s1","returned_subtotal":100.0,)"
     R"("returned_tax":100.0,"returned_total":100.0,"exchange_subtotal":100.0,"exchange_tax":100.0,)"
     R"("exchange_total":100.0,"net_amount":100.0,"credit_note_no":"credit_note_no-s1","credit_amount":100.0,)"
     R"("currency_id":"currency_id-s1","exchange_rate_at_return":100.0,"status":"status-s1",)"
     R"("payment_method":"payment_method-s1","reason":"reason-s1","notes":"notes-s1",)"
     R"("items":[{"product_id":"product_id-c1","product_name":"product_name-c1","quantity":100.0,)"
     R"("unit_price":100.0,"unit_id":"unit_id-c1","unit_factor":100.0,"tax_percent":100.0,"tax_amount":100.0,)"
     R"("line_total":100.0,"item_type":"item_type-c1"},{"product_id":null,"product_name":"product_name-c2",)"
     R"("quantity":0.0,"unit_price":0.0,"unit_id":null,"unit_factor":0.0,"tax_percent":0.0,"tax_amount":0.0,)"
     R"("line_total":0.0,"item_type":"item_type-c2"}]})"},
    {"stock_adjustments", "n1",
     R"({"id":"n1","warehouse_id":"warehouse_id-n1","adjustment_no":"adjustment_no-n1",)"
     R"("adjustment_date":"2024-03-05T10:30:00.000Z","adjustment_type":"adjustment_type-n1","reason":null,)"
     R"("notes":null,"total_value_impact":0.0,"status":"status-n1","created_by_user_id":null,"items":[]})"},
    {"stock_adjustments", "s1",
     R"({"id":"s1","warehouse_id":"warehouse_id-s1","adjustment_no":"adjustment_no-s1",)"
     R"("adjustment_date":"2024-03-05T10:30:00.000Z","adjustment_type":"adjustment_type-s1",)"
     R"("reason":"reason-s1","notes":"notes-s1","total_value_impact":100.0,"status":"status-s1",)"
     R"("created_by_user_id":"created_by_user_id-s1","items":[{"product_id":"product_id-c1",)"
     R"("product_name":"product_name-c1","qty_before":100.0,"qty_change":100.0,"unit_cost":100.0,)"
     R"("value_impact":100.0},{"product_id":"product_id-c2","product_name":"product_name-c2","qty_before":0.0,)"
     R"("qty_change":0.0,"unit_cost":0.0,"value_impact":0.0}]})"},
    {"warehouse_transfers", "n1",
     R"({"id":"n1","from_warehouse_id":"from_warehouse_id-n1","to_warehouse_id":"to_warehouse_id-n1",)"
     R"("status":"status-n1","notes":null,"transfer_date":"2024-03-05T10:30:00.000Z","items":[]})"},
    {"warehouse_transfers", "s1",
     R"({"id":"s1","from_warehouse_id":"from_warehouse_id-s1","to_warehouse_id":"to_warehouse_id-s1",)"
     R"("status":"status-s1","notes":"notes-s1","transfer_date":"2024-03-05T10:30:00.000Z",)"
     R"("items":[{"product_id":"product_id-c1","quantity":100.0,"unit_id":"unit_id-c1",)"
     R"("unit_factor":100.0},{"product_id":"product_id-c2","quantity":0.0,"unit_id":null,"unit_factor":0.0}]})"},
    {"transits", "n1",
     R"({"id":"n1","transit_number":"transit_number-n1","supplier_id":null,"total_transit_amount":0.0,)"
     R"("notes":null,"status":"status-n1","transit_date":"2024-03-05T10:30:00.000Z","items":[],"expenses":[]})"},
    {"transits", "s1",
     R"({"id":"s1","transit_number":"transit_number-s1","supplier_id":"supplier_id-s1",)"
     R"("total_transit_amount":100.0,"notes":"notes-s1","status":"status-s1",)"
     R"("transit_date":"2024-03-05T10:30:00.000Z","items":[{"purchase_invoice_id":"purchase_invoice_id-c1",)"
     R"("purchase_item_id":"purchase_item_id-c1","product_id":"product_id-c1","name_en":"name_en-c1",)"
     R"("warehouse_id":"warehouse_id-c1","unit_cost_base":100.0,"received_qty_base":100.0,)"
     R"("real_unit_cost_base":100.0,"prior_purchase_price":100.0,)"
     R"("prior_selling_price":100.0},{"purchase_invoice_id":"purchase_invoice_id-c2",)"
     R"("purchase_item_id":"purchase_item_id-c2","product_id":"product_id-c2","name_en":"name_en-c2",)"
     R"("warehouse_id":null,"unit_cost_base":0.0,"received_qty_base":0.0,"real_unit_cost_base":0.0,)"
     R"("prior_purchase_price":null,"prior_selling_price":null}],"expenses":[{"account_id":"account_id-c1",)"
     R"("currency_id":"currency_id-c1","amount":100.0,"rate":100.0,"rate_op":"rate_op-c1",)"
     R"("converted_amount":100.0,"description":"description-c1","settlement_method":"settlement_method-c1",)"
     R"("bank_account_id":"bank_account_id-c1","cash_account_id":"cash_account_id-c1"},{"account_id":null,)"
     R"("currency_id":null,"amount":0.0,"rate":0.0,"rate_op":"rate_op-c2","converted_amount":0.0,)"
     R"("description":null,"settlement_method":"settlement_method-c2","bank_account_id":null,)"
     R"("cash_account_id":null}]})"},
    {"production_entries", "n1",
     R"({"id":"n1","production_number":"production_number-n1","currency_id":null,"comment":null,)"
     R"("total_raw_cost":0.0,"total_produced_cost":0.0,"entry_date":"2024-03-05T10:30:00.000Z","raw_lines":[],)"
     R"("output_lines":[]})"},
    {"production_entries", "s1",
     R"({"id":"s1","production_number":"production_number-s1","currency_id":"currency_id-s1",)"
     R"("comment":"comment-s1","total_raw_cost":100.0,"total_produced_cost":100.0,)"
     R"("entry_date":"2024-03-05T10:30:00.000Z","raw_lines":[{"product_id":"product_id-c1",)"
     R"("warehouse_id":"warehouse_id-c1","lot_id":"lot_id-c1","unit_id":"unit_id-c1","unit_factor":100.0,)"
     R"("qty_used":100.0,"qty_recycle":100.0,"qty_damage":100.0,"unit_cost":100.0,)"
     R"("total_cost":100.0},{"product_id":"product_id-c2","warehouse_id":"warehouse_id-c2","lot_id":"lot_id-c2",)"
     R"("unit_id":null,"unit_factor":0.0,"qty_used":0.0,"qty_recycle":0.0,"qty_damage":0.0,"unit_cost":0.0,)"
     R"("total_cost":0.0}],"output_lines":[{"product_id":"product_id-c1","warehouse_id":"warehouse_id-c1",)"
     R"("lot_id":"lot_id-c1","batch_number":"batch_number-c1","unit_id":"unit_id-c1","unit_factor":100.0,)"
     R"("qty":100.0,"unit_cost":100.0,"total_cost":100.0},{"product_id":"product_id-c2",)"
     R"("warehouse_id":"warehouse_id-c2","lot_id":null,"batch_number":null,"unit_id":null,"unit_factor":0.0,)"
     R"("qty":0.0,"unit_cost":0.0,"total_cost":0.0}]})"},
    {"production_raw_relations", "n1",
     R"({"id":"n1","name":"name-n1","primary_product_id":"primary_product_id-n1","primary_qty":0.0,)"
     R"("primary_cost":0.0,"is_deleted":false,"primary_unit_id":null,"primary_unit_factor":0.0,"raw_items":[],)"
     R"("output_items":[]})"},
    {"production_raw_relations", "s1",
     R"({"id":"s1","name":"name-s1","primary_product_id":"primary_product_id-s1","primary_qty":100.0,)"
     R"("primary_cost":100.0,"is_deleted":true,"primary_unit_id":"primary_unit_id-s1",)"
     R"("primary_unit_factor":100.0,"raw_items":[{"product_id":"product_id-c1","qty":100.0,"cost":100.0,)"
     R"("unit_id":"unit_id-c1","unit_factor":100.0},{"product_id":"product_id-c2","qty":0.0,"cost":0.0,)"
     R"("unit_id":null,"unit_factor":0.0}],"output_items":[{"product_id":"product_id-c1","qty":100.0,)"
     R"("cost_percent":100.0,"cost":100.0,"unit_id":"unit_id-c1",)"
     R"("unit_factor":100.0},{"product_id":"product_id-c2","qty":0.0,"cost_percent":0.0,"cost":0.0,)"
     R"("unit_id":null,"unit_factor":0.0}]})"},
    {"auto_production_entries", "n1",
     R"({"id":"n1","relation_id":"relation_id-n1","production_number":"production_number-n1","currency_id":null,)"
     R"("system_expenses":0.0,"total_raw_cost":0.0,"total_damage_cost":0.0,"total_real_cost":0.0,)"
     R"("total_produced_cost":0.0,"entry_date":"2024-03-05T10:30:00.000Z","raw_lines":[],"output_lines":[]})"},
    {"auto_production_entries", "s1",
     R"({"id":"s1","relation_id":"relation_id-s1","production_number":"production_number-s1",)"
     R"("currency_id":"currency_id-s1","system_expenses":100.0,"total_raw_cost":100.0,"total_damage_cost":100.0,)"
     R"("total_real_cost":100.0,"total_produced_cost":100.0,"entry_date":"2024-03-05T10:30:00.000Z",)"
     R"("raw_lines":[{"product_id":"product_id-c1","warehouse_id":"warehouse_id-c1","is_primary":true,)"
     R"("unit_id":"unit_id-c1","unit_factor":100.0,"qty_used":100.0,"qty_damage":100.0,"unit_cost":100.0,)"
     R"("total_cost":100.0,"damage_cost":100.0},{"product_id":"product_id-c2","warehouse_id":"warehouse_id-c2",)"
     R"("is_primary":false,"unit_id":null,"unit_factor":0.0,"qty_used":0.0,"qty_damage":0.0,"unit_cost":0.0,)"
     R"("total_cost":0.0,"damage_cost":0.0}],"output_lines":[{"product_id":"product_id-c1",)"
     R"("warehouse_id":"warehouse_id-c1","lot_id":"lot_id-c1","unit_id":"unit_id-c1","unit_factor":100.0,)"
     R"("qty":100.0,"cost_percent":100.0,"unit_cost":100.0,"total_cost":100.0},{"product_id":"product_id-c2",)"
     R"("warehouse_id":"warehouse_id-c2","lot_id":null,"unit_id":null,"unit_factor":0.0,"qty":0.0,)"
     R"("cost_percent":0.0,"unit_cost":0.0,"total_cost":0.0}]})"},
    {"audit_logs", "n1",
     R"({"id":"n1","occurred_at":"2024-03-05T10:30:00.000Z","user_id":null,"user_name":null,)"
     R"("module":"module-n1","action":"action-n1","entity_table":"entity_table-n1","record_id":"record_id-n1",)"
     R"("record_label":null,"description":null,"changes":null,"snapshot":null,"reason":null,"ip_address":null,)"
     R"("device_name":null,"os":null,"app_version":null,"device_id":null})"},
    {"audit_logs", "s1",
     R"({"id":"s1","occurred_at":"2024-03-05T10:30:00.000Z","user_id":"user_id-s1","user_name":"user_name-s1",)"
     R"("module":"module-s1","action":"action-s1","entity_table":"entity_table-s1","record_id":"record_id-s1",)"
     R"("record_label":"record_label-s1","description":"description-s1","changes":"changes-s1",)"
     R"("snapshot":"snapshot-s1","reason":"reason-s1","ip_address":"ip_address-s1",)"
     R"("device_name":"device_name-s1","os":"os-s1","app_version":"app_version-s1","device_id":"device_id-s1"})"},
    {"login_activities", "n1",
     R"({"id":"n1","user_id":null,"user_name":null,"activity":"activity-n1","status":"status-n1",)"
     R"("failure_reason":null,"ip_address":null,"device_name":null,"os":null,"app_version":null,)"
     R"("device_id":null,"login_at":"2024-03-05T10:30:00.000Z","logout_at":null})"},
    {"login_activities", "s1",
     R"({"id":"s1","user_id":"user_id-s1","user_name":"user_name-s1","activity":"activity-s1",)"
     R"("status":"status-s1","failure_reason":"failure_reason-s1","ip_address":"ip_address-s1",)"
     R"("device_name":"device_name-s1","os":"os-s1","app_version":"app_version-s1","device_id":"device_id-s1",)"
     R"("login_at":"2024-03-05T10:30:00.000Z","logout_at":"2024-03-05T10:30:00.000Z"})"},
    {"hr_loans", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","loan_number":"loan_number-n1","employee_id":"employee_id-n1",)"
     R"("loan_type":"loan_type-n1","amount":0.0,"currency_id":null,"exchange_rate_at_loan":null,)"
     R"("description":null,"loan_date":"2024-03-05T10:30:00.000Z","repayment_method":"repayment_method-n1",)"
     R"("installment_count":0,"first_installment_date":"2024-03-05T10:30:00.000Z",)"
     R"("last_installment_date":"2024-03-05T10:30:00.000Z","payment_account_id":null,"payment_date":null,)"
     R"("reference_no":null,"paid_by_user_id":null,"status":"status-n1","is_deleted":false})"},
    {"hr_loans", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","loan_number":"loan_number-s1","employee_id":"employee_id-s1",)"
     R"("loan_type":"loan_type-s1","amount":100.0,"currency_id":"currency_id-s1","exchange_rate_at_loan":100.0,)"
     R"("description":"description-s1","loan_date":"2024-03-05T10:30:00.000Z",)"
     R"("repayment_method":"repayment_method-s1","installment_count":7,)"
     R"("first_installment_date":"2024-03-05T10:30:00.000Z","last_installment_date":"2024-03-05T10:30:00.000Z",)"
     R"("payment_account_id":"payment_account_id-s1","payment_date":"2024-03-05T10:30:00.000Z",)"
     R"("reference_no":"reference_no-s1","paid_by_user_id":"paid_by_user_id-s1","status":"status-s1",)"
     R"("is_deleted":true})"},
    {"hr_loan_repayments", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","loan_id":"loan_id-n1","amount":0.0,"base_amount":0.0,)"
     R"("repayment_date":"2024-03-05T10:30:00.000Z","source":"source-n1","payroll_record_id":null,)"
     R"("account_id":null,"note":null})"},
    {"hr_loan_repayments", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","loan_id":"loan_id-s1","amount":100.0,"base_amount":100.0,)"
     R"("repayment_date":"2024-03-05T10:30:00.000Z","source":"source-s1",)"
     R"("payroll_record_id":"payroll_record_id-s1","account_id":"account_id-s1","note":"note-s1"})"},
    {"hr_loan_attachments", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","loan_id":"loan_id-n1","file_name":"file_name-n1",)"
     R"("mime_type":"mime_type-n1","data_base64":"data_base64-n1"})"},
    {"hr_loan_attachments", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","loan_id":"loan_id-s1","file_name":"file_name-s1",)"
     R"("mime_type":"mime_type-s1","data_base64":"data_base64-s1"})"},
    {"employee_advances", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","advance_number":"advance_number-n1",)"
     R"("advance_date":"2024-03-05T10:30:00.000Z","employee_id":"employee_id-n1","department_id":null,)"
     R"("amount":0.0,"currency_id":null,"paid_from_account_id":null,"paid_by":"paid_by-n1","notes":null,)"
     R"("is_deleted":false,"updated_by":null,"updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"employee_advances", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","advance_number":"advance_number-s1",)"
     R"("advance_date":"2024-03-05T10:30:00.000Z","employee_id":"employee_id-s1",)"
     R"("department_id":"department_id-s1","amount":100.0,"currency_id":"currency_id-s1",)"
     R"("paid_from_account_id":"paid_from_account_id-s1","paid_by":"paid_by-s1","notes":"notes-s1",)"
     R"("is_deleted":true,"updated_by":"updated_by-s1","updated_at":"2024-03-05T10:30:00.000Z"})"},
    {"employee_advance_recoveries", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","advance_id":"advance_id-n1",)"
     R"("payroll_record_id":"payroll_record_id-n1","amount":0.0})"},
    {"employee_advance_recoveries", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","advance_id":"advance_id-s1",)"
     R"("payroll_record_id":"payroll_record_id-s1","amount":100.0})"},
    {"sale_additional_services", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","sale_invoice_id":"sale_invoice_id-n1","vendor_id":"vendor_id-n1",)"
     R"("description":"description-n1","unit_name":null,"qty":0.0,"sale_price":0.0,"cost":0.0,"sort_order":0,)"
     R"("currency_id":null,"entry_cost":null,"entry_sale_price":null})"},
    {"sale_additional_services", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","sale_invoice_id":"sale_invoice_id-s1","vendor_id":"vendor_id-s1",)"
     R"("description":"description-s1","unit_name":"unit_name-s1","qty":100.0,"sale_price":100.0,"cost":100.0,)"
     R"("sort_order":7,"currency_id":"currency_id-s1","entry_cost":100.0,"entry_sale_price":100.0})"},
    {"roles", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","name":"name-n1","description":null,)"
     R"("permissions":"permissions-n1","is_system":false,"is_deleted":false})"},
    {"roles", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","name":"name-s1","description":"description-s1",)"
     R"("permissions":"permissions-s1","is_system":true,"is_deleted":true})"},
    {"salary_tax_payments", "n1",
     R"({"id":"n1","tenant_id":"tenant_id-n1","calendar":"calendar-n1","period_year":0,"period_month":0,)"
     R"("account_id":"account_id-n1","amount":0.0,"currency_id":null,"base_amount":0.0,)"
     R"("paid_date":"2024-03-05T15:00:00.000","description":null,"created_by":null})"},
    {"salary_tax_payments", "s1",
     R"({"id":"s1","tenant_id":"tenant_id-s1","calendar":"calendar-s1","period_year":7,"period_month":7,)"
     R"("account_id":"account_id-s1","amount":100.0,"currency_id":"currency_id-s1","base_amount":100.0,)"
     R"("paid_date":"2024-03-05T15:00:00.000","description":"description-s1","created_by":"created_by-s1"})"},
};
// clang-format on

class BackfillGoldenTest : public BusinessFileTest {
protected:
    // The order matters. The old zone is saved before it is overwritten, the new zone is in force
    // before the base class sets up the business file, and db() is used only after that. The two
    // deletes come last so that they also remove whatever the set-up left in those tables.
    void SetUp() override
    {
        // Kept as raw bytes so that TearDown can write back exactly what was there.
        m_zone = qgetenv("TZ");
        // Asked separately because qgetenv gives an empty array both for a variable that is unset
        // and for one that is set to nothing, and TearDown has to tell the two apart.
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        // A fixed zone makes the local dates in the expected texts the same on every machine.
        // Kabul suits the purpose: its half-hour offset differs from UTC in both hours and
        // minutes, so 10:30 becomes 15:00 and a date written in the wrong form cannot pass
        // unnoticed.
        qputenv("TZ", "Asia/Kabul");
        // Makes the C library read TZ again. Without it, functions that convert to local time may
        // go on using the zone they read earlier in the process.
        tzset();
        BusinessFileTest::SetUp();
        // Leaves n1 and s1, inserted later by fill, as the only roles in the file, whatever roles
        // the set-up may have put there.
        db().customStatement(QStringLiteral("DELETE FROM roles"));
        // The test reads this table as the backfill's output, so it has to start empty. A record
        // queued during set-up for one of the fixture ids would otherwise be taken for a
        // backfilled one.
        db().customStatement(QStringLiteral("DELETE FROM sync_records"));
    }
    // Undoes SetUp in reverse: the business file is torn down while the test's zone is still in
    // force, and the zone is restored after that. GoogleTest runs this even when an ASSERT has
    // ended the test body early, so a failing run does not leave the zone changed.
    void TearDown() override
    {
        BusinessFileTest::TearDown();
        // An environment variable belongs to the whole process, so later tests in the same program
        // would inherit Kabul time. A variable that was not set before has to be removed: an empty
        // TZ is not the same as none, since the C library reads an empty one as UTC and falls back
        // to the system's zone when there is none.
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        // Needed a second time, because restoring the variable does not by itself make the C
        // library drop the zone it has already read.
        tzset();
    }

    // Inserts one row with the values the expected texts are built on. Entries in fixed win over
    // everything else, including the NULL that a nullable column of an unset row would get, and
    // that is how child rows are tied to their parent. A name in fixed that matches no column is
    // passed over silently, so a misspelt column shows up only as a wrong payload.
    void insertRow(const QString& table, const QString& id, bool allSet, const QHash<QString, SqlValue>& fixed = {})
    {
        // Zeros matters for the unset rows: their required columns get 0, 0.0 or false even where
        // the table declares a default. So currencies n1 has an exchange_rate of 0.0 and is_active
        // false, whatever the defaults say, and a changed default does not alter the expected
        // texts. For a row with every column set the choice has no effect. Required text and date
        // columns are filled in both kinds of row, as in name-n1.
        insertFixtureRow(db(), table, id, allSet, instant, RequiredColumns::Zeros, fixed);
    }

    // Builds all the rows the backfill will read: first n1 and s1 for each table, then two
    // children for each list of s1, then the names of the account group and the journal lines,
    // which need values of their own. It must run once per business file and before the backfill,
    // since the ids are fixed and a second run would insert them again.
    void fill()
    {
        // This table has expected texts but is not reached through the catalogue, so it is added
        // by hand. A set is used because several catalogue entries can share one table: employees
        // and employees/salary_tax both read employees, and with a plain list the row n1 would be
        // inserted there twice.
        QSet<QString> tables{QStringLiteral("salary_tax_payments")};
        for (const PayloadSpec& spec : backfillCatalogue())
            tables.insert(spec.table);
        // A QSet has no fixed order, so the tables are filled in an order that may differ between
        // runs. That does no harm because no row here relies on another being there first: link
        // columns hold made-up ids such as product_id-n1, which name no row.
        for (const QString& table : tables) {
            // A built-in role goes out only once someone changed it.
            const bool role = table == QLatin1StringView("roles");
            // The unset row gets no children anywhere below, so its lists are expected as [] and
            // the names of its account group as {}. That also shows that an empty list is written
            // out and not left off.
            insertRow(table, QStringLiteral("n1"), false);
            // The set role has is_system true, so it counts as built in. Its other date columns
            // hold the common instant, and an updated_at one minute later, 1709634660, marks it as
            // changed; without this the backfill would pass it over and the test would find
            // nothing queued. The role n1 is not built in and needs no such help.
            insertRow(table, QStringLiteral("s1"), true,
                      role ? QHash<QString, SqlValue>{{QStringLiteral("updated_at"), instant + 60}} : QHash<QString, SqlValue>{});
        }
        for (const PayloadSpec& spec : backfillCatalogue())
            for (const PayloadChildList& list : spec.children) {
                // The link column is fixed to "s1"; otherwise a text link would hold its own name
                // followed by -c1 and the child would belong to no parent. An entry with several
                // lists, such as transits with items and expenses, gets a c1 and a c2 in the table
                // of each list.
                insertRow(list.table, QStringLiteral("c1"), true, {{list.linkColumn, QStringLiteral("s1")}});
                // The second child shows how NULL and zero values look inside a list. The fixed
                // link also matters where that column may be NULL, since an unset row would then
                // have no parent at all. The expected lists name c1 before c2, the order of
                // insertion, so swapping these two inserts could change the payload.
                insertRow(list.table, QStringLiteral("c2"), false, {{list.linkColumn, QStringLiteral("s1")}});
            }
        // Names of the set group: a later row of a language replaces the earlier one in place.
        const auto groupName = [this](const char* id, const char* language, const QString& name) {
            // Adds one name in one language to the set account group. The row is inserted with
            // every column set, so the columns not named here get ordinary fixture values, and
            // only the group, the language and the name are chosen.
            insertRow(QStringLiteral("account_group_names"), QString::fromLatin1(id), true,
                      {{QStringLiteral("group_id"), QStringLiteral("s1")},
                       {QStringLiteral("language_code"), language},
                       {QStringLiteral("name"), name}});
        };
        // Traced through the three calls: the first gives {"en":"Shops"}, the second adds fa after
        // it, and the third puts Retail in the place of Shops. The expected text is therefore en
        // with Retail and then fa. Since the texts are compared character by character, a
        // replacement that moved en to the end would fail.
        groupName("g1", "en", QStringLiteral("Shops"));
        groupName("g2", "fa", QStringLiteral("دکان‌ها"));
        // The second English name for the same group. Nothing but the order of insertion sets it
        // apart from the first, so this call has to stay after the one for Shops.
        groupName("g3", "en", QStringLiteral("Retail"));
        // The set entry's lines: one on the set chart account, one on an account removed since.
        insertRow(QStringLiteral("journal_lines"), QStringLiteral("c1"), true,
                  {{QStringLiteral("journal_entry_id"), QStringLiteral("s1")},
                   {QStringLiteral("coa_account_id"), QStringLiteral("s1")}});
        // No chart account matches this line, so the payload falls back to an empty code and name,
        // the type "asset" and the nature "debit". The other line finds account s1 and takes
        // account_code-s1 and name_en-s1 from it. Debit and credit are given outright so that they
        // hold 0.0 even if the columns may be NULL, as the expected text wants numbers there.
        insertRow(QStringLiteral("journal_lines"), QStringLiteral("c2"), false,
                  {{QStringLiteral("journal_entry_id"), QStringLiteral("s1")},
                   {QStringLiteral("debit"), 0.0},
                   {QStringLiteral("credit"), 0.0}});
    }

    // The payloads queued for a record, in the order they were queued.
    QStringList payloads(const QString& table, const QString& id)
    {
        // Stays empty when nothing was queued for the record. The method does not treat that as an
        // error; the test has to check for it.
        QStringList texts;
        // Sorting by rowid gives the order of insertion, because SQLite hands out rising row ids
        // and the table was emptied before the backfill. The order matters to the test, which
        // tells the two forms of an employee apart by their position. The loop reads rows as a
        // data member of the query's result, which keeps a returned temporary alive for the whole
        // loop; if rows became a function returning a reference, the result would have to be
        // stored in a variable first.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = ? AND "
                                                                "record_id = ? ORDER BY rowid"),
                                                 {table, id})
                                   .rows)
            texts << row[0].toText();
        return texts;
    }

private:
    // The TZ value found by SetUp. It means something only when m_hadZone is true; when TZ was
    // unset it is just empty.
    QByteArray m_zone;
    // Whether TZ was set at all before the test, which decides between writing the old value back
    // and removing the variable.
    bool m_hadZone = false;
};

// Fills the file, runs the backfill once and then checks from two sides. The first loop goes
// through the expected texts and looks for each in the queue, which catches a changed or missing
// payload. The second goes through the catalogue and looks for expected texts, which catches an
// entry nobody wrote texts for. When a payload changes on purpose, its text in the table has to
// change with it, down to the order of the keys.
TEST_F(BackfillGoldenTest, EveryTableQueuesItsWireFormatForANullRowAndASetRow)
{
    // 16200 seconds are 4.5 hours, the offset of Kabul. If the machine lacks the zone's data or
    // the change of TZ did not reach Qt, every payload with a local date would differ; stopping
    // here gives that one reason instead of a row of puzzling mismatches.
    ASSERT_EQ(QDateTime::fromSecsSinceEpoch(instant).offsetFromUtc(), 16200) << "the device zone of these payloads";
    // All rows must be in place before the backfill, which queues what it finds in the file during
    // its one run.
    fill();
    // The tenant passed here, tenant-9, appears in none of the expected texts. Payloads with a
    // tenant_id carry the value of their row, such as tenant_id-n1, so the rows go out even though
    // their tenant differs from the one given.
    backfillFullSync(db(), tenantId);

    // Counts the expected texts seen for each catalogue entry. Reading an unknown key through the
    // index operator creates it with 0, and the check at the end builds on that: an entry without
    // texts compares 0 with 2 and fails.
    std::map<QString, int> rowsPerPayload;
    // The texts are independent of one another, so their order in the table is free. The same
    // queue is read again for each of them, and reading does not change it.
    for (const Golden& golden : goldens) {
        const QString name = QString::fromLatin1(golden.payload);
        const QString id = QString::fromLatin1(golden.rowId);
        // Adds the entry and the row, for instance "employees/salary_tax n1", to any failure in
        // the rest of this pass. Without it a mismatch would show two long texts but not say which
        // table they belong to.
        SCOPED_TRACE((name + QLatin1Char(' ') + id).toStdString());
        // Counts by the full name and not by the table, so that employees and employees/salary_tax
        // each have to reach two on their own.
        ++rowsPerPayload[name];
        // Takes the part before the first slash: "employees/salary_tax" gives "employees", and a
        // name without a slash, such as "users", comes back whole. The queue knows records by
        // table, so both forms of an employee are looked up under the same one.
        const QString table = name.section(QLatin1Char('/'), 0, 0);
        const QStringList queued = payloads(table, id);
        // Without this check a record that was never queued would pass, because the loop over the
        // queued texts below would simply have nothing to compare. As an ASSERT it ends the whole
        // test at the first missing record, so the texts after it are not looked at in that run.
        ASSERT_FALSE(queued.isEmpty());
        // These two tables have a reduced salary-tax form besides the full one, so their records
        // are queued with two different texts and cannot be held against a single expected one.
        if (table == QLatin1StringView("employees") || table == QLatin1StringView("payroll_records")) {
            // The salary-tax routine queues its reduced form first, the full group later.
            ASSERT_EQ(queued.size(), 2);
            // The name picks the position: with a slash, as in payroll_records/salary_tax, the
            // first queued text is compared, and without one, as in payroll_records, the last.
            // Changing the order in which the backfill queues the two forms would fail all eight
            // of these comparisons.
            EXPECT_EQ((name.contains(QLatin1Char('/')) ? queued.front() : queued.back()).toStdString(), golden.json);
            // Skips the general loop, which would compare both forms with the same expected text
            // and fail on one of them.
            continue;
        }
        // Every queued copy has to match, not just one, since a record may go out from more than
        // one routine. The set user, for example, is queued twice and both copies must be the same
        // full text. The loop accepts any number of copies; where the number matters it is checked
        // at the end.
        for (const QString& text : queued)
            EXPECT_EQ(text.toStdString(), golden.json);
    }
    // A table added to the catalogue needs its golden rows here too.
    for (const PayloadSpec& spec : backfillCatalogue())
        EXPECT_EQ(rowsPerPayload[spec.id], 2) << spec.id.toStdString();
    // The loop over the catalogue does not reach this table, so its pair of texts is counted
    // separately.
    EXPECT_EQ(rowsPerPayload[QStringLiteral("salary_tax_payments")], 2);
    // The user with a PIN goes out twice (the PIN routine and the group), the other once.
    EXPECT_EQ(payloads(QStringLiteral("users"), QStringLiteral("s1")).size(), 2);
    // This user has a NULL pin_hash, so the PIN routine has nothing to send for it and the one
    // copy comes from the group. The full text of that copy, with "pin_hash":null, was compared in
    // the loop above.
    EXPECT_EQ(payloads(QStringLiteral("users"), QStringLiteral("n1")).size(), 1);
}

} // namespace backfill_golden_test
