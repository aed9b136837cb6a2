// The categories and register tabs as widgets on a real business file: what a user saves, what
// is refused and what each shows.
#include "asset_fixture.h"
#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/assets/asset_categories_tab.h"
#include "features/assets/asset_depreciation_tab.h"
#include "features/assets/asset_list_tab.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextLayout>

namespace asset_register_tabs_test {

// Every test runs against the database opened by AssetTest, with one PermissionState and one
// NotificationHost shared by all tabs a test builds. Tabs get these through env() and report back
// through the note queue and the push counter. Tabs are locals of the test bodies, so they are
// gone before the members they point to.
class AssetRegisterTabsTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        // Full rights are the starting point. A test that needs fewer calls setPermissions again
        // on the same object before it builds its tab.
        m_rights.setPermissions(allPermissions());
        // The sign test later updates this currency row under the id cur-AFN, and amounts take
        // their symbol from it through baseCurrencySymbol.
        addCurrency(QStringLiteral("AFN"), 1.0, true);
    }
    void TearDown() override
    {
        // The host goes before the base class tears down. Left to the member destructor, it would
        // outlive everything AssetTest::TearDown releases.
        m_host.reset();
        AssetTest::TearDown();
    }
    // The clock is frozen at the moment passed in, so expected dates can be literals. With the
    // default of 5 March 2026, 10:00, a new voucher covers 1 to 31 March, and a new asset's
    // acquisition date carries the 10:00 as well.
    AssetsEnvironment env(QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0)))
    {
        AssetsEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The deleter does nothing because the fixture keeps ownership of the database. A normal
        // shared_ptr would delete it when the tab dropped its last reference.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.clock = [now] { return now; };
        // Deletion is confirmed without a dialog, so a delete that fails in a test was refused by
        // the rules and not by the question.
        e.confirmDelete = [](QWidget*, const PermissionTest&) { return true; };
        // Only counts the requests. Tests compare the counter before and after a save to see that
        // a write asked for a push once.
        e.schedulePush = [this] { ++pushes; };
        return e;
    }
    // Titles are compared as translated text, so callers pass their key through kv::t. The type
    // keeps a success note from satisfying a check for an error.
    QStringList titles(AppNoteType type) const
    {
        QStringList shown;
        for (const auto& note : m_host->queue().notes())
            if (note.type == type)
                shown << note.title;
        return shown;
    }
    // A table name can't be a bound value, so it is put into the SQL as a quoted identifier; pass
    // literals only. There is no WHERE, so rows merely marked as deleted are counted too.
    qint64 rows(const char* table) { return scalarInt(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table))); }
    // Every count a refusal must leave as it was.
    std::vector<qint64> counts()
    {
        // Two results are compared position by position, so a category swapped for an account
        // would still show. Chart accounts are included, which means a baseline must be taken
        // after the categories tab has finished adding its standard accounts.
        return {rows("fixed_asset_categories"), rows("fixed_assets"), rows("coa_accounts"), outboxCount(), auditCount()};
    }
    template <class Tab>
    void show(Tab& tab, int width = 1100)
    {
        tab.resize(width, 700);
        tab.show();
        ASSERT_TRUE(processEventsUntil([&] { return tab.state().result().has_value(); }));
    }
    // The label on view under that name; a redrawn page's old one may wait to be deleted.
    template <class T = QWidget>
    static T* shown(QWidget& tab, const char* name)
    {
        // isVisibleTo asks whether the child would show if the tab did, so hidden pages inside the
        // tab are skipped. The first match wins, and a null result means that nothing by that name
        // is on view.
        for (T* child : tab.findChildren<T*>(QString::fromLatin1(name)))
            if (child->isVisibleTo(&tab))
                return child;
        return nullptr;
    }
    static QLabel* shownLabel(QWidget& tab, const char* name) { return shown<QLabel>(tab, name); }
    QString shownText(QWidget& tab, const char* name)
    {
        QLabel* label = shownLabel(tab, name);
        return label ? label->text() : QStringLiteral("(none)");
    }
    // Writes the row directly instead of going through service().createCategory, so a test can
    // choose the stored method and the id. Account ids are left unset.
    QString insertCategory(const QString& id, const QString& code, const QString& name, const QString& method)
    {
        auto row = FixedAssetCategoriesCompanion::insert(id, tenant, code, name);
        row.depreciationMethod = method;
        db().fixedAssetCategories().insert(row);
        return id;
    }

    // A new depreciation voucher on screen with the month's schedule read.
    bool loadedSchedule(AssetDepreciationTab& tab)
    {
        show(tab);
        tab.openNew();
        // The schedule arrives later through the event loop, so the wait below is on has_value. An
        // empty schedule counts as loaded too, which the test with nothing to charge relies on.
        tab.loadSchedule();
        if (!processEventsUntil([&] { return tab.form().schedule().has_value(); }))
            return false;
        // The value can be there before the page has been redrawn; this short extra run lets
        // labels such as depreciationTotal catch up before a test reads them.
        processEventsFor(20);
        return true;
    }

    // An active asset of 12000 in use from 10 January 2026, under a category of its own.
    QString activeVan()
    {
        // The category is stored first because the asset refers to it. Depreciation tests build on
        // these figures: by 31 March 2026 the charge is 600 for three months, or 200 a month, with
        // January counted whole although use began on the 10th.
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
        FixedAssetInput van = assetInput(QStringLiteral("FA-00001"), 12000.0);
        van.acquisitionDate = at(2026, 1, 10);
        van.putToUseDate = at(2026, 1, 10);
        const QString id = service().registerAsset(van);
        setAssetState(id, QStringLiteral("active"));
        return id;
    }

    // Raised by the schedulePush callback, which captures the fixture, so several tabs in one test
    // add to the same number.
    int pushes = 0;
    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
};

