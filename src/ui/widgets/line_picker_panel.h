#pragma once

#include "ui/widgets/floating_panel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QScrollArea;
class QWidget;

// One row of a grid picker's drop-down.
struct PickerRow {
    QString title;
    QString detail;       // muted, after the title; optional
    QString trailing;     // at the far end; optional
    QColor trailingColor; // invalid: muted
    bool addRow = false;  // the offer to create what was typed: green, with an add mark
};

struct PickerList {
    QList<PickerRow> rows;
    int highlight = 0;
    int width = 160;
    int maxHeight = 240;
    int rowHeight = 30;
};

// The drop-down of an entry grid's picker cells: one list at a time, hung under the cell on a
// FloatingPanel. It draws what it is given and reports the mouse; the picker state decides.
class LinePickerPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int kOffsetY = 40;

    explicit LinePickerPanel(QObject* parent = nullptr);
    ~LinePickerPanel() override;

    void show(QWidget* anchor, const PickerList& list);
    void hide();
    bool isShown() const;
    const PickerList& shownList() const { return m_list; }
    FloatingPanel* panel() const { return m_panel; }

    std::function<void(int row)> onHover;
    std::function<void(int row)> onPick;
    std::function<void()> onPressOutside;

private:
    void rebuildPanel(QWidget* anchor);

    PickerList m_list;
    QPointer<QWidget> m_anchor;
    QPointer<FloatingPanel> m_panel;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rows = nullptr;
};
