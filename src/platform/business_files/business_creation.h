#pragma once

#include "platform/business_files/account_meta.h"
#include "platform/business_files/business_file_ops.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class AccountManager;
class AppDatabase;

// One currency row of the create wizard, as typed.
struct NewCurrencyRow {
    QString name;
    QString localName;
    QString symbol;
    QString code;
    QString rate;
    bool isBase = false;
};

// Everything the create wizard collected.
struct NewBusinessForm {
    QString companyName;
    QString address;
    QString email;
    QString phone;  // international form, empty when none
    QString phone2; // international form, empty when none
    std::optional<QString> logoBase64;
    QList<NewCurrencyRow> currencies;
    QString fiscalYearName;
    QString fiscalYearCode;
    QString fiscalYearDescription;
    QDate fiscalYearStart;
    QDate fiscalYearEnd;
    QString adminName = QStringLiteral("Admin");
};

// The wizard's form as it opens: one Afghani row as the base and the current calendar year.
NewBusinessForm defaultNewBusinessForm(const QDate& today);

// The rate stored for one currency row: 1 for the base or a zero rate, else base rate / rate;
// a rate text that is not a number counts as 1.
double initialExchangeRate(const NewCurrencyRow& row, const QString& baseRateText);

// The first rows of a new business, in one transaction: settings, currencies, the fiscal year,
// the administrator (signing in with the database password), the tenant and user preferences,
// chart accounts 1000 and 1000-1 (the only rows queued for the cloud) and the system cash account.
void writeInitialRows(AppDatabase& db, const QString& tenantId, const NewBusinessForm& form, const QString& password);

// Creates the business under a working name beside path on its own worker, seeds it and
// writes the initial rows, closes it, lists it under tenantId and only then renames it to
// path, and caches the password. done runs on receiver's thread with the new entry or the
// failure; on failure the file made here is removed again. A working file that a killed
// creation left behind never blocks the name: the next creation there removes it, and one that
// was listed already is renamed into place when the list is next loaded. afterStep runs after
// each step.
void createBusinessFile(AccountManager& manager, const QString& path, const QString& password, const QString& tenantId,
                        const NewBusinessForm& form, QObject* receiver,
                        std::function<void(std::optional<AccountMeta>, std::exception_ptr)> done, FileStepHook afterStep = {});

// The name a business file is built under until its first rows are in.
QString creationWorkingPath(const QString& path);

// Finishes creations that were stopped after listing and before their rename.
void completeInterruptedCreations(const QList<AccountMeta>& accounts);

// The record, in the documents folder, of the working files of creations under way: a
// creation is noted there before its working file exists and struck off when it ends.
QString creationsRecordPath(const QString& documentsFolder);

// Removes, with their -wal and -shm, the working files of noted creations that were killed
// before they listed anything (no live process holds their lock, and no entry of accounts
// waits for them). Runs at start-up after completeInterruptedCreations; returns the paths it
// removed.
QStringList removeAbandonedCreations(const QString& documentsFolder, const QList<AccountMeta>& accounts);
