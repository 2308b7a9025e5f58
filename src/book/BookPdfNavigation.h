#pragma once

#include "book/BookPdfExport.h"
#include "project/JsonMembers.h"

#include <QString>

#include <vector>

class TPdfDocument;

// How a reader finds their way in the songbook PDF: bookmarks, links from the contents and the
// index to the songs, and the title a viewer shows.

/// The title of the songbook file: the cover title trimmed, else the project file's name without
/// folder and extension, else empty (no title).
QString BookDocumentTitle(const TJson& Book, const QString& ProjectFile);

/// Where the pages of the songbook went, as the export computed them.
struct TBookPageMap {
    int FirstContentsPage = 0;   ///< zero-based
    std::vector<int> StartPages; ///< 1-based first page of every song, in book order
    int FirstIndexPage = -1;     ///< zero-based; -1 without an index
};

/// Bookmarks "Содержание" / "Contents" to the first contents page, one per song with its title
/// (as the contents show it) to its first page in book order, and "Алфавитный указатель" /
/// "Index" to the first index page when there is one.
void AddBookBookmarks(TPdfDocument& Document, const TJson& Book, const TBookPageMap& Pages);
