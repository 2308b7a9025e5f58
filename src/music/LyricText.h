#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Text rules of lyrics that reading, showing and printing a song all share: what counts as
// blank, trimming, lyric lines, tab stops, screen columns and characters that stay in one piece.

/// A space or a control character (code units up to U+0020).
bool IsBlankChar(QChar ch);

/// The text without spaces and control characters at both ends.
QString TrimBlank(const QString& s);

/// TrimBlank without a copy: the part of `s` between its blanks at both ends.
QStringView TrimBlankView(QStringView s);

/// The text without spaces and control characters at its end; leading ones stay.
QString TrimBlankRight(const QString& s);

/// The lines of a text split at CR LF, CR or LF. A text ending in a break gets an empty last
/// line, which is blank like any other trailing blank line.
QStringList SplitLyricLines(const QString& text);

/// Tab stops stand at every multiple of this many text columns.
constexpr int TabColumns = 8;

/// The text with each tab replaced by spaces up to the next tab stop. A character takes one
/// column (a surrogate pair too); combining marks and invisible characters take none, as on
/// the screen. Used wherever a song is shown or printed; the stored text keeps its tabs.
QString ExpandTabs(const QString& text);

/// ExpandTabs for a lyric line: chord marks take no columns (the chords stand above the text)
/// and the escape "\[" takes one, so chords stay over the syllables they were aligned to.
QString ExpandLyricTabs(const QString& line);

/// The length in UTF-16 units of the character at p: 2 for a surrogate pair, which must never
/// be split over two cells or rows, else 1.
qsizetype CharLengthAt(const QString& s, qsizetype p);

/// Whether the character at p (`length` UTF-16 units) moves the text on by a column: combining
/// marks and invisible characters stand on the column before them.
bool TakesColumn(const QString& s, qsizetype p, qsizetype length);

/// The columns a line without tabs takes on the screen (see TakesColumn).
qsizetype TextColumns(const QString& s);

/// Walks a line from left to right, finding where its screen columns start (see TakesColumn).
/// One walk over a line serves all its chords, so long lines stay linear.
class TColumnWalker {
public:
    /// `s` must outlive the walker and stay unchanged while it is used.
    explicit TColumnWalker(const QString& s) : FText(s) {}

    /// Where the character shown at `column` starts, past the combining marks of the one before
    /// it; a column beyond the text gives the text's size plus the missing columns. Columns
    /// must not decrease from one call to the next.
    qsizetype IndexAt(qsizetype column);

private:
    const QString& FText;
    qsizetype FPos = 0;
    qsizetype FColumn = 0;
};

/// The chord marks of one lyric line, found once before the line is placed.
struct TLyricChordMarks {
    explicit TLyricChordMarks(QStringView line);

    /// CloseAt[p] is the position of the "]" that closes a mark opened at p, or -1.
    std::vector<qsizetype> CloseAt;
    /// Whether the line has a chord mark at all (its rows are then chord rows).
    bool Any = false;
};

/// The length of the section label a line starts with, such as "Припев:", "Verse 2" or "Intro"
/// (a known section name in Russian or English such as "Интро" or "Предприпев", or a chorus
/// shortened as "Пр.", "Ref." or "Rf."; an optional number and an optional colon or full stop, then
/// a blank or the end), or 0 when the line starts with none.
qsizetype SectionLabelLength(const QString& line);

/// True when the section label the line starts with (SectionLabelLength) names a chorus:
/// "Припев", "Пр.", "Chorus", "Refrain", "Ref.", "Rf.", in any case, numbered or not.
bool StartsWithChorusLabel(const QString& line);

/// True for a repeat written beside lyrics, chords or a staff: "x2", "3x", "(x4)".
bool IsRepeatSign(QStringView word);

/// Where a repeat count written at the end of a line begins: "x2", "(x2)", "2x", "×3", "- 3 раза",
/// "> 2 раза", "(2 раза)", "3 times" after a blank (or alone); the line's length when there is
/// none.
qsizetype RepeatCountStart(QStringView line);

/// True for a line that tells the strumming and is not sung: one that starts with "Схема боя",
/// "Бой", "Ритм", "Strumming", "Strum" or "Rhythm" and a colon, or one made of arrows (↓ ↑ and
/// the like), with rests and accents ("*", "x", "-", "."), parentheses and blanks.
bool IsStrummingLine(const QString& line);

/// True when the line is one line of a guitar tab staff, such as "e|--0--3--|", "|---0--2---|"
/// or "-----5-----": an optional string name (a note letter) and then only dashes, fret digits,
/// bars and the signs of playing (h p b r s t / \ ~ x ( ) < > * . : ^ =), at least three dashes
/// and a dash for every four characters; a repeat such as "x2" may follow after blanks. Such a
/// line is kept and printed as written, on one row.
bool IsTabStaffLine(const QString& line);
