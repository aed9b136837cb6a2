/*
 * Holds the expenses tab's data apart from its widgets and turns it into what the reader and the
 * expense service take. Filters, chosen year and order go out through filter(); the page that
 * comes back enters through setResult(), which also fills the list of active types that names,
 * form checks and the journal preview look up. The fiscal-year view arrives through
 * setFiscalYearView() and decides the window of the next filter. The entry form is one struct,
 * changed by setField(), startEdit() and resetForm(), judged by check() and packed by request().
 * Hidden columns go back to the preference store from toggleColumn(), while flipSort() leaves
 * storing to its caller.
 */
#include "features/expenses/expenses_screen_state.h"

#include "base/domain_exceptions.h"
#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "domain/accounting/expense_type_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/reports/report_format.h"

#include <QHash>

#include <algorithm>

#include <charconv>
#include <cmath>

// Ascending order is set before anything is read, so a missing load function or a missing
// preference leaves that default in place. The save function is only kept here; loading never
// writes back.
ExpensesScreenState::ExpensesScreenState(HiddenColumns::Load load, HiddenColumns::Save save, QDateTime now)
    : m_save(std::move(save))
{
    setSortAsc(true);
    m_form.date = std::move(now);
    if (!load)
        return;
    // Column names come as one comma-separated text. Unknown names and repeats are dropped:
    // "Type,Foo,Type" hides just Type. The order of the text is kept, as toggleColumn() stores it
    // again in that order.
    if (const std::optional<QString> stored = load(colPrefKey()); stored && !stored->isEmpty()) {
        for (const QString& key : stored->split(u','))
            if (kColumns.contains(key) && !m_hidden.contains(key))
                m_hidden.append(key);
        // A stored value that would hide every column shows them all again.
        if (m_hidden.size() >= kColumns.size())
            m_hidden.clear();
    }
    // Any stored text but "1" means descending; none leaves ascending.
    if (const std::optional<QString> sort = load(sortPrefKey()))
        setSortAsc(*sort == u"1");
}

// An unknown key, or one that columnToggleEnabled() refuses, changes nothing and stores nothing.
void ExpensesScreenState::toggleColumn(const QString& key)
{
    if (!kColumns.contains(key) || !columnToggleEnabled(kColumns, hiddenColumns(), key))
        return;
    // removeOne() answers true when the column was hidden, and has then already shown it again;
    // otherwise the key joins the end of the hidden list.
    if (!m_hidden.removeOne(key))
        m_hidden.append(key);
    // The whole list is written each time, in the comma form the constructor splits. Without a
    // save function the change lasts only as long as this object.
    if (m_save)
        m_save(colPrefKey(), m_hidden.join(u','));
}

QString ExpensesScreenState::rangeLabel() const
{
    if (rangeFrom() && rangeTo())
        return fmtDate(*rangeFrom()) + QStringLiteral(" – ") + fmtDate(*rangeTo());
    return kv::t(QStringLiteral("dateRange"), QStringLiteral("Date Range"));
}

// The order is flipped before it is read, so the answer is the new state: from ascending it gives
// "0". The caller has to store it under sortPrefKey(), where the constructor takes "1" as
// ascending.
QString ExpensesScreenState::flipSort()
{
    toggleSort();
    return sortAsc() ? QStringLiteral("1") : QStringLiteral("0");
}

// Takes effect in two steps: readOnly() changes at once, but filter() builds its window from
// m_view, so the view has to be set again through setFiscalYearView() before the next read.
// Choosing a year closes the form and keeps its values; passing none leaves the form as it is.
void ExpensesScreenState::chooseFiscalYear(std::optional<FiscalYear> year)
{
    if (year)
        m_form.open = false;
    m_selectedYear = std::move(year);
}

void ExpensesScreenState::setFiscalYearView(FiscalYearView view)
{
    // The choice is matched by id among the closed years of the new view. If the chosen year was
    // reopened in the meantime, it is no longer among them, and the tab leaves the read-only
    // state.
    if (m_selectedYear) {
        const bool stillClosed = std::any_of(view.closedYears.begin(), view.closedYears.end(),
                                             [&](const FiscalYear& year) { return year.id == m_selectedYear->id; });
        if (!stillClosed)
            m_selectedYear.reset();
    }
    // Overwrites whatever selection the incoming view carried, so that m_view and m_selectedYear
    // agree after each call.
    view.selectedYear = m_selectedYear;
    m_view = std::move(view);
}

