#include "features/reports/sales_reports_state.h"

#include "database/app_database.h"
#include "features/reports/paged_report_check.h"
#include "support/business_file.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace sales_service_pages_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// Keys read as themselves; the walk-in label carries a quote, bound as a value.
const TranslateFunction kKeys = [](const QString& key) { return key == QStringLiteral("walkIn") ? QStringLiteral("Walk-in's") : key; };
const ReportCurrencyView kDollar{70.0, QStringLiteral("$"), QStringLiteral("USD"), false};

// A random book of service invoices on a real encrypted file: few distinct moments and amounts,
// so that many rows tie on a column; names that differ only in the case of an accented letter,
// in Dari, or that a plain ASCII lowering would put apart; lines with a unit, without one, or
// with one no longer known; deleted invoices and another tenant's. The two service tabs read a
// page at a time against the same tabs read whole and sorted as the table sorts them.
class SalesServicePagesTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        m_rng.seed(testSeed("KESTROVAN_SALES_SERVICE_PAGES_SEED", 20261219ULL));
        const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); };
        const QStringList names{QStringLiteral("Élan"), QStringLiteral("élan"), QStringLiteral("Elan"), QStringLiteral("zarif"),
                                QStringLiteral("Zarif"), QStringLiteral("زرین")};
        for (int a = 0; a < names.size(); ++a) // a6 has no account: it reads as the walk-in label
            run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES (?, ?, 'customer', ?)"),
                {QStringLiteral("a%1").arg(a), kTenant, names[a]});
        run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('hr', ?1, 'Hour'), ('pc', ?1, 'piece')"), {kTenant});
        const QStringList services{QStringLiteral("Repair"), QStringLiteral("repair"), QStringLiteral("Éclat"), QStringLiteral("visit"),
                                   QStringLiteral("نصب")};
        const QStringList statuses{QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("unpaid"), QStringLiteral("cancelled")};
        m_start = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        db().transaction([&] {
            for (int i = 0; i < 160; ++i) {
                const QString id = QStringLiteral("v%1").arg(i);
                const double total = (1 + pick(6)) * 12.5;
                run(QStringLiteral("INSERT INTO service_invoices (id, tenant_id, customer_id, invoice_number, subtotal, discount_amount, "
                                   "tax_amount, total, amount_paid, payment_status, exchange_rate_at_invoice, invoice_date, is_deleted) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, i % 23 == 0 ? QStringLiteral("t2") : kTenant,
                     pick(5) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(7))),
                     // Numbers that tie once folded, and ones that do not.
                     pick(9) == 0 ? QStringLiteral("srv-%1").arg(i % 4) : QStringLiteral("SRV-%1").arg(i % 40),
                     total + pick(3), double(pick(3)), double(pick(2) * 5), total, (pick(5)) * 15.25, statuses[pick(4)],
                     pick(3) == 0 ? SqlValue() : SqlValue(pick(2) ? 70.0 : 1.0),
                     // Forty moments over four months, so that dates tie too.
                     m_start + qint64(pick(40)) * 3 * 86400 + 3600, pick(10) == 0 ? 1 : 0});
                for (int k = 0, n = pick(4); k < n; ++k) {
                    const int unit = pick(4);
                    run(QStringLiteral("INSERT INTO service_invoice_items (id, invoice_id, service_id, name_en, unit_id, quantity, "
                                       "unit_price, total) VALUES (?, ?, 'svc', ?, ?, ?, ?, ?)"),
                        {id + QStringLiteral("-%1").arg(k), id, services[pick(5)],
                         unit == 0 ? SqlValue() : SqlValue(QStringList{QStringLiteral("hr"), QStringLiteral("pc"), QStringLiteral("gone")}[unit - 1]),
                         (1 + pick(4)) / 2.0, (1 + pick(4)) * 10.0, (1 + pick(6)) * 10.0});
                }
            }
        });
    }

    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint64>(n)); }

    // A period of the book (open ends now and then) with the chips both tabs read.
    ReportParams randomParams()
    {
        ReportParams params;
        params.tenant = kTenant;
        params.tr = kKeys;
        const qint64 first = m_start - 86400 + qint64(pick(125 * 86400));
        if (pick(5) != 0)
            params.from = QDateTime::fromSecsSinceEpoch(first);
        if (pick(5) != 0)
            params.to = QDateTime::fromSecsSinceEpoch(first + qint64(pick(90 * 86400)));
        if (pick(4) == 0)
            params.choices.insert(QStringLiteral("customer"), pick(3) == 0 ? QStringLiteral("__walkin__") : QStringLiteral("a%1").arg(pick(7)));
        if (pick(4) == 0)
            params.choices.insert(QStringLiteral("paymentStatus"), QStringList{QStringLiteral("paid"), QStringLiteral("cancelled")}[pick(2)]);
        return params;
    }

    std::mt19937_64 m_rng;
    qint64 m_start = 0;
};

