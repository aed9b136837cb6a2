// Random and mutated pages of pulled changes, applied to one file page by page and, change by
// change in transactions of their own, to a second: both files must end alike and skip the same
// changes, a malformed envelope must leave its page out, and the files must stay sound.
// KESTROVAN_FUZZ_SEED replays a run; KESTROVAN_FUZZ_CHANGES sets its size: 30000 by default,
// which keeps the test run short; the full run is KESTROVAN_FUZZ_CHANGES=100000.
#include "platform/sync/apply_engine.h"
#include "platform/sync/pulled_row_mapping.h"
#include "pulled_apply_fixture.h"

#include <iostream>
#include <random>

namespace {

// Makes random but repeatable input. Every random choice draws from the one generator m_random, so
// a seed replays the same changes on the same build only while the draws keep their order and
// number: one more call to chance() in row() alters all that follows. envelope() builds a
// well-formed change from row() and children(), which take their values from valueFor();
// malformed() builds what a page must be refused for.
class Fuzzer {
public:
    explicit Fuzzer(quint64 seed)
        : m_random(seed)
    {
        // Keeps the tables a payload can be made for: those written by setting key, whose payload
        // envelope() spells out, and those with a mapping, whose rules row() reads. The pointers
        // lead into the dispatch table itself, so it must outlive the fuzzer.
        for (const PulledTableCase& c : pulledDispatchTable())
            if (c.path == PulledWritePath::BySettingKey || hasPulledMapping(c.table))
                m_tables.push_back(&c);
    }

    // Draws from 0 to n - 1, both included, so n must be at least 1. Callers that pick from an
    // array pass its length, which has to follow when an entry is added.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    bool chance(int percent) { return below(100) < percent; }

    // depth ends the recursion. At depth 0 and 1 all eleven cases can come, deeper only the first
    // nine, which don't nest: an array in an array holds plain values at most.
    QJsonValue anyValue(int depth = 0)
    {
        switch (below(depth > 1 ? 9 : 11)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return chance(50);
        case 2:
            // Gives -1, 0, 1, 2 or 3, so numbers that could pass for a flag come next to ones that
            // can't.
            return below(5) - 1;
        case 3:
            return 1.0;
        case 4:
            return below(100000) / 7.0;
        case 5:
            return QStringLiteral("1");
        case 6:
            return text();
        case 7:
            return moment();
        case 8:
            // Far beyond a 64-bit integer, so integer columns meet a number that doesn't fit.
            return 1e300;
        case 9:
            return QJsonObject{{QStringLiteral("en"), anyValue(depth + 1)}, {QStringLiteral("ar"), text()}};
        default:
            return QJsonArray{anyValue(depth + 1), anyValue(depth + 1)};
        }
    }
    QString text()
    {
        static const char* const words[] = {"", "Tea", "چای", "a\"b", "  spaced ", "1000", "x;DROP TABLE users"};
        // The words are UTF-8 in the source, and fromLatin1 would break the Persian one into other
        // letters.
        return QString::fromUtf8(words[below(7)]);
    }
    // Twelve ids in all, id-0 to id-11, so later changes keep meeting the rows of earlier ones,
    // and updates and deletes have something to act on.
    QString id() { return QStringLiteral("id-%1").arg(below(12)); }
    QJsonValue moment()
    {
        // A moment in UTC, one without a zone, a bare date, one with microseconds and an offset, a
        // day no calendar has and a text that is no date.
        static const char* const forms[] = {"2024-03-05T10:30:00Z", "2024-03-05T10:30:00",
                                            "2024-03-05",           "2024-03-05T10:30:00.123456+04:30",
                                            "2024-02-30",           "later"};
        return QString::fromLatin1(forms[below(6)]);
    }

