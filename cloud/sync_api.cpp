/*
 * Answers the sync service's HTTP calls from PostgreSQL. A request is routed to one method, which
 * reads its input, checks a device key or password where the call needs one, and works on a
 * database connection kept per thread; refusals travel as ApiRefusal exceptions and become error
 * answers in handle or admit. Pushed operations join a log per business, numbered from a counter
 * in its tenants row; devices read it by cursor with pull and report their position with ack.
 * Registration and sign-in issue the keys those calls require. The tables must have been created
 * by migrate first.
 */
#include "sync_api.h"

#include "pg.h"
#include "synced_tables.h"

#include "base/log.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>

#include <sodium.h>

#include <algorithm>
#include <memory>

namespace {
namespace sync_api {

// An array and not a pointer, so that route can take its length with sizeof, which counts the
// closing NUL too.
constexpr char kBase[] = "/api/mobile/v1";

// migrate runs these in order at each start, so each statement must do nothing when its work is
// already done, and a table must come after those it refers to: users and devices need tenants,
// changes_settled needs changes. The index on lower(email) makes addresses that differ only in
// case one account, which is why the queries compare lower() on both sides.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS tenants ("
    " id text PRIMARY KEY, name text NOT NULL, last_change_id bigint NOT NULL DEFAULT 0,"
    " created_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS users ("
    " id bigserial PRIMARY KEY, tenant_id text NOT NULL REFERENCES tenants(id), email text NOT NULL,"
    " name text NOT NULL DEFAULT '', password_hash text NOT NULL, created_at timestamptz NOT NULL DEFAULT now())",
    "CREATE UNIQUE INDEX IF NOT EXISTS users_email ON users (lower(email))",
    "CREATE TABLE IF NOT EXISTS devices ("
    " id bigserial PRIMARY KEY, tenant_id text NOT NULL REFERENCES tenants(id), device_id text NOT NULL,"
    " machine_id text, platform text, key_hash text NOT NULL UNIQUE, disabled boolean NOT NULL DEFAULT false,"
    " acked_change_id bigint NOT NULL DEFAULT 0, acked_at timestamptz,"
    " created_at timestamptz NOT NULL DEFAULT now(), UNIQUE (tenant_id, device_id))",
    // The change log in two parts: pushes write the fresh part; the settler moves each business's
    // older changes into the settled part, which nothing else writes, so there they lie together
    // in change-id order (change_settler). A change id is unique because the business's row lock
    // hands it out, an opId because a push looks it up under that lock; each part keeps both keys.
    "DO $$ BEGIN"
    " IF to_regclass('changes') IS NULL THEN"
    "  CREATE TABLE changes ("
    "   tenant_id text NOT NULL, change_id bigint NOT NULL, device_id text NOT NULL, op_id text NOT NULL,"
    "   table_name text NOT NULL, op text NOT NULL, record_id text NOT NULL, payload text NOT NULL,"
    "   received_at timestamptz NOT NULL DEFAULT now(), settled boolean NOT NULL DEFAULT false)"
    "   PARTITION BY LIST (settled);"
    "  CREATE TABLE changes_fresh PARTITION OF changes (PRIMARY KEY (tenant_id, change_id), UNIQUE (tenant_id, op_id))"
    "   FOR VALUES IN (false);"
    // A log of an earlier version becomes the fresh part as it stands (its rows are read once to
    // check them, not written); the settler then moves it into the settled part a batch at a time.
    " ELSIF (SELECT relkind FROM pg_class WHERE oid = to_regclass('changes')) = 'r' THEN"
    "  ALTER TABLE changes RENAME TO changes_fresh;"
    "  DROP INDEX IF EXISTS changes_unsettled;"
    "  ALTER TABLE changes_fresh DROP COLUMN IF EXISTS settled;"
    "  ALTER TABLE changes_fresh ADD COLUMN settled boolean NOT NULL DEFAULT false;"
    "  CREATE TABLE changes (LIKE changes_fresh INCLUDING DEFAULTS) PARTITION BY LIST (settled);"
    "  ALTER TABLE changes ATTACH PARTITION changes_fresh FOR VALUES IN (false);"
    " END IF;"
    " END $$",
    "CREATE TABLE IF NOT EXISTS changes_settled PARTITION OF changes (PRIMARY KEY (tenant_id, change_id),"
    " UNIQUE (tenant_id, op_id)) FOR VALUES IN (true)",
    "CREATE TABLE IF NOT EXISTS login_failures ("
    " scope text NOT NULL, key text NOT NULL, failures integer NOT NULL, window_start timestamptz NOT NULL,"
    " PRIMARY KEY (scope, key))",
    "CREATE TABLE IF NOT EXISTS releases ("
    " platform text PRIMARY KEY, version text NOT NULL, download_url text NOT NULL, sha256 text NOT NULL)",
};

// The tables a cloud wipe keeps, as the desktop's own wipe keeps them.
const char kWipeSurvivors[] = "{languages,translations,currencies,tenants,pos_settings,users}";

HttpResponse json(int status, const QJsonObject& body)
{
    return {status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

HttpResponse refusal(const ApiRefusal& refused)
{
    return {refused.status, HttpServer::errorBody(refused.status, refused.message, refused.code)};
}

// Throws rather than returning an empty object, so callers read fields without checking the
// result. An empty body is not valid JSON and is refused here too.
QJsonObject bodyObject(const HttpRequest& request)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError)
        throw ApiRefusal(400, QStringLiteral("The request body is not valid JSON (%1 at byte %2).")
                                  .arg(error.errorString())
                                  .arg(error.offset));
    if (!document.isObject())
        throw ApiRefusal(400, QStringLiteral("The request body must be a JSON object."));
    return document.object();
}

// Reads one text field or throws a 400 refusal. A JSON null counts as absent. A required field
// made of blanks is refused as missing, yet the value comes back untrimmed: callers trim names and
// e-mail themselves and leave passwords and device ids as sent. An absent optional field gives an
// empty string, but one of the wrong type or over the limit is still refused. The limit counts
// UTF-16 units.
QString text(const QJsonObject& object, const char* key, int maxLength, bool required = true)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        if (required)
            throw ApiRefusal(400, QStringLiteral("\"%1\" is required.").arg(QLatin1String(key)));
        return {};
    }
    if (!value.isString())
        throw ApiRefusal(400, QStringLiteral("\"%1\" must be text.").arg(QLatin1String(key)));
    const QString result = value.toString();
    if (required && result.trimmed().isEmpty())
        throw ApiRefusal(400, QStringLiteral("\"%1\" is required.").arg(QLatin1String(key)));
    if (result.size() > maxLength)
        throw ApiRefusal(400, QStringLiteral("\"%1\" is longer than %2 characters.").arg(QLatin1String(key)).arg(maxLength));
    return result;
}

