#pragma once

#include "ui/state/phone_rules.h"

#include <QString>

#include <optional>

// What the business phone gate shows and keeps: the typed number, the country, the error of
// the last failed check, whether a save runs, and what its live query last answered.
class BusinessPhoneGateState {
public:
    BusinessPhoneGateState();

    const QString& text() const { return m_text; }
    const PhoneCountry& country() const { return m_country; }
    const std::optional<QString>& errorKey() const { return m_errorKey; }
    bool saving() const { return m_saving; }

    // The first change after an error was shown clears it.
    void setText(const QString& text);
    // Ignored while saving.
    void chooseCountry(const PhoneCountry& country);

    // The country's example number.
    QString hint() const { return m_country.example; }
    // The error's text with the country's example put in; empty without an error.
    QString errorText() const;

    // Checks the typed number. On success saving is set and the E.164 form is returned for
    // the caller to write; otherwise the error is kept and nothing is returned. Nothing is
    // returned either while a save already runs.
    std::optional<QString> beginSave();
    // The write failed: saving is cleared, the typed number stays.
    void saveFailed();

    // The live query's answers. Until the first one the guarded content shows unchanged; a
    // failed read counts as no phone.
    void setPhoneValue(const std::optional<QString>& value);
    void setQueryFailed();
    // Another database is watched: its first answer is awaited again; what was typed stays.
    void forgetAnswer() { m_answered = false; }
    bool answered() const { return m_answered; }
    bool gated() const { return m_answered && !m_onFile; }

private:
    QString m_text;
    PhoneCountry m_country;
    std::optional<QString> m_errorKey;
    bool m_saving = false;
    bool m_answered = false;
    bool m_onFile = false;
};
