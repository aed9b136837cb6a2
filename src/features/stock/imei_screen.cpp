#include "features/stock/imei_screen.h"

#include "base/localization/translate.h"
#include "features/stock/stock_ui_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/floating_panel.h" // the dropdown's panel accessor needs the whole type
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/owned_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kAmber = cssHex(tone::warning);
constexpr int kTableMinWidth = 780;

QFont monospace(int points)
{
    QFont font(QStringLiteral("monospace"), points);
    font.setStyleHint(QFont::Monospace);
    return font;
}

// Numbers in monospace, the hint in the screen's own font: a monospaced font sets Dari letters
// apart, one to a cell.
void monospaceWhenTyped(QLineEdit* field, int points)
{
    const QFont plain = field->font();
    const auto follow
        = [field, plain, points](const QString& text) { field->setFont(text.isEmpty() ? plain : monospace(points)); };
    follow(field->text());
    QObject::connect(field, &QLineEdit::textChanged, field, follow);
}

// A one-field dialog: the number in monospace and an editable line; the text when saved.
std::optional<QString> askText(QWidget* parent, const QString& title, const QString& caption, const QString& initial,
                               const QString& hint)
{
    OwnedDialog<QDialog> dialog(parent);
    dialog->setWindowTitle(title);
    auto* column = new QVBoxLayout(dialog.get());
    if (!caption.isEmpty()) {
        auto* shown = plainLabel(caption, dialog.get(), 11, true);
        shown->setFont(monospace(11));
        column->addWidget(shown);
    }
    auto* field = new QLineEdit(initial, dialog.get());
    field->setPlaceholderText(hint);
    field->setFont(monospace(11));
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog.get());
    buttons->addButton(tr_("cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(tr_("save"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    QObject::connect(field, &QLineEdit::returnPressed, dialog.get(), &QDialog::accept);
    column->addWidget(buttons);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

QList<ReportFilterOption> productOptions(const QList<Product>& products)
{
    QList<ReportFilterOption> options;
    for (const Product& product : products)
        options.append({product.nameEn, product.id});
    return options;
}

} // namespace

ImeiScreen::ImeiScreen(StockEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, ImeiScreenState::kModule)
    , m_state(std::make_unique<ImeiScreenState>(m_env))
{
    setObjectName(QStringLiteral("imeiScreen"));
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("imeiSearch"), QStringLiteral("🔍 ") + tr_("searchImei"));
    m_frame->listLayout()->setContentsMargins(16, 12, 16, 12);
    QLineEdit* search = m_frame->search();
    monospaceWhenTyped(search, 10);
    search->setStyleSheet(underlinedFieldStyle());
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { m_state->setSearch(text); });
    m_state->setOnChange([this] { render(); });
    rebuild();
    // The first frame first; the products follow.
    QTimer::singleShot(0, this, [this] {
        m_state->loadProducts();
        m_state->watchList(m_rights.can(PermAction::add));
    });
}

ImeiScreen::~ImeiScreen()
{
    m_state->setOnChange({});
}

void ImeiScreen::chooseTab(ImeiTab tab)
{
    m_state->setTab(tab);
    m_state->watchList(m_rights.can(PermAction::add));
}

void ImeiScreen::render()
{
    const ImeiTab tab = m_state->effectiveTab(m_rights.can(PermAction::add));
    // A list's page alone redraws only the rows: the filters keep their state and the
    // search its focus.
    if (m_built && tab == m_builtTab && tab != ImeiTab::add && m_builtLoading == m_state->loading() && m_listHost) {
        renderList();
        return;
    }
    rebuild();
}

