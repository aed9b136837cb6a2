/*
 * Works out which built-in translation rows a business lacks and which of its rows still carry an
 * outdated built-in text. For seeding, presentTranslationPairs turns the existing rows into a set
 * and missingTranslationRows walks languages and catalogue keys against it. For rewording,
 * retiredTextUpdates merges a short English list with a compiled-in JSON resource,
 * retiredTextChanges matches the result against rows, and applyRetiredTextUpdates writes the
 * matches into a copy. Nothing here touches a database; the functions take rows and return rows or
 * changes.
 */
#include "platform/localization/default_translations.h"

#include "base/localization/builtin_catalogue.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <stdexcept>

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
    // Only the number of English rows counts: equality already stops seeding, and gaps in Pashto
    // or Dari alone do not start it.
    return englishRowCount < BuiltinCatalogue::instance().keys().size();
}

QSet<std::pair<QString, QString>> presentTranslationPairs(const QList<TranslationRow>& rows)
{
    // Language and key together identify a row, so rows repeating a pair collapse into one entry.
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
    for (const BuiltinLanguage& language : builtinLanguages()) {
        for (const QString& key : catalogue.keys()) {
            if (!presentPairs.contains({language.code, key}))
                rows.append({language.code, key, catalogue.seedText(language.code, key)});
        }
    }
    return rows;
}

namespace {

const char* const retiredTextsResource = ":/kestrovan/localization/retired_texts.json";

// Each line is [language code, key, former text], in catalogue order.
QList<std::array<QString, 3>> compiledRetiredTexts()
{
    QFile file(QString::fromLatin1(retiredTextsResource));
    // The resource is part of the program itself, so failing to open it is a build mistake and is
    // reported as a logic_error, not as a condition to recover from.
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the former built-in texts are not compiled into the program");
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse yields a null document, which also fails this test.
    if (!document.isArray())
        throw std::logic_error("the former built-in texts are malformed");
    QList<std::array<QString, 3>> texts;
    for (const QJsonValue& entry : document.array()) {
        const QJsonArray row = entry.toArray();
        texts.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString()});
    }
    return texts;
}

} // namespace

QList<RetiredTextUpdate> retiredTextUpdates()
{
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
    // The list is built on the first call and kept. If reading the resource throws, the static
    // stays uninitialized and the next call tries again.
    static const QList<RetiredTextUpdate> updates = [] {
        QList<std::array<QString, 3>> formers;
        for (const auto& [key, former] : formerEnglish)
            formers.append({QStringLiteral("en"), QString::fromUtf8(key), QString::fromUtf8(former)});
        formers.append(compiledRetiredTexts());

        // One update per language and key, holding all of its former texts.
        const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
        QList<RetiredTextUpdate> result;
        // This maps a pair to its index in result. An index stays valid while result grows,
        // whereas a pointer to an element could dangle after an append.
        QHash<std::pair<QString, QString>, qsizetype> positions;
        for (const auto& [language, key, former] : formers) {
            const QString current = catalogue.ownText(language, key);
            // An empty current text would blank the rows it matched, and a former text equal to
            // the current one would report rows that are already up to date.
            if (current.isEmpty() || former == current)
                continue;
            const auto found = positions.constFind({language, key});
            if (found != positions.cend()) {
                // The same former text can come from both the English list and the resource; it is
                // stored once.
                if (!result[*found].formerTexts.contains(former))
                    result[*found].formerTexts.append(former);
                continue;
            }
            positions.insert({language, key}, result.size());
            result.append({language, key, {former}, current});
        }
        return result;
    }();
    return updates;
}

QList<std::pair<qsizetype, QString>> retiredTextChanges(const QList<TranslationRow>& rows,
                                                        const QList<RetiredTextUpdate>& updates)
{
    // The map points into updates, which outlives it within this call. Should a pair occur twice
    // in updates, the later entry replaces the earlier one; retiredTextUpdates yields each pair
    // once.
    QHash<std::pair<QString, QString>, const RetiredTextUpdate*> byPair;
    byPair.reserve(updates.size());
    for (const RetiredTextUpdate& update : updates)
        byPair.insert({update.languageCode, update.key}, &update);

    QList<std::pair<qsizetype, QString>> changes;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TranslationRow& row = rows[i];
        const RetiredTextUpdate* update = byPair.value({row.languageCode, row.key});
        // The whole text must match exactly: a row under en and journalVoucher holding "Journal
        // Voucher" is changed, one holding "Journal voucher" counts as edited and stays. A pair
        // without an update gives a null pointer here.
        if (update && update->formerTexts.contains(row.value))
            changes.append({i, update->currentText});
    }
    return changes;
}

QList<TranslationRow> applyRetiredTextUpdates(QList<TranslationRow> rows, const QList<RetiredTextUpdate>& updates)
{
    // All changes are worked out before the first write, so a text just written is not matched
    // again. Only values change, which keeps the positions valid, and since rows is taken by value
    // the caller's own list stays as it was.
    for (const auto& [position, text] : retiredTextChanges(rows, updates))
        rows[position].value = text;
    return rows;
}
