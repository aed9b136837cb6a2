/*
 * Checks what the audit trail writes when a record changes: which action an entry gets, what it
 * lists as changed, how it labels and images the record, and what it queues for sync. The fixture
 * tests save records through the sync queue, move a clock they own and compare the entries and
 * their outbox rows as short texts. The rule tests call the recorder's cleaning, labelling,
 * display, diff and decoding functions directly. The last tests cover journal vouchers, entries
 * the file refuses, and the look-ahead that reads the rows of several changes in advance.
 */
#include "database/audit_look_ahead.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "support/audited_business_file.h"
#include "support/wait.h"
#include "base/ordered_json.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace audit_recorder_test {

const QString tenantId = QStringLiteral("t1");

// One entry as the audit reports read it.
std::string summary(const AuditLog& entry)
{
    // Action, changes, description and label are joined by bars, and a missing one shows as "-".
    // An empty list of changes therefore stays apart from none at all: "update|[]|-|Green tea" has
    // a list with nothing in it.
    return (entry.action + QLatin1Char('|') + entry.changes.value_or(QStringLiteral("-")) + QLatin1Char('|')
            + entry.description.value_or(QStringLiteral("-")) + QLatin1Char('|')
            + entry.recordLabel.value_or(QStringLiteral("-")))
        .toStdString();
}

// The expected outbox row of a new entry: the operation, then the payload's keys in their order.
// The operation is "create" for an entry about an update or a delete as well, because the row
// being sent is the entry itself.
const std::string createKeys = "create id,occurred_at,user_id,user_name,module,action,entity_table,record_id,record_label,"
                               "description,changes,snapshot,reason,ip_address,device_name,os,app_version,device_id";
// Sent when a change is folded into an entry that exists already: its id and the two fields that
// were rewritten.
const std::string refreshKeys = "update id,snapshot,record_label";

// One row of the table below: the steps to play, the summaries of the entries they leave, oldest
// first, and the audit rows they leave in the outbox. An edit folded into its create gives one
// entry but two outbox rows, so both lists are needed.
struct Story {
    const char* name;
    std::function<void(AuditTrailTest&)> steps;
    std::vector<std::string> entries;
    std::vector<std::string> outbox;
};

// The steps of a story take the base fixture and cast it down to this class. That is valid because
// the tests that run them are declared on AuditStories, so the object passed is one.
class AuditStories : public AuditTrailTest {
public:
    void createTea()
    {
        save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p1"), {{QStringLiteral("name_en"), "Tea"}});
    }
    void updateProduct(const Columns& columns)
    {
        save(QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p1"), columns);
    }
    void signIn(const char* id) { AuditContext::setCurrentUser(QString::fromLatin1(id), QString::fromLatin1(id)); }
};

// A refresh sends the entry's id, then its new image and label, compared whole.
TEST_F(AuditStories, ARefreshSendsTheEntrysIdImageAndLabelWhole)
{
    // An edit by the same user 5 s after the creation is folded into the create, so one entry is
    // expected and not two. Its image and label are rewritten to the new name.
    createTea();
    advance(5);
    updateProduct({{QStringLiteral("name_en"), "Green tea"}});
    const std::vector<AuditLog> logged = entries();
    ASSERT_EQ(logged.size(), 1u);
    ASSERT_TRUE(logged[0].snapshot);
    // Two audit rows are queued by now, the create and the refresh. The highest rowid picks the
    // refresh.
    const QString sent = db()
                             .customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = 'audit_logs' "
                                                          "ORDER BY rowid DESC LIMIT 1"))
                             .scalar()
                             .toText();
    // The image travels as a JSON text inside the payload, not as a nested object: wrapping the
    // stored string in OrderedJson quotes and escapes it the way the payload must.
    EXPECT_EQ(sent.toStdString(), (QStringLiteral(R"({"id":")") + logged[0].id + QStringLiteral(R"(","snapshot":)")
                                   + OrderedJson(*logged[0].snapshot).toJson() + QStringLiteral(R"(,"record_label":"Green tea"})"))
                                      .toStdString());
}

