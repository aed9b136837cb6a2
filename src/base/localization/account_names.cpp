/*
 * Recognises English names and phrases in stored accounting texts and returns them in the wanted
 * language, without touching the strings passed in. Fixed tables pair the English texts with their
 * account codes or catalogue keys, and a value that fits none of them comes back as stored. Where
 * a caller can pass a Translate, it supplies the texts when set, and kv::t does otherwise.
 * journalDescription() combines the most: it tries a year-end pattern, then templates with names
 * inside, then leading phrases, and hands the parts it finds to fiscalYearName() and systemName().
 */
#include "base/localization/account_names.h"

#include "base/localization/translate.h"

#include <QLatin1String>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The English text is both what a stored name is compared with and the fallback when no
// translation is found. Changing one stops rows stored under the old wording from being
// recognised.
struct MadeName {
    QLatin1String code;
    QLatin1String english;
};

// Every account the system makes by itself, with the name it makes it with.
constexpr MadeName madeNames[] = {
    {QLatin1String("1000"), QLatin1String("Cash")},
    {QLatin1String("1100"), QLatin1String("Bank Account")},
    {QLatin1String("1101"), QLatin1String("Accounts Receivable - Contra")},
    {QLatin1String("1200"), QLatin1String("Accounts Receivable")},
    {QLatin1String("1250"), QLatin1String("Employee Loans Receivable")},
    {QLatin1String("1300"), QLatin1String("Inventory")},
    {QLatin1String("1320"), QLatin1String("Depot Stock")},
    {QLatin1String("1350"), QLatin1String("Goods in Transit")},
    {QLatin1String("1400"), QLatin1String("Tax Receivable")},
    {QLatin1String("1500"), QLatin1String("Fixed Assets")},
    {QLatin1String("1590"), QLatin1String("Accumulated Depreciation")},
    {QLatin1String("2000"), QLatin1String("Accounts Payable")},
    {QLatin1String("2050"), QLatin1String("Salaries Payable")},
    {QLatin1String("2060"), QLatin1String("Salary Tax Payable")},
    {QLatin1String("2100"), QLatin1String("Short-term Loans")},
    {QLatin1String("2101"), QLatin1String("Accounts Payable - Contra")},
    {QLatin1String("2200"), QLatin1String("Long-term Debt")},
    {QLatin1String("2300"), QLatin1String("Tax Payable")},
    {QLatin1String("2500"), QLatin1String("Bank Accounts")},
    {QLatin1String("3000"), QLatin1String("Owner's Capital")},
    {QLatin1String("3100"), QLatin1String("Retained Earnings")},
    {QLatin1String("3900"), QLatin1String("Opening Balance Equity")},
    {QLatin1String("4000"), QLatin1String("Sales Revenue")},
    {QLatin1String("4100"), QLatin1String("Service Revenue")},
    {QLatin1String("4200"), QLatin1String("Other Income")},
    {QLatin1String("4300"), QLatin1String("Exchange Gain/Loss")},
    {QLatin1String("4400"), QLatin1String("Inventory Adjustment Income")},
    {QLatin1String("4900"), QLatin1String("Sales Returns")},
    {QLatin1String("5000"), QLatin1String("Cost of Goods Sold")},
    {QLatin1String("5100"), QLatin1String("Salaries & Wages")},
    {QLatin1String("5200"), QLatin1String("Rent Expense")},
    {QLatin1String("5300"), QLatin1String("Utilities")},
    {QLatin1String("5400"), QLatin1String("Office Supplies")},
    {QLatin1String("5450"), QLatin1String("Repairs & Maintenance")},
    {QLatin1String("5500"), QLatin1String("Depreciation")},
    {QLatin1String("5600"), QLatin1String("Other Expenses")},
    {QLatin1String("5650"), QLatin1String("Expenses Absorbed by Production")},
    {QLatin1String("5700"), QLatin1String("Inventory Shrinkage/Damage")},
};

// Table order matters because the first phrase that fits wins. Were "Sale" tried before "Sale
// (edited)", the text "Sale (edited)" would fit it with " (edited)" as the remainder, and that
// bracket would stay in English.
struct MadePhrase {
    QLatin1String key;
    QLatin1String english;
};

