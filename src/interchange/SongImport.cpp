/*
 * Turns song files into song objects. ImportSongFile picks the route by extension and content:
 * songs of a project are cloned as stored, other files are decoded to text and go to the ChordPro
 * or the chord sheet reader. The helpers shared with the readers cap songs and notes, and
 * SongFromImport trims what was collected and fills in a missing notation and key from the chords.
 * Failures travel as EAppError; ImportSongFiles turns them into messages kept beside the path, so
 * the remaining files are still read.
 */
#include "interchange/SongImport.h"

#include "interchange/ChordProReader.h"
#include "interchange/ChordSheetReader.h"
#include "interchange/SongFileText.h"
#include "language/AppLanguage.h"
#include "music/KeyGuess.h"
#include "music/LyricText.h"
#include "music/MusicTheory.h"
#include "music/Transposition.h"
#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "project/FileFailure.h"
#include "project/SongbookProject.h"

#include <QFileInfo>

namespace {

// Calls `visit(token)` for every blank-separated word of every chord mark until it returns true.
template <typename TVisit> void ForEachMarkWord(const QString& lyrics, TVisit&& visit) {
    // The callback returns nothing and so cannot stop ForEachChordMark; the flag turns the calls
    // for the remaining marks into quick returns.
    bool done = false;
    ForEachChordMark(lyrics, [&](qsizetype open, qsizetype close) {
        if (done)
            return;
        // Leaves out the delimiters at both ends: with open 0 and close 6, five characters from
        // position 1 are taken, as in "Am E7".
        const QString mark = lyrics.mid(open + 1, close - open - 1);
        for (const QString& word : mark.split(u' ', Qt::SkipEmptyParts))
            if (!done && visit(QStringView(word)))
                done = true;
    });
}

// Lower case and without the dot, because ImportSongFile compares a lower-cased suffix with them.
// ImportFileFilters spells the same extensions out again, so a new one belongs in both places.
const QStringList kChordProExtensions = {QStringLiteral("cho"), QStringLiteral("chordpro"),
                                         QStringLiteral("chopro"), QStringLiteral("crd"),
                                         QStringLiteral("pro")};

std::vector<TJson> ProjectSongs(const QString& path) {
    TJson book = LoadBook(path);
    std::vector<TJson> songs;
    // The book is local and ends with this function, so the songs are handed out as clones.
    for (const TJson& song : BookSongs(book))
        songs.push_back(CloneJSON(song));
    return songs;
}

QString ReadTextFile(const QString& path) {
    try {
        // Only the size failure is reworded here; other exceptions from reading or decoding pass
        // through to the caller.
        return DecodeSongFileText(ReadWholeFile(path, kMaxImportFileBytes));
    } catch (const EFileTooLarge&) {
        RaiseImportFileTooLarge();
    }
}

} // namespace

void RaiseImportFileTooLarge() {
    throw EAppError(Tr("Файл слишком велик для песни (больше %1 МБ).",
                       "The file is too large for a song file (over %1 MB).")
                        .arg(kMaxImportFileBytes / (1024 * 1024)));
}

qint64 Utf8Length(QStringView text) {
    qint64 bytes = 0;
    // A surrogate counts 2, so a pair makes the 4 bytes UTF-8 needs for one character; "é" takes 2
    // and "€" takes 3.
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return bytes;
}

bool TImportedSong::IsEmpty() const {
    // A date, key, capo or diagrams alone do not make a song.
    if (!TrimBlank(Title).isEmpty() || !TrimBlank(Authors).isEmpty() ||
        !TrimBlank(Composer).isEmpty())
        return false;
    for (const QString& line : Lines)
        if (!TrimBlank(line).isEmpty())
            return false;
    return true;
}

TJson SongFromImport(const TImportedSong& imported, const QString& fallbackTitle) {
    qsizetype first = 0;
    qsizetype last = imported.Lines.size();
    // `last` is one past the final kept line. Blank lines between verses stay; when every line is
    // blank the two indexes meet and the lyrics come out empty.
    while (first < last && TrimBlank(imported.Lines[first]).isEmpty())
        ++first;
    while (last > first && TrimBlank(imported.Lines[last - 1]).isEmpty())
        --last;
    QStringList lines;
    for (qsizetype i = first; i < last; ++i)
        lines << imported.Lines[i];
    const QString lyrics = lines.join(QStringLiteral("\r\n"));
    // The notation has to be settled before the key, since the key guess parses the chords in it.
    // Without a stated key or a guess the index is 21, a minor key in the numbering of
    // ParseKeyName.
    const bool useH = imported.UseH.value_or(GuessUseH(lyrics));
    const int key = imported.KeyIndex.value_or(GuessKeyIndex(lyrics, useH).value_or(21));
    const QString title = TrimBlank(imported.Title);

    // Assigning in place keeps the members in the order of a new song.
    TJson song = NewSong();
    song["title"] = JsonString(title.isEmpty() ? fallbackTitle : title);
    song["authors"] = JsonString(TrimBlank(imported.Authors));
    song["composer"] = JsonString(TrimBlank(imported.Composer));
    song["sameAuthor"] = imported.SameAuthor;
    song["lyrics"] = JsonString(lyrics);
    song["keyIndex"] = key;
    song["notation"] = useH ? "H/B" : "B/Bb";
    song["compositionDate"] = JsonString(TrimBlank(imported.Date));
    song["diagrams"] = imported.Diagrams;
    song["customDiagrams"] = imported.CustomDiagrams;
    SetSongCapo(song, imported.Capo);
    return song;
}

void AddImportNote(TSongImport& result, qsizetype lineNumber, const QString& text) {
    // With 23 notes the first 20 are kept and MoreNotes ends at 3.
    if (result.Notes.size() >= kMaxImportNotes) {
        ++result.MoreNotes;
        return;
    }
    result.Notes << Tr("строка %1: %2", "line %1: %2").arg(lineNumber).arg(text);
}

