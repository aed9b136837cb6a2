#pragma once

#include "features/parties/parties_environment.h"

#include <QString>

#include <functional>
#include <optional>

// The message dialog of an account's page without widgets: the business name and the balance
// text worked out at opening, the chosen template and the text being edited. Nothing is stored.
class AccountMessageState {
public:
    struct Party {
        QString entityType;
        QString accountId;
        QString name;
        std::optional<QString> phone;
        QString typeLabel;
    };

    AccountMessageState(PartiesEnvironment env, Party party);

    // Reads the business name and the balances; starts on "welcome".
    void load();
    const QString& businessName() const { return m_businessName; }
    const QString& balanceText() const { return m_balanceText; }
    bool hasPhone() const { return m_party.phone && !m_party.phone->isEmpty(); }
    const Party& party() const { return m_party; }

    // The text of a template key ("welcome", "balance", "notice"; any other is "welcome").
    QString templateText(const QString& key) const;
    const QString& templateKey() const { return m_templateKey; }
    // Switching replaces the whole text; edits made before are lost.
    void chooseTemplate(const QString& key);
    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    QString subtitle() const;
    QString sendToLabel() const;

    // One line per running balance: code, ": ", symbol, two decimals, " (", status, ")".
    static QString balanceSummaryText(AppDatabase& db, const QString& tenantId, const QString& entityType,
                                      const QString& accountId, const std::function<QString(const QString&)>& tr);
    // The click-to-chat address, then the phone's ASCII digits as the path when it has any, then
    // "?text=" and the text encoded as a URI component.
    static QString whatsAppLink(const QString& address, const std::optional<QString>& phone, const QString& text);
    // The build's click-to-chat address.
    static QString clickToChatAddress();

private:
    PartiesEnvironment m_env;
    Party m_party;
    QString m_businessName;
    QString m_balanceText;
    QString m_templateKey = QStringLiteral("welcome");
    QString m_text;
};
