/*
 * Reads ZIP archives within fixed limits, checking the structure before any entry is inflated.
 * Construction runs start, which checks the raw directory, opens QuaZip on the device and collects
 * the entry headers. open then moves the one shared QuaZip cursor to an entry, and Entry::read
 * inflates it piece by piece. What the entries give is added up in m_inflated, so the total limit
 * holds over the life of the object. A broken rule ends in ZipRefused.
 */
#include "platform/archive/bounded_zip.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>

namespace {

// Builds the number from the last byte down to the first: bytes 2C 01 with width 2 give 0x01, then
// 0x012C, which is 300. The caller makes sure that at + width lies inside bytes; a width above 4
// would not fit the result.
quint32 readLittle(const QByteArray& bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

} // namespace

void checkEntryHeader(const QuaZipFileInfo64& info, qint64 archiveBytes, quint64 declaredSoFar, const ZipLimits& limits)
{
    // Method 0 is stored data, so stored and deflated entries are the two kinds accepted.
    if (info.method != 0 && info.method != Z_DEFLATED)
        throw ZipRefused(QStringLiteral("%1 uses an unknown compression").arg(info.name));
    if (info.compressedSize > static_cast<quint64>(archiveBytes))
        throw ZipRefused(QStringLiteral("%1 claims more data than the archive holds").arg(info.name));
    // Stored data is not compressed, so both sizes must be the same number.
    if (info.method == 0 && info.compressedSize != info.uncompressedSize)
        throw ZipRefused(QStringLiteral("%1 has sizes that disagree").arg(info.name));
    if (info.uncompressedSize > limits.maxEntryBytes)
        throw ZipRefused(QStringLiteral("%1 is larger than the archive may hold").arg(info.name));
    // Compares with what is left instead of adding, so a huge declared size cannot wrap the sum;
    // the first test keeps the subtraction from wrapping. With a total of 4 GiB and 3.5 GiB
    // declared so far, an entry of 0.75 GiB is refused.
    if (declaredSoFar > limits.maxTotalBytes || info.uncompressedSize > limits.maxTotalBytes - declaredSoFar)
        throw ZipRefused(QStringLiteral("the entries are larger than the archive may hold"));
}

void checkZipDirectory(QIODevice& archive, qint64 archiveBytes, const ZipLimits& limits)
{
    // The fixed parts of the three ZIP records, without the names, extra fields and comments that
    // follow them.
    constexpr qint64 endRecordBytes = 22;
    constexpr qint64 centralHeaderBytes = 46;
    constexpr qint64 localHeaderBytes = 30;
    if (archiveBytes < endRecordBytes)
        throw ZipRefused(QStringLiteral("it is too short"));
    // The end record may be followed by a comment of up to 65535 bytes, so it must start within
    // the last 65557 bytes.
    const qint64 tailBytes = std::min<qint64>(archiveBytes, endRecordBytes + 0xFFFF);
    if (!archive.seek(archiveBytes - tailBytes))
        throw ZipRefused(QStringLiteral("it cannot be read whole"));
    const QByteArray tail = archive.read(tailBytes);
    if (tail.size() != tailBytes)
        throw ZipRefused(QStringLiteral("it cannot be read whole"));
    qsizetype end = -1;
    // Searches from the back. The signature alone is not enough, as a comment may contain the same
    // bytes: the record plus its comment length must also end exactly at the end of the archive.
    for (qsizetype at = tail.size() - endRecordBytes; at >= 0; --at) {
        if (readLittle(tail, at, 4) == 0x06054b50 && at + endRecordBytes + readLittle(tail, at + 20, 2) == tail.size()) {
            end = at;
            break;
        }
    }
    if (end < 0)
        throw ZipRefused(QStringLiteral("it has no end record"));
    const quint32 entries = readLittle(tail, end + 10, 2);
    const quint32 directoryBytes = readLittle(tail, end + 12, 4);
    const quint32 directoryOffset = readLittle(tail, end + 16, 4);
    // Turns the position in the tail into one in the archive: for 100000 bytes the tail starts at
    // 34443, and a record found at 65535 lies at 99978, the last 22 bytes.
    const qint64 endOffset = archiveBytes - tailBytes + end;
    // Both disk numbers must be 0, and the entry count of this disk must equal the total.
    if (readLittle(tail, end + 4, 2) != 0 || readLittle(tail, end + 6, 2) != 0 || readLittle(tail, end + 8, 2) != entries)
        throw ZipRefused(QStringLiteral("it spans several disks"));
    // These maximum values are how a ZIP64 archive says that the real numbers are elsewhere; such
    // archives are not accepted.
    if (entries == 0xFFFF || directoryBytes == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu)
        throw ZipRefused(QStringLiteral("it is larger than the archive may hold"));
    if (static_cast<qint64>(entries) > limits.maxEntries)
        throw ZipRefused(QStringLiteral("it lists %1 entries").arg(entries));
    // The directory must end right where the end record begins. The sum is made in 64 bits so it
    // cannot wrap, and it also keeps the directory read below within the archive's size.
    if (static_cast<qint64>(directoryOffset) + directoryBytes != endOffset)
        throw ZipRefused(QStringLiteral("its directory is not where its end record says"));

    if (!archive.seek(directoryOffset))
        throw ZipRefused(QStringLiteral("its directory cannot be read whole"));
    const QByteArray directory = archive.read(directoryBytes);
    if (directory.size() != static_cast<qsizetype>(directoryBytes))
        throw ZipRefused(QStringLiteral("its directory cannot be read whole"));
    qsizetype at = 0;
    for (quint32 entry = 0; entry < entries; ++entry) {
        // The size test comes first, so the fixed fields below are read inside the directory.
        if (at + centralHeaderBytes > directory.size() || readLittle(directory, at, 4) != 0x02014b50)
            throw ZipRefused(QStringLiteral("its directory ends early"));
        const quint32 compressed = readLittle(directory, at + 20, 4);
        const quint32 nameBytes = readLittle(directory, at + 28, 2);
        const quint32 extraBytes = readLittle(directory, at + 30, 2);
        const quint32 commentBytes = readLittle(directory, at + 32, 2);
        const quint32 localOffset = readLittle(directory, at + 42, 4);
        // Name, extra fields and comment follow the fixed header in this order: a header at 0 with
        // 8 name bytes, 4 extra bytes and no comment has extraAt 54 and next 58.
        const qsizetype extraAt = at + centralHeaderBytes + nameBytes;
        const qsizetype next = extraAt + extraBytes + commentBytes;
        if (next > directory.size())
            throw ZipRefused(QStringLiteral("an entry of its directory runs past it"));
        // Extra fields are (id, size, data) records that fill their area exactly.
        for (qsizetype field = extraAt; field < extraAt + extraBytes;) {
            // The id and size of a field take 4 bytes, which must be there before the size is
            // read. Each step then moves on by at least 4, so the loop ends even when sizes are 0.
            if (field + 4 > extraAt + extraBytes)
                throw ZipRefused(QStringLiteral("an extra field is cut short"));
            field += 4 + readLittle(directory, field + 2, 2);
            if (field > extraAt + extraBytes)
                throw ZipRefused(QStringLiteral("an extra field runs past its entry"));
        }
        // A lower bound: the name and extra fields of the local header are not counted here.
        if (static_cast<qint64>(localOffset) + localHeaderBytes + compressed > directoryOffset)
            throw ZipRefused(QStringLiteral("an entry's data runs into the directory"));
        at = next;
    }
    if (at != directory.size())
        throw ZipRefused(QStringLiteral("its directory holds more than it lists"));
}

BoundedZip::BoundedZip(QIODevice& archive, const ZipLimits& limits)
    : m_archive(archive)
    , m_zip(&archive)
{
    start(limits);
}

// The buffer is declared before m_archive and m_zip, so it exists when they are bound to it and is
// destroyed after them. Moving the member would break both.
BoundedZip::BoundedZip(const QByteArray& bytes, const ZipLimits& limits)
    : m_buffer(std::make_unique<QBuffer>())
    , m_archive(*m_buffer)
    , m_zip(m_buffer.get())
{
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    start(limits);
}

BoundedZip::~BoundedZip()
{
    if (m_zip.isOpen())
        m_zip.close();
}

void BoundedZip::start(const ZipLimits& limits)
{
    m_limits = limits;
    const qint64 archiveBytes = m_archive.size();
    checkZipDirectory(m_archive, archiveBytes, limits);
    // The directory check left the device somewhere else, so it is put back to the beginning.
    m_archive.seek(0);
    // Closing the QuaZip object must leave the device open, since it may belong to the caller.
    m_zip.setAutoClose(false);
    if (!m_zip.open(QuaZip::mdUnzip))
        throw ZipRefused(QStringLiteral("it cannot be opened (error %1)").arg(m_zip.getZipError()));

    // The central directory's own count bounds every walk below; a count past the limit, or a
    // walk that does not end where the count says, is a damaged archive.
    const int declaredEntries = m_zip.getEntriesCount();
    if (declaredEntries < 0 || declaredEntries > limits.maxEntries)
        throw ZipRefused(QStringLiteral("it lists %1 entries").arg(declaredEntries));
    quint64 declaredBytes = 0;
    for (bool more = m_zip.goToFirstFile(); more; more = m_zip.goToNextFile()) {
        // Tested before the entry is added, so the list does not grow past the declared count.
        if (m_entries.size() >= declaredEntries)
            throw ZipRefused(QStringLiteral("it holds more entries than it lists"));
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info))
            throw ZipRefused(QStringLiteral("an entry header cannot be read"));
        checkEntryHeader(info, archiveBytes, declaredBytes, limits);
        declaredBytes += info.uncompressedSize;
        m_entries.append(info);
    }
    // The walk stops in the same way at the end and on an error; the error code and the count tell
    // them apart.
    if (m_zip.getZipError() != UNZ_OK || m_entries.size() != declaredEntries)
        throw ZipRefused(QStringLiteral("its directory ends early"));
}

