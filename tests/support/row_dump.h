#pragma once

#include "database/app_database.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>
#include <map>

// Every row of every table of a business as text that does not depend on when it was written:
// generated ids become #1, #2 … in the order the dump meets them, and the time of the run
// becomes NOW. Two files that went through the same writes give the same text. One line per
// row: the table, then each column's name and value.
namespace row_dump_detail {

// text with every match of pattern replaced by what replacement makes of it.
template <class Replacement>
QString replacedEach(const QString& text, const QRegularExpression& pattern, Replacement&& replacement)
{
    QString out;
    qsizetype at = 0;
    for (auto match = pattern.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        out += text.mid(at, m.capturedStart() - at) + replacement(m.captured());
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

} // namespace row_dump_detail

inline QString everyRowAsText(AppDatabase& db)
{
    using row_dump_detail::replacedEach;
    static const QRegularExpression uuid(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const QRegularExpression nowText(QStringLiteral("%1[T ][0-9:.]+Z?").arg(today));
    const qint64 nowSeconds = QDateTime::currentSecsSinceEpoch();
    std::map<QString, int> ids;
    const auto isNow = [&](qint64 value) {
        return std::abs(value - nowSeconds) < 2 * 86400 || std::abs(value / 1000 - nowSeconds) < 2 * 86400;
    };
    // Seconds and milliseconds of the run inside texts: JSON images, document numbers.
    static const QRegularExpression number(QStringLiteral("\\b[0-9]{10}(?:[0-9]{3})?\\b"));
    const auto normal = [&](QString text) {
        // Ids first: a time-ordered id whose head happens to be all digits would otherwise be
        // taken for a short reference or a moment of the run, and then differ between files.
        text = replacedEach(text, uuid, [&](const QString& found) {
            const auto [slot, added] = ids.emplace(found, static_cast<int>(ids.size()) + 1);
            return QStringLiteral("#%1").arg(slot->second);
        });
        text.replace(nowText, QStringLiteral("NOW"));
        text = replacedEach(text, number, [&](const QString& found) { return isNow(found.toLongLong()) ? QStringLiteral("NOW") : found; });
        // A short reference is the last 8 hex digits of an id, upper case.
        static const QRegularExpression shortCode(QStringLiteral("\\b[0-9A-F]{8}\\b"));
        text.replace(shortCode, QStringLiteral("SHORT"));
        // A sale's number ends in the time of the run in base 36.
        static const QRegularExpression numbered(QStringLiteral("(-D-[0-9]+-)[0-9a-z]{6,9}\\b"), QRegularExpression::CaseInsensitiveOption);
        text.replace(numbered, QStringLiteral("\\1T"));
        return text;
    };
    QString text;
    // The open's schema marks say what the file's schema is, not what a posting wrote. The sales
    // numbers' and the expenses' search indexes keep the pieces of texts that hold the time of the
    // run or an id (a number's tail, a depot issue's reference): their blocks differ from run to
    // run, and the texts they are made from are compared anyway. The service invoice numbers'
    // pieces are read as a count reads them: the kept ones with those of the changes still
    // waiting to join them, whichever table holds them now.
    const SqlResult tables = db.customSelect(
        QStringLiteral("SELECT name, sql LIKE '%WITHOUT ROWID%' FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite_%' AND name != 'schema_marks' AND name NOT GLOB 'sales_invoices_search*' AND name NOT GLOB 'expenses_search*' "
                       "AND name != 'service_invoice_search_waiting' ORDER BY name"));
    const QString servicePieces = QStringLiteral(
        "SELECT tenant_id, piece, payment_status, SUM(n) AS n FROM (SELECT tenant_id, piece, payment_status, n FROM "
        "service_invoice_search_pieces UNION ALL SELECT w.tenant_id, p.value, w.payment_status, w.n FROM "
        "service_invoice_search_waiting AS w, json_each(search_pieces_upto(5, fold_search(w.invoice_number))) AS p) "
        "GROUP BY tenant_id, piece, payment_status ORDER BY tenant_id, piece, payment_status");
    for (const auto& table : tables.rows) {
        const QString name = table[0].toText();
        // A table without rowids is read in the order of its key.
        const SqlResult rows = db.customSelect(
            name == QStringLiteral("service_invoice_search_pieces")
                ? servicePieces
                : QStringLiteral("SELECT * FROM \"%1\"%2").arg(name, table[1].toBool() ? QString() : QStringLiteral(" ORDER BY rowid")));
        for (const auto& row : rows.rows) {
            QString line = name;
            for (size_t c = 0; c < row.size(); ++c) {
                const SqlValue& value = row[c];
                QString shown;
                if (value.isNull())
                    shown = QStringLiteral("NULL");
                else if (value.type() == SqlValue::Type::Integer)
                    shown = isNow(value.toInt()) ? QStringLiteral("NOW") : QString::number(value.toInt());
                else if (value.type() == SqlValue::Type::Real)
                    shown = QString::number(value.toReal(), 'g', 17);
                else if (value.type() == SqlValue::Type::Blob)
                    shown = QString::fromLatin1(value.toBlob().toHex());
                else
                    shown = normal(value.toText());
                line += QStringLiteral(" | ") + rows.columns[static_cast<qsizetype>(c)] + QLatin1Char('=') + shown;
            }
            text += line + QLatin1Char('\n');
        }
    }
    return text;
}

// The first line where two dumps differ, with the text around the first differing character.
struct RowDumpDifference {
    bool found = false;
    qsizetype line = 0; // from 1
    QString expected;
    QString actual;
};

inline RowDumpDifference firstDifference(const QStringList& expected, const QStringList& actual, qsizetype skip = 0)
{
    int seen = 0;
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("(none)");
        const QString got = i < actual.size() ? actual[i] : QStringLiteral("(none)");
        if (want == got || seen++ < skip)
            continue;
        qsizetype at = 0;
        while (at < want.size() && at < got.size() && want[at] == got[at])
            ++at;
        const qsizetype from = std::max<qsizetype>(0, at - 120);
        return {true, i + 1, QStringLiteral("…") + want.mid(from, 300), QStringLiteral("…") + got.mid(from, 300)};
    }
    return {};
}
