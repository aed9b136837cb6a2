/*
 * Runs the six fixed-asset report tabs over a seeded database and compares the texts they show,
 * total and print. SetUp writes the rows and the working year first; a test then opens the screen,
 * picks a tab with show(), changes a filter or the period, and lets deliver() run the queued reads
 * before it looks at rows, totals or PDF text. Selections belong to the screen and not to one tab,
 * so they carry over between steps until a test clears them. The last test needs no database and
 * checks how stored codes turn into translation keys.
 */
#include "features/reports/fixed_asset_reports_screen.h"

#include "print/pdf_read_back.h"
#include "support/report_screen_test.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "print/pdf_fonts.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace fixed_asset_reports_screen_test {

// Gives 10:00 local time as seconds since the epoch. The day texts expected below hold in whatever
// zone the machine has, as long as the seconds are read back as local time.
qint64 at(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(10, 0)).toSecsSinceEpoch();
}

// The six asset reports over a real file on the working year 2026: a desk bought the year before,
// a van bought in dollars at 80, a saw bought and sold at its book value, a record of a deleted
// asset, and another tenant's asset; the worker's jobs run when the test says.
class FixedAssetReportsScreenTest : public ReportScreenTest {
protected:
    void SetUp() override
    {
        ReportScreenTest::SetUp();
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        rights.setPermissions(allPermissions());
        // A rate is the number of afghanis for one unit: 8000 at rate 80 shows as 100.00 in the
        // dollar voucher, and the base currency has rate 1.
        exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
             "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'Dollar', 80, 0)");
        exec("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES ('cash', 't1', '1000', 'Cash', 'asset')");
        exec("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('v1', 't1', 'vendor', 'Kabul Motors')");
        exec("INSERT INTO fixed_asset_categories (id, tenant_id, code, name_en) VALUES ('c1', 't1', 'FURN', 'Furniture'), "
             "('c2', 't1', 'VEH', 'Vehicles')");
        // The desk is acquired before 2026, so the register leaves it out until the period is
        // cleared, while depreciation and valuation still list it. Its accumulated 200 already
        // contains the 20.58 charged in March below.
        asset("desk", "DESK", "Office desk", "c1", at(2025, 6, 10), 1234.5, 200, "active", "straight_line");
        asset("van", "VAN", "Delivery van", "c2", at(2026, 2, 5), 8000, 0, "active", "written_down_value");
        asset("saw", "SAW", "Saw", "c1", at(2026, 3, 1), 900, 100, "disposed", "none");
        // The trailing 1 marks the asset as deleted: the asset lists leave it out, yet its
        // maintenance record m2 stays and shows a dash for code and name.
        asset("old", "OLD", "Old printer", "c1", at(2026, 1, 2), 50, 0, "active", "straight_line", 1);
        asset("theirs", "THEIRS", "Their asset", nullptr, at(2026, 1, 2), 70, 0, "active", "straight_line", 0, "t2");
        voucher("acq1", "acquisition", "AA-000001", at(2026, 2, 5), "v1", "usd", 80, 8000);
        line("acq1-1", "acq1", "van", 8000, nullptr, 0, 0);
        voucher("acq2", "acquisition", "AA-000002", at(2026, 3, 1), nullptr, nullptr, 1, 900);
        line("acq2-1", "acq2", "saw", 900, nullptr, 0, 0);
        // The voucher total is the sum of its two lines, 20.58 for the desk and 100 for the saw.
        voucher("dep1", "depreciation", "DV-000001", at(2026, 3, 31), nullptr, nullptr, 1, 120.58);
        line("dep1-1", "dep1", "desk", 20.58, nullptr, 0, 0, true);
        line("dep1-2", "dep1", "saw", 100, nullptr, 0, 0);
        voucher("dis1", "disposal", "DS-000001", at(2026, 4, 2), nullptr, nullptr, 1, 800);
        // Sold for 800 with a book value of 800, so the gain is 0.00. The disposal type is left
        // null and the report reads it as a sale.
        line("dis1-1", "dis1", "saw", 800, nullptr, 800, 100);
        maintenance("m1", "MT-000001", "van", at(2026, 5, 1), "repair", 40, "v1", nullptr, "posted");
        // A draft with a free-text provider instead of a vendor account. The blanks around Garage
        // must be gone on screen, and its cost of 15 counts in the total of 55 although it is not
        // posted.
        maintenance("m2", "MT-000002", "old", at(2026, 5, 2), "service", 15, nullptr, " Garage ", "draft");
        // The year has to be in place before a test opens the screen, since the first period comes
        // from it. Assigning an empty FiscalYear first gives the arrows below an object to write
        // to.
        workingYear = FiscalYear{};
        workingYear->id = QStringLiteral("fy26");
        workingYear->tenantId = QStringLiteral("t1");
        workingYear->name = QStringLiteral("2026");
        workingYear->startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        workingYear->endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    }
    // Decodes the SQL as UTF-8, so the afghani sign in a statement reaches the database intact.
    void exec(const char* sql) { db().customSelect(QString::fromUtf8(sql)); }
    // A null pointer is stored as SQL NULL, an empty string as empty text; the seed helpers rely
    // on this for absent categories, vendors and currencies.
    static SqlValue textOrNull(const char* text) { return text ? SqlValue(QString::fromUtf8(text)) : SqlValue(); }
    void asset(const char* id, const char* code, const char* name, const char* category, qint64 acquired, double cost,
               double accumulated, const char* status, const char* method, int deleted = 0, const char* tenant = "t1")
    {
        // The acquisition moment is bound twice, for purchase and for being put to use. Life and
        // rate are fixed: 60 months give 12 / 60 = 20% a year by straight line, and the
        // written-down rate is 20 too, so desk and van both show 20% while the saw, with method
        // none, shows 0%.
        db().customSelect(QStringLiteral("INSERT INTO fixed_assets (id, tenant_id, code, name, category_id, acquisition_date, "
                                         "put_to_use_date, original_cost, accumulated_depreciation, status, depreciation_method, "
                                         "useful_life_months, wdv_rate_percent, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 60, 20, ?)"),
                          {textOrNull(id), textOrNull(tenant), textOrNull(code), textOrNull(name), textOrNull(category), SqlValue(acquired),
                           SqlValue(acquired), SqlValue(cost), SqlValue(accumulated), textOrNull(status), textOrNull(method),
                           SqlValue(qint64(deleted))});
    }
    void voucher(const char* id, const char* type, const char* number, qint64 date, const char* vendor, const char* currency,
                 double rate, double total)
    {
        // Each voucher belongs to t1, is posted and has Cash on the other side. Amounts are in
        // base currency even when a currency is given; the report divides them by the rate.
        db().customSelect(QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, "
                                         "counter_account_id, vendor_account_id, currency_id, exchange_rate, total_amount) "
                                         "VALUES (?, 't1', ?, ?, ?, 'posted', 'cash', ?, ?, ?, ?)"),
                          {textOrNull(id), textOrNull(type), textOrNull(number), SqlValue(date), textOrNull(vendor), textOrNull(currency),
                           SqlValue(rate), SqlValue(total)});
    }
    void line(const char* id, const char* voucherId, const char* assetId, double amount, const char* disposalType, double book,
              double accumulated, bool march = false)
    {
        // Only a line marked march gets a period, 1 to 31 March. For the others both ends stay
        // NULL, so the saw's charge shows a dash in the period column.
        db().customSelect(QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount, disposal_type, "
                                         "book_value, accumulated_at_post, period_from, period_to) VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {textOrNull(id), textOrNull(voucherId), textOrNull(assetId), SqlValue(amount), textOrNull(disposalType),
                           SqlValue(book), SqlValue(accumulated), march ? SqlValue(at(2026, 3, 1)) : SqlValue(),
                           march ? SqlValue(at(2026, 3, 31)) : SqlValue()});
    }
    void maintenance(const char* id, const char* number, const char* assetId, qint64 date, const char* type, double cost,
                     const char* vendor, const char* vendorName, const char* status)
    {
        db().customSelect(QStringLiteral("INSERT INTO asset_maintenances (id, tenant_id, maintenance_no, asset_id, maintenance_date, "
                                         "maintenance_type, cost, vendor_account_id, vendor_name, status) VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {textOrNull(id), textOrNull(number), textOrNull(assetId), SqlValue(date), textOrNull(type), SqlValue(cost),
                           textOrNull(vendor), textOrNull(vendorName), textOrNull(status)});
    }
    std::unique_ptr<FixedAssetReportsScreen> open() { return ReportScreenTest::open<FixedAssetReportsScreen>(); }
    void choose(ReportTabsScreen& screen, const char* id, std::optional<QString> value)
    {
        screen.choose(QString::fromLatin1(id), std::move(value));
        deliver();
    }
    static QStringList column(ReportTabsScreen& screen, int tab, int index)
    {
        QStringList out;
        for (const QStringList& row : rowsOf(screen, tab))
            out << row.value(index);
        return out;
    }
    // The base currency's symbol right before the figure.
    static QString money(double amount) { return QStringLiteral("؋") + fmtMoney(amount); }
    QString printed(ReportTabsScreen& screen, int tab, const char* file)
    {
        previews.clear();
        screen.printButton(tab)->click();
        deliver();
        if (previews.empty())
            return {};
        EXPECT_EQ(previews.back().fileName, QString::fromLatin1(file));
        // prepare() only returns a function for the chosen language and page; the second pair of
        // parentheses runs it and yields the PDF.
        const PdfReadBack pdf(previews.back().prepare(QStringLiteral("en"), a4PageFormat())());
        // The text comes back without blanks, so a phrase to search for needs its blanks removed
        // too.
        return pdf.ready() ? pdf.compactTextOfAll() : QString();
    }

    // The order is the screen's tab order, because the values are passed on as tab indexes,
    // Register as 0 up to Valuation as 5. A tab inserted in the screen must be inserted at the
    // same place here.
    enum Tab { Register, Depreciation, Acquisition, Maintenance, Disposal, Valuation };
};

