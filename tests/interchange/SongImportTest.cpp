/*
 * Exercises the way of a song out to ChordPro text and back, and the import of whole files from
 * disk. The writer tests build songs as JSON, export them, and compare the text or feed it to
 * ReadChordPro and compare the songs. The last test writes real files to a temporary directory and
 * lets ImportSongFile choose how to read them. Expected messages depend on the interface language,
 * so tests that compare them set it first.
 */
#include "interchange/SongImport.h"
#include "chords/GuitarChords.h"
#include "interchange/ChordProReader.h"
#include "interchange/ChordProWriter.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts from NewSong so that members not named here hold their defaults, which is what a song
// read back from a file is compared against.
TJson Song(const char* title, const char* lyrics, int key, const char* notation) {
    TJson song = NewSong();
    song["title"] = title;
    song["lyrics"] = lyrics;
    song["keyIndex"] = key;
    song["notation"] = notation;
    return song;
}

// The members the round trip must give back.
void ExpectSameSong(const TJson& a, const TJson& b, const std::string& name) {
    // Reading through ReadStr and the accessors below compares effective values instead of raw
    // JSON, so how a value is stored does not matter here.
    for (const char* member : {"title", "authors", "composer", "lyrics", "compositionDate"})
        EXPECT_EQ(ReadStr(a, member), ReadStr(b, member)) << name << ' ' << member;
    EXPECT_EQ(SongSameAuthor(a), SongSameAuthor(b)) << name;
    EXPECT_EQ(SongKeyIndex(a), SongKeyIndex(b)) << name;
    EXPECT_EQ(SongNotation(a), SongNotation(b)) << name;
    EXPECT_EQ(SongCapo(a), SongCapo(b)) << name;
}

} // namespace

// The file spells chords in B/Bb whatever the song uses, and x_notation records the song's own
// choice for the way back. That is why H7 is written as B7 and B as Bb.
TEST(ChordProWriter, WritesDirectivesChordsInBBbAndEscapedLines) {
    TJson song =
        Song("Ёлка", "[Am]Текст [H7]песни [B]x\r\n{not a directive}\r\n# not a comment\r\n\r\n", 23,
             "H/B");
    song["authors"] = "Poet";
    song["composer"] = "Musician";
    // A directive must fit on one line, so CR and LF turn into a space each; that explains the two
    // spaces in the expected date.
    song["compositionDate"] = "1990,\r\nМосква";
    // Lyric lines starting with a brace or "#" get a backslash so that they are not read back as
    // directives or comments. The empty lines at the end of the lyrics are not written.
    const QString text = ChordProSongText(song);
    EXPECT_EQ(text, QStringLiteral("{title: Ёлка}\n{lyricist: Poet}\n{composer: Musician}\n"
                                   "{key: Bm}\n{x_notation: H/B}\n"
                                   "{x_composition_date: 1990,  Москва}\n"
                                   "[Am]Текст [B7]песни [Bb]x\n\\{not a directive}\n"
                                   "\\# not a comment\n"))
        << text.toStdString();

    // The capo follows the key, only when the song has one.
    SetSongCapo(song, 4);
    EXPECT_TRUE(ChordProSongText(song).contains(QLatin1String("{key: Bm}\n{capo: 4}\n")));

    // The composer member still holds "Musician" at this point. With the flag set it is ignored,
    // and the single artist line replaces the lyricist and composer lines.
    song["sameAuthor"] = true;
    EXPECT_TRUE(ChordProSongText(song).contains(QLatin1String("{artist: Poet}\n")));
    EXPECT_FALSE(ChordProSongText(song).contains(QLatin1String("{composer")));
}

