/*
 * Builds the widgets that shareholder forms are put together from, with a few text helpers beside
 * them. The controls report through callbacks and leave storing the value to the caller: a form
 * passes the current value in, hears of a change and may build the control anew to show it.
 * Because a callback can lead to such a rebuild, Enter in a text field and a choice in a dropdown
 * are queued on the event loop. ShFlowRow has no Qt layout and uses one walk over its fields both
 * to measure and to place them.
 */
#include "features/shareholders/shareholder_controls.h"

#include "session/background_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

void shOpenReaders(QObject* owner, const std::shared_ptr<AppDatabase>& db, std::initializer_list<BackgroundReader**> readers)
{
    // Each element is the address of a caller's pointer, which is overwritten with the new reader.
    // The db is handed to readFrom as it came, null included.
    for (BackgroundReader** reader : readers) {
        *reader = new BackgroundReader(owner);
        (*reader)->readFrom(db);
    }
}

ShPage shScrollPage(QWidget* tab)
{
    auto* outer = new QVBoxLayout(tab);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(tab);
    // The page follows the viewport's width, so a ShFlowRow inside it wraps instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    ShPage built;
    // Made without a parent because setWidget below takes ownership. Its layout is set before that
    // call, as QScrollArea needs for the page to show.
    built.page = new QWidget;
    built.column = new QVBoxLayout(built.page);
    built.column->setContentsMargins(16, 12, 16, 16);
    built.column->setSpacing(16);
    scroll->setWidget(built.page);
    outer->addWidget(scroll);
    return built;
}

std::pair<QWidget*, QVBoxLayout*> shHolder(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return {holder, layout};
}

QLabel* shLine(const QString& text, const QString& name, const QString& sheet, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(sheet);
    return label;
}

QLabel* shNote(const QString& text, const QString& name, const QColor& colour, QWidget* parent)
{
    auto* label = shLine(text, name, QStringLiteral("color: %1;").arg(colour.name()), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString shMoney(double amount)
{
    // QString::number uses the C locale, so the decimal point does not change with the user's
    // language.
    return QString::number(amount, 'f', 2);
}

std::pair<QString, QString> splitName(const QString& fullName)
{
    const QString name = fullName.trimmed();
    // Splits at the first plain space: "Ali  Reza Khan" gives "Ali" and "Reza Khan", the second
    // trim dropping the extra space. A single word or an empty name comes back with an empty
    // second part.
    const qsizetype space = name.indexOf(u' ');
    if (space < 0)
        return {name, QString()};
    return {name.left(space), name.mid(space + 1).trimmed()};
}

ShCard::ShCard(const QString& title, const QString& icon, QWidget* child, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("shCard"));
    const ThemeColors colours = ThemeColors::of(this);
    // The id selector keeps the border and background on the card itself; a bare rule would be
    // inherited by the labels and the child.
    setStyleSheet(QStringLiteral("#shCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(colours.surface.name(), colours.border.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* mark = new QLabel(icon, this);
    mark->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(kShAccent.name()));
    header->addWidget(mark);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("shCardTitle"));
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(colours.text.name()));
    header->addWidget(heading, 1);
    layout->addLayout(header);
    if (child)
        layout->addWidget(child);
}

ShField::ShField(const QString& label, QWidget* child, bool required, int width, QWidget* parent)
    : QWidget(parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The caption is shown as rich text for the coloured star, so the label is escaped first;
    // otherwise a "<" in a translation would be read as markup.
    QString text = label.toHtmlEscaped();
    if (required)
        text += QStringLiteral("<span style=\"color:%1\"> *</span>").arg(colours.danger.name());
    auto* caption = new QLabel(text, this);
    caption->setTextFormat(Qt::RichText);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colours.muted.name()));
    layout->addWidget(caption);
    layout->addWidget(child);
    // Sets minimum and maximum width alike, and ShFlowRow reads that minimum as the width to give
    // the field. A caller that wants the field to stretch has to lift both limits afterwards.
    setFixedWidth(width);
}

