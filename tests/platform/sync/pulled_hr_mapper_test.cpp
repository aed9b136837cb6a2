/*
 * Applies hand-written payloads for the HR, production and fixed-asset tables through the fixture
 * and checks what the database holds afterwards. The first two tests are driven by tables of
 * cases: one pairs single payloads with the row and lines they must leave, the other runs short
 * sequences of changes on one record and looks at a single column. The last two follow one
 * production entry and one employee advance over several applies, where each step builds on the
 * one before. Within a test the cases share a database, so a case needs ids of its own or emptied
 * tables. A refused change shows in the captured log, which the first three tests read next to the
 * stored rows.
 */
#include "pulled_apply_fixture.h"

namespace pulled_hr_mapper_test {

using PulledHrMapperTest = PulledApplyTest;

// The lines one child table must hold for one parent record. The parent's id isn't a field: the
// test takes it from the stored JSON of the row case and passes it to expectLines together with
// these three values.
struct LinesCase {
    const char* table;
    // The name differs from parent to parent: production_entry_id, relation_id,
    // auto_production_entry_id or voucher_id. The expected lines repeat the column with the
    // parent's own id, which shows that a foreign one in the payload, such as "other" in the first
    // raw line of pe-1, isn't taken over.
    const char* parentColumn;
    // Production and formula lines leave the id out, since one sent as "own" isn't kept. Asset
    // voucher lines do name theirs, avl-1 and avl-2, because they keep the ids that were sent.
    const char* lines; // a JSON list of rows, compared without their new ids
};

// One payload for one table and what it must leave behind. Most tables have two cases, a full
// payload and a sparse one. The sparse ones mix missing keys with nulls and unreadable values, so
// a column's default for a missing key and its reading of null can both be seen.
struct RowCase {
    const char* table;
    // Fractions sent for whole-number columns are cut, not rounded: 1020.7 minutes become 1020,
    // 96.6 months become 96 and an installment_count of 2.9 becomes 2. Flags are read in two ways:
    // leave type lt-1 sends is_deleted 1 and stores 0, because only the literal true counts there,
    // while loan ln-1 sends 1 and stores 1.
    const char* payload;
    // Has to contain the id, because the test looks the row up by it. "now" stands for the apply
    // time, as for a date that is null, empty or unreadable in a column that must have one:
    // period_start "bad" gives "now", while paid_date "bad" in the same payslip gives null. Loan
    // ln-1 sends an updated_at of 2020 and its expected row doesn't list the column; formula rel-1
    // sends the same and expects "now".
    const char* stored;
    // Stays empty for records without child lists and for payloads that leave their lists out,
    // such as pe-2. An empty object in a list still makes a line, filled with defaults: quantities
    // of 0 in a production entry, but qty 1 in a formula. An element that is no object makes none:
    // av-1 sends three elements, one of them a text, and two lines are expected.
    std::vector<LinesCase> lines;
};

// One full and one minimal payload for each mapper of the HR, production and fixed-asset tables.
// Full payloads carry another tenant and a created_at that is never written; minimal ones carry
// only what an insert needs, so the stored defaults show. Dates without a zone are local moments.
const RowCase rowCases[] = {
    {"departments",
     R"({"id":"d-1","tenant_id":"other","name":"Sales","is_deleted":true,"updated_at":"2024-03-05T10:30:00Z","created_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"d-1","tenant_id":"tenant-local","name":"Sales","is_deleted":1,"updated_at":"2024-03-05T10:30:00Z"})"},
    {"departments", R"({"id":"d-2","name":null})", R"({"id":"d-2","tenant_id":"tenant-local","name":"","is_deleted":0})"},
    {"designations", R"({"id":"g-1","tenant_id":"other","name":"Clerk","is_deleted":false,"updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"g-1","tenant_id":"tenant-local","name":"Clerk","is_deleted":0,"updated_at":"2024-03-05T10:30:00Z"})"},
    {"designations", R"({"id":"g-2","name":"Driver","updated_at":null})",
     R"({"id":"g-2","tenant_id":"tenant-local","name":"Driver","is_deleted":0,"updated_at":"now"})"},
    {"shifts",
     R"({"id":"sh-1","tenant_id":"other","name":"Day","check_in_minutes":480,"check_out_minutes":1020.7,"is_deleted":true,
        "updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"sh-1","tenant_id":"tenant-local","name":"Day","check_in_minutes":480,"check_out_minutes":1020,"is_deleted":1,
        "updated_at":"2024-03-05T10:30:00Z"})"},
    {"shifts", R"({"id":"sh-2","name":"Night","check_in_minutes":null,"check_out_minutes":null})",
     R"({"id":"sh-2","tenant_id":"tenant-local","name":"Night","check_in_minutes":0,"check_out_minutes":0,"is_deleted":0})"},
    {"employees",
     R"({"id":"e-1","tenant_id":"other","name":"Karim","email":"k@x.af","phone":"0700","emergency_contact":"0799",
        "gender":"male","date_of_birth":"1990-04-01T00:00:00Z","present_address":"Kabul","permanent_address":"Herat",
        "religion":"r","marital_status":"married","national_id":"N-1","joining_date":"2023-01-10T08:00:00Z",
        "leaving_date":"2024-06-30T00:00:00Z","status":"left","payslip_type":"monthly","salary":25000.5,"tax_type":"flat",
        "tax_value":300,"currency_id":"afn","shift_id":"sh-1","department_id":"d-1","designation_id":"g-1","photo":"p",
        "bank_account_holder":"Karim","bank_account_number":"123","bank_name":"AIB","bank_identifier_code":"AIBX",
        "bank_location":"Kabul","taxpayer_id":"T-1","is_deleted":true,"updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"e-1","tenant_id":"tenant-local","name":"Karim","email":"k@x.af","phone":"0700","emergency_contact":"0799",
        "gender":"male","date_of_birth":"1990-04-01T00:00:00Z","present_address":"Kabul","permanent_address":"Herat",
        "religion":"r","marital_status":"married","national_id":"N-1","joining_date":"2023-01-10T08:00:00Z",
        "leaving_date":"2024-06-30T00:00:00Z","status":"left","payslip_type":"monthly","salary":25000.5,"tax_type":"flat",
        "tax_value":300,"currency_id":"afn","shift_id":"sh-1","department_id":"d-1","designation_id":"g-1","photo":"p",
        "bank_account_holder":"Karim","bank_account_number":"123","bank_name":"AIB","bank_identifier_code":"AIBX",
        "bank_location":"Kabul","taxpayer_id":"T-1","is_deleted":1,"updated_at":"2024-03-05T10:30:00Z"})"},
    {"employees",
     R"({"id":"e-2","name":"Nadia","gender":null,"joining_date":"","payslip_type":null,"salary":null,"shift_id":null,
        "department_id":null,"designation_id":null,"status":null,"tax_type":null})",
     R"({"id":"e-2","tenant_id":"tenant-local","name":"Nadia","email":null,"phone":null,"emergency_contact":null,"gender":"",
        "date_of_birth":null,"present_address":null,"permanent_address":null,"religion":null,"marital_status":null,
        "national_id":null,"joining_date":"now","leaving_date":null,"status":"active","payslip_type":"","salary":0,
        "tax_type":"percent","tax_value":0,"currency_id":null,"shift_id":"","department_id":"","designation_id":"",
        "photo":null,"bank_account_holder":null,"bank_account_number":null,"bank_name":null,"bank_identifier_code":null,
        "bank_location":null,"taxpayer_id":null,"is_deleted":0})"},
    {"attendance_records",
     R"({"id":"at-1","tenant_id":"other","employee_id":"e-1","shift_id":"sh-1","date":"2024-03-05T00:00:00Z",
        "check_in_minutes":485.9,"check_out_minutes":1000,"status":"late","note":"bus","updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"at-1","tenant_id":"tenant-local","employee_id":"e-1","shift_id":"sh-1","date":"2024-03-05T00:00:00Z",
        "check_in_minutes":485,"check_out_minutes":1000,"status":"late","note":"bus","updated_at":"2024-03-05T10:30:00Z"})"},
    {"attendance_records",
     R"({"id":"at-2","employee_id":null,"shift_id":null,"date":null,"status":null,"check_in_minutes":null})",
     R"({"id":"at-2","tenant_id":"tenant-local","employee_id":"","shift_id":"","date":"now","check_in_minutes":null,
        "check_out_minutes":null,"status":"present","note":null})"},
    {"payroll_records",
     R"({"id":"pr-1","tenant_id":"other","employee_id":"e-1","calendar":"solar","period_year":1403,"period_month":12,
        "period_start":"2024-02-20T00:00:00Z","period_end":"2024-03-19T00:00:00Z","payslip_type":"weekly",
        "basic_salary":25000,"earnings":1000,"deductions":500,"unpaid_leave_days":2.8,"overtime_minutes":90,
        "overtime_amount":300,"advance_recovered":200,"loan_deduction":400,"tax_deduction":250,"currency_id":"afn",
        "status":"paid","paid_date":"2024-03-20T09:00:00Z","paid_from_account_id":"ca-1","note":"n","updated_by":"u-1",
        "updated_at":"2024-03-20T09:00:00Z"})",
     R"({"id":"pr-1","tenant_id":"tenant-local","employee_id":"e-1","calendar":"solar","period_year":1403,"period_month":12,
        "period_start":"2024-02-20T00:00:00Z","period_end":"2024-03-19T00:00:00Z","payslip_type":"weekly",
        "basic_salary":25000,"earnings":1000,"deductions":500,"unpaid_leave_days":2,"overtime_minutes":90,
        "overtime_amount":300,"advance_recovered":200,"loan_deduction":400,"tax_deduction":250,"currency_id":"afn",
        "status":"paid","paid_date":"2024-03-20T09:00:00Z","paid_from_account_id":"ca-1","note":"n","updated_by":"u-1",
        "updated_at":"2024-03-20T09:00:00Z"})"},
    {"payroll_records",
     R"({"id":"pr-2","employee_id":"e-2","calendar":null,"period_year":null,"period_month":null,"period_start":"bad",
        "period_end":null,"payslip_type":null,"basic_salary":null,"earnings":null,"deductions":null,"status":null,
        "paid_date":"bad"})",
     R"({"id":"pr-2","tenant_id":"tenant-local","employee_id":"e-2","calendar":"gregorian","period_year":0,"period_month":0,
        "period_start":"now","period_end":"now","payslip_type":"monthly","basic_salary":0,"earnings":0,"deductions":0,
        "unpaid_leave_days":0,"overtime_minutes":0,"overtime_amount":0,"advance_recovered":0,"loan_deduction":0,
        "tax_deduction":0,"currency_id":null,"status":"unpaid","paid_date":null,"paid_from_account_id":null,"note":null,
        "updated_by":null})"},
    {"leave_types",
     R"({"id":"lt-1","tenant_id":"other","name":"Annual","default_days":20,"description":"d","is_paid":true,"is_deleted":1,
        "updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"lt-1","tenant_id":"tenant-local","name":"Annual","default_days":20,"description":"d","is_paid":1,"is_deleted":0,
        "updated_at":"2024-03-05T10:30:00Z"})"},
    {"leave_types", R"({"id":"lt-2","name":"Sick","is_paid":1})",
     R"({"id":"lt-2","tenant_id":"tenant-local","name":"Sick","default_days":0,"description":null,"is_paid":0,"is_deleted":0})"},
    {"leave_requests",
     R"({"id":"lr-1","tenant_id":"other","employee_id":"e-1","leave_type_id":"lt-1","from_date":"2024-03-01T00:00:00Z",
        "to_date":"2024-03-03T00:00:00Z","days":3,"status":"approved","note":"n","is_deleted":false,
        "updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"lr-1","tenant_id":"tenant-local","employee_id":"e-1","leave_type_id":"lt-1","from_date":"2024-03-01T00:00:00Z",
        "to_date":"2024-03-03T00:00:00Z","days":3,"status":"approved","note":"n","is_deleted":0,
        "updated_at":"2024-03-05T10:30:00Z"})"},
    {"leave_requests", R"({"id":"lr-2","employee_id":null,"leave_type_id":null,"from_date":null,"to_date":null,"days":null})",
     R"({"id":"lr-2","tenant_id":"tenant-local","employee_id":"","leave_type_id":"","from_date":"now","to_date":"now","days":1,
        "status":"pending","note":null,"is_deleted":0})"},
    {"overtime_entries",
     R"({"id":"ot-1","tenant_id":"other","employee_id":"e-1","date":"2024-03-05T00:00:00Z","mode":"fixed","hours":2.5,
        "rate":120,"amount":300,"description":"stock count","is_deleted":true,"updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"ot-1","tenant_id":"tenant-local","employee_id":"e-1","date":"2024-03-05T00:00:00Z","mode":"fixed","hours":2.5,
        "rate":120,"amount":300,"description":"stock count","is_deleted":1,"updated_at":"2024-03-05T10:30:00Z"})"},
    {"overtime_entries", R"({"id":"ot-2","employee_id":"e-1","date":null,"mode":null,"amount":null})",
     R"({"id":"ot-2","tenant_id":"tenant-local","employee_id":"e-1","date":"now","mode":"hourly","hours":0,"rate":0,"amount":0,
        "description":null,"is_deleted":0})"},
    {"employee_advances",
     R"({"id":"ea-1","tenant_id":"other","advance_number":"ADV-1","advance_date":"2024-03-05T10:30:00Z","employee_id":"e-1",
        "department_id":"d-1","amount":5000,"currency_id":"afn","paid_from_account_id":"ca-1","paid_by":"bank","notes":"n",
        "is_deleted":true,"updated_by":"u-1","updated_at":"2024-03-05T10:30:00Z"})",
     R"({"id":"ea-1","tenant_id":"tenant-local","advance_number":"ADV-1","advance_date":"2024-03-05T10:30:00Z",
        "employee_id":"e-1","department_id":"d-1","amount":5000,"currency_id":"afn","paid_from_account_id":"ca-1",
        "paid_by":"bank","notes":"n","is_deleted":1,"updated_by":"u-1","updated_at":"2024-03-05T10:30:00Z"})"},
    {"employee_advances",
     R"({"id":"ea-2","advance_number":null,"advance_date":null,"employee_id":null,"amount":null,"paid_by":null})",
     R"({"id":"ea-2","tenant_id":"tenant-local","advance_number":"","advance_date":"now","employee_id":"","department_id":null,
        "amount":0,"currency_id":null,"paid_from_account_id":null,"paid_by":"cash","notes":null,"is_deleted":0,"updated_by":null})"},
    {"employee_advance_recoveries",
     R"({"id":"ar-1","tenant_id":"other","advance_id":"ea-1","payroll_record_id":"pr-1","amount":200})",
     R"({"id":"ar-1","tenant_id":"tenant-local","advance_id":"ea-1","payroll_record_id":"pr-1","amount":200})"},
    {"employee_advance_recoveries", R"({"id":"ar-2","advance_id":"ea-1","payroll_record_id":null,"amount":null})",
     R"({"id":"ar-2","tenant_id":"tenant-local","advance_id":"ea-1","payroll_record_id":"","amount":0})"},
    {"salary_tax_payments",
     R"({"id":"st-1","tenant_id":"other","calendar":"solar","period_year":1403,"period_month":11,"account_id":"ca-1",
        "amount":750,"currency_id":"afn","base_amount":750,"paid_date":"2024-03-05T10:30:00Z","description":"Hoot tax",
        "created_by":"u-1"})",
     R"({"id":"st-1","tenant_id":"tenant-local","calendar":"solar","period_year":1403,"period_month":11,"account_id":"ca-1",
        "amount":750,"currency_id":"afn","base_amount":750,"paid_date":"2024-03-05T10:30:00Z","description":"Hoot tax",
        "created_by":"u-1"})"},
    {"salary_tax_payments", R"({"id":"st-2"})",
     R"({"id":"st-2","tenant_id":"tenant-local","calendar":"gregorian","period_year":0,"period_month":0,"account_id":"",
        "amount":0,"currency_id":null,"base_amount":0,"paid_date":"now","description":null,"created_by":null})"},
    {"hr_loans",
     R"({"id":"ln-1","tenant_id":"other","loan_number":"LN-1","employee_id":"e-1","loan_type":"housing","amount":60000,
        "currency_id":"usd","exchange_rate_at_loan":70.5,"description":"d","loan_date":"2024-03-05T10:30:00",
        "repayment_method":"cash","installment_count":12,"first_installment_date":"2024-04-01T00:00:00",
        "last_installment_date":"2025-03-01T00:00:00","payment_account_id":"ca-1","payment_date":"2024-03-05T11:00:00",
        "reference_no":"R-1","paid_by_user_id":"u-1","status":"closed","is_deleted":1,"updated_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"ln-1","tenant_id":"tenant-local","loan_number":"LN-1","employee_id":"e-1","loan_type":"housing","amount":60000,
        "currency_id":"usd","exchange_rate_at_loan":70.5,"description":"d","loan_date":"2024-03-05T10:30:00",
        "repayment_method":"cash","installment_count":12,"first_installment_date":"2024-04-01T00:00:00",
        "last_installment_date":"2025-03-01T00:00:00","payment_account_id":"ca-1","payment_date":"2024-03-05T11:00:00",
        "reference_no":"R-1","paid_by_user_id":"u-1","status":"closed","is_deleted":1})"},
    {"hr_loans",
     R"({"id":"ln-2","loan_number":null,"employee_id":null,"loan_type":null,"amount":null,"loan_date":20240305,
        "repayment_method":null,"installment_count":2.9,"first_installment_date":"","last_installment_date":null,
        "exchange_rate_at_loan":null,"payment_date":"bad"})",
     R"({"id":"ln-2","tenant_id":"tenant-local","loan_number":"","employee_id":"","loan_type":"other","amount":0,
        "currency_id":null,"exchange_rate_at_loan":null,"description":null,"loan_date":"now","repayment_method":"salary",
        "installment_count":2,"first_installment_date":"now","last_installment_date":"now","payment_account_id":null,
        "payment_date":null,"reference_no":null,"paid_by_user_id":null,"status":"active","is_deleted":0})"},
    {"hr_loan_repayments",
     R"({"id":"rp-1","tenant_id":"other","loan_id":"ln-1","amount":5000,"base_amount":5000,"repayment_date":"2024-04-01T00:00:00",
        "source":"payroll","payroll_record_id":"pr-1","account_id":"ca-1","note":"n"})",
     R"({"id":"rp-1","tenant_id":"tenant-local","loan_id":"ln-1","amount":5000,"base_amount":5000,
        "repayment_date":"2024-04-01T00:00:00","source":"payroll","payroll_record_id":"pr-1","account_id":"ca-1","note":"n"})"},
    {"hr_loan_repayments", R"({"id":"rp-2","loan_id":"ln-1","amount":null,"repayment_date":7,"source":null})",
     R"({"id":"rp-2","tenant_id":"tenant-local","loan_id":"ln-1","amount":0,"base_amount":0,"repayment_date":"now",
        "source":"manual","payroll_record_id":null,"account_id":null,"note":null})"},
    {"hr_loan_attachments",
     R"({"id":"la-1","tenant_id":"other","loan_id":"ln-1","file_name":"deed.pdf","mime_type":"application/pdf","data_base64":"JVBERg=="})",
     R"({"id":"la-1","tenant_id":"tenant-local","loan_id":"ln-1","file_name":"deed.pdf","mime_type":"application/pdf",
        "data_base64":"JVBERg=="})"},
    {"hr_loan_attachments", R"({"id":"la-2","loan_id":null,"file_name":null,"mime_type":null,"data_base64":null})",
     R"({"id":"la-2","tenant_id":"tenant-local","loan_id":"","file_name":"","mime_type":"","data_base64":""})"},

    {"production_entries",
     R"({"id":"pe-1","tenant_id":"other","production_number":"PRD-1","currency_id":"afn","comment":"c","total_raw_cost":90,
        "total_produced_cost":100,"entry_date":"2024-03-05T10:30:00Z",
        "raw_lines":[{"id":"own","production_entry_id":"other","product_id":"p-1","warehouse_id":"w-1","lot_id":"lot-1",
                      "unit_id":"un-1","unit_factor":12,"qty_used":3,"qty_recycle":0.5,"qty_damage":0.25,"unit_cost":30,
                      "total_cost":90},{}],
        "output_lines":[{"product_id":"p-2","warehouse_id":"w-1","lot_id":"lot-2","batch_number":"B-1","unit_id":"un-1",
                         "unit_factor":1,"qty":10,"qty_damage":1,"damage_cost":9,"unit_cost":10,"total_cost":100,
                         "cost_percent":100,"expenses":5},{}]})",
     R"({"id":"pe-1","tenant_id":"tenant-local","production_number":"PRD-1","currency_id":"afn","comment":"c",
        "total_raw_cost":90,"total_produced_cost":100,"entry_date":"2024-03-05T10:30:00Z"})",
     {{"production_raw_lines", "production_entry_id",
       R"([{"production_entry_id":"pe-1","product_id":"p-1","warehouse_id":"w-1","lot_id":"lot-1","unit_id":"un-1",
            "unit_factor":12,"qty_used":3,"qty_recycle":0.5,"qty_damage":0.25,"unit_cost":30,"total_cost":90},
           {"production_entry_id":"pe-1","product_id":"","warehouse_id":"","lot_id":"","unit_id":null,"unit_factor":0,
            "qty_used":0,"qty_recycle":0,"qty_damage":0,"unit_cost":0,"total_cost":0}])"},
      {"production_output_lines", "production_entry_id",
       R"([{"production_entry_id":"pe-1","product_id":"p-2","warehouse_id":"w-1","lot_id":"lot-2","batch_number":"B-1",
            "unit_id":"un-1","unit_factor":1,"qty":10,"qty_damage":1,"damage_cost":9,"unit_cost":10,"total_cost":100,
            "cost_percent":100,"expenses":5},
           {"production_entry_id":"pe-1","product_id":"","warehouse_id":"","lot_id":null,"batch_number":null,"unit_id":null,
            "unit_factor":0,"qty":0,"qty_damage":0,"damage_cost":0,"unit_cost":0,"total_cost":0,"cost_percent":0,
            "expenses":0}])"}}},
    {"production_entries", R"({"id":"pe-2"})",
     R"({"id":"pe-2","tenant_id":"tenant-local","production_number":"","currency_id":null,"comment":null,"total_raw_cost":0,
        "total_produced_cost":0,"entry_date":"now"})"},
    {"production_raw_relations",
     R"({"id":"rel-1","tenant_id":"other","name":"Bread","primary_product_id":"p-2","primary_qty":10,"primary_cost":100,
        "primary_unit_id":"un-1","primary_unit_factor":12,"is_deleted":1,"updated_at":"2020-01-01T00:00:00Z",
        "raw_items":[{"id":"own","relation_id":"other","product_id":"p-1","qty":3,"cost":90,"unit_id":"un-1","unit_factor":12},{}],
        "output_items":[{"product_id":"p-2","qty":10,"cost_percent":100,"cost":100,"unit_id":"un-1","unit_factor":1}]})",
     R"({"id":"rel-1","tenant_id":"tenant-local","name":"Bread","primary_product_id":"p-2","primary_qty":10,"primary_cost":100,
        "primary_unit_id":"un-1","primary_unit_factor":12,"is_deleted":1,"updated_at":"now"})",
     {{"production_relation_raw_items", "relation_id",
       R"([{"relation_id":"rel-1","product_id":"p-1","qty":3,"cost":90,"unit_id":"un-1","unit_factor":12},
           {"relation_id":"rel-1","product_id":"","qty":1,"cost":0,"unit_id":null,"unit_factor":0}])"},
      {"production_relation_output_items", "relation_id",
       R"([{"relation_id":"rel-1","product_id":"p-2","qty":10,"cost_percent":100,"cost":100,"unit_id":"un-1","unit_factor":1}])"}}},
    {"production_raw_relations", R"({"id":"rel-2","primary_product_id":"p-2","primary_qty":null})",
     R"({"id":"rel-2","tenant_id":"tenant-local","name":"","primary_product_id":"p-2","primary_qty":1,"primary_cost":0,
        "primary_unit_id":null,"primary_unit_factor":0,"is_deleted":0,"updated_at":"now"})"},
    {"auto_production_entries",
     R"({"id":"ap-1","tenant_id":"other","relation_id":"rel-1","production_number":"APR-1","currency_id":"afn",
        "system_expenses":5,"total_raw_cost":90,"total_damage_cost":4,"total_real_cost":99,"total_produced_cost":100,
        "entry_date":"2024-03-05T10:30:00Z",
        "raw_lines":[{"product_id":"p-1","warehouse_id":"w-1","is_primary":1,"unit_id":"un-1","unit_factor":12,"qty_used":3,
                      "qty_damage":0.5,"unit_cost":30,"total_cost":90,"damage_cost":4},{"product_id":"p-3"}],
        "output_lines":[{"product_id":"p-2","warehouse_id":"w-1","lot_id":"lot-2","unit_id":"un-1","unit_factor":1,"qty":10,
                         "cost_percent":100,"qty_damage":1,"damage_cost":9,"unit_cost":10,"total_cost":100},{}]})",
     R"({"id":"ap-1","tenant_id":"tenant-local","relation_id":"rel-1","production_number":"APR-1","currency_id":"afn",
        "system_expenses":5,"total_raw_cost":90,"total_damage_cost":4,"total_real_cost":99,"total_produced_cost":100,
        "entry_date":"2024-03-05T10:30:00Z"})",
     {{"auto_production_raw_lines", "auto_production_entry_id",
       R"([{"auto_production_entry_id":"ap-1","product_id":"p-1","warehouse_id":"w-1","is_primary":1,"unit_id":"un-1",
            "unit_factor":12,"qty_used":3,"qty_damage":0.5,"unit_cost":30,"total_cost":90,"damage_cost":4},
           {"auto_production_entry_id":"ap-1","product_id":"p-3","warehouse_id":"","is_primary":0,"unit_id":null,
            "unit_factor":0,"qty_used":0,"qty_damage":0,"unit_cost":0,"total_cost":0,"damage_cost":0}])"},
      {"auto_production_output_lines", "auto_production_entry_id",
       R"([{"auto_production_entry_id":"ap-1","product_id":"p-2","warehouse_id":"w-1","lot_id":"lot-2","unit_id":"un-1",
            "unit_factor":1,"qty":10,"cost_percent":100,"qty_damage":1,"damage_cost":9,"unit_cost":10,"total_cost":100},
           {"auto_production_entry_id":"ap-1","product_id":"","warehouse_id":"","lot_id":null,"unit_id":null,"unit_factor":0,
            "qty":0,"cost_percent":0,"qty_damage":0,"damage_cost":0,"unit_cost":0,"total_cost":0}])"}}},
    {"auto_production_entries", R"({"id":"ap-2","entry_date":null})",
     R"({"id":"ap-2","tenant_id":"tenant-local","relation_id":"","production_number":"","currency_id":null,"system_expenses":0,
        "total_raw_cost":0,"total_damage_cost":0,"total_real_cost":0,"total_produced_cost":0,"entry_date":"now"})"},
    {"fixed_asset_categories",
     R"({"id":"fc-1","tenant_id":"other","code":"VEH","name_en":"Vehicles","depreciation_method":"declining",
        "useful_life_months":96.6,"salvage_percent":10,"declining_factor":1.5,"asset_coa_account_id":"coa-1",
        "accum_dep_coa_account_id":"coa-2","dep_expense_coa_account_id":"coa-3","description":"d","is_active":1,
        "is_deleted":1,"updated_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"fc-1","tenant_id":"tenant-local","code":"VEH","name_en":"Vehicles","depreciation_method":"declining",
        "useful_life_months":96,"salvage_percent":10,"declining_factor":1.5,"asset_coa_account_id":"coa-1",
        "accum_dep_coa_account_id":"coa-2","dep_expense_coa_account_id":"coa-3","description":"d","is_active":1,
        "is_deleted":1})"},
    {"fixed_asset_categories",
     R"({"id":"fc-2","code":"FUR","name_en":"Furniture","declining_factor":null,"depreciation_method":null})",
     R"({"id":"fc-2","tenant_id":"tenant-local","code":"FUR","name_en":"Furniture","depreciation_method":"straight_line",
        "useful_life_months":60,"salvage_percent":0,"declining_factor":2,"asset_coa_account_id":null,
        "accum_dep_coa_account_id":null,"dep_expense_coa_account_id":null,"description":null,"is_active":1,"is_deleted":0})"},
    {"fixed_assets",
     R"({"id":"fa-1","tenant_id":"other","code":"FA-1","name":"Van","category_id":"fc-1","acquisition_date":"2023-01-10T00:00:00",
        "put_to_use_date":"2023-02-01T00:00:00","original_cost":900000,"salvage_value":90000,"depreciation_method":"wdv",
        "useful_life_months":96,"wdv_rate_percent":20,"location_id":"br-1","custodian_employee_id":"e-1","serial_no":"S",
        "model_no":"M","manufacturer":"Toyota","narration":"n","status":"disposed","accumulated_depreciation":150000,
        "disposed_date":"2024-03-01T00:00:00","is_deleted":1,"updated_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"fa-1","tenant_id":"tenant-local","code":"FA-1","name":"Van","category_id":"fc-1",
        "acquisition_date":"2023-01-10T00:00:00","put_to_use_date":"2023-02-01T00:00:00","original_cost":900000,
        "salvage_value":90000,"depreciation_method":"wdv","useful_life_months":96,"wdv_rate_percent":20,"location_id":"br-1",
        "custodian_employee_id":"e-1","serial_no":"S","model_no":"M","manufacturer":"Toyota","narration":"n",
        "status":"disposed","accumulated_depreciation":150000,"disposed_date":"2024-03-01T00:00:00","is_deleted":1})"},
    {"fixed_assets", R"({"id":"fa-2","code":"FA-2","name":"Desk","acquisition_date":"","disposed_date":"","status":null})",
     R"({"id":"fa-2","tenant_id":"tenant-local","code":"FA-2","name":"Desk","category_id":null,"acquisition_date":"now",
        "original_cost":0,"salvage_value":0,"depreciation_method":"straight_line","useful_life_months":60,
        "wdv_rate_percent":0,"location_id":null,"custodian_employee_id":null,"serial_no":null,"model_no":null,
        "manufacturer":null,"narration":null,"status":"registered","accumulated_depreciation":0,"disposed_date":null,
        "is_deleted":0})"},
    {"asset_vouchers",
     R"({"id":"av-1","tenant_id":"other","voucher_type":"acquisition","voucher_no":"AV-1","voucher_date":"2024-03-05T10:30:00",
        "status":"posted","counter_account_id":"coa-9","vendor_account_id":"acc-1","currency_id":"usd","exchange_rate":70,
        "location_id":"br-1","period_from":"2024-01-01T00:00:00","period_to":"2024-03-31T00:00:00","total_amount":900000,
        "gain_loss_amount":-5,"journal_entry_id":"je-1","narration":"n","is_deleted":1,
        "lines":[{"id":"avl-1","tenant_id":"other","voucher_id":"other","asset_id":"fa-1","amount":900000,
                  "disposal_type":"sale","book_value":750000,"accumulated_at_post":150000,
                  "period_from":"2024-01-01T00:00:00","period_to":"2024-03-31T00:00:00"},"not a line",
                 {"id":"avl-2","asset_id":"fa-2"}]})",
     R"({"id":"av-1","tenant_id":"tenant-local","voucher_type":"acquisition","voucher_no":"AV-1",
        "voucher_date":"2024-03-05T10:30:00","status":"posted","counter_account_id":"coa-9","vendor_account_id":"acc-1",
        "currency_id":"usd","exchange_rate":70,"location_id":"br-1","period_from":"2024-01-01T00:00:00",
        "period_to":"2024-03-31T00:00:00","total_amount":900000,"gain_loss_amount":-5,"journal_entry_id":"je-1",
        "narration":"n","is_deleted":1})",
     {{"asset_voucher_lines", "voucher_id",
       R"([{"id":"avl-1","tenant_id":"tenant-local","voucher_id":"av-1","asset_id":"fa-1","amount":900000,
            "disposal_type":"sale","book_value":750000,"accumulated_at_post":150000,"period_from":"2024-01-01T00:00:00",
            "period_to":"2024-03-31T00:00:00"},
           {"id":"avl-2","tenant_id":"tenant-local","voucher_id":"av-1","asset_id":"fa-2","amount":0,"disposal_type":null,
            "book_value":0,"accumulated_at_post":0,"period_from":null,"period_to":null}])"}}},
    {"asset_vouchers",
     R"({"id":"av-2","voucher_type":"depreciation","voucher_no":null,"exchange_rate":null,"voucher_date":null})",
     R"({"id":"av-2","tenant_id":"tenant-local","voucher_type":"depreciation","voucher_no":"","voucher_date":"now",
        "status":"draft","counter_account_id":null,"vendor_account_id":null,"currency_id":null,"exchange_rate":1,
        "location_id":null,"period_from":null,"period_to":null,"total_amount":0,"gain_loss_amount":0,"journal_entry_id":null,
        "narration":null,"is_deleted":0})"},
    {"asset_maintenances",
     R"({"id":"am-1","tenant_id":"other","maintenance_no":"MN-1","asset_id":"fa-1","maintenance_date":"2024-03-05T10:30:00",
        "maintenance_type":"repair","description":"tyres","cost":8000,"vendor_name":"Garage","vendor_account_id":"acc-1",
        "performed_by":"Ali","next_due_date":"2024-09-05T00:00:00","capitalize":1,"status":"posted",
        "counter_account_id":"coa-9","journal_entry_id":"je-2","is_deleted":1,"updated_at":"2020-01-01T00:00:00Z"})",
     R"({"id":"am-1","tenant_id":"tenant-local","maintenance_no":"MN-1","asset_id":"fa-1",
        "maintenance_date":"2024-03-05T10:30:00","maintenance_type":"repair","description":"tyres","cost":8000,
        "vendor_name":"Garage","vendor_account_id":"acc-1","performed_by":"Ali","next_due_date":"2024-09-05T00:00:00",
        "capitalize":1,"status":"posted","counter_account_id":"coa-9","journal_entry_id":"je-2","is_deleted":1})"},
    {"asset_maintenances",
     R"({"id":"am-2","asset_id":"fa-2","maintenance_no":null,"maintenance_date":"","maintenance_type":null})",
     R"({"id":"am-2","tenant_id":"tenant-local","maintenance_no":null,"asset_id":"fa-2","maintenance_date":"now",
        "maintenance_type":"service","description":null,"cost":0,"vendor_name":null,"vendor_account_id":null,
        "performed_by":null,"next_due_date":null,"capitalize":0,"status":"draft","counter_account_id":null,
        "journal_entry_id":null,"is_deleted":0})"},
};

