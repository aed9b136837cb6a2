#pragma once

#include "features/reports/reports_hub_state.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class PermissionState;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// A group of the report centre: its icon, title and the number of reports shown, and one row
// per report that opens its screen.
class _GroupCard : public QFrame {
    Q_OBJECT
public:
    _GroupCard(const _Group& group, bool compact, std::function<void(const QString&)> open, QWidget* parent = nullptr);
    const _Group& group() const { return m_group; }
    QList<QWidget*> reportRows() const { return m_rows; }
    bool hovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();

    _Group m_group;
    QList<QWidget*> m_rows;
    bool m_hovered = false;
};

// The report centre on "/reports": every report of the system in ten groups, narrowed by the
// user's rights and a search over the titles; a click opens a report, Enter the first match.
class ReportsHubScreen : public QWidget {
    Q_OBJECT
public:
    using Navigate = std::function<void(const QString& location)>;

    // Both default to the signed-in user's rights and the workspace router.
    explicit ReportsHubScreen(PermissionState* permissions = nullptr, Navigate navigate = {}, QWidget* parent = nullptr);

    const _ReportsHubScreenState& state() const { return m_state; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* clearButton() const { return m_clear; }
    QList<_GroupCard*> cards() const { return m_cards; }
    int columns() const { return m_columns; }
    bool showsNoResults() const;
    QString noResultsText() const;
    void _openFirstMatch();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _header();
    QWidget* _searchField();
    QWidget* _noResults();
    void render();
    const PermissionMap* permissionMap() const;

    PermissionState* m_permissions = nullptr;
    Navigate m_navigate;
    _ReportsHubScreenState m_state;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_grid = nullptr;
    QLabel* m_noResultsLabel = nullptr;
    QList<_GroupCard*> m_cards;
    int m_columns = 0;
};
