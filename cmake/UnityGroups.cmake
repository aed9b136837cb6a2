# Written by scripts/unity_groups: which sources of a target compile as one translation
# unit. A source not listed here compiles on its own.
kestrovan_unity_group(accounts_gui_tests 0
  tests/features/business_list/account_list_screen_test.cpp
  tests/features/business_list/create_account_test.cpp
  tests/features/business_list/currency_step_test.cpp
  tests/features/business_list/cloud/cloud_login_screen_test.cpp)
kestrovan_unity_group(accounts_gui_tests 1
  tests/features/business_list/list_screen_flows_test.cpp
  tests/features/business_list/connect_database_test.cpp)
kestrovan_unity_group(accounts_tests 0
  tests/platform/business_files/credential_store_test.cpp
  tests/platform/business_files/account_list_file_test.cpp
  tests/platform/business_files/account_manager_test.cpp
  tests/platform/business_files/business_creation_test.cpp
  tests/platform/business_files/backup_service_test.cpp
  tests/platform/business_files/interrupted_changes_test.cpp)
kestrovan_unity_group(api_tests 0
  tests/platform/api/api_client_test.cpp
  tests/platform/api/machine_id_test.cpp
  tests/platform/api/cloud_restore_test.cpp)
kestrovan_unity_group(app_tests 0
  tests/app/main_window_test.cpp
  tests/app/interface_language_test.cpp)
kestrovan_unity_group(assets_gui_tests 0
  tests/features/assets/asset_voucher_state_test.cpp
  tests/features/assets/asset_register_state_test.cpp
  tests/features/assets/asset_maintenance_state_test.cpp
  tests/features/assets/asset_register_tabs_test.cpp
  tests/features/assets/asset_maintenance_tab_test.cpp
  tests/features/assets/asset_disposal_tab_test.cpp)
kestrovan_unity_group(assets_state 0
  src/features/assets/asset_acquisition_state.cpp
  src/features/assets/asset_categories_state.cpp
  src/features/assets/asset_depreciation_state.cpp
  src/features/assets/asset_disposal_state.cpp
  src/features/assets/asset_maintenance_state.cpp
  src/features/assets/asset_register_state.cpp
  src/features/assets/assets_queries.cpp)
kestrovan_unity_group(assets_ui 0
  src/features/assets/asset_acquisition_tab.cpp
  src/features/assets/asset_categories_tab.cpp
  src/features/assets/asset_depreciation_tab.cpp
  src/features/assets/asset_disposal_tab.cpp
  src/features/assets/asset_tab_base.cpp
  src/features/assets/asset_voucher_widgets.cpp
  src/features/assets/assets_screens.cpp
  src/features/assets/fixed_assets_hub_screen.cpp)
kestrovan_unity_group(assets_ui 1
  src/features/assets/asset_list_tab.cpp
  src/features/assets/asset_maintenance_tab.cpp)
kestrovan_unity_group(audit_tests 0
  tests/platform/audit/audit_recorder_test.cpp
  tests/platform/audit/audit_context_test.cpp
  tests/platform/audit/audit_sale_test.cpp)
kestrovan_unity_group(business_list_state 0
  src/features/business_list/account_list_state.cpp
  src/features/business_list/connect_database_state.cpp
  src/features/business_list/create_account_state.cpp)
kestrovan_unity_group(business_list_ui 0
  src/features/business_list/account_card.cpp
  src/features/business_list/account_list_screen.cpp
  src/features/business_list/cloud_login_screen.cpp
  src/features/business_list/connect_database_screen.cpp
  src/features/business_list/create_account_screen.cpp
  src/features/business_list/currency_dialog.cpp
  src/features/business_list/currency_rates.cpp
  src/features/business_list/host_password_dialog.cpp
  src/features/business_list/import_database_dialog.cpp
  src/features/business_list/unlock_dialog.cpp)
kestrovan_unity_group(catalogue_state 0
  src/features/catalogue/add_edit_product_state.cpp
  src/features/catalogue/bulk_import_state.cpp
  src/features/catalogue/catalogue_queries.cpp
  src/features/catalogue/master_data_list_state.cpp
  src/features/catalogue/product_form_queries.cpp
  src/features/catalogue/products_hub_state.cpp
  src/features/catalogue/products_screen_state.cpp)
kestrovan_unity_group(catalogue_tests 0
  tests/features/catalogue/products_query_test.cpp
  tests/features/catalogue/products_state_test.cpp
  tests/features/catalogue/product_export_test.cpp
  tests/features/catalogue/bulk_import_dialog_test.cpp
  tests/features/catalogue/products_screen_test.cpp
  tests/features/catalogue/products_frame_test.cpp
  tests/features/catalogue/master_data_test.cpp
  tests/features/catalogue/products_hub_test.cpp
  tests/features/catalogue/expiring_products_test.cpp
  tests/features/catalogue/product_form_state_test.cpp
  tests/features/catalogue/product_form_logic_test.cpp
  tests/features/catalogue/product_form_screen_test.cpp)
kestrovan_unity_group(catalogue_ui 0
  src/features/catalogue/add_edit_product_screen.cpp
  src/features/catalogue/bulk_import_dialog.cpp
  src/features/catalogue/catalogue_screens.cpp
  src/features/catalogue/csv_save.cpp
  src/features/catalogue/master_data_screen.cpp
  src/features/catalogue/products_hub_screen.cpp)
kestrovan_unity_group(catalogue_ui 1
  src/features/catalogue/master_data_list.cpp
  src/features/catalogue/product_detail_panel.cpp)
kestrovan_unity_group(catalogue_ui 2
  src/features/catalogue/product_rows.cpp
  src/features/catalogue/products_screen.cpp)
kestrovan_unity_group(cloud_service_tests 0
  tests/cloud/cloud_service_test.cpp
  tests/cloud/cloud_hostile_test.cpp
  tests/cloud/cloud_limits_test.cpp)
kestrovan_unity_group(cloud_shop_tests 0
  tests/cloud/cloud_shop_fixture.cpp
  tests/cloud/cloud_shop_test.cpp
  tests/cloud/cloud_convergence_test.cpp
  tests/cloud/cloud_link_test.cpp)
kestrovan_unity_group(core_utils_tests 0
  tests/ui/state/ordered_json_test.cpp
  tests/ui/state/ordered_json_keys_test.cpp
  tests/ui/state/solar_hijri_test.cpp
  tests/ui/state/jalali_picker_state_test.cpp
  tests/ui/state/page_slice_test.cpp
  tests/ui/state/text_sort_test.cpp
  tests/ui/state/phone_rules_test.cpp
  tests/ui/state/reference_labels_test.cpp
  tests/ui/state/file_dialog_folders_test.cpp
  tests/ui/state/hidden_columns_test.cpp
  tests/ui/state/list_frame_state_test.cpp
  tests/ui/state/tab_hub_state_test.cpp
  tests/ui/state/picker_states_test.cpp
  tests/ui/state/print_formats_test.cpp
  tests/ui/state/quick_warehouse_test.cpp
  tests/ui/state/display_sizing_test.cpp
  tests/ui/state/local_time_zone_test.cpp
  tests/ui/state/print_words_test.cpp
  tests/ui/state/currency_dialog_states_test.cpp
  tests/ui/state/pull_gesture_test.cpp
  tests/ui/state/line_picker_state_test.cpp
  tests/ui/state/barcode_scanner_test.cpp
  tests/ui/state/report_table_state_test.cpp)
kestrovan_unity_group(core_utils_tests 1
  tests/ui/state/date_range_state_test.cpp
  tests/ui/state/print_preview_state_test.cpp
  tests/ui/state/business_phone_test.cpp)
kestrovan_unity_group(core_utils_tests 2
  tests/ui/state/register_list_state_test.cpp
  tests/ui/state/document_editor_state_test.cpp)
kestrovan_unity_group(core_utils_tests 3
  tests/ui/state/currency_ledger_card_state_test.cpp
  tests/ui/state/report_filter_dropdown_state_test.cpp)
kestrovan_unity_group(core_utils_tests 4
  tests/ui/state/report_controls_state_test.cpp
  tests/ui/state/report_tab_declaration_test.cpp)
kestrovan_unity_group(core_widgets_tests 0
  tests/ui/widgets/notification_test.cpp
  tests/ui/widgets/list_controls_test.cpp
  tests/ui/widgets/hub_and_delete_test.cpp
  tests/ui/widgets/searchable_pickers_test.cpp
  tests/ui/widgets/phone_widgets_test.cpp
  tests/ui/widgets/small_controls_test.cpp
  tests/ui/widgets/print_dialogs_test.cpp
  tests/ui/widgets/quick_create_dialogs_test.cpp
  tests/ui/widgets/currency_dialogs_test.cpp
  tests/ui/widgets/imei_picker_dialog_test.cpp
  tests/ui/widgets/fiscal_year_filter_bar_test.cpp
  tests/ui/widgets/list_parts_test.cpp
  tests/ui/widgets/box_drawn_label_test.cpp
  tests/ui/widgets/dialog_fit_test.cpp
  tests/ui/widgets/shortcut_underline_test.cpp
  tests/ui/widgets/depot_controls_test.cpp
  tests/ui/widgets/hr_date_field_test.cpp
  tests/ui/splash/splash_screen_test.cpp
  tests/ui/updates/app_version_footer_test.cpp
  tests/ui/widgets/report_filter_dropdown_test.cpp
  tests/ui/widgets/report_column_filter_test.cpp)
kestrovan_unity_group(core_widgets_tests 1
  tests/ui/widgets/date_widgets_test.cpp
  tests/ui/widgets/currency_ledger_card_test.cpp
  tests/ui/widgets/bar_chart_widget_test.cpp
  tests/ui/widgets/report_table_test.cpp)
kestrovan_unity_group(core_widgets_tests 2
  tests/ui/widgets/account_statement_print_test.cpp
  tests/ui/widgets/report_tabs_screen_test.cpp
  tests/ui/widgets/paged_report_tab_test.cpp)
kestrovan_unity_group(core_widgets_tests 3
  tests/ui/widgets/sync_controls_test.cpp
  tests/ui/widgets/report_controls_test.cpp)
kestrovan_unity_group(dashboard_gui_tests 0
  tests/features/dashboard/dashboard_metrics_provider_test.cpp
  tests/features/dashboard/dashboard_screen_state_test.cpp
  tests/features/dashboard/dashboard_side_state_test.cpp
  tests/features/dashboard/journal_transactions_state_test.cpp
  tests/features/dashboard/dashboard_screen_test.cpp
  tests/features/dashboard/journal_transactions_tab_test.cpp)
kestrovan_unity_group(dashboard_state 0
  src/features/dashboard/dashboard_metrics_provider.cpp
  src/features/dashboard/dashboard_queries.cpp
  src/features/dashboard/dashboard_screen_state.cpp
  src/features/dashboard/dashboard_side_state.cpp
  src/features/dashboard/journal_transactions_state.cpp)
