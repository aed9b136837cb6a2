/*
 * Replaces the engine's page cipher, MAC, key derivation and random source with OpenSSL calls
 * behind a table of function pointers. installCipherProvider registers that table once per
 * process; the engine then calls contextInit for a context, passes it to pageCipher, pageMac and
 * drawRandom, and ends with contextFree. providerInit must have fetched the shared algorithms
 * before a context is made or a page is ciphered. Each context remembers which key its OpenSSL
 * contexts carry, so pages under the same key skip the key setup. StockCipherProviderScope swaps
 * the default between the two saved providers.
 */
#include "database/cipher_provider.h"

#include <sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

// The engine's provider interface. The engine does not publish it in sqlite3.h, so its layout is
// declared here as the engine defines it; a field out of place would break every page.
extern "C" {
struct sqlcipher_provider {
    int (*init)(void);
    void (*shutdown)(void);
    const char* (*get_provider_name)(void* ctx);
    int (*add_random)(void* ctx, const void* buffer, int length);
    int (*random)(void* ctx, void* buffer, int length);
    int (*hmac)(void* ctx, int algorithm, const unsigned char* hmac_key, int key_sz, const unsigned char* in, int in_sz,
                const unsigned char* in2, int in2_sz, unsigned char* out);
    int (*kdf)(void* ctx, int algorithm, const unsigned char* pass, int pass_sz, const unsigned char* salt, int salt_sz,
               int workfactor, int key_sz, unsigned char* key);
    int (*cipher)(void* ctx, int mode, const unsigned char* key, int key_sz, const unsigned char* iv, const unsigned char* in,
                  int in_sz, unsigned char* out);
    const char* (*get_cipher)(void* ctx);
    int (*get_key_sz)(void* ctx);
    int (*get_iv_sz)(void* ctx);
    int (*get_block_sz)(void* ctx);
    int (*get_hmac_sz)(void* ctx, int algorithm);
    int (*ctx_init)(void** ctx);
    int (*ctx_free)(void** ctx);
    int (*fips_status)(void* ctx);
    const char* (*get_provider_version)(void* ctx);
    sqlcipher_provider* next;
};

int sqlcipher_register_provider(sqlcipher_provider* provider);
sqlcipher_provider* sqlcipher_get_provider(void);
// The engine frees its providers with its own allocator when it shuts down.
void* sqlcipher_malloc(sqlite3_uint64 size);
void sqlcipher_free(void* memory, sqlite3_uint64 size);
}

