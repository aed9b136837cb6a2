#pragma once

#include "base/domain_exceptions.h"

// A step of a sale, its reversal or a return that the books refuse; its text is the message
// the user is shown.
class SaleFlowException : public DomainException {
public:
    using DomainException::DomainException;
};
