#pragma once

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"

#include <QApplication>
#include <QString>

// The screenshot programs draw a screen in one language: its built-in texts, its direction and
// the interface language the names, dates and calendars follow, as the program sets them.
inline void useLanguage(const QString& code)
{
    kv::setInterfaceLanguage(code);
    if (code == u"en") {
        kv::setTranslateHook({});
        QApplication::setLayoutDirection(Qt::LeftToRight);
        return;
    }
    kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
}