namespace {

// The engine's codes for the direction and the MAC's digest.
constexpr int kDecrypt = 0;
constexpr int kEncrypt = 1;
constexpr int kHmacSha1 = 0;
constexpr int kHmacSha256 = 1;
constexpr int kHmacSha512 = 2;

constexpr int kKeySize = 32; // AES-256
constexpr int kIvSize = 16;
constexpr int kBlockSize = 16;
// Bounds the key copy in KeyedMac; pageMac refuses a longer key rather than cut it.
constexpr int kMaxMacKeySize = 64;
// One draw from the generator covers the reserved tail of some fifty pages.
constexpr int kRandomBlock = 4096;

const char kProviderName[] = "kestrovan";

// Fetched once for the process and never freed: the engine may shut down from an exit handler
// after OpenSSL has cleaned up its own tables, and a free then would touch released memory.
EVP_CIPHER* g_aes = nullptr;
EVP_MAC* g_hmac = nullptr;

// Both are set inside the one-time install and stay null if it stops early;
// StockCipherProviderScope tests them before use.
sqlcipher_provider* g_own = nullptr;
sqlcipher_provider* g_stock = nullptr;
// Atomic because contexts of different connections may come and go on different threads.
std::atomic<int> g_liveContexts{0};

// While keyed is true, context holds the key schedule for exactly the bytes in key. Any failure
// must clear keyed, or a later page would be processed with a half-set context.
struct KeyedCipher {
    EVP_CIPHER_CTX* context = nullptr;
    unsigned char key[kKeySize] = {};
    bool keyed = false;
};

// Same rule as KeyedCipher, but the digest and the key length are part of the match: the same
// bytes under another algorithm need a full keying.
struct KeyedMac {
    EVP_MAC_CTX* context = nullptr;
    unsigned char key[kMaxMacKeySize] = {};
    int keySize = 0;
    int algorithm = -1;
    bool keyed = false;
};

// One per keyed database of a connection; the engine uses it from one thread at a time.
struct ProviderContext {
    KeyedCipher encrypt;
    KeyedCipher decrypt;
    KeyedMac mac;
    unsigned char random[kRandomBlock] = {};
    // Starts at the end of the block, so the first draw of one byte or more finds nothing left and
    // fills it.
    int randomUsed = kRandomBlock;
};

// A null ctx stays null: drawRandom then goes straight to the generator, while pageMac and
// pageCipher refuse.
ProviderContext* contextOf(void* ctx)
{
    return static_cast<ProviderContext*>(ctx);
}

// Must map the same codes as digestOf. macSize reports lengths by digestOf while pageMac writes by
// this name, so a mismatch would make the two disagree on the length of the MAC.
const char* digestName(int algorithm)
{
    switch (algorithm) {
    case kHmacSha1:
        return "SHA1";
    case kHmacSha256:
        return "SHA256";
    case kHmacSha512:
        return "SHA512";
    default:
        return nullptr;
    }
}

const EVP_MD* digestOf(int algorithm)
{
    switch (algorithm) {
    case kHmacSha1:
        return EVP_sha1();
    case kHmacSha256:
        return EVP_sha256();
    case kHmacSha512:
        return EVP_sha512();
    default:
        return nullptr;
    }
}

int providerInit()
{
    // Tested one by one, so a repeated call fetches only what is still absent and leaks no earlier
    // fetch.
    if (!g_aes)
        g_aes = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    if (!g_hmac)
        g_hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return g_aes && g_hmac ? SQLITE_OK : SQLITE_ERROR;
}

const char* providerName(void*)
{
    return kProviderName;
}

const char* providerVersion(void*)
{
    return OpenSSL_version(OPENSSL_VERSION);
}

int addRandom(void*, const void* buffer, int length)
{
    // The entropy estimate of 0 mixes the bytes in without counting them as randomness.
    RAND_add(buffer, length, 0);
    return SQLITE_OK;
}

// Hands out bytes of a block drawn from the generator and wipes them as they go, so no byte is
// handed out twice nor kept after use.
int drawRandom(void* ctx, void* buffer, int length)
{
    // A negative length would become a huge size_t in the copy below.
    if (length < 0)
        return SQLITE_ERROR;
    ProviderContext* context = contextOf(ctx);
    auto* out = static_cast<unsigned char*>(buffer);
    // Requests above 1024 bytes bypass the block, as they would use it up in a few draws.
    if (!context || length > kRandomBlock / 4)
        return RAND_bytes(out, length) == 1 ? SQLITE_OK : SQLITE_ERROR;
    // A remainder too short for the request is dropped, not joined to the next block: with 4000
    // bytes used, a draw of 80 fits and leaves 16, and the next draw of 80 refills and starts at
    // 0.
    if (kRandomBlock - context->randomUsed < length) {
        if (RAND_bytes(context->random, kRandomBlock) != 1) {
            // Marks the block as used up, so bytes of a failed fill are not handed out and the
            // next call tries again.
            context->randomUsed = kRandomBlock;
            return SQLITE_ERROR;
        }
        context->randomUsed = 0;
    }
    unsigned char* taken = context->random + context->randomUsed;
    std::memcpy(out, taken, std::size_t(length));
    OPENSSL_cleanse(taken, std::size_t(length));
    context->randomUsed += length;
    return SQLITE_OK;
}

int pageMac(void* ctx, int algorithm, const unsigned char* key, int keySize, const unsigned char* in, int inSize,
            const unsigned char* in2, int in2Size, unsigned char* out)
{
    ProviderContext* context = contextOf(ctx);
    const char* digest = digestName(algorithm);
    // The key length check also guards the compare and the copy into mac.key below.
    if (!context || !in || !digest || keySize <= 0 || keySize > kMaxMacKeySize)
        return SQLITE_ERROR;
    KeyedMac& mac = context->mac;
    const bool same = mac.keyed && mac.algorithm == algorithm && mac.keySize == keySize
                      && CRYPTO_memcmp(mac.key, key, std::size_t(keySize)) == 0;
    int ok = 0;
    if (same) {
        // The key's inner and outer digests are kept from the first page; only they are restarted.
        ok = EVP_MAC_init(mac.context, nullptr, 0, nullptr);
    } else {
        // Cleared before the keying starts: if it fails, the old key copy no longer matches and
        // the next page keys in full.
        mac.keyed = false;
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", const_cast<char*>(digest), 0), OSSL_PARAM_construct_end()};
        ok = EVP_MAC_init(mac.context, key, std::size_t(keySize), params);
        if (ok) {
            std::memcpy(mac.key, key, std::size_t(keySize));
            mac.keySize = keySize;
            mac.algorithm = algorithm;
            mac.keyed = true;
        }
    }
    ok = ok && EVP_MAC_update(mac.context, in, std::size_t(inSize));
    // A null in2 is left out; otherwise the MAC covers in followed directly by in2.
    if (ok && in2)
        ok = EVP_MAC_update(mac.context, in2, std::size_t(in2Size));
    std::size_t written = 0;
    // The capacity passed is the MAC's own size, so out must have room for 20, 32 or 64 bytes,
    // depending on the algorithm.
    ok = ok && EVP_MAC_final(mac.context, out, &written, EVP_MAC_CTX_get_mac_size(mac.context));
    if (!ok) {
        mac.keyed = false;
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int deriveKey(void*, int algorithm, const unsigned char* pass, int passSize, const unsigned char* salt, int saltSize, int workfactor,
              int keySize, unsigned char* key)
{
    const EVP_MD* digest = digestOf(algorithm);
    if (!digest)
        return SQLITE_ERROR;
    // OpenSSL returns 1 on success; workfactor is the iteration count.
    return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(pass), passSize, salt, saltSize, workfactor, digest, keySize, key) == 1
               ? SQLITE_OK
               : SQLITE_ERROR;
}

int pageCipher(void* ctx, int mode, const unsigned char* key, int keySize, const unsigned char* iv, const unsigned char* in, int inSize,
               unsigned char* out)
{
    ProviderContext* context = contextOf(ctx);
    // Padding is off, so only whole blocks pass: 4080 bytes are 255 blocks, while 4090 leave 10
    // over and are refused.
    if (!context || keySize != kKeySize || (mode != kEncrypt && mode != kDecrypt) || inSize < 0 || inSize % kBlockSize != 0)
        return SQLITE_ERROR;
    // AES uses a different key schedule for each direction, so each has its own context; sharing
    // one would mean keying again at every switch between reading and writing.
    KeyedCipher& cipher = mode == kEncrypt ? context->encrypt : context->decrypt;
    int ok = 0;
    if (cipher.keyed && CRYPTO_memcmp(cipher.key, key, kKeySize) == 0) {
        // The key schedule stays; only the page's IV is set.
        ok = EVP_CipherInit_ex2(cipher.context, nullptr, nullptr, iv, mode, nullptr);
    } else {
        cipher.keyed = false;
        // With padding on, encrypting 4096 bytes would give 4112 and run past the page. The
        // setting stays with the context, so the short path above need not repeat it.
        ok = EVP_CipherInit_ex2(cipher.context, g_aes, key, iv, mode, nullptr) && EVP_CIPHER_CTX_set_padding(cipher.context, 0);
        if (ok) {
            std::memcpy(cipher.key, key, kKeySize);
            cipher.keyed = true;
        }
    }
    int written = 0;
    int tail = 0;
    ok = ok && EVP_CipherUpdate(cipher.context, out, &written, in, inSize) && EVP_CipherFinal_ex(cipher.context, out + written, &tail);
    // Output must be as long as the input; anything else counts as a failure and forces a full
    // keying next time.
    if (!ok || written + tail != inSize) {
        cipher.keyed = false;
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

const char* cipherName(void*)
{
    // The short name is AES-256-CBC, the algorithm providerInit fetches; the two must change
    // together.
    return OBJ_nid2sn(NID_aes_256_cbc);
}

int keySize(void*)
{
    return kKeySize;
}

int ivSize(void*)
{
    return kIvSize;
}

int blockSize(void*)
{
    return kBlockSize;
}

int macSize(void*, int algorithm)
{
    const EVP_MD* digest = digestOf(algorithm);
    // Gives 20, 32 or 64 bytes, and 0 for an unknown code.
    return digest ? EVP_MD_get_size(digest) : 0;
}

void freeContext(ProviderContext* context)
{
    // The frees come first because the wipe below also clears the three pointers. They accept
    // null, so contextInit can pass a half-built context.
    EVP_CIPHER_CTX_free(context->encrypt.context);
    EVP_CIPHER_CTX_free(context->decrypt.context);
    EVP_MAC_CTX_free(context->mac.context);
    OPENSSL_cleanse(context, sizeof(ProviderContext));
    delete context;
}

int contextInit(void** ctx)
{
    auto* context = new (std::nothrow) ProviderContext;
    if (!context)
        return SQLITE_NOMEM;
    context->encrypt.context = EVP_CIPHER_CTX_new();
    context->decrypt.context = EVP_CIPHER_CTX_new();
    context->mac.context = EVP_MAC_CTX_new(g_hmac);
    if (!context->encrypt.context || !context->decrypt.context || !context->mac.context) {
        freeContext(context);
        return SQLITE_NOMEM;
    }
    *ctx = context;
    // Counted only once the context is complete, so each count is matched by one subtraction in
    // contextFree.
    g_liveContexts.fetch_add(1);
    return SQLITE_OK;
}

// The connection is closing: its keys, key schedules and unused random bytes go with it.
int contextFree(void** ctx)
{
    // The pointer is nulled after the free, so a second call does nothing and does not count down
    // twice.
    if (ctx && *ctx) {
        freeContext(contextOf(*ctx));
        *ctx = nullptr;
        g_liveContexts.fetch_sub(1);
    }
    return SQLITE_OK;
}

int fipsStatus(void*)
{
    return 0;
}

void fill(sqlcipher_provider& p)
{
    // Leaves shutdown and next null, the two fields not assigned below.
    std::memset(&p, 0, sizeof p);
    p.init = providerInit;
    p.get_provider_name = providerName;
    p.add_random = addRandom;
    p.random = drawRandom;
    p.hmac = pageMac;
    p.kdf = deriveKey;
    p.cipher = pageCipher;
    p.get_cipher = cipherName;
    p.get_key_sz = keySize;
    p.get_iv_sz = ivSize;
    p.get_block_sz = blockSize;
    p.get_hmac_sz = macSize;
    p.ctx_init = contextInit;
    p.ctx_free = contextFree;
    p.fips_status = fipsStatus;
    p.get_provider_version = providerVersion;
}

} // namespace

void installCipherProvider()
{
    // An early return below also counts as done, so a failed install is not tried again; callers
    // on other threads wait until the first has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        // OpenSSL first, so its exit handler runs after the engine's.
        OPENSSL_init_crypto(0, nullptr);
        if (sqlite3_initialize() != SQLITE_OK)
            return;
        // Read before the new provider is registered, while the default is still the stock one.
        g_stock = sqlcipher_get_provider();
        auto* own = static_cast<sqlcipher_provider*>(sqlcipher_malloc(sizeof(sqlcipher_provider)));
        if (!own)
            return;
        fill(*own);
        if (sqlcipher_register_provider(own) != SQLITE_OK) {
            // The stock provider stays the default; files read the same either way.
            sqlcipher_free(own, sizeof(sqlcipher_provider));
            return;
        }
        // Set only after the engine has accepted the provider, so the scope's destructor never
        // registers a freed one.
        g_own = own;
    });
}

QString cipherProviderName()
{
    return QString::fromLatin1(kProviderName);
}

int liveCipherContexts()
{
    return g_liveContexts.load();
}

StockCipherProviderScope::StockCipherProviderScope()
{
    // Makes sure g_stock is filled even if nothing has installed the provider yet.
    installCipherProvider();
    if (g_stock)
        sqlcipher_register_provider(g_stock);
}

StockCipherProviderScope::~StockCipherProviderScope()
{
    if (g_own)
        sqlcipher_register_provider(g_own);
}
