/*
 * Holds texts as language code to key to text and derives the current language's map from that set
 * and the locale pod. The preloaded set is a separate slot behind a mutex, copied out whole. A
 * cache reads it only in its constructor, so setPreloaded() reaches the process-wide cache only
 * when it runs before the first translationCache() call.
 */
#include "session/translation_cache.h"

#include "base/localization/builtin_catalogue.h"
#include "platform/localization/translation_seeding.h"
#include "session/app_state.h"

#include <QMutex>

namespace {

QMutex preloadedMutex;
TranslationSet& preloadedSlot()
{
    static TranslationSet set;
    return set;
}

} // namespace

TranslationSet TranslationCache::preloaded()
{
    QMutexLocker lock(&preloadedMutex);
    return preloadedSlot();
}

void TranslationCache::setPreloaded(TranslationSet set)
{
    QMutexLocker lock(&preloadedMutex);
    preloadedSlot() = std::move(set);
}

TranslationSet TranslationCache::groupRows(const QList<TranslationRow>& rows)
{
    TranslationSet set;
    for (const TranslationRow& row : rows)
        set[row.languageCode].insert(row.key, row.value);
    return set;
}

TranslationCache::TranslationCache()
    : m_state(preloaded())
    , m_current([this] {
        const TranslationSet& set = m_state.get();
        auto found = set.constFind(localePod().get());
        // With texts for "en" and "ps" only, the locale "fa" gets the English map. Without "en"
        // too the map is empty, and translate() returns the key it was given.
        if (found == set.constEnd())
            found = set.constFind(QStringLiteral("en"));
        return found == set.constEnd() ? TranslationMap() : *found;
    })
{
    m_current.dependsOn(m_state).dependsOn(localePod());
}

void TranslationCache::loadAll(AppDatabase& db)
{
    loadRows(readTranslationRows(db));
}

QString TranslationCache::translate(const QString& key)
{
    return m_current.get().value(key, key);
}

kv::TranslateHook TranslationCache::hook()
{
    return [texts = m_current.get()](const QString& key) { return texts.value(key, key); };
}

TranslationCache& translationCache()
{
    static TranslationCache cache;
    return cache;
}

TranslationSet builtinTranslationSet()
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    TranslationSet set;
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")})
        set.insert(code, catalogue.table(code));
    return set;
}
