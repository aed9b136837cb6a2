#pragma once

#include "ui/state/hidden_columns.h"

#include <memory>

class AppDatabase;

// A list screen's hidden columns kept in the open business's preferences. The screen may
// outlive the database: then nothing is read and nothing written.
HiddenColumns::Load hiddenColumnsLoad(const std::shared_ptr<AppDatabase>& db);
HiddenColumns::Save hiddenColumnsSave(const std::shared_ptr<AppDatabase>& db);
