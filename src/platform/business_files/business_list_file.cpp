#include "platform/business_files/business_list_file.h"

#include "base/atomic_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <stdexcept>

QString formatListDate(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

OrderedJson accountMetaToJson(const AccountMeta& meta)
{
    OrderedJson object = OrderedJson::object();
    object.set(QStringLiteral("id"), meta.id);
    object.set(QStringLiteral("name"), meta.name);
    object.set(QStringLiteral("dbPath"), meta.dbPath);
    object.set(QStringLiteral("createdAt"), formatListDate(meta.createdAt));
    object.set(QStringLiteral("lastAccessed"), formatListDate(meta.lastAccessed));
    if (meta.remoteHost)
        object.set(QStringLiteral("remoteHost"), *meta.remoteHost);
    if (meta.remotePort)
        object.set(QStringLiteral("remotePort"), *meta.remotePort);
    if (meta.cloudTenantId)
        object.set(QStringLiteral("cloudTenantId"), *meta.cloudTenantId);
    if (meta.cloudEmail)
        object.set(QStringLiteral("cloudEmail"), *meta.cloudEmail);
    if (meta.pinned)
        object.set(QStringLiteral("pinned"), true);
    return object;
}

namespace {

[[noreturn]] void badKey(const QString& key, const char* why)
{
    throw std::invalid_argument(QStringLiteral("\"%1\" %2").arg(key, QString::fromUtf8(why)).toStdString());
}

QString requiredText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        badKey(key, "is missing");
    if (!value.isString())
        badKey(key, "is not a string");
    return value.toString();
}

QDateTime requiredDate(const QJsonObject& object, const QString& key)
{
    const QString text = requiredText(object, key);
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid()) {
        // Six fractional digits: Qt reads milliseconds only.
        const qsizetype dot = text.indexOf(u'.');
        if (dot > 0 && text.size() >= dot + 4)
            when = QDateTime::fromString(text.left(dot + 4) + text.mid(dot + 7), Qt::ISODateWithMs);
    }
    if (!when.isValid())
        badKey(key, "is not a date and time");
    return when.toLocalTime();
}

std::optional<QString> optionalText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        badKey(key, "is not a string");
    return value.toString();
}

} // namespace

AccountMeta accountMetaFromJson(const QJsonObject& object)
{
    AccountMeta meta;
    meta.id = requiredText(object, QStringLiteral("id"));
    meta.name = requiredText(object, QStringLiteral("name"));
    meta.dbPath = requiredText(object, QStringLiteral("dbPath"));
    meta.createdAt = requiredDate(object, QStringLiteral("createdAt"));
    meta.lastAccessed = requiredDate(object, QStringLiteral("lastAccessed"));
    meta.remoteHost = optionalText(object, QStringLiteral("remoteHost"));
    const QJsonValue port = object.value(QStringLiteral("remotePort"));
    if (port.isDouble()) {
        // Range checked on the double, so no conversion to int can overflow.
        const double whole = std::trunc(port.toDouble());
        if (!(whole >= 1 && whole <= 65535))
            badKey(QStringLiteral("remotePort"), "is not a port from 1 to 65535");
        meta.remotePort = static_cast<int>(whole);
    } else if (!port.isUndefined() && !port.isNull())
        badKey(QStringLiteral("remotePort"), "is not a number");
    meta.cloudTenantId = optionalText(object, QStringLiteral("cloudTenantId"));
    meta.cloudEmail = optionalText(object, QStringLiteral("cloudEmail"));
    const QJsonValue pinned = object.value(QStringLiteral("pinned"));
    meta.pinned = pinned.isBool() && pinned.toBool();
    return meta;
}

namespace {

// The objects at the top level of a list whose syntax is broken, each as its own text. A raw
// line break cannot stand inside a JSON string, so one ends a runaway string there and the
// scan finds the next entry again.
QList<QByteArray> topLevelObjects(const QByteArray& text)
{
    QList<QByteArray> objects;
    qsizetype at = 0;
    while (at < text.size() && QChar::isSpace(static_cast<uchar>(text[at])))
        ++at;
    if (at >= text.size() || text[at] != '[')
        return objects;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype start = -1;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\n') {
                inString = false;
                start = -1; // this entry is broken; wait for the next one
                depth = 0;
            } else if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{') {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (c == '}' && depth > 0) {
            --depth;
            if (depth == 0 && start >= 0) {
                objects.append(text.mid(start, i - start + 1));
                start = -1;
            }
        }
    }
    return objects;
}

} // namespace

AccountListRead readAccountList(const QString& path)
{
    AccountListRead read;
    QFile file(path);
    if (!file.exists())
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.error = file.errorString();
        return read;
    }
    const QByteArray text = file.readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        read.error = parseError.errorString();
        // One broken entry must not cost every business: read the others one by one.
        const QList<QByteArray> objects = topLevelObjects(text);
        read.recovered = !objects.isEmpty();
        for (const QByteArray& object : objects) {
            const QJsonDocument one = QJsonDocument::fromJson(object);
            if (!one.isObject())
                continue;
            try {
                read.accounts.append(accountMetaFromJson(one.object()));
            } catch (const std::exception&) {
            }
        }
        return read;
    }
    if (!document.isArray()) {
        read.error = QStringLiteral("the list is not a JSON array");
        return read;
    }
    for (const QJsonValue& element : document.array()) {
        try {
            if (!element.isObject())
                throw std::invalid_argument("an entry is not an object");
            read.accounts.append(accountMetaFromJson(element.toObject()));
        } catch (const std::exception&) {
            QJsonArray one{element};
            QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
            read.badEntries.append(text.mid(1, text.size() - 2));
        }
    }
    return read;
}

void writeAccountList(const QString& path, const QList<AccountMeta>& accounts)
{
    OrderedJson array = OrderedJson::array();
    for (const AccountMeta& meta : accounts)
        array.append(accountMetaToJson(meta));
    writeFileAtomically(path, array.toJson().toUtf8());
}
