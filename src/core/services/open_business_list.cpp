/*
 * Writes a failed read to the debug log, its exception turned into text.
 */
#include "core/services/open_business_list.h"

#include "core/utils/exception_text.h"
#include "core/utils/log.h"

void logReadFailure(const QString& what, std::exception_ptr error)
{
    logDebug("LiveList", QStringLiteral("could not read the %1: %2").arg(what, exceptionText(error)));
}
