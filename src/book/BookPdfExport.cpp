// The songbook PDF: cover picture, blank pages for double-sided printing, contents and songs.
#include "book/BookPdfExport.h"

#include "book/BookPdfCompactFlow.h"
#include "book/BookPdfIndex.h"
#include "book/BookPdfNavigation.h"
#include "book/BookPdfSpreadFlow.h"
#include "book/BookletImposition.h"
#include "book/CoverArtwork.h"
#include "book/CoverDrawing.h"
#include "chords/Instruments.h"
#include "export/SongEditions.h"
#include "export/SongPdfExport.h"
#include "export/SongPdfSpreadFlow.h"
#include "language/AppLanguage.h"
#include "pdf/PdfDocument.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "project/SongbookProject.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace {

/// The resolution the cover picture is drawn at.
constexpr double kCoverDpi = 300;

void CheckBookProfile(const TPdfPageProfile& Profile) {
    // The cover is laid out for an A5 page only.
    if (Profile.WidthMM != 148 || Profile.HeightMM != 210)
        throw EAppError(
            QStringLiteral("The current book cover renderer requires an A5 page profile"));
    CheckPageProfile(Profile);
}

int CoverPixels(double mm, double dpi) {
    return int(std::lround(mm * dpi / 25.4));
}

// The cover's stored picture, read at least as large as the print needs it. A cover in the
// text layout never decodes its stored image, so a damaged one cannot stop the export.
QImage CoverArtwork(const TJson& Cover, const TPdfPageProfile& Profile) {
    if (CoverImageMode(Cover) == QLatin1String("text"))
        return QImage();
    return DecodeCoverImage(
        ReadStr(Cover, "imageData"),
        QSize(CoverPixels(Profile.WidthMM, kCoverDpi), CoverPixels(Profile.HeightMM, kCoverDpi)));
}

// The cover as one picture of the page at Dpi.
QImage CoverBitmap(const TJson& Cover, const QImage& Artwork, const TPdfPageProfile& Profile,
                   double Dpi) {
    QImage bitmap(CoverPixels(Profile.WidthMM, Dpi), CoverPixels(Profile.HeightMM, Dpi),
                  QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    DrawCover(painter, bitmap.rect(), &Cover, Artwork);
    painter.end();
    return bitmap;
}

} // namespace

QStringList ExportBookPDF(const TJson* Book, const QString& FileName,
                          const TPdfPageProfile& Profile, const TBookExportOptions& Options) {
    return ExportBookPDF(Book, FileName, Profile, Options, QString());
}

QStringList ExportBookPDF(const TJson* Book, const QString& FileName,
                          const TPdfPageProfile& Profile, const TBookExportOptions& Options,
                          const QString& ProjectFile, int* PageTurns) {
    TBookPdfImage image = BuildBookPDF(Book, Profile, Options, ProjectFile);
    WriteFileAtomically(FileName, image.Bytes);
    if (PageTurns)
        *PageTurns = image.PageTurns;
    return image.Warnings;
}

