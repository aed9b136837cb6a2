/*
 * Computes accounting decisions from plain values: composed ids, signs and balances, the base
 * currency, fiscal-year limits, group names and file types. Nothing is kept between calls except
 * constant tables, so a result depends on the arguments, and for dates also on the local time
 * zone. The sign rules rest on one test for credit-normal types, and the fiscal-year rules on one
 * reading of where a year ends. Parent accounts for parties are looked up in the standard chart,
 * so both give the same names and natures. Words from older files go through the mapping functions
 * first, since the other rules compare with today's words alone.
 */
#include "domain/accounting/accounting_rules.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

QString joined(std::initializer_list<QString> parts)
{
    QString result;
    for (const QString& part : parts)
        result += part;
    return result;
}

// Drops the milliseconds, so that moments can be compared at whole-second precision; the result is
// in local time.
QDateTime cutToSeconds(const QDateTime& moment)
{
    return QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch());
}

struct MimeEntry {
    const char* extension;
    const char* mimeType;
};

// The documents hub offers all twelve, the account detail screen the first ten.
constexpr MimeEntry mimeTable[] = {
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"pdf", "application/pdf"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
};
// The account screen's types are a prefix of the table, so the order of rows matters: a row
// inserted among the first ten pushes the tenth out of that screen's list.
constexpr int accountAttachmentTypeCount = 10;

// Looks only at the first given number of rows, so "notes.txt" is text/plain with twelve entries
// and the fallback type with ten. The extension arrives lower-cased, which lets "PHOTO.JPG" match
// "jpg"; a name without a dot gives an empty extension and matches no row.
QString mimeTypeAmong(const QString& fileName, int entries)
{
    const QString extension = fileExtension(fileName);
    for (int i = 0; i < entries; ++i) {
        if (extension == QLatin1String(mimeTable[i].extension))
            return QString::fromLatin1(mimeTable[i].mimeType);
    }
    return fallbackMimeType;
}

QStringList extensionsAmong(int entries)
{
    QStringList result;
    for (int i = 0; i < entries; ++i)
        result << QString::fromLatin1(mimeTable[i].extension);
    return result;
}

} // namespace

// The same three inputs give the same id, so a balance row can be found again without a search:
// "vendor", "v1" and "c1" make "crb_vendor_v1_c1".
QString currencyRunningBalanceId(const QString& entityType, const QString& entityId, const QString& currencyId)
{
    return joined({QStringLiteral("crb_"), entityType, QStringLiteral("_"), entityId, QStringLiteral("_"), currencyId});
}

// Carries the same "_credit" suffix as creditLimitEntityType, written out here separately; a
// change to one has to be made in both. For example "customer", "p1" and "c1" make
// "cb_customer_credit_p1_c1".
QString creditLimitBalanceId(const QString& accountType, const QString& accountId, const QString& currencyId)
{
    return joined({QStringLiteral("cb_"), accountType, QStringLiteral("_credit_"), accountId, QStringLiteral("_"), currencyId});
}

QString creditLimitEntityType(const QString& accountType)
{
    return accountType + QStringLiteral("_credit");
}

QString payrollAccrualJournalEntryId(const QString& payrollRecordId)
{
    return QStringLiteral("je_payroll_accrual_") + payrollRecordId;
}

QString depotStockInJournalEntryId(const QString& stockInId)
{
    return QStringLiteral("je_depot_in_") + stockInId;
}

QString depotStockOutJournalEntryId(const QString& stockOutId)
{
    return QStringLiteral("je_depot_out_") + stockOutId;
}

QString fiscalYearOriginalEndKey(const QString& fiscalYearId)
{
    return QStringLiteral("fy_original_end_") + fiscalYearId;
}

QString fiscalYearProfitDistributionKey(const QString& fiscalYearId)
{
    return QStringLiteral("fy_profit_distribution_") + fiscalYearId;
}

