/*
 * Shows the salary tax withheld and paid for each payroll month, and lets the user pay a month or
 * delete a payment. Data goes one way: reload has the reader fetch a SalaryTaxView off the
 * interface thread, the delivery replaces m_view, and a later render rebuilds the whole body from
 * it. Paying opens PayTaxDialog, which only collects a checked result; payNow and deletePayment
 * then hand the write to the worker and reload when it succeeds. Buttons reach those two methods
 * through queued calls, because a redraw destroys the buttons themselves.
 */
#include "features/hr/salary_tax_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "features/hr/salary_tax_queries.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/report_stat.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace salary_tax_tab {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

QLabel* plain(const QString& value, QWidget* parent, const QString& sheet = {}, const QString& name = {})
{
    auto* label = new QLabel(value, parent);
    // Account names and descriptions are user data, so markup in them must show as typed and not
    // be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    if (!sheet.isEmpty())
        label->setStyleSheet(themedSheet(sheet));
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QString fmtDay(const QDateTime& moment)
{
    // The day is taken after the change to local time: 20:30 UTC at an offset of +04:30 is 01:00,
    // and so the next day.
    return moment.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString green()
{
    return QColor::fromRgba(tone::accent).name();
}

} // namespace salary_tax_tab
} // namespace

// --- The pay-tax dialog ----------------------------------------------------------------------

