/*
 * Lets the user change, verify, delete or print one journal entry, or set a reminder from it. What
 * is typed or picked goes into JournalEditState, and refresh() writes the values derived there
 * back into the widgets. Because the state holds the edits, build() can throw the whole body away
 * and make it anew when the width crosses a breakpoint. Saving, verifying and deleting go through
 * JournalScreenState, whose answer decides whether the dialog closes and what the user is told.
 * The hooks supply the pickers, the confirmation, the preview and the reminder, and hear of
 * changes.
 */
#include "features/gl/journal_edit_dialog.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "features/gl/account_picker_field.h"
#include "features/gl/gl_widgets.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/line_icons.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Red is the debit here, while LineTotal in the journal list uses red for the credit, so the two
// sets of colours cannot be swapped.
constexpr QRgb kDebitTint = hue::red400;
constexpr QRgb kCreditTint = hue::emerald400;
constexpr QRgb kLossTint = hue::rose400;
constexpr QRgb kCyan = hue::cyan500;
constexpr QRgb kViolet = hue::violet400;
constexpr QRgb kPdfRed = tone::danger;

QString css(QRgb color)
{
    return QColor::fromRgba(color).name();
}

QString isoDay(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QFrame* divider(QRgb color, QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(css(color)));
    return rule;
}

} // namespace

// The dialog owns the state, but keeps the screen by reference, so the screen has to outlive it.
// The palette is read on each build and refresh, so its colours stay those given here.
JournalEditDialog::JournalEditDialog(JournalScreenState& screen, std::unique_ptr<JournalEditState> state,
                                     const JournalPalette& palette, Hooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_screen(screen)
    , m_state(std::move(state))
    , m_palette(palette)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("journalEditDialog"));
    setWindowTitle(kv::t(QStringLiteral("updateJournalEntry")));
    setModal(true);
    // Only this hook gets a default and may be called unchecked later. The others can be empty and
    // are tested where they are used.
    if (!m_hooks.pickDate)
        m_hooks.pickDate = [](QWidget* owner, const QDate& initial) {
            return pickGlDate(owner, initial, QDate(2000, 1, 1), QDate(2100, 1, 1));
        };
    setStyleSheet(
        QStringLiteral("QDialog#journalEditDialog { background: %1; }").arg(css(m_palette.value(QStringLiteral("cardBg")))));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // The holder grows with the dialog, and scroll bars appear once its content needs more than
    // the room there is.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    glClearBackground(scroll);
    auto* holder = new QWidget(scroll);
    // This layout stays for the dialog's life; each build() puts a new body into it.
    m_root = new QVBoxLayout(holder);
    m_root->setContentsMargins(20, 16, 20, 16);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
    // At most 90 % of the window either way.
    const QWidget* window = parent ? parent->window() : nullptr;
    // Without a parent the screen's free area counts, and without a screen a fixed size.
    const QSize room = window
        ? window->size()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(1200, 800));
    setMaximumSize(int(room.width() * 0.9), int(room.height() * 0.9));
    // A window of 1200 by 800 allows 1080 by 720, and the dialog opens at 980 by 560. In a window
    // 1000 wide it opens at 900.
    resize(std::min(int(room.width() * 0.9), 980), std::min(int(room.height() * 0.9), 560));
    // The size must be set by now, as build() picks its layout from width().
    build();
}

JournalEditDialog::~JournalEditDialog() = default;

void JournalEditDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The 40 are the left and right margins of 20 around the body; build() takes off the same
    // amount, and the two have to match.
    const int w = event->size().width() - 40;
    // Counts the breakpoints the width falls below: 0 is the wide layout, each further step a
    // tighter one.
    const int band = (w < breakpoint::tablet ? 1 : 0) + (w < breakpoint::narrow ? 1 : 0);
    // Only a change of band rebuilds, so dragging the edge does not keep replacing the field being
    // typed in. The rebuild waits for the event loop, as the resize is still being handled here.
    if (band != m_builtNarrow)
        QTimer::singleShot(0, this, [this] { build(); });
}

