#pragma once

#include "features/parties/parties_environment.h"

#include <QList>
#include <QString>

#include <optional>

// The page of one party account without widgets: what its header, option row and credit-limit
// card show, and its flag and delete actions. Every read is the signed-in tenant's.
class AccountDetailState {
public:
    struct Info {
        QString name;
        std::optional<QString> phone;
        std::optional<QString> email;
        std::optional<QString> addressLine; // the address, else the account number
        bool isPinned = false;
        bool isBlocked = false;
        bool isLocked = false;
        bool isSystem = false;
        bool found = false;
    };
    struct LimitTile {
        QString code;
        QString amount; // the symbol followed by the amount with two decimals
    };
    enum class DeleteCheck { inUse, mayAsk };

    AccountDetailState(PartiesEnvironment env, QString entityType, QString accountId, QString module);

    // Reads the row and the limits again.
    void load();
    const Info& info() const { return m_info; }
    const QList<LimitTile>& limits() const { return m_limits; }

    const QString& entityType() const { return m_type; }
    const QString& accountId() const { return m_id; }
    const QString& module() const { return m_module; }
    static QString typeLabel(const QString& type); // empty outside the seven types
    QString typeLabel() const { return typeLabel(m_type); }
    QString typeColour() const;
    QString avatarLetter() const;

    bool canEdit() const;
    bool canDelete() const;
    // A shareholder's page offers his statement to whoever may see the shareholders list.
    bool canPrintShareholderStatement() const;
    bool canAdd() const;
    bool showsTransfer() const { return m_type == QStringLiteral("bank") && canAdd(); }
    bool showsCreditLimits() const;
    // The edit button's tooltip key, and the hint shown instead of editing (empty: edit).
    QString editTooltipKey() const;
    QString editRefusalKey() const;

    // The new value a press of the flag's button writes.
    bool toggledValue(const QString& column) const;
    // Writes one flag and asks for a push; the failure's text, empty on success.
    QString writeFlag(const QString& column, bool value);
    DeleteCheck deleteCheck() const;
    // The soft delete, without a push; the failure's text, empty on success.
    QString softDelete();

    const PartiesEnvironment& env() const { return m_env; }

private:
    PartiesEnvironment m_env;
    QString m_type;
    QString m_id;
    QString m_module;
    Info m_info;
    QList<LimitTile> m_limits;
};
