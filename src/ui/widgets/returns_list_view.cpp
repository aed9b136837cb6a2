/*
 * Builds the screen that lists sales or purchase returns and draws it from m_state. A filter or
 * page action changes the state, load() has m_reader fetch a page through loadReturnsPage, the
 * answer goes back into the state, and render() builds the header plus either the list or the
 * chosen return's detail. Picking a row takes a second path: m_itemsReader brings the items first,
 * and the selection is made when they arrive. Cancelling runs the callback in m_look, then pushes,
 * clears the selection and reads again. Because render() builds the content anew, the pager and
 * the detail panel's buttons defer their work to the next turn of the event loop.
 */
#include "ui/widgets/returns_list_view.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sync_push.h"
#include "session/app_state.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "session/background_reader.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/return_colors.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/return_detail_panel.h"
#include "ui/widgets/returns_table_header.h"
#include "ui/widgets/tap_frame.h"

#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace returns_list_view {

constexpr int kMargin = 16;
// Shares the breakpoint that puts the detail panel beside the preview, so changing
// breakpoint::wide moves both.
constexpr int kTableMinWidth = breakpoint::wide;
constexpr int kPanelWidth = 460;

QString keyText(const QString& key)
{
    return kv::t(key);
}

// The sheet is a bare list of declarations ending in a semicolon, which lets table() append a
// border to it for the credit note tag. QColor::name() gives #rrggbb, so an alpha value in the
// colour is dropped.
QLabel* text(const QString& value, QWidget* parent, const QColor& colour, int px, bool bold = false)
{
    auto* l = new QLabel(value, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

// A 36 × 36 square with a border: muted until hovered.
QToolButton* iconButton(const QString& name, const QString& glyph, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setFixedSize(36, 36);
    const ThemeColors c = ThemeColors::of(parent);
    // Each arg() call fills the lowest placeholders still open: the three names take %1 to %3, the
    // font size %4 and the hover surface %5. Reordering the calls would put values in the wrong
    // rules.
    b->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: 1px solid %2; border-radius: 8px; "
                                    "font-size: %4px; } QToolButton:hover { color: %3; background: %5; }")
                         .arg(c.muted.name(), c.border.name(), c.text.name())
                         .arg(fontPx::title)
                         .arg(c.surfaceAlt.name()));
    return b;
}

// One return in the table; alternate surface while hovered.
class ReturnRowFrame : public TapFrame {
public:
    // Tinted once here so the row has its border before the pointer first enters it;
    // hoverChanged() repeats the same step.
    ReturnRowFrame(std::function<void()> onTap, QWidget* parent)
        : TapFrame(std::move(onTap), parent)
    {
        tint();
    }

protected:
    void hoverChanged() override { tint(); }

private:
    void tint()
    {
        const ThemeColors c = ThemeColors::of(this);
        // The row is matched through the object name returnRow, which table() sets just after
        // construction. The class has no Q_OBJECT, so its own name is not known to style sheets;
        // renaming the row there would lose the border and the hover colour.
        setStyleSheet(QStringLiteral("ReturnRowFrame, QFrame#returnRow { background: %1; border: none; border-top: 1px solid %2; }")
                          .arg(isHovered() ? c.surfaceAlt.name() : QStringLiteral("transparent"), c.border.name()));
    }
};

} // namespace returns_list_view
} // namespace

