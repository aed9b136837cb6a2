#pragma once

#include <functional>

class AppDatabase;

// AppDatabase::flashAllData with one more step of the caller's run last inside the wipe's
// transaction (the wipe's own audit row): its failure rolls the whole wipe back.
void flashAllDataWith(AppDatabase& db, const std::function<void()>& alsoInTransaction);
