/*
 * Shows the tenant's payslips as a table or as cards and runs the payroll writes started from
 * them. A changed search, filter or page goes into m_state, reload() reads the page through
 * m_reader, and the result is stored in m_state before a redraw is requested. render() then
 * refills the row widgets it has when the page's shape allows it, or builds them anew; both ways
 * end in fillSlot(), so the slots in m_slots are shared by building, refilling and the row
 * buttons. Writes go through PayrollService on the worker, and their completions hold the tab by a
 * QPointer, since it may be gone by then.
 */
#include "features/hr/payroll_tab.h"

#include "features/hr/hr_list_parts.h"
#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/log.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "features/hr/generate_payroll_dialog.h"
#include "features/hr/payroll_detail_page.h"
#include "features/hr/payroll_pay_dialog.h"
#include "features/hr/payroll_print.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/box_drawn_label.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {
namespace payroll_tab {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// What a generation run found, handed from the worker to the interface.
struct GenerationOutcome {
    // Set when employeesForPayroll leaves nobody. The service is then not called, made keeps its
    // default, and the completion reports this case before it looks at made.
    bool nobodyPayable = false;
    PayrollGeneration made;
};

// One sheet for the rows of a page, set on the table or on the cards' column: a sheet of its own
// on each of a page's two hundred cells kept the interface from its loop for two frames at every
// redraw.
QString rowsSheet(const ThemeColors& colours)
{
    // Names only, no property selectors: each widget is matched against every rule as it is polished.
    return themedSheet(QStringLiteral(
                           "QLabel { border: none; }"
                           "QFrame#payrollTable { border: 1px solid %1; border-radius: 8px; }"
                           "QFrame#payrollCard { border: 1px solid %1; border-radius: 8px; background: %2; }"
                           "QLabel#payrollHeaderCell { font-size: @fontCaption; font-weight: 700; padding: 8px 0; }"
                           "QLabel#payrollTableCell, QLabel#payrollPeriodCell { font-size: @fontSmall; padding: 6px 0; }"
                           "QLabel#payrollNetCell { font-size: @fontSmall; padding: 6px 0; font-weight: 700; }"
                           "QLabel#payrollFact { color: palette(mid); font-size: @fontSmall; }"
                           "QLabel#payrollFactValue { font-size: @fontSmall; font-weight: 600; }"
                           "QLabel#payrollEmployeeName { font-size: @fontBody; font-weight: 700; }"
                           "QLabel#payrollEmployeePlace { color: palette(mid); font-size: @fontCaption; }"
                           "QLabel#payrollStatusPaid, QLabel#payrollStatusUnpaid { color: %3; border-radius: 9px; padding: 2px 10px; "
                           "font-weight: 700; }"
                           "QLabel#payrollStatusPaid { background: %4; }"
                           "QLabel#payrollStatusUnpaid { background: %5; }"
                           "QPushButton#payrollOpen, QPushButton#payrollMarkPaid, QPushButton#payrollMarkUnpaid, QPushButton#payrollPrint, "
                           "QPushButton#payrollDelete { background: transparent; border: none; padding: 4px 4px; color: %6; "
                           "font-weight: 600; }"
                           "QPushButton#payrollDelete { color: %7; }"))
        .arg(colours.border.name(), colours.surface.name(), QColor::fromRgba(tone::onAccent).name(),
             QColor::fromRgba(tone::success).name(), QColor::fromRgba(tone::danger).name(), QColor::fromRgba(tone::accent).name(),
             QColor::fromRgba(tone::danger).name());
}

// The table's frame, drawing the rule over each row itself: a divider widget a row was one more
// widget to polish and paint.
class PayrollTableFrame : public QFrame {
public:
    PayrollTableFrame(QColor rule, QWidget* parent)
        : QFrame(parent)
        , m_rule(std::move(rule))
    {
    }

    // The rows of the page shown: those below them are hidden and draw no rule.
    void setRows(int rows)
    {
        // The same number of rows leaves the same rules, so no repaint is asked for.
        if (rows == m_rows)
            return;
        m_rows = rows;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The frame's own ground and border come first, so that the rules and texts lie over them.
        QFrame::paintEvent(event);
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!grid)
            return;
        QPainter painter(this);
        painter.setPen(m_rule);
        const QMargins margins = grid->contentsMargins();
        // Row 0 holds the headings, so the first rule parts them from the first payslip. A table
        // built for 20 rows and refilled with 2 still has 21 grid rows, but m_rows is 2 and rules
        // are drawn at rows 1 and 2 alone.
        for (int row = 1; row < grid->rowCount() && row <= m_rows; ++row) {
            const int y = grid->cellRect(row, 0).top();
            // With margins of 8 and a width of 800 the rule runs from x = 8 to x = 791; drawLine
            // includes both ends, hence the 1 taken off.
            painter.drawLine(margins.left(), y, width() - margins.right() - 1, y);
        }
        // The BoxDrawnLabel children leave their texts to this frame, so the cells would stay
        // blank without this call.
        drawBoxLabels(this, painter, event->region());
    }

private:
    QColor m_rule;
    int m_rows = 0;
};

// A card of the narrow list, drawing its labels' texts over its ground.
class PayrollCardFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        drawBoxLabels(this, painter, event->region());
    }
};