kestrovan_unity_group(dashboard_ui 0
  src/features/dashboard/dashboard_screen.cpp
  src/features/dashboard/journal_transactions_tab.cpp)
kestrovan_unity_group(database_tests 0
  tests/database/encrypted_connection_test.cpp
  tests/database/cipher_provider_test.cpp
  tests/database/database_worker_test.cpp
  tests/database/app_database_test.cpp
  tests/database/schema_heal_test.cpp
  tests/database/schema_golden_test.cpp
  tests/database/live_query_test.cpp
  tests/database/row_change_log_test.cpp
  tests/database/row_counts_test.cpp
  tests/database/search_pieces_test.cpp
  tests/database/expense_journal_lines_test.cpp
  tests/database/transaction_hooks_test.cpp
  tests/database/deferred_insert_test.cpp
  tests/database/account_list_counts_test.cpp
  tests/database/table_aside_test.cpp
  tests/database/invoice_day_counts_test.cpp
  tests/database/return_day_counts_test.cpp
  tests/database/employee_advance_figures_test.cpp
  tests/database/employee_advance_sums_test.cpp
  tests/database/overtime_month_hours_test.cpp
  tests/database/payslip_valuations_test.cpp
  tests/database/journal_entry_sides_test.cpp
  tests/database/purchase_line_day_totals_test.cpp
  tests/database/sales_kept_totals_test.cpp
  tests/database/sales_day_slice_totals_test.cpp
  tests/database/kept_returns_reads_test.cpp
  tests/database/sales_service_rows_test.cpp
  tests/database/schema_gen_test.cpp
  tests/database/sync/sync_queue_test.cpp)
kestrovan_unity_group(database_tests 1
  tests/database/product_last_moves_test.cpp
  tests/database/asset_depreciation_sums_test.cpp
  tests/database/schema_marks_test.cpp)
kestrovan_unity_group(database_tests 2
  tests/database/sales_line_kept_totals_test.cpp
  tests/database/gathered_log_vfs_test.cpp)
kestrovan_unity_group(database_upgrade_tests 0
  tests/database/upgrade/preferences_test.cpp
  tests/database/upgrade/settings_test.cpp
  tests/database/upgrade/coa_repair_test.cpp
  tests/database/upgrade/data_wipe_test.cpp
  tests/database/upgrade/schema_upgrade_test.cpp)
kestrovan_unity_group(depot_gui_tests 0
  tests/features/depot/depot_items_test.cpp
  tests/features/depot/depot_moves_test.cpp
  tests/features/depot/depot_voucher_pdf_test.cpp
  tests/features/depot/depot_report_test.cpp)
kestrovan_unity_group(depot_state 0
  src/features/depot/depot_items_state.cpp
  src/features/depot/depot_moves_state.cpp
  src/features/depot/depot_queries.cpp)
kestrovan_unity_group(depot_ui 0
  src/features/depot/depot_hub_screen.cpp
  src/features/depot/depot_in_tab.cpp
  src/features/depot/depot_items_tab.cpp
  src/features/depot/depot_moves_widgets.cpp
  src/features/depot/depot_out_tab.cpp
  src/features/depot/depot_report_tab.cpp
  src/features/depot/depot_screens.cpp
  src/features/depot/depot_voucher_print.cpp)
kestrovan_unity_group(documents_state 0
  src/features/documents/documents_queries.cpp
  src/features/documents/documents_state.cpp)
kestrovan_unity_group(documents_tests 0
  tests/platform/documents/document_parsers_test.cpp
  tests/platform/documents/csv_sheet_test.cpp
  tests/platform/documents/hostile_documents_test.cpp
  tests/platform/documents/document_preview_parse_test.cpp)
kestrovan_unity_group(documents_ui 0
  src/features/documents/account_attachments_screen.cpp
  src/features/documents/document_categories_screen.cpp
  src/features/documents/documents_hub_screen.cpp
  src/features/documents/documents_kit.cpp
  src/features/documents/documents_screen.cpp
  src/features/documents/documents_screens.cpp
  src/features/documents/documents_tab.cpp)
kestrovan_unity_group(domain_tests 0
  tests/domain/accounting/chart_links_test.cpp
  tests/domain/accounting/opening_balances_test.cpp
  tests/domain/accounting/balance_corrections_test.cpp
  tests/domain/accounting/journal_entry_details_test.cpp
  tests/domain/accounting/tenant_seed_test.cpp
  tests/domain/accounting/ledger_line_details_test.cpp
  tests/domain/accounting/ledger_statement_source_test.cpp
  tests/domain/accounting/ledger_statement_random_test.cpp
  tests/domain/accounting/services/money_test.cpp
  tests/domain/accounting/services/ledger_totals_test.cpp
  tests/domain/accounting/services/currency_ledger_test.cpp
  tests/domain/accounting/services/credit_fx_cash_test.cpp
  tests/domain/accounting/services/sync_payloads_test.cpp
  tests/domain/accounting/services/journal_kept_tables_test.cpp
  tests/domain/accounting/services/currency_catalogue_test.cpp
  tests/domain/accounting/services/exchange_journal_test.cpp
  tests/domain/accounting/services/fiscal_year_closing_test.cpp
  tests/domain/accounting/services/party_money_test.cpp
  tests/domain/accounting/services/expense_test.cpp
  tests/domain/accounting/services/expense_types_test.cpp
  tests/domain/accounting/services/money_random_test.cpp
  tests/domain/accounting/services/journal_writer_test.cpp
  tests/domain/assets/asset_payload_test.cpp
  tests/domain/assets/depreciation_rule_test.cpp
  tests/domain/assets/depreciation_schedule_test.cpp
  tests/domain/assets/asset_maintenance_service_test.cpp
  tests/domain/depot/depot_payload_test.cpp
  tests/domain/depot/depot_service_test.cpp
  tests/domain/depot/depot_refusal_test.cpp
  tests/domain/depot/depot_backfill_test.cpp
  tests/domain/depot/depot_day_sums_test.cpp
  tests/domain/documents/open_copies_test.cpp)
kestrovan_unity_group(domain_tests 1
  tests/domain/accounting/services/journal_posting_test.cpp
  tests/domain/payroll/payroll_rules_test.cpp
  tests/domain/production/production_units_test.cpp
  tests/domain/reports/report_format_test.cpp
  tests/domain/reports/report_sql_filter_test.cpp
  tests/domain/reports/report_currency_test.cpp
  tests/domain/reports/ar_ap_balances_test.cpp
  tests/domain/reports/line_share_split_test.cpp
  tests/domain/reports/expiry_classification_test.cpp
  tests/domain/rules/inventory_rules_test.cpp
  tests/domain/rules/asset_rules_test.cpp
  tests/domain/rules/document_numbers_test.cpp
  tests/domain/trade/invoice_numbers_test.cpp)
kestrovan_unity_group(domain_tests 2
  tests/domain/accounting/services/fiscal_year_test.cpp
  tests/domain/accounting/services/payment_service_test.cpp
  tests/domain/parties/shareholder_rules_test.cpp
  tests/domain/reports/sales_report_services_test.cpp
  tests/domain/reports/purchase_report_pages_test.cpp
  tests/domain/rules/trade_rules_test.cpp
  tests/domain/rules/production_rules_test.cpp
  tests/domain/stock/imei_service_test.cpp
  tests/domain/stock/stock_random_test.cpp
  tests/domain/trade/sale_additional_service_test.cpp
  tests/domain/trade/sale_reversal_test.cpp
  tests/domain/trade/sale_return_test.cpp
  tests/domain/trade/estimate_service_test.cpp)
kestrovan_unity_group(domain_tests 3
  tests/domain/assets/fixed_asset_service_test.cpp
  tests/domain/assets/asset_report_queries_test.cpp
  tests/domain/hr/employee_service_test.cpp
  tests/domain/hr/leave_service_test.cpp
  tests/domain/hr/overtime_service_test.cpp
  tests/domain/hr/hr_outbox_test.cpp
  tests/domain/hr/org_list_services_test.cpp
  tests/domain/hr/attendance_service_test.cpp
  tests/domain/payroll/hr_loan_service_test.cpp
  tests/domain/payroll/salary_tax_service_test.cpp
  tests/domain/payroll/payroll_accrual_test.cpp
  tests/domain/payroll/payroll_generation_test.cpp
  tests/domain/parties/party_account_service_test.cpp
  tests/domain/parties/account_group_service_test.cpp
  tests/domain/parties/account_page_writes_test.cpp
  tests/domain/parties/shareholder_service_test.cpp
  tests/domain/production/manual_production_post_test.cpp
  tests/domain/production/manual_production_reverse_test.cpp
  tests/domain/production/manual_production_refusal_test.cpp
  tests/domain/production/production_formula_test.cpp
  tests/domain/production/auto_production_post_test.cpp
  tests/domain/production/auto_production_refusal_test.cpp
  tests/domain/production/auto_production_remove_test.cpp
  tests/domain/reports/financial_statements_test.cpp
  tests/domain/reports/statement_queries_test.cpp
  tests/domain/reports/general_ledger_page_test.cpp
  tests/domain/reports/sales_report_queries_test.cpp
  tests/domain/reports/sales_party_product_reports_test.cpp
  tests/domain/reports/report_local_moments_test.cpp
  tests/domain/reports/sales_return_cost_test.cpp
  tests/domain/reports/sales_return_tax_test.cpp
  tests/domain/reports/purchase_report_queries_test.cpp)
kestrovan_unity_group(domain_tests 4
  tests/domain/assets/asset_voucher_service_test.cpp
  tests/domain/reports/dashboard_metrics_test.cpp
  tests/domain/stock/product_search_test.cpp)
kestrovan_unity_group(domain_tests 5
  tests/domain/reports/report_model_test.cpp
  tests/domain/reports/report_job_test.cpp
  tests/domain/reports/sales_kept_reports_test.cpp
  tests/domain/reports/expense_report_queries_test.cpp
  tests/domain/rules/hr_rules_test.cpp
  tests/domain/stock/product_import_reader_test.cpp)
kestrovan_unity_group(domain_tests 6
  tests/domain/reports/sales_report_lines_test.cpp
  tests/domain/reports/transaction_history_test.cpp
  tests/domain/reports/production_movement_run_sums_test.cpp
  tests/domain/stock/stock_adjustment_test.cpp
  tests/domain/stock/warehouse_transfer_test.cpp
  tests/domain/stock/product_import_test.cpp
  tests/domain/trade/domain_refusal_language_test.cpp
  tests/domain/trade/sale_service_test.cpp
  tests/domain/trade/sales_random_test.cpp
  tests/domain/trade/posting_rows_test.cpp
  tests/domain/trade/estimate_conversion_test.cpp
  tests/domain/trade/purchase_return_test.cpp
  tests/domain/trade/transit_test.cpp
  tests/domain/trade/purchase_random_test.cpp
  tests/domain/trade/service_invoice_test.cpp
  tests/domain/trade/service_catalog_test.cpp)
