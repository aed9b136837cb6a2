#pragma once

#include "base/provider.h"
#include "domain/settings/feature_flags.h"

#include <QStringList>

// The business's feature switches as application-wide values. They follow the stored settings:
// a write to pos_settings drops the rows, and every switch tells its watchers. Without an open
// business every switch reads an empty map.
Provider<FeatureFlagMap>& featureFlagRowsProvider();

Provider<bool>& useImeiProvider();
Provider<bool>& useBatchProvider();
Provider<bool>& useExpiryProvider();
Provider<bool>& showCategoryProvider();
Provider<bool>& showBrandProvider();
Provider<bool>& showManufacturerProvider();
Provider<bool>& showGenericNameProvider();
Provider<bool>& showTaxProvider();
// The three labels, blank ones replaced by "Custom Field N".
Provider<QStringList>& customFieldLabelsProvider();
// The stored count as a whole number; missing or unreadable is 0.
Provider<int>& miscCustomFieldsCountProvider();

// The pure rules behind the two providers above.
QStringList customFieldLabelsOf(const FeatureFlagMap& flags);
int miscCustomFieldsCountOf(const FeatureFlagMap& flags);
