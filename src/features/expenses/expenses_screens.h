#pragma once

#include "features/expenses/expenses_environment.h"

// The running application's environment for the expense screens of the signed-in tenant.
ExpensesEnvironment applicationExpensesEnvironment(const SignedIn& who);

// "/expenses" (the hub) and "/expense-types" (the types tab alone).
void registerExpensesScreens();
