#include "base/exception_text.h"

#include <stdexcept>

QString exceptionText(const std::exception_ptr& error, const QString& unknown)
{
    if (!error)
        return unknown;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return unknown;
    }
}
