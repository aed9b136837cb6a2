#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class AppDatabase;

// A local table derived from synchronised ones and kept exact by triggers in the transaction of
// every change, whoever writes: not in the registry, never synchronised or exported.
struct DerivedTrigger {
    QString name;
    QString event; // e.g. "AFTER INSERT ON journal_lines"
    QString body;  // the statements between BEGIN and END
};

struct DerivedTable {
    QString name;
    QStringList create; // the table, then its indexes
    std::vector<DerivedTrigger> triggers;
    QStringList recount; // statements that fill the emptied table from its sources
};

// Creates the table, its indexes and triggers where missing. When any of them was missing, or
// when rebuild is set, the table is emptied and filled again: what changed while a trigger was
// gone is unknown.
void ensureDerivedTable(AppDatabase& db, const DerivedTable& table, bool rebuild);

// Drops the table's triggers, so a table they name can be rebuilt; the next ensure makes them
// again and fills the table anew.
void dropDerivedTriggers(AppDatabase& db, const DerivedTable& table);
