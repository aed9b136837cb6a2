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
    }
    return {};
}

namespace {

Decoded decodeFrom(QIODevice& device)
{
    QImageReader reader(&device);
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

} // namespace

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
    QImage image = std::move(decoded.image);
    const int maxWidth = std::max(1, rules.maxWidth);
    const int maxHeight = std::max(1, rules.maxHeight);
    if (image.width() > maxWidth || image.height() > maxHeight)
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return {{}, Refusal::notAnImage};
    return {QString::fromLatin1(png.toBase64()), Refusal::none};
}

} // namespace bounded_image