void AddImportedSong(TSongImport& result, const TImportedSong& imported,
                     const QString& fallbackTitle) {
    // Tested before the limit, so empty separators after the last permitted song do not make the
    // file fail.
    if (imported.IsEmpty())
        return;
    if (result.Songs.size() >= size_t(kMaxImportedSongs))
        throw EAppError(Tr("В файле больше %1 песен.", "The file holds more than %1 songs.")
                            .arg(kMaxImportedSongs));
    result.Songs.push_back(SongFromImport(imported, fallbackTitle));
}

bool GuessUseH(const QString& lyrics) {
    bool found = false;
    TChordSymbol chord;
    ForEachMarkWord(lyrics, [&](QStringView word) {
        // The H test comes first because parsing in H/B also accepts chords such as "Am", which
        // say nothing about the notation. The result doubles as the signal to stop at the first
        // match.
        found = word.startsWith(u'H') && ParseChordSymbol(word, true, chord);
        return found;
    });
    return found;
}

std::optional<int> GuessKeyIndex(const QString& lyrics, bool useH) {
    QList<TChordSymbol> chords;
    ForEachMarkWord(lyrics, [&](QStringView word) {
        TChordSymbol chord;
        if (ParseChordSymbol(word, useH, chord))
            chords << chord;
        // Never stops early: the guess gets all the chords in playing order, repeats included.
        return false;
    });
    return GuessKeyFromChords(chords);
}

std::optional<int> ParseKeyName(const QString& text, bool useH) {
    const QStringList words = TrimBlank(text).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty() || words.size() > 2)
        return std::nullopt;
    TChordSymbol chord;
    // H names B natural in either system, so a key written with it is read in H/B.
    if (!ParseChordSymbol(words[0], useH, chord) &&
        !(words[0].startsWith(u'H') && ParseChordSymbol(words[0], true, chord)))
        return std::nullopt;
    // A chord over a bass note, such as "Am/E", is not a key name.
    if (chord.Bass >= 0)
        return std::nullopt;
    const QString quality = chord.Suffix.toLower();
    const QString mode = words.size() > 1 ? words[1].toLower() : QString();
    const bool minorWord = mode == QLatin1String("minor") || mode == QLatin1String("moll") ||
                           mode == QStringLiteral("минор");
    const bool majorWord = mode == QLatin1String("major") || mode == QLatin1String("dur") ||
                           mode == QStringLiteral("мажор");
    if (!mode.isEmpty() && !minorWord && !majorWord)
        return std::nullopt;
    // The short "m" is compared with its case kept, so "CM" is refused rather than read as minor;
    // "min" and "maj" match in any case.
    bool minor = false;
    if (chord.Suffix == QLatin1String("m") || quality == QLatin1String("min"))
        minor = true;
    else if (!chord.Suffix.isEmpty() && quality != QLatin1String("maj"))
        return std::nullopt;
    // The mode may be given once only: "A minor" and "Am" pass, "Am minor" and "Cmaj major" do
    // not.
    if (!mode.isEmpty() && (minor || !chord.Suffix.isEmpty()))
        return std::nullopt;
    // Major keys are the root itself and minor keys lie 12 higher: root 9 gives 9 for major and 21
    // for minor.
    return minor || minorWord ? 12 + chord.Root : chord.Root;
}

TSongImport ImportSongFile(const QString& path) {
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    TSongImport result;
    if (extension == QLatin1String("cbk")) {
        result.Songs = ProjectSongs(path);
    } else {
        const QString text = ReadTextFile(path);
        // Only the last extension is cut, so "My.Song.cho" falls back to the title "My.Song".
        const QString fallbackTitle = info.completeBaseName();
        // A known extension decides without looking at the content; LooksLikeChordPro is asked
        // only about the others.
        result = kChordProExtensions.contains(extension) || LooksLikeChordPro(text)
                     ? ReadChordPro(text, fallbackTitle)
                     : ReadChordSheet(text, fallbackTitle);
    }
    // A project may well be empty; a song file without a song is a mistake worth a word.
    if (result.Songs.empty() && extension != QLatin1String("cbk"))
        throw EAppError(Tr("В файле нет ни одной песни.", "The file holds no song."));
    return result;
}

std::vector<TFileImport> ImportSongFiles(const QStringList& paths) {
    std::vector<TFileImport> files;
    files.reserve(std::size_t(paths.size()));
    for (const QString& path : paths) {
        TFileImport file;
        file.Path = path;
        try {
            file.Import = ImportSongFile(path);
        } catch (const EAppError& e) {
            // The assignment above never happened, so Import stays empty. Exceptions of other
            // types are not caught and end the whole batch.
            file.Error = FileFailureText(TFileRole::SongFile, path, FailureReason(e));
        }
        files.push_back(std::move(file));
    }
    return files;
}

bool AnyImportFailed(const std::vector<TFileImport>& files) {
    // A non-empty Error is the sole mark of failure; a project without songs counts as read.
    for (const TFileImport& file : files)
        if (!file.Error.isEmpty())
            return true;
    return false;
}

QStringList ImportFileFilters() {
    return {Tr("Песни (*.cho *.chordpro *.chopro *.crd *.pro *.txt *.cbk)",
               "Songs (*.cho *.chordpro *.chopro *.crd *.pro *.txt *.cbk)"),
            QStringLiteral("ChordPro (*.cho *.chordpro *.chopro *.crd *.pro)"),
            Tr("Текст с аккордами (*.txt)", "Chord sheets (*.txt)"),
            QStringLiteral("Cantiloom (*.cbk)"), Tr("Все файлы (*)", "All files (*)")};
}
