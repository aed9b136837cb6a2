// The shared HR controls offscreen: the field grid's columns and cell widths, the avatar's
// initials and photo cache, the photo shrink with its bounds (a file that declares a huge image
// is refused before decoding), and the searchable select with a stale value and a case-blind search.
#include "ui/state/depot_form_state.h"
#include "ui/state/hr_photo.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/searchable_picker_field.h"

#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Both the column arithmetic and the laid-out widths are checked from one table:
// hrFieldGridColumns is called directly, then a real grid is shown offscreen at the same width and
// its cells are measured. The two must agree, since the grid is built with the same minimum of 260
// and the same largest count.
TEST(HrFieldGrid, ColumnsAndCellWidthsFollowTheAvailableWidth)
{
    // The expected widths imply a gap of 12 between columns. At 800 a third column would need 3 ×
    // 260 + 2 × 12 = 804, so two remain, each (800 − 12) / 2 = 394. At 2000 the cap of four
    // applies: (2000 − 36) / 4 = 491, and a span of three also takes in its two inner gaps, 3 ×
    // 491 + 24 = 1497. At 200 a single column is kept although it is narrower than 260, and the
    // span of two is cut to one.
    const struct {
        int width;
        int largest;
        int columns;
        QList<int> spans;
        QList<int> widths;
    } cases[] = {
        {800, 4, 2, {1, 2}, {394, 800}},
        {200, 4, 1, {1, 2}, {200, 200}},
        {2000, 4, 4, {1, 3}, {491, 1497}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hrFieldGridColumns(c.width, 260, c.largest), c.columns) << c.width;
        QWidget host;
        QList<HrGridItem> items;
        for (int span : c.spans)
            items.append({new QLabel(QStringLiteral("x")), span});
        // The grid is a child of the host on the stack, so it is deleted with the host at the end
        // of each round.
        auto* grid = new HrFieldGrid(items, c.largest, 260, &host);
        grid->setGeometry(0, 0, c.width, 400);
        host.resize(c.width, 400);
        host.show();
        // Showing and resizing only queue part of the layout work; the events must run before the
        // cell widths can be measured.
        QApplication::processEvents();
        EXPECT_EQ(grid->columns(), c.columns) << c.width;
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i].content->width(), c.widths[i]) << c.width << " item " << i;
    }
}

TEST(HrAvatar, InitialsOfTheFirstTwoWordsOrAQuestionMark)
{
    // Runs of blanks separate words without making empty ones, a third word is ignored and Latin
    // letters are raised to capitals. A name of blanks alone counts as no name.
    const struct {
        QString name;
        QString initials;
    } cases[] = {
        {QStringLiteral("  karim   ahmad  zai "), QStringLiteral("KA")},
        {QStringLiteral("Zahra"), QStringLiteral("Z")},
        {QStringLiteral("ژوبل احمدی"), QStringLiteral("ژا")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral("   "), QStringLiteral("?")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hrInitials(c.name), c.initials) << c.name.toStdString();
        EXPECT_EQ(HrAvatar(std::nullopt, c.name, 36).initials(), c.initials);
    }
}