kestrovan_unity_group(domain_tests 7
  tests/domain/reports/purchase_product_reports_test.cpp
  tests/domain/reports/hr_report_queries_test.cpp
  tests/domain/reports/hr_leave_benefit_reports_test.cpp
  tests/domain/reports/inventory_report_queries_test.cpp
  tests/domain/reports/production_report_queries_test.cpp)
kestrovan_unity_group(domain_tests 8
  tests/domain/rules/accounting_rules_test.cpp
  tests/domain/stock/inventory_service_test.cpp
  tests/domain/stock/unit_hierarchy_test.cpp
  tests/domain/trade/purchase_service_test.cpp)
kestrovan_unity_group(expenses_gui_tests 0
  tests/features/expenses/expenses_list_test.cpp
  tests/features/expenses/expenses_state_test.cpp
  tests/features/expenses/expenses_screen_test.cpp)
kestrovan_unity_group(expenses_state 0
  src/features/expenses/expense_types_state.cpp
  src/features/expenses/expenses_queries.cpp
  src/features/expenses/expenses_screen_state.cpp)
kestrovan_unity_group(expenses_ui 0
  src/features/expenses/expense_entry_form.cpp
  src/features/expenses/expenses_hub_screen.cpp
  src/features/expenses/expenses_screens.cpp)
kestrovan_unity_group(expenses_ui 1
  src/features/expenses/expense_types_screen.cpp
  src/features/expenses/expenses_screen.cpp)
kestrovan_unity_group(financial_reports_tests 0
  tests/features/reports/financial_reports_screen_test.cpp
  tests/features/reports/report_print_preview_test.cpp)
kestrovan_unity_group(financial_reports_tests 1
  tests/features/reports/statement_frame_test.cpp
  tests/features/reports/trial_balance_test.cpp
  tests/features/reports/profit_loss_test.cpp
  tests/features/reports/balance_sheet_test.cpp
  tests/features/reports/ledger_reports_test.cpp
  tests/features/reports/financial_tab_compute_test.cpp
  tests/features/reports/statement_tab_compute_test.cpp)
kestrovan_unity_group(gl_state 0
  src/features/gl/account_picker_state.cpp
  src/features/gl/coa_journal_state.cpp
  src/features/gl/coa_screen_state.cpp
  src/features/gl/currencies_state.cpp
  src/features/gl/fiscal_year_state.cpp
  src/features/gl/gl_queries.cpp
  src/features/gl/journal_edit_state.cpp
  src/features/gl/journal_voucher_form_state.cpp
  src/features/gl/coa_tree.cpp)
kestrovan_unity_group(gl_state 1
  src/features/gl/journal_screen_state.cpp
  src/features/gl/coa_account_entries.cpp)
kestrovan_unity_group(gl_tests 0
  tests/features/gl/coa_tree_test.cpp
  tests/features/gl/coa_state_test.cpp
  tests/features/gl/coa_entries_test.cpp
  tests/features/gl/coa_journal_test.cpp
  tests/features/gl/journal_book_test.cpp
  tests/features/gl/journal_voucher_form_test.cpp
  tests/features/gl/reminder_dialog_test.cpp)
kestrovan_unity_group(gl_tests 1
  tests/features/gl/journal_screen_state_test.cpp
  tests/features/gl/journal_screen_test.cpp
  tests/features/gl/account_picker_test.cpp
  tests/features/gl/coa_screen_test.cpp
  tests/features/gl/fiscal_year_screen_test.cpp
  tests/features/gl/currencies_screen_test.cpp
  tests/features/gl/journal_voucher_pdf_test.cpp
  tests/features/gl/credit_side_words_test.cpp)
kestrovan_unity_group(gl_ui 0
  src/features/gl/account_picker_field.cpp
  src/features/gl/coa_journal_screen.cpp
  src/features/gl/currencies_screen.cpp
  src/features/gl/gl_screens.cpp
  src/features/gl/gl_widgets.cpp
  src/features/gl/journal_voucher_card.cpp
  src/features/gl/journal_voucher_print.cpp)
kestrovan_unity_group(gl_ui 1
  src/features/gl/coa_screen.cpp
  src/features/gl/fiscal_year_screen.cpp
  src/features/gl/journal_screen.cpp)
kestrovan_unity_group(gl_ui 2
  src/features/gl/journal_cards.cpp
  src/features/gl/journal_edit_dialog.cpp)
kestrovan_unity_group(hr_gui_tests 0
  tests/features/hr/employees_list_test.cpp
  tests/features/hr/employee_form_state_test.cpp
  tests/features/hr/attendance_sheet_test.cpp
  tests/features/hr/loans_test.cpp
  tests/features/hr/generate_payroll_state_test.cpp
  tests/features/hr/payroll_list_test.cpp
  tests/features/hr/leave_forms_state_test.cpp
  tests/features/hr/hr_controls_test.cpp
  tests/features/hr/hr_screens_test.cpp
  tests/features/hr/org_names_tab_test.cpp
  tests/features/hr/shifts_tab_test.cpp
  tests/features/hr/attendance_tab_test.cpp
  tests/features/hr/loans_screens_test.cpp
  tests/features/hr/salary_tax_tab_test.cpp
  tests/features/hr/payroll_tab_test.cpp
  tests/features/hr/leave_tabs_test.cpp
  tests/features/hr/payroll_pay_dialog_test.cpp
  tests/features/hr/payroll_detail_page_test.cpp
  tests/features/hr/advances_tab_test.cpp)
kestrovan_unity_group(hr_state 0
  src/features/hr/advances_queries.cpp
  src/features/hr/advances_state.cpp
  src/features/hr/attendance_queries.cpp
  src/features/hr/attendance_state.cpp
  src/features/hr/employee_form_state.cpp
  src/features/hr/employees_queries.cpp
  src/features/hr/employees_state.cpp
  src/features/hr/generate_payroll_state.cpp
  src/features/hr/leave_requests_state.cpp
  src/features/hr/leave_types_state.cpp
  src/features/hr/loan_form_state.cpp
  src/features/hr/loans_state.cpp
  src/features/hr/org_names_queries.cpp
  src/features/hr/org_names_state.cpp
  src/features/hr/overtime_state.cpp
  src/features/hr/payroll_detail_state.cpp
  src/features/hr/payroll_pay_dialog_state.cpp
  src/features/hr/payroll_queries.cpp
  src/features/hr/payroll_tab_state.cpp
  src/features/hr/salary_tax_queries.cpp
  src/features/hr/salary_tax_state.cpp
  src/features/hr/shifts_queries.cpp
  src/features/hr/shifts_state.cpp)
kestrovan_unity_group(hr_ui 0
  src/features/hr/advances_tab.cpp
  src/features/hr/attendance_tab.cpp
  src/features/hr/employee_form_page.cpp
  src/features/hr/employees_tab.cpp
  src/features/hr/generate_payroll_dialog.cpp
  src/features/hr/hr_hub_screen.cpp
  src/features/hr/hr_list_parts.cpp
  src/features/hr/hr_list_tab.cpp
  src/features/hr/hr_screens.cpp
  src/features/hr/hr_tab_parts.cpp
  src/features/hr/leave_types_tab.cpp
  src/features/hr/loan_voucher_print.cpp
  src/features/hr/loans_tab.cpp
  src/features/hr/overtime_tab.cpp
  src/features/hr/payroll_detail_page.cpp
  src/features/hr/payroll_pay_dialog.cpp
  src/features/hr/payroll_print.cpp
  src/features/hr/payroll_tab.cpp
  src/features/hr/salary_tax_tab.cpp)
kestrovan_unity_group(hr_ui 1
  src/features/hr/leave_requests_tab.cpp
  src/features/hr/loan_form.cpp
  src/features/hr/org_names_tab.cpp
  src/features/hr/shifts_tab.cpp)
kestrovan_unity_group(inventory_lot_report_tests 0
  tests/features/reports/inventory_movement_reports_test.cpp
  tests/features/reports/inventory_lot_reports_test.cpp)
kestrovan_unity_group(kestrovan_app 0
  src/app/account_list_shell.cpp
  src/app/interface_language.cpp
  src/app/main_window.cpp
  src/app/program.cpp
  src/app/report_environment_fill.cpp
  src/app/workspace_app.cpp)
kestrovan_unity_group(kestrovan_base 0
  src/base/atomic_file.cpp
  src/base/csv_writer.cpp
  src/base/depot_money.cpp
  src/base/domain_exceptions.cpp
  src/base/exception_text.cpp
  src/base/local_time_zone.cpp
  src/base/localization/account_names.cpp
  src/base/localization/builtin_catalogue.cpp
  src/base/localization/file_size_text.cpp
  src/base/localization/translate.cpp
  src/base/log.cpp
  src/base/money.cpp
  src/base/ordered_json.cpp
  src/base/page_format.cpp
  src/base/page_slice.cpp
  src/base/perm_action.cpp
  src/base/permission_catalogue.cpp
  src/base/permission_map.cpp
  src/base/rate_text.cpp
  src/base/reference_labels.cpp
  src/base/shareholder_numbers.cpp
  src/base/signed_money.cpp
  src/base/solar_hijri.cpp
  src/base/state_node.cpp
  src/base/text_fold.cpp
  src/base/text_sort.cpp
  src/base/user_names.cpp)
kestrovan_unity_group(kestrovan_cloud_service 0
  cloud/change_settler.cpp
  cloud/http_server.cpp
  cloud/pg.cpp
  cloud/synced_tables.cpp)
kestrovan_unity_group(kestrovan_cloud_test_support 0
  tests/cloud/cloud_cluster.cpp
  tests/cloud/cloud_calls.cpp)
kestrovan_unity_group(kestrovan_database 0
  src/database/account_list_counts.cpp
  src/database/app_preferences.cpp
  src/database/business_database.cpp
  src/database/cipher_provider.cpp
  src/database/coa_type_repair.cpp
  src/database/database_base.cpp
  src/database/database_worker.cpp
  src/database/document_number_indexes.cpp
  src/database/gathered_log_vfs.cpp
  src/database/interface_database.cpp
  src/database/pos_settings_repair.cpp
  src/database/pos_settings_store.cpp
  src/database/query_executor.cpp
  src/database/row_change_log.cpp
  src/database/schema_marks.cpp
  src/database/schema_upgrade.cpp
  src/database/search_candidates.cpp
  src/database/sql_value.cpp
  src/database/sqlcipher_setup.cpp
  src/database/sqlite_executor.cpp
  src/database/sync_queue.cpp)
