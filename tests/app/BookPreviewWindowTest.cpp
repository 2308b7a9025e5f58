/*
 * Checks the preview window against the export of the same book. A test fills FBook, opens a
 * window that fetches a copy of it through a callback, waits for PagesShown, and then compares the
 * window's state, its child widgets found by object name, or its rendered pages with what the
 * export functions give. Later tests change or break the book, act while only the cover is shown,
 * or print into a PDF file and compare the two files page by page as small images.
 */
#include "app/BookPreviewWindow.h"
#include "app/BookPageView.h"
#include "app/BookPrinting.h"
#include "book/BookPageSpreads.h"
#include "book/BookPdfExport.h"
#include "book/BookletImposition.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPdfDocument>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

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

/// A book of `count` songs "Song 1"…, their line counts taken from `lines` in turn.
TJson BookOf(int count, bool duplex, std::initializer_list<int> lines = {3, 70}) {
    TJson book = NewBook();
    SetMember(BookCover(book), "title", QStringLiteral("Campfire"));
    BookCover(book)["duplexPrint"] = duplex;
    TJson& songs = BookSongs(book);
    // Drops whatever songs the new book came with, so that the book holds exactly `count` of them.
    songs = TJson::array();
    const std::vector<int> lengths(lines);
    // With the default lengths, songs 1, 3 and 5 get 3 lines and songs 2, 4 and 6 get 70. `lines`
    // must not be empty, since its size is the divisor.
    for (int i = 0; i < count; ++i)
        songs.push_back(
            SongOf(QStringLiteral("Song %1").arg(i + 1), lengths[size_t(i) % lengths.size()]));
    return book;
}

/// A PDF held in memory, opened for rendering.
struct TLoadedPdf {
    explicit TLoadedPdf(const QByteArray& bytes) : Buffer(), Document() {
        Buffer.setData(bytes);
        Buffer.open(QIODevice::ReadOnly);
        Document.load(&Buffer);
    }
    // Declared before Document and so destroyed after it: the document is given a pointer to this
    // device.
    QBuffer Buffer;
    QPdfDocument Document;
};

/// The mean difference of two renderings of the same size, over all channels, 0..255.
double MeanDifference(const QImage& a, const QImage& b) {
    // RGB888 has three bytes a pixel and no alpha, so a row is width * 3 bytes. Rows may be padded
    // at the end, which is why each one is fetched by scanLine rather than by running on through
    // memory.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    // The loops take their bounds from the first image alone, so the second must be at least as
    // large; callers compare or fix the sizes beforehand.
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // Black against white gives 255. A difference of 30 in every channel on a tenth of the pixels
    // gives 3, the limit the tests below use.
    return sum / (double(x.width()) * x.height() * 3);
}

/// The share of pixels darker than mid-grey: ink on the page.
double InkShare(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int row = 0; row < gray.height(); ++row) {
        const uchar* p = gray.constScanLine(row);
        // A grey value of 127 counts as ink and 128 does not, so faint anti-aliased edges are left
        // out.
        for (int i = 0; i < gray.width(); ++i)
            dark += p[i] < 128 ? 1 : 0;
    }
    return double(dark) / (double(gray.width()) * gray.height());
}

// The fixture holds the book and an English language scope for the length of one test. Windows
// call back into FBook through `this`, so a test changes FBook first and then has the window
// rebuild; no window may outlive the fixture.
class BookPreviewWindowTest : public ::testing::Test {
protected:
    /// A window over FBook, shown, with its first pages made.
    std::unique_ptr<TBookPreviewWindow> OpenWindow() {
        auto window = std::make_unique<TBookPreviewWindow>([this] { return FBook; }, QString());
        // The spy listens before show(), so that it cannot miss the signal of the first build.
        QSignalSpy shown(window.get(), &TBookPreviewWindow::PagesShown);
        window->show();
        // An ASSERT macro would not compile here, as it returns without a value; a timeout is
        // recorded and the window is still handed back.
        EXPECT_TRUE(shown.wait(60000));
        return window;
    }

