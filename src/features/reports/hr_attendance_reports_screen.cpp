/*
 * Turns attendance and overtime records into the five tabs of one report screen. Each tab's
 * compute step builds a model with headings and totals. The daily, late/early and absence tabs add
 * a page step that builds the table rows for one slice at a time, while the summary and overtime
 * tabs put every row in the model itself. Cells are matched to columns by position alone, so a
 * column list and the builders that fill it have to change together. Compute and page steps derive
 * their filter from the same parameters, which keeps a total in line with the rows paged beneath
 * it.
 */
#include "features/reports/hr_attendance_reports_screen.h"

#include "domain/reports/hr_report_format.h"
#include "features/reports/report_icon_state.h"

#include <QPainter>

namespace {
namespace hr_attendance_reports_screen {

// Stands for a name that could not be looked up, so it can be told apart from the blank cells of a
// totals row.
const QString kDash = QStringLiteral("—");
// A duration reads "351 ساعت 39 دقیقه" in Dari: its column takes more of the width, so a total fits.
constexpr int kDurationFlex = 5;

// Nine columns, filled by nine cells per row in hrAttendanceSummaryModel. The order here is the
// order of those cells: moving a column without its cell puts a figure under the wrong heading,
// and nothing fails at build time.
const QList<HrColumn> kSummaryColumns{{"srNo", true},
                                      {"attendanceEmployee"},
                                      {"department"},
                                      {"attendancePresent", true},
                                      {"attendanceLate", true},
                                      {"attendanceAbsent", true},
                                      {"attendanceLeave", true},
                                      {"hrTotalDays", true},
                                      {"hrAttendancePercent", true}};
// Ten columns, shared by hrDailyRows, by the totals in hrDailyModel and by the page request of the
// daily tab, which receives their keys in this order. Hours worked sits at index 7, where the
// totals row expects it.
const QList<HrColumn> kDailyColumns{{"srNo", true}, {"date", false, true}, {"attendanceEmployee"}, {"department"}, {"shift"},
                                    {"checkIn"},    {"checkOut"},          {"hrHoursWorked", false, false, kDurationFlex},      {"status"},     {"attendanceNote"}};
// The two durations sit at indexes 7 and 10. hrLateEarlyModel reaches them by counting blank
// cells, so a column inserted before either one needs another blank in the totals.
const QList<HrColumn> kLateColumns{{"srNo", true}, {"date", false, true}, {"attendanceEmployee"}, {"department"},
                                   {"shift"},      {"checkIn"},           {"hrShiftStart"},       {"hrLateBy", false, false, kDurationFlex},
                                   {"checkOut"},   {"hrShiftEnd"},        {"hrEarlyBy", false, false, kDurationFlex}};
// The note comes last and there are no figures to add up, so the totals row of this table needs
// just its label and the row count.
const QList<HrColumn> kAbsenceColumns{{"srNo", true}, {"date", false, true}, {"attendanceEmployee"}, {"department"},
                                      {"designation"}, {"shift"},            {"attendanceNote"}};
// Hours and amount are at indexes 5 and 6. The entry count at index 4 is shown per employee but
// left blank in the totals.
const QList<HrColumn> kOvertimeColumns{{"srNo", true},         {"attendanceEmployee"}, {"department"},
                                       {"designation"},        {"hrOvertimeEntries", true}, {"overtimeHours", true},
                                       {"overtimeAmount", true}, {"currency"}};

ReportCell text(const QString& t)
{
    return ReportCell::ofText(t);
}

// Maps a stored status to its translated label. A status without an entry here is shown as stored,
// so a new one appears as a raw word until it gets a key; the filter chip in
// hrAttendanceReportTabs needs the same addition.
QString statusLabel(const QString& status, const TranslateFunction& tr)
{
    static const QHash<QString, QString> keys{{QStringLiteral("present"), QStringLiteral("attendancePresent")},
                                              {QStringLiteral("late"), QStringLiteral("attendanceLate")},
                                              {QStringLiteral("absent"), QStringLiteral("attendanceAbsent")},
                                              {QStringLiteral("leave"), QStringLiteral("attendanceLeave")}};
    const auto found = keys.constFind(status);
    return found == keys.constEnd() ? status : tr(*found);
}

// The lookup gives a null pointer for an id it does not know, which becomes a dash here, so
// callers can pass the line's id unchecked.
QString shiftName(const HrLookups& lookups, const QString& id)
{
    const HrShiftRef* s = lookups.shift(id);
    return s ? s->name : kDash;
}

// A clock over a calendar sheet, the attendance reports' mark.
QIcon attendanceIcon()
{
    // The sheet ends at (9.5, 10.5) and the clock, centred on (10, 10) with radius 3, starts at 7
    // on both axes, so the clock covers the sheet's lower right corner. The line at y = 5 marks
    // off the sheet's heading, and the last two lines are the clock's hands.
    return reportLineIcon([](QPainter& p) {
        p.drawRect(QRectF(1.5, 2.5, 8, 8));
        p.drawLine(QPointF(1.5, 5), QPointF(9.5, 5));
        p.drawEllipse(QPointF(10, 10), 3, 3);
        p.drawLine(QPointF(10, 10), QPointF(10, 8.4));
        p.drawLine(QPointF(10, 10), QPointF(11.3, 10));
    });
}

} // namespace hr_attendance_reports_screen
} // namespace

