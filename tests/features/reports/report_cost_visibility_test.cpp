// Every registered report tab, walked as a role that may not see cost and as one that may, over
// a real encrypted file with a sale and a return in it.

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/reports/report_format.h"
#include "domain/trade/sale_fixture.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "features/reports/reports_screens.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "support/pending_report_jobs.h"
#include "support/reader_digits.h"
#include "support/report_cost_words.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/report_tabs_screen.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// What the walk found shown: a column or tile whose English label speaks of cost, by
// "screen / tab / where: label".
struct CostWalk {
    int tablesShown = 0;
    QStringList costShown;
};

class ReportCostVisibilityTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        registerReportsScreens({});
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
        const SaleResult sold = record(sale({line(QStringLiteral("p1"), 4, 100)}, 400, QStringLiteral("cash"), customer));
        returns().createSaleReturn(sold.id, clockTime,
                                   {SaleReturnLine{QStringLiteral("p1"), QStringLiteral("Product p1"), 1, std::nullopt, 1, 100, 0,
                                                   std::nullopt, {}}},
                                   {}, QStringLiteral("cash"));
    }

    ReportEnvironment environment(PermissionState& rights)
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        env.workingYear = [] { return std::optional<FiscalYear>(); };
        env.noReportingYear = [] { return false; };
        env.run = keepReportJobsIn(pending);
        env.preview = [](QWidget*, const ReportPreviewRequest&) {};
        return env;
    }
    void deliver()
    {
        // What a run delivers may ask for more (the lookups, then the shown tab).
        while (!pending.empty())
            deliverNewestReportJobs(pending, db());
    }

    // Opens every tab of every registered report screen with these rights; the table, the
    // tiles and what the CSV and the print leave in (the model's columns less the hidden ones).
    CostWalk walk(PermissionState& rights)
    {
        CostWalk found;
        for (const QString& screen : registeredReportScreens()) {
            ReportScreenSpec spec;
            spec.titleKey = screen;
            spec.tabs = registeredReportTabs(screen);
            ReportTabsScreen view(spec, environment(rights));
            deliver();
            for (int tab = 0; tab < view.tabCount(); ++tab) {
                const QString where = screen + QStringLiteral(" / ") + view.state().tab(tab).id + QStringLiteral(" / ");
                view.selectTab(view.state().tab(tab).id);
                deliver();
                if (view.shownBody(tab) != QStringLiteral("table"))
                    continue;
                ++found.tablesShown;
                for (const QString& label : costShownOn(view, tab))
                    found.costShown << where + label;
            }
        }
        return found;
    }

    std::vector<PendingReportJob> pending;
};

