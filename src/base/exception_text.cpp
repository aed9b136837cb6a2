/*
 * Turns an exception into displayable text, preferring a DomainInputError's message() to what().
 */
#include "base/exception_text.h"

#include "base/domain_input_error.h"

#include <stdexcept>

QString exceptionText(const std::exception& error)
{
    if (const auto* refusal = dynamic_cast<const DomainInputError*>(&error))
        return refusal->message();
    return QString::fromUtf8(error.what());
}

QString exceptionText(const std::exception_ptr& error, const QString& unknown)
{
    if (!error)
        return unknown;
    // A stored exception can be inspected only by throwing it again; the reference overload then
    // sees its dynamic type.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return exceptionText(e);
    } catch (...) {
        return unknown;
    }
}
