/*
 * Checks key derivation against published vectors, then the text that hashPassword stores, then
 * which stored texts checkPassword accepts, refuses or marks as outdated. Inputs come from two
 * helpers: pbkdf2Text builds the program's own form at a chosen cost, and cryptHash has the
 * system's libcrypt make bcrypt and other hashes. Since pbkdf2Text calls the derivation under
 * test, it is the vector tests that tie that form to the standard. The last test runs checking and
 * hashing on several threads together.
 */
#include "domain/users/password_hashing.h"
#include "test_printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <crypt.h>

#include <memory>
#include <thread>

namespace {

// Builds "pbkdf2:count:salt:key" with salt and key in hex. A non-null countField is written in
// place of the count while the key is still derived with iterations, so a text can claim "0" or
// "fast" and yet hold the key for the count that claim should be read as.
QString pbkdf2Text(const QString& plain, const QByteArray& salt, int iterations, const QString& countField = {})
{
    const QByteArray key = pbkdf2HmacSha256(plain.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2:%1:%2:%3")
        .arg(countField.isNull() ? QString::number(iterations) : countField, QString::fromLatin1(salt.toHex()),
             QString::fromLatin1(key.toHex()));
}

// A hash made by the system's own crypt, for a prefix such as "$2b$" (cost 4 keeps it fast).
QString cryptHash(const char* prefix, unsigned long cost, const QByteArray& password)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes passed in, libcrypt draws the salt from the system, so the hash differs
    // from run to run. A null return means the prefix or cost is not supported, and the helper
    // then gives an empty string.
    if (!crypt_gensalt_rn(prefix, cost, nullptr, 0, setting, sizeof setting))
        return {};
    // The work area is large, so it lives on the heap, and make_unique zeroes it before use. The
    // returned hash points into it and is therefore copied into a QString before the area is
    // freed.
    auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_rn(password.constData(), setting, data.get(), sizeof(crypt_data));
    // libcrypt may report failure with a text starting with '*' as well as with null; both become
    // an empty string that callers can test for.
    return hash && hash[0] != '*' ? QString::fromLatin1(hash) : QString();
}

TEST(Pbkdf2HmacSha256, MatchesPublishedVectors)
{
    struct Case {
        const char* name;
        QByteArray password;
        QByteArray salt;
        int iterations;
        int length;
        const char* hex;
    };
    // SHA-256 gives 32 bytes a block, so the lengths cover one whole block (32), two whole blocks
    // (64), a second block cut to 8 bytes (40) and a first block cut short (16). The zero-byte
    // inputs need their explicit sizes 9 and 5; without them QByteArray would stop at the zero and
    // hold "pass" and "sa".
    const Case cases[] = {
        {"RFC 7914, 1 iteration", "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd50911204"
         "1d3a19783"},
        {"RFC 7914, 80000 iterations", "Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b"
         "397f33c8d"},
        {"RFC 6070 inputs, SHA-256", "password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"RFC 6070 long inputs, SHA-256", "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {"RFC 6070 zero bytes, SHA-256", QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, 16,
         "89b69d0516f829893c696226650a8687"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex)) << c.name;
}

TEST(Pbkdf2HmacSha256, ACountBelowOneIsOneIteration)
{
    const QByteArray once = pbkdf2HmacSha256("pw", "salt", 1);
    EXPECT_EQ(pbkdf2HmacSha256("pw", "salt", 0), once);
    EXPECT_EQ(pbkdf2HmacSha256("pw", "salt", -7), once);
    // Shows that the count matters at all; otherwise the two equalities above would prove nothing.
    EXPECT_NE(pbkdf2HmacSha256("pw", "salt", 2), once);
}

TEST(HashPassword, WritesTheStoredFormWithAFreshSaltEachTime)
{
    const QString password = QStringLiteral("correct horse");
    const QString first = hashPassword(password);
    const QString second = hashPassword(password);

    static const QRegularExpression form(QStringLiteral("^pbkdf2:600000:[0-9a-f]{32}:[0-9a-f]{64}$"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    // 6 for the scheme, 6 for the count, 32 for a 16-byte salt, 64 for a 32-byte key and 3 colons
    // make 111.
    EXPECT_EQ(first.size(), 111);
    EXPECT_NE(first.section(u':', 2, 2), second.section(u':', 2, 2)) << "salts must differ";
    EXPECT_NE(first, second);

    for (const QString& hash : {first, second}) {
        const PasswordCheck check = checkPassword(password, hash);
        EXPECT_TRUE(check.matches);
        EXPECT_FALSE(check.outdated) << "a hash written now is current";
    }
    EXPECT_FALSE(verifyPassword(QStringLiteral("correct horsE"), first));
    EXPECT_FALSE(verifyPassword(QString(), first));
}

TEST(HashPassword, TheEmptyPasswordAndNonLatinTextWorkLikeAnyOther)
{
    // A null string is hashed like any other password, and a single blank must not be trimmed down
    // to it.
    const QString empty = hashPassword(QString());
    EXPECT_TRUE(verifyPassword(QString(), empty));
    EXPECT_FALSE(verifyPassword(QStringLiteral(" "), empty));

    const QString pashto = QString::fromUtf8("پټنوم۱۲۳");
    const QString hash = hashPassword(pashto);
    EXPECT_TRUE(verifyPassword(pashto, hash));
    EXPECT_FALSE(verifyPassword(QString::fromUtf8("پټنوم۱۲"), hash));
}

TEST(CheckPassword, OlderPbkdf2HashesStillVerifyAndAreMarkedOutdated)
{
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    struct Case {
        const char* name;
        QString stored;
    };
    // All of these match but are outdated, which tells the caller to store a new hash. The count
    // "0" is paired with a key of one iteration, in line with how pbkdf2HmacSha256 treats counts
    // below one. In the last case toUpper also raises the scheme name, which is put back because
    // the scheme is compared with case, unlike the hex digits.
    const Case cases[] = {
        {"the count older files wrote", pbkdf2Text(QStringLiteral("1234"), salt, 50000)},
        {"a count that is not a number reads as 50000", pbkdf2Text(QStringLiteral("1234"), salt, 50000, QStringLiteral("fast"))},
        {"a count of zero reads as one iteration", pbkdf2Text(QStringLiteral("1234"), salt, 1, QStringLiteral("0"))},
        {"a shorter salt", pbkdf2Text(QStringLiteral("1234"), QByteArray("ab"), 1000)},
        {"hex digits in upper case",
         pbkdf2Text(QStringLiteral("1234"), salt, 1000).toUpper().replace(QStringLiteral("PBKDF2"), QStringLiteral("pbkdf2"))},
    };
    for (const Case& c : cases) {
        const PasswordCheck check = checkPassword(QStringLiteral("1234"), c.stored);
        EXPECT_TRUE(check.matches) << c.name;
        EXPECT_TRUE(check.outdated) << c.name;
        EXPECT_FALSE(checkPassword(QStringLiteral("1235"), c.stored).matches) << c.name;
    }
}

// The text is written out and not built with pbkdf2Text, so a mistake shared by that helper and
// the parser would show here.
TEST(CheckPassword, VerifiesAStoredTextMadeFromAPublishedVector)
{
    // salt "salt", 4096 iterations: the RFC 6070 inputs, key from the SHA-256 vector above
    const QString stored
        = QStringLiteral("pbkdf2:4096:73616c74:c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    EXPECT_TRUE(verifyPassword(QStringLiteral("password"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Password"), stored));
}

TEST(CheckPassword, BcryptHashesOfEveryAcceptedPrefixVerify)
{
    for (const char* prefix : {"$2a$", "$2b$", "$2y$"}) {
        const QString hash = cryptHash(prefix, 4, "s3cret-PIN");
        // Also stops the test if libcrypt could not make the hash, since an empty string has no
        // prefix.
        ASSERT_TRUE(hash.startsWith(QLatin1StringView(prefix))) << prefix << " " << hash.toStdString();
        const PasswordCheck check = checkPassword(QStringLiteral("s3cret-PIN"), hash);
        EXPECT_TRUE(check.matches) << prefix;
        EXPECT_TRUE(check.outdated) << prefix << ": bcrypt is rewritten at the next sign-in";
        EXPECT_FALSE(verifyPassword(QStringLiteral("s3cret-pin"), hash)) << prefix;
    }
    // a published vector from the crypt_blowfish test set
    EXPECT_TRUE(
        verifyPassword(QStringLiteral("U*U"), QStringLiteral("$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW")));
    EXPECT_FALSE(
        verifyPassword(QStringLiteral("U*V"), QStringLiteral("$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW")));
}

TEST(CheckPassword, APasswordWithAZeroCharacterIsNotCutShortForBcrypt)
{
    const QString hash = cryptHash("$2b$", 4, "abc");
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_TRUE(verifyPassword(QStringLiteral("abc"), hash));
    // crypt takes a C string and stops at the first zero, so "abc", zero, "def" would hash exactly
    // like "abc" if it were handed over as it is.
    EXPECT_FALSE(verifyPassword(QStringLiteral("abc") + QChar(0) + QStringLiteral("def"), hash));
}

TEST(CheckPassword, OtherCryptSchemesAreNotAccepted)
{
    // crypt itself would verify these; only bcrypt and our own form count as stored hashes
    int tried = 0;
    // Cost 0 asks libcrypt for the default cost of the scheme.
    for (const char* prefix : {"$1$", "$5$", "$6$", "$y$"}) {
        const QString hash = cryptHash(prefix, 0, "pw");
        if (hash.isEmpty())
            continue; // scheme not built into this libcrypt
        ++tried;
        EXPECT_FALSE(verifyPassword(QStringLiteral("pw"), hash)) << prefix;
    }
    // Without this the test would pass with an empty loop where libcrypt has none of these
    // schemes.
    EXPECT_GT(tried, 0) << "no other scheme could be made to compare against";
}

TEST(CheckPassword, MalformedOrForeignTextsNeverMatchAndNeverThrow)
{
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QString good = pbkdf2Text(QStringLiteral("pw"), salt, 1000);
    const QString key = good.section(u':', 3, 3);
    struct Case {
        const char* name;
        QString stored;
    };
    // Most of these differ from a good text in one place. Several keep the key at 64 characters so
    // that length alone cannot give them away: "g0" ends in a non-hex digit, "+1" would pass a
    // number parser that allows signs, and U+0663 is a digit in Unicode but not in hex.
    const Case cases[] = {
        {"the plain password itself", QStringLiteral("pw")},
        {"empty", QString()},
        {"three fields", QStringLiteral("pbkdf2:1000:") + key},
        {"five fields", good + QStringLiteral(":extra")},
        {"scheme in upper case", QString(good).replace(0, 6, QStringLiteral("PBKDF2"))},
        {"another scheme", QString(good).replace(0, 6, QStringLiteral("sha256"))},
        {"salt not hex", QStringLiteral("pbkdf2:1000:zz112233445566778899aabbccddeeff:") + key},
        {"key not hex", QStringLiteral("pbkdf2:1000:00112233445566778899aabbccddeeff:") + key.left(62) + QStringLiteral("g0")},
        {"key with a sign in it", QStringLiteral("pbkdf2:1000:00112233445566778899aabbccddeeff:+1") + key.mid(2)},
        {"key one byte short", QStringLiteral("pbkdf2:1000:00112233445566778899aabbccddeeff:") + key.left(62)},
        {"key one byte long", good + QStringLiteral("00")},
        {"key with a non-ASCII digit",
         QStringLiteral("pbkdf2:1000:00112233445566778899aabbccddeeff:") + key.left(63) + QChar(0x0663)},
        {"a count that would take minutes", QStringLiteral("pbkdf2:4000000000:00112233445566778899aabbccddeeff:") + key},
        {"bare bcrypt prefix", QStringLiteral("$2a$")},
        {"bcrypt cut short", QStringLiteral("$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0")},
        {"bcrypt cost out of range", QStringLiteral("$2b$99$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW")},
        {"bcrypt with non-ASCII", QString::fromUtf8("$2y$05$ÇCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW")},
        {"unknown bcrypt variant", QStringLiteral("$2x$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW")},
    };
    // The unchanged text must verify first; only then does a refusal below say something about the
    // change made to it.
    ASSERT_TRUE(verifyPassword(QStringLiteral("pw"), good));
    for (const Case& c : cases) {
        PasswordCheck check;
        EXPECT_NO_THROW(check = checkPassword(QStringLiteral("pw"), c.stored)) << c.name;
        EXPECT_FALSE(check.matches) << c.name;
        EXPECT_FALSE(check.outdated) << c.name;
    }
    // The loop tries "pw", which does not belong to this bcrypt text. "U*U" does, as the $2a$
    // vector above shows, so here it is the prefix that causes the refusal.
    EXPECT_FALSE(
        verifyPassword(QStringLiteral("U*U"), QStringLiteral("$2x$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW")));
}

TEST(CheckPassword, StoredCostsBeyondWhatWeWriteAreRefusedEvenWhenTheyMatch)
{
    // Each stored text is a true hash of "pw": only its cost stands between it and a match.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    struct Case {
        const char* name;
        QString stored;
        bool accepted;
    };
    // The limits are inclusive: with 600000 written today, 1200000 is accepted and 1200001 is not.
    // Each bcrypt step doubles the work, so 13 costs twice as much as 12.
    const Case cases[] = {
        {"pbkdf2 at twice the written count", pbkdf2Text(QStringLiteral("pw"), salt, 2 * kPasswordHashIterations), true},
        {"pbkdf2 one beyond twice the written count", pbkdf2Text(QStringLiteral("pw"), salt, 2 * kPasswordHashIterations + 1),
         false},
        {"bcrypt at cost 12", cryptHash("$2b$", 12, "pw"), true},
        {"bcrypt at cost 13", cryptHash("$2b$", 13, "pw"), false},
    };
    for (const Case& c : cases) {
        // An empty text would be refused too, and the cases that expect a refusal would then pass
        // for the wrong reason.
        ASSERT_FALSE(c.stored.isEmpty()) << c.name;
        EXPECT_EQ(verifyPassword(QStringLiteral("pw"), c.stored), c.accepted) << c.name;
    }
}

TEST(CheckPassword, RunsOnManyThreadsAtOnce)
{
    const QString bcrypt = cryptHash("$2b$", 4, "alpha");
    ASSERT_FALSE(bcrypt.isEmpty());
    const QString pbkdf2 = pbkdf2Text(QStringLiteral("beta"), QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10"), 2000);

    constexpr int threads = 4;
    // Both vectors get their full size before any thread starts and each worker writes to its own
    // index, so no lock is needed. The index t is captured by value because the loop goes on
    // changing it; the rest is captured by reference and must outlive the workers.
    std::vector<int> rightAnswers(threads, 0);
    std::vector<QString> madeHashes(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                rightAnswers[t] += verifyPassword(QStringLiteral("alpha"), bcrypt) ? 1 : 0;
                rightAnswers[t] += verifyPassword(QStringLiteral("beta"), pbkdf2) ? 1 : 0;
                rightAnswers[t] += verifyPassword(QStringLiteral("gamma"), pbkdf2) ? 0 : 1;
            }
            madeHashes[t] = hashPassword(QStringLiteral("pin-%1").arg(t));
        });
    }
    // The results may be read only after the join, which also keeps the captured locals alive long
    // enough.
    for (std::thread& worker : workers)
        worker.join();
    for (int t = 0; t < threads; ++t) {
        // Ten rounds of three checks each; a wrong password that is refused counts as a right
        // answer.
        EXPECT_EQ(rightAnswers[t], 30) << "thread " << t;
        EXPECT_TRUE(verifyPassword(QStringLiteral("pin-%1").arg(t), madeHashes[t])) << "thread " << t;
    }
}

} // namespace
