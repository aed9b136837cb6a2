/*
 * Runs SQL on one SQLite connection and turns rows and errors into the program's own types.
 * openHandle opens the file and registers the SQL functions that triggers and searches call; the
 * encrypted variants then set the key before anything else runs. select and execute write deferred
 * inserts, take a statement from a cache keyed by its text, bind, step, and reset it on leaving.
 * runForeign takes statements from a client: it compiles them under an authorizer, never caches
 * them, and can stop them by deadline or cancellation. Errors leave as DatabaseException, with the
 * message also kept in m_lastError.
 */
#include "database/sqlite_executor.h"

#include "base/shareholder_numbers.h"
#include "base/text_fold.h"
#include "database/cipher_provider.h"
#include "database/gathered_log_vfs.h"
#include "database/search_pieces.h"
#include "database/sqlcipher_setup.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// When this many statements are held, prepare drops them all and starts again.
constexpr int kStatementCacheLimit = 256;

// Resets a cached statement whatever way the caller leaves.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset()
    {
        // A statement left between rows would keep its read transaction open and could not be
        // bound again. Clearing the bindings releases the copied texts and blobs and keeps old
        // values out of the next run. The code that reset returns can be ignored, since a failed
        // step has already been reported by fail().
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// Blanks and semicolons may follow a statement, so "SELECT 1; ;" has no tail. A comment after the
// semicolon does count as one. A null pointer means no tail.
bool hasTail(const char* rest)
{
    for (; rest && *rest; ++rest) {
        if (*rest != ' ' && *rest != '\n' && *rest != '\t' && *rest != '\r' && *rest != ';')
            return true;
    }
    return false;
}

// The first keyword of a statement, past blanks and comments, in upper case.
QByteArray leadingKeyword(const QByteArray& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
            ++i;
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            while (i < n && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < n && ((text[end] >= 'A' && text[end] <= 'Z') || (text[end] >= 'a' && text[end] <= 'z')))
        ++end;
    return text.mid(i, end - i).toUpper();
}

// What authorizeForeign needs while one foreign statement is compiled: the caller's rules, held by
// reference, and the permitted tables the statement writes, gathered on the way.
struct ForeignGuard {
    const ForeignStatementRules& rules;
    QSet<QString> written;

    // Only the main database counts, so a table of the same name in a temporary or attached one
    // does not pass. No database name is taken as main.
    bool tableAllowed(const char* table, const char* database) const
    {
        if (!table || (database && qstrcmp(database, "main") != 0))
            return false;
        return rules.tables.contains(QString::fromUtf8(table));
    }

    // Whatever may be written may also be read; the read-only tables are added under the same
    // limit to the main database.
    bool tableReadable(const char* table, const char* database) const
    {
        return tableAllowed(table, database)
               || (table && (!database || qstrcmp(database, "main") == 0) && rules.readOnlyTables.contains(QString::fromUtf8(table)));
    }

    // Accepts a name the statement brings itself, such as that of a WITH clause, by ruling out the
    // names known to be something else. The name is lower-cased for the lookup, so otherTables
    // must hold lower-case names.
    bool statementOwn(const char* table) const
    {
        // The engine's own tables and the pragmas and page views it offers as tables are never
        // a statement's own.
        if (!table || qstrnicmp(table, "sqlite_", 7) == 0 || qstrnicmp(table, "pragma_", 7) == 0
            || qstricmp(table, "dbstat") == 0)
            return false;
        return !rules.otherTables.contains(QString::fromUtf8(table).toLower());
    }
};

// The engine calls this during compilation, once for each thing the statement would do, and a
// single SQLITE_DENY makes the compilation fail. The meaning of first and second depends on the
// action: table and column for a read, the function's name in second for a function.
int authorizeForeign(void* context, int action, const char* first, const char* second, const char* database, const char* trigger)
{
    auto* guard = static_cast<ForeignGuard*>(context);
    // The file's own triggers keep its local totals and counts; a client can create none, so
    // what they read and write is the file's own doing.
    const bool byTrigger = trigger != nullptr;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return byTrigger || guard->tableReadable(first, database) || guard->statementOwn(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Tested before byTrigger, so a permitted table that a trigger writes is recorded as well;
        // other tables written by triggers pass unrecorded. As this happens at compile time, a
        // table is listed even if no row of it changes.
        if (guard->tableAllowed(first, database)) {
            guard->written.insert(QString::fromUtf8(first));
            return SQLITE_OK;
        }
        return byTrigger ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        // The cipher's functions copy or re-key the file.
        return second && qstrnicmp(second, "sqlcipher", 9) == 0 ? SQLITE_DENY : SQLITE_OK;
    // Covers SAVEPOINT, RELEASE and ROLLBACK TO. A plain ROLLBACK arrives as a transaction action
    // and falls to the default.
    case SQLITE_SAVEPOINT:
        return guard->rules.savepoints ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
        // The full-text index asks this of itself while it serves a search; it changes nothing.
        return first && !second && qstricmp(first, "data_version") == 0 ? SQLITE_OK : SQLITE_DENY;
    // Whatever has no case above is refused, among it creating or dropping tables, attaching files
    // and starting or ending transactions.
    default:
        return SQLITE_DENY;
    }
}

// Called by the engine every so many steps of a running statement; any answer but 0 interrupts it,
// and readRows then throws. A null cancelled means the caller offers no cancellation.
int stopWhenCancelledOrLate(void* context)
{
    const auto* rules = static_cast<const ForeignStatementRules*>(context);
    if (rules->cancelled && rules->cancelled->load())
        return 1;
    return std::chrono::steady_clock::now() > rules->deadline ? 1 : 0;
}

// fold_search(text): the text with its letters folded as foldForSearch folds them, so a
// search finds "Élan" by "élan" and "ÉLAN" alike; lower() folds only ASCII. NULL stays NULL.
void foldSearchFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const int size = sqlite3_value_bytes(values[0]);
    // Kept between calls so that a search over many rows reuses one buffer. The next call
    // overwrites it, hence SQLITE_TRANSIENT below, which makes the engine take its own copy.
    thread_local std::string folded;
    foldUtf8ForSearch(text ? text : "", std::size_t(size), folded);
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

// search_pieces(text, ...) and search_runs(text, ...): the texts' short-search pieces of one and
// two letters, or their runs of three, as a JSON array (see search_pieces.h); the function's
// data is the pieces' length, none for the pieces of one and two.
void searchPiecesFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    // The number travels in the pointer itself and nothing is pointed to: 0 for search_pieces,
    // kImeiPieceLength for search_runs.
    const int runs = int(reinterpret_cast<qintptr>(sqlite3_user_data(context)));
    QStringList texts;
    for (int i = 0; i < count; ++i)
        if (sqlite3_value_type(values[i]) != SQLITE_NULL)
            texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(values[i])), sqlite3_value_bytes(values[i]));
    // With runs at 3 the longest and shortest length are both 3, so only runs of exactly three
    // letters come out.
    const QByteArray json = runs ? searchPiecesJson(texts, runs, runs) : searchPiecesJson(texts);
    sqlite3_result_text(context, json.constData(), int(json.size()), SQLITE_TRANSIENT);
}

