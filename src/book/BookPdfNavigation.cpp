// Bookmarks and the title of the songbook PDF.
#include "book/BookPdfNavigation.h"

#include "language/AppLanguage.h"
#include "music/LyricText.h"
#include "pdf/PdfDocument.h"
#include "project/ExportCommands.h"
#include "project/SongbookProject.h"

QString BookDocumentTitle(const TJson& Book, const QString& ProjectFile) {
    return BookShownTitle(ReadStr(BookCover(Book), "title"), ProjectFile);
}

void AddBookBookmarks(TPdfDocument& Document, const TJson& Book, const TBookPageMap& Pages) {
    Document.AddBookmark(Tr("Содержание", "Contents"), Pages.FirstContentsPage);
    const TJson& songs = BookSongs(Book);
    // StartPages counts from 1 while AddBookmark gets zero-based pages, so a song starting on page
    // 3 is bookmarked at 2. Testing both sizes keeps a shorter StartPages from being read past its
    // end.
    for (size_t i = 0; i < songs.size() && i < Pages.StartPages.size(); ++i)
        Document.AddBookmark(ContentsTitle(songs[i]), Pages.StartPages[i] - 1);
    // Zero is a valid page, so only a negative value means no index.
    if (Pages.FirstIndexPage >= 0)
        Document.AddBookmark(Tr("Алфавитный указатель", "Index"), Pages.FirstIndexPage);
}
