#include "interchange/ChordProReader.h"

#include "chords/GuitarChords.h"
#include "interchange/ChordProDefine.h"
#include "interchange/ChordProSections.h"
#include "interchange/ChordProSyntax.h"
#include "language/AppLanguage.h"
#include "music/ChordMarks.h"
#include "music/LyricText.h"
#include "music/MusicTheory.h"
#include "music/Transposition.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "project/SongbookProject.h"

#include <QHash>
#include <QRegularExpression>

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
    NewSong,
    Define,
    Instrument,
    Chord,
    Notation,
    CompositionDate,
    Year,
    Copyright,
    Meta,
    Transpose,
    Image,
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
        add({"subtitle", "st", "su"}, K::Subtitle);
        add({"artist"}, K::Artist);
        add({"lyricist"}, K::Lyricist);
        add({"composer"}, K::Composer);
        add({"key"}, K::Key);
        add({"capo"}, K::Capo);
        add({"comment", "c", "comment_italic", "ci", "comment_box", "cb", "highlight", "gc",
             "guitar_comment"},
            K::Comment);
        add({"chorus"}, K::ChorusRecall);
        add({"new_song", "ns"}, K::NewSong);
        add({"define"}, K::Define);
        add({"chord"}, K::Chord);
        add({"x_notation"}, K::Notation);
        add({"x_instrument"}, K::Instrument);
        add({"x_composition_date"}, K::CompositionDate);
        add({"year"}, K::Year);
        add({"copyright"}, K::Copyright);
        add({"meta"}, K::Meta);
        add({"transpose"}, K::Transpose);
        add({"image"}, K::Image);
        add({"new_page",
             "np",
             "new_physical_page",
             "npp",
             "column_break",
             "colb",
             "columns",
             "col",
             "pagetype",
             "titles",
             "album",
             "arranger",
             "tempo",
             "time",
             "duration",
             "sorttitle",
             "sortartist",
             "tag",
             "grid",
             "g",
             "no_grid",
             "ng",
             "diagrams",
             "language",
             "instrument",
             "user",
             "keys"},
            K::Ignored);
        return k;
    }();
    return kinds;
}

// Fonts, sizes and colours of any element ({textfont}, {chordsize}, {labelcolour}, …).
bool IsStyleDirective(const QString& name) {
    static const QRegularExpression style(QStringLiteral("^[a-z_]+(font|size|colou?r)$"));
    return style.match(name).hasMatch();
}

bool IsKnownDirective(const QString& name) {
    return DirectiveKinds().contains(name) || !ChordProSectionKind(name, true).isEmpty() ||
           !ChordProSectionKind(name, false).isEmpty() || name.startsWith(QLatin1String("x_")) ||
           IsStyleDirective(name);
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
    case K::Copyright:
        return true;
    default:
        return false;
    }
}

/// The largest transposition a file may ask for, in semitones either way.
constexpr int kMaxTransposeSteps = 96;

/// Reads one ChordPro text song by song.
class TChordProReader {
public:
    TChordProReader(const QString& fallbackTitle) : FFallbackTitle(fallbackTitle) {}

    TSongImport Read(const QString& text) {
        std::vector<qsizetype> numbers;
        const QStringList lines = JoinContinuedLines(SplitLyricLines(text), numbers);
        RefuseTooManyDefines(lines);
        for (qsizetype i = 0; i < lines.size(); ++i)
            ReadLine(lines[i], numbers[size_t(i)]);
        FinishSong();
        return std::move(FResult);
    }

private:
    // The directive a line starts with, if any.
    static bool LeadingDirective(const QString& line, TChordProDirective& d, qsizetype& end) {
        const QString trimmed = TrimBlank(line);
        return trimmed.startsWith(u'{') && ReadChordProDirective(trimmed, 0, d, end);
    }

    /// Each stored fingering is looked up among the song's others, so a file of a million
    /// {define} lines would take hours; no songbook needs more than a handful a song.
    static void RefuseTooManyDefines(const QStringList& lines) {
        qsizetype defines = 0;
        for (const QString& line : lines) {
            TChordProDirective d;
            qsizetype end = 0;
            if (!LeadingDirective(line, d, end))
                continue;
            const auto found = DirectiveKinds().constFind(d.Name);
            if (found != DirectiveKinds().constEnd() &&
                (*found == TDirectiveKind::Define || *found == TDirectiveKind::Chord) &&
                ++defines > kMaxDefineLines)
                throw EAppError(Tr("В файле больше %1 строк {define}.",
                                   "The file holds more than %1 {define} lines.")
                                    .arg(kMaxDefineLines));
        }
    }