TEST_F(AssetRegisterTabsTest, AChartWithoutTheStandardAccountsGainsThemAndTheFormProposesThem)
{
    // Guards the premise: if the fixture already supplied these accounts, the checks below would
    // pass without the tab having added anything.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT count(*) FROM coa_accounts WHERE account_code IN ('1500','1590','5500')")), 0);
    AssetCategoriesTab tab(env());
    show(tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab.ledgersRead(); }));
    // Looks an account up by tenant and code. A code that isn't there gives an empty string rather
    // than an error.
    const auto idOf = [this](const char* code) {
        return db().customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND account_code = ?"),
                                 {tenant, QString::fromLatin1(code)})
            .scalar()
            .toText();
    };
    // Needed before the comparisons: without it, a missing account and an unset form field would
    // both be empty and count as equal.
    EXPECT_FALSE(idOf("1500").isEmpty());
    EXPECT_EQ(tab.form().assetAccountId, idOf("1500"));
    EXPECT_EQ(tab.form().accumDepAccountId, idOf("1590"));
    EXPECT_EQ(tab.form().expenseAccountId, idOf("5500"));
    // All the accounts are added under a single push request, not one for each.
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(tab.state().count(), 0);
    EXPECT_NE(shown<QLabel>(tab, "assetCategoriesEmpty"), nullptr);
    tab.openNew();
    // The picker shows code and name, which proves that the proposed id was resolved to an account
    // and not just stored in the form.
    auto* picker = shown<SearchablePickerField>(tab, "accumDepLedgerPicker");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->text(), QStringLiteral("1590 · Accumulated Depreciation"));
}

TEST_F(AssetRegisterTabsTest, APresetSavedWritesItsRowOutboxAndAuditAndShowsInTheList)
{
    AssetCategoriesTab tab(env());
    show(tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab.ledgersRead(); }));
    tab.openNew();
    // If no preset had the code VEH the form would stay as opened, and the test would fail further
    // down where the stored row is looked up.
    for (const AssetCategoryPreset& preset : assetCategoryPresets())
        if (preset.code == QLatin1String("VEH"))
            tab.applyPreset(preset);
    QLabel* example = shownLabel(tab, "assetCategoryExample");
    ASSERT_NE(example, nullptr);
    // The figure agrees with a cost of 100,000 under the preset's values: less 20 percent salvage
    // leaves 80,000, and over 60 months that is 1,333.33 a month.
    EXPECT_TRUE(example->text().contains(QStringLiteral("1,333.33"))) << example->text().toStdString();
    // Baselines are taken after the ledgers are read, since opening the tab has already asked for
    // a push when it added the accounts. Taken earlier, they would mix that work with the save.
    const qint64 outbox = outboxCount();
    const qint64 audit = auditCount();
    const int pushed = pushes;
    tab.save();
    EXPECT_FALSE(tab.formOpen());
    const auto stored = db().fixedAssetCategories().select(Query{.where = QStringLiteral("\"code\" = 'VEH'")});
    ASSERT_EQ(stored.size(), 1u);
    // Starting from the stored row carries over what the test can't predict, such as the id. Only
    // the fields assigned below are really checked, so a new column has to be added here to be
    // covered.
    FixedAssetCategory expected = stored[0];
    expected.tenantId = tenant;
    expected.nameEn = kv::t(QStringLiteral("assetPresetVehicles"));
    expected.depreciationMethod = QStringLiteral("straight_line");
    expected.usefulLifeMonths = 60;
    expected.salvagePercent = 20;
    expected.decliningFactor = 2;
    // The form is read after it has closed, so this depends on the chosen account ids still being
    // in it after a save.
    expected.assetCoaAccountId = tab.form().assetAccountId;
    expected.accumDepCoaAccountId = tab.form().accumDepAccountId;
    expected.depExpenseCoaAccountId = tab.form().expenseAccountId;
    expected.description = std::nullopt;
    expected.isActive = true;
    expected.isDeleted = false;
    EXPECT_EQ(stored[0], expected);
    // Compares the whole list written since the baseline: one create with the row's full payload.
    // A second or missing outbox row fails as well as a wrong one.
    EXPECT_EQ(outboxSince(outbox), (std::vector<AssetOutboxRow>{{QStringLiteral("fixed_asset_categories"), QStringLiteral("create"),
                                                                 expected.id, categoryPayloadOf(expected.id)}}));
    EXPECT_EQ(auditSince(audit), (std::vector<AssetAuditRow>{{QStringLiteral("fixed_asset_categories"), QStringLiteral("create"), expected.id}}));
    EXPECT_EQ(pushes, pushed + 1);
    EXPECT_TRUE(titles(AppNoteType::success).contains(kv::t(QStringLiteral("assetCategorySaved"))));
    // The save itself is finished when save() returns, but the list is read again through the
    // event loop, so the count needs a wait and the redraw a little more.
    ASSERT_TRUE(processEventsUntil([&] { return tab.state().count() == 1; }));
    processEventsFor(20);
    // The column shows the accumulated depreciation account first, then the expense account, by
    // code.
    EXPECT_EQ(shownText(tab, "assetCategoryLedger"), QStringLiteral("1590 / 5500"));
}

