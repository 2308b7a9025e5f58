#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Reading lyrics paragraph by paragraph (a paragraph is the lines between blank lines), so that
// a printed song shows its form: section labels, choruses and remarks to the player. The song
// PDF, the song image and the draft preview all set them off by this reading.

/// What a lyric line is to the reader.
enum class TLyricLineRole {
    Lyric,  ///< a sung line, possibly after a label ("Припев: Ой, то…")
    Blank,  ///< a line of blanks, between paragraphs
    Label,  ///< a line that is only a section label: "Припев:", "Verse 1", "Intro"
    Remark, ///< a whole line in parentheses or brackets holding no chord: "(2 раза)", "[x2]"
};

/// One lyric line as the reader sees it.
struct TLyricParagraphLine {
    TLyricLineRole Role = TLyricLineRole::Lyric;
    /// The characters of the section label the line starts with, printed bold: the whole line
    /// for a Label, 0 for a line without one. No chord mark lies within them.
    qsizetype LabelLength = 0;
    /// The line belongs to a chorus paragraph (one whose first line starts with a chorus label).
    bool Chorus = false;
    /// The line as it is printed: a remark in brackets ("[x2]") gets its bracket escaped, so
    /// that it prints as written instead of as a chord mark; every other line as given.
    QString Text;
};

/// Reads the lines (tabs already expanded) of a song's lyrics, one result per line.
std::vector<TLyricParagraphLine> ReadLyricParagraphs(const QStringList& lines);

/// True for a whole line in parentheses or brackets that holds no chord: "(2 раза)",
/// "(Припев)", "[x2]", "[Припев]". An escaped bracket ("\[x2]") counts as a bracket; "[Am]",
/// "[N.C.]" and "(Am [Dm])" do not.
bool IsRemarkLine(const QString& line);

/// A remark line (IsRemarkLine) written so that it prints as it reads: the "[" of a remark in
/// brackets escaped ("[x2]" gives "\[x2]"), so that it is no chord mark; others unchanged.
QString RemarkAsPrinted(const QString& remark);

/// True when a text without chord marks (LyricsWithoutChords) holds no word that is sung: only
/// chords written as words, repeat signs, bars and other signs ("| Am | Dm |", "Am  G  x2"), or
/// nothing at all.
bool HoldsOnlyChordWords(const QString& text);
