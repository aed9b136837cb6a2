/*
 * Shows the acquisition vouchers as a list and, in its place, the form that makes or edits one;
 * render picks between them by m_formOpen. The pickers' choices are read apart from the vouchers
 * and kept in m_choices, while the form's values live in m_form, not in the widgets. Typing writes
 * straight into m_form, and a change to the set of lines or to a line's asset also builds the page
 * again from it. Saving turns m_form into the service's input and, on success, closes the form and
 * reads the choices again.
 */
#include "features/assets/asset_acquisition_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/fixed_asset_service.h"
#include "domain/reports/report_format.h"
#include "features/assets/asset_voucher_widgets.h"
#include "base/log.h"
#include "session/currency_state.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/list_frame_reader.h"
#include "ui/state/permission_guard.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The same text that AssetAcquisitionState gives its base as the voucher type; here it tells
// nextVoucherNo which vouchers to number for.
const QString acquisition = QStringLiteral("acquisition");

} // namespace

AssetAcquisitionTab::AssetAcquisitionTab(AssetsEnvironment env, QWidget* parent)
    : AssetTabBase(std::move(env), kModule, QStringLiteral("assetAcquisitionTab"),
                   voucherTables(), parent)
{
    // Drawn before the choices are asked for, so renderForm and renderList have to cope with empty
    // choices and an empty symbol.
    render();
    load();
    refreshChoices({});
}

void AssetAcquisitionTab::load()
{
    loadVouchers(m_state);
}

void AssetAcquisitionTab::refreshChoices(std::function<void()> then)
{
    const QString tenant = m_env.tenant();
    // The reading half captures the tenant by value and not the tab, and fills a Choices of its
    // own. The tab's m_choices is replaced in one go by the second half, so a render never sees
    // lists from two different reads.
    readAside(
        [tenant](AppDatabase& db) {
            Choices read;
            read.assets = FixedAssetService(db, tenant).assets();
            // Only asset and liability accounts can be picked as the payment ledger; income,
            // expense and other types never reach the picker.
            read.ledgers = db.coaAccounts().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_type\" IN ('asset', 'liability')"),
                      .args = {tenant},
                      .orderBy = QStringLiteral("\"account_code\"")});
            // Deleted vendors are left out, and rowid settles the order of vendors that share a
            // name, so the list doesn't shuffle between reads.
            read.suppliers = db.accounts().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0 AND type = 'vendor'"),
                                                        .args = {tenant},
                                                        .orderBy = QStringLiteral("name, rowid")});
            read.warehouses = db.warehouses().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}, .orderBy = QStringLiteral("\"name_en\", rowid")});
            read.symbol = baseSymbolOrEmpty(db, tenant);
            return read;
        },
        [this, then = std::move(then)](Choices read) {
            m_choices = std::move(read);
            // Runs after m_choices is set, so whatever then does already finds the new lists.
            choicesRead(then);
        });
}

void AssetAcquisitionTab::render()
{
    if (m_formOpen)
        renderForm();
    else
        renderList();
}

void AssetAcquisitionTab::renderList()
{
    renderVoucherList(m_state, {.prefix = QStringLiteral("assetAcquisition"),
                                .titleKey = QStringLiteral("assetAcquisitionVoucher"),
                                .symbol = m_choices.symbol,
                                .add = [this] { openNew(); },
                                .edit = [this](const AssetVoucher& voucher) { openEdit(voucher); },
                                .remove = [this](const AssetVoucher& voucher) { removeVoucher(voucher); }});
}

void AssetAcquisitionTab::openNew()
{
    // Carries the number from the callback that reads the database to the one that starts the
    // form. It is shared because both callbacks hold it, and it stays alive even if they run after
    // this function has returned.
    auto number = std::make_shared<QString>();
    openVoucherForm([this, number](AppDatabase& db) { *number = AssetVoucherService(db, m_env.tenant()).nextVoucherNo(acquisition); },
                    [this, number] { m_form.startNew(*number, m_env.now()); });
}

void AssetAcquisitionTab::openEdit(const AssetVoucher& voucher)
{
    auto lines = std::make_shared<std::vector<AssetVoucherLine>>();
    // The read needs only the id, but startEdit needs the whole voucher, which is copied into the
    // second callback because the parameter is a reference owned by the caller.
    openVoucherForm([this, id = voucher.id, lines](AppDatabase& db) { *lines = AssetVoucherService(db, m_env.tenant()).linesOf(id); },
                    [this, voucher, lines] { m_form.startEdit(voucher, *lines); });
}