// The single list behind normalSideOf and signedLedgerDelta: a type added here turns the sign of
// its postings in both. The match is exact, so the older word "supplier" would count as
// debit-normal until currentPartyType has mapped it.
bool isCreditNormalLedgerEntity(const QString& entityType)
{
    return entityType == PartyType::vendor || entityType == PartyType::loan || entityType == PartyType::shareholder
        || entityType == PartyType::otherIncome;
}

NormalSide normalSideOf(const QString& partyType)
{
    return isCreditNormalLedgerEntity(partyType) ? NormalSide::Credit : NormalSide::Debit;
}

double signedLedgerDelta(const QString& entityType, const QString& direction, double amount)
{
    const bool isDebit = direction == LedgerDirection::debit;
    const bool creditNormal = isCreditNormalLedgerEntity(entityType);
    // The amount is positive when exactly one of the two flags holds. A credit of 50 to a vendor
    // has false and true, giving +50; a credit of 50 to a customer has false and false, giving
    // -50.
    return (isDebit != creditNormal) ? amount : -amount;
}

QString currentPartyType(const QString& storedType)
{
    return storedType == QLatin1String("supplier") ? QString(PartyType::vendor) : storedType;
}

// Ledger rows also hold credit-limit types, so the compound word is mapped here as well:
// "supplier_credit" becomes "vendor_credit". Any other word passes through unchanged, so applying
// the mapping twice does no harm.
QString currentLedgerEntityType(const QString& storedEntityType)
{
    if (storedEntityType == QLatin1String("supplier"))
        return PartyType::vendor;
    if (storedEntityType == QLatin1String("supplier_credit"))
        return creditLimitEntityType(PartyType::vendor);
    return storedEntityType;
}

QString currentChartAccountType(const QString& storedType)
{
    return storedType == QLatin1String("revenue") ? QString(ChartAccountType::income) : storedType;
}

const QList<ChartAccountSpec>& standardChartOfAccounts()
{
    const auto row = [](const char* code, const char* nameEn, const char* nameAr, QLatin1String nature, QLatin1String type) {
        return ChartAccountSpec{QString::fromLatin1(code), QString::fromUtf8(nameEn), type, nature, QString::fromUtf8(nameAr)};
    };
    using namespace ChartAccountType;
    const QLatin1String dr = LedgerDirection::debit;
    const QLatin1String cr = LedgerDirection::credit;
    // Built on the first call and shared afterwards, which is why a reference can be returned. The
    // nature is given per row and not derived from the type: 1590 is an asset with a credit
    // nature. Codes named in partyParentChartAccount must stay in this list, or that lookup finds
    // no parent.
    static const QList<ChartAccountSpec> chart = {
        row("1000", "Cash", "النقدية", dr, asset),
        row("1100", "Bank Account", "حساب بنكي", dr, asset),
        row("1200", "Accounts Receivable", "الذمم المدينة", dr, asset),
        row("1300", "Inventory", "المخزون", dr, asset),
        row("1320", "Depot Stock", "مخزون المستودع", dr, asset),
        row("1350", "Goods in Transit", "بضاعة في الطريق", dr, asset),
        row("1500", "Fixed Assets", "الأصول الثابتة", dr, asset),
        row("1590", "Accumulated Depreciation", "مجمع الاستهلاك", cr, asset),
        row("2000", "Accounts Payable", "الذمم الدائنة", cr, liability),
        row("2050", "Salaries Payable", "رواتب مستحقة الدفع", cr, liability),
        row("2100", "Short-term Loans", "قروض قصيرة الأجل", cr, liability),
        row("2200", "Long-term Debt", "الديون طويلة الأجل", cr, liability),
        row("3000", "Owner's Capital", "رأس المال", cr, equity),
        row("3100", "Retained Earnings", "الأرباح المحتفظ بها", cr, equity),
        row("4000", "Sales Revenue", "إيرادات المبيعات", cr, income),
        row("4100", "Service Revenue", "إيرادات الخدمات", cr, income),
        row("4200", "Other Income", "إيرادات أخرى", cr, income),
        row("5000", "Cost of Goods Sold", "تكلفة السلع المباعة", dr, expense),
        row("5100", "Salaries & Wages", "الرواتب والأجور", dr, expense),
        row("5200", "Rent Expense", "مصروف الإيجار", dr, expense),
        row("5300", "Utilities", "الخدمات والمرافق", dr, expense),
        row("5400", "Office Supplies", "مستلزمات المكتب", dr, expense),
        row("5450", "Repairs & Maintenance", "الإصلاح والصيانة", dr, expense),
        row("5500", "Depreciation", "الاستهلاك", dr, expense),
        row("5600", "Other Expenses", "مصروفات أخرى", dr, expense),
    };
    return chart;
}

