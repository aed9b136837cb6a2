#pragma once

#include "features/hr/salary_tax_state.h"

#include <QSet>

class AppDatabase;

// The salary tax tab's one read, scoped to the tenant; runs on the business's worker.
SalaryTaxView loadSalaryTaxView(AppDatabase& db, const QString& tenantId);
// The tables whose writes have the tab read again.
QSet<QString> salaryTaxTables();