    void ReadLine(const QString& line, qsizetype number) {
        if (!FSkipSection.isEmpty()) {
            // A left-out section ends at its own end, whatever selector that carries.
            TChordProDirective d;
            qsizetype end = 0;
            if (LeadingDirective(line, d, end) &&
                ChordProSectionKind(d.Name, false) == FSkipSection)
                FSkipSection.clear();
            return;
        }
        qsizetype pos = 0;
        while (pos < line.size() && IsBlankChar(line[pos]))
            ++pos;
        if (pos < line.size() && line[pos] == u'{') {
            ReadDirectives(line, pos, number);
            return;
        }
        if (line.startsWith(u'#') && FSection != QLatin1String("tab"))
            return; // a comment of the file, not of the song
        ContentLine(line);
    }

    // Directives from `pos` on; the text after the last one is a lyric line of its own. A
    // brace group that is no directive, or an unknown one with text after it, is a cue written
    // into the lyrics ("{Spoken} [C]words"): the line from there on is kept as lyrics.
    void ReadDirectives(const QString& line, qsizetype pos, qsizetype number) {
        bool any = false;
        while (pos < line.size() && line[pos] == u'{') {
            TChordProDirective d;
            qsizetype end = 0;
            if (!ReadChordProDirective(line, pos, d, end))
                break;
            const QString rest = line.mid(end);
            if (!IsKnownDirective(d.Name) && !TrimBlank(rest).isEmpty())
                break;
            Directive(d, number);
            any = true;
            pos = end;
            while (pos < line.size() && IsBlankChar(line[pos]))
                ++pos;
            if (!FSkipSection.isEmpty())
                return;
        }
        if (pos < line.size())
            ContentLine(any ? line.mid(pos) : line);
    }

    // A line of the song's body, as the section it stands in wants it.
    void ContentLine(const QString& line) {
        if (FSection == QLatin1String("tab") || FSection == QLatin1String("textblock")) {
            Emit(EscapeChordBrackets(line));
            return;
        }
        if (FSection == QLatin1String("grid")) {
            Emit(ChordProGridLine(ChordProPlainText(line)));
            return;
        }
        const QString lyric = LyricFromChordPro(line);
        const QString label = LineSectionLabel(lyric);
        if (!label.isEmpty()) {
            Emit(label);
            return;
        }
        if (!TrimBlank(lyric).isEmpty())
            FHasLyrics = true;
        Emit(lyric);
    }

    // Adds a line to the lyrics; after the end of a section, a blank line first unless the
    // file gives one.
    void Emit(const QString& line) {
        if (FParagraphEnds) {
            FParagraphEnds = false;
            if (!TrimBlank(line).isEmpty())
                FSong.Lines << QString();
        }
        FSong.Lines << line;
    }

    // A text the import writes itself: in the song's language, chosen when the song ends.
    void EmitLabel(const TLabelText& label) {
        Emit(label.Russian);
        FLabels.push_back({FSong.Lines.size() - 1, label});
    }

    void StartSection(const TChordProDirective& d, const QString& kind, qsizetype number) {
        if (!SelectsBookInstrument(d)) {
            // Everything of a section for another instrument is left out, up to its end.
            FSkipSection = kind;
            return;
        }
        if (IsNotationSection(kind)) {
            FSkipSection = kind;
            if (!FNotationNoted)
                AddImportNote(FResult, number,
                              Tr("нотная запись {start_of_%1} не печатается и пропущена",
                                 "notation {start_of_%1} is not printed and was left out")
                                  .arg(kind));
            FNotationNoted = true;
            return;
        }
        FSection = kind;
        const QString label = kind == QLatin1String("grid") && IsGridShape(d.Value)
                                  ? QString()
                                  : ChordProSectionLabel(d.Value);
        if (!label.isEmpty())
            Emit(label);
        else if (kind != QLatin1String("verse") && kind != QLatin1String("tab") &&
                 kind != QLatin1String("grid") && kind != QLatin1String("textblock"))
            EmitLabel(ChordProSectionHeading(kind));
    }

    void EndSection() {
        FSection.clear();
        if (!FSong.Lines.isEmpty() && !TrimBlank(FSong.Lines.back()).isEmpty())
            FParagraphEnds = true;
    }

