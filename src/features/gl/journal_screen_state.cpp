/*
 * Backs a journal voucher list with its loading, labelling, paging, posting and editing. Accounts
 * and their linked parties are cached in m_accounts and m_partyByCoa, which the line labels,
 * pickers and currency suggestions read. The mode is given at construction: period mode loads a
 * whole date range and filters, sorts and pages it in memory, while book mode asks the database
 * for one filtered page at a time. Writes pass a permission check first, go through the posting
 * helpers and then reload the list. Expected refusals and caught write errors come back in outcome
 * structs, as a translation key plus error text.
 */
#include "features/gl/journal_screen_state.h"

#include "base/localization/account_names.h"
#include "features/gl/journal_edit_state.h"
#include "ui/theme/palette.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "base/text_sort.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/currency_suggestion.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/journal_posting.h"
#include "domain/reports/report_format.h"
#include "session/permission_checks.h"

#include <QTime>

#include <algorithm>
#include <exception>

namespace {
namespace journal_screen_state {

const QString kDash = QStringLiteral("—");
// Lines on the account with this code are flagged by cardLines and left out of the card's title
// and amounts.
const QString kFxCode = QStringLiteral("4300");

// Fixed two decimals with no digit grouping, whatever the locale: 1234.5 becomes "1234.50".
QString amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

} // namespace journal_screen_state
} // namespace

// Prefixes the name with its type when one is known, so type "Cash" and name "Till" give "Cash:
// Till"; without a type the bare name is returned.
QString JournalLineWithAccount::labeled() const
{
    return typeLabel ? *typeLabel + QStringLiteral(": ") + name : name;
}

// The party type wins over the chart type, so a customer's account is grouped under "Customer" and
// not under "Asset". A type without an entry in the tables is returned as its raw code, so the
// label still groups such accounts together. These fixed English labels are also the first sort
// key in pickables, so changing one can move its group.
QString JournalPickableAccount::groupLabel() const
{
    static const QHash<QString, QString> parties = {
        {QStringLiteral("cash"), QStringLiteral("Cash")},
        {QStringLiteral("bank"), QStringLiteral("Bank")},
        {QStringLiteral("customer"), QStringLiteral("Customer")},
        {QStringLiteral("vendor"), QStringLiteral("Vendor")},
        {QStringLiteral("loan"), QStringLiteral("Loan")},
        {QStringLiteral("shareholder"), QStringLiteral("Shareholder")},
        {QStringLiteral("other_income"), QStringLiteral("Other Income")},
    };
    static const QHash<QString, QString> charts = {
        {QStringLiteral("asset"), QStringLiteral("Asset")},     {QStringLiteral("liability"), QStringLiteral("Liability")},
        {QStringLiteral("equity"), QStringLiteral("Equity")},   {QStringLiteral("income"), QStringLiteral("Income")},
        {QStringLiteral("expense"), QStringLiteral("Expense")},
    };
    if (party)
        return parties.value(party->type, party->type);
    return charts.value(account.accountType, account.accountType);
}

// Maps a stored type to a translation key and translates it. A party type decides the result
// alone: if it is unknown, the answer is null even when the chart type would have matched. For
// example, "other_income" looks up the key "otherIncome", while an unlisted party type on an
// "asset" account gives no label at all.
std::optional<QString> journalAccountTypeLabel(const TranslateFunction& translate, const std::optional<QString>& chartType,
                                               const std::optional<QString>& partyType)
{
    static const QHash<QString, QString> parties = {
        {QStringLiteral("cash"), QStringLiteral("cash")},
        {QStringLiteral("bank"), QStringLiteral("bank")},
        {QStringLiteral("customer"), QStringLiteral("customer")},
        {QStringLiteral("vendor"), QStringLiteral("vendor")},
        {QStringLiteral("loan"), QStringLiteral("loan")},
        {QStringLiteral("shareholder"), QStringLiteral("shareholder")},
        {QStringLiteral("other_income"), QStringLiteral("otherIncome")},
    };
    static const QHash<QString, QString> charts = {
        {QStringLiteral("asset"), QStringLiteral("asset")},     {QStringLiteral("liability"), QStringLiteral("liability")},
        {QStringLiteral("equity"), QStringLiteral("equity")},   {QStringLiteral("income"), QStringLiteral("incomeRevenue")},
        {QStringLiteral("expense"), QStringLiteral("expense")},
    };
    if (partyType) {
        const auto key = parties.find(*partyType);
        return key == parties.end() ? std::nullopt : std::optional<QString>(translate(*key));
    }
    if (!chartType)
        return std::nullopt;
    const auto key = charts.find(*chartType);
    return key == charts.end() ? std::nullopt : std::optional<QString>(translate(*key));
}

