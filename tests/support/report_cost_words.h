#pragma once

// What a report tab shows of what goods cost, found by the words of its labels in the language
// on screen: a column or tile whose English text speaks of cost, profit, margin or value, or whose
// text is the reader's word for one. Shared by the walks of every report tab.
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "ui/widgets/report_table.h"
#include "ui/widgets/report_tabs_screen.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

inline const QRegularExpression& costWordsInEnglish()
{
    static const QRegularExpression words(QStringLiteral("\\b(cost|costs|profit|margin|value|valuation)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words;
}

// The texts, in the interface language, of every catalogue key whose English speaks of cost.
inline const QSet<QString>& costWordsShown()
{
    static QHash<QString, QSet<QString>> byLanguage;
    const QString language = kv::interfaceLanguage();
    auto found = byLanguage.find(language);
    if (found == byLanguage.end()) {
        QSet<QString> texts;
        const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
        for (const QString& key : catalogue.keys())
            if (costWordsInEnglish().match(catalogue.ownText(QStringLiteral("en"), key)).hasMatch())
                texts.insert(kv::t(key));
        found = byLanguage.insert(language, texts);
    }
    return *found;
}

// "place: label" for each label of the tab's table, its tiles and what its CSV and print keep
// that speaks of cost. The audit's old and new values are any field's stored values, not a
// column of cost (the audit tab masks cost fields itself), so they are not counted.
inline QStringList costShownOn(const ReportTabsScreen& view, int tab)
{
    const QStringList fieldValues{kv::t(QStringLiteral("oldValue")), kv::t(QStringLiteral("newValue"))};
    QStringList shown;
    const auto check = [&](const char* place, const QString& label) {
        if (fieldValues.contains(label))
            return;
        if (costWordsInEnglish().match(label).hasMatch() || costWordsShown().contains(label))
            shown << QString::fromLatin1(place) + QStringLiteral(": ") + label;
    };
    if (ReportTable* table = view.table(tab)) {
        for (const ReportEffectiveColumn& column : table->effectiveColumns())
            check("table", column.column.label);
        if (const ReportModel* model = table->model())
            for (const ReportColumn& column : model->visibleColumns(view.state().hidden(tab)))
                check("CSV and print", column.label);
    }
    for (const auto& [label, value] : view.tiles(tab))
        check("tile", label);
    return shown;
}
