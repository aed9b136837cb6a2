// The disposal form as values, then the disposal tab as a widget on a real business file: the
// gain or loss a user sees while typing, what a save and a post write, every refusal leaving the
// file and the form as they were, and the list's results in their colours.
#include "asset_tab_fixture.h"
#include "base/depot_money.h"
#include "base/domain_exceptions.h"
#include "base/solar_hijri.h"
#include "base/localization/translate.h"
#include "features/assets/asset_disposal_tab.h"
#include "ui/theme/palette.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/unsaved_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace asset_disposal_tab_test {

FixedAsset assetAt(const QString& id, double cost, double accumulated)
{
    FixedAsset asset;
    asset.id = id;
    asset.code = id.toUpper();
    asset.originalCost = cost;
    asset.accumulatedDepreciation = accumulated;
    asset.status = QStringLiteral("active");
    return asset;
}

struct TypedLine {
    QString assetId; // empty: no asset chosen
    QString type;
    QString amount;
};

DisposalForm formOf(const std::vector<TypedLine>& lines)
{
    DisposalForm form;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            form.addLine();
        if (!lines[i].assetId.isEmpty())
            form.chooseAsset(int(i), lines[i].assetId);
        form.setType(int(i), lines[i].type);
        form.setAmount(int(i), lines[i].amount);
    }
    return form;
}

TEST(DisposalFormState, TheGainOrLossCountsEachSalesProceedsLessEachBookValueToTheCent)
{
    // A van of 10000 with 6000 charged (book 4000), a desk fully charged.
    const std::vector<FixedAsset> assets{assetAt(QStringLiteral("van"), 10000.0, 6000.0), assetAt(QStringLiteral("desk"), 800.0, 800.0)};
    const QString van = QStringLiteral("van");
    const struct {
        const char* what;
        std::vector<TypedLine> lines;
        QString key;
        double shown;
        bool loss;
    } cases[] = {
        {"sold above book", {{van, "sale", "5000"}}, "gainOnDisposal", 1000.0, false},
        {"scrapped with proceeds typed", {{van, "scrap", "5000"}}, "lossOnDisposal", 4000.0, true},
        {"written off", {{van, "write_off", "0"}}, "lossOnDisposal", 4000.0, true},
        {"sold at book", {{van, "sale", "4000"}}, "gainOnDisposal", 0.0, false},
        {"a line without an asset", {{van, "sale", "5000"}, {QString(), "sale", "999"}}, "gainOnDisposal", 1000.0, false},
        {"proceeds not a number", {{van, "sale", "12x"}}, "lossOnDisposal", 4000.0, true},
        {"a fraction of a cent over book", {{van, "sale", "4000.004"}}, "gainOnDisposal", 0.0, false},
        {"a fully charged desk written off", {{QStringLiteral("desk"), "write_off", "0"}}, "gainOnDisposal", 0.0, false},
        {"two lines", {{van, "sale", "3000.25"}, {QStringLiteral("desk"), "sale", "100"}}, "lossOnDisposal", 899.75, true},
    };
    for (const auto& c : cases) {
        const DisposalResultText result = disposalResultText(formOf(c.lines).gainLoss(assets));
        EXPECT_EQ(result.key, c.key) << c.what;
        EXPECT_DOUBLE_EQ(result.amount, c.shown) << c.what;
        EXPECT_EQ(result.loss, c.loss) << c.what;
    }
    EXPECT_DOUBLE_EQ(DisposalForm::bookValueOf(assets, van), 4000.0);
    EXPECT_DOUBLE_EQ(DisposalForm::bookValueOf(assets, QStringLiteral("gone")), 0.0);
    EXPECT_DOUBLE_EQ(DisposalForm::bookValueOf(assets, std::nullopt), 0.0);
}