// Builds the whole table in one go, one row per count, and adds up the totals in the same pass.
// With no counts the model keeps its headings but gets no totals row.
ReportModel hrAttendanceSummaryModel(const std::vector<HrAttendanceCount>& counts, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_attendance_reports_screen;
    ReportModel model = hrReportModel(kSummaryColumns, "attendanceSummaryReport", "Attendance_Summary.pdf", tr);
    int present = 0, late = 0, absent = 0, leave = 0, total = 0;
    qint64 serial = 0;
    for (const HrAttendanceCount& c : counts) {
        const HrEmployeeRef* e = lookups.employee(c.employeeId);
        // The percentage is worked out per row and handed over both as a number and as text with
        // its sign. The totals row leaves this column blank, since percentages of employees with
        // different day counts cannot simply be added.
        const double percent = hrAttendancePercent(c);
        // Cells in a braced list are evaluated from left to right, and the serial is raised before
        // use, so numbering starts at 1 and the serial ends up equal to the number of rows.
        hrAddFittedRow(model, {hrCountCell(++serial), text(e ? e->name : kDash), text(lookups.departmentOf(e)), hrCountCell(c.present),
                          hrCountCell(c.late), hrCountCell(c.absent), hrCountCell(c.leave), hrCountCell(c.total),
                          ReportCell::ofNumber(percent, hrNum(percent) + u'%')});
        present += c.present;
        late += c.late;
        absent += c.absent;
        leave += c.leave;
        // Days are summed from each line's own total, not from the four statuses, so the totals
        // row agrees with the column above it.
        total += c.total;
    }
    if (!counts.empty())
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(serial), text({}), hrCountCell(present), hrCountCell(late),
                                hrCountCell(absent), hrCountCell(leave), hrCountCell(total), text({})});
    return model;
}

// Builds the daily tab without rows: the figures arrive already summed over everything the filter
// admits, so the totals do not depend on which page is shown. The row count goes to hrPagedModel
// as well.
ReportModel hrDailyModel(const HrLineTotals& totals, const TranslateFunction& tr)
{
    using namespace hr_attendance_reports_screen;
    ReportModel model = hrReportModel(kDailyColumns, "dailyAttendanceReport", "Daily_Attendance.pdf", tr);
    // The row count stands in the date column beside the label, and five blanks carry the worked
    // time to index 7, under hours worked.
    if (totals.rows > 0)
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(totals.rows), text({}), text({}), text({}), text({}),
                                text({}), text(hrDuration(totals.worked, tr))});
    return hrPagedModel(std::move(model), totals.rows);
}