// Widgets shown or hidden in the drawn rows as a batch: a child shown in a visible box lays out
// the boxes above it at once, so a page that showed a few dozen rows' chips and buttons again laid
// the whole table out as many times, and each one marked its part of the window to be drawn again.
// The rows' own layout and drawing rest while the batch runs; they are laid out and drawn once.
class ShownBatch {
public:
    // Null rows give a null layout too; show() then falls back to a plain setVisible and the
    // destructor has nothing to restore.
    explicit ShownBatch(QWidget* rows)
        : m_rows(rows)
        , m_layout(rows ? rows->layout() : nullptr)
    {
    }
    // A copy would switch the layout and the drawing on again at its own end, while the first
    // batch was still running.
    ShownBatch(const ShownBatch&) = delete;
    ShownBatch& operator=(const ShownBatch&) = delete;
    ~ShownBatch()
    {
        // Nothing is undone when no part changed, or when the layout was deleted during the batch.
        if (!m_resting || !m_layout)
            return;
        // Laid out again when the page is settled (settleRows), at the width the scroll view leaves.
        m_layout->setEnabled(true);
        // The sizes the layout has cached date from before the parts were shown or hidden, so they
        // are dropped before it is activated again.
        m_layout->invalidate();
        // The rows are drawn once, as a whole, after the batch.
        if (m_rows)
            m_rows->setUpdatesEnabled(true);
        // The box above sizes the rows again: hidden ones take no height.
        if (QWidget* rows = m_layout->parentWidget())
            rows->updateGeometry();
    }
    void show(QWidget* part, bool shown)
    {
        // isHidden() tells the part's own flag, whatever its parents do, where isVisible() would
        // be false for any part in a hidden page. A hidden part asked to hide compares true with
        // false and returns, as does a shown part asked to show, so an unchanged part never starts
        // the rest.
        if (part->isHidden() != shown)
            return;
        // The rest starts at the first real change. It is taken only when the layout and the
        // drawing are both on, so the destructor never switches on something that another caller
        // had switched off.
        if (!m_resting && m_layout && m_layout->isEnabled() && m_rows && m_rows->updatesEnabled()) {
            m_layout->setEnabled(false);
            m_rows->setUpdatesEnabled(false);
            m_resting = true;
        }
        part->setVisible(shown);
    }

private:
    // Guarded pointers: they turn null if the rows are deleted while the batch runs, and the
    // destructor tests both.
    QPointer<QWidget> m_rows;
    QPointer<QLayout> m_layout;
    bool m_resting = false;
};

// The widgets a cell of the table holds, in its own layouts too.
void collectWidgets(QLayoutItem* item, QList<QWidget*>& into)
{
    // itemAtPosition gives null for a grid place with nothing in it.
    if (!item)
        return;
    // The walk stops at a widget, because its children are shown and hidden with it.
    if (QWidget* widget = item->widget()) {
        into << widget;
        return;
    }
    // The employee cell, the chips and the buttons are layouts within the grid, so their widgets
    // are found by going down through them.
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            collectWidgets(inner->itemAt(i), into);
}

// The page's layouts settled before it is drawn: first the scroll view, whose scroll bar comes or
// goes with the rows' height (through a call it queues to itself) and so sets the rows' width,
// then the column and the rows at that width. Left to their posted requests they settled a level
// a turn, after the page had been drawn once, and each row was moved and drawn again.
// The scroll view the rows are shown in.
QScrollArea* scrollAbove(QWidget* rows)
{
    // Starts at the parent and returns the nearest scroll view, or null when the rows are null or
    // stand in none.
    for (QWidget* up = rows ? rows->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            return scroll;
    return nullptr;
}

void settleRows(QWidget* rows, QLayout* column)
{
    if (!rows)
        return;
    if (QScrollArea* scroll = scrollAbove(rows)) {
        // Sent rather than posted, so the scroll view has handled it when the call returns.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(scroll, &request);
        // Delivers the scroll view's queued calls alone; its other posted events wait for the
        // event loop as usual.
        QCoreApplication::sendPostedEvents(scroll, QEvent::MetaCall);
    }
    // The column goes before the grid because it gives the rows their width. Activated the other
    // way round, the grid would be laid out at the old width first.
    if (column)
        column->activate();
    if (QLayout* grid = rows->layout())
        grid->activate();
}

// A hidden row gives up its 4 pixels above and below, since a layout's margins are not hidden
// along with its widgets. refillRows() sets them again when the slot comes back into use.
QMargins employeeCellMargins(bool shown)
{
    return shown ? QMargins(0, 4, 0, 4) : QMargins();
}

// A widget of rows not yet on view shown or hidden at once.
void setShown(QWidget* part, bool shown)
{
    part->setVisible(shown);
}

// A plain label of the rows, drawn by rowsSheet through its name; its text is drawn by its box
// (the table or the card), the status chips, each on its own rounded ground, by themselves.
QLabel* rowLabel(const QString& shown, QWidget* parent, const QString& name)
{
    // The name decides the class: payrollStatusPaid and payrollStatusUnpaid become ordinary labels
    // that paint their own rounded ground, all other names become labels whose text the box draws.
    // A new chip must keep this prefix.
    const bool chip = name.startsWith(QLatin1String("payrollStatus"));
    auto* label = chip ? new QLabel(shown, parent) : new BoxDrawnLabel(shown, parent);
    // QLabel would otherwise guess whether a text is rich text; a name with angle brackets in it
    // is shown as it was typed.
    label->setTextFormat(Qt::PlainText);
    // Leading is left or right by the layout direction, so a right-to-left interface needs no case
    // of its own.
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setObjectName(name);
    return label;
}

// One line for each person left out: the name, a colon and the translated reason. An empty list
// gives an empty text, and generate() does not ask for one.
QString leftOutText(const std::vector<PayrollLeftOut>& leftOut)
{
    QStringList lines;
    for (const PayrollLeftOut& person : leftOut)
        lines << person.name + QStringLiteral(": ") + kv::t(person.reason);
    return lines.join(u'\n');
}

} // namespace payroll_tab
} // namespace

