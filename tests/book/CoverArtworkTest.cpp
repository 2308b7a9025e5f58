/*
 * Checks how a cover picture gets from a file into stored Base64 text and back into an image,
 * along with the size limit, line breaking and rectangle fitting involved. Picture bytes are
 * encoded by Qt or assembled chunk by chunk, written to a temporary folder and passed to
 * EncodeCoverImageFile; the returned text is inspected as raw PNG bytes or handed to
 * DecodeCoverImage. Refusals arrive as EAppError, which ErrorOf turns into a string, so an empty
 * string means the input was accepted. Messages are compared word for word, so those tests need a
 * TLanguageScope in force.
 */
#include "book/CoverArtwork.h"

#include "platform/AppError.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <functional>
#include <ostream>

/// Lets GoogleTest print QString values readably.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kDimensionsMessage =
    QStringLiteral("Invalid image dimensions (maximum 60 megapixels).");

/// The message of the EAppError that `action` throws, or "" when it throws nothing.
QString ErrorOf(const std::function<void()>& action) {
    // Other exception types pass through to GoogleTest, which reports a failure, so a message seen
    // here also proves the exception's type.
    try {
        action();
    } catch (const EAppError& error) {
        return error.Message();
    }
    return QString();
}

// PNG stores integers with the most significant byte first. The shifts run 24, 16, 8, 0 and the
// cast keeps the low eight bits: 10000 is 0x2710 and becomes 00 00 27 10.
QByteArray BigEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

// Lays out a chunk as length, type, data and checksum. The length counts the data alone, while the
// CRC covers type and data, so these two are joined first. With empty data the chunk is 4 + 4 + 0
// + 4 = 12 bytes long.
QByteArray PngChunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return BigEndian32(quint32(data.size())) + body + BigEndian32(quint32(crc));
}

/// A PNG built by hand: 8-bit RGB of the given size whose rows are all black, streamed through
/// deflate so that even a 60-megapixel image costs little to build. With `pixels` false only
/// the first row is there: the header speaks of the size, the data breaks off.
QByteArray HandMadePng(quint32 width, quint32 height, bool pixels) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header = BigEndian32(width) + BigEndian32(height);
    // The length is given because the bytes contain zeros; read as a C string the text would end
    // after its first two bytes.
    header +=
        QByteArray("\x08\x02\x00\x00\x00", 5); // depth 8, RGB, deflate, no filter, no interlace
    png += PngChunk("IHDR", header);
    {
        z_stream zs{};
        deflateInit(&zs, Z_DEFAULT_COMPRESSION);
        // A row is one filter byte, 0 for no filter, and three bytes per pixel: 30001 bytes at a
        // width of 10000. One buffer serves for every row, so the uncompressed picture is not held
        // in memory.
        QByteArray row(qsizetype(width) * 3 + 1, '\0');
        QByteArray compressed;
        char out[1 << 16];
        const quint32 rows = pixels ? height : 1;
        // Runs one pass more than there are rows: the extra one offers no input and asks for
        // Z_FINISH, which writes out what deflate still holds and closes the stream. With `pixels`
        // false the stream is therefore complete in itself, but holds a single row.
        for (quint32 y = 0; y <= rows; ++y) {
            const bool last = y == rows;
            zs.next_in = reinterpret_cast<Bytef*>(row.data());
            zs.avail_in = last ? 0 : uInt(row.size());
            // A completely filled output buffer may mean that more is waiting, so deflate is
            // called again until it leaves room.
            do {
                zs.next_out = reinterpret_cast<Bytef*>(out);
                zs.avail_out = sizeof out;
                deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
                compressed.append(out, qsizetype(sizeof out - zs.avail_out));
            } while (zs.avail_out == 0);
        }
        deflateEnd(&zs);
        png += PngChunk("IDAT", compressed);
    }
    png += PngChunk("IEND", QByteArray());
    return png;
}

