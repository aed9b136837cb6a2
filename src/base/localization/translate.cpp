/*
 * Looks up interface texts through a replaceable hook, falls back to English, then fills in the
 * placeholders. The hook and the language code are process-wide state behind one mutex, so they
 * can be set on one thread while another translates. Both forms of t ask the hook first and differ
 * only in their fallback.
 */
#include "base/localization/translate.h"

#include "base/localization/builtin_catalogue.h"

#include <QMutex>

namespace kv {
namespace {

QMutex hookMutex;
TranslateHook& hookSlot()
{
    // Built on the first call, so it is ready even during static initialisation. Callers hold
    // hookMutex while they use the reference.
    static TranslateHook hook;
    return hook;
}

// The hook's own text for key: none when the hook is absent or answers nothing, an empty
// text or the key itself.
QString hookText(const QString& key)
{
    // The hook is copied under the lock and called after its release. QMutex is not recursive, so
    // a hook that calls interfaceLanguage() would deadlock if the lock were still held.
    TranslateHook hook;
    {
        QMutexLocker lock(&hookMutex);
        hook = hookSlot();
    }
    QString text = hook ? hook(key) : QString();
    return text == key ? QString() : text;
}

} // namespace

void setTranslateHook(TranslateHook hook)
{
    QMutexLocker lock(&hookMutex);
    hookSlot() = std::move(hook);
}

namespace {
QString& languageSlot()
{
    static QString code = QStringLiteral("en");
    return code;
}
} // namespace

void setInterfaceLanguage(const QString& code)
{
    QMutexLocker lock(&hookMutex);
    languageSlot() = code;
}

QString interfaceLanguage()
{
    QMutexLocker lock(&hookMutex);
    return languageSlot();
}

bool interfaceReadsDariNames()
{
    const QString code = interfaceLanguage();
    return code == u"fa" || code == u"ps" || code == u"prs" || code == u"dr";
}

QString fillPlaceholders(QString text, Placeholders placeholders)
{
    // Replaces every occurrence of each name; a placeholder with no matching pair stays in the
    // text.
    for (const auto& [name, value] : placeholders)
        text.replace(u'{' + name + u'}', value);
    return text;
}

QString t(const QString& key, Placeholders placeholders)
{
    QString text = hookText(key);
    if (text.isEmpty())
        text = BuiltinCatalogue::instance().ownText(QStringLiteral("en"), key);
    if (text.isEmpty())
        text = key;
    return fillPlaceholders(std::move(text), placeholders);
}

QString t(const QString& key, const QString& englishFallback, Placeholders placeholders)
{
    QString text = hookText(key);
    if (text.isEmpty())
        text = englishFallback;
    return fillPlaceholders(std::move(text), placeholders);
}

} // namespace kv
