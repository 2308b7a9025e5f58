#include "interchange/ChordProReader.h"

#include "chords/GuitarChords.h"
#include "language/AppLanguage.h"
#include "music/ChordMarks.h"
#include "music/LyricText.h"
#include "music/MusicTheory.h"
#include "music/Transposition.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "project/SongbookProject.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

namespace {

/// The directives this reader acts on, under their canonical names.
enum class TDirectiveKind {
    Title,
    Subtitle,
    Artist,
    Lyricist,
    Composer,
    Key,
    Capo,
    Comment,
    ChorusRecall,
    StartChorus,
    StartVerse,
    StartBridge,
    StartTab,
    StartGrid,
    EndSection,
    NewSong,
    Define,
    Notation,
    CompositionDate,
    Year,
    Meta,
    Transpose,
    Ignored, ///< layout and print settings that have no place in a songbook song
};

const QHash<QString, TDirectiveKind>& DirectiveKinds() {
    static const QHash<QString, TDirectiveKind> kinds = [] {
        using K = TDirectiveKind;
        QHash<QString, TDirectiveKind> k;
        const auto add = [&](std::initializer_list<const char*> names, K kind) {
            for (const char* name : names)
                k.insert(QLatin1String(name), kind);
        };
        add({"title", "t"}, K::Title);
        add({"subtitle", "st"}, K::Subtitle);
        add({"artist"}, K::Artist);
        add({"lyricist"}, K::Lyricist);
        add({"composer"}, K::Composer);
        add({"key"}, K::Key);
        add({"capo"}, K::Capo);
        add({"comment", "c", "comment_italic", "ci", "comment_box", "cb", "highlight", "gc",
             "guitar_comment"},
            K::Comment);
        add({"chorus"}, K::ChorusRecall);
        add({"start_of_chorus", "soc"}, K::StartChorus);
        add({"start_of_verse", "sov"}, K::StartVerse);
        add({"start_of_bridge", "sob"}, K::StartBridge);
        add({"start_of_tab", "sot"}, K::StartTab);
        add({"start_of_grid", "sog"}, K::StartGrid);
        add({"end_of_chorus", "eoc", "end_of_verse", "eov", "end_of_bridge", "eob", "end_of_tab",
             "eot", "end_of_grid", "eog"},
            K::EndSection);
        add({"new_song", "ns"}, K::NewSong);
        add({"define"}, K::Define);
        add({"x_notation"}, K::Notation);
        add({"x_composition_date"}, K::CompositionDate);
        add({"year"}, K::Year);
        add({"meta"}, K::Meta);
        add({"transpose"}, K::Transpose);
        add({"chord",       "new_page",
             "np",          "new_physical_page",
             "npp",         "column_break",
             "colb",        "columns",
             "col",         "pagetype",
             "titles",      "textfont",
             "textsize",    "textcolour",
             "chordfont",   "chordsize",
             "chordcolour", "tabfont",
             "tabsize",     "tabcolour",
             "album",       "copyright",
             "arranger",    "tempo",
             "time",        "duration",
             "sorttitle",   "image",
             "grid",        "g",
             "no_grid",     "ng",
             "diagrams"},
            K::Ignored);
        return k;
    }();
    return kinds;
}

struct TDirective {
    QString Name;
    QString Value;
};

// The directive of a line that starts with "{" (after blanks). The body ends at the last "}" of
// the line, or at the line end when the brace is never closed.
bool ReadDirective(const QString& line, TDirective& d) {
    const QString trimmed = TrimBlank(line);
    if (!trimmed.startsWith(u'{'))
        return false;
    const qsizetype close = trimmed.lastIndexOf(u'}');
    const QString body = close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1);
    qsizetype p = 0;
    while (p < body.size() && body[p] != u':' && !IsBlankChar(body[p]))
        ++p;
    d.Name = body.left(p).toLower();
    d.Value = TrimBlank(body.mid(p));
    if (d.Value.startsWith(u':'))
        d.Value = TrimBlank(d.Value.mid(1));
    return !d.Name.isEmpty();
}

// A section label: plain text or the attribute form label="Chorus 2".
QString SectionLabel(const QString& value) {
    if (!value.startsWith(QLatin1String("label=")))
        return value;
    QString label = value.mid(6);
    if (label.size() >= 2 && (label.front() == u'"' || label.front() == u'\'') &&
        label.back() == label.front())
        label = label.mid(1, label.size() - 2);
    return label;
}

