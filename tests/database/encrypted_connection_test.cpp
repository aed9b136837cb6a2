/*
 * Checks how SqliteExecutor opens SQLCipher files, and the behaviour that code using such a
 * connection relies on. A password becomes a 64-digit hex key, the key is checked before the file
 * is touched, and a wrong key or other cipher settings must fail to read the data. Further tests
 * cover the connection's settings, bound values, nested transactions and the fallback answer of
 * switchToWal. The last two compare the search folding in the program with the fold_search
 * function in SQL, and check it on malformed UTF-8.
 */
#include "base/text_fold.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "support/temp_folder.h"

#include <QFile>

namespace {

class EncryptedConnectionTest : public TempFolderTest {
protected:
    // A keyed file with one row in it.
    QString makeBusinessFile(const QString& password)
    {
        const QString file = path(QStringLiteral("business.db"));
        auto db = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(password));
        // Created without IF NOT EXISTS under a fixed file name, so a test can call this helper
        // once.
        db->execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY, v INTEGER)"));
        db->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {"a", 42});
        // Closing the last connection moves the write-ahead log into the main file, so callers can
        // then inspect or reopen the file by itself.
        db->close();
        return file;
    }
};

TEST(DatabaseKey, IsLowerCaseSha256OfThePassword)
{
    // The digest is the key of existing files: any other result for the same password would leave
    // them unreadable.
    EXPECT_EQ(databaseKeyForPassword(QStringLiteral("secret1")),
              QStringLiteral("5b11618c2e44027877d0cd0921ed166b9f176f50587fc91e7534dd2946db77d6"));
}

TEST(DatabaseKey, OnlyExactly64HexDigitsAreAccepted)
{
    const QString good = QString(64, QChar(u'a'));
    const QString cases[] = {
        QString(),                                        // empty
        QString(63, QChar(u'a')),                         // one short
        QString(65, QChar(u'a')),                         // one long
        QString(63, QChar(u'a')) + u'g',                  // not hex
        QString(62, QChar(u'a')) + QStringLiteral("'\""), // would break out of the PRAGMA
    };
    EXPECT_NO_THROW(requireRawKey(good));
    EXPECT_NO_THROW(requireRawKey(good.toUpper()));
    for (const QString& key : cases)
        EXPECT_THROW(requireRawKey(key), std::invalid_argument) << key.toStdString();
}

TEST_F(EncryptedConnectionTest, ABadKeyIsRefusedBeforeTheFileIsCreated)
{
    const QString file = path(QStringLiteral("never.db"));
    EXPECT_THROW(SqliteExecutor::openEncrypted(file, QStringLiteral("secret1")), std::invalid_argument);
    // The password itself was passed in place of a key. That no file appears shows the check runs
    // before SQLite opens the path.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(EncryptedConnectionTest, ReopensWithTheSameKeyInWalModeWith4096BytePages)
{
    const QString file = makeBusinessFile(QStringLiteral("secret1"));

    auto db = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(QStringLiteral("secret1")));
    EXPECT_EQ(db->select(QStringLiteral("SELECT v FROM t WHERE id = ?"), {"a"}).scalar().toInt(), 42);
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA journal_mode;")).scalar().toText(), QStringLiteral("wal"));
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA cipher_page_size;")).scalar().toInt(), 4096);
    // WAL mode is stored in the file, but the timeout, cache size, checkpoint interval and
    // synchronous level belong to the connection. Reading them after a reopen shows that opening
    // sets them again. A negative cache size is counted in KiB, not pages.
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA busy_timeout;")).scalar().toInt(), 5000);
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA cache_size;")).scalar().toInt(), -kPageCacheKiB);
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA wal_autocheckpoint;")).scalar().toInt(), kWalCheckpointPages);
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA synchronous;")).scalar().toInt(), 2) << "FULL: a commit reaches the disk";
}

TEST_F(EncryptedConnectionTest, TheFileIsNotPlainSqlite)
{
    const QString file = makeBusinessFile(QStringLiteral("secret1"));
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The length is given because the header ends in a zero byte, at which a QByteArray built from
    // the bare literal would stop after 15 bytes.
    EXPECT_NE(raw.read(16), QByteArray("SQLite format 3\0", 16));

    auto plain = SqliteExecutor::openPlain(file);
    // SQLite does not read the file when it is opened, so the failure shows at the first query and
    // not in openPlain.
    EXPECT_THROW(plain->select(QStringLiteral("SELECT count(*) FROM sqlite_master")), DatabaseException);
}

