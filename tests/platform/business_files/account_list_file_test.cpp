/*
 * Pins down the JSON form of an account entry, the reading of a whole account list from disk, and
 * the rules for file names. accountMetaFromJson is strict and throws std::invalid_argument for a
 * bad entry, whereas readAccountList puts such an entry in badEntries and goes on with the rest.
 * When the syntax of the list itself is broken, error is set and recovered tells whether entries
 * could still be picked out. For names, sanitizedFileName repairs what pathInsideFolder would
 * refuse.
 */
#include "base/ordered_json.h"
#include "platform/business_files/business_list_file.h"
#include "platform/business_files/safe_file_name.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// One-digit hours and minutes and 45 milliseconds make the zero padding visible: 9:07:03 and 45 ms
// must be written as 09:07:03.045.
AccountMeta sampleMeta()
{
    AccountMeta meta;
    meta.id = QStringLiteral("0b7f4c1e-7a55-4c3c-9c44-5a8d1f0e2b11");
    meta.name = QStringLiteral("My Corner Shop");
    meta.dbPath = QStringLiteral("/data/kestrovan_x.db");
    meta.createdAt = QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3, 45));
    meta.lastAccessed = QDateTime(QDate(2025, 3, 6), QTime(18, 0, 0));
    return meta;
}

// Text that does not parse yields an empty object, so a slip in a test literal looks like an entry
// with its required keys missing.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(AccountListFile, WritesKeysInOrderAndOptionalKeysOnlyWhenPresent)
{
    AccountMeta meta = sampleMeta();
    EXPECT_EQ(accountMetaToJson(meta).toJson(),
              QStringLiteral("{\"id\":\"0b7f4c1e-7a55-4c3c-9c44-5a8d1f0e2b11\",\"name\":\"My Corner Shop\","
                             "\"dbPath\":\"/data/kestrovan_x.db\",\"createdAt\":\"2025-03-05T09:07:03.045\","
                             "\"lastAccessed\":\"2025-03-06T18:00:00.000\"}"));
    meta.remoteHost = QStringLiteral("192.168.1.4");
    meta.remotePort = 54921;
    meta.cloudTenantId = QStringLiteral("t1");
    meta.cloudEmail = QStringLiteral("a@b.c");
    meta.pinned = true;
    const QString json = accountMetaToJson(meta).toJson();
    // The keys are read from the text because a QJsonObject sorts its keys and would hide the
    // written order.
    EXPECT_EQ(orderedJsonKeys(json.toUtf8()),
              QStringList({"id", "name", "dbPath", "createdAt", "lastAccessed", "remoteHost", "remotePort", "cloudTenantId",
                           "cloudEmail", "pinned"}));
    EXPECT_TRUE(json.endsWith(QStringLiteral("\"pinned\":true}")));
}

TEST(AccountListFile, ReadsBackWhatItWritesAndTheLooseFormsOfOptionalKeys)
{
    const AccountMeta meta = sampleMeta();
    // Passing through a QJsonObject puts the keys in alphabetical order, so this also shows that
    // the reader does not depend on their order.
    const AccountMeta back = accountMetaFromJson(QJsonDocument::fromJson(accountMetaToJson(meta).toJson().toUtf8()).object());
    EXPECT_EQ(back.id, meta.id);
    EXPECT_EQ(back.createdAt, meta.createdAt);
    EXPECT_EQ(back.lastAccessed, meta.lastAccessed);
    EXPECT_FALSE(back.pinned);
    EXPECT_FALSE(back.remotePort.has_value());

    // Six fractional digits are cut to milliseconds (.123456 becomes 123), a port written as
    // 54921.0 counts as a whole number, and a null optional key reads as absent. An explicit false
    // for pinned is accepted but not written back.
    const AccountMeta loose = accountMetaFromJson(
        parse(R"({"id":"a","name":"n","dbPath":"","createdAt":"2025-01-02T03:04:05.123456",)"
              R"("lastAccessed":"2025-01-02T03:04:05Z","remotePort":54921.0,"pinned":false,"cloudEmail":null})"));
    EXPECT_EQ(loose.remotePort, 54921);
    EXPECT_FALSE(loose.pinned);
    EXPECT_FALSE(loose.cloudEmail.has_value());
    EXPECT_EQ(loose.createdAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 123)));
    EXPECT_FALSE(accountMetaToJson(loose).toJson().contains(QStringLiteral("pinned")));
}

