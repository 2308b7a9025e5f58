#pragma once

#include "export/SongPdfLayout.h"
#include "project/JsonMembers.h"

#include <vector>

class TPdfDocument;

// The songbook's paper-saving page flow: songs follow one another on shared pages instead of
// each starting a new one.

/// Appends the songs of the array Songs to Document, the first on a new page. A song begins on
/// the page where the previous one ended, after a gap with a thin grey rule, when all of it fits
/// there; else a song that fits one page begins a new page; else (a song longer than a page) it
/// begins where the previous one ended when its heading and four rows fit there. Every page gets
/// its number (when the profile asks for them) and is handed to compression once it is full.
/// Returns, by song, the 1-based number of the page that holds its heading; EndPages, when
/// given, receives by song the 1-based number of its last page. Throws what laying out a song
/// throws.
std::vector<int> AddCompactSongPages(TPdfDocument& Document, const TJson& Songs,
                                     const TPdfPageProfile& Profile,
                                     std::vector<int>* EndPages = nullptr);