TEST(DisposalFormState, OnlyASalesProceedsAreSentAndWhatTheServiceWouldRefuseIsRefusedFirst)
{
    const std::vector<FixedAsset> assets{assetAt(QStringLiteral("van"), 10000.0, 6000.0)};
    const QString van = QStringLiteral("van");
    const struct {
        const char* what;
        std::vector<TypedLine> lines;
        QString refusal; // empty: accepted
        std::vector<std::pair<double, QString>> sent;
    } cases[] = {
        {"a sale", {{van, "sale", " 5000.5 "}}, {}, {{5000.5, "sale"}}},
        {"scrap keeps its typed text but sends 0", {{van, "scrap", "5000"}}, {}, {{0.0, "scrap"}}},
        {"letters on a write-off are not read", {{van, "write_off", "abc"}}, {}, {{0.0, "write_off"}}},
        {"a line without an asset", {{QString(), "sale", "10"}}, {}, {}},
        {"letters on a sale", {{van, "sale", "12x"}}, "enterValidAmount", {}},
        {"an endless sale", {{van, "sale", "inf"}}, "enterValidAmount", {}},
        {"one asset twice", {{van, "sale", "1"}, {van, "scrap", "0"}}, "voucherAssetTwice", {}},
    };
    for (const auto& c : cases) {
        const DisposalForm form = formOf(c.lines);
        try {
            const auto lines = form.inputLines(assets);
            EXPECT_TRUE(c.refusal.isEmpty()) << c.what << ": accepted";
            ASSERT_EQ(lines.size(), c.sent.size()) << c.what;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_DOUBLE_EQ(lines[i].amount, c.sent[i].first) << c.what;
                EXPECT_EQ(lines[i].disposalType, c.sent[i].second) << c.what;
                EXPECT_EQ(lines[i].assetId, van) << c.what;
            }
        } catch (const AssetVoucherException& refusal) {
            EXPECT_EQ(refusal.key(), c.refusal) << c.what;
            // The refusal names the asset by its code, not by a placeholder.
            EXPECT_FALSE(refusal.message().contains(u'{')) << c.what << ": " << refusal.message().toStdString();
            if (c.refusal == QLatin1String("voucherAssetTwice")) {
                EXPECT_TRUE(refusal.message().contains(QStringLiteral("VAN"))) << refusal.message().toStdString();
            }
        }
    }
}

TEST(DisposalFormState, AReopenedDraftShowsItsLinesInTheVouchersCurrencyAndAMissingWayOutAsASale)
{
    AssetVoucher voucher;
    voucher.id = QStringLiteral("v1");
    voucher.voucherNo = QStringLiteral("AD-000004");
    voucher.exchangeRate = 80.0;
    voucher.counterAccountId = QStringLiteral("cash");
    voucher.currencyId = QStringLiteral("usd");
    AssetVoucherLine sold;
    sold.assetId = QStringLiteral("a1");
    sold.amount = 8000.0;
    AssetVoucherLine scrapped;
    scrapped.assetId = QStringLiteral("a2");
    scrapped.disposalType = QStringLiteral("scrap");
    DisposalForm form;
    form.startEdit(voucher, {sold, scrapped});
    EXPECT_FALSE(form.changed());
    ASSERT_EQ(form.lines().size(), 2u);
    EXPECT_EQ(form.lines()[0].disposalType, QStringLiteral("sale"));
    EXPECT_EQ(form.lines()[0].amount, QStringLiteral("100"));
    EXPECT_EQ(form.lines()[1].disposalType, QStringLiteral("scrap"));
    const AssetVoucherInput input = form.input(true);
    EXPECT_EQ(input.draftId, QStringLiteral("v1"));
    EXPECT_EQ(input.counterAccountId, QStringLiteral("cash"));
    EXPECT_EQ(input.currencyId, QStringLiteral("usd"));
    EXPECT_FALSE(input.vendorAccountId.has_value());
    EXPECT_FALSE(input.locationId.has_value());
    form.setType(1, QStringLiteral("write_off"));
    EXPECT_TRUE(form.changed());

    form.startEdit(voucher, {});
    ASSERT_EQ(form.lines().size(), 1u);
    EXPECT_EQ(form.lines()[0].disposalType, QStringLiteral("sale"));
    form.removeLine(0);
    ASSERT_EQ(form.lines().size(), 1u);
    EXPECT_EQ(form.lines()[0].amount, QStringLiteral("0"));

    const struct {
        QString type;
        QString key;
    } labels[] = {{"sale", "disposalSale"}, {"scrap", "disposalScrap"}, {"write_off", "disposalWriteOff"}, {"", "disposalSale"},
                  {"donated", "disposalSale"}};
    for (const auto& c : labels)
        EXPECT_EQ(disposalTypeKey(c.type), c.key) << c.type.toStdString();
}

