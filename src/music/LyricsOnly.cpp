#include "music/LyricsOnly.h"

#include "music/ChordMarks.h"
#include "music/LyricParagraphs.h"
#include "music/LyricText.h"
#include "music/Transposition.h"

#include <QStringList>

#include <algorithm>

namespace {

/// The leading blanks of a line.
qsizetype LeadingBlanks(const QString& line) {
    qsizetype n = 0;
    while (n < line.size() && IsBlankChar(line[n]))
        ++n;
    return n;
}

/// A bar line or repeat bar of a chord row: "|", "||:", ":||".
bool IsBarWord(QStringView word) {
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c == u'|' || c == u':'; });
}

/// A line without its chord marks and without what only made room for the chords: the line's
/// own indent stays, runs of blanks inside it become one, and the bars of a line that held
/// chords go ("| [Am] | [F] (к проигрышу) |" keeps "(к проигрышу)"), and so does a times sign
/// ending such a line, whose count was written as a mark ("| [D] [A] :|| x [2]").
QString WithoutMarks(const QString& line) {
    const QString words = RemoveChordMarks(line);
    const bool hadMarks = words.size() != line.size();
    QList<QStringView> kept;
    for (const QStringView word : QStringView(words).tokenize(u' ', Qt::SkipEmptyParts))
        if (!hadMarks || !IsBarWord(word))
            kept << word;
    if (hadMarks && !kept.isEmpty() && kept.back().size() == 1 &&
        QStringView(u"xXхХ\u00d7").contains(kept.back().front()))
        kept.removeLast();
    QString text = line.left(LeadingBlanks(line));
    for (qsizetype k = 0; k < kept.size(); ++k) {
        if (k > 0)
            text += u' ';
        text += kept[k];
    }
    return text;
}

/// One fret of a chord chart written out in words: "x", "o" or a fret number.
bool IsFretWord(QStringView word) {
    if (word.size() == 1 && QStringView(u"xXoO").contains(word[0]))
        return true;
    return (word.size() == 1 || word.size() == 2) &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

/// The frets of a chord chart run together, one character a string: "x02210", "0003".
bool IsFretRun(QStringView word) {
    return word.size() >= 4 && word.size() <= 7 &&
           std::all_of(word.begin(), word.end(),
                       [](QChar c) { return c.isDigit() || QStringView(u"xXoO").contains(c); }) &&
           std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

/// A line that only charts chords for the player: one or more chord names, each followed by
/// its frets ("Am - x 0 2 2 1 0", "Am: x02210", "[Am] x02210  E 022100").
bool IsChordChartLine(const QString& line) {
    const QList<QStringView> words =
        QStringView(line).tokenize(u' ', Qt::SkipEmptyParts).toContainer();
    qsizetype i = 0;
    const qsizetype n = words.size();
    while (i < n) {
        QStringView name = words[i++];
        if (name.size() > 2 && name.front() == u'[' && name.back() == u']')
            name = name.sliced(1, name.size() - 2);
        else if (name.endsWith(u':') || name.endsWith(u'='))
            name.chop(1);
        if (name.isEmpty() || !LooksLikeChord(name))
            return false;
        if (i < n && words[i].size() == 1 && QStringView(u"-\u2013\u2014:=").contains(words[i][0]))
            ++i;
        if (i < n && IsFretRun(words[i])) {
            ++i;
            continue;
        }
        qsizetype frets = 0;
        while (i < n && frets < 7 && IsFretWord(words[i])) {
            ++i;
            ++frets;
        }
        if (frets < 4)
            return false;
    }
    return n > 0;
}

/// One paragraph being filtered.
struct TParagraph {
    QStringList Lines;
    bool LostChords = false; ///< something only for the player was taken out
    bool Sung = false;       ///< holds a line that is not only a label
};

} // namespace

QString LyricsOnlyText(const QString& lyrics) {
    QStringList kept;
    TParagraph paragraph;
    const auto endParagraph = [&] {
        // A part that was only played, such as "Проигрыш:" over a row of chords, is left out.
        if (!paragraph.Lines.isEmpty() && (paragraph.Sung || !paragraph.LostChords)) {
            if (!kept.isEmpty())
                kept << QString();
            kept << paragraph.Lines;
        }
        paragraph = TParagraph();
    };
    for (const QString& line : SplitLyricLines(lyrics)) {
        if (TrimBlankView(line).isEmpty()) {
            endParagraph();
            continue;
        }
        if (IsTabStaffLine(line) || IsChordChartLine(ExpandTabs(line))) {
            paragraph.LostChords = true;
            continue;
        }
        if (IsRemarkLine(line)) {
            // A remark that opens a paragraph heads it like a label ("(Outro)", "(Chord
            // legend)"): it goes with a part that was only played. Further down it is a cue.
            if (!paragraph.Lines.isEmpty())
                paragraph.Sung = true;
            paragraph.Lines << RemarkAsPrinted(TrimBlankRight(line));
            continue;
        }
        QString text = WithoutMarks(line);
        if (text != TrimBlankRight(line))
            paragraph.LostChords = true;
        const qsizetype label = SectionLabelLength(text);
        if (HoldsOnlyChordWords(LyricsWithoutChords(text.mid(label)))) {
            if (label == 0) {
                paragraph.LostChords = true;
                continue;
            }
            if (text.size() > label)
                paragraph.LostChords = true;
            text = text.left(label);
        } else {
            paragraph.Sung = true;
        }
        paragraph.Lines << text;
    }
    endParagraph();
    return kept.join(u'\n');
}