TEST_F(AssetRegisterTabsTest, ARefusedCategoryWritesNothingKeepsTheFormAndSaysWhy)
{
    service().createCategory(categoryInput(QStringLiteral("VEH"), QStringLiteral("Vehicles")));
    // Each case has one thing wrong. "veh" and "vehicles" differ from the stored VEH and Vehicles
    // only in case, so both checks must ignore it. The code message names the code in capitals,
    // while the name message repeats the name as typed.
    const struct {
        const char* what;
        QString code;
        QString name;
        QString life;
        QString shown;
    } cases[] = {
        {"a life of letters", QStringLiteral("TLS"), QStringLiteral("Tools"), QStringLiteral("sixty"), kv::t(QStringLiteral("assetUsefulLifeInvalid"))},
        {"a taken code", QStringLiteral("veh"), QStringLiteral("Cars"), QStringLiteral("60"),
         kv::t(QStringLiteral("assetCategoryCodeExists"), {{QStringLiteral("name"), QStringLiteral("VEH")}})},
        {"a taken name", QStringLiteral("CAR"), QStringLiteral("vehicles"), QStringLiteral("60"),
         kv::t(QStringLiteral("assetCategoryNameExists"), {{QStringLiteral("name"), QStringLiteral("vehicles")}})},
        {"no name", QStringLiteral("CAR"), QString(), QStringLiteral("60"), kv::t(QStringLiteral("nameRequired"))},
    };
    AssetCategoriesTab tab(env());
    show(tab);
    // Reading the ledgers adds chart accounts, and counts() includes those. Without this wait they
    // could appear between the two counts and look like a write by the refused save.
    ASSERT_TRUE(processEventsUntil([&] { return tab.ledgersRead(); }));
    for (const auto& c : cases) {
        tab.openNew();
        tab.editForm().code = c.code;
        tab.editForm().name = c.name;
        tab.editForm().usefulLife = c.life;
        const auto before = counts();
        tab.save();
        EXPECT_EQ(counts(), before) << c.what;
        EXPECT_TRUE(tab.formOpen()) << c.what;
        EXPECT_FALSE(tab.saving()) << c.what;
        // The text must stay exactly as typed: "veh" remains in lower case even though the message
        // shows VEH.
        EXPECT_EQ(tab.form().code, c.code) << c.what;
        EXPECT_TRUE(titles(AppNoteType::error).contains(c.shown)) << c.what << " " << titles(AppNoteType::error).join(u'|').toStdString();
        // Closed so that the next case starts from a new form and not from the refused values.
        tab.closeForm();
    }
}

