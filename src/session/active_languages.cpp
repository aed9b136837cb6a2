/*
 * Supplies the active languages from the database and, combined with the current locale, whether
 * the interface runs right to left. The direction reads the languages through their provider, so a
 * failed read reaches it as an empty list.
 */
#include "session/active_languages.h"

#include "base/log.h"
#include "database/app_database.h"
#include "platform/localization/writing_direction.h"
#include "session/app_state.h"

#include <exception>

QList<Language> readActiveLanguages(AppDatabase& db)
{
    // The rowid settles equal creation times, which keeps the order stable.
    const auto rows = db.languages().select(
        Query{.where = QStringLiteral("\"is_active\" = 1"), .orderBy = QStringLiteral("\"created_at\", rowid")});
    return QList<Language>(rows.begin(), rows.end());
}

Provider<QList<Language>>& activeLanguagesProvider()
{
    static Provider<QList<Language>> provider([] {
        try {
            return readActiveLanguages(*dbProvider().get());
        } catch (const std::exception& error) {
            logDebug("Localization", QStringLiteral("active languages unavailable: ") + QString::fromUtf8(error.what()));
            return QList<Language>();
        }
    });
    return provider;
}

Provider<bool>& isRtlProvider()
{
    static Provider<bool> provider([] {
        QList<LanguageDirection> directions;
        for (const Language& language : activeLanguagesProvider().get())
            directions.append({language.code, language.isRtl});
        return isRightToLeft(localePod().get(), directions);
    });
    // A static initialiser runs once, so the dependencies are declared a single time however often
    // the provider is asked for.
    static const bool wired = (provider.dependsOn(localePod()).dependsOn(activeLanguagesProvider()), true);
    (void)wired;
    return provider;
}
