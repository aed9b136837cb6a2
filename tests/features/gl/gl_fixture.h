/*
 * Gives the ledger tests a business file with a signed-in environment, short writers for accounts,
 * entries and currencies, and records of what the code under test asked for. A test first writes
 * its rows, then takes an environment from env() and hands it to a screen or state. The
 * environment's callbacks read and write the fixture's own fields, so a test can change the clock
 * or the rights and later read the counters, visited places or refusals. The notification host
 * lives from SetUp() to TearDown(), and noteTitles() reads its queue.
 */
#pragma once

#include "base/permission_catalogue.h"
#include "features/gl/gl_environment.h"
#include "session/permission_state.h"
#include "support/business_file.h"
#include "ui/widgets/notification_host.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <tuple>

// A currency row as the screens' currency list holds it.
inline Currency testCurrency(const QString& id, const QString& code, double rate, bool base)
{
    Currency c;
    c.id = id;
    c.code = code;
    c.exchangeRate = rate;
    c.isBase = base;
    return c;
}

// A business file with writers of chart rows, journal entries and lines that set only the
// columns a case cares about, rights the test sets, a mounted notification host and an
// environment that counts its push requests.
class GlFileTest : public BusinessFileTest {
protected:
    QString tenant = QStringLiteral("t1");
    // Read afresh at each call of the environment's clock, so a test that changes it also moves
    // the time for screens already built.
    QDateTime clockTime = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    int pushes = 0;
    // The module of each refused permission, in the order the refusals were reported.
    QStringList refusals;
    QStringList visited;
    QString baseSymbol = QStringLiteral("AFN");

    void SetUp() override
    {
        BusinessFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
        // A test starts with every permission; one about missing rights replaces them before it
        // builds its screen.
        rights.setPermissions(allPermissions());
        rights.setRefusalReporter([this](const PermissionRefusal& refusal) { refusals.append(refusal.module); });
    }
    void TearDown() override
    {
        // The host goes first, while the business file is still there, in the reverse order of
        // SetUp().
        m_host.reset();
        BusinessFileTest::TearDown();
    }

    GlEnvironment env()
    {
        GlEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing.
        // With the usual one, the last copy to go would delete an object it does not own.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // A pointer to the fixture's own state, so rights set after this call are seen through the
        // environment too.
        e.permissions = &rights;
        e.schedulePush = [this] { ++pushes; };
        e.clock = [this] { return clockTime; };
        e.navigate = [this](const QString& location) { visited.append(location); };
        e.baseSymbol = [this] { return baseSymbol; };
        return e;
    }

    // An empty owner means the fixture's tenant, and an empty name becomes the code with a prefix,
    // so code 1000 gives "Account 1000". The created value is in seconds since the epoch and lets
    // a test order its accounts.
    void account(const QString& id, const QString& code, const QString& type = QStringLiteral("asset"),
                 const QString& nature = QStringLiteral("debit"), std::optional<QString> parent = std::nullopt,
                 qint64 created = 1000, const QString& owner = QString(), bool system = false, const QString& name = QString())
    {
        auto row = CoaAccountsCompanion::insert(id, owner.isEmpty() ? tenant : owner, code,
                                                name.isEmpty() ? QStringLiteral("Account ") + code : name, type);
        row.accountNature = nature;
        row.parentId = parent;
        row.isSystem = system;
        row.createdAt = QDateTime::fromSecsSinceEpoch(created);
        db().coaAccounts().insert(row);
    }

    void entry(const QString& id, const QDateTime& date, std::optional<QString> description = std::nullopt,
               std::optional<QString> referenceType = std::nullopt, std::optional<QString> referenceId = std::nullopt,
               std::optional<QDateTime> created = std::nullopt, const QString& owner = QString())
    {
        auto row = JournalEntriesCompanion::insert(id, owner.isEmpty() ? tenant : owner);
        row.entryDate = date;
        // Without a creation time the entry counts as created at its own date. Pass one to tell
        // the two orders apart.
        row.createdAt = created.value_or(date);
        row.description = description;
        row.referenceType = referenceType;
        row.referenceId = referenceId;
        db().journalEntries().insert(row);
    }

    void line(const QString& entryId, const QString& accountId, double debit, double credit,
              std::optional<QString> description = std::nullopt)
    {
        // The line gets a new id at each call, so one entry may hold several lines on the same
        // account. Nothing here checks that the lines balance.
        auto row = JournalLinesCompanion::insert(AppDatabase::newId(), entryId, accountId);
        row.debit = debit;
        row.credit = credit;
        row.description = description;
        db().journalLines().insert(row);
    }

    // An entry with one line and its balancing line on a second account.
    void posting(const QString& id, const QDateTime& date, const QString& debitAccount, const QString& creditAccount,
                 double amount)
    {
        // An amount of 50 writes 50 as debit on the first account and 50 as credit on the second.
        // The entry and both lines go in together or not at all.
        db().transaction([&] {
            entry(id, date);
            line(id, debitAccount, amount, 0.0);
            line(id, creditAccount, 0.0, amount);
        });
    }

    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }

    // The till, the bank and the exchange gain and loss account of the journal's cases.
    void journalChart()
    {
        // The ids are words and the codes are numbers: lines refer to an account by "cash", while
        // "1000" is its code.
        account(QStringLiteral("cash"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Cash"));
        account(QStringLiteral("bank"), QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Bank"));
        // The one system account of the three, and the one with a credit nature.
        account(QStringLiteral("fx"), QStringLiteral("4300"), QStringLiteral("income"), QStringLiteral("credit"), std::nullopt,
                1000, QString(), true, QStringLiteral("Exchange Gain/Loss"));
    }

    // AFN as the base, USD at 70, and the till's and the bank's party accounts on 1000 and 1100.
    void journalCurrenciesAndParties()
    {
        db().transaction([&] {
            auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                                   QStringLiteral("Afghani"));
            afn.isBase = true;
            db().currencies().insert(afn);
            auto usd = CurrenciesCompanion::insert(QStringLiteral("usd"), tenant, QStringLiteral("USD"), QStringLiteral("$"),
                                                   QStringLiteral("US Dollar"));
            usd.exchangeRate = 70.0;
            db().currencies().insert(usd);
            // The second value is the id of a chart row that journalChart() writes, not its code.
            // Each party account uses its id as its name as well.
            for (const auto& [id, coa, type] : {std::tuple{"p-till", "cash", "cash"}, std::tuple{"p-bank", "bank", "bank"}}) {
                auto row = AccountsCompanion::insert(QString::fromLatin1(id), tenant, QString::fromLatin1(type),
                                                     QString::fromLatin1(id));
                row.coaAccountId = QString::fromLatin1(coa);
                db().accounts().insert(row);
            }
        });
    }

    // Noon is the default hour, which keeps a bare date well away from either edge of its day. The
    // result is in local time with zero milliseconds.
    static QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    }

    PermissionState rights;

private:
    std::unique_ptr<NotificationHost> m_host;
};