TBookPdfImage BuildBookPDF(const TJson* Book, const TPdfPageProfile& Profile,
                           const TBookExportOptions& Options, const QString& ProjectFile,
                           const TBookCoverDraftReady& CoverDraft) {
    // The preview makes the book on its own thread while a command of the window may export it
    // too; the font service's FreeType library must not open faces from two threads at once.
    static std::mutex oneBookAtATime;
    const std::lock_guard<std::mutex> lock(oneBookAtATime);
    CheckBookProfile(Profile);
    if (!Book || !Book->is_object())
        throw EAppError(QStringLiteral("Songbook is missing"));

    // The lyrics-only edition is the same book with its songs filtered before the layout.
    const TJson& stored = *Book;
    const bool lyricsOnly = Options.LyricsOnly || CoverLyricsOnly(BookCover(stored));
    const TJson filtered = lyricsOnly ? LyricsOnlyBook(stored) : TJson();
    const TJson& book = lyricsOnly ? filtered : stored;
    const TJson& cover = BookCover(book);
    TPdfPageProfile profile = Profile;
    profile.StyledSections = Profile.StyledSections || CoverStyledSections(cover);
    profile.LyricsOnly = lyricsOnly;
    profile.Instrument = CoverInstrument(cover);

    const double pageWidth = MMToPoints(profile.WidthMM);
    const double pageHeight = MMToPoints(profile.HeightMM);
    TPdfDocument document(pageWidth, pageHeight);
    // Every text of the book beyond the songs' own pages repeats a song's title, whose
    // characters the song and the contents report with the song's name.
    const TMissingCharacterPlace repeated(document, [](char32_t) { return QString(); });
    const TJson& songs = BookSongs(book);
    const bool duplex = CoverDuplexPrint(cover);

    // Every finished page is compressed on another core while the following ones are laid out;
    // the cover picture, by far the largest stream, goes first.
    {
        QImage bitmap;
        {
            // The stored picture is let go before the page takes the drawn one.
            const QImage artwork = CoverArtwork(cover, profile);
            // The draft goes first: a viewer waiting for a picture need not wait for the cover
            // drawn at full size.
            if (CoverDraft)
                CoverDraft({CoverBitmap(cover, artwork, profile, kCoverDraftDpi),
                            QSizeF(pageWidth, pageHeight), duplex,
                            Options.Booklet || CoverBookletPrint(cover)});
            bitmap = CoverBitmap(cover, artwork, profile, kCoverDpi);
        }
        document.NewPage();
        document.BitmapImage(0, 0, pageWidth, pageHeight, bitmap);
        document.FinishPage(0);
    }
    if (duplex)
        document.NewPage(); // the blank reverse of the cover

    const int firstContentsPage = document.PageCount();
    std::vector<TContentsLine> lines;
    const bool withIndex = Options.Index || CoverAlphabeticalIndex(cover);
    const int contentsPages = LayoutContents(document, book, profile, lines, withIndex);
    for (int k = 0; k < contentsPages; ++k)
        document.NewPage();
    // Page numbers count from 1, so an even count puts the first song on an odd page.
    if (duplex && !songs.empty() && document.PageCount() % 2 == 1)
        document.NewPage();

    TBookPdfImage result;
    result.Duplex = duplex;
    result.Booklet = Options.Booklet || CoverBookletPrint(cover);
    const bool compact = Options.Compact || CoverCompactLayout(cover);
    std::vector<int>& startPages = result.StartPages;
    std::vector<int>& lastPages = result.EndPages;
    if (Options.Spreads || CoverSpreadLayout(cover)) {
        TSongPageSpans spans =
            AddSpreadSongPages(document, songs, profile, compact, duplex || result.Booklet);
        startPages = std::move(spans.First);
        lastPages = std::move(spans.Last);
    } else if (compact) {
        startPages = AddCompactSongPages(document, songs, profile, &lastPages);
    } else {
        startPages.reserve(songs.size());
        for (const TJson& song : songs) {
            const int firstNumber = document.PageCount() + 1;
            startPages.push_back(firstNumber);
            AddSongPages(&document, song, profile, firstNumber);
            for (int p = firstNumber - 1; p < document.PageCount(); ++p)
                document.FinishPage(p);
            lastPages.push_back(document.PageCount());
        }
    }
    result.PageTurns = PageTurnsInsideSongs(startPages, lastPages, duplex || result.Booklet);

    // The index and the links and bookmarks only need the start pages computed above.
    const TBookIndexPages index =
        withIndex ? AddAlphabeticalIndex(document, book, profile, startPages) : TBookIndexPages();
    // The contents' last line, the index, is numbered like one song more.
    std::vector<int> contentsNumbers = startPages;
    if (index.FirstPage >= 0)
        contentsNumbers.push_back(index.FirstPage + 1);
    DrawContents(document, profile, lines, contentsNumbers, firstContentsPage, contentsPages);
    LinkContentsLines(document, profile, lines, contentsNumbers, firstContentsPage);
    LinkContentsLines(document, profile, index.Lines, startPages, index.FirstPage);
    AddBookBookmarks(document, book, {firstContentsPage, startPages, index.FirstPage});
    document.SetTitle(BookDocumentTitle(book, ProjectFile));

    // The cover carries the option like the double-sided one, so every caller obeys the project.
    result.PageCount = document.PageCount();
    result.Bytes =
        result.Booklet
            ? document.FileImage(BookletImposition(document.PageCount(), pageWidth, pageHeight))
            : document.FileImage();
    result.Warnings = document.MissingCharacterWarnings();
    return result;
}

QString PageTurnsNote(int PageTurns) {
    return Tr("Перелистываний внутри песен: ", "Page turns inside songs: ") +
           QString::number(PageTurns);
}