kestrovan_unity_group(kestrovan_database 1
  src/database/app_database.cpp
  src/database/asset_maintenance_day_counts.cpp
  src/database/attendance_span_counts.cpp
  src/database/audit_secret_changes.cpp
  src/database/employee_advance_figures.cpp
  src/database/employee_advance_sums.cpp
  src/database/estimate_day_totals.cpp
  src/database/expense_journal_lines.cpp
  src/database/invoice_day_counts.cpp
  src/database/journal_entry_sides.cpp
  src/database/overtime_month_hours.cpp
  src/database/payslip_valuations.cpp
  src/database/product_last_moves.cpp
  src/database/production_day_runs.cpp
  src/database/production_movement_day_sums.cpp
  src/database/production_movement_run_sums.cpp
  src/database/production_output_day_sums.cpp
  src/database/production_wastage_day_sums.cpp
  src/database/purchase_category_days.cpp
  src/database/purchase_line_day_totals.cpp
  src/database/return_day_counts.cpp
  src/database/sales_currency_totals.cpp
  src/database/sales_day_slice_totals.cpp
  src/database/sales_kept_totals.cpp
  src/database/sales_service_rows.cpp
  src/database/search_pieces.cpp
  src/database/shareholder_number_marks.cpp
  src/database/stock_balance_sums.cpp
  src/database/stock_month_totals.cpp
  src/database/trigger_kept_table.cpp)
kestrovan_unity_group(kestrovan_database 2
  src/database/asset_depreciation_sums.cpp
  src/database/data_wipe.cpp)
kestrovan_unity_group(kestrovan_database 3
  src/database/auto_production_day_sums.cpp
  src/database/ledger_day_totals.cpp
  src/database/sales_line_kept_totals.cpp)
kestrovan_unity_group(kestrovan_database 4
  src/database/depot_day_sums.cpp
  src/database/row_counts.cpp)
kestrovan_unity_group(kestrovan_database 5
  src/database/depot_journal_gaps.cpp
  src/database/expense_list_sums.cpp)
kestrovan_unity_group(kestrovan_database 6
  src/database/party_ledger_day_totals.cpp
  src/database/table.cpp)
kestrovan_unity_group(kestrovan_domain 0
  src/domain/accounting/account_groups.cpp
  src/domain/accounting/accounting_rules.cpp
  src/domain/accounting/balance_corrections.cpp
  src/domain/accounting/bank_ledger.cpp
  src/domain/accounting/cash_flow_ledger.cpp
  src/domain/accounting/currency_catalogue.cpp
  src/domain/accounting/currency_conversion.cpp
  src/domain/accounting/currency_ledger.cpp
  src/domain/accounting/currency_suggestion.cpp
  src/domain/accounting/document_numbers.cpp
  src/domain/accounting/expense_coa_account.cpp
  src/domain/accounting/expense_pool_figures.cpp
  src/domain/accounting/expense_type_service.cpp
  src/domain/accounting/fiscal_year_closing.cpp
  src/domain/accounting/fiscal_year_service.cpp
  src/domain/accounting/fx_gain_loss.cpp
  src/domain/accounting/journal_entry_details.cpp
  src/domain/accounting/journal_posting.cpp
  src/domain/accounting/money_movement.cpp
  src/domain/accounting/opening_balances.cpp
  src/domain/accounting/payment_service.cpp
  src/domain/accounting/period_lock.cpp
  src/domain/accounting/standard_chart.cpp
  src/domain/assets/asset_ledgers.cpp
  src/domain/assets/asset_maintenance_service.cpp
  src/domain/assets/asset_rules.cpp
  src/domain/depot/depot_journals.cpp
  src/domain/depot/depot_service.cpp
  src/domain/documents/document_files.cpp
  src/domain/documents/document_service.cpp
  src/domain/hr/attendance_service.cpp
  src/domain/hr/employee_service.cpp)
kestrovan_unity_group(kestrovan_domain 1
  src/domain/accounting/bank_transaction_service.cpp
  src/domain/accounting/trial_balance.cpp
  src/domain/hr/hr_exceptions.cpp
  src/domain/hr/org_list_services.cpp
  src/domain/hr/overtime_service.cpp
  src/domain/parties/account_coa_linker.cpp
  src/domain/parties/account_group_service.cpp
  src/domain/parties/quick_create.cpp
  src/domain/payroll/loan_voucher_data.cpp
  src/domain/production/production_formula_service.cpp
  src/domain/production/production_rules.cpp
  src/domain/reports/dashboard_metrics.cpp
  src/domain/reports/dashboard_rules.cpp
  src/domain/reports/depot_report.cpp
  src/domain/reports/expiry_classification.cpp
  src/domain/reports/fiscal_year_range_latch.cpp
  src/domain/reports/hr_report_format.cpp
  src/domain/reports/line_share_split.cpp
  src/domain/reports/report_csv.cpp
  src/domain/reports/report_currency_view.cpp
  src/domain/reports/report_format.cpp
  src/domain/reports/report_model.cpp
  src/domain/settings/feature_flags.cpp
  src/domain/settings/lan_settings.cpp
  src/domain/settings/language_service.cpp
  src/domain/settings/module_shortcut_setting.cpp
  src/domain/settings/settings_service.cpp
  src/domain/stock/bound_lists.cpp
  src/domain/stock/master_data_service.cpp
  src/domain/stock/warehouse_service.cpp
  src/domain/trade/purchase_over_return_exception.cpp
  src/domain/trade/purchase_return_exception.cpp)
kestrovan_unity_group(kestrovan_domain 2
  src/domain/accounting/exchange_journal_service.cpp
  src/domain/hr/hr_rules.cpp
  src/domain/hr/leave_service.cpp
  src/domain/parties/account_attachment_service.cpp
  src/domain/payroll/payroll_rules.cpp
  src/domain/reports/ar_ap_balances.cpp
  src/domain/reports/asset_report_queries.cpp
  src/domain/reports/expense_report_queries.cpp
  src/domain/reports/report_local_day.cpp
  src/domain/reports/report_sql_filter.cpp
  src/domain/reports/sales_line_day_spans.cpp
  src/domain/reports/sales_report_filtered.cpp
  src/domain/reports/sales_report_lines.cpp
  src/domain/reports/sales_report_reads.cpp
  src/domain/stock/expiring_products.cpp
  src/domain/stock/inventory_rules.cpp
  src/domain/stock/product_import_reader.cpp
  src/domain/stock/product_search.cpp
  src/domain/stock/production_units.cpp
  src/domain/stock/unit_hierarchy.cpp
  src/domain/stock/unit_options.cpp
  src/domain/trade/invoice_numbers.cpp
  src/domain/trade/purchase_reversal_exception.cpp
  src/domain/trade/till_sale_service.cpp
  src/domain/trade/trade_rules.cpp
  src/domain/users/business_setup_service.cpp
  src/domain/users/own_credentials.cpp
  src/domain/users/password_hashing.cpp
  src/domain/users/role_exception.cpp
  src/domain/users/role_permissions.cpp
  src/domain/users/staff_account_service.cpp
  src/domain/users/staff_actor.cpp)
kestrovan_unity_group(kestrovan_domain 3
  src/domain/accounting/expense_service.cpp
  src/domain/reports/hr_benefit_report_queries.cpp
  src/domain/reports/hr_leave_report_queries.cpp
  src/domain/trade/transit_exception.cpp
  src/domain/users/staff_restore.cpp)
kestrovan_unity_group(kestrovan_domain 4
  src/domain/accounting/journal_rounding.cpp
  src/domain/accounting/ledger_line_details.cpp
  src/domain/accounting/ledger_statement_source.cpp
  src/domain/parties/payment_receipt_service.cpp
  src/domain/parties/refund_money_side.cpp
  src/domain/parties/shareholder_statement.cpp
  src/domain/parties/vendor_refund_service.cpp
  src/domain/payroll/payroll_generation.cpp
  src/domain/reports/hr_workforce_queries.cpp
  src/domain/stock/product_stock_writeoff.cpp
  src/domain/trade/purchase_return_value.cpp)
kestrovan_unity_group(kestrovan_domain 5
  src/domain/accounting/system_cash_account.cpp
  src/domain/assets/asset_voucher_service.cpp
  src/domain/parties/credit_limit.cpp
  src/domain/parties/shareholder_rules.cpp
  src/domain/parties/shareholder_service.cpp
  src/domain/payroll/employee_advance_service.cpp
  src/domain/payroll/hr_loan_service.cpp
  src/domain/payroll/payment_reversal.cpp
  src/domain/payroll/payroll_service.cpp
  src/domain/production/manual_production_service.cpp
  src/domain/reports/ledger_report_tables.cpp
  src/domain/reports/sales_report_queries.cpp
  src/domain/reports/transaction_history.cpp
  src/domain/settings/reminder_service.cpp
  src/domain/stock/product_writes.cpp
  src/domain/stock/stock_ledger.cpp
  src/domain/stock/warehouse_transfer_service.cpp
  src/domain/trade/sale_additional_service.cpp
  src/domain/trade/sale_return_service.cpp)
kestrovan_unity_group(kestrovan_domain 6
  src/domain/assets/fixed_asset_service.cpp
  src/domain/parties/balance_adjustment.cpp
  src/domain/parties/party_account_service.cpp
  src/domain/payroll/salary_tax_service.cpp
  src/domain/reports/production_report_queries.cpp
  src/domain/reports/statement_queries.cpp
  src/domain/stock/inventory_service.cpp
  src/domain/trade/purchase_posting.cpp
  src/domain/trade/service_catalog_service.cpp
  src/domain/trade/service_invoice_service.cpp)
kestrovan_unity_group(kestrovan_domain 7
  src/domain/parties/customer_refund_service.cpp
  src/domain/reports/hr_report_queries.cpp
  src/domain/reports/sales_report_services.cpp)
kestrovan_unity_group(kestrovan_domain 8
  src/domain/production/auto_production_service.cpp
  src/domain/stock/product_import.cpp
  src/domain/trade/estimate_service.cpp)
kestrovan_unity_group(kestrovan_domain 9
  src/domain/reports/financial_statements.cpp
  src/domain/stock/imei_service.cpp)
kestrovan_unity_group(kestrovan_domain 10
  src/domain/reports/inventory_report_queries.cpp
  src/domain/stock/stock_adjustment_service.cpp
  src/domain/trade/sale_service.cpp)
kestrovan_unity_group(kestrovan_domain 11
  src/domain/trade/purchase_return_service.cpp
  src/domain/trade/purchase_service.cpp)