// The songs are chosen for text that could be damaged on the way: both notations, slash chords,
// indentation, lines that look like directives or comments, and brackets that hold no chord.
TEST(ChordProWriter, RoundTripGivesBackTheSameSongs) {
    TJson book = NewBook();
    TJson& songs = BookSongs(book);
    // A new book already comes with a song, which would upset the index-by-index comparison below.
    songs.clear();
    songs.push_back(Song("Калинка", "[Am]Калинка, [E7]калинка\r\n\r\n[Dm]моя [Am]", 21, "H/B"));
    songs.push_back(
        Song("Sharp", "[F#m]a [H7]b [B]c [H#]d\r\n  indented\r\n\\[x] [N.C.]", 18, "H/B"));
    songs.push_back(Song("Flats", "[Bb]a [Eb/G]b [Cm7b5]c [H7]d", 10, "B/Bb"));
    TJson credits = Song("Credits", "{weird}\r\n#hash\r\n[x]", 0, "B/Bb");
    credits["authors"] = "One";
    credits["sameAuthor"] = true;
    credits["compositionDate"] = "1 мая 1990";
    songs.push_back(credits);
    TJson both = Song("Both", "la", 5, "B/Bb");
    SetSongCapo(both, 3);
    both["authors"] = "Words";
    both["composer"] = "Music";
    songs.push_back(both);
    songs.push_back(Song("", "", 21, "H/B"));

    const TSongImport r = ReadChordPro(ChordProBookText(book), QStringLiteral("fallback"));
    // A song without title, credits or lyrics has nothing to bring back and is left out.
    ASSERT_EQ(r.Songs.size(), songs.size() - 1);
    // The loop stops before the last song, the empty one that has no counterpart in the result.
    for (size_t i = 0; i + 1 < songs.size(); ++i)
        ExpectSameSong(r.Songs[i], songs[i], ReadStr(songs[i], "title").toStdString());
    EXPECT_TRUE(r.Notes.isEmpty()) << r.Notes.join(' ').toStdString();
}

// Import turns directives into lyric lines, and export has to write those so that a second import
// yields the same song. Comparing the two imports shows that nothing drifts, and the literal
// lyrics pin down what the first import made.
TEST(ChordProWriter, AnImportedSongComesBackTheSameFromItsExport) {
    const QString text = QStringLiteral(
        "{title: Song}\n{subtitle: Live}\n{artist: Band}\n{c: Softly}\n{soc}\n[C]Chorus [G]line\n"
        "{eoc}\n{start_of_grid}\n| Am . | F~G . |\n{end_of_grid}\n{chorus: Final}\n"
        "{Spoken} [C]words\nTail \\[x] a\\\\b \\u00E9 #\n{ci: (Already) }\n{cb: [x2]}\n"
        "{c: a \\} b}\n{c: ([Am] la)}\n\\# hash\n");
    // The expected lyrics are the same in both rounds, so the "Chorus" label must not follow the
    // interface language.
    for (const bool english : {false, true}) {
        const TLanguageScope language(english);
        const TSongImport first = ReadChordPro(text, QStringLiteral("f"));
        ASSERT_EQ(first.Songs.size(), 1u);
        const QString exported = ChordProSongText(first.Songs[0]);
        // A lyric line wholly in parentheses is exported as a comment directive without them;
        // import adds them again. Text already in parentheses, such as "(Already)", does not get a
        // second pair.
        EXPECT_TRUE(exported.contains(QLatin1String("\n{comment: Softly}\n")))
            << exported.toStdString();
        // The closing brace inside the comment needs its backslash, or the directive would end
        // there and lose " b".
        EXPECT_TRUE(exported.contains(QLatin1String("\n{comment: a \\} b}\n")))
            << exported.toStdString();
        const TSongImport second = ReadChordPro(exported, QStringLiteral("f"));
        ASSERT_EQ(second.Songs.size(), 1u);
        ExpectSameSong(second.Songs[0], first.Songs[0], "round trip");
        EXPECT_EQ(ReadStr(first.Songs[0], "lyrics"),
                  QStringLiteral("(Live)\r\n\r\n(Softly)\r\nChorus:\r\n[C]Chorus [G]line\r\n\r\n"
                                 "| [Am] . | [F]~[G] . |\r\n\r\n(Chorus: Final)\r\n"
                                 "{Spoken} [C]words\r\nTail \\[x] a\\b é #\r\n(Already)\r\n"
                                 "\\[x2]\r\n(a } b)\r\n([Am] la)\r\n# hash"));
        EXPECT_TRUE(second.Notes.isEmpty()) << second.Notes.join(' ').toStdString();
    }
}

