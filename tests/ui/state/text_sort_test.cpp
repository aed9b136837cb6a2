/*
 * Checks that compareForSort orders lower-cased text and that descending order swaps the sign
 * while equal texts stay equal.
 */
#include "base/text_sort.h"

#include <gtest/gtest.h>

TEST(CompareForSort, LowerCasedTextOrderInBothDirections)
{
    struct Case {
        const char* a;
        const char* b;
        bool ascending;
        int sign;
    };
    const Case cases[] = {
        {"apple", "Banana", true, -1}, {"apple", "Banana", false, 1}, {"Item 10", "Item 9", true, -1}, // text order, not numeric
        {"ABC", "abc", true, 0},       {"ABC", "abc", false, 0},      {"ab", "abc", true, -1},
        {"ÄPFEL", "äpfel", true, 0},   {"", "a", true, -1},
    };
    for (const Case& c : cases) {
        const int result = compareForSort(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.ascending);
        // Only the sign is compared, as the size of the result is not fixed: 5 becomes 1 and -3
        // becomes -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b << (c.ascending ? " asc" : " desc");
    }
}
