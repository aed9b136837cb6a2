#pragma once

#include "ui/state/returns_list_state.h"
#include "ui/widgets/permission_guard.h"

#include <QWidget>

#include <functional>
#include <memory>

class BackgroundReader;
class SignedIn;
class ListFrame;
class ListFrameReader;

// What tells the two returns registers apart on screen.
struct ReturnsListLook {
    ReturnsKind kind = ReturnsKind::sales;
    QString module;        // "sales.returns" or "purchases.returns"
    QString name;          // the screen's object name
    QString titleKey;
    QString subtitleKey;
    QString emptyKey;
    QString confirmKey;    // the cancel question's text
    QString icon;          // the header's glyph
    bool offersNewReturn = false;
    // The cancel through the trade services; raises on refusal.
    std::function<void(AppDatabase& db, const ReturnsListEnvironment& env, const QString& returnId)> cancel;
    // The text of a failed cancel.
    std::function<QString(const std::exception& error)> failureText;
};

// A returns register on the list frame: the header with refresh (and "New Return"), the
// figures, the range and credit-notes filter, 15 returns a page read off the interface thread
// with the filters, order and figures in SQL, and a picked return's detail panel with its
// invoice preview, from which it is cancelled. Writes nothing itself.
class ReturnsListView : public QWidget {
    Q_OBJECT
public:
    ReturnsListView(ReturnsListEnvironment env, ReturnsListLook look, QWidget* parent = nullptr);
    ~ReturnsListView() override;

    ReturnsListState& state() { return *m_state; }
    const ReturnsListLook& look() const { return m_look; }
    // The figure cards side by side (700 px and more).
    bool isWideLayout() const { return m_wide; }
    // The detail panel beside the preview (900 px and more of the detail area).
    bool isSideBySide() const { return m_sideBySide; }

    void refresh();
    void openDateRange();
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    void toggleCreditNotes();
    // Reads the return's items off the interface thread, then shows it.
    void selectReturn(const ReturnRow& row);
    void closeDetail();
    void cancelReturn();
    void newReturn();
    void showPage(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void render();
    QWidget* header(QWidget* parent);
    QWidget* figures(QWidget* parent);
    QWidget* filterBar(QWidget* parent);
    QWidget* table(QWidget* parent);
    QWidget* detail(QWidget* parent);
    QString symbol();
    int contentWidth() const;

    ReturnsListEnvironment m_env;
    ReturnsListLook m_look;
    PermissionGuard m_rights;
    std::unique_ptr<ReturnsListState> m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_itemsReader = nullptr;
    std::optional<int> m_lastTotal;
    bool m_wide = true;
    bool m_sideBySide = true;
};

// The environment the workspace gives both returns lists: the open business, the rights of the
// signed-in user, the push, the base symbol and the range dialog.
ReturnsListEnvironment applicationReturnsEnvironment(const SignedIn& who);