// "[" in a tab or grid is drawing, not a chord.
QString EscapeBrackets(const QString& line) {
    QString escaped = line;
    escaped.replace(QStringLiteral("["), QStringLiteral("\\["));
    return escaped;
}

// The kinds of block whose lines are kept as written: drawings and notations, not lyrics.
bool IsVerbatimSection(const QString& kind) {
    static const QStringList kinds = {QStringLiteral("tab"), QStringLiteral("grid"),
                                      QStringLiteral("abc"), QStringLiteral("ly"),
                                      QStringLiteral("svg"), QStringLiteral("textblock")};
    return kinds.contains(kind);
}

// The heading of a {start_of_X} section without a label: the usual kinds in the interface
// language, any other kind as the file names it, with a capital.
QString SectionHeading(const QString& kind) {
    if (kind == QLatin1String("intro"))
        return Tr("Вступление", "Intro");
    if (kind == QLatin1String("outro"))
        return Tr("Концовка", "Outro");
    if (kind == QLatin1String("solo"))
        return Tr("Соло", "Solo");
    if (kind == QLatin1String("interlude"))
        return Tr("Проигрыш", "Interlude");
    if (kind == QLatin1String("intermezzo"))
        return Tr("Интермеццо", "Intermezzo");
    QString heading = kind;
    heading.replace(u'_', u' ');
    if (!heading.isEmpty())
        heading[0] = heading[0].toUpper();
    return heading;
}

// The directives {meta: NAME VALUE} may stand for: the song's own members.
bool IsMetaKind(TDirectiveKind kind) {
    using K = TDirectiveKind;
    switch (kind) {
    case K::Title:
    case K::Subtitle:
    case K::Artist:
    case K::Lyricist:
    case K::Composer:
    case K::Key:
    case K::Capo:
    case K::Year:
        return true;
    default:
        return false;
    }
}

/// The largest transposition a file may ask for, in semitones either way.
constexpr int kMaxTransposeSteps = 96;

/// A {define} as read, resolved against the song's chord spelling when the song ends.
// The highest fret a {define} may reach.
constexpr int kMaxDefineFret = 24;

struct TDefine {
    QString Name;
    TFretArray Frets;
    qsizetype Line = 0;
};

// One string of a {define}: a fret from the base fret, 0 open, or -1 muted ("x", "-1", and
// "N" or "-" for a string the file gives no data for). False for anything else.
bool ReadDefineFret(const QString& word, int32_t& fret) {
    const QString text = word.toLower();
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    if (text == QLatin1String("x") || text == QLatin1String("n") || text == QLatin1String("-") ||
        (isNumber && value == -1)) {
        fret = -1;
        return true;
    }
    // No guitar has more frets; a larger number would overflow once the base fret is added.
    if (!isNumber || value < 0 || value > kMaxDefineFret)
        return false;
    fret = value;
    return true;
}

// Six strings from words[from] on.
bool ReadDefineFrets(const QStringList& words, qsizetype from, TDefine& define) {
    if (from + 6 > words.size())
        return false;
    for (int s = 0; s < 6; ++s)
        if (!ReadDefineFret(words[from + s], define.Frets[size_t(s)]))
            return false;
    return true;
}

// {define: Am base-fret 1 frets x 0 2 2 1 0 [fingers ...]}, or the older positional form
// {define: Am 1 x 0 2 2 1 0}; frets count from the base fret, and a base of 0 means 1.
bool ReadDefine(const QString& value, TDefine& define) {
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    define.Name = words[0];
    if (define.Name.endsWith(u':'))
        define.Name.chop(1);
    int base = 1;
    bool haveFrets = false;
    bool positional = false;
    if (words.size() > 1)
        base = words[1].toInt(&positional);
    if (positional) {
        haveFrets = ReadDefineFrets(words, 2, define);
    } else {
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString word = words[i].toLower();
            if (word == QLatin1String("base-fret") && i + 1 < words.size()) {
                bool isNumber = false;
                base = words[++i].toInt(&isNumber);
                if (!isNumber)
                    return false; // out of range, or no number at all
            } else if (word == QLatin1String("frets")) {
                if (!ReadDefineFrets(words, i + 1, define))
                    return false;
                haveFrets = true;
                i += 6;
            }
        }
    }
    if (base == 0)
        base = 1;
    if (!haveFrets || base < 1 || base > kMaxDefineFret)
        return false;
    for (int32_t& fret : define.Frets) {
        if (fret > 0)
            fret += base - 1;
        if (fret > kMaxDefineFret)
            return false;
    }
    return true;
}

