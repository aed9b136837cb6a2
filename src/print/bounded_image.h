#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <span>

class QIODevice;

// Images that come from outside (a file the user picks, a logo or banner pulled from another
// device) are read under fixed limits, so a small file that unpacks into a huge picture never
// gets decoded whole.
namespace bounded_image {

// The largest file taken, and the largest stored picture (before base64) that is decoded.
inline constexpr qint64 kMaxFileBytes = 5 * 1024 * 1024;
// The longest side a picture may have, read from its header before anything is decoded.
inline constexpr int kMaxSide = 4000;
// What one decode may allocate, in megabytes (a picture of kMaxSide square at 32 bits fits).
inline constexpr int kAllocationLimitMb = 64;
// The base64 text of the largest picture taken.
inline constexpr qint64 kMaxBase64Chars = (kMaxFileBytes + 2) / 3 * 4;

enum class Refusal {
    none,
    fileTooLarge,  // more bytes than kMaxFileBytes
    tooManyPixels, // a side longer than kMaxSide, told by the header
    notAnImage,    // not one of kTakenFormats, or the decode failed
    unreadable,    // the file could not be opened or read
    storedTooLarge, // even made smaller, the kept picture would be more than the readers take
};

// The formats read, told by the content, never by the name: those the picture dialogs offer.
// Anything else (a vector picture that can draw other files into itself, for one) is no image.
inline constexpr const char* kTakenFormats[] = {"png", "jpeg", "gif", "webp"};

// The format the content of device tells, when it is one of offered; empty otherwise. Every
// reader of a picture that came from outside picks its reader by this, never by detection
// alone: detection would also hand the bytes to a vector reader.
QByteArray offeredFormat(QIODevice& device, std::span<const char* const> offered = kTakenFormats);

// The translation key the user is shown for a refusal ("fileTooLarge", "imageTooManyPixels",
// "invalidImage", "couldNotReadFile", "imageTooLargeToStore"); empty for none.
QString refusalKey(Refusal refusal);

struct Decoded {
    QImage image;
    Refusal refusal = Refusal::none;
    bool ok() const { return refusal == Refusal::none; }
};

// Reads the header first and refuses a picture with a side over kMaxSide; decodes the rest
// under the allocation limit.
Decoded decode(const QByteArray& bytes);

// A stored standard-base64 picture: a text longer than kMaxBase64Chars is refused before it is
// decoded; then as decode. An empty or malformed text is notAnImage.
Decoded decodeStored(const QString& base64);

// How a picked picture is kept: no wider than maxWidth and no taller than maxHeight (scaled
// down keeping its shape, never up), as PNG. What is kept is always what decodeStored takes:
// a picture whose PNG would be too large is kept as JPEG when it has no transparency, and made
// smaller still while neither fits.
struct StoreRules {
    int maxWidth = 2000;
    int maxHeight = kMaxSide;
};

struct Stored {
    QString base64; // standard alphabet, padded, no line breaks; empty on refusal
    Refusal refusal = Refusal::none;
    bool ok() const { return refusal == Refusal::none; }
};

// A file the user picked: its size is looked up before a byte is read, then it is decoded as
// above and kept as keepPicture keeps it.
Stored storeFile(const QString& path, const StoreRules& rules);

// A decoded picture scaled down to the rules and encoded as base64 that decodeStored reads back.
Stored keepPicture(QImage image, const StoreRules& rules);

} // namespace bounded_image
