/*
 * Shows the maintenance records of fixed assets as a paged list and edits one record at a time on
 * a form page. The list is drawn from m_state, which load fills, and the form from m_form together
 * with the pick lists in m_choices. The form's controls write into m_form as the user edits, so
 * the page can be rebuilt at any moment without losing input. Saving and removing pass a write
 * step to the base class, which checks permission, catches errors and reports success. Opening and
 * closing the form from a click is queued through later, so the clicked control finishes its
 * handler before its page is replaced.
 */
#include "features/assets/asset_maintenance_tab.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/fixed_asset_service.h"
#include "domain/reports/report_format.h"
#include "features/assets/asset_voucher_widgets.h"
#include "session/currency_state.h"
#include "ui/state/account_dropdown_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/searchable_account_dropdown.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

AssetMaintenanceTab::AssetMaintenanceTab(AssetsEnvironment env, QWidget* parent)
    : AssetTabBase(std::move(env), kModule, QStringLiteral("assetMaintenanceTab"),
                   {QStringLiteral("asset_maintenances"), QStringLiteral("fixed_assets"), QStringLiteral("accounts")}, parent)
{
    // Drawn before the reads are started, so the tab has its header and the empty list text while
    // no result exists yet.
    render();
    load();
    readChoices({});
}

// The rows are fetched by loadAssetMaintenancePage and arrive in the callback. setResult also
// takes over the page number that came with the rows, so the pager shows the page that was really
// read.
void AssetMaintenanceTab::load()
{
    loadList(m_state.filter(m_env.tenant()), m_state.pageToLoad(), loadAssetMaintenancePage,
             [this](AssetMaintenancePage page) { m_state.setResult(std::move(page)); });
}

// Reads the pick lists and the currency symbol in one go and replaces m_choices as a whole. With a
// then step, that step alone decides what is redrawn; without one the list is redrawn, but an open
// form is left alone.
void AssetMaintenanceTab::readChoices(std::function<void()> then)
{
    // Copied before the read starts, because the reading step runs off the interface thread and
    // must not reach into the tab.
    const QString tenant = m_env.tenant();
    readAside(
        [tenant](AppDatabase& db) {
            Choices read;
            read.assets = FixedAssetService(db, tenant).assets();
            // The payment ledger may be an asset account, such as cash, or a liability account,
            // such as a payable. Income and expense accounts are left out.
            read.ledgers = db.coaAccounts().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_type\" IN ('asset', 'liability')"),
                      .args = {tenant},
                      .orderBy = QStringLiteral("\"account_code\"")});
            // Deleted vendors are not offered. Names sort without regard to case, and rowid keeps
            // vendors of the same name in a steady order.
            read.vendors = db.accounts().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0 AND type = 'vendor'"),
                                                      .args = {tenant},
                                                      .orderBy = QStringLiteral("name COLLATE NOCASE, rowid")});
            // A missing symbol must not cost the form its assets, ledgers and vendors, so this
            // failure is caught here and the amounts appear without a symbol.
            try {
                read.symbol = baseCurrencySymbol(db, tenant);
            } catch (const std::exception&) {
                read.symbol.clear();
            }
            return read;
        },
        [this, then = std::move(then)](Choices read) {
            m_choices = std::move(read);
            if (then)
                then();
            else if (!m_formOpen)
                render();
        });
}

// Filters the loaded assets on each call and returns copies, so the result stays valid when
// readChoices replaces m_choices.
std::vector<FixedAsset> AssetMaintenanceTab::selectableAssets() const
{
    std::vector<FixedAsset> offered;
    for (const FixedAsset& asset : m_choices.assets)
        if (asset.status != AssetStatus::disposed)
            offered.push_back(asset);
    return offered;
}

void AssetMaintenanceTab::render()
{
    if (m_formOpen)
        renderForm();
    else
        renderList();
}

