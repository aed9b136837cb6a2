#pragma once

#include "ui/state/report_filter_dropdown_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class FloatingPanel;
class QLabel;
class QLineEdit;
class QListWidget;

// The pill of a report filter bar: the filter's name while nothing is chosen, the chosen
// option's label once something is, and a floating panel with an optional search box, an
// "All" row that removes the filter and one row per option. Worked entirely from the keyboard.
// The owner keeps the value: it receives the choice through onChanged and hands it back with
// setValue (the control never changes its own value).
class ReportFilterDropdown : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QString>)>;

    ReportFilterDropdown(QString label, std::optional<QString> value, QList<ReportFilterOption> options, OnChanged onChanged,
                         std::optional<bool> searchable = std::nullopt, QWidget* parent = nullptr);
    ~ReportFilterDropdown() override;

    void setValue(std::optional<QString> value);
    // The panel reads the options afresh whenever it renders.
    void setOptions(QList<ReportFilterOption> options);
    void setLabel(QString label);

    const ReportFilterDropdownState& state() const { return m_state; }
    bool isOpen() const { return m_state.isOpen(); }
    QString pillText() const { return m_state.pillText(m_label); }
    // The panel's parts while it is open, for the owner's tests and screenshots.
    FloatingPanel* panel() const { return m_panel; }
    QLineEdit* searchBox() const { return m_search; }
    QListWidget* rowList() const { return m_list; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _open();
    void _close();
    void _commit(std::optional<QString> value);
    void _commitActive();
    bool _onKey(QKeyEvent* event);
    void _removeOverlay();
    void _setActive(int index);
    void _buildOverlay();
    void renderRows();
    void fitPanel();

    QString m_label;
    OnChanged m_onChanged;
    ReportFilterDropdownState m_state;
    QPointer<FloatingPanel> m_panel;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_noResults = nullptr;
};
