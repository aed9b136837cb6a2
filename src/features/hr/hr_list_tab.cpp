/*
 * The common base of the HR list tabs: it owns the list frame, the database reader and the busy
 * state, and offers the parts from which a tab draws its list. A derived tab supplies render() and
 * reload() and calls start() once it is built. Changes in the watched tables call reload(), and
 * redraws are asked for through requestRender(). Writes go through runWrite(), which allows one at
 * a time, reports failures and reloads after success. Handlers that may remove their own button or
 * row are put off with later().
 */
#include "features/hr/hr_list_tab.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "features/hr/hr_list_parts.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/unsaved_input.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

// env is moved into m_env first, so rights and database are taken from m_env; that relies on m_env
// being declared before them. name becomes the object name and the prefix for the names of the
// parts.
HrListTab::HrListTab(HrEnvironment env, QString module, const QString& name, QSet<QString> tables, int wideWidth, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, std::move(module))
    , m_db(m_env.openDatabase())
    , m_wideWidth(wideWidth)
{
    setObjectName(name);
    m_frame = std::make_unique<ListFrame>(this, name + QStringLiteral("Search"), QString());
    m_frame->listLayout()->setContentsMargins(16, 16, 16, 16);
    // Every redraw after the first runs on a later turn (requestRender), outside any row's handler.
    m_frame->setDeletesContentAtOnce(true);
    m_later = new LaterRender(this, [this] { render(); });
    // Without a database there is no reader, so nothing calls reload() by itself and the
    // destructor has to check the pointer.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db, std::move(tables), [this] { reload(); });
}

HrListTab::~HrListTab()
{
    // Stopped before the members are destroyed, because the reader's callback calls reload() on
    // this tab.
    if (m_reader)
        m_reader->stop();
}

// Kept apart from the constructor: render() and reload() are virtual, and during the base
// constructor a call would not reach the derived class. Drawing first gives the tab something to
// show while its data is read.
void HrListTab::start()
{
    render();
    reload();
}

void HrListTab::requestRender()
{
    m_later->request();
}

// Runs f after the current handler has returned, so f may delete the widget that was pressed. If
// the tab is destroyed first, f is dropped.
void HrListTab::later(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void HrListTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margin = event->size().width() >= 700 ? 16 : 12;
    m_frame->listLayout()->setContentsMargins(margin, margin, margin, margin);
    const bool wide = event->size().width() >= m_wideWidth;
    // A redraw is needed only when the width crosses m_wideWidth. With a limit of 900, going from
    // 950 to 920 changes nothing, while 899 switches the layout.
    if (wide != m_wide) {
        m_wide = wide;
        requestRender();
    }
}

// Marks the tab busy and shows it on the pressed button. The call that ends it passes no button:
// the one remembered at the start is restored with its saved label. The button is held weakly, so
// if a redraw has deleted it meanwhile, only the flag changes.
void HrListTab::setBusy(QAbstractButton* button, bool busy)
{
    m_busy = busy;
    if (busy) {
        m_busyButton = button;
        m_busyLabel = button ? button->text() : QString();
    }
    QAbstractButton* shown = m_busyButton.data();
    if (auto* push = qobject_cast<QPushButton*>(shown))
        setButtonBusy(push, busy, m_busyLabel,
                      push->isFlat() ? ThemeColors::of(this).accent : ThemeColors::of(this).onAccent);
    else if (shown)
        shown->setEnabled(!busy);
    if (!busy)
        m_busyButton = nullptr;
}

