// The salary advances tab on real encrypted business files: the empty and filtered-out list, the
// pages, an edit that shows and saves the amount as money, another employee's previous due, the
// refusals (an amount that is no number, a closed year) leaving every row as it was, each save
// and delete compared with the postings and records it leaves, and the two layouts.
#include "hr_tab_fixture.h"

#include "base/domain_exceptions.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/payroll/employee_advance_service.h"
#include "features/hr/advances_queries.h"
#include "features/hr/advances_tab.h"
#include "support/wait.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/unsaved_input.h"

#include <QLabel>
#include <QLineEdit>

namespace advances_tab_test {

// An empty field and "abc" must come back as nothing rather than as 0.0, since "0" is itself a
// readable amount. A group comma and blanks at either end are accepted, while "12a" is refused
// whole instead of being read as 12. "inf" has its own case because QString's number parsing
// accepts that word.
TEST(AdvanceAmount, TypedTextReadsAsANumberOrNothing)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1,250.00", 1250.0}, {" 300 ", 300.0}, {"0", 0.0}, {"abc", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& [typed, read] : cases)
        EXPECT_EQ(parseAdvanceAmount(QString::fromLatin1(typed)), read) << typed;
}

// Every test starts from the same three things: Karim, Zahra in dept-stores, and a cash account
// holding 500000. The tests write balances and dues as fixed numbers worked out from these, so
// changing a value here changes what they must expect.
class AdvancesTabTest : public HrTabTest {
protected:
    void SetUp() override
    {
        // hire() and db() come from the base class, so its set-up has to run before the rows below
        // are added.
        HrTabTest::SetUp();
        m_karim = hire(QStringLiteral("Karim Ahmadi"), QStringLiteral("ID-1"));
        // Karim is hired without naming a department and Zahra into dept-stores, so a department
        // filter can tell them apart. The filter test counts Karim's advance under dept-sales.
        m_zahra = hire(QStringLiteral("Zahra Noori"), QStringLiteral("ID-2"), QStringLiteral("0700123457"), QStringLiteral("dept-stores"));
        auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                               QStringLiteral("Afghani"));
        afn.isBase = true;
        afn.exchangeRate = 1.0;
        db().currencies().insert(afn);
        auto till = AccountsCompanion::insert(QStringLiteral("acc-till"), tenant, QStringLiteral("cash"), QStringLiteral("Till"));
        till.balance = 500000.0;
        db().accounts().insert(till);
    }
    HrEnvironment env()
    {
        HrEnvironment e = baseEnv();
        // Stands in for the question put to the user: the answer is yes when no guard is given,
        // otherwise whatever the guard says for 'd'. A delete therefore runs without a dialog that
        // would hold up the test.
        e.confirmDelete = [](QWidget*, const PermissionTest& guard) { return !guard || guard(QString(), 'd'); };
        return e;
    }
    // Writes an advance through the service and not through the tab, so it posts to the till but
    // adds nothing to m_pushes. The day must be a valid day of March 2026, and acc-till must exist
    // because the lookup result is dereferenced unchecked.
    QString advance(const QString& employee, double amount, int day)
    {
        return EmployeeAdvanceService(db(), tenant, QStringLiteral("u1"))
            .save(QDateTime(QDate(2026, 3, day), QTime(10, 0)), employee, std::nullopt, std::nullopt,
                  *db().accounts().findByKey(QStringLiteral("acc-till")), amount);
    }
    // Returns once the first read is delivered and the events after it have run, so callers can
    // look at rows and widgets at once. The default width gives the table layout; a width under
    // 1000 gives cards.
    std::unique_ptr<AdvancesTab> openTab(int width = 1366)
    {
        auto tab = std::make_unique<AdvancesTab>(env());
        tab->resize(width, 740);
        tab->show();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns the tab.
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        pump();
        return tab;
    }
    // Waits for a running save to end, then lets the queued events run so that notes and widgets
    // catch up. The wait's own result is not checked, so a save that never ends shows up in the
    // expectations that follow a call.
    void settle(AdvancesTab& tab)
    {
        processEventsUntil([&] { return !tab.saving(); });
        pump();
    }
    // Keeps the widgets of that object name which are not hidden somewhere between themselves and
    // root. A widget that exists but sits on a hidden page or layout is left out, which is what
    // lets the tests count what a user would see.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }
    // Gives the first match only, and an empty text when no such label is shown. A missing label
    // and a blank one therefore look the same to the caller.
    static QString shownText(QWidget* root, const char* name)
    {
        const auto labels = visible<QLabel>(root, QString::fromLatin1(name));
        return labels.isEmpty() ? QString() : labels.front()->text();
    }

    // A snapshot of row numbers, taken before and after a refused save. The defaulted comparison
    // covers each field, so one stray entry, ledger row or outbox record makes two snapshots
    // differ; a value changed in place does not.
    struct Counts {
        qint64 advances, entries, lines, ledger, bankRows, outbox;
        bool operator==(const Counts&) const = default;
    };
    Counts counts()
    {
        // The order must follow the fields of Counts. They share one type, so two swapped counts
        // would still compile.
        return {db().employeeAdvances().count(),       db().journalEntries().count(),    db().journalLines().count(),
                db().currencyLedgerEntries().count(), db().bankAccountLedger().count(), db().syncRecords().count()};
    }
    // The advance's journal: (debit total, credit total) of its live entries.
    std::pair<double, double> journalOf(const QString& advanceId)
    {
        double debit = 0.0;
        double credit = 0.0;
        // Goes from the advance to its entries by reference_id and from each entry to its lines by
        // journal_entry_id. If an edit left the old payout counted beside the new one, an advance
        // of 1,250 would add up to 2,500 on each side.
        for (const JournalEntry& entry :
             db().journalEntries().select(Query{.where = QStringLiteral("\"reference_id\" = ?"), .args = {advanceId}}))
            for (const JournalLine& line : db().journalLines().select(
                     Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {entry.id}})) {
                debit += line.debit;
                credit += line.credit;
            }
        return {debit, credit};
    }
    // Skips deleted rows and takes the earliest inserted of the rest. When Zahra's 400 is deleted
    // and her 300 is not, this gives the id of the 300.
    QString liveAdvanceOf(const QString& employee)
    {
        return db()
            .customSelect(QStringLiteral("SELECT id FROM employee_advances WHERE tenant_id = ? AND employee_id = ? AND is_deleted = 0 "
                                         "ORDER BY rowid LIMIT 1"),
                          {tenant, employee})
            .scalar()
            .toText();
    }
    // Looks only at outbox rows added after the caller counted them. With since = 5 the search
    // starts at index 5, the sixth row by rowid. This relies on rows being appended and none
    // removed in between; when nothing was added the loop does not run and the answer is false.
    bool queued(const QString& table, const QString& id, qint64 since)
    {
        const auto rows = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")});
        for (std::size_t i = std::size_t(since); i < rows.size(); ++i)
            if (rows[i].entityTable == table && rows[i].recordId == id)
                return true;
        return false;
    }

    QString m_karim;
    QString m_zahra;
};

