/*
 * Exercises the songbook PDF export from the outside: a test builds a book as JSON, exports it
 * into a temporary directory and studies the finished file with command-line PDF tools, or
 * compares the bytes of two builds. SongOf and BookOf make the input, while PageTexts and PageKind
 * reduce a file to a list of page labels that can be matched against an expected order. The tools
 * pdftotext, pdfimages, pdftoppm and qpdf have to be installed where RunProcess can start them.
 * Expected headings and messages are English, so the fixture holds a language scope for as long as
 * a test runs.
 */
#include "book/BookPdfExport.h"
#include "book/CoverArtwork.h"
#include "chords/Instruments.h"
#include "pdf/PdfTestSupport.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The text of every page of a PDF file, as a reader extracts it (layout kept).
QStringList PageTexts(const QString& pdf) {
    // The last "-" sends the text to standard output, and -layout keeps a contents entry, its
    // leaders and its number on one line, which the contents pattern further down depends on.
    const TProcessResult r = RunProcess("pdftotext", {"-layout", pdf, "-"});
    // An ASSERT macro returns without a value and so does not compile in a function with a result;
    // a failed run is recorded here and the function goes on with whatever output there is.
    EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // pdftotext ends a page with a form feed, so the split gives one piece more than there are
    // pages. "a\f\f" becomes "a", "" and "": one empty piece is dropped below and the blank second
    // page still counts.
    QStringList pages = QString::fromUtf8(r.Out).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast(); // the form feed after the last page
    return pages;
}

/// What a page shows: "-" when it has no text (the cover picture or a blank page), "Contents"
/// for a contents page, else its first line of text (a song's title or running title).
QString PageKind(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("-");
    // "Contents (continued)" begins with the same word and gets the same label, so contents pages
    // look alike to the callers. A song whose title began with "Contents" would be mistaken for
    // one of them; the titles used here avoid that.
    const QString first = trimmed.section(QLatin1Char('\n'), 0, 0).trimmed();
    return first.startsWith(QLatin1String("Contents")) ? QStringLiteral("Contents") : first;
}

/// A song of `lines` lyric lines, the first with two chords.
TJson SongOf(const QString& title, int lines) {
    TJson song = NewSong();
    SetMember(song, "title", title);
    std::string lyrics = "[Am]Text of the song [Dm]line";
    for (int i = 1; i < lines; ++i)
        lyrics += "\r\nline " + std::to_string(i);
    song["lyrics"] = lyrics;
    return song;
}

/// A book of `count` songs titled "Song 1"…, their lyric line counts taken from `lines` in turn;
/// the default fits every song on one page.
TJson BookOf(int count, bool duplex, std::initializer_list<int> lines = {3}) {
    TJson book = NewBook();
    BookCover(book)["duplexPrint"] = duplex;
    TJson& songs = BookSongs(book);
    // Assigning a fresh array drops whatever a new book starts with, so the book holds exactly
    // `count` songs.
    songs = TJson::array();
    // An initializer_list has no index operator, hence the copy. The list must not be empty when
    // there are songs, because the index below is taken modulo its size. With {3, 40, 3, 70} song
    // 2 gets 40 lines and song 5 starts over with 3.
    const std::vector<int> lengths(lines);
    for (int i = 0; i < count; ++i)
        songs.push_back(
            SongOf(QStringLiteral("Song %1").arg(i + 1), lengths[size_t(i) % lengths.size()]));
    return book;
}

// GoogleTest makes a new fixture object for each test, so tests share neither the directory nor
// the language scope. Inside one test an export to the same name replaces the file before it.
class BookPdfExport : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no export is tried with an
    // unusable directory.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    /// Exports the book and returns the kind of every page.
    QStringList ExportedKinds(const TJson& book) {
        // The name is fixed, so a call overwrites what an earlier call in the same test exported;
        // the texts are read before returning, and a loop can call this again and again.
        const QString target = Path("book.pdf");
        ExportBookPDF(&book, target, DefaultPageProfile());
        QStringList kinds;
        for (const QString& page : PageTexts(target))
            kinds << PageKind(page);
        return kinds;
    }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed, so the
    // PDF and PNG files need no clean-up of their own.
    QTemporaryDir FDir;
    TLanguageScope FLanguage{true};
};

