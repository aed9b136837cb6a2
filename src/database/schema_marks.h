#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class AppDatabase;

// What the last complete open checked of the schema: a fingerprint of each part it looked at
// (a kept table with its triggers, the registry's tables) and the engine's schema counter at
// its end. The engine moves that counter on every table, index or trigger made, dropped or
// altered, so while it stands a part whose fingerprint is today's needs no look: nothing of it
// can have gone missing or grown stale since. Local to the file, like the kept tables.
inline const QString kSchemaMarksTable = QStringLiteral("schema_marks");

class SchemaMarks {
public:
    // Reads the stored marks; trusting them lets unchanged() say yes (a new or upgraded file
    // is checked whole, and only records what it found).
    SchemaMarks(AppDatabase& db, bool trusted);

    // The part was checked at the last complete open with this fingerprint and nothing in the
    // schema changed since, this open included.
    bool unchanged(const QString& part, const QByteArray& fingerprint) const;
    // The part is as this fingerprint says, now.
    void checked(const QString& part, const QByteArray& fingerprint);
    // Stores what changed, with the counter as it stands: at the end of the open, in its
    // transaction. Writes nothing when nothing changed.
    void save();

private:
    qint64 schemaCounter() const;

    AppDatabase& m_db;
    qint64 m_storedCounter = -1;
    QHash<QString, QByteArray> m_stored;
    QHash<QString, QByteArray> m_checked;
};

// A short fingerprint of texts, the same on every machine and in every build.
QByteArray schemaFingerprint(const QStringList& texts);