QList<QWidget*> ImeiScreen::tabChips(QWidget* parent)
{
    QList<QWidget*> chips;
    const ImeiTab shown = m_state->effectiveTab(m_rights.can(PermAction::add));
    const auto chip = [&](ImeiTab tab, const QString& icon, const char* key) {
        auto* button = new QPushButton(icon + QLatin1Char(' ') + tr_(key), parent);
        button->setObjectName(QStringLiteral("imeiTab_") + QString::fromLatin1(key));
        const bool on = tab == shown;
        button->setStyleSheet(
            on ? themedSheet(QStringLiteral("QPushButton { color: @accent; background: rgba(16,185,129,31); border: 1px solid "
                                            "@accent; border-radius: 14px; padding: 4px 12px; font-weight: 600; }"))
               : QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 14px; padding: 4px 12px; }"));
        connect(button, &QPushButton::clicked, this,
                [this, tab] { QTimer::singleShot(0, this, [this, tab] { chooseTab(tab); }); });
        chips.append(button);
    };
    if (m_rights.can(PermAction::add))
        chip(ImeiTab::add, QStringLiteral("+"), "addImei");
    chip(ImeiTab::available, QStringLiteral("📦"), "availableImei");
    chip(ImeiTab::out, QStringLiteral("📤"), "outImei");
    return chips;
}

QList<QWidget*> ImeiScreen::filters(QWidget* parent, bool out)
{
    QList<QWidget*> shown;
    auto* product = new ReportFilterDropdown(
        tr_("filterByItem"), m_state->productFilter(), productOptions(m_state->products()),
        [this](std::optional<QString> value) { m_state->setProductFilter(std::move(value)); }, std::nullopt, parent);
    product->setObjectName(QStringLiteral("imeiProductFilter"));
    shown.append(product);
    if (out) {
        auto* status = new ReportFilterDropdown(
            tr_("status"), m_state->statusFilter(),
            {{tr_("sold"), QStringLiteral("sold")}, {tr_("damaged"), QStringLiteral("damaged")}},
            [this](std::optional<QString> value) { m_state->setStatusFilter(std::move(value)); }, false, parent);
        status->setObjectName(QStringLiteral("imeiStatusFilter"));
        shown.append(status);
    }
    return shown;
}

void ImeiScreen::rebuild()
{
    m_scan = nullptr;
    m_save = nullptr;
    m_listHost = nullptr;
    const ImeiTab tab = m_state->effectiveTab(m_rights.can(PermAction::add));
    m_builtTab = tab;
    m_built = true;
    m_builtLoading = m_state->loading();
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("imeiPage"));
    QWidget* page = column->parentWidget();
    const bool listing = !m_state->loading() && tab != ImeiTab::add;
    ListFrameHeader parts;
    parts.name = QStringLiteral("imeiHeader");
    parts.title = tr_("imei");
    parts.titleName = QStringLiteral("imeiTitle");
    parts.chips = tabChips(page);
    parts.search = listing;
    if (listing)
        parts.filters = filters(page, tab == ImeiTab::out);
    column->addWidget(m_frame->header(parts, page));
    if (m_state->loading()) {
        auto* wait = plainLabel(QStringLiteral("…"), page, 14);
        wait->setObjectName(QStringLiteral("imeiLoading"));
        wait->setAlignment(Qt::AlignCenter);
        column->addWidget(wait, 1);
    } else if (tab == ImeiTab::add) {
        column->addWidget(buildAddTab(page), 1);
    } else {
        m_listHost = new QWidget(page);
        auto* host = new QVBoxLayout(m_listHost);
        host->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_listHost, 1);
    }
    m_frame->endContent();
    renderList();
}

void ImeiScreen::renderList()
{
    if (!m_listHost)
        return;
    QLayout* host = m_listHost->layout();
    clearLayout(host);
    host->addWidget(buildList(m_listHost, m_builtTab == ImeiTab::out));
}

