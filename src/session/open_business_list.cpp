/*
 * Writes a failed live read to the debug log with its cause.
 */
#include "session/open_business_list.h"

#include "base/exception_text.h"
#include "base/log.h"

void logReadFailure(const QString& what, std::exception_ptr error)
{
    logDebug("LiveList", QStringLiteral("could not read the %1: %2").arg(what, exceptionText(error)));
}
