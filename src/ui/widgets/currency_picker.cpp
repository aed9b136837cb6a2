/*
 * Fills a combo box with the currencies read through a database watch and reports the user's pick
 * through a callback. New rows arrive in setCurrencies and a new choice in setCurrencyId; both
 * store their value and call rebuild, which fills the list afresh from the two. The base currency
 * is represented by no id at all, both in the entry's data and in what the callback receives.
 */
#include "ui/widgets/currency_picker.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"

CurrencyPicker::CurrencyPicker(Database database, std::optional<QString> currencyId,
                               std::function<void(std::optional<QString>)> onChanged, QWidget* parent)
    : QComboBox(parent)
    , m_currencyId(std::move(currencyId))
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("currencyPicker"));
    setFixedHeight(34);
    // activated fires on a user's pick, not on setCurrentIndex, so a rebuild doesn't report a
    // choice. The pick isn't stored in m_currencyId here; the owner hands it back through
    // setCurrencyId.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_rebuilding || !m_onChanged || index < 0)
            return;
        const QVariant value = itemData(index);
        m_onChanged(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
    // A failed read is logged and leaves the control without rows instead of failing the screen
    // that builds it.
    try {
        if (const auto db = database ? database() : nullptr) {
            m_watch = db->watch(
                {QStringLiteral("currencies")}, [](AppDatabase& d) { return d.currencies().select(); },
                [this](const std::vector<Currency>& rows) { setCurrencies(QList<Currency>(rows.begin(), rows.end())); });
        }
    } catch (const std::exception& error) {
        logDebug("Currency", QStringLiteral("currencies not read: ") + QString::fromUtf8(error.what()));
    }
    rebuild();
}

CurrencyPicker::~CurrencyPicker() = default;

void CurrencyPicker::setCurrencyId(std::optional<QString> currencyId)
{
    // Screens pass their choice on every redraw; an open list stays open when it is the same.
    if (currencyId == m_currencyId)
        return;
    m_currencyId = std::move(currencyId);
    rebuild();
}

void CurrencyPicker::setCurrencies(QList<Currency> currencies)
{
    // Taken before the rows are replaced, so that choiceOffered is emitted only when the answer
    // flips.
    const bool offered = offersChoice();
    m_currencies = std::move(currencies);
    rebuild();
    if (offered != offersChoice())
        emit choiceOffered(offersChoice());
    emit currenciesChanged();
}

std::optional<Currency> CurrencyPicker::shownCurrency() const
{
    // Follows the same fallback as rebuild: a matching non-base currency wins, otherwise the first
    // base row, and nothing if there is neither.
    std::optional<Currency> base;
    for (const Currency& currency : m_currencies) {
        if (currency.isBase) {
            if (!base)
                base = currency;
        } else if (m_currencyId && currency.id == *m_currencyId) {
            return currency;
        }
    }
    return base;
}

void CurrencyPicker::rebuild()
{
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    clear();
    // Shown again only inside a parent: a parentless control would open as a window.
    if (!offersChoice())
        hide();
    else if (!isWindow())
        show();
    if (offersChoice()) {
        // With rows base, A, B, the id of B gives shown 2, while an unknown id leaves shown at -1
        // and selects base at 0.
        int shown = -1;
        int base = -1;
        for (const Currency& currency : m_currencies) {
            if (currency.isBase) {
                addItem(currency.code + kv::t(QStringLiteral("baseSuffix"), QStringLiteral(" (base)")), QVariant());
                if (base < 0)
                    base = count() - 1;
            } else {
                addItem(currency.code, currency.id);
                if (m_currencyId && currency.id == *m_currencyId)
                    shown = count() - 1;
            }
        }
        // The base's own id, an unknown id and none all show the base entry.
        setCurrentIndex(shown >= 0 ? shown : base);
    }
    m_rebuilding = false;
}