// Builds one page of the daily table. The lines must be the slice that begins at the given offset,
// in display order, because the serial numbers are derived from that offset.
QList<ReportRow> hrDailyRows(const std::vector<HrAttendanceLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_attendance_reports_screen;
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    // Numbering runs on across pages: with an offset of 50 the first row here is 51, and with an
    // offset of 0 it is 1.
    qint64 serial = offset;
    for (const HrAttendanceLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        // A line whose employee is not found still gets its row, with a dash for the name, so the
        // page holds as many rows as lines were read. A missing note is passed on as an empty
        // string.
        rows.append({{hrCountCell(++serial), ReportCell::ofDate(l.date), text(e ? e->name : kDash), text(lookups.departmentOf(e)),
                      text(shiftName(lookups, l.shiftId)), text(hrClockText(l.checkIn)), text(hrClockText(l.checkOut)),
                      text(hrDuration(l.worked, tr)), text(statusLabel(l.status, tr)), hrTextOrDash(l.note.value_or(QString()))},
                     std::nullopt});
    }
    return hrFitRows(std::move(rows), kDailyColumns.size());
}

ReportModel hrLateEarlyModel(const HrLineTotals& totals, const TranslateFunction& tr)
{
    using namespace hr_attendance_reports_screen;
    ReportModel model = hrReportModel(kLateColumns, "lateEarlyLeaveReport", "Late_Early_Leave.pdf", tr);
    // Late time and early leaving are totalled separately. Five blanks lead to index 7 for the
    // first, and two more, under the check-out and the shift's end, lead to index 10 for the
    // second.
    if (totals.rows > 0)
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(totals.rows), text({}), text({}), text({}), text({}),
                                text({}), text(hrDuration(totals.late, tr)), text({}), text({}), text(hrDuration(totals.early, tr))});
    return hrPagedModel(std::move(model), totals.rows);
}

QList<ReportRow> hrLateEarlyRows(const std::vector<HrAttendanceLine>& lines, int offset, const HrLookups& lookups,
                                 const TranslateFunction& tr)
{
    using namespace hr_attendance_reports_screen;
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    qint64 serial = offset;
    for (const HrAttendanceLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        // The shift is looked up once because three cells need it: its name, its start and its
        // end. When it is not found all three show a dash, while the employee's own clock times
        // are still shown.
        const HrShiftRef* s = lookups.shift(l.shiftId);
        // The late and early durations come ready on the line. They are not recomputed from the
        // clock times shown beside them.
        rows.append({{hrCountCell(++serial), ReportCell::ofDate(l.date), text(e ? e->name : kDash), text(lookups.departmentOf(e)),
                      text(s ? s->name : kDash), text(hrClockText(l.checkIn)), text(s ? hrClockText(s->checkIn) : kDash),
                      text(hrDuration(l.lateBy, tr)), text(hrClockText(l.checkOut)), text(s ? hrClockText(s->checkOut) : kDash),
                      text(hrDuration(l.earlyBy, tr))},
                     std::nullopt});
    }
    return hrFitRows(std::move(rows), kLateColumns.size());
}

ReportModel hrAbsenceModel(const HrLineTotals& totals, const TranslateFunction& tr)
{
    using namespace hr_attendance_reports_screen;
    ReportModel model = hrReportModel(kAbsenceColumns, "absenceReport", "Absence.pdf", tr);
    if (totals.rows > 0)
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(totals.rows)});
    return hrPagedModel(std::move(model), totals.rows);
}

// Takes no translator, unlike the other row builders, because each cell here is a number, a date,
// a name or a note as it was entered.
QList<ReportRow> hrAbsenceRows(const std::vector<HrAttendanceLine>& lines, int offset, const HrLookups& lookups)
{
    using namespace hr_attendance_reports_screen;
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    qint64 serial = offset;
    for (const HrAttendanceLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        rows.append({{hrCountCell(++serial), ReportCell::ofDate(l.date), text(e ? e->name : kDash), text(lookups.departmentOf(e)),
                      text(lookups.designationOf(e)), text(shiftName(lookups, l.shiftId)), hrTextOrDash(l.note.value_or(QString()))},
                     std::nullopt});
    }
    return hrFitRows(std::move(rows), kAbsenceColumns.size());
}

