/*
 * Shows the chart of accounts as one scrolling page: a header with its actions, summary cards and
 * a tree of accounts grouped by type. The state object holds the data and the expanded accounts;
 * the widgets hold none of it, so a change goes into the state first and render() then builds a
 * new page from it. Changes arrive from the live queries, from the refresh button and from clicks
 * in the tree. Two dialogs hang off the page: the entries behind a balance, and the list of
 * corrections that must be accepted before they are posted.
 */
#include "features/gl/coa_screen.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/reference_labels.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "features/gl/gl_widgets.h"
#include "ui/state/live_query_cancel.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/horizontal_scroll_area.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace coa_screen {

// A table's headings into row: each key's text muted, semi-bold and a point smaller, with its share
// of the width; those from trailingFrom on stand at the trailing edge, over their figures.
void addHeadings(QHBoxLayout* row, std::initializer_list<const char*> keys, const int* shares, int trailingFrom,
                 const QColor& muted, QWidget* parent)
{
    // Counts the keys, picks the share for each and decides its alignment, so shares needs at
    // least as many numbers as there are keys. With five keys and trailingFrom 2, headings 0 and 1
    // stay at the leading edge and 2 to 4 stand at the trailing one.
    int i = 0;
    for (const char* key : keys) {
        QLabel* label = glTextLabel(kv::t(QString::fromLatin1(key)), muted, parent, -1, true);
        if (i >= trailingFrom)
            label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(label, shares[i]);
        ++i;
    }
}

constexpr QRgb kCyan = hue::cyan500;
constexpr QRgb kIndigo = hue::indigo500;
constexpr QRgb kAmber = hue::amber400;
constexpr QRgb kGreen = hue::emerald400;
constexpr QRgb kRose = hue::rose400;
// Pixels per level of the tree: an account at depth 2 has its name moved in by 32, while its code
// and figures stay in their columns.
constexpr int kIndent = 16;
constexpr int kToggleSlot = 24;
constexpr int kGap = 12;

// Column shares of the table and of the entries dialog.
const int kColumnShares[] = {2, 4, 2, 1, 2};

QString money(double amount)
{
    return CoaScreenState::fmt(amount);
}

QString amountColour(double amount, const ThemeColors& colors)
{
    // Less than half a hundredth in either direction counts as nothing and is muted: 0.004 and
    // -0.004 are, 0.005 and -0.005 are not. The absolute value keeps a real negative balance in
    // the normal text colour.
    return (std::abs(amount) >= 0.005 ? colors.text : colors.muted).name();
}

} // namespace coa_screen
} // namespace

CoaScreen::CoaScreen(GlEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(env))
{
    setObjectName(QStringLiteral("coaScreen"));
    // Opened before watch(), which needs it to subscribe. The scroll area below has to exist
    // before render(), which reads its scroll bar and puts the page into it.
    m_db = m_state.environment().openDatabase();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("coaPageScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll);
    watch();
    render();
    // After the first frame, as the page always did.
    QTimer::singleShot(0, this, &CoaScreen::loadAll);
}

CoaScreen::~CoaScreen()
{
    // The callbacks of both queries write to m_state through this. The cancel stands in the
    // destructor's body because the members are still alive there.
    cancelLiveQueries({m_balancesQuery, m_accountsQuery});
}

// Subscribes to balances and accounts separately, so a change in one does not read the other
// again. Without a database there is no subscription, and the page changes through loadAll() and
// the user's own actions.
void CoaScreen::watch()
{
    if (!m_db)
        return;
    // Copied into both loaders, so they read for the tenant that was current when the screen was
    // built and never touch the screen itself.
    const QString tenant = m_state.environment().tenant();
    // A result can be delivered when the screen is already gone. The QPointer turns null when the
    // widget is destroyed, and the callbacks test it before they use this.
    QPointer<CoaScreen> alive(this);
    m_balancesQuery = m_db->watch(
        coaBalanceTables(), [tenant](AppDatabase& db) { return loadCoaBalances(db, tenant); },
        [this, alive](CoaBalances balances) {
            if (!alive)
                return;
            m_state.setBalances(std::move(balances));
            render();
        });
    m_accountsQuery = m_db->watch(
        {QStringLiteral("coa_accounts")}, [tenant](AppDatabase& db) { return loadCoaAccounts(db, tenant); },
        [this, alive](std::vector<CoaAccount> rows) {
            // The order of the test matters: alive is checked before m_state is touched.
            // offerAccounts() answers whether the page has to be drawn again, so a delivery it
            // turns down does not rebuild the widgets.
            if (alive && m_state.offerAccounts(std::move(rows)))
                render();
        });
}

// Runs once after construction and again for each click on refresh. The state is loaded before the
// page is built, since render() copies figures into labels that do not update by themselves.
void CoaScreen::loadAll()
{
    m_state.loadAll();
    render();
}

void CoaScreen::toggleExpanded(const QString& accountId)
{
    m_state.toggleExpanded(accountId);
    render();
}

void CoaScreen::expandAll()
{
    m_state.expandAll();
    render();
}

void CoaScreen::collapseAll()
{
    m_state.collapseAll();
    render();
}

int CoaScreen::layoutWidth() const
{
    return width();
}

void CoaScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const auto band
        = [](int w) { return (w >= kHeaderOneRowFrom ? 4 : 0) + (w >= kTableWidth ? 2 : 0) + (w >= kFourCardsFrom ? 1 : 0); };
    if (band(event->size().width()) != band(m_renderedWidth))
        render();
}

