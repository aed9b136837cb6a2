#pragma once

#include "base/page_slice.h"
#include "database/schema_accounting.h"
#include "database/schema_inventory.h"
#include "database/schema_production.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class AppDatabase;

// What every view of the manual production screen reads once, after the first frame and again
// after every post or deletion: the tenant's products (not deleted, by English name), its
// warehouses with the default, all currencies, its unit names and the proposed next number.
struct ProductionReference {
    std::vector<Product> products;
    std::vector<Warehouse> warehouses;
    std::vector<Currency> currencies;
    QHash<QString, QString> unitNames; // unit id -> English name
    QString proposedNumber;
    // The warehouse marked default, else the first one read; none without warehouses.
    std::optional<QString> defaultWarehouseId;
};
ProductionReference loadProductionReference(AppDatabase& db, const QString& tenantId);

// The register's read: the tenant's runs in the lower-cased order of their numbers.
struct ManualProductionFilter {
    QString tenantId;
    bool ascending = false;
};

// One run of the register with the code of its currency (the base's for none, "" for a
// currency that is gone).
struct ManualProductionRow {
    ProductionEntry entry;
    QString currencyCode;
};

struct ManualProductionPage {
    PageSlice<ManualProductionRow> slice; // total = the tenant's runs
};

// One page of the tenant's runs, order and limit in SQL, the count from the kept counts.
ManualProductionPage loadManualProductionPage(AppDatabase& db, const ManualProductionFilter& filter, int page);

// A run's lines as stored, read for its detail and its voucher.
struct ManualRunLines {
    std::vector<ProductionRawLine> raw;
    std::vector<ProductionOutputLine> output;
};
ManualRunLines loadManualRunLines(AppDatabase& db, const QString& tenantId, const QString& runId);

// The automatic register's read: the tenant's runs in a date range (either end may be open),
// of one currency or all, in the lower-cased order of their numbers.
struct AutoProductionFilter {
    QString tenantId;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> currencyId;
    bool ascending = false;
};

// One run of the register: its formula's item ("—" for a formula that is gone, its main
// product's name when it has no name), its currency's code (the base's for none) and the
// quantities of its lines: produced in base units as stored, damaged in each line's unit.
struct AutoProductionRow {
    AutoProductionEntry entry;
    QString itemName;
    QString currencyCode;
    double producedQty = 0.0;
    double damageQty = 0.0;
};

struct AutoProductionPage {
    PageSlice<AutoProductionRow> slice; // total = the runs passing the filter
};

// One page of the filtered runs, filters, order and limit in SQL, the count from the kept
// day counts and the page's quantities in one grouped read of its lines.
AutoProductionPage loadAutoProductionPage(AppDatabase& db, const AutoProductionFilter& filter, int page);

// The figures over every run of the register's filter, not only its page: the stored output
// quantities in base units added without conversion, the three base amounts summed as stored
// and rounded once, and the real cost of each local month of now's year inside the filter, in
// the calendar the reader reads: Hamal to Hoot of the Solar Hijri year, or January to December.
enum class FigureCalendar { Gregorian, SolarHijri };
struct AutoProductionFigures {
    double producedQty = 0.0;
    double rawCost = 0.0;
    double realCost = 0.0;
    double expenses = 0.0;
    FigureCalendar calendar = FigureCalendar::Gregorian;
    int year = 0; // in that calendar
    std::array<double, 12> monthRealCost{};
};
AutoProductionFigures loadAutoProductionFigures(AppDatabase& db, const AutoProductionFilter& filter, const QDateTime& now,
                                                FigureCalendar calendar = FigureCalendar::Gregorian);
