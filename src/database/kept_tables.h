#pragma once

class AppDatabase;

// Every table of figures the file keeps by triggers, made where missing and checked, in the
// order an open makes them; with rebuild, all their figures are taken again from the rows.
void ensureKeptTables(AppDatabase& db, bool rebuild);