// The same text must appear for a business without advances and for a filter that matches none.
// The first tab lives in its own block, so it is gone before the advance is written and the second
// tab opens.
TEST_F(AdvancesTabTest, NoneOrFilteredOutSaysNoAdvancesYetAndCountsNone)
{
    {
        auto tab = openTab();
        EXPECT_EQ(shownText(tab.get(), "advancesEmptyText"), kv::t(QStringLiteral("noAdvancesYet")));
        EXPECT_TRUE(shownText(tab.get(), "advancesCount").contains(u'0'));
    }
    advance(m_karim, 1000, 2);
    auto tab = openTab();
    // Shows that the advance is listed before the filter is set, so the later zero can only come
    // from the filter.
    EXPECT_EQ(tab->state().result().slice.total, 1);
    tab->setDepartmentFilter(QStringLiteral("dept-stores"));
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 0; }));
    pump();
    EXPECT_EQ(shownText(tab.get(), "advancesEmptyText"), kv::t(QStringLiteral("noAdvancesYet")));
    EXPECT_TRUE(shownText(tab.get(), "advancesCount").contains(u'0'));
}

TEST_F(AdvancesTabTest, SixteenAdvancesGiveTwoPagesAndTheSecondShowsRowSixteen)
{
    // Row i gets the amount 100 + i and the day 1 + i, so amounts and dates rise together. The
    // list runs newest first, which puts i = 0, the 100.00 of 1 March, in sixteenth place.
    for (int i = 0; i < 16; ++i)
        advance(i % 2 ? m_karim : m_zahra, 100 + i, 1 + i);
    auto tab = openTab();
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("advancePositionCell")).size(), 15);
    // Pages count from 0, so 1 is the second page. The new slice arrives later through the event
    // loop, hence the wait before the cells are read.
    tab->setPage(1);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.page == 1; }));
    pump();
    const auto positions = visible<QLabel>(tab.get(), QStringLiteral("advancePositionCell"));
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions.front()->text(), QStringLiteral("16"));
    EXPECT_EQ(shownText(tab.get(), "advanceAmountCell"), QStringLiteral("100.00")) << "the oldest comes last";
    // The dues come from SQL as the service sums them.
    const std::vector<AdvanceRow> all = EmployeeAdvanceService(db(), tenant).rows();
    tab->setPage(0);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.page == 0; }));
    const auto& rows = tab->state().result().slice.rows;
    // Page 0 starts at the service's first row, so the same index i fits both lists. Comparing
    // previousDue and totalDue row by row ties the page's query to the service's own sums.
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].advance.id, all[std::size_t(i)].advance.id) << i;
        EXPECT_DOUBLE_EQ(rows[i].previousDue, all[std::size_t(i)].previousDue) << i;
        EXPECT_DOUBLE_EQ(rows[i].totalDue, all[std::size_t(i)].totalDue) << i;
    }
    // The widest table fits the laptop beside the open sidebar, its actions included, in each language.
    for (const char* code : {"en", "ps", "fa"}) {
        const QString language = QString::fromLatin1(code);
        // The hook is kept after this turn of the loop has ended, so it holds its own copy of the
        // language; a reference to the local would dangle. It is set before the tab is built so
        // that the tab's texts are in that language when its width is measured.
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        auto laptop = openTab(1366 - 184);
        auto tables = visible<QWidget>(laptop.get(), QStringLiteral("advancesTable"));
        ASSERT_EQ(tables.size(), 1) << code;
        // The tab is 1366 - 184 = 1182 px wide, and the table's least width must stay within 1150
        // of them.
        EXPECT_LE(tables.front()->minimumSizeHint().width(), 1366 - 184 - 32) << code;
        EXPECT_LE(tables.front()->geometry().right(), laptop->width()) << code;
    }
    // The hook belongs to the whole process. Left in place, it would hand the last language to the
    // tests that run after this one.
    kv::setTranslateHook({});
    // Cards below 1000 px.
    auto narrow = openTab(999);
    EXPECT_FALSE(narrow->isWide());
    EXPECT_EQ(visible<QWidget>(narrow.get(), QStringLiteral("advancesCards")).size(), 1);
}

