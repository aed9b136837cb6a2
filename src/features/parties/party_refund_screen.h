#pragma once

#include "features/parties/party_money_screen.h"
#include "features/parties/party_refund_state.h"

class QComboBox;
class QLabel;
class QPushButton;

// A refund with a customer or a vendor, as one form; the vendor's has the mode selector.
class PartyRefundScreen : public PartyMoneyScreen {
    Q_OBJECT
public:
    PartyRefundState& state() { return *m_refund; }

protected:
    PartyRefundScreen(PartiesEnvironment env, PartyRefundState::Party party, QString accountId, PartyMoneyScreenHooks hooks,
                      QWidget* parent);

    void buildForm(QVBoxLayout* form) override;
    std::optional<QString> missingText() const override { return std::nullopt; }
    PartyMoneyOutcome runSubmit() override { return m_refund->submit(); }
    QString buttonText() const override;
    bool showsBankRow() const override { return m_refund->showsBankAccount(); }
    void refresh() override;

private:
    PartyRefundScreen(std::shared_ptr<PartyRefundState> state, PartyMoneyScreenHooks hooks, QWidget* parent);

    std::shared_ptr<PartyRefundState> m_refund;
    QPushButton* m_refundMode = nullptr;
    QPushButton* m_paymentMode = nullptr;
    QWidget* m_methodRow = nullptr;
    QComboBox* m_method = nullptr;
};

// Money paid back to a customer who holds a credit.
class CustomerRefundScreen : public PartyRefundScreen {
    Q_OBJECT
public:
    CustomerRefundScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks = {}, QWidget* parent = nullptr);
};

// Goods returned to a vendor, or the money the vendor pays back.
class VendorRefundScreen : public PartyRefundScreen {
    Q_OBJECT
public:
    VendorRefundScreen(PartiesEnvironment env, QString accountId, PartyMoneyScreenHooks hooks = {}, QWidget* parent = nullptr);
};