TEST(ChordProWriter, CustomFingeringsComeBackAsTheChosenOnes) {
    TJson song = Song("S", "[Am]a [C/G]b", 21, "B/Bb");
    TJson custom = TJson::object();
    // Frets are absolute here, while the file counts them from base-fret: at base 5 a 5 is written
    // as 1 and a 7 as 3. A string that is not played is -1 here and "x" in the file.
    const TFingering high = MakeFingering("custom-{1}", "Am", {5, 7, 7, 5, 5, 5}, 5, 0, 5);
    const TFingering open = MakeFingering("custom-{2}", "Am", {-1, 0, 2, 2, 1, 0}, 0, 0, 5);
    const TFingering slash = MakeFingering("custom-{3}", "C/G", {3, 3, 2, 0, 1, 0}, 0, 0, 5);
    StoreCustomFingering(custom, "Am", high);
    StoreCustomFingering(custom, "Am", open);
    StoreCustomFingering(custom, "C/G", slash);
    song["customDiagrams"] = custom;
    // Only Am has an entry here. The C/G shape has none, yet it must also be the one found after
    // import.
    song["diagrams"] = {{"Am", "custom-{1}"}};

    // The chosen barre shape was stored first but is written last, and after reading it is the one
    // chosen again. The order of the define lines therefore carries the choice and must be kept.
    const QString text = ChordProSongText(song);
    EXPECT_TRUE(text.contains(QLatin1String("{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                                            "{define: Am base-fret 5 frets 1 3 3 1 1 1}\n")))
        << text.toStdString();
    const TSongImport r = ReadChordPro(text, QStringLiteral("f"));
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& back = r.Songs[0];
    for (const auto& [key, frets] : {std::pair{"Am", high.Frets}, std::pair{"C/G", slash.Frets}}) {
        TFingering f;
        ASSERT_TRUE(
            ResolveFingering(key, SongDiagramChoice(back, key), &SongCustomDiagrams(back), f))
            << key;
        // Frets are compared, not identifiers, because the file text has no place for the
        // "custom-{1}" names.
        EXPECT_EQ(f.Frets, frets) << key;
    }
}

TEST(ChordProWriter, ABookOfAnotherInstrumentNamesItOnceAndComesBackWithItsFingerings) {
    TJson book = NewBook();
    TJson& songs = BookSongs(book);
    songs = TJson::array();
    // Passed to MakeFingering and ResolveFingering below, so that shapes are built and looked up
    // for four strings instead of the default instrument.
    const TInstrument& ukulele = *FindInstrument(u"ukulele");
    for (const char* title : {"One", "Two"}) {
        TJson song = Song(title, "[Am]a [C]b", 21, "B/Bb");
        TJson custom = TJson::object();
        // The song's own ukulele shape, chosen; a guitar one beside it stays out of the file.
        StoreCustomFingering(
            custom, "Am",
            MakeFingering("custom-{u}", "Am", TFretArray{2, 0, 0, 3}, 0, 0, 3, ukulele));
        StoreCustomFingering(custom, "Am",
                             MakeFingering("custom-{g}", "Am", {-1, 0, 2, 2, 1, 0}, 0, 0, 5));
        song["customDiagrams"] = custom;
        song["diagrams"] = {{"Am", "custom-{u}"}};
        songs.push_back(song);
    }
    // The guitar's files stay as they were.
    EXPECT_FALSE(ChordProBookText(book).contains(QLatin1String("x_instrument")));
    // The instrument belongs to the book's cover, not to a song. This one change makes the export
    // switch from the guitar shapes to the ukulele ones.
    SetCoverInstrument(BookCover(book), QStringLiteral("ukulele"));
    const QString text = ChordProBookText(book);
    EXPECT_TRUE(text.startsWith(QLatin1String("{x_instrument: ukulele}\n{title: One}")))
        << text.toStdString();
    EXPECT_EQ(text.count(QLatin1String("x_instrument")), 1);
    // Two songs give two define lines, while the instrument line stands once at the head of the
    // file and holds for both.
    EXPECT_EQ(text.count(QLatin1String("{define: Am base-fret 1 frets 2 0 0 3}")), 2);
    EXPECT_FALSE(text.contains(QLatin1String("frets x 0 2 2 1 0")));

    const TSongImport r = ReadChordPro(text, QStringLiteral("f"));
    EXPECT_EQ(r.Instrument, QLatin1String("ukulele"));
    EXPECT_TRUE(r.Notes.isEmpty()) << r.Notes.join(u'\n').toStdString();
    ASSERT_EQ(r.Songs.size(), 2u);
    for (const TJson& back : r.Songs) {
        TFingering f;
        ASSERT_TRUE(ResolveFingering("Am", SongDiagramChoice(back, "Am"), &SongCustomDiagrams(back),
                                     f, ukulele));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        EXPECT_EQ(f.Frets, (TFretArray{2, 0, 0, 3}));
        EXPECT_EQ(f.Instrument, QLatin1String("ukulele"));
    }
    // An instrument the program does not know is noted, and the file read as the guitar's.
    const TSongImport unknown = ReadChordPro(
        QStringLiteral("{x_instrument: banjo}\n{title: T}\n[Am]a\n"), QStringLiteral("f"));
    EXPECT_TRUE(unknown.Instrument.isEmpty());
    EXPECT_EQ(unknown.Notes.size(), 1);
}

// The table of good files covers the choice of reader and the title taken from the file name; the
// second table covers files that must be refused with an error.
TEST(ImportSongFile, ReadsEachKindOfFileAndRefusesBadOnes) {
    const TLanguageScope english(true);
    QTemporaryDir dir;
    // Writes a file and returns its full path, so a table row can create its own input. The files
    // last until dir is destroyed at the end of the test.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(WriteFileBytes(dir.filePath(name), bytes));
        return dir.filePath(name);
    };
    TJson book = NewBook();
    BookSongs(book)[0]["title"] = "From project";
    WriteBookFile(dir.filePath("other.cbk"), book);

    struct TCase {
        QString Path;
        const char* Title;
        const char* Lyrics;
    };
    // Without a title in the text, the name loses just its last extension: "two.dots.crd" gives
    // "two.dots". The extension is matched in any letter case, and a .txt file with directives in
    // it is read as ChordPro instead of as a chord sheet.
    const TCase cases[] = {
        {write("a.cho", "{title: Pro}\n[Am]la"), "Pro", "[Am]la"},
        {write("b.CHORDPRO", "[Am]la"), "b", "[Am]la"},
        {write("sheet.txt", "Am\nla"), "sheet", "[Am]la"},
        {write("pro in text.txt", "{title: In text}\n[C]la"), "In text", "[C]la"},
        {write("windows.txt", "Am\n\xcf\xe5\xf1\xed\xff"), "windows", "[Am]Песня"},
        {write("no extension", "C\nla"), "no extension", "[C]la"},
        {write("two.dots.crd", "[C]la"), "two.dots", "[C]la"},
        {dir.filePath("other.cbk"), "From project", ""},
    };
    for (const TCase& c : cases) {
        const TSongImport r = ImportSongFile(c.Path);
        ASSERT_EQ(r.Songs.size(), 1u) << c.Path.toStdString();
        EXPECT_EQ(ReadStr(r.Songs[0], "title"), QString::fromUtf8(c.Title)) << c.Path.toStdString();
        EXPECT_EQ(ReadStr(r.Songs[0], "lyrics"), QString::fromUtf8(c.Lyrics))
            << c.Path.toStdString();
    }

    // At 100 MB the file is well over the 32 MB limit.
    QFile huge(dir.filePath("huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(100LL * 1024 * 1024)); // sparse: takes no room on the disk
    huge.close();
    // A null message marks failures whose wording comes from the system, a missing file and a
    // directory; for those it is enough that some message is given. The binary row splits its
    // literal after \x7f because "E" and "F" are hex digits too.
    const struct {
        QString Path;
        const char* Message;
    } failures[] = {
        {write("binary.cho", QByteArray("\x7f"
                                        "ELF\x02\x01\x01\x00\x00",
                                        9)),
         "The file is not a text file."},
        {huge.fileName(), "The file is too large for a song file (over 32 MB)."},
        {write("empty.cho", "{new_song}\n{ns}\n\n"), "The file holds no song."},
        {write("latin1.txt", "caf\xe9"),
         "The file's encoding is not recognised: save it as UTF-8."},
        {dir.filePath("missing.cho"), nullptr},
        {dir.path(), nullptr},
    };
    for (const auto& f : failures) {
        try {
            ImportSongFile(f.Path);
            ADD_FAILURE() << f.Path.toStdString() << " was accepted";
        } catch (const EAppError& e) {
            if (f.Message)
                EXPECT_EQ(e.Message(), QString::fromUtf8(f.Message)) << f.Path.toStdString();
            else
                EXPECT_FALSE(e.Message().isEmpty());
        }
    }
}
