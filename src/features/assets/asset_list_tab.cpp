/*
 * Shows the asset register as a paged list and, in its place, the form of a new or edited asset.
 * render() builds one or the other from m_formOpen, m_state, m_choices, m_form and m_kept, so a
 * change goes into those members first and is painted afterwards. load() fills m_state and
 * readChoices() fills m_choices, both through callbacks. Form fields write back to m_form as they
 * change, which lets the form be rebuilt while half filled in. Handlers that lead to a rebuild go
 * through later(), because the rebuild replaces the very widgets that called them.
 */
#include "features/assets/asset_list_tab.h"

#include "base/depot_money.h"
#include "base/log.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/fixed_asset_service.h"
#include "features/assets/asset_categories_state.h"
#include "features/assets/asset_voucher_widgets.h"
#include "session/currency_state.h"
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
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/unsaved_input.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Starts from the label's own font, so only the weight differs from the text around it.
QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A choice the pickers no longer offer, shown as it is so what is saved is what is seen.
QLabel* keptChoice(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumHeight(38);
    return label;
}

} // namespace

AssetListTab::AssetListTab(AssetsEnvironment env, QWidget* parent)
    : AssetTabBase(std::move(env), kModule, QStringLiteral("assetListTab"),
                   {QStringLiteral("fixed_assets"), QStringLiteral("fixed_asset_categories")}, parent)
{
    // Both are virtual and would not reach this class from the base constructor, so the first
    // paint and the first read are started here, once the members exist.
    render();
    load();
    // Waits until control is back in the event loop. With the tab as context object, the call is
    // dropped if the tab is destroyed before then.
    QTimer::singleShot(0, this, &AssetListTab::readChoices);
}

// The page number comes from m_state, so a caller that wants another page sets it there before
// calling. The callback only stores the page that was read; unlike the one in readChoices(), it
// does not render.
void AssetListTab::load()
{
    loadList(AssetListFilter{m_env.tenant()}, m_state.pageToLoad(), loadAssetRegisterPage,
             [this](AssetRegisterPage page) { m_state.setResult(std::move(page)); });
}

// Runs again each time a form opens, so m_choices can be replaced while the user is typing. The
// whole set is swapped at once and painted straight away, which keeps the indexes held by the
// pickers in step with the lists they point into.
void AssetListTab::readChoices()
{
    // Copied so that the reader touches nothing of the tab while it runs off the interface thread;
    // it works on its own Choices and hands that over by value.
    const QString tenant = m_env.tenant();
    readAside(
        [tenant](AppDatabase& db) {
            Choices read;
            read.categories = FixedAssetService(db, tenant).categories();
            // The rowid settles the order of warehouses that share a name, so they keep their
            // places from one read to the next.
            read.warehouses = db.warehouses().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}, .orderBy = QStringLiteral("\"name_en\", rowid")});
            read.custodians = loadAssetCustodians(db, tenant);
            // Caught here on its own, so that a missing currency costs only the symbol and not the
            // categories, warehouses and custodians already read.
            try {
                read.symbol = baseCurrencySymbol(db, tenant);
            } catch (const std::exception&) {
                // Amounts show without a symbol.
                read.symbol.clear();
            }
            return read;
        },
        [this](Choices read) {
            m_choices = std::move(read);
            m_choicesRead = true;
            // Repaints whichever page is open: the list gains the currency symbol, the form its
            // filled pickers. Text already typed survives because it is in m_form.
            render();
        });
}

// Builds the page anew on each call and keeps nothing in the widgets, so it may be called whenever
// the state behind it has changed.
void AssetListTab::render()
{
    if (m_formOpen)
        renderForm();
    else
        renderList();
}