class AssetDisposalTabTest : public AssetTabTest {
protected:
    void SetUp() override
    {
        AssetTabTest::SetUp();
        getOrCreateCoaAccount(db(), QStringLiteral("2000"), QStringLiteral("Accounts Payable"), QStringLiteral("credit"), tenant,
                              QStringLiteral("liability"));
        // A van of 10000 with 6000 charged: its book value is 4000.
        van = service().registerAsset(assetInput(QStringLiteral("FA-00001"), 10000.0));
        setAssetState(van, QStringLiteral("active"), 6000.0);
    }
    // Every count and figure a refusal must leave as it was.
    std::vector<double> fingerprint()
    {
        return {double(rows("asset_vouchers")), double(rows("asset_voucher_lines")), double(rows("journal_entries")),
                double(rows("journal_lines")), double(outboxCount()), double(auditCount()),
                scalarReal(QStringLiteral("SELECT total(accumulated_depreciation) + total(original_cost) FROM fixed_assets")),
                double(scalarInt(QStringLiteral("SELECT count(*) FROM fixed_assets WHERE status = 'disposed'")))};
    }
    void show(AssetDisposalTab& tab)
    {
        tab.resize(1200, 700);
        tab.show();
        tab.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
        ASSERT_TRUE(processEventsUntil([&] { return tab.state().result().has_value() && !tab.choices().ledgers.empty(); }));
        processEventsFor(20);
    }
    void openNew(AssetDisposalTab& tab)
    {
        tab.openNew();
        ASSERT_TRUE(processEventsUntil([&] { return tab.formOpen(); }));
        processEventsFor(30);
    }
    static QString shownText(QWidget& tab, const char* name)
    {
        auto* label = shown<QLabel>(tab, name);
        return label ? label->text() : QStringLiteral("(none)");
    }
    // Types the query into the named picker and takes the first row it finds; false when it finds none.
    static bool pick(QWidget& tab, const char* name, const QString& query)
    {
        auto* field = shown<SearchablePickerField>(tab, name);
        if (!field)
            return false;
        field->setFocus();
        QTest::keyClicks(field, query);
        processEventsFor(20);
        if (field->results().isEmpty())
            return false;
        QTest::keyClick(field, Qt::Key_Return);
        processEventsFor(40);
        return true;
    }
    static bool pickType(QWidget& tab, const QString& type)
    {
        auto* select = shown<HrSearchSelect>(tab, "disposalType");
        if (!select)
            return false;
        select->field()->setFocus();
        QTest::keyClicks(select->field(), kv::t(disposalTypeKey(type)));
        processEventsFor(20);
        QTest::keyClick(select->field(), Qt::Key_Return);
        processEventsFor(40);
        return true;
    }
    static void typeAmount(QWidget& tab, const QString& text)
    {
        auto* field = shown<QLineEdit>(tab, "disposalAmount");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        processEventsFor(20);
    }
    static void press(QWidget& tab, const char* name)
    {
        auto* button = shown<QPushButton>(tab, name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
        processEventsFor(60);
    }
    QString expectedResult(const AssetDisposalTab& tab, const char* key, double amount) const
    {
        return kv::t(QString::fromLatin1(key)) + QStringLiteral(": ") + voucherMoney(tab.choices().symbol, amount);
    }
    static QString colourOf(QWidget& tab, const char* name)
    {
        auto* label = shown<QLabel>(tab, name);
        return label ? label->styleSheet() : QString();
    }
    struct JournalSeen {
        QString code;
        double debit;
        double credit;
        bool operator==(const JournalSeen&) const = default;
    };
    std::vector<JournalSeen> journalOf(const QString& voucherId)
    {
        std::vector<JournalSeen> lines;
        const SqlResult found = db().customSelect(
            QStringLiteral("SELECT a.account_code, l.debit, l.credit FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id "
                           "JOIN coa_accounts a ON a.id = l.coa_account_id WHERE e.reference_id = ? ORDER BY a.account_code"),
            {voucherId});
        for (const auto& row : found.rows)
            lines.push_back({row[0].toText(), row[1].toReal(), row[2].toReal()});
        return lines;
    }
    // A voucher written through the service: one line of the van.
    QString disposeVan(const QString& type, double proceeds, bool post, const QDate& day = QDate(2026, 3, 1))
    {
        return vouchers().saveDisposal({.counterAccountId = cash,
                                        .voucherDate = QDateTime(day, QTime(9, 0)),
                                        .lines = {{proceeds, van, type}},
                                        .post = post});
    }

    QString van;
};

// As a user goes: the van picked, its book value shown, 5000 typed with the gain following, the
// receipt ledger picked, saved and posted; the voucher, its line, the van and the journal as the
// posting writes them, and the list row with its gain in green.
TEST_F(AssetDisposalTabTest, ASaleTypedOnTheFormShowsItsGainAsTypedAndPostsItsJournal)
{
    AssetDisposalTab tab(env());
    show(tab);
    openNew(tab);
    EXPECT_FALSE(anyUnsavedInput());
    EXPECT_EQ(tab.form().voucherNo, QStringLiteral("AD-000001"));
    EXPECT_EQ(shownText(tab, "disposalResult"), expectedResult(tab, "gainOnDisposal", 0.0));
    ASSERT_TRUE(pick(tab, "disposalAsset", QStringLiteral("fa-00001")));
    EXPECT_EQ(tab.form().lines()[0].assetId, van);
    EXPECT_EQ(shownText(tab, "disposalBookValue"), voucherMoney(tab.choices().symbol, 4000.0));
    EXPECT_EQ(shownText(tab, "disposalResult"), expectedResult(tab, "lossOnDisposal", 4000.0));
    EXPECT_TRUE(colourOf(tab, "disposalResult").contains(QColor::fromRgba(tone::danger).name()));
    typeAmount(tab, QStringLiteral("5000"));
    EXPECT_EQ(shownText(tab, "disposalResult"), expectedResult(tab, "gainOnDisposal", 1000.0));
    EXPECT_TRUE(colourOf(tab, "disposalResult").contains(QColor::fromRgba(tone::accent).name()));
    ASSERT_TRUE(pick(tab, "disposalLedger", QStringLiteral("cash")));
    EXPECT_EQ(tab.form().receiptLedgerId, cash);
    // Leaving the filled form asks first.
    EXPECT_TRUE(anyUnsavedInput());
    const qint64 outboxBefore = outboxCount();
    press(tab, "voucherSavePost");
    ASSERT_TRUE(processEventsUntil([&] { return !tab.formOpen(); })) << titles().join(u'|').toStdString();
    EXPECT_TRUE(titles(AppNoteType::success).contains(kv::t(QStringLiteral("voucherPostedMsg"))));
    EXPECT_EQ(pushes, 1);
    EXPECT_FALSE(anyUnsavedInput());

    const auto saved = db().assetVouchers().select(Query{});
    ASSERT_EQ(saved.size(), 1u);
    const AssetVoucher& voucher = saved[0];
    EXPECT_EQ(voucher.voucherNo, QStringLiteral("AD-000001"));
    EXPECT_EQ(voucher.voucherType, QStringLiteral("disposal"));
    EXPECT_EQ(voucher.status, QStringLiteral("posted"));
    EXPECT_EQ(voucher.counterAccountId, cash);
    EXPECT_DOUBLE_EQ(voucher.totalAmount, 5000.0);
    EXPECT_DOUBLE_EQ(voucher.gainLossAmount, 1000.0);
    EXPECT_EQ(voucher.voucherDate.date(), QDate(2026, 3, 5));
    const auto lines = vouchers().linesOf(voucher.id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].assetId, van);
    EXPECT_DOUBLE_EQ(lines[0].amount, 5000.0);
    EXPECT_EQ(lines[0].disposalType, QStringLiteral("sale"));
    const FixedAsset after = *db().fixedAssets().findByKey(van);
    EXPECT_EQ(after.status, QStringLiteral("disposed"));
    const std::vector<JournalSeen> journal{
        {"1000", 5000.0, 0.0}, {"1500", 0.0, 10000.0}, {"1590", 6000.0, 0.0}, {"4400", 0.0, 1000.0}};
    EXPECT_EQ(journalOf(voucher.id), journal);
    QStringList tables;
    for (const AssetOutboxRow& row : outboxSince(outboxBefore))
        tables << row.table;
    EXPECT_TRUE(tables.contains(QStringLiteral("asset_vouchers"))) << tables.join(u',').toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("fixed_assets"))) << tables.join(u',').toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("journal_entries"))) << tables.join(u',').toStdString();

    ASSERT_TRUE(processEventsUntil([&] { return tab.state().result() && tab.state().result()->slice.total == 1; }));
    processEventsFor(30);
    EXPECT_TRUE(shownText(tab, "assetVoucherFigure").endsWith(expectedResult(tab, "gainOnDisposal", 1000.0)))
        << shownText(tab, "assetVoucherFigure").toStdString();
    EXPECT_TRUE(colourOf(tab, "assetVoucherFigure").contains(QColor::fromRgba(tone::accent).name()));
}

