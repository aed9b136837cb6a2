#include "platform/documents/document_parsers.h"

#include "preview_fixtures.h"

#include <gtest/gtest.h>

namespace {

DocBlock docParagraph(const QString& text)
{
    return {DocBlockKind::paragraph, text, 0, {}, false};
}
DocBlock docHeading(const QString& text, int level)
{
    return {DocBlockKind::heading, text, level, {}, false};
}
DocBlock docBullet(const QString& text)
{
    return {DocBlockKind::bullet, text, 0, {}, false};
}
DocBlock docTable(const QList<QStringList>& rows, bool truncated = false)
{
    return {DocBlockKind::table, QString(), 0, rows, truncated};
}
QString styledParagraph(const QString& properties, const QString& text)
{
    return QStringLiteral("<w:p><w:pPr>%1</w:pPr><w:r><w:t>%2</w:t></w:r></w:p>").arg(properties, text);
}
QString docCell(const QString& inner)
{
    return QStringLiteral("<w:tc><w:tcPr/>%1</w:tc>").arg(inner);
}
QString docTextParagraph(const QString& text)
{
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text);
}

} // namespace

TEST(DocxBlocks, ReadsEachKindOfParagraphRunAndTableAsTheDocumentHoldsIt)
{
    const QString nestedTable = QStringLiteral("<w:tbl><w:tr>%1%2</w:tr></w:tbl>")
                                    .arg(docCell(docTextParagraph(QStringLiteral("y"))), docCell(docTextParagraph(QStringLiteral("z"))));
    struct Case {
        const char* name;
        QString body;
        QList<DocBlock> blocks;
    };
    const Case cases[] = {
        {"style ids to headings, lists to bullets",
         styledParagraph(QStringLiteral("<w:pStyle w:val=\"Heading2\"/>"), QStringLiteral("Two"))
             + styledParagraph(QStringLiteral("<w:pStyle w:val=\"Heading7\"/>"), QStringLiteral("Seven"))
             + styledParagraph(QStringLiteral("<w:pStyle w:val=\"Title\"/>"), QStringLiteral("Top"))
             + styledParagraph(QStringLiteral("<w:pStyle w:val=\"heading 0\"/>"), QStringLiteral("Zero"))
             + styledParagraph(QStringLiteral("<w:pStyle w:val=\"Heading12\"/>"), QStringLiteral("Twelve"))
             + styledParagraph(QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"3\"/></w:numPr>"),
                               QStringLiteral("Numbered"))
             + styledParagraph(QStringLiteral("<w:pStyle w:val=\"ListBullet2\"/>"), QStringLiteral("Dotted"))
             + styledParagraph(QStringLiteral("<w:pStyle w:val=\"Quote\"/>"), QStringLiteral("Said"))
             + QStringLiteral("<w:p/><w:p><w:r><w:t>Plain</w:t></w:r></w:p>"),
         {docHeading(QStringLiteral("Two"), 2), docHeading(QStringLiteral("Seven"), 3), docHeading(QStringLiteral("Top"), 1),
          docHeading(QStringLiteral("Zero"), 1), docHeading(QStringLiteral("Twelve"), 1), docBullet(QStringLiteral("Numbered")),
          docBullet(QStringLiteral("Dotted")), docParagraph(QStringLiteral("Said")), docParagraph(QString()),
          docParagraph(QStringLiteral("Plain"))}},
        {"tab, break, deleted text, field codes and the preferred branch",
         QStringLiteral("<w:p><w:r><w:rPr><w:t>style</w:t></w:rPr><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br w:type=\"page\"/>"
                        "<w:t>c</w:t><w:cr/></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
                        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
                        "<w:hyperlink><w:r><w:t>7</w:t></w:r></w:hyperlink>"
                        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>new</w:t></mc:Choice>"
                        "<mc:Fallback><w:t>old</w:t></mc:Fallback></mc:AlternateContent></w:r>"
                        "<w:r><w:t><![CDATA[ & kept ]]></w:t></w:r></w:p>"),
         {docParagraph(QStringLiteral("a\tb\nc\n7new & kept "))}},
        {"trimmed cell texts and a nested table run together",
         QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid/><w:tr>%1%2</w:tr><w:tr/><w:tr>%3</w:tr></w:tbl>")
             .arg(docCell(docTextParagraph(QStringLiteral("a")) + docTextParagraph(QStringLiteral(" b "))),
                  docCell(docTextParagraph(QStringLiteral("x")) + nestedTable),
                  docCell(QStringLiteral("<w:sdt><w:sdtContent>%1</w:sdtContent></w:sdt>").arg(docTextParagraph(QStringLiteral("hidden"))))),
         {docTable({{QStringLiteral("a\n b"), QStringLiteral("x\nyz")}, {}, {QString()}})}},
        {"tables in content controls; custom XML, bookmarks and section properties give nothing",
         QStringLiteral("<w:sdt><w:sdtPr><w:alias w:val=\"box\"/></w:sdtPr><w:sdtContent><w:tbl><w:tr>%1</w:tr></w:tbl>"
                        "<w:sdt><w:sdtContent>%2</w:sdtContent></w:sdt></w:sdtContent></w:sdt>"
                        "<w:customXml><w:p><w:r><w:t>custom</w:t></w:r></w:p></w:customXml><w:bookmarkStart/><w:sectPr/>")
             .arg(docCell(docTextParagraph(QStringLiteral("in control"))), docTextParagraph(QStringLiteral("deeper"))),
         {docTable({{QStringLiteral("in control")}}), docParagraph(QStringLiteral("deeper"))}},
        {"Dari and Pashto texts whole",
         docTextParagraph(QStringLiteral("د افغانستان بانک")) + docTextParagraph(QStringLiteral("گزارش سالانه ۱۴۰۳")),
         {docParagraph(QStringLiteral("د افغانستان بانک")), docParagraph(QStringLiteral("گزارش سالانه ۱۴۰۳"))}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDocx(docxOf(c.body)), c.blocks) << c.name;
}

