/*
 * Turns a posted entry into editable state for a two-leg voucher and keeps that state consistent
 * while the user types. journalIsEditable decides whether an entry qualifies, journalVoucherLegs
 * finds its two lines, and the constructor copies them into the form fields as text. After that, a
 * change to the debit or the rate goes through a setter that stores the text first and then
 * recomputes the credit.
 */
#include "features/gl/journal_edit_state.h"

#include <QTime>

JournalVoucherLegs journalVoucherLegs(const JournalWithLines& entry)
{
    JournalVoucherLegs legs;
    for (const JournalLineWithAccount& line : entry.lines) {
        if (line.code == u"4300")
            continue;
        // The result points into entry.lines, so the entry must outlive the legs and its lines
        // must not be reallocated meanwhile.
        if (!legs.debit && line.line.debit > 0.0)
            legs.debit = &line;
        if (!legs.credit && line.line.credit > 0.0)
            legs.credit = &line;
    }
    return legs;
}

bool journalIsEditable(const JournalWithLines& entry)
{
    const std::optional<QString>& type = entry.entry.referenceType;
    // A missing or empty reference type passes, and the line count below then decides.
    if (type && !type->isEmpty() && *type != u"exchange_journal")
        return false;
    int debits = 0;
    int credits = 0;
    for (const JournalLineWithAccount& line : entry.lines) {
        if (line.code == u"4300")
            continue;
        debits += line.line.debit > 0.0 ? 1 : 0;
        credits += line.line.credit > 0.0 ? 1 : 0;
    }
    return debits == 1 && credits == 1;
}

QString fmtClock(const QDateTime& moment)
{
    const QTime time = moment.time();
    // Hours 0 and 12 both leave remainder 0 and show as 12; 13 shows as 1.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3").arg(hour).arg(time.minute(), 2, 10, QLatin1Char('0')).arg(time.hour() < 12 ? u"AM" : u"PM");
}

namespace {

QString ownAmount(const JournalLine& line, double baseAmount)
{
    // Only a missing original amount falls back to the base amount; a stored 0 is kept.
    return QString::number(line.originalAmount.value_or(baseAmount), 'f', 2);
}

} // namespace

JournalEditState::JournalEditState(const JournalWithLines& entry, const JournalVoucherLegs& legs,
                                   std::vector<Currency> currencies, bool canEdit, bool canDelete)
    : canEdit(canEdit)
    , canDelete(canDelete)
    , fields(entry.entry.entryDate)
    , entryDate(entry.entry.entryDate)
    , isVerified(entry.entry.isVerified)
    , verifiedAt(entry.entry.verifiedAt)
    , verifiedBy(entry.entry.verifiedBy)
    , m_entry(entry.entry)
    , m_currencies(std::move(currencies))
{
    // Both legs are dereferenced unchecked, so they must be non-null; an entry that passes
    // journalIsEditable has both.
    const JournalLine& debit = legs.debit->line;
    const JournalLine& credit = legs.credit->line;
    fields.debitAccountId = debit.coaAccountId;
    fields.creditAccountId = credit.coaAccountId;
    fields.debitCurrencyId = debit.currencyId;
    fields.creditCurrencyId = credit.currencyId;
    fields.debitText = ownAmount(debit, debit.debit);
    fields.creditText = ownAmount(credit, credit.credit);
    fields.narration = entry.entry.description.value_or(QString());
    // The rate from the amounts as just written, so it agrees with what the fields show.
    const double d = JournalVoucherForm::amountOf(fields.debitText);
    const double c = JournalVoucherForm::amountOf(fields.creditText);
    // A debit of 100.00 and a credit of 1550.00 give "15.5000". The fields are assigned directly,
    // not through the setters, so opening a voucher does not recompute its posted credit.
    fields.rateText = d > 0.0 && c > 0.0 ? QString::number(c / d, 'f', 4) : QStringLiteral("1.0000");
    fields.rateMultiplies = true;
    fields.creditCurrencyChosen = fields.debitCurrencyId != fields.creditCurrencyId;
}

double JournalEditState::editCrossRate(const std::optional<QString>& from, const std::optional<QString>& to) const
{
    return JournalVoucherForm::crossRate(m_currencies, from, to);
}

void JournalEditState::setDebitText(const QString& text)
{
    fields.debitText = text;
    recomputeEditCredit();
}

void JournalEditState::setRateText(const QString& text)
{
    fields.rateText = text;
    recomputeEditCredit();
}

void JournalEditState::setDay(const QDate& day)
{
    const QTime time = entryDate.time();
    entryDate = QDateTime(day, QTime(time.hour(), time.minute()));
}

std::optional<QString> JournalEditState::shownName(const std::optional<QString>& userId) const
{
    // usersById starts empty, so every id gives no name until the map is filled.
    if (!userId || !usersById.contains(*userId))
        return std::nullopt;
    const User& user = usersById.value(*userId);
    if (user.email && !user.email->isEmpty())
        return *user.email;
    if (!user.name.isEmpty())
        return user.name;
    return std::nullopt;
}
