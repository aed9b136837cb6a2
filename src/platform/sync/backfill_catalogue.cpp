#include "platform/sync/backfill_catalogue.h"

#include <stdexcept>

namespace {

// "a b c~": the columns in order; a trailing "~" marks a date sent in local time.
std::vector<PayloadColumn> columns(const char* text)
{
    std::vector<PayloadColumn> result;
    for (const QString& word : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.endsWith(QLatin1Char('~')))
            result.push_back({word.chopped(1), true});
        else
            result.push_back({word, false});
    }
    return result;
}

PayloadSpec flat(const char* table, const char* keys)
{
    return PayloadSpec{QString::fromLatin1(table), QString::fromLatin1(table), columns(keys), {}, PayloadShape::Columns};
}

PayloadSpec variant(const char* id, const char* table, const char* keys)
{
    return PayloadSpec{QString::fromLatin1(id), QString::fromLatin1(table), columns(keys), {}, PayloadShape::Columns};
}

PayloadChildList child(const char* key, const char* table, const char* link, const char* keys)
{
    return PayloadChildList{QString::fromLatin1(key), QString::fromLatin1(table), QString::fromLatin1(link), columns(keys)};
}

PayloadSpec document(const char* table, const char* keys, std::vector<PayloadChildList> children)
{
    PayloadSpec spec = flat(table, keys);
    spec.children = std::move(children);
    return spec;
}

