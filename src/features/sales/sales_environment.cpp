/*
 * Falls back to the system clock and skips an unset push.
 */
#include "features/sales/sales_environment.h"

QDateTime SalesEnvironment::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

void SalesEnvironment::push() const
{
    if (schedulePush)
        schedulePush();
}
