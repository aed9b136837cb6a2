#include "platform/lan/database_channel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QWebSocket>

#include <stdexcept>

namespace {

const QString kBinKey = QStringLiteral("$bin");

} // namespace

QJsonValue encodeChannelValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QJsonObject{{kBinKey, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QVariantList: {
        QJsonArray list;
        for (const QVariant& element : value.toList())
            list.append(encodeChannelValue(element));
        return list;
    }
    case QMetaType::QJsonObject:
        return value.toJsonObject();
    case QMetaType::QJsonValue:
        return value.toJsonValue();
    default:
        return QJsonValue::fromVariant(value);
    }
}

QVariant decodeChannelValue(const QJsonValue& value)
{
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        QVariantList list;
        list.reserve(array.size());
        for (const QJsonValue& element : array)
            list.append(decodeChannelValue(element));
        return list;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue bin = object.value(kBinKey);
        if (!bin.isString())
            return object;
        auto decoded = QByteArray::fromBase64Encoding(bin.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw std::invalid_argument("a \"$bin\" value is not Base64");
        return *decoded;
    }
    if (value.isNull() || value.isUndefined())
        return QVariant::fromValue(nullptr);
    return value.toVariant();
}

QVariant decodeChannelFrame(const QByteArray& utf8)
{
    // A bare value (a number, true) is a whole message too, so the text is parsed inside a list.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        throw std::invalid_argument("a frame is not JSON");
    return decodeChannelValue(document.array().at(0));
}

DatabaseChannel::DatabaseChannel(QWebSocket* socket)
    : QObject(socket)
    , m_socket(socket)
{
    // One message, one frame: split across frames, a letter of several bytes may fall across two
    // of them, and the engine of the other side takes that for broken text and ends the session.
    socket->setOutgoingFrameSize(QWebSocket::maxOutgoingFrameSize());
    connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) { take(text.toUtf8()); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError()) {
            emit malformed(QStringLiteral("a binary frame is not UTF-8"));
            return;
        }
        take(text.toUtf8());
    });
    connect(socket, &QWebSocket::disconnected, this, &DatabaseChannel::closed);
}

bool DatabaseChannel::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void DatabaseChannel::take(const QByteArray& utf8)
{
    QVariant value;
    try {
        value = decodeChannelFrame(utf8);
    } catch (const std::invalid_argument& error) {
        emit malformed(QString::fromUtf8(error.what()));
        return;
    }
    emit received(value);
}

void DatabaseChannel::write(const QVariant& value)
{
    m_outgoing.push_back(value);
    flush();
}

void DatabaseChannel::flush()
{
    // A value written while one is being sent (from a slot the send ran) keeps its place.
    if (m_flushing)
        return;
    m_flushing = true;
    while (!m_outgoing.empty()) {
        const QVariant next = std::move(m_outgoing.front());
        m_outgoing.pop_front();
        if (!isOpen())
            continue;
        const QJsonValue json = encodeChannelValue(next);
        QByteArray text;
        if (json.isArray())
            text = QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
        else if (json.isObject())
            text = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
        else // a bare value: written inside a list, then unwrapped
            text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        m_socket->sendTextMessage(QString::fromUtf8(text));
    }
    m_flushing = false;
}

void DatabaseChannel::close()
{
    m_outgoing.clear();
    m_socket->close();
}

DatabaseChannel* databaseChannelForWebSocket(QWebSocket* socket)
{
    return new DatabaseChannel(socket);
}