// Reduces a voucher to one headline. Each side is named by its first line in input order and the
// rest are counted. A simple voucher shows each side in its own currency; one with extra lines
// shows base currency totals, because its lines may be in different currencies and their original
// amounts cannot be added.
JournalEntryCardData journalCardData(const QString& baseCode, const QString& dateText, const std::optional<QString>& description,
                                     const std::optional<QString>& editedLabel, const std::vector<JournalCardLine>& lines,
                                     const std::optional<QString>& refLabel)
{
    using namespace journal_screen_state;
    // These point into the caller's vector, which outlives them because nothing but copied text
    // leaves this function.
    std::vector<const JournalCardLine*> debits;
    std::vector<const JournalCardLine*> credits;
    for (const JournalCardLine& line : lines) {
        if (line.isFxLine)
            continue;
        // A line with zero on both sides lands in neither list, so it affects neither the title
        // nor the count.
        if (line.debit > 0.0)
            debits.push_back(&line);
        if (line.credit > 0.0)
            credits.push_back(&line);
    }
    // The sizes are cast to int before subtracting, since an unsigned 0 - 1 would wrap to a huge
    // count. Two debits and one credit give 1 + 0 = 1, and an empty side gives max(-1, 0) = 0.
    const int extra = std::max<int>(int(debits.size()) - 1, 0) + std::max<int>(int(credits.size()) - 1, 0);
    JournalEntryCardData data;
    data.dateText = dateText;
    data.refLabel = refLabel;
    data.editedLabel = editedLabel;
    // A side without lines still gets a dash, so the arrow has something on both ends.
    data.title = (debits.empty() ? kDash : debits.front()->label) + QStringLiteral(" → ")
        + (credits.empty() ? kDash : credits.front()->label);
    if (extra > 0)
        data.title += QStringLiteral(" +") + QString::number(extra);
    if (description && !description->isEmpty())
        data.title += QStringLiteral(" — ") + account_names::journalDescription(*description);
    // Totals use the debit and credit fields and not originalAmount. Debits of 60 and 40 against a
    // credit of 100 show "100.00" on both sides, both labelled with baseCode.
    if (extra != 0) {
        double debit = 0.0;
        double credit = 0.0;
        for (const JournalCardLine* line : debits)
            debit += line->debit;
        for (const JournalCardLine* line : credits)
            credit += line->credit;
        data.debitText = amountText(debit);
        data.creditText = amountText(credit);
        data.debitCurrency = baseCode;
        data.creditCurrency = baseCode;
        return data;
    }
    // From here each side has at most one line. An empty side shows a dash and leaves its currency
    // unset.
    if (debits.empty()) {
        data.debitText = kDash;
    } else {
        // The amount as entered is preferred and the debit field is the fallback: a line with
        // debit 70 and original amount 250 shows "250.00" beside its own currency code.
        data.debitText = amountText(debits.front()->originalAmount.value_or(debits.front()->debit));
        data.debitCurrency = debits.front()->currencyCode;
    }
    if (credits.empty()) {
        data.creditText = kDash;
    } else {
        data.creditText = amountText(credits.front()->originalAmount.value_or(credits.front()->credit));
        data.creditCurrency = credits.front()->currencyCode;
    }
    return data;
}

// Both branches fill the same set of role names, so callers can look up a role without knowing the
// brightness. A role added to one branch needs its counterpart in the other.
JournalPalette journalPalette(bool dark)
{
    // The accent, cyan and the two tints are the same in both brightnesses.
    JournalPalette palette = {
        {QStringLiteral("accent"), tone::accent},   {QStringLiteral("cyan500"), hue::cyan500},
        {QStringLiteral("debitTint"), hue::red400}, {QStringLiteral("creditTint"), hue::emerald400},
        {QStringLiteral("saveBlue"), hue::sky400},
    };
    if (dark) {
        palette.insert(QStringLiteral("bg"), hue::night);
        palette.insert(QStringLiteral("cardBg"), hue::gray900);
        palette.insert(QStringLiteral("bdr"), hue::nightBorder);
        palette.insert(QStringLiteral("txt"), hue::gray200);
        palette.insert(QStringLiteral("mut"), hue::slate400);
        palette.insert(QStringLiteral("em400"), hue::emerald400);
    } else {
        palette.insert(QStringLiteral("bg"), hue::slate50);
        palette.insert(QStringLiteral("cardBg"), hue::white);
        palette.insert(QStringLiteral("bdr"), hue::gray200);
        palette.insert(QStringLiteral("txt"), hue::gray900);
        palette.insert(QStringLiteral("mut"), hue::slate500);
        // The role keeps its name in light mode but gets a darker green, so the key does not tell
        // the actual shade.
        palette.insert(QStringLiteral("em400"), hue::emerald600);
    }
    return palette;
}

// The form's clock value comes from m_env because the parameter has already been moved from.
// Members are initialised in declaration order, so m_env has to stay declared before m_form.
JournalScreenState::JournalScreenState(GlEnvironment environment, bool bookMode, TranslateFunction translate)
    : m_env(std::move(environment))
    , m_bookMode(bookMode)
    , m_translate(std::move(translate))
    , m_form(m_env.now())
{
}

// The subscription's callback captures this, so it has to be cancelled before the object goes
// away.
JournalScreenState::~JournalScreenState()
{
    if (m_refTypesSub)
        m_refTypesSub->cancel();
}

// An empty translate function is allowed and falls back to the global lookup.
QString JournalScreenState::translate(const QString& key) const
{
    return m_translate ? m_translate(key) : kv::t(key);
}

// Each loader has its own try block, so a failed read does not keep the following ones from
// running. Accounts come first because period entries are labelled through lineOf, which reads the
// account and party caches; the other order would leave dashes in place of names.
void JournalScreenState::loadAll()
{
    m_loading = true;
    for (void (JournalScreenState::*load)() :
         {&JournalScreenState::loadAccounts, &JournalScreenState::loadPeriodEntries, &JournalScreenState::loadUserNames}) {
        try {
            (this->*load)();
        } catch (const std::exception&) {
            // What was read stays; the empty state offers "retry".
        }
    }
    m_loading = false;
}

// Both caches are built in locals and assigned together at the end. If either read throws, the old
// pair stays and the two still match each other.
void JournalScreenState::loadAccounts()
{
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    std::vector<CoaAccount> accounts = loadCoaAccounts(*db, m_env.tenant());
    QHash<QString, Account> parties;
    // Parties without a linked chart account cannot be joined and are skipped. If two parties
    // share a chart account, the later one read replaces the earlier one in the hash.
    for (Account& party : loadLivePartyAccounts(*db, m_env.tenant()))
        if (party.coaAccountId && !party.coaAccountId->isEmpty())
            parties.insert(*party.coaAccountId, std::move(party));
    m_accounts = std::move(accounts);
    m_partyByCoa = std::move(parties);
}