// A way out that is no sale: the proceeds field goes off, the whole book value is a loss in red,
// and the draft stores 0 for the line whatever was typed before.
TEST_F(AssetDisposalTabTest, ScrapOrWriteOffTurnsTheProceedsOffAndSavesTheLineAtNought)
{
    for (const QString& type : {QStringLiteral("scrap"), QStringLiteral("write_off")}) {
        AssetDisposalTab tab(env());
        show(tab);
        openNew(tab);
        ASSERT_TRUE(pick(tab, "disposalAsset", QStringLiteral("FA-00001"))) << type.toStdString();
        typeAmount(tab, QStringLiteral("5000"));
        ASSERT_TRUE(pickType(tab, type));
        EXPECT_EQ(tab.form().lines()[0].disposalType, type);
        auto* amount = shown<QLineEdit>(tab, "disposalAmount");
        ASSERT_NE(amount, nullptr);
        EXPECT_FALSE(amount->isEnabled()) << type.toStdString();
        EXPECT_EQ(shownText(tab, "disposalResult"), expectedResult(tab, "lossOnDisposal", 4000.0)) << type.toStdString();
        EXPECT_TRUE(colourOf(tab, "disposalResult").contains(QColor::fromRgba(tone::danger).name()));
        press(tab, "voucherSaveDraft");
        ASSERT_TRUE(processEventsUntil([&] { return !tab.formOpen(); })) << titles().join(u'|').toStdString();
        const auto saved = db().assetVouchers().select(Query{.where = QStringLiteral("is_deleted = 0"), .orderBy = QStringLiteral("voucher_no DESC")});
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved[0].status, QStringLiteral("draft"));
        const auto lines = vouchers().linesOf(saved[0].id);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].amount, 0.0) << type.toStdString();
        EXPECT_EQ(lines[0].disposalType, type);
        EXPECT_EQ(db().fixedAssets().findByKey(van)->status, QStringLiteral("active"));
        vouchers().remove(saved[0].id);
    }
}