/// Reads one ChordPro text song by song.
class TChordProReader {
public:
    TChordProReader(const QString& fallbackTitle) : FFallbackTitle(fallbackTitle) {}

    TSongImport Read(const QString& text) {
        const QStringList lines = SplitLyricLines(text);
        RefuseTooManyDefines(lines);
        for (qsizetype i = 0; i < lines.size(); ++i)
            ReadLine(lines[i], i + 1);
        FinishSong();
        return std::move(FResult);
    }

private:
    /// Each stored fingering is looked up among the song's others, so a file of a million
    /// {define} lines would take hours; no songbook needs more than a handful a song.
    static void RefuseTooManyDefines(const QStringList& lines) {
        qsizetype defines = 0;
        for (const QString& line : lines) {
            TDirective d;
            if (!ReadDirective(line, d))
                continue;
            const auto found = DirectiveKinds().constFind(d.Name);
            if (found != DirectiveKinds().constEnd() && *found == TDirectiveKind::Define &&
                ++defines > kMaxDefineLines)
                throw EAppError(Tr("В файле больше %1 строк {define}.",
                                   "The file holds more than %1 {define} lines.")
                                    .arg(kMaxDefineLines));
        }
    }

    void ReadLine(const QString& line, qsizetype number) {
        TDirective d;
        if (ReadDirective(line, d)) {
            Directive(d, number);
            return;
        }
        if (FVerbatim) {
            FSong.Lines << EscapeBrackets(line);
            return;
        }
        if (line.startsWith(u'#'))
            return; // a comment of the file, not of the song
        // "[Chorus]" alone names a section: a label, no chord.
        const QString label = LineSectionLabel(line);
        FSong.Lines << (label.isEmpty() ? line : label);
    }