// Double-sided printing adds a blank behind the cover, which moves the contents from page 2 to
// page 3. With a single contents page another blank fills page 4, so that Song 1 falls on page 5,
// the front of a leaf. A book without songs ends with the contents and gets no such filler.
TEST_F(BookPdfExport, PagesFollowTheCoverBlankContentsAndSongsOrder) {
    const QString c = QStringLiteral("Contents");
    const struct {
        int Songs;
        bool Duplex;
        QStringList Kinds;
    } cases[] = {
        {0, false, {"-", c}},
        {0, true, {"-", "-", c}},
        {1, false, {"-", c, "Song 1"}},
        {1, true, {"-", "-", c, "-", "Song 1"}},
        {3, false, {"-", c, "Song 1", "Song 2", "Song 3"}},
        {3, true, {"-", "-", c, "-", "Song 1", "Song 2", "Song 3"}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(ExportedKinds(BookOf(k.Songs, k.Duplex)), k.Kinds)
            << k.Songs << " songs, duplex " << k.Duplex;
    }
}

// Forty songs need two contents pages. Double-sided they take pages 3 and 4, so the first song
// reaches the odd page 5 without a filler.
TEST_F(BookPdfExport, TwoContentsPagesNeedNoBlankBeforeTheFirstSong) {
    const QString c = QStringLiteral("Contents");
    for (const bool duplex : {false, true}) {
        const QStringList kinds = ExportedKinds(BookOf(40, duplex));
        const QStringList head =
            duplex ? QStringList{"-", "-", c, c, "Song 1"} : QStringList{"-", c, c, "Song 1"};
        EXPECT_EQ(kinds.mid(0, head.size()), head) << "duplex " << duplex;
        // `head` already includes Song 1, and the other 39 songs take one page apiece: 4 + 39 = 43
        // pages one-sided, 5 + 39 = 44 double-sided.
        EXPECT_EQ(kinds.size(), head.size() + 39);
    }
}

// Compares two independent readings of one file: the page numbers printed in the contents, and the
// pages on which the song titles are really found.
TEST_F(BookPdfExport, ContentsListEverySongWithLeadersAndItsFirstPhysicalPage) {
    // Songs of 40 and 70 lines are mixed in so that page numbers run ahead of song numbers; a
    // contents list that merely counted songs would then fail.
    const TJson book = BookOf(45, true, {3, 40, 3, 70});
    const QString target = Path("book.pdf");
    ExportBookPDF(&book, target, DefaultPageProfile());
    const TProcessResult check = RunProcess("qpdf", {"--check", target});
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString();

    const QStringList pages = PageTexts(target);
    // Gathers the text of all contents pages, so one search finds an entry whichever of them it
    // stands on.
    QString contents;
    QMap<QString, int> firstPage; // song title → the first physical page showing it
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QString kind = PageKind(pages[p]);
        // A long song shows its title again on later pages; the `contains` test keeps the number
        // of the page where it came first.
        if (kind == QLatin1String("Contents"))
            contents += pages[p];
        else if (kind != QLatin1String("-") && !firstPage.contains(kind))
            firstPage[kind] = int(p + 1);
    }
    // Must hold before the loop below, which goes through the songs found and would pass over a
    // missing one in silence.
    ASSERT_EQ(firstPage.size(), 45);
    // One continuation means two contents pages: cover 1, blank 2, contents 3 and 4, which is why
    // Song 1 is expected on page 5.
    EXPECT_EQ(contents.count(QStringLiteral("Contents (continued)")), 1);
    EXPECT_EQ(firstPage["Song 1"], 5);
    for (auto it = firstPage.cbegin(); it != firstPage.cend(); ++it) {
        // Title, at least five leader dots and the number must fill a whole line, and the
        // multiline option lets ^ and $ match at line ends inside the joined text. Since spaces
        // and dots have to follow the title, "Song 1" does not match the line of "Song 10".
        const QRegularExpression entry(QStringLiteral("^\\s*%1 +\\.{5,} +(\\d+)\\s*$")
                                           .arg(QRegularExpression::escape(it.key())),
                                       QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = entry.match(contents);
        ASSERT_TRUE(m.hasMatch()) << it.key().toStdString();
        EXPECT_EQ(m.captured(1).toInt(), it.value()) << it.key().toStdString();
        // The song's own page carries the same physical number at its foot.
        const QStringList lines = pages[it.value() - 1].trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.back().trimmed(), QString::number(it.value())) << it.key().toStdString();
    }
}