// Builds a complete new page from the state and swaps it for the old one. No widget inside the
// page survives a call, so pointers to its buttons or labels must not be kept; what has to last,
// such as the scroll position, is carried over here.
void CoaScreen::render()
{
    const int width = layoutWidth();
    m_renderedWidth = width;
    // Read before the swap, because taking the old page out of the scroll area changes the range
    // of its bar.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const ThemeColors colors = ThemeColors::of(this);
    // Starts without a parent and belongs to the scroll area from setWidget() on. The sections
    // built below have no parent either until the column layout, already installed on the page,
    // adopts them.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("coaPage"));
    // The selector names the page, so the background is not inherited by the cards and labels
    // inside it.
    page->setStyleSheet(QStringLiteral("QWidget#coaPage { background: %1; }").arg(colors.background.name()));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // The width left between the two side margins of 16: a window of 700 leaves 668 for the
    // sections. The lower bound keeps a window narrower than 32 from giving a negative width.
    const int inner = std::max(0, width - 32);
    column->addWidget(buildHeader(inner));
    column->addWidget(buildSummaryCards(inner));
    column->addWidget(buildTable(inner));
    column->addStretch();
    // The old page may hold the button whose click got here: it goes once the click is over.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        // takeWidget() gives the ownership back to the caller, so from here the old page is
        // deleted by this code and not by the scroll area.
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_scroll->setWidget(page);
    // The bar cuts the value to its own range, so when the new page is shorter, for example after
    // a collapse, the view ends at the bottom instead of beyond it.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// Makes a filled header button whose look follows its busy flag. A busy button is disabled and
// trades its icon for a dotted circle while the label stays. As the flag is read once, the button
// comes back to life through the next render().
QWidget* CoaScreen::headerButton(const QString& label, const QString& name, bool busy, QRgb color, const QString& iconKey,
                                 std::function<void()> action, QWidget* parent)
{
    // The check mark is what an iconKey other than Fix or Refresh gets.
    QString icon = QStringLiteral("✓");
    if (iconKey == QLatin1String("Fix"))
        icon = QStringLiteral("✚");
    else if (iconKey == QLatin1String("Refresh"))
        icon = QStringLiteral("⟳");
    auto* button = new QPushButton((busy ? QStringLiteral("◌") : icon) + QStringLiteral("  ") + label, parent);
    button->setObjectName(name);
    button->setEnabled(!busy);
    button->setProperty("busy", busy);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(34);
    // themedSheet() fills in the @ names first; the %1 and %2 that remain are then the solid
    // colour and the same colour at alpha 110 of 255 for the disabled state.
    button->setStyleSheet(
        themedSheet(
            QStringLiteral("QPushButton { background: %1; color: @onAccent; border: none; border-radius: 6px; padding: 0 14px; "
                           "font-weight: 600; } QPushButton:disabled { background: %2; }"))
            .arg(QColor::fromRgba(color).name(), glRgba(color, 110)));
    // The action moves into the connection and so lives as long as the button does, past the end
    // of this call.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

// Lays the titles and the buttons side by side from kHeaderOneRowFrom on and one above the other
// below it. The choice is made once per build from the width passed in.
QWidget* CoaScreen::buildHeader(int width)
{
    using namespace coa_screen;
    const ThemeColors colors = ThemeColors::of(this);
    QFrame* card = glCard(colors, nullptr);
    card->setObjectName(QStringLiteral("glCard"));
    auto* titles = new QWidget(card);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(4);
    QLabel* title = glTextLabel(kv::t(QStringLiteral("coa")), colors.text, titles, 4, true);
    title->setObjectName(QStringLiteral("coaTitle"));
    titleColumn->addWidget(title);
    QLabel* hint = glTextLabel(kv::t(QStringLiteral("manageAccountsHint")), colors.muted, titles);
    hint->setWordWrap(true);
    titleColumn->addWidget(hint);

    auto* buttons = new QWidget(card);
    buttons->setObjectName(QStringLiteral("coaHeaderButtons"));
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    // The chart has no print of its own yet: no Print button stands where it would do nothing.
    buttonRow->addWidget(headerButton(
        kv::t(QStringLiteral("fixBalances")), QStringLiteral("fixBalancesButton"), m_state.fixing(), kAmber,
        QStringLiteral("Fix"), [this] { fixBalances(); }, buttons));
    buttonRow->addWidget(headerButton(
        kv::t(QStringLiteral("refresh")), QStringLiteral("refreshButton"), m_state.loading(), kCyan, QStringLiteral("Refresh"),
        [this] { loadAll(); }, buttons));
    // In the stacked form the button row spans the whole card; the stretch takes the spare room,
    // so the buttons keep their size at the leading edge.
    if (width < kHeaderOneRowFrom)
        buttonRow->addStretch();

    // Both branches are cast to the common base because the conditional operator needs one type
    // for its two results. The rest of the method then works on either direction.
    QBoxLayout* layout = width >= kHeaderOneRowFrom ? static_cast<QBoxLayout*>(new QHBoxLayout(card))
                                                    : static_cast<QBoxLayout*>(new QVBoxLayout(card));
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(titles, 1);
    layout->addWidget(buttons);
    card->setProperty("oneRow", width >= kHeaderOneRowFrom);
    return card;
}

// Spreads four figures over one row of four or two rows of two. While the state is loading, a grey
// block stands in for each figure and the captions stay, so old or zero values are not shown as if
// they were current.
QWidget* CoaScreen::buildSummaryCards(int width)
{
    using namespace coa_screen;
    const ThemeColors colors = ThemeColors::of(this);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("coaSummary"));
    const int perRow = width >= kFourCardsFrom ? 4 : 2;
    box->setProperty("perRow", perRow);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kGap);
    const FixedAssetTotals& assets = m_state.assetTotals();
    const std::pair<QString, QString> cards[] = {
        {QStringLiteral("totalAccounts"), QString::number(m_state.totalAccounts())},
        {QStringLiteral("systemAccounts"), QString::number(m_state.systemAccounts())},
        {QStringLiteral("fixedAssetsNetBook"),
         money(assets.netBook) + QStringLiteral("  (") + QString::number(assets.assetCount) + u')'},
        {QStringLiteral("maintenanceRepairs"), money(assets.maintenance)},
    };
    QHBoxLayout* row = nullptr;
    int index = 0;
    for (const auto& [key, value] : cards) {
        // The first card of a row opens a new row: with perRow 2 these are cards 0 and 2, with
        // perRow 4 only card 0. Card 0 does so in both cases, which is why row is never null
        // further down.
        if (index % perRow == 0) {
            row = new QHBoxLayout;
            row->setSpacing(kGap);
            rows->addLayout(row);
        }
        ++index;
        QFrame* card = glCard(colors, box);
        card->setProperty("summaryKey", key);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(14, 12, 14, 12);
        inner->setSpacing(6);
        auto* label = new ElidedLabel(kv::t(key), card);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        inner->addWidget(label);
        if (m_state.loading()) {
            auto* placeholder = new QFrame(card);
            placeholder->setObjectName(QStringLiteral("summaryPlaceholder"));
            placeholder->setFixedSize(64, 18);
            placeholder->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colors.border.name()));
            inner->addWidget(placeholder);
        } else {
            QLabel* figure = glTextLabel(value, colors.text, card, 5, true);
            figure->setObjectName(QStringLiteral("summaryValue"));
            inner->addWidget(figure);
        }
        row->addWidget(card, 1);
    }
    return box;
}

