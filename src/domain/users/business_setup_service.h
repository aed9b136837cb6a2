#pragma once

#include <QDateTime>
#include <QString>

class AppDatabase;

// The values stored for a tenant: trimmed texts, the phone in E.164 form.
struct BusinessSetupValues {
    QString nameEn;
    QString nameLocal;
    QString phone;
    QString email;
    QString address;
};

// Stores the five business settings of the tenant (the row of lowest id per key is replaced,
// else one is inserted) and, when the tenant has no branch, its default branch; all in one
// transaction, every row queued for the cloud. True when the branch was added. Running it again
// replaces the same rows and adds no second branch.
bool saveBusinessSetup(AppDatabase& db, const QString& tenantId, const BusinessSetupValues& values, const QDateTime& now);