TEST(AccountListFile, RefusesEntriesMissingARequiredKeyOrWithABadDate)
{
    // In turn: no id, no createdAt, a createdAt that is no date, and a name that is a number
    // instead of text.
    const char* bad[] = {
        R"({"name":"n","dbPath":"","createdAt":"2025-01-02T03:04:05","lastAccessed":"2025-01-02T03:04:05"})",
        R"({"id":"a","name":"n","dbPath":"","lastAccessed":"2025-01-02T03:04:05"})",
        R"({"id":"a","name":"n","dbPath":"","createdAt":"yesterday","lastAccessed":"2025-01-02T03:04:05"})",
        R"({"id":"a","name":7,"dbPath":"","createdAt":"2025-01-02T03:04:05","lastAccessed":"2025-01-02T03:04:05"})",
    };
    for (const char* json : bad)
        EXPECT_THROW(accountMetaFromJson(parse(json)), std::invalid_argument) << json;
}

TEST(AccountListFile, ARemotePortIsReadOnlyWhenItIsAPort)
{
    struct Case {
        const char* port;
        std::optional<int> read; // nothing: the entry is refused
    };
    // The limits are tested from both sides: 1 and 65535 pass, 0 and 65536 do not. A fraction is
    // dropped, so 8080.9 reads as 8080. 1e10 and -1e300 do not fit an int, so the range has to be
    // checked on the double; converting first would be undefined behaviour.
    const Case cases[] = {
        {"1", 1},
        {"65535", 65535},
        {"8080.9", 8080},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"65536", std::nullopt},
        {"1e10", std::nullopt},
        {"-1e300", std::nullopt},
        {"\"8080\"", std::nullopt},
        {"true", std::nullopt},
    };
    for (const Case& c : cases) {
        // The port goes in as raw JSON, which lets "8080" with its quotes arrive as a string and
        // true as a boolean.
        const QString json = QStringLiteral(R"({"id":"a","name":"n","dbPath":"","createdAt":"2025-01-02T03:04:05",)"
                                            R"("lastAccessed":"2025-01-02T03:04:05","remoteHost":"10.0.0.2","remotePort":%1})")
                                 .arg(QString::fromLatin1(c.port));
        if (c.read) {
            EXPECT_EQ(accountMetaFromJson(parse(json.toUtf8().constData())).remotePort, c.read) << c.port;
        } else {
            EXPECT_THROW(accountMetaFromJson(parse(json.toUtf8().constData())), std::invalid_argument) << c.port;
        }
    }
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need a folder have a
// fixture of their own.
class AccountListFileOnDisk : public TempFolderTest {};