// Fills the id to name map that editedLabel uses. The old map is replaced only after the whole
// read has succeeded.
void JournalScreenState::loadUserNames()
{
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    QHash<QString, QString> names;
    for (const User& user : db->users().select())
        names.insert(user.id, user.name);
    m_userNames = std::move(names);
}

// Joins a stored line with the cached chart account and party. An account missing from the cache
// leaves dashes for code and name, but a party found under the same id can still supply the type
// label.
JournalLineWithAccount JournalScreenState::lineOf(const JournalLine& line) const
{
    using namespace journal_screen_state;
    JournalLineWithAccount out{line, kDash, kDash, std::nullopt, false};
    const auto chart
        = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const CoaAccount& a) { return a.id == line.coaAccountId; });
    const auto party = m_partyByCoa.find(line.coaAccountId);
    std::optional<QString> partyType;
    if (party != m_partyByCoa.end())
        partyType = party->type;
    if (chart != m_accounts.end()) {
        out.code = chart->accountCode;
        out.name = chart->nameEn;
    }
    out.typeLabel = journalAccountTypeLabel([this](const QString& key) { return translate(key); },
                                            chart == m_accounts.end() ? std::nullopt : std::optional<QString>(chart->accountType),
                                            partyType);
    return out;
}

// In book mode this hands over to loadBookPage, so callers can reload without knowing the mode. In
// period mode the range comes from the selected year, else from the active year, else from today's
// midnight with no end. Database errors in period mode reach the caller and leave the old entries,
// since they are replaced last.
void JournalScreenState::loadPeriodEntries()
{
    if (m_bookMode) {
        loadBookPage();
        return;
    }
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    const QDateTime today(m_env.now().date(), QTime(0, 0));
    QDateTime start = today;
    std::optional<QDateTime> end;
    if (m_selectedYear) {
        start = m_selectedYear->startDate;
        end = fiscalPeriodEnd(m_selectedYear->endDate);
    } else if (m_fyView.activeYear) {
        start = m_fyView.activeYear->startDate;
        end = FiscalYearX{*m_fyView.activeYear}.lastInstant();
    }
    std::vector<JournalWithLines> entries;
    for (const JournalVoucher& voucher : loadJournalVouchers(*db, m_env.tenant(), start, end)) {
        JournalWithLines entry{voucher.entry, {}};
        for (const JournalLine& line : voucher.lines)
            entry.lines.push_back(lineOf(line));
        entries.push_back(std::move(entry));
    }
    m_entries = std::move(entries);
    // A period reload goes back to the first page, because the old page number may not exist in
    // the new list. Book mode has returned before this and keeps its page.
    m_page = 0;
}

// Collects all that decides which book rows appear and in what order. loadBookPage compares this
// value with the previous one to judge whether its cursor still applies, so sort direction belongs
// here as much as the filters do.
JournalBookFilter JournalScreenState::bookFilter() const
{
    return JournalBookFilter{.from = m_bookFrom,
                             .to = m_bookTo,
                             .accountCode = m_bookAccount ? std::optional<QString>(m_bookAccount->accountCode) : std::nullopt,
                             .referenceType = m_bookRefType,
                             .ascending = m_ascending};
}

// Reads the page numbered m_page and its totals. The totals, cursor and rows are stored only after
// the query has succeeded, so a failed read leaves the previous list and its cursor as they were.
void JournalScreenState::loadBookPage()
{
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    const JournalBookFilter filter = bookFilter();
    // A cursor describes a position in one particular filtered and ordered list. After a change of
    // filter or direction it would point into the wrong list, so it is withheld and the page is
    // found from its number alone.
    const bool sameList = m_cursorFilter && *m_cursorFilter == filter;
    JournalBookPage page;
    try {
        page = loadJournalBookPage(*db, m_env.tenant(), filter, m_page, sameList ? m_cursor : std::nullopt);
    } catch (const std::exception&) {
        // The list keeps what it showed.
        return;
    }
    m_bookTotal = page.total;
    m_bookDebit = page.debit;
    m_bookCredit = page.credit;
    // The cursor and the filter it was made for must be stored together; the comparison above
    // depends on their being a pair.
    m_cursor = page.cursor(m_page);
    m_cursorFilter = filter;
    std::vector<JournalWithLines> entries;
    const TranslateFunction tr = [this](const QString& key) { return translate(key); };
    for (const JournalBookRow& row : page.rows) {
        JournalWithLines entry{row.entry, {}};
        // Code, name and types arrive with the row here, so unlike lineOf this does not need the
        // account caches to be loaded.
        for (const JournalBookLine& line : row.lines)
            entry.lines.push_back({line.line, line.code, account_names::chartAccount(line.code, line.name),
                                   journalAccountTypeLabel(tr, line.accountType, line.partyType), line.highlighted});
        entries.push_back(std::move(entry));
    }
    m_entries = std::move(entries);
}

// Sets the direction without reloading. In book mode, call it before loading a page, or the rows
// already held keep their old order. A missing preference leaves the current direction, and a
// stored value other than "1" means descending.
void JournalScreenState::loadSortPref()
{
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    if (const std::optional<QString> stored = db->getPref(kSortPrefKey))
        m_ascending = *stored == QStringLiteral("1");
}

