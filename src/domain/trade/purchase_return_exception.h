#pragma once

#include "base/domain_exceptions.h"

// A purchase return or its cancel refused before anything was written. Its text is the English
// message; message() gives it in the current language.
class PurchaseReturnException : public DomainException {
public:
    enum class Reason { NothingToReturn, VendorRequired, BankAccountRequired, ReturnNotFound };
    explicit PurchaseReturnException(Reason reason);
    Reason reason() const { return m_reason; }
    QString key() const;
    QString message() const override;

private:
    Reason m_reason;
};
