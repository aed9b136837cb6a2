#include "platform/lan/database_channel.h"
#include "platform/lan/remote_protocol.h"
#include "support/wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray frameOf(const QVariant& value)
{
    return QJsonDocument(QJsonArray{encodeChannelValue(value)}).toJson(QJsonDocument::Compact);
}

// The value as the other side receives it after one trip through a text frame.
QVariant travelled(const QVariant& value)
{
    const QByteArray inList = frameOf(value);
    return decodeChannelFrame(inList.mid(1).chopped(1));
}

TEST(DatabaseChannelCodec, ValuesArriveAsTheyWereSent)
{
    const QByteArray bytes("\x00\x01\xff kestrovan", 13);
    const qint64 big = (qint64(1) << 62) + 3;
    struct Case {
        const char* what;
        QVariant sent;
        QByteArray wire; // the JSON the value travels as
        QVariant received;
    };
    const Case cases[] = {
        {"a byte array three lists deep", QVariantList{1, QVariantList{QVariantList{QVariant(bytes)}}},
         R"([1,[[{"$bin":"AAH/IGtlc3Ryb3Zhbg=="}]]])", QVariantList{1, QVariantList{QVariantList{QVariant(bytes)}}}},
        {"empty bytes", QVariant(QByteArray()), R"({"$bin":""})", QVariant(QByteArray())},
        {"a whole number beyond 2^53", QVariant(big), QByteArray::number(big), QVariant(big)},
        {"text and null", QVariantList{QStringLiteral("افغانی"), RemoteProtocol::null()}, R"(["افغانی",null])",
         QVariantList{QStringLiteral("افغانی"), RemoteProtocol::null()}},
    };
    for (const Case& c : cases) {
        const QByteArray inList = frameOf(c.sent);
        EXPECT_EQ(inList.mid(1).chopped(1), c.wire) << c.what;
        const QVariant back = travelled(c.sent);
        EXPECT_EQ(back, c.received) << c.what;
        EXPECT_EQ(back.typeId(), c.received.typeId()) << c.what;
    }
}

TEST(DatabaseChannelCodec, ReceivedObjectsBecomeBytesOnlyWhenTheirBinIsText)
{
    struct Case {
        const char* what;
        QByteArray frame;
        QVariant expected;
    };
    const Case cases[] = {
        {"\"$bin\" holding a number stays an object", R"({"$bin":5})", QJsonObject{{QStringLiteral("$bin"), 5}}},
        {"the Base64 of the bytes 0 and 1", R"({"$bin":"AAE="})", QVariant(QByteArray("\x00\x01", 2))},
        {"an object without \"$bin\" is not walked", R"({"a":[{"$bin":"AAE="}]})",
         QJsonDocument::fromJson(R"({"a":[{"$bin":"AAE="}]})").object()},
        {"bytes inside a list", R"([{"$bin":"AAE="}])", QVariantList{QVariant(QByteArray("\x00\x01", 2))}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeChannelFrame(c.frame), c.expected) << c.what;

    const QByteArray malformed[] = {R"({"$bin":"***"})", "[1,", "", "[1] [2]", "\"a\" 1"};
    for (const QByteArray& frame : malformed)
        EXPECT_THROW(decodeChannelFrame(frame), std::invalid_argument) << frame.constData();
}

TEST(DatabaseChannelCodec, ArgumentValuesKeepTheirKinds)
{
    using namespace RemoteProtocol;
    const qint64 big = std::numeric_limits<qint64>::max();
    const SqlArgs args{SqlValue(),
                       SqlValue(42),
                       SqlValue(-big),
                       SqlValue(2.5),
                       SqlValue(QStringLiteral("x")),
                       SqlValue(QByteArray("\x00\x01", 2))};
    const QVariant wire = travelled(QVariant(fromSqlArgs(args)));
    EXPECT_EQ(toSqlArgs(wire), args);
    // A big whole number travels as text, so a reader that keeps numbers as doubles loses nothing.
    EXPECT_EQ(fromSqlValue(SqlValue(big)),
              QVariant(QVariantList{QStringLiteral("bigint"), QStringLiteral("9223372036854775807")}));
    // A byte array written as a list of byte values reads as bytes too.
    EXPECT_EQ(toSqlValue(QVariantList{0, 1, 255}), SqlValue(QByteArray("\x00\x01\xff", 3)));
    EXPECT_THROW(toSqlValue(QVariantList{0, 256}), ProtocolError);
    EXPECT_THROW(toSqlValue(QVariantList{QStringLiteral("bigint"), QStringLiteral("99999999999999999999")}), ProtocolError);
}

TEST(DatabaseChannelCodec, RealsReadBackAsRealsWhateverTheirValue)
{
    using namespace RemoteProtocol;
    // JSON writes a whole real without its point: the file's 25.0 must not become the whole 25
    // in a payload or row image made on the other side.
    const double reals[] = {25.0, -3.0, 0.0, 1e300, 17.196153846153848, -0.5, 9007199254740993.0,
                            std::numeric_limits<double>::infinity()};
    for (const double real : reals) {
        SCOPED_TRACE(real);
        const SqlArgs back = toSqlArgs(travelled(QVariant(fromSqlArgs({SqlValue(real)}))));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].type(), SqlValue::Type::Real);
        EXPECT_EQ(back[0].toReal(), real);
        const SqlResult rows = fromRowsAnswer(travelled(rowsAnswer(SqlResult{{QStringLiteral("v")}, {{SqlValue(real)}}})));
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(rows.rows[0][0].type(), SqlValue::Type::Real);
        EXPECT_EQ(rows.rows[0][0].toReal(), real);
    }
    EXPECT_THROW(toSqlValue(QVariantList{QStringLiteral("real"), QStringLiteral("a lot")}), ProtocolError);
}

