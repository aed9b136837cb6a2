#pragma once

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"

#include <QApplication>
#include <QString>

// The screenshot programs draw a screen in one language: its built-in texts and its direction.
inline void useLanguage(const QString& code)
{
    if (code == u"en") {
        kv::setTranslateHook({});
        QApplication::setLayoutDirection(Qt::LeftToRight);
        return;
    }
    kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
}
