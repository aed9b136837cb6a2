/*
 * Checks three text rules of the updater with tables of inputs and expected answers: which version
 * counts as newer, which version text is plain enough to use, and which ZIP entry names may be
 * unpacked. Each case is independent, and a failure prints its input.
 */
#include "platform/updates/package_files.h"
#include "platform/updates/version_compare.h"

#include <gtest/gtest.h>

TEST(IsNewerVersion, ComparesNumericPartsFromTheLeft)
{
    struct Case {
        const char* installed;
        const char* candidate;
        bool newer;
    };
    // Parts are compared as numbers, so 10 beats 9. Surrounding spaces are ignored, and an empty
    // version ranks below 0.0.1 as installed and is not newer as a candidate.
    const Case cases[] = {
        {"1.2.9", "1.2.10", true},                                                               // numbers, not text
        {"1.2.10", "1.2.9", false},  {"1.2", "1.2.0", false},                                    // a missing part is 0
        {"1.2.0", "1.2", false},     {"1.2", "1.2.1", true},    {"1.3.0+44", "1.3.0+45", false}, // build part ignored
        {"1.3.9", "1.4-beta", true},                                                             // pre-release part ignored
        {"1.0", "1.x", false},                                                                   // 1.x counts as 1.0
        {"0.9", "1.x", true},        {"1.4.0", "1.4.0", false}, {"2.0.0", "10.0.0", true},
        {" 1.5.0 ", "1.5.1", true},  {"", "0.0.1", true},       {"1.0.0", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromLatin1(c.installed), QString::fromLatin1(c.candidate)), c.newer)
            << c.installed << " vs " << c.candidate;
}

TEST(PlainVersionText, OnlyDigitsAndSingleDots)
{
    struct Case {
        const char* version;
        bool plain;
    };
    // The line break cases matter because a regular expression ending in $ can accept a final
    // newline.
    const Case cases[] = {
        {"1.5.0", true},    {"12", true},         {"1.4-beta", false}, {"1.3.0+45", false}, {"../1", false},
        {"1..2", false},    {"1.2.", false},      {"", false},         {"1 .2", false},     {"1/2", false},
        {"1.5.0\n", false}, {"1.5.0\r\n", false}, {"\n1.5.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlainVersionText(QString::fromLatin1(c.version)), c.plain) << c.version;
}

TEST(ZipEntryNames, MustStayInsideTheStage)
{
    struct Case {
        const char* name;
        bool safe;
    };
    // Only a whole ".." component is refused, so "a..b/c" passes. Backslashes and drive letters
    // are refused on every platform, even where they are ordinary file name characters.
    const Case cases[] = {
        {"kestrovan.exe", true},
        {"lib/qt/Core.dll", true},
        {"dir/", true},
        {"a..b/c", true},
        {"../x", false},
        {"a/../../x", false},
        {"a\\..\\x", false},
        {"/etc/passwd", false},
        {"\\server\\share", false},
        {"C:\\Windows\\x", false},
        {"c:x", false},
        {"..", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeZipEntryName(QString::fromLatin1(c.name)), c.safe) << c.name;
}