    // A value of the kind the rule reads, or now and then anything at all.
    QJsonValue valueFor(const PulledRule& rule)
    {
        if (chance(8))
            return anyValue();
        switch (rule.kind) {
        case PulledKind::RequiredText:
            return rule.column == QLatin1String("id") ? QJsonValue(id()) : QJsonValue(text());
        case PulledKind::Text:
        case PulledKind::OptionalText:
        case PulledKind::TextForm:
            return rule.column.endsWith(QLatin1String("_id")) ? QJsonValue(id()) : QJsonValue(text());
        case PulledKind::Real:
        case PulledKind::OptionalReal:
        case PulledKind::Integer:
        case PulledKind::OptionalInteger:
            // From -100 to 399.75 in steps of a quarter, so integer kinds also get negative
            // numbers and fractions.
            return below(2000) / 4.0 - 100;
        case PulledKind::WholeNumber:
            return below(10);
        case PulledKind::Flag:
        case PulledKind::StrictFlag:
            // Half are the literal true, the rest the numbers 0 and 1, which a strict flag may
            // read differently. The literal false comes only through anyValue().
            return chance(50) ? QJsonValue(true) : QJsonValue(below(2));
        case PulledKind::Moment:
        case PulledKind::LocalMoment:
            return moment();
        default:
            return anyValue();
        }
    }

    QJsonObject row(const PulledMapping& mapping)
    {
        QJsonObject payload;
        for (const PulledRule& rule : mapping.rules) {
            // Each key of a rule is drawn by itself, so a payload can hold several keys of one
            // rule with different values, or none. Leaving out about 15 in 100 also makes payloads
            // without an id.
            for (const QString& key : rule.keys) {
                if (chance(85) && !key.contains(QLatin1Char('.')))
                    payload.insert(key, valueFor(rule));
            }
        }
        if (chance(30))
            payload.insert(QStringLiteral("tenant_id"), QStringLiteral("another-tenant"));
        return payload;
    }

    QJsonValue children(const PulledChildList& list)
    {
        // A quarter of the lists aren't built as lists: half of these are null, the others any
        // value.
        if (chance(25))
            return chance(50) ? QJsonValue(QJsonValue::Null) : anyValue();
        if (list.shape == PulledListShape::NameEntries) {
            QJsonObject names;
            // With two rounds the same language can come twice; the second insert then replaces
            // the first, so the object has none, one or two entries.
            for (int i = below(3); i > 0; --i)
                names.insert(chance(50) ? QStringLiteral("en") : QStringLiteral("fa"),
                             chance(90) ? QJsonValue(text()) : anyValue());
            return names;
        }
        QJsonArray items;
        const PulledMapping& mapping = pulledMapping(list.table);
        for (int i = below(4); i > 0; --i) {
            // A bare text where a line object belongs.
            if (chance(5)) {
                items.append(text());
                continue;
            }
            QJsonObject line = row(mapping);
            if (list.shape == PulledListShape::JournalLines) {
                static const char* const codes[] = {"1000", "1100", "5000", "7777"};
                line.insert(QStringLiteral("account_code"), QString::fromLatin1(codes[below(4)]));
                if (chance(50))
                    line.insert(QStringLiteral("account_type"), chance(90) ? QJsonValue(QStringLiteral("expense")) : anyValue());
            }
            items.append(line);
        }
        return items;
    }

