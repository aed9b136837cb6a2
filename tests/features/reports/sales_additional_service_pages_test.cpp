#include "features/reports/sales_reports_state.h"

#include "database/app_database.h"
#include "features/reports/paged_report_check.h"
#include "support/business_file.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <set>

namespace sales_additional_service_pages_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// Keys read as themselves; the walk-in label carries a quote, bound as a value.
const TranslateFunction kKeys = [](const QString& key) { return key == QStringLiteral("walkIn") ? QStringLiteral("Walk-in's") : key; };
const ReportCurrencyView kDollar{70.0, QStringLiteral("$"), QStringLiteral("USD"), false};

void setZone(const QByteArray& zone)
{
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// A random book of sales invoices with additional services on a real encrypted file: few
// moments and figures, so that many rows tie on a column; names that differ only in the case of
// an accented letter or are in Dari; cancelled invoices, three currencies and rates or none,
// services with and without a unit, a vendor on file, an entered cost or an invoice on file, another
// tenant's. The tab read a page at a time from its kept rows against the same tab read whole
// from the services and their invoices, and sorted as the table sorts it; random writes between
// the rounds, in several time zones.
class SalesAdditionalServicePagesTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        m_zoneBefore = qgetenv("TZ");
        BusinessFileTest::SetUp();
        m_rng.seed(testSeed("KESTROVAN_SALES_ADDITIONAL_SERVICE_PAGES_SEED", 20261220ULL));
        const QStringList names{QStringLiteral("Élan"), QStringLiteral("élan"), QStringLiteral("Elan"), QStringLiteral("zarif"),
                                QStringLiteral("Zarif"), QStringLiteral("زرین")};
        for (int a = 0; a < names.size(); ++a) // a6 and v6 have no account
            run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES (?1, ?3, 'customer', ?2), (?4, ?3, 'vendor', ?2)"),
                {QStringLiteral("a%1").arg(a), names[a], kTenant, QStringLiteral("v%1").arg(a)});
        run(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base) VALUES ('afn', ?1, 'AFN', '؋', "
                           "'Afghani', 1), ('usd', ?1, 'USD', '$', 'Dollar', 0)"),
            {kTenant});
        m_start = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        db().transaction([&] {
            for (int i = 0; i < 150; ++i)
                addInvoice(i);
            for (int i = 0; i < 260; ++i)
                addService();
        });
    }
    void TearDown() override
    {
        BusinessFileTest::TearDown();
        setZone(m_zoneBefore);
    }

    void run(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint64>(n)); }
    SqlValue someOf(const QString& prefix, int n, int none)
    {
        return pick(none) == 0 ? SqlValue() : SqlValue(prefix + QString::number(pick(n)));
    }

    void addInvoice(int i)
    {
        const QStringList statuses{QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("unpaid"), QStringLiteral("cancelled")};
        run(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, customer_id, payment_status, "
                           "currency_id, exchange_rate_at_invoice, subtotal, total, amount_paid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)"),
            {QStringLiteral("s%1").arg(i), i % 19 == 0 ? QStringLiteral("t2") : kTenant,
             // Numbers that tie once folded, and ones that do not.
             pick(8) == 0 ? QStringLiteral("inv-%1").arg(i % 4) : QStringLiteral("INV-%1").arg(i % 40),
             // Thirty moments over four months, so that dates tie too.
             m_start + qint64(pick(30)) * 4 * 86400 + 3600 * pick(24), someOf(QStringLiteral("a"), 7, 5), statuses[pick(4)],
             pick(4) == 0 ? SqlValue() : SqlValue(pick(2) ? QStringLiteral("usd") : QStringLiteral("afn")),
             pick(3) == 0 ? SqlValue() : SqlValue(pick(2) ? 70.0 : 1.0)});
    }

    void addService()
    {
        const QStringList descriptions{QStringLiteral("Fitting"), QStringLiteral("fitting"), QStringLiteral("Éclat"),
                                       QStringLiteral("Transport"), QStringLiteral("نصب")};
        const int unit = pick(4);
        run(QStringLiteral("INSERT INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, description, unit_name, qty, "
                           "sale_price, cost, currency_id, entry_cost, sort_order) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("x%1").arg(++m_services), kTenant,
             QStringLiteral("s%1").arg(pick(165)), // a few name no invoice on file
             QStringLiteral("v%1").arg(pick(7)), descriptions[pick(5)],
             unit == 0 ? SqlValue() : SqlValue(QStringList{QStringLiteral("hr"), QString(), QStringLiteral("box")}[unit - 1]),
             (1 + pick(4)) / 2.0, (1 + pick(6)) * 2.5, (1 + pick(5)) * 2.5,
             pick(3) == 0 ? SqlValue() : SqlValue(pick(2) ? QStringLiteral("usd") : QStringLiteral("gone")),
             pick(2) ? SqlValue() : SqlValue((1 + pick(4)) * 0.5), pick(3)});
    }

    // Writes between reads: the kept rows follow them.
    void randomWrites()
    {
        const auto invoice = [this] { return QStringLiteral("s%1").arg(pick(165)); };
        const auto service = [this] { return QStringLiteral("x%1").arg(1 + pick(m_services)); };
        db().transaction([&] {
            for (int k = 0; k < 12; ++k) {
                switch (pick(8)) {
                case 0:
                    run(QStringLiteral("UPDATE sales_invoices SET payment_status = CASE payment_status WHEN 'cancelled' THEN 'paid' "
                                       "ELSE 'cancelled' END WHERE id = ?"),
                        {invoice()});
                    break;
                case 1:
                    run(QStringLiteral("UPDATE sales_invoices SET customer_id = ?, currency_id = ?, exchange_rate_at_invoice = ?, "
                                       "invoice_number = invoice_number || 'b' WHERE id = ?"),
                        {someOf(QStringLiteral("a"), 7, 4), pick(2) ? SqlValue(QStringLiteral("usd")) : SqlValue(),
                         pick(2) ? SqlValue(35.0) : SqlValue(), invoice()});
                    break;
                case 2:
                    run(QStringLiteral("UPDATE sales_invoices SET invoice_date = invoice_date + ?, amount_paid = amount_paid + 1 WHERE id = ?"),
                        {qint64(pick(9 * 86400)), invoice()});
                    break;
                case 3:
                    // A payment alone: none of what the rows hold changes.
                    run(QStringLiteral("UPDATE sales_invoices SET payment_status = payment_status, amount_paid = 5 WHERE id = ?"),
                        {invoice()});
                    break;
                case 4:
                    run(QStringLiteral("UPDATE sale_additional_services SET qty = qty + 0.5, vendor_id = ?, sale_invoice_id = ?, "
                                       "entry_cost = NULL, sort_order = ? WHERE id = ?"),
                        {QStringLiteral("v%1").arg(pick(7)), invoice(), pick(3), service()});
                    break;
                case 5:
                    run(QStringLiteral("DELETE FROM sale_additional_services WHERE id = ?"), {service()});
                    break;
                case 6:
                    run(QStringLiteral("DELETE FROM sales_invoices WHERE id = ?"), {invoice()});
                    break;
                default:
                    // A new invoice under an id services already name, or a new service.
                    if (pick(2) == 0) {
                        const QString id = invoice();
                        run(QStringLiteral("DELETE FROM sales_invoices WHERE id = ?"), {id});
                        addInvoice(id.mid(1).toInt());
                    } else {
                        addService();
                    }
                }
            }
        });
    }

    // A period of the book (open ends now and then) with the chips the tab reads.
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
            params.choices.insert(QStringLiteral("vendor"), QStringLiteral("v%1").arg(pick(7)));
        if (pick(4) == 0)
            params.choices.insert(QStringLiteral("currency"), pick(3) ? QStringLiteral("usd") : QStringLiteral("afn"));
        return params;
    }

    std::mt19937_64 m_rng;
    qint64 m_start = 0;
    int m_services = 0;
    QByteArray m_zoneBefore;
};