// search_pieces_upto(longest, text, ...): the texts' pieces of one to longest letters (1 to 8), as
// search_pieces folds them, as a JSON array.
void searchPiecesUpToFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    // Registered for any number of arguments, so a call with none does arrive here and values[0]
    // would not exist.
    if (count < 1) {
        sqlite3_result_error(context, "search_pieces_upto needs a length", -1);
        return;
    }
    // 0 becomes 1 and 12 becomes 8. A NULL length reads as 0 and so gives pieces of one letter.
    const int longest = std::clamp(sqlite3_value_int(values[0]), 1, 8);
    QStringList texts;
    for (int i = 1; i < count; ++i)
        if (sqlite3_value_type(values[i]) != SQLITE_NULL)
            texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(values[i])), sqlite3_value_bytes(values[i]));
    const QByteArray json = searchPiecesJson(texts, longest, 1);
    sqlite3_result_text(context, json.constData(), int(json.size()), SQLITE_TRANSIENT);
}

// shareholder_number_marks(reference_type, description): the shareholders' numbers the
// description holds, as shareholderNumberMarksJson gives them; NULL reads as no description.
void shareholderNumberMarksFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    // The function is registered with exactly two arguments, so both indexes exist.
    const auto text = [&](int i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(values[i])), sqlite3_value_bytes(values[i]));
    };
    const QByteArray json = shareholderNumberMarksJson(text(0), text(1));
    sqlite3_result_text(context, json.constData(), int(json.size()), SQLITE_TRANSIENT);
}