// The figures and every page of a paged tab, in the report's own order and in each column's
// order both ways, equal the whole table: its columns, totals row and tiles, and its rows in the
// order the table puts them in when sorted in memory.
TEST_F(SalesServicePagesTest, EachServiceTabReadAPageAtATimeShowsWhatTheWholeTableShows)
{
    const QList<ReportTabSpec> tabs = salesReportTabs({});
    struct Tab {
        const char* id;
        std::function<ReportModel(const ReportParams&)> whole;
    };
    const Tab cases[] = {
        {"service_invoice_report",
         [this](const ReportParams& p) {
             return serviceInvoiceReportModel(loadServiceInvoiceReport(db(), p.tenant, salesReportFilterOf(p), p.text(QStringLiteral("walkIn"))), p.tr);
         }},
        {"service_revenue_report",
         [this](const ReportParams& p) {
             return serviceRevenueModel(loadServiceRevenue(db(), p.tenant, salesReportFilterOf(p), p.text(QStringLiteral("walkIn"))), p.tr);
         }},
    };
    int rowsSeen = 0, withRows = 0;
    for (int round = 0; round < 40; ++round) {
        const ReportParams params = randomParams();
        for (const Tab& c : cases) {
            const ReportTabSpec* tab = findReportTab(tabs, QString::fromLatin1(c.id));
            ASSERT_NE(tab, nullptr);
            ASSERT_TRUE(tab->paged()) << c.id;
            const ReportModel whole = c.whole(params);
            const ReportModel figures = tab->compute(db(), params);
            SCOPED_TRACE(QStringLiteral("round %1 %2 from %3 to %4 customer %5 status %6 rows %7")
                             .arg(round)
                             .arg(QString::fromLatin1(c.id),
                                  params.from ? params.from->toString(Qt::ISODate) : QStringLiteral("open"),
                                  params.to ? params.to->toString(Qt::ISODate) : QStringLiteral("open"),
                                  params.choice(QStringLiteral("customer")).value_or(u"-"_qs),
                                  params.choice(QStringLiteral("paymentStatus")).value_or(u"-"_qs))
                             .arg(whole.rows().size())
                             .toStdString());
            expectFiguresOfWhole(figures, whole, kDollar);
            if (HasFatalFailure())
                return;
            rowsSeen += int(whole.rows().size());
            withRows += whole.rows().isEmpty() ? 0 : 1;

            // The own order, then two columns of the round, each both ways.
            QList<std::optional<QString>> labels{std::nullopt};
            for (int k = 0; k < 2; ++k)
                labels << whole.columns[pick(int(whole.columns.size()))].label;
            expectPagesInOrdersOfWhole(*tab, db(), params, whole, labels, kDollar);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(withRows, 40) << "most rounds list rows";
    EXPECT_GT(rowsSeen, 2000);
}

} // namespace

} // namespace sales_service_pages_test