// The figures and every page, in the tab's own order and in each column's order both ways, equal
// the whole table: its columns, totals row and tiles, and its rows (numbers included) in the
// order the table puts them in when sorted in memory.
TEST_F(SalesAdditionalServicePagesTest, ReadAPageAtATimeTheTabShowsWhatTheWholeTableShows)
{
    const QList<ReportTabSpec> tabs = salesReportTabs({});
    const ReportTabSpec* tab = findReportTab(tabs, QStringLiteral("additional_services_report"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->paged());
    int rowsSeen = 0, withRows = 0, round = 0;
    for (const char* zone : {"Asia/Kabul", "America/St_Johns", "Europe/Berlin", "UTC"}) {
        setZone(zone);
        for (int inZone = 0; inZone < 10; ++inZone, ++round) {
            if (round % 3 == 2)
                randomWrites();
            const ReportParams params = randomParams();
            const SalesReportFilter filter = salesReportFilterOf(params);
            const ReportModel whole
                = additionalServicesModel(loadAdditionalServices(db(), kTenant, filter, kKeys(QStringLiteral("walkIn"))),
                                          filter.currencyId.has_value(), kKeys);
            const ReportModel figures = tab->compute(db(), params);
            SCOPED_TRACE(QStringLiteral("round %1 in %2 from %3 to %4 customer %5 vendor %6 currency %7 rows %8")
                             .arg(round)
                             .arg(QString::fromLatin1(zone),
                                  params.from ? params.from->toString(Qt::ISODate) : QStringLiteral("open"),
                                  params.to ? params.to->toString(Qt::ISODate) : QStringLiteral("open"),
                                  params.choice(QStringLiteral("customer")).value_or(u"-"_qs),
                                  params.choice(QStringLiteral("vendor")).value_or(u"-"_qs),
                                  params.choice(QStringLiteral("currency")).value_or(u"-"_qs))
                             .arg(whole.rows().size())
                             .toStdString());
            expectFiguresOfWhole(figures, whole, kDollar);
            if (HasFatalFailure())
                return;
            rowsSeen += int(whole.rows().size());
            withRows += whole.rows().isEmpty() ? 0 : 1;

            // The own order, then three columns of the round, each both ways.
            QList<std::optional<QString>> labels{std::nullopt};
            for (int k = 0; k < 3; ++k)
                labels << whole.columns[pick(int(whole.columns.size()))].label;
            expectPagesInOrdersOfWhole(*tab, db(), params, whole, labels, kDollar);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(withRows, 25) << "most rounds list rows";
    EXPECT_GT(rowsSeen, 1000);
}

// Every column's order is offered to the page: a label the tab does not know falls back to its
// own order, and a page past the end is empty.
TEST_F(SalesAdditionalServicePagesTest, EveryColumnHasItsOrderAndAPagePastTheEndIsEmpty)
{
    const ReportModel head = additionalServicesFigures({}, false, kKeys);
    std::set<AdditionalServiceSort> sorts;
    for (const ReportColumn& column : head.columns) {
        const AdditionalServicePageRequest request = additionalServicesPageRequestOf({0, 15, column.label, true}, kKeys);
        EXPECT_NE(request.sort, AdditionalServiceSort::Newest) << column.label.toStdString();
        sorts.insert(request.sort);
    }
    EXPECT_EQ(sorts.size(), std::size_t(head.columns.size()));
    EXPECT_EQ(additionalServicesPageRequestOf({30, 15, QStringLiteral("nothing"), true}, kKeys).sort, AdditionalServiceSort::Newest);
    const qint64 count = loadAdditionalServiceTotals(db(), kTenant, {}).services;
    ASSERT_GT(count, 0);
    EXPECT_TRUE(loadAdditionalServicePage(db(), kTenant, {}, QStringLiteral("w"), {AdditionalServiceSort::Profit, true, int(count), 15}).empty());
    EXPECT_EQ(loadAdditionalServicePage(db(), kTenant, {}, QStringLiteral("w"), {AdditionalServiceSort::Number, false, 0, 1}).front().number,
              count);
}

} // namespace

} // namespace sales_additional_service_pages_test
