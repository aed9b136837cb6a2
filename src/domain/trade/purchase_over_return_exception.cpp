/*
 * Builds the English refusal text for the exception itself and, when message() is called, refills
 * the translated template from the stored product name and quantity.
 */
#include "domain/trade/purchase_over_return_exception.h"

#include "base/localization/translate.h"

namespace {

const char* const kEnglish = "Only {qty} of {product} can still be returned against this invoice.";

QString filled(QString text, const QString& productName, double returnable)
{
    // The name goes in last, so a product called "{qty}" keeps its text; a returnable 2.5 shows as
    // 2.50.
    return text.replace(QStringLiteral("{qty}"), QString::number(returnable, 'f', 2)).replace(QStringLiteral("{product}"), productName);
}

} // namespace

PurchaseOverReturnException::PurchaseOverReturnException(QString productName, double returnable)
    : DomainException(filled(QString::fromUtf8(kEnglish), productName, returnable))
    , m_productName(std::move(productName))
    , m_returnable(returnable)
{
}

QString PurchaseOverReturnException::message() const
{
    return filled(kv::t(QStringLiteral("purchaseReturnMoreThanReturnable"), QString::fromUtf8(kEnglish)), m_productName,
                  m_returnable);
}
