// The expense list's page as the tab reads it: every filter, the order by type name, the page
// and the tenant, against the rows of a real business file.
#include "base/text_fold.h"
#include "database/app_database.h"
#include "features/expenses/expenses_queries.h"
#include "money_fixture.h"

#include <QRandomGenerator>
#include <QStringList>

namespace expenses_list_test {

namespace {

// Checks which expenses a filter brings back, and in which order, by writing rows into the
// fixture's database and reading them through loadExpenseListPage. SetUp leaves two active types,
// one inactive type and a fiscal year; add() writes an expense with plain SQL, base() gives a
// filter that names just the tenant, and ids() reduces one page to the ids that are compared. Some
// tests hold the result against lists written out by hand, others against a plain C++ model of the
// filter or against the same list read without a search. Rows have to be written before the page
// under test is loaded.
class ExpenseListTest : public MoneyTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because addType and addYear below already write through
        // db() with its tenant.
        MoneyTest::SetUp();
        addType(QStringLiteral("t-rent"), QStringLiteral("Office Rent"));
        addType(QStringLiteral("t-fuel"), QStringLiteral("fuel"));
        addType(QStringLiteral("t-old"), QStringLiteral("Archive"), false);
        // This row alone does not narrow the list: base() carries no year window, and a filter
        // without one brings back the 2025 expense too. A test that wants 2026 only has to set
        // filter.year itself.
        addYear(QStringLiteral("fy-2026"), at(2026, 1, 1, 0), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), false,
                QStringLiteral("FY 2026"));
    }
    // Pass false for a type that is switched off but still in the table. Such a type has expenses
    // and can be filtered by id, yet its name counts neither for the order nor for the search.
    void addType(const QString& id, const QString& name, bool active = true)
    {
        auto row = ExpenseTypesCompanion::insert(id, tenant, name);
        row.isActive = active;
        db().expenseTypes().insert(row);
    }
    // The amount is fixed at 10, as nothing here depends on it. The who parameter is there to
    // plant a row of another tenant, and an empty notes or ref is stored as NULL, so searches also
    // meet rows with no text at all.
    void add(const QString& id, const QString& type, const QDateTime& when, const QString& method = QStringLiteral("cash"),
             const QString& notes = QString(), const QString& ref = QString(), const QString& who = QStringLiteral("tenant-a"))
    {
        // Plain SQL takes what the tests need and a form would hardly offer, such as the method
        // "depot" or a type id with no type behind it. The date is stored as whole seconds since
        // the epoch, so range edges are exact to the second.
        db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, notes, "
                                            "reference_no, expense_date) VALUES (?, ?, ?, 10, ?, ?, ?, ?)"),
                             {id, who, type, method, notes.isEmpty() ? SqlValue() : SqlValue(notes),
                              ref.isEmpty() ? SqlValue() : SqlValue(ref), when.toSecsSinceEpoch()});
    }
    // Everything but the tenant stays at its default: no year, no range, no search, types
    // ascending. Each case starts from a fresh copy, so one case's settings cannot reach the next.
    ExpenseListFilter base() const
    {
        ExpenseListFilter filter;
        filter.tenantId = tenant;
        return filter;
    }
    // Gives the ids of one page in the order the query returned them. A page holds fifteen rows,
    // so a test with more matches has to walk the pages itself.
    QStringList ids(const ExpenseListFilter& filter, int page = 0)
    {
        QStringList out;
        for (const Expense& row : loadExpenseListPage(db(), filter, page).slice.rows)
            out.append(row.id);
        return out;
    }
};