QWidget* ImeiScreen::buildList(QWidget* parent, bool out)
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("imeiList"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    const auto& page = m_state->listPage();
    if (!page) {
        column->addWidget(plainLabel(QStringLiteral("…"), box, 12), 1, Qt::AlignCenter);
        return box;
    }
    if (page->total == 0) {
        auto* empty = plainLabel(QStringLiteral("▦  ") + tr_("noImeisYet"), box, 12, false, colors.muted.name());
        empty->setObjectName(QStringLiteral("imeiEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
        return box;
    }
    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* table = new QWidget(scroll);
    table->setMinimumWidth(kTableMinWidth);
    auto* lines = new QVBoxLayout(table);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    auto* head = new QWidget(table);
    head->setFixedHeight(32);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(8, 0, 8, 0);
    const auto heading = [&](const QString& text, int flex, Qt::Alignment align = Qt::AlignLeft) {
        auto* cell = plainLabel(text, head, 9, true, colors.muted.name());
        cell->setAlignment(align | Qt::AlignVCenter);
        headRow->addWidget(cell, flex);
    };
    heading(QStringLiteral("#"), 1);
    heading(tr_("productName"), 5);
    heading(tr_("imeiNumber"), 4);
    if (out) {
        heading(tr_("status"), 2);
        heading(tr_("reference"), 3);
    } else {
        heading(tr_("action"), 2, Qt::AlignRight);
    }
    lines->addWidget(head);
    const int start = page->page * PageSlice<int>::kPageSize;
    for (size_t i = 0; i < page->rows.size(); ++i)
        lines->addWidget(buildRow(page->rows[i], start + int(i), out, table));
    lines->addStretch();
    scroll->setWidget(table);
    column->addWidget(scroll, 1);
    PageSlice<ProductImei> slice;
    slice.total = page->total;
    slice.page = page->page;
    slice.pageCount = page->pageCount;
    slice.start = start;
    ListPager* pager = ListFrame::pager(
        slice, [this](int target) { QTimer::singleShot(0, this, [this, target] { m_state->setPage(target); }); }, box);
    if (pager) {
        pager->setObjectName(QStringLiteral("imeiPager"));
        column->addWidget(pager);
    }
    return box;
}

QWidget* ImeiScreen::buildRow(const ProductImei& row, int position, bool out, QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("imeiRow"));
    line->setFixedHeight(40);
    line->setStyleSheet(QStringLiteral("QFrame#imeiRow { background: %1; }")
                            .arg((position % 2 == 1 ? colors.surfaceAlt : colors.surface).name()));
    auto* cells = new QHBoxLayout(line);
    cells->setContentsMargins(8, 0, 8, 0);
    cells->addWidget(plainLabel(QString::number(position + 1), line, 9, false, colors.muted.name()), 1);
    auto* product = plainLabel(m_state->productName(row.productId), line, 10);
    product->setAlignment(leadingEdge(line));
    cells->addWidget(product, 5);
    auto* number = plainLabel(row.imei, line, 10);
    number->setObjectName(QStringLiteral("imeiNumberCell"));
    number->setFont(monospace(10));
    number->setAlignment(leadingEdge(line));
    cells->addWidget(number, 4);
    if (out) {
        const bool damaged = row.status == QLatin1String("damaged");
        cells->addWidget(plainLabel(damaged ? tr_("damaged") : tr_("sold"), line, 9, true, damaged ? kAmber : kGreen), 2);
        const QString reference = ImeiScreenState::referenceText(row);
        if (const auto route = ImeiScreenState::referenceRoute(row)) {
            auto* link = new QPushButton(reference, line);
            link->setObjectName(QStringLiteral("imeiReferenceLink"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setStyleSheet(
                themedSheet(QStringLiteral("QPushButton { color: @accent; text-decoration: underline; font-weight: 600; "
                                           "border: none; text-align: left; }")));
            connect(link, &QPushButton::clicked, this, [this, target = *route] { m_env.go(target); });
            cells->addWidget(link, 3);
        } else {
            auto* plain
                = plainLabel(reference, line, 10, false, reference == QStringLiteral("—") ? colors.muted.name() : QString());
            plain->setObjectName(QStringLiteral("imeiReferenceText"));
            plain->setAlignment(leadingEdge(line));
            cells->addWidget(plain, 3);
        }
        return line;
    }
    auto* actions = new QWidget(line);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->addStretch();
    const auto action = [&](const QString& glyph, const char* tip, const QString& colour, std::function<void()> run) {
        auto* button = new QToolButton(actions);
        button->setObjectName(QStringLiteral("imeiAction_") + QString::fromLatin1(tip));
        button->setText(glyph);
        button->setToolTip(tr_(tip));
        button->setAutoRaise(true);
        if (!colour.isEmpty())
            button->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        connect(button, &QToolButton::clicked, this, [this, run = std::move(run)] { QTimer::singleShot(0, this, run); });
        actionRow->addWidget(button);
    };
    if (m_rights.can(PermAction::edit)) {
        action(QStringLiteral("✎"), "edit", {}, [this, row] { renameRow(row); });
        action(QStringLiteral("⚠"), "markDamaged", kAmber, [this, row] { markRowDamaged(row); });
    }
    if (m_rights.can(PermAction::delete_))
        action(QStringLiteral("🗑"), "delete", cssHex(tone::danger), [this, row] { deleteRow(row); });
    cells->addWidget(actions, 2);
    return line;
}

QWidget* ImeiScreen::buildAddTab(QWidget* parent)
{
    const ThemeColors colors = ThemeColors::of(this);
    if (m_state->products().isEmpty()) {
        auto* empty = new QWidget(parent);
        auto* column = new QVBoxLayout(empty);
        column->addStretch();
        auto* text = plainLabel(QStringLiteral("▦  ") + tr_("noImeisYet"), empty, 12, false, colors.muted.name());
        text->setObjectName(QStringLiteral("imeiEmpty"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        auto* sub = plainLabel(tr_("trackImeiDesc"), empty, 10, false, colors.muted.name());
        sub->setAlignment(Qt::AlignCenter);
        sub->setWordWrap(true);
        column->addWidget(sub);
        column->addStretch();
        return empty;
    }
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(plainLabel(tr_("scanImeiHint"), body, 10, false, colors.muted.name()));
    auto* entry = new QHBoxLayout;
    auto* product = new ReportFilterDropdown(
        tr_("selectItem"), m_state->addProduct(), productOptions(m_state->products()),
        [this](std::optional<QString> value) {
            m_state->setAddProduct(std::move(value));
            QTimer::singleShot(0, this, [this] { rebuild(); });
        },
        std::nullopt, body);
    product->setObjectName(QStringLiteral("imeiAddProduct"));
    entry->addWidget(product);
    const bool chosen = m_state->addProduct().has_value();
    m_scan = new QLineEdit(body);
    m_scan->setObjectName(QStringLiteral("imeiScan"));
    m_scan->setPlaceholderText(QStringLiteral("⌁ ") + tr_("scanImei"));
    monospaceWhenTyped(m_scan, 11);
    m_scan->setStyleSheet(underlinedFieldStyle());
    // White space never reaches a number: a scanner's Enter stages it instead.
    m_scan->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), m_scan));
    m_scan->setEnabled(chosen);
    connect(m_scan, &QLineEdit::returnPressed, this, &ImeiScreen::stageScan);
    entry->addWidget(m_scan, 1);
    auto* add = new QPushButton(QStringLiteral("+ ") + tr_("add"), body);
    add->setObjectName(QStringLiteral("imeiStageButton"));
    add->setEnabled(chosen);
    connect(add, &QPushButton::clicked, this, &ImeiScreen::stageScan);
    entry->addWidget(add);
    column->addLayout(entry);

    const QStringList& pending = m_state->pending();
    if (!pending.isEmpty()) {
        auto* count = plainLabel(QString::number(pending.size()) + QStringLiteral(" · ") + tr_("imei"), body, 10, true);
        count->setObjectName(QStringLiteral("imeiPendingCount"));
        column->addWidget(count, 0, Qt::AlignLeft);
        auto* chips = new QWidget(body);
        auto* chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < pending.size(); ++i) {
            auto* chip = new QPushButton(pending[i] + QStringLiteral("  ✕"), chips);
            chip->setObjectName(QStringLiteral("imeiPendingChip"));
            chip->setFont(monospace(10));
            connect(chip, &QPushButton::clicked, this,
                    [this, i] { QTimer::singleShot(0, this, [this, i] { m_state->removePending(i); }); });
            chipRow->addWidget(chip);
        }
        chipRow->addStretch();
        column->addWidget(chips);
    }
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_save = new QPushButton(m_state->saving() ? QStringLiteral("⏳") : QStringLiteral("💾 ") + tr_("save"), body);
    m_save->setObjectName(QStringLiteral("imeiSave"));
    m_save->setEnabled(m_state->canSave());
    m_save->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 4px; "
                                   "padding: 6px 14px; font-weight: 600; } QPushButton:disabled { background: @accentTint; }")));
    connect(m_save, &QPushButton::clicked, this, &ImeiScreen::savePending);
    saveRow->addWidget(m_save);
    column->addLayout(saveRow);
    column->addStretch();
    QPointer<QLineEdit> scan = m_scan;
    QTimer::singleShot(0, this, [scan] {
        if (scan && scan->isEnabled())
            scan->setFocus();
    });
    return titledCard(QStringLiteral("▦"), tr_("imeiRegister"), body, parent);
}