TEST_F(AssetRegisterTabsTest, AStoredWrittenDownValueCategoryOpensWithItAndSavesUnchanged)
{
    const QString id = insertCategory(QStringLiteral("c-old"), QStringLiteral("OLD"), QStringLiteral("Older"), QStringLiteral("written_down_value"));
    // Only the accumulated depreciation account is set in this companion, so the update leaves the
    // method and the other columns alone.
    FixedAssetCategoriesCompanion unknown;
    unknown.accumDepCoaAccountId = QStringLiteral("no-such-account");
    db().fixedAssetCategories().update(unknown, QStringLiteral("id = ?"), {id});
    AssetCategoriesTab tab(env());
    show(tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab.ledgersRead(); }));
    // Neither account can be named: one id matches nothing in the chart and the expense account
    // was never set. The list shows a dash rather than the raw id.
    EXPECT_EQ(shownText(tab, "assetCategoryLedger"), QStringLiteral("—"));
    tab.startEdit(*db().fixedAssetCategories().findByKey(id));
    auto* method = shown<HrSearchSelect>(tab, "assetCategoryMethod");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->field()->text(), kv::t(QStringLiteral("depMethodWdv")));
    // The account not in the chart leaves its picker empty.
    auto* accum = shown<SearchablePickerField>(tab, "accumDepLedgerPicker");
    ASSERT_NE(accum, nullptr);
    EXPECT_TRUE(accum->text().isEmpty()) << accum->text().toStdString();
    // Saved without touching a field. The unresolved account must not block the save, and the
    // older method must come back as stored instead of falling to a default.
    tab.save();
    EXPECT_FALSE(tab.formOpen()) << titles(AppNoteType::error).join(u'|').toStdString();
    EXPECT_EQ(db().fixedAssetCategories().findByKey(id)->depreciationMethod, QStringLiteral("written_down_value"));
}

TEST_F(AssetRegisterTabsTest, AnEmptiedCodeSavesTheNextCodeAndTheListShowsTheSymbolOnceRead)
{
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    // FA-00003 is the highest code on file, which is why the form proposes FA-00004 below.
    service().registerAsset(assetInput(QStringLiteral("FA-00003"), 25000.0));
    AssetListTab tab(env());
    show(tab);
    // Before the symbol is read the amounts stand without one.
    EXPECT_EQ(shownText(tab, "assetRegisterCost"), QStringLiteral("25,000.00"));
    // From here the symbol is known. The check above needs the state before it, so no event
    // processing may be added between show() and that check.
    ASSERT_TRUE(processEventsUntil([&] { return tab.choicesRead(); }));
    const QString symbol = baseCurrencySymbol(db(), tenant);
    ASSERT_FALSE(symbol.isEmpty());
    EXPECT_EQ(shownText(tab, "assetRegisterCost"), symbol + QStringLiteral("25,000.00"));
    EXPECT_EQ(shownText(tab, "assetRegisterCategory"), QStringLiteral("Equipment"));
    tab.openNew();
    EXPECT_EQ(tab.form().code, QStringLiteral("FA-00004"));
    // Clearing the proposed code must not lead to a refusal or an empty code; the save fills in
    // the next free one, again FA-00004.
    tab.editForm().code.clear();
    tab.editForm().name = QStringLiteral("Printer");
    tab.chooseCategory(QStringLiteral("cat-1"));
    tab.editForm().cost = QStringLiteral("1200");
    const qint64 outbox = outboxCount();
    tab.save();
    EXPECT_FALSE(tab.formOpen()) << titles(AppNoteType::error).join(u'|').toStdString();
    // The new id isn't known to the test, so the row is found by its name, which nothing else here
    // uses.
    const auto saved = db().fixedAssets().select(Query{.where = QStringLiteral("name = 'Printer'")});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].code, QStringLiteral("FA-00004"));
    EXPECT_EQ(saved[0].originalCost, 1200.0);
    EXPECT_EQ(saved[0].categoryId, QStringLiteral("cat-1"));
    EXPECT_EQ(saved[0].status, QStringLiteral("registered"));
    // No date was entered, so the asset takes the clock's moment, time of day included.
    EXPECT_EQ(saved[0].acquisitionDate, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    EXPECT_EQ(outboxSince(outbox), (std::vector<AssetOutboxRow>{{QStringLiteral("fixed_assets"), QStringLiteral("create"), saved[0].id,
                                                                 assetPayloadOf(saved[0].id)}}));
    EXPECT_TRUE(titles(AppNoteType::success).contains(kv::t(QStringLiteral("assetRegistered"))));
}