// Applies the cases one after another to the same database without clearing it. Each pair of table
// and id may therefore appear once: a second payload for the same id would be an update, which
// keeps stored values, and the insert defaults a sparse case is there to show would stay hidden.
// Ids of other records, such as employee e-1 in a payslip, are plain texts here; the cases don't
// depend on the order that would create those records first.
TEST_F(PulledHrMapperTest, EachPeopleProductionAndAssetMapperStoresItsFullAndMinimalPayload)
{
    // One capture serves the whole loop, which is why the loop has to empty its lines after each
    // case.
    LogCapture log;
    for (const RowCase& c : rowCases) {
        // Adds the payload to the message of a failure anywhere in this round, including those
        // raised inside expectRow and expectLines, which would otherwise not tell which of the
        // many cases they belong to.
        SCOPED_TRACE(c.payload);
        // The expected row is parsed once and used twice, for the id and for the comparison.
        const QJsonObject expected = jsonObject(c.stored);
        // This form of apply takes no operation; the last test uses the form that names one.
        apply(QString::fromLatin1(c.table), c.payload);
        // A refused payload would also show below as a missing row. Checking the log first puts
        // the engine's own line into the message. It is an EXPECT, so one bad case doesn't keep
        // the later ones from running.
        EXPECT_TRUE(log.matching("SKIPPED").isEmpty()) << log.matching("SKIPPED").join('\n').toStdString();
        // Without this, a change skipped in one case would be reported again by every case after
        // it.
        LogCapture::lines().clear();
        // Taken from the expected row rather than the payload, so the row is looked up under the
        // id the case claims was stored.
        const QString id = expected.value("id").toString();
        expectRow(QString::fromLatin1(c.table), id, expected);
        // Runs once per child table, so pe-1 checks its raw lines and its output lines apart from
        // each other. The JSON in lines must be valid: Qt gives an empty array for text it can't
        // parse, and a slip in the case would then read as "no lines expected".
        for (const LinesCase& lines : c.lines)
            expectLines(QString::fromLatin1(lines.table), QString::fromLatin1(lines.parentColumn), id,
                        QJsonDocument::fromJson(lines.lines).array());
    }
}