    QJsonObject envelope()
    {
        QJsonObject change;
        // A wipe is one change in two hundred: each one makes every prepared statement of both
        // files prepare again, and at one in fifty the run took four times as long.
        const int pick = below(1000);
        QJsonObject payload;
        QString table;
        // Out of 1000 draws, 0 to 4 give a wipe, 5 to 44 one of the fixed names below with nothing
        // but an id, and the other 955 a table with a full payload.
        if (pick < 5) {
            table = QStringLiteral("__wipe__");
        } else if (pick < 45) {
            static const char* const others[] = {"journal_lines", "tenants", "products", "sales_invoices", "nope"};
            table = QString::fromLatin1(others[below(5)]);
            payload.insert(QStringLiteral("id"), id());
        } else {
            const PulledTableCase& c = *m_tables[static_cast<size_t>(below(static_cast<int>(m_tables.size())))];
            table = c.table;
            if (c.path == PulledWritePath::BySettingKey) {
                static const char* const keys[] = {"invoice_prefix", "theme", "lan_password", "business_name"};
                payload = QJsonObject{
                    {QStringLiteral("id"), id()},
                    {QStringLiteral("setting_key"), chance(90) ? QJsonValue(QString::fromLatin1(keys[below(4)])) : anyValue()},
                    {QStringLiteral("setting_value"), chance(90) ? QJsonValue(text()) : anyValue()}};
            } else {
                payload = row(pulledMapping(c.table));
                for (const PulledChildList& list : c.children)
                    if (chance(80))
                        payload.insert(list.key, children(list));
            }
        }
        static const char* const ops[] = {"create", "update", "delete", "", "insert"};
        change.insert(QStringLiteral("table"), table);
        change.insert(QStringLiteral("op"), QString::fromLatin1(ops[below(5)]));
        if (!chance(10))
            change.insert(QStringLiteral("payload"), chance(3) ? QJsonValue(QJsonValue::Null) : QJsonValue(payload));
        // Read from the payload as built, even when the envelope left it out or sent null, so a
        // change can name its record through recordUuid alone. When a text id isn't copied, 30
        // times in 100, the payload's id has to serve.
        const QJsonValue payloadId = payload.value(QStringLiteral("id"));
        // A payload id of another type may stand in for no record id: that envelope is malformed.
        if (!payloadId.isString() && !payloadId.isNull() && !payloadId.isUndefined())
            change.insert(QStringLiteral("recordUuid"), id());
        else if (chance(70) && payloadId.isString())
            change.insert(QStringLiteral("recordUuid"), payloadId);
        return change;
    }

    // An envelope no page may hold.
    QJsonValue malformed()
    {
        // In turn: a number as table, an array as payload, a boolean as op, a numeric payload id
        // without a record id, and a text instead of an object.
        switch (below(5)) {
        case 0:
            return QJsonObject{{QStringLiteral("table"), below(9)}};
        case 1:
            return QJsonObject{{QStringLiteral("table"), QStringLiteral("accounts")}, {QStringLiteral("payload"), QJsonArray{}}};
        case 2:
            return QJsonObject{{QStringLiteral("table"), QStringLiteral("accounts")}, {QStringLiteral("op"), true}};
        case 3:
            return QJsonObject{{QStringLiteral("payload"), QJsonObject{{QStringLiteral("id"), 4}}}};
        default:
            return text();
        }
    }

private:
    std::mt19937_64 m_random;
    std::vector<const PulledTableCase*> m_tables;
};

// Later than every moment the fuzzer sends and than the apply time: only the engine's own clock.
const qint64 kEngineClockFrom = QDateTime::currentSecsSinceEpoch() - 3600;

// Whether a mapping writes the column; one it never writes takes the engine's current time.
bool mapped(const QString& table, const QString& column)
{
    if (!hasPulledMapping(table))
        return false;
    for (const PulledRule& rule : pulledMapping(table).rules)
        if (rule.column == column)
            return true;
    return false;
}

// Every row of every table, without the values a device makes for itself (stamps of the
// engine's clock, the ids of accounts a journal line creates).
std::vector<std::vector<SqlValue>> contents(AppDatabase& db)
{
    std::vector<std::vector<SqlValue>> all;
    for (const TableInfo* table : AppDatabase::registry()) {
        QStringList columns;
        for (const ColumnInfo& c : table->columns) {
            // Leaving out the account id also means leaving out the journal line's column that
            // points to it, or equal lines would differ by their reference.
            if ((c.defaultSql.contains(QLatin1String("strftime")) && !mapped(table->sqlName, c.sqlName))
                || (table->sqlName == QLatin1String("coa_accounts") && c.sqlName == QLatin1String("id"))
                || (table->sqlName == QLatin1String("journal_lines") && c.sqlName == QLatin1String("coa_account_id")))
                continue;
            const QString name = QLatin1Char('"') + c.sqlName + QLatin1Char('"');
            // A mapped column a change left out takes the engine's clock on insert: the two files
            // insert at different moments, so such stamps (later than any pulled or applied time)
            // compare as one value.
            if (c.defaultSql.contains(QLatin1String("strftime")))
                columns.append(QStringLiteral("CASE WHEN %1 >= %2 THEN -1 ELSE %1 END").arg(name).arg(kEngineClockFrom));
            else
                columns.append(name);
        }
        const QString list = columns.join(u',');
        // The table's name is the first cell, so a difference shows where it is. Sorting by the
        // whole column list makes the order of insertion irrelevant.
        for (auto& row :
             db.customSelect(QStringLiteral("SELECT '%1', %2 FROM \"%1\" ORDER BY %2").arg(table->sqlName, list)).rows)
            all.push_back(std::move(row));
    }
    return all;
}

// The first row where two contents differ, for the failure message.
std::string firstDifference(const std::vector<std::vector<SqlValue>>& a, const std::vector<std::vector<SqlValue>>& b)
{
    auto text = [](const std::vector<SqlValue>& row) {
        QStringList cells;
        for (const SqlValue& v : row)
            cells.append(v.isNull() ? QStringLiteral("null") : v.toText());
        return cells.join(QStringLiteral(" | ")).toStdString();
    };
    // Runs to the longer of the two, so surplus rows at the end show as well, with "-" for the
    // side that has none.
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return "page apply: " + (i < a.size() ? text(a[i]) : std::string("-"))
                + "\nalone:      " + (i < b.size() ? text(b[i]) : std::string("-"));
    }
    return {};
}