// The phrases the postings begin their descriptions with, longest first where one starts another.
constexpr MadePhrase madePhrases[] = {
    {QLatin1String("journalCogsSaleInvoice"), QLatin1String("Cost of Goods Sold - Sale Invoice")},
    {QLatin1String("journalCancelPurchaseReturn"), QLatin1String("Cancel purchase return")},
    {QLatin1String("journalCancelReturn"), QLatin1String("Cancel return")},
    {QLatin1String("journalSaleEdited"), QLatin1String("Sale (edited)")},
    {QLatin1String("journalSalesTaxPayable"), QLatin1String("Sales tax payable")},
    {QLatin1String("journalPurchaseInputTax"), QLatin1String("Purchase input tax")},
    {QLatin1String("journalDamageWriteOff"), QLatin1String("Damage write-off")},
    {QLatin1String("journalPurchaseReturn"), QLatin1String("Purchase return")},
    {QLatin1String("journalSalesReturn"), QLatin1String("Sales return")},
    {QLatin1String("journalServiceInvoice"), QLatin1String("Service invoice")},
    {QLatin1String("journalAdditionalServices"), QLatin1String("Additional services")},
    {QLatin1String("journalRefundReceivedFrom"), QLatin1String("Refund received from")},
    {QLatin1String("journalRefundPaymentFrom"), QLatin1String("Refund payment from")},
    {QLatin1String("journalRefundFrom"), QLatin1String("Refund from")},
    {QLatin1String("journalRefundTo"), QLatin1String("Refund to")},
    {QLatin1String("journalGoodsReturnedTo"), QLatin1String("Goods returned to")},
    {QLatin1String("journalCustomerRefund"), QLatin1String("Customer refund")},
    {QLatin1String("journalPaymentFor"), QLatin1String("Payment for")},
    {QLatin1String("journalBalanceCorrection"), QLatin1String("Balance correction")},
    {QLatin1String("journalCorrectedTo"), QLatin1String("Corrected to")},
    {QLatin1String("journalOpeningStockImport"), QLatin1String("Opening stock (import)")},
    {QLatin1String("journalTransitVoid"), QLatin1String("Transit void")},
    {QLatin1String("journalOpeningBalance"), QLatin1String("Opening balance")},
    {QLatin1String("journalCashReceived"), QLatin1String("Cash received")},
    {QLatin1String("journalCashPaid"), QLatin1String("Cash paid")},
    {QLatin1String("journalBankDeposit"), QLatin1String("Bank deposit")},
    {QLatin1String("journalBankWithdrawal"), QLatin1String("Bank withdrawal")},
    {QLatin1String("journalExpense"), QLatin1String("Expense")},
    {QLatin1String("journalSale"), QLatin1String("Sale")},
    {QLatin1String("journalPurchase"), QLatin1String("Purchase")},
    {QLatin1String("journalGainOnAssetDisposal"), QLatin1String("Gain on Asset Disposal")},
    {QLatin1String("journalLossOnAssetDisposal"), QLatin1String("Loss on Asset Disposal")},
    {QLatin1String("journalPayroll"), QLatin1String("Payroll")},
    {QLatin1String("journalAdvance"), QLatin1String("Advance")},
    {QLatin1String("journalDepotOutPlain"), QLatin1String("Depot out")},
};

// The {word} slots become capture groups in templatePatterns(). A translation must hold the same
// slot names, though it may place them in another order.
struct MadeTemplate {
    QLatin1String key;
    const char16_t* english;
};

// The descriptions the postings write with names inside them; each {word} holds what was named.
constexpr MadeTemplate madeTemplates[] = {
    {QLatin1String("journalDepotIn"), u"Depot: {item} \u00b7 Bill {bill}"},
    {QLatin1String("journalDepotOut"), u"Depot out \u00b7 {item}"},
};

// A template ready for matching: names lists the slot words in capture order, so its first entry
// belongs to capture group 1.
struct TemplatePattern {
    QString key;
    QString english;
    QRegularExpression expression;
    QStringList names;
};