ShDateField::ShDateField(QDateTime value, OnChanged onChanged, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_onChanged(std::move(onChanged))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_box = new QPushButton(QStringLiteral("📅  ") + m_value.toString(QStringLiteral("dd/MM/yyyy")), this);
    m_box->setObjectName(QStringLiteral("shDateBox"));
    m_box->setMinimumHeight(38);
    connect(m_box, &QPushButton::clicked, this, &ShDateField::pick);
    layout->addWidget(m_box);
    // The date line reports through the same callback as the picker. Neither path changes m_value:
    // the callback's owner stores the date and builds a new field to show it.
    layout->addWidget(new HijriDateLine(m_value, [this](const QDateTime& picked) {
        if (m_onChanged)
            m_onChanged(picked);
    }, this));
}

void ShDateField::pick()
{
    // An old entry loaded for editing may lie before 2020: the picker opens on its first day.
    const QDate first(2020, 1, 1);
    const QDate last(2100, 1, 1);
    const QDate initial = std::clamp(m_value.date(), first, last);
    // The field can be deleted while the picker is open, so nothing of it is touched afterwards
    // until this pointer has been checked.
    const QPointer<ShDateField> alive(this);
    const std::optional<QDate> day = pickDayInRange(this, initial, first, last);
    if (!alive || !day)
        return;
    // Only the day changes and the time of day is kept: 05/03/2025 14:30 with 7 March picked
    // becomes 07/03/2025 14:30.
    const QDateTime picked(*day, m_value.time());
    if (m_onChanged)
        m_onChanged(picked);
}

ShSaveButton::ShSaveButton(const QString& label, bool saving, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("shSaveButton"));
    setMinimumHeight(38);
    // The disabled colour is kShAccent written in decimals (0xEC, 0x48, 0x99 is 236, 72, 153) at
    // alpha 102 of 255, which is 40 percent. A change to the accent has to be made here too.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; border-radius: 8px; padding: 0 18px; }"
                                 "QPushButton:disabled { background: rgba(236, 72, 153, 102); }")
                      .arg(kShAccent.name()));
    if (saving)
        setButtonBusy(this, true, label, QColor(Qt::white));
    else
        setText(QStringLiteral("✓  ") + label);
}

ShTextField::ShTextField(const QString& text, const QString& hint, bool numeric, bool enabled, std::function<void()> onSubmit,
                         QWidget* parent)
    : QLineEdit(text, parent)
{
    setObjectName(QStringLiteral("shTextField"));
    setPlaceholderText(hint);
    setMinimumHeight(38);
    setEnabled(enabled);
    setReadOnly(!enabled);
    const ThemeColors colours = ThemeColors::of(this);
    QString sheet = numeric ? QStringLiteral("font-family: monospace;") : QString();
    if (!enabled)
        sheet += QStringLiteral("background: %1;").arg(colours.surfaceAlt.name());
    setStyleSheet(sheet);
    if (numeric)
        setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The field is the context of the queued call, so a field deleted before the event loop gets
    // there drops the call. Without an onSubmit, Enter is left unconnected.
    if (onSubmit)
        connect(this, &QLineEdit::returnPressed, this, [this, onSubmit = std::move(onSubmit)] {
            // The action may redraw the form holding this field.
            QMetaObject::invokeMethod(this, onSubmit, Qt::QueuedConnection);
        });
}