// The tab's own part of the filter key for the list frame. With no year chosen a control character
// stands in the year's place, which keeps the three positions fixed.
QStringList ExpensesScreenState::filterKeyParts() const
{
    return {m_typeFilter, m_paymentFilter, m_selectedYear ? m_selectedYear->id : QStringLiteral("\x01")};
}

ExpenseListFilter ExpensesScreenState::filter(const QString& tenantId) const
{
    // An empty type or payment choice leaves its field in the filter untouched, so it puts no
    // condition on the rows. Range, search and order come from the list frame's state.
    ExpenseListFilter filter;
    filter.tenantId = tenantId;
    filter.year = FiscalYearWindow::of(m_view);
    if (!m_typeFilter.isEmpty())
        filter.typeId = m_typeFilter;
    if (!m_paymentFilter.isEmpty())
        filter.paymentMethod = m_paymentFilter;
    filter.rangeFrom = rangeFrom();
    filter.rangeTo = rangeTo();
    filter.search = search();
    filter.sortAsc = sortAsc();
    return filter;
}

void ExpensesScreenState::setResult(ExpenseListPage page)
{
    m_result = std::move(page);
    m_loaded = true;
    // The page number is taken from the result, so the frame's state follows the page that was
    // actually read, even where it differs from the one asked for.
    setPage(m_result.slice.page);
    // The list is emptied first, or each read would add the same types again. findType() searches
    // only this list, so a type that has become inactive disappears from the names, the preview
    // and the shown type filter together.
    m_activeTypes.clear();
    for (const ExpenseType& type : std::as_const(m_result.types))
        if (type.isActive)
            m_activeTypes.append(type);
}

// Answers a copy, so the caller's value stays valid when the next setResult() rebuilds the list.
std::optional<ExpenseType> ExpensesScreenState::findType(const QString& id) const
{
    for (const ExpenseType& type : m_activeTypes)
        if (type.id == id)
            return type;
    return std::nullopt;
}

std::optional<Account> ExpensesScreenState::findBank(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (const Account& account : m_result.bankAccounts)
        if (account.id == *id)
            return account;
    return std::nullopt;
}

QString ExpensesScreenState::typeName(const Expense& expense) const
{
    const std::optional<ExpenseType> type = findType(expense.expenseTypeId);
    return type ? type->nameEn : QStringLiteral("—");
}

QString ExpensesScreenState::notesText(const Expense& expense) const
{
    if (!expense.notes || expense.notes->isEmpty())
        return QStringLiteral("—");
    // The depot writes its issue's note in English ("Depot out · Toner"); a typed note stays.
    return expense.paymentMethod == u"depot" ? account_names::journalDescription(*expense.notes) : *expense.notes;
}

QString ExpensesScreenState::paymentLabel(const Expense& expense) const
{
    if (expense.paymentMethod == u"depot")
        return kv::t(QStringLiteral("depot"), QStringLiteral("Depot"));
    if (expense.paymentMethod == u"cash")
        return kv::t(QStringLiteral("cash"), QStringLiteral("Cash"));
    // Reached for any method but depot and cash. An expense whose bank account is not in the
    // loaded list, or that names none, gets the general bank label.
    if (const std::optional<Account> bank = findBank(expense.bankAccountId))
        return bank->name;
    return kv::t(QStringLiteral("bank"), QStringLiteral("Bank"));
}

QString ExpensesScreenState::shownCashId() const
{
    return shownCashAccountId(cashAccounts(), m_form.cashId, m_result.defaultCashId).value_or(QString());
}

