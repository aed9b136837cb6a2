#include "features/reports/audit_reports_state.h"

#include "features/reports/report_icon_state.h"

namespace {

const QString kAuditNone = QStringLiteral("—");

ReportColumn auditColumn(const ReportParams& params, const char* key, double width)
{
    return ReportColumn::fixed(params.text(QString::fromLatin1(key)), width, ReportSortKind::Text);
}

ReportCellTone auditActionTone(const QString& action)
{
    if (action == u"create" || action == u"restore")
        return ReportCellTone::Good;
    if (action == u"delete")
        return ReportCellTone::Bad;
    if (action == u"cancel")
        return ReportCellTone::Warning;
    return ReportCellTone::Info;
}

std::optional<QString> auditChoice(const ReportParams& params, const char* id)
{
    return params.choice(QString::fromLatin1(id));
}

// A chip's choice passes every row while none is made, else only an equal value.
bool auditChosen(const ReportParams& params, const char* id, const std::optional<QString>& value)
{
    const std::optional<QString> chosen = auditChoice(params, id);
    return !chosen || (value && *value == *chosen);
}

QString auditTyped(const ReportParams& params, const char* id)
{
    return auditChoice(params, id).value_or(QString());
}

using AuditLabel = std::function<QString(const QString&)>;

void offerAuditChoices(ReportModel& model, const char* id, const QStringList& values, const AuditLabel& label = {})
{
    QList<QPair<QString, QString>> options;
    for (const ReportFilterOption& option : _options(values, label))
        options.append({option.label, option.value});
    model.chipOptions.insert(QString::fromLatin1(id), options);
}

// The count line as the tab's tile; when the load reached its cap the print says so too.
void countAuditRows(ReportModel& model, const AuditLoad& load, qsizetype shown, const ReportParams& params)
{
    if (load.capped) {
        const QString capped = params.text(QStringLiteral("auditRowsCapped")).replace(QStringLiteral("{count}"), QString::number(kAuditLoadLimit));
        model.tiles = {{capped, ReportCell::ofNumber(double(shown)), ReportTile::Tone::Negative, capped}};
        model.meta.append({params.text(QStringLiteral("totalRecordsLabel")), capped});
    } else {
        model.tiles = {{params.text(QStringLiteral("totalRecordsLabel")), ReportCell::ofNumber(double(shown)), ReportTile::Tone::Neutral}};
    }
}

QStringList auditValues(const AuditLoad& load, const std::function<QString(const AuditLog&)>& of)
{
    QStringList values;
    for (const AuditLog& entry : load.entries)
        values << of(entry);
    return values;
}

void offerCommonAuditChoices(ReportModel& model, const AuditLoad& load, const ReportParams& params, const char* userChip)
{
    const TranslateFunction& tr = params.tr;
    offerAuditChoices(model, userChip, auditValues(load, [](const AuditLog& e) { return e.userName.value_or(QString()); }));
    offerAuditChoices(model, "module", auditValues(load, [](const AuditLog& e) { return e.module; }),
                      [tr](const QString& v) { return auditModuleLabel(tr, v); });
    offerAuditChoices(model, "recordType", auditValues(load, [](const AuditLog& e) { return e.entityTable; }),
                      [tr](const QString& v) { return auditRecordTypeLabel(tr, v); });
}

ReportFilterSpec auditChip(const char* id, const char* labelKey)
{
    return {QString::fromLatin1(id), QString::fromLatin1(labelKey), {}, {}, {}};
}

ReportFilterSpec auditText(const char* id, const char* labelKey)
{
    ReportFilterSpec filter = auditChip(id, labelKey);
    filter.text = true;
    return filter;
}

ReportTabSpec auditTab(const char* id, const char* labelKey)
{
    ReportTabSpec tab;
    tab.id = QString::fromLatin1(id);
    tab.labelKey = QString::fromLatin1(labelKey);
    tab.right = QStringLiteral("reports.audit");
    tab.tables = {QStringLiteral("audit_logs")};
    return tab;
}

} // namespace