// Changes applied in order to one record; afterwards the column holds what the case says.
struct SequenceCase {
    // Says in words what the sequence shows. It is what a failure prints, since the payloads of
    // several cases are nearly alike.
    const char* name;
    // Each change goes through an apply of its own, so the second one meets what the first one
    // stored. A case with a single change checks an insert, or the refusal of one.
    std::vector<std::pair<const char*, const char*>> changes; // table, payload
    // The table that is read at the end. It is given apart from the changes because each change
    // names its own table, and it also selects the column description that the expected value is
    // read with.
    const char* table;
    // Short ids such as "e", "d" and "l" come back in several cases, which works because the test
    // empties the tables before each one.
    const char* id;
    const char* column;
    // The text "<no row>" is a third kind of expectation beside values and "now": the record must
    // not exist at all. The refused inserts use it, and the column they name then serves merely to
    // have something to ask for.
    const char* expected; // a JSON value: text, number or null, "now" for the apply time
    // Counted over the whole sequence: 1 in the cases that refuse a change, 0 in the others. The
    // zeros matter too. In "an employee update without leaving_date keeps it" a refused second
    // change would leave the date just as it was, and the column alone couldn't tell a kept value
    // from a change that wasn't applied.
    int skipped;          // changes logged as skipped
};

// The cases set missing, null and unreadable apart, since columns treat them differently. A
// missing leaving_date keeps the stored one, while null or "30/06/2024" clears it. Null for a
// check-in clears it in attendance, stores 0 in a shift, and null for a loan's installment_count
// stores 1. A salary-tax payment doesn't keep at all: a second payload without description and
// paid_date overwrites them with null and the apply time. A required column that is missing on
// insert, or of the wrong type, refuses the whole change.
const SequenceCase sequenceCases[] = {
    {"an employee update without leaving_date keeps it",
     {{"employees", R"({"id":"e","name":"A","gender":"f","joining_date":"2023-01-01T00:00:00Z","payslip_type":"m","salary":1,
        "shift_id":"s","department_id":"d","designation_id":"g","leaving_date":"2024-06-30T00:00:00Z"})"},
      {"employees", R"({"id":"e","name":"B"})"}},
     "employees",
     "e",
     "leaving_date",
     R"("2024-06-30T00:00:00Z")",
     0},
    {"leaving_date null clears it",
     {{"employees", R"({"id":"e","name":"A","gender":"f","joining_date":"2023-01-01T00:00:00Z","payslip_type":"m","salary":1,
        "shift_id":"s","department_id":"d","designation_id":"g","leaving_date":"2024-06-30T00:00:00Z"})"},
      {"employees", R"({"id":"e","leaving_date":null})"}},
     "employees",
     "e",
     "leaving_date",
     "null",
     0},
    {"leaving_date that is no date clears it",
     {{"employees", R"({"id":"e","name":"A","gender":"f","joining_date":"2023-01-01T00:00:00Z","payslip_type":"m","salary":1,
        "shift_id":"s","department_id":"d","designation_id":"g","leaving_date":"2024-06-30T00:00:00Z"})"},
      {"employees", R"({"id":"e","leaving_date":"30/06/2024"})"}},
     "employees",
     "e",
     "leaving_date",
     "null",
     0},
    {"a leave update without days keeps them",
     {{"leave_requests", R"({"id":"l","employee_id":"e","leave_type_id":"t","from_date":null,"to_date":null,"days":4})"},
      {"leave_requests", R"({"id":"l","status":"approved"})"}},
     "leave_requests",
     "l",
     "days",
     "4",
     0},
    {"a new leave request without days is refused",
     {{"leave_requests", R"({"id":"l","employee_id":"e","leave_type_id":"t","from_date":null,"to_date":null})"}},
     "leave_requests",
     "l",
     "days",
     R"("<no row>")",
     1},
    {"a department whose updated_at is a number is refused",
     {{"departments", R"({"id":"d","name":"Sales","updated_at":1709634600})"}},
     "departments",
     "d",
     "name",
     R"("<no row>")",
     1},
    {"a salary-tax payment without description overwrites it with null",
     {{"salary_tax_payments", R"({"id":"t","description":"Hoot","paid_date":"2024-03-05T10:30:00Z"})"},
      {"salary_tax_payments", R"({"id":"t","amount":5})"}},
     "salary_tax_payments",
     "t",
     "description",
     "null",
     0},
    {"a salary-tax payment without paid_date gets the apply time",
     {{"salary_tax_payments", R"({"id":"t","description":"Hoot","paid_date":"2024-03-05T10:30:00Z"})"},
      {"salary_tax_payments", R"({"id":"t","amount":5})"}},
     "salary_tax_payments",
     "t",
     "paid_date",
     R"("now")",
     0},
    {"attendance check_in_minutes null clears the stored check-in",
     {{"attendance_records",
       R"({"id":"a","employee_id":"e","shift_id":"s","date":null,"status":"present","check_in_minutes":480})"},
      {"attendance_records", R"({"id":"a","check_in_minutes":null})"}},
     "attendance_records",
     "a",
     "check_in_minutes",
     "null",
     0},
    {"a shift's check_in_minutes null stores 0",
     {{"shifts", R"({"id":"s","name":"Day","check_in_minutes":480,"check_out_minutes":900})"},
      {"shifts", R"({"id":"s","check_in_minutes":null})"}},
     "shifts",
     "s",
     "check_in_minutes",
     "0",
     0},
    {"a formula without primary_qty keeps the stored quantity",
     {{"production_raw_relations", R"({"id":"r","primary_product_id":"p","primary_qty":6})"},
      {"production_raw_relations", R"({"id":"r","name":"Bread"})"}},
     "production_raw_relations",
     "r",
     "primary_qty",
     "6",
     0},
    {"a department update keeps a name it does not carry",
     {{"departments", R"({"id":"d","name":"Sales"})"}, {"departments", R"({"id":"d","is_deleted":true})"}},
     "departments",
     "d",
     "name",
     R"("Sales")",
     0},
    {"a department's is_deleted 1 is not the literal true",
     {{"departments", R"({"id":"d","name":"Sales","is_deleted":1})"}},
     "departments",
     "d",
     "is_deleted",
     "0",
     0},
    {"a loan's installment_count null stores 1",
     {{"hr_loans", R"({"id":"n","loan_number":"L","employee_id":"e","loan_type":"other","amount":1,"loan_date":null,
        "repayment_method":"salary","installment_count":6,"first_installment_date":null,"last_installment_date":null})"},
      {"hr_loans", R"({"id":"n","installment_count":null})"}},
     "hr_loans",
     "n",
     "installment_count",
     "1",
     0},
    {"a new department without a name is refused",
     {{"departments", R"({"id":"d","is_deleted":false})"}},
     "departments",
     "d",
     "is_deleted",
     R"("<no row>")",
     1},
    {"an employee whose name is a number is refused whole",
     {{"employees", R"({"id":"e","name":7,"gender":"f","joining_date":null,"payslip_type":"m","salary":1,"shift_id":"s",
        "department_id":"d","designation_id":"g"})"}},
     "employees",
     "e",
     "gender",
     R"("<no row>")",
     1},
};

