#pragma once

#include "base/provider.h"
#include "database/schema_accounting.h"

#include <vector>

// The currency rows the depot's screens (and the HR screens after them) show codes from, live
// over the open business: the application's currency list, so every screen reads one copy.
Provider<std::vector<Currency>>& depotCurrenciesProvider();

// The list as a screen reads it: empty while it has not arrived or cannot be read.
std::vector<Currency> depotCurrenciesNow();
