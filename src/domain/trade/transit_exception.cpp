/*
 * Turns a refusal reason into a catalogue key and an English text: the base exception carries the
 * English one, while message() looks the key up and passes the English along.
 */
#include "domain/trade/transit_exception.h"

#include "base/localization/translate.h"

namespace {

struct ReasonText {
    const char* key;
    const char* english;
};

// Whatever is not NothingReceived gets the stock text, so a new reason needs its own branch.
ReasonText textOf(TransitException::Reason reason)
{
    if (reason == TransitException::Reason::NothingReceived)
        return {"transitNothingReceived", "No received quantities to process."};
    return {"transitVoidStockUsed", "Cannot void: some of this transit's received stock has already been sold or moved."};
}

} // namespace

TransitException::TransitException(Reason reason)
    : DomainException(QString::fromUtf8(textOf(reason).english))
    , m_reason(reason)
{
}

QString TransitException::key() const
{
    return QString::fromLatin1(textOf(m_reason).key);
}

QString TransitException::message() const
{
    return kv::t(key(), QString::fromUtf8(textOf(m_reason).english));
}
