#pragma once

#include <QByteArray>
#include <QtEndian>

#include <array>
#include <cstdint>

// A valid PNG whose header claims width x height one-bit grey pixels, every one black: the
// picture a hostile file would unpack into, without the test ever holding it. The rows compress
// to almost nothing, so the file stays small.
inline QByteArray hugePng(quint32 width, quint32 height)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    const auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes)
            c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    };
    const auto be32 = [](quint32 value) {
        QByteArray out(4, '\0');
        qToBigEndian(value, out.data());
        return out;
    };
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        return be32(quint32(data.size())) + typed + be32(crc(typed));
    };
    QByteArray header = be32(width) + be32(height);
    header += char(1); // bit depth
    header += char(0); // grey
    header += char(0); // deflate
    header += char(0); // no filter method but the standard
    header += char(0); // not interlaced
    const qsizetype rowBytes = 1 + (qsizetype(width) + 7) / 8;
    const QByteArray raw(rowBytes * qsizetype(height), '\0');
    // qCompress puts four bytes of length before the zlib stream.
    const QByteArray stream = qCompress(raw, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", stream) + chunk("IEND", {});
}