// Builds the list page anew from the last result. beginList opens the page, and either
// endEmptyList or endList must close it.
void AssetMaintenanceTab::renderList()
{
    const auto& result = m_state.result();
    ListFrameHeader head;
    head.name = QStringLiteral("assetMaintenanceHeader");
    head.title = kv::t(QStringLiteral("assetMaintenance"));
    head.titleName = QStringLiteral("assetMaintenanceTitle");
    head.count = result ? result->slice.total : 0;
    head.countName = QStringLiteral("assetMaintenanceCount");
    QVBoxLayout* layout =
        beginList(QStringLiteral("assetMaintenanceList"), head, addButton(QStringLiteral("assetMaintenanceAdd"), [this] { openNew(); }));
    QWidget* content = layout->parentWidget();
    // No result yet and a result without rows look the same to the user: both show the empty text.
    if (!result || result->slice.rows.isEmpty())
        return endEmptyList(layout, QStringLiteral("noMaintenanceYet"), QStringLiteral("assetMaintenanceEmpty"));
    const ThemeColors colours = ThemeColors::of(this);
    auto* rows = new QWidget(content);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    for (const AssetMaintenanceListRow& row : result->slice.rows) {
        const AssetMaintenance& record = row.record;
        auto* block = new QFrame(rows);
        block->setObjectName(QStringLiteral("assetMaintenanceRow"));
        auto* line = new QHBoxLayout(block);
        auto* texts = new QVBoxLayout;
        auto* first = new QHBoxLayout;
        // A record whose asset has no code to show gets a dash in its place, as in "— · Repair".
        auto* title = new QLabel(row.assetCode.value_or(QStringLiteral("—")) + QStringLiteral(" · ") +
                                     kv::t(maintenanceTypeKey(record.maintenanceType)),
                                 block);
        title->setObjectName(QStringLiteral("assetMaintenanceRowTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        first->addWidget(title);
        first->addWidget(voucherStatusTag(record.status, block));
        if (record.capitalize) {
            auto* capitalised = new QLabel(block);
            capitalised->setObjectName(QStringLiteral("assetMaintenanceCapitalised"));
            capitalised->setPixmap(style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(16, 16));
            capitalised->setToolTip(kv::t(QStringLiteral("capitalizeImprovement")));
            first->addWidget(capitalised);
        }
        first->addStretch(1);
        texts->addLayout(first);
        // The symbol may be empty, so blanks at the ends of the money text are trimmed away.
        QString detail = fmtDate(record.maintenanceDate) + QStringLiteral(" · ") + voucherMoney(m_choices.symbol, record.cost).trimmed();
        if (record.nextDueDate)
            detail += QStringLiteral(" · ") + kv::t(QStringLiteral("nextDueDate")) + QStringLiteral(": ") + fmtDate(*record.nextDueDate);
        auto* second = new QLabel(detail, block);
        second->setObjectName(QStringLiteral("assetMaintenanceRowDetail"));
        second->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        alignAtReadingStart(second);
        texts->addWidget(second);
        line->addLayout(texts, 1);
        DepotEditDeleteButtons::Actions actions;
        // A posted record gets no edit action; the others open in the form. The lambda holds its
        // own copy of the record, since the row and the result behind it may be replaced before
        // the queued step runs.
        if (record.status != AssetDocumentStatus::posted)
            actions.edit = [this, record] { later([this, record] { openEdit(record); }); };
        // Removal is offered whatever the status; the base asks for confirmation before the
        // service is called.
        actions.remove = [this, record] { later([this, record] { removeRecord(record); }); };
        line->addWidget(new DepotEditDeleteButtons(actions, [this](PermAction action) { return may(action); }, block));
        rowsLayout->addWidget(block);
    }
    // The wanted page is stored first, because load asks the state which page to read.
    endList(layout, rows, result->slice, [this](int page) {
        m_state.setPage(page);
        load();
    });
}

// Fetches the next number before anything changes. If that fails, attempt has shown the error and
// the list stays as it was.
void AssetMaintenanceTab::openNew()
{
    QString number;
    if (!attempt([this, &number](AppDatabase& db) { number = AssetMaintenanceService(db, m_env.tenant()).nextMaintenanceNo(); }))
        return;
    m_form.startNew(number, m_env.now());
    m_formOpen = true;
    render();
    // The form is already on screen with the pick lists read earlier and is drawn again once the
    // fresh ones arrive. If the user has closed it by then, nothing is drawn.
    readChoices([this] {
        if (m_formOpen)
            render();
    });
}

// Takes the record as the list last read it; the record itself is not read again. Fresh pick lists
// follow as in openNew.
void AssetMaintenanceTab::openEdit(const AssetMaintenance& record)
{
    m_form.startEdit(record);
    m_formOpen = true;
    render();
    readChoices([this] {
        if (m_formOpen)
            render();
    });
}

// Does nothing during a save, so the form cannot vanish under a running write. The back handler
// checks the same flag, but its step is queued and the state may have changed by the time it runs.
void AssetMaintenanceTab::closeForm()
{
    if (!m_saving)
        showListPage();
}

// Builds the whole form page from m_form and m_choices. It is called again whenever the lists
// arrive or the type changes the capitalise tick, so every value shown must come from those two
// and none may live in a widget alone.
void AssetMaintenanceTab::renderForm()
{
    const bool busy = m_saving;
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("assetMaintenanceForm"), kv::t(QStringLiteral("assetMaintenance")), [this] {
        if (!m_saving)
            later([this] { closeForm(); });
    });
    QWidget* host = m_frame->formPage();
    const ThemeColors colours = ThemeColors::of(this);
    auto* hint = new QLabel(kv::t(QStringLiteral("maintenanceHint")), host);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    page->addWidget(hint);

    // The asset, the type and the day.
    auto* top = new QHBoxLayout;
    std::vector<AssetNamedChoice> assets;
    for (const FixedAsset& asset : selectableAssets())
        assets.push_back({asset.id, assetLabel(asset)});
    // The picker is given the address of m_form.assetId and not a copy. This holds because m_form
    // is a member of the tab and outlives the page.
    top->addWidget(new DepotLabeled(kv::t(QStringLiteral("asset")), true,
                                    assetNamePicker(QStringLiteral("maintenanceAsset"), kv::t(QStringLiteral("asset")), std::move(assets),
                                                    &m_form.assetId, host),
                                    host),
                   2);
    QStringList typeLabels;
    const QStringList types = maintenanceTypes();
    for (const QString& type : types)
        typeLabels << kv::t(maintenanceTypeKey(type));
    auto* type = new DepotDropdown(
        std::max<int>(0, int(types.indexOf(m_form.type()))), kv::t(QStringLiteral("maintenanceType")), typeLabels,
        [this, types](int index) {
            if (index < 0 || index >= types.size())
                return;
            // Choosing "upgrade" can tick capitalise, and the check box further down does not
            // follow the form by itself. The page is therefore redrawn when the tick changed: from
            // unticked "service" to "upgrade" it redraws, from there back to "service" the tick
            // stays and it does not.
            const bool ticked = m_form.capitalize;
            m_form.chooseType(types[index]);
            if (m_form.capitalize != ticked)
                later([this] { render(); });
        },
        host);
    type->setObjectName(QStringLiteral("maintenanceType"));
    top->addWidget(new DepotLabeled(kv::t(QStringLiteral("maintenanceType")), false, type, host), 1);
    auto* date = new HrDateField(
        m_form.date,
        [this](const std::optional<QDateTime>& chosen) {
            // An emptied date is ignored, as a record needs its day. The time of day is kept: a
            // form opened at 14:37 and moved to 3 March holds 3 March, 14:37.
            if (chosen)
                m_form.date = QDateTime(chosen->date(), m_form.date.time());
        },
        host);
    date->setObjectName(QStringLiteral("maintenanceDate"));
    top->addWidget(new DepotLabeled(kv::t(QStringLiteral("maintenanceDate")), false, date, host), 1);
    page->addLayout(top);

    // What it cost and who paid and did it.
    auto* money = new QHBoxLayout;
    auto* cost = new DepotTextField(DepotTextField::Options{.hint = QStringLiteral("0"), .numeric = true}, host);
    cost->setObjectName(QStringLiteral("maintenanceCost"));
    cost->setText(m_form.cost);
    // textEdited fires for the user's typing and not for setText, so filling the field above does
    // not write back into the form. The text is kept raw and is turned into a number when the form
    // is saved.
    connect(cost, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.cost = text; });
    money->addWidget(new DepotLabeled(kv::t(QStringLiteral("maintenanceCost")), false, cost, host), 1);
    std::vector<AssetNamedChoice> ledgers;
    // An account with code 1010 and English name Cash is listed as "1010 - Cash".
    for (const CoaAccount& ledger : m_choices.ledgers)
        ledgers.push_back({ledger.id, ledger.accountCode + QStringLiteral(" - ") + ledger.nameEn});
    money->addWidget(new DepotLabeled(kv::t(QStringLiteral("paymentLedger")), false,
                                      assetNamePicker(QStringLiteral("maintenanceLedger"), kv::t(QStringLiteral("paymentLedger")),
                                                      std::move(ledgers), &m_form.counterAccountId, host),
                                      host),
                     1);
    SearchableAccountDropdownOptions providerOptions;
    providerOptions.hintText = kv::t(QStringLiteral("serviceProvider"));
    providerOptions.allowClear = true;
    providerOptions.clearLabel = QStringLiteral("—");
    auto* provider = new SearchableAccountDropdown(providerOptions, host);
    provider->setObjectName(QStringLiteral("maintenanceProvider"));
    QList<PickableAccount> vendors;
    for (const Account& vendor : m_choices.vendors)
        vendors.append(PickableAccount{vendor.id, vendor.name, vendor.phone, vendor.type});
    provider->setAccounts(vendors, m_form.vendorAccountId);
    // Keeps the vendor's id and name in step. The name is cleared first, so clearing the choice,
    // or an id that is not among the loaded vendors, leaves no earlier vendor's name behind.
    provider->setOnChanged([this, provider](std::optional<QString> chosen) {
        m_form.vendorAccountId = chosen;
        m_form.vendorName.clear();
        for (const Account& vendor : m_choices.vendors)
            if (chosen == vendor.id)
                m_form.vendorName = vendor.name;
        provider->setValue(chosen);
    });
    money->addWidget(new DepotLabeled(kv::t(QStringLiteral("serviceProvider")), false, provider, host), 1);
    page->addLayout(money);

    auto* more = new QHBoxLayout;
    auto* performer = new DepotTextField(DepotTextField::Options{.hint = kv::t(QStringLiteral("performedBy"))}, host);
    performer->setObjectName(QStringLiteral("maintenancePerformedBy"));
    performer->setText(m_form.performedBy);
    connect(performer, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.performedBy = text; });
    more->addWidget(new DepotLabeled(kv::t(QStringLiteral("performedBy")), false, performer, host), 1);
    HrDateField::Options dueOptions;
    dueOptions.clearable = true;
    // Unlike the maintenance date, the next due date may be empty, so a cleared value is stored as
    // it comes.
    auto* due = new HrDateField(
        m_form.nextDueDate, [this](const std::optional<QDateTime>& chosen) { m_form.nextDueDate = chosen; }, dueOptions, host);
    due->setObjectName(QStringLiteral("maintenanceNextDue"));
    more->addWidget(new DepotLabeled(kv::t(QStringLiteral("nextDueDate")), false, due, host), 1);
    page->addLayout(more);

    auto* description = new DepotTextField(DepotTextField::Options{.hint = kv::t(QStringLiteral("description"))}, host);
    description->setObjectName(QStringLiteral("maintenanceDescription"));
    description->setText(m_form.description);
    connect(description, &QLineEdit::textEdited, this, [this](const QString& text) { m_form.description = text; });
    page->addWidget(new DepotLabeled(kv::t(QStringLiteral("description")), false, description, host));

    auto* capitalise = new QCheckBox(kv::t(QStringLiteral("capitalizeImprovement")), host);
    capitalise->setObjectName(QStringLiteral("maintenanceCapitalize"));
    capitalise->setChecked(m_form.capitalize);
    capitalise->setEnabled(!busy);
    connect(capitalise, &QCheckBox::toggled, this, [this](bool on) { m_form.capitalize = on; });
    page->addWidget(capitalise);

    // Both buttons save the same form; they differ in the post flag that goes into the service's
    // input.
    page->addWidget(new VoucherSaveBar(busy, [this] { save(false); }, [this] { save(true); }, host));
    page->addStretch(1);
    m_frame->showFormPage();
}

// Whether this counts as an edit or an addition, and so which permission is needed, is settled by
// editingId before the write begins.
void AssetMaintenanceTab::save(bool post)
{
    saveForm(
        m_form.editingId.has_value(),
        [this, post](AppDatabase& db) {
            // input throws for a missing asset or an unreadable cost. Called inside the write
            // step, its refusal is shown to the user like a service error, and the form stays
            // open.
            const AssetMaintenanceInput input = m_form.input(post);
            // Assigned after the service has returned, so a failed save leaves a new record new.
            // After a successful one the form refers to the stored record.
            m_form.editingId = AssetMaintenanceService(db, m_env.tenant()).save(input);
        },
        QStringLiteral("maintenanceSaved"), [this] {
            // The saved values become the new starting point, so the form no longer counts as
            // unsaved input while the queued close is pending.
            m_form.markOpened();
            later([this] { closeForm(); });
            readChoices({});
        });
}

// The id is copied into the step, so the write does not depend on the caller's record.
void AssetMaintenanceTab::removeRecord(const AssetMaintenance& record)
{
    deleteRow([this, id = record.id](AppDatabase& db) { AssetMaintenanceService(db, m_env.tenant()).remove(id); },
              QStringLiteral("maintenanceDeleted"));
}
