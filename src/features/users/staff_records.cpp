/*
 * Runs two direct reads on the users table: a tenant's whole staff and an e-mail check.
 */
#include "features/users/staff_records.h"

#include "database/app_database.h"

QList<User> readStaffUsers(AppDatabase& db, const QString& tenantId)
{
    const std::vector<User> rows = db.users().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("\"name\" ASC")});
    return QList<User>(rows.begin(), rows.end());
}

// Passing the edited user's own id lets that user keep their e-mail.
bool staffEmailTaken(AppDatabase& db, const QString& email, const QString& exceptId)
{
    return db.users().count(Query{.where = QStringLiteral("\"email\" = ? AND \"id\" <> ?"), .args = {email, exceptId}}) > 0;
}