// Maps the type to a code first and then copies the whole row from the standard chart, so names
// and nature are written in one place. "customer" leads to 1200, Accounts Receivable; an unlisted
// type gives none.
std::optional<ChartAccountSpec> partyParentChartAccount(const QString& partyType)
{
    struct Entry {
        QLatin1String type;
        QLatin1String code;
    };
    static const Entry entries[] = {
        {PartyType::cash, QLatin1String("1000")},        {PartyType::bank, QLatin1String("1100")},
        {PartyType::customer, QLatin1String("1200")},    {PartyType::vendor, QLatin1String("2000")},
        {PartyType::loan, QLatin1String("2100")},        {PartyType::shareholder, QLatin1String("3000")},
        {PartyType::otherIncome, QLatin1String("4200")},
    };
    for (const Entry& entry : entries) {
        if (partyType != entry.type)
            continue;
        for (const ChartAccountSpec& spec : standardChartOfAccounts()) {
            if (spec.code == entry.code)
                return spec;
        }
    }
    return std::nullopt;
}

// With parent "1200" and 4 existing children the new code is "1200-5"; rootAccountCode reads 1200
// back from it.
QString childAccountCode(const QString& parentCode, int existingChildren)
{
    return parentCode + QLatin1Char('-') + QString::number(existingChildren + 1);
}

std::optional<int> rootAccountCode(const QString& accountCode)
{
    bool ok = false;
    const int root = accountCode.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return root;
}

// For debit 300 and credit 100, a debit account shows 200 and any other nature shows -200.
double chartAccountBalance(const QString& accountNature, double debit, double credit)
{
    return accountNature == LedgerDirection::debit ? debit - credit : credit - debit;
}

std::optional<ExchangeDifferenceLine> exchangeDifferenceLine(double debitSideBase, double creditSideBase)
{
    const double difference = debitSideBase - creditSideBase;
    // Base amounts come from products of doubles: a difference that reads 0.004 may be a hair above.
    if (std::abs(difference) <= exchangeDifferenceTolerance + 1e-9)
        return std::nullopt;
    ExchangeDifferenceLine line;
    line.accountCode = QStringLiteral("4300");
    // The larger side is balanced on the other side of the gain/loss account.
    if (difference > 0)
        line.credit = difference;
    else
        line.debit = -difference;
    return line;
}

double amountInBase(double amount, std::optional<double> exchangeRate)
{
    return amount * exchangeRate.value_or(1.0);
}

// The inverse of amountInBase for a nonzero rate: 50 in base at rate 2 gives 25. A zero rate
// returns the base amount unchanged instead of dividing.
double amountFromBase(double baseAmount, double exchangeRate)
{
    return exchangeRate != 0.0 ? baseAmount / exchangeRate : baseAmount;
}

