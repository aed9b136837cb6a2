#pragma once

#include "domain/reports/sales_report_queries.h"

class AppDatabase;

// The service invoice and service revenue tabs read a page at a time: their figures over the
// whole period in one statement each, and one page of rows in the order the table asks for.
// A column's order keeps the tab's own order (newest invoice first, then by invoice id and the
// line's place) among equal values, as a table sorted in memory does; texts are compared with
// their letters folded.

// Every service invoice of the period, newest first (then by id); deleted ones never, every
// stored status unless one is chosen.
std::vector<ServiceInvoiceReportRow> loadServiceInvoiceReport(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                              const QString& walkInLabel);
// Every line of the period's service invoices, newest invoice first, every status, never a
// deleted invoice's lines.
std::vector<ServiceRevenueRow> loadServiceRevenue(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                  const QString& walkInLabel);

// What the service invoice tab adds up over the period.
struct ServiceInvoiceTotals {
    qint64 invoices = 0;
    double subtotal = 0, discount = 0, tax = 0, total = 0, paid = 0, due = 0; // due: each invoice's, none below 0
    bool operator==(const ServiceInvoiceTotals&) const = default;
};
ServiceInvoiceTotals loadServiceInvoiceTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

// The orders the service invoice tab can be read in, one per column.
enum class ServiceInvoiceSort { Newest, Number, Date, CustomerName, Subtotal, Discount, Tax, Total, Paid, Due };
struct ServiceInvoicePageRequest {
    ServiceInvoiceSort sort = ServiceInvoiceSort::Newest;
    bool ascending = false;
    int offset = 0;
    int limit = 15;
};
std::vector<ServiceInvoiceReportRow> loadServiceInvoicePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                            const QString& walkInLabel, const ServiceInvoicePageRequest& request);

// What the service revenue tab adds up over its lines; the quantity means something only when
// one unit (or none) counts every line.
struct ServiceRevenueTotals {
    qint64 lines = 0;
    double quantity = 0;
    double amount = 0;
    bool oneUnit = true;
    bool operator==(const ServiceRevenueTotals&) const = default;
};
ServiceRevenueTotals loadServiceRevenueTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

enum class ServiceRevenueSort { Newest, Date, Service, Unit, Rate, Quantity, Number, CustomerName, Amount };
struct ServiceRevenuePageRequest {
    ServiceRevenueSort sort = ServiceRevenueSort::Newest;
    bool ascending = false;
    int offset = 0;
    int limit = 15;
};
std::vector<ServiceRevenueRow> loadServiceRevenuePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                      const QString& walkInLabel, const ServiceRevenuePageRequest& request);

// Every additional service of the period's sales invoices, newest invoice first, each invoice's
// services in their order (then by id); never a cancelled invoice's. Read from the services and
// their invoices.
std::vector<AdditionalServiceRow> loadAdditionalServices(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                         const QString& walkInLabel);

// What the additional services tab adds up: its services, their cost and their sale (each
// service's quantity times its unit's figure), in the base currency or, with a currency chosen,
// as stored. Read with the pages below from the kept service rows.
struct AdditionalServiceTotals {
    qint64 services = 0;
    double cost = 0, sale = 0;
    bool operator==(const AdditionalServiceTotals&) const = default;
};
AdditionalServiceTotals loadAdditionalServiceTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

// The orders the additional services tab can be read in, one per column; Number is the tab's
// own order, the row numbers counting along it.
enum class AdditionalServiceSort {
    Newest,
    Number,
    Description,
    Vendor,
    Quantity,
    Cost,
    Price,
    TotalCost,
    TotalSale,
    Profit,
    Owed,
    CustomerName,
    InvoiceNumber
};
struct AdditionalServicePageRequest {
    AdditionalServiceSort sort = AdditionalServiceSort::Newest;
    bool ascending = false;
    int offset = 0;
    int limit = 15;
};
// A service of a page with its place in the tab's own order, from 1.
struct AdditionalServicePageRow {
    qint64 number = 0;
    AdditionalServiceRow service;
    bool operator==(const AdditionalServicePageRow&) const = default;
};
std::vector<AdditionalServicePageRow> loadAdditionalServicePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                                const QString& walkInLabel, const AdditionalServicePageRequest& request);