std::unique_ptr<SqliteExecutor> openHandle(const QString& path, bool readOnly = false)
{
    installCipherProvider();
    installGatheredLogVfs();
    sqlite3* handle = nullptr;
    // Read only: as an immutable file named by URI, so the engine takes no lock and makes no side file.
    const QByteArray file = readOnly ? QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1" : path.toUtf8();
    // NOMUTEX leaves out the engine's own locking of the connection, so two threads must not use
    // one executor at the same time. The encoded URL keeps a "?" or "#" in the path from being
    // read as the start of the URI's options. An immutable file must not change while it is open,
    // as the engine does not look for changes.
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.constData(), &handle, flags, nullptr);
    if (code != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // the message is copied before that.
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("cannot open database");
        sqlite3_close_v2(handle);
        throw DatabaseException(message, code);
    }
    // Later errors then carry the detailed code, so a caller that wants the general kind has to
    // compare the primary code.
    sqlite3_extended_result_codes(handle, 1);
    // Deterministic lets the engine use the function in indexes and reuse its result for the same
    // input; innocuous lets triggers and views call it even where the schema is not trusted.
    // Triggers stored in the file call such functions, so a connection without them would fail on
    // writes to those tables.
    sqlite3_create_function_v2(handle, "fold_search", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &foldSearchFunction, nullptr, nullptr, nullptr);
    for (const auto& [name, runs] : {std::pair{"search_pieces", 0}, std::pair{"search_runs", kImeiPieceLength}})
        sqlite3_create_function_v2(handle, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   reinterpret_cast<void*>(qintptr(runs)), &searchPiecesFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "search_pieces_upto", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               &searchPiecesUpToFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "shareholder_number_marks", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, &shareholderNumberMarksFunction, nullptr, nullptr, nullptr);
    // The executor owns the handle from here on and closes it.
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

