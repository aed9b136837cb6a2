#pragma once

#include "domain/accounting/journal_posting.h"

#include <vector>

// Journal lines are stored in cents. Every line is rounded to two decimals (a line of dust
// stays, at nothing, as the caller gave it), and what the rounding broke of the balance goes to
// the largest line of the side that is short: at most half a cent for every line of the entry, which is all that
// rounding can have moved. An entry that still differs is refused with
// UnbalancedJournalEntryException, before anything is written.
void roundJournalLinesToCents(std::vector<JournalLineWrite>& lines);
