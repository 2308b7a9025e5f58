#include "music/ChordMarks.h"

#include "music/LyricText.h"
#include "music/MusicTheory.h"

namespace {

// The text inside the parentheses of an optional chord, or the text itself.
QStringView WithoutParentheses(QStringView s) {
    if (s.size() > 2 && s.front() == u'(' && s.back() == u')')
        return TrimBlankView(s.sliced(1, s.size() - 2));
    return s;
}

// "Chorus", "Bridge 2", "Coda:": a section's name, which no chord symbol starts with.
bool IsSectionLabel(QStringView text) {
    return SectionLabelLength(text.toString()) > 0;
}

} // namespace

TMarkKind ChordMarkKind(QStringView mark, bool useH) {
    const QStringView text = TrimBlankView(mark);
    if (text.startsWith(u'*'))
        return TMarkKind::Annotation;
    const QStringView chord = WithoutParentheses(text);
    if (chord.isEmpty() || IsSectionLabel(chord))
        return TMarkKind::Other;
    const char16_t first = chord.front().unicode();
    return (first >= u'A' && first <= u'G') || (useH && first == u'H') ? TMarkKind::Chord
                                                                       : TMarkKind::Other;
}

QString MarkChordSymbol(QStringView mark) {
    QStringView chord = WithoutParentheses(TrimBlankView(mark));
    // "D*": sheets star a chord played in another voicing; the diagram is the chord's own.
    while (chord.size() > 1 && chord.back() == u'*')
        chord.chop(1);
    return chord.toString();
}

QString MarkShownText(QStringView mark) {
    const QStringView text = TrimBlankView(mark);
    return text.startsWith(u'*') ? TrimBlankView(text.sliced(1)).toString() : mark.toString();
}

QString LineSectionLabel(QStringView line) {
    const QStringView text = TrimBlankView(line);
    if (text.size() < 3 || text.front() != u'[' || text.back() != u']')
        return QString();
    const QStringView inside = TrimBlankView(text.sliced(1, text.size() - 2));
    if (inside.contains(u'[') || inside.contains(u']') || !IsSectionLabel(inside))
        return QString();
    return inside.toString();
}

QString RemoveChordMarks(const QString& Lyrics) {
    QString text;
    text.reserve(Lyrics.size());
    const QStringView lyrics(Lyrics);
    qsizetype copied = 0;
    ForEachChordMark(lyrics, [&](qsizetype open, qsizetype close) {
        text += lyrics.sliced(copied, open - copied);
        copied = close + 1;
    });
    text += lyrics.sliced(copied);
    return text;
}

QString LyricsWithoutChords(const QString& Lyrics) {
    // No mark follows a backslash (that would be an escape), so removing the marks makes no
    // new escapes: the ones left are the lyrics' own brackets.
    return RemoveChordMarks(Lyrics).replace(QStringLiteral("\\["), QStringLiteral("["));
}