// Looks at one column per case, after the last change of the sequence. The cases are independent
// of each other and may be reordered, as each starts from empty tables.
TEST_F(PulledHrMapperTest, UpdatesKeepClearOrRefuseAsEachColumnSays)
{
    for (const SequenceCase& c : sequenceCases) {
        SCOPED_TRACE(c.name);
        // Each table that a case writes has to be in this list. The refused leave request shows
        // why: it uses id "l" like the case before it, which stored 4 days. With that row still
        // there the new payload would be an update that keeps the 4 days, nothing would be
        // skipped, and the case would fail.
        for (const char* table : {"employees", "leave_requests", "departments", "salary_tax_payments", "attendance_records",
                                  "shifts", "production_raw_relations", "hr_loans"})
            db().customStatement(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(table)));
        // Made inside the loop, after the tables are emptied, because the number of skipped
        // changes is compared case by case.
        LogCapture log;
        // The order is part of the case: the first change of a pair creates the row and the second
        // shows what an update does to it. Swapped, the sparse second payload would come first and
        // meet no row.
        for (const auto& [table, payload] : c.changes)
            apply(QString::fromLatin1(table), payload);
        // Prints the whole captured log on a failure, as a wrong count can mean a line too many or
        // one that is missing.
        EXPECT_EQ(log.matching("SKIPPED").size(), c.skipped) << log.lines().join('\n').toStdString();
        const QString table = QString::fromLatin1(c.table);
        // A JSON document in Qt is an object or an array, so a bare value is put in brackets and
        // taken out again: 4 becomes [4], whose first element is the number 4, and null becomes
        // [null], whose first element is null. Texts therefore need their own quotes inside the
        // raw string.
        const QJsonValue expected = QJsonDocument::fromJson(QByteArray("[") + c.expected + "]").array().at(0);
        // Read before the expected value is converted, and for a record that doesn't exist it is
        // the text "<no row>", which the refused cases compare with.
        const SqlValue got = value(table, QString::fromLatin1(c.id), QString::fromLatin1(c.column));
        // expectedValue needs the column's description next to the JSON value, since "now" or a
        // date text means something else in a moment column than in a text column. The case must
        // name a column the registry knows, because the index found goes straight into the list.
        const ColumnInfo& column
            = registryTable(table).columns[static_cast<size_t>(registryTable(table).columnIndex(QString::fromLatin1(c.column)))];
        // "<no row>" isn't a value of the column, so it skips the conversion: days, for one, is a
        // number column, and the marker has to be compared as the plain text it is. For a null or
        // a number toString() gives an empty text, so those go the other way.
        if (expected.toString() == QLatin1String("<no row>"))
            EXPECT_EQ(got, SqlValue(QStringLiteral("<no row>")));
        else
            EXPECT_EQ(got, expectedValue(column, expected)) << got.toText().toStdString();
    }
}