QWidget* CoaScreen::buildTable(int width)
{
    QWidget* table = buildTableBody();
    if (width >= kTableWidth)
        return table;
    // A narrow window does not squeeze the columns: the table keeps its minimum width and scrolls
    // sideways. Its width has to be fixed before the size is taken, as the height below is
    // measured from the result.
    table->setFixedWidth(kTableWidth);
    table->adjustSize();
    auto* area = new HorizontalScrollArea(table, true);
    // The area is made as high as the table plus its horizontal bar and 2 pixels, so up and down
    // is left to the page's own scrolling.
    area->setFixedHeight(table->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height() + 2);
    return area;
}

// Stacks the title bar, the column headings and then, for each account type, a coloured band
// followed by its accounts. The rows are built afresh from the grouped state, and addRows()
// decides how deep each tree is shown.
QWidget* CoaScreen::buildTableBody()
{
    using namespace coa_screen;
    const ThemeColors colors = ThemeColors::of(this);
    QFrame* card = glCard(colors, nullptr);
    card->setObjectName(QStringLiteral("glCard"));
    card->setProperty("coaTable", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleBar = new QWidget(card);
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(14, 10, 14, 10);
    titleRow->addWidget(glTextLabel(kv::t(QStringLiteral("coaAccounts")), colors.text, titleBar, 1, true));
    const int visible = m_state.groupedVisibleCount();
    const int total = m_state.groupedTotalCount();
    QLabel* count = glTextLabel(
        kv::t(QStringLiteral("countShown"),
              {{QStringLiteral("visible"), QString::number(visible)}, {QStringLiteral("total"), QString::number(total)}}),
        colors.muted, titleBar);
    count->setObjectName(QStringLiteral("countShown"));
    titleRow->addWidget(count);
    titleRow->addStretch();
    // The helper captures by reference, which holds because it is called only inside this method.
    // The action it is given outlives the method, so that is moved into the connection instead.
    const auto outlined = [&](const QString& text, const QString& name, QRgb colour, std::function<void()> action) {
        auto* button = new QPushButton(text, titleBar);
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; padding: 3px 10px; "
                           "background: transparent; }")
                .arg(QColor::fromRgba(colour).name()));
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        titleRow->addWidget(button);
    };
    // Expand is offered when some accounts are hidden, collapse when everything was asked for. The
    // two conditions exclude each other, and if the visible count already equals the total without
    // showAll(), neither button appears.
    if (!m_state.showAll() && visible < total)
        outlined(QStringLiteral("⤢ ") + kv::t(QStringLiteral("expand")), QStringLiteral("expandAllButton"), kCyan,
                 [this] { expandAll(); });
    if (m_state.showAll())
        outlined(QStringLiteral("⤡ ") + kv::t(QStringLiteral("collapse")), QStringLiteral("collapseAllButton"),
                 colors.muted.rgba(), [this] { collapseAll(); });
    layout->addWidget(titleBar);

    auto* columns = new QWidget(card);
    columns->setObjectName(QStringLiteral("coaColumns"));
    columns->setAttribute(Qt::WA_StyledBackground);
    QColor alt = colors.surfaceAlt;
    alt.setAlphaF(0.7f);
    columns->setStyleSheet(QStringLiteral("QWidget#coaColumns { background: %1; }").arg(glRgba(alt.rgba(), alt.alpha())));
    auto* columnRow = new QHBoxLayout(columns);
    columnRow->setContentsMargins(14, 8, 14, 8);
    // Headings and rows share kColumnShares and the side margins of 14, which keeps figures under
    // their headings. A change to one of them has to be made in buildRow() too. Heading 4, the
    // balance, is the one at the trailing edge.
    addHeadings(columnRow, {"code", "accountName", "normalSide", "system", "balance"}, kColumnShares, 4, colors.muted, columns);
    layout->addWidget(columns);

    const CoaScreenState::Groups groups = m_state.grouped(m_state.showAll());
    // With no groups the loop below adds nothing, so this message is all that stands under the
    // headings.
    if (groups.empty()) {
        QLabel* empty = glTextLabel(kv::t(QStringLiteral("noCoaAccountsFound")), colors.muted, card);
        empty->setObjectName(QStringLiteral("noCoaAccounts"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        layout->addWidget(empty);
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (const auto& [type, roots] : groups) {
        const CoaScreenState::TypeMeta meta = CoaScreenState::typeMeta(type);
        // Counts each root and its descendants, whether or not their rows are open. A root with 3
        // descendants and one with none give 4 + 1 = 5.
        int n = 0;
        for (const CoaNode& root : roots)
            n += root.descendantCount() + 1;
        auto* band = new QWidget(card);
        band->setObjectName(QStringLiteral("coaGroupBand"));
        band->setProperty("accountType", type);
        band->setAttribute(Qt::WA_StyledBackground);
        band->setStyleSheet(QStringLiteral("QWidget#coaGroupBand { background: %1; }").arg(glRgba(meta.color, 26)));
        auto* bandRow = new QHBoxLayout(band);
        bandRow->setContentsMargins(14, 6, 14, 6);
        QLabel* label = glTextLabel(kv::t(meta.labelKey, meta.english) + QStringLiteral(" (") + QString::number(n) + u')',
                                    QColor::fromRgba(meta.color), band, 0, true);
        label->setObjectName(QStringLiteral("coaGroupLabel"));
        bandRow->addWidget(label);
        rows->addWidget(band);
        for (const CoaNode& root : roots)
            addRows(rows, root, 0, card);
    }
    layout->addLayout(rows);
    return card;
}

// Adds a node's row and then, if it is expanded, its children in order, so a parent stands
// directly above its subtree. Below a collapsed account the walk stops: a descendant that is
// itself marked as expanded gets no row until its parent is opened.
void CoaScreen::addRows(QVBoxLayout* rows, const CoaNode& node, int depth, QWidget* parent)
{
    rows->addWidget(buildRow(node, depth, parent));
    if (!m_state.isExpanded(node.account.id))
        return;
    for (const CoaNode& child : node.children)
        addRows(rows, child, depth + 1, parent);
}

// Builds one account's row with the same five columns as the headings. The node is only read
// during the call; the handlers keep a copy of the account id, because the groups the node comes
// from are gone once the table is built.
QWidget* CoaScreen::buildRow(const CoaNode& node, int depth, QWidget* parent)
{
    using namespace coa_screen;
    const ThemeColors colors = ThemeColors::of(this);
    const CoaAccount& account = node.account;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("coaRow"));
    row->setProperty("accountId", account.id);
    row->setProperty("accountCode", account.accountCode);
    row->setProperty("depth", depth);
    row->setAttribute(Qt::WA_StyledBackground);
    QString background = QStringLiteral("transparent");
    // Roots keep the card's own background. Deeper rows share one faint tint, alpha 89 of 255,
    // whatever their depth; the indent tells the levels apart.
    if (depth >= 1) {
        QColor alt = colors.surfaceAlt;
        background = glRgba(alt.rgba(), int(255 * 0.35));
    }
    row->setStyleSheet(
        QStringLiteral("QWidget#coaRow { background: %1; border-top: 1px solid %2; }").arg(background, colors.border.name()));
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(14, 6, 14, 6);

    QLabel* code = glTextLabel(account.accountCode, colors.muted, row);
    QFont mono = code->font();
    mono.setFamily(QStringLiteral("monospace"));
    // The style hint lets Qt choose another fixed-width font where no family of that name is
    // installed, so codes of equal length still line up.
    mono.setStyleHint(QFont::Monospace);
    code->setFont(mono);
    cells->addWidget(code, kColumnShares[0]);

    auto* name = new QWidget(row);
    auto* nameRow = new QHBoxLayout(name);
    nameRow->setContentsMargins(depth * kIndent, 0, 0, 0);
    nameRow->setSpacing(6);
    // The slot takes its width in every row, also when the account has no children and so no
    // button. Without it, names at the same depth would start at different places.
    auto* slot = new QWidget(name);
    slot->setFixedWidth(kToggleSlot);
    auto* slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    if (!node.children.empty()) {
        const QString id = account.id;
        slotLayout->addWidget(new ExpandButton(
            m_state.isExpanded(id), kCyan, [this, id] { toggleExpanded(id); }, slot));
    }
    nameRow->addWidget(slot);
    auto* title = new ElidedLabel(account_names::chartAccount(account.accountCode, account.nameEn), name);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                             .arg(colors.text.name(), depth == 0 ? QStringLiteral("600") : QStringLiteral("400")));
    nameRow->addWidget(title, 1);
    // The number covers descendants at all levels, not just direct children: two children with one
    // child each give 4.
    if (!node.children.empty())
        nameRow->addWidget(
            glChip(QString::number(node.descendantCount()) + u' ' + kv::t(QStringLiteral("subAccounts")), kCyan, name));
    if (account.isSystem)
        nameRow->addWidget(glChip(kv::t(QStringLiteral("systemBadge")), kIndigo, name));
    cells->addWidget(name, kColumnShares[1]);

    cells->addWidget(glTextLabel(account_names::normalSide(account.accountNature), colors.muted, row), kColumnShares[2]);
    cells->addWidget(glTextLabel(account.isSystem ? QStringLiteral("✓") : QString(), colors.text, row), kColumnShares[3]);

    // The balance is a flat button, so that a click on the figure opens the entries behind it.
    auto* balance = new QPushButton(money(node.balance) + QStringLiteral("  🧾"), row);
    balance->setObjectName(QStringLiteral("balanceCell"));
    balance->setFlat(true);
    balance->setCursor(Qt::PointingHandCursor);
    balance->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: right; background: transparent; }")
                               .arg(amountColour(node.balance, colors)));
    const QString id = account.id;
    connect(balance, &QPushButton::clicked, this, [this, id] {
        // Looks the account up again by id in the current forest, so the dialog gets the node as
        // it is at the time of the click. An id no longer in the forest opens nothing. The search
        // ends at the first match.
        for (const CoaNode& root : m_state.forest()) {
            for (const CoaNode* each : root.selfAndDescendants()) {
                if (each->account.id == id) {
                    showAccountEntries(*each);
                    return;
                }
            }
        }
    });
    cells->addWidget(balance, kColumnShares[4]);
    return row;
}

