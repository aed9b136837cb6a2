// Stored hashes as a pulled or edited user row could hold them: a check never throws and never
// runs a derivation longer than the system itself writes (the fuzzer's time-out catches that).
// Input: the typed text, a line feed, the stored text.
#include "domain/users/password_hashing.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = input.indexOf('\n');
    const QString typed = QString::fromUtf8(cut < 0 ? input : input.left(cut));
    const QString stored = QString::fromUtf8(cut < 0 ? QByteArray() : input.mid(cut + 1));
    PasswordCheck check;
    try {
        check = checkPassword(typed, stored);
    } catch (...) {
        std::abort();
    }
    // Only our own form and bcrypt can ever match, and a plain text never does.
    if (check.matches && !stored.startsWith(QStringLiteral("pbkdf2:")) && !stored.startsWith(QStringLiteral("$2")))
        std::abort();
    if (check.outdated && !check.matches)
        std::abort();
    return 0;
}
