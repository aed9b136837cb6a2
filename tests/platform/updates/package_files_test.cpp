/*
 * Feeds hand-built and library-written ZIP archives to unpackZipInto and checks what it refuses,
 * what it writes and which names it returns. Hand-made archives come from storedZip, which takes
 * entries whose header sizes can be set apart from their data. The fixture saves the bytes as
 * package.zip, provides an empty stage folder and sums what was written there. Refusals are judged
 * both by the exception and by the bytes left behind, and successes by the returned names and, for
 * the deflated package, by the file contents too.
 */
#include "platform/updates/package_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>

#include <stdexcept>

namespace {

// Computes the bitwise, reflected CRC-32 that ZIP headers carry, so entries can have a correct
// checksum without a library. In the inner loop 0u - (crc & 1u) is all ones when the low bit is
// set and zero otherwise, so the polynomial is applied only for a set bit.
quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // The cast keeps a negative char from being sign-extended: 0x90 must enter as 0x00000090,
        // not 0xFFFFFF90, which would disturb the upper bytes.
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// ZIP numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12. Higher bits are
// dropped, so a value above 65535 would be cut.
void put16(QByteArray& out, quint32 value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first keeps the whole number little-endian: 0x04034b50 is written as 50 4B 03 04, the
// "PK" signature that readers look for.
void put32(QByteArray& out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// One stored entry as a header describes it; the sizes may lie about the data.
struct StoredEntry {
    QByteArray name;
    QByteArray data;
    quint32 compressedSize;
    quint32 uncompressedSize;
};

// Both sizes equal the data length, as a stored entry requires, so a test that uses this for its
// entries has to introduce its fault elsewhere.
StoredEntry honest(const QByteArray& name, const QByteArray& data)
{
    return {name, data, static_cast<quint32>(data.size()), static_cast<quint32>(data.size())};
}

// A ZIP of stored entries written byte by byte, so a test can make any header disagree; the
// end record lists listedEntries (the real count when negative).
QByteArray storedZip(const QList<StoredEntry>& entries, int listedEntries = -1)
{
    QByteArray out;
    QByteArray directory;
    for (const StoredEntry& entry : entries) {
        // Taken before the local header is appended, because the directory must point at that
        // header's first byte. With a.txt holding one byte, the second entry starts at 30 + 5 + 1
        // = 36.
        const quint32 offset = static_cast<quint32>(out.size());
        // Computed from the real data even when the sizes lie, so the checksum is not what sets a
        // lying entry apart.
        const quint32 crc = crc32Of(entry.data);
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0); // stored
        put32(out, 0); // time and date
        put32(out, crc);
        put32(out, entry.compressedSize);
        put32(out, entry.uncompressedSize);
        put16(out, static_cast<quint32>(entry.name.size()));
        put16(out, 0);
        out += entry.name + entry.data;

        // The directory record repeats the same sizes and checksum as the local header. It is
        // gathered in its own buffer because all directory records must follow the last entry's
        // data.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, entry.compressedSize);
        put32(directory, entry.uncompressedSize);
        put16(directory, static_cast<quint32>(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += entry.name;
    }
    const quint32 directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    // Only the counts change with listedEntries. The directory itself and its recorded size still
    // cover all the entries, so 1 for two entries leaves a record the end record does not count.
    const quint32 listed = listedEntries < 0 ? static_cast<quint32>(entries.size()) : static_cast<quint32>(listedEntries);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, listed);
    put16(out, listed);
    put32(out, static_cast<quint32>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

class UnpackZipTest : public ::testing::Test {
protected:
    // Reuses one file name, so a later call replaces the earlier archive. The local QFile closes
    // on return, which flushes the bytes before the caller opens the path.
    QString writeZip(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("package.zip"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // Empties the folder first, so bytesUnder counts only what the next unpacking writes and not
    // leftovers from an earlier case.
    QString stage()
    {
        const QString path = m_dir.filePath(QStringLiteral("stage"));
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }
    // The bytes of every file under the folder together.
    static qint64 bytesUnder(const QString& folder)
    {
        qint64 total = 0;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            total += it.nextFileInfo().size();
        return total;
    }

    QTemporaryDir m_dir;
};

TEST_F(UnpackZipTest, RefusesAMalformedOrOversizedPackageWithoutWritingMoreThanItHolds)
{
    // A fuzz finding of 233 bytes: a stored entry whose header claims some 200 MB kept the
    // unpacking writing for half a minute.
    const QByteArray fuzzFinding = QByteArray::fromBase64(
        "UEsDBBQAAAAAABoVkV1dm7CPAgAAAAIAADoNAAAAa2VzdHJvdmFuLmV4ZU1aUEsDBBQAAAAAABoVkV0xLjEuNS4wAAEAAAAPAAAAbGliL3F0L0NvcmUu"
        "ZGxseFBLAQIUAxQAAAAAABoVkV1dm7CLAAAAGhWRXV2bsI8CAAAAAgAAOg0AAABrZXN0cm92YW4uZXhlTVpQSwMEFAAAAAAAGhWRXTAuMS41LjAAAQAA"
        "AA8AAABsaWIvcXQvQ29yZS5kbGx4UEsBAhQDFAAAb3JlLmRsbFBLBQYAAAAAAgACAHgAAABbAAAAAAA=");
    // Another of 233 bytes: a directory entry whose name and extra fields run past the
    // directory sent the library reading field after field for seconds.
    const QByteArray secondFinding = QByteArray::fromBase64(
        "UEsDBBQAAAAAABoVkV1dm7CPAgAAAAIAAAANAAAAa2VzdHJvdmFuLmV4ZU1aUEsDBBQAAAAAABoVkV2DFtyMAQAAAAEAAAAPAAAAbGliL3F0L0NvcmUu"
        "ZGxseFBLAQIUAxQAAAAAABoVkV1dm7CPAgAAAAIAAAANAAAAAAAAAAAAAACAAQAAAABrZXN0cm92YW4uZXhlUEsBAhQDFAAAAAAAGhWRXYMW3IwBAAAA"
        "bGliL3F0L0NvcmUuZGxsUEsFBgAAAAACAAIAeAAAb3JlLmRsbFBLBQYAAAAAAgACAHgAAABbAAAAAAA=");
    QByteArray localSizeChanged = storedZip({honest("a.txt", "alpha")});
    QByteArray extraPastTheEntry = storedZip({honest("a.txt", "alpha")});
    // For this single entry the directory starts at 30 + 5 + 5 = 40. Byte 30 of a directory record
    // is the low byte of its extra field length, so the record then claims 46 + 5 + 4 = 55 bytes
    // where 51 exist.
    const qsizetype directoryAt = extraPastTheEntry.indexOf("PK\x01\x02");
    extraPastTheEntry[directoryAt + 30] = 4; // four bytes of extra field claimed, none there
    // Only the local header changes, from 5 to 9. The directory still says 5, so a reader that
    // trusts one header without comparing the two would miss it.
    localSizeChanged[22] = 9;                // the local header's uncompressed size
    // The limits are small enough for tiny archives to cross, one limit per case: three entries
    // against 2, 51 bytes against 50, and 40 + 40 = 80 bytes against 60 while each entry stays
    // under 50.
    ZipLimits small;
    small.maxEntries = 2;
    small.maxEntryBytes = 50;
    small.maxTotalBytes = 60;
    struct Case {
        const char* name;
        QByteArray zip;
        ZipLimits limits;
    };
    // Cases with {} run under the default limits, so their refusal has to come from the archive's
    // structure. The cases using small have consistent headers and can only fail on a limit.
    const Case cases[] = {
        {"the fuzz finding", fuzzFinding, {}},
        {"the second fuzz finding", secondFinding, {}},
        {"an end record listing fewer entries than there are", storedZip({honest("a.txt", "a"), honest("b.txt", "b")}, 1), {}},
        {"bytes after the end record", storedZip({honest("a.txt", "a")}) + "trailing", {}},
        {"a directory entry whose extra field runs past it", extraPastTheEntry, {}},
        {"a stored entry claiming more than the archive holds", storedZip({{"app.exe", "MZ", 200u << 20, 200u << 20}}), {}},
        {"a stored entry whose two sizes disagree", storedZip({{"app.exe", "MZ", 2, 5000}}), {}},
        {"an end record listing more entries than there are", storedZip({honest("a.txt", "a"), honest("b.txt", "b")}, 40), {}},
        {"a local header whose size disagrees with the directory", localSizeChanged, {}},
        {"more entries than allowed", storedZip({honest("a", "1"), honest("b", "2"), honest("c", "3")}), small},
        {"one entry larger than allowed", storedZip({honest("big.bin", QByteArray(51, 'x'))}), small},
        {"entries larger together than allowed",
         storedZip({honest("a.bin", QByteArray(40, 'x')), honest("b.bin", QByteArray(40, 'y'))}), small},
    };
    for (const Case& c : cases) {
        const QString zip = writeZip(c.zip);
        const QString folder = stage();
        EXPECT_THROW(unpackZipInto(zip, folder, c.limits), std::runtime_error) << c.name;
        // Part of an archive may be on disk when the exception comes, but never more than the
        // archive's own length. The entry claiming 200 MB for two bytes would break this if its
        // header were believed while writing.
        EXPECT_LE(bytesUnder(folder), c.zip.size()) << c.name;
    }
}

TEST_F(UnpackZipTest, UnpacksAWholePackageWithinTheLimits)
{
    // The two byte limits are met exactly, 4000 for the larger entry and 4000 + 3 = 4003 together,
    // so a comparison that refused equality would fail here.
    ZipLimits limits;
    limits.maxEntries = 3;
    limits.maxEntryBytes = 4000;
    limits.maxTotalBytes = 4003;
    const QString path = m_dir.filePath(QStringLiteral("deflated.zip"));
    {
        // The inner scope and the explicit close finish the archive before it is read: QuaZip
        // writes the directory on closing. Each entry is closed in turn because an archive can
        // have only one entry open for writing.
        QuaZip zip(path);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        const std::pair<QString, QByteArray> files[]
            = {{QStringLiteral("kestrovan.exe"), QByteArray(4000, 'k')}, {QStringLiteral("lib/qt/Core.dll"), QByteArray("dll")}};
        for (const auto& [name, data] : files) {
            QuaZipFile entry(&zip);
            ASSERT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            entry.write(data);
            entry.close();
        }
        zip.close();
    }
    const QString folder = stage();
    // The names are expected in archive order. lib/qt has no folder entry of its own, so the
    // unpacking must create the parent folders itself.
    EXPECT_EQ(unpackZipInto(path, folder, limits),
              QStringList({QStringLiteral("kestrovan.exe"), QStringLiteral("lib/qt/Core.dll")}));
    QFile exe(QDir(folder).filePath(QStringLiteral("kestrovan.exe")));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    EXPECT_EQ(exe.readAll(), QByteArray(4000, 'k'));
    QFile dll(QDir(folder).filePath(QStringLiteral("lib/qt/Core.dll")));
    ASSERT_TRUE(dll.open(QIODevice::ReadOnly));
    EXPECT_EQ(dll.readAll(), QByteArray("dll"));

    // The same hand-made stored package unpacks too, so the refusals above are about the
    // headers and not about the writer.
    const QString stored = writeZip(storedZip({honest("a.txt", "alpha"), honest("dir/b.txt", "beta")}));
    EXPECT_EQ(unpackZipInto(stored, stage()), QStringList({QStringLiteral("a.txt"), QStringLiteral("dir/b.txt")}));
}

} // namespace