// The cover is embedded as one bitmap. An A5 page at 300 dpi measures 148 / 25.4 * 300 = 1748 by
// 210 / 25.4 * 300 = 2480 pixels.
TEST_F(BookPdfExport, CoverIsOnePrintResolutionPictureOnTheFirstPage) {
    TJson book = BookOf(1, false);
    const QString target = Path("book.pdf");
    ExportBookPDF(&book, target, DefaultPageProfile());
    const TProcessResult r = RunProcess("pdfimages", {"-list", target});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QStringList rows = QString::fromUtf8(r.Out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The listing covers the whole document, so a single row also shows that no other page carries
    // an image. It is fatal because rows[2] is read next.
    ASSERT_EQ(rows.size(), 3); // two heading rows and one image
    // The table is padded with runs of spaces; simplified() shrinks them to one, so the split
    // gives the columns page, number, type, width, height. value() returns an empty string for a
    // missing column, which makes the check fail instead of reading past the end.
    const QStringList cells = rows[2].simplified().split(QLatin1Char(' '));
    EXPECT_EQ(cells.value(0), "1");    // page
    EXPECT_EQ(cells.value(3), "1748"); // width
    EXPECT_EQ(cells.value(4), "2480"); // height
}

// BuildBookPDF can hand a picture of the cover to a callback while it works. The test asks that
// this happens once, that the finished bytes equal those of a build without a callback, and that
// the picture agrees with the printed cover.
TEST_F(BookPdfExport, TheCoverDraftIsTheFirstPageAtScreenResolutionAndChangesNothing) {
    struct TCase {
        bool Duplex;
        bool Booklet;
    };
    for (const TCase c : {TCase{false, false}, TCase{true, false}, TCase{true, true}}) {
        SCOPED_TRACE(c.Booklet ? "booklet" : c.Duplex ? "double-sided" : "one-sided");
        const TJson book = BookOf(3, c.Duplex, {3, 70});
        const TBookExportOptions options{.Booklet = c.Booklet};
        std::vector<TBookCoverDraft> drafts;
        const TBookPdfImage image =
            BuildBookPDF(&book, DefaultPageProfile(), options, QString(),
                         [&drafts](TBookCoverDraft Draft) { drafts.push_back(std::move(Draft)); });
        EXPECT_EQ(image.Bytes, BuildBookPDF(&book, DefaultPageProfile(), options).Bytes);
        ASSERT_EQ(drafts.size(), 1u);
        const TBookCoverDraft& draft = drafts.front();
        EXPECT_EQ(draft.Picture.size(), QSize(874, 1240)); // A5 at 150 dpi
        // PDF sizes are in points of 1/72 inch, so 148 mm comes to about 419.53 and 210 mm to
        // about 595.28.
        EXPECT_NEAR(draft.PagePoints.width(), 148 / 25.4 * 72, 0.01);
        EXPECT_NEAR(draft.PagePoints.height(), 210 / 25.4 * 72, 0.01);
        EXPECT_EQ(draft.Duplex, c.Duplex);
        EXPECT_EQ(draft.Booklet, c.Booklet);
        // A booklet puts two book pages on one side of a sheet, so its first PDF page cannot be
        // laid over the cover draft pixel by pixel.
        if (c.Booklet)
            continue;
        // The draft is the printed first page, seen at the draft's resolution.
        const QString target = Path("book.pdf");
        ASSERT_TRUE(WriteFileBytes(target, image.Bytes));
        // Rendering page 1 at exactly the draft's size gives two images that can be compared
        // without resampling either of them here.
        const TProcessResult r =
            RunProcess("pdftoppm", {"-scale-to-x", "874", "-scale-to-y", "1240", "-f", "1", "-l",
                                    "1", "-png", target, Path("cover")});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        // pdftoppm pads the number in the file name to the digits of the document's page count.
        // This name fits a book of up to nine pages; with ten or more it would be cover-01.png.
        const QImage printed =
            QImage(Path("cover-1.png")).convertToFormat(QImage::Format_Grayscale8);
        const QImage shown = draft.Picture.convertToFormat(QImage::Format_Grayscale8);
        ASSERT_EQ(printed.size(), shown.size());
        // The draft and the rendering come from different rasterizers, so their edges may differ
        // slightly. The mean difference per pixel, on a scale of 0 to 255, has to stay under 2:
        // for 874 x 1240 = 1,083,760 pixels the sum must be below 2,167,520.
        qint64 difference = 0;
        int ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // Grayscale8 stores one byte per pixel, so a scan line can be indexed by x
                // directly.
                const int a = shown.constScanLine(y)[x];
                difference += std::abs(a - int(printed.constScanLine(y)[x]));
                ink += a < 128 ? 1 : 0;
            }
        // Without a minimum of dark pixels, two blank pages would pass as a perfect match.
        EXPECT_GT(ink, 100); // the title
        EXPECT_LT(double(difference) / (shown.width() * shown.height()), 2.0);
    }
}