// Follows entry "pe" through four applies: twice the same payload, then one without raw lines and
// with an empty output list, then one with a line that is refused. Each check relies on the state
// the apply before it left.
TEST_F(PulledHrMapperTest, AProductionEntryReplacesItsLinesWithNewIdsOnEveryApply)
{
    // The raw line brings an id, "sent", and the output line brings none. Both must end with a
    // generated one. lot_id "l" is what later identifies this raw line again, after its id has
    // changed.
    const char* entry = R"({"id":"pe","production_number":"P-1",
        "raw_lines":[{"id":"sent","product_id":"p-1","warehouse_id":"w","lot_id":"l","qty_used":2}],
        "output_lines":[{"product_id":"p-2","warehouse_id":"w","qty":1}]})";
    // Collects the ids of the lines of "pe" in one table. The query sets no order, which is enough
    // here: the ids are looked up by membership, and the one direct comparison of two lists
    // further down is between lists of a single id.
    auto lineIds = [this](const char* table) {
        QStringList ids;
        for (const auto& row :
             db().customSelect(
                     QStringLiteral("SELECT id FROM \"%1\" WHERE production_entry_id = 'pe'").arg(QString::fromLatin1(table)))
                 .rows)
            ids << row[0].toText();
        return ids;
    };
    apply("production_entries", entry);
    // The ids of both line tables go into one list, the raw line's first, so the loop below can
    // check them together.
    const QStringList first = lineIds("production_raw_lines") + lineIds("production_output_lines");
    // The very same payload again, so that a difference in the ids comes from the apply itself and
    // not from changed data.
    apply("production_entries", entry);
    const QStringList second = lineIds("production_raw_lines") + lineIds("production_output_lines");
    // One raw line and one output line each time. If the second apply added lines instead of
    // replacing them, second would hold 4 ids. The sizes are asserted because with an empty second
    // list the loop below would check nothing and pass.
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    for (const QString& id : second) {
        // An id found in both lists would mean that a line was kept or updated in place instead of
        // being written anew.
        EXPECT_FALSE(first.contains(id)) << id.toStdString();
        EXPECT_NE(id, QStringLiteral("sent"));
    }

    // Without raw_lines the raw lines stay; an empty output list removes the outputs.
    const QStringList rawBefore = lineIds("production_raw_lines");
    // The two lists are treated apart within one change: raw_lines isn't there at all,
    // output_lines is there but empty. Reading a missing list as an empty one would delete the raw
    // line here.
    apply("production_entries", R"({"id":"pe","production_number":"P-1","output_lines":[]})");
    // Compares ids, not just the number of lines. As each replacement gives new ids, equal ids
    // prove that the raw line was left alone and not written again with the same content.
    EXPECT_EQ(lineIds("production_raw_lines"), rawBefore);
    // Two empty lists would also be equal, so the count makes sure that a line is really there.
    EXPECT_EQ(count("production_raw_lines", "production_entry_id = 'pe'"), 1);
    EXPECT_EQ(count("production_output_lines", "production_entry_id = 'pe'"), 0);

    // A line of the wrong kind leaves the header and the stored lines as they were.
    LogCapture log;
    // product_id is a number where a text is needed, while the header with P-2 would be fine by
    // itself. Header and lines belong to one change, so the bad line has to take the header back
    // with it.
    apply("production_entries", R"({"id":"pe","production_number":"P-2","raw_lines":[{"product_id":5}]})");
    // Asserted, because the next check takes the first matching line and there must be one.
    ASSERT_EQ(log.matching("SKIPPED").size(), 1);
    // "P-2" occurs in this payload and nowhere before it, so finding it in the log line would mean
    // that content of the payload was written there.
    EXPECT_FALSE(log.matching("SKIPPED").first().contains(QLatin1String("P-2"))) << "the payload stays out of the log";
    // Still the number of the earlier applies. A header written before the line failed and not
    // undone would read P-2.
    EXPECT_EQ(value("production_entries", "pe", "production_number"), SqlValue("P-1"));
    // The refused line carries no lot, so a line with lot "l" can only be the one stored before.
    // It also shows that the old lines weren't deleted to make room for the new ones.
    EXPECT_EQ(count("production_raw_lines", "production_entry_id = 'pe' AND lot_id = 'l'"), 1);
}

