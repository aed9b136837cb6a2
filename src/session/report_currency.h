#pragma once

#include "base/pod.h"
#include "base/provider.h"
#include "domain/reports/report_currency_view.h"

#include <QString>

#include <optional>

// The currency chosen for all report screens for the rest of the run; none is the base
// currency. Only the report currency picker sets it.
Pod<std::optional<QString>>& reportCurrencyIdProvider();

// The display currency of every report, recomputed when the business's currency list or the
// chosen id changes; an id the open business does not know shows the base currency.
Provider<ReportCurrencyView>& reportCurrencyProvider();