// Turns each template into an expression that captures its names. "Depot out · {item}" becomes the
// escaped text "Depot out · " followed by (.+), with "item" in names; the stored text "Depot out ·
// Tea" then captures "Tea".
const std::vector<TemplatePattern>& templatePatterns()
{
    // Built on the first call and kept, so the expressions are not set up again for every
    // description.
    static const std::vector<TemplatePattern> patterns = [] {
        static const QRegularExpression slot(QStringLiteral("\\{(\\w+)\\}"));
        std::vector<TemplatePattern> out;
        for (const MadeTemplate& made : madeTemplates) {
            TemplatePattern pattern{QString(made.key), QString::fromUtf16(made.english), {}, {}};
            QString expression;
            qsizetype at = 0;
            for (const QRegularExpressionMatch& match : slot.globalMatch(pattern.english)) {
                // The text between slots is escaped so that its characters match as themselves; at
                // marks where the previous slot ended.
                expression
                    += QRegularExpression::escape(pattern.english.mid(at, match.capturedStart() - at)) + QStringLiteral("(.+)");
                pattern.names << match.captured(1);
                at = match.capturedEnd();
            }
            expression += QRegularExpression::escape(pattern.english.mid(at));
            // Anchoring makes the template cover the whole description, so a text that merely
            // contains such words is left alone.
            pattern.expression = QRegularExpression(QRegularExpression::anchoredPattern(expression));
            out.push_back(std::move(pattern));
        }
        return out;
    }();
    return patterns;
}

// What may follow a made phrase: nothing, a separator, or a document number. "Sale of the old
// desk", typed by a user, is none of these.
bool endsMadePhrase(const QString& rest)
{
    if (rest.isEmpty())
        return true;
    // UTF-16 literals: the long dash is not Latin-1.
    for (const QStringView separator : {QStringView(u" - "), QStringView(u" \u2014 "), QStringView(u" ("), QStringView(u": ")})
        if (rest.startsWith(separator))
            return true;
    if (!rest.startsWith(u' '))
        return false;
    // The first word after the space decides: " INV-00012" gives "INV-00012", which has digits and
    // passes, while " of the old desk" gives "of" and fails.
    const QString next = rest.mid(1).section(u' ', 0, 0);
    return std::any_of(next.begin(), next.end(), [](QChar c) { return c.isDigit(); });
}

QString translated(const MadeName& made, const account_names::Translate& tr)
{
    const QString key = QStringLiteral("chartAccount") + made.code;
    if (!tr)
        return kv::t(key, QString(made.english));
    const QString text = tr(key);
    // A lookup may report an unknown key by an empty text or by the key itself; both give the
    // English name.
    return text.isEmpty() || text == key ? QString(made.english) : text;
}

} // namespace

