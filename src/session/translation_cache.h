#pragma once

#include "base/localization/translate.h"
#include "base/pod.h"
#include "base/provider.h"
#include "platform/localization/translation_row.h"

#include <QHash>
#include <QList>
#include <QString>

class AppDatabase;

using TranslationMap = QHash<QString, QString>;        // key -> text
using TranslationSet = QHash<QString, TranslationMap>; // language code -> texts

// All texts of all languages in memory, and the texts of the current language. A new cache
// starts from the preloaded set: the built-in texts at start-up, the open business's rows
// once one is open.
class TranslationCache {
public:
    static TranslationSet preloaded();
    static void setPreloaded(TranslationSet set);

    // Rows grouped by language, then key; a later row with the same language and key wins.
    static TranslationSet groupRows(const QList<TranslationRow>& rows);

    TranslationCache();

    Pod<TranslationSet>& state() { return m_state; }
    void loadRows(const QList<TranslationRow>& rows) { m_state.set(groupRows(rows)); }
    // Every row of the business's translations table becomes the state; watchers rebuild.
    void loadAll(AppDatabase& db);

    // The current language's texts, else the English texts, else none; follows localePod.
    Provider<TranslationMap>& currentTranslations() { return m_current; }

    // The key's text in the current texts, or the key itself. No per-key fall back to
    // English: seeding gives every built-in key a text in every built-in language.
    QString translate(const QString& key);

    // A translate hook over a copy of the current texts, safe to call from any thread; the
    // workspace installs a fresh one whenever the language or the texts change.
    kv::TranslateHook hook();

private:
    Pod<TranslationSet> m_state;
    Provider<TranslationMap> m_current;
};

// The process-wide cache.
TranslationCache& translationCache();

// The built-in texts of English, Pashto and Dari, as the start-up preloaded set.
TranslationSet builtinTranslationSet();