TEST(DocxBlocks, StopsAtTheBlockLimitAcrossContentControlsAndCutsWideTables)
{
    QString body;
    for (int i = 0; i < 3000; ++i)
        body += docTextParagraph(QString::number(i));
    QString controlled;
    for (int i = 3000; i < 6000; ++i)
        controlled += docTextParagraph(QString::number(i));
    body += QStringLiteral("<w:sdt><w:sdtContent>%1</w:sdtContent></w:sdt>").arg(controlled);
    const QList<DocBlock> blocks = parseDocx(docxOf(body));
    ASSERT_EQ(blocks.size(), 5000);
    EXPECT_EQ(blocks.back(), docParagraph(QStringLiteral("4999")));

    // A table is one block, so its own rows and cells are kept to a screenful.
    QString row;
    QStringList keptCells;
    for (int i = 0; i < 61; ++i) {
        row += docCell(docTextParagraph(QString::number(i)));
        if (i < 60)
            keptCells.append(QString::number(i));
    }
    QString rows;
    for (int i = 0; i < 501; ++i)
        rows += QStringLiteral("<w:tr>%1</w:tr>").arg(i == 0 ? row : docCell(docTextParagraph(QString::number(i))));
    const QList<DocBlock> table = parseDocx(docxOf(QStringLiteral("<w:tbl>%1</w:tbl>").arg(rows)));
    ASSERT_EQ(table.size(), 1);
    EXPECT_TRUE(table[0].truncated);
    ASSERT_EQ(table[0].rows.size(), 500);
    EXPECT_EQ(table[0].rows[0], keptCells);
    EXPECT_EQ(table[0].rows[499], QStringList{QStringLiteral("499")});
}

