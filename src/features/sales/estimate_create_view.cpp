/*
 * Builds the page on which one estimate is written or changed, and keeps its widgets in step with
 * an EstimateCreateViewState. Input handlers write into the state, and refresh() reads it back to
 * redraw the header, the totals, the button and the line grid, so the state decides what is shown.
 * The constructor creates the widgets before its first refresh(), which uses them without null
 * checks. The state's lists are loaded after the first show, and the header is rearranged as the
 * room for it changes. Saving, picking a day and adding a party check a QPointer before touching
 * the page again, in case it was deleted meanwhile.
 */
#include "features/sales/estimate_create_view.h"

#include "base/localization/translate.h"
#include "features/sales/estimate_line_grid.h"
#include "ui/state/account_dropdown_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/elided_label.h"
#include "ui/state/document_editor_state.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/searchable_account_dropdown.h"
#include "ui/widgets/unsaved_input.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace {
namespace estimate_create_view {

// Compared with the width inside the card, not the page's: layoutHeader() takes 34 px off first,
// so one row needs a page of at least 794 px, and more when the blocks' least widths add up to
// over 760.
constexpr int kHeaderOneRowWidth = 760;
constexpr int kTotalsMaxWidth = 380;

// Keys are read as Latin-1, so they have to stay plain ASCII to match.
QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

const QString kCaptionCss = QStringLiteral("color: palette(mid); font-weight: 600;");

// The label on one line, cut with an ellipsis, an optional control at the far end, the field
// 6 px below.
QWidget* labeled(ElidedLabel*& caption, const QString& label, QWidget* field, QWidget* trailing = nullptr)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    // Handed back through the reference so that the caller can change the text later, as
    // drawParty() does with the party's caption.
    caption = new ElidedLabel(label);
    caption->setStyleSheet(themedSheet(kCaptionCss + QStringLiteral(" font-size: @fontCaption;")));
    caption->setMinimumWidth(0);
    // Ignored makes the layout disregard the text's own width. With the zero minimum, a long
    // translation is elided instead of widening the block and pushing the header out of its single
    // row.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(caption, 1);
    if (trailing)
        line->addWidget(trailing);
    layout->addLayout(line);
    layout->addWidget(field);
    // Takes up spare height below the field. The date blocks carry a second line and are taller,
    // so without this the captions and fields of their neighbours in the same grid row would not
    // line up at the top.
    layout->addStretch();
    return box;
}

// For captions that keep their text for the life of the page: the label pointer is dropped and the
// parent widget owns the label.
QWidget* labeled(const QString& label, QWidget* field)
{
    ElidedLabel* caption = nullptr;
    return labeled(caption, label, field);
}

QPushButton* modeButton(const QString& objectName)
{
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    button->setFixedHeight(38);
    // The width hint is ignored so that the two buttons of a pair() share the room equally,
    // whatever their words. The floor under that share is the minimum width set in showMode().
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Draws one half of a two-way switch. The caller passes opposite values of active for the two
// halves, as the buttons are not checkable and hold no choice themselves.
void showMode(QPushButton* button, const QString& label, bool active)
{
    button->setText(label);
    button->setToolTip(label);
    button->setStyleSheet(active ? themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                              "border-radius: 6px; font-weight: 600; }"))
                                 : QStringLiteral("QPushButton { background: transparent; color: palette(mid); "
                                                  "border: 1px solid palette(mid); border-radius: 6px; }"));
    // Never narrower than its label in either weight: a longer Dari or Pashto word moves the
    // header onto more rows instead of being cut.
    button->ensurePolished();
    // Measured after polishing, because the style sheet sets the weight and the metrics would
    // otherwise be those of the default font. If a label is 40 px wide in normal weight and 44 in
    // demibold, an inactive button gets its hint plus 4 plus 4 px. An active one is already
    // demibold, so the difference is 0 and only the last 4 px are added. The minimum thus stays
    // about the same when the switch flips, and the header does not jump between layouts.
    QFont bold = button->font();
    bold.setWeight(QFont::DemiBold);
    const int boldExtra = std::max(0, QFontMetrics(bold).horizontalAdvance(label) - button->fontMetrics().horizontalAdvance(label));
    button->setMinimumWidth(button->sizeHint().width() + boldExtra + 4);
}

// Equal stretch on both sides gives two halves of the same width as long as neither minimum is
// larger than its half.
QWidget* pair(QWidget* first, QWidget* second)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(first, 1);
    layout->addWidget(second, 1);
    return box;
}

