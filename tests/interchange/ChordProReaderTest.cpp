#include "interchange/ChordProReader.h"
#include "chords/GuitarChords.h"
#include "platform/AppError.h"
#include "project/SongbookProject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TSongImport Read(const char* text) {
    return ReadChordPro(QString::fromUtf8(text), QStringLiteral("file name"));
}

QString Lyrics(const TJson& song) {
    return ReadStr(song, "lyrics");
}

} // namespace

TEST(ReadChordPro, FillsTheSongMembersFromDirectives) {
    const TLanguageScope english(true);
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Title;
        const char* Authors;
        const char* Composer;
        bool SameAuthor;
        int Key;
        const char* Notation;
        const char* Lyrics;
    };
    const TCase cases[] = {
        {"all credits", "{title: Song}\n{lyricist: Words}\n{composer: Music}\n{key: Dm}\n[Dm]la\n",
         "Song", "Words", "Music", false, 14, "B/Bb", "[Dm]la"},
        {"short names, no blank after the colon", "{t:Song}\n{st:Sub}\n{key:F#}\n[F#]la", "Song",
         "", "", false, 6, "B/Bb", "Sub\r\n\r\n[F#]la"},
        {"one name for words and music", "{title: S}\n{lyricist: A}\n{composer: A}\nla", "S", "A",
         "", true, 21, "B/Bb", "la"},
        {"artist alone is the one author", "{title: S}\n{artist: Band}\nla", "S", "Band", "", true,
         21, "B/Bb", "la"},
        {"artist beside a lyricist is kept as a line",
         "{title: S}\n{artist: Band}\n{lyricist: Poet}\nla", "S", "Poet", "", false, 21, "B/Bb",
         "Artist: Band\r\n\r\nla"},
        {"capo is kept as a note", "{title: S}\n{capo: 2}\n[C]la", "S", "", "", false, 0, "B/Bb",
         "Capo: 2\r\n\r\n[C]la"},
        {"no title: the file name", "[Am]la", "file name", "", "", false, 21, "B/Bb", "[Am]la"},
        {"key guessed from the first chord", "{title: S}\n[Em]a [C]b", "S", "", "", false, 16,
         "B/Bb", "[Em]a [C]b"},
        {"H chords mean H/B", "{title: S}\n[Am]a [H7]b [B]c", "S", "", "", false, 21, "H/B",
         "[Am]a [H7]b [B]c"},
        {"stated notation turns B/Bb chords into H/B",
         "{title: S}\n{key: Bbm}\n{x_notation: H/B}\n[Bbm]a [B7]b", "S", "", "", false, 22, "H/B",
         "[Bm]a [H7]b"},
        {"key names in words", "{title: S}\n{key: C minor}\nla", "S", "", "", false, 12, "B/Bb",
         "la"},
        {"meta and the date",
         "{title: S}\n{meta: composer Someone}\n{x_composition_date: 1990}\nla", "S", "", "Someone",
         false, 21, "B/Bb", "la"},
        {"unclosed brace reads to the line end", "{title: Open\n[Am]la", "Open", "", "", false, 21,
         "B/Bb", "[Am]la"},
        {"spaces before the colon and around", "  {title : Spaced }  \nla", "Spaced", "", "", false,
         21, "B/Bb", "la"},
    };
    for (const TCase& c : cases) {
        const TSongImport r = Read(c.Text);
        ASSERT_EQ(r.Songs.size(), 1u) << c.Name;
        const TJson& song = r.Songs[0];
        EXPECT_EQ(ReadStr(song, "title"), QString::fromUtf8(c.Title)) << c.Name;
        EXPECT_EQ(ReadStr(song, "authors"), QString::fromUtf8(c.Authors)) << c.Name;
        EXPECT_EQ(ReadStr(song, "composer"), QString::fromUtf8(c.Composer)) << c.Name;
        EXPECT_EQ(SongSameAuthor(song), c.SameAuthor) << c.Name;
        EXPECT_EQ(SongKeyIndex(song), c.Key) << c.Name;
        EXPECT_EQ(SongNotation(song), QString::fromUtf8(c.Notation)) << c.Name;
        EXPECT_EQ(Lyrics(song), QString::fromUtf8(c.Lyrics)) << c.Name;
        EXPECT_TRUE(r.Notes.isEmpty()) << c.Name << ": " << r.Notes.join(' ').toStdString();
    }
}

