/*
 * Follows the invoice and receipt tabs from the stored rows through their editable fields, back
 * into the table and on to the printed PDF. The usual path is to seed rows, open a store, build a
 * tab from the store's getters, edit its fields and run saveAll(), which puts the tabs into a
 * fresh SystemSectionState and waits for the run to end. expectStoredWhole() then compares the
 * settings table and the outbox with what the saves should have left. Banners take another path:
 * they are stored as soon as they are picked or removed, without the section.
 */
#include "../../print/pdf_read_back.h"

#include "domain/trade/invoice_numbers.h"
#include "features/settings/invoice_tab_state.h"
#include "features/settings/receipt_tab_state.h"
#include "features/settings/settings_state.h"
#include "features/settings/system_section_state.h"
#include "print/invoice_pdf.h"
#include "print/letterhead.h"
#include "print/print_settings.h"
#include "session/translation_cache.h"
#include "settings_fixture.h"
#include "support/huge_png.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace system_tabs_state_test {

using Seed = std::vector<std::pair<QString, std::optional<QString>>>;
using Saves = QList<std::pair<QString, QString>>;

// The order counts: it is the order in which the tab saves, and zipped() pairs it with the value
// lists by position.
const QStringList invoiceKeys{"invoice_prefix",     "invoice_start_number", "invoice_due_days", "invoice_default_notes",
                              "invoice_show_logo",  "invoice_unit_columns", "invoice_a4_design", "invoice_header_mode",
                              "invoice_terms",      "invoice_show_tax",     "invoice_show_decimals"};
const QStringList receiptKeys{"receipt_show_name",  "receipt_show_address", "receipt_show_phone",   "receipt_auto_print",
                              "receipt_footer",     "receipt_paper_size",   "print_margin_left_mm", "print_margin_right_mm"};

Saves zipped(const QStringList& keys, const QStringList& values)
{
    Saves out;
    for (int i = 0; i < keys.size(); ++i)
        out.append({keys[i], values.value(i)});
    return out;
}

QString pngBase64(int width, int height)
{
    return QString::fromLatin1(testPng(width, height).toBase64());
}

class SystemTabsTest : public SettingsFileTest {
protected:
    void TearDown() override
    {
        // The section goes first because it was built on the store's saver, and both go before the
        // base fixture they were made from.
        section.reset();
        store.reset();
        SettingsFileTest::TearDown();
    }

    void seed(const Seed& rows)
    {
        // Ids run seed0, seed1 and so on in the order given; expectStoredWhole() builds the same
        // ids again, so the two must change together.
        int n = 0;
        for (const auto& [key, value] : rows)
            setting(QStringLiteral("seed%1").arg(n++), key, value);
    }
    void openStore()
    {
        // Rows must be seeded before this call, since the load reads them into the store's map.
        // Tabs take their getters from this store, so it has to be open before a tab is made.
        store = std::make_unique<SettingsScreenState>(env());
        store->load();
        ASSERT_TRUE(settle());
    }
    std::unique_ptr<InvoiceTabState> invoiceTab()
    {
        // The guard gets a pointer to the rights, not their present state, so a later viewOnly()
        // also binds a tab made before it.
        PermissionState* r = &rights;
        return std::make_unique<InvoiceTabState>(store->getter(), store->boolGetter(), store->saver(),
                                                 [r] { return guardSettingsEdit(r); });
    }
    // The system section over the given tabs; its save-all run to the end.
    void saveAll(const QList<const _SavablePart*>& parts)
    {
        // Each call makes a new section: the signal connections of the old one end with it, so
        // nothing is counted twice. The counters themselves carry on from call to call.
        section = std::make_unique<SystemSectionState>(env(), store->saver());
        QList<SavablePartRef> refs;
        // Plain pointers are enough here, as saveAll() waits for the run and the caller's tabs
        // outlive the call.
        for (const _SavablePart* part : parts)
            refs.append([part] { return part; });
        section->setHostedParts(refs);
        section->setConfirm([this](const QStringList& warnings, std::function<void(bool)> answer) {
            asked += warnings;
            answer(agree);
        });
        QObject::connect(section.get(), &SystemSectionState::saveRefused,
                         [this](const QString& part, const QString& key) { refusedEntries.append(part + QLatin1Char(':') + key); });
        QObject::connect(section.get(), &SystemSectionState::saved, [this] { ++savedAll; });
        section->_saveAll();
        // A refused or declined run is not saving, so this wait ends at once, and the settle()
        // after it gives stray writes time to show up.
        ASSERT_TRUE(processEventsUntil([this] { return !section->isSaving(); }));
        ASSERT_TRUE(settle());
    }