// Writes a JSON string straight from the result's bytes, which spares pull a QString and a
// QJsonObject for each change. Bytes of UTF-8 sequences pass through as they are.
void appendJsonString(QByteArray& out, const char* data, int length)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (int i = 0; i < length; ++i) {
        // char may be signed: without the cast, a UTF-8 byte such as 0xC3 would be negative, pass
        // the test for less than 0x20 and be torn into an escape.
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Table names come checked against the known list, so they are plain identifiers here.
QByteArray tableArray(const QStringList& tables)
{
    return "{" + tables.join(QLatin1Char(',')).toLatin1() + "}";
}

// An absent or empty parameter gives an empty list, which pull takes as no filter. Empty parts are
// skipped, so "a,,b" names two tables and a lone comma also means no filter. One unknown name
// refuses the whole request.
QStringList tableList(const QUrlQuery& query, const char* key)
{
    const QString joined = query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    if (joined.isEmpty())
        return {};
    const QStringList tables = joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& table : tables)
        if (!syncedTables().contains(table))
            throw ApiRefusal(400, QStringLiteral("Unknown table in \"%1\": %2").arg(QLatin1String(key), table.left(64)));
    return tables;
}

qint64 nonNegativeInteger(const QString& text, const char* key)
{
    bool ok = false;
    // A number too large for 64 bits also clears ok, so an overflowing cursor is refused rather
    // than wrapped round.
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        throw ApiRefusal(400, QStringLiteral("\"%1\" must be a whole number of zero or more.").arg(QLatin1String(key)));
    return value;
}

// 32 random bytes make 43 base64 characters without padding, so a key is 47 characters with its
// prefix, well under the 256 that authenticate accepts.
QByteArray newDeviceKey()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return "kdk_" + QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toBase64(QByteArray::Base64UrlEncoding
                                                                                           | QByteArray::OmitTrailingEquals);
}

// The result is text that carries the salt and cost settings along with the hash, so one column is
// enough to verify it later, even if the limits here change. Requests go through makePasswordHash,
// which bounds how many run at once, because each run claims a large block of memory.
QByteArray hashPassword(const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QByteArray(out);
}

// A stored hash that does not parse counts as a wrong password.
bool verifyPassword(const QByteArray& hash, const QString& password)
{
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

// Compared against when no account has the e-mail, so that an unknown address costs the same time.
const QByteArray& decoyHash()
{
    static const QByteArray hash = hashPassword(QStringLiteral("no such account"));
    return hash;
}

} // namespace sync_api
} // namespace

// m_settings has to be declared before the semaphore in the class, because the semaphore's size is
// read from it. At least one slot is kept: with none, the first acquire would wait for good.
SyncApi::SyncApi(ApiSettings settings)
    : m_settings(std::move(settings))
    , m_passwordSlots(std::make_unique<QSemaphore>(std::max(1, m_settings.passwordChecks)))
{
    using namespace sync_api;
    // Must come before the first hash. It returns 1 when the library was already started, so only
    // a negative value is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium did not start");
    // Makes the decoy now. Otherwise the first sign-in with an unknown address would pay for
    // making the hash as well as checking it, and take longer than one with a known address.
    decoyHash();
}

