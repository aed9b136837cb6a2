#pragma once

#include "base/domain_exceptions.h"

// An edit or delete of a purchase that cannot be undone cleanly, refused before anything was
// written: undoing it would make stock that is not there or take back a payable twice.
class PurchaseReversalException : public DomainException {
public:
    enum class Reason { StockNoLongerHeld, ReturnExists, TransitReceiptExists };
    explicit PurchaseReversalException(Reason reason);
    Reason reason() const { return m_reason; }
    QString key() const;
    QString message() const override;

private:
    Reason m_reason;
};