// Both ends of one WebSocket on this thread.
class ChannelPair {
public:
    ChannelPair()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        // The accepted socket is the caller's: the pair deletes it, and with it the channel, its child.
        QObject::connect(&m_server, &QWebSocketServer::newConnection,
                         [this] { m_accepted.reset(m_server.nextPendingConnection()); });
        m_client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort())));
        EXPECT_TRUE(processEventsUntil([&] { return m_accepted && m_client.state() == QAbstractSocket::ConnectedState; }));
        m_channel = databaseChannelForWebSocket(m_accepted.get());
        QObject::connect(m_channel, &DatabaseChannel::received, [this](const QVariant& value) { received.append(value); });
        QObject::connect(m_channel, &DatabaseChannel::malformed, [this](const QString& reason) { malformed.append(reason); });
        QObject::connect(&m_client, &QWebSocket::textMessageReceived, [this](const QString& text) { sentText.append(text); });
    }
    QWebSocket& client() { return m_client; }
    DatabaseChannel& channel() { return *m_channel; }

    QVariantList received;
    QStringList malformed;
    QStringList sentText;

private:
    QWebSocketServer m_server{QStringLiteral("pair"), QWebSocketServer::NonSecureMode};
    QWebSocket m_client;
    std::unique_ptr<QWebSocket> m_accepted;
    DatabaseChannel* m_channel = nullptr;
};

TEST(DatabaseChannel, ABinaryFrameOfUtf8JsonIsTakenLikeText)
{
    ChannelPair pair;
    pair.client().sendBinaryMessage(QStringLiteral(R"([0,1,"نام"])").toUtf8());
    pair.client().sendBinaryMessage(QByteArray("[\"\xff\xfe\"]"));
    pair.client().sendTextMessage(QStringLiteral("[0,"));
    ASSERT_TRUE(processEventsUntil([&] { return pair.received.size() + pair.malformed.size() == 3; }));
    EXPECT_EQ(pair.received, QVariantList({QVariant(QVariantList{0, 1, QStringLiteral("نام")})}));
    EXPECT_EQ(pair.malformed.size(), 2) << "malformed UTF-8 and a frame that is not JSON";
}

TEST(DatabaseChannel, ValuesLeaveInOrderAsTextAndAreDroppedOnceClosed)
{
    ChannelPair pair;
    pair.channel().write(QVariantList{1, 2, QVariant(QByteArray("\x00", 1))});
    pair.channel().write(true);
    ASSERT_TRUE(processEventsUntil([&] { return pair.sentText.size() == 2; }));
    EXPECT_EQ(pair.sentText, QStringList({R"([1,2,{"$bin":"AA=="}])", "true"}));

    pair.channel().close();
    ASSERT_TRUE(processEventsUntil([&] { return pair.client().state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_FALSE(pair.channel().isOpen());
    EXPECT_NO_THROW(pair.channel().write(QVariantList{3}));
    EXPECT_EQ(pair.sentText.size(), 2);
}

} // namespace

// A long answer in Pashto or Dari (the catalogue's texts, a list of names) is longer than one
// WebSocket frame. Split in frames, a letter of two bytes could fall across two of them, which
// the reader takes for broken text and ends the session; the whole message reaches the other
// side and the session stays.
TEST(DatabaseChannel, ALongMessageOfTwoByteLettersArrivesWholeAndTheSessionStays)
{
    ChannelPair pair;
    const QString letters = QString(700 * 1024, QChar(0x067C)); // ټ, two bytes in UTF-8, past any frame
    for (const QString& text : {letters, QStringLiteral("a") + letters}) {
        pair.sentText.clear();
        pair.channel().write(QVariantList{1, 7, text});
        ASSERT_TRUE(processEventsUntil([&] { return !pair.sentText.isEmpty() || pair.client().state() != QAbstractSocket::ConnectedState; },
                                       10000));
        ASSERT_EQ(pair.client().state(), QAbstractSocket::ConnectedState) << pair.client().closeReason().toStdString();
        ASSERT_EQ(pair.sentText.size(), 1);
        EXPECT_EQ(decodeChannelFrame(pair.sentText.front().toUtf8()), QVariant(QVariantList{1, 7, text}));
    }
}