// Does nothing outside book mode or without a database. A repeated call cancels the earlier
// subscription first, so one change does not run two callbacks. The new list is stored before
// onChange runs, so the callback already sees it.
void JournalScreenState::watchReferenceTypes(std::function<void()> onChange)
{
    const auto db = m_env.openDatabase();
    if (!m_bookMode || !db)
        return;
    if (m_refTypesSub)
        m_refTypesSub->cancel();
    m_refTypesSub
        = watchJournalReferenceTypes(*db, m_env.tenant(), [this, onChange = std::move(onChange)](const QStringList& types) {
              m_refTypes = types;
              if (onChange)
                  onChange();
          });
}

// Takes over a new fiscal year view and drops the selected year if it is no longer among the
// closed ones, since its period is no longer offered. The result comes from the latch in period
// mode. In book mode the latch is not consulted at all, because the && stops before it.
bool JournalScreenState::applyFiscalYearView(const FiscalYearView& view)
{
    m_fyView = view;
    if (m_selectedYear) {
        const bool stillClosed = std::any_of(view.closedYears.begin(), view.closedYears.end(),
                                             [&](const FiscalYear& y) { return y.id == m_selectedYear->id; });
        if (!stillClosed)
            m_selectedYear.reset();
    }
    return !m_bookMode && m_fyLatch.shouldApply(view.activeYear);
}

void JournalScreenState::selectYear(const std::optional<FiscalYear>& year)
{
    m_selectedYear = year;
    // The view needs the same year as m_selectedYear: one picks the range that is loaded, the
    // other is asked by listView which dates to show.
    m_fyView.selectedYear = year;
    m_page = 0;
    loadPeriodEntries();
}

// Lists the accounts a voucher may use: those linked to a party that is not blocked, plus code
// 3900, which may appear without a party. Other chart accounts without a party are left out. A
// blocked party removes its account even if the code is 3900.
std::vector<JournalPickableAccount> JournalScreenState::pickables() const
{
    std::vector<JournalPickableAccount> out;
    for (const CoaAccount& account : m_accounts) {
        const auto party = m_partyByCoa.find(account.id);
        if (party == m_partyByCoa.end() && account.accountCode != QStringLiteral("3900"))
            continue;
        if (party != m_partyByCoa.end() && party->isBlocked)
            continue;
        out.push_back({account, party == m_partyByCoa.end() ? std::nullopt : std::optional<Account>(*party)});
    }
    // Plain code-unit order, as the pickers have always grouped.
    std::stable_sort(out.begin(), out.end(), [](const JournalPickableAccount& a, const JournalPickableAccount& b) {
        const int group = QString::compare(a.groupLabel(), b.groupLabel(), Qt::CaseSensitive);
        // The name decides only within a group, and a stable sort keeps equal names in loaded
        // order.
        return group != 0 ? group < 0 : QString::compare(a.account.nameEn, b.account.nameEn, Qt::CaseSensitive) < 0;
    });
    return out;
}

// Searches the pickable accounts, so a blocked or unlinked account has no name here even if it is
// in m_accounts. Each call rebuilds and sorts that list, which matters if it is used in a loop.
std::optional<QString> JournalScreenState::nameFor(const QString& coaAccountId) const
{
    for (const JournalPickableAccount& pickable : pickables())
        if (pickable.account.id == coaAccountId)
            return pickable.account.nameEn;
    return std::nullopt;
}

double JournalScreenState::rateFor(const std::vector<Currency>& currencies, const std::optional<QString>& currencyId)
{
    return JournalVoucherForm::rateFor(currencies, currencyId);
}

// Book rows have to be read again because the database orders them, and the changed filter also
// retires the cursor. Period mode needs no reload, since listView sorts by m_ascending each time
// it is called.
void JournalScreenState::toggleSort()
{
    m_ascending = !m_ascending;
    m_page = 0;
    if (const auto db = m_env.openDatabase()) {
        try {
            db->setPref(kSortPrefKey, m_ascending ? QStringLiteral("1") : QStringLiteral("0"));
        } catch (const std::exception&) {
            // The direction still applies now; it is only not remembered.
        }
    }
    if (m_bookMode)
        loadBookPage();
}

// Builds the text that period mode sorts by: debit leg, credit leg, then the description. A
// missing leg becomes a dash, so incomplete entries still sort among the others.
QString JournalScreenState::entrySortLabel(const JournalWithLines& entry)
{
    using namespace journal_screen_state;
    const JournalVoucherLegs legs = journalVoucherLegs(entry);
    const JournalLineWithAccount* debit = legs.debit;
    const JournalLineWithAccount* credit = legs.credit;
    QString label = (debit ? debit->labeled() : kDash) + QStringLiteral(" → ") + (credit ? credit->labeled() : kDash);
    if (entry.entry.description && !entry.entry.description->isEmpty())
        label += QStringLiteral(" — ") + account_names::journalDescription(*entry.entry.description);
    return label;
}