TEST_F(EncryptedConnectionTest, AnotherPasswordRaisesTheWrongPasswordError)
{
    const QString file = makeBusinessFile(QStringLiteral("secret1"));
    try {
        // Another exception type is not caught below and fails the test, so callers can rely on
        // this type to recognise a wrong password.
        SqliteExecutor::openEncrypted(file, databaseKeyForPassword(QStringLiteral("secret2")));
        FAIL() << "opened with the wrong key";
    } catch (const InvalidAccountPasswordException& error) {
        EXPECT_STREQ(error.what(), "Invalid password for this database.");
    }
    // The refused open must not have damaged the file.
    auto db = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(QStringLiteral("secret1")));
    EXPECT_EQ(db->select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(), 1);
}

// The same key with other cipher settings must not read the file.
TEST_F(EncryptedConnectionTest, OtherCipherSettingsCannotReadTheFile)
{
    const QString file = makeBusinessFile(QStringLiteral("secret1"));
    const QString key = databaseKeyForPassword(QStringLiteral("secret1"));
    struct Case {
        const char* name;
        const char* pragma;
    };
    const Case cases[] = {
        {"HMAC_SHA1", "PRAGMA cipher_hmac_algorithm = HMAC_SHA1;"},
        {"page size 1024", "PRAGMA cipher_page_size = 1024;"},
    };
    for (const Case& c : cases) {
        auto db = SqliteExecutor::openPlain(file);
        db->execute(QStringLiteral("PRAGMA key = \"x'%1'\";").arg(key));
        db->execute(QStringLiteral("PRAGMA cipher_page_size = 4096;"));
        db->execute(QStringLiteral("PRAGMA cipher_hmac_algorithm = HMAC_SHA512;"));
        db->execute(QString::fromLatin1(c.pragma));
        EXPECT_THROW(db->select(QStringLiteral("SELECT count(*) FROM t")), DatabaseException) << c.name;
    }
}

TEST_F(EncryptedConnectionTest, SwitchToWalAnswersUnknownWhenBothQueriesFail)
{
    const QString file = makeBusinessFile(QStringLiteral("secret1"));
    // After a wrong key every statement on the connection fails.
    auto db = SqliteExecutor::openPlain(file);
    db->execute(QStringLiteral("PRAGMA key = \"x'%1'\";").arg(databaseKeyForPassword(QStringLiteral("other"))));
    QString mode;
    // The mode is assigned inside the macro so that its value can be checked afterwards.
    EXPECT_NO_THROW(mode = switchToWal(*db));
    EXPECT_EQ(mode, QStringLiteral("unknown"));

    db->close(); // a closed connection fails every statement too
    EXPECT_EQ(switchToWal(*db), QStringLiteral("unknown"));
}

TEST_F(EncryptedConnectionTest, StatementsTakeBoundValuesOnlyOneAtATime)
{
    auto db = SqliteExecutor::openEncrypted(path(QStringLiteral("b.db")), databaseKeyForPassword(QStringLiteral("x")));
    db->execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY, v)"));
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    db->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {hostile, 1.5});
    EXPECT_EQ(db->select(QStringLiteral("SELECT id FROM t")).scalar().toText(), hostile);
    // Text with a second statement is refused before the first has any effect: the count below
    // still finds the row the DELETE would have removed.
    EXPECT_THROW(db->execute(QStringLiteral("DELETE FROM t; DROP TABLE t")), DatabaseException);
    // SQLite treats an unbound parameter as NULL, and column v would accept it, so without this
    // refusal a half-filled row would be stored. The count of 1 rules that out too.
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {"only one"}), DatabaseException);
    EXPECT_EQ(db->select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(), 1);
}