PayrollTab::PayrollTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), kModule, QStringLiteral("payroll"), payrollListTables(), breakpoint::toolbar, parent)
    , m_state(std::make_unique<PayrollTabState>())
{
    using namespace payroll_tab;
    m_frame->search()->setPlaceholderText(text("searchEmployees"));
    connect(m_frame->search(), &QLineEdit::textChanged, this, &PayrollTab::setSearch);
    // Comes last, when m_state exists and the search box is connected.
    start();
}

void PayrollTab::reload()
{
    // Without a reader nothing is loaded, and the filter or page just set stays in m_state.
    if (!m_reader)
        return;
    // The filter and the page are taken from m_state at the time of the call. The answer comes
    // through the callback, which stores it and asks for a redraw instead of drawing at once.
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadPayrollPage, [this](PayrollListPage page) {
        m_state->setResult(std::move(page));
        requestRender();
    });
}

void PayrollTab::setSearch(const QString& typed)
{
    const QString query = typed.trimmed();
    // A change of case or of outer spaces reads nothing again: with "ann" held, typing "Ann " is
    // trimmed and folded to "ann" and returns here.
    if (query.toLower() == m_state->search())
        return;
    m_state->setSearch(query);
    reload();
}

void PayrollTab::setStatusFilter(const QString& status)
{
    m_state->setStatusFilter(status);
    reload();
    // The header can show the picked status before the new rows are read. The status is part of
    // the header's shape, so render() replaces the header and, when the rows keep their shape,
    // refills them with the page it still holds.
    requestRender();
}

void PayrollTab::setPeriodFilter(const QString& key)
{
    m_state->setPeriodFilter(key);
    reload();
    requestRender();
}

void PayrollTab::setPage(int page)
{
    // No redraw is asked for here, unlike with the filters: the rows and the pager change together
    // when the page arrives.
    m_state->setPage(page);
    reload();
}

QString PayrollTab::periodText(const PayrollRecord& payslip) const
{
    return payrollPeriodLabel(payrollPeriodOf(payslip), isRightToLeft(), [](const QString& key) { return kv::t(key); });
}

// A snapshot of what the drawn widgets depend on. render() compares it with the one kept from the
// last drawing to decide whether the rows and the header can stay, so anything new that is fixed
// while building belongs in it.
PayrollTab::PageShape PayrollTab::pageShape() const
{
    const PayrollListPage& result = m_state->result();
    const ThemeColors colours = ThemeColors::of(this);
    PageShape shape;
    shape.wide = isWide();
    shape.canEdit = m_rights.can(PermAction::edit);
    shape.canDelete = m_rights.can(PermAction::delete_);
    shape.rows = int(result.slice.rows.size());
    // Headings and button texts are set once, when the widgets are built, and fillSlot() does not
    // touch them; another language therefore needs new widgets.
    shape.language = kv::interfaceLanguage();
    shape.rightToLeft = isRightToLeft();
    // These colours are written into the rows' style sheet and the table's rule pen at building
    // time, so a change of theme has to show up in the shape.
    shape.border = colours.border.rgba();
    shape.surface = colours.surface.rgba();
    shape.header.canAdd = m_rights.can(PermAction::add);
    // Minus one stands for a count not yet delivered, so that the first answer changes the header
    // even for a tenant with 0 payslips.
    shape.header.count = m_state->delivered() ? result.payslipCount : -1;
    shape.header.status = m_state->statusFilter();
    shape.header.period = m_state->periodFilter();
    // The keys keep their order, so a period that appears, vanishes or moves makes a different
    // header and its select is built again.
    for (const PayrollPeriod& period : result.periods)
        shape.header.periods << period.key();
    return shape;
}

