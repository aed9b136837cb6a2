#pragma once

#include "database/query_executor.h"

#include <QVariant>

// The messages of the database remote protocol, each a list whose first element is its tag.
namespace RemoteProtocol {

enum MessageTag : int { Request = 0, Success = 1, Error = 2, Cancelled = 3 };
enum PayloadTag : int {
    RunStatement = 3,
    RunBatch = 4,
    ExecutorControl = 5,
    EnsureOpen = 6,
    RunBeforeOpen = 7,
    TablesUpdated = 8,
    WholeNumber = 10,
    Rows = 11,
    CancelRequest = 12,
    ServerInfo = 13,
};
enum StatementMethod : int { Custom = 0, DeleteOrUpdate = 1, Insert = 2, Select = 3 };
enum Control : int { BeginTransaction = 0, Commit = 1, Rollback = 2, StartExclusive = 3, EndExclusive = 4 };

// A malformed message or value; its text goes back in an error answer.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QVariant null();
QVariant request(qint64 id, const QVariant& payload);
QVariant success(qint64 id, const QVariant& payload);
QVariant error(qint64 id, const QString& text);
QVariant cancelled(qint64 id);

// Argument and row values: byte arrays as bytes, whole numbers beyond what a JSON reader keeps
// exact as ["bigint", decimal text], and reals JSON would read back as whole numbers (25.0) or
// cannot write (infinities) as ["real", text].
QVariant fromSqlValue(const SqlValue& value);
SqlValue toSqlValue(const QVariant& value);
QVariantList fromSqlArgs(const SqlArgs& args);
SqlArgs toSqlArgs(const QVariant& list);

QVariant rowsAnswer(const SqlResult& result);
SqlResult fromRowsAnswer(const QVariant& payload);

QVariant tablesUpdated(const QSet<QString>& tables);
QSet<QString> fromTablesUpdated(const QVariantList& payload);

// Strict readers of one element: a whole number, a text, a list; ProtocolError otherwise.
qint64 wholeNumber(const QVariant& value);
QString text(const QVariant& value);
QVariantList list(const QVariant& value);
bool isNull(const QVariant& value);

} // namespace RemoteProtocol