// One core gives 1 / 2 = 0, raised to 1; 6 cores give 3; 16 give 8, cut to 4.
int ApiSettings::defaultPasswordChecks()
{
    // Half the cores, at most 4: 256 MB of hashing at the most, and threads left for the rest.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

bool SyncApi::checkPassword(const QByteArray& hash, const QString& password)
{
    using namespace sync_api;
    // The comma acquires first and then builds the releaser, which gives the slot back when the
    // method ends, by return or by exception. Checks and new hashes share the same slots; a caller
    // that finds none free blocks its thread here.
    const QSemaphoreReleaser slot = (m_passwordSlots->acquire(), QSemaphoreReleaser(m_passwordSlots.get()));
    return verifyPassword(hash, password);
}

QByteArray SyncApi::makePasswordHash(const QString& password)
{
    using namespace sync_api;
    const QSemaphoreReleaser slot = (m_passwordSlots->acquire(), QSemaphoreReleaser(m_passwordSlots.get()));
    return hashPassword(password);
}

// Decides from the headers alone whether a large body is read. The device id can only come from
// the x-device-id header here, so a request without it is refused even with a good key, while for
// a small body that header is optional. A pass is not remembered: the method that answers
// authenticates again with the device id it reads itself.
std::optional<HttpResponse> SyncApi::admit(const HttpRequest& head)
{
    using namespace sync_api;
    // Only a device's calls carry large bodies; sign-in and registration fit in the unchecked part.
    try {
        try {
            authenticate(head, QString::fromUtf8(head.header("x-device-id")));
            return std::nullopt;
        } catch (const PgError& error) {
            if (!error.connectionLost)
                throw;
            dropConnection();
            authenticate(head, QString::fromUtf8(head.header("x-device-id")));
            return std::nullopt;
        }
    } catch (const ApiRefusal& refused) {
        return refusal(refused);
    } catch (const PgError& error) {
        if (error.connectionLost)
            return refusal(ApiRefusal(503, QStringLiteral("The cloud database is not reachable; try again shortly.")));
        return refusal(ApiRefusal(500, QStringLiteral("The service failed to answer this request.")));
    }
}

// Needs no salt, because keys are random bytes and not words someone chose, and must give the same
// result each time for the look-up by key_hash to work.
QByteArray SyncApi::keyHash(const QByteArray& key)
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

// PostgreSQL can roll back the creating and altering of tables too, so a statement that fails part
// way leaves the schema as it was.
void SyncApi::migrate(PgConnection& db)
{
    using namespace sync_api;
    db.transaction([&] {
        // Held until the transaction ends, so two services starting on one database take turns.
        // CREATE TABLE IF NOT EXISTS alone can still collide when both find the table absent. The
        // number has to be the same in each process.
        db.exec("SELECT pg_advisory_xact_lock(7290331)");
        for (const char* statement : kSchema)
            db.exec(statement);
    });
}

namespace {
namespace sync_api {

// The conninfo is kept beside the connection so that db() can tell a connection to another
// database from its own.
struct ConnectionSlot {
    QByteArray conninfo;
    std::unique_ptr<PgConnection> connection;
};

// One slot per thread gives each connection a single user without a lock; the connection is closed
// when its thread ends.
ConnectionSlot& threadConnection()
{
    thread_local ConnectionSlot slot;
    return slot;
}

} // namespace sync_api
} // namespace

void SyncApi::dropConnection()
{
    using namespace sync_api;
    threadConnection().connection.reset();
}

// healthy() knows only what the last exchange showed, so a connection that died while idle still
// passes here and fails at its next statement; handle and admit retry for that reason. Calls on
// one thread get the same connection while it stays healthy, which is how issueDeviceKey takes
// part in registerTenant's transaction.
PgConnection& SyncApi::db()
{
    using namespace sync_api;
    ConnectionSlot& slot = threadConnection();
    if (!slot.connection || !slot.connection->healthy() || slot.conninfo != m_settings.conninfo) {
        // The old connection is closed before the new one opens, so the thread does not hold two.
        // If opening throws, the slot stays empty and the next call tries again.
        slot.connection.reset();
        slot.connection = std::make_unique<PgConnection>(m_settings.conninfo);
        slot.conninfo = m_settings.conninfo;
    }
    return *slot.connection;
}

HttpResponse SyncApi::handle(const HttpRequest& request)
{
    using namespace sync_api;
    try {
        try {
            return route(request);
        } catch (const PgError& error) {
            // A connection broken while idle (the database restarted) shows only at its next
            // use: once more on a fresh one. Every call may run twice: pushes skip known opIds.
            if (!error.connectionLost)
                throw;
            dropConnection();
            // What this second run throws goes to the outer handlers, so there is no third try: a
            // connection lost again becomes 503.
            return route(request);
        }
    } catch (const ApiRefusal& refused) {
        logDebug("Cloud", QStringLiteral("%1 %2 → %3 %4")
                              .arg(QString::fromLatin1(request.method), QString::fromUtf8(request.path).left(80))
                              .arg(refused.status)
                              .arg(refused.message));
        return refusal(refused);
    } catch (const PgError& error) {
        if (error.connectionLost) {
            logWarning("Cloud", QStringLiteral("database unreachable: ") + QString::fromUtf8(error.what()).trimmed());
            return refusal(ApiRefusal(503, QStringLiteral("The cloud database is not reachable; try again shortly.")));
        }
        logWarning("Cloud", QStringLiteral("database refused a statement: ") + QString::fromUtf8(error.what()).trimmed());
        return refusal(ApiRefusal(500, QStringLiteral("The service failed to answer this request.")));
    }
}

// Paths are compared whole once the prefix is cut, so a trailing slash or /api/mobile/v1x matches
// nothing and gives 404. A known path with the wrong method gives 405 and names the right one.
HttpResponse SyncApi::route(const HttpRequest& request)
{
    using namespace sync_api;
    if (!request.path.startsWith(kBase))
        throw ApiRefusal(404, QStringLiteral("Not found."));
    const QByteArray path = request.path.mid(static_cast<qsizetype>(sizeof kBase - 1));
    struct Route {
        const char* path;
        const char* method;
        HttpResponse (SyncApi::*answer)(const HttpRequest&);
    };
    static const Route routes[] = {
        {"/register", "POST", &SyncApi::registerTenant}, {"/login", "POST", &SyncApi::login},
        {"/sync/push", "POST", &SyncApi::push},          {"/sync/pull", "GET", &SyncApi::pull},
        {"/sync/ack", "POST", &SyncApi::ack},            {"/sync/wipe", "POST", &SyncApi::wipe},
        {"/app-update", "GET", &SyncApi::appUpdate},
    };
    for (const Route& entry : routes) {
        if (path != entry.path)
            continue;
        if (request.method != entry.method)
            throw ApiRefusal(405, QStringLiteral("Use %1 for this address.").arg(QLatin1String(entry.method)));
        return (this->*entry.answer)(request);
    }
    throw ApiRefusal(404, QStringLiteral("Not found."));
}

// Finds the device by the hash of its key, then checks that the caller claims to be that device: a
// key used with another computer's id is refused. The tenant id for later queries comes from this
// row and not from the request, which keeps a device inside its own business.
SyncApi::Device SyncApi::authenticate(const HttpRequest& request, const QString& claimedDeviceId)
{
    const QByteArray key = request.header("x-api-key");
    if (key.isEmpty())
        throw ApiRefusal(401, QStringLiteral("A device key is required."));
    // Refused before any hashing or query, with the same answer as an unknown key, since issued
    // keys are far shorter.
    if (key.size() > 256)
        throw ApiRefusal(401, QStringLiteral("This device key is not known; sign in to the cloud again."),
                         QStringLiteral("DEVICE_KEY_MISMATCH"));
    const PgResult found = db().exec("SELECT id, tenant_id, device_id, disabled FROM devices WHERE key_hash = $1", {keyHash(key)});
    if (found.rows() == 0)
        throw ApiRefusal(401, QStringLiteral("This device key is not known; sign in to the cloud again."),
                         QStringLiteral("DEVICE_KEY_MISMATCH"));
    Device device{found.bytes(0, 0), found.bytes(0, 1), found.text(0, 2)};
    if (found.boolean(0, 3))
        throw ApiRefusal(403, QStringLiteral("This device has been disabled for this business."),
                         QStringLiteral("DEVICE_DISABLED"));
    const QByteArray headerId = request.header("x-device-id");
    // The header may be absent, but when sent it has to agree as well; the claimed id has to match
    // in either case.
    if ((!headerId.isEmpty() && QString::fromUtf8(headerId) != device.deviceId) || claimedDeviceId != device.deviceId)
        throw ApiRefusal(403, QStringLiteral("This device key belongs to another device."), QStringLiteral("DEVICE_KEY_MISMATCH"));
    return device;
}

// Stores only the hash, so the key returned here cannot be read back later, only replaced. Signing
// in again with the same device id overwrites the hash, and the key issued before stops working.
// An absent machineId or platform is stored as empty text.
QByteArray SyncApi::issueDeviceKey(const QByteArray& tenantId, const QString& deviceId, const QJsonObject& body)
{
    using namespace sync_api;
    const QByteArray key = newDeviceKey();
    const QString machineId = text(body, "machineId", 100, false);
    const QString platform = text(body, "platform", 40, false);
    // A device signing in again gets a new key; a disabled one stays disabled.
    db().exec("INSERT INTO devices (tenant_id, device_id, machine_id, platform, key_hash) VALUES ($1, $2, $3, $4, $5) "
              "ON CONFLICT (tenant_id, device_id) DO UPDATE SET key_hash = EXCLUDED.key_hash, "
              "machine_id = EXCLUDED.machine_id, platform = EXCLUDED.platform",
              {tenantId, deviceId.toUtf8(), machineId.toUtf8(), platform.toUtf8(), keyHash(key)});
    return key;
}

// Creates a business with its first user and device, or signs the device in when the e-mail and
// password match an existing account. In that case the names sent are ignored and the stored ones
// come back.
HttpResponse SyncApi::registerTenant(const HttpRequest& request)
{
    using namespace sync_api;
    const QJsonObject body = bodyObject(request);
    const QString tenantName = text(body, "tenantName", 200).trimmed();
    const QString name = text(body, "name", 200).trimmed();
    const QString email = text(body, "email", 254).trimmed();
    const QString password = text(body, "password", 1024);
    const QString deviceId = text(body, "deviceId", 100);
    if (!email.contains(QLatin1Char('@')))
        throw ApiRefusal(400, QStringLiteral("\"email\" is not an e-mail address."));
    const QByteArray address = request.client.toString().toUtf8();
    // Counted before the password is looked at, so a wrong one needs no further step: the attempt
    // is simply not given back.
    takeSignInAttempt(email, address);

    const PgResult existing = db().exec(
        "SELECT u.password_hash, u.tenant_id, t.name, u.name FROM users u JOIN tenants t ON t.id = u.tenant_id "
        "WHERE lower(u.email) = lower($1)",
        {email.toUtf8()});
    if (existing.rows() > 0) {
        // A registration whose answer was lost comes again: with the same password it is answered
        // as the first time, so the desktop is not locked out of its own business.
        if (!checkPassword(existing.bytes(0, 0), password))
            throw ApiRefusal(409, QStringLiteral("An account with this e-mail address already exists."));
        returnSignInAttempt(email, address);
        const QByteArray tenantId = existing.bytes(0, 1);
        const QByteArray key = issueDeviceKey(tenantId, deviceId, body);
        return json(200, {{QStringLiteral("data"), QJsonObject{{QStringLiteral("apiKey"), QString::fromLatin1(key)},
                                                               {QStringLiteral("tenantId"), QString::fromUtf8(tenantId)},
                                                               {QStringLiteral("tenantName"), existing.text(0, 2)},
                                                               {QStringLiteral("userName"), existing.text(0, 3)}}}});
    }

    returnSignInAttempt(email, address);
    // Hashing is slow and may wait for a slot, so it is done before the transaction opens.
    const QByteArray hash = makePasswordHash(password);
    try {
        // Tenant, user and device are stored together or not at all, so a failed insert leaves no
        // business without a user.
        const auto [tenantId, key] = db().transaction([&] {
            const PgResult tenant = db().exec("INSERT INTO tenants (id, name) VALUES (gen_random_uuid()::text, $1) RETURNING id",
                                              {tenantName.toUtf8()});
            const QByteArray id = tenant.bytes(0, 0);
            db().exec("INSERT INTO users (tenant_id, email, name, password_hash) VALUES ($1, $2, $3, $4)",
                      {id, email.toUtf8(), name.toUtf8(), hash});
            return std::pair{id, issueDeviceKey(id, deviceId, body)};
        });
        logDebug("Cloud", QStringLiteral("registered a business"));
        return json(200, {{QStringLiteral("data"), QJsonObject{{QStringLiteral("apiKey"), QString::fromLatin1(key)},
                                                               {QStringLiteral("tenantId"), QString::fromUtf8(tenantId)},
                                                               {QStringLiteral("tenantName"), tenantName},
                                                               {QStringLiteral("userName"), name}}}});
    } catch (const PgError& error) {
        // 23505 is a unique violation. Two registrations for one e-mail can both find no account
        // above; the index lets one commit, and the other ends here with its tenant rolled back.
        if (error.sqlState == "23505")
            throw ApiRefusal(409, QStringLiteral("An account with this e-mail address already exists."));
        throw;
    }
}

// Charges the attempt to the account and to the client's address, and throws 429 when either is
// over its limit. With a limit of 5, attempts 1 to 5 pass and the sixth returns a count of 6 > 5
// and is refused. Refused attempts are counted too but leave window_start alone, so they do not
// lengthen the wait: once the window is over, the count starts again at 1.
void SyncApi::takeSignInAttempt(const QString& email, const QByteArray& address)
{
    // One statement for both allowances: of many attempts at once, exactly the allowed number
    // get through to the password check.
    const PgResult taken = db().exec(
        "INSERT INTO login_failures AS f (scope, key, failures, window_start) "
        "VALUES ('account', lower($1), 1, now()), ('address', $2, 1, now()) "
        "ON CONFLICT (scope, key) DO UPDATE SET "
        "failures = CASE WHEN f.window_start <= now() - make_interval(mins => $3::int) THEN 1 ELSE f.failures + 1 END, "
        "window_start = CASE WHEN f.window_start <= now() - make_interval(mins => $3::int) THEN now() ELSE f.window_start END "
        "RETURNING scope, failures",
        {email.toUtf8(), address, QByteArray::number(m_settings.failureWindowMinutes)});
    for (int row = 0; row < taken.rows(); ++row) {
        const bool account = taken.bytes(row, 0) == "account";
        const qint64 limit = account ? m_settings.accountFailureLimit : m_settings.addressFailureLimit;
        if (taken.integer(row, 1) > limit)
            throw ApiRefusal(429, QStringLiteral("Too many failed sign-in attempts. Try again in %1 minutes.")
                                      .arg(m_settings.failureWindowMinutes));
    }
}

// The account's count is cleared altogether, but the address gets back just the one attempt: its
// failures against other accounts stay counted. With 7 counted, this one included, 6 remain.
// greatest keeps the count from going below zero if the window started anew in between.
void SyncApi::returnSignInAttempt(const QString& email, const QByteArray& address)
{
    db().exec("DELETE FROM login_failures WHERE scope = 'account' AND key = lower($1)", {email.toUtf8()});
    db().exec("UPDATE login_failures SET failures = greatest(failures - 1, 0) WHERE scope = 'address' AND key = $1", {address});
}

HttpResponse SyncApi::login(const HttpRequest& request)
{
    using namespace sync_api;
    const QJsonObject body = bodyObject(request);
    const QString email = text(body, "email", 254).trimmed();
    const QString password = text(body, "password", 1024);
    const QString deviceId = text(body, "deviceId", 100);
    const QByteArray address = request.client.toString().toUtf8();
    takeSignInAttempt(email, address);
    const PgResult found = db().exec(
        "SELECT u.password_hash, u.tenant_id, t.name, u.name FROM users u JOIN tenants t ON t.id = u.tenant_id "
        "WHERE lower(u.email) = lower($1)",
        {email.toUtf8()});
    const bool known = found.rows() > 0;
    // checkPassword stands first so that a hash is computed in either case; testing known first
    // would answer unknown addresses sooner. The test for known is still needed: the decoy's own
    // text would pass the check, and the lines below would read a row that is not there.
    if (!checkPassword(known ? found.bytes(0, 0) : decoyHash(), password) || !known)
        throw ApiRefusal(401, QStringLiteral("Incorrect e-mail or password."));
    returnSignInAttempt(email, address);
    const QByteArray tenantId = found.bytes(0, 1);
    const QByteArray key = issueDeviceKey(tenantId, deviceId, body);
    return json(200, {{QStringLiteral("data"), QJsonObject{{QStringLiteral("apiKey"), QString::fromLatin1(key)},
                                                           {QStringLiteral("tenantId"), QString::fromUtf8(tenantId)},
                                                           {QStringLiteral("tenantName"), found.text(0, 2)},
                                                           {QStringLiteral("userName"), found.text(0, 3)}}}});
}

// Checks the batch, then stores and numbers the operations not seen before. Say last_change_id is
// 100 and 5 operations come, one repeated within the batch and two stored already: fresh holds 4,
// toStore 2, they get ids 101 and 102, and the answer says stored 2, duplicates 3, lastChangeId
// 102.
HttpResponse SyncApi::push(const HttpRequest& request)
{
    using namespace sync_api;
    const QJsonObject body = bodyObject(request);
    const QString deviceId = text(body, "deviceId", 100);
    const Device device = authenticate(request, deviceId);
    const QJsonValue opsValue = body.value(QLatin1String("ops"));
    if (!opsValue.isArray())
        throw ApiRefusal(400, QStringLiteral("\"ops\" must be a list."));
    const QJsonArray ops = opsValue.toArray();
    if (ops.size() > m_settings.maxOpsPerPush)
        throw ApiRefusal(413, QStringLiteral("A push holds at most %1 operations.").arg(m_settings.maxOpsPerPush));

    // Every operation is checked before anything is stored: a batch is taken whole or not at all.
    QJsonArray fresh;
    QJsonArray opIds;
    QSet<QString> seen;
    for (qsizetype i = 0; i < ops.size(); ++i) {
        if (!ops[i].isObject())
            throw ApiRefusal(400, QStringLiteral("Operation %1 is not an object.").arg(i + 1));
        const QJsonObject op = ops[i].toObject();
        const QString opId = text(op, "opId", 200);
        const QString table = text(op, "table", 100);
        const QString kind = text(op, "op", 20);
        if (!syncedTables().contains(table))
            throw ApiRefusal(400, QStringLiteral("Operation %1: unknown table \"%2\".").arg(i + 1).arg(table.left(64)));
        // "delete" removes; any other word writes the record, as the desktop applies it.
        static const QRegularExpression word(QStringLiteral("^[a-z_]{1,32}$"));
        if (!word.match(kind).hasMatch())
            throw ApiRefusal(400, QStringLiteral("Operation %1: \"op\" must be a word such as create, update or delete.").arg(i + 1));
        const QJsonValue payload = op.value(QLatin1String("payload"));
        if (!payload.isObject())
            throw ApiRefusal(400, QStringLiteral("Operation %1: \"payload\" must be an object.").arg(i + 1));
        // Without a recordUuid the payload's id takes its place if it is text; otherwise the
        // record id stays an empty string, which the NOT NULL column accepts.
        QString recordId = text(op, "recordUuid", 200, false);
        if (recordId.isEmpty() && payload.toObject().value(QLatin1String("id")).isString())
            recordId = payload.toObject().value(QLatin1String("id")).toString();
        // Only the first operation with a given opId is kept; a second would break the unique key
        // and fail the whole insert. The test comes after the checks, so a faulty repeat still
        // refuses the batch.
        if (seen.contains(opId))
            continue;
        seen.insert(opId);
        opIds.append(opId);
        fresh.append(QJsonObject{{QStringLiteral("opId"), opId},
                                 {QStringLiteral("table"), table},
                                 {QStringLiteral("op"), kind},
                                 {QStringLiteral("recordUuid"), recordId},
                                 {QStringLiteral("payload"), payload}});
    }

    PgConnection& conn = db();
    const auto [stored, last] = conn.transaction([&]() -> std::pair<int, qint64> {
        // The tenant's row is the lock: pushes of one business take their change ids one after
        // another, so a change id is visible only once every lower one is. It is the weaker
        // update lock, which the settler's key-share lock does not block: a push never waits
        // for a batch being settled; a wipe's full lock still waits for both.
        const PgResult tenant
            = conn.exec("SELECT last_change_id FROM tenants WHERE id = $1 FOR NO KEY UPDATE", {device.tenantId});
        qint64 top = tenant.integer(0, 0);
        if (fresh.isEmpty())
            return {0, top};
        // The look-up has to follow the lock: before it, two pushes with the same opId could both
        // find it absent. The ids travel as one JSON parameter, so commas and quotes in them need
        // no care.
        const PgResult known = conn.exec(
            "SELECT op_id FROM changes WHERE tenant_id = $1 "
            "AND op_id = ANY(ARRAY(SELECT json_array_elements_text($2::json)))",
            {device.tenantId, QJsonDocument(opIds).toJson(QJsonDocument::Compact)});
        QJsonArray toStore = fresh;
        if (known.rows() > 0) {
            QSet<QString> already;
            for (int row = 0; row < known.rows(); ++row)
                already.insert(known.text(row, 0));
            toStore = {};
            for (const QJsonValue& op : fresh)
                if (!already.contains(op.toObject().value(QLatin1String("opId")).toString()))
                    toStore.append(op);
        }
        if (toStore.isEmpty())
            return {0, top};
        // ord counts the array's elements from 1, so the first gets top + 1 and the ids keep the
        // order in which the device sent the operations.
        conn.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload) "
                  "SELECT $1, $2::bigint + t.ord, $3, t.e->>'opId', t.e->>'table', t.e->>'op', t.e->>'recordUuid', "
                  "(t.e->'payload')::text FROM json_array_elements($4::json) WITH ORDINALITY AS t(e, ord)",
                  {device.tenantId, QByteArray::number(top), deviceId.toUtf8(),
                   QJsonDocument(toStore).toJson(QJsonDocument::Compact)});
        top += toStore.size();
        // The counter moves in the same transaction as the rows: a rollback undoes both, and the
        // ids are handed out again.
        conn.exec("UPDATE tenants SET last_change_id = $2 WHERE id = $1", {device.tenantId, QByteArray::number(top)});
        return {static_cast<int>(toStore.size()), top};
    });
    return json(200, {{QStringLiteral("ok"), true},
                      {QStringLiteral("stored"), stored},
                      {QStringLiteral("duplicates"), static_cast<int>(ops.size()) - stored},
                      {QStringLiteral("lastChangeId"), static_cast<double>(last)}});
}

