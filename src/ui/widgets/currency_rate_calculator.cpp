/*
 * Turns an amount and a rate into a figure by multiplying or dividing, and gives it as text to a
 * callback. The widgets keep no result of their own: each edit or click is written to m_state, and
 * refresh() then redraws the title, the two operation buttons and the apply button from it. Apply
 * checks the state once more, runs the callback and closes the dialog, so the callback has run by
 * the time showCurrencyRateCalculator() returns. Closing it in another way runs no callback.
 */
#include "ui/widgets/currency_rate_calculator.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/dialog_parts.h"
#include "ui/widgets/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 340;
constexpr int kTitleWidth = 240;

QLineEdit* labelledField(QVBoxLayout* column, const QString& label, const QString& text, const QString& name, QWidget* parent)
{
    column->addWidget(new QLabel(label, parent));
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    // A hint for on-screen keyboards, not a filter: letters typed or pasted still reach m_state,
    // and canApply() decides whether the text will do.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    underlineField(field);
    column->addWidget(field);
    return field;
}

QPushButton* operationButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A click toggles the button by itself, so clicking the chosen operation again would leave
    // both unchecked; refresh() sets both from m_state.divide after each click.
    button->setCheckable(true);
    button->setFixedSize(36, 36);
    button->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 6px; font-size: @fontTitle; }"
                                   "QPushButton:checked { background: %1; color: white; border-color: %1; }"))
            .arg(QColor(accentColor).name()));
    return button;
}

} // namespace

CurrencyRateCalculatorDialog::CurrencyRateCalculatorDialog(QString baseCode, QString currencyCode,
                                                           std::function<void(const QString&)> onApply, QWidget* parent)
    : QDialog(parent)
    , m_baseCode(std::move(baseCode))
    , m_currencyCode(std::move(currencyCode))
    , m_onApply(std::move(onApply))
{
    setObjectName(QStringLiteral("currencyRateCalculator"));
    setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(calculatorIcon(QColor(accentColor), 18).pixmap(18, 18));
    head->addWidget(icon);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(m_title, 1);
    m_close = dialogCloseButton(this);
    head->addWidget(m_close);
    layout->addLayout(head);
    layout->addWidget(thinLine(this));

    auto* amountColumn = new QVBoxLayout;
    m_amount = labelledField(amountColumn, kv::t(QStringLiteral("amount"), QStringLiteral("Amount")), m_state.amountText,
                             QStringLiteral("amount"), this);
    layout->addLayout(amountColumn);

    auto* rateRow = new QHBoxLayout;
    auto* rateColumn = new QVBoxLayout;
    m_rate = labelledField(rateColumn, kv::t(QStringLiteral("rate"), QStringLiteral("Rate")), m_state.rateText,
                           QStringLiteral("rate"), this);
    rateRow->addLayout(rateColumn, 1);
    m_multiply = operationButton(QStringLiteral("×"), QStringLiteral("multiply"), this);
    m_divide = operationButton(QStringLiteral("÷"), QStringLiteral("divide"), this);
    rateRow->addWidget(m_multiply, 0, Qt::AlignBottom);
    rateRow->addWidget(m_divide, 0, Qt::AlignBottom);
    layout->addLayout(rateRow);

    m_apply = new QPushButton(this);
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 8px; }"
                                          "QPushButton:disabled { background: palette(mid); }")
                               .arg(QColor(accentColor).name()));
    layout->addWidget(m_apply);

    // Connected once the fields have their first texts and all widgets exist, because refresh()
    // touches the title and three of the buttons.
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.amountText = text;
        refresh();
    });
    connect(m_rate, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.rateText = text;
        refresh();
    });
    connect(m_multiply, &QPushButton::clicked, this, [this] {
        m_state.divide = false;
        refresh();
    });
    connect(m_divide, &QPushButton::clicked, this, [this] {
        m_state.divide = true;
        refresh();
    });
    connect(m_apply, &QPushButton::clicked, this, &CurrencyRateCalculatorDialog::apply);
    // The title, the checked operation and the apply label have not been set so far; this fills
    // them for the first showing.
    refresh();
}

void CurrencyRateCalculatorDialog::refresh()
{
    const QString title = m_state.title(m_baseCode, m_currencyCode);
    // elidedText() measures in pixels of the label's font. A title that fits is kept whole, and
    // the tooltip holds the full text either way.
    m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, kTitleWidth));
    m_title->setToolTip(title);
    m_multiply->setChecked(!m_state.divide);
    m_divide->setChecked(m_state.divide);
    m_apply->setText(m_state.applyLabel());
    m_apply->setEnabled(m_state.canApply());
}

// Guards on its own and does not rely on the button being disabled. An empty callback is skipped
// and the dialog still closes.
void CurrencyRateCalculatorDialog::apply()
{
    if (!m_state.canApply())
        return;
    // The field gets the figure the button showed, before the dialog goes.
    if (m_onApply)
        m_onApply(m_state.resultText());
    accept();
}

void showCurrencyRateCalculator(QWidget* parent, const QString& baseCode, std::function<void(const QString&)> onApply,
                                const QString& currencyCode)
{
    // The constructor takes both codes first and the callback third, unlike this function; both
    // codes are QString, so a swap would compile unnoticed.
    CurrencyRateCalculatorDialog dialog(baseCode, currencyCode, std::move(onApply), parent);
    dialog.exec();
}