void AssetListTab::renderList()
{
    const auto& result = m_state.result();
    ListFrameHeader parts;
    parts.name = QStringLiteral("assetRegisterHeader");
    parts.title = kv::t(QStringLiteral("assetsCount"));
    parts.titleName = QStringLiteral("assetRegisterTitle");
    parts.count = m_state.count();
    parts.countName = QStringLiteral("assetRegisterCount");
    QPushButton* add = nullptr;
    // Without the right to add, the pointer stays null and the header is built with no button.
    if (may(PermAction::add)) {
        add = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), kv::t(QStringLiteral("registerFixedAsset")));
        add->setObjectName(QStringLiteral("assetRegisterAdd"));
        add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px; padding: 6px 14px; }")
                               .arg(cssHex(tone::accent), cssHex(tone::onAccent)));
        connect(add, &QPushButton::clicked, this, [this] { later([this] { openNew(); }); });
    }
    QVBoxLayout* layout = beginList(QStringLiteral("assetRegisterList"), parts, add);
    QWidget* content = layout->parentWidget();
    const ThemeColors colours = ThemeColors::of(this);
    // A list not read yet and a list with no rows take the same way out. Past this point result
    // can be dereferenced and has at least one row.
    if (!result || result->slice.rows.isEmpty())
        return endEmptyList(layout, QStringLiteral("noAssetsYet"), QStringLiteral("assetRegisterEmpty"));
    const QString& symbol = m_choices.symbol;
    // Shared by the wide and the narrow layout. The asset is captured by value, because the action
    // runs later, when a reload may already have replaced the rows it came from.
    const auto buttonsOf = [this](const FixedAsset& asset, QWidget* parent) {
        DepotEditDeleteButtons::Actions actions;
        actions.edit = [this, asset] { later([this, asset] { openEdit(asset); }); };
        actions.remove = [this, asset] { later([this, asset] { removeAsset(asset); }); };
        return new DepotEditDeleteButtons(actions, [this](PermAction action) { return may(action); }, parent);
    };
    QWidget* body = nullptr;
    // Wide tabs get a table and narrow ones a block for each asset. Both show the same figures, so
    // a change to one usually belongs in the other too.
    if (wide()) {
        std::vector<std::vector<QWidget*>> rows;
        for (const AssetRegisterRow& row : result->slice.rows) {
            const FixedAsset& asset = row.asset;
            // An asset whose row carries no category name shows a dash, so the cell is not left
            // blank.
            auto* category = new QLabel(row.categoryName.value_or(QStringLiteral("—")), content);
            category->setObjectName(QStringLiteral("assetRegisterCategory"));
            auto* cost = new QLabel(voucherMoney(symbol, asset.originalCost), content);
            cost->setObjectName(QStringLiteral("assetRegisterCost"));
            // Book value is worked out from cost and accumulated depreciation at each paint and is
            // not read as a field of the asset.
            auto* book = new QLabel(voucherMoney(symbol, assetBookValue(asset.originalCost, asset.accumulatedDepreciation)), content);
            book->setObjectName(QStringLiteral("assetRegisterBookValue"));
            // The order of these seven widgets must match the seven columns given to assetTable
            // below; a widget added here needs its column there.
            rows.push_back({boldLabel(asset.code, content), new QLabel(asset.name, content), category, cost, book,
                            assetStatusTag(asset.status, content), buttonsOf(asset, content)});
        }
        body = assetTable({{QStringLiteral("assetCode"), 110},
                           {QStringLiteral("assetName"), 0, 3},
                           {QStringLiteral("category"), 0, 2},
                           {QStringLiteral("originalCost"), 130, 0, Qt::AlignHCenter},
                           {QStringLiteral("bookValue"), 130, 0, Qt::AlignHCenter},
                           {QStringLiteral("status"), 110, 0, Qt::AlignHCenter},
                           {QStringLiteral("action"), 150, 0, Qt::AlignHCenter}},
                          rows, content);
    } else {
        body = new QWidget(content);
        auto* lines = new QVBoxLayout(body);
        lines->setContentsMargins(0, 0, 0, 0);
        for (const AssetRegisterRow& row : result->slice.rows) {
            const FixedAsset& asset = row.asset;
            auto* block = new QFrame(body);
            block->setObjectName(QStringLiteral("assetRegisterRow"));
            // The selector names the frame, so the border is drawn under the block only and is not
            // inherited by the labels inside it.
            block->setStyleSheet(QStringLiteral("#assetRegisterRow { border-bottom: 1px solid %1; }").arg(colours.border.name()));
            auto* line = new QHBoxLayout(block);
            auto* texts = new QVBoxLayout;
            auto* first = new QHBoxLayout;
            QLabel* title = boldLabel(asset.code + QStringLiteral(" · ") + asset.name, block);
            // Ignoring the width hint lets a long code and name be cut off at the available width;
            // otherwise the title would force the block wider and push the status tag out.
            title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            first->addWidget(title, 1);
            first->addWidget(assetStatusTag(asset.status, block));
            texts->addLayout(first);
            auto* figures = new QLabel(kv::t(QStringLiteral("originalCost")) + QStringLiteral(": ") + voucherMoney(symbol, asset.originalCost)
                                           + QStringLiteral(" · ") + kv::t(QStringLiteral("bookValue")) + QStringLiteral(": ")
                                           + voucherMoney(symbol, assetBookValue(asset.originalCost, asset.accumulatedDepreciation)),
                                       block);
            figures->setWordWrap(true);
            figures->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
            texts->addWidget(figures);
            line->addLayout(texts, 1);
            line->addWidget(buttonsOf(asset, block));
            lines->addWidget(block);
        }
    }
    endList(layout, body, result->slice, [this](int page) {
        // The page must be set before load(), which asks m_state which page to read.
        m_state.setPage(page);
        load();
    });
}