PayTaxDialog::PayTaxDialog(const HrEnvironment& env, const SalaryTaxMonth& month, const QString& monthName,
                           QList<Account> payers, QList<Currency> currencies, QWidget* parent)
    : QDialog(parent)
    , m_state(month, env.now())
    , m_payers(std::move(payers))
{
    using namespace salary_tax_tab;
    setObjectName(QStringLiteral("payTaxDialog"));
    setWindowTitle(text("paySalaryTax"));
    setFixedWidth(440);
    // The colours are written into the style strings below as fixed values, so they are those of
    // the moment the dialog is built.
    const ThemeColors colours = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    auto* title = plain(text("paySalaryTax") + QStringLiteral(" \u2014 ") + QString::number(month.year) + QStringLiteral(", ")
                            + monthName,
                        this, QStringLiteral("font-weight: 700; font-size: @fontBodyLarge;"), QStringLiteral("payTaxTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    auto* owed = new QFrame(this);
    owed->setObjectName(QStringLiteral("payTaxRemaining"));
    // The selector names this one frame. A bare QFrame rule would also match the labels inside,
    // since QLabel derives from QFrame.
    owed->setStyleSheet(QStringLiteral("QFrame#payTaxRemaining { background: %1; border-radius: 6px; }").arg(colours.surfaceAlt.name()));
    auto* owedRow = new QHBoxLayout(owed);
    owedRow->addWidget(plain(text("remaining"), owed));
    owedRow->addStretch(1);
    // This figure stays in base currency whatever currency is picked below; only the amount field
    // is converted.
    owedRow->addWidget(plain(depotMoney(m_state.remaining()), owed,
                             QStringLiteral("font-weight: 700; color: %1;").arg(colours.danger.name()), QStringLiteral("payTaxOwed")));
    column->addWidget(owed);

    QWidget* payer = nullptr;
    // Without a live cash or bank account a message takes the picker's place. The state's account
    // then stays empty, so submit refuses with "payrollSelectAccount".
    if (m_payers.isEmpty()) {
        payer = plain(text("payrollNoCashAccounts"), this, QStringLiteral("color: %1;").arg(colours.danger.name()),
                      QStringLiteral("payTaxNoAccounts"));
    } else {
        QStringList ids;
        QHash<QString, QString> labels;
        for (const Account& row : m_payers) {
            ids << row.id;
            labels.insert(row.id, row.name + QStringLiteral(" \u00B7 ") + text(row.type == QLatin1StringView("bank") ? "bank" : "cash"));
        }
        // The label map is captured by value because the picker asks for names long after this
        // constructor's local map is gone.
        auto* pick = new HrSearchSelect(
            ids, std::nullopt, [labels](const QString& id) { return labels.value(id); },
            [this](const QString& picked) { chooseAccount(picked); }, text("payrollSelectAccount"), this);
        pick->setObjectName(QStringLiteral("payTaxAccount"));
        payer = pick;
    }
    column->addWidget(new DepotLabeled(text("payrollPayFrom"), true, payer, this));

    // The currencies come with the tab's read, made off the interface thread.
    m_currencies = new CurrencyChipPicker(
        CurrencyChipPicker::Database{}, std::nullopt,
        [this](std::optional<QString> picked) {
            // Queued so that chooseCurrency, which may set the picker back to the previous
            // currency, runs after the picker's own callback has returned. The currency list is
            // read at that later moment, not at the pick.
            QMetaObject::invokeMethod(
                this, [this, picked] { chooseCurrency(picked, m_currencies->currencies()); }, Qt::QueuedConnection);
        },
        this);
    column->addWidget(new DepotLabeled(text("currency"), false, m_currencies, this));

    m_amount = new QLineEdit(m_state.amountText, this);
    m_amount->setObjectName(QStringLiteral("payTaxAmount"));
    // textEdited fires for the user's typing only, so the setText in chooseCurrency does not come
    // back through here. Each edit also takes down the last refusal, which was about the old text.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& typed) {
        m_state.amountText = typed;
        showError(std::nullopt);
    });
    connect(m_amount, &QLineEdit::returnPressed, this, &PayTaxDialog::submit);
    auto* amountBlock = new DepotLabeled(text("amount"), true, m_amount, this);
    // The block's caption is kept so that chooseCurrency can add the currency code to it. The
    // search may yield null, which is why it is tested there.
    m_amountLabel = amountBlock->findChild<QLabel*>();
    column->addWidget(amountBlock);

    // The callback needs the very field whose constructor receives it. The shared holder is empty
    // while the field is being built and is filled right after; its QPointer turns null again if
    // the field is destroyed.
    auto slot = std::make_shared<QPointer<HrDateField>>();
    auto* day = new HrDateField(
        m_state.date,
        [this, slot](const std::optional<QDateTime>& picked) {
            // A cleared date leaves the state's date as it was, and writing that date back into
            // the field makes it show again. The state therefore holds a date at all times, and
            // submit has no check for one.
            if (picked)
                m_state.date = *picked;
            if (*slot)
                (*slot)->setValue(m_state.date);
        },
        HrDateField::Options{.picker = env.pickDay, .hijriPicker = env.pickSolarDay}, this);
    *slot = day;
    column->addWidget(new DepotLabeled(text("payrollPayDate"), true, day, this));
    // Built by the same function and from the same year and month name as the description payNow
    // stores, so the user sees the text the payment will carry.
    column->addWidget(plain(text("description") + QStringLiteral(": ") + salaryTaxPaymentDescription(month.year, monthName), this,
                            QStringLiteral("color: palette(mid);"), QStringLiteral("payTaxDescription")));
    m_error = plain(QString(), this, QStringLiteral("color: %1;").arg(colours.danger.name()), QStringLiteral("payTaxError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    column->addWidget(new DepotSaveCancel(false, [this] { submit(); }, [this] { reject(); }, text("save"), this));
    // The currencies must be in the picker first: the call below looks for the base currency in
    // the list it hands back.
    m_currencies->setCurrencies(std::move(currencies));
    // Right after opening the base currency is applied.
    chooseCurrency(std::nullopt, m_currencies->currencies());
}

void PayTaxDialog::chooseCurrency(const std::optional<QString>& currencyId, const QList<Currency>& currencies)
{
    using namespace salary_tax_tab;
    // The state decides, and the widgets follow it. A refused pick shows the message and puts the
    // picker back on the currency the state still holds, leaving the typed amount alone. A refusal
    // without a picked currency, which means the list has no base, is not shown; the amount and
    // code already in the state are drawn.
    const std::optional<QString> refused = m_state.applyCurrency(currencyId, currencies);
    if (refused && currencyId) {
        showError(refused);
        m_currencies->setCurrencyId(m_state.currencyId());
        return;
    }
    // The state has just rewritten the amount as the whole debt in the new currency, so a partial
    // amount typed before the change is gone.
    m_amount->setText(m_state.amountText);
    if (m_amountLabel)
        m_amountLabel->setText(text("amount") + QStringLiteral(" (") + m_state.currencyCode() + u')');
}

void PayTaxDialog::chooseAccount(const QString& accountId)
{
    // Emptied first, so an id that matches no payer leaves no account chosen instead of keeping
    // the earlier one.
    m_state.account.reset();
    for (const Account& row : m_payers)
        if (row.id == accountId)
            m_state.account = row;
    showError(std::nullopt);
}

void PayTaxDialog::showError(const std::optional<QString>& message)
{
    // Expects text ready to show. applyCurrency returns it translated, while the state's submit
    // returns a key that the caller has to translate first.
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}

void PayTaxDialog::submit()
{
    // Reached from both the save button and the Enter key in the amount field. A refusal keeps the
    // dialog open with its message.
    const auto checked = m_state.submit();
    if (const QString* refusal = std::get_if<QString>(&checked)) {
        showError(kv::t(*refusal));
        return;
    }
    // Stored before accept() ends the dialog, because payNow reads result() as soon as exec()
    // returns.
    m_result = std::get<PayTaxDialogState::Result>(checked);
    accept();
}

// --- The tab ---------------------------------------------------------------------------------

SalaryTaxTab::SalaryTaxTab(HrEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
{
    setObjectName(QStringLiteral("salaryTaxTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("salaryTaxScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body and its column live as long as the tab; render empties and refills the column and
    // never replaces it.
    m_body = new QWidget(scroll);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    scroll->setWidget(m_body);
    outer->addWidget(scroll);
    // Must exist before the first reload, whose delivery asks it for a redraw.
    m_later = new LaterRender(this, [this] { render(); });
    // Without a database there is no reader, and reload then does nothing. With one, the reader
    // gets the table names from salaryTaxTables and calls reload.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db, salaryTaxTables(), [this] { reload(); });
    // Drawn once before any data so the tab opens with its title, zero totals and the loading
    // line; the read that follows replaces them.
    render();
    reload();
}

SalaryTaxTab::~SalaryTaxTab()
{
    // The reader's delivery writes to m_view and m_later, so it is stopped while those members
    // still exist.
    if (m_reader)
        m_reader->stop();
}

void SalaryTaxTab::resizeEvent(QResizeEvent* event)
{
    // The 32 taken off below is the column's 16 pixel margin on both sides. Only a width that
    // crosses kTableWidth asks for a redraw, as table and cards are different widgets; other
    // resizes are left to the layouts. The redraw is requested and not made here, so no widgets
    // are torn down within the resize event.
    QWidget::resizeEvent(event);
    // The months' room: the tab less its margins.
    const bool table = event->size().width() - 32 >= kTableWidth;
    if (table != m_table) {
        m_table = table;
        m_later->request();
    }
}

void SalaryTaxTab::reload()
{
    if (!m_reader)
        return;
    // The list has no pages, so page 0 is passed and the loader ignores it. The old view stays on
    // screen until the new one arrives, and m_delivered tells render from then on that an empty
    // list is a real answer.
    m_reader->load(
        m_env.tenant(), 0, [](AppDatabase& db, const QString& tenant, int) { return loadSalaryTaxView(db, tenant); },
        [this](SalaryTaxView view) {
            m_view = std::move(view);
            m_delivered = true;
            m_later->request();
        });
}

QWidget* SalaryTaxTab::paidPill(QWidget* parent) const
{
    using namespace salary_tax_tab;
    QColor tint = QColor::fromRgba(tone::accent);
    // The tint is the accent at 14 percent opacity. It has to be written as HexArgb, since the
    // default colour name drops the alpha and would paint the pill solid.
    tint.setAlphaF(0.14);
    auto* pill = plain(text("paid"), parent,
                       QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px; font-weight: 600;")
                           .arg(green(), tint.name(QColor::HexArgb)),
                       QStringLiteral("salaryTaxPaidPill"));
    pill->setAlignment(Qt::AlignCenter);
    return pill;
}

QWidget* SalaryTaxTab::payButton(const SalaryTaxMonth& month, QWidget* parent)
{
    using namespace salary_tax_tab;
    auto* button = new QPushButton(text("payNow"), parent);
    button->setObjectName(QStringLiteral("salaryTaxPayNow"));
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 5px 12px; "
                                         "font-weight: 600; }")
                              .arg(green(), QColor::fromRgba(tone::onAccent).name()));
    // The month is copied into both lambdas because a reload may replace m_view before the queued
    // call runs. Queuing lets the click finish before payNow opens its modal dialog, and a redraw
    // during that dialog may delete this button.
    connect(button, &QPushButton::clicked, this,
            [this, month] { QMetaObject::invokeMethod(this, [this, month] { payNow(month); }, Qt::QueuedConnection); });
    return button;
}

void SalaryTaxTab::render()
{
    using namespace salary_tax_tab;
    // Everything below is built anew on each render, so the tab keeps no pointers to these
    // widgets, and theme colours, translations and rights are read afresh.
    clearLayout(m_column);
    const ThemeColors colours = ThemeColors::of(this);
    m_column->addWidget(plain(text("salaryTax"), m_body, QStringLiteral("font-weight: 700; font-size: @fontTitle;"),
                              QStringLiteral("salaryTaxTitle")));
    m_column->addWidget(plain(text("salaryTaxSubtitle"), m_body, QStringLiteral("color: palette(mid); font-size: @fontSmall;")));

    // The totals are added from the months in hand on each draw, not read separately, so the cards
    // cannot disagree with the rows under them.
    const SalaryTaxTotals totals = salaryTaxTotals(m_view.months);
    auto* cards = new QWidget(m_body);
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(12);
    // The "unpaidTax" key heads the tax withheld, before payments are taken off; what is still
    // owed stands under "remaining". With 500 withheld and 200 paid, the three tiles read 500, 200
    // and 300. The table and the cards use the same keys in the same way.
    const struct {
        const char* key;
        double value;
        QColor colour;
    } stats[] = {{"unpaidTax", totals.withheld, QColor::fromRgba(hue::amber500)},
                 {"paidTax", totals.paid, QColor::fromRgba(tone::accent)},
                 {"remaining", totals.remaining(), QColor::fromRgba(tone::danger)}};
    for (const auto& stat : stats) {
        auto* tile = new ReportStat(text(stat.key), depotMoney(stat.value), stat.colour, QIcon(), 190.0, cards);
        tile->setObjectName(QStringLiteral("salaryTaxStat"));
        cardRow->addWidget(tile);
    }
    cardRow->addStretch(1);
    m_column->addWidget(cards);

    // An empty list before the first delivery means the read is still under way; after it, it
    // means there is no salary tax, and the empty box is shown.
    if (!m_delivered && m_view.months.empty()) {
        m_column->addWidget(plain(text("loading"), m_body, QStringLiteral("color: palette(mid);"), QStringLiteral("salaryTaxLoading")));
    } else if (m_view.months.empty()) {
        auto* empty = new QFrame(m_body);
        empty->setObjectName(QStringLiteral("salaryTaxEmpty"));
        empty->setStyleSheet(QStringLiteral("QFrame#salaryTaxEmpty { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
        auto* lines = new QVBoxLayout(empty);
        lines->setContentsMargins(0, 32, 0, 32);
        auto* icon = plain(QStringLiteral("\U0001F9FE"), empty, QStringLiteral("font-size: 36px; border: none;"));
        icon->setAlignment(Qt::AlignCenter);
        auto* words = plain(text("noSalaryTaxYet"), empty, QStringLiteral("color: palette(mid); border: none;"),
                            QStringLiteral("salaryTaxEmptyText"));
        words->setAlignment(Qt::AlignCenter);
        lines->addWidget(icon);
        lines->addWidget(words);
        m_column->addWidget(empty);
    } else {
        m_column->addWidget(m_table ? buildTable(m_body) : buildCards(m_body));
    }
    // Decided apart from the months, so payments are listed even when the month list is empty.
    if (!m_view.payments.empty())
        m_column->addWidget(buildPayments(m_body));
    m_column->addStretch(1);
}

QWidget* SalaryTaxTab::buildTable(QWidget* parent)
{
    using namespace salary_tax_tab;
    const ThemeColors colours = ThemeColors::of(this);
    // Narrower than its columns, the table scrolls sideways.
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("salaryTaxTableScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // With the vertical bar off, the frame has to be as high as the whole table, which is why its
    // height is fixed once the rows are in.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* table = new QFrame(scroll);
    table->setObjectName(QStringLiteral("salaryTaxTable"));
    // This width has to hold the columns below: 56 + 100 + 70 + 5 times 120 is 826, plus the
    // grid's 1 pixel margin on both sides.
    table->setFixedWidth(kTableFullWidth);
    table->setStyleSheet(QStringLiteral("QFrame#salaryTaxTable { border: 1px solid %1; }").arg(colours.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // The order here is shared: the cells, sheets and names of each row are matched to these
    // columns by index, so a column added or moved must change in all four. The last column holds
    // a widget and is placed separately.
    const struct {
        const char* key;
        int width;
        bool end;
    } columns[] = {{"srNo", 56, false},      {"date", 100, false},   {"year", 70, false},      {"month", 120, false},
                   {"unpaidTax", 120, true}, {"paidTax", 120, true}, {"remaining", 120, true}, {"payNow", 120, false}};
    int c = 0;
    for (const auto& col : columns) {
        auto* head = plain(text(col.key), table,
                           QStringLiteral("font-weight: 700; background: %1; padding: 0 6px;").arg(colours.surfaceAlt.name()),
                           QStringLiteral("salaryTaxHeaderCell"));
        head->setFixedSize(col.width, 40);
        // Leading and trailing follow the layout direction, so the money columns sit at the far
        // edge in right-to-left languages too.
        head->setAlignment((col.end ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
        grid->addWidget(head, 0, c++);
    }
    // Grid row 0 is the header. The printed number is counted separately and starts at 1.
    int row = 1;
    int number = 0;
    for (const SalaryTaxMonth& month : m_view.months) {
        const double remaining = month.remaining();
        const QString owedColour = remaining > 0 ? colours.danger.name() : colours.muted.name();
        const QString cells[] = {QString::number(++number),      fmtDay(month.periodEnd),   QString::number(month.year),
                                 salaryTaxMonthName(month.calendar, month.month), depotMoney(month.withheld),
                                 depotMoney(month.paid),          depotMoney(remaining)};
        const QString sheets[] = {QString(), QString(), QString(), QStringLiteral("font-weight: 700;"), QString(),
                                  QStringLiteral("color: %1;").arg(green()),
                                  QStringLiteral("font-weight: 700; color: %1;").arg(owedColour)};
        const char* names[] = {"salaryTaxNoCell", "salaryTaxDateCell", "salaryTaxYearCell", "salaryTaxMonthCell",
                               "salaryTaxWithheldCell", "salaryTaxPaidCell", "salaryTaxRemainingCell"};
        // Covers the seven text columns, indexes 0 to 6; the action goes into column 7 after the
        // loop. Cells take their width from the header's column, which keeps the two in line.
        for (int i = 0; i < 7; ++i) {
            auto* cell = plain(cells[i], table, sheets[i] + QStringLiteral(" padding: 0 6px; border-top: 1px solid %1;").arg(colours.border.name()),
                               QString::fromLatin1(names[i]));
            cell->setFixedSize(columns[i].width, 48);
            cell->setAlignment((columns[i].end ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
            grid->addWidget(cell, row, i);
        }
        QWidget* action = nullptr;
        // A month with tax left gets the pay button, or a dash for a user without the add right.
        // Zero or less left counts as settled and gets the pill, whatever the rights.
        if (remaining > 0)
            action = m_rights.can(PermAction::add)
                         ? payButton(month, table)
                         : plain(QStringLiteral("\u2014"), table, QStringLiteral("color: palette(mid);"), QStringLiteral("salaryTaxNoAction"));
        else
            action = paidPill(table);
        grid->addWidget(action, row, 7, Qt::AlignLeading | Qt::AlignVCenter);
        ++row;
    }
    // The table is handed over only when filled, since the size hint used for the height comes
    // from its finished grid. The 18 extra pixels leave room below the rows.
    scroll->setWidget(table);
    scroll->setFixedHeight(table->sizeHint().height() + 18);
    return scroll;
}

QWidget* SalaryTaxTab::buildCards(QWidget* parent)
{
    using namespace salary_tax_tab;
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("salaryTaxCards"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Each card carries the same figures and colours as a table row, without the running number.
    for (const SalaryTaxMonth& month : m_view.months) {
        const double remaining = month.remaining();
        auto* card = new QFrame(box);
        card->setObjectName(QStringLiteral("salaryTaxCard"));
        card->setStyleSheet(QStringLiteral("QFrame#salaryTaxCard { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
        auto* lines = new QVBoxLayout(card);
        auto* top = new QHBoxLayout;
        top->addWidget(plain(salaryTaxMonthName(month.calendar, month.month) + u' ' + QString::number(month.year), card,
                             QStringLiteral("font-weight: 700; border: none;"), QStringLiteral("salaryTaxCardTitle")),
                       1);
        top->addWidget(plain(fmtDay(month.periodEnd), card, QStringLiteral("color: palette(mid); border: none;")));
        lines->addLayout(top);
        const struct {
            const char* key;
            double value;
            QString sheet;
        } rows[] = {{"unpaidTax", month.withheld, QString()},
                    {"paidTax", month.paid, QStringLiteral("color: %1;").arg(green())},
                    {"remaining", remaining,
                     QStringLiteral("font-weight: 800; color: %1;").arg(remaining > 0 ? colours.danger.name() : colours.muted.name())}};
        for (const auto& r : rows) {
            auto* line = new QHBoxLayout;
            line->addWidget(plain(text(r.key), card, QStringLiteral("border: none;")), 1);
            line->addWidget(plain(depotMoney(r.value), card, r.sheet + QStringLiteral(" border: none;"),
                                  QStringLiteral("salaryTaxCardValue")));
            lines->addLayout(line);
        }
        // Same choice as in the table, except that a user without the add right sees nothing here
        // instead of a dash: a card has no column to keep filled.
        if (remaining > 0) {
            if (m_rights.can(PermAction::add))
                lines->addWidget(payButton(month, card));
        } else {
            auto* line = new QHBoxLayout;
            line->addStretch(1);
            line->addWidget(paidPill(card));
            lines->addLayout(line);
        }
        column->addWidget(card);
    }
    return box;
}

QWidget* SalaryTaxTab::buildPayments(QWidget* parent)
{
    using namespace salary_tax_tab;
    const ThemeColors colours = ThemeColors::of(this);
    // Built from namingAccounts and not from the payers, so a payment made from an account deleted
    // since still shows that account's name.
    QHash<QString, QString> accountNames;
    for (const Account& row : m_view.namingAccounts)
        accountNames.insert(row.id, row.name);
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("salaryTaxPayments"));
    box->setStyleSheet(QStringLiteral("QFrame#salaryTaxPayments { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* column = new QVBoxLayout(box);
    column->addWidget(plain(text("salaryTaxPayments"), box, QStringLiteral("font-weight: 700; border: none;")));
    for (const SalaryTaxPayment& payment : m_view.payments) {
        auto* divider = new QFrame(box);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
        column->addWidget(divider);
        auto* row = new QHBoxLayout;
        auto* words = new QVBoxLayout;
        words->addWidget(plain(payment.description.value_or(QString()), box, QStringLiteral("border: none;"),
                               QStringLiteral("salaryTaxPaymentTitle")));
        // An id not in the map gives an empty string, which is shown as a dash, as is an account
        // whose name is empty.
        const QString account = accountNames.value(payment.accountId);
        words->addWidget(plain(fmtDay(payment.paidDate) + QStringLiteral(" \u00B7 ") + (account.isEmpty() ? QStringLiteral("\u2014") : account),
                               box, QStringLiteral("color: palette(mid); border: none;"), QStringLiteral("salaryTaxPaymentPlace")));
        row->addLayout(words, 1);
        row->addWidget(plain(depotMoney(payment.amount), box, QStringLiteral("font-weight: 700; border: none;"),
                             QStringLiteral("salaryTaxPaymentAmount")));
        if (m_rights.can(PermAction::delete_)) {
            auto* remove = new QToolButton(box);
            remove->setObjectName(QStringLiteral("salaryTaxPaymentDelete"));
            remove->setText(QStringLiteral("\u2715"));
            remove->setToolTip(text("delete"));
            remove->setAccessibleName(text("delete"));
            remove->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(colours.danger.name()));
            // Copied by value and queued for the same reasons as the pay button: the redraw after
            // a deletion removes this very button.
            connect(remove, &QToolButton::clicked, this, [this, payment] {
                QMetaObject::invokeMethod(this, [this, payment] { deletePayment(payment); }, Qt::QueuedConnection);
            });
            row->addWidget(remove);
        }
        column->addLayout(row);
    }
    return box;
}

void SalaryTaxTab::payNow(const SalaryTaxMonth& month)
{
    using namespace salary_tax_tab;
    // The button was drawn under the rights of that moment, so the right is asked again when it is
    // used.
    if (!m_rights.guard(PermAction::add))
        return;
    const QString name = salaryTaxMonthName(month.calendar, month.month);
    PayTaxDialog dialog(m_env, month, name, m_view.payers, m_view.currencies, this);
    const QPointer<SalaryTaxTab> self(this);
    std::optional<PayTaxDialogState::Result> result;
    // A set m_runDialog answers in place of the modal exec(). No result, as after a cancel, means
    // nothing is written.
    if (m_runDialog)
        result = m_runDialog(dialog);
    else if (dialog.exec() == QDialog::Accepted)
        result = dialog.result();
    if (!result || !self)
        return;
    // The worker's task gets copies of all it needs, so it never reads the tab or its environment
    // from another thread.
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const HrEnvironment env = m_env;
    const QString description = salaryTaxPaymentDescription(month.year, name);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, month, paid = *result, description, clock = env.clock](AppDatabase& db) {
            // The service is built inside the task on the database handed to it. The month is
            // named by calendar, year and number together, as the same year and number could occur
            // in two calendars. The amount is in the chosen currency, and an empty currency id
            // means the base.
            SalaryTaxService(db, tenant, user, clock)
                .pay(paid.account, month.calendar, month.year, month.month, paid.amount, paid.date, paid.currencyId, description);
        },
        [self, env](std::exception_ptr error) {
            // A failure in the task arrives here as an exception pointer. Its text is shown, and
            // neither the push nor the reload takes place.
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            // The payment is stored by now, so the push is made even if the tab has been closed
            // meanwhile; that is why the environment was copied. Only the message and the reload
            // depend on the tab still being there.
            env.push();
            if (self) {
                AppNotify::success(text("salaryTaxPaidSuccess"));
                self->reload();
            }
        });
}

void SalaryTaxTab::deletePayment(const SalaryTaxPayment& payment)
{
    using namespace salary_tax_tab;
    const QPointer<SalaryTaxTab> self(this);
    // The delete right goes to the confirmation as a test, so the question and the permission
    // check are handled in one place. An environment with its own confirmDelete replaces the
    // standard question.
    const PermissionTest guard = m_rights.deleteGuard();
    const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard)
                                               : confirmDeleteAction(this, text("deleteSalaryTaxPaymentConfirm"),
                                                                     text("deleteSalaryTaxPayment"), guard);
    // The tab may have been destroyed while the question was open, so self is tested before any
    // member is read again.
    if (!self || !confirmed)
        return;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    // Only the id goes to the worker; the service finds the payment by it.
    const QString id = payment.id;
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, id, clock = env.clock](AppDatabase& db) { SalaryTaxService(db, tenant, user, clock).deletePayment(id); },
        [self, env](std::exception_ptr error) {
            // Ends as payNow does: a failure is shown and stops here, while a success is pushed
            // with or without the tab. The reload brings the month's remaining tax, and with it
            // the pay button, up to date.
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            env.push();
            if (self) {
                AppNotify::success(text("deletedSuccessfully"));
                self->reload();
            }
        });
}