// Pulled payslips and recoveries, written and deleted by the apply as another device sent them,
// keep each advance's kept figures (recoveries, recovered and the part by paid payslips) equal to
// the recount from the rows.
TEST_F(PulledHrMapperTest, PulledRecoveriesAndPayslipsKeepTheirAdvancesFigures)
{
    // The steps form one history and aren't cases of their own: each starts from the rows the
    // steps before it left, and figures gives the state after the step, not the change it makes.
    // Inserting, removing or reordering a step alters the expected figures of those behind it.
    struct Step {
        const char* name;
        const char* table;
        // Payslip pr-1 and recovery ar-1 arrive as "update" before any row of theirs exists, ar-2
        // and pr-2 as "create". Both must end in a stored row. For "delete" the payload holds just
        // the id.
        const char* op;
        const char* payload;
        // For example "2|250.25|200.00": two recoveries, 250.25 recovered in all, of which 200.00
        // through paid payslips. Amounts have two decimals, so zero is written 0.00.
        const char* figures; // of ea-1: recoveries|recovered|paid, "" without a row
    };
    // A payslip alone makes no figures. Recovery ar-1 of 200 on paid pr-1 gives 200 recovered and
    // 200 paid. Recovery ar-2 of 50.25 comes before its payslip pr-2: it counts as recovered,
    // 250.25, but not yet as paid. When pr-2 arrives paid, the paid part rises to 250.25, and when
    // pr-1 turns unpaid it falls to 50.25. Lowering ar-2 to 40 gives 200 + 40 = 240 recovered and
    // 40 paid. Deleting pr-2 keeps both recoveries but leaves 0 paid; deleting ar-1 leaves one
    // recovery of 40.
    const Step steps[] = {
        {"a paid payslip", "payroll_records", "update", R"({"id":"pr-1","employee_id":"e-1","calendar":"gregorian","period_year":2024,"period_month":3,"period_start":"2024-03-01T00:00:00Z","period_end":"2024-03-31T00:00:00Z","payslip_type":"monthly","basic_salary":100,"earnings":100,"deductions":0,"status":"paid"})", ""},
        {"its recovery", "employee_advance_recoveries", "update", R"({"id":"ar-1","advance_id":"ea-1","payroll_record_id":"pr-1","amount":200})",
         "1|200.00|200.00"},
        {"a recovery before its payslip", "employee_advance_recoveries", "create",
         R"({"id":"ar-2","advance_id":"ea-1","payroll_record_id":"pr-2","amount":50.25})", "2|250.25|200.00"},
        {"that payslip arrives paid", "payroll_records", "create", R"({"id":"pr-2","employee_id":"e-1","calendar":"gregorian","period_year":2024,"period_month":3,"period_start":"2024-03-01T00:00:00Z","period_end":"2024-03-31T00:00:00Z","payslip_type":"monthly","basic_salary":100,"earnings":100,"deductions":0,"status":"paid"})", "2|250.25|250.25"},
        {"the first unpaid on the other device", "payroll_records", "update", R"({"id":"pr-1","employee_id":"e-1","calendar":"gregorian","period_year":2024,"period_month":3,"period_start":"2024-03-01T00:00:00Z","period_end":"2024-03-31T00:00:00Z","payslip_type":"monthly","basic_salary":100,"earnings":100,"deductions":0,"status":"unpaid"})",
         "2|250.25|50.25"},
        {"a recovery sent again as it was", "employee_advance_recoveries", "update",
         R"({"id":"ar-1","advance_id":"ea-1","payroll_record_id":"pr-1","amount":200})", "2|250.25|50.25"},
        {"a recovery's amount changed", "employee_advance_recoveries", "update",
         R"({"id":"ar-2","advance_id":"ea-1","payroll_record_id":"pr-2","amount":40})", "2|240.00|40.00"},
        {"the paid payslip deleted", "payroll_records", "delete", R"({"id":"pr-2"})", "2|240.00|0.00"},
        {"a recovery deleted", "employee_advance_recoveries", "delete", R"({"id":"ar-1"})", "1|40.00|0.00"},
    };
    // Turns the rows of a query into the form the steps use. The query must give three columns: a
    // count and two amounts. Without a row the result is the empty text that the first step
    // expects.
    const auto figures = [&](const char* sql) {
        QStringList out;
        // Fixed notation with two decimals makes the comparison one of texts: 40 becomes "40.00"
        // and 250.25 stays "250.25", whatever the shortest way to write the number would be.
        for (const auto& row : db().customSelect(QString::fromLatin1(sql)).rows)
            out << QStringLiteral("%1|%2|%3").arg(row[0].toText(), QString::number(row[1].toReal(), 'f', 2),
                                                  QString::number(row[2].toReal(), 'f', 2));
        // An advance with more than one row of figures would give two parts joined by ";" and so
        // fail the comparison, instead of passing on the first row.
        return out.join(u';').toStdString();
    };
    // Runs on after a failed step, since the check below doesn't stop the test. The first step
    // reported is the one to look at, as later figures build on it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Names the operation, unlike the other tests of this namespace, because deletes are part
        // of the history and must lower the figures as well.
        apply(QString::fromLatin1(step.table), QString::fromLatin1(step.op), jsonObject(step.payload));
        // The amounts are kept in cents. Dividing by 100.0 makes the result a real number: by 100,
        // SQLite would cut a whole 25025 to 250 and lose the quarter. The row is looked up under
        // tenant-local, the tenant the pulled rows are stored for.
        const std::string kept = figures("SELECT recoveries, recovered_cents / 100.0, paid_cents / 100.0 FROM employee_advance_figures"
                                         " WHERE tenant_id = 'tenant-local' AND advance_id = 'ea-1'");
        // Checked after each step and not just at the end, because a wrong figure can be evened
        // out later: the paid part is 0.00 after the last step whichever way it got there.
        EXPECT_EQ(kept, step.figures);
    }
}

} // namespace pulled_hr_mapper_test