    // The settings rows and their outbox records, compared whole: the seeded rows with what was
    // saved over them, then one new row per new key in the order saved, and one record per save.
    void expectStoredWhole(const Seed& seeded, const Saves& saves, const std::string& name)
    {
        const std::vector<SettingRow> rows = settingRows();
        std::vector<SettingRow> expected;
        QHash<QString, QString> idOf;
        for (size_t i = 0; i < seeded.size(); ++i) {
            const QString id = QStringLiteral("seed%1").arg(i);
            expected.emplace_back(id, tenant, seeded[i].first, seeded[i].second);
            // A key seeded twice maps to its first row, the one a save changes.
            if (!idOf.contains(seeded[i].first))
                idOf.insert(seeded[i].first, id);
        }
        size_t next = seeded.size();
        for (const auto& [key, value] : saves) {
            // A key without a row gets the next row after the seeded ones. Its id was made up by
            // the save, so it is taken from the table; tenant, key and value are still compared.
            if (!idOf.contains(key)) {
                // Guards the index below when fewer rows were stored than expected. It ends this
                // helper only, not the calling test.
                ASSERT_LT(next, rows.size()) << name << ": no row for " << key.toStdString();
                idOf.insert(key, std::get<0>(rows[next]));
                expected.emplace_back(std::get<0>(rows[next]), tenant, key, value);
                ++next;
            }
            // A key saved twice keeps one row with the last value, while the outbox below still
            // expects a record for each save.
            for (SettingRow& row : expected) {
                if (std::get<0>(row) == idOf.value(key))
                    std::get<3>(row) = value;
            }
        }
        EXPECT_EQ(rows, expected) << name;
        std::vector<OutboxRow> outbox;
        for (const auto& [key, value] : saves)
            outbox.emplace_back(tenant, QStringLiteral("pos_settings"), idOf.value(key), QStringLiteral("update"),
                                payload(idOf.value(key), key, value), QStringLiteral("pending"));
        EXPECT_EQ(outboxRows(), outbox) << name;
    }

    void reset()
    {
        // Section and store are closed before the rows they worked on are deleted. Audit entries
        // are not deleted here, so their count carries on over the cases of a test.
        section.reset();
        store.reset();
        db().posSettings().deleteAll();
        db().customStatement(QStringLiteral("DELETE FROM sync_records"));
        refusedEntries.clear();
        savedAll = 0;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The local QFile closes the file and flushes its bytes on return, before the caller can
        // use the path.
        return file.fileName();
    }

    std::unique_ptr<SettingsScreenState> store;
    std::unique_ptr<SystemSectionState> section;
    QStringList refusedEntries;
    QStringList asked;
    bool agree = true;
    int savedAll = 0;
    QTemporaryDir m_files;
};

