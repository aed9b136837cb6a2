#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <memory>
#include <stdexcept>

class QBuffer;
class QIODevice;

// What one archive may hold. The defaults fit update packages, far above any real one; a
// caller with smaller needs passes its own.
struct ZipLimits {
    int maxEntries = 20000;
    quint64 maxEntryBytes = 1ull << 30;
    quint64 maxTotalBytes = 4ull << 30;
};

// An archive refused by the bounded reader; what() says why, for the log, never for the user.
class ZipRefused : public std::runtime_error {
public:
    explicit ZipRefused(const QString& why)
        : std::runtime_error(why.toStdString())
    {
    }
};

// Walks the end record and the central directory with our own bounded reader before the ZIP
// library sees them: a directory whose entries, names, extra fields or data do not fit where
// the end record says they are is refused at once. The library's own walk spends a long time
// on such a directory, reading field after field past its end. Throws ZipRefused.
void checkZipDirectory(QIODevice& archive, qint64 archiveBytes, const ZipLimits& limits);

// Checks one entry's header against the archive and the running total before any of it is
// read: a header that claims more than the archive could hold, or more than the limits allow,
// ends the reading. Throws ZipRefused.
void checkEntryHeader(const QuaZipFileInfo64& info, qint64 archiveBytes, quint64 declaredSoFar, const ZipLimits& limits);

// A ZIP archive read within limits, from a file or from bytes in memory. Opening checks the
// directory and every entry header; reading an entry counts what it inflates, never gives more
// than its header declared, and ends with a size or checksum mismatch as a damaged archive.
class BoundedZip {
public:
    // archive must be open for reading and outlive this object.
    BoundedZip(QIODevice& archive, const ZipLimits& limits);
    // Over a copy of the bytes.
    BoundedZip(const QByteArray& bytes, const ZipLimits& limits);
    ~BoundedZip();
    BoundedZip(const BoundedZip&) = delete;
    BoundedZip& operator=(const BoundedZip&) = delete;

    // The entries in the archive's order.
    const QList<QuaZipFileInfo64>& entries() const { return m_entries; }
    // The first entry of exactly this name, or -1.
    int indexOf(const QString& name) const;

    // One entry being inflated. Pieces come in the order of the entry; an empty piece means the
    // end, reached only once the entry's size and checksum matched.
    class Entry {
    public:
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        QByteArray read(qint64 maxBytes);
        const QString& name() const { return m_info.name; }

    private:
        friend class BoundedZip;
        Entry(BoundedZip& zip, const QuaZipFileInfo64& info);
        BoundedZip& m_zip;
        QuaZipFileInfo64 m_info;
        QuaZipFile m_file;
        quint64 m_read = 0;
        bool m_done = false;
    };
    // Throws ZipRefused when the entry cannot be opened. Only one entry is read at a time.
    std::unique_ptr<Entry> open(int index);
    // The whole entry.
    QByteArray readAll(int index);

    quint64 inflatedBytes() const { return m_inflated; }

private:
    void start(const ZipLimits& limits);

    std::unique_ptr<QBuffer> m_buffer;
    QIODevice& m_archive;
    ZipLimits m_limits;
    QuaZip m_zip;
    QList<QuaZipFileInfo64> m_entries;
    quint64 m_inflated = 0;
    int m_current = -1; // the entry minizip stands on
};