// Each refusal: its own text in the user's language, the form still open with what was typed,
// and the file as it was.
TEST_F(AssetDisposalTabTest, EachRefusalSaysWhyAndLeavesTheFileAndTheFormAsTheyWere)
{
    addYear(QStringLiteral("fy-25"), at(2025, 1, 1, 0), at(2025, 12, 31, 23), true);
    const QString desk = service().registerAsset(assetInput(QStringLiteral("FA-00002"), 500.0));
    const QDateTime closedDay(QDate(2025, 6, 1), QTime(9, 0));
    const struct {
        const char* what;
        std::vector<TypedLine> lines;
        bool ledger;
        std::optional<QDateTime> date;
        QString shown;
    } cases[] = {
        {"no line has an asset", {{QString(), "sale", "100"}}, true, {}, kv::t(QStringLiteral("voucherNeedsALine"))},
        {"a sale posted without a receipt ledger", {{van, "sale", "100"}}, false, {}, kv::t(QStringLiteral("voucherNeedsReceiptLedger"))},
        {"letters for proceeds", {{van, "sale", "1oo"}}, true, {}, kv::t(QStringLiteral("enterValidAmount"))},
        {"one asset on two lines", {{van, "sale", "100"}, {van, "scrap", "0"}}, true, {},
         AssetVoucherException(QStringLiteral("voucherAssetTwice"), {DomainInputError::text(QStringLiteral("code"), QStringLiteral("FA-00001"))}).message()},
        {"a registered asset not yet acquired", {{desk, "scrap", "0"}}, true, {}, kv::t(QStringLiteral("assetNotAcquiredYet"))},
        {"a date in a closed year", {{van, "scrap", "0"}}, true, closedDay, ClosedPeriodException(closedDay, QStringLiteral("fy-25")).message()},
    };
    AssetDisposalTab tab(env());
    show(tab);
    for (const auto& c : cases) {
        openNew(tab);
        DisposalForm& form = tab.editForm();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            if (i > 0)
                form.addLine();
            if (!c.lines[i].assetId.isEmpty())
                form.chooseAsset(int(i), c.lines[i].assetId);
            form.setType(int(i), c.lines[i].type);
            form.setAmount(int(i), c.lines[i].amount);
        }
        if (c.ledger)
            form.receiptLedgerId = cash;
        if (c.date)
            form.voucherDate = *c.date;
        const std::vector<double> before = fingerprint();
        const int notesBefore = int(titles().size());
        tab.save(true);
        processEventsFor(30);
        EXPECT_EQ(fingerprint(), before) << c.what;
        EXPECT_TRUE(tab.formOpen()) << c.what;
        EXPECT_FALSE(tab.saving()) << c.what;
        EXPECT_EQ(tab.form().lines().size(), c.lines.size()) << c.what;
        EXPECT_EQ(tab.form().lines()[0].amount, c.lines[0].amount) << c.what;
        EXPECT_TRUE(titles().mid(notesBefore).contains(c.shown)) << c.what << ": " << titles().mid(notesBefore).join(u'|').toStdString();
        tab.closeForm();
        processEventsFor(20);
    }

    // Without the add right nothing is written either.
    PermissionMap viewOnly;
    viewOnly.set(AssetDisposalTab::kModule, PermActionSet{PermAction::view});
    m_rights.setPermissions(viewOnly);
    openNew(tab);
    tab.editForm().chooseAsset(0, van);
    tab.editForm().setType(0, QStringLiteral("scrap"));
    const std::vector<double> before = fingerprint();
    tab.save(false);
    processEventsFor(30);
    EXPECT_EQ(fingerprint(), before);
    EXPECT_TRUE(tab.formOpen());
}