// The amount goes full circle untouched: stored as 1250, shown as "1,250.00", and read back from
// that text on saving. The save still has to replace the postings, queue the record and push once.
TEST_F(AdvancesTabTest, AnEditShowsTheAmountAsMoneyAndSavesItBackWithItsPostings)
{
    const QString id = advance(m_karim, 1250, 3);
    auto tab = openTab();
    const qint64 queuedBefore = db().syncRecords().count();
    tab->openEdit(tab->state().result().slice.rows.front());
    ASSERT_TRUE(processEventsUntil([&] { return tab->formReady(); }));
    auto amount = visible<QLineEdit>(tab.get(), QStringLiteral("advanceFormAmount"));
    ASSERT_EQ(amount.size(), 1);
    EXPECT_EQ(amount.front()->text(), QStringLiteral("1,250.00"));
    tab->save();
    settle(*tab);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("advanceUpdated")));
    EXPECT_FALSE(tab->state().formOpen());
    EXPECT_EQ(db().employeeAdvances().findByKey(id)->amount, 1250.0);
    const auto [debit, credit] = journalOf(id);
    EXPECT_DOUBLE_EQ(debit, 1250.0) << "one live payout entry of 1,250";
    EXPECT_DOUBLE_EQ(credit, 1250.0);
    EXPECT_TRUE(queued(QStringLiteral("employee_advances"), id, queuedBefore));
    // The till ends at 498750. A second payout on top of the first would leave 497500.
    EXPECT_DOUBLE_EQ(db().accounts().findByKey(QStringLiteral("acc-till"))->balance, 500000.0 - 1250.0);
    // Counts only the save made through the tab; the advance written by the helper at the start is
    // not in it.
    EXPECT_EQ(m_pushes, 1);
}