    TJson FBook;
    TLanguageScope FLanguage{true};
};

// The expected values come from building the same book directly, so a change of the page layout
// moves both sides together and the test holds no page numbers of its own.
TEST_F(BookPreviewWindowTest, ShowsTheExportsPagesAsSpreadsWithTheSongsAndTheCount) {
    for (const bool duplex : {false, true}) {
        SCOPED_TRACE(duplex ? "double-sided" : "one-sided");
        FBook = BookOf(6, duplex);
        const TBookPdfImage exported = BuildBookPDF(&FBook, DefaultPageProfile());
        const auto window = OpenWindow();
        ASSERT_NE(window->Document(), nullptr);
        EXPECT_EQ(window->Document()->pageCount(), exported.PageCount);
        EXPECT_EQ(window->Shown().StartPages, exported.StartPages);
        EXPECT_EQ(window->PageView()->Spreads(), PageSpreads(exported.PageCount, duplex));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Songbook preview — Campfire"));

        const auto* list = window->findChild<QListWidget*>(QStringLiteral("PreviewSongList"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 6);
        // Rows count from 0 and the labels from 1.
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("2. Song 2"));

        const auto* count = window->findChild<QLabel*>(QStringLiteral("PreviewCountLine"));
        // The line under test depends on the printing mode: double-sided books report page turns
        // inside songs, one-sided books report songs that run over several pages.
        const int turns = exported.PageTurns;
        const int several = SongsOverSeveralPages(exported.StartPages, exported.EndPages);
        EXPECT_EQ(several, 3); // the three long songs
        EXPECT_EQ(count->text(), duplex ? QStringLiteral("Pages: %1 · Page turns inside songs: %2")
                                              .arg(exported.PageCount)
                                              .arg(turns)
                                        : QStringLiteral("Pages: %1 · Songs over several pages: %2")
                                              .arg(exported.PageCount)
                                              .arg(several));
    }
}

TEST_F(BookPreviewWindowTest, ASongChosenInTheListComesIntoViewAndADoubleClickAsksToEditIt) {
    FBook = BookOf(8, true);
    const auto window = OpenWindow();
    window->resize(900, 700);
    auto* list = window->findChild<QListWidget*>(QStringLiteral("PreviewSongList"));
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("PageScroll"));
    TBookPageView* view = window->PageView();
    const int song = 6;
    list->setCurrentRow(song);
    // Selecting a row in code is not a click, so the click signal is emitted by hand.
    Q_EMIT list->itemClicked(list->item(song));
    const int page = window->Shown().StartPages[size_t(song)];
    const int spread = SpreadOfPage(window->Shown().PageCount, true, page);
    // The view stops 8 pixels above the spread, or at the end of the scroll range for a spread too
    // near the bottom. A spread at 2000 gives 1992, but with a maximum of 1500 it gives 1500.
    EXPECT_EQ(scroll->verticalScrollBar()->value(),
              std::min(view->SpreadTop(spread) - 8, scroll->verticalScrollBar()->maximum()));

    QSignalSpy asked(window.get(), &TBookPreviewWindow::OpenSongRequested);
    // Odd pages are on the right of the spine, even ones on its left.
    const int x = view->width() / 2 + (page % 2 ? 30 : -30);
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(x, view->SpreadTop(spread) + 30));
    ASSERT_EQ(asked.count(), 1);
    // The signal carries the zero-based index of the song, so 6 stands for "Song 7".
    EXPECT_EQ(asked.at(0).at(0).toInt(), song);
}

