#pragma once

#include "features/hr/hr_environment.h"
#include "features/hr/org_names_state.h"
#include "ui/state/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LaterRender;
class ListFrame;
class ListFrameReader;
#include <QLineEdit>

// The departments or the designations tab of the HR hub: the live names, each with an edit and a
// delete button, and the inline form on the frame's form page. No paging: the lists are short.
// Rights are those of the tab's module.
class HrNamesTab : public QWidget {
    Q_OBJECT
public:
    HrNamesTab(const HrNameListKind& kind, HrEnvironment env, QWidget* parent = nullptr);
    ~HrNamesTab() override;

    HrNamesState& state() { return *m_state; }
    const PermissionGuard& rights() const { return m_rights; }
    QLineEdit* nameField() const { return m_nameField.data(); }

    void openNew();
    void startEdit(const HrNameRow& row);
    void closeForm();
    void save();
    void deleteRow(const HrNameRow& row);
    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderForm();
    QWidget* buildRows(QWidget* parent);

    HrEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<HrNamesState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    QPointer<QLineEdit> m_nameField;
    bool m_wide = true;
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
