/*
 * Carries what the asset tabs share: the list frame, the database reader, permission checks, and
 * the common course of saving, deleting and opening a form. A derived tab supplies load, render
 * and holdsInput, and the base calls them when data, permissions or the width change. m_formOpen
 * guards these redraws, so an open form is not rebuilt under the user's hands. Writes pass through
 * attempt, which turns exceptions into notifications, and m_saving keeps a second save from
 * starting during the first.
 */
#include "features/assets/asset_tab_base.h"

#include "base/localization/translate.h"
#include "base/depot_money.h"
#include "base/solar_hijri.h"
#include "base/log.h"
#include "domain/reports/report_format.h"
#include "features/assets/asset_voucher_widgets.h"
#include "session/currency_state.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/permission_guard.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/unsaved_input.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QResizeEvent>
#include <QVBoxLayout>

AssetTabBase::AssetTabBase(AssetsEnvironment env, QString module, const QString& name, QSet<QString> tables, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_module(std::move(module))
{
    setObjectName(name);
    m_frame = std::make_unique<ListFrame>(this, name + QStringLiteral("Search"), kv::t(QStringLiteral("search")));
    // Without a database there is no reader; database then returns null and attempt refuses. The
    // reload is queued because load belongs to the derived class, whose constructor has not run
    // yet at this point.
    if (auto db = m_env.openDatabase())
        m_reader = std::make_unique<ListFrameReader>(this, db, std::move(tables), [this] { later([this] { load(); }); });
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, [this] {
            // The buttons shown depend on the permissions, so the list is redrawn when they
            // change. An open form is left alone; its save asks for the permission again.
            if (!m_formOpen)
                render();
        });
    registerUnsavedInput(this, [this] { return m_formOpen && holdsInput(); });
    m_wide = width() >= breakpoint::medium;
}

// The reader's callback reaches into this tab, so it is stopped before the members are destroyed.
AssetTabBase::~AssetTabBase()
{
    if (m_reader)
        m_reader->stop();
}

// Decides which buttons are drawn, while guard is asked when the user acts. Both refuse when there
// is no permission state.
bool AssetTabBase::may(PermAction action) const
{
    return m_env.permissions && can(*m_env.permissions, action, m_module);
}

bool AssetTabBase::guard(PermAction action) const
{
    return m_env.permissions && guardPermission(*m_env.permissions, action, m_module);
}

// The pointer is borrowed from the reader and must not be deleted by the caller.
AppDatabase* AssetTabBase::database() const
{
    return m_reader ? m_reader->database().get() : nullptr;
}

// Runs the step on a later turn of the event loop, after the current handler has returned. Qt
// drops the queued step if the tab is destroyed first, so capturing this is sound.
void AssetTabBase::later(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void AssetTabBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= breakpoint::medium;
    // Dragging the window edge sends many resize events; the list is redrawn when the width
    // crosses the medium breakpoint and not for each of them.
    if (wide == m_wide)
        return;
    m_wide = wide;
    // The list is drawn afresh; its old controls leave on a later turn.
    if (!m_formOpen)
        render();
}

void AssetTabBase::asideFailed(const QString& error)
{
    logDebug("Assets", error);
    AppNotify::error(error);
}

// The text is kept in m_failure, so beginList shows it above the rows at each redraw, unlike the
// passing notification of asideFailed.
void AssetTabBase::listFailed(const QString& error)
{
    m_failure = error;
    logDebug("Assets", error);
    if (!m_formOpen)
        render();
}

// Opens a list page that must be closed through placeRows or endEmptyList, which call endContent.
// parts is a copy, so the settings forced here do not reach the caller. add may be null when the
// user may not add.
QVBoxLayout* AssetTabBase::beginList(const QString& name, ListFrameHeader parts, QPushButton* add)
{
    QVBoxLayout* layout = m_frame->beginContent(name);
    QWidget* content = layout->parentWidget();
    parts.search = false;
    parts.countMuted = true;
    if (add) {
        add->setParent(content);
        parts.actions.append(add);
    }
    layout->addWidget(m_frame->header(parts, content));
    if (!m_failure.isEmpty()) {
        auto* failed = new QLabel(m_failure, content);
        failed->setObjectName(objectName() + QStringLiteral("Failure"));
        failed->setWordWrap(true);
        layout->addWidget(failed);
    }
    return layout;
}