std::vector<PayloadSpec> build()
{
    std::vector<PayloadSpec> specs{
        flat("users", "id name email phone role password_hash pin_hash"),
        flat("pos_settings", "id setting_key setting_value"),
        flat("currencies", "id code symbol name_en name_ar exchange_rate is_base is_active"),
        flat("coa_accounts", "id parent_id account_code name_en name_ar account_type account_nature is_system"),
        flat("accounts",
             "id type name phone email vat_number address credit_limit account_number coa_account_id balance "
             "is_deleted group_id is_pinned is_blocked is_locked is_system"),
        flat("categories", "id name_en name_ar description"),
        flat("brands", "id name_en name_ar description"),
        flat("manufacturers", "id name_en name_ar description"),
        flat("units", "id name_en name_ar description"),
        flat("warehouses", "id name_en name_ar address_en address_ar phone is_default"),
        flat("branches", "id name_en name_ar address is_default is_active"),
        flat("expense_types", "id name_en name_ar coa_account_id description is_active"),
        flat("product_prices", "id product_id currency_id purchase_price selling_price"),
        flat("product_warehouse_stock", "id product_id warehouse_id quantity"),
        flat("inventory_lots",
             "id product_id warehouse_id qty_remaining unit_cost received_at reference_type reference_id "
             "batch_number expiry_date~"),
        flat("departments", "id name is_deleted updated_at"),
        flat("designations", "id name is_deleted updated_at"),
        flat("shifts", "id name check_in_minutes check_out_minutes is_deleted updated_at"),
        flat("employees",
             "id name email phone emergency_contact gender date_of_birth~ present_address permanent_address "
             "religion marital_status national_id joining_date leaving_date~ status payslip_type salary tax_type "
             "tax_value currency_id shift_id department_id designation_id photo bank_account_holder "
             "bank_account_number bank_name bank_identifier_code bank_location taxpayer_id is_deleted updated_at"),
        variant("employees/salary_tax", "employees", "id tax_type tax_value"),
        flat("attendance_records", "id employee_id shift_id date check_in_minutes check_out_minutes status note updated_at"),
        flat("payroll_records",
             "id employee_id calendar period_year period_month period_start period_end payslip_type "
             "basic_salary earnings deductions unpaid_leave_days overtime_minutes overtime_amount "
             "advance_recovered loan_deduction tax_deduction currency_id status paid_date~ "
             "paid_from_account_id note updated_by updated_at"),
        variant("payroll_records/salary_tax", "payroll_records", "id advance_recovered loan_deduction tax_deduction"),
        flat("overtime_entries", "id employee_id date mode hours rate amount description is_deleted updated_at"),
        flat("leave_types", "id name default_days description is_paid is_deleted updated_at"),
        flat("leave_requests", "id employee_id leave_type_id from_date to_date days status note is_deleted updated_at"),
        flat("asset_maintenances",
             "id maintenance_no asset_id maintenance_date maintenance_type description cost vendor_name "
             "performed_by next_due_date capitalize status counter_account_id journal_entry_id "
             "is_deleted updated_at"),
        flat("services", "id name unit_id currency_id rate is_deleted updated_at"),
        document("service_invoices",
                 "id customer_id invoice_number subtotal discount_amount discount_type tax_amount total amount_paid "
                 "payment_method bank_account_id cash_account_id payment_status notes currency_id exchange_rate_at_invoice "
                 "sold_by_user_id invoice_date is_deleted updated_at",
                 {child("items", "service_invoice_items", "invoice_id",
                        "id service_id name_en unit_id quantity unit_price discount_rate tax_percent tax_amount total")}),
        document("asset_vouchers",
                 "id voucher_type voucher_no voucher_date status counter_account_id vendor_account_id currency_id "
                 "exchange_rate location_id period_from period_to total_amount gain_loss_amount journal_entry_id narration "
                 "is_deleted updated_at",
                 {child("lines", "asset_voucher_lines", "voucher_id",
                        "id asset_id amount disposal_type book_value accumulated_at_post period_from period_to")}),
        flat("fixed_assets",
             "id code name category_id acquisition_date put_to_use_date original_cost salvage_value "
             "depreciation_method useful_life_months wdv_rate_percent location_id custodian_employee_id "
             "serial_no model_no manufacturer narration status accumulated_depreciation disposed_date "
             "is_deleted updated_at"),
        flat("fixed_asset_categories",
             "id code name_en depreciation_method useful_life_months salvage_percent "
             "declining_factor asset_coa_account_id accum_dep_coa_account_id "
             "dep_expense_coa_account_id description is_active is_deleted updated_at"),
        flat("depot_items", "id name unit currency_id is_deleted"),
        flat("depot_stock_ins", "id entry_date account_id item_id currency_id bill_no unit qty cost details"),
        flat("depot_stock_outs", "id entry_date item_id qty expense_type_id details"),
        flat("product_imeis", "id product_id imei status reference_type reference_id reference_no updated_at"),
        flat("stock_movements",
             "id product_id warehouse_id qty_delta unit_cost movement_type reference_type reference_id "
             "movement_date batch_number"),
        flat("currency_balances", "id entity_type entity_id currency_id amount"),
        flat("currency_running_balances", "id entity_type entity_id currency_id balance"),
        flat("currency_ledger_entries",
             "id entity_type entity_id currency_id amount direction exchange_rate_at_entry "
             "base_amount reference_type reference_id description entry_date"),
        document("sales_invoices",
                 "id warehouse_id customer_id invoice_number subtotal discount_amount discount_type tax_amount total "
                 "amount_paid payment_method bank_account_id cash_account_id payment_status notes currency_id "
                 "exchange_rate_at_invoice invoice_date is_edited edited_by_user_id sold_by_user_id",
                 {child("items", "sales_invoice_items", "invoice_id",
                        "product_id name_en name_ar warehouse_id quantity unit_price unit_id unit_factor discount_rate "
                        "tax_percent tax_amount total batch_number")}),
        document("purchase_invoices",
                 "id warehouse_id supplier_id invoice_number subtotal discount_amount discount_type tax_amount total "
                 "amount_paid payment_method bank_account_id cash_account_id payment_status notes currency_id "
                 "exchange_rate_at_invoice invoice_date is_edited edited_by_user_id transit_status",
                 {child("items", "purchase_invoice_items", "invoice_id",
                        "product_id name_en name_ar warehouse_id quantity unit_price unit_id unit_factor discount_rate "
                        "tax_percent tax_amount total received_qty")}),
        flat("expenses",
             "id expense_type_id amount payment_method bank_account_id cash_account_id notes reference_no "
             "employee_name currency_id expense_date"),
        flat("bank_account_ledger",
             "id bank_account_id reference_id reference_type currency_id amount direction description "
             "exchange_rate_at_entry base_amount entry_date"),
        flat("cash_flow",
             "id user_id reference_id reference_type amount direction description currency_id "
             "exchange_rate_at_entry entry_date"),
        flat("payment_splits", "id invoice_id invoice_type payment_method bank_account_id amount"),
        flat("reminders", "id reference_type reference_id note remind_at done"),
        document("purchase_returns",
                 "id original_invoice_id original_invoice_no return_no return_date supplier_id supplier_name "
                 "returned_subtotal returned_total exchange_subtotal exchange_total net_amount status payment_method reason "
                 "notes",
                 {child("items", "purchase_return_items", "return_id",
                        "product_id product_name quantity unit_price line_total item_type")}),
        flat("document_categories", "id name"),
        flat("documents", "id category_id name details"),
        flat("document_files", "id document_id file_name mime_type data_base64"),
        flat("account_attachments", "id account_id file_name mime_type data_base64"),
        document("estimates",
                 "id estimate_no estimate_type customer_id customer_name subtotal discount_amount total status estimate_date "
                 "valid_until notes converted_invoice_id converted_invoice_no currency_id exchange_rate_at_estimate",
                 {child("items", "estimate_items", "estimate_id",
                        "product_id product_name product_code unit_name unit_id unit_factor warehouse_id quantity unit_price "
                        "discount_percent line_total")}),
        document("sales_returns",
                 "id original_invoice_id original_invoice_no return_no return_date customer_id customer_name warehouse_id "
                 "returned_subtotal returned_tax returned_total exchange_subtotal exchange_tax exchange_total net_amount "
                 "credit_note_no credit_amount currency_id exchange_rate_at_return status payment_method reason notes",
                 {child("items", "sales_return_items", "return_id",
                        "product_id product_name quantity unit_price unit_id unit_factor tax_percent tax_amount line_total "
                        "item_type")}),
        document("stock_adjustments",
                 "id warehouse_id adjustment_no adjustment_date adjustment_type reason notes total_value_impact status "
                 "created_by_user_id",
                 {child("items", "stock_adjustment_items", "adjustment_id",
                        "product_id product_name qty_before qty_change unit_cost value_impact")}),
        document("warehouse_transfers", "id from_warehouse_id to_warehouse_id status notes transfer_date",
                 {child("items", "warehouse_transfer_items", "transfer_id", "product_id quantity unit_id unit_factor")}),
        document("transits", "id transit_number supplier_id total_transit_amount notes status transit_date",
                 {child("items", "transit_items", "transit_id",
                        "purchase_invoice_id purchase_item_id product_id name_en warehouse_id unit_cost_base "
                        "received_qty_base real_unit_cost_base prior_purchase_price prior_selling_price"),
                  child("expenses", "transit_expenses", "transit_id",
                        "account_id currency_id amount rate rate_op converted_amount description settlement_method "
                        "bank_account_id cash_account_id")}),
        document("production_entries", "id production_number currency_id comment total_raw_cost total_produced_cost entry_date",
                 {child("raw_lines", "production_raw_lines", "production_entry_id",
                        "product_id warehouse_id lot_id unit_id unit_factor qty_used qty_recycle qty_damage unit_cost "
                        "total_cost"),
                  child("output_lines", "production_output_lines", "production_entry_id",
                        "product_id warehouse_id lot_id batch_number unit_id unit_factor qty unit_cost total_cost")}),
        document("production_raw_relations",
                 "id name primary_product_id primary_qty primary_cost is_deleted primary_unit_id primary_unit_factor",
                 {child("raw_items", "production_relation_raw_items", "relation_id", "product_id qty cost unit_id unit_factor"),
                  child("output_items", "production_relation_output_items", "relation_id",
                        "product_id qty cost_percent cost unit_id unit_factor")}),
        document("auto_production_entries",
                 "id relation_id production_number currency_id system_expenses total_raw_cost total_damage_cost "
                 "total_real_cost total_produced_cost entry_date",
                 {child("raw_lines", "auto_production_raw_lines", "auto_production_entry_id",
                        "product_id warehouse_id is_primary unit_id unit_factor qty_used qty_damage unit_cost total_cost "
                        "damage_cost"),
                  child("output_lines", "auto_production_output_lines", "auto_production_entry_id",
                        "product_id warehouse_id lot_id unit_id unit_factor qty cost_percent unit_cost total_cost")}),
        flat("audit_logs",
             "id occurred_at user_id user_name module action entity_table record_id record_label description "
             "changes snapshot reason ip_address device_name os app_version device_id"),
        flat("login_activities",
             "id user_id user_name activity status failure_reason ip_address device_name os app_version "
             "device_id login_at logout_at"),
        flat("hr_loans",
             "id tenant_id loan_number employee_id loan_type amount currency_id exchange_rate_at_loan description "
             "loan_date repayment_method installment_count first_installment_date last_installment_date "
             "payment_account_id payment_date reference_no paid_by_user_id status is_deleted"),
        flat("hr_loan_repayments",
             "id tenant_id loan_id amount base_amount repayment_date source payroll_record_id account_id "
             "note"),
        flat("hr_loan_attachments", "id tenant_id loan_id file_name mime_type data_base64"),
        flat("employee_advances",
             "id tenant_id advance_number advance_date employee_id department_id amount currency_id "
             "paid_from_account_id paid_by notes is_deleted updated_by updated_at"),
        flat("employee_advance_recoveries", "id tenant_id advance_id payroll_record_id amount"),
        flat("sale_additional_services",
             "id tenant_id sale_invoice_id vendor_id description unit_name qty sale_price cost "
             "sort_order currency_id entry_cost entry_sale_price"),
        flat("roles", "id tenant_id name description permissions is_system is_deleted"),
    };
    PayloadSpec groups = flat("account_groups", "id type");
    groups.shape = PayloadShape::GroupNames;
    specs.push_back(groups);
    PayloadSpec journal = flat("journal_entries", "id reference_id reference_type description entry_date");
    journal.shape = PayloadShape::JournalEntry;
    specs.push_back(journal);
    return specs;
}

} // namespace

const std::vector<PayloadSpec>& backfillCatalogue()
{
    static const std::vector<PayloadSpec> catalogue = build();
    return catalogue;
}

const PayloadSpec& payloadSpec(const QString& id)
{
    for (const PayloadSpec& spec : backfillCatalogue())
        if (spec.id == id)
            return spec;
    throw std::out_of_range("no backfill payload for " + id.toStdString());
}
