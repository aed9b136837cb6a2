#pragma once

#include "features/gl/journal_screen_state.h"

#include <QFrame>

#include <functional>

class AccountPickerField;
class QCheckBox;
class CurrencyChipPicker;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The voucher form above the voucher list: date in both calendars, the debit account and amount
// in its currency, the rate either way round while the currencies differ, the credit side, the
// live difference, the narration and the save. Built for the keyboard: Enter and every pick
// move on, Enter in the narration saves.
class JournalVoucherCard : public QFrame {
    Q_OBJECT
public:
    // onSaved runs after a posted voucher, when the list has been read again.
    JournalVoucherCard(JournalScreenState& state, bool narrow, std::function<void()> onSaved, QWidget* parent = nullptr);

    void focusDebitAccount();
    // Reads what the form shows from the state, the typed fields untouched.
    void refreshDerived();
    void save();

    // The date pickers; tests answer in their place.
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickDate;
    std::function<std::optional<QDate>(QWidget* parent, const QDate& initial)> pickHijriDate;
    // The voucher print after a post with the print box ticked; a failure reaches the caller.
    std::function<void(QWidget* parent, const JournalVoucherValues& values)> preview;

    AccountPickerField* debitAccount() const { return m_debitAccount; }
    AccountPickerField* creditAccount() const { return m_creditAccount; }
    QLineEdit* debitAmount() const { return m_debitAmount; }
    QLineEdit* creditAmount() const { return m_creditAmount; }
    QLineEdit* rate() const { return m_rate; }
    QLineEdit* narration() const { return m_narration; }
    CurrencyChipPicker* debitCurrency() const { return m_debitCurrency; }
    CurrencyChipPicker* creditCurrency() const { return m_creditCurrency; }
    QLabel* difference() const { return m_difference; }
    QLabel* rateHint() const { return m_rateHint; }
    QWidget* rateRow() const { return m_rateBox; }
    QPushButton* saveButton() const { return m_save; }
    QCheckBox* printBox() const { return m_print; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* labeled(QWidget* control, const QString& labelKey, QRgb iconColor, bool required);
    std::vector<Currency> currencies() const;
    void setDate(const QDate& date);
    void onDebitCurrency(const std::optional<QString>& id);
    void onCreditCurrency(const std::optional<QString>& id);
    // The party-account form from a picker; the new account is picked on that side.
    void createAccount(bool debitSide);

    JournalScreenState& m_state;
    std::function<void()> m_onSaved;
    JournalPalette m_palette;
    QPushButton* m_date = nullptr;
    QPushButton* m_hijri = nullptr;
    AccountPickerField* m_debitAccount = nullptr;
    AccountPickerField* m_creditAccount = nullptr;
    CurrencyChipPicker* m_debitCurrency = nullptr;
    CurrencyChipPicker* m_creditCurrency = nullptr;
    QLineEdit* m_debitAmount = nullptr;
    QLineEdit* m_creditAmount = nullptr;
    QLineEdit* m_rate = nullptr;
    QToolButton* m_multiply = nullptr;
    QToolButton* m_divide = nullptr;
    QLabel* m_rateHint = nullptr;
    QWidget* m_rateBox = nullptr;
    QWidget* m_differenceBox = nullptr;
    QLabel* m_difference = nullptr;
    QLineEdit* m_narration = nullptr;
    QPushButton* m_save = nullptr;
    QCheckBox* m_print = nullptr;
};
