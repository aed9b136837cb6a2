/*
 * Builds the widgets that the party forms are put together from: captioned fields, debit and
 * credit buttons, a scrolling body and the row of currency and amount. The pieces show the values
 * they are given and report the user's changes through callbacks, leaving the data with the
 * caller. Their look and choices are set at construction, so a form shows a changed set of rows by
 * building them again, with replaceBody() swapping the old container for a new one.
 */
#include "features/parties/party_form_parts.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/dialog_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QWidget* field(const QString& label, QLineEdit* edit, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* caption = new QLabel(label, box);
    caption->setObjectName(QStringLiteral("fieldCaption"));
    QPalette palette = caption->palette();
    // The colour goes through the palette, taken from the current theme when the field is built;
    // the style sheet below sets only the font size.
    palette.setColor(QPalette::WindowText, ThemeColors::of(box).muted);
    caption->setPalette(palette);
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontBody;")));
    layout->addWidget(caption);
    underlineField(edit);
    // Adding the edit to the layout makes it a child of box, so it is deleted with the box while
    // the caller can still use its own pointer.
    layout->addWidget(edit);
    return box;
}

// The style is picked from selected once, when the button is built. A click changes the checked
// state but not the colours, so showing another side takes new buttons.
QPushButton* drCrSeg(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setCheckable(true);
    button->setChecked(selected);
    button->setFixedWidth(34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(themedSheet(
        selected ? themedSheet(QStringLiteral(
            "QPushButton { background: @accent; color: white; font-weight: bold; font-size: @fontCaption; border: none; "
            "border-radius: 4px; padding: 4px 0; }"))
                 : themedSheet(QStringLiteral(
                     "QPushButton { background: transparent; color: palette(mid); font-weight: bold; font-size: @fontCaption; "
                     "border: 1px solid palette(mid); border-radius: 4px; padding: 4px 0; }"))));
    // The callback moves into the connection and lives as long as the button. It is tested first
    // because calling an empty std::function throws.
    QObject::connect(button, &QPushButton::clicked, button, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return button;
}

QVBoxLayout* addScrollingBody(QWidget* dialog, QVBoxLayout* outer)
{
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    // The layout is put on holder before setWidget(), as QScrollArea requires; a layout added
    // later would leave the content invisible.
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // From here the scroll area owns holder, which was created without a parent.
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);
    // The inner layout is returned, not the outer one, so what the caller adds ends up in the
    // scrolled part.
    return layout;
}

QWidget* replaceBody(QVBoxLayout* layout, QWidget* old)
{
    if (old) {
        // Hidden at once because deletion waits for the event loop; otherwise the old body could
        // still show beside the new one.
        old->hide();
        layout->removeWidget(old);
        // A plain delete could destroy a button whose click is still being handled, since a
        // rebuild can be started from inside the old body. On the first call old is null and this
        // part is skipped.
        old->deleteLater();
    }
    auto* body = new QWidget;
    layout->addWidget(body);
    return body;
}

QPushButton* textButton(const QString& label, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The callbacks are copied into the connections below, because options is gone once the
// constructor returns.
ObRow::ObRow(Options options, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("rowCurrency"));
    for (const Currency& currency : options.currencies) {
        QString text = currency.code;
        if (options.currencyWithSymbol)
            text += QStringLiteral(" (") + currency.symbol + QLatin1Char(')');
        // The currency's id travels as item data, so the handler reports the id whatever text is
        // shown.
        m_currency->addItem(text, currency.id);
    }
    if (options.currencies.isEmpty())
        m_currency->setPlaceholderText(kv::t(QStringLiteral("currency")));
    // With -1 nothing is selected, and the placeholder shows if there are no currencies.
    m_currency->setCurrentIndex(options.shownCurrency);
    // activated fires for the user's choice only, so setting the index from code reports nothing.
    connect(m_currency, &QComboBox::activated, this, [this, onCurrency = options.onCurrency](int index) {
        if (onCurrency && index >= 0)
            onCurrency(m_currency->itemData(index).toString());
    });
    layout->addWidget(m_currency, 2);

    m_amount = new QLineEdit(options.amount, this);
    m_amount->setObjectName(QStringLiteral("rowAmount"));
    m_amount->setPlaceholderText(QStringLiteral("0.00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    underlineField(m_amount);
    // textEdited leaves out changes made by code, so filling in an amount does not come back as an
    // edit.
    connect(m_amount, &QLineEdit::textEdited, this, [onAmount = options.onAmount](const QString& text) {
        if (onAmount)
            onAmount(text);
    });
    layout->addWidget(m_amount, 3);

    // An unset isDebit means the row has no side, and the two buttons are not created. With false,
    // "dr" starts unselected and "cr" selected.
    if (options.isDebit) {
        const auto onSide = options.onSide;
        m_debit = drCrSeg(
            kv::t(QStringLiteral("dr")), *options.isDebit,
            [onSide] {
                if (onSide)
                    onSide(true);
            },
            this);
        m_debit->setObjectName(QStringLiteral("rowDebit"));
        m_credit = drCrSeg(
            kv::t(QStringLiteral("cr")), !*options.isDebit,
            [onSide] {
                if (onSide)
                    onSide(false);
            },
            this);
        m_credit->setObjectName(QStringLiteral("rowCredit"));
        layout->addWidget(m_debit);
        layout->addWidget(m_credit);
    }
    // The caller decides whether a row may go; without this flag there is no remove button at all.
    if (options.removable) {
        m_remove = new QPushButton(QStringLiteral("✕"), this);
        m_remove->setObjectName(QStringLiteral("rowRemove"));
        m_remove->setProperty("variant", QStringLiteral("text"));
        m_remove->setFixedWidth(28);
        connect(m_remove, &QPushButton::clicked, this, [onRemove = options.onRemove] {
            if (onRemove)
                onRemove();
        });
        layout->addWidget(m_remove);
    }
}