TEST_F(AdvancesTabTest, PickingAnotherEmployeeShowsThatEmployeesWholeDue)
{
    advance(m_zahra, 700, 1);
    advance(m_karim, 300, 2);
    auto tab = openTab();
    tab->openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab->formReady(); }));
    // Two advances exist, so the new form offers the third number.
    EXPECT_EQ(shownText(tab.get(), "advanceFormNumber"), QStringLiteral("ADV-000003"));
    tab->pickEmployee(m_karim);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().form().previousDue == 300.0; }));
    // Switching from Karim to Zahra must replace the 300 with 700; dues that piled up would read
    // 1000. Each due is read in the background, so the test waits for the value instead of
    // checking it right after the pick.
    tab->pickEmployee(m_zahra);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().form().previousDue == 700.0; }));
    tab->setAmountText(QStringLiteral("50"));
    // The total follows the typed text without a save: 700 already due plus 50 typed.
    EXPECT_EQ(shownText(tab.get(), "advanceFormTotal"), QStringLiteral("AFN 750.00"));
    EXPECT_EQ(shownText(tab.get(), "advanceFormDepartment"), QStringLiteral("Stores"));
    auto pickers = visible<HrSearchSelect>(tab.get(), QStringLiteral("advanceFormEmployee"));
    ASSERT_EQ(pickers.size(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return pickers.front()->field()->text() == QStringLiteral("Zahra Noori"); }));
}

TEST_F(AdvancesTabTest, RefusalsKeepTheFormFilledAndWriteNothing)
{
    auto tab = openTab();
    tab->openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab->formReady(); }));
    tab->pickEmployee(m_karim);
    tab->pickAccount(QStringLiteral("acc-till"));
    // Taken after the form is filled, so only what the save itself writes could make a difference.
    const Counts was = counts();

    tab->setAmountText(QStringLiteral("abc"));
    tab->save();
    settle(*tab);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("advanceAmountInvalid")));
    EXPECT_EQ(counts(), was);

    auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-2026"), tenant, QStringLiteral("FY 2026"),
                                             QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    year.isClosed = true;
    db().fiscalYears().insert(year);
    // A fresh snapshot, so that whatever inserting the fiscal year adds is not held against the
    // refused save.
    const Counts closed = counts();
    tab->setAmountText(QStringLiteral("1,250.00"));
    tab->save();
    // The note of the first refusal is still the last one shown, so the wait is for it to give way
    // to another. Without it the next check could read the old text.
    ASSERT_TRUE(processEventsUntil([&] { return lastNote() != kv::t(QStringLiteral("advanceAmountInvalid")); }));
    settle(*tab);
    EXPECT_EQ(lastNote(), ClosedPeriodException(now, QStringLiteral("FY 2026")).message());
    EXPECT_EQ(counts(), closed);
    EXPECT_TRUE(tab->state().formOpen());
    EXPECT_EQ(tab->state().form().amountText, QStringLiteral("1,250.00"));
    EXPECT_EQ(tab->state().form().employeeId, m_karim);
    EXPECT_EQ(m_pushes, 0);
}