ListFrameHeader PayrollTab::headerParts(QWidget* page)
{
    using namespace payroll_tab;
    const PayrollListPage& result = m_state->result();
    // The empty item comes first and stands for every status, as it does in the filter of the
    // query.
    auto* status = new HrSearchSelect(
        {QString(), QStringLiteral("unpaid"), QStringLiteral("paid")}, m_state->statusFilter(),
        [](const QString& item) {
            return item.isEmpty() ? text("allStatuses") : item == QLatin1String("paid") ? text("payrollPaid") : text("payrollUnpaid");
        },
        [this](const QString& picked) {
            // Queued so that the select's callback has returned before the new filter can lead to
            // a redraw that replaces the header and the select in it. With the tab as context the
            // call is dropped if the tab goes first.
            QMetaObject::invokeMethod(this, [this, picked] { setStatusFilter(picked); }, Qt::QueuedConnection);
        },
        text("allStatuses"), page);
    status->setObjectName(QStringLiteral("payrollStatusFilter"));
    status->setMinimumWidth(160);

    // The empty item again means no restriction. The others are keys, and their labels come from
    // the hash filled below.
    QStringList periodItems{QString()};
    QHash<QString, QString> periodLabels;
    for (const PayrollPeriod& period : result.periods) {
        periodItems << period.key();
        periodLabels.insert(period.key(), payrollPeriodLabel(period, isRightToLeft(), [](const QString& key) { return kv::t(key); }));
    }
    // The select is given an item it lists. After a generation the filter may name a period that
    // the held result does not have yet; until the list is read again the empty item is shown
    // instead.
    const QString shownPeriod = periodItems.contains(m_state->periodFilter()) ? m_state->periodFilter() : QString();
    auto* period = new HrSearchSelect(
        periodItems, shownPeriod,
        [periodLabels](const QString& item) { return item.isEmpty() ? text("payrollAllPeriods") : periodLabels.value(item); },
        [this](const QString& picked) {
            QMetaObject::invokeMethod(this, [this, picked] { setPeriodFilter(picked); }, Qt::QueuedConnection);
        },
        text("payrollAllPeriods"), page);
    period->setObjectName(QStringLiteral("payrollPeriodFilter"));
    period->setMinimumWidth(200);

    QList<QWidget*> actions;
    if (m_rights.can(PermAction::add)) {
        auto* button = new QPushButton(QStringLiteral("\u002B ") + text("generatePayroll"), page);
        button->setObjectName(QStringLiteral("payrollGenerate"));
        button->setStyleSheet(
            QStringLiteral("QPushButton#payrollGenerate { background: %1; color: %2; border: none; border-radius: 6px; "
                           "padding: 7px 14px; font-weight: 600; }")
                .arg(QColor::fromRgba(tone::success).name(), QColor::fromRgba(tone::onAccent).name()));
        // The header may be replaced while a generation runs, so a new button takes its busy look
        // from m_generating and not from the button before it.
        setButtonBusy(button, m_generating, QStringLiteral("\u002B ") + text("generatePayroll"), QColor::fromRgba(tone::onAccent));
        connect(button, &QPushButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, &PayrollTab::openGenerate, Qt::QueuedConnection); });
        // Kept so that generate() can change the button now on view, which need not be the one
        // that was pressed.
        m_generateButton = button;
        actions.append(button);
    }

    ListFrameHeader parts;
    parts.name = QStringLiteral("payrollHeader");
    parts.title = text("hrPayroll");
    parts.titleName = QStringLiteral("payrollTitle");
    // No count is given before the first answer, which keeps "not read yet" apart from a real 0.
    parts.count = m_state->delivered() ? std::optional<int>(result.payslipCount) : std::nullopt;
    parts.countName = QStringLiteral("payrollCount");
    parts.countMuted = true;
    parts.filters = {status, period};
    parts.actions = actions;
    return parts;
}

void PayrollTab::render()
{
    using namespace payroll_tab;
    const PageShape shape = pageShape();
    // Fewer rows than slots can be refilled: with 50 slots a page of 12 hides the other 38, while
    // a page of 51 has to be built. A page without rows is built too, because the empty state
    // takes the place of the table.
    if (m_rowsView && m_header && shape.sameRows(m_shape) && shape.rows > 0 && size_t(shape.rows) <= m_slots.size()) {
        // The header is compared on its own, so a new count or filter does not cost the rows their
        // widgets.
        if (!(shape.header == m_shape.header))
            m_header = m_frame->replaceHeader(m_header, headerParts(m_header->parentWidget()));
        m_shape = shape;
        refillRows();
        return;
    }
    // The slots refer to widgets of the content being replaced, so they are dropped before the new
    // content begins. A row button pressed late then finds no slot at its index and does nothing.
    m_slots.clear();
    m_rowsView = nullptr;
    m_pager = nullptr;
    m_rowsColumn = nullptr;
    m_shape = shape;
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("payrollContent"));
    QWidget* page = column->parentWidget();
    const PayrollListPage& result = m_state->result();
    m_header = m_frame->header(headerParts(page), page);
    column->addWidget(m_header);

    const PageSlice<PayrollListRow>& slice = result.slice;
    // An empty page before the first answer says that it is loading; after it, m_state picks the
    // text.
    if (slice.rows.isEmpty()) {
        column->addWidget(hrEmptyState(QStringLiteral("\U0001F4B5"), m_state->delivered() ? kv::t(m_state->emptyKey()) : text("loading"),
                                       QStringLiteral("payrollEmpty"), QStringLiteral("payrollEmptyText"), page));
    } else {
        column->addWidget(hrListScroll(page, QStringLiteral("payrollScroll"),
                                       [&](QVBoxLayout* rows, QWidget* holder) {
                                           // This builder captures locals by reference and so must
                                           // not outlive render(). The rows are added and the
                                           // column is remembered before placePager(), which looks
                                           // up the rows' place in that column.
                                           m_rowsView = isWide() ? buildTable(slice, holder) : buildCards(slice, holder);
                                           rows->addWidget(m_rowsView);
                                           m_rowsColumn = rows;
                                           placePager(slice);
                                       }),
                          1);
    }
    m_frame->endContent();
}