void JournalEditDialog::build()
{
    const int w = width() - 40;
    m_builtNarrow = (w < breakpoint::tablet ? 1 : 0) + (w < breakpoint::narrow ? 1 : 0);
    // The old body is hidden at once, since it is deleted only later and would otherwise stand
    // above the new one until then.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // The new body must be in place before the builders run, as they use it as the parent of what
    // they make.
    m_body = new QWidget(m_root->parentWidget());
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildHeader(w < breakpoint::narrow));
    column->addWidget(buildFields(w < breakpoint::tablet));
    const QRgb border = m_palette.value(QStringLiteral("bdr"));
    column->addWidget(divider(border, m_body));
    column->addWidget(buildActions());
    column->addWidget(divider(border, m_body));
    m_audit = buildAudit();
    column->addWidget(m_audit);
    column->addStretch(1);
    m_root->addWidget(m_body);
    // Added to a shown dialog, a new body is not shown by itself.
    m_body->show();
    // Comes last because it writes to widgets from the header, the fields and the actions, whose
    // pointers now belong to the new body.
    refresh();
}

QWidget* JournalEditDialog::buildHeader(bool narrow)
{
    auto* header = new QWidget(m_body);
    auto* title = new QLabel(QStringLiteral("📖  ") + kv::t(QStringLiteral("updateJournalEntry")), header);
    title->setObjectName(QStringLiteral("journalEditTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: 700; color: %1;"))
                             .arg(css(m_palette.value(QStringLiteral("txt")))));
    // The text and look of this button come from refresh(), which knows both states.
    m_verified = new QToolButton(header);
    m_verified->setObjectName(QStringLiteral("journalEditVerified"));
    m_verified->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_verified, &QToolButton::clicked, this, [this] { doToggleVerified(); });
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("journalEditClose"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    // Rejecting does not involve m_screen, so edits that were not saved are dropped.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    // In the narrow layout the verified button moves to a row of its own, so the title and the
    // close button share the full width.
    if (!narrow) {
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(title);
        row->addStretch(1);
        row->addWidget(m_verified);
        row->addWidget(close);
    } else {
        auto* col = new QVBoxLayout(header);
        col->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout;
        row->addWidget(title, 1);
        row->addWidget(close);
        col->addLayout(row);
        col->addWidget(m_verified, 0, Qt::AlignLeading);
    }
    return header;
}

QToolButton* JournalEditDialog::editRateOpButton(const QString& label, bool multiply)
{
    auto* button = new QToolButton(m_body);
    button->setObjectName(multiply ? QStringLiteral("journalEditMultiply") : QStringLiteral("journalEditDivide"));
    button->setText(label);
    button->setFixedSize(32, 32);
    // The state works out what the other operator means for the rate, so its text is read back.
    // setText() does not emit textEdited, so this does not run the rate field's own handler.
    connect(button, &QToolButton::clicked, this, [this, multiply] {
        m_state->pressRateOp(multiply);
        m_rate->setText(m_state->fields.rateText);
        refresh();
    });
    return button;
}