// Only active assets are offered. A draft whose asset another voucher disposed of meanwhile
// reopens showing that asset, read-only with its status, and posting it is refused.
TEST_F(AssetDisposalTabTest, OnlyActiveAssetsAreOfferedAndAReopenedDraftShowsTheAssetItKeeps)
{
    service().registerAsset(assetInput(QStringLiteral("REG-1"), 500.0));
    const QString car = service().registerAsset(assetInput(QStringLiteral("CAR-1"), 3000.0));
    setAssetState(car, QStringLiteral("active"), 1000.0);
    const QString draft = disposeVan(QStringLiteral("scrap"), 0.0, false);
    AssetDisposalTab tab(env());
    show(tab);
    openNew(tab);
    EXPECT_FALSE(pick(tab, "disposalAsset", QStringLiteral("reg-1")));
    tab.closeForm();
    processEventsFor(20);
    openNew(tab);
    EXPECT_TRUE(pick(tab, "disposalAsset", QStringLiteral("car-1")));
    tab.closeForm();
    processEventsFor(20);

    // The van goes by another voucher; the first draft still names it.
    disposeVan(QStringLiteral("write_off"), 0.0, true, QDate(2026, 3, 2));
    tab.openEdit(*db().assetVouchers().findByKey(draft));
    ASSERT_TRUE(processEventsUntil([&] { return tab.formOpen(); }));
    processEventsFor(30);
    EXPECT_EQ(shown<SearchablePickerField>(tab, "disposalAsset"), nullptr);
    const FixedAsset gone = *db().fixedAssets().findByKey(van);
    EXPECT_EQ(shownText(tab, "disposalKeptAsset"),
              assetLabel(gone) + QStringLiteral(" (") + kv::t(QStringLiteral("assetStatusDisposed")) + QStringLiteral(")"));
    const std::vector<double> before = fingerprint();
    tab.save(true);
    processEventsFor(30);
    EXPECT_EQ(fingerprint(), before);
    EXPECT_TRUE(tab.formOpen());
    EXPECT_TRUE(titles(AppNoteType::error).contains(kv::t(QStringLiteral("assetAlreadyDisposed")))) << titles().join(u'|').toStdString();
    EXPECT_EQ(db().assetVouchers().findByKey(draft)->status, QStringLiteral("draft"));
}

