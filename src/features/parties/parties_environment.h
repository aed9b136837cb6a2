#pragma once

#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/schema_tables.h"
#include "session/module_environment.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// What the party-account screens work with. The workspace passes the open business's objects
// and who is signed in; tests pass their own.
struct PartiesEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The interface language's code ("en", "ps", "fa").
    std::function<QString()> languageCode;
    // The business's active languages, oldest first; none when they could not be read.
    std::function<std::optional<QList<Language>>()> activeLanguages;

    QString language() const { return languageCode ? languageCode() : QStringLiteral("en"); }
};

// A failure as these screens show it: unchanged, an input check's text after "Invalid argument(s): ".
inline QString partiesErrorText(const std::exception& error)
{
    const QString text = exceptionText(error);
    if (dynamic_cast<const DomainInputError*>(&error))
        return kv::t(QStringLiteral("invalidInputRefusal"), {{QStringLiteral("text"), text}});
    if (dynamic_cast<const std::invalid_argument*>(&error))
        return QStringLiteral("Invalid argument(s): ") + text;
    return text;
}