// Members are initialised in the order the class declares them, so m_rights and m_state can read
// m_env and m_look after the parameters were moved into them. Moving m_rights above either of
// those in the class would break this.
ReturnsListView::ReturnsListView(ReturnsListEnvironment env, ReturnsListLook look, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_look(std::move(look))
    , m_rights(m_env.permissions, m_look.module)
    , m_state(std::make_unique<ReturnsListState>(m_look.kind))
{
    using namespace returns_list_view;
    setObjectName(m_look.name);
    // Opened before the two readers below, which both take this handle. It may be null: then
    // m_reader is not created and load() returns at once.
    m_db = m_env.openDatabase();
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("returnsSearch"), QString());
    m_frame->listLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_itemsReader = new BackgroundReader(this);
    m_itemsReader->setObjectName(QStringLiteral("returnItemsReader"));
    m_itemsReader->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    const bool sales = m_look.kind == ReturnsKind::sales;
    // The table names follow the kind, so a sales list names sales_returns and sales_return_items
    // and a purchase list the other pair. The reader also gets load() as its callback.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db,
            QSet<QString>{sales ? QStringLiteral("sales_returns") : QStringLiteral("purchase_returns"),
                          sales ? QStringLiteral("sales_return_items") : QStringLiteral("purchase_return_items")},
            [this] { load(); });
    // Rights decide whether the header offers a new return and what the detail panel may do, so a
    // change redraws from the present state without reading again.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &ReturnsListView::render);
    // Drawn once before the first read, so there is content on screen while load() waits for its
    // answer.
    render();
    load();
}

// The callbacks of both readers use this, m_state and m_frame. Both are halted here, before the
// members are destroyed, since m_itemsReader itself is a child object that lives on until the
// QWidget base is torn down.
ReturnsListView::~ReturnsListView()
{
    if (m_reader)
        m_reader->stop();
    m_itemsReader->cancel();
}

// Filter and page are taken from the state at the moment of the call, so callers change the state
// first and call this afterwards.
void ReturnsListView::load()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), m_state->page(), loadReturnsPage, [this](ReturnsListPage page) {
        const int total = page.slice.total;
        // False on the first answer, when m_lastTotal is still empty, so a page set before the
        // first read is kept.
        const bool countChanged = m_lastTotal && *m_lastTotal != total;
        // Stored before the possible second load(), which is what ends the repetition. With 40
        // returns and page 2 showing, an answer of 39 stores 39, goes to page 0 and reads again;
        // the next answer is 39 too, so it is drawn.
        m_lastTotal = total;
        m_state->setResult(std::move(page));
        // A list whose length changed starts again on its first page.
        if (countChanged && m_state->page() != 0) {
            m_state->setPage(0);
            load();
            return;
        }
        render();
    });
}

void ReturnsListView::refresh()
{
    load();
}

// The read starts after the pager's own click handling has returned, because the redraw that
// follows builds a new pager. The page number is stored at once, so a read started in between
// already uses it.
void ReturnsListView::showPage(int page)
{
    m_state->setPage(page);
    QTimer::singleShot(0, this, &ReturnsListView::load);
}

void ReturnsListView::openDateRange()
{
    // A chooser in the environment takes the place of the built-in dialog; both are given the
    // present range as their starting point.
    std::optional<DateRangeResult> answer;
    if (m_env.chooseDateRange)
        answer = m_env.chooseDateRange(this, m_state->rangeFrom(), m_state->rangeTo());
    else
        answer = showAppDateRangeDialog(this, m_state->rangeFrom(), m_state->rangeTo());
    // A dismissed dialog and an answer with both ends empty leave the range as it is. Clearing is
    // done by the ✕ button, which calls setRange() with two empty ends. One filled end is enough
    // to set a half-open range.
    if (answer && (answer->from || answer->to))
        setRange(answer->from, answer->to);
}

void ReturnsListView::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_state->setRange(std::move(from), std::move(to));
    load();
}

void ReturnsListView::toggleCreditNotes()
{
    m_state->toggleCreditNotesOnly();
    load();
}

// The selection is made after the items arrive, so until then the list stays on screen and the
// panel is not drawn with a new row and old items.
void ReturnsListView::selectReturn(const ReturnRow& row)
{
    const ReturnsKind kind = m_look.kind;
    const QString tenant = m_env.tenant();
    const QString id = row.id;
    // The reading function captures copies of kind, tenant and id and does not touch the view, so
    // it can run on another thread. The row is copied into the answer as well, because the
    // reference may belong to a row widget that a redraw has replaced by then.
    m_itemsReader->start([kind, tenant, id](AppDatabase& db) { return loadReturnItems(db, kind, tenant, id); },
                         [this, row](std::vector<ReturnItemRow> items) {
                             m_state->selectReturn(row, std::move(items));
                             render();
                             // Read the chosen row again with the page, so a change elsewhere shows.
                             load();
                         },
                         [](const QString&) {});
}

