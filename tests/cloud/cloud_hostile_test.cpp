// What a hostile or broken client sends: each refused with its status and message, nothing
// stored, and the service still answering the others as fast as before.
#include "cloud/cloud_service_fixture.h"
#include "pg.h"

#include <QElapsedTimer>
#include <QJsonDocument>

namespace {

class CloudHostileTest : public CloudServiceTest {
protected:
    void SetUp() override
    {
        CloudServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        shop = registerTenant(*calls, QStringLiteral("shop@hostile.test"));
        rival = registerTenant(*calls, QStringLiteral("rival@hostile.test"));
        ASSERT_EQ(pushOps(shop, {op("first", "products", QJsonObject{{"id", "p1"}, {"name", "Tea"}})}).status, 200);
    }

    qint64 storedChanges() const
    {
        PgConnection db(conninfo);
        return db.exec("SELECT count(*) FROM changes").integer(0, 0);
    }

    // A normal pull of the shop, and how long it took.
    qint64 normalPullMs() const
    {
        QElapsedTimer clock;
        clock.start();
        const CloudAnswer page = pullFor(shop, 0, QStringLiteral("&includeSelf=1"));
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.json().value(QLatin1String("changes")).toArray().size(), 1);
        return clock.elapsed();
    }

    QByteArray pushBody(const QJsonValue& ops, const QString& deviceId = {}) const
    {
        return QJsonDocument(QJsonObject{{"deviceId", deviceId.isEmpty() ? shop.deviceId : deviceId}, {"ops", ops}})
            .toJson(QJsonDocument::Compact);
    }

    CloudTenant shop;
    CloudTenant rival;
};

TEST_F(CloudHostileTest, EachBadRequestIsRefusedWithItsMessageAndStoresNothing)
{
    const QJsonObject good{{"opId", "g1"}, {"table", "products"}, {"recordUuid", "p2"}, {"op", "update"},
                           {"payload", QJsonObject{{"id", "p2"}}}};
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject changed = good;
        changed.insert(QLatin1String(key), value);
        return QJsonArray{changed};
    };
    const QByteArray deep = "{\"deviceId\":\"" + shop.deviceId.toUtf8() + "\",\"ops\":" + QByteArray(100000, '[')
        + QByteArray(100000, ']') + "}";
    QJsonArray tooMany;
    for (int i = 0; i < 5001; ++i)
        tooMany.append(QJsonObject{{"opId", QString::number(i)}, {"table", "products"}, {"op", "update"},
                                   {"payload", QJsonObject{{"id", QString::number(i)}}}});

    struct Case {
        const char* name;
        QByteArray body;
        CloudHeaders headers;
        int status;
        const char* message; // a part of the message
        const char* code;
    };
    const Case cases[] = {
        {"no device key", pushBody(QJsonArray{good}), CloudCalls::device({}, shop.deviceId), 401, "device key is required", ""},
        {"a forged key", pushBody(QJsonArray{good}), CloudCalls::device("kdk_forged0000000000000000000000000000000000", shop.deviceId),
         401, "not known", "DEVICE_KEY_MISMATCH"},
        {"another business's device id", pushBody(QJsonArray{good}), CloudCalls::device(rival.apiKey, shop.deviceId), 403,
         "another device", "DEVICE_KEY_MISMATCH"},
        {"the body naming another device", pushBody(QJsonArray{good}, rival.deviceId), shop.headers(), 403, "another device",
         "DEVICE_KEY_MISMATCH"},
        {"malformed JSON", "{\"deviceId\":\"x\",\"ops\":[", shop.headers(), 400, "not valid JSON", ""},
        {"deeply nested JSON", deep, shop.headers(), 400, "not valid JSON", ""},
        {"a list for a body", "[1,2,3]", shop.headers(), 400, "must be a JSON object", ""},
        {"ops not a list", pushBody(QJsonValue("ops")), shop.headers(), 400, "\"ops\" must be a list", ""},
        {"a table the client never sends", pushBody(with("table", "sync_records")), shop.headers(), 400, "unknown table", ""},
        {"SQL for a table", pushBody(with("table", "products; DROP TABLE changes; --")), shop.headers(), 400, "unknown table", ""},
        {"a payload of text", pushBody(with("payload", "{\"id\":\"p2\"}")), shop.headers(), 400, "must be an object", ""},
        {"an op of a number", pushBody(with("op", 7)), shop.headers(), 400, "\"op\" must be text", ""},
        {"SQL for an op", pushBody(with("op", "u'; DELETE --")), shop.headers(), 400, "must be a word", ""},
        {"an opId past its length", pushBody(with("opId", QString(300, QLatin1Char('x')))), shop.headers(), 400, "longer than", ""},
        {"one bad op among good ones", pushBody(QJsonArray{good, with("payload", 1)[0]}), shop.headers(), 400, "Operation 2", ""},
        {"too many ops", pushBody(tooMany), shop.headers(), 413, "at most 5000", ""},
    };
    const qint64 before = storedChanges();
    const qint64 usualMs = normalPullMs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudAnswer answer = calls->post(api("/sync/push"), c.body, c.headers);
        EXPECT_EQ(answer.status, c.status) << answer.body.left(300).toStdString();
        EXPECT_TRUE(answer.message().contains(QLatin1String(c.message))) << answer.message().toStdString();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
        EXPECT_EQ(storedChanges(), before);
    }
    EXPECT_LT(normalPullMs(), std::max<qint64>(usualMs * 5, 500));
}

