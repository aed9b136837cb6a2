#pragma once

#include <QString>

class QDialog;
class QWidget;
struct CreditLimitViolation;

// An amount in the violation's currency: the code, one space, two decimals, no grouping.
QString creditLimitMoney(const QString& currencyCode, double amount);

// The explanation of a credit sale refused at the customer's limit; it only informs.
QDialog* makeCreditLimitExceededDialog(QWidget* context, const CreditLimitViolation& violation);
// Shows it over context and returns when it is closed.
void showCreditLimitExceededDialog(QWidget* context, const CreditLimitViolation& violation);
