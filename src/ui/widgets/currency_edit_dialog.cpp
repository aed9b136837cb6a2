/*
 * Edits one currency in a form whose rules live in m_state. The text fields copy each change into
 * m_state; the switches and their rows ask it to change a toggle and then call refresh, which
 * draws the code chip, the switches and the base note from it. save asks m_state for a result and
 * either shows the errors under the fields or closes the dialog. Delete stores a result of its own
 * and closes the same way. showCurrencyEditDialog wraps this in one blocking call.
 */
#include "ui/widgets/currency_edit_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_rate_calculator.h"
#include "ui/widgets/dialog_parts.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/tap_frame.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kMaxWidth = 460;

// An on/off switch drawn as a track with a knob.
class SwitchButton : public QAbstractButton {
public:
    explicit SwitchButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        // A checkable button flips itself before clicked is sent, so the signal carries the new
        // value.
        setCheckable(true);
        setFixedSize(38, 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeColors colours = ThemeColors::of(this);
        // Of the 38 by 22 pixels the track takes 36 by 16, with round ends. The knob is 18 across
        // and so stands out one pixel above and below it.
        const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? QColor(accentColor) : colours.border);
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const qreal knob = height() - 4;
        // Left to right the knob moves towards the end of the reading direction when on.
        const bool atEnd = isChecked() != (layoutDirection() == Qt::RightToLeft);
        // atEnd means the right edge. Left to right, on gives 38 - 18 - 2 = 18; right to left, on
        // gives 2 and off gives 18.
        const qreal x = atEnd ? width() - knob - 2 : 2;
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, 2, knob, knob));
    }
};

QLabel* codeChipLabel(const QString& name, QWidget* parent)
{
    auto* chip = new QLabel(parent);
    chip->setObjectName(name);
    chip->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 2px 8px; border-radius: 4px;")
                            .arg(QColor(accentColor).name()));
    return chip;
}

QLabel* noteLabel(const QString& name, QWidget* parent)
{
    auto* note = new QLabel(parent);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-size: @fontCaption;")).arg(ThemeColors::of(parent).muted.name()));
    return note;
}

} // namespace

// A bordered row with a label and a switch: the switch sets its new value, a click anywhere
// else on the row flips the current one.
class CurrencyToggleRow : public QFrame {
public:
    CurrencyToggleRow(const QString& label, const QString& name, std::function<void(bool)> onSwitch, std::function<void()> onRow,
                      QWidget* parent)
        : QFrame(parent)
        , m_onRow(std::move(onRow))
    {
        setObjectName(name);
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        // The rule names this row alone, so the label inside, itself a frame, gets no border. name
        // must therefore be usable as a style sheet id.
        setStyleSheet(
            QStringLiteral("#%1 { border: 1px solid %2; border-radius: 6px; }").arg(name, ThemeColors::of(parent).border.name()));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 8, 0);
        row->addWidget(new QLabel(label, this), 1);
        m_switch = new SwitchButton(this);
        m_switch->setObjectName(name + QStringLiteral("Switch"));
        row->addWidget(m_switch);
        connect(m_switch, &QAbstractButton::clicked, this, [onSwitch = std::move(onSwitch)](bool checked) { onSwitch(checked); });
    }

    QAbstractButton* switchButton() const { return m_switch; }
    void setOn(bool on)
    {
        // setChecked would send toggled, and a state that is only drawn must not look like a
        // change by hand.
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(on);
    }

protected:
    // The switch takes its own clicks, while the label lets them through to the row, so one click
    // runs just one of the two callbacks. The row's callback comes last, after the base class is
    // done with the event.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tapped = releasedInside(this, event);
        QFrame::mouseReleaseEvent(event);
        if (tapped)
            runTapCopy(m_onRow);
    }
    // A plain frame ignores the press, and the release would then not be sent to it. Accepting the
    // press makes the row receive the release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::function<void()> m_onRow;
    SwitchButton* m_switch = nullptr;
};