void AssetAcquisitionTab::closeForm()
{
    closeVoucherForm();
}

// Builds the whole page from m_form and m_choices, so what the user has entered survives a rebuild
// only because the fields write it into m_form as it changes. The handlers of a line know it by
// its index, which holds until the lines change; that is why adding or removing one is followed by
// render.
void AssetAcquisitionTab::renderForm()
{
    // Taken once for this build of the page and handed to the line and foot buttons, whereas the
    // form's way back reads m_saving at the moment it is used.
    const bool busy = m_saving;
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("assetAcquisitionForm"), kv::t(QStringLiteral("assetAcquisitionVoucher")),
                                             [this] {
                                                 if (!m_saving)
                                                     later([this] { closeForm(); });
                                             });
    QWidget* host = m_frame->formPage();
    page->addWidget(voucherFormHint(QStringLiteral("acquisitionHint"), host));

    auto* fields = new QHBoxLayout;
    // The field is given the address of the form's date, as the pickers and the narration are
    // given theirs, so m_form must stay in place for as long as the page exists.
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("date")), false,
                                       voucherDateField(QStringLiteral("acquisitionDate"), &m_form.voucherDate, host), host),
                      1);
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("voucherNo")), false,
                                       voucherNumberField(QStringLiteral("acquisitionNumber"), QStringLiteral("AA-000001"), m_form.voucherNo, host),
                                       host),
                      1);
    SearchablePickerField* ledger = voucherLedgerPicker(QStringLiteral("acquisitionLedger"), kv::t(QStringLiteral("paymentLedger")),
                                                        m_choices.ledgers, &m_form.paymentLedgerId, host);
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("paymentLedger")), false, ledger, host), 1);
    page->addLayout(fields);
    // The supplier, the voucher's currency and where the assets stand.
    auto* more = new QHBoxLayout;
    std::vector<AssetNamedChoice> suppliers;
    for (const Account& supplier : m_choices.suppliers)
        suppliers.push_back({supplier.id, supplier.name});
    more->addWidget(new DepotLabeled(kv::t(QStringLiteral("supplier")), false,
                                     assetNamePicker(QStringLiteral("acquisitionSupplier"), kv::t(QStringLiteral("supplier")),
                                                     std::move(suppliers), &m_form.supplierId, host),
                                     host),
                    1);
    auto* currency = new CurrencyChipPicker(
        m_env.database, m_form.currencyId, [this](std::optional<QString> chosen) { m_form.currencyId = std::move(chosen); }, host);
    currency->setObjectName(QStringLiteral("acquisitionCurrency"));
    more->addWidget(new DepotLabeled(kv::t(QStringLiteral("currency")), false, currency, host), 1);
    std::vector<AssetNamedChoice> places;
    for (const Warehouse& warehouse : m_choices.warehouses)
        places.push_back({warehouse.id, warehouse.nameEn});
    more->addWidget(new DepotLabeled(kv::t(QStringLiteral("location")), false,
                                     assetNamePicker(QStringLiteral("acquisitionLocation"), kv::t(QStringLiteral("location")),
                                                     std::move(places), &m_form.locationId, host),
                                     host),
                    1);
    page->addLayout(more);

    // The lines: asset, amount, remove.
    auto* total = new QLabel(host);
    total->setObjectName(QStringLiteral("acquisitionTotal"));
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    // Reads the symbol and the lines anew on each call. It is copied into every amount's handler,
    // since the local itself is gone once the page is built.
    auto showTotal = [this, total] {
        total->setText(kv::t(QStringLiteral("total")) + QStringLiteral(": ") + voucherMoney(m_choices.symbol, m_form.total()));
    };
    auto* heads = new QHBoxLayout;
    heads->addWidget(new QLabel(kv::t(QStringLiteral("asset")), host), 3);
    auto* amountHead = new QLabel(kv::t(QStringLiteral("amount")), host);
    amountHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heads->addWidget(amountHead, 2);
    heads->addSpacing(32);
    page->addLayout(heads);
    // Registered assets are offered; a line keeping another asset shows it, read-only, so what
    // is saved is what is seen.
    for (int index = 0; index < int(m_form.lines().size()); ++index) {
        // Good only within this pass, because adding a line may move the vector's storage. The
        // handlers below therefore capture the index and not this reference.
        const AcquisitionForm::Line& line = m_form.lines()[size_t(index)];
        auto* row = new QHBoxLayout;
        row->addWidget(voucherLineAsset(QStringLiteral("acquisition"), m_choices.assets, QStringLiteral("registered"), line.assetId,
                                        [this, index](const FixedAsset& asset) {
                                            // Put off with later because render replaces the page
                                            // that holds the picker still making this call. The
                                            // asset is copied since the reference may not last
                                            // until then. The rebuild is needed to show the amount
                                            // chooseAsset may have filled in.
                                            later([this, index, asset] {
                                                m_form.chooseAsset(index, asset);
                                                render();
                                            });
                                        },
                                        host),
                       3);
        auto* amount = new DepotTextField(DepotTextField::Options{.hint = QStringLiteral("0"), .numeric = true}, host);
        amount->setObjectName(QStringLiteral("acquisitionAmount"));
        amount->setText(line.amount);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // textEdited fires for the user's typing and not for setText, so filling the field never
        // writes back to the form. Only the total is refreshed here; a full render on each key
        // would replace the field being typed in.
        connect(amount, &QLineEdit::textEdited, this, [this, index, showTotal](const QString& text) {
            m_form.setAmount(index, text);
            showTotal();
        });
        row->addWidget(amount, 2);
        row->addWidget(voucherRemoveLineButton(QStringLiteral("acquisitionRemoveLine"), busy,
                                               [this, index] {
                                                   later([this, index] {
                                                       m_form.removeLine(index);
                                                       render();
                                                   });
                                               },
                                               host));
        page->addLayout(row);
    }
    auto* foot = new QHBoxLayout;
    foot->addWidget(voucherAddLineButton(QStringLiteral("acquisitionAddLine"), busy,
                                         [this] {
                                             later([this] {
                                                 m_form.addLine();
                                                 render();
                                             });
                                         },
                                         host));
    foot->addStretch(1);
    foot->addWidget(total);
    // The handlers fill the label only after an edit, so it needs this first call to show a stored
    // draft's total.
    showTotal();
    page->addLayout(foot);
    // Both buttons end in save and differ only in its flag: false keeps a draft, true posts the
    // voucher.
    addVoucherFormFoot(page, QStringLiteral("acquisitionNarration"), &m_form.narration, busy, [this] { save(false); },
                       [this] { save(true); }, host);
    m_frame->showFormPage();
}