// Loads the entries of one node and shows them in a dialog of their own. The list is a snapshot:
// its labels are filled once, and a later change in the books appears when the dialog is opened
// again.
void CoaScreen::showAccountEntries(const CoaNode& node)
{
    using namespace coa_screen;
    std::vector<CoaEntryLine> lines;
    // Read before any widget is made, so a failed load ends in a message and leaves no half-built
    // dialog behind.
    try {
        lines = m_state.loadEntries(node);
    } catch (...) {
        glToast(kv::t(QStringLiteral("noEntriesFound")), false);
        return;
    }
    const ThemeColors colors = ThemeColors::of(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("coaEntriesDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->resize(760, 560);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(colors.surface.name()));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    auto* title = new ElidedLabel(
        node.account.accountCode + QStringLiteral(" — ") + account_names::chartAccount(node.account.accountCode, node.account.nameEn),
        dialog);
    title->setObjectName(QStringLiteral("entriesTitle"));
    title->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-weight: 600; font-size: @fontSubtitle;")).arg(colors.text.name()));
    titleRow->addWidget(title, 1);
    // The same node.balance that the table's cell shows, not a sum over the lines listed below.
    QLabel* total = glTextLabel(money(node.balance), colors.text, dialog, 2, true);
    total->setObjectName(QStringLiteral("entriesBalance"));
    titleRow->addWidget(total);
    auto* close = new QPushButton(QStringLiteral("✕"), dialog);
    close->setObjectName(QStringLiteral("entriesClose"));
    close->setFlat(true);
    close->setFixedSize(28, 28);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    QLabel* count = glTextLabel(QString::number(lines.size()) + u' ' + kv::t(QStringLiteral("entries")), colors.muted, dialog);
    count->setObjectName(QStringLiteral("entriesCount"));
    layout->addWidget(count);

    // Shared by the headings and the rows of this dialog, with the wide share for the details.
    // Dates and details lead; the three amounts from index 2 on stand at the trailing edge.
    const int shares[] = {2, 5, 2, 2, 2};
    auto* head = new QHBoxLayout;
    addHeadings(head, {"date", "details", "debit", "accountingCredit", "balance"}, shares, 2, colors.muted, dialog);
    layout->addLayout(head);
    auto* divider = new QFrame(dialog);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.border.name()));
    layout->addWidget(divider);

    if (lines.empty()) {
        QLabel* empty = glTextLabel(kv::t(QStringLiteral("noEntriesFound")), colors.muted, dialog);
        empty->setObjectName(QStringLiteral("noEntriesFound"));
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty, 1);
    } else {
        auto* scroll = new QScrollArea(dialog);
        scroll->setObjectName(QStringLiteral("entriesList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        glClearBackground(scroll);
        auto* list = new QWidget(scroll);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const CoaEntryLine& line : lines) {
            auto* row = new QWidget(list);
            row->setObjectName(QStringLiteral("entryRow"));
            row->setAttribute(Qt::WA_StyledBackground);
            row->setStyleSheet(QStringLiteral("QWidget#entryRow { border-bottom: 1px solid %1; }").arg(colors.border.name()));
            auto* cells = new QHBoxLayout(row);
            cells->setContentsMargins(0, 6, 0, 6);
            // Both calendars and the document's kind in the reader's words, as the journal list shows them.
            QLabel* date = glTextLabel(fmtDate(line.date) + u'\n' + solarHijriText(line.date), colors.muted, row);
            date->setObjectName(QStringLiteral("entryDate"));
            cells->addWidget(date, shares[0]);
            auto* details = new QWidget(row);
            auto* detailColumn = new QVBoxLayout(details);
            detailColumn->setContentsMargins(0, 0, 0, 0);
            detailColumn->setSpacing(2);
            QLabel* text = glTextLabel(
                line.description.isEmpty() ? QStringLiteral("—") : account_names::journalDescription(line.description), colors.text,
                details);
            text->setWordWrap(true);
            // Room for two lines of the label's own font plus 2 pixels. A longer description wraps
            // but is cut there, which keeps one long text from pushing the other entries away.
            text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
            detailColumn->addWidget(text);
            QString sub = line.accountCode;
            if (!line.referenceType.isEmpty())
                sub += QStringLiteral("  ·  ") + journalRefTypeLabel(line.referenceType);
            QLabel* source = glTextLabel(sub, colors.muted, details, -2);
            source->setObjectName(QStringLiteral("entrySource"));
            detailColumn->addWidget(source);
            cells->addWidget(details, shares[1]);
            // An amount of exactly zero leaves its cell blank, so a line with a debit of 50 and no
            // credit shows one figure. The running balance is written without this helper because
            // there a zero is a result worth showing.
            const auto amount = [&](double value, QRgb colour, const QString& name, int share) {
                QLabel* label = glTextLabel(value == 0.0 ? QString() : money(value), QColor::fromRgba(colour), row);
                label->setObjectName(name);
                label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
                cells->addWidget(label, share);
            };
            amount(line.debit, kGreen, QStringLiteral("entryDebit"), shares[2]);
            amount(line.credit, kRose, QStringLiteral("entryCredit"), shares[3]);
            QLabel* running = glTextLabel(money(line.runningBalance), colors.text, row);
            running->setObjectName(QStringLiteral("entryBalance"));
            running->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            cells->addWidget(running, shares[4]);
            rows->addWidget(row);
        }
        // Takes the height left over, so a few entries gather at the top instead of spreading over
        // the list.
        rows->addStretch();
        scroll->setWidget(list);
        layout->addWidget(scroll, 1);
    }
    m_entriesDialog = dialog;
    // open() returns at once and the dialog then lives on its own, deleting itself on close.
    dialog->open();
}