// Goes back to the list from the page already held in the state, without a new read.
void ReturnsListView::closeDetail()
{
    m_state->clearSelection();
    render();
}

void ReturnsListView::cancelReturn()
{
    using namespace returns_list_view;
    // Stops a second cancel while one is under way and covers a selection that was cleared between
    // the click and this deferred call.
    if (!m_state->selected() || m_state->cancelling() || !m_db)
        return;
    // A copy, so the return that gets cancelled is the one named in the question even if the
    // selection changes while the dialog is open.
    const ReturnRow row = *m_state->selected();
    const QString title = keyText(QStringLiteral("cancelReturn"));
    const QString message = kv::t(m_look.confirmKey, {{QStringLiteral("returnNo"), row.returnNo}});
    const QString yes = keyText(QStringLiteral("yesCancelIt"));
    const QString no = keyText(QStringLiteral("noKeepIt"));
    // Both paths check the delete right. With a confirm callback the guard comes first and a
    // refusal skips the question; the built-in dialog receives the guard and applies it itself.
    const bool confirmed = m_env.confirmCancel
        ? m_rights.guard(PermAction::delete_) && m_env.confirmCancel(this, title, message, yes, no)
        : confirmDeleteAction(this, message, title, m_rights.deleteGuard(), ConfirmDeleteLabels{yes, no});
    if (!confirmed)
        return;
    // The flag makes a repeated call return early and reaches the panel through detail(). Each way
    // out below must reset it, or this return could not be cancelled again.
    m_state->setCancelling(true);
    render();
    try {
        // A refusal arrives as an exception. The selection is then kept, so the user sees the
        // error with the same detail still open and can try again.
        m_look.cancel(*m_db, m_env, row.id);
    } catch (const std::exception& error) {
        m_state->setCancelling(false);
        AppNotify::error(m_look.failureText(error));
        render();
        return;
    }
    // Reached after a successful cancel; a failed one has nothing to send.
    m_env.push();
    m_state->setCancelling(false);
    // Cleared before drawing, so render() shows the list again. The load() after it brings the new
    // status and figures.
    m_state->clearSelection();
    render();
    load();
}

void ReturnsListView::newReturn()
{
    // The header hides its button without this right, but the method is public, so the right is
    // checked here as well.
    if (!m_rights.guard(PermAction::add))
        return;
    // The callback may be unset, in which case nothing happens. The list is read again when it
    // reports true.
    if (m_env.newReturn && m_env.newReturn(this))
        load();
}

void ReturnsListView::resizeEvent(QResizeEvent* event)
{
    using namespace returns_list_view;
    QWidget::resizeEvent(event);
    // The frame's margins are taken off both sides before comparing. If breakpoint::wide is 900,
    // the widget must be 932 wide for the side-by-side detail, since 932 - 32 = 900.
    const int width = event->size().width() - 2 * kMargin;
    const bool wide = width >= breakpoint::medium;
    const bool side = width >= breakpoint::wide;
    // Redraws when a breakpoint is crossed and not for each pixel of a drag, as render() rebuilds
    // the content. Both flags start as true, so a narrow first size also triggers it.
    if (wide != m_wide || side != m_sideBySide) {
        m_wide = wide;
        m_sideBySide = side;
        render();
    }
}

int ReturnsListView::contentWidth() const
{
    using namespace returns_list_view;
    return width() - 2 * kMargin;
}

