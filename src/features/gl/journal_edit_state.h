#pragma once

#include "features/gl/journal_screen_state.h"
#include "features/gl/journal_voucher_form_state.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The two legs of a voucher: the first line off 4300 with a debit above 0 and the first with a
// credit above 0; either may be missing.
struct JournalVoucherLegs {
    const JournalLineWithAccount* debit = nullptr;
    const JournalLineWithAccount* credit = nullptr;
};
JournalVoucherLegs journalVoucherLegs(const JournalWithLines& entry);

// A voucher or a manual entry with exactly one debit and one credit off 4300 opens for editing;
// a document's entry and a compound one open read-only.
bool journalIsEditable(const JournalWithLines& entry);

// "12:05 AM", "1:30 PM".
QString fmtClock(const QDateTime& moment);

// What the edit dialog of a posted voucher holds while it is open: both legs in their own
// currencies with the rate either way round (the same working rules as the voucher form), the
// date with its time of day, the verification and the users behind the audit chips.
class JournalEditState {
public:
    JournalEditState(const JournalWithLines& entry, const JournalVoucherLegs& legs, std::vector<Currency> currencies,
                     bool canEdit, bool canDelete);

    const JournalEntry& entry() const { return m_entry; }
    const std::vector<Currency>& currencies() const { return m_currencies; }

    bool canEdit = false;
    bool canDelete = false;
    // Amounts, currencies, rate and accounts; its date and time texts are not used here.
    JournalVoucherForm fields;
    QDateTime entryDate;
    bool printAfterUpdate = false;
    bool busy = false;
    bool isVerified = false;
    std::optional<QDateTime> verifiedAt;
    std::optional<QString> verifiedBy;
    QHash<QString, User> usersById;

    // The debit drives the credit: the same amount in one currency, else through the rate.
    void recomputeEditCredit() { fields.onDrivingInputChanged(); }
    // Units of `to` per unit of `from` by the stored rates.
    double editCrossRate(const std::optional<QString>& from, const std::optional<QString>& to) const;
    void pickDebitCurrency(const std::optional<QString>& id) { fields.pickDebitCurrency(id, m_currencies); }
    void pickCreditCurrency(const std::optional<QString>& id) { fields.pickCreditCurrency(id, m_currencies); }
    void pressRateOp(bool multiply) { fields.pressRateOp(multiply); }
    void setDebitText(const QString& text);
    void setRateText(const QString& text);

    bool cross() const { return fields.showRate(); }
    double difference() const { return fields.difference(m_currencies); }
    std::optional<JournalVoucherForm::RateHint> rateHint() const { return fields.rateHint(m_currencies); }
    QString baseCode() const { return JournalVoucherForm::codeFor(m_currencies, std::nullopt); }

    // A picked day keeps the voucher's hour and minute; the seconds become 0.
    void setDay(const QDate& day);

    // The name an audit chip shows: the e-mail, else the name, else none (the caller's "unknown").
    std::optional<QString> shownName(const std::optional<QString>& userId) const;

private:
    JournalEntry m_entry;
    std::vector<Currency> m_currencies;
};
