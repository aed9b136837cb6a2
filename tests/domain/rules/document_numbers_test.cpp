/*
 * Checks how document numbers are read and continued: the digits ending a number are its sequence,
 * and the highest sequence given leads to the next number.
 */
#include "domain/accounting/document_numbers.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentNumbers, TheSequenceIsTheRunOfDigitsAtTheVeryEnd)
{
    struct Case {
        const char* number;
        qint64 sequence;
    };
    const Case cases[] = {
        {"RET-00012", 12}, {"ADV-1000000", 1000000}, {"LN-12-A", 0}, {"", 0}, {"2024-INV-7", 7}, {"X9Y10", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trailingSequence(c.number), c.sequence) << c.number;
}

// List order does not matter: 12 is the highest, so 13 follows. The width is only a minimum, so
// 99999 grows to 100000.
TEST(DocumentNumbers, TheNextNumberIsPaddedButNeverCut)
{
    EXPECT_EQ(nextDocumentNumber("RET-", {"RET-00009", "RET-00012", "RET-00003"}, 5), "RET-00013");
    EXPECT_EQ(nextDocumentNumber("RET-", {"RET-99999"}, 5), "RET-100000");
    EXPECT_EQ(nextDocumentNumber("SRV-", {}, 6), "SRV-000001");
    EXPECT_EQ(clockDocumentNumber("PUR-", 1700000000123), "PUR-1700000000123");
}

} // namespace