TEST(ReadChordPro, KeepsSectionsAndCommentsReadable) {
    const TLanguageScope english(true);
    const TSongImport r = Read("# a comment of the file\n"
                               "{title: S}\n"
                               "{c: Intro}\n"
                               "{soc}\n[C]Chorus line\n{eoc}\n"
                               "{start_of_verse: Verse 2}\n[G]verse\n{end_of_verse}\n"
                               "{start_of_chorus label=\"Final\"}\nx\n{end_of_chorus}\n"
                               "{chorus}\n"
                               "{sob}\nb\n{eob}\n"
                               "{sot}\ne|--[0]--|\n{eot}\n"
                               "{start_of_grid}\n| Am . | C . |\n{end_of_grid}\n"
                               "[*Rit.]end\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    EXPECT_EQ(Lyrics(r.Songs[0]), QStringLiteral("Intro\r\nChorus:\r\n[C]Chorus line\r\n"
                                                 "Verse 2\r\n[G]verse\r\nFinal\r\nx\r\n"
                                                 "(Chorus)\r\nBridge:\r\nb\r\n"
                                                 "e|--\\[0]--|\r\n| Am . | C . |\r\n"
                                                 "[Rit.]end"));
}

TEST(ReadChordPro, SplitsSongsAndSkipsEmptyOnes) {
    const TSongImport r = Read("{title: One}\n[Am]a\n{new_song}\n{ns}\n\n{new_song}\n"
                               "{title: Two}\nb\n{ns}\n[C]only lyrics\n");
    ASSERT_EQ(r.Songs.size(), 3u);
    EXPECT_EQ(ReadStr(r.Songs[0], "title"), QStringLiteral("One"));
    EXPECT_EQ(ReadStr(r.Songs[1], "title"), QStringLiteral("Two"));
    EXPECT_EQ(ReadStr(r.Songs[2], "title"), QStringLiteral("file name"));
    EXPECT_EQ(Lyrics(r.Songs[2]), QStringLiteral("[C]only lyrics"));
}

TEST(ReadChordPro, SkipsUnknownDirectivesWithANote) {
    const TLanguageScope english(true);
    const TSongImport r = Read("{title: S}\n{textfont: Serif}\n{frobnicate: 3}\n{x_private: 1}\n"
                               "{key: Q}\n{start_of_ly}\n[x] raw\n{end_of_ly}\nla\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    EXPECT_EQ(r.Notes,
              QStringList({QStringLiteral("line 3: unknown directive {frobnicate} skipped"),
                           QStringLiteral("line 5: key \"Q\" not recognised")}));
    EXPECT_EQ(Lyrics(r.Songs[0]), QStringLiteral("\\[x] raw\r\nla"));
    EXPECT_EQ(SongKeyIndex(r.Songs[0]), 21);

    // A flood of unknown directives gives a bounded list of notes.
    QString flood = QStringLiteral("{title: S}\n");
    for (int i = 0; i < 1000; ++i)
        flood += QStringLiteral("{what%1}\n").arg(i);
    const TSongImport many = ReadChordPro(flood, QStringLiteral("f"));
    EXPECT_EQ(many.Notes.size(), kMaxImportNotes);
    EXPECT_EQ(many.MoreNotes, 1000 - kMaxImportNotes);
}

