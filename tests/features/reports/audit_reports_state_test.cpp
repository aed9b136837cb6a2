/*
 * Tests the models of the three audit tabs, trail, deleted and modified records, on entries built
 * in memory, and the period lines of a print. auditRow makes an entry, auditLoadOf wraps entries
 * with a capped flag, and auditParams carries the filter choices; a model turns these into rows,
 * chip options, a count tile and print lines. Filters work on the loaded entries, so tile counts
 * follow them while the cap notice does not. Masking is checked both in what is shown and in what
 * a filter can find.
 */
#include "features/reports/audit_reports_state.h"

#include "base/localization/translate.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kAuditTabsTenant = QStringLiteral("t1");

// Reads one column down the model in row order, so a comparison fails on a missing, extra or
// misplaced row as well as on a wrong text.
QStringList auditColumnOf(const ReportModel& model, int column)
{
    QStringList cells;
    for (const ReportRow& row : model.rows())
        cells << row.cells.value(column).text;
    return cells;
}

ReportParams auditParams(QHash<QString, QString> choices = {})
{
    ReportParams params;
    params.tenant = kAuditTabsTenant;
    params.choices = std::move(choices);
    params.tr = [](const QString& key) { return kv::t(key); };
    return params;
}

// Sets no changes, so an entry tells of changed fields just when the test adds them. Without a
// label the tabs fall back on the record id. The module is "sales" for invoices and "inventory"
// for any other table, users included.
AuditLog auditRow(const QString& id, const QString& action, const QString& table, const QString& record,
                  std::optional<QString> label = std::nullopt, std::optional<QString> user = QStringLiteral("Karim"))
{
    AuditLog entry;
    entry.id = id;
    entry.tenantId = kAuditTabsTenant;
    entry.occurredAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
    entry.action = action;
    entry.entityTable = table;
    entry.recordId = record;
    entry.recordLabel = std::move(label);
    entry.userName = std::move(user);
    entry.module = table == u"sales_invoices" ? QStringLiteral("sales") : QStringLiteral("inventory");
    entry.os = QStringLiteral("Windows 11");
    return entry;
}

// The flag is given by the test and not worked out from the number of entries, which lets two or
// three entries stand for a load that reached the cap.
AuditLoad auditLoadOf(std::vector<AuditLog> entries, bool capped = false)
{
    return AuditLoad{std::move(entries), capped};
}

