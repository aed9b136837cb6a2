/*
 * Works out what the receivables and payables screen shows without touching a widget: stored
 * lookups and filter choices become a balance request, and the rows that answer it become a table
 * model, tiles and a print. A load starts with beginBalances and ends with finishBalances or
 * failBalances, which take the key the load was started under and drop an answer whose key is no
 * longer the tab's. Both tabs share the lookups and the party type, but each keeps its own
 * filters, rows and error. shownBody reads that state to choose between progress, error and table.
 */
#include "features/reports/ar_ap_reports_state.h"

#include "domain/accounting/account_groups.h"
#include "ui/theme/palette.h"

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ReportPdfBuilder2 arApPrintBuilder(const ArApPrintInputs& inputs, const QString& languageCode, ReportLabelTranslator translator)
{
    // Hiding goes by the header's text, so inputs.hidden must hold the same strings as
    // inputs.headers. With six headers and the second hidden, visible becomes 0, 2, 3, 4, 5, and
    // every later cut uses these positions.
    QList<int> visible;
    for (int i = 0; i < inputs.headers.size(); ++i) {
        if (!inputs.hidden.contains(inputs.headers[i]))
            visible << i;
    }
    // value(i) gives an empty string where a row is shorter than the headers, so the remaining
    // cells stay under their own columns.
    const auto cut = [&visible](const QStringList& cells) {
        QStringList shown;
        for (int i : visible)
            shown << cells.value(i);
        return shown;
    };

    ReportPdfBuilder2 builder;
    builder.theme = ReportPdfTheme::create();
    builder.title = inputs.title;
    builder.meta << ReportMetaLine{inputs.dateLabel, inputs.dateText};
    if (inputs.groupLabel)
        builder.meta << ReportMetaLine{inputs.groupWord, *inputs.groupLabel};
    builder.meta << ReportMetaLine{inputs.scopeLabel, inputs.scopeText};
    // Width and alignment follow the column's original position, not its place among the visible
    // ones. If the party column is hidden, no column gets width 4 and the figures keep width 2.
    for (int i : visible)
        builder.columns << ReportPdfColumn{i == 0 ? 4 : 2, inputs.headers[i], i != 0};
    for (const QStringList& row : inputs.rows)
        builder.rows << cut(row);
    if (inputs.totals)
        builder.footer = cut(*inputs.totals);
    builder.letterhead = inputs.letterhead;
    builder.languageCode = languageCode;
    builder.translator = std::move(translator);
    return builder;
}

QString _ArApReportsScreenState::_partyType() const
{
    return m_vendorMode ? QStringLiteral("vendor") : QStringLiteral("customer");
}

void _ArApReportsScreenState::storeLookups(ArApLookups lookups)
{
    m_lookups = std::move(lookups);
    m_lookupsLoaded = true;
    m_lookupsError.reset();
}

void _ArApReportsScreenState::failLookups(const QString& error)
{
    m_lookupsError = error;
}

std::vector<Account> _ArApReportsScreenState::_partiesFor(int tab) const
{
    const QString type = _partyType();
    std::vector<Account> chosen;
    for (const Account& party : m_lookups.parties) {
        if (party.type != type)
            continue;
        if (group[tab] && party.groupId != group[tab])
            continue;
        chosen.push_back(party);
    }
    return chosen;
}

QList<ReportFilterOption> _ArApReportsScreenState::_groupOptions(const QString& languageCode) const
{
    const QString type = _partyType();
    QList<ReportFilterOption> options;
    for (const AccountGroup& g : m_lookups.groups) {
        if (g.type != type)
            continue;
        QList<AccountGroupName> names;
        for (const AccountGroupName& name : m_lookups.groupNames) {
            if (name.groupId == g.id)
                names << name;
        }
        options << ReportFilterOption{resolveGroupName(names, languageCode), g.id};
    }
    return options;
}

// Empty both when no group is chosen and when the chosen id is not among the loaded groups of the
// party type, for example before the lookups are in.
std::optional<QString> _ArApReportsScreenState::groupLabel(int tab, const QString& languageCode) const
{
    if (!group[tab])
        return std::nullopt;
    for (const ReportFilterOption& option : _groupOptions(languageCode)) {
        if (option.value == *group[tab])
            return option.label;
    }
    return std::nullopt;
}

// Names everything the query depends on besides the party type, which is fixed for the screen. The
// payable tab with group g7 and a scope set gives "baltrue|g7|false"; clearing the scope turns the
// last part into true.
QString _ArApReportsScreenState::waitKey(int tab) const
{
    return QStringLiteral("bal") + flag(tab == kPayable) + QLatin1Char('|') + group[tab].value_or(QStringLiteral("null"))
        + QLatin1Char('|') + flag(showAll(tab));
}

ArApTabRequest _ArApReportsScreenState::request(int tab) const
{
    ArApTabRequest request;
    request.entityType = _partyType();
    request.payableTab = tab == kPayable;
    request.showAll = showAll(tab);
    const std::vector<Account> chosen = _partiesFor(tab);
    // Only a chosen group fills allowedIds. Without one the field keeps its default, although
    // chosen then holds every party of the type.
    if (group[tab]) {
        QSet<QString> ids;
        for (const Account& party : chosen)
            ids.insert(party.id);
        request.allowedIds = std::move(ids);
    }
    if (request.showAll) {
        request.parties.reserve(chosen.size());
        for (const Account& party : chosen)
            request.parties.emplace_back(party.id, party.name);
    }
    return request;
}

void _ArApReportsScreenState::beginBalances(int tab, bool freshWait)
{
    TabRows& rows = m_tabs[tab];
    const QString key = waitKey(tab);
    // A reload under the same key keeps the old rows, so the table stays up while the new ones are
    // read. A new key drops them, as they answer a different filter.
    if (freshWait || key != rows.key) {
        rows.key = key;
        rows.rows.reset();
    }
    rows.error.reset();
    rows.loading = true;
}