std::optional<BaseCurrencyChoice> chooseBaseCurrency(const QList<CurrencyCandidate>& currencies)
{
    QList<CurrencyCandidate> flagged;
    for (const CurrencyCandidate& currency : currencies) {
        if (currency.isBase)
            flagged << currency;
    }
    if (!flagged.isEmpty()) {
        // The id is the last tie-break, so rows with equal rates and dates give the same choice
        // whatever order the list has.
        const auto comesFirst = [](const CurrencyCandidate& a, const CurrencyCandidate& b) {
            const bool aUnit = a.exchangeRate == 1.0;
            const bool bUnit = b.exchangeRate == 1.0;
            if (aUnit != bUnit)
                return aUnit;
            if (a.createdAt != b.createdAt)
                return a.createdAt < b.createdAt;
            return a.id < b.id;
        };
        const auto chosen = std::min_element(flagged.cbegin(), flagged.cend(), comesFirst);
        BaseCurrencyChoice choice{chosen->id, false, {}};
        for (const CurrencyCandidate& currency : flagged) {
            if (currency.id != choice.id)
                choice.flagsToClear << currency.id;
        }
        return choice;
    }
    // A lone currency becomes the base whatever its rate, because there is nothing else to choose
    // from.
    if (currencies.size() == 1)
        return BaseCurrencyChoice{currencies.first().id, true, {}};
    const CurrencyCandidate* onlyUnitRate = nullptr;
    for (const CurrencyCandidate& currency : currencies) {
        if (currency.exchangeRate != 1.0)
            continue;
        // A second row at rate 1 makes the choice ambiguous, so none is made and the caller
        // receives no base currency.
        if (onlyUnitRate)
            return std::nullopt;
        onlyUnitRate = &currency;
    }
    if (!onlyUnitRate)
        return std::nullopt;
    return BaseCurrencyChoice{onlyUnitRate->id, true, {}};
}

bool creditSaleExceedsLimit(std::optional<double> limit, double runningBalance, double newCredit)
{
    if (!limit || *limit <= 0.0)
        return false;
    // Reaching the limit exactly is allowed: with a limit of 1000 and a balance of 900, a sale of
    // 100 passes and one of 101 is refused.
    return runningBalance + newCredit > *limit;
}

QDateTime fiscalYearLastInstant(const QDateTime& endDate)
{
    const QDateTime local = endDate.toLocalTime();
    // The midnight test is made on local time, since a stored moment may be in another zone. An
    // end of 31 December 00:00 becomes 23:59:59.999 that day; an end with any other time, such as
    // 23:59:59, is kept as it is.
    if (local.time() == QTime(0, 0))
        return QDateTime(local.date(), QTime(23, 59, 59, 999));
    return local;
}

bool fiscalYearContains(const QDateTime& startDate, const QDateTime& endDate, const QDateTime& moment)
{
    // Both ends are included. Without the cut, a moment at 23:59:59.700 would fall outside a year
    // ending at 23:59:59.000.
    const QDateTime cutMoment = cutToSeconds(moment);
    return cutMoment >= cutToSeconds(startDate) && cutMoment <= fiscalYearLastInstant(endDate);
}

bool fiscalYearsOverlap(const QDateTime& startA, const QDateTime& endA, const QDateTime& startB, const QDateTime& endB)
{
    // Two periods are apart only if one starts after the other's last instant, so sharing a single
    // instant already counts as overlap.
    return !(startA > fiscalYearLastInstant(endB) || startB > fiscalYearLastInstant(endA));
}

FiscalYearStatus fiscalYearStatus(const QDateTime& endDate, bool isClosed, const QDateTime& now)
{
    if (isClosed)
        return FiscalYearStatus::Ended;
    return now > fiscalYearLastInstant(endDate) ? FiscalYearStatus::OverRunning : FiscalYearStatus::Running;
}

bool isPeriodLocked(const QList<FiscalYearPeriod>& years, const QDateTime& moment)
{
    bool inClosedYear = false;
    for (const FiscalYearPeriod& year : years) {
        if (!fiscalYearContains(year.startDate, year.endDate, moment))
            continue;
        // An open year containing the moment decides at once, even if an earlier one in the list
        // was closed; the order of the years therefore doesn't matter. A moment in no year at all
        // is not locked.
        if (!year.isClosed)
            return false;
        inClosedYear = true;
    }
    return inClosedYear;
}