TEST_F(ReportCostVisibilityTest, NoTabShowsCostToARoleThatMayNotViewPurchaseInvoices)
{
    PermissionState owner;
    owner.setPermissions(allPermissions());
    PermissionMap withoutCost = allPermissions();
    withoutCost.set(kCostRight, {});
    PermissionState cashier;
    cashier.setPermissions(withoutCost);
    ASSERT_FALSE(canSeeCost(&cashier));
    // In each language the words of cost are the reader's: the owner's tabs show them, so the
    // walk would see one shown to the cashier.
    for (const char* language : {"en", "fa", "ps"}) {
        SCOPED_TRACE(language);
        const QString code = QString::fromLatin1(language);
        kv::setInterfaceLanguage(code);
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        const CostWalk all = walk(owner);
        ASSERT_GT(all.tablesShown, 20) << "the walk opens the tabs";
        EXPECT_GT(all.costShown.size(), 20) << "the owner sees cost, profit, margin and stock value";
        const CostWalk shown = walk(cashier);
        EXPECT_GT(shown.tablesShown, 10) << "the tabs without cost are still there";
        EXPECT_EQ(shown.costShown.join(u'\n').toStdString(), "");
    }
    kv::setTranslateHook({});
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

// Every tab's print, read back from its PDF in Dari and in Pashto: no English word but the names
// the business typed and codes (document numbers, currency codes), and Persian digits in dates only.
TEST_F(ReportCostVisibilityTest, EveryTabPrintsInDariAndPashtoWithoutAnEnglishWord)
{
    PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
    QSet<QString> typed{QStringLiteral("AFN"), QStringLiteral("USD"), QStringLiteral("Kestrovan")};
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    for (const char* sql : {"SELECT coalesce(name_en, '') FROM products", "SELECT coalesce(name, '') FROM accounts WHERE coalesce(is_system, 0) = 0",
                            "SELECT coalesce(name_en, '') FROM warehouses", "SELECT coalesce(name_en, '') FROM units",
                            "SELECT coalesce(name, '') FROM users",
                            "SELECT coalesce(name_en, '') FROM coa_accounts WHERE account_code LIKE '%-%'",
                            "SELECT coalesce(setting_value, '') FROM pos_settings WHERE setting_key IN ('business_name', 'address')"})
        for (const auto& row : db().customSelect(QString::fromLatin1(sql)).rows)
            for (auto it = latinWord.globalMatch(row.empty() ? QString() : row.front().toText()); it.hasNext();) {
                // Headings print a typed name in capitals (a warehouse's column).
                const QString word = it.next().captured();
                typed << word << word.toUpper();
            }
    // A record without a readable number prints the tail of its id as its code.
    for (const auto& row : db().customSelect(QStringLiteral("SELECT id FROM accounts")).rows)
        for (auto it = latinWord.globalMatch(shortRefCode(row.front().toText())); it.hasNext();)
            typed.insert(it.next().captured());
    PermissionState owner;
    owner.setPermissions(allPermissions());
    for (const char* language : {"fa", "ps"}) {
        const QString code = QString::fromLatin1(language);
        kv::setInterfaceLanguage(code);
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        int printed = 0;
        QStringList english;
        for (const QString& screen : registeredReportScreens()) {
            ReportScreenSpec spec;
            spec.titleKey = screen;
            spec.tabs = registeredReportTabs(screen);
            ReportEnvironment env = environment(owner);
            std::optional<ReportPreviewRequest> asked;
            env.preview = [&asked](QWidget*, const ReportPreviewRequest& request) { asked = request; };
            ReportTabsScreen view(spec, env);
            deliver();
            for (int tab = 0; tab < view.tabCount(); ++tab) {
                view.selectTab(view.state().tab(tab).id);
                deliver();
                // A tab with its own paper is printed by its own screen from what that screen holds.
                if (view.shownBody(tab) != QStringLiteral("table") || view.state().tab(tab).print)
                    continue;
                asked.reset();
                view.printTab(tab);
                deliver();
                if (!asked || !asked->prepare)
                    continue;
                const PdfReadBack pdf(asked->prepare(code, a4PageFormat())());
                ASSERT_TRUE(pdf.ready()) << screen.toStdString() << " / " << view.state().tab(tab).id.toStdString();
                ++printed;
                QSet<QString> seen;
                for (int page = 0; page < pdf.pageCount(); ++page) {
                    // A run with a digit is a number or a code (INV-00001, FY2026).
                    static const QRegularExpression run(QStringLiteral("[A-Za-z0-9@._/-]+"));
                    const QString text = pdf.text(page);
                    if (const QRegularExpressionMatch figure = persianDigitFigure().match(text); figure.hasMatch())
                        english << screen + QStringLiteral(" / ") + view.state().tab(tab).id + QStringLiteral(": a figure in Persian digits in \"")
                                + text.mid(std::max<qsizetype>(0, figure.capturedStart() - 20), 50).simplified() + u'"';
                    for (auto it = run.globalMatch(text); it.hasNext();) {
                        const QString token = it.next().captured();
                        if (token.contains(QRegularExpression(QStringLiteral("[0-9@]"))))
                            continue;
                        for (auto word = latinWord.globalMatch(token); word.hasNext();) {
                            const QString found = word.next().captured();
                            if (!typed.contains(found) && !seen.contains(found)) {
                                seen.insert(found);
                                english << screen + QStringLiteral(" / ") + view.state().tab(tab).id + QStringLiteral(": ") + found
                                        + QStringLiteral(" in \"") + text.mid(std::max<qsizetype>(0, text.indexOf(found) - 30), 70).simplified() + u'"';
                            }
                        }
                    }
                }
            }
        }
        EXPECT_GT(printed, 10) << language << ": the walk prints the tabs that have rows";
        EXPECT_EQ(english.join(u'\n').toStdString(), "") << language;
    }
    kv::setTranslateHook({});
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

} // namespace