// The steps share one tab and run in order, each starting from what the one before left, so they
// cannot be reordered. The question is whether the values differ from those the form opened with,
// not whether a key was pressed: typing 1,300.00 counts as unsaved, and typing 1,250.00 again does
// not.
TEST_F(AdvancesTabTest, ClosingAsksWhileTypedInputIsUnsaved)
{
    const QString id = advance(m_karim, 1250, 3);
    auto tab = openTab();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool unsaved;
    };
    const Step steps[] = {
        {"the list alone", [] {}, false},
        {"an edit opened as it was", [&] {
             tab->openEdit(tab->state().result().slice.rows.front());
             // An ASSERT inside a lambda leaves only that lambda. The loop below still goes on to
             // its check and the later steps.
             ASSERT_TRUE(processEventsUntil([&] { return tab->formReady(); }));
         }, false},
        {"an amount typed", [&] { tab->setAmountText(QStringLiteral("1,300.00")); }, true},
        {"typed back as it was", [&] { tab->setAmountText(QStringLiteral("1,250.00")); }, false},
        {"another employee picked", [&] { tab->pickEmployee(m_zahra); }, true},
        {"the form closed", [&] { tab->closeForm(); settle(*tab); }, false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(anyUnsavedInput(), step.unsaved) << step.what;
    }
    EXPECT_EQ(db().employeeAdvances().findByKey(id)->amount, 1250.0);
}

// The form's back bar asks as closing the window does: an amount typed is not dropped on a "no",
// and leaves with nothing written on a "yes"; an untouched form leaves without asking.
TEST_F(AdvancesTabTest, TheBackBarAsksBeforeATypedAmountIsDropped)
{
    const QString id = advance(m_karim, 1250, 3);
    auto tab = openTab();
    const struct {
        const char* what;
        const char* typed; // null: the form left as it opened
        // One answer for each question expected, in order. An empty list says that no question may
        // be asked at all.
        std::vector<bool> answers;
    } cases[] = {
        {"untouched", nullptr, {}},
        {"typed: no, then yes", "1,300.00", {false, true}},
        {"typed back as it was", "1,250.00", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dropAsked = 0;
        tab->openEdit(tab->state().result().slice.rows.front());
        ASSERT_TRUE(processEventsUntil([&] { return tab->formReady(); }));
        if (c.typed)
            tab->setAmountText(QString::fromLatin1(c.typed));
        // The bar is pressed at least once even when no question is expected, since that press has
        // to close the form. With the answers {false, true} it is pressed twice.
        for (size_t press = 0; press < std::max<size_t>(1, c.answers.size()); ++press) {
            // Where no question is expected the answer is set to no, so a question asked by
            // mistake would keep the form open and fail the wait below as well as the count.
            m_dropAnswer = press < c.answers.size() && c.answers[press];
            pressFormBack(tab.get(), QStringLiteral("advanceFormPage"));
            if (press + 1 < c.answers.size()) {
                EXPECT_TRUE(tab->state().formOpen()) << "a \"no\" keeps the form";
            }
        }
        EXPECT_EQ(m_dropAsked, int(c.answers.size()));
        EXPECT_TRUE(processEventsUntil([&] { return !tab->state().formOpen(); }));
        settle(*tab);
    }
    EXPECT_EQ(db().employeeAdvances().findByKey(id)->amount, 1250.0);
}

TEST_F(AdvancesTabTest, ANewAdvanceIsPaidAndADeleteUndoesItsPostings)
{
    auto tab = openTab();
    tab->openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab->formReady(); }));
    tab->pickEmployee(m_karim);
    tab->pickAccount(QStringLiteral("acc-till"));
    tab->setAmountText(QStringLiteral("2,000"));
    tab->save();
    settle(*tab);
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("advanceSaved")));
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 1; }));
    // A copy, because the delete further down reloads the list and a reference into the old slice
    // could not be relied on.
    const AdvanceRow row = tab->state().result().slice.rows.front();
    EXPECT_EQ(row.advance.amount, 2000.0);
    EXPECT_EQ(row.advance.employeeId, m_karim);
    // One payout of 2,000 has to show on both sides of the journal and leave the till at 500000 -
    // 2000 = 498000.
    EXPECT_EQ(journalOf(row.advance.id), (std::pair<double, double>{2000.0, 2000.0}));
    EXPECT_DOUBLE_EQ(db().accounts().findByKey(QStringLiteral("acc-till"))->balance, 498000.0);

    const qint64 queuedBefore = db().syncRecords().count();
    tab->deleteAdvance(row);
    ASSERT_TRUE(processEventsUntil([&] { return lastNote() == kv::t(QStringLiteral("advanceDeleted")); }));
    // The row is still found by its key after the delete and only carries the mark; the till gets
    // its 2,000 back.
    EXPECT_TRUE(db().employeeAdvances().findByKey(row.advance.id)->isDeleted);
    EXPECT_DOUBLE_EQ(db().accounts().findByKey(QStringLiteral("acc-till"))->balance, 500000.0);
    EXPECT_TRUE(queued(QStringLiteral("employee_advances"), row.advance.id, queuedBefore));
    // One push for the save and one for the delete.
    EXPECT_EQ(m_pushes, 2);
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.total == 0; }));
}