TEST_F(BookPreviewWindowTest, FitWidthFollowsTheWindowUntilTheZoomIsChosen) {
    FBook = BookOf(12, true); // the song shown has spreads below it
    const auto window = OpenWindow();
    auto* view = window->PageView();
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("PageScroll"));
    ASSERT_NE(scroll, nullptr);
    // Works from the outer width, less both frames and the scroll bar's width, so the result is
    // the same whether or not the bar is visible at the moment.
    const auto fitted = [&] {
        return view->FitWidthZoom(scroll->width() - 2 * scroll->frameWidth() -
                                  scroll->verticalScrollBar()->sizeHint().width());
    };
    // Looks just below the 8-pixel margin kept above a spread: with a spread at 500 the scroll
    // value is 492, and the point probed is 501, inside it.
    const auto spreadInView = [&] {
        return view->SpreadAt(scroll->verticalScrollBar()->value() + 9);
    };
    window->findChild<QPushButton*>(QStringLiteral("FitWidthButton"))->click();
    ASSERT_TRUE(window->FitsWidth());
    EXPECT_DOUBLE_EQ(view->Zoom(), fitted());
    window->ShowSong(3);
    const int spread = spreadInView();
    // On spread 0 the view would stay at the top whatever the resize did, and the check in the
    // loop would prove nothing.
    ASSERT_GT(spread, 0);
    // Going from 1400 to 700 shrinks the fitted zoom and with it the position of each later
    // spread, so an unchanged scroll value would end on another spread.
    for (const int width : {1400, 700}) {
        SCOPED_TRACE(width);
        window->resize(width, 700);
        // Lets the resize and the layout work posted by it take effect before the zoom is read.
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(view->Zoom(), fitted());
        EXPECT_LE(view->width(), scroll->viewport()->width()) << "no sideways scrolling";
        EXPECT_EQ(spreadInView(), spread) << "the spread read stays in view";
    }
    // Zooming by hand ends the fit: the next resize keeps the chosen zoom.
    window->findChild<QPushButton*>(QStringLiteral("ZoomInButton"))->click();
    EXPECT_FALSE(window->FitsWidth());
    // Read after the click, so the value to keep is the one the button produced, not the fitted
    // one.
    const double chosen = view->Zoom();
    window->resize(1200, 700);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->Zoom(), chosen);
}

