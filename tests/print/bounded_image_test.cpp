/*
 * Puts pictures made on the spot, from ordinary ones to huge, cut or false ones, through the
 * limits of bounded_image and checks which refusal each meets. The limits are reached by three
 * ways: raw bytes through decode, stored base64 through decodeStored, and files through storeFile,
 * which also scales and encodes anew. Kept pictures then go back through decodeStored and
 * PrintLetterhead::fromSettings, so that whatever is stored can also be read and printed. Tests
 * that need real files write them into the folder of their fixture first.
 */
#include "pdf_read_back.h"

#include "print/bounded_image.h"
#include "print/letterhead.h"
#include "support/huge_png.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using bounded_image::Refusal;

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

TEST(BoundedImage, PicturesAreJudgedByTheirHeaderBeforeTheyAreDecoded)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        Refusal refusal;
        QSize size; // of the decoded picture, when taken
    };
    // The limit is on the side, not only on the area: 4000 passes and 4001 does not, and 2 x 9000
    // is refused though it has just 18000 pixels. The cut picture keeps 40 bytes, enough for the
    // 8-byte PNG signature and the 25-byte header chunk, so its size can be read but its pixels
    // can't. The run of 'x' is no picture either, yet it reports fileTooLarge because length is
    // judged first.
    const Case cases[] = {
        {"an ordinary picture", testPng(50, 20), Refusal::none, {50, 20}},
        {"the longest side allowed", hugePng(4000, 3), Refusal::none, {4000, 3}},
        {"one pixel more is refused", hugePng(4001, 3), Refusal::tooManyPixels, {}},
        {"a small file that unpacks to 20000 x 20000 is refused", hugePng(20000, 20000), Refusal::tooManyPixels, {}},
        {"tall pictures too", hugePng(2, 9000), Refusal::tooManyPixels, {}},
        {"text is no picture", QByteArray("hello world"), Refusal::notAnImage, {}},
        {"a picture cut after its header", testPng(8, 8).left(40), Refusal::notAnImage, {}},
        {"more bytes than a file may hold", QByteArray(bounded_image::kMaxFileBytes + 1, 'x'), Refusal::fileTooLarge, {}},
    };
    for (const Case& c : cases) {
        const bounded_image::Decoded decoded = bounded_image::decode(c.bytes);
        EXPECT_EQ(decoded.refusal, c.refusal) << c.name;
        // Refusal and picture go together: a refused one must leave the image null, so a caller
        // can't go on with half a picture.
        if (c.refusal == Refusal::none)
            EXPECT_EQ(decoded.image.size(), c.size) << c.name;
        else
            EXPECT_TRUE(decoded.image.isNull()) << c.name;
    }
    // Shows that the file size can't be what refuses this picture; only the dimensions in its
    // header can.
    EXPECT_LT(hugePng(20000, 20000).size(), 300 * 1024) << "the hostile file is small";
}

TEST(BoundedImage, StoredTextsAreRefusedByLengthBeforeBase64IsDecoded)
{
    EXPECT_EQ(bounded_image::decodeStored(base64(testPng(10, 10))).refusal, Refusal::none);
    // 'A' is a proper base64 character and the four extra ones make one more group, so nothing but
    // the length speaks against this text.
    EXPECT_EQ(bounded_image::decodeStored(QString(bounded_image::kMaxBase64Chars + 4, QLatin1Char('A'))).refusal,
              Refusal::fileTooLarge);
    // Broken base64 and an empty text give the same answer as bytes that are no picture. An empty
    // setting is thus a refusal and not Refusal::none.
    EXPECT_EQ(bounded_image::decodeStored(QStringLiteral("@@ not base64")).refusal, Refusal::notAnImage);
    EXPECT_EQ(bounded_image::decodeStored(QString()).refusal, Refusal::notAnImage);
    // The text is short enough to pass the length check, so the picture's header is what stops it.
    EXPECT_EQ(bounded_image::decodeStored(base64(hugePng(20000, 20000))).refusal, Refusal::tooManyPixels);
}

// Adds a writer to the temporary folder. It returns the full path, so a case table can create its
// file in the same line that names it. It uses EXPECT because gtest's ASSERT macros can't stand in
// a function that returns a value.
class BoundedImageFileTest : public TempFolderTest {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed and flushed as it goes out of scope on return, so the path can be
        // opened for reading at once.
        return file.fileName();
    }
};