// The code is fetched before anything changes, so if that read fails the tab stays on the page it
// was showing, with m_form untouched.
void AssetListTab::openNew()
{
    QString code;
    if (!attempt([this, &code](AppDatabase& db) { code = FixedAssetService(db, m_env.tenant()).nextAssetCode(); }))
        return;
    m_form.startNew(code, m_env.now());
    // Drops what an asset edited earlier had kept, so its old category or custodian cannot turn up
    // on the new form.
    m_kept = {};
    m_formOpen = true;
    render();
    // Categories, places and staff made since the tab opened are offered too.
    readChoices();
}

// Reads into a local Kept first and touches m_form and m_kept only if the read went through, so a
// failure leaves the present page and its input as they were. The category is kept whether or not
// it is still live; renderForm() decides which way to show it.
void AssetListTab::openEdit(const FixedAsset& asset)
{
    Kept kept;
    // A category deleted since, or a custodian who left, is shown on the form as it is.
    const bool read = attempt([this, &asset, &kept](AppDatabase& db) {
        if (asset.categoryId)
            kept.category = db.fixedAssetCategories().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"),
                                                                      .args = {*asset.categoryId, m_env.tenant()}});
        // The asset's own custodian id is passed along with the tenant, and the loop then picks
        // that one person out of the list returned. If nobody matches, the kept custodian stays
        // empty.
        if (asset.custodianEmployeeId)
            for (const AssetCustodian& custodian : loadAssetCustodians(db, m_env.tenant(), asset.custodianEmployeeId))
                if (custodian.id == *asset.custodianEmployeeId)
                    kept.custodian = custodian;
    });
    if (!read)
        return;
    m_form.startEdit(asset);
    m_kept = std::move(kept);
    m_formOpen = true;
    render();
    readChoices();
}

// An id that is no longer among the choices leaves the form as it is. Once a listed category is
// applied, the kept one is forgotten and the picker takes its place. The render brings the fields
// in line with what applyCategory() put into m_form.
void AssetListTab::chooseCategory(const QString& categoryId)
{
    for (const FixedAssetCategory& category : m_choices.categories)
        if (category.id == categoryId) {
            m_form.applyCategory(category);
            m_kept.category.reset();
        }
    render();
}

