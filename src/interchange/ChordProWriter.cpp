/*
 * Turns a song or a whole book, held as JSON, into ChordPro text and saves it. The text of a song
 * is built in one string, in a fixed order: heading directives, fingerings, then lyrics. The
 * instrument directive stays out of the song text, so the book and the single-song export each put
 * it once at the very top. Values pass through the shared syntax helpers for escaping, and a
 * remark is read back before it is written as a comment.
 */
#include "interchange/ChordProWriter.h"

#include "chords/GuitarChords.h"
#include "interchange/ChordProSyntax.h"
#include "music/LyricText.h"
#include "music/MusicTheory.h"
#include "platform/FileSystem.h"
#include "project/SongbookProject.h"

namespace {

// A directive value stays on its line.
QString OneLine(const QString& value) {
    QString line = TrimBlank(value);
    // Each break character becomes one space, so "a\r\nb" comes out with two spaces between the
    // letters.
    for (QChar& ch : line)
        if (ch == u'\r' || ch == u'\n')
            ch = u' ';
    return line;
}

QString DirectiveText(const char* name, const QString& value, bool lyric) {
    return u'{' + QLatin1String(name) + QLatin1String(": ") +
           ChordProValueText(OneLine(value), lyric) + u'}';
}

void Directive(QString& out, const char* name, const QString& value) {
    out += DirectiveText(name, value, false) + u'\n';
}

// A lyric line as ChordPro: a remark in parentheses alone on its line is the comment it
// came from, when reading that comment gives the line back; any other line is lyrics.
QString LyricLine(const QString& line) {
    // The size test leaves "()" as lyrics, since it would make a comment with no text.
    if (line.size() > 2 && line.front() == u'(' && line.back() == u')' && line == TrimBlank(line)) {
        const QString comment = DirectiveText("comment", line.mid(1, line.size() - 2), true);
        TChordProDirective d;
        qsizetype end = 0;
        // The comment is parsed again and must give exactly the same line. "((x))" fails: its
        // comment text "(x)" is already wrapped, so it would come back as "(x)", and the line is
        // written as lyrics instead.
        if (ReadChordProDirective(comment, 0, d, end) && end == comment.size() &&
            CommentRemark(LyricFromChordPro(d.Value)) == line)
            return comment;
    }
    return ChordProLyricLine(line);
}

// {define: NAME base-fret N frets ...}; ChordPro counts the frets from the base fret.
QString DefineLine(const QString& name, const TFingering& f) {
    QString line = QStringLiteral("{define: %1 base-fret %2 frets").arg(name).arg(f.FirstFret);
    for (int s = 0; s < f.Strings; ++s) {
        const int fret = f.Frets[s];
        line += u' ';
        // With first fret 5, a string held at fret 7 is written as 7 - 5 + 1 = 3. An open string
        // stays 0, and a negative fret is written as x.
        line +=
            fret < 0 ? QStringLiteral("x") : QString::number(fret > 0 ? fret - f.FirstFret + 1 : 0);
    }
    return line + QLatin1String("}\n");
}

void Defines(QString& out, const TJson& song, const TInstrument& instrument) {
    const TJson& custom = SongCustomDiagrams(song);
    for (auto it = custom.begin(); it != custom.end(); ++it) {
        const QString key = JsonStringToQString(it.key());
        // The name as the reader turns it back into this key; unreadable chords keep their text.
        const QString name = key.startsWith(u'?') ? key.mid(1) : key;
        // A space or a closing brace in the name would break the define line, so such chords get
        // none.
        if (name.isEmpty() || name.contains(u' ') || name.contains(u'}') || !it->is_array())
            continue;
        const QString choice = SongDiagramChoice(song, key);
        QString chosen;
        for (const TJson& element : *it) {
            TFingering f;
            if (!TryReadCustomFingering(key, element, f, instrument))
                continue;
            // The chosen fingering is held back until the loop ends; when no ID matches, the
            // others simply keep their stored order.
            if (f.ID == choice)
                chosen = DefineLine(name, f);
            else
                out += DefineLine(name, f);
        }
        out += chosen;
    }
}

// {x_instrument: ID} for a book of another instrument than the six-string guitar; nothing
// for the guitar, so its files stay as they were.
QString InstrumentDirective(const TInstrument& instrument) {
    QString out;
    // This compares addresses, not contents: a copy of the guitar's instrument would get the
    // directive.
    if (&instrument != &GuitarInstrument())
        Directive(out, "x_instrument", QLatin1String(instrument.ID));
    return out;
}

} // namespace

QString ChordProSongText(const TJson& song, const TInstrument& instrument) {
    QString out;
    Directive(out, "title", ReadStr(song, "title"));
    const QString authors = TrimBlank(ReadStr(song, "authors"));
    const QString composer = TrimBlank(ReadStr(song, "composer"));
    if (SongSameAuthor(song)) {
        if (!authors.isEmpty())
            Directive(out, "artist", authors);
    } else {
        if (!authors.isEmpty())
            Directive(out, "lyricist", authors);
        if (!composer.isEmpty())
            Directive(out, "composer", composer);
    }
    QStringList keys;
    FillKeyNames(keys, false);
    Directive(out, "key", keys[SongKeyIndex(song)]);
    if (const int capo = SongCapo(song); capo > 0)
        Directive(out, "capo", QString::number(capo));
    // The lyrics are converted from this spelling below, so x_notation is what still records the
    // song's own.
    const bool useH = SongUseH(song);
    Directive(out, "x_notation", SongNotation(song));
    const QString date = TrimBlank(ReadStr(song, "compositionDate"));
    if (!date.isEmpty())
        Directive(out, "x_composition_date", date);
    Defines(out, song, instrument);

    QStringList lines =
        SplitLyricLines(ConvertLyricsNotation(ReadStr(song, "lyrics"), useH, false));
    // Only blank lines at the end go; those between verses stay.
    while (!lines.isEmpty() && TrimBlank(lines.back()).isEmpty())
        lines.removeLast();
    for (const QString& line : std::as_const(lines))
        out += LyricLine(line) + u'\n';
    return out;
}

QString ChordProBookText(const TJson& book) {
    const TInstrument& instrument = InstrumentOrGuitar(CoverInstrument(BookCover(book)));
    QString out = InstrumentDirective(instrument);
    bool first = true;
    for (const TJson& song : BookSongs(book)) {
        if (!first)
            out += QLatin1String("{new_song}\n");
        first = false;
        out += ChordProSongText(song, instrument);
    }
    return out;
}

void ExportSongChordPro(const TJson& song, const QString& path, const TInstrument& instrument) {
    WriteFileAtomically(
        path, (InstrumentDirective(instrument) + ChordProSongText(song, instrument)).toUtf8());
}

void ExportBookChordPro(const TJson& book, const QString& path) {
    WriteFileAtomically(path, ChordProBookText(book).toUtf8());
}