int BoundedZip::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<BoundedZip::Entry> BoundedZip::open(int index)
{
    if (index < 0 || index >= m_entries.size())
        throw ZipRefused(QStringLiteral("it has no entry %1").arg(index));
    // minizip keeps no index of its own, and a name lookup would take the first of two entries
    // of the same name: step on from where the last open stood, or walk from the first entry.
    bool there = true;
    // Going back means starting over: from entry 5, opening 2 returns to the first and takes two
    // steps, while opening 7 takes two steps from where it stands.
    if (m_current < 0 || index < m_current) {
        there = m_zip.goToFirstFile();
        m_current = 0;
    }
    for (; there && m_current < index; ++m_current)
        there = m_zip.goToNextFile();
    // After a failed step the position is unknown, so the next open walks from the first entry.
    if (!there)
        m_current = -1;
    if (!there || m_zip.getCurrentFileName() != m_entries[index].name)
        throw ZipRefused(QStringLiteral("its directory changed while it was read"));
    return std::unique_ptr<Entry>(new Entry(*this, m_entries[index]));
}

QByteArray BoundedZip::readAll(int index)
{
    const auto entry = open(index);
    QByteArray whole;
    // The empty piece that ends the loop comes after the size and checksum tests, so a damaged
    // entry throws instead of returning part of its data.
    for (QByteArray piece = entry->read(64 * 1024); !piece.isEmpty(); piece = entry->read(64 * 1024))
        whole += piece;
    return whole;
}