// The list: each voucher's result in its colour, edit on drafts only; a posted disposal deleted
// after the question puts the van back into use and takes its journal away, a declined question
// changes nothing.
TEST_F(AssetDisposalTabTest, TheListShowsEachResultInItsColourAndADeleteAfterTheQuestionUndoesThePosting)
{
    const QString draft = disposeVan(QStringLiteral("sale"), 100.0, false, QDate(2026, 3, 1));
    vouchers().remove(draft);
    // Sold for 3750 against a book value of 4000: a loss of 250.
    const QString posted = disposeVan(QStringLiteral("sale"), 3750.0, true, QDate(2026, 3, 2));
    const QString car = service().registerAsset(assetInput(QStringLiteral("CAR-1"), 3000.0));
    setAssetState(car, QStringLiteral("active"));
    vouchers().saveDisposal({.voucherDate = QDateTime(QDate(2026, 3, 1), QTime(9, 0)), .lines = {{0.0, car, QStringLiteral("scrap")}}});
    AssetDisposalTab tab(env());
    show(tab);
    ASSERT_EQ(tab.state().result()->slice.total, 2);
    QStringList dates;
    QStringList figures;
    QStringList colours;
    int edits = 0;
    for (QLabel* label : tab.findChildren<QLabel*>(QStringLiteral("assetVoucherFigure")))
        if (label->isVisibleTo(&tab)) {
            dates << label->text().section(QStringLiteral(" · "), 0, 0);
            figures << label->text().section(QStringLiteral(" · "), 1);
            colours << label->styleSheet();
        }
    // Both calendars, as every dated list shows them.
    EXPECT_EQ(dates, (QStringList{dualDateText(QDateTime(QDate(2026, 3, 2), QTime(9, 0))), dualDateText(QDateTime(QDate(2026, 3, 1), QTime(9, 0)))}));
    for (auto* buttons : tab.findChildren<DepotEditDeleteButtons*>())
        if (buttons->isVisibleTo(&tab) && buttons->editButton() && buttons->editButton()->isVisibleTo(&tab))
            ++edits;
    // Latest first: the posted loss, then the draft, stored at 0 until posted.
    EXPECT_EQ(figures, (QStringList{expectedResult(tab, "lossOnDisposal", 250.0), expectedResult(tab, "gainOnDisposal", 0.0)}));
    ASSERT_EQ(colours.size(), 2);
    EXPECT_TRUE(colours[0].contains(QColor::fromRgba(tone::danger).name()));
    EXPECT_TRUE(colours[1].contains(QColor::fromRgba(tone::accent).name()));
    EXPECT_EQ(edits, 1);

    const AssetVoucher voucher = *db().assetVouchers().findByKey(posted);
    confirm = false;
    const std::vector<double> before = fingerprint();
    tab.removeVoucher(voucher);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(fingerprint(), before);
    confirm = true;
    tab.removeVoucher(voucher);
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(db().assetVouchers().findByKey(posted)->isDeleted);
    EXPECT_EQ(db().fixedAssets().findByKey(van)->status, QStringLiteral("active"));
    EXPECT_TRUE(journalOf(posted).empty());
    EXPECT_TRUE(titles(AppNoteType::success).contains(kv::t(QStringLiteral("voucherDeleted"))));
    ASSERT_TRUE(processEventsUntil([&] { return tab.state().result()->slice.total == 1; }));
}

// A closed year refuses deleting a posted disposal with its own text; the voucher stays posted.
TEST_F(AssetDisposalTabTest, AClosedYearRefusesTheDeleteWithItsOwnText)
{
    addYear(QStringLiteral("fy-25"), at(2025, 1, 1, 0), at(2025, 12, 31, 23), false);
    const QString posted = disposeVan(QStringLiteral("write_off"), 0.0, true, QDate(2025, 6, 1));
    db().customStatement(QStringLiteral("UPDATE fiscal_years SET is_closed = 1"));
    AssetDisposalTab tab(env());
    show(tab);
    const std::vector<double> before = fingerprint();
    tab.removeVoucher(*db().assetVouchers().findByKey(posted));
    EXPECT_EQ(fingerprint(), before);
    EXPECT_TRUE(titles(AppNoteType::error).contains(ClosedPeriodException(QDateTime(QDate(2025, 6, 1), QTime(9, 0)), QStringLiteral("fy-25")).message()))
        << titles().join(u'|').toStdString();
    EXPECT_EQ(db().assetVouchers().findByKey(posted)->status, QStringLiteral("posted"));
}

} // namespace asset_disposal_tab_test