kestrovan_unity_group(kestrovan_platform 0
  src/platform/api/api_client.cpp
  src/platform/api/api_exception.cpp
  src/platform/api/api_transport_exception.cpp
  src/platform/api/application_api_client.cpp
  src/platform/api/business_preferences.cpp
  src/platform/api/cloud_restore_flow.cpp
  src/platform/api/cloud_restore_service.cpp
  src/platform/api/machine_id.cpp
  src/platform/api/manager_account_book.cpp
  src/platform/archive/bounded_zip.cpp
  src/platform/audit/audit_change.cpp
  src/platform/audit/audit_platform.cpp
  src/platform/audit/audit_recorder.cpp
  src/platform/audit/device_id.cpp
  src/platform/backup/backup_service.cpp
  src/platform/business_files/business_creation.cpp
  src/platform/business_files/business_file_ops.cpp
  src/platform/business_files/business_list_file.cpp
  src/platform/business_files/business_phone.cpp
  src/platform/business_files/credential_store.cpp
  src/platform/business_files/safe_file_name.cpp
  src/platform/documents/document_parsers.cpp
  src/platform/documents/open_copies.cpp
  src/platform/lan/database_channel.cpp
  src/platform/lan/host_live_connector.cpp
  src/platform/lan/network_thread.cpp
  src/platform/lan/remote_protocol.cpp
  src/platform/localization/default_translations.cpp
  src/platform/localization/translation_seeding.cpp
  src/platform/localization/writing_direction.cpp
  src/platform/router/back_request.cpp
  src/platform/router/nav_history.cpp)
kestrovan_unity_group(kestrovan_platform 1
  src/platform/api/cloud_service_address.cpp
  src/platform/audit/audit_context.cpp
  src/platform/backup/data_tools.cpp
  src/platform/business_files/active_account.cpp
  src/platform/router/router.cpp
  src/platform/sync/apply_engine.cpp
  src/platform/sync/backfill_catalogue.cpp
  src/platform/sync/full_backfill.cpp
  src/platform/sync/sync_timers.cpp
  src/platform/updates/package_files.cpp
  src/platform/updates/update_installer.cpp
  src/platform/updates/update_providers.cpp)
kestrovan_unity_group(kestrovan_platform 2
  src/platform/business_files/account_manager.cpp
  src/platform/router/workspace_routes.cpp
  src/platform/sync/backfill_payloads.cpp
  src/platform/sync/outbox_push.cpp
  src/platform/sync/pulled_row_mapping.cpp
  src/platform/sync/sync_messages.cpp
  src/platform/sync/sync_state.cpp
  src/platform/sync/sync_worker_connection.cpp
  src/platform/sync/sync_worker_launch.cpp
  src/platform/sync/worker_api_client.cpp
  src/platform/updates/update_scripts.cpp
  src/platform/updates/version_compare.cpp)
kestrovan_unity_group(kestrovan_platform 3
  src/platform/lan/network_discovery.cpp
  src/platform/sync/pulled_deletes.cpp
  src/platform/updates/windows_update_service.cpp)
kestrovan_unity_group(kestrovan_platform 4
  src/platform/sync/sync_controller.cpp
  src/platform/sync/sync_worker.cpp)
kestrovan_unity_group(kestrovan_platform 5
  src/platform/sync/sync_notifier.cpp
  src/platform/sync/sync_pull.cpp)
kestrovan_unity_group(kestrovan_print 0
  src/print/account_statement_pdf.cpp
  src/print/balance_sheet_pdf.cpp
  src/print/bounded_image.cpp
  src/print/depot_report_pdf.cpp
  src/print/depot_voucher_pdf.cpp
  src/print/estimate_pdf.cpp
  src/print/invoice_a4_blocks.cpp
  src/print/invoice_a4_designs.cpp
  src/print/invoice_doc_parts.cpp
  src/print/invoice_pdf.cpp
  src/print/invoice_roll.cpp
  src/print/journal_transactions_pdf.cpp
  src/print/ledger_report_pdf.cpp
  src/print/loan_voucher_pdf.cpp
  src/print/pdf_fonts.cpp
  src/print/print_margins.cpp
  src/print/print_service.cpp
  src/print/print_settings.cpp
  src/print/profit_loss_pdf.cpp
  src/print/service_invoice_pdf.cpp
  src/print/statement_layout.cpp
  src/print/statement_layout_pdf.cpp
  src/print/statement_pdf.cpp
  src/print/thermal_print.cpp
  src/print/till_receipt.cpp)
kestrovan_unity_group(kestrovan_print 1
  src/print/accounts_list_pdf.cpp
  src/print/invoice_design_sketch.cpp
  src/print/production_voucher_pdf.cpp
  src/print/sales_invoice_print_seam.cpp
  src/print/shareholder_print.cpp)
kestrovan_unity_group(kestrovan_print 2
  src/print/balance_statement_pdf.cpp
  src/print/report_pdf.cpp)
kestrovan_unity_group(kestrovan_print 3
  src/print/invoice_loaders.cpp
  src/print/journal_voucher_pdf.cpp
  src/print/letterhead.cpp
  src/print/pdf_layout.cpp)
kestrovan_unity_group(kestrovan_print 4
  src/print/payroll_pdf.cpp
  src/print/trial_balance_pdf.cpp)
kestrovan_unity_group(kestrovan_session 0
  src/session/active_languages.cpp
  src/session/app_state.cpp
  src/session/auth/auth_link.cpp
  src/session/auth/cloud_auth_client.cpp
  src/session/auth/cloud_link.cpp
  src/session/auth/login_activity_recorder.cpp
  src/session/auth/permission_feed.cpp
  src/session/auth/role_names.cpp
  src/session/auth/role_service.cpp
  src/session/auth/sign_in_service.cpp
  src/session/background_reader.cpp
  src/session/business_opening.cpp
  src/session/business_worker_job.cpp
  src/session/currency_state.cpp
  src/session/data_refresh.cpp
  src/session/depot_currencies.cpp
  src/session/document_preview_parse.cpp
  src/session/expiring_products_provider.cpp
  src/session/feature_flags_provider.cpp
  src/session/fiscal_year_state.cpp
  src/session/fiscal_year_view.cpp
  src/session/fiscal_year_window.cpp
  src/session/open_business_list.cpp
  src/session/permission_checks.cpp
  src/session/permission_state.cpp
  src/session/reminders.cpp
  src/session/report_csv_export.cpp
  src/session/report_currency.cpp
  src/session/report_fiscal_year_range.cpp
  src/session/report_job.cpp
  src/session/router_auth_notifier.cpp
  src/session/router_provider.cpp)
kestrovan_unity_group(kestrovan_session 1
  src/session/auth/auth_notifier.cpp
  src/session/sales_register_state.cpp
  src/session/signed_in.cpp
  src/session/translation_cache.cpp)
kestrovan_unity_group(kestrovan_test_two_devices 0
  tests/cloud/sync_backend.cpp
  tests/integration/two_devices_fixture.cpp)
kestrovan_unity_group(kestrovan_ui 0
  src/ui/shell/app_shell.cpp
  src/ui/shell/exit_confirmation.cpp
  src/ui/shell/form_shortcuts.cpp
  src/ui/shell/header_calendars.cpp
  src/ui/shell/header_calendars_view.cpp
  src/ui/shell/kestrovan_app.cpp
  src/ui/shell/lang_switcher.cpp
  src/ui/shell/layout_direction.cpp
  src/ui/shell/local_host_keeper.cpp
  src/ui/shell/notification_service.cpp
  src/ui/shell/placeholder_page.cpp
  src/ui/shell/route_access_gate.cpp
  src/ui/shell/screen_registry.cpp
  src/ui/shell/shell_tables.cpp
  src/ui/shell/shortcut_underline.cpp
  src/ui/shell/sidebar.cpp
  src/ui/shell/sidebar_modules.cpp
  src/ui/shell/signed_in_screen.cpp
  src/ui/shell/text_scale.cpp
  src/ui/shell/top_bar.cpp
  src/ui/shell/workspace_repairs.cpp
  src/ui/splash/splash_progress.cpp
  src/ui/theme/report_accent.cpp
  src/ui/theme/theme_colors.cpp
  src/ui/theme/theme_mode.cpp
  src/ui/theme/theme_prefs.cpp
  src/ui/updates/app_version_footer.cpp
  src/ui/updates/run_windows_update.cpp
  src/ui/updates/update_progress_dialog.cpp
  src/ui/widgets/account_form_opener.cpp
  src/ui/widgets/app_logo.cpp
  src/ui/widgets/app_logo_full.cpp)
kestrovan_unity_group(kestrovan_ui 1
  src/ui/shell/key_binding.cpp
  src/ui/splash/splash_screen.cpp
  src/ui/theme/app_theme.cpp
  src/ui/widgets/app_logo_mark.cpp
  src/ui/widgets/app_notify.cpp
  src/ui/widgets/bar_chart_widget.cpp
  src/ui/widgets/box_drawn_label.cpp
  src/ui/widgets/column_filter_bar.cpp
  src/ui/widgets/create_master_data_dialog.cpp
  src/ui/widgets/create_warehouse_dialog.cpp
  src/ui/widgets/currency_picker.cpp
  src/ui/widgets/day_time_pickers.cpp
  src/ui/widgets/dialog_fit.cpp
  src/ui/widgets/document_preview/desktop_file_handler.cpp
  src/ui/widgets/elided_label.cpp
  src/ui/widgets/file_pickers.cpp
  src/ui/widgets/horizontal_scroll_area.cpp
  src/ui/widgets/hr_field_grid.cpp
  src/ui/widgets/invoice_preview_options.cpp
  src/ui/widgets/invoice_register_screen.cpp
  src/ui/widgets/later_render.cpp
  src/ui/widgets/layout_clearing.cpp
  src/ui/widgets/line_icons.cpp
  src/ui/widgets/notification_queue.cpp
  src/ui/widgets/product_form_opener.cpp
  src/ui/widgets/progress_ring.cpp
  src/ui/widgets/pull_to_refresh.cpp
  src/ui/widgets/report_column_filter.cpp
  src/ui/widgets/report_page.cpp
  src/ui/widgets/responsive_header_bar.cpp
  src/ui/widgets/row_scroll.cpp
  src/ui/widgets/signed_in_check.cpp)
kestrovan_unity_group(kestrovan_ui 2
  src/ui/shell/module_shortcuts.cpp
  src/ui/widgets/account_statement_print.cpp
  src/ui/widgets/barcode_scan_sheet.cpp
  src/ui/widgets/base_currency_switch_dialog.cpp
  src/ui/widgets/business_phone_gate.cpp
  src/ui/widgets/cloud_link_dialog.cpp
  src/ui/widgets/country_code_picker.cpp
  src/ui/widgets/country_dialog.cpp
  src/ui/widgets/currency_chip_picker.cpp
  src/ui/widgets/currency_rate_calculator.cpp
  src/ui/widgets/date_range_dialog.cpp
  src/ui/widgets/dialog_barrier.cpp
  src/ui/widgets/dialog_parts.cpp
  src/ui/widgets/document_preview/document_file_actions.cpp
  src/ui/widgets/document_preview/document_preview_dialog.cpp
  src/ui/widgets/document_preview/document_viewers.cpp
  src/ui/widgets/entry_grid_parts.cpp
  src/ui/widgets/entry_line_grid.cpp
  src/ui/widgets/fiscal_year_filter_bar.cpp
  src/ui/widgets/floating_panel.cpp
  src/ui/widgets/grid_picker_cell.cpp
  src/ui/widgets/hijri_date_line.cpp
  src/ui/widgets/hr_controls.cpp
  src/ui/widgets/invoice_print_opener.cpp
  src/ui/widgets/line_picker_panel.cpp
  src/ui/widgets/list_pager.cpp
  src/ui/widgets/no_fiscal_year_notice.cpp
  src/ui/widgets/pdf_printing.cpp
  src/ui/widgets/print_margin_dialog.cpp
  src/ui/widgets/print_option_chip.cpp
  src/ui/widgets/print_preview_dialog.cpp
  src/ui/widgets/quick_create_dialog.cpp)
