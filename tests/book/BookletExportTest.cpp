/*
 * Tests the booklet export, which places A5 pages in pairs on landscape A4 sides so that the
 * folded stack reads in order. The page order and positions are first checked as plain numbers.
 * Then the same book is exported both ways, and pdftotext, pdfinfo and qpdf read the files back,
 * so the ordinary A5 export serves as the reference for the booklet. The remaining tests cover the
 * stored cover option, the sharing of fonts and images, and an export that fails.
 */
#include "book/BookPdfExport.h"
#include "book/BookletImposition.h"
#include "pdf/PdfTestSupport.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A book of `count` one-page songs "Song 1"…; `lines` lyric lines each.
TJson BookOf(int count, bool duplex, int lines = 3) {
    TJson book = NewBook();
    BookCover(book)["duplexPrint"] = duplex;
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    for (int i = 0; i < count; ++i) {
        TJson song = NewSong();
        SetMember(song, "title", QStringLiteral("Song %1").arg(i + 1));
        std::string lyrics = "[Am]Text of the song [Dm]line";
        // The first line counts towards lines, so lines = 1 adds nothing here. These line breaks
        // are CR LF.
        for (int l = 1; l < lines; ++l)
            lyrics += "\r\nline " + std::to_string(l);
        song["lyrics"] = lyrics;
        songs.push_back(song);
    }
    return book;
}

