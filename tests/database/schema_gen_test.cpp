// The generator's embedded fields, backfill shapes and push shapes, run on small table
// descriptions: a description it must refuse names its fault, and a sound one yields the payload
// code and the backfill entries these options promise.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What one run of the generator left behind. A text is empty when its file could not be opened.
struct Generated {
    int exitCode = -1;
    QString errors;
    QString payloads; // sync_payloads_<area>.cpp
    QString backfill; // schema_backfill.cpp
};

// A file that was not written reads as empty text, so a later search for expected code fails as a
// plain test failure.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the real generator as a separate process on one description. The output is read into
// strings before returning, because the temporary directory is deleted with its object. The checks
// inside are EXPECT ones, since the ASSERT forms need a function that returns void.
Generated generate(const QString& description)
{
    QTemporaryDir dir;
    // The input's base name comes back in the output: shop.tables is read back below as
    // sync_payloads_shop.cpp.
    const QString input = dir.filePath(QStringLiteral("shop.tables"));
    QFile file(input);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(description.toUtf8());
    // Closing flushes the buffered text; the other process could otherwise read a short or empty
    // description.
    file.close();
    QProcess process;
    // The macro must expand to a string literal, as QStringLiteral takes nothing else. The output
    // directory comes first, then the input.
    process.start(QStringLiteral(KESTROVAN_SCHEMA_GEN), {dir.filePath(QStringLiteral("out")), input});
    // False after 30 seconds or when the program could not start, so a hanging generator fails the
    // test and does not block it.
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

// A description the generator must refuse: the tables after the accounts, and the fault named.
struct Refusal {
    // Shown in the trace when the case fails.
    const char* name;
    // Follows the accounts table directly, so it has to begin with a table line of its own,
    // numbered from 2.
    const char* lines;
    // A part of the expected message; the text around it is free to change.
    const char* error;
};

void expectEachRefused(const std::vector<Refusal>& cases)
{
    for (const Refusal& c : cases) {
        // All cases share the two checks below, so without the trace a failure would not tell
        // which description caused it.
        SCOPED_TRACE(c.name);
        const Generated run = generate(QString::fromLatin1(kAccounts) + QString::fromLatin1(c.lines));
        // Both checks are needed: a non-zero exit alone could come from some other fault, and a
        // message alone could be a mere warning.
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.error))) << run.errors.toStdString();
    }
}

// Each description is kept small around the fault it is named for. The embed cases carry a push:
// line that places the key, except the one that is about lacking it, so the message asked for is
// the one that belongs to the case.
TEST(SchemaGenerator, RefusesEmbedsAndBackfillsThatNameWhatIsNotThere)
{
    expectEachRefused({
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
    });
}

