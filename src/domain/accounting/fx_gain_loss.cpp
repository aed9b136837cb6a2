/*
 * Builds the report rows for exchange gains and losses from journal lines, and handles the
 * description text those lines carry. The text is stored in one fixed English form, older wording
 * is rewritten to that form, and for display it is recognised by pattern and rebuilt from
 * translations. The writer and the patterns must therefore change together. Text that matches no
 * pattern passes through unchanged.
 */
#include "domain/accounting/fx_gain_loss.h"

#include "base/money.h"
#include "domain/reports/report_format.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

QString fxShortReference(const QString& reference)
{
    // A time-ordered id's first digits are its clock's, the same for a minute's vouchers.
    return shortRefCode(reference);
}

// Blank labels are left out: no payer and "Cash" end the text in "Gain - Cash", two labels in
// "Gain - Sales to Cash", and none right after "Gain".
QString fxLineDescription(const QString& reference, const QString& from, bool isGain, const QString& to)
{
    QString text = QStringLiteral("Reference# ") + fxShortReference(reference) + QStringLiteral(" - ")
        + (isGain ? QStringLiteral("Journal Voucher (JV) Gain") : QStringLiteral("Journal Voucher (JV) Loss"));
    QStringList parts;
    for (const QString& label : {from, to})
        if (!label.trimmed().isEmpty())
            parts.append(label);
    if (!parts.isEmpty())
        text += QStringLiteral(" - ") + parts.join(QStringLiteral(" to "));
    return text;
}

QString upgradeLegacyFxLineDescription(const QString& text)
{
    // Only the opening is replaced: "Reference# 12 - Exchange Gain - Cash" becomes "Reference# 12
    // - Journal Voucher (JV) Gain - Cash". The word boundary keeps "Gains" from matching, and text
    // already rewritten no longer matches, so a second pass changes nothing.
    static const QRegularExpression legacy(QStringLiteral("^(Reference# \\S+) - Exchange (Gain|Loss)\\b"));
    const QRegularExpressionMatch match = legacy.match(text);
    if (!match.hasMatch())
        return text;
    return text.left(match.capturedStart()) + match.captured(1) + QStringLiteral(" - Journal Voucher (JV) ") + match.captured(2)
        + text.mid(match.capturedEnd());
}

QString fxLineDescriptionShown(const QString& text, const std::function<QString(const QString& key)>& translate)
{
    static const QRegularExpression stored(QStringLiteral("^Reference# (\\S+) - Journal Voucher \\(JV\\) (Gain|Loss)(?: - (.+))?$"));
    const QRegularExpressionMatch match = stored.match(text);
    if (!match.hasMatch() || !translate)
        return text;
    const QString key = match.captured(2) == QLatin1String("Gain") ? QStringLiteral("fxLineGainShown") : QStringLiteral("fxLineLossShown");
    QString shown = translate(key);
    // A translator that answers with the key itself has no text for it; the stored English is
    // shown instead.
    if (shown == key)
        return text;
    shown.replace(QStringLiteral("{ref}"), match.captured(1));
    const QString labels = match.captured(3);
    if (labels.isEmpty())
        return shown;
    // Two labels are joined by " to "; a label that holds the joiner itself is left as written.
    static const QString joiner = QStringLiteral(" to ");
    const qsizetype at = labels.indexOf(joiner);
    QString pair = translate(QStringLiteral("fxLineAccountsShown"));
    // "Sales to Cash" splits into two labels. "Goods to Go to Cash" contains the joiner twice and
    // could be split in two ways, so it stays whole, as does a single label.
    if (at < 0 || labels.indexOf(joiner, at + 1) >= 0 || pair == QLatin1String("fxLineAccountsShown"))
        return shown + QStringLiteral(" - ") + labels;
    pair.replace(QStringLiteral("{from}"), labels.left(at));
    pair.replace(QStringLiteral("{to}"), labels.mid(at + joiner.size()));
    return shown + QStringLiteral(" - ") + pair;
}

// Indexes the accounts and entries, finds a debit account for each entry, then makes one row for
// each gain or loss line within the dates. The indexes hold pointers into the caller's vectors,
// which must stay unchanged during the call.
std::vector<FxGainLossRow> buildFxGainLossRows(const std::vector<CoaAccount>& accounts, const std::vector<JournalEntry>& entries,
                                               const std::optional<QDate>& from, const std::vector<JournalLine>& lines,
                                               const std::optional<QDate>& to)
{
    QSet<QString> gainLoss;
    QHash<QString, const CoaAccount*> accountById;
    for (const CoaAccount& account : accounts) {
        accountById.insert(account.id, &account);
        if (account.accountCode == QLatin1String("4300"))
            gainLoss.insert(account.id);
    }
    if (gainLoss.isEmpty())
        return {};
    QHash<QString, const JournalEntry*> entryById;
    for (const JournalEntry& entry : entries)
        entryById.insert(entry.id, &entry);

    // The first debit line outside the gain and loss accounts names the whole entry, so the order
    // of the lines matters. An account that is not in the list takes the place with an empty name.
    QHash<QString, QString> debitAccountOf;
    for (const JournalLine& line : lines) {
        if (!(line.debit > 0.0) || gainLoss.contains(line.coaAccountId) || debitAccountOf.contains(line.journalEntryId))
            continue;
        const CoaAccount* account = accountById.value(line.coaAccountId);
        debitAccountOf.insert(line.journalEntryId, account ? account->nameEn : QString());
    }

    // Both dates count in full: 1 to 31 March runs from 00:00:00 on the first to 23:59:59 on the
    // last. A missing date leaves that side open.
    const std::optional<QDateTime> earliest = from ? std::optional(QDateTime(*from, QTime(0, 0))) : std::nullopt;
    const std::optional<QDateTime> latest = to ? std::optional(QDateTime(*to, QTime(23, 59, 59))) : std::nullopt;
    std::vector<FxGainLossRow> rows;
    for (const JournalLine& line : lines) {
        if (!gainLoss.contains(line.coaAccountId))
            continue;
        const JournalEntry* entry = entryById.value(line.journalEntryId);
        if (!entry || (earliest && entry->entryDate < *earliest) || (latest && entry->entryDate > *latest))
            continue;
        // A credit of 50 gives 50, a gain; a debit of 20 gives -20, a loss. Amounts smaller than
        // the minimum are dropped whatever their sign.
        const double amount = line.credit - line.debit;
        if (std::abs(amount) < exchangeGainLossMinimum)
            continue;
        const QString debitAccount = debitAccountOf.value(entry->id);
        const QString stored = line.description.value_or(QString()).trimmed();
        // A line without text of its own gets one built from the entry's id and the debit account.
        // Stored text is only upgraded for the row; the line itself is not changed.
        const QString description = stored.isEmpty() ? fxLineDescription(entry->id, QString(), amount >= 0.0, debitAccount)
                                                     : upgradeLegacyFxLineDescription(stored);
        rows.push_back({entry->entryDate, debitAccount, description, amount});
    }
    // Newest first; the stable sort keeps lines with the same entry date in the order they were
    // given.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FxGainLossRow& a, const FxGainLossRow& b) { return a.entryDate > b.entryDate; });
    return rows;
}
