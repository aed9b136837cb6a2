/*
 * Gathers the active language codes, asks nextLocaleCode for the one to follow the current locale,
 * and applies and stores it if it differs.
 */
#include "features/users/locale_cycle.h"

#include "database/app_database.h"
#include "features/users/register_form.h"
#include "session/active_languages.h"
#include "session/app_state.h"

void cycleToNextLocale(AppDatabase* db)
{
    QStringList codes;
    // Without a database the list stays empty.
    if (db)
        for (const Language& language : readActiveLanguages(*db))
            codes.append(language.code);
    const QString next = nextLocaleCode(codes, localePod().get());
    if (next == localePod().get())
        return;
    localePod().set(next);
    if (db)
        db->setPref(QStringLiteral("app_locale"), next);
}
