/*
 * Shows depreciation vouchers as a list or as one form page; m_formOpen decides which of the two a
 * redraw builds. Opening a form reads what it needs through attempt(), fills m_form and redraws,
 * while the schedule is read through readAside() and stored by its callback. A save books the rows
 * held in m_form, so they must have been loaded for the period or have come with the draft.
 * m_saving and m_loadingSchedule keep loading, saving and closing from overlapping.
 */
#include "features/assets/asset_depreciation_tab.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "features/assets/asset_voucher_widgets.h"
#include "session/currency_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AssetDepreciationTab::AssetDepreciationTab(AssetsEnvironment env, QWidget* parent)
    : AssetTabBase(std::move(env), kModule, QStringLiteral("assetDepreciationTab"),
                   voucherTables(), parent)
{
    // Drawn once before the symbol is known; readSymbol() draws again when it has arrived.
    render();
    load();
    readSymbol();
}

void AssetDepreciationTab::load()
{
    loadVouchers(m_state);
}

void AssetDepreciationTab::readSymbol()
{
    // The read gets the tenant as a copy and touches no member of the tab; the function that
    // receives the result does that.
    const QString tenant = m_env.tenant();
    readAside(
        [tenant](AppDatabase& db) { return baseSymbolOrEmpty(db, tenant); },
        [this](QString symbol) {
            m_symbol = std::move(symbol);
            render();
        });
}

void AssetDepreciationTab::render()
{
    if (!m_formOpen) {
        renderVoucherList(m_state, {.prefix = QStringLiteral("assetDepreciation"),
                                    .titleKey = QStringLiteral("depreciationVoucher"),
                                    .symbol = m_symbol,
                                    .add = [this] { openNew(); },
                                    .edit = [this](const AssetVoucher& voucher) { openEdit(voucher); },
                                    .remove = [this](const AssetVoucher& voucher) { removeVoucher(voucher); }});
        return;
    }
    renderForm();
}

void AssetDepreciationTab::openNew()
{
    QString number;
    // The number is read before m_form is touched, so a failed read leaves the page as it was.
    // save() does not pass the number to saveDepreciation(), so here it serves the display alone.
    if (!attempt([this, &number](AppDatabase& db) {
            number = AssetVoucherService(db, m_env.tenant()).nextVoucherNo(QStringLiteral("depreciation"));
        }))
        return;
    m_form.startNew(number, m_env.now());
    m_formOpen = true;
    render();
}

void AssetDepreciationTab::openEdit(const AssetVoucher& voucher)
{
    std::vector<AssetVoucherLine> lines;
    std::vector<FixedAsset> assets;
    if (!attempt([this, &voucher, &lines, &assets](AppDatabase& db) {
            lines = AssetVoucherService(db, m_env.tenant()).linesOf(voucher.id);
            // Each line's asset is looked up within the tenant. One that is not found is left out,
            // and startEdit() then keeps just the id for that row.
            for (const AssetVoucherLine& line : lines)
                if (auto asset = db.fixedAssets().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"),
                                                                  .args = {line.assetId, m_env.tenant()}}))
                    assets.push_back(*asset);
        }))
        return;
    m_form.startEdit(voucher, lines, assets);
    m_formOpen = true;
    render();
}

void AssetDepreciationTab::closeForm()
{
    // A close asked for during a save or a schedule read is ignored, which is why save() clears
    // m_saving before it calls this.
    if (!m_saving && !m_loadingSchedule)
        showListPage();
}

void AssetDepreciationTab::loadSchedule()
{
    if (m_loadingSchedule || m_saving || !m_reader)
        return;
    // Refused before the rows are dropped, so a reversed period leaves the form as it was. The
    // same day in both fields passes.
    if (const auto refusal = m_form.periodRefusal()) {
        AppNotify::error(kv::t(*refusal));
        return;
    }
    // Set before the redraw, so the page comes up with its load button busy and no save actions.
    // Both callbacks have to clear it, or the form could neither save nor close again.
    m_loadingSchedule = true;
    m_form.dropSchedule();
    render();
    const QString tenant = m_env.tenant();
    // The start of the period is not passed on, so it does not narrow the schedule; it is stored
    // with the voucher on a save.
    const QDate upTo = m_form.to;
    readAside([tenant, upTo](AppDatabase& db) { return AssetVoucherService(db, tenant).unpostedSchedule(upTo); },
              [this](std::vector<DepreciationScheduleRow> rows) {
                  m_loadingSchedule = false;
                  m_form.setSchedule(std::move(rows));
                  // No rows and rows that add up to nothing are treated alike: the schedule is
                  // kept and shown, but it cannot be saved.
                  if (!m_form.maySave())
                      AppNotify::info(kv::t(QStringLiteral("nothingToDepreciate")));
                  render();
              },
              [this] {
                  m_loadingSchedule = false;
                  render();
              });
}