TEST_F(CloudHostileTest, APullWithSqlOrNonsenseInItsQueryIsRefused)
{
    struct Case {
        const char* name;
        QString query;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"SQL for the cursor", QStringLiteral("sinceChangeId=0%20OR%201%3D1"), 400, "sinceChangeId"},
        {"a negative cursor", QStringLiteral("sinceChangeId=-5"), 400, "sinceChangeId"},
        {"a limit of words", QStringLiteral("limit=all"), 400, "limit"},
        {"SQL for the tables", QStringLiteral("tables=users')%20OR%20('1'%3D'1"), 400, "Unknown table"},
        {"SQL for the excluded tables", QStringLiteral("excludeTables=users,x%3BDROP%20TABLE%20changes"), 400, "Unknown table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudAnswer answer
            = calls->get(api("/sync/pull") + QStringLiteral("?deviceId=%1&").arg(shop.deviceId) + c.query, shop.headers());
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        EXPECT_TRUE(answer.message().contains(QLatin1String(c.message))) << answer.message().toStdString();
    }
    normalPullMs();
}

// Text fields that may hold anything keep SQL as text: it is stored and handed back as sent.
TEST_F(CloudHostileTest, SqlInTheTextFieldsIsKeptAsText)
{
    const QString sql = QStringLiteral("x'); DROP TABLE changes; DELETE FROM tenants; --\"\\");
    const QJsonObject payload{{"id", sql}, {"name", sql}, {"notes", QJsonObject{{"nested", sql}}}};
    ASSERT_EQ(pushOps(shop, {QJsonObject{{"opId", sql}, {"table", "products"}, {"recordUuid", sql}, {"op", "update"},
                                         {"payload", payload}}})
                  .status,
              200);
    const CloudTenant other = signIn(shop, sql.left(90));
    ASSERT_FALSE(other.apiKey.isEmpty());
    const QJsonArray changes = pullFor(other, 1).json().value(QLatin1String("changes")).toArray();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].toObject().value(QLatin1String("recordUuid")).toString(), sql);
    EXPECT_EQ(changes[0].toObject().value(QLatin1String("payload")).toObject(), payload);

    const CloudAnswer login = calls->post(api("/login"), QJsonObject{{"deviceId", "d"}, {"email", "' OR '1'='1"}, {"password", sql}});
    EXPECT_EQ(login.status, 401);
    EXPECT_EQ(login.message(), QStringLiteral("Incorrect e-mail or password."));
    const CloudTenant named = registerTenant(*calls, QStringLiteral("sql@hostile.test"), sql);
    ASSERT_FALSE(named.apiKey.isEmpty());
    PgConnection db(conninfo);
    EXPECT_EQ(db.exec("SELECT count(*) FROM tenants").integer(0, 0), 3);
    EXPECT_EQ(storedChanges(), 2);
}

