#pragma once

#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "support/temp_folder.h"

#include <QFile>

// A copy of an empty business file migrated once by this program (empty when none could be made).
QString migratedBusinessTemplate();

// A fixture with a fresh encrypted business file, opened and migrated as the opener does.
class BusinessFileTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        openFile();
    }

    void openFile(bool migrate = true)
    {
        m_db.reset();
        if (migrate && !QFile::exists(filePath())) {
            if (const QString from = migratedBusinessTemplate(); !from.isEmpty())
                QFile::copy(from, filePath());
        }
        m_connection = SqliteExecutor::openEncrypted(filePath(), databaseKeyForPassword(QStringLiteral("secret1")));
        m_db = std::make_unique<AppDatabase>(*m_connection);
        if (migrate)
            m_db->migrate();
    }
    void reopen(bool migrate = true) { openFile(migrate); }

    QString filePath() const { return path(QStringLiteral("business.db")); }
    AppDatabase& db() { return *m_db; }
    QueryExecutor& connection() { return *m_connection; }

    void TearDown() override
    {
        m_db.reset();
        m_connection.reset();
    }

private:
    std::unique_ptr<SqliteExecutor> m_connection;
    std::unique_ptr<AppDatabase> m_db;
};
