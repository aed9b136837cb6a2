/*
 * Offers the currencies as coloured chips in a combo box and shows under an amount what it is
 * worth in the base currency. The picker draws from m_currencies and m_currencyId; the live query
 * and the two setters change one of them and call rebuild. A user's choice goes out through
 * onChanged and does not touch m_currencyId, so the owner has to answer with setCurrencyId, or the
 * next rebuild shows the old currency again. The preview keeps no amount and works out its line
 * anew at each setValue.
 */
#include "ui/widgets/currency_chip_picker.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/accounting/currency_suggestion.h"
#include "ui/theme/theme_colors.h"

#include <QPainter>
#include <QPixmap>

#include <array>

QString currencyChipText(const Currency& currency)
{
    // The code is tested first, so a symbol without a code still gives the dash.
    if (currency.code.isEmpty())
        return QStringLiteral("—");
    return currency.symbol.isEmpty() ? currency.code : currency.symbol + QLatin1Char(' ') + currency.code;
}

QString currencyChipLabel(const Currency& currency)
{
    const QString name = account_names::currencyName(currency.code, currency.nameEn, currency.nameAr);
    return currency.isBase ? name + kv::t(QStringLiteral("baseSuffix"), QStringLiteral(" (base)")) : name;
}

// The palette repeats after seven entries, so position 7 has the colour of position 0. position
// must not be negative, as it becomes an array index.
QColor currencyChipColour(int position)
{
    static const std::array<QRgb, 7> palette{hue::blue600,    hue::violet600, hue::olive,  hue::cyan700,
                                             hue::emerald600, hue::red600,    hue::pink600};
    return QColor::fromRgba(palette[static_cast<size_t>(position % 7)]);
}

namespace {

QIcon chipIcon(const QString& text, const QColor& colour)
{
    QFont font;
    font.setBold(true);
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    QPixmap pixmap(metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
    // A new pixmap holds undefined pixels, and those outside the rounded corners are not painted
    // later.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(pixmap.rect(), 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace

CurrencyChipPicker::CurrencyChipPicker(Database database, std::optional<QString> currencyId,
                                       std::function<void(std::optional<QString>)> onChanged, QWidget* parent)
    : QComboBox(parent)
    , m_currencyId(std::move(currencyId))
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("currencyChipPicker"));
    setMinimumHeight(36);
    // activated fires for a choice by the user and not for setCurrentIndex, so rebuild reports
    // nothing to the owner.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_currencies.isEmpty() || !m_onChanged)
            return;
        const Currency& chosen = index >= 0 && index < m_currencies.size() ? m_currencies[index] : m_currencies[baseIndex()];
        m_onChanged(chosen.isBase ? std::nullopt : std::optional<QString>(chosen.id));
    });
    // A failed read must not stop the form from opening: the picker then stays disabled with its
    // placeholder entry.
    try {
        if (database) {
            m_watch = database()->watch(
                {QStringLiteral("currencies")}, [](AppDatabase& db) { return db.currencies().select(); },
                [this](const std::vector<Currency>& rows) { setCurrencies(QList<Currency>(rows.begin(), rows.end())); });
        }
    } catch (const std::exception& error) {
        logDebug("Currency", QStringLiteral("currencies not read: ") + QString::fromUtf8(error.what()));
    }
    rebuild();
}

CurrencyChipPicker::~CurrencyChipPicker() = default;

void CurrencyChipPicker::setCurrencyId(std::optional<QString> currencyId)
{
    m_currencyId = std::move(currencyId);
    rebuild();
}

void CurrencyChipPicker::setCurrencies(QList<Currency> currencies)
{
    m_currencies = std::move(currencies);
    rebuild();
}

// Gives 0 for an empty list too, so callers check for rows before they use it as an index.
int CurrencyChipPicker::baseIndex() const
{
    for (int i = 0; i < m_currencies.size(); ++i) {
        if (m_currencies[i].isBase)
            return i;
    }
    return 0;
}

void CurrencyChipPicker::rebuild()
{
    // clear and addItem can send index signals, and a handler that calls a setter from there would
    // start a second rebuild inside the first. Both later ways out must reset the flag.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    clear();
    if (m_currencies.isEmpty()) {
        addItem(kv::t(QStringLiteral("baseCurrency")));
        setEnabled(false);
        m_rebuilding = false;
        return;
    }
    setEnabled(true);
    int shown = baseIndex();
    for (int i = 0; i < m_currencies.size(); ++i) {
        const Currency& currency = m_currencies[i];
        addItem(chipIcon(currencyChipText(currency), currencyChipColour(i)), currencyChipLabel(currency), currency.id);
        // An id without a matching row leaves shown on the base. With the base at row 0 and the
        // wanted id at row 2, shown goes from 0 to 2.
        if (m_currencyId && currency.id == *m_currencyId)
            shown = i;
    }
    setCurrentIndex(shown);
    m_rebuilding = false;
}

CurrencyConversionPreview::CurrencyConversionPreview(CurrencyChipPicker::Database database, std::function<QString()> tenantId,
                                                     QWidget* parent)
    : QLabel(parent)
    , m_database(std::move(database))
    , m_tenantId(std::move(tenantId))
{
    setObjectName(QStringLiteral("currencyConversionPreview"));
    QFont small = font();
    small.setItalic(true);
    small.setPointSizeF(small.pointSizeF() * 0.9);
    setFont(small);
    setStyleSheet(themedSheet(QStringLiteral("color: @accent;")));
    hide();
}

// No currency id stands for the base itself, so there is nothing to convert, and a zero amount
// gives no line either. An error while reading also ends in an empty text, which hides the label.
void CurrencyConversionPreview::setValue(const std::optional<QString>& currencyId, double amount)
{
    QString text;
    try {
        // An empty tenant is nobody signed in: the line reads nothing then.
        const QString tenant = m_tenantId ? m_tenantId() : QString();
        if (m_database && currencyId && amount != 0.0 && !tenant.isEmpty())
            text = currencyConversionPreviewText(*m_database(), tenant, currencyId, amount);
    } catch (const std::exception&) {
        text.clear();
    }
    // A label takes its direction from its text, and the base symbol (؋) would turn the English
    // line around and put itself after the amount: left to right it is kept in the order written,
    // right to left the mark gives the line the screen's direction.
    if (!text.isEmpty())
        text
            = layoutDirection() == Qt::RightToLeft ? QChar(0x200F) + text : QStringLiteral("\u200E\u202D") + text + QChar(0x202C);
    setText(text);
    setVisible(!text.isEmpty());
}
