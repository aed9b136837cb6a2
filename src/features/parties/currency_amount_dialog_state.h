#pragma once

#include "features/parties/parties_environment.h"

#include <QList>
#include <QString>

// The two small dialogs of the account page that take one currency and one amount: the credit
// limit (set, or removed at 0) and the balance adjustment (a signed amount). Plain state; the
// widget draws it, and writes happen only after the dialog closed with its confirm button.
class CurrencyAmountDialogState {
public:
    enum class Purpose { creditLimit, balanceAdjustment };
    enum class Outcome { nothing, saved, failed };
    struct Result {
        Outcome outcome = Outcome::nothing;
        QString error; // the translated message of a failure
    };

    CurrencyAmountDialogState(PartiesEnvironment env, Purpose purpose, QString accountType, QString accountId);

    // Reads the tenant's active currencies and selects the first; false when there is none.
    bool load();
    const QList<Currency>& currencies() const { return m_currencies; }
    // The code, " — " and the English name.
    static QString currencyLabel(const Currency& currency);
    int selected() const { return m_selected; }
    void select(int index);
    QString selectedCurrencyId() const;
    const QString& amountText() const { return m_amountText; }
    void setAmountText(const QString& text) { m_amountText = text; }
    // The trimmed text as a number; 0 when it is empty or no number.
    double value() const;

    Purpose purpose() const { return m_purpose; }
    QString titleKey() const;
    QString fieldKey() const;
    QString hintKey() const;
    QString confirmKey() const;
    bool allowsSign() const { return m_purpose == Purpose::balanceAdjustment; }

    // Writes what the closed dialog holds and asks for a push. A limit of 0 removes it; an
    // adjustment of 0 writes nothing.
    Result save();

private:
    PartiesEnvironment m_env;
    Purpose m_purpose;
    QString m_type;
    QString m_id;
    QList<Currency> m_currencies;
    int m_selected = -1;
    QString m_amountText;
};