// Opens whatever entry the shared cursor stands on, so BoundedZip::open must have placed it first.
BoundedZip::Entry::Entry(BoundedZip& zip, const QuaZipFileInfo64& info)
    : m_zip(zip)
    , m_info(info)
    , m_file(&zip.m_zip)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw ZipRefused(QStringLiteral("%1 cannot be read").arg(info.name));
}

BoundedZip::Entry::~Entry()
{
    if (m_file.isOpen())
        m_file.close();
}

QByteArray BoundedZip::Entry::read(qint64 maxBytes)
{
    if (m_done)
        return {};
    // Never more than the header declared, whatever the compressed stream would give; the
    // bytes are counted as they come, so a header that lies ends at its own size.
    const quint64 left = m_info.uncompressedSize - m_read;
    // Counts what was inflated for this archive so far, so reading the same entry twice uses up
    // its size twice.
    const quint64 totalLeft
        = m_zip.m_inflated >= m_zip.m_limits.maxTotalBytes ? 0 : m_zip.m_limits.maxTotalBytes - m_zip.m_inflated;
    if (left > totalLeft)
        throw ZipRefused(QStringLiteral("the entries inflate past what the archive may hold"));
    // A maxBytes of 0 or less is taken as 1, because an empty piece would look like the end. With
    // 40 bytes left and 65536 asked for, the piece has 40.
    QByteArray piece(static_cast<qsizetype>(std::min<quint64>(static_cast<quint64>(std::max<qint64>(maxBytes, 1)), left)),
                     Qt::Uninitialized);
    const qint64 got = piece.isEmpty() ? 0 : m_file.read(piece.data(), piece.size());
    if (got < 0 || m_file.getZipError() != UNZ_OK)
        throw ZipRefused(QStringLiteral("%1 is damaged").arg(m_info.name));
    if (got > 0) {
        piece.truncate(got);
        m_read += static_cast<quint64>(got);
        m_zip.m_inflated += static_cast<quint64>(got);
        return piece;
    }
    // The end: the stream gave exactly its declared size, and closing compares the checksum.
    m_done = true;
    // Differs when the stream ended before the declared size was reached.
    if (m_read != m_info.uncompressedSize)
        throw ZipRefused(QStringLiteral("%1 is shorter than its header says").arg(m_info.name));
    m_file.close();
    if (m_file.getZipError() != UNZ_OK)
        throw ZipRefused(QStringLiteral("%1 fails its checksum").arg(m_info.name));
    return {};
}