// Works out the visible page without changing any state. The returned pointers refer to elements
// of m_entries and become invalid when a load replaces that vector, so a view must not be kept
// across a reload.
JournalScreenState::ListView JournalScreenState::listView() const
{
    ListView view;
    std::vector<const JournalWithLines*> all;
    for (const JournalWithLines& entry : m_entries)
        if (m_bookMode || m_fyView.showsDate(entry.entry.entryDate))
            all.push_back(&entry);
    if (!m_bookMode) {
        // Labels are built once per entry before sorting; building them in the comparator would
        // repeat that work for each comparison.
        std::vector<std::pair<QString, const JournalWithLines*>> labelled;
        for (const JournalWithLines* entry : all)
            labelled.emplace_back(entrySortLabel(*entry), entry);
        std::stable_sort(labelled.begin(), labelled.end(),
                         [this](const auto& a, const auto& b) { return compareForSort(a.first, b.first, m_ascending) < 0; });
        all.clear();
        for (const auto& [label, entry] : labelled)
            all.push_back(entry);
    }
    // In book mode m_entries holds one page, so the count has to come from the stored total
    // instead.
    view.count = m_bookMode ? int(m_bookTotal) : int(all.size());
    // Rounds up, with at least one page for an empty list. With a page size of 20, 41 entries give
    // (41 + 19) / 20 = 3 pages, and 0 entries give 0, raised to 1.
    view.pageCount = std::max(1, (view.count + kPageSize - 1) / kPageSize);
    // An m_page past the end shows the last page. The member itself is not changed, so callers
    // should read the page from the view.
    view.page = std::clamp(m_page, 0, view.pageCount - 1);
    if (m_bookMode) {
        // The loaded rows already are the page; slicing them by page number again would leave
        // later pages empty.
        view.shown = all;
    } else {
        const int start = view.page * kPageSize;
        for (int i = start; i < std::min<int>(start + kPageSize, int(all.size())); ++i)
            view.shown.push_back(all[size_t(i)]);
    }
    return view;
}

// Negative numbers become 0 here, while the upper end is left to listView, which knows the page
// count.
void JournalScreenState::setPage(int page)
{
    m_page = std::max(page, 0);
    if (m_bookMode)
        loadBookPage();
}

// Applies a filter change, then returns to the first page before reading, since the old page
// number belonged to another list. The change runs immediately, which is why the setters may
// capture their parameters by reference.
void JournalScreenState::bookFiltersChanged(const std::function<void()>& change)
{
    change();
    m_page = 0;
    loadBookPage();
}

// Both ends are set in one change, so the book is read once and not with a half-updated range in
// between.
void JournalScreenState::setBookRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    bookFiltersChanged([&] {
        m_bookFrom = std::move(from);
        m_bookTo = std::move(to);
    });
}

void JournalScreenState::setBookAccount(std::optional<CoaAccount> account)
{
    bookFiltersChanged([&] { m_bookAccount = std::move(account); });
}

void JournalScreenState::setBookRefType(std::optional<QString> type)
{
    bookFiltersChanged([&] { m_bookRefType = std::move(type); });
}

QString JournalScreenState::currencyCodeFor(const std::optional<QString>& currencyId, const std::vector<Currency>& currencies)
{
    return JournalVoucherForm::codeFor(currencies, currencyId);
}

// Prepares lines for journalCardData, with the currency id resolved to a code and the kFxCode
// lines flagged for it to skip.
std::vector<JournalCardLine> JournalScreenState::cardLines(const JournalWithLines& entry,
                                                           const std::vector<Currency>& currencies) const
{
    using namespace journal_screen_state;
    std::vector<JournalCardLine> lines;
    for (const JournalLineWithAccount& line : entry.lines)
        lines.push_back({line.labeled(), line.line.debit, line.line.credit, line.line.originalAmount,
                         currencyCodeFor(line.line.currencyId, currencies), line.code == kFxCode});
    return lines;
}

// Null for an entry that was never updated. If the updater is absent or not in m_userNames, the
// label ends after the date, with no dangling separator.
std::optional<QString> JournalScreenState::editedLabel(const JournalEntry& entry) const
{
    if (!entry.updatedAt)
        return std::nullopt;
    QString label = translate(QStringLiteral("edited")) + QLatin1Char(' ') + dualDateText(*entry.updatedAt);
    const QString name = entry.updatedBy ? m_userNames.value(*entry.updatedBy) : QString();
    if (!name.isEmpty())
        label += QStringLiteral("  ·  ") + name;
    return label;
}

JournalEntryCardData JournalScreenState::cardData(const JournalWithLines& entry, const std::vector<Currency>& currencies) const
{
    std::optional<QString> refLabel;
    if (m_bookMode)
        refLabel = journalRefTypeLabelFor([this](const QString& key) { return translate(key); }, entry.entry.referenceType);
    // Looking up a null currency id supplies the code that the card uses as its base currency for
    // summed amounts.
    return journalCardData(currencyCodeFor(std::nullopt, currencies), dualDateText(entry.entry.entryDate),
                           entry.entry.description, editedLabel(entry.entry), cardLines(entry, currencies), refLabel);
}

// Chooses why an entry cannot be edited. A non-empty reference type other than "exchange_journal"
// points to a source document; a null, empty or "exchange_journal" type gets the multi-leg hint.
QString JournalScreenState::readOnlyHintKey(const JournalEntry& entry)
{
    const QString type = entry.referenceType.value_or(QString());
    return !type.isEmpty() && type != QStringLiteral("exchange_journal") ? QStringLiteral("entryFromDocumentHint")
                                                                         : QStringLiteral("entryMultiLegHint");
}

// Without a permissions object the action is allowed; canEdit, canDelete and guardAdd follow the
// same rule.
bool JournalScreenState::canAdd() const
{
    return !m_env.permissions || can(*m_env.permissions, PermAction::add, kModule);
}

void JournalScreenState::debitAccountChanged(const QString& coaAccountId)
{
    // Two levels of optional keep two cases apart. The outer one stays empty when there is no
    // party, no database or the lookup fails; once it is set, the inner one may still hold a null
    // currency id as the suggestion.
    std::optional<std::optional<QString>> suggestion;
    const auto party = m_partyByCoa.find(coaAccountId);
    const auto db = m_env.openDatabase();
    if (party != m_partyByCoa.end() && db) {
        try {
            suggestion = suggestDefaultCurrencyId(*db, party->id, party->type, m_env.tenant());
        } catch (const std::exception&) {
            // No suggestion: the currencies stay as they are.
        }
    }
    // The form is told of the new account in every case, since a missing suggestion must not block
    // the selection.
    m_form.debitAccountChanged(coaAccountId, suggestion);
}