// The height is fixed, so the line growing from 1 to 2 px on focus does not move the widgets
// below.
QLineEdit* underlinedField(const QString& objectName, const QString& hint)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setFixedHeight(36);
    field->setStyleSheet(themedSheet(QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid palette(mid); "
                                                    "background: transparent; } QLineEdit:focus { border-bottom: 2px solid @accent; }")));
    return field;
}

// An empty optional gives an empty string; refresh() shows a prompt in place of a missing validity
// date.
QString dayText(const std::optional<QDateTime>& date)
{
    return date ? date->date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace estimate_create_view
} // namespace

// The order matters here: the state gets its callbacks first, then the widgets are built, and
// refresh() runs last because it touches the grid, the totals and the button along with the
// header.
EstimateCreateView::EstimateCreateView(SalesEnvironment environment, std::optional<Estimate> estimate,
                                       std::function<void()> onClose, std::function<void(const QString&)> onSaved,
                                       QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<EstimateCreateViewState>(std::move(environment), std::move(estimate)))
    , m_onClose(std::move(onClose))
{
    using namespace estimate_create_view;
    setObjectName(QStringLiteral("estimateCreateView"));
    m_state->context = this;
    m_state->notices = appDocumentEditorNotices();
    m_state->onSaved = std::move(onSaved);
    // Changes that start inside the state reach the widgets through this. It captures the view,
    // which is sound because the view owns the state.
    m_state->onChanged = [this] { refresh(); };
    // While a save is running the input does not count as unsaved, even though the state still
    // holds it.
    registerUnsavedInput(this, [this] { return !m_state->saving && m_state->holdsUnsavedInput(); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    // The card follows the width of the viewport. As the horizontal bar is off, anything wider
    // would be cut rather than scrolled to, which is why the header changes its arrangement when
    // narrow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("estimateCard"));
    card->setStyleSheet(QStringLiteral("QFrame#estimateCard { border: 1px solid palette(mid); border-radius: 12px; }"));
    scroll->setWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // Title row: the title, then the print preview and the close at the far end.
    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(m_state->isEdit() ? t("editEstimate") : t("newEstimate"));
    m_title->setObjectName(QStringLiteral("estimateTitle"));
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    titleRow->addWidget(m_title, 1);
    auto* print = new QToolButton;
    print->setObjectName(QStringLiteral("estimatePrintButton"));
    print->setText(QString::fromUtf8("\U0001F5B6"));
    print->setToolTip(t("printPreview"));
    print->setAutoRaise(true);
    connect(print, &QToolButton::clicked, this, [this] { m_state->openPrintPreview(); });
    titleRow->addWidget(print);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("estimateCloseButton"));
    close->setText(QString::fromUtf8("\u2715"));
    close->setToolTip(t("close"));
    close->setAutoRaise(true);
    // Nothing follows the callback, so it may delete this view. An empty callback makes the button
    // do nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    column->addWidget(buildHeader());

    auto* itemsRow = new QHBoxLayout;
    auto* items = new QLabel(t("items"));
    items->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSubtitle; font-weight: bold;")));
    itemsRow->addWidget(items);
    auto* hint = new QLabel(t("estimateItemsHint"));
    hint->setObjectName(QStringLiteral("estimateItemsHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontCaption;")));
    itemsRow->addWidget(hint, 1);
    column->addLayout(itemsRow);

    m_grid = new EstimateLineGrid(*m_state);
    // An edit in a line changes the subtotal and the total, which are drawn here and not by the
    // grid, so the whole page is refreshed.
    m_grid->onLinesChanged = [this] { refresh(); };
    column->addWidget(m_grid);

    auto* totalsLine = new QHBoxLayout;
    totalsLine->addStretch();
    totalsLine->addWidget(buildTotalsCard());
    column->addLayout(totalsLine);

    m_create = new QPushButton;
    m_create->setObjectName(QStringLiteral("createEstimateButton"));
    m_create->setFixedHeight(44);
    // save() may run the onSaved callback, and the owner may delete this view from there. The
    // pointer is tested before refresh(), which otherwise redraws the button according to the
    // saving flag.
    connect(m_create, &QPushButton::clicked, this, [this] {
        const QPointer<EstimateCreateView> alive(this);
        m_state->save();
        if (alive)
            refresh();
    });
    column->addWidget(m_create);
    // What the page does not need stays below the button, not between the header and the grid.
    column->addStretch(1);
    refresh();
}

