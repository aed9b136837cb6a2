#pragma once

#include "domain/reports/ar_ap_balances.h"
#include "domain/reports/report_model.h"
#include "print/report_pdf.h"
#include "ui/state/report_filter_dropdown_state.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using ArApTranslate = std::function<QString(const QString& key)>;

// One statistic tile of a balances tab: its label, the base amount it shows and its look.
struct ArApTile {
    QString label;
    double amount = 0.0;
    QString color; // cssHex(tone::danger) or cssHex(tone::success)
    QString icon;  // "wallet", "quote" or "warning"
};

// What one tab shows once its rows are in: the table's model (money cells in base currency,
// shown in the report currency), the tiles and the headers.
struct ArApTabContent {
    QStringList headers;
    std::shared_ptr<ReportModel> model;
    QList<ArApTile> tiles;
    bool hasRows() const { return model && !model->rows().empty(); }
};

// What a print of one tab takes at the time of the tap.
struct ArApPrintInputs {
    QString title;
    QString dateText;
    std::optional<QString> groupLabel;
    QString scopeText;
    QStringList headers;
    QList<QStringList> rows;
    std::optional<QStringList> totals;
    QSet<QString> hidden;
    QString dateLabel;
    QString groupWord;
    QString scopeLabel;
    PrintLetterhead letterhead;
};

// The printed tab: the shown columns only (4 parts for the party, 2 and right-aligned for the
// figures), the rows and totals cut to them, the date, group and scope lines above.
ReportPdfBuilder2 arApPrintBuilder(const ArApPrintInputs& inputs, const QString& languageCode, ReportLabelTranslator translator);

// The receivables and payables screen without widgets: per tab the hidden columns, the group
// and the scope; the lookup lists; and per tab the rows of the newest balance query.
class _ArApReportsScreenState {
public:
    static constexpr int kReceivable = 0;
    static constexpr int kPayable = 1;

    explicit _ArApReportsScreenState(bool vendorMode)
        : m_vendorMode(vendorMode)
    {
    }

    bool vendorMode() const { return m_vendorMode; }
    // "vendor" or "customer": the parties listed and the ledger's entity type.
    QString _partyType() const;

    std::array<QSet<QString>, 2> hidden;
    std::array<std::optional<QString>, 2> group;
    std::array<std::optional<QString>, 2> scope{QStringLiteral("outstanding"), QStringLiteral("outstanding")};

    const std::vector<Account>& parties() const { return m_lookups.parties; }
    const std::vector<AccountGroup>& groups() const { return m_lookups.groups; }
    const std::vector<AccountGroupName>& groupNames() const { return m_lookups.groupNames; }
    bool lookupsLoaded() const { return m_lookupsLoaded; }
    const std::optional<QString>& lookupsError() const { return m_lookupsError; }
    void storeLookups(ArApLookups lookups);
    // The lists stay empty and not loaded; the error shows with a retry.
    void failLookups(const QString& error);
    void retryLookups() { m_lookupsError.reset(); }

    // The tab's parties in loaded order: of the party type and, with a group chosen, in it.
    std::vector<Account> _partiesFor(int tab) const;
    // One choice per loaded group of the party type: its name in the language, its id.
    QList<ReportFilterOption> _groupOptions(const QString& languageCode) const;
    std::optional<QString> groupLabel(int tab, const QString& languageCode) const;
    bool showAll(int tab) const { return !scope[tab].has_value(); }
    // "bal" + payable flag + "|" + group id or "null" + "|" + show-all flag: a new key starts a new wait.
    QString waitKey(int tab) const;
    // What the balance query of the tab computes from the ledger rows.
    ArApTabRequest request(int tab) const;

    // A balance query of the tab starts: under a new key, or for a fresh wait (the tab was
    // opened), the progress shows; otherwise the old rows stay until the new ones arrive.
    void beginBalances(int tab, bool freshWait = false);
    // Only the answer to the tab's current key is kept.
    void finishBalances(int tab, const QString& key, std::vector<PartyBalanceRow> rows);
    void failBalances(int tab, const QString& key, const QString& error);
    bool loadingBalances(int tab) const { return m_tabs[tab].loading; }
    const std::optional<std::vector<PartyBalanceRow>>& balances(int tab) const { return m_tabs[tab].rows; }
    const std::optional<QString>& balanceError(int tab) const { return m_tabs[tab].error; }

    // "progress", "error" or "table".
    QString shownBody(int tab) const;
    ArApTabContent content(int tab, const ArApTranslate& tr) const;
    QStringList headers(int tab, const ArApTranslate& tr) const;
    // The title of the tab's print and its file name.
    QString printTitle(int tab, const ArApTranslate& tr) const;
    QString printFileName(int tab) const;

private:
    struct TabRows {
        QString key;
        bool loading = false;
        std::optional<std::vector<PartyBalanceRow>> rows;
        std::optional<QString> error;
    };

    bool m_vendorMode = false;
    ArApLookups m_lookups;
    bool m_lookupsLoaded = false;
    std::optional<QString> m_lookupsError;
    std::array<TabRows, 2> m_tabs;
};