// The sides are of the same type, so swapping credit and debit compiles without complaint and
// reverses the voucher. Credit comes first here.
ExchangeVoucher JournalScreenState::voucherOf(const ExchangeVoucherSide& credit, const ExchangeVoucherSide& debit,
                                              const QDateTime& date, const QString& entryId, const QString& narration,
                                              bool isNew) const
{
    ExchangeVoucher voucher;
    voucher.credit = credit;
    voucher.debit = debit;
    voucher.date = date;
    voucher.voucherId = entryId;
    voucher.isNew = isNew;
    // Names are looked up when the service asks for them. The lambda holds this, so the voucher
    // must not outlive the screen state.
    voucher.accountLabel = [this](const QString& id) { return nameFor(id).value_or(QString()); };
    voucher.memo = narration;
    return voucher;
}

namespace {
namespace journal_screen_state {

// For actions that cannot go on without a database: it throws, where the loaders simply return.
// Callers keep the returned pointer in a local, because the services work on a reference to the
// database.
std::shared_ptr<AppDatabase> requireDatabase(const GlEnvironment& env)
{
    auto db = env.openDatabase();
    if (!db)
        throw std::runtime_error("No active database. Please select an account.");
    return db;
}

// Turns an empty user id into null, so that "no user" is not passed on as an id.
std::optional<QString> userOf(const GlEnvironment& env)
{
    const QString user = env.user();
    return user.isEmpty() ? std::nullopt : std::optional<QString>(user);
}

} // namespace journal_screen_state
} // namespace

// Posts a voucher and returns the difference the service reports. Note the order: credit before
// debit, the reverse of updateJournalEntry. Errors from the database or the service pass through
// to the caller, and the push is then not reached.
double JournalScreenState::postJournalEntry(const ExchangeVoucherSide& credit, const ExchangeVoucherSide& debit,
                                            const QDateTime& date, const QString& entryId, const QString& narration, bool isNew)
{
    using namespace journal_screen_state;
    const auto db = requireDatabase(m_env);
    ExchangeJournalService service(*db, m_env.tenant(), userOf(m_env));
    const ExchangeJournalPosted posted = service.post(voucherOf(credit, debit, date, entryId, narration, isNew));
    // Posting can create an account that the cache lacks. Adding it here lets lineOf name its
    // lines on the next period reload, which does not read the accounts again.
    if (posted.createdGainLossAccount)
        m_accounts.push_back(*posted.createdGainLossAccount);
    m_env.push();
    return posted.difference;
}

// Takes debit before credit, unlike postJournalEntry, and turns them round for voucherOf. Both
// sides share a type, so the compiler will not catch a mix-up.
double JournalScreenState::updateJournalEntry(const QString& entryId, const ExchangeVoucherSide& debit,
                                              const ExchangeVoucherSide& credit, const QDateTime& date, const QString& narration)
{
    using namespace journal_screen_state;
    const auto db = requireDatabase(m_env);
    ExchangeJournalService service(*db, m_env.tenant(), userOf(m_env));
    const ExchangeJournalPosted posted = service.update(entryId, voucherOf(credit, debit, date, entryId, narration, false));
    if (posted.createdGainLossAccount)
        m_accounts.push_back(*posted.createdGainLossAccount);
    m_env.push();
    return posted.difference;
}

bool JournalScreenState::canEdit() const
{
    return !m_env.permissions || can(*m_env.permissions, PermAction::edit, kModule);
}

bool JournalScreenState::canDelete() const
{
    return !m_env.permissions || can(*m_env.permissions, PermAction::delete_, kModule);
}

// The accounts are reloaded first because debitAccountChanged looks up the new account's party in
// the cache and would otherwise find no currency suggestion.
void JournalScreenState::accountCreated(const QString& coaAccountId, bool debitSide)
{
    loadAccounts();
    if (debitSide)
        debitAccountChanged(coaAccountId);
    else
        m_form.creditAccountChanged(coaAccountId);
}

bool JournalScreenState::guardAdd() const
{
    return !m_env.permissions || guardPermission(*m_env.permissions, PermAction::add, kModule);
}

// Checks whether an entry can be opened and gathers what the editor needs. On refusal, error holds
// translated text and state stays null. Without a database the editor still opens, with no
// currencies and no user names.
JournalScreenState::EditOpening JournalScreenState::openEdit(const JournalWithLines& entry) const
{
    EditOpening opening;
    // The fiscal year is tested before the legs, so an entry in a locked year gives that reason
    // even if it also lacks a leg.
    if (const std::optional<FiscalYear> year = m_fyView.lockingYear(entry.entry.entryDate)) {
        opening.error = translate(QStringLiteral("fiscalYearReadOnlyHint")) + QStringLiteral(" — ") + account_names::fiscalYearName(year->name, m_translate)
            + QStringLiteral(" (") + fmtDate(year->startDate) + QStringLiteral(" – ") + fmtDate(FiscalYearX{*year}.lastInstant())
            + QStringLiteral(")");
        return opening;
    }
    const JournalVoucherLegs legs = journalVoucherLegs(entry);
    if (!legs.debit || !legs.credit) {
        opening.error = translate(QStringLiteral("entryMissingLeg"));
        return opening;
    }
    const auto db = m_env.openDatabase();
    std::vector<Currency> currencies;
    if (db)
        currencies = db->currencies().select();
    opening.state = std::make_unique<JournalEditState>(entry, legs, std::move(currencies), canEdit(), canDelete());
    QStringList ids;
    // The same person often created, updated and verified an entry, so repeated ids are dropped
    // along with null and empty ones.
    for (const std::optional<QString>& id : {entry.entry.createdBy, entry.entry.updatedBy, entry.entry.verifiedBy})
        if (id && !id->isEmpty() && !ids.contains(*id))
            ids.append(*id);
    if (db && !ids.isEmpty()) {
        QString marks;
        SqlArgs args;
        for (const QString& id : ids) {
            // One placeholder per id, so three ids produce "?, ?, ?". The ids themselves are bound
            // as arguments and never become part of the SQL text.
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            args.push_back(id);
        }
        for (const User& user : db->users().select(Query{.where = QStringLiteral("\"id\" IN (") + marks + u')', .args = args}))
            opening.state->usersById.insert(user.id, user);
    }
    return opening;
}