QWidget* JournalEditDialog::buildFields(bool narrow)
{
    JournalEditState& s = *m_state;
    const QRgb muted = m_palette.value(QStringLiteral("mut"));
    // The palette is taken as dark when its background differs from that of journalPalette(false).
    // The account pickers need to know.
    const bool dark = m_palette.value(QStringLiteral("bg")) != journalPalette(false).value(QStringLiteral("bg"));
    auto* area = new QWidget(m_body);
    const auto labeled = [&](QWidget* control, const char* key, QRgb iconColor, bool required) {
        return glLabeledField(control, QString::fromLatin1(key), iconColor, muted, required, area);
    };

    // One date in two calendars: the Gregorian button on top and the Solar Hijri line beneath,
    // each opening its own picker.
    auto* dateBox = new QWidget(area);
    auto* dateColumn = new QVBoxLayout(dateBox);
    dateColumn->setContentsMargins(0, 0, 0, 0);
    dateColumn->setSpacing(2);
    m_date = new QPushButton(area);
    m_date->setObjectName(QStringLiteral("journalEditDate"));
    m_date->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px; padding: 6px 10px; font-weight: 600; }")
            .arg(css(m_palette.value(QStringLiteral("bdr")))));
    m_hijri = new QPushButton(area);
    m_hijri->setObjectName(QStringLiteral("journalEditHijri"));
    m_hijri->setFlat(true);
    m_hijri->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; text-align: left; }")
                               .arg(css(m_palette.value(QStringLiteral("accent")))));
    dateColumn->addWidget(m_date);
    dateColumn->addWidget(m_hijri);
    // No day means the picker was cancelled, and the date stays.
    connect(m_date, &QPushButton::clicked, this, [this] {
        if (const auto day = m_hooks.pickDate(this, m_state->entryDate.date()))
            setDay(*day);
    });
    connect(m_hijri, &QPushButton::clicked, this, [this] {
        // Without a Hijri picker the click counts as cancelled and does nothing.
        if (const auto day = m_hooks.pickHijriDate ? m_hooks.pickHijriDate(this, m_state->entryDate.date()) : std::nullopt)
            setDay(*day);
    });

    // One list serves both sides. It is taken anew on each build, not on each refresh.
    const std::vector<JournalPickableAccount> pickables = m_screen.pickables();
    // A picked account goes straight into the fields with no refresh(), unlike currencies, amounts
    // and the rate.
    m_debitAccount = new AccountPickerField(
        pickables, s.fields.debitAccountId,
        {QColor::fromRgba(kDebitTint), [this](const QString& id) { m_state->fields.debitAccountId = id; }, {}, {}, dark}, area);
    m_creditAccount = new AccountPickerField(
        pickables, s.fields.creditAccountId,
        {QColor::fromRgba(kCreditTint), [this](const QString& id) { m_state->fields.creditAccountId = id; }, {}, {}, dark}, area);
    m_debitAccount->setObjectName(QStringLiteral("journalEditDebitAccount"));
    m_creditAccount->setObjectName(QStringLiteral("journalEditCreditAccount"));
    const auto database = m_screen.environment().database;
    m_debitCurrency = new CurrencyChipPicker(
        database, s.fields.debitCurrencyId,
        [this](std::optional<QString> id) {
            // The debit currency may bring a new credit currency and rate with it, so both are
            // read back from the state. The credit picker is made further down, but exists by the
            // time a user can pick.
            m_state->pickDebitCurrency(id);
            m_creditCurrency->setCurrencyId(m_state->fields.creditCurrencyId);
            m_rate->setText(m_state->fields.rateText);
            refresh();
        },
        area);
    m_creditCurrency = new CurrencyChipPicker(
        database, s.fields.creditCurrencyId,
        [this](std::optional<QString> id) {
            // Here only the rate is read back; the debit picker keeps its choice.
            m_state->pickCreditCurrency(id);
            m_rate->setText(m_state->fields.rateText);
            refresh();
        },
        area);
    m_debitCurrency->setObjectName(QStringLiteral("journalEditDebitCurrency"));
    m_creditCurrency->setObjectName(QStringLiteral("journalEditCreditCurrency"));
    m_debitAmount = glAmountField(QStringLiteral("0.00"), kDebitTint, area);
    m_creditAmount = glAmountField(QStringLiteral("0.00"), kCreditTint, area);
    m_debitAmount->setObjectName(QStringLiteral("journalEditDebitAmount"));
    m_creditAmount->setObjectName(QStringLiteral("journalEditCreditAmount"));
    // Filled from the state and not from the entry, so a rebuild brings back what was typed so
    // far.
    m_debitAmount->setText(s.fields.debitText);
    m_creditAmount->setText(s.fields.creditText);
    // textEdited fires for the user's typing and not for setText(), so the values that refresh()
    // writes do not come back as input. The same holds for the other text fields below.
    connect(m_debitAmount, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The state may set a new credit text in answer, which refresh() then copies into the
        // credit field.
        m_state->setDebitText(text);
        refresh();
    });
    connect(m_creditAmount, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A typed credit is stored as it stands, without a setter that could alter other fields.
        m_state->fields.creditText = text;
        refresh();
    });

    auto* rateBox = new QWidget(area);
    auto* rateColumn = new QVBoxLayout(rateBox);
    rateColumn->setContentsMargins(0, 0, 0, 0);
    auto* rateRow = new QHBoxLayout;
    m_rate = glAmountField(QStringLiteral("1.00"), kCyan, rateBox);
    m_rate->setObjectName(QStringLiteral("journalEditRate"));
    m_rate->setText(s.fields.rateText);
    connect(m_rate, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Goes through the state like the debit amount, since the credit can depend on the rate.
        m_state->setRateText(text);
        refresh();
    });
    m_multiply = editRateOpButton(QStringLiteral("×"), true);
    m_divide = editRateOpButton(QStringLiteral("÷"), false);
    rateRow->addWidget(m_rate, 1);
    rateRow->addWidget(m_multiply);
    rateRow->addWidget(m_divide);
    rateColumn->addLayout(rateRow);
    // Text and visibility come from refresh(), as the hint depends on the currencies and the rate.
    m_rateHint = new QLabel(rateBox);
    m_rateHint->setObjectName(QStringLiteral("journalEditRateHint"));
    rateColumn->addWidget(m_rateHint);

    auto* differenceBox = new QWidget(area);
    auto* differenceRow = new QHBoxLayout(differenceBox);
    differenceRow->setContentsMargins(0, 0, 0, 0);
    m_difference = new QLabel(differenceBox);
    m_difference->setObjectName(QStringLiteral("journalEditDifference"));
    differenceRow->addWidget(m_difference, 1);
    // The code is set once per build; picking other currencies for the entry does not touch this
    // chip.
    differenceRow->addWidget(glChip(s.baseCode(), kCyan, differenceBox));

    m_narration = new QLineEdit(area);
    m_narration->setObjectName(QStringLiteral("journalEditNarration"));
    m_narration->setPlaceholderText(kv::t(QStringLiteral("addNarration")));
    m_narration->setText(s.fields.narration);
    connect(m_narration, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->fields.narration = text; });

    const auto withCurrency = [&](CurrencyChipPicker* currency) {
        currency->setStyleSheet(
            QStringLiteral("QComboBox { border: none; background: transparent; padding: 2px 4px; min-width: 70px; }"));
        return currency;
    };
    // These two boxes are kept as members so that refresh() can hide label and control in one go.
    m_rateField = labeled(rateBox, "exchangeRate", kCyan, false);
    m_differenceField = labeled(differenceBox, "exchangeBenefit", kCyan, false);
    // findChild() looks at direct children first, so it finds the caption made by glLabeledField()
    // and not m_difference, which sits one level deeper. refresh() rewrites it for a benefit or a
    // loss.
    m_differenceLabel = m_differenceField->findChild<QLabel*>();
    // The order is the layout: the first five fields form the debit row, the last five the credit
    // row. Narrow dialogs stack them in the same order.
    QWidget* fields[] = {labeled(dateBox, "date", muted, false),
                         labeled(m_debitAccount, "debitAccount", kDebitTint, true),
                         labeled(withCurrency(m_debitCurrency), "currency", kDebitTint, false),
                         labeled(m_debitAmount, "debit", kDebitTint, true),
                         m_rateField,
                         labeled(m_creditAccount, "creditAccount", kCreditTint, true),
                         labeled(withCurrency(m_creditCurrency), "currency", kCreditTint, false),
                         labeled(m_creditAmount, "accountingCredit", kCreditTint, true),
                         m_differenceField,
                         labeled(m_narration, "details", kCyan, false)};
    // Minimum widths, matched to the fields by position, so both lists must change together. With
    // all five fields shown, the second row needs at least 260 + 120 + 90 + 150 + 220 plus four
    // gaps of 14, which is 896 pixels; with less room the area scrolls sideways.
    const int widths[] = {150, 260, 120, 90, 150, 260, 120, 90, 150, 220};
    if (narrow) {
        auto* col = new QVBoxLayout(area);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        for (QWidget* field : fields)
            col->addWidget(field);
    } else {
        auto* col = new QVBoxLayout(area);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        for (int row = 0; row < 2; ++row) {
            auto* line = new QHBoxLayout;
            line->setSpacing(14);
            // Row 0 takes fields 0 to 4 and row 1 takes 5 to 9.
            for (int i = row * 5; i < row * 5 + 5; ++i) {
                fields[i]->setMinimumWidth(widths[i]);
                // Accounts and details, at 220 or more, get twice the share of the spare width
                // that the others get.
                line->addWidget(fields[i], widths[i] >= 220 ? 2 : 1);
            }
            col->addLayout(line);
        }
    }
    return area;
}