TEST_F(BookPreviewWindowTest, ChangesAreMadeIntoPagesOnceAfterThePause) {
    FBook = BookOf(4, true);
    const auto window = OpenWindow();
    // Opening the window has already started building, so the test counts from here and not from
    // zero.
    const int builds = window->BuildsStarted();
    QSignalSpy shown(window.get(), &TBookPreviewWindow::PagesShown);
    BookSongs(FBook).push_back(SongOf(QStringLiteral("Added"), 3));
    // Three changes in a row, posted events (the repaints among them) handled between them but
    // no timer: on a loaded machine a repaint may take longer than the pause itself.
    for (int k = 0; k < 3; ++k) {
        window->BookChanged();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(window->BuildsStarted(), builds); // still within the pause
    ASSERT_TRUE(shown.wait(60000));
    // The first signal alone would not rule out a second build. Waiting a full pause and 100 ms
    // more gives a timer left over from the earlier changes the time to fire and be counted.
    QTest::qWait(TBookPreviewWindow::kRebuildDelay + 100);
    EXPECT_EQ(window->BuildsStarted(), builds + 1);
    EXPECT_EQ(shown.count(), 1);
    // Four songs and the one added make five, in the list as well as in the page data.
    EXPECT_EQ(window->findChild<QListWidget*>(QStringLiteral("PreviewSongList"))->count(), 5);
    EXPECT_EQ(window->Shown().StartPages.size(), 5u);
}

TEST_F(BookPreviewWindowTest, AFailedBuildShowsWhyAndKeepsTheLastPagesGreyed) {
    FBook = BookOf(3, false);
    const auto window = OpenWindow();
    // Remembered before the book is broken, to show later that the document still in the window is
    // the earlier one.
    const int pages = window->Document()->pageCount();
    FBook = TJson(); // not a book
    QSignalSpy shown(window.get(), &TBookPreviewWindow::PagesShown);
    window->RebuildNow();
    // PagesShown comes after a failed build too, so it marks the end of a build and says nothing
    // of its success.
    ASSERT_TRUE(shown.wait(60000));
    const auto* error = window->findChild<QLabel*>(QStringLiteral("PreviewError"));
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(error->text().contains(QStringLiteral("Songbook is missing")))
        << error->text().toStdString();
    EXPECT_TRUE(window->PageView()->Greyed());
    ASSERT_NE(window->Document(), nullptr);
    EXPECT_EQ(window->Document()->pageCount(), pages);

    FBook = BookOf(3, false); // mended: the veil goes
    window->RebuildNow();
    // wait() needs a new emission; the one recorded for the failed build does not satisfy it.
    ASSERT_TRUE(shown.wait(60000));
    EXPECT_TRUE(error->isHidden());
    EXPECT_FALSE(window->PageView()->Greyed());
}

// The cover is shown first and the whole book replaces it. What the window looks like in between
// can be seen only from inside the CoverDraftShown handler, so the handler records it and the
// checks follow once the build has ended.
TEST_F(BookPreviewWindowTest, OpensOnTheCoverAloneUntilTheWholeBookIsMade) {
    struct TCase {
        bool Duplex;
        bool English;
        const char* Waiting; ///< the count line meanwhile
    };
    const TCase cases[] = {
        {false, true, "The songbook is being made…"},
        {true, true, "The songbook is being made…"},
        {true, false, "Песенник собирается…"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Duplex ? "double-sided, " : "one-sided, ") + c.Waiting);
        // Created before the window and so destroyed after it: the window lives wholly within the
        // language of its case.
        const TLanguageScope language(c.English);
        FBook = BookOf(6, c.Duplex);
        const TBookPdfImage exported = BuildBookPDF(&FBook, DefaultPageProfile());
        // OpenWindow() would return only after the whole book is shown, too late to connect to the
        // cover's signal.
        TBookPreviewWindow window([this] { return FBook; }, QString());
        const auto* count = window.findChild<QLabel*>(QStringLiteral("PreviewCountLine"));
        // What the window shows at the moment the cover comes, before any later event.
        int drafts = 0;
        bool draftAlone = false;
        QString waiting;
        QImage draftPicture;
        // Grabs everything above the start of the second spread. While the cover stands alone,
        // index 1 is one past its only spread; the position must be the same in both states, or
        // the sizes compared below differ.
        const auto firstSpread = [&window] {
            return window.PageView()->grab(
                QRect(0, 0, window.PageView()->width(), window.PageView()->SpreadTop(1)));
        };
        QObject::connect(&window, &TBookPreviewWindow::CoverDraftShown, &window, [&] {
            ++drafts;
            draftAlone = window.ShowsCoverDraft() && !window.Document() &&
                         window.PageView()->PageCount() == 1 &&
                         window.PageView()->Spreads() == PageSpreads(1, c.Duplex);
            waiting = count->text();
            draftPicture = firstSpread().toImage();
        });
        QSignalSpy shown(&window, &TBookPreviewWindow::PagesShown);
        window.show();
        ASSERT_TRUE(shown.wait(60000));
        // Exactly one draft: the cover is neither skipped nor announced twice.
        EXPECT_EQ(drafts, 1);
        EXPECT_TRUE(draftAlone);
        EXPECT_EQ(waiting, QString::fromUtf8(c.Waiting));
        // Then the whole book, as the export writes it, in the draft's place.
        EXPECT_FALSE(window.ShowsCoverDraft());
        ASSERT_NE(window.Document(), nullptr);
        // Compared byte for byte, so two builds of an unchanged book must give identical output.
        EXPECT_EQ(window.Shown().Bytes, exported.Bytes);
        EXPECT_EQ(window.PageView()->Spreads(), PageSpreads(exported.PageCount, c.Duplex));
        // The first picture was the book's first page as the whole book shows it.
        const QImage bookPicture = firstSpread().toImage();
        ASSERT_EQ(draftPicture.size(), bookPicture.size());
        // Two blank pictures would also match each other; at least one dark pixel in a thousand
        // shows that the cover was really drawn.
        EXPECT_GT(InkShare(draftPicture), 0.001);
        EXPECT_LT(MeanDifference(draftPicture, bookPicture), 3.0);
        EXPECT_TRUE(count->text().startsWith(
            (c.English ? QStringLiteral("Pages: ") : QStringLiteral("Страниц: ")) +
            QString::number(exported.PageCount)))
            << count->text().toStdString();

        // A book already shown is never replaced by a cover alone.
        BookSongs(FBook).push_back(SongOf(QStringLiteral("Added"), 3));
        window.RebuildNow();
        ASSERT_TRUE(shown.wait(60000));
        EXPECT_EQ(drafts, 1);
        // The expected count is built anew because the book now has seven songs, and `exported`
        // describes the one with six.
        EXPECT_EQ(window.Document()->pageCount(),
                  BuildBookPDF(&FBook, DefaultPageProfile()).PageCount);
    }
}

