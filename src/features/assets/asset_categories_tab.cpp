/*
 * Shows a tenant's asset categories either as a paged list or, while m_formOpen is set, as a form
 * for one category. load puts a page of rows into m_state, loadLedgers brings the chart of
 * accounts and the standard accounts, and render builds the widgets anew from what is held. The
 * form's widgets write straight into m_form, so a rebuild loses no typed text. save turns m_form
 * into the service's input and closes the form through closeForm. While m_saving is set, presets
 * and closing are ignored, so the values being saved stay put.
 */
#include "features/assets/asset_categories_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/log.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/fixed_asset_service.h"
#include "features/assets/asset_voucher_widgets.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/list_frame_reader.h"
#include "ui/state/permission_guard.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/unsaved_input.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Carries the outcome of loadLedgers from the reading step to the interface step. Either standard
// is set or failure holds the error's text; accounts is filled in both cases.
struct LedgerRead {
    std::optional<AssetLedgerAccounts> standard;
    std::vector<CoaAccount> accounts;
    QString failure;
};

// Reads the tenant's whole chart, with no filter by type; ledgerPicker does that later. The rowid
// settles the order of accounts that share a code, so the pickers list them the same way each
// time.
std::vector<CoaAccount> chartOf(AppDatabase& db, const QString& tenant)
{
    return db.coaAccounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                         .args = {tenant},
                                         .orderBy = QStringLiteral("\"account_code\" ASC, rowid ASC")});
}

} // namespace

AssetCategoriesTab::AssetCategoriesTab(AssetsEnvironment env, QWidget* parent)
    : AssetTabBase(std::move(env), kModule, QStringLiteral("assetCategoriesTab"),
                   {QStringLiteral("fixed_asset_categories"), QStringLiteral("coa_accounts")}, parent)
{
    // Drawn before any data has arrived: m_state has no result yet, so this shows the empty list
    // with a count of 0 until load delivers a page.
    render();
    load();
    // The standard accounts are made once the tab is on screen, off the interface thread.
    QTimer::singleShot(0, this, &AssetCategoriesTab::loadLedgers);
}

void AssetCategoriesTab::load()
{
    // setResult also takes over the page number the query answered with, so m_state follows the
    // page really shown and not just the one asked for.
    loadList(AssetListFilter{m_env.tenant()}, m_state.pageToLoad(), loadAssetCategoryPage,
             [this](AssetCategoryPage page) { m_state.setResult(std::move(page)); });
}

// Works in two steps: the first lambda uses the database and only its own copy of the tenant,
// never the tab's members; the second puts the result into the tab and redraws it.
void AssetCategoriesTab::loadLedgers()
{
    const QString tenant = m_env.tenant();
    readAside(
        [tenant](AppDatabase& db) {
            LedgerRead read;
            try {
                // Creating the standard accounts comes before reading the chart, so accounts made
                // just now are already among those the pickers offer. A failure is caught here and
                // turned into text, so the chart is still read and the user can choose accounts by
                // hand.
                read.standard = FixedAssetService(db, tenant).ensureLedgerAccounts();
            } catch (...) {
                read.failure = exceptionText(std::current_exception());
            }
            read.accounts = chartOf(db, tenant);
            return read;
        },
        [this](LedgerRead read) {
            m_accounts = std::move(read.accounts);
            m_ledgersRead = true;
            if (read.standard) {
                // Only empty choices are filled. A form opened while the read was running keeps
                // the accounts already picked.
                m_form.proposeLedgers(*read.standard);
                m_env.push();
            } else {
                // The accounts could not be made: the user is told, the form proposes none.
                logDebug("Assets", read.failure);
                AppNotify::error(read.failure);
            }
            // Needed in both outcomes, because an open form was built with pickers that had no
            // accounts to offer.
            render();
        });
}

void AssetCategoriesTab::render()
{
    if (m_formOpen)
        renderForm();
    else
        renderList();
}