void AssetDepreciationTab::renderForm()
{
    // The page is built anew from m_form each time, so whatever was typed has to be there before a
    // redraw.
    const bool busy = m_saving || m_loadingSchedule;
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("assetDepreciationForm"), kv::t(QStringLiteral("depreciationVoucher")), [this] {
        later([this] { closeForm(); });
    });
    QWidget* host = m_frame->formPage();
    const ThemeColors colours = ThemeColors::of(this);
    auto* hint = new QLabel(kv::t(QStringLiteral("depreciationHint")), host);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    page->addWidget(hint);
    auto* fields = new QHBoxLayout;
    // The day pointer leads into m_form, which stays in place between redraws; the handler uses it
    // long after this call has returned.
    const auto dateField = [this, host](const char* name, QDate* day) {
        auto* field = new HrDateField(
            day->startOfDay(),
            [this, day](const std::optional<QDateTime>& chosen) {
                if (!chosen)
                    return;
                *day = chosen->date();
                // A new period asks for its own schedule.
                m_form.dropSchedule();
                // The redraw builds a new page while this handler still runs in a field of the old
                // one, so it goes through later().
                later([this] { render(); });
            },
            host);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("periodFrom")), false, dateField("depreciationFrom", &m_form.from), host), 1);
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("periodTo")), false, dateField("depreciationTo", &m_form.to), host), 1);
    auto* number = new DepotTextField(DepotTextField::Options{.hint = QStringLiteral("DV-000001"), .enabled = false}, host);
    number->setText(m_form.voucherNo);
    fields->addWidget(new DepotLabeled(kv::t(QStringLiteral("voucherNo")), false, number, host), 1);
    page->addLayout(fields);
    auto* loadButton = new QPushButton(kv::t(QStringLiteral("loadUnpostedSchedule")), host);
    loadButton->setObjectName(QStringLiteral("depreciationLoad"));
    // The busy mark follows the schedule read alone, while the button is locked during a save as
    // well.
    setButtonBusy(loadButton, m_loadingSchedule, kv::t(QStringLiteral("loadUnpostedSchedule")), colours.text);
    loadButton->setEnabled(!busy);
    connect(loadButton, &QPushButton::clicked, this, [this] { later([this] { loadSchedule(); }); });
    page->addWidget(loadButton, 0, Qt::AlignLeading);

    // The schedule: asset, months charged, amount; then the total.
    if (const auto& rows = m_form.schedule()) {
        auto* heads = new QHBoxLayout;
        // The weights 3, 3 and 2 return in each row below. Every row is a layout of its own, so
        // equal weights are what keeps the columns in line.
        heads->addWidget(new QLabel(kv::t(QStringLiteral("asset")), host), 3);
        heads->addWidget(new QLabel(kv::t(QStringLiteral("period")), host), 3);
        auto* amountHead = new QLabel(kv::t(QStringLiteral("amount")), host);
        amountHead->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        heads->addWidget(amountHead, 2);
        page->addLayout(heads);
        for (const DepreciationScheduleRow& row : *rows) {
            auto* line = new QHBoxLayout;
            line->addWidget(new QLabel(assetLabel(row.asset), host), 3);
            auto* period = new QLabel(fmtDate(row.periodFrom) + QStringLiteral(" – ") + fmtDate(row.periodTo)
                                          + QStringLiteral(" (%1)").arg(row.months),
                                      host);
            period->setObjectName(QStringLiteral("depreciationRowPeriod"));
            line->addWidget(period, 3);
            auto* amount = new QLabel(voucherMoney(m_symbol, row.amount), host);
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            line->addWidget(amount, 2);
            page->addLayout(line);
        }
        if (!m_form.maySave()) {
            auto* none = new QLabel(kv::t(QStringLiteral("nothingToDepreciate")), host);
            none->setObjectName(QStringLiteral("depreciationNothing"));
            none->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
            page->addWidget(none);
        }
    }
    auto* total = new QLabel(kv::t(QStringLiteral("total")) + QStringLiteral(": ") + voucherMoney(m_symbol, m_form.total()), host);
    total->setObjectName(QStringLiteral("depreciationTotal"));
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    page->addWidget(total, 0, Qt::AlignTrailing);
    // Typing goes straight into m_form without a redraw, so the field keeps its focus.
    auto* narration = new DepotTextField(DepotTextField::Options{.hint = kv::t(QStringLiteral("narration")),
                                                                 .onChanged = [this](const QString& text) { m_form.narration = text; }},
                                         host);
    narration->setText(m_form.narration);
    page->addWidget(new DepotLabeled(kv::t(QStringLiteral("narration")), false, narration, host));
    // An empty function stands for an action that is not on offer. m_saving is left out of this
    // test because the bar receives it separately.
    const bool may = m_form.maySave() && !m_loadingSchedule;
    page->addWidget(new VoucherSaveBar(m_saving, may ? std::function<void()>([this] { later([this] { save(false); }); }) : nullptr,
                                       may ? std::function<void()>([this] { later([this] { save(true); }); }) : nullptr, host));
    page->addStretch(1);
    m_frame->showFormPage();
}

void AssetDepreciationTab::save(bool post)
{
    // Tested again here because save() is public and can be called without the buttons. maySave()
    // also ensures that the schedule dereferenced below exists. A reopened draft needs the right
    // to edit, a new voucher the right to add.
    if (m_saving || m_loadingSchedule || !m_formOpen || !m_form.maySave() || !guard(m_form.editingId ? PermAction::edit : PermAction::add))
        return;
    m_saving = true;
    const bool saved = attempt([this, post](AppDatabase& db) {
        AssetVoucherService(db, m_env.tenant())
            .saveDepreciation(m_form.voucherDate, *m_form.schedule(), m_form.narration, m_form.from.startOfDay(), m_form.to.startOfDay(),
                              post, m_form.editingId);
    });
    m_saving = false;
    if (!saved) {
        // The form stays open with its rows and narration, so the save can be tried again.
        render();
        return;
    }
    m_env.push();
    AppNotify::success(kv::t(post ? QStringLiteral("voucherPostedMsg") : QStringLiteral("voucherSaved")));
    m_form.dropSchedule();
    m_form.narration.clear();
    closeForm();
}

void AssetDepreciationTab::removeVoucher(const AssetVoucher& voucher)
{
    deleteRow([this, &voucher](AppDatabase& db) { AssetVoucherService(db, m_env.tenant()).remove(voucher.id); },
              QStringLiteral("voucherDeleted"));
}
