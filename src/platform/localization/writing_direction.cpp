/*
 * Decides from language codes alone, compared exactly and with case, so "FA" or "fa-AF" matches
 * none of the fixed codes.
 */
#include "platform/localization/writing_direction.h"

bool isRightToLeft(const QString& languageCode, const std::optional<QList<LanguageDirection>>& activeLanguages)
{
    if (!activeLanguages)
        return languageCode == u"ps" || languageCode == u"fa" || languageCode == u"ar";
    // A known but empty list is not "unknown": every language is then left to right.
    for (const LanguageDirection& language : *activeLanguages) {
        if (language.code == languageCode && language.isRtl)
            return true;
    }
    return false;
}

bool isDariOrPashto(const QString& languageCode)
{
    return languageCode == u"fa" || languageCode == u"ps" || languageCode == u"prs" || languageCode == u"dr";
}
