#pragma once

#include "features/hr/org_names_queries.h"
#include "ui/state/list_frame_state.h"

#include <QString>

#include <optional>

// What tells the departments tab from the designations tab: its table and its texts' keys.
struct HrNameListKind {
    QString table;
    QString employeeColumn;
    QString titleKey;
    QString emptyKey;
    QString savedKey;
    QString updatedKey;
    QString deletedKey;
    QString objectPrefix; // the widgets' object names start with it

    static const HrNameListKind& departments();
    static const HrNameListKind& designations();
};

// The departments or designations tab without widgets: the list as delivered, and the inline form
// (the row being edited, the name as typed, whether a save runs).
class HrNamesState : public ListFrameState {
public:
    explicit HrNamesState(const HrNameListKind& kind)
        : m_kind(kind)
    {
    }
    const HrNameListKind& kind() const { return m_kind; }
    HrNameFilter filter(const QString& tenantId) const { return {tenantId, m_kind.table, m_kind.employeeColumn}; }

    void setRows(QList<HrNameRow> rows)
    {
        m_rows = std::move(rows);
        m_delivered = true;
    }
    const QList<HrNameRow>& rows() const { return m_rows; }
    bool delivered() const { return m_delivered; }
    // "Departments (3)"; "(0)" for none.
    QString title(const QString& titleText) const;

    bool formOpen() const { return m_formOpen; }
    const std::optional<QString>& editingId() const { return m_editingId; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool saving() const { return m_saving; }
    void setSaving(bool saving) { m_saving = saving; }

    void openNew();
    void startEdit(const HrNameRow& row);
    void closeForm();
    // The open form holds a name other than it opened with: leaving it asks first.
    bool holdsUnsavedInput() const { return m_formOpen && m_name != m_openedName; }

private:
    const HrNameListKind& m_kind;
    QList<HrNameRow> m_rows;
    bool m_delivered = false;
    bool m_formOpen = false;
    std::optional<QString> m_editingId;
    QString m_name;
    QString m_openedName;
    bool m_saving = false;
};