namespace account_names {

// Code and name must both fit. Code 1200 with " accounts receivable " is translated, since the
// table search ignores case and outer spaces, while 1200 stored as "Cash" comes back unchanged. A
// miss returns storedName itself, not the trimmed copy.
QString chartAccount(const QString& code, const QString& storedName, const Translate& tr)
{
    const QString name = storedName.trimmed();
    // The till's own cash account, the first under Cash, is made with the standard name too;
    // only that name as made is the system's.
    if (code == u"1000-1" && storedName == madeNames[0].english)
        return translated(madeNames[0], tr);
    for (const MadeName& made : madeNames)
        if (code == made.code && name.compare(made.english, Qt::CaseInsensitive) == 0)
            return translated(made, tr);
    return storedName;
}

// With no code to check, a name a user typed is translated too when it equals a standard one;
// partyAccount() prevents that with its isSystem flag.
QString systemName(const QString& storedName, const Translate& tr)
{
    const QString name = storedName.trimmed();
    for (const MadeName& made : madeNames)
        if (name.compare(made.english, Qt::CaseInsensitive) == 0)
            return translated(made, tr);
    return storedName;
}

QString partyAccount(const QString& storedName, bool isSystem, const Translate& tr)
{
    return isSystem ? systemName(storedName, tr) : storedName;
}

QString normalSide(const QString& storedSide)
{
    const QString side = storedSide.trimmed().toLower();
    if (side == u"debit")
        return kv::t(QStringLiteral("debit"));
    // This side has its own key, apart from the "credit" key paymentMethod() uses, so the two
    // senses can be worded differently.
    if (side == u"credit")
        return kv::t(QStringLiteral("accountingCredit"));
    return storedSide;
}

// Case and outer spaces are ignored only for the comparison; a method other than these three comes
// back exactly as stored.
QString paymentMethod(const QString& storedMethod)
{
    const QString method = storedMethod.trimmed().toLower();
    if (method == u"cash")
        return kv::t(QStringLiteral("cash"));
    if (method == u"bank")
        return kv::t(QStringLiteral("bank"));
    if (method == u"credit")
        return kv::t(QStringLiteral("credit"));
    return storedMethod;
}

QString currencyName(const QString& code, const QString& nameEn, const std::optional<QString>& nameDari)
{
    // A Dari name made only of spaces counts as missing and falls through to the English one.
    if (kv::interfaceReadsDariNames() && nameDari && !nameDari->trimmed().isEmpty())
        return nameDari->trimmed();
    return nameEn.trimmed().isEmpty() ? code : nameEn;
}

QString journalDescription(const QString& stored, const Translate& tr)
{
    // A year-end close names its distribution after the year: the year's proposed name is shown
    // as the year tab shows it, the number and the period as stored.
    static const QRegularExpression closedYear(QStringLiteral("^(FY \\d{4}(?:-\\d{4})?(?: \\(\\d+\\))?)( - DIST-\\d+ - .+)$"));
    // "FY 2025-2026 - DIST-3 - March" splits into "FY 2025-2026", which fiscalYearName() renders,
    // and " - DIST-3 - March", which is added back untouched.
    if (const QRegularExpressionMatch match = closedYear.match(stored); match.hasMatch())
        return fiscalYearName(match.captured(1), tr) + match.captured(2);
    for (const TemplatePattern& made : templatePatterns()) {
        const QRegularExpressionMatch match = made.expression.match(stored);
        if (!match.hasMatch())
            continue;
        QString phrase = tr ? tr(made.key) : kv::t(made.key, made.english);
        // A text that lost one of the names would hide it: the stored words are the safer sight.
        const bool whole = std::all_of(made.names.begin(), made.names.end(), [&](const QString& name) {
            return phrase.contains(QLatin1Char('{') + name + QLatin1Char('}'));
        });
        // No English text has to be rebuilt here, unlike for the phrases below: stored already
        // holds the English wording with its names filled in.
        if (phrase.isEmpty() || phrase == made.key || !whole)
            return stored;
        // Group 0 is the whole match, so the name at index i was captured by group i + 1.
        for (qsizetype i = 0; i < made.names.size(); ++i)
            phrase.replace(QLatin1Char('{') + made.names.at(i) + QLatin1Char('}'), match.captured(int(i) + 1));
        return phrase;
    }
    for (const MadePhrase& made : madePhrases) {
        if (!stored.startsWith(made.english))
            continue;
        QString rest = stored.mid(made.english.size());
        // A remainder that does not fit moves the search on to the next phrase; when none fits,
        // the stored text is returned.
        if (!endsMadePhrase(rest))
            continue;
        // A standard account's name in the closing brackets: "(Cash)".
        if (rest.endsWith(u')')) {
            // In the remainder " - INV-00012 (Cash)", 19 characters long, open is 12 and inner
            // takes 19 - 12 - 3 = 4 characters from position 14: "Cash". The 3 counts the space
            // and both brackets. Searching for the last " (" leaves earlier brackets as stored.
            const qsizetype open = rest.lastIndexOf(QStringLiteral(" ("));
            if (open >= 0) {
                const QString inner = rest.mid(open + 2, rest.size() - open - 3);
                rest = rest.left(open + 2) + systemName(inner, tr) + u')';
            }
        }
        const QString key(made.key);
        QString phrase = tr ? tr(key) : kv::t(key, QString(made.english));
        // Without a translation the English phrase is put back in front of rest, whose bracketed
        // name may already have been translated on its own.
        if (phrase.isEmpty() || phrase == key)
            phrase = QString(made.english);
        return phrase + rest;
    }
    return stored;
}

// Only the proposed shape is touched: "FY 2026 (2)" captures "2026 (2)", which takes the place of
// {years}, so the wording around it changes and the numbers stay.
QString fiscalYearName(const QString& storedName, const Translate& tr)
{
    static const QRegularExpression proposed(QStringLiteral("^FY (\\d{4}(?:-\\d{4})?(?: \\(\\d+\\))?)$"));
    const QRegularExpressionMatch match = proposed.match(storedName.trimmed());
    if (!match.hasMatch())
        return storedName;
    const QString key = QStringLiteral("fiscalYearNameShown");
    // An empty text or the bare key returned by tr also lacks {years}, so the check below covers
    // an unknown key too.
    QString pattern = tr ? tr(key) : kv::t(key, QStringLiteral("FY {years}"));
    // A text without the years would lose them: the stored name is the safer sight.
    if (!pattern.contains(QLatin1String("{years}")))
        return storedName;
    return pattern.replace(QStringLiteral("{years}"), match.captured(1));
}

} // namespace account_names