TEST(HrAvatar, CacheEmptiesOnlyPastTwoHundredEntries)
{
    // The cache is static and shared by all avatars in the process, so entries left by another
    // test would upset the exact sizes expected below.
    HrAvatarCache::clear();
    // Each number gives a different base64 text and so a separate entry; a repeated text would not
    // make the cache grow.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(HrAvatarCache::bytesOf(QString::fromLatin1(QByteArray::number(i).toBase64())));
    EXPECT_EQ(HrAvatarCache::size(), 200);
    // The size is compared before the new entry goes in: at exactly 200 nothing is dropped, while
    // at 201 the next new text clears everything and is then stored alone.
    ASSERT_TRUE(HrAvatarCache::bytesOf(QString::fromLatin1(QByteArrayLiteral("two hundred").toBase64())));
    EXPECT_EQ(HrAvatarCache::size(), 201) << "the 201st is added";
    ASSERT_TRUE(HrAvatarCache::bytesOf(QString::fromLatin1(QByteArrayLiteral("one more").toBase64())));
    EXPECT_EQ(HrAvatarCache::size(), 1) << "the next empties it first";
    // Neither the star nor the exclamation mark belongs to the base64 alphabet, so the text fails
    // at decoding, before there are bytes to store.
    EXPECT_FALSE(HrAvatarCache::bytesOf(QStringLiteral("not*base64!")));
    EXPECT_EQ(HrAvatarCache::size(), 1) << "a bad text stores nothing";
    EXPECT_FALSE(HrAvatar(QStringLiteral("not*base64!"), QStringLiteral("Karim"), 36).showsPhoto());
    // This text is valid base64, so it passes the step the previous one failed at, and is turned
    // down because its bytes are no picture.
    EXPECT_FALSE(
        HrAvatar(QString::fromLatin1(QByteArrayLiteral("text, not an image").toBase64()), QStringLiteral("K"), 36).showsPhoto());
}

// A photo fills its avatar by its middle: a wide one loses its sides, whichever avatar drew it first.
TEST(HrAvatar, APhotoIsCutToItsMiddleAtEachAvatarsSize)
{
    // Left half red, right half blue. The middle square covers x from 16 to 47, which puts the
    // colour border at the avatar's centre; a cut taken from the left edge would show red alone.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            image.setPixelColor(x, y, Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses nothing, so the colours can be compared exactly afterwards.
    image.save(&buffer, "PNG");
    const QString photo = QString::fromLatin1(bytes.toBase64());
    // The first size comes back at the end, after the same photo was drawn at another size, so a
    // picture kept for one size must not be reused for the other.
    for (int size : {32, 16, 32}) {
        HrAvatar avatar(photo, QStringLiteral("Karim"), size);
        ASSERT_TRUE(avatar.showsPhoto()) << size;
        const QImage shown = avatar.grab().toImage();
        // A grab is measured in device pixels, so on a scaled display it is larger than the widget
        // by the pixel ratio.
        ASSERT_EQ(shown.size(), QSize(size, size) * shown.devicePixelRatio()) << size;
        const int middle = shown.height() / 2;
        EXPECT_EQ(shown.pixelColor(shown.width() / 4, middle), QColor(Qt::red)) << size;
        EXPECT_EQ(shown.pixelColor(shown.width() * 3 / 4, middle), QColor(Qt::blue)) << size;
    }
}

QByteArray encoded(int width, int height, const char* format)
{
    return encodedPicture(QSize(width, height), format, Qt::darkGreen);
}

