#pragma once

#include "base/permission_catalogue.h"
#include "features/shareholders/shareholders_environment.h"
#include "money_fixture.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <QWidget>

#include <memory>

// The shareholder tabs' widgets on a real business file: every right granted (a refusal's key
// noted), the afghani as base currency, the open year 2025, notices collected and prints noted.
class ShareholderWidgetTest : public MoneyTest {
protected:
    void SetUp() override
    {
        MoneyTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_rights.setPermissions(allPermissions());
        m_rights.setRefusalReporter([this](const PermissionRefusal& refusal) { m_refusals.append(refusal.messageKey); });
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), false, QStringLiteral("FY 2025"));
    }
    void TearDown() override
    {
        m_host.reset();
        MoneyTest::TearDown();
    }
    // The file, the rights and the clock at the day given; a voucher's print noted as id|name.
    ShareholdersEnvironment baseEnv(const QDateTime& today)
    {
        ShareholdersEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.clock = [today] { return today; };
        e.printEntry = [this](QWidget*, const QString& id, const QString& name) { m_printed.append(id + u'|' + name); };
        return e;
    }
    qint64 ledgerRows() { return scalarInt(QStringLiteral("SELECT count(*) FROM \"currency_ledger_entries\"")); }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_printed;
    QStringList m_refusals;
};