TEST(AuditTabs, TheTrailWordsJournalsNarrowsByEveryFilterAndOffersWhatWasLoaded)
{
    AuditLog created = auditRow(QStringLiteral("1"), QStringLiteral("create"), QStringLiteral("sales_invoices"), QStringLiteral("inv-1"),
                                QStringLiteral("INV-00012"));
    AuditLog changed = auditRow(QStringLiteral("2"), QStringLiteral("update"), QStringLiteral("sales_invoices"), QStringLiteral("inv-1"),
                                QStringLiteral("INV-00012"));
    changed.changes = encodeAuditChanges({{QStringLiteral("notes"), QStringLiteral("a"), QStringLiteral("b")}});
    // Has neither label nor user. Its id contains "inv-00", so the record filter can find it by
    // id, and its first eight characters in capitals, "XYINV-00", are what the trail shows.
    AuditLog product = auditRow(QStringLiteral("3"), QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("xyinv-00q"),
                                std::nullopt, std::nullopt);
    const AuditLoad load = auditLoadOf({created, changed, product});
    _JournalLookup lookup;
    JournalEntry journal;
    journal.id = QStringLiteral("j1");
    journal.referenceId = QStringLiteral("inv-1");
    journal.referenceType = QStringLiteral("sale");
    journal.description = QStringLiteral("sold tea");
    // Keyed by the id of the record, which the created and the changed entry share, so both get
    // this journal's wording; the product has none.
    lookup.byReference.insert(QStringLiteral("inv-1"), journal);

    const ReportModel all = auditTrailModel(load, lookup, auditParams());
    ASSERT_EQ(all.rows().size(), 3);
    // Taken from the lookup itself, so the test pins where the wording appears and not how it
    // reads. The dereference needs the journal to be found.
    const QString wording = *lookup.detailsFor(auditParams().tr, created);
    EXPECT_EQ(all.rows()[0].cells[5].text, wording) << "a created document shows its journal alone";
    EXPECT_TRUE(all.rows()[1].cells[5].text.startsWith(wording + QStringLiteral(" · "))) << "a change adds the fields";
    EXPECT_EQ(all.rows()[2].cells[1].text, QStringLiteral("—")) << "no user name";
    EXPECT_EQ(all.rows()[2].cells[4].text, kv::t(QStringLiteral("auditRecord_products")) + QStringLiteral(" · XYINV-00"));
    EXPECT_EQ(all.rows()[0].cells[3].tone, ReportCellTone::Good);
    EXPECT_EQ(all.rows()[1].cells[3].tone, ReportCellTone::Info);
    EXPECT_EQ(all.rows()[0].cells[6].text, kv::t(QStringLiteral("auditDeviceComputer")));
    // Three entries but two different actions: update occurs twice and is offered once.
    EXPECT_EQ(all.chipOptions.value(QStringLiteral("actionType")).size(), 2) << "only the actions loaded";
    EXPECT_EQ(all.chipOptions.value(QStringLiteral("user")), (QList<QPair<QString, QString>>{{"Karim", "Karim"}}));
    EXPECT_EQ(all.tiles.value(0).label, kv::t(QStringLiteral("totalRecordsLabel")));
    EXPECT_TRUE(all.meta.isEmpty());

    struct Case {
        const char* name;
        QHash<QString, QString> choices;
        QStringList ids;
    };
    // The filter by record text ignores case and reads label and id: "inv-00" finds the two
    // invoices by their label INV-00012 and the product by its id. An entry without a user drops
    // out as soon as a user is chosen.
    const Case cases[] = {
        {"a user never matches an entry without one", {{"user", "Karim"}}, {"1", "2"}},
        {"an action", {{"actionType", "update"}}, {"2", "3"}},
        {"a record type", {{"recordType", "products"}}, {"3"}},
        {"a module", {{"module", "sales"}}, {"1", "2"}},
        {"typed record text by label or id in any case", {{"recordId", "inv-00"}}, {"1", "2", "3"}},
        {"typed text matching nothing", {{"recordId", "zz"}}, {}},
    };
    for (const Case& c : cases) {
        const ReportModel model = auditTrailModel(load, lookup, auditParams(c.choices));
        QStringList ids;
        // Rows carry no entry id, so each is traced back to its entry by record text, action
        // wording and user. The two invoice entries have the same record text and differ by
        // action, so all three parts are compared. The ids come out in row order.
        for (const ReportRow& row : model.rows())
            for (const AuditLog& entry : load.entries)
                if (row.cells[4].text.endsWith(auditRecordText(entry)) && row.cells[3].text == auditActionLabel(auditParams().tr, entry.action)
                    && !ids.contains(entry.id) && (row.cells[1].text == entry.userName.value_or(QStringLiteral("—"))))
                    ids << entry.id;
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(model.tiles.value(0).value.value, double(c.ids.size())) << c.name << ": the count follows the filters";
    }
}

