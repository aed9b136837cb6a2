/*
 * Checks how audit log entries are put into words and how they are loaded. The first tests need no
 * database: they build entries in memory, pass them with a lookup function to the wording
 * functions and compare the resulting text. The later tests write rows through a fixture's
 * database, load them back and check selection, order and the row cap. The last one also looks up
 * the journal entries behind a list of audit entries. Most wording tests share one small fixed set
 * of texts, so a label outside that set shows the fallback path.
 */
#include "features/reports/audit_vocabulary.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// The tenant that the fixture writes and loads by default. A row under another tenant must stay
// out of the results.
const QString kAuditTenant = QStringLiteral("t1");

// A catalogue of a few keys; any other key answers itself, as the catalogue does without a text.
QString auditTestTr(const QString& key)
{
    // Built once, on the first call. Field texts are filed under camel case keys, so the column
    // unit_price has to be turned into unitPrice before it is found here, while record types keep
    // the table name after their prefix, as in auditRecord_products.
    static const QHash<QString, QString> texts{{QStringLiteral("unitPrice"), QStringLiteral("Unit price")},
                                               {QStringLiteral("name"), QStringLiteral("Name")},
                                               {QStringLiteral("auditModuleSales"), QStringLiteral("Sales")},
                                               {QStringLiteral("auditActionCancel"), QStringLiteral("Cancelled")},
                                               {QStringLiteral("auditRecord_products"), QStringLiteral("Product")},
                                               {QStringLiteral("auditDeviceMobile"), QStringLiteral("Mobile")},
                                               {QStringLiteral("auditDeviceComputer"), QStringLiteral("Computer")},
                                               {QStringLiteral("auditDescCreated"), QStringLiteral("Created")},
                                               {QStringLiteral("auditDescDeleted"), QStringLiteral("Deleted")},
                                               {QStringLiteral("auditDescRestored"), QStringLiteral("Restored after being deleted")},
                                               {QStringLiteral("earlierValuesNotRecorded"), QStringLiteral("No earlier values")}};
    return texts.value(key, key);
}

// Fills just the members that the wording reads. Module, user and moment stay at their defaults,
// so an entry made here suits the text functions and not an insert.
AuditLog auditEntry(const QString& action, const std::vector<AuditChange>& changes = {}, const QString& table = QStringLiteral("products"))
{
    AuditLog entry;
    entry.action = action;
    entry.entityTable = table;
    entry.recordId = QStringLiteral("ab12cd34ef");
    // Without changes the member stays unset instead of holding an encoded empty list. The update
    // case that expects "No earlier values" rests on this.
    if (!changes.empty())
        entry.changes = encodeAuditChanges(changes);
    return entry;
}

// Gives each change its own field and values, so that a wrong order or a skipped change shows in
// the text. A count of 2 gives f0 from 0 to 1 and f1 from 1 to 2; no text exists for these keys,
// so they read as F0 and F1.
std::vector<AuditChange> auditChanges(int count)
{
    std::vector<AuditChange> changes;
    for (int i = 0; i < count; ++i)
        changes.push_back({QStringLiteral("f%1").arg(i), QString::number(i), QString::number(i + 1)});
    return changes;
}