// The zoom button is clicked inside the CoverDraftShown handler, while the document is not yet
// there, so the arrival of the whole book has a chosen zoom to respect.
TEST_F(BookPreviewWindowTest, AZoomChosenWhileTheCoverIsShownStaysForTheWholeBook) {
    FBook = BookOf(4, true);
    TBookPreviewWindow window([this] { return FBook; }, QString());
    double chosen = 0;
    QObject::connect(&window, &TBookPreviewWindow::CoverDraftShown, &window, [&] {
        window.findChild<QPushButton*>(QStringLiteral("ZoomInButton"))->click();
        chosen = window.PageView()->Zoom();
    });
    QSignalSpy shown(&window, &TBookPreviewWindow::PagesShown);
    window.show();
    ASSERT_TRUE(shown.wait(60000));
    // The value stays 0 if the cover never came, which would leave the comparison below without
    // meaning.
    ASSERT_GT(chosen, 0);
    ASSERT_NE(window.Document(), nullptr);
    EXPECT_DOUBLE_EQ(window.PageView()->Zoom(), chosen);
}

TEST_F(BookPreviewWindowTest, ABookThatFailsAfterItsCoverShowsWhyOverNoPages) {
    FBook = BookOf(3, true);
    // A chord name no lyric column can hold stops the last song's layout.
    BookSongs(FBook)[2]["lyrics"] = "[" + std::string(200, 'A') + "]la";
    TBookPreviewWindow window([this] { return FBook; }, QString());
    QSignalSpy drafts(&window, &TBookPreviewWindow::CoverDraftShown);
    QSignalSpy shown(&window, &TBookPreviewWindow::PagesShown);
    window.show();
    ASSERT_TRUE(shown.wait(60000));
    EXPECT_EQ(drafts.count(), 1);
    const auto* error = window.findChild<QLabel*>(QStringLiteral("PreviewError"));
    EXPECT_FALSE(error->isHidden());
    EXPECT_TRUE(error->text().contains(QStringLiteral("The chord name is too long")))
        << error->text().toStdString();
    // A cover alone is not a book to keep.
    EXPECT_FALSE(window.ShowsCoverDraft());
    // Unlike a failure after a finished build, where the old pages stay greyed, there is no
    // earlier book here, so the view and the count line end up empty.
    EXPECT_EQ(window.PageView()->PageCount(), 0);
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("PreviewCountLine"))->text().isEmpty());
}