void AssetCategoriesTab::renderList()
{
    const auto& result = m_state.result();
    ListFrameHeader parts;
    parts.name = QStringLiteral("assetCategoriesHeader");
    parts.title = kv::t(QStringLiteral("assetCategories"));
    parts.titleName = QStringLiteral("assetCategoriesTitle");
    parts.count = m_state.count();
    parts.countName = QStringLiteral("assetCategoriesCount");
    auto* add = new DepotAddButton([this] { later([this] { openNew(); }); }, [this](PermAction action) { return may(action); });
    add->setObjectName(QStringLiteral("assetCategoriesAdd"));
    // The button was made without a parent, so it has to be disposed of here when the user may not
    // add. The null pointer then tells beginList that there is no button.
    if (!add->offered()) {
        add->deleteLater();
        add = nullptr;
    }
    QVBoxLayout* layout = beginList(QStringLiteral("assetCategoriesList"), parts, add);
    QWidget* content = layout->parentWidget();
    const ThemeColors colours = ThemeColors::of(this);
    // No page yet and a page without rows are treated alike. Past this point result is set and
    // holds at least one row.
    if (!result || result->slice.rows.isEmpty())
        return endEmptyList(layout, QStringLiteral("noAssetCategories"), QStringLiteral("assetCategoriesEmpty"));
    // The actions hold their own copy of the category, because the rows in m_state are replaced
    // when another page arrives. They go through later since editing ends in render, which builds
    // a new page while the button's click would still be in progress.
    const auto buttonsOf = [this](const FixedAssetCategory& category, QWidget* parent) {
        DepotEditDeleteButtons::Actions actions;
        actions.edit = [this, category] { later([this, category] { startEdit(category); }); };
        actions.remove = [this, category] { later([this, category] { removeCategory(category); }); };
        return new DepotEditDeleteButtons(actions, [this](PermAction action) { return may(action); }, parent);
    };
    const auto boldLabel = [](const QString& text, QWidget* parent) {
        auto* label = new QLabel(text, parent);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        return label;
    };
    QWidget* body = nullptr;
    if (wide()) {
        std::vector<std::vector<QWidget*>> rows;
        // Numbering runs on across pages: with a start of 15, the first row is raised to 16 before
        // it is printed.
        int position = result->slice.start;
        for (const AssetCategoryListRow& row : result->slice.rows) {
            auto* ledger = new QLabel(categoryLedgerText(row), content);
            ledger->setObjectName(QStringLiteral("assetCategoryLedger"));
            rows.push_back({new QLabel(QString::number(++position), content), boldLabel(row.category.code, content),
                            boldLabel(row.category.nameEn, content), new QLabel(categoryPolicyText(row.category), content), ledger,
                            buttonsOf(row.category, content)});
        }
        // The six headings have to match the six widgets of a row in number and order; a column
        // added here needs its widget in rows above, and the reverse.
        body = assetTable({{QStringLiteral("srNo"), 60, 0, Qt::AlignHCenter},
                           {QStringLiteral("assetCategoryCode"), 90},
                           {QStringLiteral("name"), 0, 3},
                           {QStringLiteral("depreciationMethod"), 0, 3},
                           {QStringLiteral("ledger"), 120, 0, Qt::AlignHCenter},
                           {QStringLiteral("action"), 150, 0, Qt::AlignHCenter}},
                          rows, content);
    } else {
        // The narrow layout leaves out the running number and the ledger codes, and joins code and
        // name into one title.
        body = new QWidget(content);
        auto* lines = new QVBoxLayout(body);
        lines->setContentsMargins(0, 0, 0, 0);
        for (const AssetCategoryListRow& row : result->slice.rows) {
            auto* block = new QFrame(body);
            block->setObjectName(QStringLiteral("assetCategoryRow"));
            // The selector by object name keeps the line on the block itself; a bare border rule
            // would also be applied to the labels and buttons inside it.
            block->setStyleSheet(QStringLiteral("#assetCategoryRow { border-bottom: 1px solid %1; }").arg(colours.border.name()));
            auto* line = new QHBoxLayout(block);
            auto* texts = new QVBoxLayout;
            QLabel* title = boldLabel(row.category.code + QStringLiteral(" · ") + row.category.nameEn, block);
            // With the width ignored, a long name no longer dictates how wide the block must be.
            // The title takes the space the buttons leave and is cut off there.
            title->setMinimumWidth(0);
            title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            texts->addWidget(title);
            auto* policy = new QLabel(categoryPolicyText(row.category), block);
            policy->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
            texts->addWidget(policy);
            line->addLayout(texts, 1);
            line->addWidget(buttonsOf(row.category, block));
            lines->addWidget(block);
        }
    }
    endList(layout, body, result->slice, [this](int page) {
        // The page is set first because load asks m_state which one to read.
        m_state.setPage(page);
        load();
    });
}

// clear leaves the three accounts as they are, so the standard accounts proposed earlier are
// already chosen in the new form and belong to its opened state.
void AssetCategoriesTab::openNew()
{
    m_form.clear();
    m_formOpen = true;
    render();
}

// Fills the form from the row as it was read with the page, without asking the database again.
void AssetCategoriesTab::startEdit(const FixedAssetCategory& category)
{
    m_form.startEdit(category);
    m_formOpen = true;
    render();
}

// The preset's label is translated before it becomes the name, so the stored name is in the
// language in use at that moment. The redraw is needed because fields take their text from m_form
// only when built, and because the preset's method decides which fields appear: LAND has "none"
// and drops life and salvage.
void AssetCategoriesTab::applyPreset(const AssetCategoryPreset& preset)
{
    if (m_saving)
        return;
    m_form.applyPreset(preset, kv::t(preset.labelKey));
    render();
}

