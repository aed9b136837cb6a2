/*
 * Optional hooks with fallbacks: system local time without a clock, no push without schedulePush.
 */
#include "features/purchases/purchases_environment.h"

QDateTime PurchasesEnvironment::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

void PurchasesEnvironment::push() const
{
    if (schedulePush)
        schedulePush();
}
