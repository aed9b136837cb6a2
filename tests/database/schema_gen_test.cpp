// The generator's embedded fields and backfill shapes, run on small table descriptions: a
// description it must refuse names its fault, and a sound one yields the payload code and the
// backfill entries these options promise.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Generated {
    int exitCode = -1;
    QString errors;
    QString payloads; // sync_payloads_<area>.cpp
    QString backfill; // schema_backfill.cpp
};

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Generated generate(const QString& description)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("shop.tables"));
    QFile file(input);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(description.toUtf8());
    file.close();
    QProcess process;
    process.start(QStringLiteral(KESTROVAN_SCHEMA_GEN), {dir.filePath(QStringLiteral("out")), input});
    EXPECT_TRUE(process.waitForFinished(30000));
    Generated run;
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    run.payloads = readText(dir.filePath(QStringLiteral("out/database/sync_payloads_shop.cpp")));
    run.backfill = readText(dir.filePath(QStringLiteral("out/database/schema_backfill.cpp")));
    return run;
}

// Two tables: an account that lines name by its fields, and the lines.
const char* const kAccounts = "table 1 accounts Account\n"
                              "  id text\n"
                              "  code text\n"
                              "  kind text null\n"
                              "  opened datetime\n";

TEST(SchemaGenerator, RefusesEmbedsAndBackfillsThatNameWhatIsNotThere)
{
    struct Case {
        const char* name;
        const char* lines; // the lines table, after the accounts
        const char* error;
    };
    const Case cases[] = {
        {"an embed through a column the table lacks",
         "table 2 lines Line\n  id text\n  account_id text\n  embed: owner_id accounts code\n  push: id code\n",
         "embed: names no column owner_id"},
        {"an embed of a column the other table lacks",
         "table 2 lines Line\n  id text\n  account_id text\n  embed: account_id accounts colour\n  push: id colour\n",
         "no column colour"},
        {"an embed of a table that is not described",
         "table 2 lines Line\n  id text\n  account_id text\n  embed: account_id ledgers code\n  push: id code\n",
         "no table ledgers"},
        {"an embed whose keys no push: line places",
         "table 2 lines Line\n  id text\n  account_id text\n  embed: account_id accounts code\n", "needs a push: line"},
        {"an embedded key that is also a column",
         "table 2 lines Line\n  id text\n  code text\n  account_id text\n  embed: account_id accounts code\n  push: id code\n",
         "is a column or embedded twice"},
        {"a fallback that is no literal",
         "table 2 lines Line\n  id text\n  account_id text\n  embed: account_id accounts code:asset\n  push: id code\n",
         "fallback must be null, true, false, a number or a quoted text"},
        {"a local date on a text column", "table 2 lines Line\n  id text\n  account_id text\n  backfill: id account_id~\n",
         "a local date (~) belongs to a datetime column"},
        {"a backfill of a column the table lacks", "table 2 lines Line\n  id text\n  account_id text\n  backfill: id amount\n",
         "backfill: names no column amount"},
        {"a backfill list whose child has no item shape",
         "table 2 lines Line\n  id text\n  account_id text\n  backfill: id parts=accounts.id\n",
         "accounts has no backfill item: line"},
        {"a list item with lists of its own",
         "table 2 lines Line\n  id text\n  account_id text\n  backfill item: id x=accounts.id\n",
         "a backfill item has no lists of its own"},
        {"two backfill lines of one shape",
         "table 2 lines Line\n  id text\n  account_id text\n  backfill: id\n  backfill: account_id\n",
         "one backfill line per variant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Generated run = generate(QString::fromLatin1(kAccounts) + QString::fromLatin1(c.lines));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.error))) << run.errors.toStdString();
    }
}

TEST(SchemaGenerator, EmbedsFieldsWithTheirFallbacksAndCataloguesBackfillShapes)
{
    const Generated run = generate(QString::fromLatin1(kAccounts)
                                   + QStringLiteral("  backfill: id code opened~ kind\n"
                                                    "  backfill brief: id code\n"
                                                    "table 2 lines Line\n"
                                                    "  id text\n"
                                                    "  account_id text\n"
                                                    "  amount real default 0.0\n"
                                                    "  embed: account_id accounts account_code=code account_kind=kind:'asset' "
                                                    "account_opened=opened\n"
                                                    "  push: account_code account_kind account_opened amount\n"
                                                    "  backfill item: id amount\n"
                                                    "table 3 books Book lists=lines:lines\n"
                                                    "  id text\n"
                                                    "  backfill: id lines=lines.account_id\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A missing account sends each key's fallback: null unless one is given.
    EXPECT_TRUE(run.payloads.contains(
        QStringLiteral(R"(payload.set(QStringLiteral("account_code"), account ? OrderedJson(account->code) : OrderedJson());)")));
    EXPECT_TRUE(run.payloads.contains(QStringLiteral(
        R"(payload.set(QStringLiteral("account_kind"), account ? OrderedJson(account->kind) : OrderedJson(QStringLiteral("asset")));)")));
    EXPECT_TRUE(run.payloads.contains(QStringLiteral(
        R"(payload.set(QStringLiteral("account_opened"), account ? OrderedJson(syncLocalText(account->opened)) : OrderedJson());)")))
        << "an embedded date takes its wire form";
    EXPECT_TRUE(run.payloads.contains(QStringLiteral("OrderedJson syncPayload(const Line& row, const Account* account)")));
    EXPECT_TRUE(run.payloads.contains(QStringLiteral("list.append(syncPayload(item, syncEmbedded(accounts, item.accountId)));")))
        << "a document's lines find their accounts in the map by key";
    const qsizetype code = run.payloads.indexOf(QStringLiteral("\"account_code\""));
    const qsizetype amount = run.payloads.indexOf(QStringLiteral("\"amount\""));
    EXPECT_TRUE(code >= 0 && amount > code) << "the push: line's order";

    EXPECT_TRUE(run.backfill.contains(QStringLiteral(R"({QStringLiteral("opened"), true}, {QStringLiteral("kind"), false})")))
        << "a date marked ~ is local, the rest as declared";
    EXPECT_TRUE(run.backfill.contains(QStringLiteral(R"(specs.push_back({QStringLiteral("accounts/brief"),)")));
    EXPECT_TRUE(run.backfill.contains(
        QStringLiteral(R"({QStringLiteral("lines"), QStringLiteral("lines"), QStringLiteral("account_id"),)")));
    EXPECT_FALSE(run.backfill.contains(QStringLiteral(R"(specs.push_back({QStringLiteral("lines"),)")))
        << "a list item is no catalogue entry of its own";
}

} // namespace
