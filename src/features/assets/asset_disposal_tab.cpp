/*
 * Shows disposal vouchers as a list or as one form page, chosen by m_formOpen, and keeps the
 * assets, the receipt ledgers and the base symbol in m_choices. These are read at the start and
 * again after a save. Handlers on the page write into m_form: a new asset, a new type or a line
 * added or removed redraws the page, while a typed amount refreshes just the result label. A save
 * turns m_form into the service's input, and a refusal leaves the form open with what was typed.
 */
#include "features/assets/asset_disposal_tab.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/assets/fixed_asset_service.h"
#include "features/assets/asset_voucher_widgets.h"
#include "session/currency_state.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace asset_disposal_tab {

const QString disposal = QStringLiteral("disposal");

QColor resultColour(const DisposalResultText& result)
{
    return QColor::fromRgba(result.loss ? tone::danger : tone::accent);
}

} // namespace asset_disposal_tab
} // namespace

AssetDisposalTab::AssetDisposalTab(AssetsEnvironment env, QWidget* parent)
    : AssetTabBase(std::move(env), kModule, QStringLiteral("assetDisposalTab"),
                   voucherTables(), parent)
{
    // Drawn once with empty choices, before the reads below are started; the empty function says
    // that no step waits for the choices.
    render();
    load();
    refreshChoices({});
}

void AssetDisposalTab::load()
{
    loadVouchers(m_state);
}

void AssetDisposalTab::refreshChoices(std::function<void()> then)
{
    const QString tenant = m_env.tenant();
    // One read fills a single value that the tab takes over whole, so no page is drawn from new
    // assets and old ledgers. The reading function holds a copy of the tenant and touches no
    // member.
    readAside(
        [tenant](AppDatabase& db) {
            Choices read;
            // Book values are looked up in this list, so an asset missing from it would count as 0
            // in the form.
            read.assets = FixedAssetService(db, tenant).assets();
            // Sale proceeds come into an asset ledger: cash, a bank, a receivable.
            read.ledgers = db.coaAccounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_type\" = 'asset'"),
                                                         .args = {tenant},
                                                         .orderBy = QStringLiteral("\"account_code\"")});
            read.symbol = baseSymbolOrEmpty(db, tenant);
            return read;
        },
        [this, then = std::move(then)](Choices read) {
            // Stored before choicesRead() is called, since the step that follows may draw from the
            // new choices.
            m_choices = std::move(read);
            choicesRead(then);
        });
}

void AssetDisposalTab::render()
{
    using namespace asset_disposal_tab;
    if (m_formOpen) {
        renderForm();
        return;
    }
    // A local copy, so that the figure function holds the text by value and needs nothing from the
    // tab.
    const QString symbol = m_choices.symbol;
    renderVoucherList(m_state, {.prefix = QStringLiteral("assetDisposal"),
                                .titleKey = QStringLiteral("assetDisposal"),
                                .symbol = symbol,
                                .add = [this] { openNew(); },
                                .edit = [this](const AssetVoucher& voucher) { openEdit(voucher); },
                                .remove = [this](const AssetVoucher& voucher) { removeVoucher(voucher); },
                                .figure = [symbol](const AssetVoucher& voucher) {
                                    // The stored result carries its sign: -120 shows the loss
                                    // label with 120 in the danger colour, and 0 shows as a gain.
                                    const DisposalResultText result = disposalResultText(voucher.gainLossAmount);
                                    return std::pair{kv::t(result.key) + QStringLiteral(": ") + voucherMoney(symbol, result.amount),
                                                     resultColour(result)};
                                }});
}

void AssetDisposalTab::openNew()
{
    using namespace asset_disposal_tab;
    // Shared because one function writes the number and another uses it to fill the form. Each
    // holds a reference to it, so it does not matter whether they run before or after openNew()
    // returns; a local captured by reference would not allow that.
    auto number = std::make_shared<QString>();
    openVoucherForm([this, number](AppDatabase& db) { *number = AssetVoucherService(db, m_env.tenant()).nextVoucherNo(disposal); },
                    [this, number] { m_form.startNew(*number, m_env.now()); });
}

void AssetDisposalTab::openEdit(const AssetVoucher& voucher)
{
    auto lines = std::make_shared<std::vector<AssetVoucherLine>>();
    // The voucher is captured by value, and the read takes just its id, so neither function
    // depends on the list's row still being there.
    openVoucherForm([this, id = voucher.id, lines](AppDatabase& db) { *lines = AssetVoucherService(db, m_env.tenant()).linesOf(id); },
                    [this, voucher, lines] { m_form.startEdit(voucher, *lines); });
}

