#pragma once

#include "database/schema_hr.h"
#include "features/hr/hr_environment.h"
#include "ui/state/permission_guard.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class DepotEditDeleteButtons;
class HrSearchSelect;
class LaterRender;
class ListFrame;
class ListFrameReader;
class ListPager;
class QAbstractButton;
class QFrame;
class QGridLayout;
class QLabel;
class QVBoxLayout;

// What the HR list tabs on the list frame share: the tab's rights in its module's scope, the open
// database, the frame with its reader (a write to one of the tables reads the page again), a
// redraw on a later turn, the table/cards width, and one write at a time: while a save, a status
// change or a delete runs, the others do nothing and the button pressed shows its ring.
class HrListTab : public QWidget {
    Q_OBJECT
public:
    HrListTab(HrEnvironment env, QString module, const QString& name, QSet<QString> tables, int wideWidth,
              QWidget* parent = nullptr);
    ~HrListTab() override;

    const PermissionGuard& rights() const { return m_rights; }
    bool isWide() const { return m_wide; }
    // A write is running: every other write waits its turn out.
    bool busy() const { return m_busy; }
    ListFrame& frame() const { return *m_frame; }
    // Reads the page the state asks for again.
    virtual void reload() = 0;

protected:
    // The derived tab draws its list or its form; first called from start().
    virtual void render() = 0;
    // Draws the first time and asks for the first page; the derived constructor's last step.
    void start();
    void requestRender();
    void resizeEvent(QResizeEvent* event) override;

    // Runs f on a later turn of the loop, never inside the signal of the control that asked.
    void later(std::function<void()> f);

    // Runs work on the business's worker unless a write runs already (then false, nothing done).
    // The button shows its ring meanwhile. On success the push is asked for, and done() runs while
    // the tab lives, then the page is read again; a failure's message is shown in the user's
    // language and the rows stay as they were. A tab closed meanwhile is not touched.
    bool runWrite(QAbstractButton* button, std::function<void(AppDatabase&)> work, std::function<void()> done,
                  std::function<void(std::exception_ptr)> failed = {});
    // depotConfirmDelete (or the environment's stand-in), the delete right checked first.
    bool confirmDelete();
    // A row's delete: unless a write runs, asked first, then run as runWrite does; the notice of
    // doneKey on success.
    void deleteRow(QAbstractButton* pressed, std::function<void(AppDatabase&)> work, const QString& doneKey);
    // Back to the list unless a write runs: the state's form cleared, the page read again.
    void leaveForm(const std::function<void()>& clearForm);
    // A row's edit and delete buttons as the rights allow, each run on a later turn; the delete
    // gets its own button to show waiting.
    DepotEditDeleteButtons* editDeleteButtons(std::function<void()> edit, std::function<void(QAbstractButton*)> remove,
                                              const QString& name, QWidget* parent);
    // The picker's items: the live employees by name; a chosen one no longer among them shows
    // an empty picker while the form keeps the id.
    static void fillEmployeePicker(HrSearchSelect* picker, const QList<Employee>& employees, const std::optional<QString>& chosen);
    // "addInTabFirst" naming the tab, in the colour, in place of a picker with nothing to pick.
    QLabel* addInTabFirst(const QString& tabKey, const QString& name, const QColor& colour, QWidget* parent) const;

    // A muted, centred text in place of the rows.
    QLabel* emptyText(const QString& text, const QString& name, QWidget* parent) const;
    // A plain label of a cell or line; bold when asked.
    static QLabel* cell(const QString& text, const QString& name, QWidget* parent, bool bold = false);
    // A pill-shaped tag in the colour on the same colour at the given opacity.
    static QLabel* pill(const QString& text, const QColor& colour, int alphaPercent, const QString& name, QWidget* parent);
    // A table column: its header key, a fixed width (0: a share of the rest) and centred cells.
    struct Column {
        const char* key;
        int width = 0;
        int share = 0;
        bool centred = false;
    };
    // A bordered table with its header row, ready for addRow.
    QFrame* newTable(const QString& name, const QList<Column>& columns, QWidget* parent);
    // One row of cells under a divider, each cell in its column's width and alignment.
    void addRow(QFrame* table, const QList<Column>& columns, const QList<QWidget*>& cells);
    // A block of the narrow list: its lines over a bottom rule.
    QFrame* newBlock(const QString& name, QWidget* parent, QVBoxLayout*& lines) const;
    // The header with the title and its count, the filters and the add button (shown with the
    // add right), then the rows (or the empty text) with the pager in a scrolling column.
    void placeList(QVBoxLayout* column, const QString& title, std::optional<int> count, QList<QWidget*> filters,
                   std::function<void()> add, QWidget* rows, ListPager* pager, const QString& emptyKey);

    // The form page of the frame: the title "add" or "edit"; back closes unless a save runs, and
    // asks first when the form holds typed input.
    QVBoxLayout* openFormPage(const QString& name, bool editing, std::function<void()> close);
    // Whether the open form or page holds input typed and not saved; none unless the tab says.
    virtual bool holdsTypedInput() const { return false; }
    // A save of the open form runs: its back bar does nothing meanwhile. runWrite's unless the
    // tab saves on its own.
    virtual bool formSaveRunning() const { return m_busy; }
    // True when leaving loses nothing typed, or the user agreed to drop it (the environment's
    // question; confirmDropTypedInput unless a test stands in). The tab may be gone on return:
    // callers hold a QPointer.
    bool mayDropTypedInput();

    HrEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;

private:
    void setBusy(QAbstractButton* button, bool busy);

    LaterRender* m_later = nullptr;
    int m_wideWidth;
    bool m_wide = true;
    bool m_busy = false;
    QPointer<QAbstractButton> m_busyButton;
    QString m_busyLabel;
};