// Takes the page apart by hand because of the order C++ would use: members are destroyed before
// the QWidget base deletes its children, so the grid would be left with a reference to a dead
// state. The picker is closed first, while the widgets it was opened from still exist.
EstimateCreateView::~EstimateCreateView()
{
    // The widgets go while the state they report to still lives.
    m_state->picker.close();
    // One at a time: a child may take another with it.
    while (QWidget* child = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // Done after the loop, so the hooks are empty when the state goes, whatever a child did to
    // them while it was being deleted.
    m_state->picker.setHooks({});
}

// Builds one date entry: a button with the date as text, an optional clear button, a calendar
// button and a Hijri line below. The new widgets are stored through the references, which are
// members of the view, so refresh() can fill them.
QWidget* EstimateCreateView::dateField(const QString& objectName, bool clearable, QToolButton*& button, HijriDateLine*& hijri,
                                       QToolButton** clear)
{
    using namespace estimate_create_view;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* line = new QFrame;
    line->setFixedHeight(36);
    line->setStyleSheet(QStringLiteral("QFrame { border: none; border-bottom: 1px solid palette(mid); }"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; text-align: left; }"));
    row->addWidget(button, 1);
    // Both conditions are needed: clear may be null for a date that cannot be emptied. The click
    // is connected by buildHeader(), not here.
    if (clearable && clear) {
        *clear = new QToolButton;
        (*clear)->setObjectName(objectName + QStringLiteral("Clear"));
        (*clear)->setText(QString::fromUtf8("\u2715"));
        (*clear)->setAutoRaise(true);
        (*clear)->setToolTip(t("clear"));
        row->addWidget(*clear);
    }
    auto* calendar = new QToolButton;
    calendar->setText(QString::fromUtf8("\U0001F4C5"));
    calendar->setAutoRaise(true);
    // Does the same as the date button beside it, so it is kept out of the tab order and the
    // keyboard stops once per date.
    calendar->setFocusPolicy(Qt::NoFocus);
    row->addWidget(calendar);
    layout->addWidget(line);
    // Being clearable also tells the two dates apart: only the validity date can be empty. The
    // handlers below copy this flag, since they run long after the call has returned. A second
    // clearable date would write into validUntil.
    const bool validity = clearable;
    connect(button, &QToolButton::clicked, this, [this, validity] { pickDate(validity); });
    connect(calendar, &QToolButton::clicked, this, [this, validity] { pickDate(validity); });
    // The Hijri line needs a date to start from even when no validity is set, so it gets the
    // current time. That is not written to the state, and refresh() hides the line until there is
    // a real date.
    hijri = new HijriDateLine(validity ? m_state->validUntil.value_or(QDateTime::currentDateTime()) : m_state->estimateDate,
                              [this, validity](const QDateTime& picked) {
                                  if (validity)
                                      m_state->validUntil = picked;
                                  else
                                      m_state->estimateDate = picked;
                                  refresh();
                              });
    layout->addWidget(hijri);
    return box;
}

// Asks for a day and stores it in one of the two dates. A cancelled choice leaves the state as it
// was and skips the redraw.
void EstimateCreateView::pickDate(bool validity)
{
    const std::optional<QDateTime> current = validity ? m_state->validUntil : std::optional<QDateTime>(m_state->estimateDate);
    const QDate initial = current ? current->date() : QDate::currentDate();
    // The view can be deleted while the picker is open, so alive is tested before any member is
    // touched.
    const QPointer<EstimateCreateView> alive(this);
    const std::optional<QDate> picked = pickDayInRange(this, initial, QDate(2020, 1, 1), QDate(2100, 1, 1));
    if (!alive || !picked)
        return;
    if (validity) {
        // A validity date picked here is stored at midnight, as no earlier time of day is kept for
        // it.
        m_state->validUntil = QDateTime(*picked, QTime(0, 0));
    } else {
        // The day changes; the time of day the estimate was started stays.
        m_state->estimateDate = QDateTime(*picked, m_state->estimateDate.time());
    }
    refresh();
}

// Creates the seven header blocks and places them. Nothing is filled from the state beyond the
// starting date and currency; the button labels and the party caption stay blank until the first
// refresh().
QWidget* EstimateCreateView::buildHeader()
{
    using namespace estimate_create_view;
    m_header = new QFrame;
    m_header->setObjectName(QStringLiteral("estimateHeader"));
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_headerGrid = new QGridLayout(m_header);
    m_headerGrid->setContentsMargins(0, 0, 0, 0);
    m_headerGrid->setHorizontalSpacing(14);
    m_headerGrid->setVerticalSpacing(12);

    QWidget* date = dateField(QStringLiteral("estimateDateField"), false, m_date, m_dateHijri, nullptr);
    QWidget* valid = dateField(QStringLiteral("validUntilField"), true, m_valid, m_validHijri, &m_validClear);
    connect(m_validClear, &QToolButton::clicked, this, [this] {
        m_state->validUntil.reset();
        refresh();
    });

    m_currency = new CurrencyChipPicker(m_state->environment().database, m_state->currencyId,
                                        [this](std::optional<QString> chosen) {
                                            m_state->applyCurrency(chosen);
                                            refresh();
                                        });

    m_sale = modeButton(QStringLiteral("saleTypeButton"));
    m_purchase = modeButton(QStringLiteral("purchaseTypeButton"));
    // These four switches only tell the state about the choice. The looks of the buttons are set
    // by refresh() from isPurchase() and walkIn, never by the click itself.
    connect(m_sale, &QPushButton::clicked, this, [this] { m_state->setEstimateType(QStringLiteral("sale")); });
    connect(m_purchase, &QPushButton::clicked, this, [this] { m_state->setEstimateType(QStringLiteral("purchase")); });
    m_walkInMode = modeButton(QStringLiteral("walkInModeButton"));
    m_partyMode = modeButton(QStringLiteral("partyModeButton"));
    connect(m_walkInMode, &QPushButton::clicked, this, [this] { m_state->setWalkIn(true); });
    connect(m_partyMode, &QPushButton::clicked, this, [this] { m_state->setWalkIn(false); });

    m_walkInName = underlinedField(QStringLiteral("walkInNameField"), t("walkInNameOptional"));
    // textEdited is emitted for typing but not for setText(), so refresh() can write the field
    // without setting off this handler. No redraw follows, as no other entry shows the name.
    connect(m_walkInName, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->walkInName = text; });
    m_partyPicker = new SearchableAccountDropdown(SearchableAccountDropdownOptions{});
    m_partyPicker->setObjectName(QStringLiteral("estimatePartyPicker"));
    m_partyPicker->setOnChanged([this](std::optional<QString> id) {
        m_state->customerId = id;
        refresh();
    });
    m_partyStack = new QStackedWidget;
    m_partyStack->addWidget(m_walkInName);
    m_partyStack->addWidget(m_partyPicker);
    // One height for both pages, so switching between the name field and the account picker does
    // not shift the header.
    m_partyStack->setFixedHeight(40);
    m_newParty = new QToolButton;
    m_newParty->setObjectName(QStringLiteral("newPartyLink"));
    m_newParty->setAutoRaise(true);
    m_newParty->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @accent; border: none; font-size: @fontCaption; }")));
    connect(m_newParty, &QToolButton::clicked, this, [this] {
        // Adding a party runs code outside this class, and the view may be gone when it returns.
        const QPointer<EstimateCreateView> alive(this);
        m_state->openQuickAddParty();
        if (alive)
            refresh();
    });

    m_notes = underlinedField(QStringLiteral("estimateNotesField"), t("anyRemarks"));
    connect(m_notes, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->notes = text; });

    // The position in this list is the block's identity for layoutHeader(): its ratios and grid
    // cells go by index. Adding or moving a block means changing both arrangements there.
    m_headerBlocks = {labeled(t("estimateDate"), date),
                      labeled(t("validUntilOptional"), valid),
                      labeled(t("currency"), m_currency),
                      labeled(t("type"), pair(m_sale, m_purchase)),
                      labeled(t("mode"), pair(m_walkInMode, m_partyMode)),
                      labeled(m_partyLabel, QString(), m_partyStack, m_newParty),
                      labeled(t("notes"), m_notes)};
    layoutHeader();
    return m_header;
}

