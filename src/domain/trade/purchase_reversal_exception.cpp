/*
 * Turns the reason a purchase could not be undone into text: textOf maps it to a catalogue key and
 * an English sentence, the base exception is built with the English, and message() looks the key
 * up on each call and passes the English along.
 */
#include "domain/trade/purchase_reversal_exception.h"

#include "base/localization/translate.h"

namespace {

struct ReasonText {
    const char* key;
    const char* english;
};

ReasonText textOf(PurchaseReversalException::Reason reason)
{
    switch (reason) {
    case PurchaseReversalException::Reason::StockNoLongerHeld:
        return {
            "purchaseReversalStockGone",
            "Some goods of this purchase have already been sold, moved or returned, so it can no longer be changed or deleted."};
    case PurchaseReversalException::Reason::ReturnExists:
        return {"purchaseReversalReturnExists", "This purchase has a purchase return. Cancel the return first."};
    // Leaves the switch for the return below, so the function ends in a value on every path.
    case PurchaseReversalException::Reason::TransitReceiptExists:
        break;
    }
    return {"purchaseReversalTransitExists", "Goods of this purchase were received from transit. Void those receipts first."};
}

} // namespace

PurchaseReversalException::PurchaseReversalException(Reason reason)
    : DomainException(QString::fromUtf8(textOf(reason).english))
    , m_reason(reason)
{
}

QString PurchaseReversalException::key() const
{
    return QString::fromLatin1(textOf(m_reason).key);
}

QString PurchaseReversalException::message() const
{
    return kv::t(key(), QString::fromUtf8(textOf(m_reason).english));
}
