#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>
#include <vector>

// Small text rules shared by the song exports: the faces and sizes of a song, what counts as
// blank, trimming, lyric lines and characters that must stay in one piece.

/// The face of headings, dates and page numbers.
inline const QString SongSansFamily = QStringLiteral("Segoe UI");
/// The face of lyrics and chords, monospaced so that chords stand over their characters.
inline const QString SongMonoFamily = QStringLiteral("Consolas");

/// Font sizes of a song in points, the same in every export.
constexpr int SongTitleSize = 18;
constexpr int SongAuthorSize = 11;
constexpr int SongLyricSize = 11;
constexpr int SongChordSize = 10;
constexpr int SongDateSize = 10;

/// The parts of a song a printed character can come from.
enum class TSongTextPart { Title, Credits, Lyrics, Date, Diagrams };

/// The message for a character no face can print, naming the song by its title and the place
/// in it (for the lyrics the 1-based line number), in the interface language, so that the user
/// can find it among hundreds of songs.
QString UnsupportedCharacterInSong(char32_t Code, const QString& Title, TSongTextPart Part,
                                   int Line = 0);

/// A space or a control character (code units up to U+0020).
bool IsBlankChar(QChar ch);

/// The text without spaces and control characters at both ends.
QString TrimBlank(const QString& s);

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

/// Walks a lyric line as both exports place it, left to right. `cell(text, chords)` gets each
/// character (one code point; "[" for the escape "\[") with the chords written just before it,
/// several joined by spaces; chords after the last character come last with an empty text.
/// `wordStart(p, chords)` comes first for a character at p that starts a word: not a space, and
/// at the line start, after a space or under a chord. `marks` are the line's own.
template <typename TWordStart, typename TCell>
void ForEachLyricCell(const QString& line, const TLyricChordMarks& marks, TWordStart&& wordStart,
                      TCell&& cell) {
    const qsizetype n = line.size();
    QString pending;
    qsizetype p = 0;
    while (p < n) {
        if (line[p] == u'\\' && p + 1 < n && line[p + 1] == u'[') {
            cell(QStringView(u"["), std::as_const(pending));
            pending.clear();
            p += 2;
            continue;
        }
        if (const qsizetype q = marks.CloseAt[size_t(p)]; q >= 0) {
            // Chords written one after another stand above the same character.
            if (!pending.isEmpty())
                pending += u' ';
            pending += QStringView(line).sliced(p + 1, q - p - 1);
            p = q + 1;
            continue;
        }
        if (line[p] != u' ' && (p == 0 || line[p - 1] == u' ' || !pending.isEmpty()))
            wordStart(p, std::as_const(pending));
        const qsizetype length = CharLengthAt(line, p);
        cell(QStringView(line).sliced(p, length), std::as_const(pending));
        pending.clear();
        p += length;
    }
    if (!pending.isEmpty())
        cell(QStringView(), std::as_const(pending));
}
