// Commits to a business file until it is killed, and prints the number of each commit on its own
// line once the commit has returned, so a killed run says which commits the file must keep.
// Every third commit is bigger than the log's buffer, so a kill can land in any of its writes.
//
//   gathered_log_child <business file> <password>

#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gathered_log_child <file> <password>\n");
        return 2;
    }
    try {
        auto db = SqliteExecutor::openEncrypted(QString::fromLocal8Bit(argv[1]),
                                                databaseKeyForPassword(QString::fromLocal8Bit(argv[2])));
        db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS commits (n INTEGER PRIMARY KEY, body BLOB)"));
        for (int n = 1;; ++n) {
            const int rows = n % 3 == 0 ? 60 : 1;
            db->execute(QStringLiteral("BEGIN"));
            for (int r = 0; r < rows; ++r)
                db->execute(QStringLiteral("INSERT INTO commits (n, body) VALUES (?, randomblob(3000))"), {qint64(n) * 1000 + r});
            db->execute(QStringLiteral("COMMIT"));
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