    void Directive(const TChordProDirective& d, qsizetype number) {
        if (const QString kind = ChordProSectionKind(d.Name, true); !kind.isEmpty()) {
            StartSection(d, kind, number);
            return;
        }
        if (!ChordProSectionKind(d.Name, false).isEmpty()) {
            if (SelectsBookInstrument(d))
                EndSection();
            return;
        }
        if (!SelectsBookInstrument(d))
            return;
        const auto found = DirectiveKinds().constFind(d.Name);
        if (found == DirectiveKinds().constEnd()) {
            if (!d.Name.startsWith(QLatin1String("x_")) && !IsStyleDirective(d.Name))
                AddImportNote(
                    FResult, number,
                    Tr("неизвестная команда {%1} пропущена", "unknown directive {%1} skipped")
                        .arg(d.Name));
            return;
        }
        using K = TDirectiveKind;
        switch (*found) {
        case K::Title:
            // A second title after lyrics is the next song of a file without {new_song}.
            if (!FSong.Title.isEmpty() && FHasLyrics)
                FinishSong();
            FSong.Title = ChordProPlainText(d.Value);
            break;
        case K::Subtitle:
            FHeader << CommentRemark(EscapeChordBrackets(ChordProPlainText(d.Value)));
            break;
        case K::Artist:
            FArtists << ChordProPlainText(d.Value);
            break;
        case K::Lyricist:
            FLyricists << ChordProPlainText(d.Value);
            break;
        case K::Composer:
            FComposers << ChordProPlainText(d.Value);
            break;
        case K::Key:
            FKey = ChordProPlainText(d.Value);
            FKeyLine = number;
            break;
        case K::Capo: {
            bool isNumber = false;
            const int fret = d.Value.toInt(&isNumber);
            if (isNumber && fret >= 1 && fret <= kMaxCapoFret)
                FSong.Capo = fret;
            else if (!(isNumber && fret == 0)) // {capo: 0} is the file saying there is none
                AddImportNote(FResult, number,
                              Tr("каподастр {capo: %1} пропущен: нужен лад от 1 до 12",
                                 "capo {capo: %1} skipped: the fret must be 1 to 12")
                                  .arg(d.Value));
            break;
        }
        case K::Comment:
            if (const QString remark = CommentRemark(LyricFromChordPro(d.Value)); !remark.isEmpty())
                Emit(remark);
            break;
        case K::ChorusRecall: {
            // A label that names the section itself ("Припев 2") stands alone: "(Припев 2)".
            const QString label = ChordProSectionLabel(d.Value);
            if (label.isEmpty())
                EmitLabel({QStringLiteral("(Припев)"), QStringLiteral("(Chorus)")});
            else if (SectionLabelLength(label) == label.size())
                Emit(u'(' + label + u')');
            else
                EmitLabel({QStringLiteral("(Припев: %1)").arg(label),
                           QStringLiteral("(Chorus: %1)").arg(label)});
            break;
        }
        case K::NewSong:
            FinishSong();
            break;
        case K::Chord:
            // {chord: X} alone only shows a diagram; with frets it defines the shape.
            if (!d.Value.contains(QLatin1String("frets"), Qt::CaseInsensitive))
                break;
            [[fallthrough]];
        case K::Define: {
            TChordProDefine define;
            define.Line = number;
            if (ReadChordProDefine(d.Value, define, FileInstrument().Strings))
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
        case K::Instrument:
            // Holds for the rest of the file: the book it was written from had one instrument.
            if (const TInstrument* instrument = FindInstrument(d.Value.trimmed()))
                FResult.Instrument = QLatin1String(instrument->ID);
            else
                AddImportNote(FResult, number, UnknownInstrumentMessage(d.Value.trimmed()));
            break;
        case K::CompositionDate:
            FSong.Date = ChordProPlainText(d.Value);
            break;
        case K::Year:
        case K::Copyright:
            if (FSong.Date.isEmpty())
                FSong.Date = ChordProPlainText(d.Value);
            break;
        case K::Meta: {
            // {meta: artist Someone}, {meta: artist: Someone} and {meta artist Someone} mean
            // {artist: Someone}; other data (album, tempo, tags of other programs) has no place
            // in the song and is passed over quietly.
            qsizetype p = 0;
            while (p < d.Value.size() && d.Value[p] != u':' && !IsBlankChar(d.Value[p]))
                ++p;
            TChordProDirective inner{
                d.Value.left(p).toLower(), {}, false, TrimBlank(d.Value.mid(p))};
            if (inner.Value.startsWith(u':'))
                inner.Value = TrimBlank(inner.Value.mid(1));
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
        case K::Image:
            if (!FImagesNoted)
                AddImportNote(FResult, number,
                              Tr("картинки {image} не печатаются и пропущены",
                                 "images {image} are not printed and were left out"));
            FImagesNoted = true;
            break;
        case K::Ignored:
            break;
        }
    }

    // Russian when the song's own lines hold a Cyrillic letter, else English.
    bool SongIsRussian() const {
        size_t next = 0;
        for (qsizetype i = 0; i < FSong.Lines.size(); ++i) {
            if (next < FLabels.size() && FLabels[next].first == i) {
                ++next;
                continue;
            }
            if (HasCyrillicLetter(FSong.Lines[i]))
                return true;
        }
        return HasCyrillicLetter(FHeader.join(u' '));
    }

    void FinishSong() {
        TImportedSong& s = FSong;
        const bool russian = SongIsRussian();
        for (const auto& [index, label] : FLabels)
            s.Lines[index] = russian ? label.Russian : label.English;

        // Credits: the lyricist and the composer where the file names them; an artist alone
        // stands for one author of words and music.
        const QString lyricist = FLyricists.join(QStringLiteral(", "));
        const QString artist = FArtists.join(QStringLiteral(", "));
        s.Composer = FComposers.join(QStringLiteral(", "));
        if (!lyricist.isEmpty()) {
            s.Authors = lyricist;
            if (!artist.isEmpty())
                FHeader.prepend(
                    (russian ? QStringLiteral("Исполнитель: %1") : QStringLiteral("Artist: %1"))
                        .arg(artist));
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
        for (const TChordProDefine& define : FDefines)
            StoreDefine(define, fileUseH);

        AddImportedSong(FResult, s, FFallbackTitle);
        *this = TChordProReader(FFallbackTitle, std::move(FResult), FImagesNoted);
    }

    // Moves the chords after each {transpose} by its steps, each named as a guitarist reads it in
    // the key they land in. The song's key follows the transposition of its first chord.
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
                lines[i] =
                    TransposeLyricsInKey(lines[i], steps, fileUseH, TransposeKeyIndex(key, steps));
        }
        if (FSong.KeyIndex)
            FSong.KeyIndex = TransposeKeyIndex(key, firstChordSteps.value_or(steps));
    }

    // The instrument the file's fingerings are for ({x_instrument}; the guitar without it).
    const TInstrument& FileInstrument() const { return InstrumentOrGuitar(FResult.Instrument); }

    void StoreDefine(const TChordProDefine& define, bool fileUseH) {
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
        const TInstrument& instrument = FileInstrument();
        const TFingering f = MakeFingering(QLatin1String(kCustomIDPrefix) + NewGuidString(), key,
                                           define.Frets, 0, 0, instrument.Strings - 1, instrument);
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

    TChordProReader(const QString& fallbackTitle, TSongImport&& result, bool imagesNoted)
        : FFallbackTitle(fallbackTitle), FResult(std::move(result)), FImagesNoted(imagesNoted) {}

    QString FFallbackTitle;
    TSongImport FResult;
    bool FImagesNoted = false; ///< said once a file
    TImportedSong FSong;
    QStringList FHeader; ///< lines placed before the lyrics: subtitle, artist
    QStringList FArtists, FLyricists, FComposers;
    QString FKey;
    qsizetype FKeyLine = 0;
    QString FNotation;
    std::vector<TChordProDefine> FDefines;
    /// Where each {transpose} took effect: the index of the next lyric line, and its steps.
    std::vector<std::pair<qsizetype, int>> FTranspositions;
    QHash<QString, QString> FStoredShapes; ///< key and frets of each stored define → its ID
    /// The lines the import wrote itself, in order, with their texts in both languages.
    std::vector<std::pair<qsizetype, TLabelText>> FLabels;
    QString FSection;            ///< the kind of the open section ("chorus", "tab"), empty outside
    QString FSkipSection;        ///< the kind of a section being left out up to its end
    bool FParagraphEnds = false; ///< a section ended: the next line starts a new paragraph
    bool FHasLyrics = false;     ///< the song has a sung line
    bool FNotationNoted = false; ///< said once a song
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
        const QString line = TrimBlank(text.mid(start, end - start));
        start = end + 1;
        if (line.isEmpty())
            continue;
        ++looked;
        TChordProDirective d;
        qsizetype close = 0;
        if (!line.startsWith(u'{') || !ReadChordProDirective(line, 0, d, close))
            continue;
        const auto kind = DirectiveKinds().constFind(d.Name);
        if ((kind != DirectiveKinds().constEnd() && *kind != TDirectiveKind::Ignored) ||
            !ChordProSectionKind(d.Name, true).isEmpty())
            return true;
    }
    return false;
}
