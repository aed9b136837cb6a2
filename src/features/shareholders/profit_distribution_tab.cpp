/*
 * Draws the profit distribution form from its state object and feeds that state from background
 * reads. Replies for the lists, the number, the currency and the figures each update the state and
 * then call render(), which rebuilds the whole form. User changes go the same way: into the state
 * first, then a redraw or a new read. A save passes its checks on the interface thread, hands a
 * copy of the request to the writer, and on success asks for the number and the figures again.
 */
#include "features/shareholders/profit_distribution_tab.h"

#include "base/localization/translate.h"
#include "features/shareholders/sh_entries_list.h"
#include "features/shareholders/shareholder_controls.h"
#include "session/background_reader.h"
#include "session/permission_checks.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/layout_clearing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The same key decides whether the save button is drawn and whether save() goes on, so the two
// checks can't drift apart; the entries list receives it as well.
const QString distributionModule = QStringLiteral("shareholders.profitDistribution");

} // namespace

ProfitDistributionTab::ProfitDistributionTab(ShareholdersEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_state(m_env.now())
{
    setObjectName(QStringLiteral("profitDistributionTab"));
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    shOpenReaders(this, db, {&m_numberReader, &m_currencyReader, &m_figuresReader, &m_writer});

    const auto [page, column] = shScrollPage(this);
    std::tie(m_formHolder, m_formLayout) = shHolder(page);
    // The holder outlives every rebuilt form, so one filter installed here keeps seeing width
    // changes however often render() replaces the content.
    m_formHolder->installEventFilter(this);
    column->addWidget(new ShCard(kv::t(QStringLiteral("profitDistribution")), QStringLiteral("◔"), m_formHolder, page));
    m_entries = new ShEntriesList(m_env, ShareholderReference::distribution, distributionModule, {}, {}, page);
    column->addWidget(new ShCard(kv::t(QStringLiteral("recentTransactions")), QStringLiteral("🕘"), m_entries, page));
    column->addStretch();

    // The split follows every posting and every change of a rate at once.
    if (db)
        m_listsReader = std::make_unique<ListFrameReader>(
            this, db,
            QSet<QString>{QStringLiteral("accounts"), QStringLiteral("currencies"), QStringLiteral("currency_running_balances")},
            [this] { QMetaObject::invokeMethod(this, &ProfitDistributionTab::loadLists, Qt::QueuedConnection); });
    // The save button exists only when the add permission is held at drawing time, so a change of
    // permissions needs a full redraw to add or remove it.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &ProfitDistributionTab::render);
    // The first drawing uses the state's starting values, so the form is there before any read has
    // answered; each reply then redraws it.
    render();
    loadLists();
    // These reads start once control is back in the event loop, after the constructor has
    // finished. With the tab as context object, the timer's call is dropped if the tab is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        loadNumber();
        applyCurrency(std::nullopt);
        recomputeProfit();
    });
}

ProfitDistributionTab::~ProfitDistributionTab()
{
    // The lists reader exists only when a database was opened, hence the check. The four readers
    // below are used without one, so the constructor must have set them all.
    if (m_listsReader)
        m_listsReader->stop();
    for (BackgroundReader* reader : {m_numberReader, m_currencyReader, m_figuresReader, m_writer})
        reader->cancel();
}

bool ProfitDistributionTab::narrow() const
{
    // Before the first layout the holder may have no width yet, so the tab's own width less 60
    // stands in: a tab of 800 is judged as 740. The Resize event that follows corrects a wrong
    // guess.
    const int width = m_formHolder->width() > 0 ? m_formHolder->width() : this->width() - 60;
    return width < breakpoint::pager;
}

