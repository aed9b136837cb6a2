/*
 * Sets up a business database, a fixed clock and a signed-in user for the HR tests, and gives them
 * helpers to write, read back and compare. The services built here, the audit trail and the pull
 * helper take the time from the same member, so moving it moves them together. A test writes
 * through a service and then looks at the row counts, the newest outbox record, the newest audit
 * entry or the refusal texts. The audit context and the translate hook are shared by the whole
 * process, so teardown has to clear them before the next test.
 */
#pragma once

#include "base/exception_text.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/sync_queue.h"
#include "domain/hr/employee_service.h"
#include "domain/hr/hr_rules.h"
#include "domain/hr/leave_service.h"
#include "domain/hr/overtime_service.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "platform/sync/pulled_row_mapping.h"
#include "support/fake_audit_platform.h"
#include "support/kabul_business_file.h"
#include "support/refusal_languages.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <map>
#include <optional>

// One outbox record of a row, as the cloud will read it.
struct HrOutboxRecord {
    QString tenantId;
    QString entityTable;
    QString recordId;
    QString operation;
    QString payload;
    // Compares all five members, so the payload must match as text, key order and number format
    // included.
    bool operator==(const HrOutboxRecord&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// record; otherwise a failed comparison prints raw bytes.
inline void PrintTo(const HrOutboxRecord& record, std::ostream* out)
{
    *out << record.operation.toStdString() << " " << record.entityTable.toStdString() << "/" << record.recordId.toStdString()
         << " (" << record.tenantId.toStdString() << ") " << record.payload.toStdString();
}

// One audit entry as a reader of the trail sees it: who, what and which record.
struct HrAuditEntry {
    QString tenantId;
    // The user's id and name are optional in the stored log; lastAudit turns missing ones into
    // empty strings here.
    QString userId;
    QString userName;
    QString module;
    QString action;
    QString entityTable;
    QString recordId;
    bool operator==(const HrAuditEntry&) const = default;
};
inline void PrintTo(const HrAuditEntry& entry, std::ostream* out)
{
    *out << entry.module.toStdString() << " " << entry.action.toStdString() << " " << entry.entityTable.toStdString() << "/"
         << entry.recordId.toStdString() << " by " << entry.userId.toStdString() << " " << entry.userName.toStdString() << " ("
         << entry.tenantId.toStdString() << ")";
}

// A business file in Kabul's time (a local day is never a UTC day) with the audit trail installed,
// a signed-in user and a clock the test sets.
class HrServiceTest : public KabulBusinessFileTest {
protected:
    const QString tenant = QStringLiteral("tenant-a");
    const QString otherTenant = QStringLiteral("tenant-b");
    // Read through lambdas at the moment of use, so a test that changes it affects services and
    // audit entries from then on.
    QDateTime now = QDateTime(QDate(2026, 3, 9), QTime(8, 15, 42));

    void SetUp() override
    {
        // The base goes first, since the rest builds on its business file. The audit context is
        // then emptied of what an earlier test may have left, before the sources and the user are
        // set.
        KabulBusinessFileTest::SetUp();
        AuditContext::reset();
        AuditContext::setSources({[this] { return now; }, std::make_shared<FakeAuditPlatform>()});
        AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
        installAuditTrail();
    }
    void TearDown() override
    {
        // A reload still under way would otherwise run on into the teardown of the context and the
        // database, so it is waited for first.
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        setAuditRecorderHook(nullptr);
        AuditContext::reset();
        // refusalMessages clears the hook itself, but not when the attempt throws something it
        // does not catch; this keeps a language from leaking into the next test.
        kv::setTranslateHook({});
        KabulBusinessFileTest::TearDown();
    }

    EmployeeService employees(const QString& tenantId = {})
    {
        // A new service on each call, with an empty id standing for tenant-a. The acting user is
        // u1 for either tenant. The clock lambda holds this, so a service must not outlive the
        // fixture.
        return EmployeeService(db(), tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("u1"), [this] { return now; });
    }
    LeaveService leave(const QString& tenantId = {})
    {
        return LeaveService(db(), tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("u1"), [this] { return now; });
    }
    OvertimeService overtime(const QString& tenantId = {})
    {
        return OvertimeService(db(), tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("u1"), [this] { return now; });
    }

    static QDateTime day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0)
    {
        // Local time, as QDateTime takes it by default. Without hour and minute it is midnight,
        // the form in which the services store days, so expected values leave them out.
        return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute));
    }

    // An employee every check accepts.
    static EmployeeInput validEmployee(const QString& name = QStringLiteral("Karim Ahmadi"),
                                       const QString& nationalId = QStringLiteral("1400-0101-12345"))
    {
        // Status, leaving date, currency, religion and the bank fields stay at their defaults.
        // Several tests rely on the values set here, among them the salary and the joining date.
        EmployeeInput in;
        in.shiftId = QStringLiteral("shift-day");
        in.departmentId = QStringLiteral("dept-sales");
        in.designationId = QStringLiteral("desig-clerk");
        in.name = name;
        in.email = QStringLiteral("karim@kabul-traders.af");
        in.phone = QStringLiteral("0700123456");
        in.emergencyContact = QStringLiteral("0799123456");
        in.gender = QStringLiteral("male");
        in.dateOfBirth = day(1990, 4, 1);
        in.presentAddress = QStringLiteral("Shar-e Naw, Kabul");
        in.permanentAddress = QStringLiteral("Herat");
        in.maritalStatus = QStringLiteral("married");
        // The default number is the same on each call, so a second live employee in one tenant
        // needs a number of its own.
        in.nationalId = nationalId;
        in.joiningDate = day(2024, 1, 10);
        in.payslipType = QStringLiteral("monthly");
        in.salary = 25000;
        in.taxType = QStringLiteral("percent");
        in.taxValue = 5;
        return in;
    }

    // Every table a write of these services may touch.
    std::map<QString, qint64> hrRowCounts()
    {
        // Comparing two of these maps shows whether a write left a trace in the data, the outbox
        // or the audit trail. Changes inside a row do not show, so updates need a look at the row
        // itself.
        std::map<QString, qint64> counts;
        for (const char* table : {"employees", "leave_types", "leave_requests", "overtime_entries", "sync_records", "audit_logs"})
            counts[QString::fromLatin1(table)]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table))).scalar().toInt();
        // Deleting only marks the row, which leaves the table's count as it was; this extra entry,
        // not a table name, makes a deletion visible.
        counts[QStringLiteral("live employees")]
            = db().employees().count(Query{.where = QStringLiteral("\"is_deleted\" = 0")});
        return counts;
    }

    // The outbox records of a table (the audit trail's own records aside), oldest first.
    std::vector<HrOutboxRecord> outbox(const QString& table)
    {
        std::vector<HrOutboxRecord> records;
        for (const SyncRecord& row : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}, .orderBy = QStringLiteral("rowid")}))
            records.push_back({row.tenantId, row.entityTable, row.recordId, row.operation, row.payload});
        return records;
    }
    HrOutboxRecord lastOutbox(const QString& table)
    {
        const auto records = outbox(table);
        // With nothing queued an empty record comes back, so the caller's comparison fails with a
        // readable message.
        return records.empty() ? HrOutboxRecord{} : records.back();
    }

    HrAuditEntry lastAudit(const QString& table)
    {
        // The highest rowid is the newest entry, so one row is enough.
        const auto rows = db().auditLogs().select(
            Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}, .orderBy = QStringLiteral("rowid DESC"), .limit = 1});
        if (rows.empty())
            return {};
        const AuditLog& row = rows.front();
        return {row.tenantId, row.userId.value_or(QString()), row.userName.value_or(QString()), row.module, row.action,
                row.entityTable, row.recordId};
    }
    HrAuditEntry expectedAudit(const QString& table, const QString& id, const QString& action)
    {
        // Tenant, user and module are fixed, so this fits only writes made for tenant-a by the
        // signed-in user.
        return {tenant, QStringLiteral("u1"), QStringLiteral("Zahra"), QStringLiteral("hr"), action, table, id};
    }

    // Applies a queued payload through the pull mapping onto the stored row of its record.
    void pullBack(const HrOutboxRecord& record)
    {
        const QJsonObject payload = QJsonDocument::fromJson(record.payload.toUtf8()).object();
        // Broken JSON also ends up as an empty object and is caught here. A failed ASSERT leaves
        // this function only; the calling test goes on.
        ASSERT_FALSE(payload.isEmpty()) << record.payload.toStdString();
        PulledContext context;
        context.tenantId = tenant;
        // The pull happens three days after the write, so a column stamped with the time of the
        // pull would differ when the caller compares the row.
        context.now = now.addDays(3);
        const ColumnValues values = mapPulledRow(pulledMapping(record.entityTable), payload, context);
        // Any name other than the three tested for ends at overtime entries, so a new table needs
        // a branch of its own here.
        TableBase* table = nullptr;
        if (record.entityTable == QLatin1StringView("employees"))
            table = &db().employees();
        else if (record.entityTable == QLatin1StringView("leave_types"))
            table = &db().leaveTypes();
        else if (record.entityTable == QLatin1StringView("leave_requests"))
            table = &db().leaveRequests();
        else
            table = &db().overtimeEntries();
        // Exactly one row must be hit: the payload is laid over an existing row, and nothing is
        // inserted.
        ASSERT_EQ(table->updateColumns(values, QStringLiteral("\"id\" = ?"), {record.recordId}), 1);
    }

    // The refusal's message in English, Pashto and Dari, each with that language's texts in force.
    QStringList refusalMessages(const std::function<void()>& attempt)
    {
        // The attempt runs once per language, so it must be one that can be repeated. If it
        // succeeds, an empty text takes its place and the positions still match the languages;
        // exceptions other than DomainInputError pass through.
        QStringList texts;
        for (const QString& code : refusalLanguages()) {
            kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
            try {
                attempt();
                texts << QString();
            } catch (const DomainInputError&) {
                texts << exceptionText(std::current_exception());
            }
        }
        kv::setTranslateHook({});
        return texts;
    }
    // The catalogue's text of the key in each language, "{field}" filled with the field key's text
    // in that language and the other placeholders as given.
    static QStringList expectedMessages(const QString& key, const std::optional<QString>& field,
                                        const std::vector<std::pair<QString, QString>>& values = {})
    {
        // Built straight from the catalogue, without the translate hook, so it does not depend on
        // the path the refusal takes. The field is itself a key: "shift" is looked up first and
        // its text put in place of "{field}". A value pair such as id and ab12CD replaces "{id}"
        // as it stands.
        QStringList texts;
        for (const QString& code : refusalLanguages()) {
            QString text = BuiltinCatalogue::instance().ownText(code, key);
            if (field)
                text.replace(QStringLiteral("{field}"), BuiltinCatalogue::instance().ownText(code, *field));
            for (const auto& [name, value] : values)
                text.replace(u'{' + name + u'}', value);
            texts << text;
        }
        return texts;
    }
};