// Used after a write that has already succeeded: a failed reload must not make the write look
// failed.
void JournalScreenState::reloadQuietly()
{
    try {
        loadPeriodEntries();
    } catch (const std::exception&) {
        // The write stands; "refresh" reads the list again.
    }
}

// Returns the translation key of the first obstacle to a preview, accounts before amounts, or null
// if there is none.
std::optional<QString> JournalScreenState::previewRefusal(const JournalEditState& edit) const
{
    if (edit.fields.debitAccountId.isEmpty() || edit.fields.creditAccountId.isEmpty())
        return QStringLiteral("selectBothDebitCreditAccount");
    // Written as "not greater than zero" so that NaN is refused along with zero and negative
    // amounts.
    if (!(JournalVoucherForm::amountOf(edit.fields.debitText) > 0.0)
        || !(JournalVoucherForm::amountOf(edit.fields.creditText) > 0.0))
        return QStringLiteral("enterDebitCreditAmount");
    return std::nullopt;
}

JournalVoucherValues JournalScreenState::voucherValues(const JournalEditState& edit, double difference) const
{
    return voucherValues(edit.fields, edit.entryDate, edit.entry().id, difference);
}

// Resolves a form into the values a printed voucher shows. It writes nothing, but throws if no
// database is open or a currency cannot be resolved, so callers decide what such a failure means
// for them.
JournalVoucherValues JournalScreenState::voucherValues(const JournalVoucherForm& fields, const QDateTime& date,
                                                       const QString& entryId, double difference) const
{
    using namespace journal_screen_state;
    const auto db = requireDatabase(m_env);
    const QString tenant = m_env.tenant();
    JournalVoucherValues values;
    // A currency that is gone throws here, before anything is written or shown.
    values.debitCurrencyCode = resolveCurrency(*db, tenant, fields.debitCurrencyId).code;
    values.creditCurrencyCode = resolveCurrency(*db, tenant, fields.creditCurrencyId).code;
    const std::optional<Currency> base = getBaseCurrency(*db, tenant);
    // A missing base currency is tolerated and gives an empty symbol, unlike the two voucher
    // currencies above.
    values.baseSymbol = base ? base->symbol : QString();
    values.debitAccountId = fields.debitAccountId;
    values.creditAccountId = fields.creditAccountId;
    values.debitAccountName = nameFor(fields.debitAccountId).value_or(QString());
    values.creditAccountName = nameFor(fields.creditAccountId).value_or(QString());
    values.debitCurrencyId = fields.debitCurrencyId;
    values.creditCurrencyId = fields.creditCurrencyId;
    values.debitAmount = JournalVoucherForm::amountOf(fields.debitText);
    values.creditAmount = JournalVoucherForm::amountOf(fields.creditText);
    values.difference = difference;
    values.date = date;
    values.entryId = entryId;
    values.narration = fields.narration.trimmed();
    return values;
}

// Returns an untouched outcome when the edit is busy or permission is denied, and a message key
// when the form refuses. After a failure busy is cleared so the user can try again; after success
// it stays set, and further actions on this edit state return at once.
JournalScreenState::EditOutcome JournalScreenState::doUpdate(JournalEditState& edit)
{
    EditOutcome outcome;
    if (edit.busy)
        return outcome;
    if (m_env.permissions && !guardPermission(*m_env.permissions, PermAction::edit, kModule))
        return outcome;
    if (const std::optional<QString> refusal = edit.fields.refusal()) {
        outcome.messageKey = refusal;
        return outcome;
    }
    edit.busy = true;
    try {
        // Resolved before the update so that a missing currency stops it while nothing is written.
        // The difference is not known yet, so 0.0 stands in until the service has returned it.
        outcome.print = voucherValues(edit, 0.0);
        outcome.difference = updateJournalEntry(
            edit.entry().id, {edit.fields.debitAccountId, edit.fields.debitCurrencyId, outcome.print.debitAmount},
            {edit.fields.creditAccountId, edit.fields.creditCurrencyId, outcome.print.creditAmount}, edit.entryDate,
            outcome.print.narration);
        outcome.print.difference = outcome.difference;
    } catch (...) {
        outcome.messageKey = QStringLiteral("failedToUpdate");
        outcome.error = exceptionText(std::current_exception());
        edit.busy = false;
        return outcome;
    }
    outcome.done = true;
    outcome.messageKey = QStringLiteral("journalEntryUpdated");
    reloadQuietly();
    return outcome;
}