void PayrollTab::refillRows()
{
    const PageSlice<PayrollListRow>& slice = m_state->result().slice;
    {
        // The inner block ends the batch before the table, the pager and the layouts are dealt
        // with: until its destructor runs the rows' layout is off, and settleRows() could not lay
        // them out.
        payroll_tab::ShownBatch batch(m_rowsView);
        const ShowPart show = [&batch](QWidget* part, bool shown) { batch.show(part, shown); };
        for (size_t i = 0; i < m_slots.size(); ++i) {
            RowSlot& slot = m_slots[i];
            const bool holds = i < size_t(slice.rows.size());
            if (holds != slot.shown) {
                slot.shown = holds;
                // This shows all of the slot's parts, both status chips and both pay buttons among
                // them. fillSlot() hides the ones that do not apply right afterwards, before
                // anything is drawn.
                for (QWidget* part : slot.parts)
                    show(part, holds);
                if (slot.cell)
                    slot.cell->setContentsMargins(payroll_tab::employeeCellMargins(holds));
            }
            if (holds)
                fillSlot(slot, slice.rows[qsizetype(i)], show);
        }
    }
    // PayrollTableFrame has no Q_OBJECT, so qobject_cast cannot pick it out. For the cards the
    // cast gives null, and they have no rules to count.
    if (auto* table = dynamic_cast<payroll_tab::PayrollTableFrame*>(m_rowsView.data()))
        table->setRows(int(slice.rows.size()));
    // Another page starts at its first row, as a page built anew in a new scroll view did.
    if (slice.page != m_pagerPage)
        if (QScrollArea* scroll = payroll_tab::scrollAbove(m_rowsView))
            scroll->verticalScrollBar()->setValue(0);
    // Must follow the comparison above, because placePager() overwrites m_pagerPage with the page
    // now shown.
    placePager(slice);
    payroll_tab::settleRows(m_rowsView, m_rowsColumn);
}

// Brings the pager in line with the slice: left alone when nothing changed, updated in place when
// one is still needed, removed when it no longer is, and made when the first one is needed.
void PayrollTab::placePager(const PageSlice<PayrollListRow>& slice)
{
    if (!m_rowsColumn)
        return;
    if (m_pager && slice.page == m_pagerPage && slice.pageCount == m_pagerPageCount && slice.total == m_pagerTotal)
        return;
    if (!m_pager && !slice.needsPager())
        return;
    QWidget* holder = m_rowsColumn->parentWidget();
    // The place right below the rows: rows at index 0 put the pager at 1. Removing the old pager
    // does not shift this, since it stood after the rows.
    int at = m_rowsColumn->indexOf(m_rowsView.data()) + 1;
    m_pagerPage = slice.page;
    m_pagerPageCount = slice.pageCount;
    m_pagerTotal = slice.total;
    // A press on the pager asks for a page and returns; its page arrives on a later turn, so the
    // pager pressed is shown its new page in place.
    if (m_pager && slice.needsPager()) {
        m_pager->showPage(slice.page, slice.pageCount, slice.total);
        return;
    }
    // Reached with no pager, where deleting null does nothing, or with one the slice no longer
    // needs; a deleted widget leaves its layout by itself.
    delete m_pager.data();
    ListPager* pager = ListFrame::pager(slice, [this](int chosen) { setPage(chosen); }, holder);
    if (!pager)
        return;
    pager->setObjectName(QStringLiteral("payrollPager"));
    m_rowsColumn->insertWidget(at, pager);
    m_pager = pager;
}

// Puts a payslip into a slot's widgets, for a first build and for a refill alike. The caller's
// show decides how parts appear: at once while building, through the batch in refillRows().
void PayrollTab::fillSlot(RowSlot& slot, const PayrollListRow& row, const ShowPart& show) const
{
    const PayrollRecord& payslip = row.payslip;
    // The buttons read this copy when pressed, so it has to change together with the texts.
    slot.row = row;
    slot.avatar->setPhoto(row.photo);
    slot.avatar->setName(row.employeeName.value_or(QString()));
    slot.name->setText(PayrollTabState::employeeName(row));
    const QString place = PayrollTabState::placeLine(row);
    slot.place->setText(place);
    show(slot.place, !place.isEmpty());
    const QString values[] = {kv::t(payslip.payslipType),    periodText(payslip),        depotMoney(payslip.basicSalary),
                              depotMoney(payslip.earnings), depotMoney(payslip.deductions), m_state->netText(payslip)};
    // The number of labels tells the two forms apart: the table makes six, a card five.
    if (slot.values.size() == 6) {
        for (int i = 0; i < 6; ++i)
            slot.values[i]->setText(values[i]);
    } else {
        // The cards join the month and the type on one line.
        slot.values[0]->setText(values[1] + QStringLiteral(" \u00B7 ") + values[0]);
        // A card's first label used up two values, so the rest are shifted by one: label 1 takes
        // values[2], the basic salary, and label 4 takes values[5], the net.
        for (int i = 1; i < slot.values.size(); ++i)
            slot.values[i]->setText(values[i + 1]);
    }
    const bool paid = payslip.status == PayrollStatus::paid;
    show(slot.paid, paid);
    show(slot.unpaid, !paid);
    // The two pay buttons are made only with the edit right, so either may be null here.
    if (slot.pay)
        show(slot.pay, !paid);
    if (slot.unpay)
        show(slot.unpay, paid);
}

QHBoxLayout* PayrollTab::statusChips(RowSlot& slot, QWidget* parent)
{
    using namespace payroll_tab;
    // Both chips are drawn and one shows: a row that changes status keeps its polished widgets.
    auto* chips = new QHBoxLayout;
    chips->setContentsMargins(0, 0, 0, 0);
    slot.paid = rowLabel(text("payrollPaid"), parent, QStringLiteral("payrollStatusPaid"));
    slot.unpaid = rowLabel(text("payrollUnpaid"), parent, QStringLiteral("payrollStatusUnpaid"));
    for (QLabel* chip : {slot.paid, slot.unpaid}) {
        // Replaces the leading alignment from rowLabel(), so the word stands in the middle of its
        // ground.
        chip->setAlignment(Qt::AlignCenter);
        chips->addWidget(chip);
    }
    return chips;
}

