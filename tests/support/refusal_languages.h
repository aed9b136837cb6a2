#pragma once

#include "base/domain_exceptions.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The three built-in languages a refusal must speak.
inline const QStringList& refusalLanguages()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")};
    return codes;
}

// What the attempt raised (a domain refusal's message), once per language, with that language's built-in texts in force.
// An attempt that raises nothing gives an empty text.
inline QStringList refusalTexts(const std::function<void()>& attempt)
{
    QStringList texts;
    for (const QString& code : refusalLanguages()) {
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        QString text;
        try {
            attempt();
        } catch (const DomainException& error) {
            text = error.message();
        } catch (const std::exception& error) {
            text = QString::fromUtf8(error.what());
        }
        texts << text;
    }
    kv::setTranslateHook({});
    return texts;
}

// The catalogue's text of the key in each language, placeholders filled.
inline QStringList catalogueTexts(const QString& key, kv::Placeholders placeholders = {})
{
    QStringList texts;
    for (const QString& code : refusalLanguages())
        texts << kv::fillPlaceholders(BuiltinCatalogue::instance().ownText(code, key), placeholders);
    return texts;
}