// m_state comes before the widgets because they are built from it. The title, the button texts and
// whether delete and the base switch exist are settled here once; refresh does not revisit them.
CurrencyEditDialog::CurrencyEditDialog(const Currency* currency, const QString& baseCode, QWidget* parent)
    : QDialog(parent)
    , m_state(currency, baseCode)
{
    setObjectName(QStringLiteral("currencyEditDialog"));
    setWindowTitle(m_state.title());
    setMaximumWidth(kMaxWidth);
    // At most 90 % of the window it opens over; the form scrolls inside.
    if (const int windowHeight = parent ? parent->window()->height() : 0; windowHeight > 200)
        setMaximumHeight(int(windowHeight * 0.9));
    const ThemeColors colours = ThemeColors::of(this);

    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    m_title = new QLabel(m_state.title(), this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle;")));
    head->addWidget(m_title, 1);
    if (m_state.hasDelete()) {
        m_delete = new QPushButton(this);
        m_delete->setObjectName(QStringLiteral("delete"));
        m_delete->setFlat(true);
        m_delete->setIcon(binIcon(colours.danger, 18));
        m_delete->setToolTip(kv::t(QStringLiteral("delete"), QStringLiteral("Delete")));
        connect(m_delete, &QPushButton::clicked, this, [this] {
            // Stored before accept, so that the result is there when exec returns.
            m_result = m_state.remove();
            accept();
        });
        head->addWidget(m_delete);
    }
    m_close = dialogCloseButton(this);
    head->addWidget(m_close);
    outer->addLayout(head);
    outer->addWidget(thinLine(this));

    // The form scrolls when the window is too short for it.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(form);
    // Only the form is inside the scroll area: the title row above and the save button below do
    // not scroll away.
    outer->addWidget(scroll, 1);

    auto* names = new QHBoxLayout;
    m_nameEn = addField(names, kv::t(QStringLiteral("currencyEditNameEn"), QStringLiteral("Name (English)")), m_state.nameEn,
                        kv::t(QStringLiteral("currencyEditNameHint"), QStringLiteral("e.g., Pakistani Rupee")),
                        QStringLiteral("nameEn"), false);
    m_nameAr = addField(names, kv::t(QStringLiteral("currencyEditNamePs"), QStringLiteral("Name (Pashto)")), m_state.nameAr,
                        QString(), QStringLiteral("nameAr"), true);
    layout->addLayout(names);
    auto* codes = new QHBoxLayout;
    m_code = addField(codes, kv::t(QStringLiteral("currencyEditCode"), QStringLiteral("Code * (3 chars)")), m_state.code,
                      kv::t(QStringLiteral("currencyEditCodeHint"), QStringLiteral("e.g., PKR")), QStringLiteral("code"), false);
    m_symbol
        = addField(codes, kv::t(QStringLiteral("currencyEditSymbol"), QStringLiteral("Symbol")), m_state.symbol,
                   kv::t(QStringLiteral("currencyEditSymbolHint"), QStringLiteral("e.g., ₨")), QStringLiteral("symbol"), false);
    layout->addLayout(codes);

    // The rate reads as one sentence: 1 unit of this currency = rate units of the base.
    m_rateLabel = new QLabel(m_state.rateLabel(), form);
    m_rateLabel->setObjectName(QStringLiteral("rateLabel"));
    m_rateLabel->setWordWrap(true);
    layout->addWidget(m_rateLabel);
    auto* sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("1"), form));
    m_codeChip = codeChipLabel(QStringLiteral("codeChip"), form);
    sentence->addWidget(m_codeChip);
    sentence->addWidget(new QLabel(QStringLiteral("="), form));
    m_rate = new QLineEdit(m_state.rate, form);
    m_rate->setObjectName(QStringLiteral("rate"));
    m_rate->setAlignment(Qt::AlignRight);
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_rate->setPlaceholderText(QStringLiteral("0.0"));
    m_rate->setFrame(false);
    sentence->addWidget(m_rate, 1);
    m_baseChip = codeChipLabel(QStringLiteral("baseChip"), form);
    m_baseChip->setText(m_state.baseChip());
    sentence->addWidget(m_baseChip);
    layout->addLayout(sentence);
    auto* rateError = new QLabel(form);
    rateError->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontCaption;")).arg(colours.danger.name()));
    rateError->hide();
    // The rate field is not made by addField, so its error label is entered by hand. save looks it
    // up and uses it without a null check.
    m_errors.insert(m_rate, rateError);
    layout->addWidget(rateError);
    layout->addWidget(thinLine(form));
    m_calculator = new QPushButton(calculatorIcon(QColor(accentColor)),
                                   kv::t(QStringLiteral("currencyEditCalculator"), QStringLiteral("Calculator")), form);
    m_calculator->setObjectName(QStringLiteral("calculator"));
    m_calculator->setFlat(true);
    m_calculator->setCursor(Qt::PointingHandCursor);
    m_calculator->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(QColor(accentColor).name()));
    layout->addWidget(m_calculator, 0, Qt::AlignLeading);
    // The codes are read at the click, so a code typed a moment ago counts. Writing the answer
    // into m_rate is enough, since textChanged copies it into m_state.
    connect(m_calculator, &QPushButton::clicked, this, [this] {
        showCurrencyRateCalculator(
            this, m_state.baseCode(), [this](const QString& text) { m_rate->setText(text); }, m_state.codeChip());
    });

    if (const auto note = m_state.baseRowNote()) {
        m_baseRowNote = noteLabel(QStringLiteral("baseRowNote"), form);
        m_baseRowNote->setText(*note);
        layout->addWidget(m_baseRowNote);
    }
    // Without the base switch, m_baseRow and m_baseSwitchNote both stay null; refresh tests
    // m_baseRow on behalf of the two.
    if (m_state.showsBaseSwitch()) {
        m_baseRow = toggleRow(kv::t(QStringLiteral("currencyEditBaseSwitch"), QStringLiteral("Base currency")),
                              QStringLiteral("baseRow"), CurrencyEditDialogState::Toggle::base, form);
        layout->addWidget(m_baseRow);
        m_baseSwitchNote = noteLabel(QStringLiteral("baseSwitchNote"), form);
        layout->addWidget(m_baseSwitchNote);
    }
    m_activeRow = toggleRow(kv::t(QStringLiteral("active"), QStringLiteral("Active")), QStringLiteral("activeRow"),
                            CurrencyEditDialogState::Toggle::active, form);
    layout->addWidget(m_activeRow);
    layout->addStretch();

    m_save = new QPushButton(m_state.saveLabel(), this);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setDefault(true);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 8px; }")
                              .arg(QColor(accentColor).name()));
    connect(m_save, &QPushButton::clicked, this, &CurrencyEditDialog::save);
    outer->addWidget(m_save);

    connect(m_nameEn, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.nameEn = text; });
    connect(m_nameAr, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.nameAr = text; });
    // Of the text fields only the code calls refresh, because the chip in the rate sentence
    // repeats it.
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.code = text;
        refresh();
    });
    connect(m_symbol, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.symbol = text; });
    connect(m_rate, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.rate = text; });
    // The code chip, the switches and the note below the base row were made without content; this
    // call fills them for the first time.
    refresh();
}