TEST_F(AssetRegisterTabsTest, TheAfghaniSignStaysBeforeTheAmountOnAnEnglishLine)
{
    CurrenciesCompanion sign;
    // The Afghani sign is a right-to-left character. Under the Unicode bidirectional rules,
    // European digits after it are treated as Arabic numbers, so plain text of sign and amount
    // would be drawn with the amount to the left of the sign.
    sign.symbol = QStringLiteral("\u060B");
    db().currencies().update(sign, QStringLiteral("id = ?"), {QStringLiteral("cur-AFN")});
    db().fixedAssetCategories().insert(FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant,
                                                                             QStringLiteral("EQ"), QStringLiteral("Equipment")));
    service().registerAsset(assetInput(QStringLiteral("FA-00003"), 50000.0));
    AssetListTab tab(env());
    show(tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab.choicesRead(); }));
    QLabel* cost = shownLabel(tab, "assetRegisterCost");
    ASSERT_NE(cost, nullptr);
    const QString text = cost->text();
    // Positions are searched for, not assumed, so the text may hold further characters around the
    // sign. The 5 is the first digit of 50,000.00. These are positions in the string; where they
    // land on screen is measured below.
    const qsizetype signAt = text.indexOf(QChar(0x060B));
    const qsizetype digitAt = text.indexOf(QLatin1Char('5'));
    ASSERT_GE(signAt, 0);
    ASSERT_GT(digitAt, signAt);
    // Where the sign and the first digit land when the line is set left to right, as on an English screen.
    struct Case {
        const char* name;
        QString line;
        qsizetype offset;
    };
    // The text is also tried after Latin words, since neighbouring characters can change how a
    // line is ordered. The offset shifts the positions found in the bare text by the label's
    // length.
    const QString label = QStringLiteral("Total: ");
    const Case cases[] = {{"alone", text, 0}, {"behind a label", label + text, label.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextLayout layout(c.line, cost->font());
        QTextOption option;
        // Set explicitly because the direction could otherwise follow the text or the
        // application's layout, and the test is about a left-to-right line.
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        // QTextLayout accepts new lines only between beginLayout and endLayout, and positions can
        // be asked for once the line exists.
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        ASSERT_TRUE(line.isValid());
        // The sign reads right to left, so its cursor stands at its right edge.
        EXPECT_LE(line.cursorToX(c.offset + signAt), line.cursorToX(c.offset + digitAt));
        // The amount must also run left to right in itself: its first digit lands before the last
        // character of the text.
        EXPECT_LT(line.cursorToX(c.offset + digitAt), line.cursorToX(c.offset + text.size() - 1));
    }
}

TEST_F(AssetRegisterTabsTest, ACategoryMadeAfterTheRegisterOpenedIsOfferedOnTheNextForm)
{
    AssetListTab tab(env());
    show(tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab.choicesRead(); }));
    // Shows that the choices were read while no category existed, so the one found later can only
    // come from a second read.
    EXPECT_TRUE(tab.choices().categories.empty());
    // Made on the categories tab meanwhile.
    service().createCategory(categoryInput(QStringLiteral("VEH"), QStringLiteral("Vehicles")));
    // Opening the form is what starts the new read of the choices; the tab isn't told about the
    // category in any other way.
    tab.openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab.choices().categories.size() == 1; }));
    processEventsFor(20);
    auto* picker = shown<SearchablePickerField>(tab, "assetCategoryPicker");
    ASSERT_NE(picker, nullptr);
    // No query means nothing has been typed, so the single result below is the unfiltered list.
    EXPECT_EQ(picker->state().query(), std::nullopt);
    EXPECT_EQ(picker->results().size(), 1);
}

TEST_F(AssetRegisterTabsTest, WhatTheStatusForbidsIsRefusedAndWritesNothing)
{
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    const QString sold = service().registerAsset(assetInput(QStringLiteral("FA-00001"), 1000.0));
    const QString inUse = service().registerAsset(assetInput(QStringLiteral("FA-00002"), 2000.0));
    const QString fresh = service().registerAsset(assetInput(QStringLiteral("FA-00003"), 3000.0));
    // States are set directly to put the first two assets where editing or deleting is forbidden.
    // The third keeps its state, so its two cases fail on the cost alone.
    setAssetState(sold, QStringLiteral("disposed"));
    setAssetState(inUse, QStringLiteral("active"));
    AssetListTab tab(env());
    show(tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab.choicesRead(); }));
    // An empty cost leaves the field as loaded, so the disposed asset is refused for its status.
    // "inf" is there because Qt's number parsing accepts it as infinity: a check that only asks
    // whether the text is a number would let it through.
    const struct {
        const char* what;
        QString id;
        bool remove;
        QString cost;
        QString key;
    } cases[] = {
        {"editing a disposed asset", sold, false, {}, QStringLiteral("assetDisposedReadOnly")},
        {"deleting an asset in use", inUse, true, {}, QStringLiteral("assetDeleteNeedsDisposal")},
        {"a cost of letters", fresh, false, QStringLiteral("three thousand"), QStringLiteral("assetCostInvalid")},
        {"a cost not finite", fresh, false, QStringLiteral("inf"), QStringLiteral("assetCostInvalid")},
    };
    for (const auto& c : cases) {
        // A copy from before the attempt. Counts can't reveal a changed row, so the whole asset is
        // compared with it afterwards.
        const FixedAsset asset = *db().fixedAssets().findByKey(c.id);
        const auto before = counts();
        if (c.remove) {
            tab.removeAsset(asset);
        } else {
            tab.openEdit(asset);
            if (!c.cost.isEmpty())
                tab.editForm().cost = c.cost;
            tab.save();
            // Checked only on this path, since a removal opens no form.
            EXPECT_TRUE(tab.formOpen()) << c.what;
        }
        EXPECT_EQ(counts(), before) << c.what;
        EXPECT_EQ(*db().fixedAssets().findByKey(c.id), asset) << c.what;
        EXPECT_TRUE(titles(AppNoteType::error).contains(kv::t(c.key))) << c.what << " " << titles(AppNoteType::error).join(u'|').toStdString();
        tab.closeForm();
    }
}