// Each row is planted to fall on one side of one filter, so a wrong condition shows up as a named
// id too many or too few. Both the order and the total are compared.
TEST_F(ExpenseListTest, FiltersSearchAndOrderRunInTheQuery)
{
    add(QStringLiteral("rent-may"), QStringLiteral("t-rent"), at(2026, 5, 1));
    add(QStringLiteral("fuel-note"), QStringLiteral("t-fuel"), at(2026, 3, 31, 23), QStringLiteral("bank"), QStringLiteral("rent for May"));
    add(QStringLiteral("fuel-ref"), QStringLiteral("t-fuel"), at(2026, 4, 1, 0), QStringLiteral("cash"), QString(), QStringLiteral("RENT-5"));
    add(QStringLiteral("old"), QStringLiteral("t-old"), at(2026, 2, 1), QStringLiteral("cash"), QStringLiteral("box"));
    // No type with this id is ever added. The expense must still be listed, with no type name, and
    // so sorts ahead of the named types together with "old"; a join that dropped it would lose it
    // from the list.
    add(QStringLiteral("gone"), QStringLiteral("t-deleted"), at(2026, 2, 2));
    add(QStringLiteral("depot"), QStringLiteral("t-fuel"), at(2026, 2, 3), QStringLiteral("depot"));
    add(QStringLiteral("last-year"), QStringLiteral("t-rent"), at(2025, 6, 1));
    add(QStringLiteral("theirs"), QStringLiteral("t-rent"), at(2026, 5, 2), QStringLiteral("cash"), QStringLiteral("rent"), QString(),
        QStringLiteral("tenant-b"));
    // 31 March at 23:59:59 is inside a range that ends on 31 March; 1 April at 00:00:00 is not.
    add(QStringLiteral("edge-in"), QStringLiteral("t-rent"), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    add(QStringLiteral("edge-out"), QStringLiteral("t-rent"), QDateTime(QDate(2026, 4, 1), QTime(0, 0)));

    // Both ends belong to the window, in seconds: from midnight on 1 January to 23:59:59 on 31
    // December. The row "last-year" of June 2025 is the one that falls outside.
    const FiscalYearWindow year{FiscalYearWindow::Kind::range, at(2026, 1, 1, 0).toSecsSinceEpoch(),
                                QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch()};
    struct Case {
        const char* name;
        // Changes a fresh base() filter in place, so a case states just what differs from the
        // unfiltered list.
        std::function<void(ExpenseListFilter&)> set;
        QStringList expected;
    };
    // Ascending by the active type's name (an inactive or missing type has none), the newest
    // first within a type.
    const Case cases[] = {
        {"no fiscal year at all: every row", [](ExpenseListFilter&) {},
         {"gone", "old", "fuel-ref", "fuel-note", "depot", "rent-may", "edge-out", "edge-in", "last-year"}},
        {"the year", [&](ExpenseListFilter& f) { f.year = year; },
         {"gone", "old", "fuel-ref", "fuel-note", "depot", "rent-may", "edge-out", "edge-in"}},
        {"years but none active", [](ExpenseListFilter& f) { f.year.kind = FiscalYearWindow::Kind::nothing; }, {}},
        {"descending", [&](ExpenseListFilter& f) { f.year = year; f.sortAsc = false; },
         {"rent-may", "edge-out", "edge-in", "fuel-ref", "fuel-note", "depot", "gone", "old"}},
        {"cash leaves depot and bank out", [&](ExpenseListFilter& f) { f.year = year; f.paymentMethod = QStringLiteral("cash"); },
         {"gone", "old", "fuel-ref", "rent-may", "edge-out", "edge-in"}},
        {"bank", [&](ExpenseListFilter& f) { f.year = year; f.paymentMethod = QStringLiteral("bank"); }, {"fuel-note"}},
        {"an inactive type still filters", [&](ExpenseListFilter& f) { f.year = year; f.typeId = QStringLiteral("t-old"); }, {"old"}},
        {"rent in a type name, notes or reference", [&](ExpenseListFilter& f) { f.year = year; f.search = QStringLiteral("rent"); },
         {"fuel-ref", "fuel-note", "rent-may", "edge-out", "edge-in"}},
        {"a trailing blank is searched", [&](ExpenseListFilter& f) { f.year = year; f.search = QStringLiteral("rent "); },
         {"fuel-note"}},
        {"an inactive type's name is not searched", [&](ExpenseListFilter& f) { f.year = year; f.search = QStringLiteral("archive"); },
         {}},
        {"notes of a row with an inactive type are", [&](ExpenseListFilter& f) { f.year = year; f.search = QStringLiteral("box"); },
         {"old"}},
        {"range to 31 March", [&](ExpenseListFilter& f) { f.year = year; f.rangeFrom = at(2026, 3, 31, 12); f.rangeTo = at(2026, 3, 31, 8); },
         {"fuel-note", "edge-in"}},
        {"range from 1 April only", [&](ExpenseListFilter& f) { f.year = year; f.rangeFrom = at(2026, 4, 1, 15); },
         {"fuel-ref", "rent-may", "edge-out"}},
        {"search and range together",
         [&](ExpenseListFilter& f) { f.year = year; f.search = QStringLiteral("rent"); f.rangeTo = at(2026, 3, 31); },
         {"fuel-note", "edge-in"}},
    };
    // Three expectations deserve a second look. "fuel" comes before "Office Rent", which a byte by
    // byte order would reverse, as a capital O sorts before a small f. Descending turns the types
    // round but keeps the newest first inside each. The range to 31 March is given as 12:00 to
    // 08:00 of one day and still finds rows at 23:00 and 23:59:59, so the days count and not the
    // hours.
    for (const Case& c : cases) {
        ExpenseListFilter filter = base();
        c.set(filter);
        EXPECT_EQ(ids(filter), c.expected) << c.name;
        // The total must obey the same filters as the rows. Every expected list is shorter than
        // one page, so its size is also the full count.
        EXPECT_EQ(loadExpenseListPage(db(), filter, 0).slice.total, c.expected.size()) << c.name;
    }
    const ExpenseListPage page = loadExpenseListPage(db(), base(), 0);
    // Ten expenses were added and one belongs to tenant-b, which leaves 9.
    EXPECT_EQ(page.pool.expenses, 9) << "the count of the title: every row of the tenant";
    // The inactive type is among the three, so it can still be picked as a filter; "t-deleted" has
    // no row and is not.
    EXPECT_EQ(page.types.size(), 3);
}

// Every expected list is written out by hand here, so the folding of letters itself is put to the
// test, and not just the agreement of two pieces of code that fold alike.
TEST_F(ExpenseListTest, TheSearchFindsAccentedLatinCyrillicDariAndPashtoWhateverTheCase)
{
    // The expense "cafe" has no notes and no reference, so it can be found through this type name
    // alone.
    addType(QStringLiteral("t-cafe"), QStringLiteral("CAFÉ Öl"));
    add(QStringLiteral("elan"), QStringLiteral("t-fuel"), at(2026, 2, 1), QStringLiteral("cash"), QStringLiteral("ÉLAN Kärcher"));
    add(QStringLiteral("ref"), QStringLiteral("t-fuel"), at(2026, 2, 2), QStringLiteral("cash"), QString(), QStringLiteral("ÇA-17"));
    add(QStringLiteral("olga"), QStringLiteral("t-fuel"), at(2026, 2, 3), QStringLiteral("cash"), QStringLiteral("Ольга"));
    add(QStringLiteral("dari"), QStringLiteral("t-rent"), at(2026, 2, 4), QStringLiteral("cash"), QStringLiteral("کرایهٔ دفتر مرکزی"));
    // This note spells the word for rent with the Arabic yeh, the one above with the Farsi yeh.
    // The two stay different letters to the search: the spelling with the Arabic yeh finds
    // "pashto" and not "dari", while the word for office, spelled alike in both, finds the two.
    add(QStringLiteral("pashto"), QStringLiteral("t-rent"), at(2026, 2, 5), QStringLiteral("cash"), QStringLiteral("د دفتر کرايه"));
    add(QStringLiteral("cafe"), QStringLiteral("t-cafe"), at(2026, 2, 6));
    // add() has no parameter for the employee's name, so it is set afterwards. The row "ref" can
    // then be found by its reference and by its employee.
    db().customStatement(QStringLiteral("UPDATE expenses SET employee_name = 'ÅSA Lindqvist' WHERE id = 'ref'"), {}, {QStringLiteral("expenses")});
    // The search as typed (the state lower-cases it first; here both cases reach the query),
    // then the rows it finds.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("élan"), {"elan"}},
        {QStringLiteral("ÉLAN KÄRCHER"), {"elan"}},
        {QStringLiteral("kärcher"), {"elan"}},
        {QStringLiteral("ça-1"), {"ref"}},
        {QStringLiteral("åsa"), {"ref"}},
        {QStringLiteral("ОЛЬГА"), {"olga"}},
        {QStringLiteral("ольга"), {"olga"}},
        {QStringLiteral("کرایهٔ"), {"dari"}},
        {QStringLiteral("دفتر"), {"dari", "pashto"}},
        {QStringLiteral("کرايه"), {"pashto"}},
        {QStringLiteral("café öl"), {"cafe"}},
        {QStringLiteral("CAFÉ"), {"cafe"}},
        {QStringLiteral("élans"), {}},
    };
    for (const auto& [search, expected] : cases) {
        ExpenseListFilter filter = base();
        filter.search = search;
        // Sorted on both sides, as the question here is which rows match; their order is tested
        // elsewhere. The last case, "élans", goes one letter past a stored word and must find
        // nothing.
        QStringList found = ids(filter);
        found.sort();
        QStringList wanted = expected;
        wanted.sort();
        EXPECT_EQ(found, wanted) << search.toStdString();
        EXPECT_EQ(loadExpenseListPage(db(), filter, 0).slice.total, expected.size()) << search.toStdString();
    }
}