// Flips the verified mark in the database first and in the edit state afterwards. Errors are not
// caught here: if the write throws, the edit state still shows the old mark. False means that
// nothing was attempted.
bool JournalScreenState::doToggleVerified(JournalEditState& edit)
{
    using namespace journal_screen_state;
    if (edit.busy || !edit.canEdit)
        return false;
    if (m_env.permissions && !guardPermission(*m_env.permissions, PermAction::edit, kModule))
        return false;
    const auto db = requireDatabase(m_env);
    const bool verified = !edit.isVerified;
    // Read once, so the stored time and the one shown in the editor are identical.
    const QDateTime now = m_env.now();
    const std::optional<QString> user = userOf(m_env);
    setJournalEntryVerified(*db, m_env.tenant(), edit.entry().id, verified, user, now);
    // The verifier may not be among the users that openEdit loaded, so the row is fetched to let
    // the editor show a name. A user without a row is simply not added.
    if (verified && user && !edit.usersById.contains(*user))
        if (const auto row = db->users().findByKey(*user))
            edit.usersById.insert(row->id, *row);
    edit.isVerified = verified;
    edit.verifiedAt = verified ? std::optional<QDateTime>(now) : std::nullopt;
    edit.verifiedBy = verified ? user : std::nullopt;
    reloadQuietly();
    return true;
}

// Follows the pattern of doUpdate: busy is released on failure and stays set on success, since the
// entry behind this edit state is gone.
JournalScreenState::EditOutcome JournalScreenState::doDelete(JournalEditState& edit)
{
    using namespace journal_screen_state;
    EditOutcome outcome;
    if (edit.busy)
        return outcome;
    if (m_env.permissions && !guardPermission(*m_env.permissions, PermAction::delete_, kModule))
        return outcome;
    edit.busy = true;
    try {
        const auto db = requireDatabase(m_env);
        ExchangeJournalService(*db, m_env.tenant(), userOf(m_env)).deleteVoucher(edit.entry().id);
        m_env.push();
    } catch (...) {
        outcome.messageKey = QStringLiteral("failedToDelete");
        outcome.error = exceptionText(std::current_exception());
        edit.busy = false;
        return outcome;
    }
    outcome.done = true;
    outcome.messageKey = QStringLiteral("entryDeleted");
    reloadQuietly();
    return outcome;
}

// Finds the account code and running balance for one side of a voucher. An account without a party
// yields its chart code, or an empty string, with a balance of 0.0, and its currency is not
// resolved.
JournalVoucherSide JournalScreenState::acctInfo(const QString& coaAccountId, const std::optional<QString>& currencyId) const
{
    using namespace journal_screen_state;
    const auto db = requireDatabase(m_env);
    const QString tenant = m_env.tenant();
    const std::optional<CoaAccount> chart = db->coaAccounts().findByKey(coaAccountId);
    const std::optional<Account> party
        = db->accounts().selectOne(Query{.where = QStringLiteral("\"coa_account_id\" = ?"),
                                         .args = {coaAccountId},
                                         .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                                         .limit = 1});
    if (!party)
        return {chart ? chart->accountCode : QString(), 0.0};
    const Currency currency = resolveCurrency(*db, tenant, currencyId);
    // The party's own number stands in when the chart account is missing or has an empty code.
    const QString code = chart && !chart->accountCode.isEmpty() ? chart->accountCode : party->accountNumber.value_or(QString());
    return {code, getRunningBalance(*db, currency.id, party->id, party->type, tenant)};
}

// Posts the add form. Permission and form refusals return before saving is set. A failed posting
// keeps the typed values, while a successful one clears the form; saving is reset either way.
JournalScreenState::SaveOutcome JournalScreenState::saveEntry(const std::vector<Currency>& currencies)
{
    Q_UNUSED(currencies);
    SaveOutcome outcome;
    if (m_env.permissions && !guardPermission(*m_env.permissions, PermAction::add, kModule))
        return outcome;
    if (const std::optional<QString> refusal = m_form.refusal()) {
        outcome.messageKey = refusal;
        return outcome;
    }
    m_form.saving = true;
    try {
        const QString narration = m_form.narration.trimmed();
        const QDateTime date = JournalVoucherForm::parseEntryDateTime(m_form.entryDate, m_form.entryTime, m_env.now());
        // The id is made here and not by the service, so the printed voucher can carry the same id
        // as the posted one.
        outcome.entryId = AppDatabase::newId();
        outcome.difference
            = postJournalEntry({m_form.creditAccountId, m_form.creditCurrencyId, JournalVoucherForm::amountOf(m_form.creditText)},
                               {m_form.debitAccountId, m_form.debitCurrencyId, JournalVoucherForm::amountOf(m_form.debitText)},
                               date, outcome.entryId, narration);
    } catch (...) {
        // Nothing was posted: the form keeps what the user typed.
        outcome.messageKey = QStringLiteral("failedToPostJournal");
        outcome.error = exceptionText(std::current_exception());
        m_form.saving = false;
        return outcome;
    }
    outcome.posted = true;
    outcome.messageKey = QStringLiteral("journalEntryPosted");
    // This has to come before clear(), because the print values are read from the form. A failure
    // here fills error but leaves posted true, so a caller must test posted and not the absence of
    // an error.
    if (m_form.printAfterSave) {
        try {
            outcome.print
                = voucherValues(m_form, JournalVoucherForm::parseEntryDateTime(m_form.entryDate, m_form.entryTime, m_env.now()),
                                outcome.entryId, outcome.difference);
        } catch (const std::exception& error) {
            // Posted all the same; the print tells its own failure.
            outcome.error = exceptionText(error);
        }
    }
    m_form.clear();
    m_form.saving = false;
    try {
        loadPeriodEntries();
    } catch (const std::exception&) {
        // Posted all the same; "refresh" reads the list again.
    }
    return outcome;
}
