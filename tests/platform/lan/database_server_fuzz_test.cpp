#include "live_test_host.h"
#include "support/temp_folder.h"

#include <QJsonObject>
#include <QRandomGenerator>

#include <iostream>

namespace {

// Protocol messages, mostly well formed with odd contents, some cut or bent, some noise.
class FrameGenerator {
public:
    explicit FrameGenerator(quint32 seed)
        : m_random(seed)
    {
    }

    struct Frame {
        QByteArray bytes;
        bool binary = false;
        // May close the channel (noise, a bent frame, a message outside the protocol).
        bool risky = false;
    };

    Frame next()
    {
        const int kind = pick(1000);
        Frame frame;
        frame.binary = pick(50) == 0;
        if (kind < 3) {
            frame.bytes = noise();
            frame.risky = true;
            return frame;
        }
        const bool oddTag = pick(300) == 0;
        const bool oddId = pick(300) == 0;
        frame.bytes
            = json(QJsonArray{oddTag ? pick(5) : 0,
                              oddId ? oddRequestId() : QJsonValue(static_cast<qint64>(m_random.bounded(1'000'000))), payload()});
        frame.risky = oddTag || oddId;
        if (kind < 8) {
            frame.bytes = bend(frame.bytes);
            frame.risky = true;
        }
        return frame;
    }

private:
    int pick(int below) { return static_cast<int>(m_random.bounded(below)); }
    static QByteArray json(const QJsonArray& array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

    QJsonValue requestId()
    {
        return pick(8) == 0 ? oddRequestId() : QJsonValue(static_cast<qint64>(m_random.bounded(1'000'000)));
    }

    QJsonValue oddRequestId()
    {
        switch (pick(3)) {
        case 0:
            return QStringLiteral("7");
        case 1:
            return -1;
        default:
            return 1e300;
        }
    }

    QJsonValue executor()
    {
        switch (pick(6)) {
        case 0:
        case 1:
        case 2:
            return QJsonValue();
        case 3:
            return pick(4);
        case 4:
            return QStringLiteral("x");
        default:
            return static_cast<qint64>(m_random.generate64() >> 1);
        }
    }

    QJsonValue value(int depth = 0)
    {
        switch (pick(depth > 2 ? 7 : 9)) {
        case 0:
            return QJsonValue();
        case 1:
            return pick(2) == 0;
        case 2:
            return static_cast<qint64>(m_random.generate64());
        case 3:
            return m_random.generateDouble() * 1e6;
        case 4:
            return QStringLiteral("k%1").arg(pick(20));
        case 5:
            return QJsonObject{{QStringLiteral("$bin"), pick(2) ? QJsonValue(QStringLiteral("AAE=")) : QJsonValue(pick(9))}};
        case 6:
            return QJsonArray{QStringLiteral("bigint"),
                              pick(2) ? QStringLiteral("123") : QStringLiteral("9999999999999999999999")};
        default: {
            QJsonArray list;
            const int n = pick(4);
            for (int i = 0; i < n; ++i)
                list.append(value(depth + 1));
            return list;
        }
        }
    }

    QJsonArray arguments(int count)
    {
        QJsonArray args;
        for (int i = 0; i < count; ++i)
            args.append(value());
        return args;
    }

    QString statement()
    {
        static const char* const pool[] = {
            "SELECT key, value FROM app_preferences WHERE key = ?",
            "INSERT OR REPLACE INTO app_preferences (key, value) VALUES (?, ?)",
            "UPDATE app_preferences SET value = ? WHERE key = ?",
            "DELETE FROM app_preferences WHERE key = ?",
            "INSERT OR ROLLBACK INTO app_preferences (key, value) VALUES ('dup', ?)",
            "SELECT count(*) FROM languages",
            "SAVEPOINT s",
            "RELEASE s",
            "ROLLBACK TO s",
            "PRAGMA writable_schema = 1",
            "DROP TABLE languages",
            "SELECT * FROM sqlite_master",
            "VACUUM",
            "BEGIN",
            "COMMIT",
            "SELECT ?; SELECT ?",
            "SELEC",
            "",
        };
        return QString::fromUtf8(pool[pick(static_cast<int>(std::size(pool)))]);
    }

    QJsonValue payload()
    {
        switch (pick(12)) {
        case 0:
            return 0;
        case 1:
            return QJsonArray{6, pick(3) == 0 ? 91 : 92, executor()};
        case 2:
        case 3:
            return QJsonArray{5, pick(6), executor()};
        case 4:
            return QJsonArray{4, QJsonArray{statement(), statement()}, QJsonArray{pick(3), value()}, QJsonArray{0}, executor()};
        case 5:
            return QJsonArray{12, requestId()};
        case 6:
            return QJsonArray{8, QJsonArray{QStringLiteral("app_preferences"), QJsonValue()},
                              QJsonArray{QStringLiteral("nope"), 1}};
        case 7:
            return value();
        default:
            return QJsonArray{3, pick(5), statement(), arguments(pick(3)), executor()};
        }
    }

    QByteArray bend(QByteArray frame)
    {
        const int at = pick(static_cast<int>(frame.size()));
        switch (pick(3)) {
        case 0:
            return frame.left(at);
        case 1:
            frame[at] = static_cast<char>(pick(256));
            return frame;
        default:
            return frame.insert(at, "],{\"");
        }
    }

    QByteArray noise()
    {
        QByteArray bytes(pick(64), '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(pick(256));
        return bytes;
    }

    QRandomGenerator m_random;
};

int frameCount()
{
    const QByteArray set = qgetenv("KESTROVAN_FUZZ_FRAMES");
    return set.isEmpty() ? 100'000 : set.toInt();
}

quint32 seedToUse()
{
    const QByteArray set = qgetenv("KESTROVAN_FUZZ_SEED");
    return set.isEmpty() ? QRandomGenerator::global()->generate() : set.toUInt();
}

class DatabaseServerFuzzTest : public TempFolderTest {};

TEST_F(DatabaseServerFuzzTest, RandomAndBentFramesNeitherCrashTheHostNorStopItServingOthers)
{
    const quint32 seed = seedToUse();
    const int frames = frameCount();
    std::cout << "fuzz seed " << seed << " (replay with KESTROVAN_FUZZ_SEED=" << seed << "), frames " << frames << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);

    LiveTestHost host(path(QStringLiteral("host.db")));
    auto other = host.openClient();
    ASSERT_TRUE(other);
    FrameGenerator generator(seed);
    auto fuzzer = std::make_unique<RawProtocolClient>(host.port());
    ASSERT_TRUE(fuzzer->waitOpen());
    qint64 probe = 2'000'000;
    int reconnects = 0;
    int lastCheck = 0;
    for (int sent = 0; sent < frames;) {
        // Frames that keep the channel go in bursts, many requests in flight; one that may
        // close it ends the burst, so no frame is sent into a closed channel.
        for (int i = 0; i < 100 && sent < frames; ++i) {
            const FrameGenerator::Frame frame = generator.next();
            if (frame.binary)
                fuzzer->sendBinary(frame.bytes);
            else
                fuzzer->send(frame.bytes);
            ++sent;
            if (frame.risky)
                break;
        }
        // Waits for the host to catch up: an answer, or the channel closed on a malformed frame.
        if (!fuzzer->ask(probe++, "[6,92,null]")) {
            ASSERT_TRUE(fuzzer->closed());
            fuzzer = std::make_unique<RawProtocolClient>(host.port());
            ASSERT_TRUE(fuzzer->waitOpen());
            ++reconnects;
        }
        if (sent / 2000 != lastCheck / 2000 || sent == frames) {
            lastCheck = sent;
            // Whatever the fuzzer left open is rolled back once idle; the other client goes on.
            host.advanceClock(16'000);
            host.sweep();
            const QString mark = QString::number(sent);
            other->setPref(QStringLiteral("other"), mark);
            ASSERT_EQ(other->getPref(QStringLiteral("other")), mark);
        }
    }
    std::cout << "fuzz reconnects " << reconnects << std::endl;
    fuzzer.reset();
    other.reset();
    EXPECT_TRUE(processEventsUntil([&] { return host.channelCount() == 0; }));
    const QString integrity = host.business()->call(
        [](AppDatabase& db) { return db.customSelect(QStringLiteral("PRAGMA integrity_check")).scalar().toText(); });
    EXPECT_EQ(integrity, QStringLiteral("ok"));
}

} // namespace
