// The maintenance tab as a widget on a real business file: what a user records, posts and deletes,
// what each right allows, and every refusal leaving the file as it was with the form still open.
#include "asset_fixture.h"
#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/assets/asset_maintenance_tab.h"
#include "session/permission_state.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace asset_maintenance_tab_test {

// Fixture for the tests below. SetUp fills a business file with a currency, a cash and a payable
// ledger, a vendor, a category and an active asset. env() then hands a tab that file, a fixed
// clock, the rights in m_rights and two callbacks that count into questions and pushes. Tests
// drive the tab through its own methods and read the outcome from the database, the notification
// queue and the visible widgets.
class AssetMaintenanceTabTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_rights.setPermissions(allPermissions());
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        // The ids are kept because records and forms refer to ledgers by id, while the journal
        // checks read the codes: 1000 for cash and 2000 for the payable.
        cash = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
                   .id;
        payable = getOrCreateCoaAccount(db(), QStringLiteral("2000"), QStringLiteral("Accounts Payable"), QStringLiteral("credit"),
                                        tenant, QStringLiteral("liability"))
                      .id;
        vendor = addParty(QStringLiteral("vendor"), QStringLiteral("Garage"));
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
        van = service().registerAsset(assetInput(QStringLiteral("VAN"), 8000.0));
        setAssetState(van, QStringLiteral("active"));
    }
    void TearDown() override
    {
        // The host goes before the base fixture is torn down. Left to the member's own destructor
        // it would still be alive during AssetTest::TearDown.
        m_host.reset();
        AssetTest::TearDown();
    }
    // The callbacks capture the fixture, so a test can change confirm or the rights between two
    // calls on the same tab. The fixture must outlive each tab, which holds because the tabs are
    // locals of the test bodies.
    AssetsEnvironment env()
    {
        AssetsEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture owns the database. The empty deleter lets the tab hold a shared_ptr to it
        // without destroying it when the last copy goes.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        // The clock stands at 5 March 2026, 10:00. A form whose date is left alone must save
        // exactly this moment, which the posting test checks.
        e.clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); };
        // Stands in for the delete dialog: it counts the question and gives the answer the test
        // left in confirm, so no modal window blocks the run.
        e.confirmDelete = [this](QWidget*, const PermissionTest&) {
            ++questions;
            return confirm;
        };
        e.schedulePush = [this] { ++pushes; };
        return e;
    }
    // Replaces the whole set of rights rather than adding to it. After the call only the
    // maintenance entry is granted, with just the given actions.
    void grant(PermActionSet actions)
    {
        PermissionMap map;
        map.set(QStringLiteral("fixedAssets.maintenance"), actions);
        m_rights.setPermissions(map);
    }
    QStringList titles() const
    {
        QStringList shown;
        for (const auto& note : m_host->queue().notes())
            shown << note.title;
        return shown;
    }
    // Call this before touching a tab. It waits for two separate reads, the page of records and
    // the ledgers for the form, since either may arrive first. The ASSERT leaves only this helper
    // on failure, not the calling test.
    void show(AssetMaintenanceTab& tab)
    {
        tab.resize(1100, 700);
        tab.show();
        ASSERT_TRUE(processEventsUntil([&] { return tab.state().result().has_value() && !tab.choices().ledgers.empty(); }));
        processEventsFor(20);
    }
    // The new form open with its choices read.
    void openNew(AssetMaintenanceTab& tab)
    {
        tab.openNew();
        ASSERT_TRUE(tab.formOpen());
        processEventsFor(30);
    }
    // Finds the first child of type T with the given object name that is not hidden inside the
    // tab, or nullptr. A null name becomes a null QString, which findChildren takes as no filter
    // on names, so a widget can be looked up by its type alone.
    template <class T = QWidget>
    static T* shown(QWidget& tab, const char* name)
    {
        for (T* child : tab.findChildren<T*>(QString::fromLatin1(name)))
            if (child->isVisibleTo(&tab))
                return child;
        return nullptr;
    }
    // Writes a repair through the service, past the form, the rights and the push callback, and
    // returns the record's id. Cash is always given as the counter ledger, so a posted record with
    // a cost has its second side.
    QString record(const QString& asset, double cost, bool post, const QDate& day = QDate(2026, 3, 1))
    {
        return AssetMaintenanceService(db(), tenant)
            .save({.assetId = asset,
                   .maintenanceDate = QDateTime(day, QTime(9, 0)),
                   .maintenanceType = QStringLiteral("repair"),
                   .cost = cost,
                   .counterAccountId = cash,
                   .post = post});
    }
    struct JournalSeen {
        QString code;
        double debit;
        double credit;
        // The amounts are compared exactly. That works for figures such as 120 and 400.5, which a
        // double holds without rounding; a case with 0.1 in it could fail on the last bit.
        bool operator==(const JournalSeen&) const = default;
    };
    // Finds the lines through the entry's reference_id, which holds the maintenance record's id.
    // Ordering by rowid gives the order of insertion, so expected lines must be listed as they are
    // written, the debit first. A record without a live entry gives an empty list.
    std::vector<JournalSeen> journalOf(const QString& recordId)
    {
        std::vector<JournalSeen> lines;
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT a.account_code, l.debit, l.credit FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id "
                           "JOIN coa_accounts a ON a.id = l.coa_account_id WHERE e.reference_id = ? ORDER BY l.rowid"),
            {recordId});
        for (const auto& row : rows.rows)
            lines.push_back({row[0].toText(), row[1].toReal(), row[2].toReal()});
        return lines;
    }
    // Lists what was queued after the given mark as "table operation". Sorting makes the check
    // independent of the order of writing, and repeats are kept, so three new ledgers show as
    // three equal entries.
    QStringList outboxTables(qint64 since)
    {
        QStringList tables;
        for (const AssetOutboxRow& row : outboxSince(since))
            tables << row.table + QLatin1Char(' ') + row.operation;
        tables.sort();
        return tables;
    }
    // Counts rows that offer an edit. Both the button pair and its edit button must be visible,
    // because a row can show the pair for deleting while its edit button is absent or hidden.
    int visibleEdits(AssetMaintenanceTab& tab)
    {
        int edits = 0;
        for (auto* buttons : tab.findChildren<DepotEditDeleteButtons*>())
            if (buttons->isVisibleTo(&tab) && buttons->editButton() && buttons->editButton()->isVisibleTo(&tab))
                ++edits;
        return edits;
    }

    QString cash;
    QString payable;
    QString vendor;
    QString van;
    int pushes = 0;
    int questions = 0;
    bool confirm = true;
    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
};