QWidget* JournalEditDialog::buildActions()
{
    auto* actions = new QWidget(m_body);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The old button goes away with the old body, so the pointer is cleared first. It stays null
    // without the right to delete, and refresh() tests for that.
    m_delete = nullptr;
    if (m_state->canDelete) {
        m_delete = new QPushButton(actions);
        m_delete->setObjectName(QStringLiteral("journalEditDelete"));
        m_delete->setIcon(binIcon(QColor::fromRgba(kPdfRed)));
        m_delete->setFixedSize(36, 36);
        m_delete->setToolTip(kv::t(QStringLiteral("delete")));
        m_delete->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px; }").arg(css(kPdfRed)));
        connect(m_delete, &QPushButton::clicked, this, [this] { doDelete(); });
        row->addWidget(m_delete);
    }
    // The reminder and the PDF are offered whatever the rights to edit or delete; remind() and
    // doPreviewPdf() ask the screen when pressed.
    auto* reminder = new QPushButton(QStringLiteral("✋"), actions);
    reminder->setObjectName(QStringLiteral("journalEditReminder"));
    reminder->setFixedSize(36, 36);
    reminder->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 4px; font-size: @fontTitle; }"))
            .arg(css(kViolet)));
    connect(reminder, &QPushButton::clicked, this, [this] { remind(); });
    row->addWidget(reminder);
    auto* pdf = new QPushButton(QStringLiteral("PDF"), actions);
    pdf->setObjectName(QStringLiteral("journalEditPdf"));
    pdf->setFixedHeight(36);
    pdf->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 4px; font-weight: 700; padding: 0 10px; }")
            .arg(css(kPdfRed)));
    connect(pdf, &QPushButton::clicked, this, [this] { doPreviewPdf(); });
    row->addWidget(pdf);
    m_print = glCheckBox(kv::t(QStringLiteral("print")), actions);
    m_print->setObjectName(QStringLiteral("journalEditPrint"));
    // Kept in the state, so the tick survives a rebuild.
    m_print->setChecked(m_state->printAfterUpdate);
    connect(m_print, &QCheckBox::toggled, this, [this](bool on) { m_state->printAfterUpdate = on; });
    row->addWidget(m_print);
    row->addStretch(1);
    // Handled like the delete button: null unless the entry may be edited. Its text is set by
    // refresh().
    m_update = nullptr;
    if (m_state->canEdit) {
        m_update = new QPushButton(actions);
        m_update->setObjectName(QStringLiteral("journalEditUpdate"));
        m_update->setMinimumHeight(38);
        m_update->setStyleSheet(
            themedSheet(
                QStringLiteral(
                    "QPushButton { background: %1; color: @onAccent; border-radius: 4px; padding: 6px 22px; font-weight: 700; }"))
                .arg(css(m_palette.value(QStringLiteral("saveBlue")))));
        connect(m_update, &QPushButton::clicked, this, [this] { doUpdate(); });
        row->addWidget(m_update);
    }
    return actions;
}

