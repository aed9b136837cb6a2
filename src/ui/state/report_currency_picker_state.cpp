/*
 * Works out what the currency chip reads, which menu entry is checked and which id a pick stores,
 * from the currencies, chosen id and view it was built with. Picking changes nothing here: the
 * answer goes to the caller, who has to store it.
 */
#include "ui/state/report_currency_picker_state.h"

#include "base/localization/translate.h"

ReportCurrencyPickerState::ReportCurrencyPickerState(std::vector<Currency> currencies, std::optional<QString> chosenId,
                                                     ReportCurrencyView view)
    : m_currencies(std::move(currencies))
    , m_chosenId(std::move(chosenId))
    , m_view(std::move(view))
{
}

QString ReportCurrencyPickerState::chipText() const
{
    return m_view.code.isEmpty() ? kv::t(QStringLiteral("currency"), QStringLiteral("Currency")) : m_view.code;
}

QList<ReportCurrencyEntry> ReportCurrencyPickerState::entries() const
{
    QList<ReportCurrencyEntry> out;
    for (const Currency& currency : m_currencies) {
        ReportCurrencyEntry entry;
        entry.id = currency.id;
        entry.text = currency.symbol.isEmpty() ? currency.code : currency.symbol + QStringLiteral("  ") + currency.code;
        entry.isBase = currency.isBase;
        entry.checked = m_chosenId ? currency.id == *m_chosenId : currency.isBase;
        out.append(entry);
    }
    return out;
}

std::optional<QString> ReportCurrencyPickerState::idAfterPicking(const QString& currencyId) const
{
    // An id that is not in the list gives none, the same answer as the base currency, so the
    // caller cannot tell the two apart.
    for (const Currency& currency : m_currencies)
        if (currency.id == currencyId)
            return currency.isBase ? std::nullopt : std::optional<QString>(currency.id);
    return std::nullopt;
}