// A label is looked up first, and a lookup that answers with the key itself counts as no text. The
// raw name is then made readable: reorder_level has no text and becomes "Reorder Level". A name of
// underscores alone has no words to show and stays as it is.
TEST(AuditVocabulary, LabelsTranslateOrFallBackToTheReadableKey)
{
    const TranslateFunction tr = &auditTestTr;
    struct Case {
        const char* name;
        QString shown;
        QString expected;
    };
    // The labels are worked out while this array is filled, so the loop below just compares. The
    // device cases show that blanks in front and letter case don't matter, and that a missing
    // device and one of blanks alone both read as a dash.
    const Case cases[] = {
        {"module with a text", auditModuleLabel(tr, QStringLiteral("sales")), QStringLiteral("Sales")},
        {"module without", auditModuleLabel(tr, QStringLiteral("fixed_assets")), QStringLiteral("Fixed Assets")},
        {"action with a text", auditActionLabel(tr, QStringLiteral("cancel")), QStringLiteral("Cancelled")},
        {"action without", auditActionLabel(tr, QStringLiteral("archive")), QStringLiteral("Archive")},
        {"record type with a text", auditRecordTypeLabel(tr, QStringLiteral("products")), QStringLiteral("Product")},
        {"record type without", auditRecordTypeLabel(tr, QStringLiteral("asset_vouchers")), QStringLiteral("Asset Vouchers")},
        {"field unit_price looks up unitPrice", auditFieldLabel(tr, QStringLiteral("unit_price")), QStringLiteral("Unit price")},
        {"field name looks up name", auditFieldLabel(tr, QStringLiteral("name")), QStringLiteral("Name")},
        {"field of underscores only", auditFieldLabel(tr, QStringLiteral("__")), QStringLiteral("__")},
        {"field without a text", auditFieldLabel(tr, QStringLiteral("reorder_level")), QStringLiteral("Reorder Level")},
        {"humanized camel case stays", _humanize(QStringLiteral("fiscalYear")), QStringLiteral("FiscalYear")},
        {"Android after blanks", auditDeviceType(tr, QStringLiteral("  ANDROID 14")), QStringLiteral("Mobile")},
        {"iOS", auditDeviceType(tr, QStringLiteral("iOS 17.2")), QStringLiteral("Mobile")},
        {"Windows", auditDeviceType(tr, QStringLiteral("Windows 11")), QStringLiteral("Computer")},
        {"blanks only", auditDeviceType(tr, QStringLiteral("   ")), QStringLiteral("—")},
        {"none", auditDeviceType(tr, std::nullopt), QStringLiteral("—")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.expected) << c.name;
}

// The fields a secret change names read in the screen's language, never as a humanised English
// key on a Pashto or Dari screen.
TEST(AuditVocabulary, TheSecretFieldsAreNamedInEveryLanguage)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    // One Latin letter is enough to show that a label fell back to its key or to English, as the
    // Pashto and Dari texts are in Arabic script.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const char* language : {"en", "ps", "fa"}) {
        // Answers the key when this language has no text of its own, which is how the label
        // functions recognise a missing text. The fallback then yields Latin letters and the check
        // below fails. The lambda refers to the loop's language, so it must not outlive this
        // round.
        const TranslateFunction tr = [&](const QString& key) {
            const QString text = catalogue.ownText(QString::fromLatin1(language), key);
            return text.isEmpty() ? key : text;
        };
        // The second text of each pair is the exact label expected in English. For the other two
        // languages it is not used, since there only the script is checked.
        const std::pair<const char*, const char*> fields[]
            = {{"password_hash", "Password"}, {"pin_hash", "PIN Code"}, {"setting_value", "Setting Value"}};
        for (const auto& [field, english] : fields) {
            const QString label = auditFieldLabel(tr, QString::fromLatin1(field));
            // Adds language, field and label to a failure message, as the same two checks run for
            // nine combinations.
            SCOPED_TRACE(std::string(language) + " " + field + ": " + label.toStdString());
            // Compares the characters; == on two char pointers would compare addresses.
            if (qstrcmp(language, "en") == 0)
                EXPECT_EQ(label, QString::fromLatin1(english));
            else
                EXPECT_FALSE(latin.match(label).hasMatch());
        }
    }
}