QWidget* JournalEditDialog::auditChip(const QDateTime& moment, const QString& labelKey, QRgb color,
                                      const std::optional<QString>& userId)
{
    // A user without a known name is shown as unknown.
    const QString name = m_state->shownName(userId).value_or(kv::t(QStringLiteral("unknown")));
    auto* chip = new QWidget(m_body);
    chip->setObjectName(QStringLiteral("journalAudit_") + labelKey);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The first letter stands in for a picture: "admin" gives "A", and an empty name gives "?".
    auto* avatar = new QLabel(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(), chip);
    avatar->setObjectName(QStringLiteral("journalAuditAvatar"));
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(28, 28);
    // A radius of 14 on a square of 28 makes a full circle.
    avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 14px; font-weight: 700;").arg(css(kCyan)));
    row->addWidget(avatar);
    auto* texts = new QLabel(chip);
    texts->setObjectName(QStringLiteral("journalAuditText"));
    texts->setTextFormat(Qt::RichText);
    // The text is HTML, so the name, the label and the date are escaped. One arg() call fills all
    // six places, so a percent sign in a name is not read as a placeholder.
    texts->setText(
        QStringLiteral(
            "<b>%1</b>&nbsp;&nbsp;<span style=\"color:%2\">%3</span><br><span style=\"color:%4\">%5&nbsp;&nbsp;%6</span>")
            .arg(name.toHtmlEscaped(), css(color), kv::t(labelKey).toHtmlEscaped(), css(m_palette.value(QStringLiteral("mut"))),
                 dualDateText(moment).toHtmlEscaped(), fmtClock(moment)));
    row->addWidget(texts);
    return chip;
}

