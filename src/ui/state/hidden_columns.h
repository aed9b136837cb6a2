#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The hidden table columns of one list screen, remembered per business under
// "hidden_cols_" + the screen's state class, as the hidden keys joined by ",".
class HiddenColumns {
public:
    using Load = std::function<std::optional<QString>(const QString& prefKey)>;
    using Save = std::function<void(const QString& prefKey, const QString& value)>;

    HiddenColumns(QString screenStateClass, QStringList columns, Load load, Save save);

    static QString prefKey(const QString& screenStateClass) { return QStringLiteral("hidden_cols_") + screenStateClass; }

    const QSet<QString>& hidden() const { return m_hidden; }
    // Switches a column and stores the new set; the last visible column stays.
    void toggle(const QString& key);

private:
    QString m_key;
    QStringList m_columns;
    Save m_save;
    QSet<QString> m_hidden;
};

// Whether a menu item may be clicked: hidden columns always, a visible one only when another stays visible.
bool columnToggleEnabled(const QStringList& columns, const QSet<QString>& hidden, const QString& key);
