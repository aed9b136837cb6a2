#pragma once

#include "features/hr/leave_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The overtime form's values as typed: the numbers stay text until the save reads them.
struct OvertimeForm {
    std::optional<QString> editingId;
    std::optional<QString> employeeId;
    QDateTime date;
    QString mode = QStringLiteral("hourly");
    QString hoursText;
    QString rateText;
    QString amountText;
    QString description;
    bool operator==(const OvertimeForm&) const = default;

    static OvertimeForm fresh(const QDateTime& now);
    // Hours as fmtQty writes them, the rate and a fixed amount as depotMoney does, so an
    // unchanged save stores the same figures.
    static OvertimeForm of(const OvertimeEntry& entry);

    struct Numbers {
        double hours = 0.0;
        double rate = 0.0;
        double amount = 0.0;
    };
    // The numbers the mode counts, "," between thousands dropped and empty read as 0; a field the
    // mode counts that holds no number is refused with its own key (OvertimeValidationException).
    Numbers checkedNumbers() const;
    // The amount as typed so far, 0 for what is not a number yet.
    double preview() const;
};

// The overtime tab without widgets: the page of live entries, the employees' names and the form.
class OvertimeState : public ListFrameState {
public:
    OvertimeListFilter filter(const QString& tenantId) const { return {tenantId}; }
    void setResult(OvertimeListPage page);
    bool delivered() const { return m_delivered; }
    const OvertimeListPage& result() const { return m_result; }
    QString employeeName(const QString& id) const;

    bool formOpen() const { return m_formOpen; }
    void openForm(OvertimeForm form);
    void closeForm();
    OvertimeForm& form() { return m_form; }
    const OvertimeForm& form() const { return m_form; }
    bool holdsUnsavedInput() const { return m_formOpen && m_form != m_opened; }

private:
    OvertimeListPage m_result;
    QHash<QString, QString> m_employees;
    bool m_delivered = false;
    bool m_formOpen = false;
    OvertimeForm m_form;
    OvertimeForm m_opened;
};
