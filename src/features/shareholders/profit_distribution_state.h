#pragma once

#include "domain/parties/shareholder_rules.h"
#include "features/shareholders/shareholders_queries.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The distribution of a period's profit, without a window: the period and its figures, the
// chosen currency and its rate, the split by balances, the checks and the request of a save.
// The tab draws it and runs the reads and the posting on the worker.
class ProfitDistributionState {
public:
    explicit ProfitDistributionState(const QDateTime& now);

    QString number = QStringLiteral("…");
    QDateTime distributionDate;
    QDateTime periodFrom;
    QDateTime periodTo;
    QString description;

    // The chosen currency: none for the base currency; the rate is base units per unit, 1 for
    // the base currency and for a stored rate that is not above 0.
    const std::optional<QString>& currencyId() const { return m_currencyId; }
    double rate() const { return m_rate; }
    const QString& currencyCode() const { return m_currencyCode; }
    void applyCurrency(const ShPickedCurrency& picked);

    // The figures of a period are asked for with a ticket; only the newest ticket's answer is
    // kept, so a late reply never overwrites the figures of the period now shown.
    int requestFigures() { return ++m_ticket; }
    bool takeFigures(int ticket, const ShPeriodFigures& figures);
    const ShPeriodFigures& figures() const { return m_figures; }
    bool figuresLoading() const { return m_taken != m_ticket; }

    // Net profit minus what was distributed, 0 within half a cent.
    double available() const;
    // A base amount in the chosen currency.
    double inPicked(double base) const;
    double availableInPicked() const { return inPicked(available()); }

    // The lists the split is made of; the split follows every new list.
    void setSplitInputs(ShSplitInputs inputs);
    const ShSplitInputs& splitInputs() const { return m_inputs; }
    const ShareholderSplit& split() const { return m_split; }
    // The shares the save posts, in cents of the chosen currency, adding up to the available amount.
    std::vector<ShareholderShare> shares() const;
    // The shareholders whose share comes from a negative balance, in list order.
    QStringList negativeNames() const;

    // The warning a save stops at: {title, message}; none when it may post.
    struct Refusal {
        QString titleKey;
        QString message;
        bool operator==(const Refusal&) const = default;
    };
    std::optional<Refusal> saveRefusal() const;
    // Not while a save runs, nor while the figures of the period are on their way (after a save
    // they still show what was just distributed): a second press posts nothing.
    bool mayStartSave() const { return !m_saving && !figuresLoading(); }
    bool beginSave();
    void endSave() { m_saving = false; }
    bool saving() const { return m_saving; }
    ShDistributionRequest request() const;
    // After a posting: the description emptied; dates, period and currency stay.
    void reset() { description.clear(); }

private:
    std::optional<QString> m_currencyId;
    double m_rate = 1.0;
    QString m_currencyCode;
    int m_ticket = 0;
    int m_taken = 0;
    ShPeriodFigures m_figures;
    ShSplitInputs m_inputs;
    ShareholderSplit m_split;
    bool m_saving = false;
};
