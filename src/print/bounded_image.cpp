#include "print/bounded_image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace bounded_image {

QString refusalKey(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none:
        return {};
    case Refusal::fileTooLarge:
        return QStringLiteral("fileTooLarge");
    case Refusal::tooManyPixels:
        return QStringLiteral("imageTooManyPixels");
    case Refusal::notAnImage:
        return QStringLiteral("invalidImage");
    case Refusal::unreadable:
        return QStringLiteral("couldNotReadFile");
    case Refusal::storedTooLarge:
        return QStringLiteral("imageTooLargeToStore");
    }
    return {};
}

namespace {

Decoded decodeFrom(QIODevice& device)
{
    // The content names the format; the reader then tries that one alone.
    const QByteArray format = offeredFormat(device);
    if (format.isEmpty())
        return {{}, Refusal::notAnImage};
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.canRead())
        return {{}, Refusal::notAnImage};
    // The header alone says how large the picture is; a format that does not tell is still
    // held to the allocation limit and checked once decoded.
    const auto tooLarge = [](const QSize& size) { return size.width() > kMaxSide || size.height() > kMaxSide; };
    const QSize size = reader.size();
    if (size.isValid() && tooLarge(size))
        return {{}, Refusal::tooManyPixels};
    QImage image = reader.read();
    if (image.isNull())
        return {{}, Refusal::notAnImage};
    if (tooLarge(image.size()))
        return {{}, Refusal::tooManyPixels};
    return {std::move(image), Refusal::none};
}

// Each try after the first keeps three quarters of the sides: eight reach a tenth of them.
constexpr int kStoreTries = 9;

bool hasTransparency(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return true;
    }
    return false;
}

QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    const bool jpeg = qstrcmp(format, "JPEG") == 0;
    const QImage written = jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!written.save(&out, format, jpeg ? 90 : -1))
        return {};
    return bytes;
}

} // namespace

QByteArray offeredFormat(QIODevice& device, std::span<const char* const> offered)
{
    const QByteArray format = QImageReader::imageFormat(&device).toLower();
    const bool isOffered = std::any_of(offered.begin(), offered.end(), [&](const char* taken) { return format == taken; });
    return isOffered ? format : QByteArray();
}

Decoded decode(const QByteArray& bytes)
{
    if (bytes.size() > kMaxFileBytes)
        return {{}, Refusal::fileTooLarge};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {{}, Refusal::unreadable};
    return decodeFrom(buffer);
}

Decoded decodeStored(const QString& base64)
{
    if (base64.size() > kMaxBase64Chars)
        return {{}, Refusal::fileTooLarge};
    const QByteArray::FromBase64Result result
        = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return {{}, Refusal::notAnImage};
    return decode(result.decoded);
}

Stored storeFile(const QString& path, const StoreRules& rules)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {{}, Refusal::unreadable};
    if (info.size() > kMaxFileBytes)
        return {{}, Refusal::fileTooLarge};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, Refusal::unreadable};
    Decoded decoded = decodeFrom(file);
    if (!decoded.ok())
        return {{}, decoded.refusal};
    return keepPicture(std::move(decoded.image), rules);
}

Stored keepPicture(QImage image, const StoreRules& rules)
{
    if (image.isNull())
        return {{}, Refusal::notAnImage};
    const int maxWidth = std::max(1, rules.maxWidth);
    const int maxHeight = std::max(1, rules.maxHeight);
    if (image.width() > maxWidth || image.height() > maxHeight)
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A photo that is small as JPEG can be many times larger as PNG: what would not be read
    // back is kept as JPEG (when nothing in it is transparent) or made smaller.
    for (int tries = 0; tries < kStoreTries; ++tries) {
        for (const char* format : {"PNG", "JPEG"}) {
            if (qstrcmp(format, "JPEG") == 0 && hasTransparency(image))
                continue;
            const QByteArray bytes = encode(image, format);
            if (bytes.isEmpty())
                return {{}, Refusal::notAnImage};
            QString text = QString::fromLatin1(bytes.toBase64());
            // The same check every reader makes, so what is kept is what shows and prints.
            if (decodeStored(text).ok())
                return {std::move(text), Refusal::none};
        }
        image = image.scaled(std::max(1, image.width() * 3 / 4), std::max(1, image.height() * 3 / 4), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    return {{}, Refusal::storedTooLarge};
}

} // namespace bounded_image
