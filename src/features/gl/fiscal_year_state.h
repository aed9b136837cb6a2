#pragma once

#include "base/perm_action.h"
#include "domain/accounting/fiscal_year_service.h"
#include "features/gl/gl_environment.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The tenant's fiscal years, newest start first.
std::vector<FiscalYear> loadFiscalYears(AppDatabase& db, const QString& tenantId);

// The fiscal-year page without widgets: the rows with their statuses, which controls the rights
// allow, the closing moment being chosen, and the outcomes of a close, a reopen and a delete.
class FiscalYearScreenState {
public:
    static inline const QString kModule = QStringLiteral("accounts.fiscalYear");

    explicit FiscalYearScreenState(GlEnvironment environment);

    const GlEnvironment& environment() const { return m_env; }
    void setRows(std::vector<FiscalYear> rows) { m_rows = std::move(rows); }
    void reload();
    const std::vector<FiscalYear>& rows() const { return m_rows; }

    FiscalYearStatus statusOf(const FiscalYear& year) const;
    static QString statusKey(FiscalYearStatus status);
    bool can(PermAction action) const;
    bool guard(PermAction action) const;
    bool canAdd() const { return can(PermAction::add); }
    bool canClose(const FiscalYear& year) const { return !year.isClosed && can(PermAction::edit); }
    bool canReopen(const FiscalYear& year) const { return year.isClosed && can(PermAction::edit) && can(PermAction::delete_); }
    // Shown when the right allows; usable only on an open year.
    bool showsEdit() const { return can(PermAction::edit); }
    bool showsDelete() const { return can(PermAction::delete_); }

    // The closing moment while the dialog is open: within the year, from its start to its last
    // instant, whatever a preset or a picker gives.
    class CloseAt {
    public:
        CloseAt(FiscalYear year, QDateTime now);
        const QDateTime& chosen() const { return m_chosen; }
        const QDateTime& last() const { return m_last; }
        bool containsNow() const { return m_containsNow; }
        struct Preset {
            QString key;
            QDateTime at;
        };
        // "Now" and "End of yesterday" only when the year holds now; "Planned end" always.
        std::vector<Preset> presets() const;
        void choose(const QDateTime& at);
        // A day keeps the time; a time of day takes second 0.
        void pickDay(const QDate& day);
        void pickTime(int hour, int minute);
        QString hint() const;
        const FiscalYear& year() const { return m_year; }

    private:
        FiscalYear m_year;
        QDateTime m_now;
        QDateTime m_last;
        bool m_containsNow = false;
        QDateTime m_chosen;
    };

    struct Outcome {
        bool done = false;
        QString title;   // the success or error title
        QString message; // the error's text, or the success's detail lines
        // After a close: the next year to create, when the close opened none and no open
        // year covers the moment the close began.
        std::optional<FiscalPeriodProposal> nextYear;
    };
    Outcome close(const FiscalYear& year, const QDateTime& chosen, const QDateTime& now);
    Outcome reopen(const FiscalYear& year);
    Outcome deleteRecord(const FiscalYear& year);
    // The detail lines of a close's notice.
    static QStringList closeDetails(const FiscalYearCloseResult& result);

private:
    GlEnvironment m_env;
    std::vector<FiscalYear> m_rows;
};

// The fiscal-year form without widgets: its fields, the moments picked in two calendars, the
// checks and the save. Next-year mode cannot be left without a save.
class FiscalYearFormState {
public:
    FiscalYearFormState(GlEnvironment environment, std::optional<FiscalYear> editing,
                        std::optional<FiscalPeriodProposal> suggested, bool nextYearMode);

    bool isEdit() const { return m_editing.has_value(); }
    bool nextYearMode() const { return m_nextYearMode; }
    bool dismissible() const { return !m_nextYearMode; }
    QString titleKey() const;

    QString name;
    QString code;
    QString description;
    const QDateTime& start() const { return m_start; }
    const QDateTime& end() const { return m_end; }
    void setStart(const QDateTime& at) { m_start = at; }
    void setEnd(const QDateTime& at) { m_end = at; }
    // A picked day (from either calendar) keeps the moment's time of day.
    static QDateTime withDay(const QDateTime& moment, const QDate& day);
    // A picked time: the start at its first second, the end at its last millisecond.
    static QDateTime withTime(const QDateTime& moment, int hour, int minute, bool endField);

    bool saving() const { return m_saving; }
    struct SaveResult {
        bool saved = false;
        QString error; // the notice's title when not saved
    };
    SaveResult save();

private:
    GlEnvironment m_env;
    std::optional<FiscalYear> m_editing;
    bool m_nextYearMode = false;
    QDateTime m_start;
    QDateTime m_end;
    bool m_saving = false;
};