// The working year bounds every dated tab; the register lists only the assets acquired in it,
// the depreciation tab every live asset (the desk bought in 2025 with its March charge, the van
// with 0), amounts of two currencies leave their totals empty, a deleted asset's record reads "—".
TEST_F(FixedAssetReportsScreenTest, EveryTabShowsItsRowsAndTotalsForTheWorkingYear)
{
    auto screen = open();
    ASSERT_EQ(screen->tabCount(), 6);
    // The long lists are read a page at a time, their totals and counts in SQL.
    for (Tab paged : {Register, Depreciation, Acquisition, Maintenance, Valuation})
        EXPECT_TRUE(screen->state().tab(paged).paged()) << paged;
    const auto t = [](const char* key) { return kv::t(QString::fromLatin1(key)); };
    const QString total = t("total");
    const QString march = QStringLiteral("01/03/2026 – 31/03/2026");
    struct Case {
        Tab tab;
        QList<QStringList> rows;
        QStringList totals;
    };
    // Book value is cost less accumulated: the desk has 1234.5 - 200 = 1034.5, and the
    // depreciation tab totals 1034.5 + 800 + 8000 = 9834.5. In the valuation the sold saw keeps
    // its cost of 900 but shows 800 as disposed and 0 as value, so that tab totals 1034.5 + 0 +
    // 8000 = 9034.5. Maintenance costs are all in base currency and add up to 15 + 40 = 55.
    const std::vector<Case> cases{
        {Register,
         {{"SAW", "Saw", "Furniture", "01/03/2026", money(900), money(100), money(800), "—", t("assetStatusDisposed")},
          {"VAN", "Delivery van", "Vehicles", "05/02/2026", money(8000), money(0), money(8000), "—", t("assetStatusActive")}},
         {total, "", "", "", money(8900), money(100), money(8800), "", ""}},
        {Depreciation,
         {{"DESK", "Office desk", "Furniture", money(1234.5), t("depMethodStraightLine"), "20%", march, money(20.58), money(200),
           money(1034.5)},
          {"SAW", "Saw", "Furniture", money(900), t("depMethodNone"), "0%", "—", money(100), money(100), money(800)},
          {"VAN", "Delivery van", "Vehicles", money(8000), t("depMethodWdv"), "20%", "—", money(0), money(0), money(8000)}},
         {total, "", "", money(10134.5), "", "", "", money(120.58), money(300), money(9834.5)}},
        {Acquisition,
         {{"AA-000001", "05/02/2026", "VAN", "Delivery van", "Vehicles", "Kabul Motors", "100.00", "100.00", "Cash", "USD"},
          {"AA-000002", "01/03/2026", "SAW", "Saw", "Furniture", "—", "900.00", "900.00", "Cash", "AFN"}},
         {total, "", "", "", "", "", "", "", "", ""}},
        {Maintenance,
         {{"MT-000002", "02/05/2026", "—", "—", t("maintService"), "—", money(15), "Garage", t("voucherDraft")},
          {"MT-000001", "01/05/2026", "VAN", "Delivery van", t("maintRepair"), "—", money(40), "Kabul Motors", t("voucherPosted")}},
         {total, "", "", "", "", "", money(55), "", ""}},
        {Disposal,
         {{"DS-000001", "02/04/2026", "SAW", "Saw", money(900), money(100), money(800), "800.00", "0.00", t("disposalSale"), "AFN"}},
         {total, "", "", "", money(900), money(100), money(800), "800.00", "0.00", "", ""}},
        {Valuation,
         {{"DESK", "Office desk", "Furniture", money(1234.5), money(0), money(0), money(200), money(20.58), money(1034.5), "AFN"},
          {"SAW", "Saw", "Furniture", money(900), money(0), money(800), money(100), money(100), money(0), "AFN"},
          {"VAN", "Delivery van", "Vehicles", money(8000), money(0), money(0), money(0), money(0), money(8000), "AFN"}},
         {total, "", "", money(10134.5), money(0), money(800), money(300), money(120.58), money(9034.5), ""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.tab);
        show(*screen, test.tab);
        ASSERT_EQ(screen->shownBody(test.tab), QStringLiteral("table"));
        EXPECT_EQ(rowsOf(*screen, test.tab), test.rows);
        EXPECT_EQ(totalsOf(*screen, test.tab), test.totals);
        EXPECT_EQ(screen->tiles(test.tab),
                  (QList<QPair<QString, QString>>{{t("totalRecordsLabel"), QString::number(test.rows.size())}}));
    }
    // All dates: the desk joins the register.
    screen->changePeriod(std::nullopt, std::nullopt);
    deliver();
    show(*screen, Register);
    // The deleted printer and the other tenant's asset stay out even with no period to exclude
    // them.
    EXPECT_EQ(column(*screen, Register, 0), (QStringList{"DESK", "SAW", "VAN"}));
}

// A chip narrows every tab that declares it and no other; the two statuses are separate chips.
TEST_F(FixedAssetReportsScreenTest, SelectionsNarrowTheTabsThatReadThemAndNoOther)
{
    auto screen = open();
    show(*screen, Register);
    // The chip's value is the asset's code, SAW, and not its row id.
    choose(*screen, "asset", QStringLiteral("SAW"));
    show(*screen, Depreciation);
    EXPECT_EQ(column(*screen, Depreciation, 0), QStringList{"SAW"}) << "an asset picked on the register narrows depreciation";
    choose(*screen, "asset", std::nullopt);

    show(*screen, Maintenance);
    choose(*screen, "postingStatus", QStringLiteral("posted"));
    EXPECT_EQ(column(*screen, Maintenance, 0), QStringList{"MT-000001"});
    show(*screen, Register);
    EXPECT_EQ(column(*screen, Register, 0), (QStringList{"SAW", "VAN"})) << "a posting status leaves the asset tabs alone";
    choose(*screen, "assetStatus", QStringLiteral("active"));
    EXPECT_EQ(column(*screen, Register, 0), QStringList{"VAN"});
    show(*screen, Maintenance);
    EXPECT_EQ(column(*screen, Maintenance, 0), QStringList{"MT-000001"}) << "an asset status leaves maintenance alone";
    // Both chips are cleared, so each case below starts with no selection.
    choose(*screen, "postingStatus", std::nullopt);
    choose(*screen, "assetStatus", std::nullopt);

    struct Case {
        Tab tab;
        const char* chip;
        QString value;
        int shownColumn;
        QStringList shown;
        QStringList totals;
    };
    const QString total = kv::t(QStringLiteral("total"));
    // Chips carry either the text shown, such as USD, Vehicles or a dash for no supplier, or the
    // stored code, such as written_down_value. With one currency left the acquisition total
    // appears: 100.00 USD, or 900.00 AFN for the voucher without a vendor. The saw's result of
    // 0.00 counts as a gain, so loss leaves nothing. USD empties the valuation because assets are
    // valued in the base currency, the van bought in dollars included.
    const std::vector<Case> cases{
        {Acquisition, "currency", "USD", 0, {"AA-000001"}, {total, "", "", "", "", "", "100.00", "", "", "USD"}},
        {Acquisition, "supplier", "—", 0, {"AA-000002"}, {total, "", "", "", "", "", "900.00", "", "", "AFN"}},
        {Disposal, "gainLoss", "gain", 0, {"DS-000001"}, {}},
        {Disposal, "gainLoss", "loss", 0, {}, {}},
        {Disposal, "disposalMethod", "sale", 0, {"DS-000001"}, {}},
        {Maintenance, "serviceProvider", "Garage", 0, {"MT-000002"}, {}},
        {Maintenance, "maintenanceType", "repair", 0, {"MT-000001"}, {}},
        {Depreciation, "method", "written_down_value", 0, {"VAN"}, {}},
        {Valuation, "category", "Vehicles", 0, {"VAN"}, {}},
        {Valuation, "currency", "USD", 0, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.chip) + "=" + test.value.toStdString());
        show(*screen, test.tab);
        choose(*screen, test.chip, test.value);
        EXPECT_EQ(column(*screen, test.tab, test.shownColumn), test.shown);
        if (!test.totals.isEmpty()) {
            EXPECT_EQ(totalsOf(*screen, test.tab), test.totals);
        }
        // An empty tab says so, counts 0 and cannot print.
        EXPECT_EQ(screen->printButton(test.tab)->isEnabled(), !test.shown.isEmpty());
        if (test.shown.isEmpty()) {
            EXPECT_EQ(screen->tiles(test.tab).value(0).second, QStringLiteral("0"));
        }
        // Cleared after each case, or USD from the first one would still apply to the second and
        // hide AA-000002.
        choose(*screen, test.chip, std::nullopt);
    }
}

