#pragma once

#include "features/hr/hr_list_tab.h"
#include "features/hr/org_names_state.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>

// The departments or the designations tab of the HR hub: the live names, each with an edit and a
// delete button, and the inline form on the frame's form page. No paging: the lists are short.
// Rights are those of the tab's module.
class HrNamesTab : public HrListTab {
    Q_OBJECT
public:
    HrNamesTab(const HrNameListKind& kind, HrEnvironment env, QWidget* parent = nullptr);

    HrNamesState& state() { return *m_state; }
    QLineEdit* nameField() const { return m_nameField.data(); }

    void openNew();
    void startEdit(const HrNameRow& row);
    void closeForm();
    void save();
    void deleteRow(const HrNameRow& row);
    void reload() override;

protected:
    void render() override;
    bool holdsTypedInput() const override { return m_state->holdsUnsavedInput(); }
    bool formSaveRunning() const override { return m_state->saving(); }

private:
    void renderForm();
    QWidget* buildRows(QWidget* parent);

    std::unique_ptr<HrNamesState> m_state;
    QPointer<QLineEdit> m_nameField;
};

class DepartmentsTab : public HrNamesTab {
    Q_OBJECT
public:
    explicit DepartmentsTab(HrEnvironment env, QWidget* parent = nullptr)
        : HrNamesTab(HrNameListKind::departments(), std::move(env), parent)
    {
    }
};

class DesignationsTab : public HrNamesTab {
    Q_OBJECT
public:
    explicit DesignationsTab(HrEnvironment env, QWidget* parent = nullptr)
        : HrNamesTab(HrNameListKind::designations(), std::move(env), parent)
    {
    }
};
