#pragma once

#include "ui/state/report_column_filter_state.h"

#include <QWidget>

#include <functional>

class AppDatabase;
class ColumnFilterBar;

// The column chooser at the end of a report's filter bar: the shared column bar over the
// columns the screen does not hide itself, the choice kept on this computer under prefKey, and
// the set to hide announced to the screen once the stored choice has been read after the first
// frame, after every toggle, and after the screen's own set changes.
class ReportColumnFilter : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QSet<QString>& hidden)>;
    using Database = std::function<AppDatabase*()>;

    // database defaults to the open business.
    ReportColumnFilter(QString prefKey, QStringList columns, OnChanged onChanged, QSet<QString> forcedHidden = {},
                       Database database = {}, QWidget* parent = nullptr);

    void setForcedHidden(QSet<QString> forcedHidden);
    void setColumns(QStringList columns);
    // Hidden until the user shows them, while nothing is stored.
    void setDefaultHidden(QStringList labels) { m_state.setDefaultHidden(std::move(labels)); }
    const ReportColumnFilterState& state() const { return m_state; }
    ColumnFilterBar* bar() const { return m_bar; }
    void toggle(const QString& label);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _load();
    void _save();
    void refreshBar();

    QString m_prefKey;
    OnChanged m_onChanged;
    Database m_database;
    ReportColumnFilterState m_state;
    ColumnFilterBar* m_bar = nullptr;
    bool m_loadScheduled = false;
};