// Offers the base symbol to the state before each use, so a value that becomes available later is
// picked up at the next draw. The state decides which symbol results.
QString ReturnsListView::symbol()
{
    if (m_env.baseSymbol)
        m_state->offerSymbol(m_env.baseSymbol());
    return m_state->symbol();
}

// The one place where content is built. The helper methods read the state and return new widgets
// parented to the content, so after a state change this must run for the screen to follow.
void ReturnsListView::render()
{
    QVBoxLayout* layout = m_frame->beginContent(QStringLiteral("returnsContent"));
    QWidget* content = layout->parentWidget();
    layout->setSpacing(16);
    layout->addWidget(header(content));
    if (m_state->selected()) {
        layout->addWidget(detail(content), 1);
    } else {
        layout->addWidget(figures(content));
        layout->addWidget(filterBar(content));
        layout->addWidget(table(content), 1);
    }
    m_frame->endContent();
    // These lists have no search: the frame's field stays out of sight.
    m_frame->search()->hide();
}

QWidget* ReturnsListView::header(QWidget* parent)
{
    using namespace returns_list_view;
    const ThemeColors c = ThemeColors::of(this);
    const ReturnColors roles = ReturnColors::of(c == ThemeColors::dark());
    auto* heading = new QWidget(parent);
    heading->setObjectName(QStringLiteral("returnsHeading"));
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // A reference into the state, used while the header is being built; the handlers connected
    // below do not capture it.
    const std::optional<ReturnRow>& chosen = m_state->selected();
    if (chosen) {
        // The arrow points towards the start of the line, so it turns round in a right-to-left
        // layout.
        QToolButton* back = iconButton(QStringLiteral("backToList"), layoutDirection() == Qt::RightToLeft ? QStringLiteral("→")
                                                                                                           : QStringLiteral("←"),
                                       keyText(QStringLiteral("back")), heading);
        connect(back, &QToolButton::clicked, this, &ReturnsListView::closeDetail);
        row->addWidget(back);
    }
    QLabel* icon = text(m_look.icon, heading, roles.returned, fontPx::headingLarge, true);
    row->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new ElidedLabel(chosen ? chosen->returnNo : keyText(m_look.titleKey), heading);
    title->setObjectName(QStringLiteral("returnsTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    titles->addWidget(title);
    QLabel* subtitle
        = text(chosen ? keyText(QStringLiteral("returnDetail")) : keyText(m_look.subtitleKey), heading, c.muted, fontPx::small);
    subtitle->setObjectName(QStringLiteral("returnsSubtitle"));
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    // The buttons get the outer parent and not the heading, because ResponsiveHeaderBar receives
    // them separately from it. In detail view the list stays empty.
    QList<QWidget*> actions;
    if (!chosen) {
        if (m_look.offersNewReturn && m_rights.can(PermAction::add)) {
            auto* add = new QPushButton(QStringLiteral("+ ") + keyText(QStringLiteral("newReturn")), parent);
            add->setObjectName(QStringLiteral("newReturn"));
            add->setMinimumHeight(36);
            add->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px; "
                                              "padding: 0 14px; font-weight: 600; }")
                                   .arg(roles.onBrand.name(), roles.brand.name()));
            connect(add, &QPushButton::clicked, this, &ReturnsListView::newReturn);
            actions.append(add);
        }
        // Covers the time before the first answer as well as a later read in progress. The glyph
        // is fixed when the header is built and changes at the next render().
        const bool busy = !m_state->loaded() || (m_reader && m_reader->loading());
        QToolButton* again
            = iconButton(QStringLiteral("refreshReturns"), busy ? QStringLiteral("⏳") : QStringLiteral("⟳"),
                         keyText(QStringLiteral("refresh")), parent);
        connect(again, &QToolButton::clicked, this, &ReturnsListView::refresh);
        actions.append(again);
    }
    return new ResponsiveHeaderBar(heading, actions, 8, parent);
}

