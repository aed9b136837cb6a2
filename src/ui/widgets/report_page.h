#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// What a report page tells the controls inside it: whether the whole page scrolls (compact)
// or the table fills the rest of the window (wide). changed() fires only when the flag flips.
class ReportPageScope : public QObject {
    Q_OBJECT
public:
    explicit ReportPageScope(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    bool scrolls() const { return m_scrolls; }
    void setScrolls(bool scrolls);
    // The scope of the nearest report page above widget, or none.
    static ReportPageScope* of(const QWidget* widget);

signals:
    void changed(bool scrolls);

private:
    bool m_scrolls = true;
};

// The body of one report tab: filter bar, tiles and table in a column with 16 around it. Below
// 900 wide or 640 high, or inside a scrolling parent, the whole page scrolls; otherwise it
// stays put and the part wrapped in ReportFill takes the height left. Text on it can be
// selected with the mouse and copied.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 16;

    // content is laid out by the page; its layout is usually a column built by the caller.
    explicit ReportPage(QWidget* content, QWidget* parent = nullptr);

    ReportPageScope* scope() const { return m_scope; }
    bool scrolls() const { return m_scope->scrolls(); }
    QWidget* content() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateMode();
    bool insideScrollingParent() const;
    void makeTextSelectable();

    ReportPageScope* m_scope = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_frame = nullptr; // the content with the inset around it
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QVBoxLayout* m_inset = nullptr;
};

// The part of a report page that takes the rest of its height in wide mode (as a rule the
// table); in a scrolling page it keeps its natural height. Outside any page it expands.
class ReportFill : public QWidget {
    Q_OBJECT
public:
    explicit ReportFill(QWidget* child, QWidget* parent = nullptr);

    bool expands() const { return m_expands; }
    // How often the fill was laid out anew for a change of mode.
    int rebuilds() const { return m_rebuilds; }

protected:
    bool event(QEvent* event) override;

private:
    void attach();
    void apply(bool expands);

    QPointer<ReportPageScope> m_scope;
    bool m_expands = true;
    bool m_applied = false;
    int m_rebuilds = 0;
};