kestrovan_unity_group(kestrovan_ui 3
  src/ui/widgets/confirm_delete.cpp
  src/ui/widgets/credit_limit_dialog.cpp
  src/ui/widgets/hr_date_field.cpp
  src/ui/widgets/jalali_date_picker_dialog.cpp
  src/ui/widgets/manual_sync_button.cpp
  src/ui/widgets/register_chip.cpp
  src/ui/widgets/report_coming_soon.cpp
  src/ui/widgets/report_currency_picker.cpp
  src/ui/widgets/report_date_filter.cpp
  src/ui/widgets/report_page_chip.cpp
  src/ui/widgets/report_pager_button.cpp
  src/ui/widgets/report_screen_shell.cpp
  src/ui/widgets/report_stat.cpp
  src/ui/widgets/report_style.cpp
  src/ui/widgets/returns_table_header.cpp
  src/ui/widgets/sort_order_button.cpp
  src/ui/widgets/tab_hub_shell.cpp
  src/ui/widgets/tap_frame.cpp
  src/ui/widgets/text_selection_area.cpp
  src/ui/widgets/transfer_filter_field.cpp
  src/ui/widgets/transfer_table_header.cpp
  src/ui/widgets/unsaved_input.cpp
  src/ui/widgets/wrap_layout.cpp
  src/ui/widgets/wrap_row.cpp)
kestrovan_unity_group(kestrovan_ui 4
  src/ui/widgets/depot_form.cpp
  src/ui/widgets/imei_picker_dialog.cpp
  src/ui/widgets/list_frame.cpp
  src/ui/widgets/notification_host.cpp
  src/ui/widgets/register_rows.cpp
  src/ui/widgets/report_buttons.cpp
  src/ui/widgets/report_count_entry.cpp
  src/ui/widgets/report_print_preview.cpp
  src/ui/widgets/report_text_filter.cpp
  src/ui/widgets/return_detail_panel.cpp
  src/ui/widgets/returns_list_view.cpp
  src/ui/widgets/shareholder_print_preview.cpp
  src/ui/widgets/shimmer_loading.cpp
  src/ui/widgets/sync_status_badge.cpp)
kestrovan_unity_group(kestrovan_ui 5
  src/ui/widgets/register_view.cpp
  src/ui/widgets/reminder_dialog.cpp
  src/ui/widgets/report_filter_dropdown.cpp
  src/ui/widgets/report_table.cpp
  src/ui/widgets/report_tabs_screen.cpp
  src/ui/widgets/searchable_account_dropdown.cpp)
kestrovan_unity_group(kestrovan_ui_state 0
  src/ui/state/account_dropdown_state.cpp
  src/ui/state/bar_chart_state.cpp
  src/ui/state/barcode_scanner.cpp
  src/ui/state/base_currency_switch_text.cpp
  src/ui/state/below_cost.cpp
  src/ui/state/business_phone_gate_state.cpp
  src/ui/state/currency_edit_dialog_state.cpp
  src/ui/state/currency_rate_calculator_state.cpp
  src/ui/state/date_range_state.cpp
  src/ui/state/depot_form_state.cpp
  src/ui/state/display_sizing.cpp
  src/ui/state/document_editor_state.cpp
  src/ui/state/document_preview_rules.cpp
  src/ui/state/entry_grid_choices.cpp
  src/ui/state/entry_grid_layout.cpp
  src/ui/state/entry_line_figures.cpp
  src/ui/state/file_dialog_folders.cpp
  src/ui/state/hidden_columns.cpp
  src/ui/state/hidden_columns_prefs.cpp
  src/ui/state/hr_photo.cpp
  src/ui/state/imei_picker_state.cpp
  src/ui/state/jalali_picker_state.cpp
  src/ui/state/line_picker_state.cpp
  src/ui/state/list_frame_state.cpp
  src/ui/state/live_query_cancel.cpp
  src/ui/state/notices.cpp
  src/ui/state/permission_guard.cpp
  src/ui/state/print_margin_form.cpp
  src/ui/state/print_preview_state.cpp
  src/ui/state/pull_gesture.cpp
  src/ui/state/qt_dialog_texts.cpp
  src/ui/state/register_status.cpp)
kestrovan_unity_group(kestrovan_ui_state 1
  src/ui/state/currency_ledger_card_state.cpp
  src/ui/state/list_frame_reader.cpp
  src/ui/state/phone_rules.cpp
  src/ui/state/register_list_state.cpp
  src/ui/state/reminder_dialog_state.cpp
  src/ui/state/report_column_filter_state.cpp
  src/ui/state/report_currency_picker_state.cpp
  src/ui/state/report_date_filter_state.cpp
  src/ui/state/report_filter_dropdown_state.cpp
  src/ui/state/report_page_layout.cpp
  src/ui/state/report_tab_declaration.cpp
  src/ui/state/report_table_state.cpp
  src/ui/state/returns_list_state.cpp
  src/ui/state/searchable_picker_state.cpp
  src/ui/state/stock_movement_meta.cpp
  src/ui/state/tab_hub_state.cpp)
kestrovan_unity_group(lan_tests 0
  tests/platform/lan/database_channel_test.cpp
  tests/platform/lan/live_database_test.cpp
  tests/platform/lan/database_server_fuzz_test.cpp
  tests/platform/lan/local_host_server_test.cpp
  tests/platform/lan/network_discovery_test.cpp)
kestrovan_unity_group(localization_tests 0
  tests/platform/localization/builtin_catalogue_test.cpp
  tests/platform/localization/translation_lookup_test.cpp
  tests/platform/localization/default_translations_test.cpp
  tests/platform/localization/system_names_test.cpp)
kestrovan_unity_group(localization_tests 1
  tests/platform/localization/translation_seeding_test.cpp
  tests/platform/localization/catalogue_keys_in_code_test.cpp)
kestrovan_unity_group(parties_state 0
  src/features/parties/account_attachments_state.cpp
  src/features/parties/account_detail_state.cpp
  src/features/parties/account_edit_dialog_state.cpp
  src/features/parties/account_groups_state.cpp
  src/features/parties/account_message_state.cpp
  src/features/parties/account_password_prompt_state.cpp
  src/features/parties/accounts_ledger_state.cpp
  src/features/parties/accounts_list_print_state.cpp
  src/features/parties/accounts_list_queries.cpp
  src/features/parties/bank_transfer_state.cpp
  src/features/parties/currency_amount_dialog_state.cpp
  src/features/parties/group_form_state.cpp
  src/features/parties/new_account_dialog_state.cpp
  src/features/parties/parties_queries.cpp
  src/features/parties/party_money_form_state.cpp
  src/features/parties/party_money_queries.cpp
  src/features/parties/party_payment_state.cpp
  src/features/parties/party_refund_state.cpp)
kestrovan_unity_group(parties_tests 0
  tests/features/parties/new_account_form_test.cpp
  tests/features/parties/account_edit_dialog_test.cpp
  tests/features/parties/account_groups_test.cpp
  tests/features/parties/sale_quick_add_test.cpp
  tests/features/parties/accounts_list_test.cpp
  tests/features/parties/account_page_test.cpp
  tests/features/parties/account_dialogs_test.cpp
  tests/features/parties/accounts_list_pdf_test.cpp
  tests/features/parties/balance_statement_test.cpp
  tests/features/parties/party_money_state_test.cpp
  tests/features/parties/party_money_screen_test.cpp)
kestrovan_unity_group(parties_ui 0
  src/features/parties/account_attachments_dialog.cpp
  src/features/parties/account_detail_screen.cpp
  src/features/parties/account_edit_dialog.cpp
  src/features/parties/account_message_dialog.cpp
  src/features/parties/account_password_prompt.cpp
  src/features/parties/accounts_ledger_screen.cpp
  src/features/parties/accounts_list_print.cpp
  src/features/parties/balance_statement_dialog.cpp
  src/features/parties/bank_transfer_dialog.cpp
  src/features/parties/currency_amount_dialog.cpp
  src/features/parties/group_form_dialog.cpp
  src/features/parties/new_account_dialog.cpp
  src/features/parties/parties_screens.cpp
  src/features/parties/party_form_parts.cpp
  src/features/parties/party_money_links.cpp
  src/features/parties/party_money_screen.cpp
  src/features/parties/party_payment_screen.cpp
  src/features/parties/party_refund_screen.cpp)
kestrovan_unity_group(permissions_tests 0
  tests/session/permissions/permission_catalogue_test.cpp
  tests/session/permissions/password_hashing_test.cpp
  tests/session/permissions/sign_in_service_test.cpp
  tests/session/permissions/staff_account_service_test.cpp
  tests/session/permissions/auth_notifier_test.cpp
  tests/session/permissions/login_activity_test.cpp
  tests/session/permissions/cloud_registration_test.cpp
  tests/session/permissions/permission_feed_test.cpp)
kestrovan_unity_group(permissions_tests 1
  tests/session/permissions/permission_checks_test.cpp
  tests/session/permissions/role_service_test.cpp)
kestrovan_unity_group(pos_gui_tests 0
  tests/features/pos/pos_state_test.cpp
  tests/features/pos/pos_checkout_test.cpp
  tests/features/pos/product_search_test.cpp
  tests/features/pos/live_product_list_test.cpp
  tests/features/pos/pos_screen_test.cpp
  tests/features/pos/pos_workspace_test.cpp
  tests/features/pos/barcode_scanner_test.cpp
  tests/features/pos/cart_panel_test.cpp
  tests/features/pos/pos_receipt_test.cpp)
kestrovan_unity_group(pos_state 0
  src/features/pos/pos_checkout_state.cpp
  src/features/pos/pos_queries.cpp
  src/features/pos/pos_receipt_state.cpp
  src/features/pos/pos_screen_state.cpp
  src/features/pos/product_panel_state.cpp
  src/features/pos/till_sale_state.cpp)
kestrovan_unity_group(pos_ui 0
  src/features/pos/barcode_scan_sheet.cpp
  src/features/pos/barcode_scanner.cpp
  src/features/pos/cart_panel.cpp
  src/features/pos/pos_screens.cpp
  src/features/pos/product_choice_dialog.cpp
  src/features/pos/product_grid.cpp
  src/features/pos/product_panel.cpp)