// Prints once as single pages and once as a booklet, and compares each result with the file the
// export writes for the same settings. Both files are read back and rendered, since their bytes
// come from different PDF writers.
TEST_F(BookPreviewWindowTest, PrintingToAPdfFileGivesTheExportedPagesAtTheirSize) {
    QTemporaryDir dir;
    for (const bool booklet : {false, true}) {
        SCOPED_TRACE(booklet ? "booklet" : "A5 pages");
        FBook = BookOf(5, true);
        BookCover(FBook)["bookletPrint"] = booklet;
        const auto window = OpenWindow();
        const QString exportedFile = dir.filePath(QStringLiteral("export.pdf"));
        ExportBookPDF(&FBook, exportedFile, DefaultPageProfile());
        // The whole file is read into memory, so the next round can write to the same file name.
        TLoadedPdf exported(ReadFileBytes(exportedFile));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printedFile = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(printedFile);
        window->PreparePrinter(printer);
        printer.setResolution(300);
        // A printer of the system takes the duplex preset; a PDF file has no sides.
        QPrinter native(QPrinter::HighResolution);
        window->PreparePrinter(native);
        // On a system without printers Qt makes this a PDF printer, and the duplex check is then
        // left out.
        if (native.outputFormat() == QPrinter::NativeFormat) {
            EXPECT_EQ(native.duplex(),
                      booklet ? QPrinter::DuplexShortSide : QPrinter::DuplexLongSide);
        }
        EXPECT_EQ(printer.pageLayout().orientation(),
                  booklet ? QPageLayout::Landscape : QPageLayout::Portrait);
        ASSERT_TRUE(window->PrintTo(printer));
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("PreviewStatus"))->text(),
                  QStringLiteral("The songbook was sent to the printer."));

        TLoadedPdf printed(ReadFileBytes(printedFile));
        // In a booklet a page of the file is a side of a sheet, so the number of sides is expected
        // there and not the number of book pages.
        const int expectedPages = booklet ? int(BookletSides(window->Shown().PageCount).size())
                                          : window->Shown().PageCount;
        // The page counts are asserted before the loop, which uses this one count to index both
        // documents.
        ASSERT_EQ(exported.Document.pageCount(), expectedPages);
        ASSERT_EQ(printed.Document.pageCount(), expectedPages);
        for (int page = 0; page < expectedPages; ++page) {
            SCOPED_TRACE(page + 1);
            const QSizeF size = printed.Document.pagePointSize(page);
            const QSizeF want = exported.Document.pagePointSize(page);
            // One point is 1/72 inch, which leaves room for rounding the page size to the
            // printer's resolution.
            EXPECT_NEAR(size.width(), want.width(), 1.0);
            EXPECT_NEAR(size.height(), want.height(), 1.0);
            // Converts points to pixels at 50 dots per inch. An A5 page of 420 x 595 points
            // becomes 291 x 413 pixels, small enough to smooth out slight differences in how the
            // glyphs are placed.
            const QSize pixels(int(want.width() * 50 / 72), int(want.height() * 50 / 72));
            const QImage a = printed.Document.render(page, pixels);
            const QImage b = exported.Document.render(page, pixels);
            EXPECT_LT(MeanDifference(a, b), 3.0);
            // On a mostly white page, missing text changes the mean difference little; comparing
            // the share of ink to within 0.4 percent of the page catches it.
            EXPECT_NEAR(InkShare(a), InkShare(b), 0.004);
        }
    }
}

// The progress callback gets page numbers counted from 1 and stops the printing by returning
// false. It refuses at page 2, so it must have been called for 1 and 2 and not again, and
// PrintPdfPages must report false.
TEST_F(BookPreviewWindowTest, PrintingStopsWhenCancelled) {
    FBook = BookOf(4, false);
    const auto window = OpenWindow();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("cancelled.pdf")));
    printer.setResolution(300);
    std::vector<int> seen;
    EXPECT_FALSE(PrintPdfPages(*window->Document(), printer, [&](int page, int count) {
        // The total passed along is that of the document, and stays so on the call that cancels.
        EXPECT_EQ(count, window->Document()->pageCount());
        seen.push_back(page);
        return page < 2;
    }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

} // namespace
