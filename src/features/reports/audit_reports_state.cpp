/*
 * Builds the audit report tabs, from the declared filters down to the finished table models. Each
 * tab's compute function loads rows for the tenant and the date range and passes them to a model
 * function, which does no reading of its own: it filters the rows, adds the cells, offers the
 * filter choices and counts what is left. Choices come from the loaded rows before filtering, so
 * picking one value does not take the others off the list. Filter ids tie the parts together: the
 * id a tab declares must be the one its model function reads and offers choices under.
 * auditReportsScreenSpec gathers the tabs, the lookups and the icon for the screen.
 */
#include "features/reports/audit_reports_state.h"

#include "features/reports/report_icon_state.h"

#include "base/localization/account_names.h"
#include "base/money.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/ledger_line_details.h"

namespace {

const QString kAuditNone = QStringLiteral("—");

ReportColumn auditColumn(const ReportParams& params, const char* key, double width)
{
    return ReportColumn::fixed(params.text(QString::fromLatin1(key)), width, ReportSortKind::Text);
}

// Bringing a record back counts as good, just like creating one. An action not named here, such as
// an update, gets the neutral Info tone.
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
    // Once a choice is made, a missing value matches nothing: an entry without a user name is
    // listed while the user chip is unset and drops out as soon as any user is picked.
    return !chosen || (value && *value == *chosen);
}

// Folds "nothing typed" into an empty string, so callers can pass the text straight to the
// matching functions or test it with isEmpty().
QString auditTyped(const ReportParams& params, const char* id)
{
    return auditChoice(params, id).value_or(QString());
}

using AuditLabel = std::function<QString(const QString&)>;

// Each option keeps the stored value beside its label, because auditChosen compares stored values.
// The label is for display and may change with the language without breaking a choice.
void offerAuditChoices(ReportModel& model, const char* id, const QStringList& values, const AuditLabel& label = {})
{
    QList<QPair<QString, QString>> options;
    for (const ReportFilterOption& option : _options(values, label))
        options.append({option.label, option.value});
    model.chipOptions.insert(QString::fromLatin1(id), options);
}

// The count line as the tab's tile; when the load reached its cap the print says so too.
void countAuditRows(ReportModel& model, bool capped, qsizetype shown, const ReportParams& params)
{
    // The two numbers differ on purpose: {count} becomes the load limit, while the tile's figure
    // is the number of rows left after filtering. A capped load with three matching rows shows 3
    // under the text that names the limit. Inside this block capped is that text and hides the
    // flag of the same name.
    if (capped) {
        const QString capped = params.text(QStringLiteral("auditRowsCapped")).replace(QStringLiteral("{count}"), QString::number(kAuditLoadLimit));
        model.tiles = {{capped, ReportCell::ofNumber(double(shown)), ReportTile::Tone::Negative, capped}};
        model.meta.append({params.text(QStringLiteral("totalRecordsLabel")), capped});
    } else {
        model.tiles = {{params.text(QStringLiteral("totalRecordsLabel")), ReportCell::ofNumber(double(shown)), ReportTile::Tone::Neutral}};
    }
}

// Returns one value per loaded entry in load order, so repeats and empty strings are still in the
// list when it reaches offerAuditChoices.
QStringList auditValues(const AuditLoad& load, const std::function<QString(const AuditLog&)>& of)
{
    QStringList values;
    for (const AuditLog& entry : load.entries)
        values << of(entry);
    return values;
}