// Four advances are written and one is removed, which leaves three live: Karim's 100 in
// dept-sales, Karim's 200 without a department, and Zahra's 300 in dept-stores. The page's counts
// are checked against fixed numbers and against a separate SQL count, so an error in one of them
// does not hide in the other.
TEST_F(AdvancesTabTest, EveryFilterCountsItsLiveAdvancesAndOffersOnlyWhatItCanFind)
{
    advance(m_karim, 100, 1);
    const QString bare = advance(m_karim, 200, 2);
    advance(m_zahra, 300, 3);
    const QString removed = advance(m_zahra, 400, 4);
    EmployeeAdvanceService(db(), tenant, QStringLiteral("u1")).remove(removed);
    // An advance kept without a department, and another tenant's advance in the same department.
    db().customStatement(QStringLiteral("UPDATE employee_advances SET department_id = NULL WHERE id = ?"), {bare});
    db().customStatement(QStringLiteral("INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, "
                                        "department_id, amount) VALUES ('adv-x', 'other', 'ADV-1', 1767225600, ?, 'dept-stores', 9)"),
                         {m_zahra});
    // An empty text switches its condition off, and two filled ones must both hold. SQLite gives
    // the bare ? the number 1, so it takes the tenant, while ?2 and ?3 are each used twice from a
    // single argument.
    const auto counted = [&](const QString& employee, const QString& department) {
        return db()
            .customSelect(QStringLiteral("SELECT count(*) FROM employee_advances WHERE tenant_id = ? AND is_deleted = 0 AND (?2 = '' OR "
                                         "employee_id = ?2) AND (?3 = '' OR department_id = ?3)"),
                          {tenant, employee, department})
            .scalar()
            .toInt();
    };
    struct Case {
        QString employee, department;
        int expected;
    };
    // Karim has two advances but dept-sales only one, because the advance without a department
    // matches no department filter. Karim with dept-stores gives 0, as each filter matches rows
    // but no row matches both.
    const Case cases[] = {{QString(), QString(), 3},
                          {m_karim, QString(), 2},
                          {QString(), QStringLiteral("dept-sales"), 1},
                          {QString(), QStringLiteral("dept-stores"), 1},
                          {m_karim, QStringLiteral("dept-stores"), 0},
                          {m_zahra, QStringLiteral("dept-stores"), 1},
                          {QStringLiteral("nobody"), QString(), 0}};
    for (const Case& c : cases) {
        const AdvanceListPage page = loadAdvancePage(db(), AdvanceListFilter{tenant, c.employee, c.department}, 0);
        const std::string what = (c.employee + u'/' + c.department).toStdString();
        EXPECT_EQ(page.slice.total, c.expected) << what;
        EXPECT_EQ(page.slice.total, counted(c.employee, c.department)) << what;
        EXPECT_EQ(page.slice.rows.size(), c.expected) << what;
        // The overall count and the two lists of choices ignore the filter, so they stay at 3, 2
        // and 2 even for "nobody", where the page itself is empty.
        EXPECT_EQ(page.advanceCount, 3) << what;
        // Zahra stays a choice for her live advance; Stores stays one by it, not by the other tenant's.
        EXPECT_EQ(page.employeeOptions.size(), 2) << what;
        ASSERT_EQ(page.departmentOptions.size(), 2) << what;
    }
    EmployeeAdvanceService(db(), tenant, QStringLiteral("u1")).remove(liveAdvanceOf(m_zahra));
    const AdvanceListPage after = loadAdvancePage(db(), AdvanceListFilter{tenant}, 0);
    EXPECT_EQ(after.slice.total, 2);
    ASSERT_EQ(after.employeeOptions.size(), 1) << "no live advance of Zahra is left";
    EXPECT_EQ(after.employeeOptions.front().first, m_karim);
    // Karim's advance without a department adds no choice, which leaves dept-sales alone.
    ASSERT_EQ(after.departmentOptions.size(), 1);
    EXPECT_EQ(after.departmentOptions.front().first, QStringLiteral("dept-sales"));
}

