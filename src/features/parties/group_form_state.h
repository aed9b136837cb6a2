#pragma once

#include "features/parties/parties_environment.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The group form without widgets: the type, one name per language code (the map keeps every
// loaded name, also of languages no longer active) and the save.
class GroupFormState {
public:
    struct SaveOutcome {
        std::optional<QString> groupId; // saved
        QString error;
    };

    GroupFormState(PartiesEnvironment env, std::optional<AccountGroup> existing, std::optional<QString> fixedType);

    // An existing group's names into the map.
    void loadNames();
    // Makes a name entry for every active language that has none.
    void ensureLanguages(const QList<Language>& languages);

    bool isEdit() const { return m_existing.has_value(); }
    bool showsTypeChooser() const { return !m_fixedType.has_value(); }
    QString titleKey() const { return isEdit() ? QStringLiteral("editGroup") : QStringLiteral("newGroup"); }
    QString primaryKey() const { return isEdit() ? QStringLiteral("save") : QStringLiteral("create"); }
    QString name(const QString& languageCode) const;
    void setName(const QString& languageCode, const QString& text);
    bool hasAnyName() const;

    SaveOutcome save();

    QString type;
    bool saving = false;
    QList<QPair<QString, QString>> names;

private:
    PartiesEnvironment m_env;
    std::optional<AccountGroup> m_existing;
    std::optional<QString> m_fixedType;
};

// The label of a language's name field: "Name (Pashto · پښتو)".
QString groupNameFieldLabel(const Language& language);
// The fixed English word of a party type; other types as stored.
QString groupTypeLabel(const QString& type);