// A BMP header alone that declares width × height: no pixels follow.
QByteArray declaredBmp(quint32 width, quint32 height)
{
    // The BMP file header takes 14 bytes and the info header 40, which makes 54. The remaining
    // bytes stay zero, and each field is written little-endian as the format demands, whatever the
    // machine's own order.
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(54 + width * 3 * height, header.data() + 2);
    qToLittleEndian<quint32>(54, header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<quint32>(width, header.data() + 18);
    qToLittleEndian<quint32>(height, header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(24, header.data() + 28);
    return header;
}

TEST(HrPhoto, ShrinksToThreeHundredTwentyWideAsPngAndRefusesWhatItCannotBound)
{
    // Only a width above 320 is reduced, and the height follows in proportion: 4000 × 3000 is
    // divided by 12.5 to 320 × 240, and 640 × 200 is halved. The 200 wide picture is never
    // enlarged.
    const struct {
        const char* what;
        QByteArray file;
        QSize expected;
    } cases[] = {
        {"a wide JPEG narrowed", encoded(4000, 3000, "JPG"), QSize(320, 240)},
        {"a narrow PNG kept", encoded(200, 300, "PNG"), QSize(200, 300)},
        {"a BMP narrowed", encoded(640, 200, "BMP"), QSize(320, 100)},
    };
    for (const auto& c : cases) {
        const QByteArray png = downscalePhoto(c.file);
        // The result is PNG whatever format came in, told by the signature at its start.
        EXPECT_TRUE(png.startsWith("\x89PNG")) << c.what;
        EXPECT_EQ(QImage::fromData(png).size(), c.expected) << c.what;
    }
    // At three bytes a pixel this picture would need 10.8 billion bytes. The refusal must come
    // from the declared size, and it is reported in two ways: downscalePhoto throws, while
    // decodeBoundedImage returns a null image.
    const QByteArray huge = declaredBmp(60000, 60000);
    EXPECT_THROW(downscalePhoto(huge), std::runtime_error);
    EXPECT_TRUE(decodeBoundedImage(huge).isNull());
    EXPECT_THROW(downscalePhoto(QByteArrayLiteral("not an image")), std::runtime_error);
}

// A photo is read only as one of the formats the dialog offers, told by its content: a vector
// picture naming a file of this computer would draw that file into the stored photo, which syncs.
TEST(HrPhoto, OnlyTheOfferedFormatsAreReadPickedOrPulled)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The picture the SVG names really exists and can be read, so a refusal cannot be put down to
    // a missing file.
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString secret = folder.filePath(QStringLiteral("private.png"));
    ASSERT_TRUE(red.save(secret, "PNG"));
    const QByteArray svg = svgNamingFile(secret, QSize(40, 40));
    const struct {
        const char* what;
        QByteArray file;
        bool read;
    } cases[] = {
        {"an SVG naming a local picture", svg, false},
        {"an icon file", encoded(32, 32, "ICO"), false},
        {"a JPEG", encoded(50, 20, "JPG"), true},
        {"a PNG", encoded(50, 20, "PNG"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty file would be refused as well, and the rows expecting a refusal would then pass
        // for the wrong reason.
        ASSERT_FALSE(c.file.isEmpty());
        EXPECT_EQ(!decodeBoundedImage(c.file).isNull(), c.read) << "a pulled photo";
        if (c.read)
            EXPECT_EQ(QImage::fromData(downscalePhoto(c.file)).size(), QSize(50, 20));
        else
            EXPECT_THROW(downscalePhoto(c.file), std::runtime_error) << "a picked photo";
    }
}

TEST(HrSearchSelect, StaleValueShowsTheHintAndTheSearchIgnoresCase)
{
    // The empty id is a real choice with its own label, not the absence of one.
    const QStringList items{QString(), QStringLiteral("d1"), QStringLiteral("d2")};
    const auto label = [](const QString& id) {
        return id.isEmpty() ? QStringLiteral("All departments")
            : id == u"d1"   ? QStringLiteral("Sales")
                            : QStringLiteral("Stores");
    };
    QString picked;
    // The label function would call "gone" Stores, since it names every id it does not know so.
    // The empty text below therefore shows that a value outside the items is never labelled.
    HrSearchSelect select(
        items, QStringLiteral("gone"), label, [&](const QString& value) { picked = value; }, QStringLiteral("All departments"));
    EXPECT_EQ(select.field()->value(), std::nullopt);
    EXPECT_EQ(select.field()->text(), QString());
    EXPECT_EQ(select.field()->placeholderText(), QStringLiteral("All departments"));
    // The search looks for the text anywhere in the label, not in the id: "st" occurs in "Stores",
    // but not in "Sales" or "All departments".
    EXPECT_EQ(select.matching(QStringLiteral("sT")), (QStringList{QStringLiteral("d2")}));
    EXPECT_EQ(select.matching(QStringLiteral("S")), items) << "\"All departments\" holds an s too";
    EXPECT_EQ(select.matching(QString()), items);
    select.set(items, QStringLiteral("d1"));
    // The field's value is the position in the items, not the id: "d1" stands at index 1, after
    // the empty id.
    EXPECT_EQ(select.field()->value(), 1);
}

} // namespace