// Builds the overtime table, one row per sum, with amounts converted before they are added.
// Employees can be paid in different currencies, so adding the raw amounts would mix units.
ReportModel hrOvertimeModel(const std::vector<HrOvertimeSum>& sums, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_attendance_reports_screen;
    ReportModel model = hrReportModel(kOvertimeColumns, "overtimeSummaryReport", "Overtime_Summary.pdf", tr);
    double hours = 0, amount = 0;
    qint64 serial = 0;
    for (const HrOvertimeSum& s : sums) {
        const HrEmployeeRef* e = lookups.employee(s.employeeId);
        // The currency is the employee's, not the entry's. When the employee is not found there is
        // none, and the empty value is passed to the rate and symbol lookups.
        const std::optional<QString> currency = e ? e->currencyId : std::nullopt;
        // No rate is kept on an entry: it is valued at its currency's rate of today.
        const double base = s.amount * lookups.rateFor(currency);
        // The amount cell holds the converted figure: 50 at a rate of 70 is shown as 3500. The
        // symbol in the last column names the employee's currency.
        hrAddFittedRow(model, {hrCountCell(++serial), text(e ? e->name : kDash), text(lookups.departmentOf(e)), text(lookups.designationOf(e)),
                          hrCountCell(s.entries), ReportCell::ofNumber(s.hours, hrNum(s.hours)), ReportCell::ofMoney(base),
                          text(lookups.symbolFor(currency))});
        hours += s.hours;
        amount += base;
    }
    if (!sums.empty())
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(serial), text({}), text({}), text({}),
                                ReportCell::ofNumber(hours, hrNum(hours)), ReportCell::ofMoney(amount), text({})});
    // Added even when there are no sums, so an empty period still says how overtime is valued and
    // shows a tile with a zero amount.
    const QString valued = tr(QStringLiteral("hrOvertimeAtCurrentRate"));
    model.meta << ReportMetaLine{tr(QStringLiteral("overtimeAmount")), valued};
    model.tiles << ReportTile{valued, ReportCell::ofMoney(amount), ReportTile::Tone::Neutral};
    return model;
}

