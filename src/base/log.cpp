/*
 * Tags messages for Qt's logging; both arguments fill in one pass, so "%1" inside a message
 * survives.
 */
#include "base/log.h"

#include <QDebug>

void logDebug(const char* component, const QString& message)
{
    qDebug().noquote() << QStringLiteral("[%1] %2").arg(QLatin1String(component), message);
}

void logWarning(const char* component, const QString& message)
{
    qWarning().noquote() << QStringLiteral("[%1] %2").arg(QLatin1String(component), message);
}