TEST(SchemaGenerator, EmbedsFieldsWithTheirFallbacksAndCataloguesBackfillShapes)
{
    // The three tables build on each other: lines embed three account fields under new keys, and
    // books hold lines as a list. Only account_kind is given a fallback, so the other two show the
    // default. The item shape on lines is there for the books' backfill list to use.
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
    // Stops here on a refusal, with the generator's own message, as every check below would fail
    // on empty text.
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A missing account sends each key's fallback: null unless one is given.
    EXPECT_TRUE(run.payloads.contains(
        QStringLiteral(R"(payload.set(QStringLiteral("account_code"), account ? OrderedJson(account->code) : OrderedJson());)")));
    // The fallback stands in for a missing account, not for a null kind: when the account exists
    // its kind is passed on as it is.
    EXPECT_TRUE(run.payloads.contains(QStringLiteral(
        R"(payload.set(QStringLiteral("account_kind"), account ? OrderedJson(account->kind) : OrderedJson(QStringLiteral("asset")));)")));
    EXPECT_TRUE(run.payloads.contains(QStringLiteral(
        R"(payload.set(QStringLiteral("account_opened"), account ? OrderedJson(syncLocalText(account->opened)) : OrderedJson());)")))
        << "an embedded date takes its wire form";
    // The account arrives as a pointer because it may be absent; null is what selects the
    // fallbacks above.
    EXPECT_TRUE(run.payloads.contains(QStringLiteral("OrderedJson syncPayload(const Line& row, const Account* account)")));
    EXPECT_TRUE(run.payloads.contains(QStringLiteral("list.append(syncPayload(item, syncEmbedded(accounts, item.accountId)));")))
        << "a document's lines find their accounts in the map by key";
    // Each search gives the first place found, or -1. Asking for amount after a code that is at
    // least 0 also fails when either key is missing.
    const qsizetype code = run.payloads.indexOf(QStringLiteral("\"account_code\""));
    const qsizetype amount = run.payloads.indexOf(QStringLiteral("\"amount\""));
    EXPECT_TRUE(code >= 0 && amount > code) << "the push: line's order";

    // Each field is paired with a flag for local dates: opened~ gives true and kind gives false.
    // The pair also pins the order of the backfill line.
    EXPECT_TRUE(run.backfill.contains(QStringLiteral(R"({QStringLiteral("opened"), true}, {QStringLiteral("kind"), false})")))
        << "a date marked ~ is local, the rest as declared";
    // A named variant is catalogued under the table and its name, joined by a slash.
    EXPECT_TRUE(run.backfill.contains(QStringLiteral(R"(specs.push_back({QStringLiteral("accounts/brief"),)")));
    // From lines=lines.account_id come the list's key, the child table and the child column that
    // points back to the parent.
    EXPECT_TRUE(run.backfill.contains(
        QStringLiteral(R"({QStringLiteral("lines"), QStringLiteral("lines"), QStringLiteral("account_id"),)")));
    // The lines table declares nothing but an item shape, so it may appear inside the books' entry
    // but must not open one.
    EXPECT_FALSE(run.backfill.contains(QStringLiteral(R"(specs.push_back({QStringLiteral("lines"),)")))
        << "a list item is no catalogue entry of its own";
}

// The counterpart for named push shapes. Most cases need only the one extra table; the nested list
// needs a third, because its fault shows only when books ask for a lines shape that itself holds a
// list.
TEST(SchemaGenerator, RefusesPushShapesThatNameWhatIsNotThere)
{
    expectEachRefused({
        {"a shape of a column the table lacks", "table 2 lines Line\n  id text\n  push brief: id amount\n",
         "push brief: names no column amount"},
        {"a date form on a text column", "table 2 lines Line\n  id text\n  push brief: id@local\n",
         "a date form belongs to a datetime column"},
        {"a date form that is none of the three", "table 2 lines Line\n  id text\n  at datetime\n  push brief: at@gmt\n",
         "a date form is @local, @utc or @seconds"},
        {"a value for null on a column that is never null", "table 2 lines Line\n  id text\n  push brief: id:'x'\n",
         "a value for null belongs to a nullable column"},
        {"a value for null that is no literal", "table 2 lines Line\n  id text\n  note text null\n  push brief: note:none\n",
         "must be null, true, false, a number or a quoted text"},
        {"one key twice", "table 2 lines Line\n  id text\n  note text null\n  push brief: id id=note\n", "sends id twice"},
        {"two lines of one shape", "table 2 lines Line\n  id text\n  push brief: id\n  push brief: id\n",
         "one push brief: line per table"},
        {"a list whose child lacks the shape", "table 2 lines Line\n  id text\n  push brief: id parts=accounts/brief\n",
         "accounts has no push brief: line"},
        {"a list of a table that is not described", "table 2 lines Line\n  id text\n  push brief: id parts=ledgers/brief\n",
         "no table ledgers"},
        {"a list item with lists of its own",
         "table 2 lines Line\n  id text\n  push brief: id\n  push nested: id parts=lines/brief\n"
         "table 3 books Book\n  id text\n  push brief: id lines=lines/nested\n",
         "has lists of its own"},
        {"a shape name that is no lower-case word", "table 2 lines Line\n  id text\n  push Brief: id\n",
         "lower case letters, digits and _"},
    });
}