// Starts a write and returns true once it is under way, false when another one is still running;
// true says nothing about its success. On success the push, done and reload() follow in this
// order; on an error none of them happens. done must be callable, while failed may be empty, and
// the error is then shown as a notification.
bool HrListTab::runWrite(QAbstractButton* button, std::function<void(AppDatabase&)> work, std::function<void()> done,
                         std::function<void(std::exception_ptr)> failed)
{
    if (m_busy)
        return false;
    setBusy(button, true);
    const QPointer<HrListTab> self(this);
    // A copy, since the outcome can arrive after the tab and its m_env are gone and the push still
    // needs it.
    const HrEnvironment env = m_env;
    // The application receives the outcome: the push is asked for even when the tab is gone.
    runOnWorkerOrLater(m_env.runOnWorker, QCoreApplication::instance(), m_db, std::move(work),
                       [self, env, done = std::move(done), failed = std::move(failed)](std::exception_ptr error) {
                           // The busy state ends before the outcome is handled, on failure as
                           // well, so that a new write can start.
                           if (self)
                               self->setBusy(nullptr, false);
                           if (error) {
                               if (self && failed)
                                   failed(error);
                               else
                                   AppNotify::error(exceptionText(error));
                               return;
                           }
                           env.push();
                           if (!self)
                               return;
                           done();
                           self->reload();
                       });
    return true;
}

// The delete right is handed to the question as a test, so it can be checked while the question is
// open and not just before.
bool HrListTab::confirmDelete()
{
    const PermissionTest guard = m_rights.deleteGuard();
    return m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
}

QLabel* HrListTab::emptyText(const QString& text, const QString& name, QWidget* parent) const
{
    // cell() gives the plain text format and the name; its leading alignment is replaced below.
    auto* label = cell(text, name, parent);
    label->setStyleSheet(QStringLiteral("color: %1; padding: 24px 0; border: none;").arg(ThemeColors::of(this).muted.name()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* HrListTab::cell(const QString& text, const QString& name, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    // Names and notes come from the data, so characters such as < must appear as typed and not be
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (bold)
        label->setStyleSheet(QStringLiteral("font-weight: 700; border: none;"));
    return label;
}

QLabel* HrListTab::pill(const QString& text, const QColor& colour, int alphaPercent, const QString& name, QWidget* parent)
{
    auto* label = cell(text, name, parent);
    QColor tint = colour;
    // The background is the text colour made translucent: an alphaPercent of 15 gives an alpha of
    // 0.15. HexArgb below keeps that alpha, which the default form of name() would leave out.
    tint.setAlphaF(alphaPercent / 100.0);
    label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 10px; font-weight: 600;")
                             .arg(colour.name(), tint.name(QColor::HexArgb)));
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// Returns the layout of a fresh form page for the caller to fill. Its back button does nothing
// during a save, asks before typed input is lost and closes the page only on a later turn, as
// closing may remove the button being pressed.
QVBoxLayout* HrListTab::openFormPage(const QString& name, bool editing, std::function<void()> close)
{
    QVBoxLayout* layout = m_frame->newFormPage(name, kv::t(editing ? QStringLiteral("edit") : QStringLiteral("add")),
                                               [this, close = std::move(close)] {
                                                   // No way back while a save runs.
                                                   if (formSaveRunning())
                                                       return;
                                                   // The question can keep the event loop running, and
                                                   // the tab may be destroyed before it is answered.
                                                   const QPointer<HrListTab> self(this);
                                                   if (!mayDropTypedInput() || !self)
                                                       return;
                                                   later(close);
                                               });
    return layout;
}

// True means the form may be left: either nothing was typed or the user agreed to lose it.
bool HrListTab::mayDropTypedInput()
{
    // Typed input is not dropped without asking, as closing the window asks.
    if (!holdsTypedInput())
        return true;
    return m_env.confirmDropTyped ? m_env.confirmDropTyped(this) : confirmDropTypedInput(this);
}

// Creates the frame with its heading in grid row 0; addRow() adds the data below. A column with a
// width above 0 is fixed, and one with width 0 grows by its share. Give addRow() the same columns,
// or cells and headings will not line up.
QFrame* HrListTab::newTable(const QString& name, const QList<Column>& columns, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* table = new QFrame(parent);
    table->setObjectName(name);
    // The rule names the frame by its object name because QLabel is also a QFrame: a bare QFrame
    // rule would draw the border around every cell too.
    table->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 8px; }").arg(name, colours.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    int c = 0;
    for (const Column& column : columns) {
        auto* head = cell(kv::t(QString::fromLatin1(column.key)), name + QStringLiteral("Head"), table, true);
        head->setMinimumHeight(34);
        // A long heading (Pashto's hours, say) breaks onto a second line in its fixed width.
        head->setWordWrap(true);
        if (column.centred)
            head->setAlignment(Qt::AlignCenter);
        if (column.width > 0)
            head->setFixedWidth(column.width);
        grid->addWidget(head, 0, c, column.centred ? Qt::AlignCenter : Qt::Alignment());
        grid->setColumnStretch(c, column.share);
        ++c;
    }
    return table;
}

void HrListTab::addRow(QFrame* table, const QList<Column>& columns, const QList<QWidget*>& cells)
{
    auto* grid = qobject_cast<QGridLayout*>(table->layout());
    // Each call uses two grid rows, a divider and the cells. After the heading rowCount() is 1, so
    // the first divider goes to row 1 with its cells in row 2, and the next pair takes rows 3 and
    // 4.
    const int row = grid->rowCount();
    auto* divider = new QFrame(table);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(ThemeColors::of(this).border.name()));
    grid->addWidget(divider, row, 0, 1, int(columns.size()));
    // Stops at the shorter list: surplus cells are not placed, and missing ones leave their
    // columns empty.
    for (int c = 0; c < cells.size() && c < columns.size(); ++c) {
        QWidget* content = cells[c];
        content->setMinimumHeight(36);
        if (columns[c].width > 0)
            content->setMaximumWidth(columns[c].width);
        if (auto* label = qobject_cast<QLabel*>(content)) {
            // Only cells of growing columns wrap; in a fixed column the text stays on one line.
            label->setWordWrap(columns[c].width == 0);
            if (columns[c].centred)
                label->setAlignment(Qt::AlignCenter);
        }
        grid->addWidget(content, row + 1, c, columns[c].centred ? Qt::AlignCenter : Qt::Alignment());
    }
}

// Returns the block, and through lines the layout into which the caller puts its content. The
// border rule is tied to the name so that labels inside do not inherit it.
QFrame* HrListTab::newBlock(const QString& name, QWidget* parent, QVBoxLayout*& lines) const
{
    auto* block = new QFrame(parent);
    block->setObjectName(name);
    block->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: none; border-bottom: 1px solid %2; }").arg(name, ThemeColors::of(this).border.name()));
    lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 10, 0, 10);
    lines->setSpacing(4);
    return block;
}