// Returns one page of changes after the cursor and the cursor for the next call. From 40, with a
// limit of 2 and changes 41, 43 and 50 to show, it sends 41 and 43 with lastChangeId 43 and
// hasMore true. The next call gets 50 and, if the business's last id is 55, lastChangeId 55.
HttpResponse SyncApi::pull(const HttpRequest& request)
{
    using namespace sync_api;
    const QUrlQuery query(QString::fromUtf8(request.query));
    const QString deviceId = query.queryItemValue(QStringLiteral("deviceId"), QUrl::FullyDecoded);
    if (deviceId.isEmpty())
        throw ApiRefusal(400, QStringLiteral("\"deviceId\" is required."));
    const Device device = authenticate(request, deviceId);
    const QString sinceText = query.queryItemValue(QStringLiteral("sinceChangeId"));
    const qint64 since = sinceText.isEmpty() ? 0 : nonNegativeInteger(sinceText, "sinceChangeId");
    const QString limitText = query.queryItemValue(QStringLiteral("limit"));
    qint64 limit = limitText.isEmpty() ? m_settings.maxPageChanges : nonNegativeInteger(limitText, "limit");
    // A limit of 0 becomes 1, and one over the maximum is lowered rather than refused.
    limit = std::clamp<qint64>(limit, 1, m_settings.maxPageChanges);
    const bool includeSelf = query.queryItemValue(QStringLiteral("includeSelf")) == QLatin1String("1");
    const QStringList tables = tableList(query, "tables");
    const QStringList excluded = tableList(query, "excludeTables");

    // The business's last change id and the page in one statement, and so in one snapshot: the
    // cursor a last page hands back never passes a change the page could not see. One round trip
    // instead of a transaction's four.
    const PgResult page = db().exec(
        "SELECT t.last_change_id, c.change_id, c.table_name, c.op, c.record_id, c.payload FROM tenants t "
        "LEFT JOIN LATERAL (SELECT change_id, table_name, op, record_id, payload FROM changes "
        "WHERE tenant_id = $1 AND change_id > $2::bigint "
        "AND ($3::text IS NULL OR device_id <> $3) AND ($4::text[] IS NULL OR table_name = ANY($4::text[])) "
        "AND ($5::text[] IS NULL OR table_name <> ALL($5::text[])) ORDER BY change_id LIMIT $6::bigint) c ON true "
        "WHERE t.id = $1 ORDER BY c.change_id",
        {device.tenantId, QByteArray::number(since), includeSelf ? PgParam() : PgParam(deviceId.toUtf8()),
         tables.isEmpty() ? PgParam() : PgParam(tableArray(tables)),
         excluded.isEmpty() ? PgParam() : PgParam(tableArray(excluded)), QByteArray::number(limit + 1)});
    const qint64 top = page.rows() > 0 ? page.integer(0, 0) : 0;
    // When no change matches, the left join still gives one row with a null change_id, so the last
    // change id arrives even with an empty page. That row is not counted as a change.
    const int found = page.rows() > 0 && !page.isNull(0, 1) ? page.rows() : 0;
    QByteArray out;
    out.reserve(64 * 1024);
    out += "{\"changes\":[";
    int taken = 0;
    qint64 last = since;
    // One row more than the limit was asked for: finding it proves there is another page, and it
    // is not sent.
    bool more = found > limit;
    const int available = std::min<int>(found, static_cast<int>(limit));
    for (int row = 0; row < available; ++row) {
        // Tested before a change is added, and not for the first: a page can pass maxPageBytes by
        // one change, and a single change larger than that still goes out. Otherwise the cursor
        // would stick in front of it.
        if (taken > 0 && out.size() > m_settings.maxPageBytes) {
            more = true;
            break;
        }
        int length = 0;
        if (taken > 0)
            out += ',';
        out += "{\"changeId\":";
        out += page.bytes(row, 1);
        out += ",\"table\":";
        const char* value = page.raw(row, 2, &length);
        appendJsonString(out, value, length);
        out += ",\"op\":";
        value = page.raw(row, 3, &length);
        appendJsonString(out, value, length);
        out += ",\"recordUuid\":";
        value = page.raw(row, 4, &length);
        appendJsonString(out, value, length);
        out += ",\"payload\":";
        value = page.raw(row, 5, &length);
        out.append(value, length); // stored from a checked object
        out += '}';
        // When the page stops early, the cursor is the last change actually sent, so the next call
        // begins with the first one left out.
        last = page.integer(row, 1);
        ++taken;
    }
    // A last page moves the cursor past everything this device need not see.
    if (!more)
        last = std::max(since, top);
    out += "],\"lastChangeId\":" + QByteArray::number(last) + ",\"hasMore\":" + (more ? "true" : "false")
        + ",\"includeSelfHonored\":" + (includeSelf ? "true" : "false") + '}';
    return {200, out};
}