QWidget* JournalEditDialog::buildAudit()
{
    auto* audit = new QWidget(m_body);
    auto* row = new QHBoxLayout(audit);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(28);
    // Creation and last change are read from the entry, verification from the state, as
    // doToggleVerified() calls this again to show the new standing.
    const JournalEntry& entry = m_state->entry();
    row->addWidget(
        auditChip(entry.createdAt, QStringLiteral("createdAt"), m_palette.value(QStringLiteral("mut")), entry.createdBy));
    if (entry.updatedAt)
        row->addWidget(auditChip(*entry.updatedAt, QStringLiteral("updatedAt"), kDebitTint, entry.updatedBy));
    // Both are needed: an entry marked as verified but without a time gets no chip.
    if (m_state->isVerified && m_state->verifiedAt)
        row->addWidget(auditChip(*m_state->verifiedAt, QStringLiteral("verifiedAt"), kCyan, m_state->verifiedBy));
    row->addStretch(1);
    return audit;
}

// Brings the widgets in line with the state. It runs after each change that affects derived values
// and can be repeated freely, as it changes nothing in the state.
void JournalEditDialog::refresh()
{
    const JournalEditState& s = *m_state;
    m_date->setText(isoDay(s.entryDate.date()) + QStringLiteral("  ▾"));
    m_hijri->setText(glHijriLine(s.entryDate.date()));
    // Written only when different, because setText() moves the cursor to the end and would disturb
    // someone typing in the middle of the amount.
    if (m_creditAmount->text() != s.fields.creditText)
        m_creditAmount->setText(s.fields.creditText);
    // Rate and difference are shown only while cross() holds; hidden fields give their room to the
    // rest of the row.
    m_rateField->setVisible(s.cross());
    m_differenceField->setVisible(s.cross());
    const auto fill = [](QToolButton* button, bool current) {
        button->setStyleSheet(
            current ? QStringLiteral("QToolButton { background: %1; color: white; border-radius: 4px; font-weight: 700; }")
                          .arg(css(kDebitTint))
                    : QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 4px; color: palette(mid); }"));
    };
    // The two calls get opposite flags, so one of the operators is always marked and never both.
    fill(m_multiply, s.fields.rateMultiplies);
    fill(m_divide, !s.fields.rateMultiplies);
    const std::optional<JournalVoucherForm::RateHint> hint = s.rateHint();
    // From USD to AFN at 70 the hint reads "1 USD = 70 AFN". Without a hint the line takes no
    // room.
    m_rateHint->setVisible(hint.has_value());
    if (hint)
        m_rateHint->setText(QStringLiteral("<span style=\"background:%1; color:white; padding:1px 4px\">1 %2</span> = %3 %4")
                                .arg(css(kCreditTint), hint->from, hint->rate, hint->to));
    const double difference = s.difference();
    // 12.5 shows as 12.50 in green under the benefit label, -12.5 as -12.50 in rose under the loss
    // label. Zero is muted and keeps the benefit label.
    const QRgb tint = difference > 0.0 ? kCreditTint : difference < 0.0 ? kLossTint : m_palette.value(QStringLiteral("mut"));
    m_difference->setText((difference < 0.0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(difference), 'f', 2));
    m_difference->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-weight: 700; font-size: @fontSubtitle;")).arg(css(tint)));
    if (m_differenceLabel)
        m_differenceLabel->setText(
            QStringLiteral("<span style=\"color:%1\">●</span> <span style=\"color:%2; font-weight:600\">%3</span>")
                .arg(css(tint), css(m_palette.value(QStringLiteral("mut"))),
                     kv::t(difference < 0.0 ? QStringLiteral("exchangeLoss") : QStringLiteral("exchangeBenefit"))
                         .toHtmlEscaped()));
    if (s.isVerified) {
        m_verified->setText(QStringLiteral("✔ ") + kv::t(QStringLiteral("verified")));
        m_verified->setStyleSheet(
            QStringLiteral(
                "QToolButton { color: %1; background: %2; border: 1px solid %1; border-radius: 12px; padding: 3px 10px; }")
                .arg(css(kCyan), glRgba(kCyan, 30)));
    } else {
        m_verified->setText(QStringLiteral("○ ") + kv::t(QStringLiteral("notVerified")));
        m_verified->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: 1px solid palette(mid); border-radius: 12px; padding: 3px 10px; }")
                .arg(css(m_palette.value(QStringLiteral("mut")))));
    }
    // Without the right to edit, the button still shows the state but cannot be pressed.
    m_verified->setEnabled(s.canEdit);
    // The button is missing without the right to edit. While busy it shows dots and takes no
    // second press.
    if (m_update) {
        m_update->setText(s.busy ? QStringLiteral("…") : kv::t(QStringLiteral("update")));
        m_update->setEnabled(!s.busy);
    }
    if (m_delete)
        m_delete->setEnabled(!s.busy);
}