// Makes the avatar and the labels without content, for fillSlot() to fill. The layout is kept in
// the slot because refillRows() changes its margins when the row is hidden or shown.
QHBoxLayout* PayrollTab::employeeCell(RowSlot& slot, QWidget* parent)
{
    using namespace payroll_tab;
    auto* line = new QHBoxLayout;
    line->setContentsMargins(employeeCellMargins(true));
    line->setSpacing(8);
    slot.cell = line;
    slot.avatar = new HrAvatar(std::nullopt, QString(), 32, parent);
    line->addWidget(slot.avatar);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    slot.name = rowLabel(QString(), parent, QStringLiteral("payrollEmployeeName"));
    slot.place = rowLabel(QString(), parent, QStringLiteral("payrollEmployeePlace"));
    names->addWidget(slot.name);
    names->addWidget(slot.place);
    line->addLayout(names, 1);
    return line;
}

QHBoxLayout* PayrollTab::rowActions(int index, QWidget* parent)
{
    using namespace payroll_tab;
    // The caller has already sized m_slots, so this reference holds while the row is built. The
    // buttons keep the index instead, as the vector may be cleared or resized before a press.
    RowSlot& slot = m_slots[size_t(index)];
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    // Each button acts on the row its slot shows when pressed.
    const auto button = [&](const char* key, const QString& name, std::function<void(const PayrollListRow&)> act) {
        auto* pressed = new QPushButton(text(key), parent);
        pressed->setObjectName(name);
        pressed->setFlat(true);
        connect(pressed, &QPushButton::clicked, this, [this, index, act = std::move(act)] {
            if (size_t(index) >= m_slots.size())
                return;
            // Copied at the press, so the queued action works on the payslip that was on view
            // then, even if a refill gives the slot another row before it runs.
            const PayrollListRow row = m_slots[size_t(index)].row;
            QMetaObject::invokeMethod(this, [act, row] { act(row); }, Qt::QueuedConnection);
        });
        line->addWidget(pressed);
        return pressed;
    };
    // The actions run on a later turn and carry this pointer, so each can test that the tab still
    // exists.
    const QPointer<PayrollTab> self(this);
    button("view", QStringLiteral("payrollOpen"), [self](const PayrollListRow& row) {
        if (self)
            self->openPayslip(row.payslip.id);
    });
    if (m_rights.can(PermAction::edit)) {
        slot.pay = button("payrollMarkPaid", QStringLiteral("payrollMarkPaid"), [self](const PayrollListRow& row) {
            if (self)
                self->openPay(row);
        });
        slot.unpay = button("payrollMarkUnpaid", QStringLiteral("payrollMarkUnpaid"), [self](const PayrollListRow& row) {
            if (self)
                self->markUnpaid(row.payslip);
        });
    }
    // Printing needs no edit right.
    button("print", QStringLiteral("payrollPrint"), [self](const PayrollListRow& row) {
        if (!self)
            return;
        printPayslip(self, self->m_env, self->m_state->currencyCode(row.payslip.currencyId),
                     PayrollPrintEmployee{row.departmentName, row.designationName, row.employeeName.value_or(QString()), std::nullopt},
                     row.payslip);
    });
    if (m_rights.can(PermAction::delete_)) {
        button("delete", QStringLiteral("payrollDelete"), [self](const PayrollListRow& row) {
            if (self)
                self->deletePayslip(row.payslip);
        });
    }
    return line;
}

QWidget* PayrollTab::buildTable(const PageSlice<PayrollListRow>& slice, QWidget* parent)
{
    using namespace payroll_tab;
    const ThemeColors colours = ThemeColors::of(this);
    auto* table = new PayrollTableFrame(colours.border, parent);
    table->setObjectName(QStringLiteral("payrollTable"));
    table->setStyleSheet(rowsSheet(colours));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    // A width of 0 marks the column that stretches. The other eight ask for 900 pixels; with eight
    // gaps of 8 and the side margins that makes 980, and what is left goes to the employee.
    const struct {
        const char* key;
        int width;
    } columns[] = {{"attendanceEmployee", 0}, {"type", 84},          {"payrollMonth", 110},     {"basicSalary", 100},
                   {"payrollEarnings", 100},  {"payrollDeductions", 100}, {"payrollNetSalary", 120}, {"status", 96},
                   {"action", 190}};
    int c = 0;
    for (const auto& col : columns) {
        auto* head = rowLabel(text(col.key), table, QStringLiteral("payrollHeaderCell"));
        if (col.width > 0) {
            head->setFixedWidth(col.width);
            grid->setColumnMinimumWidth(c, col.width);
        }
        grid->addWidget(head, 0, c);
        grid->setColumnStretch(c, col.width > 0 ? 0 : 1);
        ++c;
    }
    // Sized once before the loop: growing the vector row by row could move the slots while
    // references to them are in use.
    m_slots.resize(size_t(slice.rows.size()));
    for (int row = 1; row <= slice.rows.size(); ++row) {
        RowSlot& slot = m_slots[size_t(row - 1)];
        grid->addLayout(employeeCell(slot, table), row, 0);
        const char* const names[] = {"payrollTableCell", "payrollPeriodCell", "payrollTableCell",
                                     "payrollTableCell", "payrollTableCell",  "payrollNetCell"};
        // The order is that of the values in fillSlot(), which fills by position: i = 0 is the
        // type in grid column 1, i = 5 the net salary in column 6.
        for (int i = 0; i < 6; ++i) {
            auto* cell = rowLabel(QString(), table, QString::fromLatin1(names[i]));
            // The figures stand on the trailing edge.
            if (i >= 2)
                cell->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            grid->addWidget(cell, row, 1 + i);
            slot.values << cell;
        }
        grid->addLayout(statusChips(slot, table), row, 7, Qt::AlignCenter);
        grid->addLayout(rowActions(row - 1, table), row, 8, Qt::AlignCenter);
        // Runs after the row's last cell is added. A widget missing from parts would stay on view
        // when a shorter page hides the row.
        for (int column = 0; column < grid->columnCount(); ++column)
            collectWidgets(grid->itemAtPosition(row, column), slot.parts);
        fillSlot(slot, slice.rows[row - 1], setShown);
    }
    table->setRows(int(slice.rows.size()));
    return table;
}

