/*
 * Maps each reason to a translation key and an English text in one place, which the constructor,
 * key() and message() all read, so the three cannot drift apart.
 */
#include "domain/trade/purchase_return_exception.h"

#include "base/localization/translate.h"

namespace {

struct ReasonText {
    const char* key;
    const char* english;
};

ReasonText textOf(PurchaseReturnException::Reason reason)
{
    // Without a default label the compiler can warn of a reason left out here; ReturnNotFound
    // breaks to the final return, which also gives the function a value on every path.
    switch (reason) {
    case PurchaseReturnException::Reason::NothingToReturn:
        return {"purchaseReturnNothingToReturn", "Add at least one item to return."};
    case PurchaseReturnException::Reason::VendorRequired:
        return {"purchaseReturnVendorRequired", "Select a vendor — a credit return has to reduce someone’s payable."};
    case PurchaseReturnException::Reason::BankAccountRequired:
        return {"purchaseReturnBankAccountRequired", "Select the bank account the refund arrives in."};
    case PurchaseReturnException::Reason::ReturnNotFound:
        break;
    }
    return {"purchaseReturnNotFound", "Return not found."};
}

} // namespace

PurchaseReturnException::PurchaseReturnException(Reason reason)
    : DomainException(QString::fromUtf8(textOf(reason).english))
    , m_reason(reason)
{
}

QString PurchaseReturnException::key() const
{
    return QString::fromLatin1(textOf(m_reason).key);
}

QString PurchaseReturnException::message() const
{
    return kv::t(key(), QString::fromUtf8(textOf(m_reason).english));
}
