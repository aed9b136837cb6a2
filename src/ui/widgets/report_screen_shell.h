#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class NoFiscalYearNotice;
class ReportCurrencyPicker;

// One tab of a report screen: a ready-made label view, or a label text (none reads empty).
struct ReportTab {
    std::optional<QString> label;
    QWidget* labelView = nullptr;
};

// A tab of the report tab bar: a filled green pill while selected.
class ReportTabPill : public QAbstractButton {
    Q_OBJECT
public:
    ReportTabPill(const ReportTab& tab, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_view = nullptr;
};

// The frame of one report screen: a top bar with the way back to the report centre, the
// screen's icon and title and the report currency picker; a row of tab pills; below them the
// selected tab's view. While fiscal years exist but none is the working year the body is the
// no-fiscal-year notice whichever tab is selected; the bar and the tabs stay usable.
class ReportScreenShell : public QWidget {
    Q_OBJECT
public:
    using Navigate = std::function<void(const QString& location)>;

    // One view per tab, in the same order, or one view that every tab shows (its owner redraws it
    // on tabChanged). navigate defaults to the workspace router; noReportingYear to the
    // application's fiscal years.
    ReportScreenShell(QString title, QIcon icon, QList<ReportTab> tabs, QList<QWidget*> views, Navigate navigate = {},
                      QWidget* parent = nullptr, std::function<bool()> noReportingYear = {});

    // New pills (after a change of rights) over the same views; the selected one is current.
    void setTabs(QList<ReportTab> tabs, int current);
    // A control of the top bar, before the currency picker (print, export).
    void addBarWidget(QWidget* widget);
    // Reads the fiscal years again (the owner's hook tells when).
    void followReportingYear();
    // Inside a hub's tab: the top row (back, title, currency) and, for one tab, the pills go.
    void showInsideHub();

    int currentTab() const { return m_current; }
    void setCurrentTab(int index);
    int tabCount() const { return static_cast<int>(m_pills.size()); }
    QWidget* view(int index) const { return m_views.value(index); }
    ReportTabPill* tabPill(int index) const { return m_pills.value(index); }
    QAbstractButton* backButton() const { return m_back; }
    ReportCurrencyPicker* currencyPicker() const { return m_picker; }
    // True while the body shows the no-fiscal-year notice.
    bool showsNoFiscalYearNotice() const;
    QString title() const { return m_title; }

    // The tab strip's scroll and its arrows (shown while the pills are wider than the strip).
    QScrollArea* tabStrip() const { return m_strip; }
    QToolButton* tabStripBack() const { return m_stripBack; }
    QToolButton* tabStripForward() const { return m_stripForward; }

signals:
    void tabChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPills(const QList<ReportTab>& tabs);
    void showCurrentPill();
    void followStrip();

    QString m_title;
    Navigate m_navigate;
    QList<ReportTabPill*> m_pills;
    QList<QWidget*> m_views;
    int m_current = 0;
    std::function<bool()> m_noReportingYear;
    QHBoxLayout* m_pillRow = nullptr;
    QScrollArea* m_strip = nullptr;
    QToolButton* m_stripBack = nullptr;
    QToolButton* m_stripForward = nullptr;
    QHBoxLayout* m_top = nullptr;
    QAbstractButton* m_back = nullptr;
    ReportCurrencyPicker* m_picker = nullptr;
    QStackedWidget* m_body = nullptr;
    QStackedWidget* m_tabs = nullptr;
    NoFiscalYearNotice* m_notice = nullptr;
};
