#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

// A statement PostgreSQL refused; sqlState holds its five-character code.
class PgError : public std::runtime_error {
public:
    PgError(const std::string& what, QByteArray sqlState, bool connectionLost)
        : std::runtime_error(what)
        , sqlState(std::move(sqlState))
        , connectionLost(connectionLost)
    {
    }
    QByteArray sqlState;
    bool connectionLost;
};

class PgResult {
public:
    explicit PgResult(pg_result* result)
        : m_result(result)
    {
    }
    PgResult(PgResult&& other) noexcept
        : m_result(std::exchange(other.m_result, nullptr))
    {
    }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    ~PgResult();

    int rows() const;
    bool isNull(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(bytes(row, column)); }
    qint64 integer(int row, int column) const { return bytes(row, column).toLongLong(); }
    bool boolean(int row, int column) const { return bytes(row, column) == "t"; }
    // Without copying: valid while the result lives.
    const char* raw(int row, int column, int* length) const;

private:
    pg_result* m_result;
};

// A parameter: text, or NULL.
using PgParam = std::optional<QByteArray>;

// One connection, used by one thread at a time. Every parameter is sent apart from the SQL text.
class PgConnection {
public:
    explicit PgConnection(const QByteArray& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PgResult exec(const char* sql, std::initializer_list<PgParam> params = {});
    PgResult exec(const char* sql, const std::vector<PgParam>& params);
    bool healthy() const;

    // Runs body between BEGIN and COMMIT; a throw rolls back and passes on.
    template <typename Body>
    auto transaction(Body&& body, const char* begin = "BEGIN")
    {
        exec(begin);
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                exec("COMMIT");
            } else {
                auto result = body();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            if (healthy()) {
                try {
                    exec("ROLLBACK");
                } catch (...) {
                }
            }
            throw;
        }
    }

private:
    pg_conn* m_conn = nullptr;
};