TEST_F(BoundedImageFileTest, APickedFileIsMeasuredFirstThenScaledDownAndKeptAsPng)
{
    // 6 MiB on disk without writing them: the size alone refuses it.
    QFile sparse(path(QStringLiteral("big.png")));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(6 * 1024 * 1024));
    sparse.close();

    struct Case {
        const char* name;
        QString path;
        // Greatest width and height to keep, with the proportions held. 3000 x 600 under {2000,
        // 4000} shrinks by 2/3 to 2000 x 400, and 1800 x 1200 under {600, 600} by 1/3 to 600 x
        // 400.
        bounded_image::StoreRules rules;
        Refusal refusal;
        QSize stored;
    };
    // The files are written while this table is built, before the first case runs, so each needs a
    // name of its own. small.jpg gets the same kind of bytes as the .png files and is taken, while
    // notes.png holds words and is refused: content decides, not the ending.
    const Case cases[] = {
        {"a wide banner is kept 2000 wide", write(QStringLiteral("wide.png"), testPng(3000, 600)), {2000, 4000}, Refusal::none, {2000, 400}},
        {"a small one is not scaled up", write(QStringLiteral("small.jpg"), testPng(300, 100)), {2000, 4000}, Refusal::none, {300, 100}},
        {"a logo is kept within its square", write(QStringLiteral("logo.png"), testPng(1800, 1200)), {600, 600}, Refusal::none, {600, 400}},
        {"six MiB are too many", sparse.fileName(), {2000, 4000}, Refusal::fileTooLarge, {}},
        {"20000 pixels square in 50 kB", write(QStringLiteral("bomb.png"), hugePng(20000, 20000)), {2000, 4000}, Refusal::tooManyPixels, {}},
        {"a text file named like a picture", write(QStringLiteral("notes.png"), "just words"), {2000, 4000}, Refusal::notAnImage, {}},
        {"a file that is not there", path(QStringLiteral("gone.png")), {2000, 4000}, Refusal::unreadable, {}},
    };
    for (const Case& c : cases) {
        const bounded_image::Stored stored = bounded_image::storeFile(c.path, c.rules);
        EXPECT_EQ(stored.refusal, c.refusal) << c.name;
        // A refused file has no text to decode, so the checks on the kept picture are passed over.
        if (c.refusal != Refusal::none) {
            EXPECT_TRUE(stored.base64.isEmpty()) << c.name;
            continue;
        }
        const QByteArray bytes = QByteArray::fromBase64(stored.base64.toLatin1());
        EXPECT_TRUE(bytes.startsWith("\x89PNG")) << c.name;
        EXPECT_EQ(QImage::fromData(bytes).size(), c.stored) << c.name;
        // The text has to be one unbroken run, without the line breaks some base64 writers put in.
        EXPECT_FALSE(stored.base64.contains(QLatin1Char('\n'))) << c.name;
    }
    // Two of the keys differ from their enum names, so they can't be derived from them:
    // tooManyPixels gives "imageTooManyPixels" and notAnImage gives "invalidImage".
    EXPECT_EQ(bounded_image::refusalKey(Refusal::fileTooLarge), QStringLiteral("fileTooLarge"));
    EXPECT_EQ(bounded_image::refusalKey(Refusal::tooManyPixels), QStringLiteral("imageTooManyPixels"));
    EXPECT_EQ(bounded_image::refusalKey(Refusal::notAnImage), QStringLiteral("invalidImage"));
}

