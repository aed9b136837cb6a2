/*
 * Checks the lookup that decides which language codes print right to left, the helpers that mirror
 * a table's cells and column widths, and the loading of font files into a theme. The helpers are
 * plain functions fed with literals. The loading test fills a temporary folder one face at a time
 * and calls load on the same PdfFonts object after each copy, so its steps depend on their order.
 */
#include "pdf_read_back.h"

#include "print/pdf_fonts.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(PdfFonts, RightToLeftLanguagesAreMatchedExactly)
{
    struct Case {
        const char* code;
        bool rtl;
    };
    // Neither case nor spaces are forgiven: "PS" and " fa" are false although "ps" and "fa" are
    // true, and an empty code counts as left to right.
    const Case cases[] = {{"ps", true}, {"fa", true},  {"prs", true}, {"dr", true},  {"ar", true}, {"ur", true},
                          {"he", true}, {"PS", false}, {"en", false}, {"pa", false}, {"", false},  {" fa", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isRtlPrintLanguage(QLatin1String(c.code)), c.rtl) << c.code;
}

TEST(PdfFonts, MirroredCellsAndColumnWidths)
{
    const QList<QString> cells{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    EXPECT_EQ(rtlCells(cells, true), (QList<QString>{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(cells, (QList<QString>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_TRUE(rtlCells(cells, false).isSharedWith(cells)) << "left to right hands back the list itself";

    // A width moves from column i to columns - 1 - i. With three columns 0 goes to 2 and 1 stays;
    // with four, 0 goes to 3, 1 to 2 and 2 to 1.
    const pdf::ColumnWidths widths{
        {0, pdf::ColumnWidth::fixed(30)}, {1, pdf::ColumnWidth::flex()}, {2, pdf::ColumnWidth::fixed(50)}};
    struct Case {
        const char* name;
        int columns;
        pdf::ColumnWidths expected;
    };
    const Case cases[] = {
        {"three columns swap the ends",
         3,
         {{2, pdf::ColumnWidth::fixed(30)}, {1, pdf::ColumnWidth::flex()}, {0, pdf::ColumnWidth::fixed(50)}}},
        {"four columns leave column 0 without an entry",
         4,
         {{3, pdf::ColumnWidth::fixed(30)}, {2, pdf::ColumnWidth::flex()}, {1, pdf::ColumnWidth::fixed(50)}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtlColumnWidths(widths, c.columns, true), c.expected) << c.name;
        EXPECT_TRUE(rtlColumnWidths(widths, c.columns, false).isSharedWith(widths)) << c.name;
    }
}

class PdfFontFilesTest : public TempFolderTest {
protected:
    void copyFont(const char* relativePath)
    {
        const QString target = path(QLatin1String(relativePath));
        // QFile::copy does not create folders, so the font's subfolder has to exist first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite, so a test can copy each face once. A failed assertion
        // leaves this helper but not the test that called it.
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(KESTROVAN_TEST_ASSET_DIR)).filePath(QLatin1String(relativePath)), target));
    }
};

TEST_F(PdfFontFilesTest, AMissingBaseFaceFailsThePrintNamingTheFile)
{
    PdfFonts fonts(path(QString()));
    try {
        fonts.load();
        FAIL() << "no fonts, no theme";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("SegoeUi-Regular.ttf"))) << error.what();
    }
    // With the regular face in place, the next load gets as far as the bold one.
    copyFont(PdfFonts::kRegularPath);
    try {
        fonts.load();
        FAIL() << "the bold face is still missing";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("SegoeUi-Bold.ttf"))) << error.what();
    }
    copyFont(PdfFonts::kBoldPath);
    const pdf::Theme theme = fonts.load();
    EXPECT_FALSE(theme.baseFamily.isEmpty());
    EXPECT_FALSE(theme.boldFamily.isEmpty());
    EXPECT_TRUE(theme.fallbackFamilies.isEmpty()) << "prints go on without the fallback";

    // A document still completes without the fallback, and the next theme picks it up.
    pdf::Document document(theme);
    document.addFlow(a4PageFormat(), {pdf::text(QStringLiteral("Without fallback"))});
    EXPECT_EQ(PdfReadBack(document.save()).pageCount(), 1);
    copyFont(PdfFonts::kFallbackPath);
    EXPECT_EQ(fonts.load().fallbackFamilies.size(), 1);
}
