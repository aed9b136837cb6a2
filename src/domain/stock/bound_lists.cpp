#include "domain/stock/bound_lists.h"

QString boundPlaceholders(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks.push_back(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

SqlArgs boundTexts(const QStringList& texts)
{
    SqlArgs args;
    args.reserve(static_cast<size_t>(texts.size()));
    for (const QString& text : texts)
        args.emplace_back(text);
    return args;
}