    void Directive(const TDirective& d, qsizetype number) {
        const auto found = DirectiveKinds().constFind(d.Name);
        if (found == DirectiveKinds().constEnd()) {
            if (d.Name.startsWith(QLatin1String("start_of_"))) {
                // Intro, solo, outro and the like are lyrics with chords under a heading;
                // drawings and notations are kept as written.
                const QString kind = d.Name.mid(9);
                FVerbatim = IsVerbatimSection(kind);
                if (!FVerbatim)
                    FSong.Lines << (d.Value.isEmpty() ? SectionHeading(kind)
                                                      : SectionLabel(d.Value));
                return;
            }
            if (d.Name.startsWith(QLatin1String("end_of_"))) {
                FVerbatim = false;
                return;
            }
            if (!d.Name.startsWith(QLatin1String("x_")))
                AddImportNote(
                    FResult, number,
                    Tr("неизвестная команда {%1} пропущена", "unknown directive {%1} skipped")
                        .arg(d.Name));
            return;
        }
        using K = TDirectiveKind;
        switch (*found) {
        case K::Title:
            FSong.Title = d.Value;
            break;
        case K::Subtitle:
            FHeader << d.Value;
            break;
        case K::Artist:
            FArtists << d.Value;
            break;
        case K::Lyricist:
            FLyricists << d.Value;
            break;
        case K::Composer:
            FComposers << d.Value;
            break;
        case K::Key:
            FKey = d.Value;
            FKeyLine = number;
            break;
        case K::Capo: {
            bool isNumber = false;
            const int fret = d.Value.toInt(&isNumber);
            if (isNumber && fret >= 1 && fret <= kMaxCapoFret)
                FSong.Capo = fret;
            else
                AddImportNote(FResult, number,
                              Tr("каподастр {capo: %1} пропущен: нужен лад от 1 до 12",
                                 "capo {capo: %1} skipped: the fret must be 1 to 12")
                                  .arg(d.Value));
            break;
        }
        case K::Comment:
            FSong.Lines << d.Value;
            break;
        case K::ChorusRecall:
            FSong.Lines << (d.Value.isEmpty() ? Tr("(Припев)", "(Chorus)") : d.Value);
            break;
        case K::StartChorus:
            FSong.Lines << (d.Value.isEmpty() ? Tr("Припев:", "Chorus:") : SectionLabel(d.Value));
            break;
        case K::StartBridge:
            FSong.Lines << (d.Value.isEmpty() ? Tr("Бридж:", "Bridge:") : SectionLabel(d.Value));
            break;
        case K::StartVerse:
        case K::StartTab:
        case K::StartGrid:
            if (!d.Value.isEmpty())
                FSong.Lines << SectionLabel(d.Value);
            FVerbatim = *found != K::StartVerse;
            break;
        case K::EndSection:
            FVerbatim = false;
            break;
        case K::NewSong:
            FinishSong();
            break;
        case K::Define: {
            TDefine define;
            define.Line = number;
            if (ReadDefine(d.Value, define))
                FDefines.push_back(define);
            else
                AddImportNote(FResult, number,
                              Tr("аппликатура {define: %1} не прочитана",
                                 "fingering {define: %1} could not be read")
                                  .arg(d.Value));
            break;
        }
        case K::Notation:
            FNotation = d.Value;
            break;
        case K::CompositionDate:
            FSong.Date = d.Value;
            break;
        case K::Year:
            if (FSong.Date.isEmpty())
                FSong.Date = d.Value;
            break;
        case K::Meta: {
            // {meta: artist Someone} means {artist: Someone}; other data (album, tempo, tags of
            // other programs) has no place in the song and is passed over quietly.
            const qsizetype blank = d.Value.indexOf(u' ');
            TDirective inner{d.Value.left(blank).toLower(),
                             blank < 0 ? QString() : TrimBlank(d.Value.mid(blank))};
            const auto kind = DirectiveKinds().constFind(inner.Name);
            if (kind != DirectiveKinds().constEnd() && IsMetaKind(*kind))
                Directive(inner, number);
            break;
        }
        case K::Transpose: {
            bool isNumber = d.Value.isEmpty();
            const int steps = isNumber ? 0 : d.Value.toInt(&isNumber);
            if (isNumber && steps >= -kMaxTransposeSteps && steps <= kMaxTransposeSteps)
                FTranspositions.push_back({FSong.Lines.size(), steps});
            else
                AddImportNote(FResult, number,
                              Tr("транспонирование {transpose: %1} не прочитано",
                                 "transposition {transpose: %1} could not be read")
                                  .arg(d.Value));
            break;
        }
        case K::Ignored:
            break;
        }
    }

    void FinishSong() {
        TImportedSong& s = FSong;
        // Credits: the lyricist and the composer where the file names them; an artist alone
        // stands for one author of words and music.
        const QString lyricist = FLyricists.join(QStringLiteral(", "));
        const QString artist = FArtists.join(QStringLiteral(", "));
        s.Composer = FComposers.join(QStringLiteral(", "));
        if (!lyricist.isEmpty()) {
            s.Authors = lyricist;
            if (!artist.isEmpty())
                FHeader.prepend(Tr("Исполнитель: %1", "Artist: %1").arg(artist));
            // The same name for words and music is one author of both.
            s.SameAuthor = s.Composer == lyricist;
            if (s.SameAuthor)
                s.Composer.clear();
        } else if (!artist.isEmpty()) {
            s.Authors = artist;
            s.SameAuthor = s.Composer.isEmpty();
        }

        // This program writes chords in B/Bb and names the song's own notation; other files
        // are taken in the spelling they use.
        const bool stated = !FNotation.isEmpty();
        const bool songUseH = stated ? FNotation.trimmed().toUpper() == QLatin1String("H/B")
                                     : GuessUseH((FHeader + s.Lines).join(u'\n'));
        const bool fileUseH = stated ? false : songUseH;
        if (!FKey.isEmpty()) {
            s.KeyIndex = ParseKeyName(FKey, fileUseH);
            if (!s.KeyIndex)
                AddImportNote(
                    FResult, FKeyLine,
                    Tr("тональность «%1» не распознана", "key \"%1\" not recognised").arg(FKey));
        }
        Transpose(fileUseH);

        if (!FHeader.isEmpty()) {
            FHeader << QString();
            s.Lines = FHeader + s.Lines;
        }
        if (songUseH != fileUseH)
            for (QString& line : s.Lines)
                line = ConvertLyricsNotation(line, fileUseH, songUseH);
        s.UseH = songUseH;
        for (const TDefine& define : FDefines)
            StoreDefine(define, fileUseH);

        AddImportedSong(FResult, s, FFallbackTitle);
        *this = TChordProReader(FFallbackTitle, std::move(FResult));
    }

