#pragma once

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/business_files/active_account.h"
#include "support/temp_folder.h"

#include <QObject>

#include <chrono>
#include <future>
#include <memory>

// A business open on its worker and made the active one, as the dashboard's pieces find it.
class OpenBusinessTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_business = std::make_shared<BusinessDatabase>(path(QStringLiteral("shop.db")), databaseKeyForPassword(QStringLiteral("pw")));
        m_business->waitUntilOpen();
        m_interface = interfaceDatabaseOver(m_business);
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = path(QStringLiteral("shop.db"));
        ActiveAccount::set(m_interface, meta, m_business);
    }
    void TearDown() override
    {
        ActiveAccount::clear();
        m_interface.reset();
        m_business.reset();
    }

    // Holds the business's worker until the returned promise is kept (or a few seconds pass), so
    // that a test sees what a screen shows before anything is read.
    std::promise<void> holdWorker(QObject* owner)
    {
        std::promise<void> release;
        m_business->run(
            owner,
            [gate = release.get_future().share()](AppDatabase&) {
                gate.wait_for(std::chrono::seconds(5));
                return 0;
            },
            [](JobResult<int>) {});
        return release;
    }

    std::shared_ptr<BusinessDatabase> m_business;
    std::shared_ptr<AppDatabase> m_interface;
};