TEST_F(CloudHostileTest, AHundredMegabyteBodyIsRefusedFromItsHeaders)
{
    QByteArray request = "POST /api/mobile/v1/sync/push HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                         "x-api-key: "
        + shop.apiKey.toUtf8() + "\r\nContent-Length: " + QByteArray::number(100 * 1024 * 1024) + "\r\n\r\n";
    request += QByteArray(100 * 1024 * 1024, ' ');
    QElapsedTimer clock;
    clock.start();
    const CloudAnswer answer = calls->raw(request);
    EXPECT_EQ(answer.status, 413);
    EXPECT_TRUE(answer.message().contains(QLatin1String("too large"))) << answer.body.toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
    normalPullMs();
    EXPECT_EQ(storedChanges(), 1);
}

TEST_F(CloudHostileTest, AThousandWrongPasswordsLockTheAccountAndTheAddressOnly)
{
    const QByteArray wrong = QJsonDocument(QJsonObject{{"deviceId", "thief"}, {"email", shop.email}, {"password", "guess"}})
                                 .toJson(QJsonDocument::Compact);
    std::map<int, int> statuses;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 1000; ++i) {
        const CloudAnswer answer = calls->post(api("/login"), wrong);
        ++statuses[answer.status];
        ASSERT_FALSE(answer.message().isEmpty());
    }
    qInfo("1000 wrong passwords answered in %lld ms", static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(statuses[401], 10);
    EXPECT_EQ(statuses[429], 990);
    EXPECT_EQ(statuses.size(), 2u);

    // The right password is refused too while the account is locked.
    const CloudAnswer owner = calls->post(api("/login"), QJsonObject{{"deviceId", "owner-2"}, {"email", shop.email},
                                                                     {"password", shop.password}});
    EXPECT_EQ(owner.status, 429);
    EXPECT_TRUE(owner.message().startsWith(QLatin1String("Too many failed sign-in attempts")));
    // Another account signs in from another address; devices go on syncing at their usual speed.
    const QByteArray rivalLogin
        = QJsonDocument(QJsonObject{{"deviceId", "rival-2"}, {"email", rival.email}, {"password", rival.password}})
              .toJson(QJsonDocument::Compact);
    const CloudAnswer elsewhere = calls->raw("POST /api/mobile/v1/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                             "Content-Length: "
                                                 + QByteArray::number(rivalLogin.size()) + "\r\n\r\n" + rivalLogin,
                                             30000, QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(elsewhere.status, 200) << elsewhere.body.toStdString();
    EXPECT_LT(normalPullMs(), 500);
}

TEST_F(CloudHostileTest, UnknownPathsAndMethodsAreRefused)
{
    EXPECT_EQ(calls->get(api("/sync/push")).status, 405);
    EXPECT_EQ(calls->get(api("/admin")).status, 404);
    EXPECT_EQ(calls->get(QStringLiteral("/etc/passwd")).status, 404);
    const CloudAnswer chunked = calls->raw("POST /api/mobile/v1/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_EQ(chunked.status, 411);
    const CloudAnswer hugeHeader = calls->raw("GET /api/mobile/v1/app-update HTTP/1.1\r\nX-Pad: " + QByteArray(64 * 1024, 'a')
                                              + "\r\n\r\n");
    EXPECT_EQ(hugeHeader.status, 431);
    normalPullMs();
}

} // namespace
