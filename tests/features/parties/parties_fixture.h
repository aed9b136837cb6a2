/*
 * Gives the party tests a prepared business database, a notification host and an environment whose
 * clock, language, rights and push requests the test controls. SetUp() stores the currencies and
 * languages, the add functions write further rows directly into the tables, and env() hands the
 * code under test callbacks that read the fixture's members when called. A test may therefore
 * change the clock or language after making an environment, but neither the environment nor
 * anything using it may outlive the fixture. Notes and queued sync payloads are read back to check
 * results.
 */
#pragma once

#include "base/permission_catalogue.h"
#include "features/parties/parties_environment.h"
#include "session/permission_state.h"
#include "support/business_file.h"
#include "ui/widgets/notification_host.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// A business file with two currencies of the tenant (AFN base, USD at 70), rights the test
// sets, a mounted notification host and an environment that counts its push requests.
class PartiesFileTest : public BusinessFileTest {
protected:
    const QString tenant = QStringLiteral("t1");
    // These ids must match what addCurrency() builds, "cur-" followed by the code.
    const QString afn = QStringLiteral("cur-AFN");
    const QString usd = QStringLiteral("cur-USD");
    QDateTime clockTime = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    QString language = QStringLiteral("en");
    std::optional<QList<Language>> languages;
    int pushes = 0;
    QStringList refusals;
    PermissionState rights;

    void SetUp() override
    {
        BusinessFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
        // Full rights are the starting point; a test about refusals narrows them afterwards. The
        // reporter collects the module of each refusal.
        rights.setPermissions(allPermissions());
        rights.setRefusalReporter([this](const PermissionRefusal& refusal) { refusals.append(refusal.module); });
        // The base currency has rate 1 and the dollar 70, so 10 USD count as 700 AFN.
        addCurrency(QStringLiteral("AFN"), 1.0, true, QStringLiteral("؋"));
        addCurrency(QStringLiteral("USD"), 70.0, false, QStringLiteral("$"));
        languages = QList<Language>{language_(QStringLiteral("en"), QStringLiteral("English"), QStringLiteral("English"), false),
                                    language_(QStringLiteral("ps"), QStringLiteral("Pashto"), QStringLiteral("پښتو"), true),
                                    language_(QStringLiteral("fa"), QStringLiteral("Dari"), QStringLiteral("دری"), true)};
    }
    void TearDown() override
    {
        // The host is destroyed before the base cleans up. Left to its member's destructor, it
        // would live on past that step.
        m_host.reset();
        BusinessFileTest::TearDown();
    }

    PartiesEnvironment env()
    {
        PartiesEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        // The pointer has an empty deleter because the database stays with the fixture.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // The rights are passed by address, so a later setPermissions() also reaches environments
        // already made.
        e.permissions = &rights;
        e.schedulePush = [this] { ++pushes; };
        e.clock = [this] { return clockTime; };
        e.languageCode = [this] { return language; };
        e.activeLanguages = [this] { return languages; };
        return e;
    }

    static Language language_(const QString& code, const QString& nameEn, const QString& nameNative, bool rtl)
    {
        Language l;
        l.id = code;
        l.code = code;
        l.nameEn = nameEn;
        l.nameNative = nameNative;
        l.isRtl = rtl;
        l.isActive = true;
        return l;
    }

    // An empty owner means the fixture's tenant. The id is built from the code alone, so one code
    // can't be stored for two tenants in the same test.
    QString addCurrency(const QString& code, double rate, bool isBase, const QString& symbol, const QString& owner = {},
                        bool active = true)
    {
        const QString id = QStringLiteral("cur-") + code;
        auto row = CurrenciesCompanion::insert(id, owner.isEmpty() ? tenant : owner, code, symbol, code);
        row.exchangeRate = rate;
        row.isBase = isBase;
        row.isActive = active;
        db().currencies().insert(row);
        return id;
    }

    QString addAccount(const QString& type, const QString& name, const QString& owner = {})
    {
        // Type and name form the id, as in "acc-customer-Zia", so two accounts of one type need
        // different names.
        const QString id = QStringLiteral("acc-") + type + QLatin1Char('-') + name;
        db().accounts().insert(AccountsCompanion::insert(id, owner.isEmpty() ? tenant : owner, type, name));
        return id;
    }

    // An account of the tenant under the given id, with whatever more the test sets.
    QString add(const QString& id, const QString& type, const QString& name, std::function<void(AccountsCompanion&)> more = {})
    {
        auto row = AccountsCompanion::insert(id, tenant, type, name);
        // Calling an empty std::function throws, hence the check.
        if (more)
            more(row);
        db().accounts().insert(row);
        return id;
    }

    // The account must exist, as the result of the lookup is dereferenced at once.
    Account account(const QString& id) { return *db().accounts().findByKey(id); }

    void addBalance(const QString& id, const QString& entityType, const QString& accountId, const QString& currency,
                    double amount)
    {
        auto row = CurrencyBalancesCompanion::insert(id, tenant, entityType, accountId, currency);
        row.amount = amount;
        db().currencyBalances().insert(row);
    }

    // Names are pairs of language code and text, each stored as a row of its own with an id such
    // as "g-c-n0". The group goes in first because the names refer to it. The creation time is in
    // seconds since the epoch.
    QString addGroup(const QString& id, const QString& type, const QList<QPair<QString, QString>>& names,
                     const QString& owner = {}, qint64 created = 1000)
    {
        auto row = AccountGroupsCompanion::insert(id, owner.isEmpty() ? tenant : owner, type);
        row.createdAt = QDateTime::fromSecsSinceEpoch(created);
        db().accountGroups().insert(row);
        int n = 0;
        for (const auto& [code, name] : names)
            db().accountGroupNames().insert(
                AccountGroupNamesCompanion::insert(id + QStringLiteral("-n%1").arg(n++), id, code, name));
        return id;
    }

    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }

    // The payloads queued for a table, oldest first.
    QList<QJsonObject> payloads(const QString& table)
    {
        QList<QJsonObject> result;
        // SQLite's rowid grows with each insert here, which gives the order of queueing. A payload
        // that is not a JSON object would come back as an empty one.
        for (const SyncRecord& record : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}, .orderBy = QStringLiteral("rowid")}))
            result.append(QJsonDocument::fromJson(record.payload.toUtf8()).object());
        return result;
    }

private:
    std::unique_ptr<NotificationHost> m_host;
};