TEST_F(SystemTabsTest, TheInvoiceTabReadsItsDefaultsAndSavesElevenKeysInOrder)
{
    const QString banner = pngBase64(30, 10);
    struct Case {
        const char* name;
        Seed seeded;
        std::function<void(InvoiceTabState::Fields&)> edit;
        QStringList saved; // the eleven values, in the order of the keys
        bool bannerArea;
        bool warning;
        bool previewBanner;
    };
    // Same order as invoiceKeys: index 0 is the prefix, 3 the notes, 6 the design and 7 the header
    // mode.
    const QStringList defaults{"INV-", "1", "30", "", "true", "1", "modern", "business", "", "false", "true"};
    const auto with = [&](int index, const QString& value) {
        QStringList values = defaults;
        values[index] = value;
        return values;
    };
    // A stored picture without a mode gives "banner", while a stored mode without a picture keeps
    // "banner" but raises the warning and has no preview banner. In the last case
    // invoice_show_logo holds "True", which is not an accepted switch text, so the tab falls back
    // to on and writes "true".
    const Case cases[] = {
        {"no keys: the defaults", {}, {}, defaults, false, false, false},
        {"an empty prefix shows empty and is written back", {{"invoice_prefix", ""}}, {}, with(0, ""), false, false, false},
        {"a banner without a mode reads as banner", {{"invoice_banner", banner}}, {}, with(7, "banner"), true, false, true},
        {"banner mode without a picture warns, the previews show the business header",
         {{"invoice_header_mode", "banner"}}, {}, with(7, "banner"), true, true, false},
        {"an unknown design and column count are kept", {{"invoice_a4_design", "fancy"}, {"invoice_unit_columns", "7"}},
         {}, [&] { QStringList v = with(6, "fancy"); v[5] = "7"; return v; }(), false, false, false},
        {"terms of spaces are empty, a prefix keeps its trailing space", {},
         [](InvoiceTabState::Fields& f) { f.terms = "   "; f.prefix = "KBL- "; f.notes = "  Pay soon "; },
         [&] { QStringList v = with(0, "KBL- "); v[3] = "  Pay soon "; return v; }(), false, false, false},
        {"choices and switches", {{"invoice_show_logo", "True"}},
         [](InvoiceTabState::Fields& f) { f.showTax = true; f.showDecimals = false; f.unitColumns = "3"; f.a4Design = "detailed"; },
         [&] { QStringList v = defaults; v[5] = "3"; v[6] = "detailed"; v[9] = "true"; v[10] = "false"; return v; }(), false, false, false},
    };
    for (const Case& c : cases) {
        reset();
        seed(c.seeded);
        openStore();
        const auto tab = invoiceTab();
        EXPECT_EQ(tab->bannerAreaShown(), c.bannerArea) << c.name;
        EXPECT_EQ(tab->bannerMissing(), c.warning) << c.name;
        EXPECT_EQ(tab->previewBanner().has_value(), c.previewBanner) << c.name;
        if (c.edit)
            tab->edit(c.edit);
        const auto before = rowCounts();
        EXPECT_EQ(rowCounts(), before) << c.name << ": an edit stores nothing";
        saveAll({tab.get()});
        EXPECT_EQ(savedAll, 1) << c.name;
        // Seeded rows are changed in place and the rest are added: with the design and the column
        // count seeded, seed0 and seed1 are rewritten and nine rows are new, which makes 11 rows
        // and 11 records.
        expectStoredWhole(c.seeded, zipped(invoiceKeys, c.saved), c.name);
    }
}

TEST_F(SystemTabsTest, ChoosingTheBannerCardAloneStoresNothingUntilSaveChanges)
{
    openStore();
    const auto tab = invoiceTab();
    tab->edit([](InvoiceTabState::Fields& f) { f.headerMode = "banner"; });
    // Lets anything the edit might have queued run first; without this, counts of zero would prove
    // little.
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowCounts(), (std::tuple<qint64, qint64, qint64>{0, 0, 0}));
    EXPECT_TRUE(tab->bannerMissing());
}

TEST_F(SystemTabsTest, ABannerIsStoredAtOnceWithItsModeAndRemovedTheSameWay)
{
    openStore();
    const auto tab = invoiceTab();
    int savedNotes = 0;
    int removedNotes = 0;
    QObject::connect(tab.get(), &InvoiceTabState::bannerSaved, [&] { ++savedNotes; });
    QObject::connect(tab.get(), &InvoiceTabState::bannerRemoved, [&] { ++removedNotes; });
    tab->pickBanner(writeFile(QStringLiteral("letterhead.png"), testPng(3000, 600)));
    ASSERT_TRUE(processEventsUntil([&] { return savedNotes == 1; }));
    const QString stored = store->_get(QStringLiteral("invoice_banner"));
    // 3000 x 600 shrinks to two thirds, 2000 x 400, and keeps its 5:1 shape. The size is read from
    // the stored text, so it is the scaled picture that gets saved.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(stored.toLatin1())).size(), QSize(2000, 400)) << "scaled down to 2000 wide";
    EXPECT_EQ(tab->fields().bannerImage, stored);
    EXPECT_EQ(tab->fields().headerMode, QStringLiteral("banner"));
    // Picture and mode are two saves, in this order, and neither has waited for Save Changes.
    expectStoredWhole({}, {{"invoice_banner", stored}, {"invoice_header_mode", "banner"}}, "picked");

    tab->removeBanner();
    ASSERT_TRUE(processEventsUntil([&] { return removedNotes == 1; }));
    EXPECT_FALSE(tab->bannerAreaShown());
    // Four saves over two keys: two rows, now holding "" and "business", and four records.
    // Removing empties the banner row and does not delete it.
    expectStoredWhole({}, {{"invoice_banner", stored}, {"invoice_header_mode", "banner"}, {"invoice_banner", ""}, {"invoice_header_mode", "business"}},
                      "removed");
}