kestrovan_unity_group(pos_ui 1
  src/features/pos/pos_controls.cpp
  src/features/pos/pos_screen.cpp)
kestrovan_unity_group(print_tests 0
  tests/print/pdf_fonts_test.cpp
  tests/print/pdf_layout_test.cpp
  tests/print/letterhead_test.cpp
  tests/print/print_sample_test.cpp
  tests/print/invoice_loaders_test.cpp
  tests/print/invoice_samples_test.cpp
  tests/print/bounded_image_test.cpp
  tests/print/production_voucher_pdf_test.cpp
  tests/print/auto_production_voucher_pdf_test.cpp
  tests/print/shareholder_print_test.cpp
  tests/print/payroll_pdf_test.cpp)
kestrovan_unity_group(print_tests 1
  tests/print/thermal_print_test.cpp
  tests/print/invoice_pdf_test.cpp
  tests/print/invoice_a4_test.cpp
  tests/print/invoice_roll_test.cpp
  tests/print/report_pdf_test.cpp
  tests/print/loan_voucher_pdf_test.cpp)
kestrovan_unity_group(production_gui_tests 0
  tests/features/production/formula_state_test.cpp
  tests/features/production/formula_typeahead_test.cpp
  tests/features/production/formula_screen_test.cpp
  tests/features/production/auto_production_screen_test.cpp
  tests/features/production/auto_production_form_test.cpp
  tests/features/production/auto_production_chart_test.cpp)
kestrovan_unity_group(production_state 0
  src/features/production/auto_production_state.cpp
  src/features/production/formula_list_state.cpp
  src/features/production/formula_product_typeahead_state.cpp
  src/features/production/formula_queries.cpp
  src/features/production/formula_state.cpp
  src/features/production/manual_production_form_state.cpp
  src/features/production/manual_production_state.cpp
  src/features/production/production_queries.cpp)
kestrovan_unity_group(production_ui 0
  src/features/production/auto_production_form.cpp
  src/features/production/auto_production_screen.cpp
  src/features/production/formula_product_typeahead.cpp
  src/features/production/manual_production_form.cpp
  src/features/production/production_hub_screen.cpp
  src/features/production/production_labels.cpp
  src/features/production/production_screens.cpp)
kestrovan_unity_group(production_ui 1
  src/features/production/formula_screen.cpp
  src/features/production/manual_production_screen.cpp)
kestrovan_unity_group(purchases_gui_tests 0
  tests/features/purchases/purchase_state_test.cpp
  tests/features/purchases/purchase_grid_test.cpp
  tests/features/purchases/purchases_hub_test.cpp
  tests/features/purchases/purchases_list_test.cpp
  tests/features/purchases/purchase_print_test.cpp)
kestrovan_unity_group(purchases_state 0
  src/features/purchases/new_purchase_return_state.cpp
  src/features/purchases/purchase_create_state.cpp
  src/features/purchases/purchase_line_grid_state.cpp
  src/features/purchases/purchase_returns_state.cpp
  src/features/purchases/purchases_list_queries.cpp
  src/features/purchases/purchases_screen_state.cpp)
kestrovan_unity_group(purchases_ui 0
  src/features/purchases/new_purchase_return_dialog.cpp
  src/features/purchases/purchase_detail_panel.cpp
  src/features/purchases/purchase_print.cpp
  src/features/purchases/purchase_returns_screen.cpp
  src/features/purchases/purchases_hub_screen.cpp
  src/features/purchases/purchases_rows.cpp)
kestrovan_unity_group(purchases_ui 1
  src/features/purchases/purchase_create_view.cpp
  src/features/purchases/purchases_screen.cpp
  src/features/purchases/purchases_screens.cpp)
kestrovan_unity_group(report_screens_tests 0
  tests/features/reports/purchase_reports_screen_test.cpp
  tests/features/reports/ar_ap_reports_screen_test.cpp
  tests/features/reports/inventory_reports_screen_test.cpp
  tests/features/reports/report_cost_visibility_test.cpp
  tests/features/reports/expense_reports_screen_test.cpp
  tests/features/reports/production_reports_screen_test.cpp
  tests/features/reports/hr_attendance_reports_screen_test.cpp
  tests/features/reports/hr_leave_benefit_reports_screen_test.cpp
  tests/features/reports/hr_workforce_reports_test.cpp
  tests/features/reports/fixed_asset_reports_screen_test.cpp)
kestrovan_unity_group(reports_feature_tests 0
  tests/features/reports/reports_hub_test.cpp
  tests/features/reports/audit_history_screen_test.cpp
  tests/features/reports/audit_reports_screen_test.cpp)
kestrovan_unity_group(reports_state 0
  src/features/reports/ar_ap_reports_state.cpp
  src/features/reports/audit_reports_state.cpp
  src/features/reports/audit_vocabulary.cpp
  src/features/reports/expense_reports_state.cpp
  src/features/reports/financial_ledger_queries.cpp
  src/features/reports/financial_reports_state.cpp
  src/features/reports/inventory_reports_state.cpp
  src/features/reports/production_reports_state.cpp
  src/features/reports/report_icon_state.cpp
  src/features/reports/reports_hub_state.cpp
  src/features/reports/sales_reports_state.cpp
  src/features/reports/statements_state.cpp)
kestrovan_unity_group(reports_tests 0
  tests/features/reports/statements_state_test.cpp
  tests/features/reports/statement_identities_test.cpp
  tests/features/reports/purchase_reports_state_test.cpp
  tests/features/reports/audit_vocabulary_test.cpp
  tests/features/reports/audit_reports_state_test.cpp
  tests/features/reports/audit_history_state_test.cpp
  tests/features/reports/audit_recorded_tabs_test.cpp
  tests/features/reports/day_of_trade_words_test.cpp
  tests/features/reports/day_of_trade_purchases.cpp
  tests/features/reports/stock_balance_returns_test.cpp)
kestrovan_unity_group(reports_ui 0
  src/features/reports/ar_ap_reports_screen.cpp
  src/features/reports/audit_reports_screen.cpp
  src/features/reports/balance_sheet_view.cpp
  src/features/reports/expense_report_view.cpp
  src/features/reports/expense_reports_screen.cpp
  src/features/reports/financial_reports_screen.cpp
  src/features/reports/fixed_asset_reports_screen.cpp
  src/features/reports/hr_attendance_reports_screen.cpp
  src/features/reports/hr_benefit_reports_screen.cpp
  src/features/reports/hr_employee_reports_screen.cpp
  src/features/reports/hr_leave_reports_screen.cpp
  src/features/reports/hr_payroll_reports_screen.cpp
  src/features/reports/inventory_reports_screen.cpp
  src/features/reports/ledger_view_frame.cpp
  src/features/reports/production_reports_screen.cpp
  src/features/reports/profit_loss_view.cpp
  src/features/reports/purchase_reports_screen.cpp
  src/features/reports/reports_screens.cpp
  src/features/reports/sales_reports_screen.cpp
  src/features/reports/sort_direction_button.cpp
  src/features/reports/statement_layout_view.cpp
  src/features/reports/trial_balance_view.cpp)
kestrovan_unity_group(reports_ui 1
  src/features/reports/fx_gain_loss_view.cpp
  src/features/reports/hr_reports_common.cpp
  src/features/reports/statement_frame.cpp)
kestrovan_unity_group(returns_registers_tests 0
  tests/features/returns/returns_list_test.cpp
  tests/features/returns/new_purchase_return_test.cpp)
kestrovan_unity_group(router_tests 0
  tests/platform/router/workspace_routes_test.cpp
  tests/platform/router/nav_history_test.cpp)
kestrovan_unity_group(sales_gui_tests 0
  tests/features/sales/sale_state_test.cpp
  tests/features/sales/sale_screen_test.cpp
  tests/features/sales/sale_support_test.cpp
  tests/features/sales/sale_grid_state_test.cpp
  tests/features/sales/additional_service_dialog_test.cpp
  tests/features/sales/sales_list_test.cpp
  tests/features/sales/sale_print_test.cpp
  tests/features/sales/sales_screen_test.cpp
  tests/features/sales/sales_detail_test.cpp
  tests/features/sales/sale_return_test.cpp
  tests/features/sales/sale_detail_screen_test.cpp
  tests/features/sales/estimate_state_test.cpp
  tests/features/sales/estimate_print_test.cpp
  tests/features/sales/estimates_state_test.cpp
  tests/features/sales/estimates_screen_test.cpp)
kestrovan_unity_group(sales_gui_tests 1
  tests/features/sales/sale_grid_screen_test.cpp
  tests/features/sales/sale_edit_test.cpp
  tests/features/sales/sale_currency_test.cpp
  tests/features/sales/estimate_screen_test.cpp)
kestrovan_unity_group(sales_reports_tests 0
  tests/features/reports/sales_reports_screen_test.cpp
  tests/features/reports/sales_report_models_test.cpp
  tests/features/reports/sales_service_pages_test.cpp
  tests/features/reports/sales_additional_service_pages_test.cpp)
kestrovan_unity_group(sales_state 0
  src/features/sales/additional_service_dialog_state.cpp
  src/features/sales/estimate_create_state.cpp
  src/features/sales/estimates_state.cpp
  src/features/sales/invoice_print_state.cpp
  src/features/sales/sale_create_state.cpp
  src/features/sales/sale_line_grid_state.cpp
  src/features/sales/sale_return_state.cpp
  src/features/sales/sales_detail_state.cpp
  src/features/sales/sales_list_queries.cpp
  src/features/sales/sales_queries.cpp
  src/features/sales/sales_returns_state.cpp
  src/features/sales/sales_screen_state.cpp)
kestrovan_unity_group(sales_ui 0
  src/features/sales/additional_service_dialog.cpp
  src/features/sales/sales_returns_screen.cpp)
kestrovan_unity_group(sales_ui 1
  src/features/sales/estimate_create_view.cpp
  src/features/sales/estimate_line_grid.cpp
  src/features/sales/estimates_screen.cpp
  src/features/sales/invoice_print_screen.cpp
  src/features/sales/sale_create_screen.cpp
  src/features/sales/sale_print.cpp
  src/features/sales/sale_receipt.cpp
  src/features/sales/sale_return_dialog.cpp
  src/features/sales/sales_detail_panel.cpp
  src/features/sales/sales_hub_screen.cpp
  src/features/sales/sales_rows.cpp
  src/features/sales/sales_screen.cpp
  src/features/sales/sales_screens.cpp)
kestrovan_unity_group(sales_ui 2
  src/features/sales/sale_detail_screen.cpp
  src/features/sales/sale_line_grid.cpp)
kestrovan_unity_group(second_desk_tests 0
  tests/platform/lan/second_desk_test.cpp
  tests/platform/lan/second_desk_writes_test.cpp)
