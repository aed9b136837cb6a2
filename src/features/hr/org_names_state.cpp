#include "features/hr/org_names_state.h"

const HrNameListKind& HrNameListKind::departments()
{
    static const HrNameListKind kind{QStringLiteral("departments"),      QStringLiteral("department_id"),
                                     QStringLiteral("hrDepartments"),    QStringLiteral("noDepartmentsYet"),
                                     QStringLiteral("departmentSaved"),  QStringLiteral("departmentUpdated"),
                                     QStringLiteral("departmentDeleted"), QStringLiteral("departments")};
    return kind;
}

const HrNameListKind& HrNameListKind::designations()
{
    static const HrNameListKind kind{QStringLiteral("designations"),      QStringLiteral("designation_id"),
                                     QStringLiteral("hrDesignations"),    QStringLiteral("noDesignationsYet"),
                                     QStringLiteral("designationSaved"),  QStringLiteral("designationUpdated"),
                                     QStringLiteral("designationDeleted"), QStringLiteral("designations")};
    return kind;
}

QString HrNamesState::title(const QString& titleText) const
{
    return titleText + QStringLiteral(" (") + QString::number(m_rows.size()) + u')';
}

void HrNamesState::openNew()
{
    m_formOpen = true;
    m_editingId.reset();
    m_name.clear();
    m_openedName.clear();
}

void HrNamesState::startEdit(const HrNameRow& row)
{
    m_formOpen = true;
    m_editingId = row.id;
    m_name = row.name;
    m_openedName = row.name;
}

void HrNamesState::closeForm()
{
    m_formOpen = false;
    m_editingId.reset();
    m_name.clear();
}
