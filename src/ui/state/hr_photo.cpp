#include "ui/state/hr_photo.h"

#include "print/bounded_image.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

#include <stdexcept>

namespace {

// What the photo dialog offers, told by the content. A vector picture is none of them: one that
// names a file on this computer would draw that file into the stored photo, which then syncs.
constexpr const char* kHrPhotoFormats[] = {"png", "jpeg", "gif", "webp", "bmp"};

// A reader over the bytes that refuses what it cannot bound: unknown formats, declared sizes
// past the pixel cap, and allocations past the memory cap.
QImage readBounded(const QByteArray& bytes, int narrowTo)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    const QByteArray format = bounded_image::offeredFormat(buffer, kHrPhotoFormats);
    if (format.isEmpty())
        return {};
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kHrPhotoAllocationMb);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return {};
    if (static_cast<qint64>(declared.width()) * declared.height() > kHrPhotoMaxPixels)
        return {};
    if (narrowTo > 0 && declared.width() > narrowTo) {
        const int height = std::max(1, static_cast<int>(qRound64(double(declared.height()) * narrowTo / declared.width())));
        reader.setScaledSize(QSize(narrowTo, height));
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QHash<int, QByteArray>& avatarCache()
{
    static QHash<int, QByteArray> cache;
    return cache;
}

} // namespace

QByteArray downscalePhoto(const QByteArray& fileBytes)
{
    QImage image = readBounded(fileBytes, kHrPhotoWidth);
    if (image.isNull())
        throw std::runtime_error("Could not read the photo");
    if (image.width() > kHrPhotoWidth)
        image = image.scaledToWidth(kHrPhotoWidth, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG") || png.isEmpty())
        throw std::runtime_error("Could not encode the photo");
    return png;
}

QImage decodeBoundedImage(const QByteArray& bytes)
{
    return readBounded(bytes, 0);
}

QString hrInitials(const QString& name)
{
    // Compiled once: an avatar asks at every paint, and a list paints dozens.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(spaces, Qt::SkipEmptyParts);
    QString initials;
    for (int i = 0; i < words.size() && i < 2; ++i) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, words[i]);
        const qsizetype end = graphemes.toNextBoundary();
        initials += words[i].left(end > 0 ? end : 1).toUpper();
    }
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

std::optional<QByteArray> HrAvatarCache::bytesOf(const QString& photo)
{
    if (photo.isEmpty())
        return std::nullopt;
    const int key = static_cast<int>(qHash(photo)) ^ static_cast<int>(photo.size());
    QHash<int, QByteArray>& cache = avatarCache();
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const auto decoded = QByteArray::fromBase64Encoding(photo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    if (cache.size() > 200)
        cache.clear();
    cache.insert(key, *decoded);
    return *decoded;
}

int HrAvatarCache::size()
{
    return static_cast<int>(avatarCache().size());
}

void HrAvatarCache::clear()
{
    avatarCache().clear();
}