QWidget* ReturnsListView::figures(QWidget* parent)
{
    using namespace returns_list_view;
    const ThemeColors c = ThemeColors::of(this);
    const ReturnColors roles = ReturnColors::of(c == ThemeColors::dark());
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("returnFigures"));
    // The cast gives both branches a common pointer type, so one variable serves a row of cards or
    // a column.
    QBoxLayout* layout = m_wide ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_wide ? 16 : 10);
    const auto card = [&](const QString& name, const QString& label, const QString& value, bool highlighted) {
        auto* frame = new QFrame(box);
        frame->setObjectName(name);
        // The selector needs the object name: QLabel is itself a QFrame, so a plain QFrame rule
        // would draw a border round the caption and the figure too.
        frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                                 .arg(name, c.surface.name(), c.border.name()));
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(14, 12, 14, 12);
        auto* caption = new ElidedLabel(label, frame);
        caption->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                                   .arg(c.muted.name())
                                   .arg(fontPx::small));
        v->addWidget(caption);
        QLabel* figure = text(value, frame, highlighted ? roles.returned : c.text, fontPx::display, true);
        figure->setObjectName(name + QStringLiteral("Value"));
        v->addWidget(figure);
        layout->addWidget(frame, 1);
    };
    card(QStringLiteral("countCard"), keyText(QStringLiteral("totalReturnsFiltered")), QString::number(m_state->returnCount()), false);
    card(QStringLiteral("amountCard"), keyText(QStringLiteral("totalReturnedAmount")),
         returnDetail::amountText(symbol(), m_state->totalAmount()), true);
    // Sales shows three cards and purchases two; the equal stretch of 1 shares the width among
    // however many there are.
    if (m_look.kind == ReturnsKind::sales)
        card(QStringLiteral("creditNotesCard"), keyText(QStringLiteral("creditNotes")), QString::number(m_state->creditNoteCount()),
             false);
    return box;
}

