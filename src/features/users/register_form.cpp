/*
 * Checks a sign-up entry and works out the next language from the arguments alone, keeping nothing
 * between calls.
 */
#include "features/users/register_form.h"

#include "base/localization/translate.h"

namespace {

QString required()
{
    return kv::t(QStringLiteral("required"), QStringLiteral("Required"));
}

} // namespace

RegisterForm::Errors RegisterForm::validate() const
{
    // The fields are checked independently, so one call can report an error for all four.
    Errors errors;
    if (name.trimmed().isEmpty())
        errors.name = required();
    if (email.trimmed().isEmpty())
        errors.email = required();
    else if (!email.contains(u'@'))
        errors.email = kv::t(QStringLiteral("invalidEmail"), QStringLiteral("Invalid email"));
    // Not trimmed, unlike name and e-mail, because the password is registered as typed.
    if (password.isEmpty())
        errors.password = required();
    else if (password.size() < 6)
        errors.password = kv::t(QStringLiteral("min6Characters"), QStringLiteral("Min 6 characters"));
    if (confirmation.isEmpty())
        errors.confirmation = required();
    else if (confirmation != password)
        errors.confirmation = kv::t(QStringLiteral("passwordsDoNotMatch"), QStringLiteral("Passwords do not match"));
    return errors;
}

QString nextLanguageChipLabel(const QString& currentCode)
{
    if (currentCode == u"en")
        return QStringLiteral("پښتو");
    if (currentCode == u"ps")
        return QStringLiteral("دری");
    return QStringLiteral("English");
}

QString nextLocaleCode(const QStringList& activeCodes, const QString& current)
{
    // An empty list would make the modulo below divide by zero.
    if (activeCodes.isEmpty())
        return current;
    // An unknown code gives −1, and −1 + 1 = 0 picks the first entry. The last of three gives 3 %
    // 3 = 0 and wraps to the first as well.
    const qsizetype at = activeCodes.indexOf(current);
    return activeCodes.at((at + 1) % activeCodes.size());
}