// First half of the correction: asks the state for a preview and acts on its outcome. Nothing is
// posted here; that waits for the user to accept the dialog opened for the confirm outcome.
void CoaScreen::fixBalances()
{
    if (m_state.fixing())
        return;
    const CoaScreenState::FixPreview preview = m_state.previewFix();
    // Drawn before the outcomes part, so the page shows what the preview left in the state in each
    // case, also in those that return at once.
    render();
    switch (preview.outcome) {
    case CoaScreenState::FixPreview::Outcome::refused:
        // A refused preview ends without a message; the failed outcome below is the one that
        // carries an error text.
        return;
    case CoaScreenState::FixPreview::Outcome::failed:
        glToast(preview.error, false);
        return;
    case CoaScreenState::FixPreview::Outcome::agree:
        glToast(kv::t(QStringLiteral("balancesAgree")), true);
        return;
    case CoaScreenState::FixPreview::Outcome::confirm:
        openFixDialog(preview.adjustments);
        return;
    }
}

// Second half of the correction: lists the adjustments account by account and posts them on
// acceptance. The close button, Escape and Cancel lead to a rejection, for which no handler is
// connected, so they leave the books as they are.
void CoaScreen::openFixDialog(const std::vector<BalanceCorrection>& adjustments)
{
    using namespace coa_screen;
    const ThemeColors colors = ThemeColors::of(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("fixBalancesDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setWindowTitle(kv::t(QStringLiteral("fixBalances")));
    dialog->resize(640, 380);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(colors.surface.name()));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);
    layout->addWidget(glTextLabel(kv::t(QStringLiteral("fixBalances")), colors.text, dialog, 3, true));
    QLabel* desc = glTextLabel(kv::t(QStringLiteral("fixBalancesDesc")), colors.muted, dialog);
    desc->setWordWrap(true);
    layout->addWidget(desc);

    // One share for the account and three equal ones for the figures, which start at index 1 and
    // are therefore the trailing headings.
    const int shares[] = {4, 3, 3, 3};
    auto* head = new QHBoxLayout;
    addHeadings(head, {"account", "inTheBooks", "actuallyHeld", "correction"}, shares, 1, colors.muted, dialog);
    layout->addLayout(head);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    glClearBackground(scroll);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const BalanceCorrection& adjustment : adjustments) {
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("fixRow"));
        row->setProperty("accountCode", adjustment.accountCode);
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 4, 0, 4);
        QLabel* name = glTextLabel(adjustment.accountCode + QStringLiteral("  ") + adjustment.label, colors.text, row);
        name->setWordWrap(true);
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
        cells->addWidget(name, shares[0]);
        const auto amount = [&](double value, const QColor& colour, const QString& objectName, bool bold, int share) {
            QLabel* label = glTextLabel(money(value), colour, row, 0, bold);
            label->setObjectName(objectName);
            label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            cells->addWidget(label, share);
        };
        amount(adjustment.currentBalance, colors.muted, QStringLiteral("fixBooks"), false, shares[1]);
        amount(adjustment.targetBalance, colors.text, QStringLiteral("fixActual"), false, shares[2]);
        const double correction = adjustment.difference();
        // Zero or more is green, below zero is rose. The correction is bold to set it apart from
        // the two balances it belongs to.
        amount(correction, QColor::fromRgba(correction >= 0.0 ? kGreen : kRose), QStringLiteral("fixCorrection"), true,
               shares[3]);
        rows->addWidget(row);
    }
    rows->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel")), dialog);
    cancel->setObjectName(QStringLiteral("fixCancel"));
    cancel->setFlat(true);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    actions->addWidget(cancel);
    auto* confirm = new QPushButton(kv::t(QStringLiteral("fixBalances")), dialog);
    confirm->setObjectName(QStringLiteral("fixConfirm"));
    confirm->setStyleSheet(themedSheet(
        QStringLiteral("QPushButton { background: @amber400; color: black; border: none; border-radius: 6px; padding: 6px 16px; "
                       "font-weight: 600; }")));
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    actions->addWidget(confirm);
    layout->addLayout(actions);

    QPointer<CoaScreen> alive(this);
    // The adjustments are copied into the handler. The reference points into the preview held by
    // fixBalances(), which has returned long before the user accepts, as open() does not wait. The
    // copy also means that the figures handed to postFix() are the ones that were listed.
    connect(dialog, &QDialog::accepted, this, [this, alive, adjustments] {
        if (!alive)
            return;
        const CoaScreenState::FixOutcome outcome = m_state.postFix(adjustments);
        // The page is rebuilt whether the posting worked or not, and before the message, so the
        // reader sees the toast over the page's new state.
        render();
        if (outcome.posted)
            glToast(kv::t(QStringLiteral("balancesFixed")), true);
        else
            glToast(outcome.error, false);
    });
    m_fixDialog = dialog;
    dialog->open();
}
