#pragma once

#include "features/hr/generate_payroll_state.h"
#include "session/business_worker_job.h"

#include <QDialog>

#include <functional>
#include <memory>

class AppDatabase;
class HrSearchSelect;
class QPushButton;

// Asks for the month to generate (Gregorian or Solar Hijri) and the day basis. It reads the
// stored basis and saves the chosen one on the database worker; an answer that arrives after
// the dialog closed is dropped. onChosen gets the period once the basis is saved.
class GeneratePayrollDialog : public QDialog {
    Q_OBJECT
public:
    GeneratePayrollDialog(std::shared_ptr<AppDatabase> db, QString tenantId, WorkerRun runOnWorker,
                          GeneratePayrollState::Today today, std::function<void(PayrollPeriod)> onChosen,
                          QWidget* parent = nullptr);
    ~GeneratePayrollDialog() override;

    GeneratePayrollState& state() { return m_state; }
    HrSearchSelect* calendarPicker() const { return m_calendar; }
    HrSearchSelect* yearPicker() const { return m_year; }
    HrSearchSelect* monthPicker() const { return m_month; }
    HrSearchSelect* basisPicker() const { return m_basis; }
    // A calendar picked as the calendar picker picks it: year and month go back to today's.
    void pickCalendar(const QString& calendar);
    // The generate button's action.
    void confirm();

protected:
    void done(int result) override;

private:
    void refresh();

    std::shared_ptr<AppDatabase> m_db;
    QString m_tenantId;
    WorkerRun m_runOnWorker;
    std::function<void(PayrollPeriod)> m_onChosen;
    GeneratePayrollState m_state;
    HrSearchSelect* m_calendar = nullptr;
    HrSearchSelect* m_year = nullptr;
    HrSearchSelect* m_month = nullptr;
    HrSearchSelect* m_basis = nullptr;
    QPushButton* m_generate = nullptr;
};