void ExpensesScreenState::setField(const QString& key, const QString& value)
{
    if (key == u"typeId") {
        m_form.typeId = value;
    } else if (key == u"amount") {
        m_form.amount = value;
    } else if (key == u"method") {
        m_form.method = value;
        // request() passes a bank id on whatever the method is, so a bank left over from before
        // would go along with a cash voucher. Both ids are cleared even when the same method is
        // set again.
        m_form.bankId.clear();
        m_form.cashId.clear();
    } else if (key == u"bankId") {
        m_form.bankId = value;
    } else if (key == u"cashId") {
        m_form.cashId = value;
    } else if (key == u"employee") {
        m_form.employee = value;
    } else if (key == u"notes") {
        m_form.notes = value;
    } else if (key == u"refNo") {
        m_form.refNo = value;
    }
}

// Copies each value of the voucher into the form, missing ones as empty text, and marks it as an
// edit through editingId. The saving flag is not touched. The voucher's own date and currency
// replace those the form held.
void ExpensesScreenState::startEdit(const Expense& expense)
{
    m_form.editingId = expense.id;
    m_form.open = true;
    m_form.typeId = expense.expenseTypeId;
    m_form.amount = amountText(expense.amount);
    m_form.method = expense.paymentMethod;
    m_form.bankId = expense.bankAccountId.value_or(QString());
    m_form.cashId = expense.cashAccountId.value_or(QString());
    m_form.notes = expense.notes.value_or(QString());
    m_form.refNo = expense.referenceNo.value_or(QString());
    m_form.employee = expense.employeeName.value_or(QString());
    m_form.date = expense.expenseDate;
    m_form.currencyId = expense.currencyId;
}

void ExpensesScreenState::resetForm(const QDateTime& now)
{
    // The saving flag outlives the reset, so clearing the form while a save is running does not
    // make it look finished. Everything else returns to its default: closed, no edited id, method
    // cash, no currency.
    const bool saving = m_form.saving;
    m_form = Form{};
    m_form.saving = saving;
    m_form.date = now;
}

std::optional<double> ExpensesScreenState::parseAmount(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers; neither is an amount.
    if (!ok || !std::isfinite(value) || value <= 0.0)
        return std::nullopt;
    return value;
}