// The same save under each set of rights: a new record needs add, an opened draft edit, and a
// refusal writes nothing and keeps the form.
TEST_F(AssetMaintenanceTabTest, RightsDecideTheAddButtonAndEachSave)
{
    // Made through the service so that it exists whatever rights a case grants. It starts at a
    // cost of 50.
    const QString draft = record(van, 50.0, false);
    const PermActionSet all{PermAction::view, PermAction::add, PermAction::edit, PermAction::delete_};
    const struct {
        const char* what;
        PermActionSet rights;
        bool editing;
        bool addShown;
        bool saved;
    } cases[] = {
        {"add right, new record", all, false, true, true},
        {"no add right, new record", PermActionSet{PermAction::view, PermAction::edit}, false, false, false},
        {"edit right, opened draft", PermActionSet{PermAction::view, PermAction::edit}, true, false, true},
        {"no edit right, opened draft", PermActionSet{PermAction::view, PermAction::add}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rights are set before the tab is built, so the add button is checked as a newly
        // opened tab shows it.
        grant(c.rights);
        AssetMaintenanceTab tab(env());
        show(tab);
        EXPECT_EQ(shown<QPushButton>(tab, "assetMaintenanceAdd") != nullptr, c.addShown);
        // The row is read again for each case, since an earlier case may have changed the draft.
        if (c.editing)
            tab.openEdit(*db().assetMaintenances().findByKey(draft));
        else
            openNew(tab);
        tab.editForm().assetId = van;
        tab.editForm().cost = QStringLiteral("75");
        const std::vector<double> before = fingerprint();
        tab.save(false);
        EXPECT_EQ(fingerprint() != before, c.saved);
        // Even a successful save leaves the form open until events have run. Checking closure
        // directly after save() would see an open form in every case, hence the second check after
        // the wait.
        EXPECT_TRUE(tab.formOpen()) << "the form closes on a later turn";
        processEventsFor(30);
        EXPECT_EQ(tab.formOpen(), !c.saved);
    }
    // The new-record case writes its 75 to a row of its own. The draft can only have moved from 50
    // to 75 through the case that opened it with the edit right.
    EXPECT_DOUBLE_EQ(db().assetMaintenances().findByKey(draft)->cost, 75.0);
}

// What the form refuses before the service, and what the service refuses on posting, both
// shown in the user's language with the form open and every row as it was.
TEST_F(AssetMaintenanceTabTest, RefusalsShowTheirTextsAndWriteNothing)
{
    // The first four cases fail on the form's own values. Infinity needs its own case because
    // QString's number parsing accepts "inf" as valid, so only a check for finite numbers stops
    // it; -5 is a proper number and gets a different text. The last case is a matter of posting: a
    // draft with a cost and no ledger is accepted, as the rights test shows.
    const struct {
        const char* what;
        QString cost;
        bool withAsset;
        bool post;
        const char* key;
    } cases[] = {
        {"letters for a cost", QStringLiteral("12abc"), true, false, "enterValidAmount"},
        {"an endless cost", QStringLiteral("inf"), true, false, "enterValidAmount"},
        {"a negative cost", QStringLiteral("-5"), true, false, "voucherAmountInvalid"},
        {"no asset", QStringLiteral("10"), false, false, "selectAssetFirst"},
        {"posted with a cost and no ledger", QStringLiteral("10"), true, true, "voucherNeedsPaymentLedger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetMaintenanceTab tab(env());
        show(tab);
        openNew(tab);
        if (c.withAsset)
            tab.editForm().assetId = van;
        tab.editForm().cost = c.cost;
        // The mark is taken after the form is filled and before save(), so a write made by the
        // attempt itself would show as a difference.
        const std::vector<double> before = fingerprint();
        const int pushed = pushes;
        tab.save(c.post);
        processEventsFor(30);
        EXPECT_EQ(fingerprint(), before);
        EXPECT_EQ(pushes, pushed);
        EXPECT_TRUE(tab.formOpen());
        // A refusal must also end the saving state, otherwise the form would stay open but remain
        // busy.
        EXPECT_FALSE(tab.saving());
        EXPECT_TRUE(titles().contains(kv::t(QString::fromLatin1(c.key)))) << titles().join(u'|').toStdString();
    }
}

TEST_F(AssetMaintenanceTabTest, AnEmptyCostIsZeroAndSavesADraft)
{
    AssetMaintenanceTab tab(env());
    show(tab);
    openNew(tab);
    tab.editForm().assetId = van;
    // Only blanks, so this covers a field that looks empty as well as one that is. No ledger is
    // chosen either, which a draft allows.
    tab.editForm().cost = QStringLiteral("  ");
    tab.save(false);
    // Read with no event processing in between: the row must be written by the time save()
    // returns.
    const auto records = AssetMaintenanceService(db(), tenant).records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cost, 0.0);
    EXPECT_EQ(records[0].status, QStringLiteral("draft"));
}

// A repair expensed from cash and an upgrade capitalised on a payable, each saved and posted
// from the form: the record, the asset, the journal, the provider's balance and the outbox.
TEST_F(AssetMaintenanceTabTest, PostsFromTheFormReachTheBooks)
{
    // The journals show where the cost goes. The repair debits 5450 with 120, an expense. The
    // upgrade debits the asset ledger 1500 with 400.5 and credits 2000, which also leaves 400.5
    // owed to the provider.
    const struct {
        const char* what;
        QString type;
        QString cost;
        QString ledger;
        bool provider;
        bool capitalized;
        std::vector<JournalSeen> journal;
        double assetCost;
        double providerBalance;
        // Must be written in sorted order, because outboxTables() sorts what it finds before the
        // comparison.
        QStringList outbox;
    } cases[] = {
        {"repair paid in cash", QStringLiteral("repair"), QStringLiteral("120"), QStringLiteral("cash"), false, false,
         {{QStringLiteral("5450"), 120.0, 0.0}, {QStringLiteral("1000"), 0.0, 120.0}}, 8000.0, 0.0,
         {QStringLiteral("asset_maintenances create"), QStringLiteral("asset_maintenances update"), QStringLiteral("journal_entries create")}},
        {"upgrade on a payable", QStringLiteral("upgrade"), QStringLiteral("400.5"), QStringLiteral("payable"), true, true,
         {{QStringLiteral("1500"), 400.5, 0.0}, {QStringLiteral("2000"), 0.0, 400.5}}, 8400.5, 400.5,
         // The provider's ledger row and balance, and the three asset ledgers made on first need.
         {QStringLiteral("accounts update"), QStringLiteral("asset_maintenances create"), QStringLiteral("asset_maintenances update"),
          QStringLiteral("coa_accounts create"), QStringLiteral("coa_accounts create"), QStringLiteral("coa_accounts create"),
          QStringLiteral("currency_ledger_entries create"), QStringLiteral("currency_running_balances create"),
          QStringLiteral("fixed_assets update"), QStringLiteral("journal_entries create")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetMaintenanceTab tab(env());
        show(tab);
        openNew(tab);
        // A reference into the tab, still read after save(). It shows the saved state because no
        // events run before the checks, so the form has not closed yet.
        MaintenanceForm& form = tab.editForm();
        form.assetId = van;
        // The test does not set capitalize itself. The true expected for the upgrade and the false
        // for the repair must follow from the chosen type.
        form.chooseType(c.type);
        form.cost = c.cost;
        // The blanks around the word must be gone in the stored row, which is expected to hold
        // "Engine".
        form.description = QStringLiteral(" Engine ");
        form.counterAccountId = c.ledger == QLatin1String("cash") ? cash : payable;
        if (c.provider) {
            form.vendorAccountId = vendor;
            form.vendorName = QStringLiteral("Garage");
        }
        // Marks are taken for each case, since both run on the same file and the second starts
        // with the first one's rows in place.
        const qint64 outboxBefore = outboxCount();
        const double costBefore = db().fixedAssets().findByKey(van)->originalCost;
        tab.save(true);
        // save() puts the new record's id into the form. An empty id means the post was refused,
        // and the notification titles then tell why.
        ASSERT_TRUE(form.editingId.has_value()) << titles().join(u'|').toStdString();
        const AssetMaintenance row = *db().assetMaintenances().findByKey(*form.editingId);
        // Starts from the stored row, so fields the test cannot foresee, such as the id, compare
        // equal to themselves. Each field set below is really checked, and a new column that
        // matters needs its own line here.
        AssetMaintenance expected = row;
        expected.tenantId = tenant;
        expected.assetId = van;
        expected.maintenanceType = c.type;
        expected.description = QStringLiteral("Engine");
        expected.cost = c.cost.toDouble();
        expected.capitalize = c.capitalized;
        expected.status = QStringLiteral("posted");
        expected.counterAccountId = form.counterAccountId;
        expected.vendorAccountId = c.provider ? std::optional<QString>(vendor) : std::nullopt;
        expected.vendorName = c.provider ? std::optional<QString>(QStringLiteral("Garage")) : std::nullopt;
        expected.maintenanceDate = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
        expected.isDeleted = false;
        EXPECT_EQ(row, expected);
        // Checked apart because the expected row was copied from this one, so the comparison above
        // would also pass with no journal entry linked.
        EXPECT_TRUE(row.journalEntryId.has_value());
        EXPECT_EQ(journalOf(row.id), c.journal);
        // Only a capitalised cost raises the asset's value: the repair leaves 8000, the upgrade
        // makes it 8000 + 400.5 = 8400.5.
        EXPECT_DOUBLE_EQ(db().fixedAssets().findByKey(van)->originalCost, costBefore + (c.capitalized ? c.cost.toDouble() : 0.0));
        EXPECT_DOUBLE_EQ(balanceOf(vendor), c.providerBalance);
        const QStringList outbox = outboxTables(outboxBefore);
        EXPECT_EQ(outbox, c.outbox) << outbox.join(u'|').toStdString();
        EXPECT_EQ(aggregateBalanceMismatches(), 0);
        EXPECT_TRUE(titles().contains(kv::t(QStringLiteral("maintenanceSaved"))));
    }
    // One push for each of the two saves: saving and posting in one step must not schedule two.
    EXPECT_EQ(pushes, 2);
}

// The list: a posted record offers no edit but deletes after the question; a deleted asset
// shows "—"; the pager appears past fifteen records.
TEST_F(AssetMaintenanceTabTest, TheListOffersEditOnDraftsDeletesAfterTheQuestionAndPagesPastFifteen)
{
    // Dated a day after the draft below, so it heads the list, which shows the latest record
    // first.
    const QString posted = record(van, 30.0, true, QDate(2026, 3, 2));
    const QString gone = service().registerAsset(assetInput(QStringLiteral("GONE"), 100.0));
    setAssetState(gone, QStringLiteral("active"));
    record(gone, 20.0, false, QDate(2026, 3, 1));
    // Only isDeleted is set, so the update leaves the asset's other columns alone. Writing to the
    // table directly keeps the asset's maintenance record in place.
    FixedAssetsCompanion deleted;
    deleted.isDeleted = true;
    db().fixedAssets().update(deleted, QStringLiteral("\"id\" = ?"), {gone});

    AssetMaintenanceTab tab(env());
    show(tab);
    QStringList rowTitles;
    for (QLabel* label : tab.findChildren<QLabel*>(QStringLiteral("assetMaintenanceRowTitle")))
        if (label->isVisibleTo(&tab))
            rowTitles << label->text();
    EXPECT_EQ(rowTitles, (QStringList{QStringLiteral("VAN · ") + kv::t(QStringLiteral("maintRepair")),
                                      QStringLiteral("— · ") + kv::t(QStringLiteral("maintRepair"))}));
    // The single edit belongs to the draft, although its asset is deleted; the posted record
    // offers none.
    EXPECT_EQ(visibleEdits(tab), 1);

    // First the answer is no: the question is asked but the record stays. The count of 2 further
    // down proves that both attempts asked.
    confirm = false;
    tab.removeRecord(*db().assetMaintenances().findByKey(posted));
    EXPECT_FALSE(db().assetMaintenances().findByKey(posted)->isDeleted);
    confirm = true;
    tab.removeRecord(*db().assetMaintenances().findByKey(posted));
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(db().assetMaintenances().findByKey(posted)->isDeleted);
    // Deleting a posted record must take its journal lines along, or the books would still hold an
    // expense without a source.
    EXPECT_TRUE(journalOf(posted).empty());
    EXPECT_TRUE(titles().contains(kv::t(QStringLiteral("maintenanceDeleted"))));
    // One record is left, the draft of the deleted asset. The tab has to reach this by itself, as
    // nothing here asks it to reload.
    ASSERT_TRUE(processEventsUntil([&] { return tab.state().result() && tab.state().result()->slice.total == 1; }));

    struct Pages {
        int records;
        bool pager;
        int rows;
    };
    // The remaining draft counts as the first record, so the loop adds 14 to reach 15 and then one
    // more for 16. The 16th falls on a second page: the rows shown stay at 15 and the pager
    // appears.
    for (const Pages& c : {Pages{15, false, 15}, Pages{16, true, 15}}) {
        while (AssetMaintenanceService(db(), tenant).records().size() < std::size_t(c.records))
            record(van, 1.0, false);
        ASSERT_TRUE(processEventsUntil([&] { return tab.state().result() && tab.state().result()->slice.total == c.records; }));
        processEventsFor(30);
        int shownRows = 0;
        for (QWidget* row : tab.findChildren<QWidget*>(QStringLiteral("assetMaintenanceRow")))
            if (row->isVisibleTo(&tab))
                ++shownRows;
        EXPECT_EQ(shownRows, c.rows) << c.records;
        EXPECT_EQ(shown<ListPager>(tab, nullptr) != nullptr, c.pager) << c.records;
    }
}

// A closed year refuses posting from the form and deleting from the list: the refusal's own text,
// the form still open with what was typed, and the file as it was.
TEST_F(AssetMaintenanceTabTest, AClosedYearsRefusalsShowTheirOwnText)
{
    addYear(QStringLiteral("fy-25"), at(2025, 1, 1, 0), at(2025, 12, 31, 23), false);
    // Posted while the year is still open. The year is closed afterwards, since a closed one would
    // refuse this record too.
    const QString old = record(van, 40.0, true, QDate(2025, 6, 1));
    db().customStatement(QStringLiteral("UPDATE fiscal_years SET is_closed = 1"));
    // Building the exception with the same date and year id gives the exact text to expect, in
    // whatever language is active.
    const QString refusal = ClosedPeriodException(QDateTime(QDate(2025, 6, 1), QTime(9, 0)), QStringLiteral("fy-25")).message();

    AssetMaintenanceTab tab(env());
    show(tab);
    // One mark serves both refusals, as neither may write anything.
    const std::vector<double> before = fingerprint();
    tab.removeRecord(*db().assetMaintenances().findByKey(old));
    EXPECT_EQ(fingerprint(), before);
    EXPECT_TRUE(titles().contains(refusal)) << titles().join(u'|').toStdString();

    openNew(tab);
    tab.editForm().assetId = van;
    tab.editForm().cost = QStringLiteral("15");
    tab.editForm().counterAccountId = cash;
    // The form's own date would be the clock's day in March 2026; moving it into 2025 is what runs
    // into the closed year.
    tab.editForm().date = QDateTime(QDate(2025, 6, 1), QTime(9, 0));
    tab.save(true);
    processEventsFor(30);
    EXPECT_EQ(fingerprint(), before);
    EXPECT_TRUE(tab.formOpen());
    EXPECT_EQ(tab.form().cost, QStringLiteral("15"));
    // The host collects notes for the whole test, so two equal texts mean one from the delete and
    // one from the post.
    EXPECT_EQ(titles().count(refusal), 2) << titles().join(u'|').toStdString();
}

// The date and cost line reads left to right but stands at the reading start of the window:
// the right of a Dari screen, the left of an English one.
TEST_F(AssetMaintenanceTabTest, TheFiguresLineStandsAtTheReadingStart)
{
    record(van, 30.0, false);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // The direction is set for the whole application and before the tab is built, so the tab
        // is laid out in it from the start.
        QApplication::setLayoutDirection(direction);
        AssetMaintenanceTab tab(env());
        show(tab);
        auto* detail = shown<QLabel>(tab, "assetMaintenanceRowDetail");
        ASSERT_NE(detail, nullptr);
        const Qt::Alignment expected = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        EXPECT_TRUE(detail->alignment() & expected) << int(direction);
        // Without AlignAbsolute, Qt swaps left and right in a right-to-left layout, so the bare
        // side flag would not say where the text really stands.
        EXPECT_TRUE(detail->alignment() & Qt::AlignAbsolute) << int(direction);
    }
    // The setting outlives the tab and would otherwise mirror the layouts of later tests in the
    // same process.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The asset picker offers every asset but the disposed ones.
TEST_F(AssetMaintenanceTabTest, DisposedAssetsAreNeverOffered)
{
    const QString sold = service().registerAsset(assetInput(QStringLiteral("SOLD"), 100.0));
    setAssetState(sold, QStringLiteral("disposed"));
    // Left as registered and not activated, to show that only disposal takes an asset out of the
    // choice.
    const QString fresh = service().registerAsset(assetInput(QStringLiteral("NEW"), 100.0));
    AssetMaintenanceTab tab(env());
    show(tab);
    openNew(tab);
    QStringList offered;
    for (const FixedAsset& asset : tab.selectableAssets())
        offered << asset.id;
    // Both lists are sorted because the test is about which assets are offered, not their order.
    offered.sort();
    QStringList expected{van, fresh};
    expected.sort();
    EXPECT_EQ(offered, expected);
    auto* picker = shown<SearchablePickerField>(tab, "maintenanceAsset");
    EXPECT_NE(picker, nullptr);
}

} // namespace asset_maintenance_tab_test