QWidget* ReturnsListView::filterBar(QWidget* parent)
{
    using namespace returns_list_view;
    const ThemeColors c = ThemeColors::of(this);
    const ReturnColors roles = ReturnColors::of(c == ThemeColors::dark());
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("returnsFilterBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#returnsFilterBar { background: %1; border: 1px solid %2; border-radius: 10px; }")
                           .arg(c.surface.name(), c.border.name()));
    const bool sales = m_look.kind == ReturnsKind::sales;
    // Purchases have the date field alone, so a row suits them even when narrow. Sales also has
    // the credit note button and stacks the two when narrow.
    QBoxLayout* layout = (m_wide || !sales) ? static_cast<QBoxLayout*>(new QHBoxLayout(bar)) : new QVBoxLayout(bar);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(m_wide ? 12 : 10);

    auto* field = new QWidget(bar);
    auto* fv = new QVBoxLayout(field);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(4);
    fv->addWidget(text(keyText(QStringLiteral("dateRange")), field, c.muted, fontPx::caption));
    auto* box = new QFrame(field);
    box->setObjectName(QStringLiteral("dateRangeBox"));
    box->setStyleSheet(QStringLiteral("QFrame#dateRangeBox { border: 1px solid %1; border-radius: 8px; }").arg(c.border.name()));
    auto* bh = new QHBoxLayout(box);
    bh->setContentsMargins(4, 2, 4, 2);
    auto* pick = new QPushButton(box);
    pick->setObjectName(QStringLiteral("dateRangeField"));
    pick->setFlat(true);
    const auto dateOf = [](const std::optional<QDateTime>& d) { return returnDetail::dateText(d); };
    if (!m_state->rangeFrom() && !m_state->rangeTo()) {
        pick->setText(QStringLiteral("📅  ") + keyText(QStringLiteral("selectDates")));
        pick->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; text-align: left; border: none; }").arg(c.muted.name()));
    } else {
        // Three cases remain here. Both ends give "from – to", a start alone gives its date, and
        // an end alone gives its date without a dash.
        QString shown = m_state->rangeFrom() ? dateOf(m_state->rangeFrom()) : QString();
        if (m_state->rangeFrom() && m_state->rangeTo())
            shown += QStringLiteral(" – ") + dateOf(m_state->rangeTo());
        else if (!m_state->rangeFrom())
            shown = dateOf(m_state->rangeTo());
        pick->setText(shown);
        pick->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; text-align: left; border: none; }").arg(c.text.name()));
    }
    connect(pick, &QPushButton::clicked, this, &ReturnsListView::openDateRange);
    bh->addWidget(pick, 1);
    if (m_state->hasRange()) {
        auto* clear = new QToolButton(box);
        clear->setObjectName(QStringLiteral("clearRange"));
        clear->setText(QStringLiteral("✕"));
        clear->setAutoRaise(true);
        // Two empty ends remove the filter and read the list again.
        connect(clear, &QToolButton::clicked, this, [this] { setRange(std::nullopt, std::nullopt); });
        bh->addWidget(clear);
    }
    fv->addWidget(box);
    layout->addWidget(field, m_wide ? 1 : 0);

    if (sales) {
        const bool on = m_state->creditNotesOnly();
        // The mark, the checked state and the colours all come from m_state. A click changes the
        // state and the button is built again after the read, so the state stays the one source.
        auto* chip = new QPushButton((on ? QStringLiteral("☑  ") : QStringLiteral("☐  ")) + keyText(QStringLiteral("creditNotesOnly")),
                                     bar);
        chip->setObjectName(QStringLiteral("creditNotesOnly"));
        chip->setCheckable(true);
        chip->setChecked(on);
        chip->setMinimumHeight(34);
        const QColor tint = on ? roles.returned : c.muted;
        chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; "
                                           "border-radius: 8px; padding: 0 12px; }")
                                .arg(tint.name(), on ? roles.returned.name() : c.border.name()));
        connect(chip, &QPushButton::clicked, this, &ReturnsListView::toggleCreditNotes);
        // In a row the button sits at the bottom, level with the date box and not with the caption
        // above it. In a column it has no alignment and fills the width.
        layout->addWidget(chip, 0, m_wide ? Qt::AlignBottom : Qt::Alignment());
    }
    // The field has stretch 0 here, so this stretch takes the remaining width and keeps the field
    // at its natural size.
    if (!m_wide && !sales)
        layout->addStretch();
    return bar;
}