TEST_F(AccountListFileOnDisk, OneBadEntryKeepsTheGoodOnesAndIsHandedBackAside)
{
    const QString listPath = path(QStringLiteral("kestrovan_accounts.json"));
    QFile file(listPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([{"id":"a","name":"A","dbPath":"","createdAt":"2025-01-02T03:04:05","lastAccessed":"2025-01-02T03:04:05"},)"
               R"({"id":"b","name":"B","dbPath":""},)"
               R"({"id":"c","name":"C","dbPath":"","createdAt":"2025-01-02T03:04:05","lastAccessed":"2025-01-02T03:04:05"}])");
    file.close();
    const AccountListRead read = readAccountList(listPath);
    EXPECT_FALSE(read.error.has_value());
    ASSERT_EQ(read.accounts.size(), 2);
    EXPECT_EQ(read.accounts[0].id, QStringLiteral("a"));
    EXPECT_EQ(read.accounts[1].id, QStringLiteral("c"));
    ASSERT_EQ(read.badEntries.size(), 1);
    // The bad entry comes back serialized from its parsed object, hence dbPath before id although
    // the file has id first.
    EXPECT_EQ(read.badEntries[0], QByteArray(R"({"dbPath":"","id":"b","name":"B"})"));
}

TEST_F(AccountListFileOnDisk, MissingFileIsAnEmptyListAndBadJsonAnError)
{
    EXPECT_FALSE(readAccountList(path(QStringLiteral("none.json"))).error.has_value());
    QFile file(path(QStringLiteral("broken.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[{\"id\":");
    file.close();
    EXPECT_TRUE(readAccountList(path(QStringLiteral("broken.json"))).error.has_value());
}

// A list whose syntax breaks inside one entry still yields every other entry that reads.
TEST_F(AccountListFileOnDisk, BrokenSyntaxInOneEntryKeepsTheOthers)
{
    const QByteArray a
        = R"({"id":"a","name":"A","dbPath":"","createdAt":"2025-01-02T03:04:05","lastAccessed":"2025-01-02T03:04:05"})";
    // The braces inside the name and the escaped backslash trip a recovery that counts braces
    // without following strings and escapes.
    const QByteArray c
        = R"({"id":"c","name":"C } {","dbPath":"C:\\x","createdAt":"2025-01-02T03:04:05","lastAccessed":"2025-01-02T03:04:05"})";
    struct Case {
        const char* name;
        QByteArray text;
        QStringList ids;
        bool recovered;
    };
    // In the first case the missing quote leaves seven quotes in the entry, so the last one opens
    // a string that swallows the closing brace. The recovery has to find its footing again before
    // entry c.
    const Case cases[] = {
        {"a quote missing in the middle entry",
         "[\n  " + a + ",\n  {\"id\":\"b,\"name\":\"B\"},\n  " + c + "\n]",
         {"a", "c"},
         true},
        {"a comma missing between entries", "[" + a + " " + c + "]", {"a", "c"}, true},
        {"the file cut off after the first entry", "[\n  " + a + ",\n  {\"id\":\"b\",", {"a"}, true},
        {"stray text between entries", "[" + a + ", garbage, " + c + "]", {"a", "c"}, true},
        {"not an array at all", "{\"id\":", {}, false},
    };
    for (const Case& test : cases) {
        QFile file(path(QStringLiteral("list.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(test.text);
        file.close();
        const AccountListRead read = readAccountList(file.fileName());
        // The error stays set even when entries were recovered, so a caller can tell a salvaged
        // list from a sound one.
        EXPECT_TRUE(read.error.has_value()) << test.name;
        EXPECT_EQ(read.recovered, test.recovered) << test.name;
        QStringList ids;
        for (const AccountMeta& meta : read.accounts)
            ids.append(meta.id);
        EXPECT_EQ(ids, test.ids) << test.name;
    }
}

TEST(SafeFileName, StripsEverythingThatCouldLeaveTheFolderOrUpsetWindows)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // Both ".." and the slash turn into one underscore, so "../../" gives four. Windows reserves
    // CON and LPT1 even with an extension, hence the prefix, and drops trailing dots and spaces.
    // Letters outside Latin stay as they are.
    const Case cases[] = {
        {"My Corner Shop", "My Corner Shop"},
        {"../../etc/passwd", "____etc_passwd"},
        {"a/b\\c", "a_b_c"},
        {"What? <Shop>: \"1\" | *", "What_ _Shop__ _1_ _ _"},
        {".hidden", "hidden"},
        {"trailing. ", "trailing"},
        {"CON", "_CON"},
        {"lpt1.db", "_lpt1.db"},
        {"..", "_"},
        {"دکان کابل", "دکان کابل"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitizedFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(SafeFileName, PathInsideFolderRefusesNamesThatLeaveIt)
{
    EXPECT_EQ(pathInsideFolder(QStringLiteral("/tmp/docs"), QStringLiteral("shop.db")), QStringLiteral("/tmp/docs/shop.db"));
    EXPECT_THROW(pathInsideFolder(QStringLiteral("/tmp/docs"), QStringLiteral("../shop.db")), std::invalid_argument);
    EXPECT_THROW(pathInsideFolder(QStringLiteral("/tmp/docs"), QStringLiteral("sub/shop.db")), std::invalid_argument);
    // An empty name would stand for the folder itself.
    EXPECT_THROW(pathInsideFolder(QStringLiteral("/tmp/docs"), QString()), std::invalid_argument);
}

} // namespace