// Both date pickers end here, and refresh() writes both buttons, so the two calendars show the
// same day.
void JournalEditDialog::setDay(const QDate& day)
{
    m_state->setDay(day);
    refresh();
}

void JournalEditDialog::doUpdate()
{
    // Stops a second press while a save or delete is under way.
    if (m_state->busy)
        return;
    const bool print = m_state->printAfterUpdate;
    // The outcome has three forms: no message key, a key without done for a failure, and a key
    // with done for success.
    const JournalScreenState::EditOutcome outcome = m_screen.doUpdate(*m_state);
    if (!outcome.messageKey)
        return; // the right was refused; its check has told the user
    if (!outcome.done) {
        const QString text = kv::t(*outcome.messageKey);
        // The error detail follows after a colon if there is one; otherwise the message stands
        // alone.
        AppNotify::error(outcome.error.isEmpty() ? text : text + QStringLiteral(": ") + outcome.error);
        // The dialog stays open with what was typed, and the buttons are set again from the
        // state's busy flag.
        refresh();
        return;
    }
    // What is still needed is copied before accept(), as closing may end the dialog's life. From
    // there on no member is used.
    const auto hooks = m_hooks;
    QWidget* owner = parentWidget();
    accept();
    glToast(kv::t(*outcome.messageKey), true);
    // The entry is already saved by now, so a failing preview only gets its own message and
    // onChanged still runs.
    if (print && hooks.preview) {
        try {
            // The preview belongs to the dialog's parent, as the dialog itself has closed.
            hooks.preview(owner, outcome.print);
        } catch (const std::exception& error) {
            AppNotify::error(kv::t(QStringLiteral("printFailed")) + QStringLiteral(": ") + exceptionText(error));
        }
    }
    if (hooks.onChanged)
        hooks.onChanged();
}

