/*
 * Writes journal entries, lines and accounts with plain SQL and checks the rows that triggers
 * derive from them: for each entry its first debit and credit line, its sums and its folded
 * description, and from those the counts per day. The helper kept() writes both derived tables as
 * one text, and ensureJournalEntrySides with true derives them again, so a test reads kept()
 * before and after that call and compares. Two tests put older indexes or triggers into the file
 * and open it again to see what the next open changes. The last two cover the character class that
 * decides which descriptions are marked as folding otherwise.
 */
#include "database/journal_entry_sides.h"

#include "database/app_database.h"
#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class JournalEntrySidesTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    // Entries come first, then the day rows, each in a fixed order, so equal tables give equal
    // text whatever order the writes came in.
    QString kept()
    {
        QStringList out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT entry_id, tenant_id, entry_date, reference_type, desc_key, "
                                                                "folds, debit_account, debit_line, credit_account, credit_line, "
                                                                "lines, shown_debit, shown_credit FROM journal_entry_sides "
                                                                "ORDER BY entry_id"))
                                   .rows) {
            QStringList cells;
            // A null gets its own sign, because an empty account is a value the tests write too
            // and must not look the same as none.
            for (std::size_t i = 0; i < 11; ++i)
                cells << (row[i].isNull() ? QStringLiteral("∅") : row[i].toText());
            cells << QString::number(row[11].toReal(), 'f', 6) << QString::number(row[12].toReal(), 'f', 6);
            out << cells.join(u'|');
        }
        // A day whose entries have all gone may keep a row at zero; leaving it out makes it equal
        // to a day without a row.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, day, debit_account, credit_account, entries, folds, "
                                                                "shown_debit, shown_credit FROM journal_side_days WHERE entries "
                                                                "<> 0 ORDER BY 1, 2, 3, 4"))
                                   .rows)
            out << QStringLiteral("day %1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText(), row[5].toText())
                       .arg(row[6].toReal(), 0, 'f', 6)
                       .arg(row[7].toReal(), 0, 'f', 6);
        return out.join(u'\n');
    }
};