QWidget* PayrollTab::buildCards(const PageSlice<PayrollListRow>& slice, QWidget* parent)
{
    using namespace payroll_tab;
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("payrollCards"));
    box->setStyleSheet(rowsSheet(colours));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_slots.resize(size_t(slice.rows.size()));
    for (int i = 0; i < slice.rows.size(); ++i) {
        RowSlot& slot = m_slots[size_t(i)];
        auto* card = new PayrollCardFrame(box);
        card->setObjectName(QStringLiteral("payrollCard"));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        lines->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->addLayout(employeeCell(slot, card), 1);
        QHBoxLayout* chips = statusChips(slot, card);
        top->addLayout(chips, 0);
        top->setAlignment(chips, Qt::AlignTop);
        lines->addLayout(top);
        const QString labels[] = {text("payrollMonth") + QStringLiteral(" \u00B7 ") + text("type"), text("basicSalary"),
                                  text("payrollEarnings"), text("payrollDeductions"), text("payrollNetSalary")};
        // The labels follow the order in which fillSlot() fills a card, the month and type first
        // and the net salary last. A fact added or moved here has to be matched there, and six
        // facts would be taken for a table row.
        for (const QString& label : labels) {
            auto* fact = new QHBoxLayout;
            fact->addWidget(rowLabel(label, card, QStringLiteral("payrollFact")));
            fact->addStretch(1);
            auto* value = rowLabel(QString(), card, QStringLiteral("payrollFactValue"));
            fact->addWidget(value);
            slot.values << value;
            lines->addLayout(fact);
        }
        auto* actionRow = new QHBoxLayout;
        actionRow->addStretch(1);
        actionRow->addLayout(rowActions(i, card));
        lines->addLayout(actionRow);
        column->addWidget(card);
        // The card is the slot's one part, since hiding it hides all it holds; a table row has no
        // such box and lists its widgets one by one.
        slot.parts = {card};
        fillSlot(slot, slice.rows[i], setShown);
    }
    return box;
}

void PayrollTab::openGenerate()
{
    // Neither a second dialog nor one during a running generation is opened, and the add right is
    // asked for again although the button is only made with it.
    if (m_generating || m_dialog || !m_rights.guard(PermAction::add))
        return;
    const QPointer<PayrollTab> self(this);
    auto* dialog = new GeneratePayrollDialog(
        m_db, m_env.tenant(), m_env.runOnWorker, [env = m_env] { return env.now().date(); },
        [self](PayrollPeriod period) {
            if (self)
                self->generate(period);
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    // open() returns at once; the chosen period comes back through the callback above.
    dialog->open();
}

void PayrollTab::generate(const PayrollPeriod& period)
{
    using namespace payroll_tab;
    if (m_generating || !m_db)
        return;
    // Set before the work is handed over, so a second request returns at the test above until the
    // completion clears it.
    m_generating = true;
    if (m_generateButton)
        setButtonBusy(m_generateButton, true, QStringLiteral("\u002B ") + text("generatePayroll"), QColor::fromRgba(tone::onAccent));
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    // Shared by the two functions below: the work writes it, and the completion reads it once the
    // work is done.
    auto outcome = std::make_shared<GenerationOutcome>();
    const QPointer<PayrollTab> self(this);
    // A copy, so the completion can still push when the tab no longer exists.
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, period, outcome](AppDatabase& db) {
            const auto staff = db.employees().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}});
            // Tested first so that "nobody to pay" can be told from "all payslips exist already",
            // where the service runs but creates none.
            if (employeesForPayroll(staff, period, tenant).empty()) {
                outcome->nobodyPayable = true;
                return;
            }
            outcome->made = PayrollService(db, tenant, user).generate(staff, period);
        },
        [self, env, outcome, period](std::exception_ptr error) {
            // Comes before the test of the tab, because the run's writes stand whether or not the
            // tab is still open.
            if (!error && !outcome->nobodyPayable)
                env.push();
            if (!self) {
                if (error)
                    logWarning("Payroll", QStringLiteral("[Payroll] generation failed: ") + exceptionText(error));
                return;
            }
            // Cleared ahead of every outcome below, so that an error or an empty run also frees
            // the button.
            self->m_generating = false;
            // A page drawn meanwhile is filled again in place, the button with it.
            if (self->m_generateButton)
                setButtonBusy(self->m_generateButton, false, QStringLiteral("\u002B ") + text("generatePayroll"),
                              QColor::fromRgba(tone::onAccent));
            self->requestRender();
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            if (outcome->nobodyPayable) {
                AppNotify::error(text("payrollNoEmployees"));
                return;
            }
            // Told in addition to the result: 3 payslips made and 1 person left out give this
            // notice first and then the success message with 3.
            if (!outcome->made.leftOut.empty())
                AppNotify::info(leftOutText(outcome->made.leftOut));
            if (outcome->made.created == 0) {
                AppNotify::info(text("payrollAlreadyGenerated"));
                return;
            }
            AppNotify::success(text("payrollGenerated").replace(QStringLiteral("{count}"), QString::number(outcome->made.created)));
            // Turns the list to the period just generated and reads it again, so the new payslips
            // come into view.
            self->setPeriodFilter(period.key());
        });
}