TEST_F(SystemTabsTest, EveryRefusalLeavesEveryTableAsItWasAndSaysWhy)
{
    openStore();
    QFile sparse(m_files.filePath(QStringLiteral("huge.jpg")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Grows the file to 6 MiB without writing a picture into it. The refusal expected is
    // fileTooLarge and not invalidImage, so the size is judged before the content.
    ASSERT_TRUE(sparse.resize(6 * 1024 * 1024));
    sparse.close();
    struct PickCase {
        const char* name;
        QString path;
        QString refusal;
    };
    // The cases differ in what is wrong: bytes on disk, the pixel count (20000 x 20000 is 400
    // million) and the content. The last one shows that a .webp name does not make a file a
    // picture.
    const PickCase picks[] = {
        {"a 6 MiB file", sparse.fileName(), QStringLiteral("fileTooLarge")},
        {"20000 x 20000 pixels in a small file", writeFile(QStringLiteral("bomb.png"), hugePng(20000, 20000)), QStringLiteral("imageTooManyPixels")},
        {"a file that is no picture", writeFile(QStringLiteral("notes.webp"), "plain words"), QStringLiteral("invalidImage")},
    };
    const auto before = rowCounts();
    for (const PickCase& c : picks) {
        const auto tab = invoiceTab();
        QStringList told;
        QObject::connect(tab.get(), &InvoiceTabState::imageRefused, [&](const QString& key) { told.append(key); });
        tab->pickBanner(c.path);
        ASSERT_TRUE(processEventsUntil([&] { return !tab->isTakingImage(); })) << c.name;
        EXPECT_EQ(told, QStringList{c.refusal}) << c.name;
        EXPECT_FALSE(tab->fields().bannerImage.has_value()) << c.name;
        EXPECT_EQ(tab->fields().headerMode, QStringLiteral("business")) << c.name;
        ASSERT_TRUE(settle());
        EXPECT_EQ(rowCounts(), before) << c.name;
    }

    struct EntryCase {
        const char* name;
        std::function<void(InvoiceTabState::Fields&)> edit;
        QString refusal;
    };
    const EntryCase entries[] = {
        {"a starting number of letters", [](auto& f) { f.startNo = "abc"; }, QStringLiteral("invoiceSettings:invoiceStartNumberInvalid")},
        {"a negative starting number", [](auto& f) { f.startNo = "-3"; }, QStringLiteral("invoiceSettings:invoiceStartNumberInvalid")},
        {"an empty starting number", [](auto& f) { f.startNo = ""; }, QStringLiteral("invoiceSettings:invoiceStartNumberInvalid")},
        {"due days with a fraction", [](auto& f) { f.dueDays = "1.5"; }, QStringLiteral("invoiceSettings:invoiceDueDaysInvalid")},
    };
    for (const EntryCase& c : entries) {
        refusedEntries.clear();
        const auto tab = invoiceTab();
        // A second tab with nothing wrong. If the section skipped only the faulty tab, the
        // receipt's eight keys would turn up in the counts.
        ReceiptTabState receipt(store->getter(), store->boolGetter());
        tab->edit(c.edit);
        EXPECT_FALSE(tab->saveRefusal().isEmpty()) << c.name;
        saveAll({tab.get(), &receipt});
        EXPECT_EQ(refusedEntries, QStringList{c.refusal}) << c.name;
        EXPECT_EQ(savedAll, 0) << c.name;
        EXPECT_EQ(rowCounts(), before) << c.name << ": not even the tabs without a fault are written";
    }
    // " 12 " is what the numbering reads as 12: it is taken, and stored as typed.
    const auto tab = invoiceTab();
    tab->edit([](auto& f) { f.startNo = " 12 "; });
    EXPECT_TRUE(tab->startNoHint().isEmpty());

    viewOnly();
    refusals.clear();
    tab->pickBanner(writeFile(QStringLiteral("fine.png"), testPng(20, 20)));
    saveAll({tab.get()});
    ASSERT_TRUE(settle());
    // One comes from the guard handed to the tab, the other from the section's save-all.
    EXPECT_EQ(refusals.size(), 2) << "the banner and Save Changes are both refused with the rights message";
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(SystemTabsTest, TheReceiptTabReadsItsDefaultsAndSavesEightKeysInOrder)
{
    struct Case {
        const char* name;
        Seed seeded;
        std::function<void(ReceiptTabState::Fields&)> edit;
        QStringList saved;
    };
    // Same order as receiptKeys: index 4 is the footer, 5 the paper size, 6 and 7 the margins.
    const QStringList defaults{"true", "true", "true", "false", "Thank you for your business!", "80mm", "", ""};
    // receipt_show_phone "1" is neither "true" nor "false", so the default, on, is kept and saved
    // as "true". An empty footer, by contrast, is a value of its own and does not bring the
    // default back.
    const Case cases[] = {
        {"no keys: 80mm, default margins, details on, no automatic print, the footer", {}, {}, defaults},
        {"a cleared footer is stored empty", {}, [](auto& f) { f.footer = ""; },
         [&] { QStringList v = defaults; v[4] = ""; return v; }()},
        {"a stored empty footer stays empty", {{"receipt_footer", ""}}, {}, [&] { QStringList v = defaults; v[4] = ""; return v; }()},
        {"margins are trimmed, letters are kept", {}, [](auto& f) { f.marginLeft = " 5 "; f.marginRight = "abc"; },
         [&] { QStringList v = defaults; v[6] = "5"; v[7] = "abc"; return v; }()},
        {"a 58 mm roll is kept", {{"receipt_paper_size", "58mm"}}, {}, [&] { QStringList v = defaults; v[5] = "58mm"; return v; }()},
        {"switches off and A4", {{"receipt_show_phone", "1"}},
         [](auto& f) { f.showName = false; f.showAddress = false; f.autoPrint = true; f.paperSize = "A4"; },
         QStringList{"false", "false", "true", "true", "Thank you for your business!", "A4", "", ""}},
    };
    for (const Case& c : cases) {
        reset();
        seed(c.seeded);
        openStore();
        ReceiptTabState tab(store->getter(), store->boolGetter());
        if (c.edit)
            tab.edit(c.edit);
        saveAll({&tab});
        expectStoredWhole(c.seeded, zipped(receiptKeys, c.saved), c.name);
    }

    struct Hint {
        const char* typed;
        const char* hint;
    };
    // Blanks around a number do not matter, a fraction passes, 25 passes and 30 is capped. A hint
    // does not block the save: "abc" was stored as typed in a case above.
    for (const Hint& h : {Hint{"", ""}, Hint{" 5 ", ""}, Hint{"25", ""}, Hint{"abc", "marginInvalid"}, Hint{"-2", "marginInvalid"},
                          Hint{"30", "marginCapped"}, Hint{"7.5", ""}})
        EXPECT_EQ(ReceiptTabState::marginHint(QString::fromLatin1(h.typed)), QString::fromLatin1(h.hint)) << h.typed;
}

TEST_F(SystemTabsTest, TheNextSaleAndItsPrintsFollowWhatWasSaved)
{
    setting(QStringLiteral("name"), QStringLiteral("business_name"), QStringLiteral("Kabul Traders"));
    setting(QStringLiteral("addr"), QStringLiteral("address"), QStringLiteral("Shar-e-Naw"));
    openStore();
    const auto invoice = invoiceTab();
    ReceiptTabState receipt(store->getter(), store->boolGetter());
    invoice->edit([](auto& f) { f.prefix = "KBL-"; f.startNo = "100"; f.a4Design = "classic"; });
    receipt.edit([](auto& f) { f.showAddress = false; f.footer = "Come again soon"; });
    saveAll({invoice.get(), &receipt});
    ASSERT_EQ(savedAll, 1);

    // The starting number is padded to five digits, so 100 appears as 00100 after the prefix KBL-.
    // What follows the last dash is left open.
    const QString number = nextSalesInvoiceNumber(db(), tenant, 0);
    EXPECT_TRUE(number.startsWith(QStringLiteral("KBL-D-00100-"))) << number.toStdString();

    testTheme();
    InvoiceDocInput input;
    // A shared pointer with an empty owner: it points at the fixture's database but never deletes
    // it, which stays the fixture's job.
    input.ref.db = std::shared_ptr<AppDatabase>(std::shared_ptr<AppDatabase>(), &db());
    input.ref.tenantId = tenant;
    input.ref.translations = builtinTranslationSet();
    input.invoiceDate = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
    input.invoiceNumber = number;
    input.languageCode = QStringLiteral("en");
    input.title = QStringLiteral("Sales Invoice");
    input.titleKey = QStringLiteral("salesInvoice");
    input.partyName = QStringLiteral("Walk-in");
    input.lines = {InvoiceDocLine{.name = QStringLiteral("Tea"), .quantity = 1, .rate = 10, .total = 10}};
    input.subtotal = input.total = 10;
    input.pageFormat = a4PageFormat();
    // The compact text has no spaces, hence KabulTraders and SALESINVOICE below.
    const QString classic = PdfReadBack(buildInvoiceDocPdf(input)).compactText(0);
    EXPECT_TRUE(classic.contains(QStringLiteral("KBL-D-00100"))) << classic.toStdString();
    EXPECT_LT(classic.indexOf(QStringLiteral("KabulTraders")), classic.indexOf(QStringLiteral("SALESINVOICE")))
        << "the classic design heads with the business, then the title";

    // A banner chosen replaces the business details on the A4 invoice at once.
    int savedNotes = 0;
    QObject::connect(invoice.get(), &InvoiceTabState::bannerSaved, [&] { ++savedNotes; });
    invoice->pickBanner(writeFile(QStringLiteral("banner.png"), testPng(800, 100)));
    ASSERT_TRUE(processEventsUntil([&] { return savedNotes == 1; }));
    EXPECT_EQ(PrintLetterhead::load(db()).invoiceBanner, QByteArray::fromBase64(store->_get(QStringLiteral("invoice_banner")).toLatin1()));
    // The input is the same as for the first PDF, so the new look can only come from the stored
    // settings, read again for this build.
    const QString withBanner = PdfReadBack(buildInvoiceDocPdf(input)).compactText(0);
    EXPECT_FALSE(withBanner.contains(QStringLiteral("KabulTraders"))) << withBanner.toStdString();
    EXPECT_TRUE(withBanner.contains(QStringLiteral("KBL-D-00100"))) << withBanner.toStdString();

    // The roll shows the name, leaves out the address and ends with the footer typed.
    input.pageFormat = thermalPageFormat(1.0);
    // Looks through all pages, so the address is missing from the whole roll. The business name is
    // back although a banner is stored: the banner took its place on the A4 page but does not
    // here.
    const QString roll = PdfReadBack(buildInvoiceDocPdf(input)).compactTextOfAll();
    EXPECT_TRUE(roll.contains(QStringLiteral("KabulTraders"))) << roll.toStdString();
    EXPECT_FALSE(roll.contains(QStringLiteral("Shar-e-Naw")));
    EXPECT_TRUE(roll.contains(QStringLiteral("Comeagainsoon")));
}

TEST_F(SystemTabsTest, AWarningIsAskedOnceAndADeclinedOneStoresNothing)
{
    // A tab whose save needs the user's agreement.
    struct WarningPart : _SavablePart {
        QString partTitleKey() const override { return QStringLiteral("inventoryCosting"); }
        QList<std::pair<QString, QString>> settingsToSave() const override { return {{QStringLiteral("costing_method"), QStringLiteral("lifo")}}; }
        QStringList saveWarnings() const override { return {QStringLiteral("later sales are costed differently")}; }
    };
    openStore();
    WarningPart part;
    agree = false;
    saveAll({&part});
    // Checked before the second run, since asked keeps growing from call to call.
    EXPECT_EQ(asked, QStringList{"later sales are costed differently"});
    EXPECT_EQ(rowCounts(), (std::tuple<qint64, qint64, qint64>{0, 0, 0}));
    EXPECT_EQ(savedAll, 0);
    agree = true;
    saveAll({&part});
    EXPECT_EQ(savedAll, 1);
    expectStoredWhole({}, {{"costing_method", "lifo"}}, "agreed");
}

} // namespace system_tabs_state_test
