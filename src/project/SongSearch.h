#pragma once

#include "music/ChordMarks.h" // LyricsWithoutChords, which the search texts are made of
#include "project/JsonMembers.h"

#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

// Finding songs by what a person remembers of them: a word of the title, an author, a line of
// the lyrics. Matching ignores letter case and treats "ё" as "е", as Russian is mostly written.

/// Text folded for matching: case folded, "ё" (any case) as "е".
QString FoldSearchText(const QString& Text);

/// The folded text a song is found by: its title, lyricist, composer and lyrics without chords,
/// one per line, so that a search never matches across two of them.
QString SongSearchText(const TJson& Song);

/// The folded search texts of every song of a book, in book order.
std::vector<QString> BookSearchTexts(const TJson& Book);

/// The positions (0-based, ascending) of the songs whose search text contains Query; every
/// song when Query is blank. Query is trimmed and folded here; SearchTexts come from
/// SongSearchText.
std::vector<int> MatchingSongs(const std::vector<QString>& SearchTexts, const QString& Query);

/// The folded search texts of a book, kept between searches: a song's text is made again only
/// when the members it is made from changed, so a book that changed in one song (or only in
/// its order) costs one fold, not one per song.
class TSongSearchCache {
public:
    /// Takes the songs of Book: afterwards Texts() holds their folded texts, in book order.
    void Update(const TJson& Book);
    /// The folded texts of the songs of the book last given to Update.
    const std::vector<QString>& Texts() const { return FTexts; }

private:
    /// Each song's stored members the search text is made from, exactly, as the key.
    std::unordered_map<std::string, QString> FByMembers;
    std::vector<QString> FTexts;
};