// The cover holds undecodable image data throughout and only the mode changes. "text" does not use
// the picture and must export; the other three must fail and leave the earlier file as it was.
TEST_F(BookPdfExport, DamagedImageStopsTheExportOnlyWhenTheLayoutUsesIt) {
    const QString target = Path("book.pdf");
    // The word "old" is a marker: finding it after a failed export shows that the target was not
    // touched. The successful "text" pass overwrites it, so that branch writes it again for the
    // modes that follow.
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    TJson book = BookOf(1, false);
    BookCover(book)["imageData"] = "bm90IGEgcG5n"; // "not a png"
    for (const char* mode : {"text", "image", "illustration", "background"}) {
        BookCover(book)["imageMode"] = mode;
        // ErrorOf gives the message of the error that stopped the call, or "<no error>" when it
        // ran through.
        const QString error = ErrorOf([&] { ExportBookPDF(&book, target, DefaultPageProfile()); });
        if (QLatin1String(mode) == QLatin1String("text")) {
            EXPECT_EQ(error, "<no error>");
            EXPECT_TRUE(ReadFileBytes(target).startsWith("%PDF-1.4"));
            ASSERT_TRUE(WriteFileBytes(target, "old"));
        } else {
            EXPECT_TRUE(error.startsWith("The cover picture is damaged or not an image."))
                << mode << ": " << error.toStdString();
            EXPECT_EQ(ReadFileBytes(target), QByteArray("old")) << mode;
        }
    }
    // Looks at the directory after one successful and three failed exports, so neither outcome may
    // leave a temporary file beside the target.
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(BookPdfExport, CoverImageIsDecodedForPictureLayouts) {
    // A single flat colour makes the result easy to check: wherever the picture covers the page, a
    // pixel has nearly this value.
    QImage picture(40, 60, QImage::Format_RGB888);
    picture.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    TJson book = BookOf(0, false);
    BookCover(book)["imageMode"] = "image";
    SetMember(BookCover(book), "imageData", EncodeBase64Lines(png));
    SetMember(BookCover(book), "imageFit", QStringLiteral("fill"));
    const QString target = Path("book.pdf");
    ExportBookPDF(&book, target, DefaultPageProfile());

    // 20 dpi is enough to sample one colour and keeps the image to about 117 by 165 pixels.
    const TProcessResult r =
        RunProcess("pdftoppm", {"-r", "20", "-f", "1", "-l", "1", "-png", target, Path("page")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QImage page(Path("page-1.png"));
    ASSERT_FALSE(page.isNull());
    const QColor centre = page.pixelColor(page.width() / 2, page.height() / 2);
    // The tolerance of 8 leaves room for small colour shifts between the source picture and the
    // rendered page.
    EXPECT_NEAR(centre.red(), 200, 8);
    EXPECT_NEAR(centre.green(), 30, 8);
}

TEST_F(BookPdfExport, LongCoverWordIsPrintedWhole) {
    // The cover is a picture, so the title is checked on the rendered page: a word cut off at
    // the sides would reach both edges of the text area.
    TJson book = BookOf(1, false);
    // One long word has no space to wrap at, so the layout has to fit it into the width as a
    // whole.
    SetMember(BookCover(book), "title", QStringLiteral("Сверхъестественное"));
    BookCover(book)["subtitle"] = "";
    const QString target = Path("book.pdf");
    ExportBookPDF(&book, target, DefaultPageProfile());
    const TProcessResult r =
        RunProcess("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", target, Path("cover")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QImage page(Path("cover-1.png"));
    ASSERT_FALSE(page.isNull());
    // Turns 12 mm at the sides and 40 mm from the top into pixels. At 72 dpi the page is about 420
    // pixels wide, so `side` is int(12 * 420 / 148) = 34.
    const int side = int(12 * page.width() / 148.0);
    const int titleBottom = int(40 * page.height() / 210.0);
    // Starting values outside the page on the opposite sides: the first dark pixel replaces both,
    // and `right` stays at -1 when nothing is printed, which the check after the loop catches.
    int left = page.width(), right = -1;
    for (int y = 0; y < titleBottom; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "the title is printed";
    // The ink must stop short of both side margins, yet span more than 70 % of the space between
    // them. With the numbers above that is (420 - 68) * 7 / 10 = 246 pixels, so a title set far
    // too small fails as well.
    EXPECT_GT(left, side);
    EXPECT_LT(right, page.width() - side - 1);
    EXPECT_GT(right - left, (page.width() - 2 * side) * 7 / 10);
}

TEST_F(BookPdfExport, ProfileAndBookAreCheckedBeforeAnythingIsWritten) {
    const QString a5 =
        QStringLiteral("The current book cover renderer requires an A5 page profile");
    const QString invalid = QStringLiteral("Invalid PDF page profile");
    const auto profile = [](double w, double h, double l, double r, double t, double b) {
        // Starting from the default profile keeps any field that is not set here at its normal
        // value.
        TPdfPageProfile p = DefaultPageProfile();
        p.WidthMM = w;
        p.HeightMM = h;
        p.LeftMarginMM = l;
        p.RightMarginMM = r;
        p.TopMarginMM = t;
        p.BottomMarginMM = b;
        return p;
    };
    // The page must be 148 by 210 mm, and being 0.1 mm off is already refused. Margins may not be
    // negative and must leave enough room: 148 - 49 - 49 = 50 mm by 210 - 75 - 75 = 60 mm is
    // accepted in the last row, while the rows leaving 49.5 mm or 59.5 mm are refused.
    const struct {
        TPdfPageProfile Profile;
        QString Message;
    } cases[] = {
        {profile(210, 297, 12, 12, 12, 14), a5},
        {profile(148.5, 210, 12, 12, 12, 14), a5},
        {profile(148, 210.1, -1, 12, 12, 14), a5}, // the page size is checked first
        {profile(148, 210, -1, 12, 12, 14), invalid},
        {profile(148, 210, 12, 12, 12, -0.5), invalid},
        {profile(148, 210, 50, 48.5, 12, 14), invalid}, // 49.5 mm wide inside
        {profile(148, 210, 12, 12, 80, 70.5), invalid}, // 59.5 mm high inside
        {profile(148, 210, 49, 49, 75, 75), QString("<no error>")},
    };
    const QString target = Path("book.pdf");
    const TJson book = BookOf(1, false);
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { ExportBookPDF(&book, target, c.Profile); }), c.Message)
            << c.Profile.WidthMM << "x" << c.Profile.HeightMM;
        // With a missing book and a bad profile together, the profile's message wins; the missing
        // book is reported once the profile is good.
        EXPECT_EQ(ErrorOf([&] { ExportBookPDF(nullptr, target, c.Profile); }),
                  c.Message == "<no error>" ? QString("Songbook is missing") : c.Message);
    }
    // A value that is present but an array instead of a book object gets the same answer as a null
    // pointer.
    const TJson notABook = TJson::array();
    EXPECT_EQ(ErrorOf([&] { ExportBookPDF(&notABook, target, DefaultPageProfile()); }),
              "Songbook is missing");
}

TEST_F(BookPdfExport, FailingSongLeavesTheExistingFileUntouched) {
    const QString target = Path("book.pdf");
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    TJson book = BookOf(2, false);
    // A chord name no lyric column can hold stops the song layout.
    BookSongs(book)[1]["lyrics"] = "[" + std::string(200, 'A') + "]la";
    // The message goes on with details of the song, so just its fixed beginning is compared.
    EXPECT_TRUE(ErrorOf([&] {
                    ExportBookPDF(&book, target, DefaultPageProfile());
                }).startsWith("The chord name is too long for the line in the song "));
    // The first song is sound and the second fails, so the export stops partway; the old file must
    // survive that whole, with no partial output in its place.
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(BookPdfExport, ExportingTwiceGivesTheSameFile) {
    // Pages are compressed on other threads while later songs are laid out: the timing must not
    // show in the file.
    const TJson book = BookOf(40, true, {3, 60, 12});
    // The booklet arranges its pages differently from the plain book, so both layouts are checked
    // for repeatable output.
    for (const bool booklet : {false, true}) {
        SCOPED_TRACE(booklet ? "booklet" : "pages");
        const QString first = Path("first.pdf");
        const QString second = Path("second.pdf");
        ExportBookPDF(&book, first, DefaultPageProfile(), {.Booklet = booklet});
        ExportBookPDF(&book, second, DefaultPageProfile(), {.Booklet = booklet});
        // Compares whole files byte for byte, so anything that varies between runs, such as a time
        // stamp or the order in which pages finish, would fail here.
        const QByteArray bytes = ReadFileBytes(first);
        EXPECT_EQ(ReadFileBytes(second), bytes);
        const TProcessResult check = RunProcess("qpdf", {"--check", second});
        EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString() << check.Err.toStdString();
    }
}

TEST_F(BookPdfExport, FailingSongLeavesNoThreadRunning) {
    // Thirty songs, half of them 60 lines long, give the compression threads plenty of work before
    // song 26, at index 25, fails.
    TJson book = BookOf(30, false, {3, 60});
    // Songs before it are already being compressed when the layout stops.
    BookSongs(book)[25]["lyrics"] = "[" + std::string(200, 'A') + "]la";
    EXPECT_TRUE(ErrorOf([&] {
                    ExportBookPDF(&book, Path("book.pdf"), DefaultPageProfile());
                }).startsWith("The chord name is too long for the line in the song "));
    // Checked right after the error has reached the caller: by then the export must have ended its
    // compression threads.
    EXPECT_EQ(LeftoverPdfCompressThreads(), 0);
    // No file existed beforehand here, so a failed export must not create one.
    EXPECT_FALSE(QFileInfo::exists(Path("book.pdf")));
    EXPECT_TRUE(TempFilesIn(FDir.path()).isEmpty());
}

TEST_F(BookPdfExport, EmojiPrintsAndACharacterNoFaceHasIsABoxWithAWarning) {
    // A strumming line with a pictograph and a private-use character, as real song files have.
    TJson book = BookOf(2, false);
    SetMember(BookSongs(book)[0], "title", "Strum \U0001F53B");
    BookSongs(book)[0]["lyrics"] = "[Am]Down \U0001F53B up\n[Dm]la \uE000 la";
    BookSongs(book)[1]["lyrics"] = "x\uE000\uE001";
    const QString target = Path("book.pdf");
    const TLanguageScope english(true);
    // The export succeeds and returns its warnings in book order, with lyric lines counted from 1.
    // The pictograph brings no warning, as a font with that glyph is found, while the two
    // private-use characters are reported by code, song and line.
    EXPECT_EQ(
        ExportBookPDF(&book, target, DefaultPageProfile()),
        (QStringList{"No glyph for U+E000 in the song \"Strum \U0001F53B\", lyrics line 2: "
                     "printed as □.",
                     "No glyph for U+E000 in the song \"Song 2\", lyrics line 1: printed as □.",
                     "No glyph for U+E001 in the song \"Song 2\", lyrics line 1: printed as □."}));
    const TProcessResult check = RunProcess("qpdf", {"--check", target});
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString() << check.Err.toStdString();
    const QStringList pages = PageTexts(target);
    // Cover, contents and two songs. Fatal, because pages[1] to pages[3] are read below.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[1].contains("Strum \U0001F53B")) << pages[1].toStdString();
    // The extractor may put spaces around a glyph, for instance where the font changes; removing
    // all spaces leaves just the order of the characters to compare.
    const QString song = QString(pages[2]).remove(' ');
    for (const char* expected : {"Down\U0001F53Bup", "la□la"})
        EXPECT_TRUE(song.contains(QString::fromUtf8(expected))) << song.toStdString();
    EXPECT_TRUE(QString(pages[3]).remove(' ').contains("x□□")) << pages[3].toStdString();

    // Symbola is megabytes; the book carries only its one glyph.
    const QString plain = Path("plain.pdf");
    // A book of the same number of songs without special characters is the yardstick, and its
    // empty warning list shows that ordinary text prints without remarks. The other file may be
    // less than 24 KB larger, which a whole embedded font would exceed.
    const TJson plainBook = BookOf(2, false);
    EXPECT_TRUE(ExportBookPDF(&plainBook, plain, DefaultPageProfile()).isEmpty());
    EXPECT_LT(QFileInfo(target).size() - QFileInfo(plain).size(), 24 * 1024);
}

} // namespace

TEST_F(BookPdfExport, TheBookMadeInMemoryIsTheExportedFileWithEverySongsFirstAndLastPage) {
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "a song a page");
        // The lengths make songs 2 and 5 run over several pages and keep the others short, so that
        // a compact layout has songs it could put together.
        TJson book = BookOf(5, true, {3, 70, 3, 3, 140});
        BookCover(book)["compactLayout"] = compact;
        const QString target = Path("book.pdf");
        ExportBookPDF(&book, target, DefaultPageProfile());
        const TBookPdfImage image = BuildBookPDF(&book, DefaultPageProfile());
        EXPECT_EQ(image.Bytes, ReadFileBytes(target));
        EXPECT_TRUE(image.Duplex);
        EXPECT_FALSE(image.Booklet);
        EXPECT_EQ(image.PageCount, int(PageTexts(target).size()));
        ASSERT_EQ(image.StartPages.size(), 5u);
        ASSERT_EQ(image.EndPages.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            // Equality is allowed in both checks: a short song starts and ends on one page, and in
            // a compact book the next song may begin on the page where this one ends.
            EXPECT_LE(image.StartPages[i], image.EndPages[i]) << i;
            if (i + 1 < 5) { // the next song starts where this one ends or after it
                EXPECT_LE(image.EndPages[i], image.StartPages[i + 1]) << i;
            }
        }
        EXPECT_GT(image.EndPages[1], image.StartPages[1]);
        // 140 lines need three pages or more, hence the extra 1.
        EXPECT_GT(image.EndPages[4], image.StartPages[4] + 1);
        // Page numbers count from 1, so the last song's end equals the page count, and no blank
        // page follows it.
        EXPECT_EQ(image.EndPages[4], image.PageCount);
    }
}