// Creating, deleting and restoring are worded by a fixed sentence. The update and cancel cases
// list their changes as field, old value and new value, and a count follows when there are more
// than three: five changes show F0 to F2 and then +2.
TEST(AuditVocabulary, ADescriptionNamesTheFirstThreeChangesAndCountsTheRest)
{
    const TranslateFunction tr = &auditTestTr;
    struct Case {
        const char* name;
        AuditLog entry;
        QString expected;
    };
    // The created entry carries two changes and still reads just "Created", so the action is
    // considered before the changes. An update whose changes are absent or can't be parsed falls
    // back to the same sentence, and a null old value is shown as a dash.
    const Case cases[] = {
        {"created", auditEntry(QStringLiteral("create"), auditChanges(2)), QStringLiteral("Created")},
        {"restored", auditEntry(QStringLiteral("restore")), QStringLiteral("Restored after being deleted")},
        {"deleted", auditEntry(QStringLiteral("delete")), QStringLiteral("Deleted")},
        {"no earlier values", auditEntry(QStringLiteral("update")), QStringLiteral("No earlier values")},
        {"a malformed text", [] {
             // auditEntry encodes its changes and so can't produce broken text. The entry is
             // therefore made first and its changes overwritten.
             AuditLog e = auditEntry(QStringLiteral("update"));
             e.changes = QStringLiteral("{not json");
             return e;
         }(),
         QStringLiteral("No earlier values")},
        {"three changes", auditEntry(QStringLiteral("update"), auditChanges(3)), QStringLiteral("F0: 0 → 1; F1: 1 → 2; F2: 2 → 3")},
        {"four changes", auditEntry(QStringLiteral("update"), auditChanges(4)), QStringLiteral("F0: 0 → 1; F1: 1 → 2; F2: 2 → 3; +1")},
        {"five changes", auditEntry(QStringLiteral("cancel"), auditChanges(5)), QStringLiteral("F0: 0 → 1; F1: 1 → 2; F2: 2 → 3; +2")},
        {"a null old value", auditEntry(QStringLiteral("update"), {{QStringLiteral("unit_price"), std::nullopt, QStringLiteral("12")}}),
         QStringLiteral("Unit price: — → 12")},
        // An older version or another device may have stored the hash itself.
        {"a secret stored in the clear", auditEntry(QStringLiteral("update"), {{QStringLiteral("pin_hash"), QStringLiteral("$2b$10$abc"), QStringLiteral("$2b$10$def")}}, QStringLiteral("users")),
         QStringLiteral("Pin Hash: •••• → ••••")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_auditDescription(tr, c.entry), c.expected) << c.name;

    // For a setting the field is called setting_value whatever the setting is, so the field name
    // can't tell whether the value is secret. The record label decides: lan_password hides both
    // values.
    AuditLog setting = auditEntry(QStringLiteral("update"), {{QStringLiteral("setting_value"), QStringLiteral("hash-1"), QStringLiteral("hash-2")}},
                                  QStringLiteral("pos_settings"));
    setting.recordLabel = QStringLiteral("lan_password");
    EXPECT_FALSE(_auditDescription(tr, setting).contains(QStringLiteral("hash"))) << "the local-network password is a secret";
    // Only the label differs from the check above, which shows that neither the table nor the
    // field name is enough to mask a value.
    setting.recordLabel = QStringLiteral("invoice_prefix");
    EXPECT_TRUE(_auditDescription(tr, setting).contains(QStringLiteral("hash-2"))) << "another setting shows its value";
}

TEST(AuditVocabulary, RecordsMomentsOptionsAndTextFilters)
{
    struct RecordCase {
        const char* name;
        QString id;
        std::optional<QString> label;
        QString shown;
    };
    // The id is cut to eight characters, so ab12cd34ef reads AB12CD34, and an id shorter than that
    // must not be padded or fail. A label takes the place of the id and keeps its own letter case.
    const RecordCase records[] = {
        {"no label: the id's first eight characters in upper case", QStringLiteral("ab12cd34ef"), std::nullopt, QStringLiteral("AB12CD34")},
        {"no label: a 5-character id whole", QStringLiteral("ab12c"), std::nullopt, QStringLiteral("AB12C")},
        {"the label as written", QStringLiteral("ab12c"), QStringLiteral("INV-00042"), QStringLiteral("INV-00042")},
    };
    for (const RecordCase& c : records) {
        AuditLog entry = auditEntry(QStringLiteral("update"));
        entry.recordId = c.id;
        entry.recordLabel = c.label;
        EXPECT_EQ(auditRecordText(entry), c.shown) << c.name;
    }
    // The day comes before the month, and the seconds are dropped, not rounded: 09:07:40 reads
    // 09:07.
    EXPECT_EQ(auditMomentText(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 40))), QStringLiteral("05/03/2025 09:07"));

    // Four values become two options: the empty one is left out, the repeated one is kept once and
    // the rest are sorted. Each option holds the text to show first and the raw value to filter by
    // second.
    EXPECT_EQ(_options({QStringLiteral("sales"), QString(), QStringLiteral("accounts"), QStringLiteral("sales")},
                       [](const QString& v) { return v.toUpper(); }),
              (QList<ReportFilterOption>{{QStringLiteral("ACCOUNTS"), QStringLiteral("accounts")},
                                         {QStringLiteral("SALES"), QStringLiteral("sales")}}));
    struct Case {
        std::optional<QString> value;
        QString filter;
        bool matches;
    };
    // A missing value matches an empty filter but no other text. The rest match on any part of the
    // value without regard to letter case, also beyond ASCII, as É against é shows.
    const Case cases[] = {{std::nullopt, QString(), true},
                          {std::nullopt, QStringLiteral("x"), false},
                          {QStringLiteral("Karim Traders"), QStringLiteral("KARIM"), true},
                          {QStringLiteral("دفتر کابل"), QStringLiteral("کابل"), true},
                          {QStringLiteral("Café Kabul"), QStringLiteral("CAFÉ"), true},
                          {QStringLiteral("Nazir"), QStringLiteral("karim"), false}};
    for (const Case& c : cases)
        EXPECT_EQ(auditTextMatches(c.value, c.filter), c.matches) << c.value.value_or(QStringLiteral("<none>")).toStdString() << " / "
                                                                  << c.filter.toStdString();
}