ReportModel auditTrailModel(const AuditLoad& load, const _JournalLookup& lookup, const ReportParams& params)
{
    const TranslateFunction& tr = params.tr;
    ReportModel model;
    model.title = params.text(QStringLiteral("auditTrail"));
    model.pdfFileName = QStringLiteral("Audit_Trail.pdf");
    model.columns = {auditColumn(params, "dateTime", 140), auditColumn(params, "user", 120), auditColumn(params, "module", 110),
                     auditColumn(params, "action", 100),   auditColumn(params, "record", 200), auditColumn(params, "description", 320),
                     auditColumn(params, "device", 110)};
    const QString typed = auditTyped(params, "recordId");
    for (const AuditLog& entry : load.entries) {
        if (!auditChosen(params, "user", entry.userName) || !auditChosen(params, "module", entry.module)
            || !auditChosen(params, "actionType", entry.action) || !auditChosen(params, "recordType", entry.entityTable)
            || !(auditTextMatches(entry.recordId, typed) || auditTextMatches(entry.recordLabel, typed)))
            continue;
        QString description = _auditDescription(tr, entry, params.seesCost);
        if (const std::optional<QString> journal = lookup.detailsFor(tr, entry))
            description = entry.action == u"create" ? *journal : *journal + QStringLiteral(" · ") + description;
        model.addRow({ReportCell::ofText(auditMomentText(entry.occurredAt)), ReportCell::ofText(entry.userName.value_or(kAuditNone)),
                      ReportCell::ofText(auditModuleLabel(tr, entry.module)),
                      ReportCell::ofText(auditActionLabel(tr, entry.action)).toned(auditActionTone(entry.action)),
                      ReportCell::ofText(auditRecordTypeLabel(tr, entry.entityTable) + QStringLiteral(" · ") + auditRecordText(entry)),
                      ReportCell::ofText(description), ReportCell::ofText(auditDeviceType(tr, entry.os))});
    }
    offerCommonAuditChoices(model, load, params, "user");
    offerAuditChoices(model, "actionType", auditValues(load, [](const AuditLog& e) { return e.action; }),
                      [tr](const QString& v) { return auditActionLabel(tr, v); });
    countAuditRows(model, load, model.rows().size(), params);
    return model;
}

ReportModel deletedRecordsModel(const AuditLoad& load, const ReportParams& params)
{
    const TranslateFunction& tr = params.tr;
    const auto status = [&tr](const QString& action) {
        return action == u"cancel" ? tr(QStringLiteral("cancelled")) : _trOr(tr, QStringLiteral("auditStatusDeleted"), QStringLiteral("Deleted"));
    };
    ReportModel model;
    model.title = params.text(QStringLiteral("deletedRecords"));
    model.pdfFileName = QStringLiteral("Deleted_Records.pdf");
    model.columns = {auditColumn(params, "deletedDate", 140), auditColumn(params, "module", 110), auditColumn(params, "record", 160),
                     auditColumn(params, "recordNo", 160),    auditColumn(params, "deletedBy", 130), auditColumn(params, "status", 110)};
    const QString recordId = auditTyped(params, "recordId");
    const QString recordNo = auditTyped(params, "recordNo");
    for (const AuditLog& entry : load.entries) {
        if (!auditChosen(params, "deletedBy", entry.userName) || !auditChosen(params, "module", entry.module)
            || !auditChosen(params, "recordType", entry.entityTable) || !auditChosen(params, "status", entry.action)
            || !auditTextMatches(entry.recordId, recordId))
            continue;
        // The record-number filter reads the label alone: a record without one passes it only while it is empty.
        if (!recordNo.isEmpty() && !(entry.recordLabel && auditTextMatches(entry.recordLabel, recordNo)))
            continue;
        model.addRow({ReportCell::ofText(auditMomentText(entry.occurredAt)), ReportCell::ofText(auditModuleLabel(tr, entry.module)),
                      ReportCell::ofText(auditRecordTypeLabel(tr, entry.entityTable)), ReportCell::ofText(auditRecordText(entry)),
                      ReportCell::ofText(entry.userName.value_or(kAuditNone)),
                      ReportCell::ofText(status(entry.action)).toned(auditActionTone(entry.action))});
    }
    offerCommonAuditChoices(model, load, params, "deletedBy");
    offerAuditChoices(model, "status", auditValues(load, [](const AuditLog& e) { return e.action; }), status);
    countAuditRows(model, load, model.rows().size(), params);
    return model;
}

