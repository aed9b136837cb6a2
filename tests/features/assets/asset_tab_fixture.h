#pragma once

// A fixed-asset tab on a real business file: the user's rights, the notices shown, the question
// before a delete (answered by confirm) and the pushes asked for.
#include "asset_fixture.h"
#include "base/permission_catalogue.h"
#include "features/assets/assets_environment.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <memory>
#include <optional>

class AssetTabTest : public AssetTest {
protected:
    void SetUp() override
    {
        AssetTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_rights.setPermissions(allPermissions());
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        cash = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
                   .id;
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    }
    void TearDown() override
    {
        m_host.reset();
        AssetTest::TearDown();
    }
    AssetsEnvironment env()
    {
        AssetsEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); };
        e.confirmDelete = [this](QWidget*, const PermissionTest&) {
            ++questions;
            return confirm;
        };
        e.schedulePush = [this] { ++pushes; };
        return e;
    }
    // The user may do these actions in these modules, nothing else.
    void grant(const std::vector<std::pair<const char*, PermActionSet>>& modules)
    {
        PermissionMap map;
        for (const auto& [module, actions] : modules)
            map.set(QString::fromLatin1(module), actions);
        m_rights.setPermissions(map);
    }
    QStringList titles(std::optional<AppNoteType> type = std::nullopt) const
    {
        QStringList shown;
        for (const auto& note : m_host->queue().notes())
            if (!type || note.type == *type)
                shown << note.title;
        return shown;
    }
    qint64 rows(const char* table) { return scalarInt(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(table))); }
    // The widget of that name on view; a redrawn page's old one may wait to be deleted.
    template <class T = QWidget>
    static T* shown(QWidget& tab, const char* name)
    {
        for (T* child : tab.findChildren<T*>(QString::fromLatin1(name)))
            if (child->isVisibleTo(&tab))
                return child;
        return nullptr;
    }

    QString cash;
    int pushes = 0;
    int questions = 0;
    bool confirm = true;
    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
};