// Searches of three letters or more are read from the texts' index: the same rows as testing
// every expense, whatever else filters them, a searched type's rows all kept.
TEST_F(ExpenseListTest, SearchesReadFromTheTextsIndexMatchTestingEveryRow)
{
    const QStringList notes{"Rent for May", "rent", "Fuel for the van", "کرایهٔ دفتر", "د دفتر کرايه", "Box of paper 42", ""};
    const QStringList refs{"RENT-5", "INV-420", "", "ÇA-17"};
    const QStringList people{"", "Åsa Lindqvist", "Rentia"};
    const QStringList types{"t-rent", "t-fuel", "t-old", "t-deleted"};
    const QStringList methods{"cash", "bank", "depot"};
    // A fixed seed gives the same 160 rows on every run, so a failure named by search and round
    // can be repeated. Adding or moving a draw changes all the rows after it.
    QRandomGenerator random(77);
    struct Row {
        QString id;
        QString type;
        qint64 date;
        QString method;
        // In the order notes, employee, reference. The model looks into each text by itself, so a
        // search cannot match across the end of one and the start of the next.
        QString texts[3];
    };
    std::vector<Row> rows;
    for (int i = 0; i < 160; ++i) {
        // Values inside braces are evaluated from left to right, so the draws come in a fixed
        // order; as arguments of a function call they could come in any. The days run from 1
        // January 2025 up to 699 days later, 1 December 2026, so the year window really cuts rows
        // away.
        Row row{QStringLiteral("e%1").arg(i, 3, 10, QLatin1Char('0')),
                types[random.bounded(4)],
                at(2025, 1, 1).addSecs(qint64(random.bounded(700)) * 86400).toSecsSinceEpoch(),
                methods[random.bounded(3)],
                {notes[random.bounded(notes.size())], people[random.bounded(people.size())], refs[random.bounded(refs.size())]}};
        add(row.id, row.type, QDateTime::fromSecsSinceEpoch(row.date), row.method, row.texts[0], row.texts[2]);
        // The employee goes in by an UPDATE after the insert, so these searches also rely on the
        // index having taken in a later change of the row.
        if (!row.texts[1].isEmpty())
            db().customStatement(QStringLiteral("UPDATE expenses SET employee_name = ? WHERE id = ?"), {row.texts[1], row.id},
                                 {QStringLiteral("expenses")});
        rows.push_back(row);
    }
    // The names of the active types, which a search finds too.
    const QHash<QString, QString> activeNames{{"t-rent", "Office Rent"}, {"t-fuel", "fuel"}};
    const FiscalYearWindow year{FiscalYearWindow::Kind::range, at(2026, 1, 1, 0).toSecsSinceEpoch(),
                                QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch()};
    // The list mixes a search of exactly three letters, parts of words ("ent-"), one that spans a
    // blank ("r 4" lies in "paper 42"), a type's name alone ("office rent") and one that matches
    // nothing ("zzz").
    const char* searches[] = {"rent", "ren", "dفتر", "دفتر", "کرایهٔ", "ÉLAN", "ça-1", "åsa", "420", "r 4", "fuel", "ent-", "zzz",
                              "office rent"};
    for (const char* typed : searches) {
        const QString search = QString::fromUtf8(typed);
        // The model folds the search and the stored texts with the same function, then tests for
        // plain containment.
        const QString needle = foldForSearch(search);
        // The bits of the round choose the filters: odd rounds set the year, bit 2 the method, bit
        // 4 the type. Round 0 is the search alone; round 5 is the year, "t-fuel" and a range to 30
        // June; round 7 is the year, "bank" and "t-deleted".
        for (int round = 0; round < 8; ++round) {
            ExpenseListFilter filter = base();
            filter.search = search;
            if (round % 2)
                filter.year = year;
            if (round & 2)
                filter.paymentMethod = methods[round % 3];
            if (round & 4)
                filter.typeId = types[round % 4];
            if (round == 5)
                filter.rangeTo = at(2026, 6, 30);
            QStringList expected;
            for (const Row& row : rows) {
                if (filter.year.kind == FiscalYearWindow::Kind::range && (row.date < year.fromSecs || row.date > year.toSecs))
                    continue;
                // The chosen day counts to its last second, so the bound is rebuilt from the date
                // and the hour in rangeTo is dropped.
                if (filter.rangeTo && row.date > QDateTime(filter.rangeTo->date(), QTime(23, 59, 59)).toSecsSinceEpoch())
                    continue;
                if ((filter.paymentMethod && row.method != *filter.paymentMethod) || (filter.typeId && row.type != *filter.typeId))
                    continue;
                // One text holding the search is enough. A type's name counts if it is in
                // activeNames, so rows of "t-old" and "t-deleted" match through their own texts
                // only.
                const bool held = std::any_of(std::begin(row.texts), std::end(row.texts),
                                              [&](const QString& text) { return foldForSearch(text).contains(needle); })
                    || (activeNames.contains(row.type) && foldForSearch(activeNames.value(row.type)).contains(needle));
                if (held)
                    expected << row.id;
            }
            QStringList found;
            // A search can match more than fifteen of the 160 rows, so all pages are joined before
            // comparing. An id that came up on two pages would stand twice in the sorted list and
            // fail the test.
            const ExpenseListPage first = loadExpenseListPage(db(), filter, 0);
            for (int page = 0; page < first.slice.pageCount; ++page)
                found += ids(filter, page);
            found.sort();
            expected.sort();
            EXPECT_EQ(found, expected) << typed << " round " << round;
            EXPECT_EQ(first.slice.total, expected.size()) << typed << " round " << round;
        }
    }
}

