#include "core/services/open_business_list.h"

#include "core/utils/log.h"

void logReadFailure(const QString& what, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        logDebug("LiveList", QStringLiteral("could not read the %1: %2").arg(what, QString::fromUtf8(e.what())));
    } catch (...) {
        logDebug("LiveList", QStringLiteral("could not read the %1").arg(what));
    }
}