// Offers the choices the audit log tabs have in common. The user chip's id is passed in because it
// differs by tab: user, deletedBy or modifiedBy. It must equal the id given to auditChosen, or the
// choices would end up under a chip that filters nothing.
void offerCommonAuditChoices(ReportModel& model, const AuditLoad& load, const ReportParams& params, const char* userChip)
{
    const TranslateFunction& tr = params.tr;
    offerAuditChoices(model, userChip, auditValues(load, [](const AuditLog& e) { return e.userName.value_or(QString()); }));
    offerAuditChoices(model, "module", auditValues(load, [](const AuditLog& e) { return e.module; }),
                      [tr](const QString& v) { return auditModuleLabel(tr, v); });
    offerAuditChoices(model, "recordType", auditValues(load, [](const AuditLog& e) { return e.entityTable; }),
                      [tr](const QString& v) { return auditRecordTypeLabel(tr, v); });
}

// Declares a chip without options of its own; the model function supplies them later through
// chipOptions under the same id.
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

// Builds on auditText, so an amount is a typed filter with the numeric mark added. Its value still
// arrives as text, and transactionHistoryModel parses it.
ReportFilterSpec auditAmount(const char* id, const char* labelKey)
{
    ReportFilterSpec filter = auditText(id, labelKey);
    filter.numeric = true;
    return filter;
}

// The lookup name must be a key that auditReportLookups inserts, such as "customers"; the options
// then come from there and not from the loaded rows.
ReportFilterSpec auditLookup(const char* id, const char* labelKey, const char* lookup)
{
    ReportFilterSpec filter = auditChip(id, labelKey);
    filter.lookup = QString::fromLatin1(lookup);
    return filter;
}

ReportColumn auditMoneyColumn(const ReportParams& params, const char* key, double width)
{
    return ReportColumn::fixed(params.text(QString::fromLatin1(key)), width, ReportSortKind::Number);
}

// A stored value's words: its own key's text, else the value made readable.
QString auditValueLabel(const TranslateFunction& tr, const QString& value)
{
    return _trOr(tr, value, _humanize(value));
}

// The prefix keeps a stored word apart from a general text of the same name. Status "locked" under
// the prefix "loginStatus_" looks for the key "loginStatus_locked", and without such a text the
// readable form of "locked" is used.
QString auditPrefixedLabel(const TranslateFunction& tr, const QString& prefix, const QString& value)
{
    return _trOr(tr, prefix + value, _humanize(value));
}

QString auditOr(const QString& text)
{
    return text.isEmpty() ? kAuditNone : text;
}

// A sum of amounts as shown, each rounded to the cent in the display currency, held as the base
// amount the view turns back into that sum: the totals equal the sum of the cells shown.
double shownSumAsBase(const ReportCurrencyView& view, const std::vector<qint64>& cents)
{
    // Take a rate of 3 and two amounts of 100 cents: each shows as 0.33, so the sum is 0.66 and
    // 1.98 is returned, which the view turns back into 0.66. Converting the plain sum of 2.00
    // would show 0.67, which does not match the cells above it.
    double shown = 0.0;
    for (const qint64 amount : cents)
        shown += roundMoney(view.convert(double(amount) / 100.0));
    // Adding many rounded values in floating point can drift by tiny fractions; rounding once more
    // brings the sum back to whole cents.
    shown = roundMoney(shown);
    // With a rate of zero, multiplying would wipe out the total, so the sum is returned as it is.
    return view.rate == 0.0 ? shown : shown * view.rate;
}

// Gives local hours and minutes without a date, so a session that runs past midnight can show an
// end time earlier than its start.
QString signInClock(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// Every status other than these two is shown as Bad, so a newly added status reads as a failure
// until it is named here.
ReportCellTone signInTone(const QString& status)
{
    if (status == u"success")
        return ReportCellTone::Good;
    if (status == u"locked")
        return ReportCellTone::Warning;
    return ReportCellTone::Bad;
}

// Sets what the audit tabs start from: the same access right and the audit log as the table they
// depend on. A tab that reads other tables must extend or replace the list after this call.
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
        // Every chip must pass, but the typed text needs to match only one of two things, the
        // record's id or its label, so one field serves both ways of looking up a record.
        if (!auditChosen(params, "user", entry.userName) || !auditChosen(params, "module", entry.module)
            || !auditChosen(params, "actionType", entry.action) || !auditChosen(params, "recordType", entry.entityTable)
            || !(auditTextMatches(entry.recordId, typed) || auditTextMatches(entry.recordLabel, typed)))
            continue;
        QString description = _auditDescription(tr, entry, params.seesCost);
        // When the journal lookup knows the entry, its details lead. For a creation they replace
        // the description altogether; for other actions the description follows after " · ", so
        // what was changed stays readable.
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
    countAuditRows(model, load.capped, model.rows().size(), params);
    return model;
}