// Fills column with the header and then either a message or the scrolling rows. Without rows,
// count decides the message: no count means the data is still loading, a count means the list is
// empty and emptyKey is shown. pager may be null.
void HrListTab::placeList(QVBoxLayout* column, const QString& title, std::optional<int> count, QList<QWidget*> filters,
                          std::function<void()> add, QWidget* rows, ListPager* pager, const QString& emptyKey)
{
    // The column must already belong to a widget, as that widget becomes the parent of everything
    // built here.
    QWidget* page = column->parentWidget();
    const QString name = objectName();
    QList<QWidget*> actions;
    // The button appears only when the tab has an add action and the user has the right to it.
    if (add && m_rights.can(PermAction::add)) {
        auto* button = new DepotAddButton([this, add] { later(add); }, [this](PermAction action) { return m_rights.can(action); },
                                          page);
        button->setObjectName(name + QStringLiteral("Add"));
        actions << button;
    }
    ListFrameHeader parts;
    parts.name = name + QStringLiteral("Header");
    parts.title = title;
    parts.titleName = name + QStringLiteral("Title");
    parts.count = count;
    parts.countName = name + QStringLiteral("Count");
    parts.countMuted = true;
    parts.filters = std::move(filters);
    parts.actions = actions;
    parts.search = false;
    column->addWidget(m_frame->header(parts, page));
    if (!rows) {
        column->addWidget(emptyText(count ? kv::t(emptyKey) : kv::t(QStringLiteral("loading")), name + QStringLiteral("EmptyText"),
                                    page));
        column->addStretch(1);
        return;
    }
    QScrollArea* scroll = hrListScroll(page, name + QStringLiteral("Scroll"), [&](QVBoxLayout* holderColumn, QWidget* holder) {
        // Rows and pager move under the holder, so they are destroyed along with this scroll area.
        rows->setParent(holder);
        holderColumn->addWidget(rows);
        if (pager) {
            pager->setParent(holder);
            pager->setObjectName(name + QStringLiteral("Pager"));
            holderColumn->addWidget(pager);
        }
    });
    column->addWidget(scroll, 1);
}