QWidget* ReturnsListView::table(QWidget* parent)
{
    using namespace returns_list_view;
    const ThemeColors c = ThemeColors::of(this);
    const ReturnColors roles = ReturnColors::of(c == ThemeColors::dark());
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("returnsTable"));
    frame->setStyleSheet(QStringLiteral("QFrame#returnsTable { background: %1; border: 1px solid %2; border-radius: 10px; }")
                             .arg(c.surface.name(), c.border.name()));
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    // An unread list and an empty one share this note with different texts. Returning here means
    // that neither gets column headings or a pager.
    if (!m_state->loaded() || m_state->returns().isEmpty()) {
        QLabel* note = text(m_state->loaded() ? keyText(m_look.emptyKey) : keyText(QStringLiteral("loading")), frame, c.muted, fontPx::body);
        note->setObjectName(QStringLiteral("returnsEmpty"));
        note->setAlignment(Qt::AlignCenter);
        outer->addWidget(note, 1);
        return frame;
    }
    // At least 900 wide: narrower space scrolls sideways; header and rows scroll up and down together.
    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("returnsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* sheet = new QWidget(scroll);
    sheet->setMinimumWidth(kTableMinWidth);
    auto* rows = new QVBoxLayout(sheet);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* head = new QWidget(sheet);
    head->setObjectName(QStringLiteral("returnsHeaderRow"));
    head->setAutoFillBackground(true);
    head->setStyleSheet(QStringLiteral("background: %1;").arg(c.surfaceAlt.name()));
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(0);
    const bool sales = m_look.kind == ReturnsKind::sales;
    // The order here must match the order of the cell() calls below; the two are not linked in any
    // other way.
    const QStringList keys{QStringLiteral("returnNo"), QStringLiteral("date"),     QStringLiteral("originalInvoice"),
                           sales ? QStringLiteral("customer") : QStringLiteral("vendor"),
                           QStringLiteral("returned"), QStringLiteral("exchange"), QStringLiteral("net"),
                           QStringLiteral("status")};
    for (int i = 0; i < keys.size(); ++i) {
        // Columns 4 to 6 are the amounts returned, exchange and net, set to the right like their
        // cells. Inserting a column before them means moving this range too.
        auto* cell = new ReturnsTableHeader(keyText(keys[i]), 1, i >= 4 && i <= 6, head);
        hh->addWidget(cell, cell->flex());
    }
    rows->addWidget(head);

    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A reference to the page held in the state, so the rows are copied out of it below.
    const PageSlice<ReturnRow>& slice = m_state->paged();
    for (qsizetype i = 0; i < slice.rows.size(); ++i) {
        const ReturnRow row = slice.rows[i];
        // The handler keeps its own copy of the row, since the next answer replaces the page in
        // the state while this widget may still exist.
        auto* line = new ReturnRowFrame([this, row] { selectReturn(row); }, sheet);
        line->setObjectName(QStringLiteral("returnRow"));
        line->setProperty("returnId", row.id);
        line->setCursor(Qt::PointingHandCursor);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // Each holder has stretch 1 and side margins of 16, the same as ReturnsTableHeader, which
        // keeps values under their headings. Adding the widget to the layout also moves it from
        // the line to the holder.
        const auto cell = [&](QWidget* w) {
            auto* holder = new QWidget(line);
            auto* hl = new QHBoxLayout(holder);
            hl->setContentsMargins(16, 10, 16, 10);
            hl->addWidget(w);
            h->addWidget(holder, 1);
        };
        const auto plain = [&](const QString& value, const QColor& colour, bool right, bool monospace, const QString& name) {
            auto* l = new ElidedLabel(value, line);
            if (monospace)
                l->setFont(mono);
            l->setObjectName(name);
            // Leading and trailing follow the layout direction, so the amounts change sides in a
            // right-to-left language.
            l->setAlignment((right ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
            l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
            return l;
        };
        auto* number = new QWidget(line);
        auto* nh = new QHBoxLayout(number);
        nh->setContentsMargins(0, 0, 0, 0);
        nh->setSpacing(6);
        // The number takes the stretch and can be shortened, while the tag beside it keeps its
        // full width.
        nh->addWidget(plain(row.returnNo, roles.returned, false, true, QStringLiteral("cellReturnNo")), 1);
        if (sales && row.hasCreditNote()) {
            QLabel* tag = text(keyText(QStringLiteral("creditNoteShort")), number, roles.exchange, fontPx::micro, true);
            tag->setObjectName(QStringLiteral("creditNoteTag"));
            // Added to the sheet that text() set, because setStyleSheet() replaces the old one and
            // the colour would be lost.
            tag->setStyleSheet(tag->styleSheet()
                               + QStringLiteral("border: 1px solid %1; border-radius: 6px; padding: 0 4px;").arg(roles.exchange.name()));
            nh->addWidget(tag);
        }
        cell(number);
        cell(plain(returnDetail::dateText(row.returnDate), c.text, false, false, QStringLiteral("cellDate")));
        cell(plain(returnDetail::orDash(row.originalInvoiceNo), c.text, false, true, QStringLiteral("cellInvoice")));
        cell(plain(returnDetail::orDash(row.partyName), c.text, false, false, QStringLiteral("cellParty")));
        cell(plain(QString::number(row.returnedTotal, 'f', 2), roles.returned, true, false, QStringLiteral("cellReturned")));
        cell(plain(QString::number(row.exchangeTotal, 'f', 2), roles.exchange, true, false, QStringLiteral("cellExchange")));
        // Text and colour are both derived from netAmount, so they have to be given the same
        // value.
        cell(plain(returnDetail::listNetText(row.netAmount), returnRoleColour(returnDetail::netRole(row.netAmount), line), true,
                   false, QStringLiteral("cellNet")));
        auto* badgeHolder = new QWidget(line);
        auto* bh = new QHBoxLayout(badgeHolder);
        bh->setContentsMargins(0, 0, 0, 0);
        bh->addWidget(returnStatusBadge(row.status, badgeHolder));
        // Takes the spare width, so the badge keeps its own size at the start of the cell.
        bh->addStretch();
        cell(badgeHolder);
        rows->addWidget(line);
    }
    // The sheet grows to fill the viewport, and without this stretch a short list would be spread
    // over the whole height.
    rows->addStretch();
    scroll->setWidget(sheet);
    outer->addWidget(scroll, 1);
    // No pager may come back, and then nothing is added. It belongs to the frame and not to the
    // scrolled sheet, so it stays in view while the rows move.
    if (ListPager* pager = ListFrame::pager(slice, [this](int page) { showPage(page); }, frame)) {
        pager->setObjectName(QStringLiteral("returnsPager"));
        outer->addWidget(pager);
    }
    return frame;
}

QWidget* ReturnsListView::detail(QWidget* parent)
{
    using namespace returns_list_view;
    auto* area = new QWidget(parent);
    area->setObjectName(QStringLiteral("returnDetailArea"));
    auto* h = new QHBoxLayout(area);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(24);
    ReturnDetailPanel::Input input;
    input.kind = m_look.kind;
    input.symbol = symbol();
    // Requires a selection: render() calls this method after checking for one. Row and items are
    // copied into the input, so the panel does not depend on the state afterwards.
    input.row = *m_state->selected();
    input.items = m_state->items();
    input.cancelling = m_state->cancelling();
    const bool mayDelete = m_rights.can(PermAction::delete_);
    input.mayDelete = mayDelete;
    // For sales the handler is set even without the delete right, and cancelReturn() then applies
    // the guard. For purchases without the right it stays unset.
    if (m_look.kind == ReturnsKind::sales || mayDelete)
        input.onCancel = [this] { QTimer::singleShot(0, this, &ReturnsListView::cancelReturn); };
    // Deferred because closing redraws the content, and the panel should have finished handling
    // its own click before it is replaced.
    input.onClose = [this] { QTimer::singleShot(0, this, &ReturnsListView::closeDetail); };
    auto* panel = new ReturnDetailPanel(std::move(input), area);
    // Both take the height the screen leaves them; the panel scrolls, the window never grows.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // With an area 900 wide, the panel takes 460 and the gap 24, which leaves 416 for the preview.
    // Below the breakpoint no preview is built and the panel has the full width.
    if (m_sideBySide) {
        panel->setFixedWidth(kPanelWidth);
        h->addWidget(panel);
        auto* preview = new ReturnInvoicePreview(m_look.kind, symbol(), *m_state->selected(), m_state->items(), area);
        preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        h->addWidget(preview, 1);
    } else {
        auto* raised = new QGraphicsDropShadowEffect(panel);
        raised->setBlurRadius(16);
        raised->setOffset(0, 8);
        // The panel takes ownership of the effect, so it needs no separate clean-up.
        panel->setGraphicsEffect(raised);
        h->addWidget(panel, 1);
    }
    return area;
}

// The lambdas ask the providers on each call, so a later change of database or base currency is
// seen. The permissions are held as a plain pointer and must outlive the view. This function does
// not set chooseDateRange or confirmCancel; where they are empty, the view uses the built-in
// dialogs.
ReturnsListEnvironment applicationReturnsEnvironment(const SignedIn& who)
{
    ReturnsListEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.baseSymbol = [] { return std::optional<QString>(baseCurrencyProvider().get()); };
    return env;
}
