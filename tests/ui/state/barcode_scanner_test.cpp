/*
 * Covers reading Code 128 bars from an image and accepting one code per scan. The pattern table is
 * checked first, because code128Picture draws its test images from that same table; a wrong width
 * there would cancel out between drawing and reading. The session tests need no image and pass in
 * lists of codes directly.
 */
#include "code128_picture.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(BarcodeScanner, EverySymbolIsElevenModulesAndNoneRepeats)
{
    QSet<QString> seen;
    // Values 0 to 105 have six widths adding up to 11 modules. The stop symbol, 106, has a seventh
    // width and is checked apart, and 107 lies past the table and gives an empty pattern.
    for (int value = 0; value < 106; ++value) {
        const QString pattern = BarcodeScanner::patternOf(value);
        ASSERT_EQ(pattern.size(), 6) << value;
        int modules = 0;
        for (const QChar width : pattern)
            modules += width.digitValue();
        EXPECT_EQ(modules, 11) << value;
        EXPECT_FALSE(seen.contains(pattern)) << value;
        seen.insert(pattern);
    }
    EXPECT_EQ(BarcodeScanner::patternOf(106).size(), 7);
    EXPECT_TRUE(BarcodeScanner::patternOf(107).isEmpty());
}

TEST(BarcodeScanner, ReadsPrintedCodesLetterForLetter)
{
    struct Case {
        const char* name;
        QString text;
        int module;
        bool strayMark;
    };
    const Case cases[] = {
        {"digits", QStringLiteral("8901234567"), 3, false},
        {"letters in both cases", QStringLiteral("AbC-xyz"), 2, false},
        {"signs and a blank", QStringLiteral("P-1 /#9"), 4, false},
        {"a stray mark before the symbol", QStringLiteral("APP-1"), 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BarcodeScanner::detect(code128Picture(c.text, c.module, c.strayMark)), QStringList{c.text});
    }
}

TEST(BarcodeScanner, FindsNothingWhereNoGoodSymbolIs)
{
    QImage blank(200, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(BarcodeScanner::detect(blank).isEmpty());
    // A null image has no pixels to scan and must give an empty list, like a blank page.
    EXPECT_TRUE(BarcodeScanner::detect(QImage()).isEmpty());
    // A misprinted check symbol is no reading.
    EXPECT_TRUE(BarcodeScanner::detect(code128Picture(QStringLiteral("8901234"), 3, false, 1)).isEmpty());
}

TEST(BarcodeScanSession, OnlyTheFirstCodeOfAnOpeningCounts)
{
    BarcodeScanSession session;
    session.start();
    // An empty offer does not use up the opening, so frames without a code can keep coming until
    // one is read.
    EXPECT_EQ(session.offer({}), std::nullopt);
    EXPECT_FALSE(session.handled());
    EXPECT_EQ(session.offer({QStringLiteral("A1"), QStringLiteral("B2")}), std::optional<QString>(QStringLiteral("A1")));
    EXPECT_EQ(session.offer({QStringLiteral("C3")}), std::nullopt);
    // Starting again re-arms the session: C3, refused a moment ago, is now accepted.
    session.start();
    EXPECT_EQ(session.offer({QStringLiteral("C3")}), std::optional<QString>(QStringLiteral("C3")));
}