TEST_F(AuditStories, EachStoryOfARecordLeavesItsEntries)
{
    const Story stories[] = {
        {"a product renamed 5 s after its creation by the same user refreshes the create",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             s.advance(5);
             s.updateProduct({{QStringLiteral("name_en"), "Green tea"}});
         },
         {"create|-|-|Green tea"},
         {createKeys, refreshKeys}},
        {"renamed 11 s later it is an update that lists the name",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             // 11 s is past the span in which an edit still belongs to the creation, where 5 s was
             // within it.
             s.advance(11);
             s.updateProduct({{QStringLiteral("name_en"), "Green tea"}});
         },
         {"create|-|-|Tea", R"(update|[{"f":"name_en","o":"Tea","n":"Green tea"}]|name_en: Tea → Green tea|Green tea)"},
         {createKeys, createKeys}},
        {"renamed 5 s later by another user it is an update too",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             s.advance(5);
             // The time alone would allow folding here. The other user prevents it, since one
             // entry can name one user.
             s.signIn("u2");
             s.updateProduct({{QStringLiteral("name_en"), "Green tea"}});
         },
         {"create|-|-|Tea", R"(update|[{"f":"name_en","o":"Tea","n":"Green tea"}]|name_en: Tea → Green tea|Green tea)"},
         {createKeys, createKeys}},
        {"quantity and updated_at alone change nothing worth an entry",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             // 20 s rule out folding, so the missing entry and the missing outbox row both come
             // from the columns themselves: quantity and updated_at are not counted as changes.
             s.advance(20);
             s.updateProduct({{QStringLiteral("quantity"), 7.0}});
             s.updateProduct({{QStringLiteral("updated_at"), qint64(1900000000)}});
         },
         {"create|-|-|Tea"},
         {createKeys}},
        {"a party's balance alone changes nothing worth an entry",
         [](AuditTrailTest& t) {
             t.save(QStringLiteral("create"), QStringLiteral("accounts"), QStringLiteral("a1"),
                    {{QStringLiteral("type"), "customer"}, {QStringLiteral("name"), "Ali"}});
             t.advance(20);
             t.save(QStringLiteral("update"), QStringLiteral("accounts"), QStringLiteral("a1"),
                    {{QStringLiteral("balance"), 250.5}});
         },
         {"create|-|-|Ali"},
         {createKeys}},
        {"a soft delete is a delete, and undoing it a restore",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             s.advance(20);
             // The row stays in its table with its flag set. The action comes from the flag's
             // shown value: No to Yes is a delete, and Yes to No, further down, a restore.
             s.updateProduct({{QStringLiteral("is_deleted"), 1}});
             s.advance(20);
             s.updateProduct({{QStringLiteral("is_deleted"), 0}});
         },
         {"create|-|-|Tea", R"(delete|[{"f":"is_deleted","o":"No","n":"Yes"}]|is_deleted: No → Yes|Tea)",
          R"(restore|[{"f":"is_deleted","o":"Yes","n":"No"}]|is_deleted: Yes → No|Tea)"},
         {createKeys, createKeys, createKeys}},
        {"a status of Cancelled is a cancel",
         [](AuditTrailTest& t) {
             // The create names no status, so the old value "draft" in the later entry can't come
             // from what was passed here. The label stays empty although an estimate number is
             // given.
             t.save(QStringLiteral("create"), QStringLiteral("estimates"), QStringLiteral("e1"),
                    {{QStringLiteral("estimate_no"), "EST-1"}});
             t.advance(20);
             t.save(QStringLiteral("update"), QStringLiteral("estimates"), QStringLiteral("e1"),
                    {{QStringLiteral("status"), "Cancelled"}});
         },
         {"create|-|-|-", R"(cancel|[{"f":"status","o":"draft","n":"Cancelled"}]|status: draft → Cancelled|-)"},
         {createKeys, createKeys}},
        {"a hard delete of a row already gone keeps the previous entry's image",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             s.advance(20);
             // Neither the row nor this call's columns hold a name any more, so the label "Tea"
             // can come from the previous entry's image alone.
             t.save(QStringLiteral("delete"), QStringLiteral("products"), QStringLiteral("p1"));
         },
         {"create|-|-|Tea", "delete|-|-|Tea"},
         {createKeys, createKeys}},
        {"a record made again under the id of a deleted one is a restore",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             s.advance(20);
             t.save(QStringLiteral("delete"), QStringLiteral("products"), QStringLiteral("p1"));
             s.advance(20);
             // The same call that made the first entry a create now gives a restore, because the
             // latest entry of this id is a delete. Like a create, it lists no changes.
             s.createTea();
         },
         {"create|-|-|Tea", "delete|-|-|Tea", "restore|-|-|Tea"},
         {createKeys, createKeys, createKeys}},
        {"without a previous entry the delete keeps the cleaned payload",
         [](AuditTrailTest& t) {
             // The last argument keeps this creation from the trail, so the delete below is the
             // first the trail hears of the record. With no earlier image to fall back on it uses
             // the payload, hence "Black tea" and not "Tea".
             t.save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p1"),
                    {{QStringLiteral("name_en"), "Tea"}}, false);
             t.save(QStringLiteral("delete"), QStringLiteral("products"), QStringLiteral("p1"),
                    {{QStringLiteral("name_en"), "Black tea"}});
         },
         {"delete|-|-|Black tea"},
         {createKeys}},
        {"an update first seen 30 s after the creation counts as the create",
         [](AuditTrailTest& t) {
             // created_at is set from the test's clock because it tells the trail how old the
             // record is. The update comes 30 s after it with no entry on file, so it is written
             // as the missing create, with the current name.
             t.save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p1"),
                    {{QStringLiteral("name_en"), "Tea"}, {QStringLiteral("created_at"), t.now.toSecsSinceEpoch()}}, false);
             t.advance(30);
             t.save(QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p1"),
                    {{QStringLiteral("name_en"), "Green tea"}});
         },
         {"create|-|-|Green tea"},
         {createKeys}},
        {"one first seen two hours after the creation is an update with an empty list",
         [](AuditTrailTest& t) {
             t.save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p1"),
                    {{QStringLiteral("name_en"), "Tea"}, {QStringLiteral("created_at"), t.now.toSecsSinceEpoch()}}, false);
             // Two hours are too long for the update to stand in for the create. There is no
             // earlier image to compare with either, so the list of changes is empty and the
             // description is missing.
             t.advance(2 * 3600);
             t.save(QStringLiteral("update"), QStringLiteral("products"), QStringLiteral("p1"),
                    {{QStringLiteral("name_en"), "Green tea"}});
         },
         {"update|[]|-|Green tea"},
         {createKeys}},
        {"a cash flow row is not audited",
         [](AuditTrailTest& t) {
             t.save(QStringLiteral("create"), QStringLiteral("cash_flow"), QStringLiteral("cf1"),
                    {{QStringLiteral("amount"), 100.0}, {QStringLiteral("direction"), "in"}});
         },
         {},
         {}},
        {"a PIN set for a user who had none shows only that it changed",
         [](AuditTrailTest& t) {
             t.save(QStringLiteral("create"), QStringLiteral("users"), QStringLiteral("usr1"),
                    {{QStringLiteral("name"), "Karim"}});
             t.advance(20);
             // Going from no PIN to a PIN shows the same mask on both sides, so the entry does not
             // tell whether there was one before.
             t.save(QStringLiteral("update"), QStringLiteral("users"), QStringLiteral("usr1"),
                    {{QStringLiteral("pin_hash"), "pbkdf2:1:00:ff"}});
         },
         {"create|-|-|Karim", R"(update|[{"f":"pin_hash","o":"••••","n":"••••"}]|pin_hash: •••• → ••••|Karim)"},
         {createKeys, createKeys}},
        {"a local-network password changed from one value to another shows only that it changed",
         [](AuditTrailTest& t) {
             t.save(QStringLiteral("create"), QStringLiteral("pos_settings"), QStringLiteral("s1"),
                    {{QStringLiteral("setting_key"), "lan_password"}, {QStringLiteral("setting_value"), "first-secret"}});
             // This table is masked by row: setting_value is hidden because setting_key is
             // "lan_password". The update passes the value alone, so the key has to come from the
             // stored row.
             t.advance(20);
             t.save(QStringLiteral("update"), QStringLiteral("pos_settings"), QStringLiteral("s1"),
                    {{QStringLiteral("setting_value"), "second-secret"}});
         },
         {"create|-|-|lan_password",
          R"(update|[{"f":"setting_value","o":"••••","n":"••••"}]|setting_value: •••• → ••••|lan_password)"},
         {createKeys, createKeys}},
        {"six changes are described by the first three and the count of the rest",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             s.advance(20);
             // The fields are given out of order on purpose: sku stands before selling_price here,
             // and after it in the entry, which lists them by name. The description spells out
             // barcode, details and image and counts the other three as "+3". The price had no
             // value passed at creation, and its old value shows as "0".
             s.updateProduct({{QStringLiteral("barcode"), "111"},
                              {QStringLiteral("details"), "Loose leaf"},
                              {QStringLiteral("image"), "tea.png"},
                              {QStringLiteral("name_ar"), "چای"},
                              {QStringLiteral("sku"), "T-1"},
                              {QStringLiteral("selling_price"), 12.5}});
         },
         {"create|-|-|Tea",
          R"(update|[{"f":"barcode","o":null,"n":"111"},{"f":"details","o":null,"n":"Loose leaf"},{"f":"image","o":null,"n":"tea.png"},{"f":"name_ar","o":null,"n":"چای"},{"f":"selling_price","o":"0","n":"12.50"},{"f":"sku","o":null,"n":"T-1"}]|barcode: — → 111; details: — → Loose leaf; image: — → tea.png; +3|Tea)"},
         {createKeys, createKeys}},
        {"of two entries in the same second the later written is the latest",
         [](AuditTrailTest& t) {
             auto& s = static_cast<AuditStories&>(t);
             s.createTea();
             // The clock stands still through this story. The second user's first edit is not
             // folded because the create is another user's, and their second edit is not folded
             // either, although the entry before it is their own, because that one is an update.
             // Its old value, "Green tea", shows that the order of writing breaks the tie between
             // equal times.
             s.signIn("u2");
             s.updateProduct({{QStringLiteral("name_en"), "Green tea"}});
             s.updateProduct({{QStringLiteral("name_en"), "Black tea"}});
         },
         {"create|-|-|Tea", R"(update|[{"f":"name_en","o":"Tea","n":"Green tea"}]|name_en: Tea → Green tea|Green tea)",
          R"(update|[{"f":"name_en","o":"Green tea","n":"Black tea"}]|name_en: Green tea → Black tea|Black tea)"},
         {createKeys, createKeys, createKeys}},
    };
    for (const Story& story : stories) {
        SCOPED_TRACE(story.name);
        // The stories share one file and reuse ids such as p1, so entries, outbox and records are
        // emptied before each. An entry left behind would serve as the previous one and turn a
        // create into something else. The clock is not set back, since the stories depend on spans
        // and not on dates.
        db().customStatement(QStringLiteral("DELETE FROM audit_logs"));
        db().customStatement(QStringLiteral("DELETE FROM sync_records"));
        for (const char* table : {"products", "accounts", "estimates", "cash_flow", "users", "pos_settings"})
            db().customStatement(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // Some stories sign in another user, so the first one is put back before each.
        AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
        story.steps(*this);
        std::vector<std::string> got;
        for (const AuditLog& entry : entries())
            got.push_back(summary(entry));
        EXPECT_EQ(got, story.entries);
        EXPECT_EQ(auditOutbox(), story.outbox);
    }
}

