#pragma once

#include "base/domain_exceptions.h"

// A purchase return asking to send back more of a product than came in on its invoice and has
// not gone back yet. Raised inside the return's transaction, so it is the last word whatever
// the screen read before. Its text is the English message; message() gives it in the current
// language.
class PurchaseOverReturnException : public DomainException {
public:
    PurchaseOverReturnException(QString productName, double returnable);
    const QString& productName() const { return m_productName; }
    double returnable() const { return m_returnable; }
    QString message() const override;

private:
    QString m_productName;
    double m_returnable;
};