// The valuation is of its own day: figures of that day, the as-of line in print, and every asset
// back once the day is cleared. Its field is in both calendars.
TEST_F(FixedAssetReportsScreenTest, TheValuationReadsItsDayAndPrintsIt)
{
    auto screen = open();
    show(*screen, Valuation);
    HrDateField* day = screen->dayField(Valuation, QStringLiteral("asOf"));
    ASSERT_NE(day, nullptr);
    EXPECT_FALSE(day->value().has_value());
    EXPECT_TRUE(printed(*screen, Valuation, "Asset_Valuation.pdf").contains(QStringLiteral("SAW")));
    EXPECT_FALSE(previews.empty());

    choose(*screen, "asOf", QStringLiteral("2026-02-28"));
    // The selection is ISO text while the field holds midnight of that day; both have to name the
    // same day.
    EXPECT_EQ(day->value(), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    // The desk's March charge is taken back; the saw is not yet bought.
    EXPECT_EQ(rowsOf(*screen, Valuation),
              (QList<QStringList>{
                  {"DESK", "Office desk", "Furniture", money(1234.5), money(0), money(0), money(179.42), money(0), money(1055.08), "AFN"},
                  {"VAN", "Delivery van", "Vehicles", money(8000), money(0), money(0), money(0), money(0), money(8000), "AFN"}}));
    EXPECT_EQ(totalsOf(*screen, Valuation), (QStringList{kv::t(QStringLiteral("total")), "", "", money(9234.5), money(0), money(0),
                                                         money(179.42), money(0), money(9055.08), ""}));
    const QString asOf = printed(*screen, Valuation, "Asset_Valuation.pdf");
    // The translated line has a {date} placeholder, filled here by hand, and loses its blanks to
    // match the compact PDF text.
    EXPECT_TRUE(asOf.contains(kv::t(QStringLiteral("asOfDate")).replace(QStringLiteral("{date}"), QStringLiteral("28/02/2026")).remove(u' ')))
        << asOf.toStdString();

    choose(*screen, "asOf", std::nullopt);
    EXPECT_EQ(column(*screen, Valuation, 0), (QStringList{"DESK", "SAW", "VAN"}));
    // The meta list carries the as-of line; clearing the day must take it out, or a print would
    // name a day that no longer applies.
    EXPECT_TRUE(screen->table(Valuation)->model()->meta.isEmpty()) << "no as-of line without a day";

    // Only a to date: the period prints from "...".
    screen->changePeriod(std::nullopt, QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    deliver();
    show(*screen, Depreciation);
    EXPECT_TRUE(printed(*screen, Depreciation, "Asset_Depreciation.pdf").contains(QStringLiteral("...–31/12/2026")));
    show(*screen, Register);
    EXPECT_FALSE(printed(*screen, Register, "Asset_Register.pdf").contains(QStringLiteral("31/12/2026")))
        << "the register's print names no period";
}

// Without any currency the base text is "AFN", right before the figure.
TEST_F(FixedAssetReportsScreenTest, WithoutCurrenciesAmountsReadAfnBeforeTheFigure)
{
    // The dollar voucher lets go of its currency before the currencies are deleted, so no voucher
    // refers to a missing row. Both statements run before open(), ahead of the first read.
    exec("UPDATE asset_vouchers SET currency_id = NULL");
    exec("DELETE FROM currencies");
    auto screen = open();
    show(*screen, Depreciation);
    EXPECT_EQ(rowsOf(*screen, Depreciation).value(0).value(3), QStringLiteral("AFN1,234.50"));
    show(*screen, Valuation);
    // The amounts fall back to AFN, but the currency column does not: with no currency row it
    // stays empty for each of the three assets, and the chip has nothing to offer.
    EXPECT_EQ(column(*screen, Valuation, 9), (QStringList{"", "", ""}));
    EXPECT_TRUE(screen->filterChip(Valuation, QStringLiteral("currency"))->state().options().isEmpty());
}

// Calls the text functions directly, with no fixture. Codes match exactly, case included: Active
// is not active and reads as assetStatusRegistered. An unknown or empty code gets the function's
// default, so units reads as straight line, void as draft, and an empty disposal type as a sale.
TEST(FixedAssetReportTexts, StoredCodesReadAsTheirKeysAndAnyOtherAsTheFirstKind)
{
    // Returns the key itself, so the result shows which key was chosen whatever the language.
    const TranslateFunction keys = [](const QString& key) { return key; };
    using Text = QString (*)(const QString&, const TranslateFunction&);
    const std::vector<std::tuple<Text, const char*, const char*>> cases{
        {assetStatusText, "active", "assetStatusActive"},
        {assetStatusText, "disposed", "assetStatusDisposed"},
        {assetStatusText, "registered", "assetStatusRegistered"},
        {assetStatusText, "Active", "assetStatusRegistered"},
        {assetMethodText, "declining_balance", "depMethodDeclining"},
        {assetMethodText, "written_down_value", "depMethodWdv"},
        {assetMethodText, "none", "depMethodNone"},
        {assetMethodText, "straight_line", "depMethodStraightLine"},
        {assetMethodText, "units", "depMethodStraightLine"},
        {assetMaintenanceTypeText, "repair", "maintRepair"},
        {assetMaintenanceTypeText, "inspection", "maintInspection"},
        {assetMaintenanceTypeText, "upgrade", "maintUpgrade"},
        {assetMaintenanceTypeText, "", "maintService"},
        {assetPostingStatusText, "posted", "voucherPosted"},
        {assetPostingStatusText, "void", "voucherDraft"},
        {assetDisposalMethodText, "scrap", "disposalScrap"},
        {assetDisposalMethodText, "write_off", "disposalWriteOff"},
        {assetDisposalMethodText, "", "disposalSale"},
    };
    for (const auto& [text, stored, key] : cases)
        EXPECT_EQ(text(QString::fromLatin1(stored), keys), QString::fromLatin1(key)) << stored;
}

} // namespace fixed_asset_reports_screen_test
