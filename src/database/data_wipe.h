#pragma once

#include <functional>

class AppDatabase;

// How far a wipe has come: steps done of all its steps, told on the database's worker after
// each step.
using WipeProgress = std::function<void(int done, int total)>;

// AppDatabase::flashAllData with one more step of the caller's run last inside the wipe's
// transaction (the wipe's own audit row): its failure rolls the whole wipe back.
void flashAllDataWith(AppDatabase& db, const std::function<void()>& alsoInTransaction, const WipeProgress& progress = {});
