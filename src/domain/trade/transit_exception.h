#pragma once

#include "base/domain_exceptions.h"

// A goods-in-transit receipt or its void refused before anything was written.
class TransitException : public DomainException {
public:
    enum class Reason { NothingReceived, StockAlreadyUsed };
    explicit TransitException(Reason reason);
    Reason reason() const { return m_reason; }
    QString key() const;
    QString message() const override;

private:
    Reason m_reason;
};
