#pragma once

#include "database/app_database.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

// What the two books are compared by, each part a sorted list of rows written as text.
using BookView = std::map<QString, QStringList>;

// The owner's view of a book: trial balance by account code, party balances per currency,
// stock per product and warehouse, open lots, settings and users.
BookView ownerView(AppDatabase& db);

// Every synchronised table row by row: the columns that travel, the ones a receiving device
// gives itself (its tenant, its clock, the fresh ids of document lines) left out.
BookView syncedRows(AppDatabase& db);

// The tables the outbox sends (what the backfills queue, with their child lists) and the ones
// a pulled change writes.
std::set<QString> pushedTables();
std::set<QString> pulledTables();

// Tables that belong to the device or are kept by the file's own triggers from synchronised
// rows: they never travel, and need not.
const std::set<QString>& deviceLocalTables();

// The tables of db that hold rows.
std::set<QString> tablesWithRows(AppDatabase& db);

// The parts of two views that differ, each with its first differing rows, for a failure message.
QStringList differences(const BookView& expected, const BookView& actual, int rowsShown = 4);
