/*
 * Works out which translation rows are lacking and which still carry a former built-in text. A row
 * count tells whether seeding is needed; presentTranslationPairs turns existing rows into a lookup
 * set, from which missingTranslationRows finds the gaps. retiredTextUpdates pairs former English
 * texts with the current ones, and applyRetiredTextUpdates swaps them within a list of rows. The
 * functions work on plain lists and leave storage to their callers.
 */
#include "core/localization/default_translations.h"

#include "core/localization/builtin_catalogue.h"

const QList<BuiltinLanguage>& builtinLanguages()
{
    static const QList<BuiltinLanguage> languages = {
        {QStringLiteral("en"), QStringLiteral("🇬🇧"), false, QStringLiteral("English"), QStringLiteral("English")},
        {QStringLiteral("ps"), QStringLiteral("🇦🇫"), true, QStringLiteral("Pashto"), QStringLiteral("پښتو")},
        {QStringLiteral("fa"), QStringLiteral("🇦🇫"), true, QStringLiteral("Dari"), QStringLiteral("دری")},
    };
    return languages;
}

QStringList retiredLanguageCodes()
{
    return {QStringLiteral("ar"), QStringLiteral("prs")};
}

bool translationsNeedSeeding(qsizetype englishRowCount)
{
    // Only the count is compared, not the keys: were there 500 built-in keys, 499 English rows
    // would ask for seeding and 500 would not.
    return englishRowCount < BuiltinCatalogue::instance().keys().size();
}

QSet<std::pair<QString, QString>> presentTranslationPairs(const QList<TranslationRow>& rows)
{
    QSet<std::pair<QString, QString>> pairs;
    pairs.reserve(rows.size());
    for (const TranslationRow& row : rows)
        pairs.insert({row.languageCode, row.key});
    return pairs;
}

QList<TranslationRow> missingTranslationRows(const QSet<std::pair<QString, QString>>& presentPairs)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    QList<TranslationRow> rows;
    // Rows come out grouped by language, then in catalogue key order. A pair that is present is
    // left out whatever its value, so an edited text is not offered again.
    for (const BuiltinLanguage& language : builtinLanguages()) {
        for (const QString& key : catalogue.keys()) {
            if (!presentPairs.contains({language.code, key}))
                rows.append({language.code, key, catalogue.seedText(language.code, key)});
        }
    }
    return rows;
}

QList<RetiredTextUpdate> retiredTextUpdates()
{
    // Former English texts. Earlier Pashto and Dari wordings are not known to this release,
    // so those rows are never rewritten.
    static const std::pair<const char*, const char*> formerEnglish[] = {
        {"allJournalEntries", "All Entries"},
        {"invoiceShowTax", "Print tax on invoices"},
        {"invoiceShowTaxDesc", "Adds a per-item Tax column and a Tax row in the totals. Leave off if you never charge tax."},
        {"assetReports", "Asset Reports"},
        {"refTypeExchangeJournal", "Exchange Journal"},
        {"journalVoucher", "Journal Voucher"},
        {"todayExchanges", "Today Journal"},
        {"auditDescDeleted", "Deleted (no reason given)"},
        {"exchangeGainFromTo", "Exchange gain from {from} to {to}"},
        {"exchangeLossFromTo", "Exchange loss from {from} to {to}"},
    };
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    QList<RetiredTextUpdate> updates;
    for (const auto& [key, former] : formerEnglish) {
        const QString current = catalogue.ownText(QStringLiteral("en"), QString::fromUtf8(key));
        // Without a current English text there is nothing to change to, and an update would blank
        // the row.
        if (current.isEmpty())
            continue;
        updates.append({QStringLiteral("en"), QString::fromUtf8(key), {QString::fromUtf8(former)}, current});
    }
    return updates;
}

// rows is taken by value, so the caller's own list is not altered.
QList<TranslationRow> applyRetiredTextUpdates(QList<TranslationRow> rows, const QList<RetiredTextUpdate>& updates)
{
    for (TranslationRow& row : rows) {
        for (const RetiredTextUpdate& update : updates) {
            // The value must equal a former text exactly, so a reworded row keeps its wording:
            // "Today Journal" under todayExchanges can be replaced, "today journal" cannot.
            if (row.languageCode == update.languageCode && row.key == update.key && update.formerTexts.contains(row.value))
                row.value = update.currentText;
        }
    }
    return rows;
}
