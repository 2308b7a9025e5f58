#pragma once

#include "book/BookPdfExport.h"
#include "project/JsonMembers.h"

#include <QString>

#include <vector>

class TPdfDocument;

// The alphabetical index at the end of the songbook: every song's title and, where it differs,
// its first lyric line in italic, sorted for the interface language, each with the song's first
// page. It is laid out and drawn like the table of contents.

/// The first lyric line of a song as the index lists it: the first line that is sung once chord
/// marks are removed (a section label before it dropped; lines of labels alone, remarks in
/// parentheses, repeat signs, tab staves, strumming patterns and chord charts passed over),
/// trimmed, without trailing "," ";" ":" "—" "–"; empty when there is none.
QString IndexFirstLine(const QString& Lyrics);

/// The index entries of Book in printed order: titles (as the contents show them) and first
/// lines that differ from their title. The order is that of the interface language: numbers
/// and punctuation first, then in Russian Cyrillic before Latin, in English Latin before
/// Cyrillic, then other scripts; within a group the language's collation, ignoring letter case,
/// "ё" against "е" and opening quotation marks. Equal entries keep book order.
std::vector<TContentsEntry> AlphabeticalIndexEntries(const TJson& Book);

/// Where the index went: its first page (zero-based, -1 when there is none) and its lines.
struct TBookIndexPages {
    int FirstPage = -1;
    std::vector<TContentsLine> Lines;
};

/// Appends the alphabetical index of Book after the pages so far, from a new page, headed
/// "Алфавитный указатель" / "Index" ("… (продолжение)" / "… (continued)" on further pages),
/// with the song start pages (1-based, by song) as numbers. A book without songs gets none.
TBookIndexPages AddAlphabeticalIndex(TPdfDocument& Document, const TJson& Book,
                                     const TPdfPageProfile& Profile,
                                     const std::vector<int>& StartPages);