QByteArray ImageFileBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

/// A small picture with distinct colours in its corners, so that a flipped or shifted
/// conversion shows.
QImage Sample(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    image.fill(QColor(40, 120, 200));
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // This rectangle takes the remainder, so odd sizes are covered to the edge: at 37 x 23 red
    // spans columns 0 to 17 and yellow 18 to 36. The other two corners keep the fill colour.
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

struct TPngHeader {
    quint32 Width = 0;
    quint32 Height = 0;
    int BitDepth = 0;
    // Starts at -1 because 0 is a valid PNG colour type (grey); a header that could not be read
    // thus matches no expected type.
    int ColourType = -1;
};

// Reads the fields without Qt's decoder, so the tests see what was stored and not what a reader
// made of it. Eight signature bytes, a four-byte length and a four-byte type put the width at
// offset 16. The minimum of 33 is the signature plus the whole 25-byte header chunk; other input
// gives the default header.
TPngHeader ReadPngHeader(const QByteArray& png) {
    TPngHeader header;
    if (png.size() < 33 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return header;
    auto u32 = [&](int at) {
        return quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16 |
               quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3]));
    };
    header.Width = u32(16);
    header.Height = u32(20);
    header.BitDepth = uchar(png[24]);
    header.ColourType = uchar(png[25]);
    return header;
}

QByteArray StoredPng(const QString& imageData) {
    return QByteArray::fromBase64(imageData.toLatin1());
}

// Gives each test a temporary folder of its own, removed with the fixture, and English messages
// unless the test opens a further TLanguageScope.
class CoverIntake : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = FDir.filePath(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    QTemporaryDir FDir;
    TLanguageScope FEnglish{true};
};

} // namespace

TEST(CheckImageDimensions, RefusesNonPositiveSidesAndMoreThanSixtyMegapixels) {
    struct TCase {
        int Width, Height;
        bool Accepted;
    };
    // The limit is inclusive: 10000 x 6000 is exactly 60,000,000 and passes, one more row makes
    // 60,010,000 and fails. -100 x -100 has a positive product of 10,000, so the signs need a test
    // of their own, and INT_MAX squared needs a product wider than 32 bits.
    const TCase cases[] = {
        {1, 1, true},         {10000, 6000, true},   {6000, 10000, true}, {60000000, 1, true},
        {10000, 6001, false}, {60000001, 1, false},  {0, 5, false},       {5, 0, false},
        {-1, 5, false},       {5, -1, false},        {-100, -100, false}, {INT_MAX, INT_MAX, false},
        {INT_MAX, 1, false},  {65536, 65536, false}, // 2^32 would wrap to 0 in 32 bits
    };
    TLanguageScope english(true);
    for (const TCase& c : cases) {
        const QString error = ErrorOf([&] { CheckImageDimensions(c.Width, c.Height); });
        EXPECT_EQ(error, c.Accepted ? QString() : kDimensionsMessage)
            << c.Width << " x " << c.Height;
    }
}

TEST(CheckImageDimensions, SpeaksTheInterfaceLanguage) {
    TLanguageScope russian(false);
    EXPECT_EQ(ErrorOf([] { CheckImageDimensions(0, 0); }),
              QStringLiteral("Недопустимый размер изображения (максимум 60 мегапикселей)."));
}

