#include "music/LyricsOnly.h"

#include "music/ChordMarks.h"
#include "music/LyricParagraphs.h"
#include "music/LyricText.h"

#include <QStringList>

namespace {

/// The leading blanks of a line.
qsizetype LeadingBlanks(const QString& line) {
    qsizetype n = 0;
    while (n < line.size() && IsBlankChar(line[n]))
        ++n;
    return n;
}

/// A line without its chord marks and without the blanks that only made room for the chords:
/// the line's own indent stays, runs of blanks inside it become one.
QString WithoutMarks(const QString& line) {
    const qsizetype indent = LeadingBlanks(line);
    const QString words = TrimBlank(RemoveChordMarks(line));
    QString text = line.left(indent);
    text.reserve(indent + words.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        if (!(words[i] == u' ' && i > 0 && words[i - 1] == u' '))
            text += words[i];
    return text;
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
        if (IsTabStaffLine(line)) {
            paragraph.LostChords = true;
            continue;
        }
        if (IsRemarkLine(line)) {
            paragraph.Lines << RemarkAsPrinted(TrimBlankRight(line));
            paragraph.Sung = true;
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