void ImeiScreen::stageScan()
{
    if (!m_scan)
        return;
    const auto outcome = m_state->stageScan(m_scan->text());
    if (outcome.kind == ImeiScreenState::StageOutcome::Kind::empty)
        return;
    if (outcome.kind == ImeiScreenState::StageOutcome::Kind::duplicate) {
        AppNotify::warning(tr_("imeiExists"), outcome.number);
        m_scan->clear();
        m_scan->setFocus();
    }
    // A staged number redraws the tab, whose new field takes the focus.
}

void ImeiScreen::savePending()
{
    QPointer<ImeiScreen> alive(this);
    const auto outcome = m_state->savePending([this](PermAction action) { return m_rights.guard(action); });
    if (!alive)
        return;
    using Kind = ImeiScreenState::SaveOutcome::Kind;
    if (outcome.kind == Kind::saved) {
        AppNotifyOptions options;
        if (outcome.duplicates > 0)
            options.message
                = kv::t(QStringLiteral("imeisDuplicate"), {{QStringLiteral("count"), QString::number(outcome.duplicates)}});
        AppNotify::success(kv::t(QStringLiteral("imeisAdded"), {{QStringLiteral("count"), QString::number(outcome.added)}}),
                           options);
    } else if (outcome.kind == Kind::failed) {
        AppNotify::error(tr_("error"), outcome.error);
    }
}

void ImeiScreen::renameRow(const ProductImei& row)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    QPointer<ImeiScreen> alive(this);
    const std::optional<QString> text = askText(this, tr_("imeiNumber"), QString(), row.imei, QString());
    if (!alive || !text)
        return;
    const auto outcome = m_state->renameImei(row.id, *text);
    if (!outcome.ok)
        AppNotify::error(outcome.error);
}

void ImeiScreen::markRowDamaged(const ProductImei& row)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    QPointer<ImeiScreen> alive(this);
    const std::optional<QString> note = askText(this, tr_("markDamaged"), row.imei, QString(), tr_("damageReference"));
    if (!alive || !note)
        return;
    const auto outcome = m_state->markDamaged(row.id, *note);
    if (!outcome.ok)
        AppNotify::error(tr_("error"), outcome.error);
}

void ImeiScreen::deleteRow(const ProductImei& row)
{
    QPointer<ImeiScreen> alive(this);
    if (!confirmDeleteAction(this, row.imei, tr_("delete"), m_rights.deleteGuard()))
        return;
    if (!alive)
        return;
    const auto outcome = m_state->deleteImei(row.id);
    if (!outcome.ok)
        AppNotify::error(tr_("error"), outcome.error);
}