TEST(EncodeBase64Lines, BreaksAfterEverySeventySixCharacters) {
    struct TCase {
        int Bytes;
        QStringList Lines; // the text split at CR LF
    };
    const QString full = QString(76, QLatin1Char('A'));
    // Zero bytes encode to the letter A, which makes the lines predictable. 57 bytes are 19 groups
    // of three and give 19 x 4 = 76 characters. The break follows 57 whole input bytes: 55 and 56
    // bytes also reach 76 characters through padding but get none, while 57 and 114 end in one,
    // seen here as an empty last string.
    const TCase cases[] = {
        {0, {QString()}},
        {1, {QStringLiteral("AA==")}},
        {55, {QString(72, QLatin1Char('A')) + QStringLiteral("AA==")}},
        {56, {QString(72, QLatin1Char('A')) + QStringLiteral("AAA=")}},
        {57, {full, QString()}},
        {58, {full, QStringLiteral("AA==")}},
        {114, {full, full, QString()}},
    };
    for (const TCase& c : cases) {
        const QString text = EncodeBase64Lines(QByteArray(c.Bytes, '\0'));
        EXPECT_EQ(text.split(QStringLiteral("\r\n")), c.Lines) << c.Bytes;
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n|\r[^\n]"))));
    }
}

TEST(FitImageRect, KeepsTheAspectRatioAndCentres) {
    struct TCase {
        int ImageWidth, ImageHeight;
        QRect Box;
        bool Fill;
        QRect Expected;
    };
    // Fitting takes the smaller of the two side ratios, filling the larger. 200 x 100 in a 100 x
    // 100 box fits at 0.5 as 100 x 50, moved down by (100 - 50) / 2 = 25; it fills at 1, moved
    // left by 50. The two-point QRect form includes its last column and row, so (0, 25) to (99,
    // 74) is 100 x 50.
    const TCase cases[] = {
        {200, 100, QRect(0, 0, 100, 100), false, QRect(QPoint(0, 25), QPoint(99, 74))},
        {200, 100, QRect(0, 0, 100, 100), true, QRect(QPoint(-50, 0), QPoint(149, 99))},
        // odd overflow: (4 - 7) / 2 truncates to -1, not -2
        {7, 4, QRect(10, 20, 4, 4), true, QRect(9, 20, 7, 4)},
        // 4 x 1 at scale 2.5 is 10 x 2.5, rounded half to even: 2
        {4, 1, QRect(0, 0, 10, 10), false, QRect(0, 4, 10, 2)},
        {1, 4, QRect(0, 0, 10, 10), false, QRect(4, 0, 2, 10)},
        {3, 2, QRect(5, 5, 5, 5), false, QRect(5, 6, 5, 3)},
        // a tiny side never vanishes
        {1000, 1, QRect(0, 0, 100, 100), false, QRect(0, 49, 100, 1)},
        // degenerate inputs give the box itself
        {0, 100, QRect(1, 2, 30, 40), false, QRect(1, 2, 30, 40)},
        {100, -1, QRect(1, 2, 30, 40), true, QRect(1, 2, 30, 40)},
        {100, 100, QRect(1, 2, 0, 40), true, QRect(1, 2, 0, 40)},
        {100, 100, QRect(1, 2, 30, 0), false, QRect(1, 2, 30, 0)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitImageRect(c.ImageWidth, c.ImageHeight, c.Box, c.Fill), c.Expected)
            << c.ImageWidth << "x" << c.ImageHeight << " fill " << c.Fill;
}

TEST(FitImageRect, FillingWithAnExtremelyThinImageStaysInRange) {
    // Filling needs a scale of 1000, which would make the width 60,000,000,000 and overflow an
    // int. No exact width is demanded; the result has to have the full height and cover the box
    // from its first column to its last, 999.
    const QRect r = FitImageRect(60000000, 1, QRect(0, 0, 1000, 1000), true);
    EXPECT_GT(r.width(), 1000);
    EXPECT_EQ(r.height(), 1000);
    EXPECT_LE(r.left(), 0);
    EXPECT_GE(r.right(), 999);
}

TEST_F(CoverIntake, OtherFormatsBecomeTwentyFourBitPngOfTheSameSize) {
    struct TCase {
        const char* Format;
        const char* FileName;
    };
    const TCase cases[] = {
        {"jpeg", "photo.jpg"},
        {"bmp", "scan.bmp"},
        {"jpeg", "disguised.png"}, // the content decides, not the name
        {"bmp", "no-extension"},
    };
    // 37 pixels of three bytes make 111 bytes, not a multiple of four, so a conversion that
    // mishandles row padding would shift the picture.
    const QImage source = Sample(37, 23, QImage::Format_RGB32);
    for (const TCase& c : cases) {
        const QString path =
            Write(QString::fromLatin1(c.FileName), ImageFileBytes(source, c.Format));
        const QString text = EncodeCoverImageFile(path);
        const TPngHeader header = ReadPngHeader(StoredPng(text));
        EXPECT_EQ(header.Width, 37u) << c.FileName;
        EXPECT_EQ(header.Height, 23u) << c.FileName;
        EXPECT_EQ(header.BitDepth, 8) << c.FileName;
        EXPECT_EQ(header.ColourType, 2) << c.FileName; // RGB, no alpha
        const QImage back = DecodeCoverImage(text);
        ASSERT_EQ(back.size(), source.size()) << c.FileName;
        // not flipped or shifted (JPEG blurs colours a little)
        EXPECT_GT(back.pixelColor(2, 2).red(), 200) << c.FileName;
        EXPECT_LT(back.pixelColor(2, 2).blue(), 60) << c.FileName;
        EXPECT_LT(back.pixelColor(34, 20).blue(), 60) << c.FileName;
        EXPECT_GT(back.pixelColor(34, 20).green(), 200) << c.FileName;
    }
}

TEST_F(CoverIntake, PngKeepsItsTransparency) {
    QImage source = Sample(16, 9, QImage::Format_ARGB32);
    source.setPixelColor(5, 5, QColor(0, 0, 0, 0));
    source.setPixelColor(6, 5, QColor(255, 0, 0, 128));
    const QString text = EncodeCoverImageFile(Write("alpha.png", ImageFileBytes(source, "png")));
    EXPECT_EQ(ReadPngHeader(StoredPng(text)).ColourType, 6); // RGB with alpha
    const QImage back = DecodeCoverImage(text);
    ASSERT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(back.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(back.pixelColor(6, 5).alpha(), 128);
    EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(CoverIntake, TransparencyOfOtherFormatsIsFlattenedOntoWhite) {
    QImage source(4, 4, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0, so merely dropping the alpha channel would turn (3,
    // 3) black; white there shows that the picture was laid over a white ground.
    source.fill(Qt::transparent);
    source.setPixelColor(1, 1, Qt::blue);
    const QString text = EncodeCoverImageFile(Write("alpha.ico", ImageFileBytes(source, "ico")));
    EXPECT_EQ(ReadPngHeader(StoredPng(text)).ColourType, 2);
    const QImage back = DecodeCoverImage(text);
    EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::white));
}

TEST_F(CoverIntake, FileSizeLimitHoldsAtItsExactEdge) {
    // A valid PNG followed by zeros: readers stop at the end chunk, so only the size differs.
    const QByteArray png = ImageFileBytes(Sample(8, 8, QImage::Format_RGB32), "png");
    for (const qint64 size : {kMaxCoverFileBytes, kMaxCoverFileBytes + 1}) {
        const QString path = Write(QStringLiteral("padded.png"), png);
        QFile file(path);
        ASSERT_TRUE(file.resize(size));
        const QString error = ErrorOf([&] { EncodeCoverImageFile(path); });
        if (size == kMaxCoverFileBytes)
            EXPECT_EQ(error, QString());
        else
            EXPECT_EQ(error, QStringLiteral("The image file is too large (maximum 64 MB)."));
    }
}

TEST_F(CoverIntake, HeaderClaimingTooManyPixelsIsRefusedBeforeDecoding) {
    // Without pixel data: decoding would fail with another message, so the message proves that
    // the header alone refused the image.
    struct TCase {
        quint32 Width, Height;
    };
    for (const TCase c : {TCase{100000, 100000}, TCase{10000, 6001}, TCase{6001, 10000}}) {
        const QByteArray png = HandMadePng(c.Width, c.Height, false);
        EXPECT_EQ(ErrorOf([&] { EncodeCoverImageFile(Write("huge.png", png)); }),
                  kDimensionsMessage)
            << c.Width << "x" << c.Height;
        EXPECT_EQ(ErrorOf([&] { DecodeCoverImage(EncodeBase64Lines(png)); }), kDimensionsMessage)
            << c.Width << "x" << c.Height;
    }
}

TEST_F(CoverIntake, SixtyMegapixelImageIsAcceptedAndReadReduced) {
    // Above Qt's own default allocation limit. Nothing draws a cover larger than its page, so a
    // stored picture this large is read only at the size the page can use.
    const QString text = EncodeBase64Lines(HandMadePng(10000, 6000, true));
    // The expected sizes are whole-number reductions rounded up. For 1000 x 1000 the divisor is 6:
    // 6000 / 6 = 1000 and 10000 / 6 gives 1667, while 7 would leave 858 rows, too few for the box.
    // Without a size argument the picture comes back halved.
    EXPECT_EQ(DecodeCoverImage(text).size(), QSize(5000, 3000));
    EXPECT_EQ(DecodeCoverImage(text, QSize(1000, 1000)).size(), QSize(1667, 1000));
}

TEST_F(CoverIntake, PicturesLargerThanPrintUsesAreKeptAtPrintSize) {
    const int w = kCoverPrintPixels.width(), h = kCoverPrintPixels.height();
    struct TCase {
        const char* Name;
        QSize Size;
        const char* Format;
        QImage::Format Pixels;
        QSize Stored;
        int ColourType;
    };
    // Halving rounds up: 2h + 5 becomes h + 3 and 2w + 1 becomes w + 1. Both sides have to reach
    // twice the print size, so one missing column keeps the second case whole. The colour type
    // follows the pixel format and not the content: the ARGB32 case is stored with alpha although
    // Sample paints opaque colours.
    const TCase cases[] = {
        // Exactly twice the print size both ways halves; just under twice keeps it whole.
        {"png", {2 * w, 2 * h + 5}, "png", QImage::Format_ARGB32, {w, h + 3}, 6},
        {"pngJustUnderTwice",
         {2 * w - 1, 2 * h},
         "png",
         QImage::Format_RGB32,
         {2 * w - 1, 2 * h},
         2},
        {"sixteenBitPng", {2 * w, 2 * h}, "png", QImage::Format_RGBA64, {w, h}, 6},
        {"jpeg", {2 * w + 1, 2 * h}, "jpeg", QImage::Format_RGB32, {w + 1, h}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage source = Sample(c.Size.width(), c.Size.height(), c.Pixels);
        const QByteArray file = ImageFileBytes(source, c.Format);
        QImage taken;
        const QString text = EncodeCoverImageFile(Write("big", file), &taken);
        const QByteArray stored = StoredPng(text);
        const TPngHeader header = ReadPngHeader(stored);
        EXPECT_EQ(QSize(int(header.Width), int(header.Height)), c.Stored);
        EXPECT_EQ(header.BitDepth, 8);
        EXPECT_EQ(header.ColourType, c.ColourType);
        EXPECT_EQ(taken.size(), c.Stored);
        // The corners keep their colours: top left red, bottom right yellow.
        const QImage back = DecodeCoverImage(text, QSize());
        EXPECT_EQ(back.size(), c.Stored);
        EXPECT_GT(back.pixelColor(2, 2).red(), 200);
        EXPECT_LT(back.pixelColor(2, 2).blue(), 60);
        EXPECT_GT(back.pixelColor(back.width() - 3, back.height() - 3).green(), 200);
        if (c.Stored == c.Size && QByteArray(c.Format) == "png") {
            EXPECT_EQ(stored, file); // what print can use whole is kept byte for byte
        }
    }
}

TEST_F(CoverIntake, APngIsKeptByteForByteUpToItsEnd) {
    // A sixteen-bit grey picture keeps its depth and colour type; bytes after the end go.
    const QByteArray png = ImageFileBytes(
        Sample(30, 20, QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale16), "png");
    // The 100 appended bytes must not reach the text, so the copy has to stop at the end chunk and
    // not at the end of the file.
    const QString text = EncodeCoverImageFile(Write("grey.png", png + QByteArray(100, 'z')));
    EXPECT_EQ(StoredPng(text), png);
    EXPECT_EQ(ReadPngHeader(StoredPng(text)).BitDepth, 16);
}

TEST_F(CoverIntake, UnreadableInputGivesAnError) {
    const QString notImage = Write("text.png", QByteArray("just some text, no picture"));
    EXPECT_FALSE(ErrorOf([&] { EncodeCoverImageFile(notImage); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { EncodeCoverImageFile(FDir.filePath("missing.png")); }).isEmpty());
    QByteArray truncated = ImageFileBytes(Sample(64, 64, QImage::Format_RGB32), "png");
    // Half the file still begins with a valid PNG signature, so recognising the format is not
    // enough; the missing rest has to be noticed.
    truncated.chop(truncated.size() / 2);
    EXPECT_FALSE(
        ErrorOf([&] { EncodeCoverImageFile(Write("truncated.png", truncated)); }).isEmpty());
}

TEST_F(CoverIntake, StoredTextDecodesWithOrWithoutLineBreaks) {
    const QImage source = Sample(40, 30, QImage::Format_RGB32);
    const QString text = EncodeCoverImageFile(Write("a.png", ImageFileBytes(source, "png")));
    ASSERT_TRUE(text.contains(QStringLiteral("\r\n")));
    for (const QString& variant :
         {text, QString(text).remove(QStringLiteral("\r\n")),
          QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" \n\t"))}) {
        const QImage back = DecodeCoverImage(variant);
        // QImage compares unequal when the pixel formats differ, so the result is first brought to
        // the source's format. Exact equality is fair because PNG loses nothing.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), source);
    }
}

TEST_F(CoverIntake, DecodingEmptyTextGivesNoImage) {
    EXPECT_TRUE(DecodeCoverImage(QString()).isNull());
}

TEST_F(CoverIntake, DecodingRefusesNonPngAndOverlongText) {
    const QByteArray jpeg = ImageFileBytes(Sample(8, 8, QImage::Format_RGB32), "jpeg");
    EXPECT_FALSE(ErrorOf([&] { DecodeCoverImage(EncodeBase64Lines(jpeg)); }).isEmpty());
    EXPECT_FALSE(ErrorOf([] { DecodeCoverImage(QStringLiteral("not base64 at all!")); }).isEmpty());
    const QString overlong(kMaxCoverTextChars + 1, QLatin1Char('A'));
    EXPECT_EQ(ErrorOf([&] { DecodeCoverImage(overlong); }),
              QStringLiteral("The cover image is too large."));
}

namespace {

/// A 1×1 PNG with `extra` chunks placed between the image data and the end chunk.
QByteArray OnePixelPngWith(const QByteArray& extra) {
    const QByteArray png = HandMadePng(1, 1, true);
    const qsizetype end = png.size() - 12; // the end chunk is the last 12 bytes
    return png.left(end) + extra + png.mid(end);
}

QByteArray Deflated(const QByteArray& data) {
    // compressBound gives the most that compress can need. `size` goes in as the room available
    // and comes back as the bytes written, so the buffer is cut to it afterwards.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()));
    out.resize(qsizetype(size));
    return out;
}

struct TChunkCase {
    const char* Name;
    QByteArray Extra;
    bool Accepted;
};

} // namespace

TEST_F(CoverIntake, ChunksThatClaimTooMuchAreRefusedBeforeDecoding) {
    const QByteArray nineMegabytes(9 << 20, 'x');
    // Zeros deflate by about a thousand to one, so this becomes a chunk of some sixteen kilobytes
    // whose real size shows when it is inflated.
    const QByteArray sixteenMegabytesOfZeros(16 << 20, '\0');
    // Literals carry explicit lengths because they contain zero bytes. 0x7FFFFFF0 announces
    // 2,147,483,632 bytes where the case supplies three. Each repeated profile inflates to five
    // megabytes, under eight alone but ten together, so inflated sizes have to be added up across
    // chunks. The accepted cases make sure that ordinary text chunks still pass.
    const TChunkCase cases[] = {
        {"SmallText", PngChunk("tEXt", QByteArray("Title\0Cover", 11)), true},
        {"SmallCompressedText",
         PngChunk("zTXt", QByteArray("Title\0\0", 7) + Deflated(QByteArray(1000, 'a'))), true},
        // The probe's find: a text chunk after the image data claiming 2 GB it does not hold.
        {"TextClaimingTwoGigabytes", BigEndian32(0x7FFFFFF0) + QByteArray("tEXtk\0v", 7), false},
        {"DataClaimingMoreThanRemains", BigEndian32(1 << 20) + QByteArray("IDAT\0\0\0\0", 8),
         false},
        {"AncillaryChunkAboveEightMegabytes",
         PngChunk("tEXt", "k" + QByteArray(1, '\0') + nineMegabytes), false},
        {"CompressedTextInflatingPastEightMegabytes",
         PngChunk("zTXt", QByteArray("k\0\0", 3) + Deflated(sixteenMegabytesOfZeros)), false},
        {"CompressedInternationalText",
         PngChunk("iTXt", QByteArray("k\0\1\0en\0k\0", 9) + Deflated(sixteenMegabytesOfZeros)),
         false},
        {"ManySmallProfilesAddingUp",
         PngChunk("iCCP", QByteArray("p\0\0", 3) + Deflated(QByteArray(5 << 20, '\0'))).repeated(2),
         false},
        {"CutInsideAChunkHeader", QByteArray("\0\0", 2), false},
    };
    const QString damaged = QStringLiteral("The cover picture is damaged or not an image.");
    for (const TChunkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The end chunk still follows the extra bytes. In CutInsideAChunkHeader two zeros shift
        // it: the next eight bytes read as length 0 and a type that starts with two zeros, and
        // after a four-byte checksum two bytes are left, too few for another header.
        const QByteArray png = OnePixelPngWith(c.Extra);
        const QString fromFile = ErrorOf([&] { EncodeCoverImageFile(Write("c.png", png)); });
        const QString fromStored = ErrorOf([&] { DecodeCoverImage(EncodeBase64Lines(png)); });
        EXPECT_EQ(fromFile, c.Accepted ? QString() : damaged);
        EXPECT_EQ(fromStored, c.Accepted ? QString() : damaged);
    }
}

TEST_F(CoverIntake, EmptyAndNonPictureFilesSayWhatIsWrongInEitherLanguage) {
    const QString empty = Write("empty.png", QByteArray());
    const QString text = Write("text.jpg", QByteArray("just some text, no picture"));
    EXPECT_EQ(ErrorOf([&] { EncodeCoverImageFile(empty); }), QStringLiteral("The file is empty."));
    EXPECT_EQ(ErrorOf([&] { EncodeCoverImageFile(text); }),
              QStringLiteral("The cover picture is damaged or not an image."));
    TLanguageScope russian(false);
    EXPECT_EQ(ErrorOf([&] { EncodeCoverImageFile(empty); }), QStringLiteral("Файл пуст."));
    EXPECT_EQ(ErrorOf([&] { EncodeCoverImageFile(text); }),
              QStringLiteral("Файл обложки повреждён или не является изображением."));
}
