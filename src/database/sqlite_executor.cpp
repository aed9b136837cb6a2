#include "database/sqlite_executor.h"

#include "database/sqlcipher_setup.h"

#include <sqlite3.h>

namespace {

constexpr int kStatementCacheLimit = 256;

// Resets a cached statement whatever way the caller leaves.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

std::unique_ptr<SqliteExecutor> openHandle(const QString& path)
{
    sqlite3* handle = nullptr;
    const QByteArray file = path.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.constData(), &handle, flags, nullptr);
    if (code != SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("cannot open database");
        sqlite3_close_v2(handle);
        throw DatabaseException(message, code);
    }
    sqlite3_extended_result_codes(handle, 1);
    return std::make_unique<SqliteExecutor>(handle);
}

} // namespace

std::unique_ptr<SqliteExecutor> SqliteExecutor::openEncrypted(const QString& path, const QString& keyHex)
{
    requireRawKey(keyHex); // before the file is even touched
    auto executor = openHandle(path);
    applySqlCipherPragmas(*executor, keyHex); // on failure the executor closes the handle
    return executor;
}

std::unique_ptr<SqliteExecutor> SqliteExecutor::openPlain(const QString& path)
{
    return openHandle(path);
}

SqliteExecutor::SqliteExecutor(sqlite3* handle)
    : m_handle(handle)
{
}

SqliteExecutor::~SqliteExecutor()
{
    close();
}

void SqliteExecutor::close()
{
    if (!m_handle)
        return;
    finalizeAll();
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

void SqliteExecutor::finalizeAll()
{
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
}

void SqliteExecutor::fail(int code)
{
    m_lastError = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("database is closed");
    throw DatabaseException(m_lastError, code);
}

sqlite3_stmt* SqliteExecutor::prepare(const QString& sql)
{
    if (!m_handle) {
        m_lastError = QStringLiteral("database is closed");
        throw DatabaseException(m_lastError, SQLITE_MISUSE);
    }
    if (auto found = m_statements.constFind(sql); found != m_statements.cend())
        return found.value();

    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v3(m_handle, text.constData(), static_cast<int>(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (code != SQLITE_OK)
        fail(code);
    // One call runs one statement; anything after it would silently be ignored.
    for (const char* rest = tail; rest && *rest; ++rest) {
        if (*rest != ' ' && *rest != '\n' && *rest != '\t' && *rest != '\r' && *rest != ';') {
            sqlite3_finalize(statement);
            m_lastError = QStringLiteral("more than one statement in one call");
            throw DatabaseException(m_lastError, SQLITE_MISUSE);
        }
    }
    if (!statement) { // only whitespace or a comment
        m_lastError = QStringLiteral("empty statement");
        throw DatabaseException(m_lastError, SQLITE_MISUSE);
    }
    if (m_statements.size() >= kStatementCacheLimit)
        finalizeAll();
    m_statements.insert(sql, statement);
    return statement;
}

void SqliteExecutor::bind(sqlite3_stmt* statement, const SqlArgs& args)
{
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != static_cast<int>(args.size())) {
        m_lastError = QStringLiteral("statement expects %1 values, %2 given").arg(expected).arg(args.size());
        throw DatabaseException(m_lastError, SQLITE_RANGE);
    }
    for (int i = 0; i < expected; ++i) {
        const SqlValue& value = args[static_cast<size_t>(i)];
        int code = SQLITE_OK;
        switch (value.type()) {
        case SqlValue::Type::Null:
            code = sqlite3_bind_null(statement, i + 1);
            break;
        case SqlValue::Type::Integer:
            code = sqlite3_bind_int64(statement, i + 1, value.toInt());
            break;
        case SqlValue::Type::Real:
            code = sqlite3_bind_double(statement, i + 1, value.toReal());
            break;
        case SqlValue::Type::Text: {
            const QByteArray utf8 = value.textIf()->toUtf8();
            code = sqlite3_bind_text64(statement, i + 1, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case SqlValue::Type::Blob: {
            const QByteArray blob = value.toBlob();
            code = sqlite3_bind_blob64(statement, i + 1, blob.constData(), static_cast<sqlite3_uint64>(blob.size()),
                                       SQLITE_TRANSIENT);
            break;
        }
        }
        if (code != SQLITE_OK)
            fail(code);
    }
}

SqlResult SqliteExecutor::select(const QString& sql, const SqlArgs& args)
{
    sqlite3_stmt* statement = prepare(sql);
    StatementReset reset{statement};
    bind(statement, args);

    SqlResult result;
    const int columnCount = sqlite3_column_count(statement);
    result.columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(statement, c)));

    while (true) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW)
            fail(sqlite3_extended_errcode(m_handle));
        std::vector<SqlValue> row;
        row.reserve(static_cast<size_t>(columnCount));
        for (int c = 0; c < columnCount; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<qint64>(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(statement, c));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.emplace_back(QString::fromUtf8(text, sqlite3_column_bytes(statement, c)));
                break;
            }
            case SQLITE_BLOB: {
                const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, c));
                row.emplace_back(QByteArray(data, sqlite3_column_bytes(statement, c)));
                break;
            }
            default:
                row.emplace_back();
                break;
            }
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

qint64 SqliteExecutor::execute(const QString& sql, const SqlArgs& args)
{
    sqlite3_stmt* statement = prepare(sql);
    StatementReset reset{statement};
    bind(statement, args);
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW) // PRAGMAs answer a row; step until done
        code = sqlite3_step(statement);
    if (code != SQLITE_DONE)
        fail(sqlite3_extended_errcode(m_handle));
    return sqlite3_changes64(m_handle);
}