// The texts' index follows every change of the expenses: a note rewritten is found by its new
// words and no longer by the old, a deleted expense not at all.
TEST_F(ExpenseListTest, TheTextsIndexFollowsRewrittenAndDeletedExpenses)
{
    add(QStringLiteral("a"), QStringLiteral("t-fuel"), at(2026, 2, 1), QStringLiteral("cash"), QStringLiteral("Paper for the office"));
    add(QStringLiteral("b"), QStringLiteral("t-fuel"), at(2026, 2, 2), QStringLiteral("cash"), QStringLiteral("Paper and ink"));
    // Builds a new filter and reads the list again on every call, so each check sees the file as
    // the last statement left it.
    const auto found = [&](const QString& search) {
        ExpenseListFilter filter = base();
        filter.search = search;
        QStringList out = ids(filter);
        out.sort();
        return out;
    };
    // Has to hold before anything is changed: if "paper" did not find both rows now, its absence
    // later would prove nothing.
    ASSERT_EQ(found(QStringLiteral("paper")), (QStringList{"a", "b"}));
    db().customStatement(QStringLiteral("UPDATE expenses SET notes = 'Toner' WHERE id = 'a'"), {}, {QStringLiteral("expenses")});
    // Now "b" holds the word twice, in its notes and in its reference, so deleting it has to clear
    // both.
    db().customStatement(QStringLiteral("UPDATE expenses SET reference_no = 'PAPER-9' WHERE id = 'b'"), {}, {QStringLiteral("expenses")});
    EXPECT_EQ(found(QStringLiteral("paper")), QStringList{"b"});
    EXPECT_EQ(found(QStringLiteral("toner")), QStringList{"a"});
    // The search begins in the middle of "PAPER-9", so a match need not start at a word.
    EXPECT_EQ(found(QStringLiteral("r-9")), QStringList{"b"});
    db().customStatement(QStringLiteral("DELETE FROM expenses WHERE id = 'b'"), {}, {QStringLiteral("expenses")});
    EXPECT_EQ(found(QStringLiteral("paper")), QStringList{});
    EXPECT_EQ(found(QStringLiteral("ink")), QStringList{});
}