TEST(DocxBlocks, FailsOnlyWhereThereIsNoDocumentToRead)
{
    EXPECT_EQ(parseDocx(previewZip({{QStringLiteral("word/document.xml"),
                                     QByteArrayLiteral("<w:document xmlns:w=\"x\"><w:background/></w:document>")}})),
              QList<DocBlock>());
    try {
        parseDocx(previewZip({{QStringLiteral("word/styles.xml"), QByteArrayLiteral("<w:styles/>")}}));
        ADD_FAILURE() << "a DOCX without its document part was read";
    } catch (const DocumentFormatError& e) {
        EXPECT_STREQ(e.what(), "word/document.xml missing");
    }
    EXPECT_THROW(parseDocx(QByteArrayLiteral("not an archive at all, just some text")), std::runtime_error);
    EXPECT_THROW(parseDocx(docxOf(QStringLiteral("<w:p><w:r><w:t>open"))), std::runtime_error);
}

TEST(XlsxSheets, PlacesCellsByTheirReferencesAndShowsValuesAsStored)
{
    const QString shared = QStringLiteral("<si><t>hello</t></si>"
                                          "<si><r><t>漢</t></r><rPh sb=\"0\" eb=\"1\"><t>かん</t></rPh><r><t>字</t></r></si>"
                                          "<si><t>د کابل بانک</t></si>");
    QStringList wideRow(59);
    wideRow.append(QStringLiteral("7"));
    struct Case {
        const char* name;
        QString rows;
        SheetData sheet;
    };
    const Case cases[] = {
        {"B3 and A1 give three rows",
         QStringLiteral("<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c></row><row r=\"1\"><c r=\"A1\"><v>1.50</v></c></row>"),
         {QStringLiteral("Sheet1"), {{QStringLiteral("1.5")}, {}, {QString(), QStringLiteral("hello")}}, 3, false}},
        {"BH is the last column kept; a row of dropped or empty cells counts for nothing",
         QStringLiteral("<row r=\"1\"><c r=\"BH1\"><v>7</v></c><c r=\"BI1\"><v>8</v></c></row>"
                        "<row r=\"2\"><c r=\"BI2\"><v>9</v></c><c r=\"C2\"/><c r=\"D2\" t=\"s\"><v>99</v></c></row>"),
         {QStringLiteral("Sheet1"), {wideRow}, 1, true}},
        {"rows and cells without references follow on",
         QStringLiteral("<row><c><v>1</v></c><c r=\"C1\"><v>2</v></c><c><v>3</v></c></row><row><c><v>4</v></c></row>"
                        "<row r=\"5\"><c><v>5</v></c></row><row r=\"x\"><c r=\"B\"><v>6</v></c></row>"
                        "<row r=\"0\"><c><v>never</v></c></row>"),
         {QStringLiteral("Sheet1"),
          {{QStringLiteral("1"), QString(), QStringLiteral("2"), QStringLiteral("3")}, {QStringLiteral("4")}, {}, {},
           {QStringLiteral("5")}, {QString(), QStringLiteral("6")}},
          6,
          false}},
        {"a column past 64 bits is dropped, not wrapped onto A",
         QStringLiteral("<row r=\"1\"><c r=\"GKGWBYLWRXTLPQ1\"><v>wrapped</v></c><c><v>after</v></c>"
                        "<c r=\"B1\"><v>kept</v></c></row>"),
         {QStringLiteral("Sheet1"), {{QString(), QStringLiteral("kept")}}, 1, true}},
        {"types, as the file stores them",
         QStringLiteral("<row r=\"1\"><c t=\"b\"><v>1</v></c><c t=\"b\"><v>0</v></c><c t=\"b\"><v>2</v></c>"
                        "<c t=\"e\"><v>#DIV/0!</v></c><c t=\"str\"><f>A1&amp;B1</f><v>ab</v></c>"
                        "<c t=\"s\"><v>1</v></c><c t=\"s\"><v>-1</v></c><c t=\"s\"><v>x</v></c><c t=\"s\"><v>2</v></c>"
                        "<c t=\"inlineStr\"><is><r><rPr><b/></rPr><t>Ri</t></r><r><t>ch</t></r></is></c>"
                        "<c t=\"inlineStr\"><is><t>سلام وروره</t></is></c><c t=\"d\"><v>2024-03-01T00:00:00</v></c>"
                        "<c s=\"4\"><v>45352</v></c></row>"),
         {QStringLiteral("Sheet1"),
          {{QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("2"), QStringLiteral("#DIV/0!"), QStringLiteral("ab"),
            QStringLiteral("漢字"), QString(), QString(), QStringLiteral("د کابل بانک"), QStringLiteral("Rich"),
            QStringLiteral("سلام وروره"), QStringLiteral("2024-03-01T00:00:00"), QStringLiteral("45352")}},
          1,
          false}},
        {"numbers",
         QStringLiteral("<row><c><v>1E+20</v></c><c><v>0.30000000000000004</v></c><c><v>12345678901234567890</v></c>"
                        "<c><v>3.0</v></c><c><v>1.5E3</v></c><c><v>-0.0</v></c><c><v>2.5E-3</v></c>"
                        "<c><v>0.1000000000000000055</v></c><c><v>007</v></c><c><v>-1E-13</v></c></row>"),
         {QStringLiteral("Sheet1"),
          {{QStringLiteral("100000000000000000000"), QStringLiteral("0.3"), QStringLiteral("12345678901234567890"), QStringLiteral("3"),
            QStringLiteral("1500"), QStringLiteral("0"), QStringLiteral("0.0025"), QStringLiteral("0.1"), QStringLiteral("007"),
            QStringLiteral("0")}},
          1,
          false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseXlsx(xlsxOf(c.rows, shared)), QList<SheetData>{c.sheet}) << c.name;
}

TEST(XlsxSheets, KeepsTheFirstRowsAndCountsTheRest)
{
    QString rows;
    for (int i = 1; i <= 2400; ++i)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(i);
    const SheetData counted = parseXlsx(xlsxOf(rows)).value(0);
    EXPECT_EQ(counted.totalRows, 2400);
    ASSERT_EQ(counted.rows.size(), 2000);
    EXPECT_EQ(counted.rows.back(), QStringList{QStringLiteral("2000")});
    EXPECT_TRUE(counted.truncated);

    const SheetData far = parseXlsx(xlsxOf(QStringLiteral("<row r=\"2500\"><c r=\"C2500\"><v>x</v></c></row>"))).value(0);
    EXPECT_EQ(far.totalRows, 2500);
    EXPECT_EQ(far.rows, QList<QStringList>(2000));
    EXPECT_TRUE(far.isEmpty());
}

TEST(XlsxSheets, ListsSheetsByTheWorkbookOrByTheirNumbers)
{
    const QByteArray workbook = QByteArrayLiteral(
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Sales\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Lost\" sheetId=\"2\" r:id=\"rId9\"/>"
        "<sheet name=\"Stock\" sheetId=\"3\" r:id=\"rId2\"/><sheet sheetId=\"4\" r:id=\"rId3\"/>"
        "<sheet name=\"Gone\" sheetId=\"5\" r:id=\"rId4\"/></sheets></workbook>");
    const QByteArray relations = QByteArrayLiteral(
        "<Relationships><Relationship Id=\"rId1\" Target=\"/xl/worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Target=\"worksheets/./sheet2.xml\"/><Relationship Id=\"rId3\" Target=\"nowhere.xml\"/>"
        "<Relationship Id=\"rId3\" Target=\"../xl/worksheets/sheet1.xml\"/><Relationship Id=\"rId4\" Target=\"missing.xml\"/>"
        "<Relationship Id=\"rId5\"/></Relationships>");
    const QByteArray one = worksheetXml(QStringLiteral("<row><c><v>1</v></c></row>"));
    const QByteArray two = worksheetXml(QStringLiteral("<row><c><v>2</v></c></row>"));
    const QByteArray ten = worksheetXml(QStringLiteral("<row><c><v>10</v></c></row>"));
    const auto names = [](const QList<SheetData>& sheets) {
        QStringList shown;
        for (const SheetData& sheet : sheets)
            shown.append(sheet.name + u'=' + sheet.rows.value(0).value(0));
        return shown;
    };
    EXPECT_EQ(names(parseXlsx(previewZip({{QStringLiteral("xl/workbook.xml"), workbook},
                                          {QStringLiteral("xl/_rels/workbook.xml.rels"), relations},
                                          {QStringLiteral("xl/worksheets/sheet1.xml"), one},
                                          {QStringLiteral("xl/worksheets/sheet2.xml"), two}}))),
              (QStringList{QStringLiteral("Sales=1"), QStringLiteral("Stock=2"), QStringLiteral("Sheet3=1")}));
    const PreviewEntries numbered{{QStringLiteral("xl/worksheets/sheet2.xml"), two},
                                  {QStringLiteral("xl/worksheets/sheet10.xml"), ten},
                                  {QStringLiteral("xl/worksheets/sheet1.xml"), one},
                                  {QStringLiteral("xl/worksheets/sheet1.xml.bak"), one}};
    EXPECT_EQ(names(parseXlsx(previewZip(numbered))),
              (QStringList{QStringLiteral("Sheet1=1"), QStringLiteral("Sheet2=10"), QStringLiteral("Sheet3=2")}));
    // A workbook without a relations part falls back to the numbered entries too.
    EXPECT_EQ(names(parseXlsx(previewZip(PreviewEntries{{QStringLiteral("xl/workbook.xml"), workbook}} + numbered))).size(), 3);
    try {
        parseXlsx(previewZip({{QStringLiteral("xl/workbook.xml"), workbook}}));
        ADD_FAILURE() << "a workbook without worksheets was read";
    } catch (const DocumentFormatError& e) {
        EXPECT_STREQ(e.what(), "No worksheets found");
    }
}

TEST(DocumentParserRules, ColumnsPathsNumbersAndPreviewKinds)
{
    using namespace documentParserRules;
    const std::pair<const char*, std::optional<qint64>> columns[] = {
        {"A", 0},        {"Z", 25}, {"AA", 26}, {"bh", 59}, {"BI", 60}, {"CRPXNLSKVLJFHG", std::numeric_limits<qint64>::max() - 1},
        {"CRPXNLSKVLJFHH", std::nullopt}, {"GKGWBYLWRXTLPQ", std::nullopt},
    };
    for (const auto& [letters, column] : columns)
        EXPECT_EQ(columnOfLetters(QString::fromLatin1(letters)), column) << letters;

    const std::pair<const char*, const char*> targets[] = {
        {"worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"}, {"/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        {"../xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"}, {"../../../a.xml", "a.xml"},
        {".//worksheets//./s.xml", "xl/worksheets/s.xml"},
    };
    for (const auto& [target, path] : targets)
        EXPECT_EQ(resolveXlPath(QString::fromLatin1(target)), QString::fromLatin1(path)) << target;

    const std::pair<const char*, PreviewKind> kinds[] = {
        {"photo.JPG", PreviewKind::image}, {"a.jpeg", PreviewKind::image}, {"a.png", PreviewKind::image},
        {"a.webp", PreviewKind::image},    {"a.gif", PreviewKind::image},  {"scan.pdf", PreviewKind::pdf},
        {"list.csv", PreviewKind::spreadsheet}, {"book.xlsx", PreviewKind::spreadsheet}, {"notes.txt", PreviewKind::text},
        {"LETTER.DOCX", PreviewKind::word}, {"old.doc", PreviewKind::unsupported}, {"old.xls", PreviewKind::unsupported},
        {"README", PreviewKind::unsupported}, {"archive.docx.zip", PreviewKind::unsupported}, {"dot.", PreviewKind::unsupported},
    };
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(previewKindOf(QString::fromLatin1(name)), kind) << name;
}