void AssetDisposalTab::closeForm()
{
    closeVoucherForm();
}

void AssetDisposalTab::renderForm()
{
    using namespace asset_disposal_tab;
    const bool busy = m_saving;
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("assetDisposalForm"), kv::t(QStringLiteral("assetDisposal")), [this] {
        // A click during a save is dropped here, not kept until the save is over.
        if (!m_saving)
            later([this] { closeForm(); });
    });
    QWidget* host = m_frame->formPage();
    const ThemeColors colours = ThemeColors::of(this);
    page->addWidget(voucherFormHint(QStringLiteral("disposalHint"), host));

    // Date, number and the ledger receiving a sale's proceeds; then the voucher's currency.
    auto* fields = new QHBoxLayout;
    // The date and the ledger fields get pointers into m_form, which stays in place when the page
    // is rebuilt. The number is handed over as a value, since it is shown and not typed.
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("date")), false,
                                       voucherDateField(QStringLiteral("disposalDate"), &m_form.voucherDate, host), host),
                      1);
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("voucherNo")), false,
                                       voucherNumberField(QStringLiteral("disposalNumber"), QStringLiteral("AD-000001"), m_form.voucherNo, host),
                                       host),
                      1);
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("receiptLedgerSale")), false,
                                       voucherLedgerPicker(QStringLiteral("disposalLedger"), kv::t(QStringLiteral("receiptLedgerSale")),
                                                           m_choices.ledgers, &m_form.receiptLedgerId, host),
                                       host),
                      1);
    page->addLayout(fields);
    auto* more = new QHBoxLayout;
    // Stores the choice without a redraw, as nothing else on the page is drawn from the currency.
    auto* currency = new CurrencyChipPicker(
        m_env.database, m_form.currencyId, [this](std::optional<QString> chosen) { m_form.currencyId = std::move(chosen); }, host);
    currency->setObjectName(QStringLiteral("disposalCurrency"));
    more->addWidget(new DepotLabeled(kv::t(QStringLiteral("currency")), false, currency, host), 1);
    more->addStretch(2);
    page->addLayout(more);

    // The gain or loss follows what is typed without a redraw, so the field keeps its focus.
    auto* result = new QLabel(host);
    result->setObjectName(QStringLiteral("disposalResult"));
    QFont bold = result->font();
    bold.setBold(true);
    bold.setPixelSize(fontPx::body);
    result->setFont(bold);
    // Reads m_form anew at each call, so one function serves every amount field. The label has to
    // exist before the lines are built because their handlers hold it, although it is placed in
    // the foot after them.
    auto showResult = [this, result] {
        const DisposalResultText text = disposalResultText(m_form.gainLoss(m_choices.assets));
        result->setText(kv::t(text.key) + QStringLiteral(": ") + voucherMoney(m_choices.symbol, text.amount));
        result->setStyleSheet(QStringLiteral("color: %1;").arg(resultColour(text).name()));
    };

    // The lines: asset, way out, proceeds, book value, remove.
    auto* heads = new QHBoxLayout;
    const auto head = [host, &heads](const char* key, int weight, Qt::Alignment alignment) {
        auto* label = new QLabel(kv::t(QString::fromLatin1(key)), host);
        label->setAlignment(alignment | Qt::AlignVCenter);
        heads->addWidget(label, weight);
    };
    head("asset", 3, Qt::AlignLeading);
    head("type", 2, Qt::AlignLeading);
    head("saleAmount", 2, Qt::AlignTrailing);
    head("bookValue", 2, Qt::AlignTrailing);
    // The remove buttons have no heading; this space stands in for one, so that the headings stay
    // over their columns.
    heads->addSpacing(32);
    page->addLayout(heads);
    // Handlers keep the index and not the line itself, because adding or removing a line can move
    // the others in memory. An index is good for one drawing of the page, so each change in the
    // number of lines has to be followed by a redraw.
    for (int index = 0; index < int(m_form.lines().size()); ++index) {
        const DisposalForm::Line& line = m_form.lines()[size_t(index)];
        auto* row = new QHBoxLayout;
        row->addWidget(voucherLineAsset(QStringLiteral("disposal"), m_choices.assets, QStringLiteral("active"), line.assetId,
                                        [this, index](const FixedAsset& asset) {
                                            // The id is copied because the asset is a reference
                                            // that need not last until the later step runs. The
                                            // redraw then brings the book value of the new asset.
                                            later([this, index, id = asset.id] {
                                                m_form.chooseAsset(index, id);
                                                render();
                                            });
                                        },
                                        host),
                       3);
        auto* type = new HrSearchSelect(
            disposalTypes(), line.disposalType, [](const QString& value) { return kv::t(disposalTypeKey(value)); },
            [this, index](const QString& chosen) {
                // A redraw is needed because the type switches the amount field on or off. The
                // typed amount stays in the line, so changing from sale to scrap and back shows it
                // again.
                later([this, index, chosen] {
                    m_form.setType(index, chosen);
                    render();
                });
            },
            kv::t(QStringLiteral("type")), host);
        type->setObjectName(QStringLiteral("disposalType"));
        row->addWidget(type, 2);
        auto* amount = new DepotTextField(DepotTextField::Options{.hint = QStringLiteral("0"), .numeric = true}, host);
        amount->setObjectName(QStringLiteral("disposalAmount"));
        amount->setText(line.amount);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Proceeds belong to a sale. For the other types the field is locked, and its text counts
        // as 0 in the result and in the input.
        amount->setEnabled(!busy && line.disposalType == QLatin1String("sale"));
        // textEdited is sent for typing and not for setText(), so filling the field during a
        // redraw does not come back here.
        connect(amount, &QLineEdit::textEdited, this, [this, index, showResult](const QString& text) {
            m_form.setAmount(index, text);
            showResult();
        });
        row->addWidget(amount, 2);
        // Left blank without an asset: bookValueOf() would give 0, which reads like an asset
        // written down in full.
        auto* book = new QLabel(line.assetId ? voucherMoney(m_choices.symbol, DisposalForm::bookValueOf(m_choices.assets, line.assetId))
                                             : QString(),
                                host);
        book->setObjectName(QStringLiteral("disposalBookValue"));
        QFont small = book->font();
        small.setPixelSize(fontPx::small);
        book->setFont(small);
        book->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        book->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        row->addWidget(book, 2);
        row->addWidget(voucherRemoveLineButton(QStringLiteral("disposalRemoveLine"), busy,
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
    foot->addWidget(voucherAddLineButton(QStringLiteral("disposalAddLine"), busy,
                                         [this] {
                                             later([this] {
                                                 m_form.addLine();
                                                 render();
                                             });
                                         },
                                         host));
    foot->addStretch(1);
    foot->addWidget(result);
    // Fills the label, which has been empty since it was created; after this it changes with each
    // typed amount.
    showResult();
    page->addLayout(foot);
    // The first action keeps the voucher as a draft, the second posts it.
    addVoucherFormFoot(page, QStringLiteral("disposalNarration"), &m_form.narration, busy, [this] { later([this] { save(false); }); },
                       [this] { later([this] { save(true); }); }, host);
    m_frame->showFormPage();
}

void AssetDisposalTab::save(bool post)
{
    // save() is public, so a second call during a save and a call with no form open are both
    // turned away. The right asked for depends on editingId: edit for a stored draft, add for a
    // new voucher.
    if (m_saving || !m_formOpen || !guard(m_form.editingId ? PermAction::edit : PermAction::add))
        return;
    m_saving = true;
    QString id;
    const bool saved = attempt([this, post, &id](AppDatabase& db) {
        // Built inside attempt() because input() throws on an amount that is no number and on an
        // asset used twice. Outside it, the exception would leave save() with m_saving still set,
        // and the next save would be turned away.
        const AssetVoucherInput input = m_form.input(post, m_choices.assets);
        id = AssetVoucherService(db, m_env.tenant()).saveDisposal(input);
    });
    m_saving = false;
    if (!saved) {
        // Drawn again from m_form, so the refused lines are still there as typed and can be
        // corrected.
        render();
        return;
    }
    // A draft saved is the draft this form edits from now on.
    m_form.editingId = id;
    // Takes a new snapshot before the form closes, so that changed() no longer counts the saved
    // values as unsaved input.
    m_form.markOpened();
    m_env.push();
    AppNotify::success(kv::t(post ? QStringLiteral("voucherPostedMsg") : QStringLiteral("voucherSaved")));
    closeForm();
    // m_choices still holds the assets as they were before the save, so they are read again for
    // the next form.
    refreshChoices({});
}

void AssetDisposalTab::removeVoucher(const AssetVoucher& voucher)
{
    deleteRow([this, &voucher](AppDatabase& db) { AssetVoucherService(db, m_env.tenant()).remove(voucher.id); },
              QStringLiteral("voucherDeleted"));
}