// A search read from the texts' index cuts its pages from the rows it found: walked page by page
// it gives the whole list's order (types by name, the newest first, the later row first on a
// tie) with the rows not holding the text left out, across pages that start inside a type.
TEST_F(ExpenseListTest, SearchedPagesKeepTheWholeListsOrder)
{
    QRandomGenerator random(5);
    QStringList holding;
    for (int i = 0; i < 60; ++i) {
        // Two rows in three hold the word, 40 of 60. Of these, 10 are fuel and 30 are rent, so the
        // first searched page ends five rows into the rents and the second starts inside that
        // type.
        const bool held = i % 3 != 0;
        const QString id = QStringLiteral("%1%2").arg(held ? u'p' : u'x').arg(i, 2, 10, QLatin1Char('0'));
        // Few dates, so ties are many; the days out of the rows' order.
        add(id, i % 4 == 0 ? QStringLiteral("t-fuel") : QStringLiteral("t-rent"), at(2026, 3, 1 + random.bounded(4)),
            QStringLiteral("cash"), held ? QStringLiteral("Paper %1").arg(i) : QStringLiteral("Toner %1").arg(i));
        if (held)
            holding << id;
    }
    // Joins all pages in the order read and does not sort, as the order is what this test is
    // about.
    const auto walk = [&](const ExpenseListFilter& filter) {
        QStringList out;
        const ExpenseListPage first = loadExpenseListPage(db(), filter, 0);
        for (int page = 0; page < first.slice.pageCount; ++page)
            out += ids(filter, page);
        return out;
    };
    // The expected order comes from the list read without a search, thinned to the rows that hold
    // the word. The two ways of reading must agree on ties as well, and with four dates for 60
    // rows there are many.
    QStringList expected;
    for (const QString& id : walk(base()))
        if (holding.contains(id))
            expected << id;
    // Makes sure that the unsearched walk lost or repeated none of the 40 before it serves as the
    // measure.
    ASSERT_EQ(expected.size(), 40);
    for (const char* typed : {"paper", "PAPER", "aper"}) {
        ExpenseListFilter filter = base();
        filter.search = QString::fromUtf8(typed);
        EXPECT_EQ(walk(filter), expected) << typed;
        EXPECT_EQ(loadExpenseListPage(db(), filter, 0).slice.total, 40) << typed;
    }
}