void JournalEditDialog::doToggleVerified()
{
    try {
        // False means nothing was changed, so the view is left as it is.
        if (!m_screen.doToggleVerified(*m_state))
            return;
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("failedToUpdate")) + QStringLiteral(": ") + exceptionText(error));
        return;
    }
    // Only the audit row is replaced, not the whole body, so the fields keep their focus and
    // cursor. The new row is built after the toggle so that it shows the new standing.
    auto* old = m_audit;
    m_audit = buildAudit();
    // The new row takes the place of the old one, between the lower divider and the stretch. The
    // layout does not delete the widget it lets go, hence the steps below.
    if (auto* layout = qobject_cast<QVBoxLayout*>(m_body->layout()))
        layout->replaceWidget(old, m_audit);
    m_audit->show();
    old->hide();
    old->deleteLater();
    refresh();
    // The dialog stays open here, so the hook runs from the event loop once this click has been
    // handled. With the dialog as context, the call is dropped if the dialog is gone by then.
    if (m_hooks.onChanged)
        QTimer::singleShot(0, this, [onChanged = m_hooks.onChanged] { onChanged(); });
}

void JournalEditDialog::doDelete()
{
    if (m_state->busy)
        return;
    // Without a hook to confirm there is no deletion at all.
    if (!m_hooks.confirmDelete || !m_hooks.confirmDelete(this))
        return;
    // Read like the outcome of doUpdate(): without a message key the dialog stays open and says
    // nothing more.
    const JournalScreenState::EditOutcome outcome = m_screen.doDelete(*m_state);
    if (!outcome.messageKey)
        return;
    if (!outcome.done) {
        AppNotify::error(kv::t(*outcome.messageKey) + QStringLiteral(": ") + outcome.error);
        refresh();
        return;
    }
    // Copied before closing, for the same reason as in doUpdate().
    const auto onChanged = m_hooks.onChanged;
    accept();
    glToast(kv::t(*outcome.messageKey), true);
    if (onChanged)
        onChanged();
}

void JournalEditDialog::doPreviewPdf()
{
    // The screen returns the key of a message when the voucher cannot be shown, and that ends the
    // attempt before any values are gathered.
    if (const std::optional<QString> refusal = m_screen.previewRefusal(*m_state)) {
        AppNotify::error(kv::t(*refusal));
        return;
    }
    try {
        // The voucher is made from the state with the difference now on show, and nothing is saved
        // for it.
        const JournalVoucherValues values = m_screen.voucherValues(*m_state, m_state->difference());
        // The dialog stays open and so can be the owner itself, unlike after an update.
        if (m_hooks.preview)
            m_hooks.preview(this, values);
    } catch (const std::exception& error) {
        AppNotify::error(kv::t(QStringLiteral("printPreviewFailed")) + QStringLiteral(": ") + exceptionText(error));
    }
}

void JournalEditDialog::remind()
{
    // The screen's guard is asked first; if it says no, the reminder is not opened.
    if (!m_screen.guardAdd())
        return;
    // Hands over the details as they stand in the field, saved or not.
    if (m_hooks.remind)
        m_hooks.remind(this, m_state->fields.narration);
}
