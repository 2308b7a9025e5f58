#pragma once

#include "language/AppLanguage.h"
#include "music/ChordMarks.h"
#include "music/LyricText.h"
#include "platform/AppError.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <utility>
#include <vector>

// What the song exports share beyond the lyric-text rules: the faces and sizes of a song, the
// message for a character no face can print, and the walk that places a lyric line's cells.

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
/// The smallest size a tab staff is printed at to keep it on one row; below it the staff wraps.
constexpr int SongTabMinSize = 6;

/// A chorus set off from the verses stands this far in from the lyrics' left edge...
constexpr double SongChorusIndentMM = 5;
/// ...with a vertical rule this far left of its text...
constexpr double SongChorusRuleGapMM = 2;
/// ...this many points thick.
constexpr double SongChorusRuleWidth = 0.75;

/// The parts of a song a printed character can come from.
enum class TSongTextPart { Title, Credits, Lyrics, Date, Diagrams };

/// The warning for a character no face can print (it is printed as "□"), naming the song by its
/// title and the place in it (for the lyrics the 1-based line number), in the interface
/// language, so that the user can find it among hundreds of songs.
QString UnsupportedCharacterInSong(char32_t Code, const QString& Title, TSongTextPart Part,
                                   int Line = 0);

/// Raised by the song layouts for a chord wider than the text column; the exports catch it and
/// raise ChordTooLongInSong, which says where the chord is.
class EChordTooLong : public EAppError {
public:
    EChordTooLong()
        : EAppError(Tr("Название аккорда слишком длинное для строки.",
                       "The chord name is too long for the line.")) {}
};

/// "Название аккорда слишком длинное для строки в песне «X», строка текста N" and its English
/// form: the message for a chord too wide for the line, naming the song and the 1-based line.
QString ChordTooLongInSong(const QString& Title, int Line);

/// Appends the chord marks that stand one after another at p to `pending` as they are printed
/// (MarkShownText, several joined by spaces) and returns where the line goes on after them.
inline qsizetype TakeLyricChords(const QString& line, const TLyricChordMarks& marks, qsizetype p,
                                 QString& pending) {
    for (qsizetype q; p < line.size() && (q = marks.CloseAt[size_t(p)]) >= 0; p = q + 1) {
        // Chords written one after another stand above the same character.
        if (!pending.isEmpty())
            pending += u' ';
        pending += MarkShownText(QStringView(line).sliced(p + 1, q - p - 1));
    }
    return p;
}

/// The printed character at p, which is no chord mark: one code point, or "[" for the escape
/// "\[". `length` receives how much of the line it takes.
inline QStringView LyricCellAt(const QString& line, qsizetype p, qsizetype& length) {
    if (line[p] == u'\\' && p + 1 < line.size() && line[p + 1] == u'[') {
        length = 2;
        return QStringView(u"[");
    }
    length = CharLengthAt(line, p);
    return QStringView(line).sliced(p, length);
}

/// Walks a lyric line as both exports place it, left to right. `cell(text, chords)` gets each
/// character (one code point; "[" for the escape "\[") with the chords written just before it
/// as they are printed (MarkShownText), several joined by spaces; chords after the last character
/// come last with an empty text. `wordStart(p, chords)` comes first for the first character of
/// each word, at p, with the chords over it: a word is what lies between spaces, whatever chord
/// marks stand inside it (ForEachWordCell walks it). `marks` are the line's own.
template <typename TWordStart, typename TCell>
void ForEachLyricCell(const QString& line, const TLyricChordMarks& marks, TWordStart&& wordStart,
                      TCell&& cell) {
    QString pending;
    bool afterSpace = true;
    for (qsizetype p = TakeLyricChords(line, marks, 0, pending); p < line.size();
         p = TakeLyricChords(line, marks, p, pending)) {
        qsizetype length = 0;
        const QStringView text = LyricCellAt(line, p, length);
        const bool space = text == u" ";
        if (afterSpace && !space)
            wordStart(p, std::as_const(pending));
        cell(text, std::as_const(pending));
        pending.clear();
        afterSpace = space;
        p += length;
    }
    if (!pending.isEmpty())
        cell(QStringView(), std::as_const(pending));
}

/// Walks the word whose first character is at p, as ForEachLyricCell places it: `cell(text,
/// chords)` for each of its characters with the chords over it (`chords` over the first), up to
/// the next space or the line end, where chords after the last character come with an empty
/// text. Stops early when `cell` returns false, so that measuring a huge word costs no more than
/// a row.
template <typename TCell>
void ForEachWordCell(const QString& line, const TLyricChordMarks& marks, qsizetype p,
                     QString chords, TCell&& cell) {
    while (p < line.size()) {
        qsizetype length = 0;
        const QStringView text = LyricCellAt(line, p, length);
        if (text == u" " || !cell(text, std::as_const(chords)))
            return;
        chords.clear();
        p = TakeLyricChords(line, marks, p + length, chords);
    }
    if (!chords.isEmpty())
        cell(QStringView(), std::as_const(chords));
}

/// The font size of each lyric line in points: SongLyricSize for a line that is no tab staff;
/// for the lines of a tab staff (IsTabStaffLine, the staff's lines next to each other) the
/// largest whole size from SongLyricSize down to SongTabMinSize at which `fits(line, size)` holds
/// for all of them, so that its strings stay aligned; SongTabMinSize when none fits.
template <typename TFits> std::vector<int> LyricLineSizes(const QStringList& lines, TFits&& fits) {
    std::vector<int> sizes(size_t(lines.size()), SongLyricSize);
    for (qsizetype first = 0; first < lines.size();) {
        qsizetype end = first;
        while (end < lines.size() && IsTabStaffLine(lines[end]))
            ++end;
        if (end == first) {
            ++first;
            continue;
        }
        int size = SongLyricSize;
        const auto staffFits = [&](int at) {
            for (qsizetype i = first; i < end; ++i)
                if (!fits(lines[i], at))
                    return false;
            return true;
        };
        while (size > SongTabMinSize && !staffFits(size))
            --size;
        std::fill(sizes.begin() + first, sizes.begin() + end, size);
        first = end;
    }
    return sizes;
}
