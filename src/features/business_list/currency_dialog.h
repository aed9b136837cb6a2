#pragma once

#include "features/business_list/currency_rates.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The wizard's dialog for one currency: its name (which is also its code) and local name,
// and its rate against the two reference currencies, read as "1 CODE = rate REFERENCE".
class CurrencyDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { saved, deleted, closed };

    // editIndex is the row edited, or none for a new row.
    CurrencyDialog(const QList<NewCurrencyRow>& rows, std::optional<int> editIndex, int firstReference, int secondReference,
                   QWidget* parent = nullptr);

    CurrencyDialogInput input() const;
    Outcome outcome() const { return m_outcome; }

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* localNameField() const { return m_localName; }
    QLineEdit* firstRateField() const { return m_firstRate; }
    QLineEdit* secondRateField() const { return m_secondRate; }
    // Absent for a new row and for the base row.
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* saveButton() const { return m_save; }
    // Under each rate: opens the rate calculator, whose result replaces that rate.
    QPushButton* firstCalculatorLink() const { return m_calculators.value(0); }
    QPushButton* secondCalculatorLink() const { return m_calculators.value(1); }

private:
    QWidget* rateRow(const QString& label, QLineEdit*& field, const NewCurrencyRow* reference, int referenceIndex);
    void updateCodeChips();
    // The row's code as its chips show it: "—" while a new row has no name.
    QString ownCode() const;

    CurrencyDialogInput m_start;
    bool m_isNew;
    QString m_existingCode;
    int m_ownIndex = 0; // the row's colour: its own, or the place a new row will take
    Outcome m_outcome = Outcome::closed;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_localName = nullptr;
    QLineEdit* m_firstRate = nullptr;
    QLineEdit* m_secondRate = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QList<QLabel*> m_codeChips;
    QList<QPushButton*> m_calculators;
};

// The colour of the currency row at index, the same in the table, the chips and the pickers.
QString currencyRowColour(int index);
// A currency code on a small box of the colour; "—" for an empty code.
QLabel* makeCodeChip(const QString& code, const QString& colour, QWidget* parent, int fontSize = 13);