void PayrollTab::openPay(const PayrollListRow& row)
{
    if (m_payDialog || !m_rights.guard(PermAction::edit) || !m_db)
        return;
    // The name, the period and the currency are worked out now from the pressed row, so the dialog
    // does not depend on what the list shows later.
    PayrollPayRequest request{m_state->currencyCode(row.payslip.currencyId), PayrollTabState::employeeName(row),
                              periodText(row.payslip), row.payslip};
    const QPointer<PayrollTab> self(this);
    const QString id = row.payslip.id;
    m_payDialog = showPayrollPayDialog(this, m_env, std::move(request), [self, id](std::optional<PayrollPayDialogState::Choice> choice) {
        // A cancelled dialog posts nothing and says nothing.
        if (self && choice)
            self->markPaid(id, *choice);
    });
}

// Called with the dialog's choice; the edit right was asked for in openPay(), before the dialog
// was shown.
void PayrollTab::markPaid(const QString& payslipId, const PayrollPayDialogState::Choice& choice)
{
    using namespace payroll_tab;
    if (payslipId.isEmpty() || !m_db)
        return;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QPointer<PayrollTab> self(this);
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, payslipId, choice](AppDatabase& db) { PayrollService(db, tenant, user).markPaid(payslipId, choice.account, choice.date); },
        [self, env](std::exception_ptr error) {
            // A failure is logged even when the tab is gone, while the message needs the tab.
            // Nothing is pushed in that case.
            if (error) {
                logWarning("Payroll", QStringLiteral("paying failed: ") + exceptionText(error));
                if (self)
                    AppNotify::error(exceptionText(error));
                return;
            }
            // The list is not reloaded by hand here; payrollListTables() names the tables whose
            // writes have it read again.
            env.push();
            if (self)
                AppNotify::success(text("payrollMarkedPaid"));
        });
}

void PayrollTab::markUnpaid(const PayrollRecord& payslip)
{
    using namespace payroll_tab;
    if (!m_rights.guard(PermAction::edit) || !m_db)
        return;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    // The id is copied because the work may run after the caller's payslip is gone.
    const QString id = payslip.id;
    const QPointer<PayrollTab> self(this);
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db, [tenant, user, id](AppDatabase& db) { PayrollService(db, tenant, user).markUnpaid(id); },
        [self, env](std::exception_ptr error) {
            if (error) {
                logWarning("Payroll", QStringLiteral("[Payroll] unpaying failed: ") + exceptionText(error));
                if (self)
                    AppNotify::error(exceptionText(error));
                return;
            }
            env.push();
            if (self)
                AppNotify::success(text("payrollMarkedUnpaid"));
        });
}

void PayrollTab::openPayslip(const QString& payslipId)
{
    using namespace payroll_tab;
    QVBoxLayout* layout = m_frame->newFormPage(QStringLiteral("payrollDetailFormPage"), text("payslip"), [this] {
        const QPointer<PayrollTab> self(this);
        // The tab is tested after the question, as it may have been closed by the time the answer
        // is there.
        if (!mayDropTypedInput() || !self)
            return;
        // Queued so that this handler has returned before closePayslip() leaves the page it was
        // called from.
        QMetaObject::invokeMethod(this, &PayrollTab::closePayslip, Qt::QueuedConnection);
    });
    m_detail = new PayrollDetailPage(m_env, payslipId, m_rights, m_frame->formPage());
    layout->addWidget(m_detail, 1);
    m_frame->showFormPage();
}

void PayrollTab::closePayslip()
{
    m_detail = nullptr;
    m_frame->showList();
    // The payslip may have been changed on its page, so the list is read again on the way back.
    reload();
}

void PayrollTab::deletePayslip(const PayrollRecord& payslip)
{
    using namespace payroll_tab;
    const PermissionTest guard = m_rights.deleteGuard();
    const QPointer<PayrollTab> self(this);
    // The environment's own question is used when it has one, the common dialog otherwise; both
    // are given the same permission test.
    const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
    // self is tested first: if the tab went away during the question, m_db is a member of a
    // destroyed object and must not be read.
    if (!self || !confirmed || !m_db)
        return;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = payslip.id;
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db, [tenant, user, id](AppDatabase& db) { PayrollService(db, tenant, user).remove(id); },
        [self, env](std::exception_ptr error) {
            if (error) {
                logWarning("Payroll", QStringLiteral("[Payroll] deleting failed: ") + exceptionText(error));
                if (self)
                    AppNotify::error(exceptionText(error));
                return;
            }
            // As with the other writes, the push does not depend on the tab, and only the message
            // does.
            env.push();
            if (self)
                AppNotify::success(text("payrollDeleted"));
        });
}
