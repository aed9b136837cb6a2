#pragma once

#include <QString>

#include <optional>

struct Currency;

// What the currency edit dialog hands back; the caller checks rights and saves or deletes.
struct CurrencyDialogResult {
    QString action; // "save" or "delete"
    QString nameEn;
    QString nameAr; // the Pashto name; empty when blank
    QString code;   // trimmed, upper case
    QString symbol;
    // Base units per unit; for the base currency itself the redenomination factor.
    double rate = 1.0;
    bool isBase = false;
    bool isActive = true;

    bool operator==(const CurrencyDialogResult&) const = default;
};

// Messages under the fields after a Save that failed; empty where the field passed.
struct CurrencyEditErrors {
    QString nameEn;
    QString code;
    QString symbol;
    QString rate;

    bool any() const { return !nameEn.isEmpty() || !code.isEmpty() || !symbol.isEmpty() || !rate.isEmpty(); }
};

// The currency edit dialog without its window: the texts it starts with (taken once from the
// currency it opened on), the two switches, what it shows and what Save and Delete return.
class CurrencyEditDialogState {
public:
    // currency: the one to edit, or null for a new currency. baseCode may be empty.
    CurrencyEditDialogState(const Currency* currency, QString baseCode);

    bool isEdit() const { return m_isEdit; }
    bool isBaseRow() const { return m_isBaseRow; }
    bool hasDelete() const { return m_isEdit && !m_isBaseRow; }
    const QString& baseCode() const { return m_baseCode; }

    // The five editable texts, as typed.
    QString nameEn;
    QString nameAr;
    QString code;
    QString symbol;
    QString rate;

    bool isBase() const { return m_isBase; }
    bool isActive() const { return m_isActive; }

    enum class Toggle { base, active };
    // A click on the switch itself sets its new value; a click elsewhere on its row flips it.
    void switchSet(Toggle toggle, bool value);
    void rowClicked(Toggle toggle);

    QString title() const;
    QString saveLabel() const;
    QString rateLabel() const;
    // The chip of this currency: the code as it will be saved, "—" while empty.
    QString codeChip() const;
    QString baseChip() const;
    // Under the rate of the base row only.
    std::optional<QString> baseRowNote() const;
    bool showsBaseSwitch() const { return !m_isBaseRow; }
    // Under the "Base currency" switch while it is on.
    std::optional<QString> baseSwitchNote() const;

    // Validates every field; the result when all pass, else none with errors() filled.
    std::optional<CurrencyDialogResult> save();
    // No validation: a rate that is no usable number becomes 1.
    CurrencyDialogResult remove() const;
    const CurrencyEditErrors& errors() const { return m_errors; }

private:
    CurrencyDialogResult result(const QString& action) const;

    bool m_isEdit;
    bool m_isBaseRow;
    QString m_baseCode;
    bool m_isBase;
    bool m_isActive;
    CurrencyEditErrors m_errors;
};
