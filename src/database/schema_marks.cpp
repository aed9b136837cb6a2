#include "database/schema_marks.h"

#include "database/app_database.h"
#include "database/query_executor.h"


namespace {

// The row that holds the schema counter; no part is named so.
const QString kCounterPart = QStringLiteral("@counter");

} // namespace

SchemaMarks::SchemaMarks(AppDatabase& db, bool trusted)
    : m_db(db)
{
    if (!trusted)
        return;
    SqlResult rows;
    try {
        rows = m_db.customSelect(QStringLiteral("SELECT part, fingerprint FROM schema_marks"));
    } catch (const DatabaseException&) {
        return; // a file no open of this kind has marked yet: the table comes with the first marks
    }
    for (const auto& row : rows.rows) {
        const QString part = row[0].toText();
        if (part == kCounterPart) {
            bool ok = false;
            const qint64 counter = row[1].toText().toLongLong(&ok);
            if (ok)
                m_storedCounter = counter;
        } else {
            m_stored.insert(part, row[1].toText().toLatin1());
        }
    }
}

qint64 SchemaMarks::schemaCounter() const
{
    return m_db.customSelect(QStringLiteral("PRAGMA schema_version")).scalar().toInt();
}

bool SchemaMarks::unchanged(const QString& part, const QByteArray& fingerprint) const
{
    const auto stored = m_stored.constFind(part);
    return m_storedCounter >= 0 && stored != m_stored.cend() && *stored == fingerprint && schemaCounter() == m_storedCounter;
}

void SchemaMarks::checked(const QString& part, const QByteArray& fingerprint)
{
    m_checked.insert(part, fingerprint);
}

void SchemaMarks::save()
{
    // Made before the counter is read: its own making moves the counter once. Made last, so a
    // new file holds the registry first and the local tables after it.
    m_db.executor().execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS schema_marks (part TEXT NOT NULL PRIMARY KEY, fingerprint TEXT NOT NULL)"));
    const qint64 counter = schemaCounter();
    bool changed = counter != m_storedCounter;
    for (auto it = m_checked.cbegin(); it != m_checked.cend(); ++it) {
        if (m_stored.value(it.key()) == it.value())
            continue;
        changed = true;
        m_db.customStatement(QStringLiteral("INSERT INTO schema_marks (part, fingerprint) VALUES (?, ?) "
                                            "ON CONFLICT (part) DO UPDATE SET fingerprint = excluded.fingerprint"),
                             {it.key(), QString::fromLatin1(it.value())});
    }
    if (!changed)
        return;
    m_db.customStatement(QStringLiteral("INSERT INTO schema_marks (part, fingerprint) VALUES (?, ?) "
                                        "ON CONFLICT (part) DO UPDATE SET fingerprint = excluded.fingerprint"),
                         {kCounterPart, QString::number(counter)});
    m_stored.insert(m_checked);
    m_storedCounter = counter;
}

QByteArray schemaFingerprint(const QStringList& texts)
{
    // 64-bit FNV-1a over the UTF-16 units: it tells a changed text, it guards against no one,
    // and at an open it costs a fraction of a cryptographic hash over the same text.
    quint64 hash = 14695981039346656037ULL;
    const auto add = [&hash](char16_t unit) {
        hash = (hash ^ (unit & 0xffu)) * 1099511628211ULL;
        hash = (hash ^ (unit >> 8)) * 1099511628211ULL;
    };
    for (const QString& text : texts) {
        for (const QChar c : text)
            add(c.unicode());
        add(0); // no statement holds one
    }
    return QByteArray::number(hash, 16);
}