QString ExpensesScreenState::amountText(double amount)
{
    // A money field shows two decimals; an amount that two decimals would change keeps its digits,
    // so that saving the form unchanged stores what was there.
    const QString cents = QString::number(amount, 'f', 2);
    // The two-decimal text is read back and compared with the number: 1234.5 gives "1234.50" and
    // passes, whereas 0.125 does not survive rounding to two decimals and goes on to the shortest
    // form, "0.125".
    if (std::isfinite(amount) && cents.toDouble() == amount)
        return cents;
    char buffer[64];
    // std::to_chars without a precision writes the shortest digits that read back as the same
    // double. It adds no terminating null, so the length has to come from the end pointer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, amount);
    // Seventeen significant digits are enough for any double to read back unchanged.
    if (error != std::errc())
        return QString::number(amount, 'g', 17);
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (std::isfinite(amount) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

// Has to pass before request() is used, since that one turns an unreadable amount into 0.0 without
// complaint. Only the bank method demands an account here; for cash, shownCashId() fills in the
// default.
std::optional<QString> ExpensesScreenState::check() const
{
    if (m_form.typeId.isEmpty())
        return QStringLiteral("expenseTypeRequired");
    if (!parseAmount(m_form.amount))
        return QStringLiteral("amountMustBeGreaterThanZero");
    if (m_form.method == u"bank" && m_form.bankId.isEmpty())
        return QStringLiteral("selectBankAccount");
    return std::nullopt;
}

ExpenseRequest ExpensesScreenState::request() const
{
    // Blank means empty after trimming: "  INV-7 " becomes "INV-7" and three spaces become none.
    const auto noneWhenBlank = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    };
    ExpenseRequest request;
    request.expenseTypeId = m_form.typeId;
    request.amount = parseAmount(m_form.amount).value_or(0.0);
    request.currencyId = m_form.currencyId;
    request.paymentMethod = m_form.method;
    request.bankAccountId = m_form.bankId.isEmpty() ? std::nullopt : std::optional<QString>(m_form.bankId);
    // Taken from shownCashId() and not from the form's raw id, so the payment leaves the account
    // the user sees, even when nothing was chosen. For other methods no cash account is sent.
    const QString cashId = m_form.method == u"cash" ? shownCashId() : QString();
    request.cashAccountId = cashId.isEmpty() ? std::nullopt : std::optional<QString>(cashId);
    request.expenseDate = m_form.date;
    request.notes = noneWhenBlank(m_form.notes);
    request.referenceNo = noneWhenBlank(m_form.refNo);
    request.employeeName = noneWhenBlank(m_form.employee);
    return request;
}

std::optional<ExpensesScreenState::Preview> ExpensesScreenState::preview() const
{
    const std::optional<ExpenseType> type = findType(m_form.typeId);
    if (!type || !type->coaAccountId)
        return std::nullopt;
    // A chart account without a known code gives an empty text here, and the debit line then
    // leaves the code out: "Dr  Fuel" in place of "Dr  5600-1  Fuel".
    const QString code = m_result.coaCodes.value(*type->coaAccountId);
    Preview lines;
    lines.debit = kv::t(QStringLiteral("dr"), QStringLiteral("Dr")) + QStringLiteral("  ") + (code.isEmpty() ? QString() : code + QStringLiteral("  "))
        + type->nameEn;
    // Any method but cash shows the bank line. The preview is only text for the form; request()
    // does not use it.
    lines.credit = kv::t(QStringLiteral("cr"), QStringLiteral("Cr")) + QStringLiteral("  ")
        + (m_form.method == u"cash" ? QStringLiteral("1000 ") + kv::t(QStringLiteral("cash"), QStringLiteral("Cash"))
                                    : QStringLiteral("1100-x ") + kv::t(QStringLiteral("bank"), QStringLiteral("Bank")));
    return lines;
}

// The amount is rounded to two decimals here, unlike in the form. A type that is not active leaves
// its place empty, where the list would show a dash.
QString ExpensesScreenState::deleteMessage(const Expense& expense) const
{
    const std::optional<ExpenseType> type = findType(expense.expenseTypeId);
    return kv::t(QStringLiteral("deleteThisExpense"), QStringLiteral("Delete this expense")) + QStringLiteral(" (")
        + QString::number(expense.amount, 'f', 2) + QStringLiteral(" — ") + (type ? type->nameEn : QString())
        + QStringLiteral(")?\n")
        + kv::t(QStringLiteral("reverseJournalEntryNote"), QStringLiteral("This will reverse the COA journal entry."));
}

std::optional<QString> ExpensesScreenState::lockedText(const QDateTime& date) const
{
    const std::optional<FiscalYear> year = m_view.lockingYear(date);
    if (!year)
        return std::nullopt;
    // The exception is built only for its text and never thrown, so the form shows the same words
    // as a refusal for that date and year.
    return ClosedPeriodException(date, year->name).message();
}

// The typed errors are tried first because they carry their own message or key. A dynamic_cast on
// a pointer answers null when the type does not fit, so control simply falls through to the next
// test.
QString expenseErrorText(const std::exception& error)
{
    if (const auto* domain = dynamic_cast<const DomainException*>(&error))
        return domain->message();
    if (const auto* typeError = dynamic_cast<const ExpenseTypeError*>(&error))
        return kv::t(typeError->key());
    const QString text = QString::fromUtf8(error.what());
    // The service's plain refusals, each with its text in every language.
    static const QHash<QString, QString> keys{
        {QStringLiteral("Amount must be positive"), QStringLiteral("amountMustBeGreaterThanZero")},
        {QStringLiteral("Bank account required for bank-paid expenses"), QStringLiteral("selectBankAccount")},
        {QStringLiteral("Expense type not found"), QStringLiteral("expenseTypeNotFound")},
        {QStringLiteral("Expense not found"), QStringLiteral("expenseNotFound")},
        {QStringLiteral("Cash account not found"), QStringLiteral("cashAccountNotFound")},
    };
    // The match is on the exact English text. If the wording in the service changes, the entry
    // here must change with it, or the user gets the untranslated text.
    if (const auto it = keys.constFind(text); it != keys.constEnd())
        return kv::t(*it, text);
    return text;
}