TEST_F(AssetRegisterTabsTest, ADeletedCategoryAndCustodianAreShownAsKeptAndSavedUnchanged)
{
    insertCategory(QStringLiteral("cat-1"), QStringLiteral("EQ"), QStringLiteral("Equipment"), QStringLiteral("straight_line"));
    auto person = EmployeesCompanion::insert(QStringLiteral("e-left"), tenant, QStringLiteral("Hamid Left"), QStringLiteral("male"),
                                             at(2025, 1, 1), QStringLiteral("monthly"), 1000.0, QString(), QString(), QString());
    // The employee is already marked as deleted when inserted, standing for someone who left while
    // still named on an asset.
    person.isDeleted = true;
    db().employees().insert(person);
    FixedAssetInput input = assetInput(QStringLiteral("FA-00001"), 1000.0);
    input.custodianEmployeeId = QStringLiteral("e-left");
    const QString id = service().registerAsset(input);
    // Deleted only after the asset was registered under it, so the asset keeps the id of a
    // category that is no longer offered.
    service().deleteCategory(QStringLiteral("cat-1"));
    AssetListTab tab(env());
    show(tab);
    ASSERT_TRUE(processEventsUntil([&] { return tab.choicesRead(); }));
    // The list shows a dash for the deleted category, whereas the form below still names it, so
    // the user can see what the asset keeps.
    EXPECT_EQ(shownText(tab, "assetRegisterCategory"), QStringLiteral("—"));
    tab.openEdit(*db().fixedAssets().findByKey(id));
    EXPECT_EQ(shownText(tab, "assetKeptCategory"), QStringLiteral("EQ · Equipment"));
    EXPECT_EQ(shownText(tab, "assetKeptCustodian"), QStringLiteral("Hamid Left"));
    // The kept category is shown in place of the picker. An empty picker would suggest that the
    // asset has no category.
    EXPECT_EQ(shown<SearchablePickerField>(tab, "assetCategoryPicker"), nullptr);
    tab.editForm().name = QStringLiteral("Renamed");
    tab.save();
    EXPECT_FALSE(tab.formOpen()) << titles(AppNoteType::error).join(u'|').toStdString();
    const FixedAsset saved = *db().fixedAssets().findByKey(id);
    EXPECT_EQ(saved.name, QStringLiteral("Renamed"));
    // Only the name was edited. Both ids must survive the save although neither would be offered
    // as a new choice.
    EXPECT_EQ(saved.categoryId, QStringLiteral("cat-1"));
    EXPECT_EQ(saved.custodianEmployeeId, QStringLiteral("e-left"));
}

TEST_F(AssetRegisterTabsTest, BothListsFitANarrowWindowAsLines)
{
    service().createCategory(categoryInput(QStringLiteral("VEH"), QStringLiteral("Vehicles")));
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    service().registerAsset(assetInput(QStringLiteral("FA-00001"), 1000.0));
    AssetCategoriesTab categories(env());
    // At 520 wide the list must switch from the table to stacked rows. Both are checked, because a
    // table left on view beside the rows would be wrong as well.
    show(categories, 520);
    processEventsFor(30);
    EXPECT_NE(shown<QWidget>(categories, "assetCategoryRow"), nullptr);
    EXPECT_EQ(shown<QWidget>(categories, "assetTable"), nullptr);
    AssetListTab assets(env());
    show(assets, 520);
    processEventsFor(30);
    EXPECT_NE(shown<QWidget>(assets, "assetRegisterRow"), nullptr);
    // The same tab is widened while open, so the layout has to follow the window's size and not
    // just the width it first had.
    assets.resize(1100, 700);
    processEventsFor(30);
    EXPECT_NE(shown<QWidget>(assets, "assetTable"), nullptr);
}