// What the triggers keep after thousands of random writes in any order (lines before their
// entry, the exchange difference account coming and going, lines moved between entries), and
// the day counts kept from it, equal the rows derived again from the journal.
TEST_F(JournalEntrySidesTest, KeptSidesEqualARecountAfterRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_JOURNAL_SIDES_SEED", 20261219ULL);
    // Names the seed in any failure, so the same writes can be run again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    // The chart holds a1 to a3 throughout, fx comes and goes, and "gone" is never added, so some
    // lines name an account the chart does not have.
    const QStringList accounts{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("fx"),
                               QStringLiteral("gone"), QStringLiteral("")}; // "": a line without an account
    // The null text is written as NULL. The others cover two spellings that differ only in ASCII
    // case, a capital beyond ASCII, a script without case, and a capital beyond the 16-bit range.
    const QStringList descriptions{QString(), QStringLiteral("Rent"), QStringLiteral("rent"), QString::fromUtf8("Élan"),
                                   QString::fromUtf8("کرایه"), QString::fromUtf8("𐐀x")};
    // Each account's code is its own id at first, so none of the three starts with code 4300.
    for (const char* id : {"a1", "a2", "a3"})
        exec(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES (?, 't1', ?, ?, "
                            "'asset')"),
             {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(id)});
    const auto description = [&] {
        const QString text = descriptions[pick(int(descriptions.size()))];
        return text.isNull() ? SqlValue() : SqlValue(text);
    };
    // A third of the amounts are zero and the rest are eighths up to 500, so sums are exact in a
    // double. Both amounts of a line are drawn apart: it may have a debit and a credit at once, or
    // neither.
    const auto amount = [&] { return pick(3) == 0 ? 0.0 : (1 + pick(4000)) / 8.0; };
    int made = 0;
    // Only sixty ids, e0 to e59, so writes often meet an entry that already exists, or one deleted
    // before.
    const auto entryId = [&] { return QStringLiteral("e%1").arg(pick(60)); };
    const auto anyLine = [&] { return seededRowId(db(), QStringLiteral("journal_lines"), rng()); };
    for (int round = 0; round < 6; ++round) {
        db().transaction([&] {
            for (int i = 0; i < 600; ++i) {
                // Drawn on every pass, also where the chosen case makes no use of it.
                const QString entry = entryId();
                switch (pick(11)) {
                case 0:
                case 1:
                    // An id already present is skipped. The dates span 100000 seconds from
                    // 1700000000 and so fall on three day numbers, 19675 to 19677.
                    exec(QStringLiteral("INSERT OR IGNORE INTO journal_entries (id, tenant_id, entry_date, reference_type, "
                                        "description) VALUES (?, ?, ?, ?, ?)"),
                         {entry, pick(4) == 0 ? QStringLiteral("t2") : QStringLiteral("t1"), 1700000000 + pick(100000),
                          pick(3) == 0 ? SqlValue() : SqlValue(QStringLiteral("manual")), description()});
                    break;
                case 2:
                case 3:
                case 4:
                    // Lines may come before their entry.
                    exec(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) VALUES "
                                        "(?, ?, ?, ?, ?)"),
                         {QStringLiteral("l%1").arg(++made), entry, accounts[pick(int(accounts.size()))], amount(), amount()});
                    break;
                // If the line held a side of its entry, the next line that fits must take that
                // side.
                case 5:
                    if (const SqlValue line = anyLine(); !line.isNull())
                        exec(QStringLiteral("DELETE FROM journal_lines WHERE id = ?"), {line});
                    break;
                case 6:
                    // New amounts and a new account can give the line a side or take it away, and
                    // change the sums of its entry.
                    if (const SqlValue line = anyLine(); !line.isNull())
                        exec(QStringLiteral("UPDATE journal_lines SET debit = ?, credit = ?, coa_account_id = ? WHERE id = ?"),
                             {amount(), amount(), accounts[pick(int(accounts.size()))], line});
                    break;
                // Two entries change here: the one the line leaves and the one it joins, which may
                // be missing or be the same.
                case 7:
                    if (const SqlValue line = anyLine(); !line.isNull())
                        exec(QStringLiteral("UPDATE journal_lines SET journal_entry_id = ? WHERE id = ?"), {entry, line});
                    break;
                case 8:
                    // Seven seconds seldom cross midnight, so the day mostly stays while the
                    // tenant may change; the day counts must follow both. An id that does not
                    // exist changes nothing.
                    exec(QStringLiteral("UPDATE journal_entries SET entry_date = entry_date + 7, description = ?, tenant_id = ? "
                                        "WHERE id = ?"),
                         {description(), pick(2) == 0 ? QStringLiteral("t1") : QStringLiteral("t2"),
                          entry});
                    break;
                case 9:
                    // A later insert may bring the same id back.
                    exec(QStringLiteral("DELETE FROM journal_entries WHERE id = ?"), {entry});
                    break;
                default:
                    // The exchange difference account arrives, changes its code or goes.
                    switch (pick(3)) {
                    case 0:
                        exec(QStringLiteral("INSERT OR IGNORE INTO coa_accounts (id, tenant_id, account_code, name_en, "
                                            "account_type) VALUES ('fx', 't1', '4300', 'Exchange', 'expense')"));
                        break;
                    case 1:
                        // The draw covers a1 to a3 as well as fx. The code decides, not the id: a1
                        // goes from "a1" to 4300, and its lines lose their sides; drawn again it
                        // becomes 4301, and they may take sides once more.
                        exec(QStringLiteral("UPDATE coa_accounts SET account_code = CASE account_code WHEN '4300' THEN '4301' "
                                            "ELSE '4300' END WHERE id = ?"),
                             {accounts[pick(4)]});
                        break;
                    default:
                        // Lines on fx stay behind without an account in the chart and then count
                        // as ordinary ones, since only an account found with code 4300 is passed
                        // over.
                        exec(QStringLiteral("DELETE FROM coa_accounts WHERE id = 'fx'"));
                        break;
                    }
                    break;
                }
            }
        });
        // Must be read before the next call, which replaces the rows the triggers left with rows
        // derived from the journal.
        const QString byTriggers = kept();
        ensureJournalEntrySides(db(), true);
        ASSERT_EQ(byTriggers.toStdString(), kept().toStdString()) << "after round " << round;
    }
}

