#include "database/cipher_provider.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QSet>

#include <optional>

namespace {

constexpr int kPage = 4096;
// The tail of every page: the IV (16 bytes), then the MAC (64 bytes).
constexpr int kReserve = 80;
constexpr int kRows = 1500;

enum class Provider { Own, Stock };

const char* nameOf(Provider provider)
{
    return provider == Provider::Own ? "own" : "stock";
}

QString expectedName(Provider provider)
{
    return provider == Provider::Own ? cipherProviderName() : QStringLiteral("openssl");
}

QString keyOf(const char* password)
{
    return databaseKeyForPassword(QString::fromLatin1(password));
}

// Opens a business file with the chosen provider and checks that it is the one in use.
std::unique_ptr<SqliteExecutor> openWith(Provider provider, const QString& file, const QString& key)
{
    std::optional<StockCipherProviderScope> stock;
    if (provider == Provider::Stock)
        stock.emplace();
    auto db = SqliteExecutor::openEncrypted(file, key);
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA cipher_provider")).scalar().toText(), expectedName(provider));
    return db;
}

// Rows whose texts differ, so no two pages hold the same plain text.
void insertRows(SqliteExecutor& db, int from, int to)
{
    Transaction tx(db);
    for (int i = from; i < to; ++i)
        db.execute(QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)"), {i, QStringLiteral("row %1 ").arg(i).repeated(12)});
    tx.commit();
}

qint64 checksum(SqliteExecutor& db)
{
    return db.select(QStringLiteral("SELECT count(*) * 1000000 + sum(length(v)) % 1000000 FROM t")).scalar().toInt();
}

qint64 expectedChecksum(int rows)
{
    qint64 length = 0;
    for (int i = 0; i < rows; ++i)
        length += QStringLiteral("row %1 ").arg(i).repeated(12).size();
    return qint64(rows) * 1000000 + length % 1000000;
}

// Every page the engine reads fails its MAC check if the cipher or the MAC went wrong.
void expectEveryPageSound(SqliteExecutor& db, const char* who)
{
    EXPECT_EQ(db.select(QStringLiteral("PRAGMA quick_check")).scalar().toText(), QStringLiteral("ok")) << who;
    EXPECT_TRUE(db.select(QStringLiteral("PRAGMA cipher_integrity_check")).empty()) << who;
}

class CipherProviderTest : public TempFolderTest {};

struct Crossing {
    const char* name;
    Provider writer;
    Provider reader;
};
const Crossing crossings[] = {
    {"own writes, stock reads", Provider::Own, Provider::Stock},
    {"stock writes, own reads", Provider::Stock, Provider::Own},
    {"own writes, own reads", Provider::Own, Provider::Own},
};

// The file and its write-ahead log, as one provider leaves them, read by the other while the
// writer still holds pages in the log, then once it has closed and checkpointed.
TEST_F(CipherProviderTest, EachProviderReadsTheFileAndTheLogTheOtherWrote)
{
    for (const Crossing& c : crossings) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        const QString key = keyOf("secret1");
        auto writer = openWith(c.writer, file, key);
        writer->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
        writer->execute(QStringLiteral("CREATE INDEX t_v ON t (v)"));
        insertRows(*writer, 0, kRows);
        writer->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        writer->select(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        insertRows(*writer, kRows, 2 * kRows); // stays in the log
        ASSERT_GT(QFile(file + QStringLiteral("-wal")).size(), 100 * kPage);
        {
            auto reader = openWith(c.reader, file, key);
            EXPECT_EQ(checksum(*reader), expectedChecksum(2 * kRows));
            expectEveryPageSound(*reader, "log not yet checkpointed");
            insertRows(*reader, 2 * kRows, 2 * kRows + 10); // the reader writes into the same log
        }
        EXPECT_EQ(checksum(*writer), expectedChecksum(2 * kRows + 10));
        writer->close();

        auto reader = openWith(c.reader, file, key);
        EXPECT_EQ(checksum(*reader), expectedChecksum(2 * kRows + 10));
        expectEveryPageSound(*reader, "checkpointed");
        reader->close();
        try {
            openWith(c.reader, file, keyOf("secret2"));
            ADD_FAILURE() << "opened with the wrong key";
        } catch (const InvalidAccountPasswordException&) {
        }
    }
}

QByteArray readFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// One byte changed in a page of the table: its text, its IV or its MAC.
TEST_F(CipherProviderTest, ATamperedPageIsRefusedByEitherProvider)
{
    struct Tamper {
        const char* name;
        int offset; // in the page
    };
    const Tamper tampers[] = {
        {"first byte of the text", 0},
        {"last byte of the text", kPage - kReserve - 1},
        {"IV", kPage - kReserve + 3},
        {"MAC", kPage - 1},
    };
    const Provider providers[] = {Provider::Own, Provider::Stock};
    for (Provider writer : providers) {
        const QString file = path(QStringLiteral("clean-%1.db").arg(QString::fromLatin1(nameOf(writer))));
        {
            auto db = openWith(writer, file, keyOf("secret1"));
            db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
            insertRows(*db, 0, kRows);
        } // closing checkpoints the log into the file
        const QByteArray clean = readFile(file);
        ASSERT_GT(clean.size(), 20 * kPage);
        const int page = int(clean.size() / kPage) / 2; // a leaf of the table, read by a full scan
        for (Provider reader : providers) {
            for (const Tamper& t : tampers) {
                SCOPED_TRACE(std::string(nameOf(writer)) + " writes, " + nameOf(reader) + " reads, changed: " + t.name);
                const QString tampered = path(QStringLiteral("tampered.db"));
                QByteArray bytes = clean;
                bytes[page * kPage + t.offset] = char(bytes[page * kPage + t.offset] ^ 0x01);
                writeFile(tampered, bytes);
                auto db = openWith(reader, tampered, keyOf("secret1"));
                EXPECT_THROW(checksum(*db), DatabaseException);
                db->close();
                QFile::remove(tampered);
            }
        }
    }
}

// Each encrypted page carries an IV of its own: a block of random bytes handed out twice would
// show as a repeat here, in the file and in its log.
TEST_F(CipherProviderTest, EveryPageWrittenCarriesAnIvOfItsOwn)
{
    const QString file = path(QStringLiteral("iv.db"));
    auto db = openWith(Provider::Own, file, keyOf("secret1"));
    db->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
    db->select(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    insertRows(*db, 0, 3 * kRows); // pages enough to draw several blocks of random bytes
    for (int i = 0; i < 20; ++i) // the same pages written again, each a frame of the log
        db->execute(QStringLiteral("UPDATE t SET v = v || 'x' WHERE id = ?"), {i * 50});

    // The log holds every write of a page, each with its IV; the file, after the checkpoint,
    // the latest of each page.
    const auto distinctIvs = [](const QByteArray& bytes, qsizetype first, qsizetype stride, qsizetype pageAt) {
        QSet<QByteArray> ivs;
        int pages = 0;
        for (qsizetype at = first; at + stride <= bytes.size(); at += stride, ++pages)
            ivs.insert(bytes.mid(at + pageAt + kPage - kReserve, 16));
        EXPECT_FALSE(ivs.contains(QByteArray(16, '\0')));
        return std::pair(pages, int(ivs.size()));
    };
    constexpr int kLogHeader = 32;
    constexpr int kFrameHeader = 24;
    const auto [frames, frameIvs] = distinctIvs(readFile(file + QStringLiteral("-wal")), kLogHeader, kFrameHeader + kPage, kFrameHeader);
    db->close();
    const auto [pages, pageIvs] = distinctIvs(readFile(file), 0, kPage, 0);
    EXPECT_GT(frames, 150);
    EXPECT_EQ(frameIvs, frames);
    EXPECT_GT(pages, 100);
    EXPECT_EQ(pageIvs, pages);
}

// The provider's context, with the keys it holds, lives exactly as long as the connection's
// keyed databases.
TEST_F(CipherProviderTest, TheKeysGoWhenTheConnectionCloses)
{
    const int before = liveCipherContexts();
    auto db = openWith(Provider::Own, path(QStringLiteral("a.db")), keyOf("secret1"));
    EXPECT_EQ(liveCipherContexts(), before + 1);
    db->execute(QStringLiteral("ATTACH DATABASE ? AS other KEY ?"),
                {path(QStringLiteral("b.db")), QStringLiteral("x'%1'").arg(keyOf("secret2"))});
    db->execute(QStringLiteral("CREATE TABLE other.t (id INTEGER PRIMARY KEY)"));
    EXPECT_EQ(liveCipherContexts(), before + 2);
    db->execute(QStringLiteral("DETACH DATABASE other"));
    EXPECT_EQ(liveCipherContexts(), before + 1);
    db->close();
    EXPECT_EQ(liveCipherContexts(), before);

    // A refused key leaves nothing behind either.
    EXPECT_THROW(openWith(Provider::Own, path(QStringLiteral("b.db")), keyOf("secret1")), InvalidAccountPasswordException);
    EXPECT_EQ(liveCipherContexts(), before);
}

} // namespace