// Chooses between one row and four rows and moves the blocks only when that choice changes. It
// runs on each resize and at the end of drawParty(), since new words on the switches can change
// the least width.
void EstimateCreateView::layoutHeader()
{
    using namespace estimate_create_view;
    // The header takes the page's width less the card's margins and border; its own width lags
    // behind a resize until the layout has run.
    const int width = this->width() - 2 * 17;
    // One row while the blocks fit side by side at their least (the toggles' labels whole).
    int least = m_headerGrid->horizontalSpacing() * int(m_headerBlocks.size() - 1);
    for (QWidget* block : m_headerBlocks)
        least += block->minimumSizeHint().width();
    const int oneRow = width >= std::max(kHeaderOneRowWidth, least) ? 1 : 0;
    // The member starts at -1, which equals neither answer, so the first call places the blocks.
    // Later calls mostly end here, which keeps frequent refreshes cheap.
    if (oneRow == m_headerOneRow)
        return;
    m_headerOneRow = oneRow;
    for (QWidget* block : m_headerBlocks)
        m_headerGrid->removeWidget(block);
    // Column stretches outlive the widgets in a QGridLayout. Without the reset, column 6 of the
    // single row would keep its share in the six-column form and leave an empty strip at the
    // right.
    for (int c = 0; c < 12; ++c)
        m_headerGrid->setColumnStretch(c, 0);
    if (oneRow) {
        // One entry per block, in list order, 26 parts in total. At 760 px, 676 remain after the
        // gaps, so a part is 26 px: the dates get 78 and the party 130, before least widths shift
        // the split.
        const int ratios[] = {3, 3, 3, 4, 4, 5, 4};
        for (int i = 0; i < m_headerBlocks.size(); ++i) {
            m_headerGrid->addWidget(m_headerBlocks[i], 0, i);
            m_headerGrid->setColumnStretch(i, ratios[i]);
        }
        return;
    }
    // Three rows of two, the mode taking two thirds of its row, then the notes alone.
    for (int c = 0; c < 6; ++c)
        m_headerGrid->setColumnStretch(c, 1);
    // Six columns allow both halves (3 + 3) and thirds (4 + 2) without nesting layouts.
    m_headerGrid->addWidget(m_headerBlocks[0], 0, 0, 1, 3);
    m_headerGrid->addWidget(m_headerBlocks[1], 0, 3, 1, 3);
    m_headerGrid->addWidget(m_headerBlocks[2], 1, 0, 1, 3);
    m_headerGrid->addWidget(m_headerBlocks[3], 1, 3, 1, 3);
    m_headerGrid->addWidget(m_headerBlocks[4], 2, 0, 1, 4);
    m_headerGrid->addWidget(m_headerBlocks[5], 2, 4, 1, 2);
    m_headerGrid->addWidget(m_headerBlocks[6], 3, 0, 1, 6);
}

