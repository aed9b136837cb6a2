/*
 * Reads the about page's texts from a JSON resource on first use, keeps them for the rest of the
 * run and hands them out by language code, along with the site and mail addresses. The lookups
 * share that one constant copy through aboutData(), so no loading call has to come first. The
 * other functions are plain text steps: they split a paragraph into plain and bold runs and turn
 * an address into a link.
 */
#include "features/settings/about_section_state.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

struct AboutData {
    QHash<QString, _AboutDoc> docs;
    QString site;
    QString mail;
};

QStringList texts(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& item : value.toArray())
        out.append(item.toString());
    return out;
}

const AboutData& aboutData()
{
    // The lambda runs once, on the first call, and C++ guards that start against other threads. If
    // the resource cannot be opened, the documents and both addresses stay empty for the rest of
    // the run.
    static const AboutData data = [] {
        AboutData out;
        QFile file(QStringLiteral(":/kestrovan/localization/about_documents.json"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        out.site = root.value(QStringLiteral("site")).toString();
        out.mail = root.value(QStringLiteral("mail")).toString();
        const QJsonObject documents = root.value(QStringLiteral("documents")).toObject();
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            const QJsonObject object = it.value().toObject();
            _AboutDoc doc;
            doc.title = object.value(QStringLiteral("title")).toString();
            doc.paragraphs = texts(object.value(QStringLiteral("paragraphs")));
            for (const QJsonValue& blockValue : object.value(QStringLiteral("blocks")).toArray()) {
                const QJsonObject block = blockValue.toObject();
                // The values fill _AboutBlock by position, so their order must match its fields.
                doc.blocks.append({block.value(QStringLiteral("heading")).toString(),
                                   texts(block.value(QStringLiteral("paragraphs"))), texts(block.value(QStringLiteral("pills"))),
                                   texts(block.value(QStringLiteral("after")))});
            }
            doc.closing = object.value(QStringLiteral("closing")).toString();
            out.docs.insert(it.key(), doc);
        }
        return out;
    }();
    return data;
}

} // namespace

const _AboutDoc& aboutDocFor(const QString& languageCode)
{
    // Returned when even "en" has no document; being static, it keeps the returned reference valid
    // after the call.
    static const _AboutDoc none;
    const AboutData& data = aboutData();
    const auto found = data.docs.constFind(languageCode);
    if (found != data.docs.constEnd())
        return *found;
    const auto english = data.docs.constFind(QStringLiteral("en"));
    return english != data.docs.constEnd() ? *english : none;
}

QStringList aboutDocLanguages()
{
    QStringList codes = aboutData().docs.keys();
    codes.sort();
    return codes;
}

QString aboutSiteAddress()
{
    return aboutData().site;
}

QString aboutMailAddress()
{
    return aboutData().mail;
}

QString aboutTenantText(const QString& tenantId)
{
    return tenantId.isEmpty() ? QStringLiteral("—") : tenantId;
}

QList<AboutSpan> _aboutBoldSpans(const QString& text)
{
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^\\n]+?)\\*\\*"));
    QList<AboutSpan> spans;
    qsizetype at = 0;
    // "a **b** c" gives "a " plain, "b" bold and " c" plain; at holds the end of the last match.
    for (auto it = bold.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > at)
            spans.append({text.mid(at, match.capturedStart() - at), false});
        spans.append({match.captured(1), true});
        at = match.capturedEnd();
    }
    // An empty text still gives one empty plain run, so the list is never empty.
    if (at < text.size() || spans.isEmpty())
        spans.append({text.mid(at), false});
    return spans;
}

QString aboutLinkFor(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The "://" test keeps a web address with an "@" in it from being taken for mail.
    if (!trimmed.contains(QLatin1String("://")) && trimmed.contains(QLatin1Char('@'))) {
        const QUrl mail(QStringLiteral("mailto:") + trimmed, QUrl::StrictMode);
        return mail.isValid() ? mail.toString() : QString();
    }
    const QUrl web(trimmed, QUrl::StrictMode);
    // "example.com" has no scheme and parses as a relative path, so it gives no link.
    if (!web.isValid() || web.scheme().isEmpty() || web.host().isEmpty())
        return QString();
    return web.toString();
}
