#include "base/localization/builtin_catalogue.h"
#include "base/reference_labels.h"
#include "ui/state/stock_movement_meta.h"

#include <gtest/gtest.h>

TEST(JournalRefTypeLabel, TranslatedKeysAndFallbackWords)
{
    // A translator that shows which key was asked for.
    const TranslateFunction keyed = [](const QString& key) { return u'<' + key + u'>'; };
    struct Case {
        std::optional<QString> type;
        const char* label;
    };
    const Case cases[] = {
        {std::nullopt, "<refTypeManual>"},
        {QString(), "<refTypeManual>"},
        {QStringLiteral("customer_credit"), "<refTypeCustomerCredit>"},
        {QStringLiteral("customer_credit_refund"), "<refTypeCustomerCredit>"},
        {QStringLiteral("credit_customer"), "Credit Customer"},
        {QStringLiteral("exchange_journal"), "<refTypeExchangeJournal>"},
        {QStringLiteral("exchange_journal_reverse"), "Exchange Journal Reverse"},
        {QStringLiteral("depot_out"), "<refTypeDepotOut>"},
        {QStringLiteral("payroll_accrual"), "<refTypePayrollAccrual>"},
        {QStringLiteral("employee_advance"), "<refTypeEmployeeAdvance>"},
        {QStringLiteral("payroll_accrual_reverse"), "Payroll Accrual Reverse"},
        {QStringLiteral("customer_payment"), "<refTypeCustomerPayment>"},
        {QStringLiteral("manual_adjustment"), "<refTypeManualAdjustment>"},
        {QStringLiteral("stock_adjustment"), "<stockRef_stock_adjustment>"},
        {QStringLiteral("stock_adjustment_cancel"), "<stockRef_stock_adjustment_cancel>"},
        {QStringLiteral("asset_acquisition"), "<assetAcquisition>"},
        {QStringLiteral("asset_depreciation"), "<assetDepreciation>"},
        {QStringLiteral("asset_disposal"), "<assetDisposal>"},
        {QStringLiteral("asset_maintenance"), "<assetMaintenance>"},
        {QStringLiteral("asset_maintenance_reversal"), "<refTypeAssetMaintenanceReversal>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journalRefTypeLabelFor(keyed, c.type), QString::fromUtf8(c.label)) << c.label;

    EXPECT_EQ(journalRefTypeLabel(QStringLiteral("exchange_journal")), QStringLiteral("Journal Voucher (JV)"));
    EXPECT_EQ(journalRefTypeLabel(std::nullopt), QStringLiteral("Manual Entry"));
    // The entries the services post read in English as they did before they had a text of their own.
    for (const char* type : {"opening_balance", "customer_payment", "vendor_payment", "customer_refund", "vendor_refund",
                             "vendor_refund_payment", "bank_deposit", "bank_withdrawal", "bank_transfer", "transfer", "expense",
                             "profit_distribution", "manual_adjustment", "production", "stock_adjustment"})
        EXPECT_EQ(journalRefTypeLabel(QString::fromLatin1(type)), prettifyTypeWord(QString::fromLatin1(type))) << type;
}

TEST(PrettifyTypeWord, SplitsAtUnderscoresAndKeepsTheRestOfEachPiece)
{
    struct Case {
        const char* word;
        const char* label;
    };
    const Case cases[] = {
        {"_", ""}, {"a__b", "A B"}, {"__a_b", "A B"}, {"sale", "Sale"}, {"stock_IN", "Stock IN"}, {"IMEI_return", "IMEI Return"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prettifyTypeWord(QString::fromLatin1(c.word)), QString::fromLatin1(c.label)) << c.word;
}

TEST(StockLabels, ReferenceTypesAndMovementMeta)
{
    EXPECT_EQ(stockReferenceTypeLabel(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(stockReferenceTypeLabel(QStringLiteral("sales_invoice")), QStringLiteral("Sale"));
    EXPECT_EQ(stockReferenceTypeLabel(QStringLiteral("sale_cancel")), QStringLiteral("Sale Cancel"));
    EXPECT_EQ(stockReferenceTypeLabel(QStringLiteral("warehouse_transfer")), QStringLiteral("Transfer"));
    EXPECT_EQ(stockReferenceTypeLabel(QStringLiteral("sale_return")), stockReferenceTypeLabel(QStringLiteral("sales_return")));
    EXPECT_EQ(stockReferenceTypeLabel(QStringLiteral("goods_in_transit")), QStringLiteral("Goods In Transit"));

    const StockMovementTypeMeta in = stockMovementTypeMeta(QStringLiteral("transfer_in"));
    const StockMovementTypeMeta out = stockMovementTypeMeta(QStringLiteral("transfer_out"));
    EXPECT_EQ(in.color, 0xFF8B5CF6u);
    EXPECT_EQ(in.color, out.color);
    EXPECT_EQ(in.label, QStringLiteral("Transfer In"));
    EXPECT_EQ(stockMovementTypeMeta(QStringLiteral("production_consume")).label, QStringLiteral("Production (Used)"));

    const StockMovementTypeMeta other = stockMovementTypeMeta(QStringLiteral("other_kind"));
    EXPECT_EQ(other.color, 0xFF64748Bu);
    EXPECT_EQ(other.label, QStringLiteral("Other Kind"));
    const StockMovementTypeMeta none = stockMovementTypeMeta(std::nullopt);
    EXPECT_EQ(none.color, 0xFF64748Bu);
    EXPECT_TRUE(none.label.isEmpty());
}

// The stock labels compose their keys ("stockMovement_" + the type, "stockRef_" + the type), which
// no scan of literal keys sees: every member of both families has its own text in each language.
TEST(StockLabels, EveryComposedKeyHasItsOwnTextInAllThreeLanguages)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    struct Family {
        const char* prefix;
        QStringList types;
    };
    const Family families[] = {{"stockMovement_", stockMovementTypes()}, {"stockRef_", stockReferenceTypes()}};
    for (const Family& family : families) {
        EXPECT_GE(family.types.size(), 10) << family.prefix;
        for (const QString& type : family.types) {
            const QString key = QString::fromLatin1(family.prefix) + type;
            for (const char* language : {"en", "ps", "fa"})
                EXPECT_FALSE(catalogue.ownText(QString::fromLatin1(language), key).trimmed().isEmpty())
                    << key.toStdString() << " in " << language;
        }
    }
}