ShDropdown::ShDropdown(const std::optional<QString>& value, const QString& hint, const QList<Item>& items, OnChanged onChanged,
                       QWidget* parent)
    : QComboBox(parent)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("shDropdown"));
    setMinimumHeight(38);
    setPlaceholderText(hint);
    for (const Item& item : items)
        addItem(item.text, item.value);
    // A value that is not among the items gives -1 from findData, so the hint shows just as it
    // does when there is no value.
    setCurrentIndex(value ? findData(*value) : -1);
    // activated comes from a user's pick and not from setCurrentIndex, so filling the box above
    // reports nothing.
    connect(this, &QComboBox::activated, this, [this](int) {
        // The choice is read now and carried along, so the queued call reports what was picked
        // even if the index moves before it runs.
        if (m_onChanged)
            QMetaObject::invokeMethod(this, [this, chosen = this->value()] { m_onChanged(chosen); }, Qt::QueuedConnection);
    });
}

std::optional<QString> ShDropdown::value() const
{
    if (currentIndex() < 0)
        return std::nullopt;
    // An item with an empty value stands for "none" and is reported like no selection at all.
    const QString data = currentData().toString();
    return data.isEmpty() ? std::nullopt : std::optional<QString>(data);
}

void ShDropdown::choose(const std::optional<QString>& chosen)
{
    // Without a choice this looks for the item with the empty value, and clears the selection if
    // there is none. setCurrentIndex does not emit activated, so the next step emits it by hand.
    const int index = chosen ? findData(*chosen) : findData(QString());
    setCurrentIndex(index);
    emit activated(index);
}

ShAmountCurrencyField::ShAmountCurrencyField(std::function<std::shared_ptr<AppDatabase>()> database, const QString& amount,
                                             const std::optional<QString>& currencyId,
                                             std::function<void(std::optional<QString>)> onCurrency,
                                             std::function<void(const QString&)> onAmount, std::function<void()> onSubmit,
                                             QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_picker = new CurrencyChipPicker(std::move(database), currencyId, std::move(onCurrency), this);
    m_picker->setObjectName(QStringLiteral("shCurrency"));
    layout->addWidget(m_picker);
    m_amount = new ShTextField(amount, QStringLiteral("0.00"), true, true, std::move(onSubmit), this);
    // Replaces the name "shTextField" that the ShTextField constructor has set.
    m_amount->setObjectName(QStringLiteral("shAmount"));
    // textEdited follows typing only, so setting the text from code does not call back.
    connect(m_amount, &QLineEdit::textEdited, this, [onAmount = std::move(onAmount)](const QString& text) {
        if (onAmount)
            onAmount(text);
    });
    layout->addWidget(m_amount, 1);
}

ShFlowRow::ShFlowRow(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

// Neither shows nor places the field, so add fields before the row is shown; the resize event then
// lays them out. The row keeps bare pointers, so a field must not be deleted while the row lives.
void ShFlowRow::add(QWidget* field)
{
    field->setParent(this);
    m_fields.append(field);
}

// Fills lines from the start edge and returns the height used; with move false nothing is touched,
// which serves heightForWidth. At width 600, fields of 230, 140 and 220 put the third at x = 230 +
// 12 + 140 + 12 = 394; 394 + 220 = 614 is too wide, so it opens the next line.
int ShFlowRow::place(int width, bool move) const
{
    constexpr int gap = 12;
    int x = 0;
    int y = 0;
    int line = 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (QWidget* field : m_fields) {
        const QSize size(field->width() > 0 ? field->minimumWidth() : field->sizeHint().width(),
                         field->sizeHint().height());
        const int w = std::min(std::max(field->minimumWidth(), size.width()), width);
        // The first field of a line never wraps, so a row narrower than one field leaves no blank
        // line; that field was already cut to the row's width.
        if (x > 0 && x + w > width) {
            x = 0;
            y += line + gap;
            line = 0;
        }
        // Right to left mirrors x: at width 600 the first field of 230 stands at 600 - 0 - 230 =
        // 370.
        if (move)
            field->setGeometry(rtl ? width - x - w : x, y, w, size.height());
        x += w + gap;
        line = std::max(line, size.height());
    }
    // y is the top of the last line, so its height is added without a gap; with no fields the
    // result is 0.
    return y + line;
}
