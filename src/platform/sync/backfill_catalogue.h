#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The sync wire format of every table the backfills queue, as data: per table its payload
// columns in order, and for documents their child lists, from the table descriptions. A
// column's kind (text, real, whole number, boolean, date) is the one the generated table
// description gives it; a date is sent as a UTC instant with "Z" unless the catalogue marks it
// local.
struct PayloadColumn {
    QString name;
    bool localDate = false;
};

struct PayloadChildList {
    QString key;        // the payload key of the list
    QString table;      // the child table
    QString linkColumn; // the child column that holds the parent's id
    std::vector<PayloadColumn> columns;
};

// How a payload is made beyond its own columns.
enum class PayloadShape {
    Columns,      // the columns and child lists below
    GroupNames,   // account groups: the columns, then "names" from account_group_names
    JournalEntry, // journal entries: the columns, then "lines" naming each account by its fields
};

struct PayloadSpec {
    QString id; // the table, or the table and "/" and a variant ("employees/salary_tax")
    QString table;
    std::vector<PayloadColumn> columns;
    std::vector<PayloadChildList> children;
    PayloadShape shape = PayloadShape::Columns;
};

// The entries the table descriptions' backfill: lines make (generated), in registry order.
std::vector<PayloadSpec> generatedBackfillSpecs();
// Every catalogued payload; fiscal years, products and salary tax payments have builders of
// their own and are not in it.
const std::vector<PayloadSpec>& backfillCatalogue();
// The payload of an id; throws std::out_of_range for an id the catalogue lacks.
const PayloadSpec& payloadSpec(const QString& id);