// A file made before kept the range in one wide index of dates, sides and sums, and the order
// a second time for A-Z: at the next open the first gives way to the index of dates alone, the
// second goes, and the kept rows stay as they were.
TEST_F(JournalEntrySidesTest, AFileWithTheWideRangeIndexTakesTheDayIndexAtItsNextOpen)
{
    exec(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES ('a1', 't1', '1000', "
                        "'Till', 'asset'), ('a2', 't1', '4000', 'Sales', 'income')"));
    // The lines go in before their entry, so the entry's insert has to find them.
    exec(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) VALUES ('l1', 'e1', 'a1', "
                        "5, 0), ('l2', 'e1', 'a2', 0, 5)"));
    exec(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date, description) VALUES ('e1', 't1', 1700000000, "
                        "'Sale')"));
    // From here to the last CREATE INDEX the file is given the indexes of an older one: the day
    // index goes, and the wide range index and the A-Z order come in.
    exec(QStringLiteral("DROP INDEX idx_journal_entry_sides_day"));
    exec(QStringLiteral("CREATE INDEX idx_journal_entry_sides_range ON journal_entry_sides (tenant_id, entry_date, debit_account, "
                        "credit_account, folds, shown_debit, shown_credit)"));
    exec(QStringLiteral("CREATE INDEX idx_journal_entry_sides_order_az ON journal_entry_sides (tenant_id, debit_account, "
                        "credit_account, desc_key, entry_date DESC, entry_id DESC)"));
    const QString before = kept();
    // The change of indexes is expected from opening the file, so nothing else is called between
    // the two readings.
    reopen();
    const auto indexes = [&](const char* name) {
        return db()
            .customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
                          {QString::fromLatin1(name)})
            .scalar()
            .toInt();
    };
    EXPECT_EQ(indexes("idx_journal_entry_sides_range"), 0);
    EXPECT_EQ(indexes("idx_journal_entry_sides_order_az"), 0);
    EXPECT_EQ(indexes("idx_journal_entry_sides_order"), 1);
    EXPECT_EQ(indexes("idx_journal_entry_sides_day"), 1);
    EXPECT_EQ(kept().toStdString(), before.toStdString());
    // Shows that the texts compared above were not empty: no reference type, the description in
    // lower case, no fold mark, l1 as debit, l2 as credit, two lines.
    EXPECT_TRUE(before.contains(QStringLiteral("e1|t1|1700000000|∅|sale|0|a1|l1|a2|l2|2")));
}

// The entry triggers as files made before stored them: a subquery for each figure and side.
QString earlierEntryTrigger(const QString& name, const QString& event, const QString& head)
{
    // To be used inside a query that names journal_lines as l. An account missing from the chart
    // passes, as no row with code 4300 is found for it.
    const QString notFx = QStringLiteral("NOT EXISTS (SELECT 1 FROM coa_accounts c WHERE c.id = l.coa_account_id AND "
                                         "c.account_code = '4300')");
    // The first line by rowid with an amount above zero on the given side, leaving out accounts
    // with code 4300; null if there is none.
    const auto first = [&](const char* side, const char* column) {
        return QStringLiteral("(SELECT l.%1 FROM journal_lines l WHERE l.journal_entry_id = e.id AND l.%2 > 0 AND %3 "
                              "ORDER BY l.rowid LIMIT 1)")
            .arg(QLatin1String(column), QLatin1String(side), notFx);
    };
    // A line with both amounts counts double on each side: debit 4 and credit 2 show as 8 and 4. A
    // line with one amount counts it once.
    const QString shownDebit = QStringLiteral("(CASE WHEN l.debit > 0 THEN l.debit * (1 + (l.credit > 0)) ELSE 0.0 END)");
    const QString shownCredit = QStringLiteral("(CASE WHEN l.credit > 0 THEN l.credit * (1 + (l.debit > 0)) ELSE 0.0 END)");
    // Fills two columns at once, desc_key and folds. SQLite's own lower() changes ASCII letters
    // only, so the second column is 1 when the description holds a character of the class, and 0
    // otherwise.
    const QString folded = QStringLiteral("lower(coalesce(e.description, '')), coalesce(e.description, '') GLOB '*[%1]*'")
                               .arg(journalFoldingClass());
    // The entry's row is deleted and made anew, so an insert and an update can share this body.
    // The sums and the line count take in all lines, those of the exchange account too; only the
    // two sides pass over it.
    const QString body = head + QStringLiteral("DELETE FROM journal_entry_sides WHERE entry_id = NEW.id; ")
        + QStringLiteral("INSERT INTO journal_entry_sides (entry_id, tenant_id, entry_date, reference_type, desc_key, "
                         "folds, lines, shown_debit, shown_credit, debit_account, debit_line, credit_account, credit_line) "
                         "SELECT e.id, e.tenant_id, e.entry_date, e.reference_type, %1, "
                         "(SELECT count(*) FROM journal_lines l WHERE l.journal_entry_id = e.id), "
                         "(SELECT total(%2) FROM journal_lines l WHERE l.journal_entry_id = e.id), "
                         "(SELECT total(%3) FROM journal_lines l WHERE l.journal_entry_id = e.id), %4, %5, %6, %7 "
                         "FROM journal_entries e WHERE e.id = NEW.id;")
              .arg(folded, shownDebit, shownCredit, first("debit", "coa_account_id"), first("debit", "id"),
                   first("credit", "coa_account_id"), first("credit", "id"));
    return QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW BEGIN %3 END").arg(name, event, body);
}