// Builds the card with the subtotal, the editable discount and the total. The two figures are
// plain labels filled by refresh(), so they show nothing until then.
QWidget* EstimateCreateView::buildTotalsCard()
{
    using namespace estimate_create_view;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("estimateTotals"));
    card->setMaximumWidth(kTotalsMaxWidth);
    card->setMinimumWidth(260);
    card->setStyleSheet(QStringLiteral("QFrame#estimateTotals { border: 1px solid palette(mid); border-radius: 10px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    // Captures the layout pointer by value and is used only within this method. The stretch pushes
    // the value to the far end.
    const auto row = [layout](const QString& label, QWidget* value, bool bold) {
        auto* line = new QHBoxLayout;
        auto* caption = new QLabel(label);
        caption->setStyleSheet(bold ? QStringLiteral("font-weight: bold;") : QStringLiteral("color: palette(mid);"));
        line->addWidget(caption);
        line->addStretch();
        line->addWidget(value);
        layout->addLayout(line);
    };
    m_subtotal = new QLabel;
    m_subtotal->setObjectName(QStringLiteral("estimateSubtotal"));
    row(t("subtotal"), m_subtotal, false);
    m_discount = new QLineEdit;
    m_discount->setObjectName(QStringLiteral("estimateDiscountField"));
    m_discount->setFixedWidth(110);
    m_discount->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    m_discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(m_discount, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Only the leading digits with one point: no sign, no letters.
        const QString kept = EstimateCreateViewState::numericPrefix(text);
        // The field is rewritten only when something was dropped, because setText() moves the
        // cursor to the end and would disturb typing in the middle of a number. It does not emit
        // textEdited, so the handler is not entered again.
        if (kept != text)
            m_discount->setText(kept);
        m_state->discountText = kept;
        refresh();
    });
    row(t("discount"), m_discount, false);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("estimateTotal"));
    m_total->setStyleSheet(QStringLiteral("font-weight: bold;"));
    row(t("total"), m_total, true);
    return card;
}