TEST_F(AdvancesTabTest, ATabClosedBeforeItsFirstFrameOrDuringASaveLeavesNothingBehind)
{
    advance(m_karim, 1000, 2);
    // Closed before the loop ever ran: its first read and its first drawing are still queued.
    std::make_unique<AdvancesTab>(env()).reset();
    pump();
    // Closed while a save runs: the advance is written and pushed, and nothing touches the tab.
    auto tab = openTab();
    tab->openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab->formReady(); }));
    tab->pickEmployee(m_zahra);
    tab->pickAccount(QStringLiteral("acc-till"));
    tab->setAmountText(QStringLiteral("75"));
    tab->save();
    // Makes sure the save is still under way when the tab is destroyed on the next line; a save
    // already finished would test nothing here.
    EXPECT_TRUE(tab->saving());
    tab.reset();
    // With the tab gone there is no state to ask, so the push counter, which the fixture holds,
    // tells when the save is through.
    ASSERT_TRUE(processEventsUntil([&] { return m_pushes == 1; }));
    pump();
    EXPECT_EQ(db().employeeAdvances().count(Query{.where = QStringLiteral("\"employee_id\" = ?"), .args = {m_zahra}}), 1);
    EXPECT_NE(lastNote(), kv::t(QStringLiteral("advanceSaved"))) << "no notice of a closed tab";
}

TEST_F(AdvancesTabTest, WithoutRightsTheAddEditAndDeleteControlsAreGone)
{
    advance(m_karim, 1000, 2);
    // Set before the tab is opened, so the tab is built with the view right alone.
    grantOnly(AdvancesTab::kModule, {PermAction::view});
    auto tab = openTab();
    EXPECT_TRUE(visible<QWidget>(tab.get(), QStringLiteral("advancesAdd")).isEmpty());
    // Called directly, past the missing button: the method itself has to refuse and report it,
    // since hiding the control alone would not stop another caller.
    tab->openNew();
    pump();
    EXPECT_FALSE(tab->state().formOpen());
    EXPECT_FALSE(m_refusals.isEmpty());
}

} // namespace advances_tab_test
