/*
 * Wraps libpq so that destructors free its handles and failed connections or statements arrive as
 * PgError. A PgConnection is open once constructed, or its constructor throws; exec then sends a
 * statement with its parameters and returns a PgResult to read, or throws with the SQLSTATE and a
 * flag telling whether the connection is gone. Callers use that flag to choose between a new
 * connection and giving up.
 */
#include "pg.h"

#include <libpq-fe.h>

PgResult::~PgResult()
{
    if (m_result)
        PQclear(m_result);
}

int PgResult::rows() const
{
    return PQntuples(m_result);
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

QByteArray PgResult::bytes(int row, int column) const
{
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

const char* PgResult::raw(int row, int column, int* length) const
{
    *length = PQgetlength(m_result, row, column);
    return PQgetvalue(m_result, row, column);
}

PgConnection::PgConnection(const QByteArray& conninfo)
    : m_conn(PQconnectdb(conninfo.constData()))
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The message belongs to the connection and must be copied before PQfinish. A failed
        // attempt still leaves an object to free, and no destructor runs when the constructor
        // throws.
        const std::string message = PQerrorMessage(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw PgError("cannot reach the database: " + message, {}, true);
    }
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool PgConnection::healthy() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

PgResult PgConnection::exec(const char* sql, std::initializer_list<PgParam> params)
{
    return exec(sql, std::vector<PgParam>(params));
}

PgResult PgConnection::exec(const char* sql, const std::vector<PgParam>& params)
{
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    // The arrays only point into params, which outlives the call. A null pointer is SQL NULL,
    // while an empty QByteArray points to an empty string, so the two stay apart.
    for (const PgParam& param : params) {
        values.push_back(param ? param->constData() : nullptr);
        lengths.push_back(param ? static_cast<int>(param->size()) : 0);
    }
    PGresult* result = PQexecParams(m_conn, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                                    nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return PgResult(result);
    // Without a result, the message comes from the connection and sqlState stays empty. Both texts
    // are copied before PQclear frees them.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn);
    QByteArray sqlState = state ? QByteArray(state) : QByteArray();
    if (result)
        PQclear(result);
    // Class 08 is a broken connection; 57P0x an administrator or crash shutdown.
    const bool lost = !healthy() || sqlState.startsWith("08") || sqlState.startsWith("57P0");
    throw PgError(message, std::move(sqlState), lost);
}
