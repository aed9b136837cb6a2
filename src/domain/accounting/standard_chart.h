#pragma once

#include <QString>

class AppDatabase;

// Adds every standard chart account whose code the tenant lacks, as a system account queued for
// the cloud; codes the tenant has keep their own names, type and nature. Yields how many rows it
// added, so a second run yields 0.
int seedStandardCoa(AppDatabase& db, const QString& tenantId);
