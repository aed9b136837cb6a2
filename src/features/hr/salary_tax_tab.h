#pragma once

#include "features/hr/hr_environment.h"
#include "features/hr/salary_tax_state.h"
#include "ui/state/permission_guard.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CurrencyChipPicker;
class LaterRender;
class ListFrameReader;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The modal dialog that pays one month's remaining salary tax: the paying cash or bank account,
// the currency, the amount (the remaining tax in that currency to start with) and the date. It
// writes nothing: accept() leaves the result for the tab.
class PayTaxDialog : public QDialog {
    Q_OBJECT
public:
    PayTaxDialog(const HrEnvironment& env, const SalaryTaxMonth& month, const QString& monthName, QList<Account> payers,
                 QList<Currency> currencies, QWidget* parent = nullptr);

    PayTaxDialogState& state() { return m_state; }
    // The currency chosen among those the business has; one not found keeps the previous and says so.
    void chooseCurrency(const std::optional<QString>& currencyId, const QList<Currency>& currencies);
    void chooseAccount(const QString& accountId);
    void submit();
    const std::optional<PayTaxDialogState::Result>& result() const { return m_result; }
    QLineEdit* amountField() const { return m_amount; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* amountLabel() const { return m_amountLabel; }
    CurrencyChipPicker* currencies() const { return m_currencies; }

private:
    void showError(const std::optional<QString>& text);

    PayTaxDialogState m_state;
    QList<Account> m_payers;
    std::optional<PayTaxDialogState::Result> m_result;
    QLineEdit* m_amount = nullptr;
    QLabel* m_amountLabel = nullptr;
    QLabel* m_error = nullptr;
    CurrencyChipPicker* m_currencies = nullptr;
};

// The HR hub's salary tax tab: per payroll month the tax withheld, paid and remaining, with the
// three totals, a pay action per owed month (as a table from 620 px, else cards) and the
// payments made, each deletable. Runs in the scope of "hr.salaryTax".
class SalaryTaxTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.salaryTax");
    static constexpr int kTableWidth = 620;
    static constexpr int kTableFullWidth = 828;
    // Runs the dialog and yields its result; exec() unless a test stands in.
    using DialogRunner = std::function<std::optional<PayTaxDialogState::Result>(PayTaxDialog& dialog)>;

    explicit SalaryTaxTab(HrEnvironment env, QWidget* parent = nullptr);
    ~SalaryTaxTab() override;

    bool delivered() const { return m_delivered; }
    const SalaryTaxView& view() const { return m_view; }
    bool isTable() const { return m_table; }
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void payNow(const SalaryTaxMonth& month);
    void deletePayment(const SalaryTaxPayment& payment);
    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* buildTable(QWidget* parent);
    QWidget* buildCards(QWidget* parent);
    QWidget* buildPayments(QWidget* parent);
    QWidget* paidPill(QWidget* parent) const;
    QWidget* payButton(const SalaryTaxMonth& month, QWidget* parent);

    HrEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    SalaryTaxView m_view;
    bool m_delivered = false;
    bool m_table = true;
    DialogRunner m_runDialog;
};
