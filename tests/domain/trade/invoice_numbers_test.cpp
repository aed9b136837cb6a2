/*
 * Checks which invoice numbers printableInvoiceNumber shortens for print and which it leaves as
 * stored.
 */
#include "domain/trade/invoice_numbers.h"

#include <gtest/gtest.h>

TEST(PrintableInvoiceNumberTest, CutsOnlyALowerCaseTimeSuffixAfterACounter)
{
    struct Case {
        const char* number;
        const char* printed;
    };
    // M3X stays because it is upper case, and -D-00001-abc stays because nothing stands before its
    // first dash.
    const Case cases[] = {
        {"INV-D-00042-m3x7qz1k", "INV-D-00042"}, {"INV-D-00042-lx", "INV-D-00042"},
        {"INV-D-00042", "INV-D-00042"},          {"INV-00042", "INV-00042"},
        {"INV-D-00042-M3X", "INV-D-00042-M3X"},  {"-D-00001-abc", "-D-00001-abc"},
        {"POS-M-00007-k2", "POS-M-00007"},       {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printableInvoiceNumber(QString::fromUtf8(c.number)), QString::fromUtf8(c.printed)) << c.number;
}
