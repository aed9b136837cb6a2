/*
 * Keeps live lists of accounts, returned invoice ids and users, and derives from them the lookups
 * a sales register shows. A table change refills its OpenBusinessList, and the providers that
 * depend on that list follow. The shared instance attaches again whenever the open business or the
 * tenant changes.
 */
#include "session/sales_register_state.h"

#include "platform/business_files/active_account.h"
#include "session/signed_in_session.h"

#include <algorithm>

SalesRegisterState::SalesRegisterState(QObject* parent)
    : QObject(parent)
    , m_accounts(QStringLiteral("accounts"),
                 [this](AppDatabase& db) {
                     // Reads m_tenantId when the query runs, so it uses the tenant of the latest
                     // attach. Deleted accounts and other types are included: the name map keeps
                     // them and the customer list filters them out.
                     return db.accounts().select(Query{.where = QStringLiteral("tenant_id = ?"), .args = {m_tenantId}});
                 })
    , m_returnedRows(
          QStringLiteral("sales_returns"),
          [this](AppDatabase& db) {
              std::vector<QString> ids;
              // An invoice with two completed returns yields one id; a return with any other
              // status, or without an original invoice, yields none.
              const SqlResult result = db.customSelect(
                  QStringLiteral("SELECT DISTINCT original_invoice_id FROM sales_returns WHERE tenant_id = ? AND "
                                 "status = 'completed' AND original_invoice_id IS NOT NULL AND original_invoice_id <> ''"),
                  {m_tenantId});
              ids.reserve(result.rows.size());
              for (const auto& row : result.rows)
                  ids.push_back(row[0].toText());
              return ids;
          })
    , m_users(QStringLiteral("users"), [](AppDatabase& db) { return db.users().select(); })
    , m_names([this] {
        QHash<QString, QString> names;
        // An absent list reads as empty, so lookups find no names until the accounts arrive.
        for (const Account& account : m_accounts.rows().get().value_or(std::vector<Account>{}))
            names.insert(account.id, account.name);
        return names;
    })
    , m_customers([this] {
        std::vector<Account> customers;
        for (const Account& account : m_accounts.rows().get().value_or(std::vector<Account>{}))
            if (account.type == u"customer" && !account.isDeleted)
                customers.push_back(account);
        // QString's < compares character codes, so "Zed" comes before "adam"; customers with equal
        // names keep the order they were read in.
        std::stable_sort(customers.begin(), customers.end(), [](const Account& a, const Account& b) { return a.name < b.name; });
        return customers;
    })
    , m_returned([this] {
        const std::vector<QString> ids = m_returnedRows.rows().get().value_or(std::vector<QString>{});
        // A set, so a screen can test each invoice by id without searching a list.
        return QSet<QString>(ids.begin(), ids.end());
    })
    , m_userNames([this] {
        QHash<QString, QString> names;
        for (const User& user : m_users.rows().get().value_or(std::vector<User>{}))
            names.insert(user.id, user.name);
        return names;
    })
{
    // Each provider is tied to the one list its function reads; the accounts feed two of them.
    m_userNames.dependsOn(m_users.rows());
    m_names.dependsOn(m_accounts.rows());
    m_customers.dependsOn(m_accounts.rows());
    m_returned.dependsOn(m_returnedRows.rows());
}

void SalesRegisterState::attach(const std::shared_ptr<AppDatabase>& db, const QString& tenantId)
{
    // Set before the lists are attached, because their read functions bind it and must not run
    // with the previous tenant.
    m_tenantId = tenantId;
    // A failed read is logged and its list stays absent, which the providers show as empty; the
    // other two lists are unaffected.
    m_accounts.attach(db, [](std::exception_ptr error) { logReadFailure(QStringLiteral("accounts"), error); });
    m_returnedRows.attach(db, [](std::exception_ptr error) { logReadFailure(QStringLiteral("sales_returns"), error); });
    m_users.attach(db, [](std::exception_ptr error) { logReadFailure(QStringLiteral("users"), error); });
}

SalesRegisterState& salesRegisterState()
{
    static SalesRegisterState* state = [] {
        auto* made = new SalesRegisterState();
        // Reads the database and the tenant together, so a change of either attaches all lists
        // with the current pair. A null database leaves them absent.
        const auto follow = [made] { made->attach(ActiveAccount::db(), tenantIdProvider().get()); };
        QObject::connect(&ActiveAccount::generation(), &StateNode::changed, made, follow);
        QObject::connect(&tenantIdProvider(), &StateNode::changed, made, follow);
        // The signals report only later changes, so the first attach is made here.
        follow();
        return made;
    }();
    return *state;
}

Provider<QHash<QString, QString>>& customerNameByIdProvider()
{
    // The first call to any of these accessors builds the shared state and attaches it.
    return salesRegisterState().customerNameById();
}
Provider<std::vector<Account>>& customerAccountsProvider()
{
    return salesRegisterState().customerAccounts();
}
Provider<QSet<QString>>& returnedInvoiceIdsProvider()
{
    return salesRegisterState().returnedInvoiceIds();
}
Provider<QHash<QString, QString>>& userNameByIdProvider()
{
    return salesRegisterState().userNameById();
}
