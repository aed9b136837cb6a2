/*
 * Draws the journal as a list of entry cards, either with a voucher form above it or with filters
 * and totals, and opens an edit or a read-only dialog for a chosen entry. Data and choices live in
 * the screen's state object, and render() throws the whole body away and builds it again from that
 * state. Controls therefore change the state first and then ask for a render, mostly through a
 * zero timer, because the widget whose callback is running is itself replaced. Until start() has
 * run, render() shows just a busy bar; start() loads the data and connects the outside change
 * signals. The hub at the end puts both modes of the screen into two tabs under one permission
 * module.
 */
#include "features/gl/journal_screen.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "base/state_node.h"
#include "features/gl/gl_widgets.h"
#include "features/gl/journal_cards.h"
#include "features/gl/journal_edit_dialog.h"
#include "features/gl/journal_voucher_card.h"
#include "features/gl/journal_voucher_print.h"
#include "session/fiscal_year_view.h"
#include "session/permission_checks.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/dialog_barrier.h"
#include "ui/widgets/fiscal_year_filter_bar.h"
#include "ui/widgets/jalali_date_picker_dialog.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/reminder_dialog.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/sort_order_button.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace journal_screen {

QString t(const char* key)
{
    // The key is read as Latin-1, so keys passed here have to be plain ASCII or Latin-1 literals;
    // a key held in a QString goes to kv::t directly.
    return kv::t(QString::fromLatin1(key));
}

QString css(QRgb color)
{
    // QColor::name() gives #rrggbb and drops the alpha, so 0x80ff0000 becomes #ff0000. A
    // translucent fill has to go through glRgba instead, as the highlighted line below does.
    return QColor::fromRgba(color).name();
}

QLabel* text(const QString& value, QRgb color, QWidget* parent, int px = 13, bool bold = false)
{
    auto* label = new QLabel(value, parent);
    // The three arguments fill %1 to %3 in turn, and the weight is a whole declaration or nothing:
    // 12 px bold gives "font-size: 12px; font-weight: 700;". The transparent background lets a
    // tinted row or card show through the label.
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;%3 background: transparent;")
                             .arg(css(color))
                             .arg(px)
                             .arg(bold ? QStringLiteral(" font-weight: 700;") : QString()));
    return label;
}

QFrame* divider(QRgb color, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(css(color)));
    return line;
}

// Texts of the book can be selected and copied; a click that selected nothing still opens the card.
void makeSelectable(QWidget* root)
{
    // findChildren walks the whole tree below root, but sees only labels that exist at the time of
    // the call, so this has to run after the last card has been added.
    for (QLabel* label : root->findChildren<QLabel*>())
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

} // namespace journal_screen
} // namespace