TEST_F(AssetRegisterTabsTest, ANewDepreciationVoucherCoversTheMonthAndRefusesAPeriodEndingBeforeItStarts)
{
    // The four dates cover each length of month, including the leap February of 2028, and fall on
    // the first, the last and inner days. The period must be the whole month whichever day it is
    // opened.
    const struct {
        QDate today;
        int lastDay;
    } months[] = {{QDate(2026, 2, 14), 28}, {QDate(2028, 2, 1), 29}, {QDate(2026, 4, 30), 30}, {QDate(2026, 3, 5), 31}};
    for (const auto& c : months) {
        AssetDepreciationTab tab(env(QDateTime(c.today, QTime(9, 0))));
        show(tab);
        tab.openNew();
        EXPECT_EQ(tab.form().from, QDate(c.today.year(), c.today.month(), 1)) << c.lastDay;
        EXPECT_EQ(tab.form().to, QDate(c.today.year(), c.today.month(), c.lastDay)) << c.lastDay;
        // Stays the first number in each round, since opening a form without saving uses none up.
        EXPECT_EQ(tab.form().voucherNo, QStringLiteral("DV-000001"));
    }
    AssetDepreciationTab tab(env());
    show(tab);
    tab.openNew();
    // With the clock at 5 March the period starts on 1 March, so this makes it end on 28 February.
    tab.editForm().to = tab.form().from.addDays(-1);
    tab.loadSchedule();
    // No events are processed after loadSchedule: the refusal has to come at once, without
    // starting a read.
    EXPECT_FALSE(tab.loadingSchedule());
    EXPECT_FALSE(tab.form().schedule().has_value());
    EXPECT_TRUE(titles(AppNoteType::error).contains(kv::t(QStringLiteral("periodToBeforeFrom"))));
}

TEST_F(AssetRegisterTabsTest, NothingLeftToChargeShowsOnlyTheTotalAndOffersNoSave)
{
    AssetDepreciationTab tab(env());
    ASSERT_TRUE(loadedSchedule(tab));
    // The schedule is present but has no rows, which is different from one not yet loaded.
    EXPECT_TRUE(tab.form().schedule()->empty());
    EXPECT_EQ(tab.form().total(), 0.0);
    EXPECT_NE(shown<QLabel>(tab, "depreciationNothing"), nullptr);
    EXPECT_TRUE(shownText(tab, "depreciationTotal").endsWith(QStringLiteral("0.00"))) << shownText(tab, "depreciationTotal").toStdString();
    // Counts buttons that are both visible and enabled, so the page may either hide or disable
    // them.
    int enabledSaves = 0;
    for (auto* button : tab.findChildren<QPushButton*>())
        if (button->isVisibleTo(&tab) && button->isEnabled()
            && (button->objectName() == QLatin1String("voucherSaveDraft") || button->objectName() == QLatin1String("voucherSavePost")))
            ++enabledSaves;
    EXPECT_EQ(enabledSaves, 0);
    const auto before = counts();
    // Calls the save directly, past the buttons, to show that save() itself refuses an empty
    // schedule.
    tab.save(true);
    EXPECT_EQ(counts(), before);
}

