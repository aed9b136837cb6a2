#include "platform/archive/bounded_zip.h"
#include "platform/documents/document_parsers.h"

#include "preview_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

namespace {

// The peak resident size since the last reset, in MiB.
qint64 hostilePeakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

void hostileResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QByteArray hostileRepeated(const QByteArray& piece, qint64 bytes)
{
    QByteArray out;
    out.reserve(bytes);
    while (out.size() + piece.size() <= bytes)
        out += piece;
    return out;
}

enum class Outcome { refused, truncated, read };

} // namespace

// Files a peer or the cloud could hand over: each ends with an error or a cut, and none takes
// the worker's memory with it.
TEST(HostileDocuments, EndWithAnErrorOrACutWithinBoundedMemory)
{
    const QByteArray zeros = hostileRepeated(QByteArrayLiteral("<!---->"), 60 << 20);
    const QByteArray deflatedZeros = previewDeflate(zeros);
    const quint32 zerosCrc = previewCrcOf(zeros);
    QList<PreviewRawEntry> pastTheTotal;
    for (int i = 0; i < 5; ++i)
        pastTheTotal.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), deflatedZeros, quint64(zeros.size()), zerosCrc});
    QList<PreviewRawEntry> lyingSmall = pastTheTotal;
    for (PreviewRawEntry& entry : lyingSmall)
        entry.declaredSize = 1024;

    const QByteArray sheet = worksheetXml(QStringLiteral("<row><c><v>1</v></c></row>"));
    const QByteArray deflatedSheet = previewDeflate(sheet);
    const QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");

    PreviewEntries manyEntries;
    for (int i = 0; i < 20000; ++i)
        manyEntries.append({QStringLiteral("xl/media/%1.bin").arg(i), QByteArray()});
    manyEntries.append({sheetPath, sheet});

    const QString laughs = QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
        "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
        "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
        "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
        "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
        "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
        "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">"
        "]><w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>&lol9;</w:t></w:r></w:p></w:body></w:document>");
    const QByteArray external = QByteArrayLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>");

    QString deep;
    // Closed again, so the depth alone refuses them.
    deep = QStringLiteral("<w:sdt><w:sdtContent>").repeated(300) + QStringLiteral("</w:sdtContent></w:sdt>").repeated(300);
    const QString deeper = QStringLiteral("<w:r>").repeated(100000) + QStringLiteral("</w:r>").repeated(100000);

    QString tableRows;
    for (int i = 0; i < 10000; ++i)
        tableRows += QStringLiteral("<w:tr><w:tc><w:p><w:r><w:t>%1</w:t></w:r></w:p></w:tc></w:tr>").arg(i);
    QString wideRow;
    for (int column = 0; column < 3000; ++column)
        wideRow += QStringLiteral("<c><v>%1</v></c>").arg(column);
    const QByteArray manyElements
        = docxBodyXml(QStringLiteral("<w:p><w:r>%1</w:r></w:p>").arg(QStringLiteral("<w:b/>").repeated(5000001)));

    struct Case {
        const char* name;
        QByteArray bytes;
        bool word; // else a workbook
        Outcome outcome;
    };
    const Case cases[] = {
        {"an archive inflating past 256 MiB", previewRawZip(pastTheTotal), false, Outcome::refused},
        {"entries that claim less than they inflate to", previewRawZip(lyingSmall), false, Outcome::refused},
        {"an entry that claims more than it inflates to",
         previewRawZip({{sheetPath, deflatedSheet, quint64(sheet.size()) + 4096, previewCrcOf(sheet)}}), false, Outcome::refused},
        {"a bad checksum", previewRawZip({{sheetPath, deflatedSheet, quint64(sheet.size()), previewCrcOf(sheet) ^ 1u}}), false,
         Outcome::refused},
        {"20,000 entries", previewZip(manyEntries, 0), false, Outcome::refused},
        {"a document type of nested entities", previewZip({{QStringLiteral("word/document.xml"), laughs.toUtf8()}}), true,
         Outcome::refused},
        {"an external entity", previewZip({{QStringLiteral("word/document.xml"), external}}), true, Outcome::refused},
        {"content controls 300 deep", docxOf(deep), true, Outcome::refused},
        {"runs 100,000 deep", docxOf(QStringLiteral("<w:p>%1</w:p>").arg(deeper)), true, Outcome::refused},
        {"more than five million elements", previewZip({{QStringLiteral("word/document.xml"), manyElements}}), true,
         Outcome::refused},
        {"a table of 10,000 rows", docxOf(QStringLiteral("<w:tbl>%1</w:tbl>").arg(tableRows)), true, Outcome::truncated},
        {"a sheet of 3,000 columns", xlsxOf(QStringLiteral("<row r=\"1\">%1</row>").arg(wideRow)), false, Outcome::truncated},
        {"bytes past the attachment limit", QByteArray(documentLimits::maxInputBytes + 1, 'P'), true, Outcome::refused},
        {"a workbook past the attachment limit", xlsxOf(QString()) + QByteArray(documentLimits::maxInputBytes, ' '), false,
         Outcome::refused},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
        hostileResetPeak();
        Outcome outcome = Outcome::read;
        try {
            if (c.word) {
                const QList<DocBlock> blocks = parseDocx(c.bytes);
                if (!blocks.isEmpty() && blocks[0].truncated)
                    outcome = Outcome::truncated;
            } else {
                const QList<SheetData> sheets = parseXlsx(c.bytes);
                if (!sheets.isEmpty() && sheets[0].truncated)
                    outcome = Outcome::truncated;
            }
        } catch (const std::runtime_error&) {
            outcome = Outcome::refused;
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        EXPECT_LT(hostilePeakResidentMiB(), 300) << c.name;
    }
    EXPECT_THROW(parseCsvFile(QByteArray(documentLimits::maxInputBytes + 1, ',')), std::runtime_error);

    // A bad byte sequence is shown as a replacement character, not refused.
    const QByteArray malformed = docxBodyXml(QString()).replace("<w:body></w:body>", "<w:body><w:p><w:r><w:t>a\xC3(b</w:t></w:r></w:p></w:body>");
    EXPECT_EQ(parseDocx(previewZip({{QStringLiteral("word/document.xml"), malformed}})).value(0).text, QStringLiteral("a\uFFFD(b"));
}

TEST(HostileDocuments, CountsWhatIsInflatedNotWhatHeadersDeclare)
{
    const QByteArray sixty(60, 'x');
    const QByteArray zip = previewZip({{QStringLiteral("a.bin"), sixty}});
    ZipLimits limits;
    limits.maxTotalBytes = 100;
    BoundedZip archive(zip, limits);
    EXPECT_EQ(archive.readAll(0), sixty);
    // The same entry again would take the archive past what it may yield.
    EXPECT_THROW(archive.readAll(0), ZipRefused);
    EXPECT_EQ(archive.inflatedBytes(), 60u);

    const QByteArray damaged = previewRawZip({{QStringLiteral("a.bin"), previewDeflate(sixty), 60, previewCrcOf(sixty) + 1}});
    BoundedZip bad(damaged, ZipLimits{});
    EXPECT_THROW(bad.readAll(0), ZipRefused);
}
