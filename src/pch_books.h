#pragma once
// The business database's generated tables, which half the files above the database include and
// which take longer to parse than everything else they include together.
#include "pch_data.h"

#include "database/app_database.h"