TEST_F(EncryptedConnectionTest, NestedTransactionsRollBackOnlyTheInnerWrites)
{
    auto db = SqliteExecutor::openEncrypted(path(QStringLiteral("n.db")), databaseKeyForPassword(QStringLiteral("x")));
    db->execute(QStringLiteral("CREATE TABLE t (id TEXT PRIMARY KEY)"));
    {
        Transaction outer(*db);
        db->execute(QStringLiteral("INSERT INTO t VALUES ('outer')"));
        {
            Transaction inner(*db);
            db->execute(QStringLiteral("INSERT INTO t VALUES ('inner')"));
            // The inner scope is a savepoint, and the depth counts both levels. Leaving the block
            // without a commit undoes the inner insert and leaves the outer one pending.
            EXPECT_EQ(db->transactionDepth(), 2);
        } // no commit: rolled back to the savepoint
        outer.commit();
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    const SqlResult rows = db->select(QStringLiteral("SELECT id FROM t"));
    // Stops the test here if the count is wrong, because scalar below needs a row to read.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.scalar().toText(), QStringLiteral("outer"));

    {
        Transaction outer(*db);
        db->execute(QStringLiteral("INSERT INTO t VALUES ('lost')"));
    }
    // The one row left is outer, from the committed scope; lost went when its scope ended without
    // a commit.
    EXPECT_EQ(db->select(QStringLiteral("SELECT count(*) FROM t")).scalar().toInt(), 1);
}

TEST_F(EncryptedConnectionTest, FoldSearchFoldsEveryCasedScriptAsTheProgramDoesAndLeavesOtherTextAlone)
{
    auto db = SqliteExecutor::openEncrypted(path(QStringLiteral("fold.db")), databaseKeyForPassword(QStringLiteral("secret1")));
    // Typed or stored text, then what both folds give.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Office RENT-5"), QStringLiteral("office rent-5")},
        {QStringLiteral("ÉLAN Café"), QStringLiteral("élan café")},
        {QStringLiteral("ÇA ÖL ÅSA"), QStringLiteral("ça öl åsa")},
        {QStringLiteral("Ольга ΣΟΦΙΑ"), QStringLiteral("ольга σοφια")},
        {QStringLiteral("کرایهٔ دفتر"), QStringLiteral("کرایهٔ دفتر")},
        {QStringLiteral("د دفتر کرايه ۱۲"), QStringLiteral("د دفتر کرايه ۱۲")},
        {QStringLiteral("Fuel 🚚 ÜBER"), QStringLiteral("fuel 🚚 über")},
        {QString(), QString()},
    };
    // The same text goes through the C++ fold and the SQL fold. A search term is folded by the
    // first and stored text by the second, so a difference between them would make rows impossible
    // to find.
    for (const auto& [text, folded] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(foldForSearch(text), folded);
        EXPECT_EQ(db->select(QStringLiteral("SELECT fold_search(?)"), {text}).scalar().toText(), folded);
        // The term is put into capitals first, so the match depends on folding on both sides. The
        // empty text passes too, since instr finds an empty term at position 1.
        EXPECT_EQ(db->select(QStringLiteral("SELECT instr(fold_search(?), ?) > 0"), {text, foldForSearch(text.toUpper())}).scalar().toInt(),
                  1)
            << "found by its own text in capitals";
    }
    // NULL stays NULL instead of becoming an empty text, while a number is folded as its text.
    EXPECT_TRUE(db->select(QStringLiteral("SELECT fold_search(NULL)")).scalar().isNull());
    EXPECT_EQ(db->select(QStringLiteral("SELECT fold_search(12)")).scalar().toText(), QStringLiteral("12"));
}

TEST(FoldUtf8, BrokenSequencesAreCopiedByteForByte)
{
    // A lone continuation byte, a lead byte cut short, an over-long slash, a surrogate.
    const std::pair<std::string, std::string> cases[] = {
        {"A\x80Z", "a\x80z"},
        {"\xC3", "\xC3"},
        {"\xC3\x89", "\xC3\xA9"},
        {"\xC0\xAF", "\xC0\xAF"},
        {"\xED\xA0\x80", "\xED\xA0\x80"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    // One buffer serves the whole table, so the function has to replace its contents. If it
    // appended, the second case would give the first result followed by the lone lead byte.
    std::string out;
    for (const auto& [in, expected] : cases) {
        // The length is passed separately, so a lead byte at the end has to be recognised as cut
        // short by the size. The well-formed two-byte capital does change, from C3 89 to C3 A9,
        // while the euro sign has no case and stays.
        foldUtf8ForSearch(in.data(), in.size(), out);
        EXPECT_EQ(out, expected);
    }
}

} // namespace