class PulledFuzzTest : public PulledApplyTest {
protected:
    void SetUp() override
    {
        // First, as the lines below use m_options, which the base fixture holds.
        PulledApplyTest::SetUp();
        m_referenceConnection = SqliteExecutor::openEncrypted(path(QStringLiteral("reference.db")),
                                                              databaseKeyForPassword(QStringLiteral("secret1")));
        m_reference = std::make_unique<AppDatabase>(*m_referenceConnection);
        m_reference->migrate();
        // One commit per change: without waiting for the disk, so the run stays short.
        m_referenceConnection->execute(QStringLiteral("PRAGMA synchronous = OFF"));
        m_referenceOptions.clock = m_options.clock;
        // The reference counts its new ids by itself, and a change that fails doesn't give its
        // numbers back.
        m_referenceOptions.newId = [this] { return QStringLiteral("new-%1").arg(++m_referenceIds); };
        // Both files share this hook and read the same flag, so a failing backup stops a wipe in
        // both or in neither.
        m_options.backupBeforeWipe = [this](AppDatabase&) {
            if (m_failBackup)
                throw std::runtime_error("disk full");
        };
        m_referenceOptions.backupBeforeWipe = m_options.backupBeforeWipe;
    }
    void TearDown() override
    {
        // The database works on the connection by reference, so it has to go first.
        m_reference.reset();
        m_referenceConnection.reset();
        PulledApplyTest::TearDown();
    }

    std::unique_ptr<SqliteExecutor> m_referenceConnection;
    std::unique_ptr<AppDatabase> m_reference;
    PulledApplyOptions m_referenceOptions;
    int m_referenceIds = 0;
    bool m_failBackup = false;
};