void _ArApReportsScreenState::finishBalances(int tab, const QString& key, std::vector<PartyBalanceRow> result)
{
    TabRows& rows = m_tabs[tab];
    // If the scope changes while a query runs, the tab's key moves on and the first answer arrives
    // with the old one. Returning here leaves loading set for the newer query and keeps its rows
    // from being overwritten.
    if (key != rows.key)
        return;
    rows.rows = std::move(result);
    rows.error.reset();
    rows.loading = false;
}

void _ArApReportsScreenState::failBalances(int tab, const QString& key, const QString& error)
{
    TabRows& rows = m_tabs[tab];
    if (key != rows.key)
        return;
    // Earlier rows are kept, but shownBody puts the error ahead of them. The next beginBalances
    // clears the error, and under an unchanged key the old rows show again.
    rows.error = error;
    rows.loading = false;
}

QString _ArApReportsScreenState::shownBody(int tab) const
{
    // The lookups come first: until they are loaded, the tab's own rows and error are not looked
    // at. Further down, an empty result still counts as rows, so it shows a table and not endless
    // progress.
    if (!m_lookupsLoaded)
        return m_lookupsError ? QStringLiteral("error") : QStringLiteral("progress");
    if (m_tabs[tab].error)
        return QStringLiteral("error");
    return m_tabs[tab].rows ? QStringLiteral("table") : QStringLiteral("progress");
}

QStringList _ArApReportsScreenState::headers(int tab, const ArApTranslate& tr) const
{
    QStringList headers{tr(_partyType())};
    // The ageing columns exist on the receivable tab alone, giving six headers there and two on
    // the payable tab. The cells and totals in content must keep this count and order.
    if (tab == kReceivable) {
        headers << tr(QStringLiteral("age0to30")) << tr(QStringLiteral("age31to60")) << tr(QStringLiteral("age61to90"))
                << tr(QStringLiteral("age90plus"));
    }
    headers << tr(tab == kPayable ? QStringLiteral("payable") : QStringLiteral("receivable"));
    return headers;
}

QString _ArApReportsScreenState::printTitle(int tab, const ArApTranslate& tr) const
{
    return tr(m_vendorMode ? QStringLiteral("vendorBalances") : QStringLiteral("customerBalances")) + QStringLiteral(" — ")
        + tr(tab == kPayable ? QStringLiteral("payable") : QStringLiteral("receivable"));
}

QString _ArApReportsScreenState::printFileName(int tab) const
{
    return (m_vendorMode ? QStringLiteral("Vendor") : QStringLiteral("Customer")) + QLatin1Char('_')
        + (tab == kPayable ? QStringLiteral("Payable") : QStringLiteral("Receivable")) + QStringLiteral(".pdf");
}

ArApTabContent _ArApReportsScreenState::content(int tab, const ArApTranslate& tr) const
{
    const bool payable = tab == kPayable;
    ArApTabContent content;
    content.headers = headers(tab, tr);
    auto model = std::make_shared<ReportModel>();
    model->title = printTitle(tab, tr);
    model->pdfFileName = printFileName(tab);
    for (int i = 0; i < content.headers.size(); ++i)
        model->columns << ReportColumn{content.headers[i], i == 0 ? 4 : 2, i != 0, std::nullopt, std::nullopt};

    double b0 = 0, b30 = 0, b60 = 0, b90 = 0, shownTotal = 0;
    // Without rows the model still gets its columns and a totals line of zeros, so callers can use
    // the content before a load has finished.
    if (m_tabs[tab].rows) {
        for (const PartyBalanceRow& row : *m_tabs[tab].rows) {
            const double shown = payable ? row.payable : row.receivable;
            QList<ReportCell> cells{ReportCell::ofText(row.name)};
            if (!payable) {
                cells << ReportCell::ofMoney(row.b0) << ReportCell::ofMoney(row.b30) << ReportCell::ofMoney(row.b60)
                      << ReportCell::ofMoney(row.b90);
            }
            // An amount that isListedAmount turns down appears as a dash, yet it is still added to
            // shownTotal below.
            cells << (isListedAmount(shown) ? ReportCell::ofMoney(shown) : ReportCell::ofText(QStringLiteral("—")));
            model->addRow(std::move(cells));
            b0 += row.b0;
            b30 += row.b30;
            b60 += row.b60;
            b90 += row.b90;
            shownTotal += shown;
        }
    }
    // The totals line needs as many cells as a row: the word, four ageing sums and the total on
    // the receivable tab, the word and the total on the payable one.
    QList<ReportCell> totals{ReportCell::ofText(tr(QStringLiteral("total")))};
    if (!payable)
        totals << ReportCell::ofMoney(b0) << ReportCell::ofMoney(b30) << ReportCell::ofMoney(b60) << ReportCell::ofMoney(b90);
    totals << ReportCell::ofMoney(shownTotal);
    model->setTotals(std::move(totals));
    content.model = std::move(model);

    if (payable) {
        content.tiles << ArApTile{tr(QStringLiteral("totalPayable")), shownTotal, cssHex(tone::danger), QStringLiteral("quote")};
    } else {
        // The second tile repeats the sum of the oldest ageing column, so it agrees with that
        // column's figure in the totals line.
        content.tiles << ArApTile{tr(QStringLiteral("totalReceivable")), shownTotal, cssHex(tone::success),
                                  QStringLiteral("wallet")}
                      << ArApTile{tr(QStringLiteral("overdue90")), b90, cssHex(tone::danger), QStringLiteral("warning")};
    }
    return content;
}