TEST_F(AssetRegisterTabsTest, AThreeMonthScheduleIsPostedWithItsJournalAndTheAssetsCharge)
{
    const QString id = activeVan();
    AssetDepreciationTab tab(env());
    ASSERT_TRUE(loadedSchedule(tab));
    ASSERT_EQ(tab.form().schedule()->size(), 1u);
    const DepreciationScheduleRow row = tab.form().schedule()->front();
    // January, February and March at 200 each. The month count also appears in brackets at the end
    // of the row's period.
    EXPECT_EQ(row.months, 3);
    EXPECT_EQ(row.amount, 600.0);
    EXPECT_TRUE(shownText(tab, "depreciationRowPeriod").endsWith(QStringLiteral("(3)"))) << shownText(tab, "depreciationRowPeriod").toStdString();
    const qint64 entries = rows("journal_entries");
    // The argument asks for posting at once; the draft made in the next test passes false for the
    // same choice.
    tab.save(true);
    EXPECT_FALSE(tab.formOpen()) << titles(AppNoteType::error).join(u'|').toStdString();
    const auto saved = db().assetVouchers().select(Query{.where = QStringLiteral("voucher_type = 'depreciation'")});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].status, QStringLiteral("posted"));
    EXPECT_EQ(saved[0].totalAmount, 600.0);
    // The period is stored as midnight of its first and last day, without the clock's 10:00.
    EXPECT_EQ(saved[0].periodFrom, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(saved[0].periodTo, QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    EXPECT_EQ(rows("journal_entries"), entries + 1);
    // The asset started with no accumulated charge, so posting moves it from 0 to the voucher's
    // total.
    EXPECT_EQ(db().fixedAssets().findByKey(id)->accumulatedDepreciation, 600.0);
    EXPECT_TRUE(titles(AppNoteType::success).contains(kv::t(QStringLiteral("voucherPostedMsg"))));
}


// A draft reopened shows its own lines and period, reads unchanged, and saving it posts that
// voucher rather than a second one; without the edit right the save is refused and writes nothing.
TEST_F(AssetRegisterTabsTest, AReopenedDepreciationDraftShowsItsLinesAndPostsItself)
{
    const QString id = activeVan();
    const auto schedule = vouchers().unpostedSchedule(QDate(2026, 2, 28));
    ASSERT_EQ(schedule.size(), 1u);
    // The final false leaves the voucher a draft, with no charge on the asset yet. Its lines come
    // from the schedule above, and the checks below compare with that schedule instead of fixed
    // amounts.
    const QString draft = vouchers().saveDepreciation(at(2026, 2, 28), schedule, QStringLiteral("February"),
                                                      QDateTime(QDate(2026, 2, 1), QTime(0, 0)),
                                                      QDateTime(QDate(2026, 2, 28), QTime(0, 0)), false);
    const AssetVoucher stored = *db().assetVouchers().findByKey(draft);

    struct Case {
        const char* what;
        PermActionSet rights;
        bool posts;
    };
    // The refused case has to come first: it leaves the draft as it was for the second, while
    // posting first would leave no draft to reopen.
    for (const Case& c : {Case{"add but no edit right", PermActionSet{PermAction::view, PermAction::add}, false},
                          Case{"edit right", PermActionSet{PermAction::view, PermAction::edit}, true}}) {
        SCOPED_TRACE(c.what);
        PermissionMap map;
        map.set(QStringLiteral("fixedAssets.depreciation"), c.rights);
        // Replaces the full rights from SetUp, so nothing but the depreciation permission is held
        // during this round.
        m_rights.setPermissions(map);
        AssetDepreciationTab tab(env());
        show(tab);
        tab.openEdit(stored);
        ASSERT_TRUE(tab.formOpen());
        EXPECT_EQ(tab.form().editingId, draft);
        EXPECT_EQ(tab.form().voucherNo, stored.voucherNo);
        EXPECT_EQ(tab.form().from, QDate(2026, 2, 1));
        EXPECT_EQ(tab.form().to, QDate(2026, 2, 28));
        EXPECT_EQ(tab.form().narration, QStringLiteral("February"));
        // Filling the form from the voucher must not count as an edit by the user.
        EXPECT_FALSE(tab.form().changed());
        // The lines are there straight after openEdit, with no wait, unlike a new voucher's
        // schedule.
        ASSERT_EQ(tab.form().schedule()->size(), 1u);
        const DepreciationScheduleRow& row = tab.form().schedule()->front();
        EXPECT_EQ(row.asset.code, QStringLiteral("FA-00001"));
        EXPECT_EQ(row.amount, schedule[0].amount);
        EXPECT_EQ(row.months, schedule[0].months);
        EXPECT_EQ(shownText(tab, "depreciationTotal"), kv::t(QStringLiteral("total")) + QStringLiteral(": ") +
                                                           voucherMoney(baseCurrencySymbol(db(), tenant), schedule[0].amount));
        const std::vector<qint64> before{rows("asset_vouchers"), rows("asset_voucher_lines"), rows("journal_entries"), outboxCount()};
        tab.save(true);
        processEventsFor(30);
        const std::vector<qint64> after{rows("asset_vouchers"), rows("asset_voucher_lines"), rows("journal_entries"), outboxCount()};
        // Voucher and line counts stay the same in both cases. Posting changes the draft in place,
        // so the difference expected below must come from the journal or the outbox.
        EXPECT_EQ(rows("asset_vouchers"), before[0]);
        EXPECT_EQ(rows("asset_voucher_lines"), before[1]);
        EXPECT_EQ(after != before, c.posts);
        EXPECT_EQ(db().assetVouchers().findByKey(draft)->status, c.posts ? QStringLiteral("posted") : QStringLiteral("draft"));
        EXPECT_EQ(tab.formOpen(), !c.posts);
    }
    // Exactly one charge after both rounds: the refused save added nothing and the posting was
    // applied once.
    EXPECT_EQ(db().fixedAssets().findByKey(id)->accumulatedDepreciation, schedule[0].amount);
}

} // namespace asset_register_tabs_test