// What is kept is checked against what every reader takes: a photo whose PNG would be too large
// is kept as JPEG, a see-through picture stays PNG and is made smaller until it fits; both show
// and print.
TEST_F(BoundedImageFileTest, WhatIsKeptIsWhatTheReadersTakeBack)
{
    const QImage photo = grainyPicture(2400, 1600);
    const QByteArray file = encodedImage(photo, "JPEG", 85);
    ASSERT_LE(file.size(), bounded_image::kMaxFileBytes) << "the file itself is taken";
    // Without this the test could pass for the wrong reason: a photo that fits as PNG would never
    // reach the change to JPEG. The grain in the picture is what keeps PNG from packing it small.
    ASSERT_GT(encodedImage(photo.scaledToWidth(2000, Qt::SmoothTransformation), "PNG").size(), bounded_image::kMaxFileBytes)
        << "as PNG at 2000 wide it would not be read";
    QImage seeThrough = grainyPicture(2000, 1300).convertToFormat(QImage::Format_ARGB32);
    // Every second row has the top bit of its alpha cleared, 0xFF becoming 0x7F, which makes it
    // about half see-through while its colour stays. The rows between remain opaque.
    for (int y = 0; y < seeThrough.height(); y += 2)
        for (int x = 0; x < seeThrough.width(); ++x)
            seeThrough.setPixel(x, y, seeThrough.pixel(x, y) & 0x7FFFFFFF);
    ASSERT_GT(encodedImage(seeThrough, "PNG").size(), bounded_image::kMaxFileBytes);

    // Holds the result, not the input: both pictures are stored while the table is built, one
    // through a file and one straight from memory, and are then judged alike.
    struct Case {
        const char* name;
        bounded_image::Stored stored;
        bool keptAsJpeg;
    };
    const Case cases[] = {
        {"a picked photo", bounded_image::storeFile(write(QStringLiteral("picked.img"), file), {2000, bounded_image::kMaxSide}),
         true},
        {"a see-through picture", bounded_image::keepPicture(seeThrough, {2000, bounded_image::kMaxSide}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.stored.refusal, Refusal::none);
        const bounded_image::Decoded back = bounded_image::decodeStored(c.stored.base64);
        ASSERT_EQ(back.refusal, Refusal::none) << c.stored.base64.size() << " characters kept";
        EXPECT_LE(back.image.width(), 2000);
        EXPECT_GT(back.image.width(), 200) << "made no smaller than it had to be";
        const QByteArray bytes = QByteArray::fromBase64(c.stored.base64.toLatin1());
        // A JPEG starts with FF D8 and a PNG with 89 and "PNG", so the first bytes tell which
        // encoding was chosen.
        EXPECT_EQ(bytes.startsWith("\xFF\xD8"), c.keptAsJpeg);
        EXPECT_EQ(bytes.startsWith("\x89PNG"), !c.keptAsJpeg);
        // JPEG can't hold transparency, so an alpha channel after reading back shows that the
        // see-through picture kept its own.
        EXPECT_EQ(back.image.hasAlphaChannel(), !c.keptAsJpeg);

        const PrintLetterhead letterhead = PrintLetterhead::fromSettings(
            {{"invoice_banner", c.stored.base64}, {"invoice_header_mode", "banner"}}, QString());
        EXPECT_TRUE(letterhead.invoiceBanner.has_value()) << "the invoice prints it";
    }
}

// A vector picture can draw any file it names into itself: it is no picture here, whatever
// its name, picked or pulled.
TEST_F(BoundedImageFileTest, OnlyTheOfferedFormatsAreRead)
{
    // The SVG names a file that really exists, so a reader that drew vector pictures would have
    // something to pull in.
    const QString secret = write(QStringLiteral("private.png"), testPng(30, 30, Qt::red));
    const QByteArray svg = svgNamingFile(secret, QSize(60, 60));
    struct Case {
        const char* name;
        QByteArray bytes;
        Refusal refusal;
    };
    const Case cases[] = {
        {"an SVG", svg, Refusal::notAnImage},
        {"a PNG", testPng(20, 10), Refusal::none},
        {"a JPEG", encodedImage(QImage::fromData(testPng(20, 10)), "JPEG"), Refusal::none},
        {"an icon file", encodedImage(QImage::fromData(testPng(16, 16)), "ICO"), Refusal::notAnImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An encoder that can't write a format gives no bytes, and those would be refused as
        // notAnImage without the format having been tried.
        ASSERT_FALSE(c.bytes.isEmpty());
        // Each pass overwrites the same logo.png, so the name never hints at the content. The
        // three ways in must agree on the refusal.
        EXPECT_EQ(bounded_image::storeFile(write(QStringLiteral("logo.png"), c.bytes), {600, 600}).refusal, c.refusal);
        EXPECT_EQ(bounded_image::decodeStored(base64(c.bytes)).refusal, c.refusal) << "a pulled one";
        EXPECT_EQ(bounded_image::decode(c.bytes).refusal, c.refusal);
    }
    const PrintLetterhead letterhead
        = PrintLetterhead::fromSettings({{"business_logo", base64(svg)}}, QString());
    EXPECT_FALSE(letterhead.businessLogo.has_value());
}

TEST(BoundedImage, ALetterheadLeavesOutAStoredPictureTooLargeToDecode)
{
    const QString bomb = base64(hugePng(20000, 20000));
    const QString fine = base64(testPng(40, 20));
    const PrintLetterhead refused
        = PrintLetterhead::fromSettings({{"business_logo", bomb}, {"invoice_banner", bomb}, {"invoice_header_mode", "banner"}}, QString());
    EXPECT_FALSE(refused.businessLogo.has_value());
    EXPECT_FALSE(refused.invoiceBanner.has_value());
    const PrintLetterhead taken
        = PrintLetterhead::fromSettings({{"business_logo", fine}, {"invoice_banner", fine}, {"invoice_header_mode", "banner"}}, QString());
    // The letterhead hands on the very bytes that were stored, not a picture encoded anew.
    EXPECT_EQ(taken.businessLogo, QByteArray::fromBase64(fine.toLatin1()));
    EXPECT_EQ(taken.invoiceBanner, QByteArray::fromBase64(fine.toLatin1()));
    EXPECT_FALSE(pdf::isReadableImage(hugePng(20000, 20000))) << "the roll's logo and the list prints check the same way";
}

} // namespace