// Records how far a device has read. GREATEST keeps a late or repeated call from moving the mark
// back: with 120 stored, an ack of 90 leaves 120 and only renews acked_at.
HttpResponse SyncApi::ack(const HttpRequest& request)
{
    using namespace sync_api;
    const QJsonObject body = bodyObject(request);
    const QString deviceId = text(body, "deviceId", 100);
    const Device device = authenticate(request, deviceId);
    const QJsonValue cursor = body.value(QLatin1String("lastPulledChangeId"));
    // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53, about 9.007e15.
    // The bound stays below that and well within qint64, so the cast cannot overflow; a fraction
    // is cut off.
    if (!cursor.isDouble() || cursor.toDouble() < 0 || cursor.toDouble() > 9e15)
        throw ApiRefusal(400, QStringLiteral("\"lastPulledChangeId\" must be a number of zero or more."));
    db().exec("UPDATE devices SET acked_change_id = GREATEST(acked_change_id, $3::bigint), acked_at = now() "
              "WHERE tenant_id = $1 AND id = $2",
              {device.tenantId, device.rowId, QByteArray::number(static_cast<qint64>(cursor.toDouble()))});
    return json(200, {{QStringLiteral("ok"), true}});
}

// Deletes the business's changes outside the surviving tables and logs a marker in their place. If
// last_change_id is 200, the marker gets 201: numbering goes on rather than starting again, so a
// cursor at 150 or 200 still lies before it. Markers of earlier wipes are deleted with the rest.
HttpResponse SyncApi::wipe(const HttpRequest& request)
{
    using namespace sync_api;
    const QJsonObject body = bodyObject(request);
    const QString deviceId = text(body, "deviceId", 100);
    const Device device = authenticate(request, deviceId);
    PgConnection& conn = db();
    const qint64 wipeId = conn.transaction([&] {
        // With the full lock held, no push can add a change and no settling batch can move one
        // between the delete and the marker.
        const qint64 top
            = conn.exec("SELECT last_change_id FROM tenants WHERE id = $1 FOR UPDATE", {device.tenantId}).integer(0, 0);
        conn.exec("DELETE FROM changes WHERE tenant_id = $1 AND table_name <> ALL($2::text[])",
                  {device.tenantId, QByteArray(kWipeSurvivors)});
        const qint64 id = top + 1;
        conn.exec("INSERT INTO changes (tenant_id, change_id, device_id, op_id, table_name, op, record_id, payload) "
                  "VALUES ($1, $2::bigint, $3, 'wipe-' || gen_random_uuid()::text, '__wipe__', 'wipe', '', '{}')",
                  {device.tenantId, QByteArray::number(id), deviceId.toUtf8()});
        conn.exec("UPDATE tenants SET last_change_id = $2 WHERE id = $1", {device.tenantId, QByteArray::number(id)});
        return id;
    });
    logDebug("Cloud", QStringLiteral("a business's cloud copy was wiped"));
    return json(200, {{QStringLiteral("ok"), true}, {QStringLiteral("lastChangeId"), static_cast<double>(wipeId)}});
}

// Reads the release stored for a platform and writes nothing. A platform without one gets status
// 200 with release null, so a client can tell that apart from a failed call.
HttpResponse SyncApi::appUpdate(const HttpRequest& request)
{
    using namespace sync_api;
    const QUrlQuery query(QString::fromUtf8(request.query));
    const QString platform = query.queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded);
    if (platform.isEmpty() || platform.size() > 40)
        throw ApiRefusal(400, QStringLiteral("\"platform\" is required."));
    const PgResult found
        = db().exec("SELECT version, download_url, sha256 FROM releases WHERE platform = $1", {platform.toUtf8()});
    if (found.rows() == 0)
        return json(200, {{QStringLiteral("release"), QJsonValue::Null}});
    return json(200, {{QStringLiteral("release"), QJsonObject{{QStringLiteral("version"), found.text(0, 0)},
                                                              {QStringLiteral("downloadUrl"), found.text(0, 1)},
                                                              {QStringLiteral("sha256"), found.text(0, 2)}}}});
}