void AssetCategoriesTab::closeForm()
{
    // save passes this method on as its follow-up, so m_saving has to be off again by the time it
    // is called, or the form would stay open after a successful save.
    if (m_saving)
        return;
    // Clearing takes a new snapshot as well, so discarded input no longer counts as a change once
    // the list is back.
    m_form.clear();
    showListPage();
}

// Fields are built before the example label and their handler leads here, so a missing label is
// simply passed over. Without an example the label is hidden and leaves no blank line.
void AssetCategoriesTab::showExample()
{
    if (!m_example)
        return;
    const QString text = m_form.exampleText();
    m_example->setText(text);
    m_example->setVisible(!text.isEmpty());
}

// Offers only accounts of the given type. chosen points to a member of m_form, which outlasts the
// rebuilt pickers, so a choice survives the next render. Until loadLedgers has delivered,
// m_accounts is empty and there is nothing to pick.
QWidget* AssetCategoriesTab::ledgerPicker(const QString& labelKey, const QString& type, std::optional<QString>* chosen, QWidget* parent)
{
    std::vector<CoaAccount> offered;
    for (const CoaAccount& account : m_accounts)
        if (account.accountType == type)
            offered.push_back(account);
    return new DepotLabeled(kv::t(labelKey), false,
                            voucherLedgerPicker(labelKey + QStringLiteral("Picker"), kv::t(labelKey), std::move(offered), chosen, parent),
                            parent);
}

