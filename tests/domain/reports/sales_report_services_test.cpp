#include "domain/reports/sales_report_services.h"

#include "database/app_database.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace sales_report_services_test {

namespace {

const QString kTenant = QStringLiteral("t1");

// The service tabs' figures over a real encrypted file: one service invoice per case, each with
// its own customer, so a case reads only its own lines.
class SalesServiceTotalsTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("hr"), kTenant, QStringLiteral("hr")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("pc"), kTenant, QStringLiteral("pc")));
    }
    // An invoice of the customer at rate 70 (or none), its lines (unit, quantity, total).
    struct Line {
        const char* unit;
        double quantity;
        double total;
    };
    void invoice(const QString& customer, const std::vector<Line>& lines, std::optional<double> rate = 70.0, bool deleted = false,
                 const QString& tenant = kTenant)
    {
        const QString id = QStringLiteral("v%1").arg(++m_n);
        auto row = ServiceInvoicesCompanion::insert(id, tenant, QStringLiteral("SRV-%1").arg(m_n));
        row.customerId = customer;
        row.subtotal = 100;
        row.discountAmount = 4;
        row.taxAmount = 2;
        row.total = 98;
        row.amountPaid = 120; // overpaid: adds nothing to the due total
        row.exchangeRateAtInvoice = rate;
        row.isDeleted = deleted;
        row.invoiceDate = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
        db().serviceInvoices().insert(row);
        for (const Line& line : lines) {
            auto item = ServiceInvoiceItemsCompanion::insert(QStringLiteral("%1-%2").arg(id).arg(++m_n), id, QStringLiteral("svc"),
                                                             QStringLiteral("Repair"), line.quantity, 10, line.total);
            if (line.unit)
                item.unitId = QString::fromLatin1(line.unit);
            db().serviceInvoiceItems().insert(item);
        }
    }
    static SalesReportFilter of(const QString& customer)
    {
        SalesReportFilter filter;
        filter.customerId = customer;
        return filter;
    }
    int m_n = 0;
};

// The quantity total means something only when one unit, or none, counts every line; a unit
// no longer on file is read as none, as the line's row shows it.
TEST_F(SalesServiceTotalsTest, RevenueSumsItsLinesAndKnowsWhetherOneUnitCountsThemAll)
{
    struct Case {
        const char* name;
        std::vector<Line> lines;
        ServiceRevenueTotals expected;
    };
    const Case cases[] = {
        {"no line", {}, {0, 0, 0, true}},
        {"lines without a unit", {{nullptr, 1.5, 10}, {nullptr, 2, 20}}, {2, 3.5, 2100, true}},
        {"one unit on every line", {{"hr", 1, 10}, {"hr", 2.5, 5}}, {2, 3.5, 1050, true}},
        {"a unit gone and none", {{"gone", 1, 10}, {nullptr, 1, 10}}, {2, 2, 1400, true}},
        {"two units", {{"hr", 1, 10}, {"pc", 1, 10}}, {2, 2, 1400, false}},
        {"a unit and none", {{"hr", 1, 10}, {nullptr, 1, 10}}, {2, 2, 1400, false}},
        {"a unit and a gone one", {{"hr", 1, 10}, {"gone", 1, 10}}, {2, 2, 1400, false}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QString customer = QStringLiteral("c%1").arg(i);
        invoice(customer, cases[i].lines);
        // Never counted: a deleted invoice and another tenant's, of the same customer.
        invoice(customer, {{"pc", 5, 50}}, 70.0, true);
        invoice(customer, {{"pc", 5, 50}}, 70.0, false, QStringLiteral("t2"));
        EXPECT_EQ(loadServiceRevenueTotals(db(), kTenant, of(customer)), cases[i].expected) << cases[i].name;
    }
}

TEST_F(SalesServiceTotalsTest, InvoiceTotalsAreInTheBaseCurrencyWithOverpaidInvoicesDueNothing)
{
    invoice(QStringLiteral("c1"), {});
    invoice(QStringLiteral("c1"), {}, std::nullopt); // no rate counts as 1
    invoice(QStringLiteral("c1"), {}, 70.0, true);
    invoice(QStringLiteral("c1"), {}, 70.0, false, QStringLiteral("t2"));
    EXPECT_EQ(loadServiceInvoiceTotals(db(), kTenant, of(QStringLiteral("c1"))), (ServiceInvoiceTotals{2, 7100, 284, 142, 6958, 8520, 0}));
    db().customStatement(QStringLiteral("UPDATE service_invoices SET amount_paid = 90"));
    EXPECT_EQ(loadServiceInvoiceTotals(db(), kTenant, of(QStringLiteral("c1"))), (ServiceInvoiceTotals{2, 7100, 284, 142, 6958, 6390, 568}));
    EXPECT_EQ(loadServiceInvoiceTotals(db(), kTenant, of(QStringLiteral("__walkin__"))), ServiceInvoiceTotals{});
}

} // namespace

} // namespace sales_report_services_test
