/*
 * Holds what the group form edits and writes it through AccountGroupService, with no widget
 * involved. Names are a list of code and text pairs in which setName() and ensureLanguages() keep
 * one entry per code and preserve the order of first appearance. loadNames() fills the list for an
 * existing group, and save() later sends the whole list, including entries that have no field on
 * screen.
 */
#include "features/parties/group_form_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/parties/account_group_service.h"

// An existing group's type wins over a fixed type, and "customer" is the last resort: an existing
// "vendor" with a fixed "customer" gives "vendor". The members are read here because the
// parameters have already been moved from.
GroupFormState::GroupFormState(PartiesEnvironment env, std::optional<AccountGroup> existing, std::optional<QString> fixedType)
    : m_env(std::move(env))
    , m_existing(std::move(existing))
    , m_fixedType(std::move(fixedType))
{
    type = m_existing ? m_existing->type : m_fixedType.value_or(QStringLiteral("customer"));
}

void GroupFormState::loadNames()
{
    // A new group has nothing stored, so the database is not opened for it. If it cannot be opened
    // for an existing one, the list just stays as it was.
    if (!m_existing)
        return;
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    for (const AccountGroupName& row : AccountGroupService(*db, m_env.tenant()).names(m_existing->id))
        setName(row.languageCode, row.name);
}

void GroupFormState::ensureLanguages(const QList<Language>& languages)
{
    for (const Language& language : languages) {
        bool present = false;
        for (const auto& entry : names)
            present = present || entry.first == language.code;
        if (!present)
            names.append({language.code, QString()});
    }
}

// Returns an empty string both for a code without an entry and for an entry with empty text;
// ensureLanguages() looks at the entries themselves to tell the two apart.
QString GroupFormState::name(const QString& languageCode) const
{
    for (const auto& entry : names)
        if (entry.first == languageCode)
            return entry.second;
    return {};
}

void GroupFormState::setName(const QString& languageCode, const QString& text)
{
    for (auto& entry : names) {
        if (entry.first == languageCode) {
            entry.second = text;
            return;
        }
    }
    names.append({languageCode, text});
}

// Text of spaces alone does not count as a name. The trimming is only for this test; the stored
// text keeps its spaces.
bool GroupFormState::hasAnyName() const
{
    for (const auto& entry : names)
        if (!entry.second.trimmed().isEmpty())
            return true;
    return false;
}

// The name check comes before the saving flag is set and before the database is touched, so a
// refused form can be submitted again directly. A missing database is thrown inside the try block
// so that it takes the same path as a service failure: the flag is cleared and the text comes from
// partiesErrorText().
GroupFormState::SaveOutcome GroupFormState::save()
{
    SaveOutcome outcome;
    if (!hasAnyName()) {
        outcome.error = kv::t(QStringLiteral("enterNameAtLeastOneLanguage"));
        return outcome;
    }
    saving = true;
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        AccountGroupService service(*db, m_env.tenant());
        if (m_existing) {
            service.update(m_existing->id, type, names);
            outcome.groupId = m_existing->id;
        } else {
            outcome.groupId = service.create(type, names);
        }
        m_env.push();
    } catch (const std::exception& error) {
        saving = false;
        outcome.error = partiesErrorText(error);
    }
    return outcome;
}

// The native name is added only when it tells something new: English with the native name
// "English" gives "Name (English)", not the same word twice.
QString groupNameFieldLabel(const Language& language)
{
    QString label = kv::t(QStringLiteral("name")) + QStringLiteral(" (") + language.nameEn;
    if (!language.nameNative.isEmpty() && language.nameNative != language.nameEn)
        label += QStringLiteral(" · ") + language.nameNative;
    return label + QLatin1Char(')');
}

// These words do not pass through kv::t(), so they stay English in every interface language.
QString groupTypeLabel(const QString& type)
{
    static const QList<QPair<QString, QString>> labels = {{"cash", "Cash"},
                                                          {"bank", "Bank"},
                                                          {"customer", "Customer"},
                                                          {"vendor", "Vendor"},
                                                          {"loan", "Loan"},
                                                          {"shareholder", "Shareholder"},
                                                          {"other_income", "Other Income"}};
    for (const auto& [key, label] : labels)
        if (key == type)
            return label;
    return type;
}