void AssetAcquisitionTab::save(bool post)
{
    // The permission check stands last, so it runs only when a form is open and no save is under
    // way. A form with an editingId needs the right to edit, a new one the right to add.
    if (m_saving || !m_formOpen || !guard(m_form.editingId ? PermAction::edit : PermAction::add))
        return;
    m_saving = true;
    QString id;
    // The input is built inside the attempt, so a refusal thrown by inputLines takes the same path
    // as one from the service. The id comes out through a reference to the local above and is used
    // only when the attempt succeeded.
    const bool saved = attempt([this, post, &id](AppDatabase& db) {
        const AssetVoucherInput input = m_form.input(post, m_choices.assets);
        id = AssetVoucherService(db, m_env.tenant()).saveAcquisition(input);
    });
    // Cleared before the result is looked at; otherwise a failed save would leave the form
    // refusing both another save and the way back. After a failure m_form still holds what was
    // entered.
    m_saving = false;
    if (!saved)
        return;
    // A draft saved is the draft this form edits from now on.
    m_form.editingId = id;
    // The values just stored become the ones changed() compares with, so the form no longer counts
    // as changed when it closes.
    m_form.markOpened();
    m_env.push();
    AppNotify::success(kv::t(post ? QStringLiteral("voucherPostedMsg") : QStringLiteral("voucherSaved")));
    later([this] { closeForm(); });
    // The line pickers offer assets by their status, so the lists are read again after a save in
    // case it changed one.
    refreshChoices({});
}

void AssetAcquisitionTab::removeVoucher(const AssetVoucher& voucher)
{
    // The voucher is reached through the caller's reference, so the row it belongs to must still
    // exist when the removal runs.
    deleteRow([this, &voucher](AppDatabase& db) { AssetVoucherService(db, m_env.tenant()).remove(voucher.id); },
              QStringLiteral("voucherDeleted"));
}
