/*
 * Rounds journal lines to cents and mends the balance in whole-number arithmetic, so both sides
 * compare exactly. The caller's vector is written only after the balance check, so a throw leaves
 * it as it was.
 */
#include "domain/accounting/journal_rounding.h"

#include "base/domain_exceptions.h"
#include "base/money.h"

#include <cmath>
#include <cstdint>

namespace {

std::int64_t cents(double amount)
{
    // The multiplication can land just beside a whole number: 1.15 * 100.0 gives
    // 114.99999999999999, which llround turns into 115.
    return std::llround(roundMoney(amount) * 100.0);
}

double fromCents(std::int64_t amount)
{
    return double(amount) / 100.0;
}

struct CentLine {
    std::int64_t debit = 0;
    std::int64_t credit = 0;
};

// The first of the largest lines on the side; none when the side holds nothing.
std::ptrdiff_t largestOn(const std::vector<CentLine>& lines, bool debitSide)
{
    std::ptrdiff_t found = -1;
    std::int64_t largest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t amount = debitSide ? lines[i].debit : lines[i].credit;
        if (amount > largest) {
            largest = amount;
            found = std::ptrdiff_t(i);
        }
    }
    return found;
}

} // namespace

void roundJournalLinesToCents(std::vector<JournalLineWrite>& lines)
{
    std::vector<CentLine> rounded;
    rounded.reserve(lines.size());
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    for (const JournalLineWrite& line : lines) {
        rounded.push_back({cents(line.debit), cents(line.credit)});
        debits += rounded.back().debit;
        credits += rounded.back().credit;
    }
    // Example: a debit of 100 against three credits of 33.3333 gives 10000 and 9999, a gap of 1.
    // Twice 1 is within the four lines, so the first credit becomes 33.34.
    const std::int64_t gap = debits - credits;
    if (gap != 0) {
        // Each rounded line moved by at most half a cent; a larger gap was there before.
        const bool withinRounding = 2 * std::llabs(gap) <= std::int64_t(lines.size());
        const std::ptrdiff_t target = largestOn(rounded, gap < 0);
        if (!withinRounding || target < 0)
            throw UnbalancedJournalEntryException(fromCents(debits), fromCents(credits));
        // A negative gap means the debits are short, so subtracting it raises the debit.
        if (gap < 0)
            rounded[std::size_t(target)].debit -= gap;
        else
            rounded[std::size_t(target)].credit += gap;
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].debit = fromCents(rounded[i].debit);
        lines[i].credit = fromCents(rounded[i].credit);
    }
}
