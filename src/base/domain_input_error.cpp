/*
 * Builds a refusal's text from its catalogue key and placeholders, once in built-in English when
 * it is raised and again in the current language whenever message() is called.
 */
#include "base/domain_input_error.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"

namespace {

QString english(const QString& key)
{
    const QString text = BuiltinCatalogue::instance().ownText(QStringLiteral("en"), key);
    return text.isEmpty() ? key : text;
}

// The lookup passed in picks the language. A keyed value goes through the same lookup, so a
// field's name matches the sentence around it.
template <class Lookup>
QString filled(const QString& key, const std::vector<DomainInputError::Placeholder>& placeholders, Lookup lookup)
{
    QString text = lookup(key);
    for (const DomainInputError::Placeholder& placeholder : placeholders)
        text.replace(u'{' + placeholder.name + u'}', placeholder.keyed ? lookup(placeholder.value) : placeholder.value);
    return text;
}

} // namespace

DomainInputError::Placeholder DomainInputError::number(QString name, double value)
{
    return {std::move(name), QString::number(value), false};
}

// The base is initialised before the members, so filled() reads key and placeholders before they
// are moved from.
DomainInputError::DomainInputError(QString key, std::vector<Placeholder> placeholders)
    : std::invalid_argument(filled(key, placeholders, english).toStdString())
    , m_key(std::move(key))
    , m_placeholders(std::move(placeholders))
{
}

QString DomainInputError::message() const
{
    return filled(m_key, m_placeholders, [](const QString& key) { return kv::t(key); });
}

QString DomainInputError::englishText() const
{
    return filled(m_key, m_placeholders, english);
}
