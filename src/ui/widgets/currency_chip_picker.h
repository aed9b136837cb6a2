#pragma once

#include "database/schema_tables.h"

#include <QComboBox>
#include <QLabel>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class LiveQuery;

// The short mark of a currency: symbol and code, the code alone without a symbol, "—"
// without a code.
QString currencyChipText(const Currency& currency);
// Its entry: the English name (the code when that is empty) and " (base)" for the base.
QString currencyChipLabel(const Currency& currency);
// The chip colour of the currency at a position of the list.
QColor currencyChipColour(int position);

// A choice over every currency, kept live. The base currency is reported as none; the shown
// one is the given id's, else the base (the first flagged, else the first row).
class CurrencyChipPicker : public QComboBox {
    Q_OBJECT
public:
    using Database = std::function<std::shared_ptr<AppDatabase>()>;

    CurrencyChipPicker(Database database, std::optional<QString> currencyId,
                       std::function<void(std::optional<QString>)> onChanged, QWidget* parent = nullptr);
    ~CurrencyChipPicker() override;

    void setCurrencyId(std::optional<QString> currencyId);
    const QList<Currency>& currencies() const { return m_currencies; }
    void setCurrencies(QList<Currency> currencies);

private:
    void rebuild();
    int baseIndex() const;

    std::optional<QString> m_currencyId;
    std::function<void(std::optional<QString>)> m_onChanged;
    QList<Currency> m_currencies;
    std::shared_ptr<LiveQuery> m_watch;
    bool m_rebuilding = false;
};

// The line under an amount with its worth in the base currency, or nothing. It reads for the
// tenant given, and nothing while that is empty (nobody signed in).
class CurrencyConversionPreview : public QLabel {
    Q_OBJECT
public:
    CurrencyConversionPreview(CurrencyChipPicker::Database database, std::function<QString()> tenantId,
                              QWidget* parent = nullptr);
    void setValue(const std::optional<QString>& currencyId, double amount);

private:
    CurrencyChipPicker::Database m_database;
    std::function<QString()> m_tenantId;
};