TEST(AuditTabs, DeletedRecordsTellDeletedFromCancelledAndKeepTheirTwoTextFiltersApart)
{
    // One labelled cancellation and one deletion without a label, so each text filter has an entry
    // that it can and one that it can't find.
    const AuditLoad load = auditLoadOf({auditRow(QStringLiteral("1"), QStringLiteral("cancel"), QStringLiteral("sales_invoices"),
                                                 QStringLiteral("inv-9"), QStringLiteral("INV-00009")),
                                        auditRow(QStringLiteral("2"), QStringLiteral("delete"), QStringLiteral("products"),
                                                 QStringLiteral("ab12cd34ef"))});
    const ReportModel all = deletedRecordsModel(load, auditParams());
    EXPECT_EQ(auditColumnOf(all, 5), (QStringList{kv::t(QStringLiteral("cancelled")), kv::t(QStringLiteral("auditStatusDeleted"))}));
    EXPECT_EQ(all.rows()[0].cells[5].tone, ReportCellTone::Warning);
    EXPECT_EQ(all.rows()[1].cells[5].tone, ReportCellTone::Bad);
    // Without a label the first eight characters of the id are shown in capitals: ab12cd34ef
    // becomes AB12CD34.
    EXPECT_EQ(auditColumnOf(all, 3), (QStringList{"INV-00009", "AB12CD34"}));
    EXPECT_EQ(all.chipOptions.value(QStringLiteral("status")).size(), 2);
    struct Case {
        const char* name;
        QHash<QString, QString> choices;
        QStringList shown;
    };
    // The number filter reads the label alone, so "ab12" finds nothing there, while the id filter
    // finds that entry. With both set an entry has to pass both: INV-00009 matches "inv" and
    // "0009", but AB12CD34 has no label to hold "0009".
    const Case cases[] = {
        {"record number reads the label alone", {{"recordNo", "ab12"}}, {}},
        {"record id finds the unlabelled one", {{"recordId", "ab12"}}, {"AB12CD34"}},
        {"both must match", {{"recordId", "inv"}, {"recordNo", "0009"}}, {"INV-00009"}},
        {"both, one missing", {{"recordId", "ab12"}, {"recordNo", "0009"}}, {}},
        {"status", {{"status", "delete"}}, {"AB12CD34"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(auditColumnOf(deletedRecordsModel(load, auditParams(c.choices)), 3), c.shown) << c.name;
}

TEST(AuditTabs, ModifiedRecordsGiveARowPerChangedFieldWithSecretsMasked)
{
    AuditLog price = auditRow(QStringLiteral("1"), QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p1"),
                              QStringLiteral("Tea"));
    // Two changed fields make two rows from one entry. The name has no old value, which must show
    // as a dash and not as an empty cell.
    price.changes = encodeAuditChanges({{QStringLiteral("unit_price"), QStringLiteral("10"), QStringLiteral("12")},
                                        {QStringLiteral("name"), std::nullopt, QStringLiteral("Tea")}});
    // Records no changed fields at all; it still gets one row, which says so in place of a field
    // name and has dashes for both values.
    AuditLog bare = auditRow(QStringLiteral("2"), QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p2"));
    AuditLog password = auditRow(QStringLiteral("3"), QStringLiteral("update"), QStringLiteral("users"), QStringLiteral("u1"));
    password.changes = encodeAuditChanges({{QStringLiteral("password_hash"), QStringLiteral("$2b$old"), QStringLiteral("$2b$new")}});
    const AuditLoad load = auditLoadOf({price, bare, password}, true);

    const ReportModel all = modifiedRecordsModel(load, auditParams());
    EXPECT_EQ(auditColumnOf(all, 3), (QStringList{kv::t(QStringLiteral("unitPrice")), kv::t(QStringLiteral("name")),
                                                  kv::t(QStringLiteral("earlierValuesNotRecorded")),
                                                  auditFieldLabel(auditParams().tr, QStringLiteral("password_hash"))}));
    // The dash stands for a value that isn't there, the dots for one that is there but hidden. Two
    // rows from the first entry and one from each of the others make four.
    EXPECT_EQ(auditColumnOf(all, 4), (QStringList{"10", "—", "—", "••••"}));
    EXPECT_EQ(auditColumnOf(all, 5), (QStringList{"12", "Tea", "—", "••••"}));
    for (const ReportRow& row : all.rows())
        for (const ReportCell& cell : row.cells)
            EXPECT_FALSE(cell.text.contains(QStringLiteral("$2b$"))) << "no hash reaches the table";
    EXPECT_EQ(all.rows()[0].cells[4].tone, ReportCellTone::Bad);
    EXPECT_EQ(all.rows()[0].cells[5].tone, ReportCellTone::Good);
    // The cap is told on the tile and in the print's lines.
    const QString capped = kv::t(QStringLiteral("auditRowsCapped")).replace(QStringLiteral("{count}"), QStringLiteral("5000"));
    EXPECT_EQ(all.tiles.value(0).label, capped);
    // Guards the index on the next line, which needs a first element.
    ASSERT_EQ(all.meta.size(), 1);
    EXPECT_EQ(all.meta[0].value, capped);

    // A role that may not see cost sees a cost change masked, in the table and the trail's words.
    AuditLog cost = auditRow(QStringLiteral("4"), QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p4"));
    // One field that counts as cost and one that doesn't, in the same entry: masking has to work
    // field by field and leave the 50 readable.
    cost.changes = encodeAuditChanges({{QStringLiteral("purchase_price"), QStringLiteral("40"), QStringLiteral("45")},
                                       {QStringLiteral("unit_price"), QStringLiteral("50"), QStringLiteral("55")}});
    ReportParams cashier = auditParams();
    cashier.seesCost = false;
    const ReportModel masked = modifiedRecordsModel(auditLoadOf({cost}), cashier);
    EXPECT_EQ(auditColumnOf(masked, 4), (QStringList{"••••", "50"}));
    // The same entry under the default parameters shows the 40, so it is seesCost that hides it
    // and not the field itself.
    EXPECT_EQ(auditColumnOf(modifiedRecordsModel(auditLoadOf({cost}), auditParams()), 4), (QStringList{"40", "50"}));
    // The trail puts changes into running text, so it has to mask them on its own path. The other
    // change, 50 to 55, contains neither "40" nor "45" and can't upset the check.
    const QString words = auditTrailModel(auditLoadOf({cost}), {}, cashier).rows().value(0).cells.value(5).text;
    EXPECT_FALSE(words.contains(QStringLiteral("40")) || words.contains(QStringLiteral("45"))) << words.toStdString();

    struct Case {
        const char* name;
        QHash<QString, QString> choices;
        int rows;
    };
    // A field filter matches the key or the shown label. The letter "e" is in unit_price and in
    // name, which gives 2; the row without recorded values is no field and drops out. For old
    // values "1" matches just the "10", and "$2b" finds nothing although both stored hashes start
    // with it.
    const Case cases[] = {
        {"a field by its key", {{"fieldName", "unit"}}, 1},
        {"a field by its label", {{"fieldName", kv::t(QStringLiteral("unitPrice")).left(4)}}, 1},
        {"any field text hides the row without values", {{"fieldName", "e"}}, 2},
        {"an old value filter hides a null old value", {{"oldValue", "1"}}, 1},
        {"a new value", {{"newValue", "tea"}}, 1},
        {"the masked value is not searched as stored", {{"newValue", "$2b"}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modifiedRecordsModel(load, auditParams(c.choices)).rows().size(), c.rows) << c.name;
}

// Each tab's count line counts the rows it shows; a load that reached the 5,000-entry cap says
// so on the tile and in the print's lines even when the filters leave fewer rows, and a load of
// 4,999 is a plain count. A print of a period with a start alone reads "start – ...".
TEST(AuditTabs, EveryTabCountsWhatItShowsAndTellsTheCapOnScreenAndInPrint)
{
    // Both entries carry one change each, so the modified tab shows one row per entry as the
    // others do, and one table of expected counts fits all three tabs. That tab's model takes the
    // delete and the cancel as given; it doesn't sort out entries by action.
    AuditLog invoice = auditRow(QStringLiteral("1"), QStringLiteral("delete"), QStringLiteral("sales_invoices"),
                                QStringLiteral("inv-id-1"), QStringLiteral("INV-00009"));
    invoice.changes = encodeAuditChanges({{QStringLiteral("total"), QStringLiteral("10"), QStringLiteral("12")}});
    AuditLog product = auditRow(QStringLiteral("2"), QStringLiteral("cancel"), QStringLiteral("products"), QStringLiteral("p1"),
                                QStringLiteral("Tea"));
    product.changes = encodeAuditChanges({{QStringLiteral("status"), QStringLiteral("active"), QStringLiteral("cancelled")}});
    const std::vector<AuditLog> entries{invoice, product};
    const QString cappedText
        = kv::t(QStringLiteral("auditRowsCapped")).replace(QStringLiteral("{count}"), QStringLiteral("5000"));
    const QString plainText = kv::t(QStringLiteral("totalRecordsLabel"));
    using Model = std::function<ReportModel(const AuditLoad&, const ReportParams&)>;
    // Brings the three models to one signature. The trail also needs a journal lookup and gets an
    // empty one, as the journal wording has no part in counting.
    const std::pair<const char*, Model> tabs[] = {
        {"trail", [](const AuditLoad& load, const ReportParams& params) { return auditTrailModel(load, {}, params); }},
        {"deleted", [](const AuditLoad& load, const ReportParams& params) { return deletedRecordsModel(load, params); }},
        {"modified", [](const AuditLoad& load, const ReportParams& params) { return modifiedRecordsModel(load, params); }},
    };
    // The names speak of 4,999 and 5,000 entries, but two are passed and the flag alone says which
    // situation it is. "inv" matches the invoice by label and id, while neither "Tea" nor "p1"
    // contains it.
    const struct {
        const char* name;
        bool capped;
        QHash<QString, QString> choices;
        int shown;
    } cases[] = {
        {"4,999 loaded, all shown", false, {}, 2},
        {"4,999 loaded, filtered to one", false, {{"recordId", "inv"}}, 1},
        {"5,000 loaded, all shown", true, {}, 2},
        {"5,000 loaded, filtered to one: still capped", true, {{"recordId", "inv"}}, 1},
        {"5,000 loaded, filtered to none: still capped", true, {{"recordId", "zz"}}, 0},
    };
    for (const auto& [tab, model] : tabs)
        for (const auto& c : cases) {
            // Five cases run for each of three tabs, so the trace has to name both tab and case.
            SCOPED_TRACE(std::string(tab) + ": " + c.name);
            const ReportModel shown = model(auditLoadOf(entries, c.capped), auditParams(c.choices));
            EXPECT_EQ(int(shown.rows().size()), c.shown);
            ASSERT_EQ(shown.tiles.size(), 1);
            EXPECT_EQ(shown.tiles[0].label, c.capped ? cappedText : plainText);
            EXPECT_EQ(shown.tiles[0].value.value, double(c.shown));
            // In print the usual count label stands before the notice; on the tile the notice
            // takes the label's place and the number remains the count of rows shown.
            const QList<ReportMetaLine> meta
                = c.capped ? QList<ReportMetaLine>{{plainText, cappedText}} : QList<ReportMetaLine>{};
            EXPECT_EQ(shown.meta, meta);
        }
    const TranslateFunction tr = [](const QString& key) { return kv::t(key); };
    const struct {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        QString shown;
    } periods[] = {
        {"a start alone", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), std::nullopt, QStringLiteral("01/03/2026 – ...")},
        {"an end alone", std::nullopt, QDateTime(QDate(2026, 3, 20), QTime(0, 0)), QStringLiteral("... – 20/03/2026")},
        {"both ends", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 20), QTime(0, 0)),
         QStringLiteral("01/03/2026 – 20/03/2026")},
    };
    // An open side prints as "..." in its own place, so a start alone and an end alone can't be
    // confused. The end prints as the date it was given, 20/03/2026, with no day added.
    for (const auto& p : periods)
        EXPECT_EQ(reportPeriodLines(p.from, p.to, tr), (QList<ReportMetaLine>{{kv::t(QStringLiteral("dateRange")), p.shown}})) << p.name;
    EXPECT_TRUE(reportPeriodLines(std::nullopt, std::nullopt, tr).isEmpty()) << "all dates: no period line";
}

} // namespace