// Gives each test a business file whose audit log starts empty, with short helpers that write one
// audit row or one journal entry.
class AuditLoadTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the next statement already uses its
        // database.
        BusinessFileTest::SetUp();
        // Removes any audit rows the file starts with, so that the lists and counts below contain
        // just what a test has logged.
        db().customStatement(QStringLiteral("DELETE FROM audit_logs"));
    }
    void log(const QString& id, const QDateTime& when, const QString& table = QStringLiteral("products"),
             const QString& record = QStringLiteral("p1"), const QString& action = QStringLiteral("update"),
             const QString& tenant = kAuditTenant)
    {
        // The tenant is the last parameter of this helper so that it can be left out, but the
        // insert takes it second, right after the id.
        db().auditLogs().insert(AuditLogsCompanion::insert(id, tenant, when, QStringLiteral("inventory"), action, table, record));
    }
    // Writes an entry together with one line, whose id is the entry's id with -d added. The line
    // names the account cash, which the test inserts before calling this.
    void journal(const QString& id, const QString& reference, const QDateTime& when, const QString& description)
    {
        auto entry = JournalEntriesCompanion::insert(id, kAuditTenant);
        entry.referenceId = reference;
        entry.referenceType = QStringLiteral("sale");
        entry.entryDate = when;
        entry.description = description;
        db().journalEntries().insert(entry);
        db().journalLines().insert(JournalLinesCompanion::insert(id + QStringLiteral("-d"), id, QStringLiteral("cash")));
    }
};

TEST_F(AuditLoadTest, TheNewestOfThePeriodToTheEndOfItsLastDayTheTenantsOnlyAndTheCap)
{
    // Five rows around a period from 10 to 12 March. Row a lies inside it, d is a minute newer, b
    // is in the last minute of the final day and c one second past the midnight after it.
    const QDateTime day(QDate(2026, 3, 10), QTime(8, 0));
    log(QStringLiteral("a"), day);
    log(QStringLiteral("b"), QDateTime(QDate(2026, 3, 12), QTime(23, 59, 30)));
    log(QStringLiteral("c"), QDateTime(QDate(2026, 3, 13), QTime(0, 0, 1)));
    log(QStringLiteral("d"), day.addSecs(60), QStringLiteral("products"), QStringLiteral("p1"), QStringLiteral("delete"));
    log(QStringLiteral("theirs"), day, QStringLiteral("products"), QStringLiteral("p1"), QStringLiteral("update"), QStringLiteral("t2"));
    // Keeps the order of the loaded entries, so comparing the lists checks the sorting as well as
    // the selection.
    const auto ids = [](const AuditLoad& load) {
        QStringList out;
        for (const AuditLog& e : load.entries)
            out << e.id;
        return out;
    };
    const QDateTime from(QDate(2026, 3, 10), QTime(0, 0));
    // The end is given as 09:00, yet row b at 23:59:30 is expected: only the day of the end
    // counts, not its time.
    const QDateTime to(QDate(2026, 3, 12), QTime(9, 0));
    EXPECT_EQ(ids(_loadAuditLogs(db(), kAuditTenant, from, to)), (QStringList{"b", "d", "a"})) << "to 23:59:59 of the to-day, newest first";
    EXPECT_EQ(ids(_loadAuditLogs(db(), kAuditTenant, std::nullopt, std::nullopt)), (QStringList{"c", "b", "d", "a"})) << "open: all";
    EXPECT_EQ(ids(_loadAuditLogs(db(), kAuditTenant, std::nullopt, std::nullopt, QSet<QString>{QStringLiteral("delete")})),
              QStringList{"d"});

    // The cap is 5000 rows. A load that reaches it is marked as capped even when exactly that many
    // rows exist, and 4999 rows are not.
    for (const int count : {4999, 5000}) {
        // The second round uses the ids e0, e1 and so on again, so the rows of the first round
        // must be gone.
        db().customStatement(QStringLiteral("DELETE FROM audit_logs"));
        // One transaction for the whole batch spares a commit for each of the thousands of rows.
        db().transaction([&] {
            for (int i = 0; i < count; ++i)
                log(QStringLiteral("e%1").arg(i), day.addSecs(i));
        });
        const AuditLoad load = _loadAuditLogs(db(), kAuditTenant, std::nullopt, std::nullopt);
        EXPECT_EQ(int(load.entries.size()), count);
        EXPECT_EQ(load.capped, count == 5000) << count;
    }
}