QList<ReportTabSpec> hrAttendanceReportTabs()
{
    using namespace hr_attendance_reports_screen;
    // The tables behind the four attendance tabs. Overtime declares its own set further down, with
    // overtime entries and currencies in place of attendance records and shifts.
    const QSet<QString> attendanceTables{QStringLiteral("attendance_records"), QStringLiteral("employees"), QStringLiteral("shifts"),
                                         QStringLiteral("departments"), QStringLiteral("designations")};
    // Fills in what the tabs have in common, including the one access right they share. Filters
    // and the compute and page steps are set on the result afterwards.
    const auto tab = [](const char* id, const char* labelKey, const char* emptyKey, QSet<QString> tables) {
        ReportTabSpec spec;
        spec.id = QString::fromLatin1(id);
        spec.labelKey = QString::fromLatin1(labelKey);
        spec.right = QStringLiteral("reports.hr");
        spec.emptyKey = QString::fromLatin1(emptyKey);
        spec.tables = std::move(tables);
        return spec;
    };
    const QList<ReportFilterSpec> scoped{hrEmployeeChip(), hrDepartmentChip(), hrDesignationChip()};
    // Each option pairs a label key with the stored status it selects. The values match the keys
    // of statusLabel, so the chip and the status column use the same words.
    ReportFilterSpec status{QStringLiteral("status"), QStringLiteral("status"),
                            {{QStringLiteral("attendancePresent"), QStringLiteral("present")},
                             {QStringLiteral("attendanceLate"), QStringLiteral("late")},
                             {QStringLiteral("attendanceAbsent"), QStringLiteral("absent")},
                             {QStringLiteral("attendanceLeave"), QStringLiteral("leave")}},
                            {}, {}};

    ReportTabSpec summary = tab("hr_attendance_summary", "attendanceSummaryReport", "noAttendanceForPeriod", attendanceTables);
    summary.filters = scoped + QList<ReportFilterSpec>{hrShiftChip()};
    // The lookups are loaded once and serve both the loader and the model. No page step is set,
    // because the model already holds all the rows.
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrAttendanceSummaryModel(loadHrAttendanceCounts(db, params.tenant, hrReportFilterOf(params), lookups), lookups, params.tr);
    };

    ReportTabSpec daily = tab("hr_attendance_daily", "dailyAttendanceReport", "noAttendanceForPeriod", attendanceTables);
    daily.filters = scoped + QList<ReportFilterSpec>{hrShiftChip(), status};
    daily.compute = [](AppDatabase& db, const ReportParams& params) {
        return hrDailyModel(loadHrDailyTotals(db, params.tenant, hrReportFilterOf(params)), params.tr);
    };
    // Runs for each page asked for and loads the lookups again. The loader gets the column keys
    // and the translator along with the request, and the request's offset also sets the first
    // serial number.
    daily.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrDailyRows(loadHrDailyPage(db, params.tenant, hrReportFilterOf(params),
                                           hrReportPageOf(request, hrColumnKeys(kDailyColumns), params.tr)),
                           request.offset, lookups, params.tr);
    };

    ReportTabSpec late = tab("hr_attendance_late_early", "lateEarlyLeaveReport", "noLateOrEarlyForPeriod", attendanceTables);
    late.filters = scoped + QList<ReportFilterSpec>{hrShiftChip()};
    late.compute = [](AppDatabase& db, const ReportParams& params) {
        return hrLateEarlyModel(loadHrLateEarlyTotals(db, params.tenant, hrReportFilterOf(params)), params.tr);
    };
    late.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrLateEarlyRows(loadHrLateEarlyPage(db, params.tenant, hrReportFilterOf(params),
                                                   hrReportPageOf(request, hrColumnKeys(kLateColumns), params.tr)),
                               request.offset, lookups, params.tr);
    };

    ReportTabSpec absence = tab("hr_attendance_absence", "absenceReport", "noAbsencesForPeriod", attendanceTables);
    absence.filters = scoped + QList<ReportFilterSpec>{hrShiftChip()};
    absence.compute = [](AppDatabase& db, const ReportParams& params) {
        return hrAbsenceModel(loadHrAbsenceTotals(db, params.tenant, hrReportFilterOf(params)), params.tr);
    };
    absence.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrAbsenceRows(loadHrAbsencePage(db, params.tenant, hrReportFilterOf(params),
                                               hrReportPageOf(request, hrColumnKeys(kAbsenceColumns), params.tr)),
                             request.offset, lookups);
    };

    ReportTabSpec overtime = tab("hr_attendance_overtime", "overtimeSummaryReport", "noOvertimeYet",
                                 {QStringLiteral("overtime_entries"), QStringLiteral("employees"), QStringLiteral("currencies"),
                                  QStringLiteral("departments"), QStringLiteral("designations")});
    overtime.filters = scoped;
    overtime.compute = [](AppDatabase& db, const ReportParams& params) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrOvertimeModel(loadHrOvertimeSums(db, params.tenant, hrReportFilterOf(params), lookups), lookups, params.tr);
    };
    return {summary, daily, late, absence, overtime};
}

ReportScreenSpec hrAttendanceReportsScreenSpec()
{
    using namespace hr_attendance_reports_screen;
    return hrReportScreenSpec(QStringLiteral("attendanceReports"), attendanceIcon(), hrAttendanceReportTabs());
}

// A spec passed in replaces the standard one entirely. It is moved out only when present;
// otherwise the standard tabs are built here.
HrAttendanceReportsScreen::HrAttendanceReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : hrAttendanceReportsScreenSpec(), std::move(environment), parent)
{
}
