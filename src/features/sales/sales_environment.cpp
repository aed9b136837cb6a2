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

QString SalesEnvironment::tenant() const
{
    const auto id = tenantId ? tenantId() : std::nullopt;
    return id.value_or(QString());
}