/// The text of every page, or of the part of every page inside the crop box (points from the
/// top-left corner), with white space collapsed so that a cropped page compares to a whole one.
QStringList PageTexts(const QString& pdf, const QStringList& crop = {}) {
    // The crop options come before the file name. At pdftotext's default of 72 dpi their pixels
    // equal points.
    const TProcessResult r = RunProcess(QStringLiteral("pdftotext"), crop + QStringList{pdf, "-"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    QStringList pages = QString::fromUtf8(r.Out).split(QLatin1Char('\f'));
    // split() returns at least one item even for empty output, so this also holds when the tool
    // failed.
    pages.removeLast(); // after the last form feed
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

/// "W x H" of every page as the reader reports it.
QStringList PageSizes(const QString& pdf) {
    // pdfinfo lists sizes page by page only when given a range; a last page beyond the end is cut
    // to the real one.
    const TProcessResult r =
        RunProcess(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "100000", pdf});
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +(\\S+) x (\\S+) pts"));
    QStringList sizes;
    for (auto it = size.globalMatch(QString::fromUtf8(r.Out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes << m.captured(1) + " x " + m.captured(2);
    }
    return sizes;
}

// Counts the objects whose dictionary contains the marker as literal bytes, so its spacing must
// match what the writer puts out.
int CountObjects(const QString& pdf, const QByteArray& marker) {
    int count = 0;
    for (const auto& [number, object] : ReadPdfObjects(ReadFileBytes(pdf)))
        count += object.Dictionary.contains(marker) ? 1 : 0;
    return count;
}

class BookletExport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
    // Keeps the language fixed for the whole test, because the page texts are compared with the
    // English word "Contents".
    TLanguageScope FLanguage{true};
};

// For a count padded to N, sheet k has pages N - 2k and 2k + 1 on its front, and 2k + 2 and N - 2k
// - 1 on its back, so the two numbers of a side add up to N + 1. Five pages are padded to 8, and
// the numbers 6 to 8 still appear in the sides although no such pages exist.
TEST(BookletSides, SheetsCarryFourPagesInSaddleStitchOrder) {
    using S = std::vector<TBookletSide>;
    EXPECT_EQ(BookletSides(0), S{});
    EXPECT_EQ(BookletSides(1), (S{{4, 1}, {2, 3}}));
    EXPECT_EQ(BookletSides(4), (S{{4, 1}, {2, 3}}));
    EXPECT_EQ(BookletSides(5), (S{{8, 1}, {2, 7}, {6, 3}, {4, 5}}));
    EXPECT_EQ(BookletSides(12), (S{{12, 1}, {2, 11}, {10, 3}, {4, 9}, {8, 5}, {6, 7}}));
    // Integer division rounds up to a multiple of 4: 5 gives 8 / 4 * 4 = 8, and 101 gives 104.
    for (const int n : {1, 2, 3, 4, 5, 7, 8, 9, 101})
        EXPECT_EQ(BookletPageCount(n), (n + 3) / 4 * 4) << n;
}

TEST(BookletSides, PagesAreCentredSideBySideAndBlanksLeftOut) {
    const double w = 148 * 72 / 25.4;
    const double h = 210 * 72 / 25.4;
    // Three pages make one sheet with the sides {4, 1} and {2, 3}. Page in the result counts from
    // 0, so page 1 appears as 0.
    const TPdfImposition imposition = BookletImposition(3, w, h);
    EXPECT_NEAR(imposition.Width, 841.89, 0.001);
    EXPECT_NEAR(imposition.Height, 595.276, 0.001);
    ASSERT_EQ(imposition.Sheets.size(), 2u);
    const double left = (imposition.Width - 2 * w) / 2;
    EXPECT_NEAR(left, 0.5 * 72 / 25.4, 1e-9);   // half a millimetre each side
    ASSERT_EQ(imposition.Sheets[0].size(), 1u); // page 4 is blank
    EXPECT_EQ(imposition.Sheets[0][0].Page, 0);
    // Page 1 keeps its place in the right half although its neighbour is left out.
    EXPECT_NEAR(imposition.Sheets[0][0].X, left + w, 1e-9);
    EXPECT_NEAR(imposition.Sheets[0][0].Y, 0, 1e-9);
    ASSERT_EQ(imposition.Sheets[1].size(), 2u);
    EXPECT_EQ(imposition.Sheets[1][0].Page, 1);
    EXPECT_NEAR(imposition.Sheets[1][0].X, left, 1e-9);
    EXPECT_EQ(imposition.Sheets[1][1].Page, 2);
}

TEST_F(BookletExport, EveryHalfSheetIsTheA5PageThatFoldsThere) {
    const QString a5 = Path("book.pdf");
    const QString booklet = Path("booklet.pdf");
    for (const int songs : {1, 2, 3, 4, 5, 8, 40}) {
        for (const bool duplex : {false, true}) {
            SCOPED_TRACE(testing::Message() << songs << " songs, duplex " << duplex);
            const TJson book = BookOf(songs, duplex);
            ExportBookPDF(&book, a5, DefaultPageProfile());
            ExportBookPDF(&book, booklet, DefaultPageProfile(), {.Booklet = true});

            const QStringList pages = PageTexts(a5);
            const int n = int(pages.size());
            // Each sheet takes four pages and has two sides, so 5 pages are padded to 8 and give 8
            // / 4 * 2 = 4 sides.
            const int padded = (n + 3) / 4 * 4;
            const QStringList sizes = PageSizes(booklet);
            ASSERT_EQ(sizes.size(), padded / 4 * 2);
            EXPECT_EQ(sizes.count("841.89 x 595.276"), sizes.size())
                << sizes.join(", ").toStdString();

            // The side is 841.89 points wide, so a crop of 421 covers one half. The height of 596
            // is 595.276 rounded up.
            const QStringList left =
                PageTexts(booklet, {"-x", "0", "-y", "0", "-W", "421", "-H", "596"});
            const QStringList right =
                PageTexts(booklet, {"-x", "421", "-y", "0", "-W", "421", "-H", "596"});
            ASSERT_EQ(left.size(), sizes.size());
            ASSERT_EQ(right.size(), sizes.size());
            // Numbers above n are the padding; their empty text must equal that of an empty half.
            const auto page = [&](int number) {
                return number <= n ? pages[number - 1] : QString();
            };
            // Side 2k is the front of sheet k and side 2k + 1 its back. With 8 padded pages, sheet
            // 1 has pages 6 and 3 in front, and 4 and 5 behind.
            for (int k = 0; k < padded / 4; ++k) {
                EXPECT_EQ(left[2 * k], page(padded - 2 * k)) << "front of sheet " << k;
                EXPECT_EQ(right[2 * k], page(2 * k + 1)) << "front of sheet " << k;
                EXPECT_EQ(left[2 * k + 1], page(2 * k + 2)) << "back of sheet " << k;
                EXPECT_EQ(right[2 * k + 1], page(padded - 2 * k - 1)) << "back of sheet " << k;
            }
            // The pages really are what they should be: the contents near the front, every
            // song with its physical page number.
            EXPECT_TRUE(page(duplex ? 3 : 2).startsWith("Contents "));
            // Forty songs need a second page of contents, which moves the first song from page 3
            // to 4. In a duplex book the contents start on page 3 and the first song stays on 5
            // either way.
            const int firstSong = duplex ? 5 : (songs > 30 ? 4 : 3);
            EXPECT_TRUE(page(firstSong).startsWith("Song 1 ")) << page(firstSong).toStdString();
            EXPECT_TRUE(page(firstSong).contains(
                QRegularExpression(QStringLiteral("\\b%1\\b").arg(firstSong))))
                << page(firstSong).toStdString();
        }
    }
}

// Either the caller or a stored true is enough for a booklet, and a stored false does not overrule
// the caller. The string "true" and the number 1 count as not set. The four A5 pages become two A4
// sides.
TEST_F(BookletExport, CoverOptionMakesTheBookletWhateverTheCallerAsks) {
    const struct {
        const char* Member; // the cover's bookletPrint as stored, or nullptr
        bool Asked;
        int Pages;
        const char* Size;
    } cases[] = {
        {nullptr, false, 4, "419.528 x 595.276"}, // cover, contents, two songs
        {nullptr, true, 2, "841.89 x 595.276"},   {"true", false, 2, "841.89 x 595.276"},
        {"false", true, 2, "841.89 x 595.276"},   {"\"true\"", false, 4, "419.528 x 595.276"},
        {"1", false, 4, "419.528 x 595.276"},
    };
    const QString target = Path("book.pdf");
    for (const auto& c : cases) {
        TJson book = BookOf(2, false);
        if (c.Member)
            BookCover(book)["bookletPrint"] = TJson::parse(c.Member);
        ExportBookPDF(&book, target, DefaultPageProfile(), {.Booklet = c.Asked});
        const QStringList sizes = PageSizes(target);
        EXPECT_EQ(sizes.size(), c.Pages) << (c.Member ? c.Member : "-") << ' ' << c.Asked;
        // value(0) gives an empty string if no size was read, so the check fails without an
        // invalid access.
        EXPECT_EQ(sizes.value(0), QString::fromLatin1(c.Size));
    }
}

TEST_F(BookletExport, PassesTheCheckerAndSharesFontsAndImages) {
    TJson book = BookOf(8, true);
    BookCover(book)["imageMode"] = "background";
    // A small generated picture, encoded as PNG and then base64, gives the cover an image to
    // embed.
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    SetMember(BookCover(book), "imageData", QString::fromLatin1(png.toBase64()));
    const QString a5 = Path("book.pdf");
    const QString booklet = Path("booklet.pdf");
    ExportBookPDF(&book, a5, DefaultPageProfile());
    ExportBookPDF(&book, booklet, DefaultPageProfile(), {.Booklet = true});

    const TProcessResult check = RunProcess(QStringLiteral("qpdf"), {"--check", booklet});
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString();
    // The picture may be stored only once, and the font counts must equal those of the A5 file, so
    // the sheets reuse these objects.
    EXPECT_EQ(CountObjects(booklet, "/Subtype /Image"), 1);
    EXPECT_EQ(CountObjects(booklet, "/Subtype /Type0"), CountObjects(a5, "/Subtype /Type0"));
    EXPECT_EQ(CountObjects(booklet, "/FontFile2"), CountObjects(a5, "/FontFile2"));
    // Each A5 page becomes one form object that a sheet draws; the padding adds none.
    EXPECT_EQ(CountObjects(booklet, "/Subtype /Form"), int(PageTexts(a5).size()));
    // Placing the pages costs a few bytes per sheet, not a copy of the book.
    EXPECT_LT(ReadFileBytes(booklet).size(), ReadFileBytes(a5).size() * 11 / 10);
}

TEST_F(BookletExport, BookOverThePageLimitFailsAndWritesNothing) {
    // One song of some 10 000 pages.
    TJson book = BookOf(1, false, 1);
    // The long lyrics replace those from BookOf, so a single song is enough to pass the limit.
    std::string lyrics;
    for (int l = 0; l < 440000; ++l)
        lyrics += "la\r\n";
    BookSongs(book)[0]["lyrics"] = lyrics;
    const QString target = Path("keep.pdf");
    // The old content lets the test tell an untouched target from one that was emptied or partly
    // written before the error.
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    EXPECT_EQ(
        ErrorOf([&] { ExportBookPDF(&book, target, DefaultPageProfile(), {.Booklet = true}); }),
        QStringLiteral("Too many PDF pages"));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    // A failed export must not leave a temporary file beside the target either.
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

} // namespace