ReportModel modifiedRecordsModel(const AuditLoad& load, const ReportParams& params)
{
    const TranslateFunction& tr = params.tr;
    ReportModel model;
    model.title = params.text(QStringLiteral("modifiedRecords"));
    model.pdfFileName = QStringLiteral("Modified_Records.pdf");
    model.columns = {auditColumn(params, "date", 140),     auditColumn(params, "module", 110),   auditColumn(params, "record", 200),
                     auditColumn(params, "field", 150),    auditColumn(params, "oldValue", 170), auditColumn(params, "newValue", 170),
                     auditColumn(params, "modifiedBy", 130)};
    const QString recordId = auditTyped(params, "recordId");
    const QString fieldName = auditTyped(params, "fieldName");
    const QString oldValue = auditTyped(params, "oldValue");
    const QString newValue = auditTyped(params, "newValue");
    for (const AuditLog& entry : load.entries) {
        if (!auditChosen(params, "modifiedBy", entry.userName) || !auditChosen(params, "module", entry.module)
            || !auditChosen(params, "recordType", entry.entityTable)
            || !(auditTextMatches(entry.recordId, recordId) || auditTextMatches(entry.recordLabel, recordId)))
            continue;
        std::vector<AuditChange> changes = auditShownChanges(entry, params.seesCost);
        const bool recorded = !changes.empty();
        if (!recorded)
            changes.push_back({QString(), std::nullopt, std::nullopt});
        for (const AuditChange& change : changes) {
            const QString label = recorded ? auditFieldLabel(tr, change.field) : tr(QStringLiteral("earlierValuesNotRecorded"));
            if (!fieldName.isEmpty() && !(recorded && (auditTextMatches(change.field, fieldName) || auditTextMatches(label, fieldName))))
                continue;
            if (!auditTextMatches(change.oldValue, oldValue) || !auditTextMatches(change.newValue, newValue))
                continue;
            model.addRow({ReportCell::ofText(auditMomentText(entry.occurredAt)), ReportCell::ofText(auditModuleLabel(tr, entry.module)),
                          ReportCell::ofText(auditRecordTypeLabel(tr, entry.entityTable) + QStringLiteral(" · ") + auditRecordText(entry)),
                          ReportCell::ofText(label), ReportCell::ofText(change.oldValue.value_or(kAuditNone)).toned(ReportCellTone::Bad),
                          ReportCell::ofText(change.newValue.value_or(kAuditNone)).toned(ReportCellTone::Good),
                          ReportCell::ofText(entry.userName.value_or(kAuditNone))});
        }
    }
    offerCommonAuditChoices(model, load, params, "modifiedBy");
    countAuditRows(model, load, model.rows().size(), params);
    return model;
}

QList<ReportTabSpec> auditReportTabs()
{
    ReportTabSpec trail = auditTab("auditTrail", "auditTrail");
    trail.filters = {auditChip("user", "user"), auditChip("module", "module"), auditChip("actionType", "actionType"),
                     auditChip("recordType", "recordType"), auditText("recordId", "recordId")};
    trail.emptyKey = QStringLiteral("auditNoActivity");
    trail.tables += {QStringLiteral("journal_entries"), QStringLiteral("journal_lines")};
    trail.compute = [](AppDatabase& db, const ReportParams& params) {
        const AuditLoad load = _loadAuditLogs(db, params.tenant, params.from, params.to);
        return auditTrailModel(load, _loadJournalLookup(db, params.tenant, load.entries), params);
    };

    ReportTabSpec history = auditTab("transactionHistory", "transactionHistory");
    history.comingSoon = true;

    ReportTabSpec deleted = auditTab("deletedRecords", "deletedRecords");
    deleted.filters = {auditChip("deletedBy", "deletedBy"), auditChip("module", "module"), auditChip("recordType", "recordType"),
                       auditText("recordId", "recordId"), auditText("recordNo", "recordNo"), auditChip("status", "status")};
    deleted.emptyKey = QStringLiteral("auditNoDeletions");
    deleted.compute = [](AppDatabase& db, const ReportParams& params) {
        return deletedRecordsModel(
            _loadAuditLogs(db, params.tenant, params.from, params.to, QSet<QString>{QStringLiteral("delete"), QStringLiteral("cancel")}),
            params);
    };

    ReportTabSpec modified = auditTab("modifiedRecords", "modifiedRecords");
    modified.filters = {auditChip("modifiedBy", "modifiedBy"), auditChip("module", "module"), auditChip("recordType", "recordType"),
                        auditText("recordId", "recordId"), auditText("fieldName", "fieldName"), auditText("oldValue", "oldValue"),
                        auditText("newValue", "newValue")};
    modified.emptyKey = QStringLiteral("auditNoModifications");
    modified.compute = [](AppDatabase& db, const ReportParams& params) {
        return modifiedRecordsModel(
            _loadAuditLogs(db, params.tenant, params.from, params.to, QSet<QString>{QStringLiteral("update"), QStringLiteral("cancel")}),
            params);
    };

    ReportTabSpec signIns = auditTab("loginActivity", "loginActivity");
    signIns.comingSoon = true;
    return {trail, history, deleted, modified, signIns};
}

ReportScreenSpec auditReportsScreenSpec()
{
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("auditReports");
    // A sheet with a tick, the audit reports' mark.
    spec.icon = reportLineIcon([](QPainter& p) {
        const QPointF sheet[] = {{2.5, 1.5}, {10.5, 1.5}, {10.5, 11.5}, {2.5, 11.5}};
        p.drawPolygon(sheet, 4);
        const QPointF tick[] = {{4.5, 6.5}, {6, 8}, {8.5, 4.5}};
        p.drawPolyline(tick, 3);
    });
    spec.tabs = auditReportTabs();
    // Each tab keeps its own choices, as each reads other entries.
    spec.choicesPerTab = true;
    return spec;
}