    // Moves the chords after each {transpose} by its steps, spelled as the key they land in
    // wants. The song's key follows the transposition of its first chord.
    void Transpose(bool fileUseH) {
        if (FTranspositions.empty())
            return;
        QStringList& lines = FSong.Lines;
        const int key =
            FSong.KeyIndex.value_or(GuessKeyIndex(lines.join(u'\n'), fileUseH).value_or(21));
        std::optional<int> firstChordSteps;
        size_t next = 0;
        int steps = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            while (next < FTranspositions.size() && FTranspositions[next].first <= i)
                steps = FTranspositions[next++].second;
            if (!firstChordSteps && TLyricChordMarks(lines[i]).Any)
                firstChordSteps = steps;
            if (steps % 12 != 0)
                lines[i] = TransposeLyrics(lines[i], steps, fileUseH,
                                           KeyPrefersFlats(TransposeKeyIndex(key, steps)));
        }
        if (FSong.KeyIndex)
            FSong.KeyIndex = TransposeKeyIndex(key, firstChordSteps.value_or(steps));
    }

    void StoreDefine(const TDefine& define, bool fileUseH) {
        QString key = ChordKey(define.Name, fileUseH);
        if (key.isEmpty())
            key = u'?' + TrimBlank(define.Name);
        // The same fingering defined again is chosen again, not stored once more: files that
        // repeat a {define} before every verse would otherwise pile up copies.
        QString shape = key;
        for (const int32_t fret : define.Frets)
            shape += u' ' + QString::number(fret);
        if (const auto known = FStoredShapes.constFind(shape); known != FStoredShapes.constEnd()) {
            SetMember(FSong.Diagrams, key.toStdString(), *known);
            return;
        }
        const TFingering f = MakeFingering(QLatin1String(kCustomIDPrefix) + NewGuidString(), key,
                                           define.Frets, 0, 0, 5);
        if (f.BassPitch < 0) {
            AddImportNote(FResult, define.Line,
                          Tr("аппликатура %1 без звучащих струн пропущена",
                             "fingering %1 without a sounding string skipped")
                              .arg(define.Name));
            return;
        }
        // Appended directly: the ID is new, so nothing of the song's can carry it already.
        TJson& list = FSong.CustomDiagrams[key.toStdString()];
        if (!list.is_array())
            list = TJson::array();
        list.push_back(CustomFingeringToJSON(f));
        FStoredShapes.insert(shape, f.ID);
        // A fingering the file defines is the one it wants drawn.
        SetMember(FSong.Diagrams, key.toStdString(), f.ID);
    }

    TChordProReader(const QString& fallbackTitle, TSongImport&& result)
        : FFallbackTitle(fallbackTitle), FResult(std::move(result)) {}

    QString FFallbackTitle;
    TSongImport FResult;
    TImportedSong FSong;
    QStringList FHeader; ///< lines placed before the lyrics: subtitle, artist
    QStringList FArtists, FLyricists, FComposers;
    QString FKey;
    qsizetype FKeyLine = 0;
    QString FNotation;
    std::vector<TDefine> FDefines;
    /// Where each {transpose} took effect: the index of the next lyric line, and its steps.
    std::vector<std::pair<qsizetype, int>> FTranspositions;
    QHash<QString, QString> FStoredShapes; ///< key and frets of each stored define → its ID
    bool FVerbatim = false;                ///< inside a tab, a grid or an unknown block
};

} // namespace

TSongImport ReadChordPro(const QString& text, const QString& fallbackTitle) {
    return TChordProReader(fallbackTitle).Read(text);
}

bool LooksLikeChordPro(const QString& text) {
    int looked = 0;
    qsizetype start = 0;
    while (start < text.size() && looked < 10) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QString line = text.mid(start, end - start);
        start = end + 1;
        if (TrimBlank(line).isEmpty())
            continue;
        ++looked;
        TDirective d;
        if (ReadDirective(line, d) && DirectiveKinds().contains(d.Name) &&
            *DirectiveKinds().constFind(d.Name) != TDirectiveKind::Ignored)
            return true;
    }
    return false;
}
