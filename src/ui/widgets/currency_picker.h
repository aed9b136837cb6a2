#pragma once

#include "database/schema_tables.h"

#include <QComboBox>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class LiveQuery;

// A compact choice of a currency by code, kept live over every currency row. The base currency
// is offered as its code + " (base)" and reported as none; an id that is the base's or matches
// no row shows the base. With at most one currency there is nothing to choose and the control
// hides itself.
class CurrencyPicker : public QComboBox {
    Q_OBJECT
public:
    using Database = std::function<std::shared_ptr<AppDatabase>()>;

    CurrencyPicker(Database database, std::optional<QString> currencyId, std::function<void(std::optional<QString>)> onChanged,
                   QWidget* parent = nullptr);
    ~CurrencyPicker() override;

    void setCurrencyId(std::optional<QString> currencyId);
    void setCurrencies(QList<Currency> currencies);
    // Whether there is a choice to offer (more than one currency).
    bool offersChoice() const { return m_currencies.size() > 1; }
    // The currency it shows: the chosen one, else the base; none before the rows are read.
    std::optional<Currency> shownCurrency() const;

signals:
    void choiceOffered(bool offered);
    // The currency rows were read or changed.
    void currenciesChanged();

private:
    void rebuild();

    std::optional<QString> m_currencyId;
    std::function<void(std::optional<QString>)> m_onChanged;
    QList<Currency> m_currencies;
    std::shared_ptr<LiveQuery> m_watch;
    bool m_rebuilding = false;
};