// The form's own width decides, not the tab's: the card is laid out after the tab is resized
// (or shown), and narrow fields span whatever width the card gives them.
bool ProfitDistributionTab::eventFilter(QObject* watched, QEvent* event)
{
    // A redraw is needed when the layout kind flips, or when a narrow form changes width, since
    // narrow fields are sized to the holder. A wide form that stays wide keeps its fixed field
    // widths and is left alone.
    if (watched == m_formHolder && event->type() == QEvent::Resize && !m_redrawQueued
        && (narrow() != m_drawnNarrow || (m_drawnNarrow && m_formHolder->width() != m_drawnWidth))) {
        // Set until render() clears it, so a burst of resize events while dragging queues one
        // redraw. The redraw is queued because it replaces the holder's children, which should not
        // happen while the holder is still handling its resize.
        m_redrawQueued = true;
        QMetaObject::invokeMethod(this, &ProfitDistributionTab::render, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ProfitDistributionTab::loadLists()
{
    // Without a database there is no reader, and the split stays empty.
    if (!m_listsReader)
        return;
    // The 0 fills the reader's int parameter, which the loading function ignores. A failed load
    // keeps the previous lists and split on the form.
    m_listsReader->load(
        m_env.tenant(), 0, [](AppDatabase& db, const QString& tenant, int) { return loadShSplitInputs(db, tenant); },
        [this](ShSplitInputs inputs) {
            m_state.setSplitInputs(std::move(inputs));
            render();
        },
        [](const QString&) {});
}

void ProfitDistributionTab::loadNumber()
{
    // The reply can arrive after the tab is destroyed; the guarded pointer is then null and the
    // callback returns before touching any member.
    const QPointer<ProfitDistributionTab> alive(this);
    // A preview that fails keeps "…": the posting takes its own number.
    m_numberReader->start([tenant = m_env.tenant()](
                              AppDatabase& db) { return shNextNumber(db, tenant, ShareholderReference::distribution); },
                          [alive](QString next) {
                              if (!alive)
                                  return;
                              alive->m_state.number = next;
                              alive->render();
                          },
                          [](const QString&) {});
}

void ProfitDistributionTab::applyCurrency(const std::optional<QString>& currencyId)
{
    // Nothing in the state changes until the reply comes, so id, rate and code switch together and
    // an amount is never shown at the old rate under the new code. If the read fails, the earlier
    // currency stays.
    const QPointer<ProfitDistributionTab> alive(this);
    m_currencyReader->start(
        [tenant = m_env.tenant(), currencyId](AppDatabase& db) { return loadShPickedCurrency(db, tenant, currencyId); },
        [alive](ShPickedCurrency picked) {
            if (!alive)
                return;
            // The figures are held in base units, so a redraw is enough to convert them and no new
            // figures are read.
            alive->m_state.applyCurrency(picked);
            alive->render();
        },
        [](const QString&) {});
}

void ProfitDistributionTab::recomputeProfit()
{
    const QPointer<ProfitDistributionTab> alive(this);
    // Taking the ticket before the read starts marks the figures as loading at once, which also
    // blocks a save. Changing the period twice gives tickets 1 and 2, say; a reply carrying 1 is
    // then refused and draws nothing.
    const int ticket = m_state.requestFigures();
    m_figuresReader->start(
        [tenant = m_env.tenant(), from = m_state.periodFrom, to = m_state.periodTo](AppDatabase& db) {
            return loadShPeriodFigures(db, tenant, from, to);
        },
        [alive, ticket](ShPeriodFigures figures) {
            if (alive && alive->m_state.takeFigures(ticket, figures))
                alive->render();
        },
        [](const QString&) {});
}

void ProfitDistributionTab::setPeriod(const QDateTime& from, const QDateTime& to)
{
    m_state.periodFrom = from;
    m_state.periodTo = to;
    // Shows the new dates straight away, with the previous figures beneath them until the reply.
    // No save can slip in between, because the ticket is taken before control returns to the event
    // loop.
    render();
    recomputeProfit();
}

QWidget* ProfitDistributionTab::profitCard(QWidget* parent) const
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("shProfitCard"));
    box->setMaximumWidth(340);
    box->setStyleSheet(QStringLiteral("#shProfitCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(colours.surfaceAlt.name(), colours.border.name()));
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(12, 10, 12, 10);
    lines->setSpacing(6);
    auto* caption = shLine(kv::t(QStringLiteral("amountsInCurrency"), {{QStringLiteral("code"), m_state.currencyCode()}}),
                           QStringLiteral("shAmountsIn"), QStringLiteral("color: %1; font-size: 11px;").arg(colours.muted.name()), box);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lines->addWidget(caption);
    // Takes base amounts and converts them here, so callers must not convert first. The good flag
    // only picks the success or danger colour; it doesn't alter the sign of the amount.
    const auto line = [&](const QString& key, const QString& name, double base, bool good, bool bold) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(kv::t(key), box), 1);
        auto* amount = shLine(shMoney(m_state.inPicked(base)), name,
                              QStringLiteral("color: %1; font-family: monospace; %2")
                                  .arg((good ? colours.success : colours.danger).name(),
                                       bold ? QStringLiteral("font-weight: bold;") : QString()),
                              box);
        row->addWidget(amount);
        lines->addLayout(row);
    };
    const auto divider = [&] {
        auto* rule = new QFrame(box);
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color: %1;").arg(colours.border.name()));
        lines->addWidget(rule);
    };
    const ShPeriodFigures& figures = m_state.figures();
    line(QStringLiteral("revenue"), QStringLiteral("shRevenue"), figures.profit.revenue, true, false);
    line(QStringLiteral("expenses"), QStringLiteral("shExpenses"), figures.profit.expenses, false, false);
    divider();
    // A loss changes the caption and the colour but keeps its minus sign: -200 is shown under
    // netLoss as -200. Exactly zero counts as profit.
    const bool profit = figures.profit.netProfit >= 0.0;
    line(profit ? QStringLiteral("netProfit") : QStringLiteral("netLoss"), QStringLiteral("shNetProfit"), figures.profit.netProfit,
         profit, false);
    // The sign is turned so that the column reads as a sum: 1000 net profit, -400 distributed, 600
    // available. A negative distributed total therefore appears as a positive amount in the
    // success colour. The row is left out when nothing was distributed.
    if (figures.distributed != 0.0)
        line(QStringLiteral("alreadyDistributed"), QStringLiteral("shDistributed"), -figures.distributed, figures.distributed < 0.0,
             false);
    divider();
    line(QStringLiteral("availableToDistribute"), QStringLiteral("shAvailable"), m_state.available(), m_state.available() >= 0.0,
         true);
    return box;
}

QWidget* ProfitDistributionTab::sharesView(QWidget* parent, bool narrowLayout) const
{
    const ThemeColors colours = ThemeColors::of(this);
    const ShSplitInputs& inputs = m_state.splitInputs();
    if (inputs.shareholders.empty())
        return shLine(kv::t(QStringLiteral("noAccountsFound")), QStringLiteral("shNoShareholders"),
                      QStringLiteral("color: %1; font-size: 12px;").arg(colours.muted.name()), parent);
    const ShareholderSplit& split = m_state.split();
    // Keyed by shareholder id because the shares are looked up per holder below; a holder without
    // a share reads as 0 from the hash.
    QHash<QString, double> amounts;
    for (const ShareholderShare& share : m_state.shares())
        amounts.insert(share.shareholderId, share.amount);
    // Both totals are summed from unrounded values and formatted only at the end, so a total can
    // differ slightly from the sum of the rounded texts above it.
    double totalWeight = 0.0;
    double totalPercent = 0.0;
    for (const Account& holder : inputs.shareholders) {
        totalWeight += m_state.inPicked(split.values.value(holder.id));
        totalPercent += split.percentages.value(holder.id);
    }
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("shSharesTable"));
    box->setProperty("narrow", narrowLayout);
    box->setStyleSheet(QStringLiteral("#shSharesTable { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Builds the label without placing it, because the wide and narrow layouts put the same cells
    // at different grid positions. The extra style is appended last, after the background and
    // padding.
    const auto cell = [&](const QString& text, const QString& name, const QColor& background, Qt::Alignment align,
                          const QString& extra = {}) {
        auto* label = shLine(text, name, QStringLiteral("background: %1; padding: 6px 10px; %2").arg(background.name(), extra), box);
        label->setAlignment(align | Qt::AlignVCenter);
        return label;
    };
    const QString chip = QStringLiteral("color: %1; font-weight: bold;").arg(kShAccent.name());
    const QString header = QStringLiteral("font-size: 10px; font-weight: bold; color: %1;").arg(colours.muted.name());
    int row = 0;
    // Only the wide table has column captions. The narrow one puts the captions for balance and
    // amount into the cells themselves.
    if (!narrowLayout) {
        const QStringList keys{QStringLiteral("name"), QStringLiteral("balance"), QStringLiteral("percent"), QStringLiteral("amount")};
        for (int c = 0; c < keys.size(); ++c)
            grid->addWidget(cell(kv::t(keys[c]), QStringLiteral("shSharesHeader"), colours.surfaceAlt,
                                 c == 0 ? Qt::AlignLeading : Qt::AlignTrailing, header),
                            row, c);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 3);
        grid->setColumnStretch(2, 2);
        grid->setColumnStretch(3, 2);
        ++row;
    }
    for (size_t i = 0; i < inputs.shareholders.size(); ++i) {
        const Account& holder = inputs.shareholders[i];
        // Striping follows the holder's index, not the grid row. In the narrow layout the second
        // holder fills rows 2 and 3, and both get the same background.
        const QColor background = i % 2 == 1 ? colours.surfaceAlt : colours.surface;
        const double percent = split.percentages.value(holder.id);
        // A weight from a negative balance still shares, marked so the user sees it.
        const bool negative = split.negative.value(holder.id) && percent > 0.0;
        const QString name = negative ? QStringLiteral("⚠ ") + holder.name : holder.name;
        auto* nameCell = cell(name, QStringLiteral("shShareName"), background, Qt::AlignLeading,
                              negative ? QStringLiteral("color: %1;").arg(colours.danger.name()) : QString());
        if (negative)
            nameCell->setToolTip(kv::t(QStringLiteral("shNegativeBalanceShare")));
        auto* weight = cell(shMoney(m_state.inPicked(split.values.value(holder.id))), QStringLiteral("shShareBalance"), background,
                            Qt::AlignTrailing, QStringLiteral("font-family: monospace;"));
        auto* pct = cell(shareholderPercentText(percent), QStringLiteral("shSharePercent"), background, Qt::AlignTrailing, chip);
        // The amount comes from shares(), the same calculation that fills the save request, so the
        // table shows what would be posted for the current state.
        auto* amount = cell(shMoney(amounts.value(holder.id)), QStringLiteral("shShareAmount"), background, Qt::AlignTrailing,
                            QStringLiteral("font-family: monospace;"));
        // A narrow entry takes two grid rows: name and percent, then balance and amount. The row
        // counter moves once here and once after the branch, so the next entry starts two rows
        // down; a wide entry moves it by one.
        if (narrowLayout) {
            grid->addWidget(nameCell, row, 0);
            grid->addWidget(pct, row, 1);
            ++row;
            weight->setText(kv::t(QStringLiteral("balance")) + QStringLiteral(": ") + weight->text());
            weight->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            grid->addWidget(weight, row, 0);
            amount->setText(kv::t(QStringLiteral("amount")) + QStringLiteral(": ") + amount->text());
            grid->addWidget(amount, row, 1);
        } else {
            grid->addWidget(nameCell, row, 0);
            grid->addWidget(weight, row, 1);
            grid->addWidget(pct, row, 2);
            grid->addWidget(amount, row, 3);
        }
        ++row;
    }
    const QString bold = QStringLiteral("font-weight: bold;");
    auto* totalLabel = cell(kv::t(QStringLiteral("totalPercent")), QStringLiteral("shTotalLabel"), colours.surfaceAlt, Qt::AlignLeading, bold);
    auto* totalWeightCell = cell(shMoney(totalWeight), QStringLiteral("shTotalBalance"), colours.surfaceAlt, Qt::AlignTrailing,
                                 bold + QStringLiteral("font-family: monospace;"));
    auto* totalPercentCell
        = cell(shareholderPercentText(totalPercent), QStringLiteral("shTotalPercent"), colours.surfaceAlt, Qt::AlignTrailing, chip);
    // This is the available amount itself, not a sum of the rows. When no shareholder gets a share
    // it still shows what is left to distribute while the rows read 0.
    auto* totalAmount = cell(shMoney(m_state.availableInPicked()), QStringLiteral("shTotalAmount"), colours.surfaceAlt,
                             Qt::AlignTrailing, bold + QStringLiteral("font-family: monospace;"));
    // The loop left the counter on the first free row, so the totals follow the last holder, again
    // over two rows when narrow.
    if (narrowLayout) {
        grid->addWidget(totalLabel, row, 0);
        grid->addWidget(totalPercentCell, row, 1);
        ++row;
        grid->addWidget(totalWeightCell, row, 0);
        grid->addWidget(totalAmount, row, 1);
    } else {
        grid->addWidget(totalLabel, row, 0);
        grid->addWidget(totalWeightCell, row, 1);
        grid->addWidget(totalPercentCell, row, 2);
        grid->addWidget(totalAmount, row, 3);
    }
    return box;
}

// Rebuilds the form from the state and carries nothing over from the old widgets, so any input
// that must survive a redraw has to be in the state beforehand. Since it replaces the widgets,
// handlers of those widgets queue their calls to it.
void ProfitDistributionTab::render()
{
    if (m_form)
        detachWidget(m_formLayout, m_form);
    m_form = new QWidget(m_formHolder);
    m_formLayout->addWidget(m_form);
    const ThemeColors colours = ThemeColors::of(this);
    const bool narrowLayout = narrow();
    // Remembers what this drawing was made for, which the resize filter compares against. Clearing
    // the flag here lets the next real change queue a redraw, whoever called this one.
    m_drawnNarrow = narrowLayout;
    m_drawnWidth = m_formHolder->width();
    m_redrawQueued = false;
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* fields = new ShFlowRow(m_form);
    // Narrow fields take the holder's width but at least 200, so a holder not yet laid out still
    // gives usable fields: a width of 0 yields 200, and 480 yields 480.
    const int full = std::max(200, m_formHolder->width());
    const auto width = [&](int wide) { return narrowLayout ? full : wide; };
    auto* number = new ShTextField(m_state.number, QString(), false, false, {}, m_form);
    number->setObjectName(QStringLiteral("shNumber"));
    fields->add(new ShField(kv::t(QStringLiteral("profitDistribution")) + QStringLiteral(" #"), number, false, width(140), m_form));
    // Wraps a date change in a handler that copies both the change and the picked date, since the
    // queued call runs when the handler's own arguments are gone. Each date field uses it.
    const auto later = [this](auto change) {
        // The field that called is redrawn: the change runs after its handler returned.
        return [this, change](const QDateTime& picked) {
            QMetaObject::invokeMethod(this, [this, change, picked] { change(picked); }, Qt::QueuedConnection);
        };
    };
    // The posting date has no part in the figures, which depend on the period alone, so a change
    // here only redraws.
    fields->add(new ShField(kv::t(QStringLiteral("distributionDate")), new ShDateField(m_state.distributionDate, later([this](const QDateTime& d) {
                                                                             m_state.distributionDate = d;
                                                                             render();
                                                                         }),
                                                                         m_form),
                            true, width(230), m_form));
    const QString period = kv::t(QStringLiteral("profitPeriod")) + QStringLiteral(" — ");
    // The other end of the period is read from the state when the queued change runs, so two quick
    // changes to both ends keep each other's result.
    auto* from = new ShDateField(m_state.periodFrom, later([this](const QDateTime& d) { setPeriod(d, m_state.periodTo); }), m_form);
    from->setObjectName(QStringLiteral("shPeriodFrom"));
    fields->add(new ShField(period + kv::t(QStringLiteral("from")), from, false, width(230), m_form));
    auto* to = new ShDateField(m_state.periodTo, later([this](const QDateTime& d) { setPeriod(m_state.periodFrom, d); }), m_form);
    to->setObjectName(QStringLiteral("shPeriodTo"));
    fields->add(new ShField(period + kv::t(QStringLiteral("to")), to, false, width(230), m_form));
    auto* currency = new CurrencyChipPicker([env = m_env] { return env.openDatabase(); }, m_state.currencyId(),
                                            [this](std::optional<QString> id) {
                                                // Queued like the date changes: the reply to the
                                                // currency read redraws the form, and the picker
                                                // that called is part of it.
                                                QMetaObject::invokeMethod(this, [this, id] { applyCurrency(id); }, Qt::QueuedConnection);
                                            },
                                            m_form);
    currency->setObjectName(QStringLiteral("shCurrency"));
    fields->add(new ShField(kv::t(QStringLiteral("currency")), currency, false, width(230), m_form));
    layout->addWidget(fields);
    layout->addSpacing(14);
    layout->addWidget(profitCard(m_form));
    layout->addSpacing(4);
    // Income already credited to an owner was his when it came in: it is not shared again.
    layout->addWidget(shLine(kv::t(QStringLiteral("shOtherIncomeLeftOut")), QStringLiteral("shOtherIncomeLeftOut"),
                             QStringLiteral("color: %1; font-size: 11px;").arg(colours.muted.name()), m_form));
    layout->addSpacing(14);
    auto* credit = shLine(kv::t(QStringLiteral("willCreditShareholders")), QStringLiteral("shWillCredit"),
                          QStringLiteral("color: %1; font-size: 11px;").arg(colours.muted.name()), m_form);
    credit->setWordWrap(true);
    layout->addWidget(credit);
    layout->addSpacing(2);
    auto* hint = shLine(kv::t(QStringLiteral("percentByBalanceHint")), QStringLiteral("shPercentHint"),
                        QStringLiteral("color: %1; font-size: 11px; font-style: italic;").arg(kShAccent.name()), m_form);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addSpacing(8);
    layout->addWidget(sharesView(m_form, narrowLayout));
    layout->addSpacing(12);
    auto* description = new ShTextField(m_state.description, kv::t(QStringLiteral("description")), false, true,
                                        [this] { save(); }, m_form);
    description->setObjectName(QStringLiteral("shDescription"));
    // textEdited fires for the user's typing and not for text set by code. The text goes into the
    // state without a redraw, which would replace the field being typed in, and a later redraw
    // restores it from there.
    connect(description, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.description = text; });
    auto* descriptionField = new ShField(kv::t(QStringLiteral("description")), description, false, 10, m_form);
    // Lifts the width limits given to the field on creation, so the description can shrink and
    // stretch with the form instead of staying at a fixed width.
    descriptionField->setMinimumWidth(0);
    descriptionField->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(descriptionField);
    // Without a permission state there is no button either: absence counts as not allowed, as it
    // does in save().
    if (m_env.permissions && can(*m_env.permissions, PermAction::add, distributionModule)) {
        layout->addSpacing(14);
        auto* button = new ShSaveButton(kv::t(QStringLiteral("save")), m_state.saving(), m_form);
        // Queued because save() redraws the form, which replaces this very button while its click
        // would still be running.
        connect(button, &QPushButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, &ProfitDistributionTab::save, Qt::QueuedConnection); });
        auto* line = new QHBoxLayout;
        // The stretch pushes the button to the trailing side in the wide layout; in the narrow one
        // the button takes the full line.
        if (!narrowLayout)
            line->addStretch();
        line->addWidget(button, narrowLayout ? 1 : 0);
        layout->addLayout(line);
    }
}