TEST_F(AuditLoadTest, AJournalIsWordedByItsOwnEntryOrTheEarliestOfItsDocument)
{
    db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("cash"), kAuditTenant, QStringLiteral("1000"), QStringLiteral("Cash"),
                                                           QStringLiteral("asset")));
    // The later entry is inserted first, so taking the first row found would give the wrong text.
    // Only comparing the dates leads to "first one".
    journal(QStringLiteral("j-late"), QStringLiteral("inv-1"), QDateTime(QDate(2026, 3, 9), QTime(9, 0)), QStringLiteral("later one"));
    journal(QStringLiteral("j-early"), QStringLiteral("inv-1"), QDateTime(QDate(2026, 3, 8), QTime(9, 0)), QStringLiteral("first one"));
    // More journal entries than one statement binds, to walk the chunks.
    db().transaction([&] {
        // Each of these has its own reference, so none of them competes with the two entries of
        // inv-1, although their date is earlier.
        for (int i = 0; i < 450; ++i)
            journal(QStringLiteral("j%1").arg(i), QStringLiteral("other-%1").arg(i), QDateTime(QDate(2026, 2, 1), QTime(9, 0)),
                    QStringLiteral("manual %1").arg(i));
    });
    std::vector<AuditLog> entries;
    for (int i = 0; i < 450; ++i)
        entries.push_back(auditEntry(QStringLiteral("create"), {}, QStringLiteral("journal_entries")));
    for (int i = 0; i < 450; ++i)
        entries[std::size_t(i)].recordId = QStringLiteral("j%1").arg(i);
    AuditLog invoice = auditEntry(QStringLiteral("create"), {}, QStringLiteral("sales_invoices"));
    invoice.recordId = QStringLiteral("inv-1");
    entries.push_back(invoice);
    AuditLog product = auditEntry(QStringLiteral("create"));
    entries.push_back(product);
    // Stands for a journal entry that is no longer in the table: no row has the id gone, so the
    // lookup must answer with nothing.
    AuditLog removed = auditEntry(QStringLiteral("delete"), {}, QStringLiteral("journal_entries"));
    removed.recordId = QStringLiteral("gone");
    entries.push_back(removed);

    // Loads what all the entries need in one call. The wording below then works from the lookup
    // alone, without the database.
    const _JournalLookup lookup = _loadJournalLookup(db(), kAuditTenant, entries);
    // Uses the program's own texts instead of the small test set. The words before the description
    // depend on them, which is why only the end of the result is compared.
    const TranslateFunction tr = [](const QString& key) { return kv::t(key); };
    const struct {
        const char* name;
        AuditLog entry;
        std::optional<QString> endsWith;
    } cases[] = {
        {"an invoice with two journal entries: the earlier", invoice, QStringLiteral("first one")},
        {"a journal entry past the first chunk", entries[449], QStringLiteral("manual 449")},
        {"a journal entry of the first chunk", entries[0], QStringLiteral("manual 0")},
        {"a product has no journal", product, std::nullopt},
        {"a removed journal entry has nothing to word", removed, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QString> words = lookup.detailsFor(tr, c.entry);
        // Stops the test when just one side has a value, so the expected text below is read only
        // when it exists.
        ASSERT_EQ(words.has_value(), c.endsWith.has_value()) << c.name;
        if (words) {
            EXPECT_TRUE(words->endsWith(*c.endsWith)) << c.name << ": " << words->toStdString();
        }
    }
    // All journal lines post to cash, and the lookup holds that account once however many lines
    // name it.
    EXPECT_EQ(lookup.chartAccounts.size(), 1);
}

} // namespace
