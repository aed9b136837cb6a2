/*
 * Declares the payment form shared by customers and vendors, and two public classes that fix which
 * kind it posts. The shared class has only protected and private constructors, so it is used
 * through those subclasses.
 */
#pragma once

#include "features/parties/party_money_screen.h"
#include "features/parties/party_payment_state.h"

class QPushButton;

// Money on account between the business and a customer or a vendor, as one form.
class PartyPaymentScreen : public PartyMoneyScreen {
    Q_OBJECT
public:
    PartyPaymentState& state() { return *m_payment; }

protected:
    PartyPaymentScreen(PartiesEnvironment env, const PartyPaymentKind& kind, QString accountId, PartyMoneyScreenHooks hooks,
                       QWidget* parent);

    void buildForm(QVBoxLayout* form) override;
    std::optional<QString> missingText() const override;
    PartyMoneyOutcome runSubmit() override { return m_payment->submit(); }
    QString buttonText() const override;
    bool showsBankRow() const override;
    void refresh() override;

private:
    // Takes the finished state so that the base and m_payment can share one object.
    PartyPaymentScreen(std::shared_ptr<PartyPaymentState> state, PartyMoneyScreenHooks hooks, QWidget* parent);
    void chooseMethod(const QString& method);

    // The same object the base was given, kept under its derived type to reach kind() and
    // submit().
    std::shared_ptr<PartyPaymentState> m_payment;
    // Null until buildForm runs; refresh checks for that.
    QPushButton* m_cash = nullptr;
    QPushButton* m_bank = nullptr;
};

// Money received from a customer.
class CustomerPaymentScreen : public PartyPaymentScreen {
    Q_OBJECT
public:
    CustomerPaymentScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks = {}, QWidget* parent = nullptr);
};

// Money paid to a vendor.
class VendorPaymentScreen : public PartyPaymentScreen {
    Q_OBJECT
public:
    VendorPaymentScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks = {}, QWidget* parent = nullptr);
};