TEST_F(PulledFuzzTest, RandomPagesApplyWholeChangesOrSkipThemAndMalformedPagesLeaveNothing)
{
    const quint64 seed = qEnvironmentVariableIsSet("KESTROVAN_FUZZ_SEED")
        ? qEnvironmentVariable("KESTROVAN_FUZZ_SEED").toULongLong()
        : std::random_device{}();
    const int total
        = qEnvironmentVariableIsSet("KESTROVAN_FUZZ_CHANGES") ? qEnvironmentVariableIntValue("KESTROVAN_FUZZ_CHANGES") : 30000;
    // Printed and flushed before the first draw, so even a crash leaves the seed behind.
    std::cout << "[ fuzz     ] seed " << seed << " (replay with KESTROVAN_FUZZ_SEED=" << seed << "), " << total << " changes"
              << std::endl;
    RecordProperty("seed", std::to_string(seed));
    Fuzzer fuzz(seed);
    LogCapture log;
    int applied = 0;
    int pages = 0;
    // Changes on malformed pages don't count towards the total. A page holds up to 60 changes, so
    // a run can pass the total by at most 59.
    while (applied < total) {
        ++pages;
        QJsonArray page;
        for (int i = 1 + fuzz.below(60); i > 0; --i)
            page.append(fuzz.envelope());
        m_failBackup = fuzz.chance(30);
        if (fuzz.chance(3)) {
            // Any place from before the first change to after the last, so valid changes can come
            // ahead of the malformed one.
            page.insert(fuzz.below(static_cast<int>(page.size()) + 1), fuzz.malformed());
            // SQLite's total_changes() doesn't go back on a rollback. An equal count therefore
            // shows that no row was written at all, not merely that the writes were undone.
            const qint64 before = db().customSelect(QStringLiteral("SELECT total_changes()")).rows[0][0].toInt();
            ASSERT_THROW(apply(page), MalformedSyncPageError) << "seed " << seed << " page " << pages;
            ASSERT_EQ(db().customSelect(QStringLiteral("SELECT total_changes()")).rows[0][0].toInt(), before)
                << "seed " << seed << " page " << pages;
            continue;
        }
        LogCapture::lines().clear();
        apply(page);
        // Tells how many changes were skipped, not which: each SKIPPED line sets the next free
        // place, so three lines set places 0, 1 and 2.
        std::vector<bool> skipped(static_cast<size_t>(page.size()), false);
        for (const QString& line : LogCapture::lines())
            if (line.startsWith(QLatin1String("[Sync] SKIPPED")))
                skipped[static_cast<size_t>(std::count(skipped.begin(), skipped.end(), true))] = true;
        // The reference: each change alone in a transaction of its own, undone whole on failure.
        int failures = 0;
        for (const QJsonValue& element : page) {
            const QJsonObject c = element.toObject();
            const QJsonObject payload = c.value(QStringLiteral("payload")).toObject();
            const QString recordId = c.contains(QStringLiteral("recordUuid")) ? c.value(QStringLiteral("recordUuid")).toString()
                                                                              : payload.value(QStringLiteral("id")).toString();
            try {
                m_reference->transaction([&] {
                    SyncNotifier::_applyOne(*m_reference, c.value(QStringLiteral("table")).toString(),
                                            c.value(QStringLiteral("op")).toString(), payload, recordId, kLocalTenant,
                                            m_referenceOptions);
                });
            } catch (const std::exception&) {
                ++failures;
            }
        }
        ASSERT_EQ(std::count(skipped.begin(), skipped.end(), true), failures) << "seed " << seed << " page " << pages;
        applied += static_cast<int>(page.size());
        // Reading both files whole is slow, so it happens at page numbers divisible by 200 and
        // after the last page.
        if (pages % 200 == 0 || applied >= total) {
            const auto here = contents(db());
            const auto there = contents(*m_reference);
            ASSERT_TRUE(here == there) << "seed " << seed << " page " << pages << "\n" << firstDifference(here, there);
        }
    }
    EXPECT_EQ(db().customSelect(QStringLiteral("PRAGMA integrity_check")).rows[0][0], SqlValue("ok"));
    EXPECT_EQ(m_reference->customSelect(QStringLiteral("PRAGMA integrity_check")).rows[0][0], SqlValue("ok"));
}

} // namespace
