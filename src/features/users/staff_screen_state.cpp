/*
 * Holds what the staff screen shows and edits, without any widgets: the loaded page, the search,
 * the hidden columns and the form's fields. The screen feeds it results and input, then reads it
 * back when drawing. The form is opened by openAdd() or openEdit(), and whether an editingUser is
 * set tells an edit from a new account. The CSV rows, the role choices and the form check are
 * worked out here too.
 */
#include "features/users/staff_screen_state.h"

#include "base/localization/translate.h"
#include "session/auth/role_names.h"

StaffScreenState::StaffScreenState(HiddenColumns::Load load, HiddenColumns::Save save)
    : m_columns(QStringLiteral("_StaffScreenState"), kColumns, std::move(load), std::move(save))
{
}

void StaffScreenState::setResult(StaffListPage page)
{
    m_result = std::move(page);
    // The page number is taken from the slice that was read, not from the request, so the two
    // agree if the reader returned another page.
    setPage(m_result.slice.page);
    m_usersLoaded = true;
}

// The query must already be in lower case, because only the fields are lowered here: "ann" finds
// Ann, but "Ann" would not. The role is matched by its id, not by the label on screen.
bool StaffScreenState::matches(const User& user, const QString& query)
{
    if (query.isEmpty())
        return true;
    return user.name.toLower().contains(query) || (user.email && user.email->toLower().contains(query))
        || user.role.toLower().contains(query);
}

QList<User> StaffScreenState::filter(const QList<User>& users) const
{
    QList<User> result;
    for (const User& user : users)
        if (matches(user, search()))
            result.append(user);
    return result;
}

QList<QStringList> StaffScreenState::csvRecords(const QList<User>& users) const
{
    QList<QStringList> rows;
    const QList<User> shown = filter(users);
    // Nobody left gives no rows at all, not even a header, which is how exportCsv() knows there is
    // nothing to write.
    if (shown.isEmpty())
        return rows;
    QStringList header{QStringLiteral("#")};
    for (const QString& key : kColumns)
        if (!isHidden(key))
            header.append(key);
    rows.append(header);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const User& user = shown[i];
        // Numbers count the filtered users from 1. The cells follow in a fixed order that has to
        // match kColumns, from which the header is built.
        QStringList row{QString::number(i + 1)};
        if (!isHidden(QStringLiteral("Name")))
            row.append(user.name);
        if (!isHidden(QStringLiteral("Email")))
            row.append(user.email.value_or(QString()));
        if (!isHidden(QStringLiteral("Phone")))
            row.append(user.phone.value_or(QString()));
        if (!isHidden(QStringLiteral("Role")))
            row.append(user.role);
        rows.append(row);
    }
    return rows;
}

// Month and day are padded to two digits, so March 7 ends in 03-07 and file names sort by date.
QString StaffScreenState::exportStamp(const QDate& day)
{
    return QString::number(day.year()) + u'-' + QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')) + u'-'
        + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
}

void StaffScreenState::openAdd()
{
    m_form.editingUser.reset();
    m_form.name.clear();
    m_form.email.clear();
    m_form.phone.clear();
    m_form.password.clear();
    m_form.selectedRole = QStringLiteral("cashier");
    m_form.obscurePassword = true;
    m_form.open = true;
}

void StaffScreenState::openEdit(const User& user)
{
    m_form.editingUser = user;
    m_form.name = user.name;
    m_form.email = user.email.value_or(QString());
    m_form.phone = user.phone.value_or(QString());
    m_form.password.clear();
    m_form.selectedRole = user.role;
    m_form.obscurePassword = true;
    m_form.open = true;
}

void StaffScreenState::closeForm()
{
    m_form.open = false;
    // The list marks the row of editingUser as selected, so a closed form must not keep one.
    m_form.editingUser.reset();
}

bool StaffScreenState::editingSelf(const std::optional<QString>& signedInUserId) const
{
    return m_form.editingUser && signedInUserId && m_form.editingUser->id == *signedInUserId;
}

// Without live roles the three built-in ones are offered. The selected role is added if it is
// missing, so a user with a role no longer listed keeps it: admin and manager with cashier
// selected gives all three.
QStringList StaffScreenState::roleOptions(const QStringList& liveRoleIds) const
{
    QStringList ids = liveRoleIds.isEmpty()
        ? QStringList{QStringLiteral("cashier"), QStringLiteral("manager"), QStringLiteral("admin")}
        : liveRoleIds;
    ids.removeDuplicates();
    if (!ids.contains(m_form.selectedRole))
        ids.append(m_form.selectedRole);
    return ids;
}

// Returns the first problem found, or nothing when the form may be saved. The email lookup comes
// last, so it runs only once the other fields have passed.
std::optional<QString> StaffScreenState::check(const std::function<bool(const QString&, const QString&)>& emailTaken) const
{
    if (m_form.name.trimmed().isEmpty())
        return kv::t(QStringLiteral("nameRequired"), QStringLiteral("Name is required."));
    const QString email = m_form.email.trimmed();
    if (email.isEmpty())
        return kv::t(QStringLiteral("emailRequiredForLogin"), QStringLiteral("Email is required — it's used to log in."));
    if (!m_form.editingUser && m_form.password.size() < 8)
        return kv::t(QStringLiteral("passwordMin8"), QStringLiteral("Password must be at least 8 characters."));
    if (emailTaken && emailTaken(email, m_form.editingUser ? m_form.editingUser->id : QString()))
        return kv::t(QStringLiteral("emailAlreadyInUse"), QStringLiteral("Another staff member already uses this email."));
    return std::nullopt;
}

// A role that is not in the live list is still given a label, made from its id alone.
QString staffRoleLabel(const QString& roleId, const QList<Role>& liveRoles)
{
    for (const Role& role : liveRoles)
        if (role.id == roleId)
            return roleDisplayName(roleId, role.name);
    return roleDisplayName(roleId, std::nullopt);
}