// Builds the form from m_form from top to bottom and shows it only at the end. It runs again after
// a preset, a change of method and the arrival of the accounts, so nothing the user enters may
// live in a widget alone.
void AssetCategoriesTab::renderForm()
{
    const bool busy = m_saving;
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("assetCategoryForm"),
                                             kv::t(m_form.editingId ? QStringLiteral("edit") : QStringLiteral("add")), [this] {
                                                 if (!m_saving)
                                                     later([this] { closeForm(); });
                                             });
    QWidget* host = m_frame->formPage();
    const ThemeColors colours = ThemeColors::of(this);
    auto* card = new DepotFormCard(host);
    QVBoxLayout* inner = card->content();
    auto* caption = new QLabel(kv::t(QStringLiteral("usePreset")), card);
    caption->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
    inner->addWidget(caption);
    auto* chips = new QHBoxLayout;
    for (const AssetCategoryPreset& preset : assetCategoryPresets()) {
        auto* chip = new QPushButton(kv::t(preset.labelKey), card);
        chip->setObjectName(QStringLiteral("assetPreset") + preset.code);
        chip->setEnabled(!busy);
        connect(chip, &QPushButton::clicked, this, [this, preset] { later([this, preset] { applyPreset(preset); }); });
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    inner->addLayout(chips);
    auto* hint = new QLabel(kv::t(QStringLiteral("assetCategoryHint")), card);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
    inner->addWidget(hint);

    // value is the address of a text in m_form, not of a local, because the handler uses it long
    // after this method has returned. The handler refreshes the example on any edit, which lets
    // code and name share the same helper as the numbers.
    const auto textField = [this, card](const QString& name, const QString& hintText, bool numeric, QString* value) {
        auto* field = new DepotTextField(DepotTextField::Options{.hint = hintText,
                                                                 .numeric = numeric,
                                                                 .onChanged = [this, value](const QString& text) {
                                                                     *value = text;
                                                                     showExample();
                                                                 }},
                                         card);
        field->setObjectName(name);
        field->setText(*value);
        return field;
    };
    QList<HrGridItem> items;
    items.append({new DepotLabeled(kv::t(QStringLiteral("assetCategoryCode")), true,
                                   textField(QStringLiteral("assetCategoryCodeField"), QStringLiteral("VEH"), false, &m_form.code), card),
                  1});
    items.append({new DepotLabeled(kv::t(QStringLiteral("name")), true,
                                   textField(QStringLiteral("assetCategoryNameField"), kv::t(QStringLiteral("name")), false, &m_form.name), card),
                  2});
    QStringList methods = categoryMethodChoices();
    // A stored value outside the three is shown as it is, so saving unchanged keeps it.
    if (!methods.contains(m_form.method))
        methods.prepend(m_form.method);
    auto* method = new HrSearchSelect(
        methods, m_form.method, [](const QString& value) { return kv::t(depreciationMethodLabelKey(value)); },
        [this](const QString& value) {
            m_form.method = value;
            // The method decides which fields exist, so the form is built again. This waits
            // through later because the selector that reports the change is itself part of the
            // page being replaced.
            later([this] { render(); });
        },
        kv::t(QStringLiteral("depreciationMethod")), card);
    method->setObjectName(QStringLiteral("assetCategoryMethod"));
    items.append({new DepotLabeled(kv::t(QStringLiteral("depreciationMethod")), false, method, card), 1});
    // Hidden fields keep their text in m_form: switching from straight line to "none" and back
    // shows the same life and salvage again. input relies on the same two tests, so a field can
    // only be refused while it is visible.
    if (m_form.showsPolicy()) {
        items.append({new DepotLabeled(kv::t(QStringLiteral("usefulLifeMonths")), false,
                                       textField(QStringLiteral("assetCategoryLife"), QStringLiteral("60"), true, &m_form.usefulLife), card),
                      1});
        items.append({new DepotLabeled(kv::t(QStringLiteral("salvagePercent")), false,
                                       textField(QStringLiteral("assetCategorySalvage"), QStringLiteral("0"), true, &m_form.salvagePercent), card),
                      1});
    }
    if (m_form.showsFactor())
        items.append({new DepotLabeled(kv::t(QStringLiteral("decliningFactor")), false,
                                       textField(QStringLiteral("assetCategoryFactor"), QStringLiteral("2"), true, &m_form.decliningFactor),
                                       card),
                      1});
    items.append({ledgerPicker(QStringLiteral("assetCostLedger"), QStringLiteral("asset"), &m_form.assetAccountId, card), 1});
    if (m_form.showsPolicy()) {
        // Accumulated depreciation is chosen from accounts of type asset, like the cost account;
        // only the charge itself uses type expense.
        items.append({ledgerPicker(QStringLiteral("accumDepLedger"), QStringLiteral("asset"), &m_form.accumDepAccountId, card), 1});
        items.append({ledgerPicker(QStringLiteral("depExpenseLedger"), QStringLiteral("expense"), &m_form.expenseAccountId, card), 1});
    }
    // Made without the textField helper because its text does not affect the example and because
    // submitting it saves the form.
    auto* description = new DepotTextField(DepotTextField::Options{.hint = kv::t(QStringLiteral("description")),
                                                                   .onChanged = [this](const QString& text) { m_form.description = text; },
                                                                   .onSubmitted = [this] { later([this] { save(); }); }},
                                           card);
    description->setObjectName(QStringLiteral("assetCategoryDescription"));
    description->setText(m_form.description);
    items.append({new DepotLabeled(kv::t(QStringLiteral("description")), false, description, card), 2});
    auto* active = new QCheckBox(kv::t(QStringLiteral("active")), card);
    active->setObjectName(QStringLiteral("assetCategoryActive"));
    active->setChecked(m_form.active);
    connect(active, &QCheckBox::toggled, this, [this](bool on) { m_form.active = on; });
    items.append({active, 1});
    inner->addWidget(new HrFieldGrid(items, 4, 260, card));

    m_example = new QLabel(card);
    m_example->setObjectName(QStringLiteral("assetCategoryExample"));
    m_example->setWordWrap(true);
    m_example->setStyleSheet(QStringLiteral("color: %1;").arg(cssHex(tone::success)));
    inner->addWidget(m_example);
    // Called once by hand so that a form opened with usable figures shows its example before
    // anything is typed.
    showExample();
    auto* bar = new DepotSaveCancel(
        busy, [this] { later([this] { save(); }); }, [this] { later([this] { closeForm(); }); },
        kv::t(m_form.editingId ? QStringLiteral("update") : QStringLiteral("save")), card);
    bar->setObjectName(QStringLiteral("assetCategorySaveBar"));
    inner->addWidget(bar);
    page->addWidget(card);
    page->addStretch(1);
    m_frame->showFormPage();
}

void AssetCategoriesTab::save()
{
    // Fixed before the job starts, so the choice between update and create and the success message
    // agree, even though closing the form resets the editing id.
    const bool editing = m_form.editingId.has_value();
    saveForm(
        editing,
        [this, editing](AppDatabase& db) {
            // The input is made inside the job, so a number that cannot be read fails the same way
            // as a refusal by the service, and before the service is asked for anything. An update
            // also relies on editingId staying set until this has run.
            const AssetCategoryInput input = m_form.input();
            FixedAssetService service(db, m_env.tenant());
            if (editing)
                service.updateCategory(*m_form.editingId, input);
            else
                service.createCategory(input);
        },
        editing ? QStringLiteral("assetCategoryUpdated") : QStringLiteral("assetCategorySaved"), [this] { closeForm(); });
}

void AssetCategoriesTab::removeCategory(const FixedAssetCategory& category)
{
    // Only the id is handed to the service, so the row's other values, read with the page, play no
    // part in the delete.
    deleteRow([this, &category](AppDatabase& db) { FixedAssetService(db, m_env.tenant()).deleteCategory(category.id); },
              QStringLiteral("assetCategoryDeleted"));
}
