#pragma once

#include <functional>

class AppDatabase;

// How far a wipe has come: steps done of all its steps, told on the database's worker after
// each step.
using WipeProgress = std::function<void(int done, int total)>;

// AppDatabase::flashAllData with one more step of the caller's run last inside the wipe's
// transaction (the wipe's own audit row): its failure rolls the whole wipe back.
void flashAllDataWith(AppDatabase& db, const std::function<void()>& alsoInTransaction, const WipeProgress& progress = {});

// A wipe frees most of the file's pages without writing over them one by one (that was most of
// its time: the whole file through the log) and then builds the file again from the rows kept,
// so that no freed page stays in it and the file is as small as those rows. A wipe inside an
// outer transaction writes over its freed pages as before and leaves the rebuild owed, as does
// one cut off before it; this pays it when owed and outside a transaction (the opening calls
// it), and does nothing otherwise.
void rebuildFileIfWipeOwed(AppDatabase& db);