JournalReadOnlyDialog::JournalReadOnlyDialog(const JournalWithLines& entry, const JournalPalette& palette,
                                             const std::vector<Currency>& currencies, QWidget* parent)
    : QDialog(parent)
{
    using namespace journal_screen;
    setObjectName(QStringLiteral("journalReadOnlyDialog"));
    setWindowTitle(t("entryDetails"));
    // The maximum is set before the size, so the dialog opens at 560 by 520 and can grow only in
    // height, up to 640. Longer entries scroll inside the line list.
    setMaximumSize(560, 640);
    resize(560, 520);
    const QRgb txt = palette.value(QStringLiteral("txt"));
    const QRgb mut = palette.value(QStringLiteral("mut"));
    const QRgb bdr = palette.value(QStringLiteral("bdr"));
    // The selector names this dialog by its object name, so the background is not inherited by the
    // child widgets. Renaming the object without changing the selector would lose the colour.
    setStyleSheet(
        QStringLiteral("QDialog#journalReadOnlyDialog { background: %1; }").arg(css(palette.value(QStringLiteral("cardBg")))));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->addWidget(text(t("entryDetails"), txt, this, 16, true), 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("readOnlyClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(t("close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    column->addLayout(top);

    QLabel* when
        = text(dualDateText(entry.entry.entryDate) + QStringLiteral("  ·  ") + journalRefTypeLabel(entry.entry.referenceType),
               mut, this, 12);
    when->setObjectName(QStringLiteral("readOnlyWhen"));
    column->addWidget(when);

    auto* hintRow = new QHBoxLayout;
    hintRow->addWidget(text(QStringLiteral("🔒"), tone::warning, this, 13));
    QLabel* hint = text(kv::t(JournalScreenState::readOnlyHintKey(entry.entry)), tone::warning, this, 12);
    hint->setObjectName(QStringLiteral("readOnlyHint"));
    hint->setWordWrap(true);
    hintRow->addWidget(hint, 1);
    column->addLayout(hintRow);

    // The description is optional, and an empty one is treated like a missing one, so no blank row
    // is left above the divider.
    if (entry.entry.description && !entry.entry.description->isEmpty()) {
        QLabel* description = text(account_names::journalDescription(*entry.entry.description), txt, this, 13);
        description->setObjectName(QStringLiteral("readOnlyDescription"));
        description->setWordWrap(true);
        column->addWidget(description);
    }
    column->addWidget(divider(bdr, this));

    // Headings and lines share these 3:2:2 stretches, which keeps the debit and credit columns
    // under their headings. Change the proportions here and both follow.
    const auto columns = [](QHBoxLayout* row, QWidget* account, QWidget* debit, QWidget* credit) {
        row->addWidget(account, 3);
        row->addWidget(debit, 2);
        row->addWidget(credit, 2);
    };
    auto* headings = new QHBoxLayout;
    QLabel* debitHead = text(t("debit"), mut, this, 12, true);
    QLabel* creditHead = text(t("accountingCredit"), mut, this, 12, true);
    debitHead->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    creditHead->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    columns(headings, text(t("account"), mut, this, 12, true), debitHead, creditHead);
    column->addLayout(headings);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    glClearBackground(scroll);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("readOnlyLines"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    const QRgb accent = palette.value(QStringLiteral("accent"));
    for (const JournalLineWithAccount& line : entry.lines) {
        auto* row = new QFrame(list);
        // The object name doubles as the style switch: the tint rule below selects the highlighted
        // name, so it reaches the frame of that line and not the labels inside it.
        row->setObjectName(line.highlighted ? QStringLiteral("readOnlyLineHighlighted") : QStringLiteral("readOnlyLine"));
        if (line.highlighted)
            row->setStyleSheet(
                QStringLiteral("QFrame#readOnlyLineHighlighted { background: %1; border-radius: 4px; }").arg(glRgba(accent, 31)));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 4, 6, 4);
        auto* account = new QWidget(row);
        auto* accountColumn = new QVBoxLayout(account);
        accountColumn->setContentsMargins(0, 0, 0, 0);
        accountColumn->setSpacing(0);
        QLabel* label = text(line.labeled(), txt, account, 13, line.highlighted);
        label->setObjectName(QStringLiteral("readOnlyLineLabel"));
        accountColumn->addWidget(label);
        accountColumn->addWidget(text(line.code, mut, account, 11));
        // The currency is looked up for each line by itself, since the lines of one entry may
        // carry different currencies. An empty code leaves the chip out and shows the bare figure.
        const QString code = JournalScreenState::currencyCodeFor(line.line.currencyId, currencies);
        // Builds one side of a line. The booked amount decides whether the side is filled, while
        // the figure shown is the original amount where there is one: debit 100 with an original
        // amount of 85.5 shows 85.50 under debit and leaves credit empty. An unfilled side still
        // returns its box, so the columns stay aligned. The lambda captures by reference and must
        // not outlive this pass of the loop.
        const auto cell = [&](double amount, QRgb tint, const char* name) -> QWidget* {
            auto* box = new QWidget(row);
            box->setObjectName(QString::fromLatin1(name));
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(4);
            h->addStretch(1);
            if (amount > 0.0) {
                QLabel* figure = text(QString::number(line.line.originalAmount.value_or(amount), 'f', 2), tint, box, 13);
                figure->setObjectName(QStringLiteral("amount"));
                h->addWidget(figure);
                if (!code.isEmpty())
                    h->addWidget(new JournalCurrencyChip(code, tint, box));
            }
            return box;
        };
        columns(layout, account, cell(line.line.debit, palette.value(QStringLiteral("debitTint")), "readOnlyDebit"),
                cell(line.line.credit, palette.value(QStringLiteral("creditTint")), "readOnlyCredit"));
        rows->addWidget(row);
    }
    // The stretch takes the spare height, so a few lines stay at the top instead of being spread
    // over the scroll area.
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

JournalScreen::JournalScreen(GlEnvironment env, bool bookMode, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(env), bookMode)
{
    setObjectName(bookMode ? QStringLiteral("journalBookScreen") : QStringLiteral("journalVoucherScreen"));
    // These three hooks get their defaults here and are public, so a caller may replace them after
    // construction. The guard is built on each call and so reads the rights as they are when the
    // deletion is asked for, not when the screen was made.
    confirmDelete = [this](QWidget* parent) {
        PermissionGuard rights(m_state.environment().permissions, JournalScreenState::kModule);
        return confirmDeleteAction(parent, kv::t(QStringLiteral("deleteEntryMessage")), kv::t(QStringLiteral("deleteEntry")),
                                   rights.deleteGuard());
    };
    previewVoucher
        = [this](QWidget* parent, const JournalVoucherValues& values) { showJournalVoucherPreview(parent, m_state, values); };
    openReminder = [this](QWidget* parent, const QString& note) {
        const GlEnvironment& env = m_state.environment();
        // The reminder is written by whoever is signed in when it is saved.
        ReminderDialogEnvironment reminders;
        // Capturing env by value copies the environment although the local name is a reference, so
        // the reminder's callbacks do not depend on this screen staying alive.
        reminders.database = [env] { return env.openDatabase(); };
        reminders.schedulePush = [env] { env.push(); };
        reminders.clock = [env] { return env.now(); };
        reminders.permissions = env.permissions;
        reminders.permissionModule = JournalScreenState::kModule;
        showReminderDialog(parent, reminders, QStringLiteral("exchange_journal"), note);
    };
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // m_started is still false, so this first render puts up the busy bar; the list appears once
    // start() has loaded.
    render();
    // After the first frame, as every list screen loads.
    QTimer::singleShot(0, this, &JournalScreen::start);
}

JournalScreen::~JournalScreen() = default;

void JournalScreen::start()
{
    // A second call does nothing. The timer set in the constructor and a direct call can both
    // arrive, and the loads and subscriptions below must happen once.
    if (m_started)
        return;
    // Set before the final render(), which would otherwise draw the busy bar again.
    m_started = true;
    const GlEnvironment& env = m_state.environment();
    // The working year first, so that the first read is already of its period.
    if (env.fiscalYearView)
        m_state.applyFiscalYearView(env.fiscalYearView(m_state.selectedYear()));
    // The sort preference is read before the entries, so the first load can already use the stored
    // order.
    m_state.loadSortPref();
    m_state.loadAll();
    // This callback is not tied to the screen as a Qt connection is, so it may fire after the
    // screen has gone. The QPointer turns null on destruction and the callback then does nothing.
    QPointer<JournalScreen> alive(this);
    m_state.watchReferenceTypes([this, alive] {
        if (alive && m_started)
            render();
    });
    if (env.onFiscalYearsChanged)
        env.onFiscalYearsChanged(this, [this] { render(); });
    // With the screen as context object, Qt drops the connection when the screen is destroyed, so
    // capturing this needs no extra guard.
    if (env.currenciesNode)
        connect(env.currenciesNode, &StateNode::changed, this, [this] { render(); });
    render();
}

bool JournalScreen::dark() const
{
    // There is no separate dark flag: the theme counts as dark when the colours in force for this
    // widget equal the dark set.
    return ThemeColors::of(this) == ThemeColors::dark();
}

void JournalScreen::refreshFiscalYears()
{
    const GlEnvironment& env = m_state.environment();
    // The view is asked for again on each render, so a change of years is picked up whatever
    // caused the render. Without a provider an empty view is applied.
    const FiscalYearView view = env.fiscalYearView ? env.fiscalYearView(m_state.selectedYear()) : FiscalYearView{};
    if (m_state.applyFiscalYearView(view)) {
        // The load waits for the next turn of the event loop, because this is called from inside
        // render(). The running render finishes with the entries it has, then a second one shows
        // the new period. That second render asks again, so the round repeats until
        // applyFiscalYearView returns false; it must not return true for an unchanged view.
        QTimer::singleShot(0, this, [this] {
            m_state.loadPeriodEntries();
            render();
        });
    }
}

void JournalScreen::render()
{
    if (m_started)
        refreshFiscalYears();
    const std::vector<Currency> currencies
        = m_state.environment().currencies ? m_state.environment().currencies() : std::vector<Currency>{};
    const JournalPalette palette = journalPalette(dark());
    const int width = this->width();
    // Counts how many of the two width limits the screen is below: 0 for neither, 1 for one, 2 for
    // both. resizeEvent compares against this number to decide whether a new size calls for a
    // rebuild.
    m_renderedNarrow = (width < JournalScreenState::kNarrowBelow ? 1 : 0) + (width < breakpoint::phone ? 1 : 0);
    // The old body leaves the layout before a new one goes in, so two bodies are not stacked. On
    // the first render m_body is still null.
    detachWidget(m_root, m_body);
    if (!m_started || m_state.loading()) {
        m_body = new QWidget(this);
        m_body->setObjectName(QStringLiteral("journalLoading"));
        auto* centre = new QVBoxLayout(m_body);
        auto* spinner = new QProgressBar(m_body);
        // Equal minimum and maximum put the bar into Qt's busy mode, which moves without showing
        // progress.
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(160);
        spinner->setTextVisible(false);
        centre->addWidget(spinner, 0, Qt::AlignCenter);
        m_root->addWidget(m_body);
        m_body->show();
        m_scroll = nullptr;
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("journalScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar the page has to fit the width, which is why the margins, the form and
    // the list are all laid out from the measured width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    glClearBackground(scroll);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("journalPage"));
    auto* column = new QVBoxLayout(page);
    const int margin = width < breakpoint::phone ? 12 : 20;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);

    auto* bar = new FiscalYearFilterBar(
        [this](const std::optional<FiscalYear>& year) {
            // The year is stored at once and only the drawing is put off, so the filter bar can
            // finish its callback before it is replaced.
            m_state.selectYear(year);
            QTimer::singleShot(0, this, [this] { render(); });
        },
        page);
    bar->setObjectName(QStringLiteral("journalFiscalYearBar"));
    bar->setClosedYears(m_state.fiscalYearView().closedYears);
    bar->setSelected(m_state.selectedYear());
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(bar);
    barRow->addStretch(1);
    column->addLayout(barRow);
    // The voucher form stands above the list while no closed year is chosen.
    m_form = nullptr;
    if (m_state.showsForm()) {
        // The second argument asks for the compact form when less than 600 px remain between the
        // margins: with margins of 20, a width of 639 leaves 599 and is compact, while 640 leaves
        // 600 and is not.
        m_form = new JournalVoucherCard(
            m_state, width - 2 * margin < 600,
            [this] {
                // The card that calls this is about to be replaced, so the wish for focus is kept
                // in a member and carried out on the new card by the next render.
                m_focusFormAfterRender = true;
                QTimer::singleShot(0, this, [this] { render(); });
            },
            page);
        // Over the screen: the card is drawn anew while the preview is open.
        m_form->preview = [this](QWidget*, const JournalVoucherValues& values) {
            if (previewVoucher)
                previewVoucher(this, values);
        };
        column->addWidget(m_form);
        if (m_focusFormAfterRender) {
            // Cleared as soon as it is used, so a later render, say after a currency change, does
            // not pull the focus back to the debit account.
            m_focusFormAfterRender = false;
            m_form->focusDebitAccount();
        }
    }
    // The subtraction can go below zero while the widget is still very narrow, so the width passed
    // on is held at zero or more.
    column->addWidget(buildList(std::max(0, width - 2 * margin), currencies));
    column->addStretch(1);
    scroll->setWidget(page);
    m_scroll = scroll;
    m_body = scroll;
    m_root->addWidget(m_body);
    m_body->show();
}

QWidget* JournalScreen::buildHeader(bool narrow, QWidget* parent)
{
    using namespace journal_screen;
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("journalListHeader"));
    const ThemeColors colors = ThemeColors::of(this);
    QLabel* title = text(t(bookMode() ? "allJournalEntries" : "todayExchanges"), colors.text.rgba(), header, 15, true);
    title->setObjectName(QStringLiteral("journalListTitle"));
    // The direction labels depend on the mode: the book speaks of oldest and newest first, the
    // voucher list of A-Z and Z-A. Those two carry a second argument as fallback text.
    const QString asc = bookMode() ? t("oldestFirst") : kv::t(QStringLiteral("sortAToZ"), QStringLiteral("A-Z"));
    const QString desc = bookMode() ? t("newestFirst") : kv::t(QStringLiteral("sortZToA"), QStringLiteral("Z-A"));
    auto* sort = new SortOrderButton(
        m_state.ascending(),
        [this] {
            m_state.toggleSort();
            QTimer::singleShot(0, this, [this] { render(); });
        },
        QColor::fromRgba(accentColor), 38, asc, desc, header);
    auto* refresh = new QPushButton(t("refresh"), header);
    refresh->setObjectName(QStringLiteral("journalRefresh"));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setMinimumHeight(38);
    refresh->setStyleSheet(
        QStringLiteral(
            "QPushButton { border: 1px solid %1; border-radius: 4px; padding: 4px 12px; color: %2; background: transparent; }")
            .arg(colors.border.name(), colors.text.name()));
    connect(refresh, &QPushButton::clicked, this, [this] {
        // The entries are read at once and the drawing follows on the next turn, because the
        // pressed button belongs to the header that render() replaces.
        m_state.loadPeriodEntries();
        QTimer::singleShot(0, this, [this] { render(); });
    });
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(sort);
    buttons->addWidget(refresh);
    if (narrow) {
        auto* column = new QVBoxLayout(header);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(title);
        buttons->addStretch(1);
        column->addLayout(buttons);
    } else {
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(title, 1);
        row->addLayout(buttons);
    }
    return header;
}

QWidget* JournalScreen::buildBookFilters(bool narrow, QWidget* parent)
{
    using namespace journal_screen;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("journalBookFilters"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The two layouts have different types, so one branch is cast to their common base. Both are
    // filled by the same code below, stacked when narrow and side by side otherwise.
    auto* controls = narrow ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
    controls->setSpacing(8);

    auto* dates = new ReportDateFilter(
        m_state.bookFrom(), m_state.bookTo(),
        [this](std::optional<QDateTime> from, std::optional<QDateTime> to) {
            m_state.setBookRange(from, to);
            QTimer::singleShot(0, this, [this] { render(); });
        },
        box);
    dates->setObjectName(QStringLiteral("journalBookDates"));
    controls->addWidget(dates);

    const std::vector<CoaAccount>& accounts = m_state.accounts();
    SearchablePickerOptions options;
    // The picker works with indexes only. Its callbacks read the account list anew each time and
    // check the bounds, so an index left over from a longer list gives an empty label instead of
    // reading past the end.
    options.labelOf = [this](int i) {
        const auto& list = m_state.accounts();
        return i >= 0 && i < int(list.size()) ? list[size_t(i)].accountCode + QStringLiteral(" · ") + list[size_t(i)].nameEn
                                              : QString();
    };
    options.titleOf = options.labelOf;
    options.matches = [this](int i, const QString& query) {
        const auto& list = m_state.accounts();
        if (i < 0 || i >= int(list.size()))
            return false;
        // Both sides are put in lower case, and a query matches anywhere in the name or the code.
        // After trimming, an empty query matches every account, since contains() is true for an
        // empty string.
        const QString typed = query.trimmed().toLower();
        return list[size_t(i)].nameEn.toLower().contains(typed) || list[size_t(i)].accountCode.toLower().contains(typed);
    };
    options.hintText = t("selectAccount");
    options.emptyText = t("noResults");
    auto* picker = new SearchablePickerField(std::move(options), box);
    picker->setObjectName(QStringLiteral("journalBookAccount"));
    std::optional<int> chosen;
    // The chosen account is found by id, not by position, so it is still marked after the list has
    // been loaded in another order. If it is no longer in the list, nothing is marked.
    for (size_t i = 0; i < accounts.size(); ++i)
        if (m_state.bookAccount() && accounts[i].id == m_state.bookAccount()->id)
            chosen = int(i);
    picker->setItems(int(accounts.size()), chosen);
    picker->setOnSelected([this](int i) {
        if (i < 0 || i >= int(m_state.accounts().size()))
            return;
        // A copy, not a reference: the list may be reloaded before the timer runs.
        const CoaAccount account = m_state.accounts()[size_t(i)];
        // The field is made anew for the new choice once this pick has finished.
        QTimer::singleShot(0, this, [this, account] {
            m_state.setBookAccount(account);
            render();
        });
    });
    auto* accountRow = new QHBoxLayout;
    accountRow->setSpacing(4);
    if (!narrow)
        picker->setFixedWidth(300);
    accountRow->addWidget(picker, narrow ? 1 : 0);
    if (m_state.bookAccount()) {
        auto* clear = new QToolButton(box);
        clear->setObjectName(QStringLiteral("journalBookAccountClear"));
        clear->setText(QStringLiteral("✕"));
        clear->setToolTip(t("clear"));
        clear->setAutoRaise(true);
        connect(clear, &QToolButton::clicked, this, [this] {
            QTimer::singleShot(0, this, [this] {
                m_state.setBookAccount(std::nullopt);
                render();
            });
        });
        accountRow->addWidget(clear);
    }
    controls->addLayout(accountRow);

    // Entry 0 stands for all types, so each type sits one place further down than in refTypes().
    QStringList items{t("all")};
    for (const QString& type : m_state.refTypes())
        items << journalRefTypeLabel(type);
    std::optional<int> shown = 0;
    // With types A and B and B chosen, indexOf gives 1 and entry 2 is shown. A type that is not in
    // the list gives -1 and falls back to entry 0.
    if (m_state.bookRefType()) {
        const qsizetype at = m_state.refTypes().indexOf(*m_state.bookRefType());
        shown = at < 0 ? 0 : int(at) + 1;
    }
    auto* kind = new DepotDropdown(
        shown, t("type"), items,
        [this](int index) {
            // The way back takes the one off again: entry 2 reads refTypes() at 1, which is B, and
            // entry 0 clears the filter. The type is resolved here and carried into the timer by
            // value, so a changed list cannot shift the index in between.
            const std::optional<QString> type
                = index <= 0 ? std::nullopt : std::optional<QString>(m_state.refTypes().value(index - 1));
            QTimer::singleShot(0, this, [this, type] {
                m_state.setBookRefType(type);
                render();
            });
        },
        box);
    kind->setObjectName(QStringLiteral("journalBookKind"));
    if (!narrow)
        kind->setFixedWidth(210);
    controls->addWidget(kind);
    if (!narrow)
        controls->addStretch(1);
    column->addLayout(controls);

    const JournalPalette palette = journalPalette(dark());
    auto* totals = new QHBoxLayout;
    totals->setSpacing(8);
    QLabel* count = text(t("totalRecordsLabel") + QStringLiteral(": ") + QString::number(m_state.bookTotal()),
                         palette.value(QStringLiteral("mut")), box, 12);
    count->setObjectName(QStringLiteral("journalBookTotal"));
    totals->addWidget(count);
    // A total that is not set gets no chip, while a total of zero is set and shows as 0.00. Debit
    // and credit are tested separately, so one can appear without the other.
    if (m_state.bookDebit()) {
        QLabel* debit = glChip(t("debit") + QStringLiteral("  ") + QString::number(*m_state.bookDebit(), 'f', 2),
                               palette.value(QStringLiteral("debitTint")), box);
        debit->setObjectName(QStringLiteral("journalBookDebit"));
        totals->addWidget(debit);
    }
    if (m_state.bookCredit()) {
        QLabel* credit = glChip(t("accountingCredit") + QStringLiteral("  ") + QString::number(*m_state.bookCredit(), 'f', 2),
                                palette.value(QStringLiteral("creditTint")), box);
        credit->setObjectName(QStringLiteral("journalBookCredit"));
        totals->addWidget(credit);
    }
    totals->addStretch(1);
    column->addLayout(totals);
    return box;
}

QWidget* JournalScreen::buildList(int width, const std::vector<Currency>& currencies)
{
    using namespace journal_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const JournalPalette palette = journalPalette(dark());
    const bool narrow = width < JournalScreenState::kNarrowBelow;
    // Made without a parent; the caller's layout takes ownership when the returned card is added
    // to the page.
    QFrame* card = glCard(colors, nullptr);
    card->setObjectName(QStringLiteral("journalListCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(buildHeader(narrow, card));
    if (bookMode())
        column->addWidget(buildBookFilters(narrow, card));
    if (!narrow)
        column->addWidget(new JournalCardHeading(JournalColors::headingOf(palette), card));
    column->addWidget(divider(palette.value(QStringLiteral("bdr")), card));

    const JournalScreenState::ListView view = m_state.listView();
    if (view.shown.empty()) {
        auto* empty = new QWidget(card);
        empty->setObjectName(QStringLiteral("journalEmpty"));
        auto* centre = new QVBoxLayout(empty);
        centre->setContentsMargins(0, 24, 0, 24);
        QLabel* icon = text(QStringLiteral("+"), palette.value(QStringLiteral("mut")), empty, 26, true);
        icon->setFixedSize(56, 56);
        icon->setAlignment(Qt::AlignCenter);
        // Added to the style that text() has set, since setStyleSheet replaces the whole sheet and
        // the colour and size would be lost. The radius of 28 is half of the 56 px side, which
        // makes the border a circle.
        icon->setStyleSheet(
            icon->styleSheet()
            + QStringLiteral(" border: 2px solid %1; border-radius: 28px;").arg(css(palette.value(QStringLiteral("bdr")))));
        centre->addWidget(icon, 0, Qt::AlignCenter);
        QLabel* none = text(t("noData"), palette.value(QStringLiteral("mut")), empty, 13);
        none->setObjectName(QStringLiteral("journalNoData"));
        centre->addWidget(none, 0, Qt::AlignCenter);
        auto* retry = new QPushButton(t("retry"), empty);
        retry->setObjectName(QStringLiteral("journalRetry"));
        retry->setFlat(true);
        // A link-like button: the sheet's filled look would draw it dark on the dark page.
        retry->setProperty("variant", QStringLiteral("text"));
        connect(retry, &QPushButton::clicked, this, [this] {
            m_state.loadPeriodEntries();
            QTimer::singleShot(0, this, [this] { render(); });
        });
        centre->addWidget(retry, 0, Qt::AlignCenter);
        column->addWidget(empty);
        // Returning here skips the entry cards and the pager; the header and, in book mode, the
        // filters are already in place, so an empty result can still be changed.
        return card;
    }
    const JournalColors cardColors = JournalColors::ofPalette(palette);
    for (const JournalWithLines* entry : view.shown) {
        // The view holds pointers to the entries, and a card may be clicked after a reload. The
        // click handler therefore keeps its own copy of the entry.
        const JournalWithLines copy = *entry;
        auto* entryCard = new JournalEntryCard(
            m_state.cardData(*entry, currencies), narrow, cardColors, [this, copy] { openEntry(copy); }, card);
        if (bookMode())
            entryCard->setSelectableText();
        column->addWidget(entryCard);
    }
    if (view.pager()) {
        auto* pager = new ListPager(
            view.page, view.pageCount, view.count,
            [this](int page) {
                // Both the page change and the render wait for the next turn, as the pager that
                // reports the click is part of the card being replaced.
                QTimer::singleShot(0, this, [this, page] {
                    m_state.setPage(page);
                    render();
                });
            },
            card);
        pager->setObjectName(QStringLiteral("journalPager"));
        column->addWidget(pager);
    }
    if (bookMode())
        makeSelectable(card);
    return card;
}

void JournalScreen::openEntry(const JournalWithLines& entry)
{
    // The one fork between the two dialogs: an editable entry goes to the edit dialog, which may
    // still refuse it, and any other is shown read-only.
    if (journalIsEditable(entry)) {
        showEditEntryDialog(entry);
        return;
    }
    const std::vector<Currency> currencies
        = m_state.environment().currencies ? m_state.environment().currencies() : std::vector<Currency>{};
    auto* dialog = new JournalReadOnlyDialog(entry, journalPalette(dark()), currencies, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on closing, and the QPointer then turns null, so readOnlyDialog()
    // does not hand out a dead pointer. open() returns at once, so nothing after it may count on
    // an answer.
    m_readOnly = dialog;
    dialog->open();
}

JournalEditDialog* JournalScreen::editDialog() const
{
    // Gives null when no edit dialog has been opened or the last one has been deleted, since
    // qobject_cast passes a null pointer through.
    return qobject_cast<JournalEditDialog*>(m_edit.data());
}

void JournalScreen::showEditEntryDialog(const JournalWithLines& entry)
{
    // The state decides whether the entry can be edited and builds the dialog's own state. Without
    // that state there is nothing to show, so the error is reported and no dialog is made.
    JournalScreenState::EditOpening opening = m_state.openEdit(entry);
    if (!opening.state) {
        AppNotify::error(opening.error);
        return;
    }
    JournalEditDialog::Hooks hooks;
    QPointer<JournalScreen> alive(this);
    // The dialog may report a change while the screen is going away, so the hook holds a QPointer
    // and not this.
    hooks.onChanged = [alive] {
        if (alive)
            alive->render();
    };
    // The hooks are copied as they stand now; one replaced later on the screen takes effect with
    // the next dialog, not in an open one.
    hooks.preview = previewVoucher;
    hooks.confirmDelete = confirmDelete;
    hooks.remind = openReminder;
    hooks.pickDate = pickEditDate;
    hooks.pickHijriDate = pickEditHijriDate;
    if (!hooks.pickHijriDate)
        hooks.pickHijriDate = [](QWidget* owner, const QDate& initial) -> std::optional<QDate> {
            // The dialog deals in Gregorian dates and the picker in Jalali ones, so the date is
            // converted on the way in and back: 2024-03-20 opens the picker on 1403-01-01. A
            // cancelled pick returns no date instead of the initial one.
            const std::optional<JalaliDate> picked = JalaliDatePickerDialog::pick(owner, jalaliFromGregorian(initial));
            return picked ? std::optional<QDate>(gregorianFromJalali(*picked)) : std::nullopt;
        };
    // The edit state is moved into the dialog, which owns it from here on; opening.state must not
    // be used afterwards.
    auto* dialog = new JournalEditDialog(m_state, std::move(opening.state), journalPalette(dark()), std::move(hooks), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_edit = dialog;
    // A press beside the dialog closes it without writing.
    showOverBarrier(dialog, this);
}

void JournalScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    // The same count as in render(). Comparing counts instead of widths means that dragging the
    // window edge rebuilds the page only when a limit is crossed, not at each pixel.
    const int band = (w < JournalScreenState::kNarrowBelow ? 1 : 0) + (w < breakpoint::phone ? 1 : 0);
    if (band != m_renderedNarrow)
        render();
}

void JournalScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Translated texts, alignment and colours are written into the widgets when they are built, so
    // a new language, direction or palette needs a fresh build. Before the first body exists there
    // is nothing to redraw.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::PaletteChange)
        if (m_body)
            QTimer::singleShot(0, this, [this] { render(); });
}

JournalHubScreen::JournalHubScreen(GlEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    using namespace journal_screen;
    setObjectName(QStringLiteral("journalHubScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PermissionState* rights = env.permissions;
    QList<TabHubItem> items;
    // Both tabs are the route's own module: whoever may open "/journal" sees both.
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogDetailedView), t("navJournal"),
                            [env] { return static_cast<QWidget*>(new JournalScreen(env, false)); }, JournalScreenState::kModule,
                            'v'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogContentsView), t("allJournalEntries"),
                            [env] { return static_cast<QWidget*>(new JournalScreen(env, true)); }, JournalScreenState::kModule,
                            'v'});
    // Without a permission state everything is allowed; otherwise the letter is turned into an
    // action and checked for the module. The raw pointer is kept in the closure, so the permission
    // state has to outlive the hub.
    auto test
        = [rights](const QString& module, char action) { return !rights || can(*rights, permActionOfLetter(action), module); };
    layout->addWidget(new TabHubShell(items, 0, test, this));
}