void HrListTab::deleteRow(QAbstractButton* pressed, std::function<void(AppDatabase&)> work, const QString& doneKey)
{
    // Checked before asking, so the user is not asked about a delete that runWrite() would refuse.
    if (m_busy)
        return;
    const QPointer<HrListTab> self(this);
    const bool confirmed = confirmDelete();
    // The tab may have gone while the question was open, so self is tested before any member is
    // used.
    if (!self || !confirmed)
        return;
    runWrite(pressed, std::move(work), [doneKey] { AppNotify::success(kv::t(doneKey)); });
}

// Leaves the form unless a write is running, whose outcome the form may still need. The form is
// cleared before the list is shown, and the reload brings in what changed meanwhile.
void HrListTab::leaveForm(const std::function<void()>& clearForm)
{
    if (m_busy)
        return;
    clearForm();
    m_frame->showList();
    reload();
}

DepotEditDeleteButtons* HrListTab::editDeleteButtons(std::function<void()> edit, std::function<void(QAbstractButton*)> remove,
                                                     const QString& name, QWidget* parent)
{
    // The remove handler needs the delete button, which exists only after the constructor that
    // takes the handler. The shared slot is therefore empty at first and filled just below. It
    // holds the button weakly, so remove gets null if the button is gone by the time the delayed
    // call runs.
    auto slot = std::make_shared<QPointer<QAbstractButton>>();
    auto* buttons = new DepotEditDeleteButtons(
        {.edit = [this, edit = std::move(edit)] { later(edit); },
         .remove = [this, remove = std::move(remove), slot] { later([remove, slot] { remove(slot->data()); }); }},
        [this](PermAction action) { return m_rights.can(action); }, parent);
    *slot = static_cast<QAbstractButton*>(buttons->deleteButton());
    buttons->setObjectName(name);
    return buttons;
}

// Offers the employees by id and shows them by name, so two people with the same name remain
// separate choices. An id unknown to the list shows as empty text.
void HrListTab::fillEmployeePicker(HrSearchSelect* picker, const QList<Employee>& employees, const std::optional<QString>& chosen)
{
    if (!picker)
        return;
    QStringList ids;
    QHash<QString, QString> names;
    for (const Employee& row : employees) {
        ids << row.id;
        names.insert(row.id, row.name);
    }
    picker->setLabel([names](const QString& id) { return names.value(id); });
    // A chosen employee who is not in the list is dropped to no selection, so the picker never
    // holds an id it does not offer.
    picker->set(ids, chosen && ids.contains(*chosen) ? chosen : std::nullopt);
}

QLabel* HrListTab::addInTabFirst(const QString& tabKey, const QString& name, const QColor& colour, QWidget* parent) const
{
    // The tab's translated name goes in where the sentence has {tab}, so each language can place
    // it where its grammar wants.
    auto* label = new QLabel(kv::t(QStringLiteral("addInTabFirst")).replace(QStringLiteral("{tab}"), kv::t(tabKey)), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumHeight(38);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}
