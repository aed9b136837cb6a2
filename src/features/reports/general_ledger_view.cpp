/*
 * Builds the general ledger tab: filters for account, group and journal type, a direction button,
 * a column chooser, three totals, one page of rows and a pager. The view reads no data itself;
 * each choice or page step goes out through a callback the caller supplied. The constructor makes
 * all the controls first and passes them to the base frame's build step at the end, together with
 * its own copy of the model.
 */
#include "features/reports/general_ledger_view.h"

#include "base/localization/translate.h"
#include "features/reports/sort_direction_button.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_filter_dropdown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {
namespace general_ledger_view {

const QColor kBlue(0x3B, 0x82, 0xF6);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kGreen(0x10, 0xB9, 0x81);

QStringList labelsOf(const QStringList& keys)
{
    QStringList labels;
    for (const QString& key : keys)
        labels.append(kv::t(key));
    return labels;
}

} // namespace general_ledger_view
} // namespace

// Lists the accounts whose code glAccountTypeOf recognises, ordered by code; the others are left
// out. Each option shows code and English name, while its value is the account's id, which is what
// a choice is matched by.
QList<ReportFilterOption> _GeneralLedgerView::accountOptions(const std::vector<CoaAccount>& accounts)
{
    // Pointers avoid copying the accounts for the sort; they stay valid because the vector they
    // point into is not changed here.
    std::vector<const CoaAccount*> shown;
    for (const CoaAccount& account : accounts) {
        if (glAccountTypeOf(account.accountCode))
            shown.push_back(&account);
    }
    // Codes compare as text, not as numbers, so "1000" comes before "200". The stable sort keeps
    // accounts with equal codes in the order they were given.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const CoaAccount* a, const CoaAccount* b) { return a->accountCode < b->accountCode; });
    QList<ReportFilterOption> options;
    for (const CoaAccount* account : shown)
        options.append({account->accountCode + QStringLiteral(" — ") + account->nameEn, account->id});
    return options;
}

_GeneralLedgerView::_GeneralLedgerView(const std::vector<CoaAccount>& accounts, std::shared_ptr<const ReportModel> model, Pages pages,
                                       std::optional<QString> accountId, std::optional<QString> group,
                                       std::optional<QString> journalType, Choice onAccount, Choice onGroup, Choice onJournalType,
                                       bool ascending, std::function<void()> onToggleDirection, QSet<QString> hidden,
                                       std::function<void(const QSet<QString>&)> onHidden, QWidget* parent)
    : LedgerViewFrame(parent)
{
    using namespace general_ledger_view;
    m_account = new ReportFilterDropdown(kv::t(QStringLiteral("account")), std::move(accountId), accountOptions(accounts),
                                         std::move(onAccount));
    m_account->setObjectName(QStringLiteral("ledgerAccountFilter"));
    QList<ReportFilterOption> groups;
    // Each word serves twice: as the translation key of the label and, untranslated, as the
    // option's value, so the value does not change with the language.
    for (const char* value : {"cash", "bank", "customer", "vendor", "shareholder"})
        groups.append({kv::t(QString::fromLatin1(value)), QString::fromLatin1(value)});
    m_group = new ReportFilterDropdown(kv::t(QStringLiteral("accountGroup")), std::move(group), groups, std::move(onGroup));
    m_group->setObjectName(QStringLiteral("ledgerGroupFilter"));
    m_journalType = new ReportFilterDropdown(kv::t(QStringLiteral("journalType")), std::move(journalType),
                                             {{kv::t(QStringLiteral("debitOnly")), QStringLiteral("debit")},
                                              {kv::t(QStringLiteral("creditOnly")), QStringLiteral("credit")}},
                                             std::move(onJournalType));
    m_journalType->setObjectName(QStringLiteral("ledgerJournalTypeFilter"));
    m_direction = new _SortDirectionButton(ascending, std::move(onToggleDirection));
    m_direction->setObjectName(QStringLiteral("ledgerDirection"));
    auto* columns = ledgerColumnFilter(QStringLiteral("rep_cols_financial_general_ledger"), labelsOf(generalLedgerColumnKeys()),
                                       std::move(onHidden));

    QList<ReportStat*> stats = ledgerStats(*model, {{QStringLiteral("totalDebit"), kBlue, ReportGlyph::ArrowUp},
                                                    {QStringLiteral("totalCredit"), kAmber, ReportGlyph::ArrowDown},
                                                    {QStringLiteral("netMovement"), kGreen, ReportGlyph::Chart}});

    // Triangles, which no line direction mirrors: they point toward where the pages go.
    auto* pager = new QWidget;
    pager->setObjectName(QStringLiteral("ledgerPager"));
    auto* row = new QHBoxLayout(pager);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    const bool rtl = isRightToLeft();
    // Makes one pager button. An empty callback means there is no page that way, and the button is
    // disabled and left unconnected. With pager as the connection's context, the callback is
    // dropped once the pager is destroyed.
    const auto step = [pager](const QString& name, const QString& glyph, const std::function<void()>& go) {
        auto* button = new QToolButton(pager);
        button->setObjectName(name);
        button->setText(glyph);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setEnabled(static_cast<bool>(go));
        if (go)
            QObject::connect(button, &QToolButton::clicked, pager, go);
        return button;
    };
    // A right-to-left layout puts the first button on the right, so the previous arrow has to
    // point right there to keep pointing outward; the next button takes the opposite glyph.
    m_previous = step(QStringLiteral("ledgerPreviousPage"), rtl ? QStringLiteral("▶") : QStringLiteral("◀"), pages.previous);
    row->addWidget(m_previous);
    // A count of 0 still reads as a total of 1, so an empty ledger does not show "of 0".
    m_pageText = new QLabel(kv::t(QStringLiteral("pageOf"), {{QStringLiteral("page"), QString::number(pages.page)},
                                                             {QStringLiteral("total"), QString::number(std::max(1, pages.count))}}),
                            pager);
    m_pageText->setObjectName(QStringLiteral("ledgerPageOf"));
    row->addWidget(m_pageText);
    m_next = step(QStringLiteral("ledgerNextPage"), rtl ? QStringLiteral("◀") : QStringLiteral("▶"), pages.next);
    row->addWidget(m_next);
    row->addStretch();
    // Hidden for a count of 0 or 1, when there is nowhere to step.
    pager->setVisible(pages.count > 1);

    // The table holds the one page read; the pager above steps through the others.
    auto page = std::make_shared<ReportModel>(*model);
    // Only the copy loses its paged row count; the model shared with the caller is const and keeps
    // its own.
    page->pagedRowCount.reset();
    build(kv::t(QStringLiteral("generalLedgerReport")), {m_account, m_group, m_journalType, m_direction}, columns, stats,
          std::move(page), kv::t(QStringLiteral("noGeneralLedgerEntries")), hidden, {}, pager);
}