CurrencyEditDialog::~CurrencyEditDialog() = default;

// Stacks caption, field and a hidden error label in one column of row and registers the label
// under its field. The widgets have no parent until the caller adds row to the form's layout, so
// that step must follow.
QLineEdit* CurrencyEditDialog::addField(QBoxLayout* row, const QString& label, const QString& text, const QString& hint,
                                        const QString& name, bool alignRight)
{
    auto* column = new QVBoxLayout;
    auto* caption = new QLabel(label);
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    underlineField(field);
    if (alignRight) {
        // Absolute: the Pashto name sits on the right in either reading direction.
        caption->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    }
    auto* error = new QLabel;
    error->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-size: @fontCaption;")).arg(ThemeColors::of(this).danger.name()));
    error->hide();
    m_errors.insert(field, error);
    column->addWidget(caption);
    column->addWidget(field);
    column->addWidget(error);
    row->addLayout(column, 1);
    return field;
}

CurrencyToggleRow* CurrencyEditDialog::toggleRow(const QString& label, const QString& name,
                                                 CurrencyEditDialogState::Toggle toggle, QWidget* parent)
{
    // The switch passes its new value; the row passes none and leaves the flip to m_state. refresh
    // has to follow both: a clicked switch has already turned itself over, and refresh puts it
    // back if m_state kept the old value.
    return new CurrencyToggleRow(
        label, name,
        [this, toggle](bool on) {
            m_state.switchSet(toggle, on);
            refresh();
        },
        [this, toggle] {
            m_state.rowClicked(toggle);
            refresh();
        },
        parent);
}

QWidget* CurrencyEditDialog::baseSwitchRow() const
{
    return m_baseRow;
}

QAbstractButton* CurrencyEditDialog::baseSwitch() const
{
    return m_baseRow ? m_baseRow->switchButton() : nullptr;
}

QWidget* CurrencyEditDialog::activeSwitchRow() const
{
    return m_activeRow;
}

QAbstractButton* CurrencyEditDialog::activeSwitch() const
{
    return m_activeRow->switchButton();
}

QString CurrencyEditDialog::errorOf(const QLineEdit* field) const
{
    const QLabel* label = m_errors.value(field);
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // dialog is not on screen, and a real error would read as none. A field without an entry gives
    // an empty text.
    return label && !label->isHidden() ? label->text() : QString();
}

// Writes to no text field, so the cursor stays where it is while the code is typed. setOn blocks
// the switch's signals, so drawing cannot lead back here.
void CurrencyEditDialog::refresh()
{
    m_codeChip->setText(m_state.codeChip());
    if (m_baseRow) {
        m_baseRow->setOn(m_state.isBase());
        const auto note = m_state.baseSwitchNote();
        m_baseSwitchNote->setText(note.value_or(QString()));
        m_baseSwitchNote->setVisible(note.has_value());
    }
    m_activeRow->setOn(m_state.isActive());
}

void CurrencyEditDialog::save()
{
    // Has to run before the errors are read, as they belong to this attempt. Without a result the
    // dialog stays open.
    m_result = m_state.save();
    const CurrencyEditErrors& errors = m_state.errors();
    const std::pair<const QLineEdit*, QString> messages[]
        = {{m_nameEn, errors.nameEn}, {m_code, errors.code}, {m_symbol, errors.symbol}, {m_rate, errors.rate}};
    // All four labels are written on each attempt, so an error that was put right disappears at
    // the next save, not while typing. If only the code has a message, its label shows and the
    // other three are emptied and hidden.
    for (const auto& [field, message] : messages) {
        QLabel* label = m_errors.value(field);
        label->setText(message);
        label->setVisible(!message.isEmpty());
    }
    if (m_result)
        accept();
}

std::optional<CurrencyDialogResult> showCurrencyEditDialog(QWidget* parent, const Currency* currency, const QString& baseCode)
{
    CurrencyEditDialog dialog(currency, baseCode, parent);
    // Both save and delete end in Accepted. Closing in another way gives none, and what was typed
    // is dropped with the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.currencyResult();
}
