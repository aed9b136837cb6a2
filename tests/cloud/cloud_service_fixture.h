/*
 * Starts a service process on a fresh database for each test and gives the test short ways to
 * speak to it over HTTP. SetUp first creates the database, then starts the service on its
 * connection string, and only then builds the client, which needs the service's address. Tests
 * register or sign in to get a CloudTenant, and pass it to the push and pull helpers, which take
 * the device id and headers from it. The connection string stays available for looking at the
 * tables directly.
 */
#pragma once

#include "cloud/cloud_calls.h"
#include "cloud/cloud_cluster.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

// The real service on a database of its own in the shared throwaway cluster.
class CloudServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedCluster().start()) << sharedCluster().error().toStdString();
        const QByteArray database = sharedCluster().createDatabase();
        ASSERT_FALSE(database.isEmpty()) << sharedCluster().error().toStdString();
        conninfo = sharedCluster().conninfo(database);
        service = std::make_unique<CloudServiceProcess>(conninfo);
        ASSERT_TRUE(service->start()) << service->output().toStdString();
        calls = std::make_unique<CloudCalls>(service->address());
    }
    void TearDown() override { service.reset(); }

    static QString api(const char* path) { return QStringLiteral("/api/mobile/v1") + QLatin1String(path); }

    static QJsonObject op(const QString& opId, const QString& table, const QJsonObject& payload,
                          const QString& kind = QStringLiteral("update"))
    {
        // recordUuid is copied from the payload's id, so even a delete needs a payload that holds
        // one.
        return {{"opId", opId}, {"table", table}, {"recordUuid", payload.value(QLatin1String("id"))}, {"op", kind},
                {"payload", payload}};
    }
    CloudAnswer pushOps(const CloudTenant& device, const QJsonArray& ops) const
    {
        return calls->post(api("/sync/push"), QJsonObject{{"deviceId", device.deviceId}, {"ops", ops}}, device.headers());
    }
    CloudAnswer pullFor(const CloudTenant& device, qint64 since, const QString& extra = {}) const
    {
        // The extra text is appended as it stands, so it must begin with '&' and be encoded
        // already.
        return calls->get(api("/sync/pull") + QStringLiteral("?deviceId=%1&sinceChangeId=%2&limit=1000").arg(device.deviceId).arg(since)
                              + extra,
                          device.headers());
    }
    // A second device of the same business, signed in with the owner's password.
    CloudTenant signIn(const CloudTenant& owner, const QString& deviceId) const
    {
        const CloudAnswer answer = calls->post(api("/login"), QJsonObject{{"deviceId", deviceId},
                                                                          {"machineId", "m-" + deviceId},
                                                                          {"platform", "windows"},
                                                                          {"email", owner.email},
                                                                          {"password", owner.password}});
        // Copying the owner keeps the tenant, e-mail and password; only the device id and its own
        // key are replaced.
        CloudTenant device = owner;
        device.deviceId = deviceId;
        device.apiKey = answer.json().value(QLatin1String("data")).toObject().value(QLatin1String("apiKey")).toString();
        return device;
    }

    QByteArray conninfo;
    std::unique_ptr<CloudServiceProcess> service;
    std::unique_ptr<CloudCalls> calls;
};