ReportModel deletedRecordsModel(const AuditLoad& load, const ReportParams& params)
{
    const TranslateFunction& tr = params.tr;
    // Names cancel by itself and calls every other action deleted, which fits because this tab's
    // compute asks for delete and cancel entries only. The cells and the status chip share this
    // function, so their words agree.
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
        // The id filter looks at the record id alone here, unlike the audit trail, because the
        // label has its own filter just below.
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
    countAuditRows(model, load.capped, model.rows().size(), params);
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
        // An entry yields one row for each changed field, so an update of three fields becomes
        // three rows that repeat the date, the record and the user.
        std::vector<AuditChange> changes = auditShownChanges(entry, params.seesCost);
        const bool recorded = !changes.empty();
        if (!recorded)
            changes.push_back({QString(), std::nullopt, std::nullopt});
        for (const AuditChange& change : changes) {
            const QString label = recorded ? auditFieldLabel(tr, change.field) : tr(QStringLiteral("earlierValuesNotRecorded"));
            // The typed field name may match either the stored name or the translated label. The
            // row for an entry without recorded changes has no field, so any text in this filter
            // removes it.
            if (!fieldName.isEmpty() && !(recorded && (auditTextMatches(change.field, fieldName) || auditTextMatches(label, fieldName))))
                continue;
            // Both value filters are tested on the same change, so typing an old and a new value
            // finds the field that went from one to the other, not an entry that has the two in
            // different fields.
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
    // The count is of rows, hence of changed fields: a single entry with three listed changes adds
    // 3.
    countAuditRows(model, load.capped, model.rows().size(), params);
    return model;
}

ReportModel transactionHistoryModel(const TxData& data, const ReportParams& params)
{
    const TranslateFunction& tr = params.tr;
    const auto typeLabel = [&tr](const QString& type) {
        // An unknown type is recognised by its label being the same as the readable form of the
        // raw type. A ledger text that happens to read exactly like that form therefore also goes
        // to the journal's words.
        const QString label = ledgerModuleLabelFor(tr, type);
        // A type the ledger's words do not know (a stock adjustment) takes the journal's.
        return label == _humanize(type) ? journalRefTypeLabelFor(tr, type) : label;
    };
    ReportModel model;
    model.title = params.text(QStringLiteral("transactionHistory"));
    model.pdfFileName = QStringLiteral("Transaction_History.pdf");
    // Eleven columns within a laptop's width with the sidebar open: the status stays in sight.
    model.columns = {ReportColumn::fixed(params.text(QStringLiteral("date")), 90, ReportSortKind::Date),
                     auditColumn(params, "transactionNo", 115),
                     auditColumn(params, "type", 115),
                     auditColumn(params, "module", 90),
                     auditColumn(params, "accountParty", 160),
                     auditMoneyColumn(params, "debit", 100),
                     auditMoneyColumn(params, "accountingCredit", 100),
                     auditMoneyColumn(params, "amount", 100),
                     auditColumn(params, "currency", 70),
                     auditColumn(params, "user", 85),
                     auditColumn(params, "status", 90)};
    const QString number = auditTyped(params, "transactionNo");
    const std::optional<QString> account = auditChoice(params, "account");
    // The bounds are typed in the display currency and compared with the amounts as shown.
    const std::optional<double> least = parseReportAmount(auditTyped(params, "amountFrom"));
    const std::optional<double> most = parseReportAmount(auditTyped(params, "amountTo"));
    const ReportCurrencyView& view = params.currency;
    // The cents of the listed rows are kept one by one, because the totals are rounded per row in
    // the display currency and a single running sum could not give that.
    std::vector<qint64> debits;
    std::vector<qint64> credits;
    std::vector<qint64> amounts;
    for (const TxRow& row : data.rows) {
        // Most filters compare one value of the row. The account filter instead asks whether the
        // transaction has a side on the chosen account, as one transaction can touch several
        // accounts.
        if (!auditChosen(params, "user", row.user) || !auditChosen(params, "module", row.module)
            || !auditChosen(params, "transactionType", row.referenceType) || !auditTextMatches(row.number, number)
            || (account && !row.accountSides.contains(*account)) || !auditChosen(params, "customer", row.customerId)
            || !auditChosen(params, "supplier", row.vendorId) || !auditChosen(params, "paymentMethod", row.method)
            || !auditChosen(params, "currency", row.currencyCode) || !auditChosen(params, "status", row.status))
            continue;
        // Rounding comes before the comparison so that the bounds act on what the reader sees: an
        // amount that converts to 9.996 shows as 10.00 and passes a lower bound of 10. Both bounds
        // are inclusive, and an unset one limits nothing.
        const double shown = roundMoney(view.convert(double(row.amountCents()) / 100.0));
        if ((least && shown < *least) || (most && shown > *most))
            continue;
        // The pair holds credit first and debit second. With an account chosen, the two columns
        // show that account's part only: if it took 6000 cents of a 10000 cent debit, the debit
        // cell holds 60.00. The amount column still uses the whole transaction's amountCents.
        const std::pair<qint64, qint64> sides
            = account ? row.accountSides.value(*account) : std::pair<qint64, qint64>{row.creditCents, row.debitCents};
        debits.push_back(sides.second);
        credits.push_back(sides.first);
        amounts.push_back(row.amountCents());
        // Money cells carry base currency amounts, turned from cents into units here. A party text
        // marked as a description goes through journalDescription for its wording, while a party's
        // name is shown as stored; an empty one becomes a dash.
        model.addRow({ReportCell::ofDate(row.date), ReportCell::ofText(row.number), ReportCell::ofText(typeLabel(row.referenceType)),
                      ReportCell::ofText(auditModuleLabel(tr, row.module)), ReportCell::ofText(auditOr(row.partyIsDescription ? account_names::journalDescription(row.party, tr) : row.party)),
                      ReportCell::ofMoney(double(sides.second) / 100.0), ReportCell::ofMoney(double(sides.first) / 100.0),
                      ReportCell::ofMoney(double(row.amountCents()) / 100.0), ReportCell::ofText(row.currencyCode),
                      ReportCell::ofText(auditOr(row.user)), ReportCell::ofText(auditValueLabel(tr, row.status))});
    }
    if (!model.rows().isEmpty()) {
        // Starts with a blank cell for every column so that the totals line has the full width
        // even though four cells are filled.
        QList<ReportCell> totals(model.columns.size(), ReportCell::ofText(QString()));
        totals[0] = ReportCell::ofText(params.text(QStringLiteral("total")));
        // Positions 5, 6 and 7 are the debit, credit and amount columns set up above. Moving or
        // inserting a column before them means changing these numbers too.
        totals[5] = ReportCell::ofMoney(shownSumAsBase(view, debits));
        totals[6] = ReportCell::ofMoney(shownSumAsBase(view, credits));
        totals[7] = ReportCell::ofMoney(shownSumAsBase(view, amounts));
        model.setTotals(totals);
    }
    const auto values = [&data](const std::function<QString(const TxRow&)>& of) {
        QStringList found;
        for (const TxRow& row : data.rows)
            found << of(row);
        return found;
    };
    offerAuditChoices(model, "user", values([](const TxRow& r) { return r.user; }));
    offerAuditChoices(model, "module", values([](const TxRow& r) { return r.module; }),
                      [tr](const QString& v) { return auditModuleLabel(tr, v); });
    offerAuditChoices(model, "transactionType", values([](const TxRow& r) { return r.referenceType; }), typeLabel);
    // Account options come ready made with the data, since a row has a set of accounts and not one
    // value to collect. Customers and suppliers are not offered here, as their chips take their
    // options from the lookups.
    model.chipOptions.insert(QStringLiteral("account"), data.accountOptions);
    offerAuditChoices(model, "paymentMethod", values([](const TxRow& r) { return r.method; }),
                      [tr](const QString& v) { return auditValueLabel(tr, v); });
    offerAuditChoices(model, "currency", values([](const TxRow& r) { return r.currencyCode; }));
    offerAuditChoices(model, "status", values([](const TxRow& r) { return r.status; }),
                      [tr](const QString& v) { return auditValueLabel(tr, v); });
    countAuditRows(model, data.capped(), model.rows().size(), params);
    return model;
}

SignInLoad loadSignIns(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    // Each condition added below appends its argument right after its placeholder; the two must
    // stay in step because the arguments are bound by position.
    QString where = QStringLiteral("\"tenant_id\" = ?");
    SqlArgs args{tenantId};
    if (from) {
        where += QStringLiteral(" AND \"login_at\" >= ?");
        args.push_back(from->toSecsSinceEpoch());
    }
    if (to) {
        where += QStringLiteral(" AND \"login_at\" <= ?");
        // The upper bound is moved to the end of its day, so sign-ins made during the last chosen
        // day are included and not just those up to the moment passed in.
        args.push_back(endOfDay(*to).toSecsSinceEpoch());
    }
    SignInLoad load;
    // The newest sign-ins come first, so the limit cuts off the oldest ones. rowid settles the
    // order of sign-ins in the same second, which login_at alone would leave open.
    load.rows = db.loginActivities().select(
        Query{.where = where, .args = args, .orderBy = QStringLiteral("\"login_at\" DESC, rowid DESC"), .limit = kAuditLoadLimit});
    // A result that fills the limit counts as capped even if there happen to be exactly that many
    // rows, since this query cannot tell the two cases apart.
    load.capped = load.rows.size() >= std::size_t(kAuditLoadLimit);
    return load;
}

ReportModel signInActivityModel(const SignInLoad& load, const ReportParams& params)
{
    const TranslateFunction& tr = params.tr;
    const auto activityLabel = [&tr](const QString& v) { return auditPrefixedLabel(tr, QStringLiteral("loginActivity_"), v); };
    const auto statusLabel = [&tr](const QString& v) { return auditPrefixedLabel(tr, QStringLiteral("loginStatus_"), v); };
    ReportModel model;
    model.title = params.text(QStringLiteral("loginActivity"));
    model.pdfFileName = QStringLiteral("Login_Activity.pdf");
    model.columns = {auditColumn(params, "dateTime", 140), auditColumn(params, "user", 140),
                     auditColumn(params, "activity", 120), auditColumn(params, "status", 90),
                     auditColumn(params, "device", 110),   auditColumn(params, "os", 170),
                     auditColumn(params, "loginLogoutTime", 140), auditColumn(params, "duration", 90)};
    const std::optional<QString> device = auditChoice(params, "device");
    for (const LoginActivity& row : load.rows) {
        if (!auditChosen(params, "user", row.userName) || !auditChosen(params, "activity", row.activity)
            || !auditChosen(params, "status", row.status))
            continue;
        // Comparing two booleans serves both choices: "mobile" keeps the rows whose system
        // auditMobileOs accepts, and "computer" keeps all the others.
        if (device && auditMobileOs(row.os) != (*device == u"mobile"))
            continue;
        const bool success = row.status == u"success";
        QString session = signInClock(row.loginAt);
        // Only a successful sign-in has a session to describe. One from 09:15 to 17:40 reads
        // "09:15 – 17:40", and without a sign-out the second part is the text for an active
        // session. Any other status shows the time of the attempt alone, with a dash as its
        // duration.
        if (success)
            session += QStringLiteral(" – ") + (row.logoutAt ? signInClock(*row.logoutAt) : tr(QStringLiteral("sessionActive")));
        model.addRow({ReportCell::ofText(auditMomentText(row.loginAt)), ReportCell::ofText(row.userName.value_or(kAuditNone)),
                      ReportCell::ofText(activityLabel(row.activity)), ReportCell::ofText(statusLabel(row.status)).toned(signInTone(row.status)),
                      ReportCell::ofText(auditDeviceType(tr, row.os)), ReportCell::ofText(row.os.value_or(kAuditNone)),
                      ReportCell::ofText(session), ReportCell::ofText(success ? signInLengthText(row.loginAt, row.logoutAt) : kAuditNone)});
    }
    const auto values = [&load](const std::function<QString(const LoginActivity&)>& of) {
        QStringList found;
        for (const LoginActivity& row : load.rows)
            found << of(row);
        return found;
    };
    offerAuditChoices(model, "user", values([](const LoginActivity& r) { return r.userName.value_or(QString()); }));
    offerAuditChoices(model, "activity", values([](const LoginActivity& r) { return r.activity; }), activityLabel);
    offerAuditChoices(model, "status", values([](const LoginActivity& r) { return r.status; }), statusLabel);
    countAuditRows(model, load.capped, model.rows().size(), params);
    return model;
}

ReportLookups auditReportLookups(AppDatabase& db, const ReportParams& params)
{
    ReportLookups lookups;
    // Customers and suppliers live in the same accounts table and differ by type. Deleted ones are
    // left out, so they cannot be picked, though their transactions may still be listed.
    const auto parties = [&db, &params](const char* type) {
        return readReportOptions(
            db, QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND type = ? AND is_deleted = 0 ORDER BY rowid"),
            {params.tenant, QString::fromLatin1(type)});
    };
    lookups.insert(QStringLiteral("customers"), parties("customer"));
    lookups.insert(QStringLiteral("suppliers"), parties("vendor"));
    return lookups;
}

QList<ReportTabSpec> auditReportTabs()
{
    ReportTabSpec trail = auditTab("auditTrail", "auditTrail");
    trail.filters = {auditChip("user", "user"), auditChip("module", "module"), auditChip("actionType", "actionType"),
                     auditChip("recordType", "recordType"), auditText("recordId", "recordId")};
    trail.emptyKey = QStringLiteral("auditNoActivity");
    // Added to the audit log and not put in its place, because the trail's descriptions also draw
    // on journal entries and lines.
    trail.tables += {QStringLiteral("journal_entries"), QStringLiteral("journal_lines")};
    trail.compute = [](AppDatabase& db, const ReportParams& params) {
        // The entries must be loaded first, as the journal lookup is read for exactly these
        // entries.
        const AuditLoad load = _loadAuditLogs(db, params.tenant, params.from, params.to);
        return auditTrailModel(load, _loadJournalLookup(db, params.tenant, load.entries), params);
    };

    ReportTabSpec history = auditTab("transactionHistory", "transactionHistory");
    history.filters = {auditChip("user", "user"),
                       auditChip("module", "module"),
                       auditChip("transactionType", "transactionType"),
                       auditText("transactionNo", "transactionNo"),
                       auditChip("account", "account"),
                       auditLookup("customer", "customer", "customers"),
                       auditLookup("supplier", "supplier", "suppliers"),
                       auditChip("paymentMethod", "paymentMethod"),
                       auditChip("currency", "currency"),
                       auditChip("status", "status"),
                       auditAmount("amountFrom", "amountFrom"),
                       auditAmount("amountTo", "amountTo")};
    // The amount bounds and the rounded totals are worked out in the display currency, so a model
    // computed under one currency does not hold under another.
    history.readsDisplayCurrency = true;
    // A document's status, method or party changes its row too.
    history.tables = {QStringLiteral("journal_entries"),  QStringLiteral("journal_lines"),     QStringLiteral("sales_invoices"),
                      QStringLiteral("purchase_invoices"), QStringLiteral("sales_returns"),     QStringLiteral("purchase_returns"),
                      QStringLiteral("expenses"),          QStringLiteral("stock_adjustments"), QStringLiteral("transits"),
                      QStringLiteral("production_entries")};
    history.compute = [](AppDatabase& db, const ReportParams& params) {
        return transactionHistoryModel(loadTransactionHistory(db, params.tenant, params.from, params.to), params);
    };

    ReportTabSpec deleted = auditTab("deletedRecords", "deletedRecords");
    deleted.filters = {auditChip("deletedBy", "deletedBy"), auditChip("module", "module"), auditChip("recordType", "recordType"),
                       auditText("recordId", "recordId"), auditText("recordNo", "recordNo"), auditChip("status", "status")};
    deleted.emptyKey = QStringLiteral("auditNoDeletions");
    deleted.compute = [](AppDatabase& db, const ReportParams& params) {
        // Asking for these two actions at the load keeps updates and creations out of the model,
        // which does not test for them itself.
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
        // Cancellations are loaded here as well as for the deleted records, so one cancellation
        // can appear on both tabs: there as a record, here by its changed fields.
        return modifiedRecordsModel(
            _loadAuditLogs(db, params.tenant, params.from, params.to, QSet<QString>{QStringLiteral("update"), QStringLiteral("cancel")}),
            params);
    };

    ReportTabSpec signIns = auditTab("loginActivity", "loginActivity");
    // The device chip is the only one with fixed options, because its two values are derived from
    // the operating system and are not stored in the rows. The value "mobile" must stay as
    // signInActivityModel compares it.
    signIns.filters = {auditChip("user", "user"), auditChip("activity", "activity"), auditChip("status", "status"),
                       {QStringLiteral("device"),
                        QStringLiteral("device"),
                        {{QStringLiteral("auditDeviceMobile"), QStringLiteral("mobile")},
                         {QStringLiteral("auditDeviceComputer"), QStringLiteral("computer")}},
                        {},
                        {}}};
    // Replaces the audit log set by auditTab, since this tab reads the sign-in table alone.
    signIns.tables = {QStringLiteral("login_activities")};
    signIns.emptyKey = QStringLiteral("auditNoLogins");
    signIns.compute = [](AppDatabase& db, const ReportParams& params) {
        return signInActivityModel(loadSignIns(db, params.tenant, params.from, params.to), params);
    };
    return {trail, history, deleted, modified, signIns};
}

ReportScreenSpec auditReportsScreenSpec()
{
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("auditReports");
    // A sheet with a tick, the audit reports' mark.
    spec.icon = reportLineIcon([](QPainter& p) {
        // drawPolygon joins the last point to the first and closes the sheet's outline, whereas
        // drawPolyline below leaves the tick open.
        const QPointF sheet[] = {{2.5, 1.5}, {10.5, 1.5}, {10.5, 11.5}, {2.5, 11.5}};
        p.drawPolygon(sheet, 4);
        const QPointF tick[] = {{4.5, 6.5}, {6, 8}, {8.5, 4.5}};
        p.drawPolyline(tick, 3);
    });
    spec.tabs = auditReportTabs();
    spec.lookups = auditReportLookups;
    // A customer or supplier added meanwhile is offered on refresh.
    spec.refreshLookups = true;
    // Each tab keeps its own choices, as each reads other entries.
    spec.choicesPerTab = true;
    return spec;
}