// Both images of a secret hold "••••", so its change is known from the file's own note of it:
// every case of a password, PIN or local-network password written over, and what is not a
// change. No entry, outbox row or note ever holds the secret's text.
TEST_F(AuditStories, ASecretWrittenOverIsAChangeAndItsTextIsKeptNowhere)
{
    // Makes a step that writes the given columns to the one user of each case. The columns are
    // copied into the step, which runs long after the braces that listed them are gone.
    const auto user = [](const Columns& columns) {
        return [columns](AuditTrailTest& t) {
            t.save(QStringLiteral("update"), QStringLiteral("users"), QStringLiteral("usr1"), columns);
        };
    };
    // Moves past the span in which an edit would be folded into the user's creation.
    const auto later = [](AuditTrailTest& t) { t.advance(20); };
    using Step = std::function<void(AuditTrailTest&)>;
    const std::string made = "create|-|-|Karim";
    // A secret's old and new value look alike in the entry even when the new one is null, as in
    // the case where the password is taken away. Writing the same hash again leaves no entry, so
    // it is the stored value that counts and not the fact that the column was written.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> entries;
    } cases[] = {
        {"a new password",
         {later, user({{QStringLiteral("password_hash"), "pbkdf2:1:aa:secret-two"}})},
         {made, R"(update|[{"f":"password_hash","o":"••••","n":"••••"}]|password_hash: •••• → ••••|Karim)"}},
        {"a new PIN",
         {later, user({{QStringLiteral("pin_hash"), "pbkdf2:1:bb:pin-two"}})},
         {made, R"(update|[{"f":"pin_hash","o":"••••","n":"••••"}]|pin_hash: •••• → ••••|Karim)"}},
        {"both in one write, with the name",
         {later,
          user({{QStringLiteral("password_hash"), "pbkdf2:1:aa:secret-two"},
                {QStringLiteral("pin_hash"), "pbkdf2:1:bb:pin-two"},
                {QStringLiteral("name"), "Karim Z"}})},
         {made,
          R"(update|[{"f":"name","o":"Karim","n":"Karim Z"},{"f":"password_hash","o":"••••","n":"••••"},{"f":"pin_hash","o":"••••","n":"••••"}]|name: Karim → Karim Z; password_hash: •••• → ••••; pin_hash: •••• → ••••|Karim Z)"}},
        {"the same password written again is no change",
         {later, user({{QStringLiteral("password_hash"), "pbkdf2:1:aa:secret-one"}})},
         {made}},
        {"a password taken away is one change, told as any other",
         {later, user({{QStringLiteral("password_hash"), SqlValue()}})},
         {made, R"(update|[{"f":"password_hash","o":"••••","n":"••••"}]|password_hash: •••• → ••••|Karim)"}},
        {"a change told once: the next edit names only its own field",
         {later, user({{QStringLiteral("password_hash"), "pbkdf2:1:aa:secret-two"}}), later,
          user({{QStringLiteral("name"), "Karim Z"}})},
         {made, R"(update|[{"f":"password_hash","o":"••••","n":"••••"}]|password_hash: •••• → ••••|Karim)",
          R"(update|[{"f":"name","o":"Karim","n":"Karim Z"}]|name: Karim → Karim Z|Karim Z)"}},
        {"a change folded into the create 5 s before is not told again later",
         {[](AuditTrailTest& t) { t.advance(5); }, user({{QStringLiteral("password_hash"), "pbkdf2:1:aa:secret-two"}}), later,
          user({{QStringLiteral("phone"), "0700"}})},
         {made, R"(update|[{"f":"phone","o":null,"n":"0700"}]|phone: — → 0700|Karim)"}},
        {"a change the trail was not asked to record is told with the next entry of the row",
         {later,
          [](AuditTrailTest& t) {
              // This write changes the PIN without telling the trail, so the file's note of it
              // stays behind. The next recorded edit, of the phone, finds the note and lists both
              // fields.
              t.save(QStringLiteral("update"), QStringLiteral("users"), QStringLiteral("usr1"),
                     {{QStringLiteral("pin_hash"), "pbkdf2:1:bb:pin-two"}}, false);
          },
          later, user({{QStringLiteral("phone"), "0700"}})},
         {made,
          R"(update|[{"f":"phone","o":null,"n":"0700"},{"f":"pin_hash","o":"••••","n":"••••"}]|phone: — → 0700; pin_hash: •••• → ••••|Karim)"}},
        {"a pulled copy written over a note left behind is taken, and told with the next entry",
         {later,
          [this](AuditTrailTest& t) {
              // Leaves a note for the PIN first, so that the upsert below meets one that is
              // already there. The PIN is changed twice but listed once, next to the password that
              // the upsert alone changed.
              t.save(QStringLiteral("update"), QStringLiteral("users"), QStringLiteral("usr1"),
                     {{QStringLiteral("pin_hash"), "pbkdf2:1:bb:pin-two"}}, false);
              // As the pull writes a row it holds: an upsert, whose conflict rule a trigger's own
              // OR IGNORE does not survive.
              db().customStatement(QStringLiteral("INSERT INTO users (id, tenant_id, name, password_hash, pin_hash) VALUES "
                                                  "('usr1', 't1', 'Karim', 'pbkdf2:1:aa:secret-two', 'pbkdf2:1:bb:pin-three') "
                                                  "ON CONFLICT(id) DO UPDATE SET password_hash = excluded.password_hash, "
                                                  "pin_hash = excluded.pin_hash"));
          },
          later, user({{QStringLiteral("phone"), "0700"}})},
         {made,
          R"(update|[{"f":"password_hash","o":"••••","n":"••••"},{"f":"phone","o":null,"n":"0700"},{"f":"pin_hash","o":"••••","n":"••••"}]|password_hash: •••• → ••••; phone: — → 0700; pin_hash: •••• → ••••|Karim)"}},
        {"another setting's value is no secret",
         {[](AuditTrailTest& t) {
             // The counterpart of the masked setting: the same table and column under another key
             // show both texts, "Thanks" and "Welcome".
             t.save(QStringLiteral("create"), QStringLiteral("pos_settings"), QStringLiteral("s2"),
                    {{QStringLiteral("setting_key"), "receipt_footer"}, {QStringLiteral("setting_value"), "Thanks"}});
             t.advance(20);
             t.save(QStringLiteral("update"), QStringLiteral("pos_settings"), QStringLiteral("s2"),
                    {{QStringLiteral("setting_value"), "Welcome"}});
         }},
         {made, "create|-|-|receipt_footer",
          R"(update|[{"f":"setting_value","o":"Thanks","n":"Welcome"}]|setting_value: Thanks → Welcome|receipt_footer)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"audit_logs", "sync_records", "users", "pos_settings"})
            db().customStatement(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // Starts each case from the same user with both secrets set, so that a later write is a
        // change from one value to another.
        save(QStringLiteral("create"), QStringLiteral("users"), QStringLiteral("usr1"),
             {{QStringLiteral("name"), "Karim"},
              {QStringLiteral("password_hash"), "pbkdf2:1:aa:secret-one"},
              {QStringLiteral("pin_hash"), "pbkdf2:1:bb:pin-one"}});
        // Steps run in order and may move the clock, so a case sets for itself whether its edit is
        // folded.
        for (const Step& step : c.steps)
            step(*this);
        std::vector<std::string> got;
        for (const AuditLog& entry : entries())
            got.push_back(summary(entry));
        EXPECT_EQ(got, c.entries);
        // A note left over would be told again with the next entry. This also holds for the change
        // folded into the create, which is listed nowhere, and for the cases where nothing counted
        // as changed.
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM audit_secret_changes")).scalar().toInt(), 0)
            << "every note is taken by the entry it belongs to";
        // Each column is wrapped in coalesce because in SQLite a NULL joined with || makes the
        // whole text NULL, and group_concat skips NULLs. Without it, a create, which has no
        // changes and no description, would drop out of the search together with its image.
        const QString written
            = db().customSelect(QStringLiteral("SELECT group_concat(coalesce(snapshot, '') || coalesce(changes, '') || "
                                               "coalesce(description, ''), '|') FROM audit_logs"))
                  .scalar()
                  .toText()
            + db().customSelect(
                      QStringLiteral("SELECT group_concat(payload, '|') FROM sync_records WHERE entity_table = 'audit_logs'"))
                  .scalar()
                  .toText();
        // The prefix "pbkdf2" stands in the list too, so a hash that is cut short or has another
        // ending is still found. The users' own outbox rows are not searched, as the query above
        // takes the audit rows alone.
        for (const char* secret : {"secret-one", "secret-two", "pin-one", "pin-two", "pin-three", "pbkdf2"})
            EXPECT_FALSE(written.contains(QString::fromLatin1(secret))) << secret;
    }
}

TEST_F(AuditStories, AnEntryNamesTheUserTheModuleAndTheRecordAndIsQueuedWithIt)
{
    AuditContext::setCurrentUser(QStringLiteral("u7"), QStringLiteral("Farid"));
    createTea();
    const auto written = entries();
    ASSERT_EQ(written.size(), 1u);
    const AuditLog& entry = written.front();
    EXPECT_EQ(entry.tenantId, tenantId);
    EXPECT_EQ(entry.userId, QStringLiteral("u7"));
    EXPECT_EQ(entry.userName, QStringLiteral("Farid"));
    EXPECT_EQ(entry.module, QStringLiteral("inventory"));
    EXPECT_EQ(entry.entityTable, QStringLiteral("products"));
    EXPECT_EQ(entry.recordId, QStringLiteral("p1"));
    EXPECT_EQ(entry.occurredAt, now);
    EXPECT_FALSE(entry.reason.has_value());
    // The image is the stored row with every column, not the payload.
    const QStringList imageKeys = orderedJsonKeys(entry.snapshot->toUtf8());
    // The comparison covers the order as well as the names: the image lists its keys as the table
    // lists its columns.
    EXPECT_EQ(imageKeys, db().products().info().columnNames());

    const auto queued = db().syncRecords().select(
        Query{.where = QStringLiteral("\"entity_table\" = 'audit_logs'"), .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(queued.size(), 1u);
    // The outbox row is filed under the entry's own id, not under the product's, so the entry
    // syncs as a record in its own right.
    EXPECT_EQ(queued[0].recordId, entry.id);
    EXPECT_EQ(queued[0].tenantId, tenantId);
    const QString payload = queued[0].payload;
    // The check is split at the time of day: this part ends after the date, and the next begins at
    // the milliseconds. The hours between them depend on the time zone of the computer, because
    // the payload gives the moment in UTC.
    EXPECT_TRUE(payload.startsWith(QStringLiteral("{\"id\":\"") + entry.id + QStringLiteral("\",\"occurred_at\":\"2026-03-01T")))
        << payload.toStdString();
    // The image begins with a quote before its brace, which shows that it is sent as text. Missing
    // values are sent as null and their keys are kept.
    EXPECT_TRUE(
        payload.contains(QStringLiteral(".000Z\",\"user_id\":\"u7\",\"user_name\":\"Farid\",\"module\":\"inventory\","
                                        "\"action\":\"create\",\"entity_table\":\"products\",\"record_id\":\"p1\","
                                        "\"record_label\":\"Tea\",\"description\":null,\"changes\":null,\"snapshot\":\"{")))
        << payload.toStdString();
    EXPECT_TRUE(payload.contains(QStringLiteral("\"reason\":null,\"ip_address\":"))) << payload.toStdString();
    // The product's own outbox row, then the entry's: two rows, and the trail is never audited.
    EXPECT_EQ(db().syncRecords().count(), 2);
}

TEST_F(AuditStories, AnUnreadableSnapshotCountsAsAnEmptyImage)
{
    createTea();
    // Damages the image the next update will be compared with. It must count as empty: the update
    // is still recorded, and the columns it lists have no old value.
    db().customStatement(QStringLiteral("UPDATE audit_logs SET snapshot = 'not json'"));
    advance(20);
    updateProduct({{QStringLiteral("name_en"), "Green tea"}});
    const auto written = entries();
    ASSERT_EQ(written.size(), 2u);
    const auto changes = AuditChange::decode(written[1].changes);
    // Every counted column of the current image, each with no old value.
    ASSERT_FALSE(changes.empty());
    for (const AuditChange& change : changes)
        EXPECT_FALSE(change.oldValue.has_value()) << change.field.toStdString();
    // The column that was really edited is among them, so the list does come from the current
    // image.
    EXPECT_NE(
        std::find_if(changes.begin(), changes.end(), [](const AuditChange& c) { return c.field == QStringLiteral("name_en"); }),
        changes.end());
}

TEST(AuditRecorderRules, LabelsTakeTheFirstUsableFieldAndStopAtSixtyCharacters)
{
    const QString sixty(60, QLatin1Char('a'));
    const QString sixtyOne(61, QLatin1Char('b'));
    const QString long301(301, QLatin1Char('c'));
    struct Case {
        const char* name;
        QString table;
        OrderedJson image;
        std::optional<QString> label;
    };
    // A field is usable when it holds text that is not blank and not the placeholder for a long
    // text. The 301 characters become "[file]" when cleaned, so the label moves on to "Short". The
    // invoice number is trimmed, and the code 5 is passed over because it is a number. Chart
    // accounts follow a rule of their own: code and name are joined, and the 61 characters of the
    // name are kept whole.
    const Case cases[] = {
        {"sixty characters stay whole", QStringLiteral("products"), OrderedJson::object({{QStringLiteral("name_en"), sixty}}),
         sixty},
        {"sixty-one become sixty and an ellipsis", QStringLiteral("products"),
         OrderedJson::object({{QStringLiteral("name_en"), sixtyOne}}), QString(60, QLatin1Char('b')) + QStringLiteral("…")},
        {"a name held as a file is skipped for the next field", QStringLiteral("products"),
         AuditRecorder::clean(OrderedJson::object({{QStringLiteral("name_en"), long301}, {QStringLiteral("name"), "Short"}})),
         QStringLiteral("Short")},
        {"the invoice number comes before the name", QStringLiteral("sales_invoices"),
         OrderedJson::object({{QStringLiteral("name"), "Ali"}, {QStringLiteral("invoice_number"), "  INV-7 "}}),
         QStringLiteral("INV-7")},
        {"blank texts and numbers do not label", QStringLiteral("units"),
         OrderedJson::object({{QStringLiteral("name_en"), "   "}, {QStringLiteral("code"), 5}}), std::nullopt},
        {"a chart account is its code and name, never shortened", QStringLiteral("coa_accounts"),
         OrderedJson::object({{QStringLiteral("account_code"), "1000-1"}, {QStringLiteral("name_en"), sixtyOne}}),
         QStringLiteral("1000-1 ") + sixtyOne},
        {"a chart account without code or name has none", QStringLiteral("coa_accounts"),
         OrderedJson::object({{QStringLiteral("description"), "x"}}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuditRecorder::labelFor(c.table, c.image), c.label) << c.name;
}

TEST(AuditRecorderRules, CleaningHidesSecretsAndLongTextsAndDropsNestedValues)
{
    const QString text300(300, QLatin1Char('x'));
    const QString text301(301, QLatin1Char('x'));
    // One field for each rule of cleaning. A secret with a value becomes the mask, while an empty
    // or null one becomes null, so no mask appears where there was no secret. A text of 300
    // characters stays and one of 301 becomes "[file]". The array is replaced by null but its key
    // remains, so the cleaned image has the same fields in the same order.
    const OrderedJson dirty = OrderedJson::object({{QStringLiteral("pin_hash"), "abc"},
                                                   {QStringLiteral("password_hash"), ""},
                                                   {QStringLiteral("token"), OrderedJson()},
                                                   {QStringLiteral("details"), text300},
                                                   {QStringLiteral("image"), text301},
                                                   {QStringLiteral("items"), OrderedJson::array({OrderedJson(1)})},
                                                   {QStringLiteral("amount"), 100.0}});
    EXPECT_EQ(AuditRecorder::clean(dirty).toJson(),
              QStringLiteral(R"({"pin_hash":"••••","password_hash":null,"token":null,"details":")") + text300
                  + QStringLiteral(R"(","image":"[file]","items":null,"amount":100.0})"));
    // The local-network password is a secret in its settings row only.
    const OrderedJson lan
        = OrderedJson::object({{QStringLiteral("setting_key"), "lan_password"}, {QStringLiteral("setting_value"), "pw"}});
    // The same value under another key stays readable, so the masking depends on the row and not
    // on the column alone.
    const OrderedJson other
        = OrderedJson::object({{QStringLiteral("setting_key"), "shop_name"}, {QStringLiteral("setting_value"), "pw"}});
    EXPECT_EQ(AuditRecorder::clean(lan).find(QStringLiteral("setting_value"))->toString(), QStringLiteral("••••"));
    EXPECT_EQ(AuditRecorder::clean(other).find(QStringLiteral("setting_value"))->toString(), QStringLiteral("pw"));
}

TEST(AuditRecorderRules, DisplayValuesFollowTheFieldAndTheKind)
{
    // The moment is built in local time and shown in local time, so the expected text holds in any
    // time zone.
    const qint64 moment = QDateTime(QDate(2024, 3, 5), QTime(9, 7)).toSecsSinceEpoch();
    struct Case {
        const char* field;
        OrderedJson value;
        std::optional<QString> shown;
    };
    // Dates are recognised by the field's name, as the values themselves are plain numbers. For
    // flag fields 1 is Yes, and 0 and even 2 are No, while a real boolean needs no telling name. A
    // double without a fraction shows none, so 12.0 gives "12", and any other is rounded to two
    // places, so 0.126 gives "0.13". Empty text and null both show as nothing.
    const Case cases[] = {
        {"invoice_date", moment, QStringLiteral("2024-03-05 09:07")},
        {"closed_at", moment, QStringLiteral("2024-03-05 09:07")},
        {"pin_locked_until", moment, QStringLiteral("2024-03-05 09:07")},
        {"is_active", 1, QStringLiteral("Yes")},
        {"track_imei", 0, QStringLiteral("No")},
        {"use_lots", 2, QStringLiteral("No")},
        {"is_active", true, QStringLiteral("Yes")},
        {"anything", false, QStringLiteral("No")},
        {"amount", 12.0, QStringLiteral("12")},
        {"amount", 12.5, QStringLiteral("12.50")},
        {"amount", 0.126, QStringLiteral("0.13")},
        {"count", 42, QStringLiteral("42")},
        {"name", "Tea", QStringLiteral("Tea")},
        {"name", "", std::nullopt},
        {"name", OrderedJson(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuditRecorder::displayValue(QString::fromLatin1(c.field), c.value), c.shown) << c.field;
}

// Two images of one row name the same columns in the same order, and are paired in place; any
// other two are met by name. Either way the changes come in name order, uncounted fields left out.
TEST(AuditRecorderRules, DiffsCompareShownTextsInCharacterOrder)
{
    // Seven fields differ as stored, but two count. The quantity shows as "1" both times, the
    // empty and the null note both show as nothing, 30 s more stay within 09:07, and 1.001 and
    // 1.004 both show as "1.00". The balance really differs but is an uncounted field. That leaves
    // is_deleted and status.
    const qint64 minute = QDateTime(QDate(2024, 3, 5), QTime(9, 7)).toSecsSinceEpoch();
    const OrderedJson::Object common{{QStringLiteral("status"), "open"},
                                     {QStringLiteral("qty"), 1},
                                     {QStringLiteral("notes"), ""},
                                     {QStringLiteral("paid_at"), minute},
                                     {QStringLiteral("rate"), 1.001},
                                     {QStringLiteral("is_deleted"), 0},
                                     {QStringLiteral("balance"), 5.0}};
    const OrderedJson::Object changed{{QStringLiteral("status"), "Void"},
                                      {QStringLiteral("qty"), 1.0},
                                      {QStringLiteral("notes"), OrderedJson()},
                                      {QStringLiteral("paid_at"), minute + 30},
                                      {QStringLiteral("rate"), 1.004},
                                      {QStringLiteral("is_deleted"), 1},
                                      {QStringLiteral("balance"), 9.0}};
    // Takes the members by value, so common and changed stay as they are for the second case.
    const auto with = [](OrderedJson::Object members, std::initializer_list<std::pair<const char*, OrderedJson>> more) {
        for (const auto& [name, value] : more)
            members.emplace_back(QString::fromLatin1(name), value);
        return OrderedJson::object(std::move(members));
    };
    // Both forms must give the same list. In the first each image lacks a column the other has, so
    // they are matched by name. In the second the missing values are present as null and the
    // columns line up. A column that is absent and one that is null thus read the same.
    const struct {
        const char* form;
        OrderedJson before;
        OrderedJson after;
    } cases[] = {
        {"one column gone, another added", with(common, {{"gone", "x"}}), with(changed, {{"added", "y"}})},
        {"the same columns in the same order", with(common, {{"gone", "x"}, {"added", OrderedJson()}}),
         with(changed, {{"gone", OrderedJson()}, {"added", "y"}})},
    };
    for (const auto& c : cases) {
        const auto changes = AuditRecorder::diffSnapshots(c.before, c.after);
        EXPECT_EQ(encodeAuditChanges(changes),
                  QStringLiteral(R"([{"f":"added","o":null,"n":"y"},{"f":"gone","o":"x","n":null},)"
                                 R"({"f":"is_deleted","o":"No","n":"Yes"},{"f":"status","o":"open","n":"Void"}])"))
            << c.form;
        // Soft-deleted and voided in one change: the delete is seen first.
        EXPECT_EQ(AuditRecorder::lifecycleAction(changes), QStringLiteral("delete")) << c.form;
    }
}

TEST(AuditRecorderRules, LifecycleActionsComeFromTheFirstMatchingChange)
{
    struct Case {
        const char* name;
        std::vector<AuditChange> changes;
        bool allowRestore;
        std::optional<QString> action;
    };
    // Cancel words count in the status fields, whatever their case: "VOIDED" and "Cancelled" both
    // match, while "void" in the notes does not. A return from deletion is reported unless the
    // caller rules restores out, and then the change has no lifecycle action at all.
    const Case cases[] = {
        {"voided payment", {{QStringLiteral("payment_status"), {}, QStringLiteral("VOIDED")}}, true, QStringLiteral("cancel")},
        {"cancelled status", {{QStringLiteral("status"), {}, QStringLiteral("Cancelled")}}, true, QStringLiteral("cancel")},
        {"restored", {{QStringLiteral("is_deleted"), {}, QStringLiteral("No")}}, true, QStringLiteral("restore")},
        {"restore not allowed", {{QStringLiteral("is_deleted"), {}, QStringLiteral("No")}}, false, std::nullopt},
        {"a cancel word elsewhere", {{QStringLiteral("notes"), {}, QStringLiteral("void")}}, true, std::nullopt},
        {"nothing", {}, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuditRecorder::lifecycleAction(c.changes, c.allowRestore), c.action) << c.name;
}

TEST(AuditRecorderRules, StoredChangesReadBackOrGiveNothing)
{
    const std::vector<AuditChange> changes{{QStringLiteral("name_en"), QStringLiteral("Tea"), std::nullopt},
                                           {QStringLiteral("pin_hash"), QStringLiteral("••••"), QStringLiteral("••••")}};
    EXPECT_EQ(AuditChange::decode(encodeAuditChanges(changes)), changes);
    // An element without a field name is still read, with an empty name, so its two values are not
    // lost.
    EXPECT_EQ(AuditChange::decode(QStringLiteral(R"([{"o":"a","n":"b"}])")),
              (std::vector<AuditChange>{{QString(), QStringLiteral("a"), QStringLiteral("b")}}));
    // One unreadable element spoils the whole list: the sixth text has a good change before its
    // stray string and still gives nothing. A value of the wrong kind, such as the number 2 or an
    // array for the name, has the same effect.
    const std::optional<QString> bad[] = {std::nullopt,
                                          QString(),
                                          QStringLiteral("not json"),
                                          QStringLiteral(R"({"f":"a"})"),
                                          QStringLiteral("[1]"),
                                          QStringLiteral(R"([{"f":"a","o":"x","n":"y"},"text"])"),
                                          QStringLiteral(R"([{"f":"a","o":2,"n":"y"}])"),
                                          QStringLiteral(R"([{"f":["a"]}])")};
    for (const auto& text : bad)
        EXPECT_TRUE(AuditChange::decode(text).empty()) << text.value_or(QStringLiteral("(none)")).toStdString();
}

// The platform parser's reading of a snapshot, which the trail's own one-pass reading must
// give back value for value and kind for kind (a whole number an integer, "100.0" a double).
OrderedJson parsedByThePlatform(const QString& text)
{
    // A text that is no JSON object leaves this empty image, which is also what the trail must
    // answer for it.
    OrderedJson image = OrderedJson::object();
    const QByteArray utf8 = text.toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(utf8);
    if (!document.isObject())
        return image;
    // Qt's JSON object sorts its keys, so their order is taken from the text itself. The results
    // are compared as texts below, where order counts.
    for (const QString& key : orderedJsonKeys(utf8)) {
        const QJsonValue value = document.object().value(key);
        // Qt calls every number a double, so the kind comes from the variant: a number it holds as
        // an integer is set as one, and the others as doubles. Without this, 42 and 42.0 could not
        // be told apart. Arrays and objects reach the last branch and become null, as they do in a
        // cleaned image.
        if (value.isBool())
            image.set(key, value.toBool());
        else if (value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong)
            image.set(key, value.toVariant().toLongLong());
        else if (value.isDouble())
            image.set(key, value.toDouble());
        else if (value.isString())
            image.set(key, value.toString());
        else
            image.set(key, OrderedJson());
    }
    return image;
}

TEST(AuditRecorderRules, AStoredSnapshotReadsBackAsThePlatformParserReadsIt)
{
    // Images as the trail writes them, every kind of value and of character a text can hold (a
    // whole double reads back as an integer, as the platform reads it).
    OrderedJson::Object written{
        {QStringLiteral("id"), QStringLiteral("a1")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("quoted"), QStringLiteral("say \"hi\" \\ back/slash")},
        {QStringLiteral("lines"), QStringLiteral("one\ntwo\r\tthree\b\f")},
        {QStringLiteral("control"), QString(QChar(0x01)) + QStringLiteral("x") + QChar(0x1f)},
        {QStringLiteral("mark"), QString(QChar(0xFEFF)) + QStringLiteral("after a byte-order mark")},
        {QStringLiteral("dari"), QStringLiteral("ماشین شماره ۱")},
        {QStringLiteral("emoji"), QStringLiteral("tea \U0001F375")},
        {QStringLiteral("whole"), qint64(42)},
        {QStringLiteral("negative"), qint64(-7)},
        {QStringLiteral("zero"), qint64(0)},
        {QStringLiteral("wide"), qint64(123456789012345678)},
        {QStringLiteral("widest"), qint64(-9223372036854775807LL)},
        {QStringLiteral("cost"), 12000.0},
        {QStringLiteral("negative_zero"), -0.0},
        {QStringLiteral("last_exact"), 9007199254740991.0},
        {QStringLiteral("first_inexact"), 9007199254740992.0},
        {QStringLiteral("beyond"), 18014398509481984.0},
        {QStringLiteral("quarter"), 4503599627370495.5},
        {QStringLiteral("half"), -0.5},
        {QStringLiteral("tenth"), 0.1},
        {QStringLiteral("cents"), 4005.03},
        {QStringLiteral("huge"), 1e21},
        {QStringLiteral("tiny"), 1.5e-7},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("nothing"), OrderedJson()},
    };
    QStringList texts{OrderedJson::object(written).toJson(), OrderedJson::object().toJson()};
    // Each member is also tried alone, so a mismatch names the value that caused it and not just
    // the long text with all of them.
    for (const auto& member : written)
        texts << OrderedJson::object({member}).toJson();
    // And texts the trail never writes: each still reads as the platform reads it.
    texts << QStringLiteral(R"({"a":-0,"b":-0.0,"c":2E3,"d":1e+2,"e":0.000})")
          << QStringLiteral(R"({"big":9007199254740993,"bigger":1234567890123456789,"biggest":99999999999999999999})")
          << QStringLiteral(R"({"e":"\u00e9\ud83d\ude00\/","f":"\u0000"})")
          << QStringLiteral(R"({"nested":[1,2],"object":{"c":1},"after":3})") << QStringLiteral(R"({ "a" : 1 , "b":"x" })")
          << QStringLiteral(R"({"a":1,"a":2,"b":3})") << QStringLiteral(R"({"a":01})") << QStringLiteral(R"({"a":1,})")
          << QStringLiteral(R"({"a":1}x)") << QStringLiteral(R"({"a":tru})") << QStringLiteral(R"({"a":"open)")
          << QStringLiteral(R"({"a":1.})") << QStringLiteral(R"({"a":-})") << QStringLiteral("[1]") << QStringLiteral("not json")
          << QStringLiteral("{") << QStringLiteral("{\"a\":\"") + QChar(0xD800) + QStringLiteral("\"}");
    // Both readings are written out again and compared as text. That covers order and kind as well
    // as value, since a double is written with a fraction and an integer is not.
    for (const QString& text : texts)
        EXPECT_EQ(AuditRecorder::decodeSnapshot(text).toJson().toStdString(), parsedByThePlatform(text).toJson().toStdString())
            << text.toStdString();
    EXPECT_EQ(AuditRecorder::decodeSnapshot(std::nullopt).toJson(), QStringLiteral("{}"));
}

TEST(AuditRecorderRules, TheWatchedTablesAreTheFiftyOneOfTheRegistry)
{
    const QStringList tables = AuditRecorder::watchedTables();
    EXPECT_EQ(tables.size(), 51);
    // A set drops duplicates, so 51 here and above means 51 different tables.
    EXPECT_EQ(QSet<QString>(tables.begin(), tables.end()).size(), 51);
    QSet<QString> registry;
    for (const TableInfo* table : AppDatabase::registry())
        registry.insert(table->sqlName);
    for (const QString& table : tables)
        EXPECT_TRUE(registry.contains(table)) << table.toStdString();
    // These tables have no module, which is how the recorder tells that a table is not watched.
    // The trail's own table is among them, as auditing it would make each entry produce another.
    for (const char* unwatched : {"roles", "services", "service_invoices", "cash_flow", "bank_account_ledger", "journal_lines",
                                  "hr_loans", "employee_advances", "salary_tax_payments", "audit_logs", "login_activities"})
        EXPECT_FALSE(AuditRecorder::moduleOf(QString::fromLatin1(unwatched)).has_value()) << unwatched;
    // The module is a name of its own, spelled differently from the table.
    EXPECT_EQ(AuditRecorder::moduleOf(QStringLiteral("fiscal_years")), QStringLiteral("fiscalYear"));
}

TEST(AuditRecorderRules, AFailureIsLoggedWithoutTheValuesItRefused)
{
    // The message of a refused row repeats its values, here even a secret's field, so a fixed text
    // is logged in its place. The database's own error names a constraint and a column but no
    // value, and is passed on as it is.
    const InvalidDataException refused("Sorry, AuditLogsCompanion(snapshot: {\"pin_hash\":\"x\"}) cannot be used for that");
    EXPECT_EQ(auditFailureText(refused), QStringLiteral("the values were refused"));
    EXPECT_EQ(auditFailureText(std::runtime_error("NOT NULL constraint failed: audit_logs.module")),
              QStringLiteral("NOT NULL constraint failed: audit_logs.module"));
}

TEST_F(AuditTrailTest, AVoucherIsAuditedAsCreatedEditedWithItsLinesVerifiedAndDeletedWithWhatItHeld)
{
    db().customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
                                        "('cash', 't1', '1010', 'Cash', 'asset'), ('rent', 't1', '5100', 'Rent', 'expense')"));
    db().customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en) VALUES "
                                        "('afn', 't1', 'AFN', '؋', 'Afghani'), ('usd', 't1', 'USD', '$', 'Dollar')"));
    // Writes the voucher under the same id each time. An edit removes the old lines first and
    // writes the new ones in the same transaction, so the file at no time keeps a voucher without
    // lines. The edited flag is what separates the two calls in the trail: one gives a create, the
    // other an update.
    const auto post = [&](double amount, const QString& currency, bool edited) {
        db().transaction([&] {
            if (edited)
                db().customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = 'jv-1'"));
            JournalEntryWrite write{.tenantId = tenantId,
                                    .entryId = QStringLiteral("jv-1"),
                                    .description = QStringLiteral("Rent for March"),
                                    .entryDate = now,
                                    .userId = QStringLiteral("u1"),
                                    .edited = edited};
            write.lines.push_back({QStringLiteral("rent"), amount, 0.0, std::nullopt, currency});
            // The credit line stays in one currency while the debit line follows the argument. The
            // edit therefore changes the amount in both lines but the currency in the first alone.
            write.lines.push_back({QStringLiteral("cash"), 0.0, amount, std::nullopt, QStringLiteral("afn")});
            writeJournal(db(), std::move(write));
        });
    };
    post(100, QStringLiteral("afn"), false);
    advance(60);
    post(150, QStringLiteral("usd"), true);
    advance(60);
    setJournalEntryVerified(db(), tenantId, QStringLiteral("jv-1"), true, QStringLiteral("u1"), now);
    advance(60);
    // The rows are removed before the delete is queued, and the payload holds nothing but the id.
    // Whatever the entry still says about the voucher has to come from the image of an earlier
    // entry.
    db().transaction([&] {
        db().customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = 'jv-1'"));
        db().customStatement(QStringLiteral("DELETE FROM journal_entries WHERE id = 'jv-1'"));
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), QStringLiteral("jv-1"));
        queueSyncRecord(db(), QStringLiteral("delete"), payload, QStringLiteral("jv-1"), QStringLiteral("journal_entries"), tenantId);
    });

    const std::vector<AuditLog> logged = entries();
    std::vector<std::string> actions;
    for (const AuditLog& entry : logged)
        actions.push_back(entry.action.toStdString());
    ASSERT_EQ(actions, (std::vector<std::string>{"create", "update", "verify", "delete"}));
    const auto changesOf = [](const AuditLog& entry) {
        std::vector<std::string> fields;
        for (const AuditChange& change : AuditChange::decode(entry.changes))
            fields.push_back((change.field + QStringLiteral(": ") + change.oldValue.value_or(QStringLiteral("-")) + QStringLiteral(" -> ")
                              + change.newValue.value_or(QStringLiteral("-")))
                                 .toStdString());
        return fields;
    };
    // Each journal line is one field of the image, told as a single text with its account, amounts
    // and currency. An edit to any part of a line shows as a change of the whole text.
    const std::vector<std::string> edited = changesOf(logged[1]);
    EXPECT_NE(std::find(edited.begin(), edited.end(),
                        "line_1: 5100 Rent: debit 100.00, credit 0.00 AFN -> 5100 Rent: debit 150.00, credit 0.00 USD"),
              edited.end());
    EXPECT_NE(std::find(edited.begin(), edited.end(),
                        "line_2: 1010 Cash: debit 0.00, credit 100.00 AFN -> 1010 Cash: debit 0.00, credit 150.00 AFN"),
              edited.end());
    const std::vector<std::string> verified = changesOf(logged[2]);
    EXPECT_NE(std::find(verified.begin(), verified.end(), "is_verified: No -> Yes"), verified.end());
    // Compared whole, so nothing else may be listed. Two steps of 60 s from 09:00 give the 09:02
    // shown as the time of verification.
    EXPECT_EQ(logged[2].changes.value_or(QString()).toStdString(),
              R"([{"f":"is_verified","o":"No","n":"Yes"},{"f":"verified_at","o":null,"n":"2026-03-01 09:02"},)"
              R"({"f":"verified_by","o":null,"n":"u1"}])");
    // What was deleted stays readable in the deletion's own entry.
    ASSERT_TRUE(logged[3].snapshot);
    // The lines are those of the edited voucher, 150.00 and not the first 100.00, so the image
    // comes from the latest state before the deletion.
    EXPECT_TRUE(logged[3].snapshot->contains(QStringLiteral("5100 Rent: debit 150.00, credit 0.00 USD")))
        << logged[3].snapshot->toStdString();
    EXPECT_TRUE(logged[3].snapshot->contains(QStringLiteral("Rent for March")));
}

// A new entry's writer tells the trail its stored row and its lines; the image must read as the
// file itself would tell them, which a second create of the same entry, left to read, shows.
TEST_F(AuditTrailTest, ANewEntryToldByItsWriterIsImagedAsTheFileTellsIt)
{
    db().customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
                                        "('cash', 't1', '1010', 'Cash', 'asset'), ('rent', 't1', '5100', 'Rent', 'expense'), "
                                        "('spare', 't1', '', 'Suspense', 'asset')"));
    // Reads a row straight through the optional, so it may be asked only for accounts the chart
    // has. The case with the missing account leaves that id out of its known list for this reason.
    const auto chartRow = [&](const char* id) { return *db().coaAccounts().findByKey(QString::fromLatin1(id)); };
    struct Case {
        const char* name;
        std::vector<DirectJournalLine> lines;
        std::vector<const char*> known; // accounts the writer has read already
        std::vector<std::string> shown;
    };
    // The cases differ in how the writer comes by its accounts: it holds both, reads both, or
    // finds one missing. An account without a code shows its name alone, and one the chart lacks
    // leaves nothing before the colon, but its line is still told. 100.256 shows as 100.26.
    const std::vector<Case> cases{
        {"accounts the writer holds",
         {{QStringLiteral("rent"), 100.256, 0.0, QStringLiteral("Rent")}, {QStringLiteral("cash"), 0.0, 100.256, QStringLiteral("Paid")}},
         {"rent", "cash"},
         {"5100 Rent: debit 100.26, credit 0.00", "1010 Cash: debit 0.00, credit 100.26"}},
        {"accounts it reads for the outbox, one without a code",
         {{QStringLiteral("spare"), 7.5, 0.0, QStringLiteral("Held")}, {QStringLiteral("cash"), 0.0, 7.5, QStringLiteral("Paid")}},
         {},
         {"Suspense: debit 7.50, credit 0.00", "1010 Cash: debit 0.00, credit 7.50"}},
        {"an account the chart lacks",
         {{QStringLiteral("gone"), 3.0, 0.0, QStringLiteral("Lost")}, {QStringLiteral("cash"), 0.0, 3.0, QStringLiteral("Paid")}},
         {"cash"},
         {": debit 3.00, credit 0.00", "1010 Cash: debit 0.00, credit 3.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, CoaAccount> known;
        for (const char* id : c.known)
            known.insert(QString::fromLatin1(id), chartRow(id));
        // Writing the entry also records it in the trail, from the row and lines the writer has at
        // hand. This gives the first of the two entries compared below.
        const QString entryId = db().transaction([&] {
            return writeJournalEntry(db(), tenantId, std::nullopt, std::nullopt, QString::fromLatin1(c.name), now, c.lines, known);
        });
        db().transaction([&] {
            // Records the same creation again with an empty payload and nothing told by a writer,
            // so this image has to be read from the file. It comes in a transaction of its own,
            // once the voucher is stored.
            AuditRecorder::record(db(), tenantId, QStringLiteral("journal_entries"), entryId, QStringLiteral("create"),
                                  OrderedJson::object());
        });
        const std::vector<AuditLog> logged = db().auditLogs().select(
            Query{.where = QStringLiteral("\"record_id\" = ?"), .args = {entryId}, .orderBy = QStringLiteral("rowid")});
        ASSERT_EQ(logged.size(), 2u);
        ASSERT_TRUE(logged[0].snapshot && logged[1].snapshot);
        EXPECT_EQ(logged[0].snapshot->toStdString(), logged[1].snapshot->toStdString());
        const QJsonObject image = QJsonDocument::fromJson(logged[0].snapshot->toUtf8()).object();
        std::vector<std::string> shown;
        // The keys are asked for in order because Qt's object does not keep the order of the text.
        // The third is there to catch a line too many, as each case writes two.
        for (const char* key : {"line_1", "line_2", "line_3"})
            if (image.contains(QLatin1StringView(key)))
                shown.push_back(image.value(QLatin1StringView(key)).toString().toStdString());
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(AuditStories, AnEntryTheFileRefusesLeavesTheChangeItsOutboxRowAndNoHalfOfTheEntry)
{
    struct Case {
        const char* name;
        const char* refusing; // the statement of the trail the file refuses
        // Runs while the trail still works, so the second case has a create on file to fold its
        // edit into.
        std::function<void(AuditStories&)> before;
        std::function<void(AuditStories&)> change;
        size_t entriesLeft;
        std::vector<std::string> auditOutboxLeft;
    };
    // The two cases stop the two statements the trail writes entries with: an INSERT for a new
    // entry and an UPDATE for a folded one. No time passes between before and change, which is
    // what makes the second edit fold.
    const std::vector<Case> cases{
        {"a new entry", "INSERT", [](AuditStories&) {}, [](AuditStories& t) { t.createTea(); }, 0, {}},
        {"an edit folded into its create", "UPDATE", [](AuditStories& t) { t.createTea(); },
         [](AuditStories& t) { t.updateProduct({{QStringLiteral("name_en"), "Green tea"}}); }, 1, {createKeys}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().customStatement(QStringLiteral("DELETE FROM products"));
        db().customStatement(QStringLiteral("DELETE FROM audit_logs"));
        db().customStatement(QStringLiteral("DELETE FROM sync_records"));
        c.before(*this);
        // Aborts the trail's own statement from inside the database. The failure must stay within
        // the trail and not undo the change that was being recorded.
        db().customStatement(QStringLiteral("CREATE TRIGGER refuse_audit BEFORE %1 ON audit_logs BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(QLatin1StringView(c.refusing)));
        c.change(*this);
        db().customStatement(QStringLiteral("DROP TRIGGER refuse_audit"));
        // The change itself and its own outbox row are kept; of the trail only what came before.
        const auto product = db().products().findByKey(QStringLiteral("p1"));
        ASSERT_TRUE(product.has_value());
        // entriesLeft also tells the cases apart: with 0 the product was just created and is
        // called "Tea", with 1 it was renamed as well.
        EXPECT_EQ(product->nameEn, c.entriesLeft ? QStringLiteral("Green tea") : QStringLiteral("Tea"));
        // One product row is queued for the creation and one more for the rename, so 0 entries
        // left go with 1 row, and 1 with 2.
        EXPECT_EQ(db().syncRecords().count(Query{.where = QStringLiteral("\"entity_table\" = 'products'")}),
                  static_cast<qint64>(c.entriesLeft + 1));
        EXPECT_EQ(entries().size(), c.entriesLeft);
        EXPECT_EQ(auditOutbox(), c.auditOutboxLeft);
    }
}

// Several products changed by one write and queued inside one look-ahead leave the entries the
// same changes leave when each reads for itself: a product with an earlier entry, one created
// moments ago by the same user (its create refreshed), one the trail never met, one changed twice
// in the scope and one whose row is gone. Each story runs on its own ids, with and without it.
TEST_F(AuditTrailTest, ChangesQueuedInsideALookAheadLeaveTheEntriesEachWouldLeaveAlone)
{
    // Plays the whole story once on ids that begin with the prefix and returns what the trail
    // wrote. The flag decides whether the changes are queued inside a look-ahead, and nothing else
    // differs between the two runs.
    const auto tell = [&](const QString& prefix, bool ahead) {
        const auto id = [&](const char* name) { return prefix + QLatin1String(name); };
        const auto create = [&](const char* name, bool audit) {
            // Stamped by the test's clock, so the two runs' images agree to the second.
            const qint64 stamp = now.toSecsSinceEpoch();
            save(QStringLiteral("create"), QStringLiteral("products"), id(name),
                 {{QStringLiteral("name_en"), name}, {QStringLiteral("created_at"), stamp}, {QStringLiteral("updated_at"), stamp}},
                 audit);
        };
        create("old", true);
        // Created without telling the trail, so the later update finds no earlier entry for it.
        create("unmet", false);
        create("twice", true);
        create("gone", true);
        advance(30);
        create("fresh", true);
        // The fresh product is now 5 s old, so its edit is folded into its create. The others are
        // 35 s old and past that span.
        advance(5);
        const QStringList order{id("old"), id("fresh"), id("unmet"), id("twice"), id("twice"), id("gone")};
        db().transaction([&] {
            // All rows are changed before the first change is queued. The product listed twice
            // already has both of its plus signs by then, so its two queued changes see the same
            // row.
            for (const QString& each : order)
                db().customStatement(QStringLiteral("UPDATE products SET name_en = name_en || '+' WHERE id = ?"), {each},
                                     {QStringLiteral("products")});
            db().customStatement(QStringLiteral("DELETE FROM products WHERE id = ?"), {id("gone")}, {QStringLiteral("products")});
            // An optional lets one block serve both runs. The scope has to begin after the rows
            // are written, as it reads them, and it lasts until the transaction's function
            // returns.
            std::optional<AuditLookAhead> scope;
            if (ahead)
                scope.emplace(db(), QStringLiteral("products"), order);
            for (const QString& each : order) {
                OrderedJson payload = OrderedJson::object();
                payload.set(QStringLiteral("id"), each);
                // No stored product has this name, so an image taken from the payload in one run
                // and from the row in the other would show as a difference.
                payload.set(QStringLiteral("name_en"), QStringLiteral("changed"));
                queueSyncRecord(db(), QStringLiteral("update"), payload, each, QStringLiteral("products"), tenantId);
            }
        });
        std::vector<std::string> told;
        for (const AuditLog& entry : entries()) {
            // The second run finds the first run's entries still in the trail and leaves them out.
            if (!entry.recordId.startsWith(prefix))
                continue;
            // The prefix is the one thing that differs by design, so it is replaced before the
            // images are compared.
            const QString image = entry.snapshot.value_or(QString()).replace(prefix, QStringLiteral("*"));
            told.push_back(entry.recordId.mid(prefix.size()).toStdString() + " " + summary(entry) + " " + image.toStdString()
                           + " " + std::to_string(entry.occurredAt.toSecsSinceEpoch()));
        }
        return told;
    };
    const std::vector<std::string> alone = tell(QStringLiteral("a-"), false);
    // Takes back the 30 s and 5 s the first run moved the clock, so both runs stamp the same
    // seconds.
    now = now.addSecs(-35);
    const std::vector<std::string> ahead = tell(QStringLiteral("b-"), true);
    EXPECT_EQ(ahead, alone);
    // The stories ran as told: the twice-queued product has one update, its second change finding
    // nothing new since the first (a second served from what was read ahead would write another).
    EXPECT_EQ(std::count_if(alone.begin(), alone.end(), [](const std::string& e) { return e.rfind("twice update", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(alone.begin(), alone.end(), [](const std::string& e) { return e.rfind("fresh create", 0) == 0; }), 1);
}

// What the look-ahead read is what the change is told: a row written again inside the scope,
// against its rule, still shows as it stood when the scope began; a second change of the record
// and any change after the scope read for themselves.
TEST_F(AuditTrailTest, ALookAheadServesEachRecordOnceAndOnlyInsideItsScope)
{
    save(QStringLiteral("create"), QStringLiteral("products"), QStringLiteral("p1"), {{QStringLiteral("name_en"), "Tea"}});
    advance(30);
    const auto queue = [&] {
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), QStringLiteral("p1"));
        queueSyncRecord(db(), QStringLiteral("update"), payload, QStringLiteral("p1"), QStringLiteral("products"), tenantId);
    };
    const auto rename = [&](const char* name) {
        db().customStatement(QStringLiteral("UPDATE products SET name_en = ? WHERE id = 'p1'"), {QString::fromLatin1(name)},
                             {QStringLiteral("products")});
    };
    db().transaction([&] {
        rename("Green tea");
        // Opened between two renames: the row reads "Green tea" now and "Black tea" one statement
        // later. The first queued change is told with the name read here, which shows that the
        // advance copy is used.
        const AuditLookAhead scope(db(), QStringLiteral("products"), {QStringLiteral("p1")});
        rename("Black tea");
        queue();
        advance(30);
        // The copy was used up by the change before, so this one reads the file and reports "Green
        // tea" to "Black tea". The 30 s between them keep the two updates apart in time.
        queue();
    });
    advance(30);
    db().transaction([&] {
        {
            // The braces end this scope before anything is queued. What it read, "Black tea", must
            // go with it, or the rename to "White tea" would look like no change.
            const AuditLookAhead scope(db(), QStringLiteral("products"), {QStringLiteral("p1")});
        }
        rename("White tea");
        queue();
    });
    std::vector<std::string> told;
    for (const AuditLog& entry : entries())
        told.push_back(summary(entry));
    EXPECT_EQ(told, (std::vector<std::string>{
                        "create|-|-|Tea",
                        R"(update|[{"f":"name_en","o":"Tea","n":"Green tea"}]|name_en: Tea → Green tea|Green tea)",
                        R"(update|[{"f":"name_en","o":"Green tea","n":"Black tea"}]|name_en: Green tea → Black tea|Black tea)",
                        R"(update|[{"f":"name_en","o":"Black tea","n":"White tea"}]|name_en: Black tea → White tea|White tea)"}));
}

} // namespace audit_recorder_test