void ProfitDistributionTab::save()
{
    // Comes before the checks that talk to the user, so a repeated press during a save or a
    // figures read brings up no warning and no dialog.
    if (!m_state.mayStartSave())
        return;
    // Checked again although the button is hidden without the permission, because the description
    // field can also call save().
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::add, distributionModule))
        return;
    // The title is a translation key, while the message is ready text and is shown as it is.
    if (const auto refusal = m_state.saveRefusal()) {
        AppNotify::warning(kv::t(refusal->titleKey), refusal->message);
        return;
    }
    const QStringList negative = m_state.negativeNames();
    if (!negative.isEmpty()) {
        // The confirmation may keep the event loop running while it waits, so the tab can be
        // destroyed before the answer comes; the pointer makes that visible afterwards.
        const QPointer<ProfitDistributionTab> alive(this);
        // With no confirm function set, the answer counts as no and nothing is posted.
        const bool agreed = m_env.confirm
                            && m_env.confirm(this, kv::t(QStringLiteral("profitDistribution")),
                                             kv::t(QStringLiteral("shConfirmNegativeShares"),
                                                   {{QStringLiteral("names"), negative.join(QStringLiteral(", "))}}));
        // The pointer is tested first, as m_state belongs to the tab. mayStartSave() is asked
        // again because a save or a new figures read may have begun while the question was open.
        if (!alive || !agreed || !m_state.mayStartSave())
            return;
    }
    // Marks the save as running before the redraw, so the button is drawn in its saving state and
    // further presses stop at the first check.
    if (!m_state.beginSave())
        return;
    render();
    const QPointer<ProfitDistributionTab> alive(this);
    // The request is built here on the interface thread and copied into the job, so edits made
    // while the posting runs don't reach it.
    m_writer->start(
        [tenant = m_env.tenant(), request = m_state.request()](AppDatabase& db) { return postShDistribution(db, tenant, request); },
        [alive](DistributionPosted posted) {
            if (!alive)
                return;
            AppNotify::success(kv::t(QStringLiteral("savedSuccessfully")), AppNotifyOptions{.message = posted.number});
            // The saving flag must drop before the redraw, or the button would be drawn as still
            // busy. recomputeProfit() then takes a new ticket in the same turn of the event loop,
            // so saving stays blocked until the reduced figures have arrived.
            alive->m_state.endSave();
            alive->m_state.reset();
            alive->render();
            alive->loadNumber();
            alive->recomputeProfit();
        },
        [alive](const QString& error) {
            if (!alive)
                return;
            // After a failure the description, dates and currency stay as they were, so the user
            // can press save again. Neither the number nor the figures are read anew.
            alive->m_state.endSave();
            AppNotify::error(kv::t(QStringLiteral("error")), error);
            alive->render();
        });
}
