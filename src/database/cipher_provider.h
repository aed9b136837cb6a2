#pragma once

#include <QString>

// Makes this program's page cipher the engine's default for every connection opened after it:
// AES-256-CBC and HMAC as the engine's stock OpenSSL provider computes them, so files stay
// byte-compatible both ways, but with the cipher and MAC fetched once, their contexts keyed once
// per connection, and page IVs drawn from the random generator in blocks. The contexts and their
// keys live as long as the connection and are wiped when it closes. Safe to call often.
void installCipherProvider();

// What PRAGMA cipher_provider answers on a connection that uses that provider.
QString cipherProviderName();

// Provider contexts alive now, one per keyed database of an open connection.
int liveCipherContexts();

// While one lives, connections opened use the engine's stock OpenSSL provider instead, so a test
// can prove that each provider reads what the other wrote. Not for use beside other threads that
// open connections.
class StockCipherProviderScope {
public:
    StockCipherProviderScope();
    ~StockCipherProviderScope();
    StockCipherProviderScope(const StockCipherProviderScope&) = delete;
    StockCipherProviderScope& operator=(const StockCipherProviderScope&) = delete;
};
