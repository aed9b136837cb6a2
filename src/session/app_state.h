#pragma once

#include "base/pod.h"
#include "base/provider.h"

#include <QString>

#include <memory>
#include <stdexcept>

class AppDatabase;

// Reading the database with no business open.
class NoActiveDatabaseError : public std::runtime_error {
public:
    NoActiveDatabaseError();
};

// The one way screens reach the open business: openBusinessDatabase() is null when none is
// open, for a check; requireOpenBusinessDatabase() throws NoActiveDatabaseError where a business
// must be open, so no query runs against nothing.
std::shared_ptr<AppDatabase> openBusinessDatabase();
std::shared_ptr<AppDatabase> requireOpenBusinessDatabase();

// The open database. It keeps nothing of its own: after an invalidation the next reader gets
// whatever business is open at that moment. Throws NoActiveDatabaseError when none is.
Provider<std::shared_ptr<AppDatabase>>& dbProvider();

// The interface language code; English at every start, changed only by the language controls.
Pod<QString>& localePod();
