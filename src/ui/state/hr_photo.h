#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Employee photos: shrunk to at most 320 px wide and stored as base64 PNG; decoded for the
// avatar through a bounded reader, since stored photos also arrive from other devices.

// The largest image read, in pixels, and the reader's memory cap in megabytes: a file that
// declares more is refused before any pixel is decoded.
inline constexpr qint64 kHrPhotoMaxPixels = 40'000'000;
inline constexpr int kHrPhotoAllocationMb = 256;
inline constexpr int kHrPhotoWidth = 320;

// The first frame of an image file, narrowed to 320 px wide when wider (the height kept in
// proportion, never enlarged), as PNG bytes. Throws std::runtime_error for a file that is not a
// readable image, too large, or that will not encode.
QByteArray downscalePhoto(const QByteArray& fileBytes);

// An image's first frame through the same bounds; a null image when refused.
QImage decodeBoundedImage(const QByteArray& bytes);

// The initials an avatar shows: the first letter (a whole character) of the first two words,
// upper-cased; "?" when there is none.
QString hrInitials(const QString& name);

// The process-wide cache of decoded photo texts, keyed by the text's hash XOR its length. Past
// 200 entries a new photo empties it first. A text that is not base64 stores nothing.
class HrAvatarCache {
public:
    static std::optional<QByteArray> bytesOf(const QString& photo);
    static int size();
    static void clear();
};