TEST(SchemaGenerator, PushShapesSendTheirKeysUnderTheirNamesFormsAndValuesForNull)
{
    // The brief shape covers a renamed key, a value for null and a date form. The till shape adds
    // a column sent twice in two forms and a list whose items use the brief shape of accounts.
    const Generated run
        = generate(QString::fromLatin1(kAccounts)
                   + QStringLiteral("  push brief: id name=code kind:'none' opened@seconds\n"
                                    "table 2 books Book\n"
                                    "  id text\n"
                                    "  closed datetime null push=utc\n"
                                    "  rate real null\n"
                                    "  push till: id closed rate:0.0 closed_local=closed@local accounts=accounts/brief\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Takes the whole payload file, so a match shows that the code exists somewhere in it but not
    // in which function.
    const auto has = [&](const QString& text) { return run.payloads.contains(text); };
    // The shape's name becomes part of the function's name, and the opening brace makes this match
    // a definition and not a mere declaration.
    EXPECT_TRUE(has(QStringLiteral("OrderedJson syncBriefPayload(const Account& row)\n{")));
    EXPECT_TRUE(has(QStringLiteral(R"(payload.set(QStringLiteral("name"), row.code);)"))) << "a column under another key";
    EXPECT_TRUE(has(QStringLiteral(
        R"(payload.set(QStringLiteral("kind"), (row.kind ? OrderedJson(*row.kind) : OrderedJson(QStringLiteral("none"))));)")));
    // The @seconds suffix picks the UTC text in seconds for this shape, though the opened column
    // itself names no form.
    EXPECT_TRUE(has(QStringLiteral(R"(payload.set(QStringLiteral("opened"), syncUtcSecondsText(row.opened));)")));
    EXPECT_TRUE(has(QStringLiteral("    if (values.code.present())\n"
                                   "        payload.set(QStringLiteral(\"name\"), values.code.value());")))
        << "from values only the present ones";
    // A date keeps its column's form unless the shape names another.
    EXPECT_TRUE(has(
        QStringLiteral(R"(payload.set(QStringLiteral("closed"), (row.closed ? OrderedJson(syncUtcText(*row.closed)) : OrderedJson()));)")));
    // The same column goes out a second time: closed keeps the column's push=utc, while
    // closed_local overrides it with @local.
    EXPECT_TRUE(has(QStringLiteral(
        R"(payload.set(QStringLiteral("closed_local"), (row.closed ? OrderedJson(syncLocalText(*row.closed)) : OrderedJson()));)")));
    // Here the value after the colon replaces a null in the row itself: a book without a rate
    // sends 0.0.
    EXPECT_TRUE(has(QStringLiteral(R"(payload.set(QStringLiteral("rate"), (row.rate ? OrderedJson(*row.rate) : OrderedJson(0.0)));)")));
    // Built from companion values, the shape takes the list's items as companions too, so a
    // document can be sent without reading its rows back.
    EXPECT_TRUE(has(QStringLiteral("OrderedJson syncTillPayload(const BooksCompanion& values, const std::vector<AccountsCompanion>& accounts)")));
    EXPECT_TRUE(has(QStringLiteral("list.append(syncBriefPayload(item));"))) << "each item in its own table's shape";
    // The same keys also occur in other functions, such as the one built from companion values, so
    // the order is checked only between this function's start and its first return.
    const qsizetype till = run.payloads.indexOf(QStringLiteral("OrderedJson syncTillPayload(const Book& row"));
    // A start of -1 would make the cut below meaningless, so the test ends here.
    ASSERT_GE(till, 0);
    const QString shape = run.payloads.mid(till, run.payloads.indexOf(QStringLiteral("return payload;"), till) - till);
    // The closing quote is part of the search, so "closed" does not match inside "closed_local".
    const qsizetype closed = shape.indexOf(QStringLiteral("QStringLiteral(\"closed\")"));
    const qsizetype rate = shape.indexOf(QStringLiteral("QStringLiteral(\"rate\")"));
    const qsizetype local = shape.indexOf(QStringLiteral("QStringLiteral(\"closed_local\")"));
    // Looks for the call that stores the finished list, since the key on its own would not show
    // where the list is set.
    const qsizetype list = shape.indexOf(QStringLiteral("QStringLiteral(\"accounts\"), std::move(list)"));
    // Each position must exceed the one before and the first must be at least 0, so a missing key,
    // found at -1, fails the chain as well.
    EXPECT_TRUE(closed >= 0 && rate > closed && local > rate && list > local) << "the line's order";
}

} // namespace
