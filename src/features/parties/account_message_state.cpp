/*
 * Works out the texts of the message dialog: load() reads the business name and the balances once,
 * and the templates are then filled from those stored values. Choosing a template sets key and
 * text together, while setText changes the text alone. The balance summary and the link builder
 * are static and use only their arguments.
 */
#include "features/parties/account_message_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "print/print_settings.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <cmath>

#ifndef KESTROVAN_CLICK_TO_CHAT_URL
// The build may define its own value, which must be a string literal because clickToChatAddress
// wraps it in QStringLiteral. It has to end where the phone digits may follow directly, since
// whatsAppLink puts no separator between them.
#define KESTROVAN_CLICK_TO_CHAT_URL "https://wa.me/"
#endif

AccountMessageState::AccountMessageState(PartiesEnvironment env, Party party)
    : m_env(std::move(env))
    , m_party(std::move(party))
{
}

// Sets the fallback texts first, so the dialog still has usable ones when no database opens. The
// template is chosen last because its text is built from the name and balance read above; later
// changes in the database are not picked up until the next load.
void AccountMessageState::load()
{
    const auto tr = [](const QString& key) { return kv::t(key); };
    m_businessName.clear();
    m_balanceText = tr(QStringLiteral("noBalanceRecordedYet"));
    if (const auto db = m_env.openDatabase()) {
        m_businessName = loadPrintSettings(*db).value(QStringLiteral("business_name"));
        m_balanceText = balanceSummaryText(*db, m_env.tenant(), m_party.entityType, m_party.accountId, tr);
    }
    if (m_businessName.isEmpty())
        m_businessName = tr(QStringLiteral("usWord"));
    chooseTemplate(QStringLiteral("welcome"));
}

QString AccountMessageState::templateText(const QString& key) const
{
    // Replaces every occurrence of each listed placeholder: "Dear {name}" with the name "Shop A"
    // becomes "Dear Shop A". A placeholder that is not listed stays in the text as written.
    const auto fill = [](QString text, std::initializer_list<std::pair<const char*, QString>> values) {
        for (const auto& [name, value] : values)
            text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
        return text;
    };
    if (key == QStringLiteral("balance"))
        return fill(kv::t(QStringLiteral("msgBalanceTemplate")),
                    {{"name", m_party.name}, {"businessName", m_businessName}, {"balanceText", m_balanceText}});
    if (key == QStringLiteral("notice"))
        return fill(kv::t(QStringLiteral("msgNoticeTemplate")), {{"name", m_party.name}, {"businessName", m_businessName}});
    return fill(kv::t(QStringLiteral("msgWelcomeTemplate")),
                {{"name", m_party.name}, {"businessName", m_businessName}, {"badge", m_party.typeLabel.toLower()}});
}

void AccountMessageState::chooseTemplate(const QString& key)
{
    m_templateKey = key;
    m_text = templateText(key);
}

QString AccountMessageState::subtitle() const
{
    // hasPhone() is true only for a phone that is present and not empty, which makes the
    // dereference valid.
    return hasPhone() ? *m_party.phone : kv::t(QStringLiteral("noPhoneOnFile"));
}

QString AccountMessageState::sendToLabel() const
{
    return hasPhone() ? kv::t(QStringLiteral("sendTo"), {{QStringLiteral("phone"), *m_party.phone}})
                      : kv::t(QStringLiteral("noPhoneNumber"));
}

QString AccountMessageState::balanceSummaryText(AppDatabase& db, const QString& tenantId, const QString& entityType,
                                                const QString& accountId, const std::function<QString(const QString&)>& tr)
{
    const auto balances = loadRunningBalances(db, accountId, entityType, tenantId);
    if (balances.empty())
        return tr(QStringLiteral("noBalanceRecordedYet"));
    // Currencies are read once and looked up by id, instead of one query for each balance.
    QHash<QString, Currency> currencies;
    for (const Currency& currency : db.currencies().select(Query{}))
        currencies.insert(currency.id, currency);
    const bool debitNormal = !isCreditNormalLedgerEntity(entityType);
    QStringList lines;
    for (const CurrencyRunningBalance& balance : balances) {
        const auto currency = currencies.constFind(balance.currencyId);
        const bool known = currency != currencies.cend();
        const double b = balance.balance;
        // Zero is tested first, because the sign comparison would otherwise count it as owing. For
        // a debit-normal entity +50 means the account holder owes and -50 that the business owes;
        // for a credit-normal one it is the reverse.
        const QString status = b == 0.0 ? tr(QStringLiteral("settled"))
            : (b > 0.0) == debitNormal  ? tr(QStringLiteral("youOweUs"))
                                        : tr(QStringLiteral("weOweYou"));
        // The amount loses its sign because the status carries it: -1250.5 with code USD and
        // symbol $ starts "USD: $1250.50 (". A currency id without a row gives "?" and no symbol.
        lines << (known ? currency->code : QStringLiteral("?")) + QStringLiteral(": ") + (known ? currency->symbol : QString())
                + QString::number(std::abs(b), 'f', 2) + QStringLiteral(" (") + status + QLatin1Char(')');
    }
    return lines.join(QLatin1Char('\n'));
}

// The phone "+12 (34) 5" adds "12345"; without a phone "?text=" follows the address directly. The
// text "Hi & bye" becomes "Hi%20%26%20bye".
QString AccountMessageState::whatsAppLink(const QString& address, const std::optional<QString>& phone, const QString& text)
{
    QString digits;
    for (QChar c : phone.value_or(QString())) {
        // Compared with ASCII digits because QChar::isDigit would also accept digits of other
        // scripts.
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    // As a URI component: letters, digits and - _ . ! ~ * ' ( ) stay, everything else is escaped.
    const QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()"));
    return address + digits + QStringLiteral("?text=") + QString::fromLatin1(encoded);
}

QString AccountMessageState::clickToChatAddress()
{
    return QStringLiteral(KESTROVAN_CLICK_TO_CHAT_URL);
}