// Compares builds with each other instead of with fixed text, so no language scope is needed: both
// sides are made under the same one.
TEST(BookPdfInstrument, AGuitarBookIsTheSameFileWhateverNamesItsInstrument) {
    // Books saved before there were instruments have no member; "guitar" and an instrument this
    // program does not know print the same six-string book.
    const TJson plain = BookOf(3, false, {3, 40});
    // The reference: a book whose cover was not given an instrument here.
    const QByteArray bytes = BuildBookPDF(&plain, DefaultPageProfile()).Bytes;
    for (const char* id : {"guitar", "banjo"}) {
        TJson book = CloneJSON(plain);
        BookCover(book)["instrument"] = id;
        EXPECT_EQ(BuildBookPDF(&book, DefaultPageProfile()).Bytes, bytes) << id;
    }
    // Another instrument draws other diagrams, and its custom fingerings leave the guitar's
    // book alone.
    TJson ukulele = CloneJSON(plain);
    SetCoverInstrument(BookCover(ukulele), QStringLiteral("ukulele"));
    EXPECT_NE(BuildBookPDF(&ukulele, DefaultPageProfile()).Bytes, bytes);
    TJson withUkuleleCustom = CloneJSON(plain);
    // The custom fingering is for Am, a chord that begins the songs here, so it would show if it
    // were used. It is marked for the ukulele, and the guitar book has to come out byte for byte
    // as without it.
    BookSongs(withUkuleleCustom)[0]["customDiagrams"] =
        TJson::parse(R"({"Am":[{"id":"custom-u","frets":[2,0,0,3],"barreFret":0,"barreFrom":0,)"
                     R"("barreTo":3,"instrument":"ukulele"}]})");
    EXPECT_EQ(BuildBookPDF(&withUkuleleCustom, DefaultPageProfile()).Bytes, bytes);
}