FiscalYearClosing closeFiscalYearAt(const QDateTime& startDate, const QDateTime& endDate, const QDateTime& chosen)
{
    const QDateTime start = cutToSeconds(startDate);
    const QDateTime last = cutToSeconds(fiscalYearLastInstant(endDate));
    // std::clamp requires its upper bound not to be below the lower one, so the maximum covers a
    // year whose end lies before its start; the result is then the start.
    const QDateTime end = std::clamp(cutToSeconds(chosen), start, std::max(start, last));
    // Both values are in whole seconds here, so closing at 23:59:59.500 on the last day does not
    // count as shortened.
    return {end, end < last};
}

QString fiscalYearName(const QDateTime& startDate, const QDateTime& endDate)
{
    const int startYear = startDate.toLocalTime().date().year();
    const int endYear = fiscalYearLastInstant(endDate).date().year();
    if (startYear == endYear)
        return QStringLiteral("FY %1").arg(startYear);
    return QStringLiteral("FY %1-%2").arg(startYear).arg(endYear);
}

QString freeFiscalYearName(const QString& name, const QStringList& takenNames)
{
    if (!takenNames.contains(name))
        return name;
    // Ends because the list of taken names is finite. With "FY 2025" and "FY 2025 (2)" taken, the
    // result is "FY 2025 (3)".
    for (int number = 2;; ++number) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(number);
        if (!takenNames.contains(candidate))
            return candidate;
    }
}

FiscalYearPeriod calendarFiscalYear(int year)
{
    // The end carries its own time of day, so fiscalYearLastInstant leaves it alone instead of
    // widening it from midnight.
    return {QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year, 12, 31), QTime(23, 59, 59)), false};
}

QDateTime oneYearEndFrom(const QDateTime& startDate)
{
    // A start on 1 April 2025 gives 31 March 2026, so the next year can begin the day after
    // without overlap.
    const QDate lastDay = startDate.toLocalTime().date().addYears(1).addDays(-1);
    return QDateTime(lastDay, QTime(23, 59, 59));
}

bool isReminderDue(const QDateTime& remindAt, const QDateTime& now)
{
    return remindAt <= now;
}

QString resolveGroupName(const QList<QPair<QString, QString>>& namesByLanguage, const QString& currentLanguage)
{
    // Blank names are passed over, so an empty result means that the language has no usable name
    // and the next fallback applies. The name is returned as stored, not trimmed.
    const auto nameIn = [&](const QString& language) -> QString {
        for (const auto& [code, name] : namesByLanguage) {
            if (code == language && !name.trimmed().isEmpty())
                return name;
        }
        return {};
    };
    if (const QString current = nameIn(currentLanguage); !current.isEmpty())
        return current;
    if (const QString english = nameIn(QStringLiteral("en")); !english.isEmpty())
        return english;
    for (const auto& entry : namesByLanguage) {
        if (!entry.second.trimmed().isEmpty())
            return entry.second;
    }
    return QStringLiteral("—");
}

bool attachmentSizeAllowed(qint64 fileBytes)
{
    return fileBytes <= maxAttachmentBytes;
}

qint64 estimatedBase64Bytes(const QString& base64Text)
{
    if (base64Text.isEmpty())
        return 0;
    // The division comes first and drops an incomplete group of four. "QUI=" has 4 characters,
    // giving 3 bytes less 1 for the padding, so 2.
    qint64 bytes = base64Text.size() / 4 * 3;
    if (base64Text.endsWith(QLatin1String("==")))
        bytes -= 2;
    else if (base64Text.endsWith(QLatin1Char('=')))
        bytes -= 1;
    // A text of just "==" would come to -2 without this floor.
    return std::max<qint64>(bytes, 0);
}

QString fileExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return fileName.mid(dot + 1).toLower();
}

QString documentMimeType(const QString& fileName)
{
    return mimeTypeAmong(fileName, static_cast<int>(std::size(mimeTable)));
}

QString accountAttachmentMimeType(const QString& fileName)
{
    return mimeTypeAmong(fileName, accountAttachmentTypeCount);
}

QStringList documentFileExtensions()
{
    return extensionsAmong(static_cast<int>(std::size(mimeTable)));
}

QStringList accountAttachmentExtensions()
{
    return extensionsAmong(accountAttachmentTypeCount);
}