kestrovan_unity_group(service_invoice_gui_tests 0
  tests/features/services/services_state_test.cpp
  tests/features/services/service_invoice_editor_test.cpp
  tests/features/services/service_invoices_list_test.cpp
  tests/features/services/services_screen_test.cpp
  tests/features/services/service_invoice_print_test.cpp
  tests/features/services/service_invoices_screen_test.cpp)
kestrovan_unity_group(services_state 0
  src/features/services/service_invoice_create_state.cpp
  src/features/services/service_invoices_queries.cpp
  src/features/services/service_invoices_state.cpp
  src/features/services/services_queries.cpp
  src/features/services/services_screen_state.cpp)
kestrovan_unity_group(services_ui 0
  src/features/services/service_invoice_create_view.cpp
  src/features/services/service_invoice_print.cpp
  src/features/services/service_invoices_screen.cpp
  src/features/services/service_line_grid.cpp
  src/features/services/services_grid_table.cpp
  src/features/services/services_hub_screen.cpp
  src/features/services/services_screen.cpp
  src/features/services/services_screens.cpp)
kestrovan_unity_group(settings_gui_tests 0
  tests/features/settings/settings_store_test.cpp
  tests/features/settings/system_save_test.cpp
  tests/features/settings/account_share_test.cpp
  tests/features/settings/password_pin_test.cpp
  tests/features/settings/database_tab_test.cpp
  tests/features/settings/languages_test.cpp
  tests/features/settings/activities_about_test.cpp
  tests/features/settings/settings_controls_test.cpp
  tests/features/settings/settings_screen_test.cpp
  tests/features/settings/password_database_gui_test.cpp
  tests/features/settings/advance_tabs_gui_test.cpp
  tests/features/settings/system_tabs_state_test.cpp)
kestrovan_unity_group(settings_gui_tests 1
  tests/features/settings/system_tabs_widget_test.cpp
  tests/features/settings/trade_tabs_test.cpp)
kestrovan_unity_group(settings_state 0
  src/features/settings/about_section_state.cpp
  src/features/settings/account_section_state.cpp
  src/features/settings/activities_section_state.cpp
  src/features/settings/business_tab_state.cpp
  src/features/settings/database_tab_state.cpp
  src/features/settings/image_pick_state.cpp
  src/features/settings/inventory_tab_state.cpp
  src/features/settings/settings_queries.cpp
  src/features/settings/settings_state.cpp
  src/features/settings/share_section_state.cpp)
kestrovan_unity_group(settings_state 1
  src/features/settings/credential_check_state.cpp
  src/features/settings/system_tab_queries.cpp)
kestrovan_unity_group(settings_state 2
  src/features/settings/invoice_tab_state.cpp
  src/features/settings/languages_card_state.cpp
  src/features/settings/system_section_state.cpp
  src/features/settings/translation_editor_state.cpp)
kestrovan_unity_group(settings_state 3
  src/features/settings/password_section_state.cpp
  src/features/settings/receipt_tab_state.cpp)
kestrovan_unity_group(settings_ui 0
  src/features/settings/account_section.cpp
  src/features/settings/advance_cards.cpp
  src/features/settings/company_section.cpp
  src/features/settings/database_tab.cpp
  src/features/settings/inventory_tab.cpp
  src/features/settings/invoice_design_preview.cpp
  src/features/settings/invoice_tab.cpp
  src/features/settings/password_section.cpp
  src/features/settings/settings_controls.cpp
  src/features/settings/settings_responsive_row.cpp
  src/features/settings/settings_screen.cpp
  src/features/settings/settings_screens.cpp
  src/features/settings/share_section.cpp
  src/features/settings/shortcuts_model.cpp
  src/features/settings/system_section.cpp)
kestrovan_unity_group(settings_ui 1
  src/features/settings/receipt_tab.cpp
  src/features/settings/settings_option_card.cpp
  src/features/settings/translation_editor_screen.cpp)
kestrovan_unity_group(shareholders_gui_tests 0
  tests/features/shareholders/shareholder_entry_state_test.cpp
  tests/features/shareholders/distribution_and_income_state_test.cpp
  tests/features/shareholders/shareholders_hub_test.cpp
  tests/features/shareholders/distribution_and_income_tabs_test.cpp)
kestrovan_unity_group(shareholders_state 0
  src/features/shareholders/other_income_state.cpp
  src/features/shareholders/profit_distribution_state.cpp
  src/features/shareholders/shareholder_entry_state.cpp
  src/features/shareholders/shareholders_queries.cpp)
kestrovan_unity_group(shareholders_ui 0
  src/features/shareholders/other_income_tab.cpp
  src/features/shareholders/profit_distribution_tab.cpp
  src/features/shareholders/sh_entries_list.cpp
  src/features/shareholders/shareholder_controls.cpp
  src/features/shareholders/shareholder_entry_tab.cpp
  src/features/shareholders/shareholders_hub_screen.cpp
  src/features/shareholders/shareholders_list_tab.cpp
  src/features/shareholders/shareholders_screens.cpp)
kestrovan_unity_group(shell_tests 0
  tests/ui/shell/kestrovan_app_test.cpp
  tests/ui/shell/layout_direction_test.cpp
  tests/ui/shell/shell_tables_test.cpp
  tests/ui/shell/module_shortcuts_test.cpp
  tests/ui/shell/business_opening_test.cpp
  tests/ui/shell/form_shortcuts_test.cpp
  tests/ui/shell/reader_words_test.cpp)
kestrovan_unity_group(state_tests 0
  tests/session/state_layer_test.cpp
  tests/session/active_account_test.cpp
  tests/session/data_refresh_test.cpp
  tests/session/interface_database_test.cpp
  tests/session/feature_flags_provider_test.cpp
  tests/session/fiscal_year_view_test.cpp)
kestrovan_unity_group(stock_screen_tests 0
  tests/features/stock/warehouse_transfers_state_test.cpp
  tests/features/stock/warehouses_state_test.cpp
  tests/features/stock/stock_screens_test.cpp
  tests/features/stock/stock_adjustments_screen_test.cpp
  tests/features/stock/imei_frame_test.cpp
  tests/features/stock/transit_queries_test.cpp
  tests/features/stock/transit_receipt_test.cpp
  tests/features/stock/transit_list_test.cpp
  tests/features/stock/transit_screen_test.cpp)
kestrovan_unity_group(stock_screen_tests 1
  tests/features/stock/stock_adjustments_test.cpp
  tests/features/stock/product_ledger_test.cpp
  tests/features/stock/imei_screen_test.cpp)
kestrovan_unity_group(stock_state 0
  src/features/stock/adjustment_create_form_state.cpp
  src/features/stock/imei_queries.cpp
  src/features/stock/product_ledger_state.cpp
  src/features/stock/transit_list_state.cpp
  src/features/stock/transit_screen_state.cpp)
kestrovan_unity_group(stock_state 1
  src/features/stock/imei_screen_state.cpp
  src/features/stock/stock_adjustments_state.cpp
  src/features/stock/stock_queries.cpp
  src/features/stock/warehouse_transfers_state.cpp
  src/features/stock/warehouses_screen_state.cpp)
kestrovan_unity_group(stock_ui 0
  src/features/stock/imei_screen.cpp
  src/features/stock/stock_screens.cpp
  src/features/stock/stock_ui_parts.cpp
  src/features/stock/transit_list_screen.cpp)
kestrovan_unity_group(stock_ui 1
  src/features/stock/product_ledger_screen.cpp
  src/features/stock/stock_adjustments_screen.cpp
  src/features/stock/transit_screen.cpp
  src/features/stock/warehouse_transfers_screen.cpp
  src/features/stock/warehouses_screen.cpp)
kestrovan_unity_group(sync_apply_tests 0
  tests/platform/sync/backfill_test.cpp
  tests/platform/sync/pull_kill_test.cpp)
kestrovan_unity_group(sync_apply_tests 1
  tests/platform/sync/backfill_golden_test.cpp
  tests/platform/sync/worker_api_client_test.cpp
  tests/platform/sync/outbox_push_test.cpp
  tests/platform/sync/pulled_arrival_order_test.cpp
  tests/platform/sync/pulled_vocabulary_test.cpp
  tests/platform/sync/pulled_apply_test.cpp
  tests/platform/sync/pulled_mapper_test.cpp
  tests/platform/sync/pulled_delete_test.cpp
  tests/platform/sync/pulled_trade_mapper_test.cpp
  tests/platform/sync/pulled_trade_edge_test.cpp
  tests/platform/sync/pulled_closed_year_test.cpp
  tests/platform/sync/pulled_fuzz_test.cpp
  tests/platform/sync/pulled_round_trip_test.cpp
  tests/platform/sync/pulled_wire_round_trip_test.cpp
  tests/platform/sync/sync_controller_test.cpp)
kestrovan_unity_group(sync_apply_tests 2
  tests/platform/sync/sync_worker_test.cpp
  tests/platform/sync/sync_pull_test.cpp
  tests/platform/sync/pulled_hr_mapper_test.cpp)
kestrovan_unity_group(theme_tests 0
  tests/ui/theme/theme_test.cpp
  tests/ui/theme/theme_tokens_test.cpp)
kestrovan_unity_group(updates_tests 0
  tests/platform/updates/package_files_test.cpp
  tests/platform/updates/version_compare_test.cpp
  tests/platform/updates/update_scripts_test.cpp
  tests/platform/updates/windows_update_service_test.cpp)
kestrovan_unity_group(users_gui_tests 0
  tests/features/users/csv_writer_test.cpp
  tests/features/users/login_screen_test.cpp
  tests/features/users/register_screen_test.cpp
  tests/features/users/setup_business_test.cpp
  tests/features/users/roles_screen_test.cpp
  tests/features/users/staff_screen_test.cpp)
kestrovan_unity_group(users_state 0
  src/features/users/login_screen_state.cpp
  src/features/users/roles_screen_state.cpp
  src/features/users/staff_list_queries.cpp
  src/features/users/staff_screen_state.cpp)
kestrovan_unity_group(users_ui 0
  src/features/users/business_setup.cpp
  src/features/users/locale_cycle.cpp
  src/features/users/login_screen.cpp
  src/features/users/pin_field.cpp
  src/features/users/register_form.cpp
  src/features/users/register_screen.cpp
  src/features/users/roles_screen.cpp
  src/features/users/setup_business_screen.cpp
  src/features/users/staff_form.cpp
  src/features/users/staff_hub_screen.cpp
  src/features/users/staff_records.cpp
  src/features/users/staff_screen.cpp
  src/features/users/users_environment.cpp
  src/features/users/users_routes.cpp
  src/features/users/users_widgets.cpp
  src/features/users/welcome_page.cpp)
kestrovan_unity_group(workspace_tests 0
  tests/ui/shell/workspace/workspace_test.cpp
  tests/ui/shell/workspace/workspace_flow_test.cpp
  tests/ui/shell/workspace/signed_in_screen_test.cpp)
