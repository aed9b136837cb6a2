#pragma once

#include "ui/state/currency_edit_dialog_state.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class CurrencyToggleRow;

// Creates or edits one currency and hands back what was entered with the chosen action; it
// writes nothing, so the caller checks rights, asks what a rescale needs and saves.
class CurrencyEditDialog : public QDialog {
    Q_OBJECT
public:
    CurrencyEditDialog(const Currency* currency, const QString& baseCode, QWidget* parent = nullptr);
    ~CurrencyEditDialog() override;

    const CurrencyEditDialogState& state() const { return m_state; }
    // Set by Save or Delete; none after a close.
    const std::optional<CurrencyDialogResult>& currencyResult() const { return m_result; }

    QLabel* titleLabel() const { return m_title; }
    QLineEdit* nameEnField() const { return m_nameEn; }
    QLineEdit* nameArField() const { return m_nameAr; }
    QLineEdit* codeField() const { return m_code; }
    QLineEdit* symbolField() const { return m_symbol; }
    QLineEdit* rateField() const { return m_rate; }
    QLabel* rateLabel() const { return m_rateLabel; }
    QLabel* codeChip() const { return m_codeChip; }
    QLabel* baseChip() const { return m_baseChip; }
    QPushButton* calculatorLink() const { return m_calculator; }
    // Null when the currency cannot be deleted from here.
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* saveButton() const { return m_save; }
    // Null on the base row.
    QWidget* baseSwitchRow() const;
    QAbstractButton* baseSwitch() const;
    QLabel* baseSwitchNote() const { return m_baseSwitchNote; }
    QLabel* baseRowNote() const { return m_baseRowNote; }
    QWidget* activeSwitchRow() const;
    QAbstractButton* activeSwitch() const;
    // The message under the field, empty while it passes.
    QString errorOf(const QLineEdit* field) const;

private:
    QLineEdit* addField(QBoxLayout* row, const QString& label, const QString& text, const QString& hint, const QString& name,
                        bool alignRight);
    // A bordered row with its label and the switch of one of the two toggles.
    CurrencyToggleRow* toggleRow(const QString& label, const QString& name, CurrencyEditDialogState::Toggle toggle,
                                 QWidget* parent);
    void refresh();
    void save();

    CurrencyEditDialogState m_state;
    std::optional<CurrencyDialogResult> m_result;
    QLabel* m_title = nullptr;
    QLineEdit* m_nameEn = nullptr;
    QLineEdit* m_nameAr = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_symbol = nullptr;
    QLineEdit* m_rate = nullptr;
    QLabel* m_rateLabel = nullptr;
    QLabel* m_codeChip = nullptr;
    QLabel* m_baseChip = nullptr;
    QPushButton* m_calculator = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
    CurrencyToggleRow* m_baseRow = nullptr;
    QLabel* m_baseSwitchNote = nullptr;
    QLabel* m_baseRowNote = nullptr;
    CurrencyToggleRow* m_activeRow = nullptr;
    QHash<const QLineEdit*, QLabel*> m_errors;
};

// Opens the dialog over parent: the entered currency with "save" or "delete", or none when it
// was closed. currency null opens it for a new currency.
std::optional<CurrencyDialogResult> showCurrencyEditDialog(QWidget* parent, const Currency* currency, const QString& baseCode);