void AssetListTab::closeForm()
{
    // While a save is running the form stays open. save() also passes this method as its finishing
    // step, so it closes the form only if m_saving has been cleared by then.
    if (!m_saving)
        showListPage();
}

void AssetListTab::showPreview()
{
    // Null until a form has been built for the first time; the text fields that call this are
    // created before the label.
    if (!m_preview)
        return;
    const QString text = m_form.previewText(m_choices.symbol);
    m_preview->setText(text);
    // With nothing to preview the label is hidden, so it takes no room in the card.
    m_preview->setVisible(!text.isEmpty());
}

void AssetListTab::renderForm()
{
    const bool busy = m_saving;
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("assetRegisterForm"), kv::t(QStringLiteral("registerFixedAsset")), [this] {
        // Tested here and again in closeForm(), because the call is put off and a save may start
        // in between.
        if (!m_saving)
            later([this] { closeForm(); });
    });
    QWidget* host = m_frame->formPage();
    const ThemeColors colours = ThemeColors::of(this);
    auto* card = new DepotFormCard(host);
    QVBoxLayout* inner = card->content();
    auto* hint = new QLabel(kv::t(QStringLiteral("assetRegisterHint")), card);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
    inner->addWidget(hint);

    // Ties a field to one string of m_form. The pointer stays valid when the form is rebuilt or
    // started afresh, since startNew() and startEdit() work on the same m_form member. Each change
    // is stored before the preview is worked out from it.
    const auto textField = [this, card](const QString& name, const QString& hintText, bool numeric, QString* value, bool enabled = true) {
        auto* field = new DepotTextField(DepotTextField::Options{.hint = hintText,
                                                                 .numeric = numeric,
                                                                 .enabled = enabled,
                                                                 .onChanged = [this, value](const QString& text) {
                                                                     *value = text;
                                                                     showPreview();
                                                                 }},
                                         card);
        field->setObjectName(name);
        field->setText(*value);
        return field;
    };
    const auto labelled = [card](const char* key, QWidget* control, bool required = false) {
        return new DepotLabeled(kv::t(QString::fromLatin1(key)), required, control, card);
    };
    QList<HrGridItem> items;
    // The code can be typed only for a new asset; with an editingId set the field is shown but
    // disabled.
    items.append({labelled("assetCode", textField(QStringLiteral("assetCodeField"), QStringLiteral("FA-00001"), false, &m_form.code,
                                                   !m_form.editingId)),
                  1});
    items.append({labelled("assetName", textField(QStringLiteral("assetNameField"), kv::t(QStringLiteral("assetName")), false, &m_form.name), true),
                  2});

    // The category: the live ones to choose from, or the kept one of an edited asset shown as it is.
    const bool categoryOffered = std::any_of(m_choices.categories.begin(), m_choices.categories.end(),
                                             [this](const FixedAssetCategory& c) { return m_form.categoryId == c.id; });
    if (m_kept.category && !categoryOffered && m_form.categoryId == m_kept.category->id) {
        items.append({labelled("category", keptChoice(QStringLiteral("assetKeptCategory"),
                                                      m_kept.category->code + QStringLiteral(" · ") + m_kept.category->nameEn, card),
                               true),
                      1});
    } else {
        SearchablePickerOptions options;
        // The picker knows its items only by index, and these functions look the index up in
        // m_choices when called. They hold as long as each replacement of m_choices is followed by
        // a render.
        options.labelOf = [this](int i) {
            const FixedAssetCategory& c = m_choices.categories[size_t(i)];
            return c.code + QStringLiteral(" · ") + c.nameEn;
        };
        options.titleOf = [this](int i) { return m_choices.categories[size_t(i)].nameEn; };
        options.subtitleOf = [this](int i) { return m_choices.categories[size_t(i)].code; };
        options.matches = [this](int i, const QString& query) {
            const FixedAssetCategory& c = m_choices.categories[size_t(i)];
            // Code and name are searched as one lower-case text. For code C01 and name Vehicles
            // that is "c01 vehicles", so " VEH" matches after trimming, and so does "01 ve" across
            // the space.
            return (c.code + u' ' + c.nameEn).toLower().contains(query.trimmed().toLower());
        };
        options.hintText = kv::t(QStringLiteral("category"));
        options.emptyText = kv::t(QStringLiteral("noAssetCategories"));
        auto* picker = new SearchablePickerField(options, card);
        picker->setObjectName(QStringLiteral("assetCategoryPicker"));
        // Stays empty when the form has no category or one that is not listed, and the picker then
        // opens with nothing chosen.
        std::optional<int> chosen;
        for (size_t i = 0; i < m_choices.categories.size(); ++i)
            if (m_form.categoryId == m_choices.categories[i].id)
                chosen = int(i);
        picker->setItems(int(m_choices.categories.size()), chosen);
        picker->setOnSelected([this](int i) {
            // The id is copied now, because by the time the put-off call runs a fresh read may
            // have moved another category to this index.
            const QString id = m_choices.categories[size_t(i)].id;
            later([this, id] { chooseCategory(id); });
        });
        items.append({labelled("category", picker, true), 1});
    }
    auto* acquired = new HrDateField(
        m_form.acquisitionDate,
        [this](const std::optional<QDateTime>& date) {
            // A cleared date is ignored, so the form keeps the last one picked.
            if (date)
                m_form.acquisitionDate = *date;
        },
        card);
    acquired->setObjectName(QStringLiteral("assetAcquisitionDate"));
    items.append({labelled("acquisitionDate", acquired), 1});
    auto* putToUse = new HrDateField(
        m_form.putToUseDate,
        [this](const std::optional<QDateTime>& date) {
            if (date)
                m_form.putToUseDate = *date;
        },
        card);
    putToUse->setObjectName(QStringLiteral("assetPutToUseDate"));
    items.append({labelled("putToUseDate", putToUse), 1});
    items.append({labelled("originalCost", textField(QStringLiteral("assetCostField"), QStringLiteral("0"), true, &m_form.cost)), 1});
    items.append({labelled("salvageValue", textField(QStringLiteral("assetSalvageField"), QStringLiteral("0"), true, &m_form.salvageValue)), 1});
    // A saved method that is no longer offered is put at the head of the list, so editing such an
    // asset still shows its method and does not change it unasked.
    QStringList methods = assetMethodChoices();
    if (!methods.contains(m_form.method))
        methods.prepend(m_form.method);
    auto* method = new HrSearchSelect(
        methods, m_form.method, [](const QString& value) { return kv::t(depreciationMethodLabelKey(value)); },
        [this](const QString& value) {
            m_form.method = value;
            // The method decides whether the life and rate fields exist at all, so the whole form
            // is built again. Text typed into a field that disappears stays in m_form.
            later([this] { render(); });
        },
        kv::t(QStringLiteral("depreciationMethod")), card);
    method->setObjectName(QStringLiteral("assetMethod"));
    items.append({labelled("depreciationMethod", method), 1});
    if (m_form.showsLife())
        items.append({labelled("usefulLifeMonths", textField(QStringLiteral("assetLifeField"), QStringLiteral("60"), true, &m_form.usefulLife)), 1});
    if (m_form.showsRate())
        items.append({labelled("wdvRatePercent", textField(QStringLiteral("assetRateField"), QStringLiteral("0"), true, &m_form.wdvRate)), 1});

    std::vector<AssetNamedChoice> places;
    for (const Warehouse& warehouse : m_choices.warehouses)
        places.push_back({warehouse.id, warehouse.nameEn});
    auto* location = assetNamePicker(QStringLiteral("assetLocationPicker"), kv::t(QStringLiteral("location")), std::move(places),
                                     &m_form.locationId, card);
    items.append({labelled("location", location), 1});

    // Unlike the category, this goes by the deleted flag and not by absence from the choices, so a
    // custodian still on the staff goes to the picker even before the choices are read.
    if (m_kept.custodian && m_kept.custodian->deleted && m_form.custodianId == m_kept.custodian->id) {
        items.append({labelled("custodian", keptChoice(QStringLiteral("assetKeptCustodian"), m_kept.custodian->name, card)), 1});
    } else {
        std::vector<AssetNamedChoice> people;
        // Those marked deleted are left out, so they cannot be newly chosen.
        for (const AssetCustodian& custodian : m_choices.custodians)
            if (!custodian.deleted)
                people.push_back({custodian.id, custodian.name});
        auto* custodian = assetNamePicker(QStringLiteral("assetCustodianPicker"), kv::t(QStringLiteral("custodian")), std::move(people),
                                          &m_form.custodianId, card);
        items.append({labelled("custodian", custodian), 1});
    }
    items.append({labelled("serialNo", textField(QStringLiteral("assetSerialField"), kv::t(QStringLiteral("serialNo")), false, &m_form.serialNo)), 1});
    items.append({labelled("modelNo", textField(QStringLiteral("assetModelField"), kv::t(QStringLiteral("modelNo")), false, &m_form.modelNo)), 1});
    items.append({labelled("manufacturer", textField(QStringLiteral("assetMakerField"), kv::t(QStringLiteral("manufacturer")), false,
                                                      &m_form.manufacturer)),
                  1});
    // Built apart from textField because submitting it saves the asset and its text does not
    // refresh the preview.
    auto* narration = new DepotTextField(DepotTextField::Options{.hint = kv::t(QStringLiteral("narration")),
                                                                 .onChanged = [this](const QString& text) { m_form.narration = text; },
                                                                 .onSubmitted = [this] { later([this] { save(); }); }},
                                         card);
    narration->setObjectName(QStringLiteral("assetNarrationField"));
    narration->setText(m_form.narration);
    items.append({labelled("narration", narration), 2});
    inner->addWidget(new HrFieldGrid(items, 4, 260, card));

    // Created after the fields and filled at once, so an edited asset shows its preview before
    // anything is typed.
    m_preview = new QLabel(card);
    m_preview->setObjectName(QStringLiteral("assetPreview"));
    m_preview->setWordWrap(true);
    m_preview->setStyleSheet(QStringLiteral("color: %1;").arg(cssHex(tone::success)));
    inner->addWidget(m_preview);
    showPreview();
    auto* bar = new DepotSaveCancel(
        busy, [this] { later([this] { save(); }); }, [this] { later([this] { closeForm(); }); }, kv::t(QStringLiteral("saveAsset")),
        card);
    bar->setObjectName(QStringLiteral("assetSaveBar"));
    inner->addWidget(bar);
    page->addWidget(card);
    page->addStretch(1);
    m_frame->showFormPage();
}

void AssetListTab::save()
{
    // Fixed before the save starts, so the service call and the message shown afterwards agree on
    // whether this was an edit.
    const bool editing = m_form.editingId.has_value();
    saveForm(
        editing,
        [this, editing](AppDatabase& db) {
            // Called inside the callback, so anything input() throws comes up within saveForm()
            // and not in the click handler.
            const FixedAssetInput input = m_form.input();
            FixedAssetService service(db, m_env.tenant());
            if (editing)
                service.updateAsset(*m_form.editingId, input);
            else
                service.registerAsset(input);
        },
        editing ? QStringLiteral("assetUpdated") : QStringLiteral("assetRegistered"), [this] { closeForm(); });
}

// Goes by the id alone; the rest of the row may be older than the database.
void AssetListTab::removeAsset(const FixedAsset& asset)
{
    deleteRow([this, &asset](AppDatabase& db) { FixedAssetService(db, m_env.tenant()).deleteAsset(asset.id); },
              QStringLiteral("assetDeleted"));
}