// Files made before derived an entry's row with a subquery for each figure and side: the same
// rows, so at the next open the triggers are made again in today's words without a recount (a
// stale figure stays as it was), and from then on they keep the rows a recount would make.
TEST_F(JournalEntrySidesTest, AFileWithTheEarlierEntryTriggersGetsTodaysWithoutARecount)
{
    exec(QStringLiteral(
        "INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES ('a1', 't1', '1000', "
        "'Till', 'asset'), ('a2', 't1', '4000', 'Sales', 'income'), ('fx', 't1', '4300', 'Exchange', 'expense')"));
    // The update trigger also deletes the row under the old id; without that, a changed id would
    // leave its former row behind.
    const struct {
        const char* name;
        const char* event;
        const char* head;
    } earlier[] = {
        {"journal_entry_sides_entry_insert", "AFTER INSERT ON journal_entries", ""},
        {"journal_entry_sides_entry_update",
         "AFTER UPDATE OF id, tenant_id, entry_date, reference_type, description ON journal_entries",
         "DELETE FROM journal_entry_sides WHERE entry_id = OLD.id; "},
    };
    QStringList today;
    for (const auto& trigger : earlier) {
        const QString name = QString::fromLatin1(trigger.name);
        // Today's text is saved before the trigger is dropped, in the order of the array, so that
        // today[i] belongs to earlier[i] below.
        today << db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).scalar().toText();
        exec(QStringLiteral("DROP TRIGGER ") + name);
        exec(earlierEntryTrigger(name, QString::fromLatin1(trigger.event), QString::fromLatin1(trigger.head)));
    }
    // Lines first, as the writer puts them: the exchange difference line takes no side.
    exec(QStringLiteral(
        "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) VALUES ('l1', 'e1', 'fx', "
        "1, 0), ('l2', 'e1', 'a1', 4, 0), ('l3', 'e1', 'a2', 0, 5)"));
    exec(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date, description) VALUES ('e1', 't1', 1700000000, "
                        "'Sale')"));
    // The older triggers work: l1 comes first but is on the exchange account, so l2 takes the
    // debit side, while the count of lines is still 3.
    ASSERT_TRUE(kept().contains(QStringLiteral("e1|t1|1700000000|∅|sale|0|a1|l2|a2|l3|3")));
    // The debits are 1 and 4, so a recount would write 5. If 99 is still there after the next
    // open, no recount took place.
    exec(QStringLiteral("UPDATE journal_entry_sides SET shown_debit = 99"));
    reopen();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                                    {QString::fromLatin1(earlier[i].name)})
                      .scalar()
                      .toText()
                      .toStdString(),
                  today[i].toStdString());
    EXPECT_EQ(
        db().customSelect(QStringLiteral("SELECT shown_debit FROM journal_entry_sides WHERE entry_id = 'e1'")).scalar().toReal(),
        99.0);
    // Takes the 99 out again, so that the comparison at the end is not upset by it.
    ensureJournalEntrySides(db(), true);
    // Here the exchange line stands between the others and on the credit side: l6 should take the
    // debit and l4 the credit, with three lines counted.
    exec(QStringLiteral(
        "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) VALUES ('l4', 'e2', 'a2', "
        "0, 2), ('l5', 'e2', 'fx', 0, 1), ('l6', 'e2', 'a1', 3, 0)"));
    exec(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date, description) VALUES ('e2', 't1', 1700000100, "
                        "'Élan')"));
    // Moves e1 from day 19675 to 19676, so its day counts have to move as well.
    exec(QStringLiteral("UPDATE journal_entries SET description = 'Rent', entry_date = entry_date + 86400 WHERE id = 'e1'"));
    const QString written = kept();
    // The capital É stays as it is in the key and the fold mark is 1, because lower() leaves it
    // alone.
    EXPECT_TRUE(written.contains(QStringLiteral("e2|t1|1700000100|∅|Élan|1|a1|l6|a2|l4|3"))) << written.toStdString();
    ensureJournalEntrySides(db(), true);
    EXPECT_EQ(written.toStdString(), kept().toStdString());
}