std::unique_ptr<SqliteExecutor> SqliteExecutor::openEncryptedReadOnly(const QString& path, const QString& keyHex)
{
    requireRawKey(keyHex);
    // Checked first so that a missing file is reported with its path.
    if (!QFileInfo(path).isFile())
        throw DatabaseException(QStringLiteral("no such file: ") + path, SQLITE_CANTOPEN);
    auto executor = openHandle(path, true);
    // The switch to write-ahead logging made in there cannot take effect on an immutable file;
    // switchToWal swallows a refusal, so the open still succeeds.
    applySqlCipherPragmas(*executor, keyHex);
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

// May be called more than once. The statements go first, because sqlite3_close_v2 keeps a
// connection alive until its last statement is finalised. Later calls to prepare or runForeign
// throw "database is closed".
void SqliteExecutor::close()
{
    if (!m_handle)
        return;
    finalizeAll();
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

// Every pointer prepare has handed out is invalid after this.
void SqliteExecutor::finalizeAll()
{
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
}

// Never returns. The message is read at once, since the next call on the handle may replace it;
// callers must not use the connection between the failure and this call.
void SqliteExecutor::fail(int code)
{
    m_lastError = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QStringLiteral("database is closed");
    throw DatabaseException(m_lastError, code);
}

// Returns a statement the cache owns: callers reset it but do not finalise it. The exact SQL text
// is the key, so values belong in args; written into the text, each would take a cache entry of
// its own.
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
    const int code = sqlite3_prepare_v3(m_handle, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                        &statement, &tail);
    if (code != SQLITE_OK)
        fail(code);
    // One call runs one statement; anything after it would silently be ignored.
    if (hasTail(tail)) {
        // Not in the cache yet, so nothing else would free it.
        sqlite3_finalize(statement);
        m_lastError = QStringLiteral("more than one statement in one call");
        throw DatabaseException(m_lastError, SQLITE_MISUSE);
    }
    if (!statement) { // only whitespace or a comment
        m_lastError = QStringLiteral("empty statement");
        throw DatabaseException(m_lastError, SQLITE_MISUSE);
    }
    // Emptying the cache also finalises a statement that is still being read. This is why select
    // collects its rows before it returns and hands out no open statement.
    if (m_statements.size() >= kStatementCacheLimit)
        finalizeAll();
    m_statements.insert(sql, statement);
    return statement;
}

void SqliteExecutor::bind(sqlite3_stmt* statement, const SqlArgs& args)
{
    // The engine treats an unbound parameter as NULL, so a missing value would go unnoticed
    // without this check. The message is set here because the engine has none for this case.
    const int expected = sqlite3_bind_parameter_count(statement);
    if (expected != static_cast<int>(args.size())) {
        m_lastError = QStringLiteral("statement expects %1 values, %2 given").arg(expected).arg(args.size());
        throw DatabaseException(m_lastError, SQLITE_RANGE);
    }
    // Parameters count from 1 and args from 0, hence i + 1 in each call.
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
            // This copy ends with the case, before the statement runs, so the engine must copy it
            // too (SQLITE_TRANSIENT).
            const QByteArray utf8 = value.textIf()->toUtf8();
            code = sqlite3_bind_text64(statement, i + 1, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case SqlValue::Type::Blob: {
            // An empty QByteArray still gives a non-null pointer, so it is bound as a blob of
            // length 0 and not as NULL.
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
    // Comes before prepare: if writing them prepares statements of its own, a full cache would be
    // emptied and a statement already fetched here would be gone.
    writeDeferredInsertsFor(sql);
    sqlite3_stmt* statement = prepare(sql);
    // Stands before bind, so that a wrong count of values also leaves the cached statement reset.
    StatementReset reset{statement};
    bind(statement, args);

    SqlResult result;
    readRows(statement, result);
    return result;
}

qint64 SqliteExecutor::execute(const QString& sql, const SqlArgs& args)
{
    writeDeferredInsertsFor(sql);
    sqlite3_stmt* statement = prepare(sql);
    StatementReset reset{statement};
    bind(statement, args);
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW) // PRAGMAs answer a row; step until done
        code = sqlite3_step(statement);
    if (code != SQLITE_DONE)
        fail(sqlite3_extended_errcode(m_handle));
    // Counts the rows the statement itself changed, without those changed by triggers. After a
    // statement that is no INSERT, UPDATE or DELETE, it is still the number of the last one that
    // was.
    return sqlite3_changes64(m_handle);
}

// Steps the bound statement to its end. A statement without result columns gives no rows but is
// carried out all the same, which is how runForeign performs its writes.
void SqliteExecutor::readRows(sqlite3_stmt* statement, SqlResult& result)
{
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
            // Asked for each value, as SQLite types values and not columns: one column may hold an
            // integer in one row and text in the next.
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<qint64>(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(statement, c));
                break;
            case SQLITE_TEXT: {
                // The engine's pointer is valid only until the next step, so the text is copied
                // into the row; blobs are handled alike.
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
}

// The order matters: check the kind, write deferred inserts, compile under the authorizer, remove
// it, then bind and run.
ForeignStatementResult SqliteExecutor::runForeign(const QString& sql, const SqlArgs& args, const ForeignStatementRules& rules)
{
    if (!m_handle) {
        m_lastError = QStringLiteral("database is closed");
        throw DatabaseException(m_lastError, SQLITE_MISUSE);
    }
    const QByteArray text = sql.toUtf8();
    static const QSet<QByteArray> statementKinds{"SELECT", "WITH",   "VALUES",    "INSERT",  "REPLACE",
                                                 "UPDATE", "DELETE", "SAVEPOINT", "RELEASE", "ROLLBACK"};
    if (!statementKinds.contains(leadingKeyword(text))) {
        m_lastError = QStringLiteral("not authorized");
        throw DatabaseException(m_lastError, SQLITE_AUTH);
    }

    // Done before the authorizer is set, so the program's own inserts are not judged by the
    // client's rules.
    writeDeferredInsertsFor(sql);
    ForeignGuard guard{rules, {}};
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    // Does not use prepare(): the authorizer is asked only during compilation, so a cached
    // statement would run without having been checked against these rules.
    sqlite3_set_authorizer(m_handle, authorizeForeign, &guard);
    const int code = sqlite3_prepare_v3(m_handle, text.constData(), static_cast<int>(text.size()), 0, &statement, &tail);
    // Statements that recompile later must do so under the program's own rules.
    sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        // On failure statement is null and finalising it does nothing, so the engine's message is
        // still there to read.
        fail(code);
    }
    // Runs on every way out from here, throws included. The progress handler points to the
    // caller's rules and would otherwise go on to interrupt the program's own statements on this
    // connection.
    struct Finalize {
        sqlite3_stmt* statement;
        sqlite3* handle;
        ~Finalize()
        {
            sqlite3_finalize(statement);
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        }
    } finalize{statement, m_handle};
    if (!statement) {
        m_lastError = QStringLiteral("empty statement");
        throw DatabaseException(m_lastError, SQLITE_MISUSE);
    }
    if (hasTail(tail)) {
        m_lastError = QStringLiteral("more than one statement in one call");
        throw DatabaseException(m_lastError, SQLITE_MISUSE);
    }
    bind(statement, args);
    // A deadline of max() means none; with no deadline and no cancellation the statement runs
    // without a handler. 1000 is the number of engine instructions between two calls. The cast is
    // there only because the C interface takes a void*; the callback reads the rules as const.
    if (rules.cancelled || rules.deadline != std::chrono::steady_clock::time_point::max())
        sqlite3_progress_handler(m_handle, 1000, stopWhenCancelledOrLate, const_cast<ForeignStatementRules*>(&rules));

    ForeignStatementResult result;
    readRows(statement, result.rows);
    // Both numbers belong to the connection: after a SELECT they still describe an earlier write,
    // so they say something only when the statement wrote.
    result.changes = sqlite3_changes64(m_handle);
    result.lastInsertRowId = sqlite3_last_insert_rowid(m_handle);
    result.writtenTables = std::move(guard.written);
    return result;
}

bool SqliteExecutor::inEngineTransaction() const
{
    // Autocommit is off inside BEGIN and also inside a savepoint opened on its own. A closed
    // connection answers false.
    return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}
