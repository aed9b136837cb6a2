#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"
#include "features/users/staff_list_queries.h"
#include "ui/state/hidden_columns.h"
#include "ui/state/list_frame_state.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The staff list and its form without widgets, on the list frame's state: the search and the
// page (read in SQL, see loadStaffListPage), hidden columns, the CSV records and the form's
// fields and checks.
class StaffScreenState : public ListFrameState {
public:
    static inline const QStringList kColumns{QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Phone"),
                                             QStringLiteral("Role")};

    StaffScreenState(HiddenColumns::Load load, HiddenColumns::Save save);

    // The search is the frame's: stored lower-cased, not trimmed; a new one starts on the first page.
    StaffListFilter filter(const QString& tenantId) const { return {tenantId, search()}; }
    void setResult(StaffListPage page);
    bool usersLoaded() const { return m_usersLoaded; }
    const PageSlice<User>& paged() const { return m_result.slice; }
    // Every user of the tenant, whatever the search.
    int titleCount() const { return m_result.titleCount; }

    // The search as the list's query applies it, for the export's rows.
    static bool matches(const User& user, const QString& query);
    QList<User> filter(const QList<User>& users) const;

    const QSet<QString>& hiddenColumns() const { return m_columns.hidden(); }
    bool isHidden(const QString& key) const { return m_columns.hidden().contains(key); }
    void toggleColumn(const QString& key) { m_columns.toggle(key); }

    // The export's rows, header first; empty when no user is left.
    QList<QStringList> csvRecords(const QList<User>& users) const;
    static QString exportStamp(const QDate& day);

    // The form.
    struct Form {
        bool open = false;
        std::optional<User> editingUser;
        QString name;
        QString email;
        QString phone;
        QString password;
        QString selectedRole = QStringLiteral("cashier");
        bool obscurePassword = true;
        bool saving = false;
    };
    const Form& form() const { return m_form; }
    Form& form() { return m_form; }
    void openAdd();
    void openEdit(const User& user);
    void closeForm();
    bool editingSelf(const std::optional<QString>& signedInUserId) const;
    // The drop-down's role ids: the live roles, or the three built-in ones while they load, and
    // the chosen role when it is none of them.
    QStringList roleOptions(const QStringList& liveRoleIds) const;

    // The first broken rule of the form as a translated message; none when it may be saved.
    // emailTaken answers whether another user (any tenant) has the e-mail exactly.
    std::optional<QString> check(const std::function<bool(const QString& email, const QString& exceptId)>& emailTaken) const;

private:
    StaffListPage m_result;
    bool m_usersLoaded = false;
    HiddenColumns m_columns;
    Form m_form;
};

// The label of a role id: the built-in names, else the live role's name, else "Unknown role".
QString staffRoleLabel(const QString& roleId, const QList<Role>& liveRoles);