void AssetTabBase::endEmptyList(QVBoxLayout* layout, const QString& key, const QString& name)
{
    auto* none = new QLabel(kv::t(key), layout->parentWidget());
    none->setObjectName(name);
    none->setAlignment(Qt::AlignCenter);
    none->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).muted.name()));
    layout->addWidget(none, 1);
    m_frame->endContent();
}

QWidget* AssetTabBase::listPager(int page, int pageCount, int total, std::function<void(int)> onPage, QVBoxLayout* layout)
{
    // The slice carries the numbers for the pager and no rows; int merely fills the row type.
    PageSlice<int> slice;
    slice.page = page;
    slice.pageCount = pageCount;
    slice.total = total;
    return ListFrame::pager(slice, std::move(onPage), layout->parentWidget());
}

// The stretch keeps the rows at the top and pushes the pager to the bottom. A null pager is left
// out.
void AssetTabBase::placeRows(QVBoxLayout* layout, QWidget* rows, QWidget* pager)
{
    layout->addWidget(rows);
    layout->addStretch(1);
    if (pager)
        layout->addWidget(pager);
    m_frame->endContent();
}

void AssetTabBase::showListPage()
{
    // Cleared before render, because a derived render chooses between form and list by this flag.
    m_formOpen = false;
    m_frame->showList();
    render();
}

QSet<QString> AssetTabBase::voucherTables()
{
    return {QStringLiteral("asset_vouchers"), QStringLiteral("asset_voucher_lines"), QStringLiteral("fixed_assets")};
}

// The callback holds a reference to state, so the state must live as long as the read may run, as
// a member of the tab does.
void AssetTabBase::loadVouchers(AssetVoucherListState& state)
{
    loadList(state.filter(m_env.tenant()), state.pageToLoad(), loadAssetVoucherPage,
             [&state](AssetVoucherPage page) { state.setResult(std::move(page)); });
}

QString AssetTabBase::baseSymbolOrEmpty(AppDatabase& db, const QString& tenantId)
{
    try {
        return baseCurrencySymbol(db, tenantId);
    } catch (const std::exception&) {
        return {};
    }
}

void AssetTabBase::choicesRead(const std::function<void()>& then)
{
    if (then)
        then();
    else if (!m_formOpen)
        render();
}

// The form opens in steps: read must succeed, then the choices are refreshed, and start fills the
// form before it is drawn. If read fails, the list stays open.
void AssetTabBase::openVoucherForm(const std::function<void(AppDatabase&)>& read, std::function<void()> start)
{
    if (!attempt(read))
        return;
    refreshChoices([this, start = std::move(start)] {
        start();
        m_formOpen = true;
        render();
    });
}

// Returns true when the action ran to its end. Without a database it returns false with no
// message. An exception is shown and goes no further, but changes the action made before throwing
// are not undone here.
bool AssetTabBase::attempt(const std::function<void(AppDatabase&)>& action)
{
    AppDatabase* db = database();
    if (!db)
        return false;
    try {
        action(*db);
        return true;
    } catch (...) {
        AppNotify::error(assetFailureText(std::current_exception()));
        return false;
    }
}

// The dialog receives a check that maps a permission letter to this tab's module. Without a dialog
// in the environment nothing is confirmed, and so nothing is deleted.
bool AssetTabBase::confirmDelete()
{
    const PermissionTest check = [this](const QString&, char letter) { return guard(permActionOfLetter(letter)); };
    return m_env.confirmDelete && m_env.confirmDelete(this, check);
}

void AssetTabBase::saveForm(bool editing, const std::function<void(AppDatabase&)>& write, const QString& doneKey,
                            const std::function<void()>& then)
{
    if (m_saving || !m_formOpen || !guard(editing ? PermAction::edit : PermAction::add))
        return;
    m_saving = true;
    const bool saved = attempt(write);
    // Reset before the result is looked at, so a failed save can be tried again, and before then
    // runs, since a form that is to be closed there refuses to close during a save.
    m_saving = false;
    if (!saved)
        return;
    m_env.push();
    AppNotify::success(kv::t(doneKey));
    then();
}