// Every character whose lower case differs from it beyond ASCII, and everything from the
// private use area up, falls in the class; Arabic script, digits and ASCII do not.
TEST(JournalFoldingClass, HoldsEveryCasedLetterBeyondAscii)
{
    // Read as whole code points, not 16-bit units, since ranges may go past U+FFFF. Each range
    // must be exactly three of them: first, hyphen, last.
    const QList<uint> text = journalFoldingClass().toUcs4();
    ASSERT_EQ(text.size() % 3, 0);
    std::vector<std::pair<uint, uint>> ranges;
    for (qsizetype i = 0; i < text.size(); i += 3) {
        ASSERT_EQ(text[i + 1], uint('-'));
        ranges.emplace_back(text[i], text[i + 2]);
    }
    // Both ends of a range belong to it, as they do in GLOB.
    const auto inClass = [&](uint c) {
        return std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
    };
    for (uint c = 0x80; c <= 0x10FFFF; ++c) {
        // Surrogates are halves of a pair and not characters of their own.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t one = c;
        const QString s = QString::fromUcs4(&one, 1);
        // Checks one direction only: what must be in the class. Characters without a lower case
        // may be in it too, and the list below names some that must stay out.
        if (s.toLower() != s || c >= 0xE000) {
            ASSERT_TRUE(inClass(c)) << std::hex << c;
        }
    }
    // ASCII capitals stay out because lower() already handles them. The rest are Arabic letters, a
    // digit and a comma, and two invisible marks used in such text.
    for (uint c : {uint('A'), uint('z'), uint('0'), 0x0627u, 0x06A9u, 0x06F1u, 0x200Cu, 0x200Fu, 0x060Cu})
        EXPECT_FALSE(inClass(c)) << std::hex << c;
}

TEST_F(JournalEntrySidesTest, TheEngineMarksTheDescriptionsItWouldFoldOtherwise)
{
    // The é of "Café" is already lower case and is marked all the same: the mark may cover more
    // than the texts that truly fold otherwise, but not fewer.
    const std::vector<std::pair<QString, bool>> cases{{QStringLiteral("Rent June"), false},
                                                      {QString::fromUtf8("کرایه دکان"), false},
                                                      {QString::fromUtf8("Café"), true},
                                                      {QString::fromUtf8("Жара"), true},
                                                      {QString::fromUtf8("a𐐀"), true},
                                                      {QString(), false}};
    int n = 0;
    for (const auto& [description, folds] : cases) {
        const QString id = QStringLiteral("e%1").arg(++n);
        exec(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date, description) VALUES (?, 't1', 1, ?)"),
             {id, description.isNull() ? SqlValue() : SqlValue(description)});
        // These entries have no lines, yet each must have its row, or there would be no first row
        // to take.
        const auto row = db().customSelect(QStringLiteral("SELECT folds, desc_key FROM journal_entry_sides WHERE entry_id = ?"), {id})
                             .rows.front();
        EXPECT_EQ(row[0].toInt() != 0, folds) << description.toStdString();
        // For an unmarked description the engine's key must equal Qt's lower case; for a marked
        // one the two may differ, so it is not compared. A null description gives an empty key.
        if (!folds) {
            EXPECT_EQ(row[1].toText(), description.toLower()) << description.toStdString();
        }
    }
}

} // namespace