// Walks the edge between one page and two: 15 rows need no pager, and the 16th opens a second
// page.
TEST_F(ExpenseListTest, PagesOfFifteenWalkTheTypesInOrder)
{
    for (int i = 0; i < 10; ++i)
        add(QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("t-rent"), at(2026, 2, 1).addSecs(i * 60));
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("t-fuel"), at(2026, 2, 1).addSecs(i * 60));
    ExpenseListPage page = loadExpenseListPage(db(), base(), 0);
    EXPECT_EQ(page.slice.total, 15);
    EXPECT_FALSE(page.slice.needsPager()) << "15 rows: one page";

    // A month older than the other rents, so it goes to the very end: after 5 fuels and 10 rents,
    // at index 15.
    add(QStringLiteral("r10"), QStringLiteral("t-rent"), at(2026, 1, 1));
    page = loadExpenseListPage(db(), base(), 1);
    EXPECT_TRUE(page.slice.needsPager()) << "16 rows: two pages";
    // Pages are counted from zero, so 1 is the second page and its first row has index 15.
    EXPECT_EQ(page.slice.page, 1);
    EXPECT_EQ(page.slice.start, 15);
    ASSERT_EQ(page.slice.rows.size(), 1);
    EXPECT_EQ(page.slice.rows[0].id, "r10") << "the oldest rent, last of the second group";
    const QStringList first = ids(base(), 0);
    // Fuel leads by name, and within it the row added last has the latest minute, hence f04 down
    // to f00.
    EXPECT_EQ(first.mid(0, 5), QStringList({"f04", "f03", "f02", "f01", "f00"}));
    EXPECT_EQ(first.size(), 15);
    EXPECT_EQ(ids(base(), 7), QStringList({"r10"})) << "a page past the end is the last one";
}

} // namespace

} // namespace expenses_list_test
