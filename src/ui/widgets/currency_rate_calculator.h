#pragma once

#include "ui/state/currency_rate_calculator_state.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Works a rate out from two figures and hands the result, as text, to the field that opened it.
class CurrencyRateCalculatorDialog : public QDialog {
    Q_OBJECT
public:
    CurrencyRateCalculatorDialog(QString baseCode, QString currencyCode, std::function<void(const QString&)> onApply,
                                 QWidget* parent = nullptr);

    const CurrencyRateCalculatorState& state() const { return m_state; }
    QLabel* titleLabel() const { return m_title; }
    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* rateField() const { return m_rate; }
    QPushButton* multiplyButton() const { return m_multiply; }
    QPushButton* divideButton() const { return m_divide; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* closeButton() const { return m_close; }

private:
    void refresh();
    void apply();

    CurrencyRateCalculatorState m_state;
    QString m_baseCode;
    QString m_currencyCode;
    std::function<void(const QString&)> m_onApply;
    QLabel* m_title = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_rate = nullptr;
    QPushButton* m_multiply = nullptr;
    QPushButton* m_divide = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_close = nullptr;
};

// Opens the calculator over parent and returns once it is closed; onApply runs only on Apply.
void showCurrencyRateCalculator(QWidget* parent, const QString& baseCode, std::function<void(const QString&)> onApply,
                                const QString& currencyCode);
