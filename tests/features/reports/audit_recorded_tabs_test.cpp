/*
 * Runs the audit tabs on entries the recorder itself wrote, so recorder, loader and models are
 * checked as one chain. SetUp saves a fixed series of changes through the fixture, load reads them
 * back for one day, with or without a set of actions, and each test hands that load to a tab's
 * model. The tests then compare chosen columns as text, newest entry first. Row positions follow
 * from the order of the saves, so a step added to SetUp shifts the indexes below.
 */
#include "features/reports/audit_reports_state.h"

#include "base/localization/translate.h"
#include "support/audited_business_file.h"

#include <gtest/gtest.h>

namespace audit_recorded_tabs_test {

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

ReportParams recordedParams(QHash<QString, QString> choices = {})
{
    ReportParams params;
    params.tenant = AuditTrailTest::tenantId;
    params.choices = std::move(choices);
    params.tr = [](const QString& key) { return kv::t(key); };
    return params;
}

// Takes the columns in the order given and keeps the row order, so one comparison covers content
// and sorting. A row too short for a column gives an empty text there.
QList<QStringList> recordedTexts(const ReportModel& model, std::initializer_list<int> columns)
{
    QList<QStringList> rows;
    for (const ReportRow& row : model.rows()) {
        QStringList texts;
        for (const int column : columns)
            texts << row.cells.value(column).text;
        rows << texts;
    }
    return rows;
}

QString tr(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// What a shop's morning leaves in the trail, each step a minute after the last: Tea made, its
// price and four other fields changed, a user made and her password changed (both images hold
// "••••": the file's note of the change tells it), an adjustment made and cancelled, Tea deleted.
class AuditRecordedTabsTest : public AuditTrailTest {
protected:
    void SetUp() override
    {
        // Has to come first: the saves below need the base fixture's database and its clock, which
        // starts at 09:00 on 1 March 2026.
        AuditTrailTest::SetUp();
        save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p1"),
             {{QStringLiteral("name_en"), "Tea"}, {QStringLiteral("selling_price"), 10.0}});
        // Gives each entry a minute of its own; with equal times the newest-first order would not
        // be settled.
        advance(60);
        // Five fields, because the trail spells out three and counts the rest: 5 - 3 gives the
        // "+2" checked below.
        save(QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p1"),
             {{QStringLiteral("selling_price"), 12.0},
              {QStringLiteral("sku"), "T-1"},
              {QStringLiteral("barcode"), "400"},
              {QStringLiteral("details"), "green"},
              {QStringLiteral("discount_rate"), 5.0}});
        advance(60);
        save(QStringLiteral("create"), QStringLiteral("users"), QStringLiteral("u2"),
             {{QStringLiteral("name"), "Nasrin"}, {QStringLiteral("password_hash"), "$2b$12$0123456789old"}});
        advance(60);
        save(QStringLiteral("update"), QStringLiteral("users"), QStringLiteral("u2"),
             {{QStringLiteral("password_hash"), "$2b$12$abcdefghijklmnopqrstuv"}});
        advance(60);
        save(QStringLiteral("create"), QStringLiteral("stock_adjustments"), QStringLiteral("adj1"),
             {{QStringLiteral("adjustment_no"), "ADJ-00001"}, {QStringLiteral("warehouse_id"), "w1"}, {QStringLiteral("status"), "completed"}});
        advance(60);
        // Saved as an update, yet recorded as a cancel because the status becomes "cancelled"; the
        // tabs below list it under that action.
        save(QStringLiteral("update"), QStringLiteral("stock_adjustments"), QStringLiteral("adj1"), {{QStringLiteral("status"), "cancelled"}});
        advance(60);
        // No values are passed, so the name Tea in the deleted row has to come from what is
        // already known of the record.
        save(QStringLiteral("delete"), QStringLiteral("products"), QStringLiteral("p1"));
    }
    // Both bounds are the midnight that opens 1 March, and the entries start at 09:00, so the
    // loader must stretch the end over the whole day. Without a set of actions nothing is narrowed
    // by action.
    AuditLoad load(std::optional<QSet<QString>> actions = std::nullopt)
    {
        return _loadAuditLogs(db(), tenantId, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                              std::move(actions));
    }
};

TEST_F(AuditRecordedTabsTest, TheTrailListsWhatTheRecorderWroteNewestFirst)
{
    const AuditLoad all = load();
    const ReportModel trail = auditTrailModel(all, _loadJournalLookup(db(), tenantId, all.entries), recordedParams());
    const QString product = tr("auditRecord_products");
    const QString adjustment = tr("auditRecord_stock_adjustments");
    EXPECT_EQ(recordedTexts(trail, {0, 1, 3, 4}),
              (QList<QStringList>{{"01/03/2026 09:06", "Zahra", tr("auditActionDelete"), product + " · Tea"},
                                  {"01/03/2026 09:05", "Zahra", tr("auditActionCancel"), adjustment + " · ADJ-00001"},
                                  {"01/03/2026 09:04", "Zahra", tr("auditActionCreate"), adjustment + " · ADJ-00001"},
                                  {"01/03/2026 09:03", "Zahra", tr("auditActionUpdate"), tr("auditRecord_users") + " · Nasrin"},
                                  {"01/03/2026 09:02", "Zahra", tr("auditActionCreate"), tr("auditRecord_users") + " · Nasrin"},
                                  {"01/03/2026 09:01", "Zahra", tr("auditActionUpdate"), product + " · Tea"},
                                  {"01/03/2026 09:00", "Zahra", tr("auditActionCreate"), product + " · Tea"}}));
    // Five fields in the recorder's order: the first three and "+2".
    EXPECT_TRUE(trail.rows()[5].cells[5].text.endsWith(QStringLiteral("; +2"))) << qPrintable(trail.rows()[5].cells[5].text);
    EXPECT_TRUE(trail.rows()[3].cells[5].text.contains(QStringLiteral("••••"))) << qPrintable(trail.rows()[3].cells[5].text);
    EXPECT_EQ(trail.rows()[0].cells[3].tone, ReportCellTone::Bad);
    EXPECT_EQ(trail.rows()[1].cells[3].tone, ReportCellTone::Warning);
    for (const ReportRow& row : trail.rows())
        EXPECT_FALSE(row.cells[5].text.contains(QStringLiteral("$2b$"))) << "no hash in a description";
    EXPECT_FALSE(all.capped);
}

TEST_F(AuditRecordedTabsTest, TheDeletedAndModifiedTabsReadTheirActionsOnly)
{
    const ReportModel deleted = deletedRecordsModel(load(QSet<QString>{QStringLiteral("delete"), QStringLiteral("cancel")}), recordedParams());
    EXPECT_EQ(recordedTexts(deleted, {3, 5}), (QList<QStringList>{{"Tea", tr("auditStatusDeleted")}, {"ADJ-00001", tr("cancelled")}}));
    EXPECT_EQ(deleted.rows()[0].cells[5].tone, ReportCellTone::Bad);
    EXPECT_EQ(deleted.rows()[1].cells[5].tone, ReportCellTone::Warning);

    // A cancellation is also a change of status, so the modified tab asks for both actions; with
    // "update" alone the first case would find no row.
    const AuditLoad changes = load(QSet<QString>{QStringLiteral("update"), QStringLiteral("cancel")});
    struct Case {
        const char* name;
        QHash<QString, QString> choices;
        QList<QStringList> rows;
    };
    // Columns 4 and 5 are the old and the new value. Whole numbers lose their decimals, 10.0
    // reading "10". The sku case types "T", which its new value "T-1" contains, to show that the
    // old-value filter looks at the old value alone. The last case types part of the new hash and
    // must find nothing.
    const std::vector<Case> cases{
        {"a cancellation's status", {{"fieldName", "status"}}, {{"completed", "cancelled"}}},
        {"the price by its key", {{"fieldName", "selling_price"}}, {{"10", "12"}}},
        {"a field added: no old value", {{"fieldName", "barcode"}}, {{"—", "400"}}},
        {"the old-value filter leaves out a missing old value", {{"fieldName", "sku"}, {"oldValue", "T"}}, {}},
        {"a password change shows only that it changed", {{"fieldName", "password_hash"}}, {{"••••", "••••"}}},
        {"no filter finds a secret by its stored text", {{"fieldName", "password_hash"}, {"newValue", "abcdef"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordedTexts(modifiedRecordsModel(changes, recordedParams(c.choices)), {4, 5}), c.rows);
    }
}

} // namespace

} // namespace audit_recorded_tabs_test