// Redraws all that depends on who the estimate is for: sale or purchase decides the word and the
// prompt, walk-in decides which entry is on top.
void EstimateCreateView::drawParty()
{
    using namespace estimate_create_view;
    const EstimateCreateViewState& s = *m_state;
    const QString partyWord = s.isPurchase() ? t("vendor") : t("customer");
    m_partyLabel->setText(partyWord);
    showMode(m_walkInMode, t("walkIn"), s.walkIn);
    showMode(m_partyMode, partyWord, !s.walkIn);
    m_partyStack->setCurrentWidget(s.walkIn ? static_cast<QWidget*>(m_walkInName) : m_partyPicker);
    // The link to add a party belongs to the picker, so it goes away together with it in walk-in
    // mode.
    m_newParty->setVisible(!s.walkIn);
    m_newParty->setText(QString::fromUtf8("\u2295 ") + t("new"));
    // Compared first so that a redraw during typing does not move the cursor or clear the undo
    // history. The notes and the discount in refresh() are treated the same way.
    if (m_walkInName->text() != s.walkInName)
        m_walkInName->setText(s.walkInName);
    QList<PickableAccount> pickable;
    for (const Account& account : s.partyOptions())
        pickable << PickableAccount{account.id, account.name, account.phone, account.type};
    // The options are given anew on each redraw, along with the chosen id, because the list can
    // change after loading, adding a party or switching the type.
    m_partyPicker->setAccounts(pickable, s.customerId);
    m_partyPicker->setPlaceholderText(s.isPurchase() ? t("selectVendor") : t("selectCustomerDash"));
    // The party's word changes the least the header needs.
    if (!m_headerBlocks.isEmpty())
        layoutHeader();
}

// Safe to call repeatedly: it copies the state into the widgets and changes no entry of the state
// itself. It needs the grid and the totals to exist, so it cannot be called from buildHeader().
void EstimateCreateView::refresh()
{
    using namespace estimate_create_view;
    const EstimateCreateViewState& s = *m_state;
    m_title->setText(s.isEdit() ? t("editEstimate") : t("newEstimate"));
    m_date->setText(dayText(s.estimateDate));
    m_dateHijri->setDate(s.estimateDate);
    m_valid->setText(s.validUntil ? dayText(s.validUntil) : t("selectDate"));
    m_valid->setStyleSheet(s.validUntil ? QStringLiteral("QToolButton { border: none; }")
                                        : QStringLiteral("QToolButton { border: none; color: palette(mid); }"));
    // The clear button and the Hijri line make sense only with a date, so both follow whether one
    // is set.
    m_validClear->setVisible(s.validUntil.has_value());
    m_validHijri->setVisible(s.validUntil.has_value());
    if (s.validUntil)
        m_validHijri->setDate(*s.validUntil);
    m_currency->setCurrencyId(s.currencyId);
    showMode(m_sale, t("sale"), !s.isPurchase());
    showMode(m_purchase, t("purchase"), s.isPurchase());
    drawParty();
    if (m_notes->text() != s.notes)
        m_notes->setText(s.notes);
    if (m_discount->text() != s.discountText)
        m_discount->setText(s.discountText);
    m_subtotal->setText(s.money(s.subtotal()));
    m_total->setText(s.money(s.total()));
    // The disabled button keeps a second click from starting another save while one is running.
    if (s.saving) {
        m_create->setEnabled(false);
        m_create->setText(QString::fromUtf8("\u25CC"));
        m_create->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accentTint; color: @onAccent; border: none; "
                                                           "border-radius: 8px; }")));
    } else {
        m_create->setEnabled(true);
        m_create->setText(QString::fromUtf8("\U0001F4BE ") + (s.isEdit() ? t("updateEstimate") : t("createEstimate")));
        m_create->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                           "border-radius: 8px; font-weight: bold; }")));
    }
    // Brings the rows in line with the state's lines, so changes made outside the grid, such as
    // another currency or loaded data, show there too.
    m_grid->sync();
}

// The base handler runs first; layoutHeader() then reads the page's new width.
void EstimateCreateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutHeader();
}

void EstimateCreateView::showEvent(QShowEvent* event)
{
    using namespace estimate_create_view;
    QWidget::showEvent(event);
    if (m_loadStarted)
        return;
    // Set before the timer fires, so hiding and showing the page again does not queue a second
    // load.
    m_loadStarted = true;
    // The lists are read once the editor has been drawn for the first time.
    QTimer::singleShot(0, this, [this] {
        // An exception must not escape into the Qt event loop. Having this as the timer's context
        // also means the call is dropped if the view is deleted first.
        try {
            m_state->load();
        } catch (const std::exception& error) {
            if (m_state->notices.error)
                m_state->notices.error(t("error"), QString::fromUtf8(error.what()));
        }
        // Runs after a failed load as well, so the page shows whatever the state holds by then.
        refresh();
    });
}