TEST(ReadChordPro, DefinesBecomeTheSongsChosenFingerings) {
    const TSongImport r = Read("{title: S}\n"
                               "{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                               "{define: Bb base-fret 6 frets 1 3 3 2 1 1 fingers 1 3 4 2 1 1}\n"
                               "{define: Zz base-fret 1 frets x x x x x x}\n"
                               "{define: broken}\n"
                               "[Am]a [Bb]b\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    const TJson& custom = SongCustomDiagrams(song);
    ASSERT_TRUE(custom.contains("Am"));
    ASSERT_TRUE(custom.contains("Bb"));
    EXPECT_FALSE(custom.contains("?Zz"));
    TFingering f;
    ASSERT_TRUE(ResolveFingering(QStringLiteral("Bb"),
                                 SongDiagramChoice(song, QStringLiteral("Bb")), &custom, f));
    EXPECT_EQ(f.Frets, (TFretArray{6, 8, 8, 7, 6, 6}));
    EXPECT_TRUE(f.ID.startsWith(QLatin1String(kCustomIDPrefix)));
    ASSERT_TRUE(ResolveFingering(QStringLiteral("Am"),
                                 SongDiagramChoice(song, QStringLiteral("Am")), &custom, f));
    EXPECT_EQ(f.Frets, (TFretArray{-1, 0, 2, 2, 1, 0}));
    EXPECT_EQ(r.Notes.size(), 2); // the mute chord and the unreadable define
}

TEST(ReadChordPro, BadInputGivesABoundedResult) {
    // Unclosed brackets and braces stay text; a storm of empty songs adds nothing.
    const TSongImport r = Read("{title: [Am\n[Am la [C\n{\n{{{{\n}}}}\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    EXPECT_EQ(ReadStr(r.Songs[0], "title"), QStringLiteral("[Am"));
    EXPECT_EQ(Lyrics(r.Songs[0]), QStringLiteral("[Am la [C\r\n{\r\n}}}}"));

    QString storm;
    for (int i = 0; i < 100000; ++i)
        storm += QLatin1String("{new_song}\n");
    EXPECT_TRUE(ReadChordPro(storm, QStringLiteral("f")).Songs.empty());

    QString tooMany;
    for (int i = 0; i <= kMaxImportedSongs; ++i)
        tooMany += QLatin1String("{title: x}\n{ns}\n");
    EXPECT_THROW(ReadChordPro(tooMany, QStringLiteral("f")), EAppError);

    // A line of a megabyte, of brackets or of text, is read in one go.
    const QString wide = QString(1 << 20, u'[');
    EXPECT_EQ(Lyrics(ReadChordPro(wide, QStringLiteral("f")).Songs.at(0)), wide);
    const QString braces = u'{' + QString(1 << 20, u'{');
    EXPECT_TRUE(ReadChordPro(braces, QStringLiteral("f")).Songs.empty());
}

TEST(LooksLikeChordPro, RecognisesDirectivesAtTheTop) {
    EXPECT_TRUE(LooksLikeChordPro(QStringLiteral("\n\n{title: x}\nla")));
    EXPECT_TRUE(LooksLikeChordPro(QStringLiteral("Some text\n{soc}\nla")));
    EXPECT_FALSE(LooksLikeChordPro(QStringLiteral("Am  C\nla la\n")));
    EXPECT_FALSE(LooksLikeChordPro(QStringLiteral("{not a directive}\nla")));
    EXPECT_FALSE(LooksLikeChordPro(QStringLiteral("{new_page}\nla")));
}

TEST(ReadChordPro, DefineLinesAreBounded) {
    const auto defines = [](int count) {
        QString text = QStringLiteral("{title: S}\n[Am]la\n");
        for (int i = 0; i < count; ++i)
            text += QLatin1String("{define: Am base-fret 1 frets x 0 2 2 1 0}\n");
        return text;
    };
    // Repeats of one fingering are stored once.
    const TSongImport r = ReadChordPro(defines(kMaxDefineLines), QStringLiteral("f"));
    ASSERT_EQ(r.Songs.size(), 1u);
    ASSERT_TRUE(SongCustomDiagrams(r.Songs[0]).contains("Am"));
    EXPECT_EQ(SongCustomDiagrams(r.Songs[0])["Am"].size(), 1u);
    TLanguageScope english(true);
    try {
        ReadChordPro(defines(kMaxDefineLines + 1), QStringLiteral("f"));
        ADD_FAILURE() << "a file of too many {define} lines was read";
    } catch (const EAppError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The file holds more than 10000 {define} lines."));
    }
}

TEST(ReadChordPro, ARepeatedDefineIsChosenAgainNotStoredTwice) {
    const TSongImport r = Read("{title: S}\n"
                               "{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                               "{define: Am base-fret 5 frets 1 3 3 1 1 1}\n"
                               "{define: Am base-fret 1 frets x 0 2 2 1 0}\n"
                               "[Am]a\n");
    ASSERT_EQ(r.Songs.size(), 1u);
    const TJson& song = r.Songs[0];
    const TJson& custom = SongCustomDiagrams(song);
    ASSERT_EQ(custom["Am"].size(), 2u);
    TFingering f;
    ASSERT_TRUE(ResolveFingering(QStringLiteral("Am"),
                                 SongDiagramChoice(song, QStringLiteral("Am")), &custom, f));
    EXPECT_EQ(f.Frets, (TFretArray{-1, 0, 2, 2, 1, 0})); // the last define is the one drawn
}