void AssetTabBase::deleteRow(const std::function<void(AppDatabase&)>& remove, const QString& doneKey)
{
    // The order matters: a refused confirmation ends the expression before the removal is
    // attempted.
    if (!confirmDelete() || !attempt(remove))
        return;
    m_env.push();
    AppNotify::success(kv::t(doneKey));
}

// Returns null without the add permission. The button has no parent yet; beginList gives it one.
QPushButton* AssetTabBase::addButton(const QString& name, std::function<void()> open)
{
    if (!may(PermAction::add))
        return nullptr;
    auto* add = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), kv::t(QStringLiteral("add")));
    add->setObjectName(name);
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px; padding: 6px 14px; }")
                           .arg(cssHex(tone::accent), cssHex(tone::onAccent)));
    connect(add, &QPushButton::clicked, this, [this, open = std::move(open)] { later(open); });
    return add;
}

// Draws the voucher list for several kinds of voucher, which differ in the texts and handlers in
// parts. The pager's handler keeps a reference to state, which must outlive the page.
void AssetTabBase::renderVoucherList(AssetVoucherListState& state, const VoucherListParts& parts)
{
    const auto& result = state.result();
    ListFrameHeader head;
    head.name = parts.prefix + QStringLiteral("Header");
    head.title = kv::t(parts.titleKey);
    head.titleName = parts.prefix + QStringLiteral("Title");
    head.count = result ? result->slice.total : 0;
    head.countName = parts.prefix + QStringLiteral("Count");
    QVBoxLayout* layout = beginList(parts.prefix + QStringLiteral("List"), head, addButton(parts.prefix + QStringLiteral("Add"), parts.add));
    QWidget* content = layout->parentWidget();
    const ThemeColors colours = ThemeColors::of(this);
    if (!result || result->slice.rows.isEmpty())
        return endEmptyList(layout, QStringLiteral("noVouchersYet"), parts.prefix + QStringLiteral("Empty"));
    auto* rows = new QWidget(content);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    for (const AssetVoucher& voucher : result->slice.rows) {
        auto* block = new QFrame(rows);
        block->setObjectName(QStringLiteral("assetVoucherRow"));
        auto* line = new QHBoxLayout(block);
        auto* texts = new QVBoxLayout;
        auto* first = new QHBoxLayout;
        auto* number = new QLabel(voucher.voucherNo, block);
        QFont bold = number->font();
        bold.setBold(true);
        number->setFont(bold);
        first->addWidget(number);
        first->addWidget(voucherStatusTag(voucher.status, block));
        first->addStretch(1);
        texts->addLayout(first);
        // A caller may supply its own figure and colour for a voucher; otherwise the total is
        // shown in the muted colour.
        const auto [figure, colour] = parts.figure ? parts.figure(voucher)
                                                   : std::pair{voucherMoney(parts.symbol, voucher.totalAmount), colours.muted};
        // Both calendars, as every dated list shows them.
        auto* second = new QLabel(dualDateText(voucher.voucherDate) + QStringLiteral(" · ") + figure, block);
        second->setObjectName(QStringLiteral("assetVoucherFigure"));
        second->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        alignAtReadingStart(second);
        texts->addWidget(second);
        line->addLayout(texts, 1);
        DepotEditDeleteButtons::Actions actions;
        // Editing needs a voucher that is not posted and a handler from the caller. Voucher and
        // handler are copied into the lambda, because parts need not exist any more when the
        // button is clicked.
        if (voucher.status != QLatin1String("posted") && parts.edit)
            actions.edit = [this, voucher, edit = parts.edit] { later([voucher, edit] { edit(voucher); }); };
        actions.remove = [this, voucher, remove = parts.remove] { later([voucher, remove] { remove(voucher); }); };
        line->addWidget(new DepotEditDeleteButtons(actions, [this](PermAction action) { return may(action); }, block));
        rowsLayout->addWidget(block);
    }
    endList(layout, rows, result->slice, [this, &state](int page) {
        state.setPage(page);
        load();
    });
}
