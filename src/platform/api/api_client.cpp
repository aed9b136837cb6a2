#include "platform/api/api_client.h"

#include "base/log.h"
#include "database/app_database.h"
#include "platform/api/api_exception.h"
#include "platform/api/api_transport_exception.h"
#include "platform/api/business_preferences.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

QString charsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset="))
            return QString::fromLatin1(item.mid(8)).remove(QLatin1Char('"')).trimmed();
    }
    return {};
}

// The body as UTF-8 after decoding it by the character set its Content-Type names.
QByteArray bodyAsUtf8(const QByteArray& body, const QByteArray& contentType)
{
    const QString charset = charsetOf(contentType);
    if (charset.isEmpty() || charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return body;
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!decoder.isValid())
        return body;
    const QString text = decoder.decode(body);
    return text.toUtf8();
}

// What Dart-like callers expect of a value turned into text: whole numbers without ".0".
QString jsonValueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::floor(d) == d && std::abs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("null");
    }
}

} // namespace

QJsonValue decodeJsonValue(const QByteArray& utf8)
{
    // QJsonDocument only takes an object or an array at the top; wrapping lets a bare value in.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + utf8 + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw ApiTransportException(ApiTransportException::Kind::Format, QStringLiteral("FormatException: answer is not JSON"));
    return doc.array().at(0);
}

ApiException apiExceptionFromBody(int status, const QByteArray& body)
{
    QJsonObject object;
    try {
        const QJsonValue value = decodeJsonValue(body);
        if (value.isObject())
            object = value.toObject();
    } catch (const ApiTransportException&) {
    }
    QString message;
    const QJsonValue messageValue = object.value(QLatin1String("message"));
    const QJsonValue errorValue = object.value(QLatin1String("error"));
    if (!messageValue.isUndefined() && !messageValue.isNull())
        message = jsonValueText(messageValue);
    else if (!errorValue.isUndefined() && !errorValue.isNull())
        message = jsonValueText(errorValue);
    else
        message = QStringLiteral("Request failed (%1)").arg(status);
    std::optional<QString> code;
    if (object.value(QLatin1String("code")).isString())
        code = object.value(QLatin1String("code")).toString();
    return ApiException(status, message, code);
}

ApiClient::ApiClient(const QUrl& serverAddress, CredentialStore& credentials, BusinessDeviceSource businessDevice,
                     QNetworkAccessManager* network)
    : m_credentials(credentials)
    , m_businessDevice(std::move(businessDevice))
    , m_network(network)
{
    // No address: the program is linked to no cloud service and sends nothing.
    if (!serverAddress.isEmpty()) {
        if (!isAllowedServerAddress(serverAddress))
            throw std::invalid_argument("The cloud service address must use https.");
        m_baseUrl = baseUrlFor(serverAddress);
    }
    if (!m_network) {
        m_network = new QNetworkAccessManager;
        m_ownsNetwork = true;
    }
}

ApiClient::~ApiClient()
{
    if (m_ownsNetwork)
        m_network->deleteLater();
}

QString ApiClient::baseUrlFor(const QUrl& address)
{
    QString origin = address.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return origin + QLatin1String(basePath);
}

QString deviceKeyCredentialName(const QString& businessId)
{
    return QStringLiteral("device_api_key_") + businessId;
}

bool ApiClient::isAllowedServerAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(address.host());
}

std::optional<BusinessDevice> ApiClient::activeBusinessDevice()
{
    const auto db = ActiveAccount::db();
    if (!db)
        return std::nullopt;
    const auto meta = ActiveAccount::meta();
    return BusinessDevice{meta ? meta->id : QString(),
                          readBusinessPreference(*db, QStringLiteral("device_api_key")).value_or(QString()),
                          readBusinessPreference(*db, QStringLiteral("device_id")).value_or(QString())};
}

void ApiClient::post(const QString& path, const OrderedJson& body, AnswerHandler onAnswer, ErrorHandler onError)
{
    if (!configured()) {
        QTimer::singleShot(0, m_network, [onError] {
            onError(std::make_exception_ptr(
                ApiTransportException(ApiTransportException::Kind::Network, QStringLiteral("no cloud service is configured"))));
        });
        return;
    }
    const std::optional<QString> token = m_credentials.readOptional(QStringLiteral("pos_token"));
    QString deviceKey;
    QString deviceId;
    std::optional<BusinessDevice> business;
    bool businessOpen = false;
    // A failed read leaves the business's device out of this request, not the request out.
    try {
        business = m_businessDevice ? m_businessDevice() : std::nullopt;
        businessOpen = business.has_value();
    } catch (const std::exception&) {
        // The business is open but its preferences cannot be read: send neither.
        businessOpen = true;
    }
    if (businessOpen && business) {
        deviceKey = business->deviceKey;
        deviceId = business->deviceId;
        if (!deviceKey.isEmpty() && !business->businessId.isEmpty())
            m_credentials.write(deviceKeyCredentialName(business->businessId), deviceKey); // mirror; failures ignored
    }

    QNetworkRequest request(QUrl(m_baseUrl + path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    if (!deviceKey.isEmpty())
        request.setRawHeader("x-api-key", deviceKey.toUtf8());
    if (!deviceId.isEmpty())
        request.setRawHeader("x-device-id", deviceId.toUtf8());

    QNetworkReply* reply = m_network->post(request, body.toJson().toUtf8());
    auto timedOut = std::make_shared<bool>(false);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(m_timeoutMs);

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, timedOut, path, onAnswer, onError] {
        reply->deleteLater();
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        try {
            if (*timedOut)
                throw ApiTransportException(ApiTransportException::Kind::Timeout,
                                            QStringLiteral("TimeoutException: no answer in time"));
            if (!statusAttribute.isValid())
                throw ApiTransportException(ApiTransportException::Kind::Network, reply->errorString());
            const int status = statusAttribute.toInt();
            const QByteArray bodyBytes = bodyAsUtf8(reply->readAll(), reply->rawHeader("Content-Type"));
            logDebug("Api", QStringLiteral("POST %1 → %2").arg(path).arg(status));
            if (status < 200 || status > 299)
                throw apiExceptionFromBody(status, bodyBytes);
            if (bodyBytes.isEmpty()) {
                onAnswer(std::nullopt);
                return;
            }
            const QJsonValue value = decodeJsonValue(bodyBytes);
            onAnswer(value.isNull() ? std::nullopt : std::optional<QJsonValue>(value));
        } catch (...) {
            onError(std::current_exception());
        }
    });
}
