#pragma once

#include "features/shareholders/shareholders_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class ReportModel;

// The recorded other income: the currency filter as the frame's chip, the dates as its range
// (whole days), the page of fifteen read last.
class OtherIncomeListState : public ListFrameState {
public:
    OtherIncomeFilter filter(const QString& tenantId) const;
    void setResult(OtherIncomePage page)
    {
        setPage(page.slice.page);
        m_result = std::move(page);
    }
    const std::optional<OtherIncomePage>& result() const { return m_result; }
    // "noResults" when postings exist that the filters hide, "noData" when there are none.
    QString emptyKey() const;
    // Printing needs a row that passes the filters.
    bool mayPrint() const { return m_result && m_result->slice.total > 0; }

private:
    std::optional<OtherIncomePage> m_result;
};

// The other-income form without a window: what it holds, the checks of a save in their order,
// the request it posts and the reset after it.
class OtherIncomeFormState {
public:
    explicit OtherIncomeFormState(QDateTime now)
        : date(std::move(now))
    {
    }

    QString number = QStringLiteral("…");
    QDateTime date;
    std::optional<QString> ownerId;
    std::optional<QString> accountId;
    std::optional<QString> currencyId; // none: the base currency
    QString amount;
    QString description;

    // "selectAccount" when the owner or the account is not among the lists given, then
    // "enterAmount"; empty when the form may post.
    QString inputRefusal(const std::vector<Account>& owners, const std::vector<Account>& accounts) const;
    bool beginSave();
    void endSave() { m_saving = false; }
    bool saving() const { return m_saving; }
    OtherIncomeRequest request(const QString& debitedToLabel, const QString& creditedToLabel) const;
    // After a posting: no accounts, no amount or description, today; the currency stays.
    void reset(const QDateTime& now);

private:
    bool m_saving = false;
};

// The print of every filtered posting: its filter lines, seven columns, one line a posting and
// the total only when all of them are in one currency. tr gives a key's text in the interface
// language; the print translates the labels to its own.
ReportModel otherIncomeReport(const std::vector<OtherIncomeRow>& rows, const OtherIncomeFilter& filter,
                              const QString& filterCurrencyCode, const std::function<QString(const QString&)>& tr);
